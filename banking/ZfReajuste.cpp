/*
 * Readjusts the open installments of lots by an index's accumulated factor over the twelve months
 * before a reference month. It also previews the result for a batch and undoes a lot's last
 * readjustment. fuLotesDoReajuste selects the lots, and Calcula works out each lot: read-only for
 * a preview, or locked inside a transaction for an apply. ReajustaLote rereads the index months
 * under locks, checks them against what the preview showed, recomputes, writes REAJUSTE and
 * REAJUSTE_PARCELA, updates TITULO and the lot total, and records an audit entry.
 * DesfazUltimoReajuste restores the earlier values only while the installments are as the
 * readjustment left them.
 */
#include "banking/ZfReajuste.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "banking/ZfFatorReajuste.h"
#include "banking/ZfIndiceReajuste.h"
#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfErroBanco.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Factors are integers with six decimal places: 1000000 is a factor of 1, and 1045000 is 1.045.
constexpr std::int64_t FatorUm = 1000000;

QVariantMap ValoresDoLote(int idLote)
{
    return fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote}});
}

// The server's answer when a row stayed locked by another transaction too long.
constexpr int EsperaDeBloqueioEsgotada = 1205;

const QString Lei = QStringLiteral("Lei 10.192/2001, art. 2º, § 1º");

QString Data(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// The map is ordered by month, so the percentages reach fuFatorAcumulado oldest first.
std::int64_t FatorDe(const std::map<QDate, std::int64_t>& percentuais)
{
    std::vector<std::int64_t> valores;
    for (const auto& [mes, percentual] : percentuais)
        valores.push_back(percentual);
    return fuFatorAcumulado(valores);
}

// Stops when a month of the index is not what the preview read: its factor
// would not be the one the clerk confirmed.
void ExigePercentuaisDaPrevia(const QString& indice, const std::map<QDate, std::int64_t>& previa,
                              const std::map<QDate, std::int64_t>& atuais)
{
    // Each month read now is compared with the preview. A month the preview did not have shows as
    // "nenhum".
    QStringList mudancas;
    for (const auto& [mes, percentual] : atuais) {
        const auto visto = previa.find(mes);
        if (visto != previa.end() && visto->second == percentual)
            continue;
        mudancas << QStringLiteral("%1 de %2 para %3 %")
                        .arg(fuTextoMes(mes),
                             visto == previa.end()
                                 ? QStringLiteral("nenhum")
                                 : fuTextoPercentual(visto->second) + QStringLiteral(" %"),
                             fuTextoPercentual(percentual));
    }
    if (!mudancas.isEmpty())
        throw EZfErro(QStringLiteral("O %1 mudou desde a visualização (%2). Visualize o reajuste "
                                     "de novo antes de aplicá-lo.")
                          .arg(indice, mudancas.join(QStringLiteral("; "))));
}

// Why the law keeps the lot out of the reference month: fewer than twelve
// months from the contract's month or from the reference month of its last
// readjustment not undone, whatever its index; empty when it may be readjusted.
QString ForaDoIntervaloLegal(int idLote, const QDate& compra, const QDate& referencia,
                             bool bloqueia)
{
    if (!compra.isValid())
        return QStringLiteral(
            "Lote sem data de compra: não há como contar os doze meses do contrato.");
    // For example, a purchase on 15/03/2022 gives 01/03/2023 as the first allowed reference; a
    // reference of 02/2023 is refused.
    const QDate primeiro = QDate(compra.year(), compra.month(), 1).addMonths(12);
    if (referencia < primeiro)
        return QStringLiteral("Contrato de %1: o primeiro reajuste só com referência a partir de "
                              "%2 (doze meses do contrato, %3).")
            .arg(Data(compra), fuTextoMes(primeiro), Lei);
    // Takes the last readjustment by reference month, whatever its index. When bloqueia is set,
    // the rows read stay share-locked until the transaction ends.
    QSqlQuery ultimo = fuExecutaBanco(
        QStringLiteral("SELECT INDICE, MES_REFERENCIA, DATA_REAJUSTE FROM REAJUSTE\n"
                       " WHERE ID_LOTE = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA AND DESFEITO = '0'\n"
                       " ORDER BY MES_REFERENCIA DESC LIMIT 1") +
            (bloqueia ? QStringLiteral("\nLOCK IN SHARE MODE") : QString()),
        ValoresDoLote(idLote));
    if (!ultimo.next())
        return {};
    const QDate mesUltimo = ultimo.value(1).toDate();
    // For example, a last reference of 05/2023 allows references from 05/2024 on.
    const QDate proximo = mesUltimo.addMonths(12);
    if (referencia >= proximo)
        return {};
    return QStringLiteral("Já reajustado pelo %1 de referência %2 em %3: o próximo reajuste só com "
                          "referência a partir de %4 (doze meses do último, %5).")
        .arg(ultimo.value(0).toString(), fuTextoMes(mesUltimo), Data(ultimo.value(2).toDate()),
             fuTextoMes(proximo), Lei);
}

// Reads the lot and its installments (locked when bloqueia, inside a
// transaction) and works the readjustment out with the factor.
TPreviaReajusteLote Calcula(int idLote, const QString& indice, const QDate& referencia,
                            std::int64_t fatorAcumulado, bool bloqueia)
{
    // When applying, the lot row and its installment rows are locked for update until the
    // transaction commits.
    const QString paraAtualizar = bloqueia ? QStringLiteral("\nFOR UPDATE") : QString();
    QSqlQuery lote = fuExecutaBanco(
        QStringLiteral("SELECT L.QUADRA, L.LOTE, L.CONTRATO, C.NOME, L.REAJUSTE_NEGATIVO,\n"
                       "       L.DATA_COMPRA, L.INDICE_REAJUSTE, C.ID\n"
                       "  FROM LOTE L\n"
                       "  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
                       " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA") +
            paraAtualizar,
        ValoresDoLote(idLote));
    if (!lote.next())
        throw EZfErro(QStringLiteral("Lote não encontrado."));
    TPreviaReajusteLote previa;
    previa.IdLote = idLote;
    previa.Quadra = lote.value(0).toInt();
    previa.Lote = lote.value(1).toInt();
    previa.Contrato = lote.value(2).toString();
    previa.Cliente = lote.value(3).toString();
    previa.FatorAcumulado = fatorAcumulado;
    const bool permiteNegativo = lote.value(4).toString() == QLatin1String("1");
    // A factor below one is raised to one unless REAJUSTE_NEGATIVO is '1'. For example, 985000
    // without that permission becomes 1000000, which later triggers the negative-accumulated
    // refusal.
    previa.Fator = fatorAcumulado < FatorUm && !permiteNegativo ? FatorUm : fatorAcumulado;
    // The checks run in order (buyer, index, legal interval), and only the first failure is kept.
    if (lote.value(7).isNull())
        previa.Impedimento = QStringLiteral("O lote não tem comprador.");
    else if (lote.value(6).toString() != indice)
        previa.Impedimento = QStringLiteral("O contrato não segue o %1.").arg(indice);
    else
        previa.Impedimento =
            ForaDoIntervaloLegal(idLote, lote.value(5).toDate(), referencia, bloqueia);
    // A lot left out shows its total as it stays, without installments to change.
    const bool deFora = !previa.Impedimento.isEmpty();

    QVariantMap valores = ValoresDoLote(idLote);
    // Only installments in situation 1 that fall due on or after the first day of the month after
    // the reference can be readjusted. For example, a reference of 06/2024 takes installments due
    // from 01/07/2024.
    valores.insert(QStringLiteral(":APOS"), referencia.addMonths(1));
    QSqlQuery parcelas = fuExecutaBanco(
        QStringLiteral(
            "SELECT T.ID, T.PARCELA, T.DATA_VENCIMENTO, T.VALOR_TITULO,\n"
            "       T.ID_TITULO_SITUACAO = 1 AND T.DATA_VENCIMENTO >= :APOS AS REAJUSTAVEL,\n"
            "       (SELECT COUNT(*) FROM BOLETO_ASSOCIACAO BA\n"
            "          JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO\n"
            "         WHERE BA.ID_TITULO = T.ID AND B.ID_BOLETO_SITUACAO = 1) AS BOLETOS_ABERTOS,\n"
            "       (SELECT COALESCE(MAX(BA.ID_BOLETO), 0) FROM BOLETO_ASSOCIACAO BA\n"
            "         WHERE BA.ID_TITULO = T.ID) AS ULTIMO_BOLETO\n"
            "  FROM TITULO T\n"
            "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
            " WHERE L.ID = :ID_LOTE AND L.ID_EMPRESA = :ID_EMPRESA\n"
            " ORDER BY T.DATA_VENCIMENTO, T.PARCELA") +
            paraAtualizar,
        valores);
    TCobMoney antes;
    TCobMoney depois;
    // Every installment adds to TotalAntes. Readjustable ones that have an open boleto keep their
    // value and are listed apart, not changed.
    while (parcelas.next()) {
        const TCobMoney valor = fuDinheiro(parcelas.value(3));
        previa.TotalAntes += valor;
        if (deFora || !parcelas.value(4).toBool())
            continue;
        TParcelaReajuste parcela;
        parcela.IdTitulo = parcelas.value(0).toInt();
        parcela.Parcela = parcelas.value(1).toInt();
        parcela.Vencimento = parcelas.value(2).toDate();
        parcela.ValorAntes = valor;
        // The highest boleto id already associated with the installment. An undo refuses when a
        // higher one appears.
        parcela.UltimoBoleto = parcelas.value(6).toInt();
        if (parcelas.value(5).toInt() > 0) {
            parcela.ValorDepois = valor;
            previa.ComBoletoEmAberto.push_back(parcela);
            continue;
        }
        parcela.ValorDepois = fuValorReajustado(valor, previa.Fator);
        antes += parcela.ValorAntes;
        depois += parcela.ValorDepois;
        previa.Parcelas.push_back(parcela);
    }
    // For example, a total of 10000.00 in which 2000.00 is readjusted to 2100.00 gives a
    // TotalDepois of 10100.00.
    previa.TotalDepois = previa.TotalAntes - antes + depois;
    if (deFora)
        return previa;
    // These impediments apply only to lots that passed the earlier checks, and an empty list takes
    // precedence over an unchanged factor.
    if (previa.Parcelas.empty())
        previa.Impedimento =
            QStringLiteral("Nenhuma parcela em aberto sem boleto vence depois de %1.")
                .arg(fuTextoMes(referencia));
    else if (previa.Fator == FatorUm)
        previa.Impedimento =
            fatorAcumulado < FatorUm
                ? QStringLiteral("Acumulado negativo (fator %1): o contrato não permite reduzir as "
                                 "parcelas.")
                      .arg(fuTextoFator(fatorAcumulado))
                : QStringLiteral("O índice não variou nos doze meses: nada a reajustar.");
    return previa;
}

// VALOR_ATUAL is the sum of every installment of the lot, as the lot screen works it out.
void AtualizaTotalDoLote(int idLote)
{
    // Recomputed from TITULO rather than adjusted, so it matches the installments after any
    // change.
    fuExecutaBanco(QStringLiteral("UPDATE LOTE SET VALOR_ATUAL =\n"
                                  "  (SELECT ROUND(COALESCE(SUM(T.VALOR_TITULO), 0), 2)\n"
                                  "     FROM TITULO T WHERE T.ID_LOTE = :ID_LOTE)\n"
                                  " WHERE ID = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA"),
                   ValoresDoLote(idLote));
}

// Reduces any day to the first of its month and refuses an invalid date.
QDate PrimeiroDia(const QDate& mes)
{
    if (!mes.isValid())
        throw EZfErro(QStringLiteral("Informe o mês de referência do reajuste."));
    return QDate(mes.year(), mes.month(), 1);
}

// Writes the header row with the sums of the changed installments, then each installment's new
// value and its before/after record, then the lot total. It expects to run inside ReajustaLote's
// transaction.
void GravaReajuste(const TPreviaReajusteLote& previa, const QString& indice,
                   const QDate& referencia)
{
    QVariantMap valores = ValoresDoLote(previa.IdLote);
    TCobMoney antes;
    TCobMoney depois;
    for (const TParcelaReajuste& parcela : previa.Parcelas) {
        antes += parcela.ValorAntes;
        depois += parcela.ValorDepois;
    }
    valores.insert(QStringLiteral(":INDICE"), indice);
    valores.insert(QStringLiteral(":MES"), referencia);
    // For example, a reference of 06/2024 records a window from 06/2023 to 05/2024.
    valores.insert(QStringLiteral(":INICIAL"), referencia.addMonths(-12));
    valores.insert(QStringLiteral(":FINAL"), referencia.addMonths(-1));
    // fuTextoFator writes a decimal comma; it is swapped for a period so the bound text reads as a
    // decimal number.
    valores.insert(QStringLiteral(":ACUMULADO"),
                   fuTextoFator(previa.FatorAcumulado).replace(QLatin1Char(','), QLatin1Char('.')));
    valores.insert(QStringLiteral(":FATOR"),
                   fuTextoFator(previa.Fator).replace(QLatin1Char(','), QLatin1Char('.')));
    valores.insert(QStringLiteral(":ANTES"), antes.ToDouble());
    valores.insert(QStringLiteral(":DEPOIS"), depois.ToDouble());
    valores.insert(QStringLiteral(":TOTAL_ANTES"), previa.TotalAntes.ToDouble());
    valores.insert(QStringLiteral(":TOTAL_DEPOIS"), previa.TotalDepois.ToDouble());
    valores.insert(QStringLiteral(":USUARIO"), UsuarioLogado.Id);
    QSqlQuery reajuste = fuExecutaBanco(
        QStringLiteral(
            "INSERT INTO REAJUSTE (ID_EMPRESA, ID_LOTE, INDICE, MES_REFERENCIA,\n"
            "  MES_INICIAL, MES_FINAL, FATOR_ACUMULADO, FATOR, VALOR_ANTES, VALOR_DEPOIS,\n"
            "  TOTAL_LOTE_ANTES, TOTAL_LOTE_DEPOIS, DATA_REAJUSTE, USUARIO)\n"
            "VALUES (:ID_EMPRESA, :ID_LOTE, :INDICE, :MES, :INICIAL, :FINAL, :ACUMULADO,\n"
            "  :FATOR, :ANTES, :DEPOIS, :TOTAL_ANTES, :TOTAL_DEPOIS, NOW(), :USUARIO)"),
        valores);
    // Links the installment records below to this readjustment.
    const int idReajuste = reajuste.lastInsertId().toInt();
    for (const TParcelaReajuste& parcela : previa.Parcelas) {
        fuExecutaBanco(QStringLiteral("UPDATE TITULO SET VALOR_TITULO = :VALOR WHERE ID = :ID"),
                       {{QStringLiteral(":VALOR"), parcela.ValorDepois.ToDouble()},
                        {QStringLiteral(":ID"), parcela.IdTitulo}});
        fuExecutaBanco(
            QStringLiteral("INSERT INTO REAJUSTE_PARCELA (ID_REAJUSTE, ID_TITULO, PARCELA,\n"
                           "  DATA_VENCIMENTO, VALOR_ANTES, VALOR_DEPOIS, ULTIMO_BOLETO)\n"
                           "VALUES (:REAJUSTE, :ID, :PARCELA, :VENCIMENTO, :ANTES, :DEPOIS,\n"
                           "  :BOLETO)"),
            {{QStringLiteral(":REAJUSTE"), idReajuste},
             {QStringLiteral(":ID"), parcela.IdTitulo},
             {QStringLiteral(":PARCELA"), parcela.Parcela},
             {QStringLiteral(":VENCIMENTO"), parcela.Vencimento},
             {QStringLiteral(":ANTES"), parcela.ValorAntes.ToDouble()},
             {QStringLiteral(":DEPOIS"), parcela.ValorDepois.ToDouble()},
             {QStringLiteral(":BOLETO"), parcela.UltimoBoleto}});
    }
    AtualizaTotalDoLote(previa.IdLote);
}

} // namespace

// Only lots with a buyer are listed, because of the inner join on CLIENTE. ANIVERSARIO is
// MES_ANIVERSARIO when it is non-zero, otherwise the purchase month. Condicao is appended as SQL
// text in parentheses, so it can use X's columns.
std::vector<int> fuLotesDoReajuste(const TPedidoReajuste& pedido)
{
    ExigeIndiceReajuste(pedido.Indice);
    const QDate referencia = PrimeiroDia(pedido.MesReferencia);
    QString sql = QStringLiteral(
        "SELECT X.ID FROM (\n"
        "  SELECT L.ID, L.CONTRATO, L.QUADRA, L.LOTE, C.CPF_CNPJ, C.NOME, L.INDICE_REAJUSTE,\n"
        "         COALESCE(NULLIF(L.MES_ANIVERSARIO, 0), MONTH(L.DATA_COMPRA)) AS ANIVERSARIO\n"
        "    FROM LOTE L\n"
        "    JOIN CLIENTE C ON C.ID = L.ID_CLIENTE\n"
        "   WHERE L.ID_EMPRESA = :ID_EMPRESA) X\n"
        " WHERE X.INDICE_REAJUSTE = :INDICE");
    QVariantMap valores = fuComEmpresa({{QStringLiteral(":INDICE"), pedido.Indice}});
    if (pedido.SoAniversariantes) {
        sql += QStringLiteral(" AND X.ANIVERSARIO = :MES");
        valores.insert(QStringLiteral(":MES"), referencia.month());
    }
    if (!pedido.Condicao.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + pedido.Condicao + QLatin1Char(')');
    sql += QStringLiteral("\n ORDER BY X.QUADRA, X.LOTE");
    QSqlQuery linhas = fuExecutaBanco(sql, valores);
    std::vector<int> lotes;
    while (linhas.next())
        lotes.push_back(linhas.value(0).toInt());
    return lotes;
}

// The distinct factors of the lots with no impediment, in first-seen order.
std::vector<std::int64_t> TPreviaReajuste::FatoresAplicados() const
{
    std::vector<std::int64_t> fatores;
    for (const TPreviaReajusteLote& lote : Lotes)
        if (lote.Impedimento.isEmpty() &&
            std::find(fatores.begin(), fatores.end(), lote.Fator) == fatores.end())
            fatores.push_back(lote.Fator);
    return fatores;
}

QString TReajusteRecusado::Texto() const
{
    return fuNomeDoLote(Quadra, Lote, Contrato) + QStringLiteral(": ") + Motivo;
}

// A single lot's preview, read without locks.
TPreviaReajusteLote fuPreviaReajusteLote(int idLote, const QString& indice, const QDate& referencia)
{
    const QDate mes = PrimeiroDia(referencia);
    return Calcula(idLote, indice, mes, FatorDe(fuPercentuaisDaJanela(indice, mes)), false);
}

// The factor is computed once for all lots. The percentages are kept so that the apply step can
// tell whether the index changed since.
TPreviaReajuste fuPreviaReajuste(const TPedidoReajuste& pedido)
{
    TPreviaReajuste previa;
    previa.Indice = pedido.Indice;
    previa.MesReferencia = PrimeiroDia(pedido.MesReferencia);
    previa.Percentuais = fuPercentuaisDaJanela(previa.Indice, previa.MesReferencia);
    previa.FatorAcumulado = FatorDe(previa.Percentuais);
    for (int idLote : fuLotesDoReajuste(pedido))
        previa.Lotes.push_back(
            Calcula(idLote, previa.Indice, previa.MesReferencia, previa.FatorAcumulado, false));
    return previa;
}

namespace {

// The index's months are read under shared locks inside the lot's
// transaction: what is applied is what they hold until it commits and, with
// the preview's months given, what the clerk saw.
TPreviaReajusteLote ReajustaLote(int idLote, const QString& indice, const QDate& mes,
                                 const std::map<QDate, std::int64_t>* daPrevia)
{
    TPreviaReajusteLote aplicado;
    // Everything runs in one transaction, so a throw here leaves nothing of this lot written.
    ExecutaTransacaoBanco([&] {
        const std::map<QDate, std::int64_t> percentuais = fuPercentuaisDaJanela(indice, mes, true);
        if (daPrevia)
            ExigePercentuaisDaPrevia(indice, *daPrevia, percentuais);
        aplicado = Calcula(idLote, indice, mes, FatorDe(percentuais), true);
        // The lot may have changed since the preview (for example, paid or already readjusted), so
        // the impediment recomputed under locks aborts it.
        if (!aplicado.Impedimento.isEmpty())
            throw EZfErro(aplicado.Impedimento);
        GravaReajuste(aplicado, indice, mes);
        RegistraAuditoria(OperacaoAuditoria::Reajuste, {idLote},
                          QStringLiteral("Total %1").arg(fuTextoValor(aplicado.TotalAntes)),
                          QStringLiteral("Total %1; %2 de referência %3; fator %4; %5 parcela(s)")
                              .arg(fuTextoValor(aplicado.TotalDepois), indice, fuTextoMes(mes),
                                   fuTextoFator(aplicado.Fator))
                              .arg(aplicado.Parcelas.size()));
    });
    return aplicado;
}

QString MotivoDaFalha(const std::exception& erro)
{
    // A lock timeout gets its own message. An EZfErro gives its message, and any other exception
    // gives what().
    if (const auto* banco = dynamic_cast<const EZfErroBanco*>(&erro);
        banco && banco->Codigo() == EsperaDeBloqueioEsgotada)
        return QStringLiteral("o lote está em uso em outra estação (registro bloqueado); aplique "
                              "o reajuste de novo mais tarde.");
    if (const auto* zf = dynamic_cast<const EZfErro*>(&erro))
        return zf->Mensagem();
    return QString::fromUtf8(erro.what());
}

} // namespace

// A single lot applied without comparing against any earlier preview.
TPreviaReajusteLote AplicaReajusteLote(int idLote, const QString& indice, const QDate& referencia)
{
    return ReajustaLote(idLote, indice, PrimeiroDia(referencia), nullptr);
}

TResultadoReajuste AplicaReajuste(const TPreviaReajuste& previa, TProgressoBanco* progresso)
{
    const QDate mes = PrimeiroDia(previa.MesReferencia);
    // An unlocked first check: if the index changed, the whole batch stops before any lot is
    // written. Each lot checks again under locks.
    ExigePercentuaisDaPrevia(previa.Indice, previa.Percentuais,
                             fuPercentuaisDaJanela(previa.Indice, mes));
    std::vector<const TPreviaReajusteLote*> lotes;
    for (const TPreviaReajusteLote& lote : previa.Lotes)
        if (lote.Impedimento.isEmpty())
            lotes.push_back(&lote);
    // Lots with an impediment in the preview are skipped and do not appear in Recusados.
    if (lotes.empty())
        throw EZfErro(QStringLiteral("Nenhum lote da visualização pode ser reajustado."));
    if (progresso)
        progresso->Inicia(QStringLiteral("Reajustando as parcelas..."),
                          static_cast<int>(lotes.size()));
    TResultadoReajuste resultado;
    // Each lot commits in its own transaction. A failure records the reason and moves on, and lots
    // already applied stay applied.
    for (const TPreviaReajusteLote* lote : lotes) {
        try {
            resultado.Aplicados.push_back(
                ReajustaLote(lote->IdLote, previa.Indice, mes, &previa.Percentuais));
        } catch (const std::exception& erro) {
            resultado.Recusados.push_back(
                {lote->IdLote, lote->Quadra, lote->Lote, lote->Contrato, MotivoDaFalha(erro)});
        }
        if (progresso)
            progresso->Avanca(QString());
    }
    return resultado;
}

void DesfazUltimoReajuste(int idLote)
{
    // Locking the lot row first makes another apply or undo on the same lot wait.
    ExecutaTransacaoBanco([&] {
        fuExecutaBanco(
            QStringLiteral("SELECT ID FROM LOTE\n"
                           " WHERE ID = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA FOR UPDATE"),
            ValoresDoLote(idLote));
        // Here the last readjustment is taken by ID, not by reference month as in the interval
        // check.
        QSqlQuery ultimo =
            fuExecutaBanco(QStringLiteral("SELECT ID, INDICE, MES_REFERENCIA FROM REAJUSTE\n"
                                          " WHERE ID_LOTE = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA\n"
                                          "   AND DESFEITO = '0'\n"
                                          " ORDER BY ID DESC LIMIT 1"),
                           ValoresDoLote(idLote));
        if (!ultimo.next())
            throw EZfErro(QStringLiteral("O lote não tem reajuste a desfazer."));
        const int idReajuste = ultimo.value(0).toInt();
        const QString descricao =
            QStringLiteral("%1 de referência %2")
                .arg(ultimo.value(1).toString(), fuTextoMes(ultimo.value(2).toDate()));
        // Each installment as the readjustment left it: still open, the same
        // value, no boleto issued since.
        QSqlQuery mudadas = fuExecutaBanco(
            QStringLiteral(
                "SELECT RP.PARCELA FROM REAJUSTE_PARCELA RP\n"
                "  LEFT JOIN TITULO T ON T.ID = RP.ID_TITULO\n"
                " WHERE RP.ID_REAJUSTE = :REAJUSTE\n"
                "   AND (T.ID IS NULL OR T.ID_TITULO_SITUACAO <> 1\n"
                "        OR ROUND(T.VALOR_TITULO * 100) <> ROUND(RP.VALOR_DEPOIS * 100)\n"
                "        OR EXISTS (SELECT 1 FROM BOLETO_ASSOCIACAO BA\n"
                "                    WHERE BA.ID_TITULO = RP.ID_TITULO\n"
                "                      AND BA.ID_BOLETO > RP.ULTIMO_BOLETO))\n"
                " ORDER BY RP.PARCELA\n"
                "FOR UPDATE"),
            {{QStringLiteral(":REAJUSTE"), idReajuste}});
        QStringList parcelas;
        while (mudadas.next())
            parcelas << mudadas.value(0).toString();
        if (!parcelas.isEmpty())
            throw EZfErro(
                QStringLiteral("O reajuste pelo %1 não pode ser desfeito: %2.")
                    .arg(descricao,
                         parcelas.size() == 1
                             ? QStringLiteral("a parcela %1 foi paga, alterada ou teve boleto "
                                              "emitido depois dele")
                                   .arg(parcelas.first())
                             : QStringLiteral("as parcelas %1 foram pagas, alteradas ou tiveram "
                                              "boleto emitido depois dele")
                                   .arg(parcelas.join(QStringLiteral(", ")))));
        // Restores VALOR_ANTES on every installment this readjustment changed.
        fuExecutaBanco(QStringLiteral("UPDATE TITULO T\n"
                                      "  JOIN REAJUSTE_PARCELA RP ON RP.ID_TITULO = T.ID\n"
                                      "   SET T.VALOR_TITULO = RP.VALOR_ANTES\n"
                                      " WHERE RP.ID_REAJUSTE = :REAJUSTE"),
                       {{QStringLiteral(":REAJUSTE"), idReajuste}});
        // Once marked undone, the readjustment no longer counts in the interval check, the
        // quitação sum or the value history.
        fuExecutaBanco(QStringLiteral("UPDATE REAJUSTE SET DESFEITO = '1', DATA_DESFEITO = NOW(),\n"
                                      "  USUARIO_DESFEITO = :USUARIO WHERE ID = :REAJUSTE"),
                       {{QStringLiteral(":REAJUSTE"), idReajuste},
                        {QStringLiteral(":USUARIO"), UsuarioLogado.Id}});
        AtualizaTotalDoLote(idLote);
        RegistraAuditoria(OperacaoAuditoria::DesfazReajuste, {idLote},
                          QStringLiteral("Reajuste %1 pelo %2").arg(idReajuste).arg(descricao),
                          QStringLiteral("Parcelas com os valores de antes do reajuste"));
    });
}
