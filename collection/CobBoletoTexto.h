#pragma once

#include <string>
#include <string_view>

class TCobLinhaDados;
struct TCobDadosBoleto;

// Fills a template text with the document data:
//   {Tabela.Campo}          the field of table Banco, Cedente or Titulo (the title being printed),
//                           written by its type: dates dd/mm/aaaa (empty when not set), amounts
//                           1.234,56, numbers with a decimal comma;
//   {Tabela.Campo|formato}  with a format: naozero (empty when zero), cpfcnpj, cep;
//   [ ... ]                 an optional part, left out when every field in it is empty;
//   {{ }} [[ ]]             the characters themselves.
// Raises ECobException naming the unknown table, field or format, or the unbalanced bracket.
std::string PreencherTexto(std::string_view modelo, const TCobDadosBoleto& dados,
                           const TCobLinhaDados& titulo);
