#include "banking/UDmBaixaManualRetorno.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString LocalizaParcela = QStringLiteral(
    "SELECT\n"
    "    T.ID,\n"
    "    T.PARCELA,\n"
    "    T.ID_TITULO_SITUACAO,\n"
    "    T.DATA_BAIXA,\n"
    "    T.VALOR_PAGO,\n"
    "    L.LOTE,\n"
    "    L.QUADRA,\n"
    "    L.CONTRATO,\n"
    "    (SELECT C.CPF_CNPJ FROM CLIENTE C WHERE C.ID =L.ID_CLIENTE) AS CPF_CNPJ,\n"
    "    (SELECT C.NOME FROM CLIENTE C WHERE C.ID =L.ID_CLIENTE) AS SACADO\n"
    "\n"
    "  FROM TITULO T\n"
    "     LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
    "WHERE\n"
    "   T.DATA_CANCELAMENTO IS NULL AND\n"
    "   T.ID_MEIO_PAGAMENTO IN (SELECT ID FROM MEIO_PAGAMENTO WHERE BOLETO = '1') AND\n"
    "   T.ID_EMPRESA = :ID_EMPRESA AND\n"
    "  (  ( (T.ID_LOTE IN (SELECT L.ID FROM LOTE L WHERE L.QUADRA = :QUADRA AND L.LOTE= :LOTE) ) "
    "AND\n"
    "       (T.PARCELA= :PARCELA) )\n"
    "   )\n"
    "ORDER BY T.ID");

} // namespace

TDmBaixaManualRetorno::TDmBaixaManualRetorno(const QString& condicao, QObject* owner)
    : QObject(owner)
{
    QuTitulo = new TZfQuery(this);
    QuTitulo->setObjectName(QStringLiteral("QuTitulo"));
    QuTitulo->SetSQL(QStringLiteral("select\n"
                                    "   T.ID,\n"
                                    "   T.QUADRA,\n"
                                    "   T.LOTE,\n"
                                    "   T.PARCELA,\n"
                                    "   T.CPF_CNPJ,\n"
                                    "   T.CONTRATO,\n"
                                    "   T.SACADO,\n"
                                    "   T.DATA_VENCIMENTO,\n"
                                    "   T.DATA_BAIXA AS DATA_PAGAMENTO,\n"
                                    "   T.VALOR_TITULO AS VALOR_TITULO,\n"
                                    "   T.VALOR_PAGO AS VALOR_PAGO,\n"
                                    "   T.VALOR_DESCONTO AS VALOR_DESCONTO,\n"
                                    "   T.VALOR_JUROS AS VALOR_JUROS,\n"
                                    "   T.MEU_NUMERO,\n"
                                    "   T.NOSSO_NUMERO_BANCO,\n"
                                    "   T.IMPORTADO\n"
                                    "  from TITULO_RETORNO T\n"
                                    "WHERE\n"
                                    "      T.LIQUIDACAO = '1'") +
                     condicao);
    QuTitulo->Loaded();
}

void TDmBaixaManualRetorno::VerificaConfiguracao()
{
    QSqlQuery configuracao =
        fuExecutaBanco(QStringLiteral("SELECT SITUACAO_BAIXA_MANUAL\n"
                                      "   FROM BANCO_CONFIGURACAO\n"
                                      "WHERE ID_BANCO = :ID_BANCO AND\n"
                                      "             ID_EMPRESA = :ID_EMPRESA"),
                       fuComEmpresa({{QStringLiteral(":ID_BANCO"), QStringLiteral("104")}}));
    m_situacaoManual = configuracao.next() ? configuracao.value(0).toInt() : 0;
    if (m_situacaoManual == 0)
        throw EZfErro(QStringLiteral("Banco não configurado para o retorno!"));
}

namespace {

// The installment a payment settles now, by block, lot and installment; empty when none.
QString BaixadaPeloPagamento(const QVariant& idRetorno)
{
    QSqlQuery guardado = fuExecutaBanco(
        QStringLiteral("SELECT QUADRA, LOTE, PARCELA FROM TITULO_RETORNO "
                       "WHERE ID = :ID AND ID_EMPRESA = :ID_EMPRESA AND IMPORTADO = '1' AND "
                       "QUADRA IS NOT NULL"),
        fuComEmpresa({{QStringLiteral(":ID"), idRetorno}}));
    return guardado.next()
               ? fuNomeDaParcela(guardado.value(0), guardado.value(1), guardado.value(2))
               : QString();
}

// Puts the installment the payment settled back as it was before it, while
// it still holds this payment (another settlement since is left alone).
// Payments recorded before the installment was kept with them go back to open.
void DesfazBaixaAnterior(const QVariant& idRetorno, const QVariant& idParcelaNova)
{
    QSqlQuery guardado = fuExecutaBanco(
        QStringLiteral("SELECT ID_TITULO, QUADRA, LOTE, PARCELA FROM TITULO_RETORNO "
                       "WHERE ID = :ID AND ID_EMPRESA = :ID_EMPRESA AND IMPORTADO = '1' "
                       "FOR UPDATE"),
        fuComEmpresa({{QStringLiteral(":ID"), idRetorno}}));
    if (!guardado.next())
        return;
    QVariant idAnterior = guardado.value(0);
    if (idAnterior.isNull()) {
        QSqlQuery pelaQuadra = fuExecutaBanco(
            LocalizaParcela, fuComEmpresa({{QStringLiteral(":QUADRA"), guardado.value(1)},
                                           {QStringLiteral(":LOTE"), guardado.value(2)},
                                           {QStringLiteral(":PARCELA"), guardado.value(3)}}));
        if (!pelaQuadra.next())
            return;
        idAnterior = pelaQuadra.value(0);
    }
    if (idAnterior.toInt() == idParcelaNova.toInt())
        return;
    fuExecutaBanco(
        QStringLiteral("UPDATE TITULO T JOIN TITULO_RETORNO R ON R.ID = :ID_RETORNO "
                       "SET T.ID_TITULO_SITUACAO = COALESCE(R.SITUACAO_ANTERIOR, 1), "
                       "T.DATA_BAIXA = R.DATA_BAIXA_ANTERIOR, T.VALOR_PAGO = R.VALOR_PAGO_ANTERIOR "
                       "WHERE T.ID = :ID_TITULO AND T.ID_EMPRESA = :ID_EMPRESA AND "
                       "T.DATA_BAIXA <=> R.DATA_BAIXA AND T.VALOR_PAGO <=> R.VALOR_PAGO"),
        fuComEmpresa({{QStringLiteral(":ID_RETORNO"), idRetorno},
                      {QStringLiteral(":ID_TITULO"), idAnterior}}));
}

} // namespace

QStringList TDmBaixaManualRetorno::Baixar(const TConfirmaMudanca& confirma)
{
    QStringList naoEncontradas;
    if (!QuTitulo->Active() || QuTitulo->IsEmpty())
        return naoEncontradas;
    PostaSeEditando(*QuTitulo);
    const int atual = QuTitulo->RecNo();
    const auto volta = qScopeGuard([this, atual] { QuTitulo->SetRecNo(atual); });
    for (QuTitulo->First(); !QuTitulo->Eof(); QuTitulo->Next()) {
        const int quadra = QuTitulo->FieldByName(QStringLiteral("QUADRA")).AsInteger();
        const int lote = QuTitulo->FieldByName(QStringLiteral("LOTE")).AsInteger();
        const int parcela = QuTitulo->FieldByName(QStringLiteral("PARCELA")).AsInteger();
        if (quadra <= 0 || lote <= 0 || parcela <= 0)
            continue;
        const QVariant data = QuTitulo->FieldByName(QStringLiteral("DATA_PAGAMENTO")).Value();
        const QVariant valor = QuTitulo->FieldByName(QStringLiteral("VALOR_PAGO")).Value();
        const QVariant idRetorno = QuTitulo->FieldByName(QStringLiteral("ID")).Value();
        const QString digitada = fuNomeDaParcela(quadra, lote, parcela);
        const QString anterior = BaixadaPeloPagamento(idRetorno);
        if (anterior == digitada)
            continue; // the payment settles this installment already
        if (!anterior.isEmpty() && !confirma(PerguntaMudanca(anterior, digitada)))
            continue;
        bool encontrou = false;
        QVariant contrato, documento, sacado;
        ExecutaTransacaoBanco([&] {
            QSqlQuery encontrada = fuExecutaBanco(
                LocalizaParcela, fuComEmpresa({{QStringLiteral(":QUADRA"), quadra},
                                               {QStringLiteral(":LOTE"), lote},
                                               {QStringLiteral(":PARCELA"), parcela}}));
            encontrou = encontrada.next();
            if (!encontrou)
                return;
            // One payment settles one installment: the one it leaves goes back first.
            DesfazBaixaAnterior(idRetorno, encontrada.value(0));
            contrato = encontrada.value(7);
            documento = encontrada.value(8);
            sacado = encontrada.value(9);
            fuExecutaBanco(
                QStringLiteral("UPDATE TITULO_RETORNO R JOIN TITULO T ON T.ID = :ID_TITULO "
                               "SET R.QUADRA = :QUADRA, R.LOTE = :LOTE, R.PARCELA = :PARCELA, "
                               "R.IMPORTADO = '1', R.CONTRATO = :CONTRATO, R.CPF_CNPJ = :CPF_CNPJ, "
                               "R.SACADO = :SACADO, R.ID_TITULO = T.ID, "
                               "R.SITUACAO_ANTERIOR = T.ID_TITULO_SITUACAO, "
                               "R.DATA_BAIXA_ANTERIOR = T.DATA_BAIXA, "
                               "R.VALOR_PAGO_ANTERIOR = T.VALOR_PAGO "
                               "WHERE R.ID = :ID AND R.ID_EMPRESA = :ID_EMPRESA"),
                fuComEmpresa({{QStringLiteral(":QUADRA"), quadra},
                              {QStringLiteral(":LOTE"), lote},
                              {QStringLiteral(":PARCELA"), parcela},
                              {QStringLiteral(":CONTRATO"), contrato},
                              {QStringLiteral(":CPF_CNPJ"), documento},
                              {QStringLiteral(":SACADO"), sacado},
                              {QStringLiteral(":ID_TITULO"), encontrada.value(0)},
                              {QStringLiteral(":ID"), idRetorno}}));
            fuExecutaBanco(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = :SITUACAO, "
                                          "DATA_BAIXA = :DATA, VALOR_PAGO = :VALOR WHERE ID = :ID"),
                           {{QStringLiteral(":SITUACAO"), m_situacaoManual},
                            {QStringLiteral(":DATA"), data},
                            {QStringLiteral(":VALOR"), valor},
                            {QStringLiteral(":ID"), encontrada.value(0)}});
        });
        if (!encontrou) {
            naoEncontradas << digitada;
            continue;
        }
        QuTitulo->Edit();
        QuTitulo->FieldByName(QStringLiteral("IMPORTADO")).SetValue(QStringLiteral("1"));
        QuTitulo->FieldByName(QStringLiteral("CONTRATO")).SetValue(contrato);
        QuTitulo->FieldByName(QStringLiteral("CPF_CNPJ")).SetValue(documento);
        QuTitulo->FieldByName(QStringLiteral("SACADO")).SetValue(sacado);
        QuTitulo->Post();
    }
    return naoEncontradas;
}

QString TDmBaixaManualRetorno::PerguntaMudanca(const QString& anterior, const QString& nova) const
{
    return QStringLiteral("O pagamento de %1 em %2 (nosso número %3) baixou a %4.\n"
                          "Passá-lo para a %5?\nA %4 volta a ficar como estava antes deste "
                          "pagamento.")
        .arg(ZfFormato::FormataNumero(QuTitulo->FieldByName(QStringLiteral("VALOR_PAGO")).AsFloat(),
                                      QStringLiteral("###,##0.00")),
             QuTitulo->FieldByName(QStringLiteral("DATA_PAGAMENTO"))
                 .AsDate()
                 .toString(QStringLiteral("dd/MM/yyyy")),
             QuTitulo->FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).AsString(), anterior,
             nova);
}
