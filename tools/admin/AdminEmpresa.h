#pragma once

#include <QStringList>

// "glebrano-admin --usuario LOGIN empresa [OPÇÕES]": the company's DIMOB declarant data
// for scripted installs, on the connected database. Sets the values given, then shows them
// all for the company of that user:
//   --cpf-responsavel N            CPF of the person responsible before the CNPJ
//   --municipio NNNN               the Receita's municipality code of the company
//   --endereco-empreendimento T    the development's address
//   --cep N  --uf UF               the development's CEP and state
//   --municipio-empreendimento NNNN
//   --zona U|R                     urban or rural
// An empty value clears the datum. Returns the exit status: 2 for a wrong option (the
// usage on standard error); a wrong value raises EZfErro and changes nothing.
int ExecutaEmpresa(const QString& login, const QStringList& opcoes);
