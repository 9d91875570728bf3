#pragma once

#include "collection/CobTipos.h"

#include <string>

class TCobTitulo;

// Why a title cannot go into a remittance of the layout, in the clerk's words, or empty when it
// can: a registration without validity after its due date, or a value the layout cannot carry,
// which the file would otherwise cut and the bank read as something else. The remittance leaves
// such a title out of the file and lists it with this reason (TCobBoleto::TitulosForaDaRemessa);
// the others are sent.
std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa layout);
