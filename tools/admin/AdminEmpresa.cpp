/*
 * Sets and shows the company's DIMOB declarant data. Each known option is tied by a member pointer
 * to one field of TDadosDeclaranteDimob. The given values overwrite those fields in a copy of the
 * stored data, and that copy is saved once, before everything is shown again from storage.
 */
#include "tools/admin/AdminEmpresa.h"

#include "banking/ZfDeclaranteDimob.h"
#include "banking/ZfUsuarioBanco.h"
#include "forms/USysFuncs.h"

#include <QString>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using TCampo = QString TDadosDeclaranteDimob::*;

// Each entry binds an option name to the field it writes; the display in MostraDeclarante lists
// the fields separately, one by one.
const std::vector<std::pair<QString, TCampo>>& Opcoes()
{
    static const std::vector<std::pair<QString, TCampo>> opcoes = {
        {QStringLiteral("--cpf-responsavel"), &TDadosDeclaranteDimob::CpfResponsavel},
        {QStringLiteral("--municipio"), &TDadosDeclaranteDimob::Municipio},
        {QStringLiteral("--endereco-empreendimento"),
         &TDadosDeclaranteDimob::EmpreendimentoEndereco},
        {QStringLiteral("--cep"), &TDadosDeclaranteDimob::EmpreendimentoCep},
        {QStringLiteral("--uf"), &TDadosDeclaranteDimob::EmpreendimentoUf},
        {QStringLiteral("--municipio-empreendimento"),
         &TDadosDeclaranteDimob::EmpreendimentoMunicipio},
        {QStringLiteral("--zona"), &TDadosDeclaranteDimob::EmpreendimentoZona},
    };
    return opcoes;
}

int Uso()
{
    std::fputs("uso: glebrano-admin [--config ARQUIVO.ini] --usuario LOGIN empresa "
               "[--cpf-responsavel N] [--municipio NNNN] [--endereco-empreendimento TEXTO] "
               "[--cep N] [--uf UF] [--municipio-empreendimento NNNN] [--zona U|R]\n",
               stderr);
    return 2;
}

void Mostra(const char* rotulo, const QString& valor)
{
    std::printf("%s: %s\n", rotulo,
                valor.isEmpty() ? "(não informado)" : valor.toLocal8Bit().constData());
}

void MostraDeclarante(const TDeclaranteDimob& declarante)
{
    const TDadosDeclaranteDimob& dados = declarante.Dados;
    Mostra("Empresa", declarante.Nome);
    // CNPJ and CPF go through fuFormataCPFCNPJ for display; the other values print as stored.
    Mostra("CNPJ", fuFormataCPFCNPJ(declarante.Documento));
    Mostra("CPF do responsável", fuFormataCPFCNPJ(dados.CpfResponsavel));
    Mostra("Município da empresa (código da Receita)", dados.Municipio);
    Mostra("Endereço do empreendimento", dados.EmpreendimentoEndereco);
    Mostra("CEP do empreendimento", dados.EmpreendimentoCep);
    Mostra("UF do empreendimento", dados.EmpreendimentoUf);
    Mostra("Município do empreendimento (código da Receita)", dados.EmpreendimentoMunicipio);
    Mostra("Zona do empreendimento", dados.EmpreendimentoZona);
}

} // namespace

int ExecutaEmpresa(const QString& login, const QStringList& opcoes)
{
    EntraComoUsuario(login);
    // Starting from the stored data keeps every field that no option names.
    TDadosDeclaranteDimob dados = fuDeclaranteDimob().Dados;
    bool mudou = false;
    for (qsizetype i = 0; i < opcoes.size(); i += 2) {
        TCampo campo = nullptr;
        for (const auto& [nome, membro] : Opcoes())
            if (opcoes[i] == nome)
                campo = membro;
        // An unknown option, or one without a value, stops here before anything is saved, even if
        // earlier options were valid. A repeated option keeps its last value, and an empty value
        // clears the field.
        if (!campo || i + 1 >= opcoes.size())
            return Uso();
        dados.*campo = opcoes[i + 1];
        mudou = true;
    }
    // With no options nothing is written; the current data are only shown.
    if (mudou)
        GravaDadosDeclaranteDimob(dados);
    // Read again rather than showing dados, so the output is what storage holds after the write.
    MostraDeclarante(fuDeclaranteDimob());
    return 0;
}
