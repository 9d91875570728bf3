#include "banking/ZfReajuste.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "banking/ZfFatorReajuste.h"
#include "banking/ZfIndiceReajuste.h"
#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "data/UsuarioLogado.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr std::int64_t FatorUm = 1000000;

QVariantMap ValoresDoLote(int idLote)
{
    return fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote}});
}

std::int64_t FatorDaJanela(const QString& indice, const QDate& referencia)
{
    std::vector<std::int64_t> percentuais;
    for (const auto& [mes, percentual] : fuPercentuaisDaJanela(indice, referencia))
        percentuais.push_back(percentual);
    return fuFatorAcumulado(percentuais);
}

// The readjustment of the lot by index and reference month not undone, as
// the refusal says it; empty when there is none.
QString ReajusteRepetido(int idLote, const QString& indice, const QDate& referencia)
{
    QSqlQuery linha = fuExecutaBanco(
        QStringLiteral("SELECT DATA_REAJUSTE FROM REAJUSTE\n"
                       " WHERE ID_LOTE = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA\n"
                       "   AND INDICE = :INDICE AND MES_REFERENCIA = :MES AND DESFEITO = '0'"),
        fuComEmpresa({{QStringLiteral(":ID_LOTE"), idLote},
                      {QStringLiteral(":INDICE"), indice},
                      {QStringLiteral(":MES"), referencia}}));
    if (!linha.next())
        return {};
    return QStringLiteral("Já reajustado pelo %1 de referência %2 em %3.")
        .arg(indice, fuTextoMes(referencia),
             linha.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Reads the lot and its installments (locked when bloqueia, inside a
// transaction) and works the readjustment out with the factor.
TPreviaReajusteLote Calcula(int idLote, const QString& indice, const QDate& referencia,
                            std::int64_t fatorAcumulado, bool bloqueia)
{
    const QString paraAtualizar = bloqueia ? QStringLiteral("\nFOR UPDATE") : QString();
    QSqlQuery lote = fuExecutaBanco(
        QStringLiteral("SELECT L.QUADRA, L.LOTE, L.CONTRATO, C.NOME, L.REAJUSTE_NEGATIVO\n"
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
    previa.Fator = fatorAcumulado < FatorUm && !permiteNegativo ? FatorUm : fatorAcumulado;

    QVariantMap valores = ValoresDoLote(idLote);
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
    while (parcelas.next()) {
        const TCobMoney valor = fuDinheiro(parcelas.value(3));
        previa.TotalAntes += valor;
        if (!parcelas.value(4).toBool())
            continue;
        TParcelaReajuste parcela;
        parcela.IdTitulo = parcelas.value(0).toInt();
        parcela.Parcela = parcelas.value(1).toInt();
        parcela.Vencimento = parcelas.value(2).toDate();
        parcela.ValorAntes = valor;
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
    previa.TotalDepois = previa.TotalAntes - antes + depois;

    previa.Impedimento = ReajusteRepetido(idLote, indice, referencia);
    if (!previa.Impedimento.isEmpty())
        return previa;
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
    fuExecutaBanco(QStringLiteral("UPDATE LOTE SET VALOR_ATUAL =\n"
                                  "  (SELECT ROUND(COALESCE(SUM(T.VALOR_TITULO), 0), 2)\n"
                                  "     FROM TITULO T WHERE T.ID_LOTE = :ID_LOTE)\n"
                                  " WHERE ID = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA"),
                   ValoresDoLote(idLote));
}

QDate PrimeiroDia(const QDate& mes)
{
    if (!mes.isValid())
        throw EZfErro(QStringLiteral("Informe o mês de referência do reajuste."));
    return QDate(mes.year(), mes.month(), 1);
}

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
    valores.insert(QStringLiteral(":INICIAL"), referencia.addMonths(-12));
    valores.insert(QStringLiteral(":FINAL"), referencia.addMonths(-1));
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

TPreviaReajusteLote fuPreviaReajusteLote(int idLote, const QString& indice, const QDate& referencia)
{
    const QDate mes = PrimeiroDia(referencia);
    return Calcula(idLote, indice, mes, FatorDaJanela(indice, mes), false);
}

std::vector<TPreviaReajusteLote> fuPreviaReajuste(const TPedidoReajuste& pedido)
{
    const QDate mes = PrimeiroDia(pedido.MesReferencia);
    const std::int64_t fator = FatorDaJanela(pedido.Indice, mes);
    std::vector<TPreviaReajusteLote> previas;
    for (int idLote : fuLotesDoReajuste(pedido))
        previas.push_back(Calcula(idLote, pedido.Indice, mes, fator, false));
    return previas;
}

TPreviaReajusteLote AplicaReajusteLote(int idLote, const QString& indice, const QDate& referencia)
{
    const QDate mes = PrimeiroDia(referencia);
    const std::int64_t fator = FatorDaJanela(indice, mes);
    TPreviaReajusteLote aplicado;
    ExecutaTransacaoBanco([&] {
        aplicado = Calcula(idLote, indice, mes, fator, true);
        if (!aplicado.Impedimento.isEmpty())
            throw EZfErro(aplicado.Impedimento);
        GravaReajuste(aplicado, indice, mes);
    });
    return aplicado;
}

TResultadoReajuste AplicaReajuste(const QString& indice, const QDate& referencia,
                                  const std::vector<int>& lotes, TProgressoBanco* progresso)
{
    const QDate mes = PrimeiroDia(referencia);
    FatorDaJanela(indice, mes);
    if (progresso)
        progresso->Inicia(QStringLiteral("Reajustando as parcelas..."),
                          static_cast<int>(lotes.size()));
    TResultadoReajuste resultado;
    for (int idLote : lotes) {
        try {
            resultado.Aplicados.push_back(AplicaReajusteLote(idLote, indice, mes));
        } catch (const EZfErro& erro) {
            const TIdentificacaoLote lote = fuIdentificacaoLote(idLote);
            resultado.Recusados << QStringLiteral("Quadra %1, lote %2: %3")
                                       .arg(lote.Quadra)
                                       .arg(lote.Lote)
                                       .arg(erro.Mensagem());
        }
        if (progresso)
            progresso->Avanca(QString());
    }
    return resultado;
}

void DesfazUltimoReajuste(int idLote)
{
    ExecutaTransacaoBanco([&] {
        fuExecutaBanco(
            QStringLiteral("SELECT ID FROM LOTE\n"
                           " WHERE ID = :ID_LOTE AND ID_EMPRESA = :ID_EMPRESA FOR UPDATE"),
            ValoresDoLote(idLote));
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
        fuExecutaBanco(QStringLiteral("UPDATE TITULO T\n"
                                      "  JOIN REAJUSTE_PARCELA RP ON RP.ID_TITULO = T.ID\n"
                                      "   SET T.VALOR_TITULO = RP.VALOR_ANTES\n"
                                      " WHERE RP.ID_REAJUSTE = :REAJUSTE"),
                       {{QStringLiteral(":REAJUSTE"), idReajuste}});
        fuExecutaBanco(QStringLiteral("UPDATE REAJUSTE SET DESFEITO = '1', DATA_DESFEITO = NOW(),\n"
                                      "  USUARIO_DESFEITO = :USUARIO WHERE ID = :REAJUSTE"),
                       {{QStringLiteral(":REAJUSTE"), idReajuste},
                        {QStringLiteral(":USUARIO"), UsuarioLogado.Id}});
        AtualizaTotalDoLote(idLote);
    });
}
