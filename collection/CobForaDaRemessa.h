#pragma once

#include "collection/CobTipos.h"

#include <string>

class TCobTitulo;

// Why a title cannot go into a remittance of the layout, or empty when it can: a value the
// layout cannot carry, which the file would otherwise cut and the bank read as something else.
// The caller leaves such a title out of the file and lists it with this reason.
std::string MotivoForaDaRemessa(const TCobTitulo& titulo, TCobLayoutRemessa layout);
