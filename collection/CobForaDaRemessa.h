#pragma once

#include "collection/CobTipos.h"

#include <string>

class TCobTitulo;

// Why a title cannot go into a remittance of the layout, in the clerk's words, or empty when it
// can. The remittance leaves such a title out of the file and lists it with this reason
// (TCobBoleto::TitulosForaDaRemessa); the others are sent.
std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa layout);
