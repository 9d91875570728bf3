#pragma once

#include <string>
#include <string_view>

// The file name of an issued boleto: "boleto_quadra_" + block + "_lote_" + lot + "_parcela_" +
// installment + ".pdf". Block and lot are typed by users: a folder separator or a control
// character in them becomes "_", so that the name always stays one file inside the boleto folder.
std::string NomeArquivoBoleto(std::string_view quadra, std::string_view lote,
                              std::string_view parcela);
