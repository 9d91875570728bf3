#pragma once

#include <string>
#include <vector>

class TCobTitulo;

// The instruction lines printed on a boleto: the title's own message lines followed, when
// `mensagemPadrao` is on, by the standard lines for protest, negative listing, rebate, discounts,
// interest, fine and the last payment day (each only when the title asks for it).
std::vector<std::string> MontarMensagemBoleto(const TCobTitulo& titulo, bool mensagemPadrao);
