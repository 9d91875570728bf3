/*
 * Supplies the bank configuration, the company row and one boleto's installment to the boleto and
 * remittance flows. The constructor builds three queries, and all three stay closed until one of
 * the methods opens them. ReabreConfiguracao must run first: ExigeConfiguracao and PreparaCobranca
 * read the rows it opens, and PreparaCobranca checks them again through ExigeConfiguracao before
 * it fills the engine. AbreParcelaDoBoleto works on its own query and does not depend on the other
 * two.
 */
#include "banking/UDmBoleto.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"

namespace {

// Every query of the module is built the same way: owned by dono so it goes with it, named, given
// its SQL and then Loaded.
TZfQuery* NovaQuery(QObject* dono, const char* nome, const QString& sql)
{
    auto* query = new TZfQuery(dono);
    query->setObjectName(QLatin1String(nome));
    query->SetSQL(sql);
    query->Loaded();
    return query;
}

} // namespace

// Kept as a free function so that other flows, such as the remittance's sequence lookup, stop with
// the same words as ExigeConfiguracao.
QString MensagemSemConfiguracaoBancaria()
{
    return QStringLiteral("É necessário configurar o Banco para geração do boleto!");
}

TDmBoleto::TDmBoleto(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmBoleto"));
    // Several companies share the database: each reads its own default account.
    QuBancoConfiguracao = NovaQuery(this, "QuBancoConfiguracao",
                                    QStringLiteral("SELECT *\n"
                                                   "   FROM BANCO_CONFIGURACAO\n"
                                                   "WHERE PADRAO = 1 AND\n"
                                                   "      ID_EMPRESA =:ID_EMPRESA"));
    // The LEFT JOIN keeps the company row when its CEP_UF code matches nothing; UF then comes back
    // null.
    QuEmpresa = NovaQuery(this, "QuEmpresa",
                          QStringLiteral("SELECT E.*, CF.UF\n"
                                         "  FROM EMPRESA E\n"
                                         "    LEFT JOIN CEP_UF CF ON CF.CODIGO_CEP_UF =  "
                                         "E.CODIGO_CEP_UF\n"
                                         "WHERE E.ID =:ID_EMPRESA"));
    // Inner joins: a boleto with no association, installment or lot yields no row.
    QuBoleto = NovaQuery(this, "QuBoleto",
                         QStringLiteral("SELECT L.QUADRA, L.LOTE, T.PARCELA\n"
                                        "  FROM BOLETO_ASSOCIACAO BA\n"
                                        "    JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                                        "    JOIN LOTE L ON T.ID_LOTE = L.ID\n"
                                        "WHERE ID_BOLETO =:ID_BOLETO"));
}

void TDmBoleto::ReabreConfiguracao()
{
    // Both queries take the same :ID_EMPRESA; each is closed first so the new value applies when
    // it opens again.
    for (TZfQuery* query : {QuBancoConfiguracao, QuEmpresa}) {
        query->Close();
        query->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
        AbreQuery(*query);
    }
}

void TDmBoleto::ExigeConfiguracao() const
{
    // A configuration row with a blank or all-space ID_BANCO counts as no configuration at all.
    if (QuBancoConfiguracao->IsEmpty() ||
        QuBancoConfiguracao->FieldByName(QStringLiteral("ID_BANCO")).AsString().trimmed().isEmpty())
        throw EZfErro(MensagemSemConfiguracaoBancaria());
    if (QuEmpresa->IsEmpty())
        throw EZfErro(QStringLiteral("A empresa do usuário não está cadastrada."));
}

void TDmBoleto::PreparaCobranca(TCobBoleto& boleto)
{
    ExigeConfiguracao();
    // The trimmed text is compared as a number, so " 104 " and "0104" pass, while a non-numeric
    // code reads as 0 and is refused.
    if (QuBancoConfiguracao->FieldByName(QStringLiteral("ID_BANCO")).AsString().trimmed().toInt() !=
        104)
        throw EZfErro(QStringLiteral("Banco não implementado!"));
    boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
    PreencheCedente(boleto, *QuEmpresa, *QuBancoConfiguracao);
}

void TDmBoleto::AbreParcelaDoBoleto(int idBoleto)
{
    // Closed before the new boleto id is bound, so each call reopens on that boleto.
    QuBoleto->Close();
    QuBoleto->ParamByName(QStringLiteral("ID_BOLETO")).SetValue(idBoleto);
    AbreQuery(*QuBoleto);
}
