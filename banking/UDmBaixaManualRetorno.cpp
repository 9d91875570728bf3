/*
 * Settles bank return payments against installments by hand. QuTitulo lists the paid return rows
 * (TITULO_RETORNO with LIQUIDACAO = '1' plus the caller's condition). The clerk types the block,
 * lot and installment on each row, or picks them through QuLkLote and QuLkParcela with AbreLotes,
 * AbreParcelasDoLote and UsaParcelaEscolhida, in that order. Baixar checks every edited row first
 * and throws before writing anything if one fails; it then calls BaixaLinha per row, which in one
 * transaction undoes the installment the payment settled before, links the payment to the new
 * installment with a snapshot of that installment's prior state, marks it paid, audits the change
 * and cancels its boletos. BaixaLinha uses m_situacaoManual, which only VerificaConfiguracao sets
 * here.
 */
#include "banking/UDmBaixaManualRetorno.h"

#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDocumento.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

TZfField& Campo(const TZfQuery& query, const char* nome)
{
    // Looks up a field of the query's current row by its Latin-1 name.
    return query.FieldByName(QString::fromLatin1(nome));
}

// The payer's document as the bank's file holds it (CNAB 240: 15 digits,
// zero-filled) shown as the CPF or CNPJ it is, the check digits telling
// which; the client's own document as it is formatted everywhere.
QString DocumentoDoPagador(const QString& texto)
{
    // Worked case: "000012345678909" loses its leading zero and becomes 14 digits starting with
    // "000". When that is not a valid CNPJ and "12345678909" is a valid CPF, it is shown as a CPF.
    // Any other 14 digits are shown as a CNPJ, and other lengths pass the original text to the
    // formatter.
    QString digitos = fuRemovePontuacao(texto).trimmed();
    if (digitos.size() == 15 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    if (digitos.size() == 14 && digitos.startsWith(QLatin1String("000")) && !ValidaCNPJ(digitos) &&
        ValidaCPF(digitos.right(11)))
        return fuFormataCPFCNPJ(digitos.right(11));
    return fuFormataCPFCNPJ(digitos.size() == 14 ? digitos : texto);
}

// Finds non-cancelled boleto installments of the company by block, lot and installment number,
// lowest ID first, and callers take the first row. Callers read the columns by position (0 ID, 2
// situation, 3 DATA_BAIXA, 4 VALOR_PAGO, 7 CONTRATO, 8 CPF_CNPJ, 9 SACADO, 10 ID_LOTE), so
// reordering this SELECT breaks BaixaLinha and DesfazBaixaAnterior.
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
    "    (SELECT C.NOME FROM CLIENTE C WHERE C.ID =L.ID_CLIENTE) AS SACADO,\n"
    "    T.ID_LOTE\n"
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
    // condicao is appended right after LIQUIDACAO = '1' with no separator, so it must begin with
    // its own connector such as " AND ...".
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
    // The grid shows the payer's document through DocumentoDoPagador, so a 15-digit bank number
    // reads as a CPF or CNPJ.
    QuTitulo->DefineCampo(QStringLiteral("CPF_CNPJ")).SetTextoExibicao(DocumentoDoPagador);
    QuTitulo->Loaded();
    // Amounts as every grid shows them; block, lot and installment stay plain numbers to type.
    connect(QuTitulo, &TZfQuery::AfterOpen, this, [this] {
        for (const char* valor : {"VALOR_TITULO", "VALOR_PAGO", "VALOR_DESCONTO", "VALOR_JUROS"})
            Campo(*QuTitulo, valor).SetDisplayFormat(QStringLiteral("###,##0.00"));
    });

    // The record search of the installment: the lot by its contract, then its installment.
    QuLkLote = new TZfQuery(this);
    QuLkLote->setObjectName(QStringLiteral("QuLkLote"));
    QuLkLote->SetSQL(
        QStringLiteral("SELECT L.ID, L.CONTRATO, L.QUADRA, L.LOTE, C.NOME, C.CPF_CNPJ\n"
                       "  FROM LOTE L\n"
                       "     LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                       "WHERE L.ID_EMPRESA = :ID_EMPRESA\n"
                       "ORDER BY L.CONTRATO"));
    // The installment lookup is bound to the lot through :ID_LOTE, which AbreParcelasDoLote fills
    // from QuLkLote's current row.
    QuLkParcela = new TZfQuery(this);
    QuLkParcela->setObjectName(QStringLiteral("QuLkParcela"));
    QuLkParcela->SetSQL(QStringLiteral(
        "SELECT T.ID, T.PARCELA, T.DATA_VENCIMENTO, T.VALOR_TITULO, S.DESCRICAO AS SITUACAO,\n"
        "       T.DATA_BAIXA, T.VALOR_PAGO\n"
        "  FROM TITULO T\n"
        "     LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO\n"
        "WHERE T.ID_LOTE = :ID_LOTE AND T.ID_EMPRESA = :ID_EMPRESA AND\n"
        "      T.DATA_CANCELAMENTO IS NULL AND\n"
        "      T.ID_MEIO_PAGAMENTO IN (SELECT ID FROM MEIO_PAGAMENTO WHERE BOLETO = '1')\n"
        "ORDER BY T.PARCELA, T.ID"));
    // Each lookup hides its ID column and keeps the ID as the key the code reads.
    const auto rotula = [](TZfQuery* busca,
                           std::initializer_list<std::pair<QString, QString>> rotulos) {
        busca->DefineCampo(QStringLiteral("ID")).SetVisible(false);
        for (const auto& [campo, rotulo] : rotulos)
            busca->DefineCampo(campo).SetDisplayLabel(rotulo);
    };
    rotula(QuLkLote, {{QStringLiteral("CONTRATO"), QStringLiteral("Contrato")},
                      {QStringLiteral("QUADRA"), QStringLiteral("Quadra")},
                      {QStringLiteral("LOTE"), QStringLiteral("Lote")},
                      {QStringLiteral("NOME"), QStringLiteral("Cliente")},
                      {QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ")}});
    rotula(QuLkParcela, {{QStringLiteral("PARCELA"), QStringLiteral("Parcela")},
                         {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Dt. Vencimento")},
                         {QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor")},
                         {QStringLiteral("SITUACAO"), QStringLiteral("Situação")},
                         {QStringLiteral("DATA_BAIXA"), QStringLiteral("Dt. Pagamento")},
                         {QStringLiteral("VALOR_PAGO"), QStringLiteral("Vl. Pago")}});
    prMostraDocumentoFormatado(QuLkLote->DefineCampo(QStringLiteral("CPF_CNPJ")));
    QuLkLote->Loaded();
    QuLkParcela->Loaded();
}

void TDmBaixaManualRetorno::VerificaConfiguracao()
{
    // A value of 0 means no situation is configured for manual settlement, and nothing can be
    // settled.
    m_situacaoManual = fuSituacaoBaixaManual();
    if (m_situacaoManual == 0)
        throw EZfErro(QStringLiteral("Banco não configurado para o retorno!"));
}

namespace {

// The installment a payment settles now, by block, lot and installment; empty when none.
QString BaixadaPeloPagamento(const QVariant& idRetorno)
{
    // Only rows already linked (IMPORTADO = '1' with a block) count. The result is compared with
    // the typed installment's name, so both must come from fuNomeDaParcela.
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
// Payments recorded before the installment was kept with them go back to open;
// interest and discount recorded before they were kept stay.
void DesfazBaixaAnterior(const QVariant& idRetorno, const QVariant& idParcelaNova)
{
    // FOR UPDATE locks the return row until the caller's transaction ends, and BaixaLinha calls
    // this inside ExecutaTransacaoBanco.
    QSqlQuery guardado = fuExecutaBanco(
        QStringLiteral("SELECT ID_TITULO, QUADRA, LOTE, PARCELA FROM TITULO_RETORNO "
                       "WHERE ID = :ID AND ID_EMPRESA = :ID_EMPRESA AND IMPORTADO = '1' "
                       "FOR UPDATE"),
        fuComEmpresa({{QStringLiteral(":ID"), idRetorno}}));
    if (!guardado.next())
        return;
    QVariant idAnterior = guardado.value(0);
    // A NULL ID_TITULO marks a row linked before the installment was kept, so the installment is
    // found again by its block, lot and installment number.
    if (idAnterior.isNull()) {
        QSqlQuery pelaQuadra = fuExecutaBanco(
            LocalizaParcela, fuComEmpresa({{QStringLiteral(":QUADRA"), guardado.value(1)},
                                           {QStringLiteral(":LOTE"), guardado.value(2)},
                                           {QStringLiteral(":PARCELA"), guardado.value(3)}}));
        if (!pelaQuadra.next())
            return;
        idAnterior = pelaQuadra.value(0);
    }
    // When the payment stays on the same installment there is nothing to undo, and BaixaLinha
    // overwrites it in place.
    if (idAnterior.toInt() == idParcelaNova.toInt())
        return;
    // A missing snapshot situation falls back to 1, and date and amount paid are restored even
    // when NULL. <=> is MySQL's NULL-safe equality, so the guard also matches when both sides are
    // NULL.
    fuExecutaBanco(
        QStringLiteral(
            "UPDATE TITULO T JOIN TITULO_RETORNO R ON R.ID = :ID_RETORNO "
            "SET T.ID_TITULO_SITUACAO = COALESCE(R.SITUACAO_ANTERIOR, 1), "
            "T.DATA_BAIXA = R.DATA_BAIXA_ANTERIOR, T.VALOR_PAGO = R.VALOR_PAGO_ANTERIOR, "
            "T.VALOR_JUROS = COALESCE(R.VALOR_JUROS_ANTERIOR, T.VALOR_JUROS), "
            "T.VALOR_DESCONTO = COALESCE(R.VALOR_DESCONTO_ANTERIOR, T.VALOR_DESCONTO) "
            "WHERE T.ID = :ID_TITULO AND T.ID_EMPRESA = :ID_EMPRESA AND "
            "T.DATA_BAIXA <=> R.DATA_BAIXA AND T.VALOR_PAGO <=> R.VALOR_PAGO"),
        fuComEmpresa({{QStringLiteral(":ID_RETORNO"), idRetorno},
                      {QStringLiteral(":ID_TITULO"), idAnterior}}));
}

// A payment row and the installment the clerk gave it.
struct TBaixaDigitada
{
    // Linha is the row's RecNo, which lets the second pass of Baixar go back to it.
    int Linha = 0;
    int Quadra = 0;
    int Lote = 0;
    int Parcela = 0;
    QString Anterior; // the installment it settles now; empty when none
};

} // namespace

QString TDmBaixaManualRetorno::NomeDoPagamento() const
{
    // Describes QuTitulo's current row, so callers position it first; the date reads as
    // dd/MM/yyyy.
    return QStringLiteral("pagamento de %1 em %2 (nosso número %3)")
        .arg(ZfFormato::FormataNumero(Campo(*QuTitulo, "VALOR_PAGO").AsFloat(),
                                      QStringLiteral("###,##0.00")),
             Campo(*QuTitulo, "DATA_PAGAMENTO").AsDate().toString(QStringLiteral("dd/MM/yyyy")),
             Campo(*QuTitulo, "NOSSO_NUMERO_BANCO").AsString());
}

int TDmBaixaManualRetorno::Baixar(const TConfirmaMudanca& confirma)
{
    if (!QuTitulo->Active() || QuTitulo->IsEmpty())
        throw EZfErro(QStringLiteral("Não há pagamentos para baixar."));
    // Posts a pending edit so the loop below sees the clerk's last typed values.
    PostaSeEditando(*QuTitulo);
    const int atual = QuTitulo->RecNo();
    // Goes back to the clerk's row on every return, including when one of the checks below throws.
    const auto volta = qScopeGuard([this, atual] { QuTitulo->SetRecNo(atual); });

    // Every row the clerk filled in must name an installment before any is settled.
    std::vector<TBaixaDigitada> digitadas;
    QStringList naoIdentificadas;
    int preenchidas = 0;
    for (QuTitulo->First(); !QuTitulo->Eof(); QuTitulo->Next()) {
        TBaixaDigitada d{QuTitulo->RecNo(), Campo(*QuTitulo, "QUADRA").AsInteger(),
                         Campo(*QuTitulo, "LOTE").AsInteger(),
                         Campo(*QuTitulo, "PARCELA").AsInteger(), QString()};
        // The clerk's rows: changed on screen with a block or lot (the installment may
        // come from the file's own number).
        if (QuTitulo->UpdateStatus() == usUnmodified || (d.Quadra <= 0 && d.Lote <= 0))
            continue;
        ++preenchidas;
        if (d.Quadra <= 0 || d.Lote <= 0 || d.Parcela <= 0) {
            naoIdentificadas << NomeDoPagamento() +
                                    QStringLiteral(": informe quadra, lote e parcela");
            continue;
        }
        const QString digitada = fuNomeDaParcela(d.Quadra, d.Lote, d.Parcela);
        d.Anterior = BaixadaPeloPagamento(Campo(*QuTitulo, "ID").Value());
        // A row that already settles its typed installment counts as filled but is neither
        // confirmed nor settled, so a run made only of such rows returns 0 without an error.
        if (d.Anterior == digitada)
            continue; // the payment settles this installment already
        // This check only gathers errors up front, and BaixaLinha looks for the installment again
        // inside its transaction.
        if (!fuExecutaBanco(LocalizaParcela,
                            fuComEmpresa({{QStringLiteral(":QUADRA"), d.Quadra},
                                          {QStringLiteral(":LOTE"), d.Lote},
                                          {QStringLiteral(":PARCELA"), d.Parcela}}))
                 .next()) {
            naoIdentificadas << NomeDoPagamento() + QStringLiteral(": ") + digitada +
                                    QStringLiteral(" não encontrada entre as parcelas por "
                                                   "boleto não canceladas");
            continue;
        }
        digitadas.push_back(d);
    }
    if (preenchidas == 0)
        throw EZfErro(QStringLiteral("Informe a quadra, o lote e a parcela de um pagamento, ou use "
                                     "\"Localizar Parcela\", antes de baixar."));
    // Settlement is all or nothing at this stage: one unidentified row stops every row, and the
    // message lists them all.
    if (!naoIdentificadas.isEmpty())
        throw EZfErro(QStringLiteral("Nenhuma parcela foi baixada: a parcela destes pagamentos "
                                     "não foi identificada.\n- ") +
                      naoIdentificadas.join(QStringLiteral("\n- ")) +
                      QStringLiteral("\nCorrija a quadra, o lote e a parcela ou use "
                                     "\"Localizar Parcela\"."));

    int baixadas = 0;
    // Only a payment that moves away from another installment needs the clerk's confirmation. A
    // row the clerk declines is skipped and not counted.
    for (const TBaixaDigitada& d : digitadas) {
        QuTitulo->SetRecNo(d.Linha);
        const QString digitada = fuNomeDaParcela(d.Quadra, d.Lote, d.Parcela);
        if (!d.Anterior.isEmpty() && !confirma(PerguntaMudanca(d.Anterior, digitada)))
            continue;
        // BaixaLinha returns false when the installment is gone by now, and that row is not
        // counted.
        if (BaixaLinha(d.Quadra, d.Lote, d.Parcela))
            ++baixadas;
    }
    // Counts only rows actually settled in this call.
    return baixadas;
}

// Works on QuTitulo's current row, which Baixar positions before each call.
bool TDmBaixaManualRetorno::BaixaLinha(int quadra, int lote, int parcela)
{
    const QVariant idRetorno = Campo(*QuTitulo, "ID").Value();
    bool encontrou = false;
    QVariant contrato, documento, sacado;
    // Every step below commits or rolls back together.
    ExecutaTransacaoBanco([&] {
        QSqlQuery encontrada =
            fuExecutaBanco(LocalizaParcela, fuComEmpresa({{QStringLiteral(":QUADRA"), quadra},
                                                          {QStringLiteral(":LOTE"), lote},
                                                          {QStringLiteral(":PARCELA"), parcela}}));
        encontrou = encontrada.next();
        if (!encontrou)
            return;
        // Read before the UPDATE below rewrites the block, lot and installment, because the audit
        // needs the installment the payment leaves.
        const QString anterior = BaixadaPeloPagamento(idRetorno);
        // One payment settles one installment: the one it leaves goes back first.
        DesfazBaixaAnterior(idRetorno, encontrada.value(0));
        contrato = encontrada.value(7);
        documento = encontrada.value(8);
        sacado = encontrada.value(9);
        // The snapshot columns take the installment's values as they stand after the undo above,
        // and these are what a later DesfazBaixaAnterior restores.
        fuExecutaBanco(
            QStringLiteral("UPDATE TITULO_RETORNO R JOIN TITULO T ON T.ID = :ID_TITULO "
                           "SET R.QUADRA = :QUADRA, R.LOTE = :LOTE, R.PARCELA = :PARCELA, "
                           "R.IMPORTADO = '1', R.CONTRATO = :CONTRATO, R.CPF_CNPJ = :CPF_CNPJ, "
                           "R.SACADO = :SACADO, R.ID_TITULO = T.ID, "
                           "R.SITUACAO_ANTERIOR = T.ID_TITULO_SITUACAO, "
                           "R.DATA_BAIXA_ANTERIOR = T.DATA_BAIXA, "
                           "R.VALOR_PAGO_ANTERIOR = T.VALOR_PAGO, "
                           "R.VALOR_JUROS_ANTERIOR = T.VALOR_JUROS, "
                           "R.VALOR_DESCONTO_ANTERIOR = T.VALOR_DESCONTO "
                           "WHERE R.ID = :ID AND R.ID_EMPRESA = :ID_EMPRESA"),
            fuComEmpresa({{QStringLiteral(":QUADRA"), quadra},
                          {QStringLiteral(":LOTE"), lote},
                          {QStringLiteral(":PARCELA"), parcela},
                          {QStringLiteral(":CONTRATO"), contrato},
                          {QStringLiteral(":CPF_CNPJ"), documento},
                          {QStringLiteral(":SACADO"), sacado},
                          {QStringLiteral(":ID_TITULO"), encontrada.value(0)},
                          {QStringLiteral(":ID"), idRetorno}}));
        // The installment records the payment as the return run does: paid, interest, discount.
        fuExecutaBanco(
            QStringLiteral("UPDATE TITULO T JOIN TITULO_RETORNO R ON R.ID = :ID_RETORNO "
                           "SET T.ID_TITULO_SITUACAO = :SITUACAO, T.DATA_BAIXA = R.DATA_BAIXA, "
                           "T.VALOR_PAGO = R.VALOR_PAGO, "
                           "T.VALOR_JUROS = COALESCE(R.VALOR_JUROS, 0), "
                           "T.VALOR_DESCONTO = COALESCE(R.VALOR_DESCONTO, 0) "
                           "WHERE T.ID = :ID"),
            {{QStringLiteral(":SITUACAO"), m_situacaoManual},
             {QStringLiteral(":ID_RETORNO"), idRetorno},
             {QStringLiteral(":ID"), encontrada.value(0)}});
        const QString digitada = fuNomeDaParcela(quadra, lote, parcela);
        // The operation is BaixaManual for a first link and AlteracaoRetorno when the payment
        // moves. The old text uses the installment's values read before this payment, and the new
        // text uses the payment's own date and amount.
        RegistraAuditoria(
            anterior.isEmpty() ? OperacaoAuditoria::BaixaManual
                               : OperacaoAuditoria::AlteracaoRetorno,
            {encontrada.value(10).toLongLong(), encontrada.value(0).toLongLong()},
            QStringLiteral("%1; situação %2; pago em %3; valor pago %4")
                .arg(anterior.isEmpty() ? digitada : anterior + QStringLiteral(" -> ") + digitada,
                     encontrada.value(2).toString(),
                     encontrada.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                     fuValorAuditoria(encontrada.value(4))),
            QStringLiteral("Retorno %1; situação %2; pago em %3; valor pago %4")
                .arg(idRetorno.toString(), QString::number(m_situacaoManual),
                     Campo(*QuTitulo, "DATA_PAGAMENTO")
                         .AsDate()
                         .toString(QStringLiteral("dd/MM/yyyy")),
                     fuValorAuditoria(Campo(*QuTitulo, "VALOR_PAGO").Value())));
        // Paid by this payment: its own boleto at the bank must not be paid again.
        CancelaBoletosDeParcelasFechadas({encontrada.value(0)});
    });
    // Outside the transaction: when the installment was not found, nothing changed and the screen
    // row is left as it was.
    if (!encontrou)
        return false;
    // Copies the linked values into the screen row so the grid shows them without a new search.
    QuTitulo->Edit();
    Campo(*QuTitulo, "IMPORTADO").SetValue(QStringLiteral("1"));
    Campo(*QuTitulo, "CONTRATO").SetValue(contrato);
    Campo(*QuTitulo, "CPF_CNPJ").SetValue(documento);
    Campo(*QuTitulo, "SACADO").SetValue(sacado);
    QuTitulo->Post();
    return true;
}

void TDmBaixaManualRetorno::AbreLotes()
{
    QuLkLote->Close();
    // Reopens the lot list for the logged company, so every call shows current data.
    QuLkLote->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    QuLkLote->Open();
}

void TDmBaixaManualRetorno::AbreParcelasDoLote()
{
    QuLkParcela->Close();
    QuLkParcela->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    // Takes the lot from QuLkLote's current row, so AbreLotes and the choice of a lot come first.
    QuLkParcela->ParamByName(QStringLiteral("ID_LOTE")).SetValue(Campo(*QuLkLote, "ID").Value());
    QuLkParcela->Open();
}

// Writes the chosen lot's block and lot and the chosen installment into the current payment row,
// as if typed, so that Baixar settles it.
void TDmBaixaManualRetorno::UsaParcelaEscolhida()
{
    if (!QuTitulo->Active() || QuTitulo->IsEmpty())
        throw EZfErro(QStringLiteral("Escolha a linha do pagamento."));
    QuTitulo->EditaSeNecessario();
    Campo(*QuTitulo, "QUADRA").SetValue(Campo(*QuLkLote, "QUADRA").Value());
    Campo(*QuTitulo, "LOTE").SetValue(Campo(*QuLkLote, "LOTE").Value());
    Campo(*QuTitulo, "PARCELA").SetValue(Campo(*QuLkParcela, "PARCELA").Value());
    QuTitulo->Post();
}

QString TDmBaixaManualRetorno::PerguntaMudanca(const QString& anterior, const QString& nova) const
{
    // The question names the current payment row, so Baixar positions it before asking; %2 is the
    // installment the payment leaves and %3 the new one.
    return QStringLiteral("O %1 baixou a %2.\nPassá-lo para a %3?\nA %2 volta a ficar como "
                          "estava antes deste pagamento.")
        .arg(NomeDoPagamento(), anterior, nova);
}
