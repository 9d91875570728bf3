/*
 * Records a batch of bank return files for one company. GravaRetornos first locks the company row.
 * It skips any file whose SHA-256 was seen earlier in the run or is stored in RETORNO_ARQUIVO.
 * Each new file then goes to GravaArquivo. GravaArquivo loads the payments already recorded, the
 * candidate installments and the boletos for the file's nosso números with batched queries. It
 * then walks the events in order and writes everything in bulk afterwards: the return rows, the
 * settled installments, the boleto situations, the cancellation of other boletos, the bank
 * responses and the file's own record. The set of recorded payment keys is shared across the files
 * of one run.
 */
#include "banking/ZfRetornoBaixa.h"

#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "banking/ZfProgressoRetorno.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfAuditoria.h"
#include "data/ZfFormato.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace {

// Rows per statement of the batched lookups and writes.
constexpr qsizetype Lote = 500;

// Base parameter map for the company-scoped statements; fuConsultaEmLotes and fuExecutaBanco
// receive it as their bindings.
QVariantMap DaEmpresa(int empresa)
{
    return {{QStringLiteral(":ID_EMPRESA"), empresa}};
}

// An empty text becomes a null QVariant, so the column gets NULL instead of an empty string.
QVariant Nulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

QVariant Nulo(const QDate& data)
{
    // An invalid date is bound as NULL instead of an invalid QDate.
    return data.isValid() ? QVariant(data) : QVariant();
}

// An installment a payment may settle, as it is before the run settles it.
struct TParcela
{
    int Id = 0;
    int Parcela = 0;
    // Kept as QVariant so that a NULL from the LEFT JOIN on LOTE reaches the return row unchanged.
    QVariant Quadra;
    QVariant Lote;
    bool Baixada = false; // its status is a settlement (paid before)
    // These four values and Situacao are the installment's state before settlement; they fill the
    // *_ANTERIOR columns of the return row.
    QVariant Situacao;
    QVariant DataBaixa;
    QVariant ValorPago;
    QVariant ValorJuros;
    QVariant ValorDesconto;

    QString Nome() const { return fuNomeDaParcela(Quadra, Lote, Parcela); }
};

// Key of the contract map, e.g. contract "R-1" and installment 5 give "R-1|5".
QString ChaveContrato(const QString& contrato, int parcela)
{
    return contrato + QLatin1Char('|') + QString::number(parcela);
}

bool TemContratoParcela(const TEventoRetorno& evento)
{
    // A blank contract or an invalid installment number makes the event unusable for the contract
    // lookup.
    return !evento.Contrato.trimmed().isEmpty() && evento.Parcela.isValid();
}

// Ends with "AND " so each caller appends its own IN condition. The column order fixes the indices
// read in the constructor's guarda. Only installments that are not cancelled and whose payment
// method is a boleto one are selected.
const QString SelecaoParcelas =
    QStringLiteral("SELECT T.ID, T.PARCELA, T.NOSSO_NUMERO_BANCO, L.QUADRA, L.LOTE, L.CONTRATO, "
                   "S.INDICA_BAIXA, T.ID_TITULO_SITUACAO, T.DATA_BAIXA, T.VALOR_PAGO, "
                   "T.VALOR_JUROS, T.VALOR_DESCONTO "
                   "FROM TITULO T LEFT JOIN LOTE L ON L.ID = T.ID_LOTE "
                   "LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO "
                   "WHERE T.DATA_CANCELAMENTO IS NULL AND "
                   "T.ID_MEIO_PAGAMENTO IN (SELECT ID FROM MEIO_PAGAMENTO WHERE BOLETO = '1') AND "
                   "T.ID_EMPRESA = :ID_EMPRESA AND ");

// Every stored form of the file's nosso números (the number at any width).
QVariantList FormasDosNossosNumeros(const QSet<QString>& nossos)
{
    QVariantList formas;
    for (const QString& n : nossos)
        for (const QString& forma : fuFormasDoNossoNumero(n))
            formas << forma;
    return formas;
}

// The installments of the company that the file's payments may settle,
// by nosso número (as a 15-digit number) and by contract and installment,
// lowest key first.
class TParcelasCandidatas
{
public:
    // Only liquidation events contribute keys. One installment can be stored under both its nosso
    // número and its contract key. Para resolves that overlap.
    TParcelasCandidatas(const std::vector<TEventoRetorno>& eventos, int empresa)
    {
        QSet<QString> nossos, contratos;
        for (const TEventoRetorno& e : eventos) {
            if (!e.Liquidacao)
                continue;
            if (!e.NossoNumero.isEmpty())
                nossos.insert(e.NossoNumero);
            if (TemContratoParcela(e))
                contratos.insert(e.Contrato);
        }
        const auto guarda = [this](QSqlQuery& q, bool porNosso) {
            // Indices follow SelecaoParcelas: 0 ID, 1 PARCELA, 3 QUADRA, 4 LOTE, 6 INDICA_BAIXA, 7
            // to 11 the prior state; 2 and 5 are used only for the key.
            const TParcela p{q.value(0).toInt(),
                             q.value(1).toInt(),
                             q.value(3),
                             q.value(4),
                             q.value(6).toString() == QLatin1String("1"),
                             q.value(7),
                             q.value(8),
                             q.value(9),
                             q.value(10),
                             q.value(11)};
            if (porNosso)
                m_porNosso[fuNossoNumero15(q.value(2).toString())].push_back(p);
            else
                m_porContrato[ChaveContrato(q.value(5).toString(), p.Parcela)].push_back(p);
        };
        fuConsultaEmLotes(SelecaoParcelas + QStringLiteral("T.NOSSO_NUMERO_BANCO IN (%1)"),
                          DaEmpresa(empresa), FormasDosNossosNumeros(nossos),
                          [&guarda](QSqlQuery& q) { guarda(q, true); });
        fuConsultaEmLotes(SelecaoParcelas + QStringLiteral("L.CONTRATO IN (%1)"),
                          DaEmpresa(empresa), Lista(contratos),
                          [&guarda](QSqlQuery& q) { guarda(q, false); });
    }

    // The installment the payment settles, or null.
    const TParcela* Para(const TEventoRetorno& e) const
    {
        // Both lookups are pooled and the lowest Id wins. For example, ids 40 and 52 by nosso
        // número and 37 by contract give 37. The pointer refers into this object's hashes and is
        // valid only while the object lives.
        const TParcela* melhor = nullptr;
        const auto considera = [&melhor](const std::vector<TParcela>* lista) {
            if (lista)
                for (const TParcela& p : *lista)
                    if (!melhor || p.Id < melhor->Id)
                        melhor = &p;
        };
        if (!e.NossoNumero.isEmpty())
            considera(Busca(m_porNosso, e.NossoNumero));
        if (TemContratoParcela(e))
            considera(Busca(m_porContrato, ChaveContrato(e.Contrato, e.Parcela.toInt())));
        return melhor;
    }

private:
    // Turns the set into the value list that fuConsultaEmLotes binds.
    static QVariantList Lista(const QSet<QString>& valores)
    {
        QVariantList lista;
        for (const QString& v : valores)
            lista << v;
        return lista;
    }
    static const std::vector<TParcela>* Busca(const QHash<QString, std::vector<TParcela>>& mapa,
                                              const QString& chave)
    {
        const auto it = mapa.constFind(chave);
        // Null when the key is absent, which considera ignores.
        return it == mapa.cend() ? nullptr : &it.value();
    }

    QHash<QString, std::vector<TParcela>> m_porNosso;
    QHash<QString, std::vector<TParcela>> m_porContrato;
};

// The company's boleto of each nosso número of the file (as a 15-digit
// number; lowest key).
QHash<QString, int> BoletosDoArquivo(const std::vector<TEventoRetorno>& eventos, int empresa)
{
    // Unlike the installments, boletos are gathered for bank write-offs too, not only for
    // liquidations.
    QSet<QString> nossos;
    for (const TEventoRetorno& e : eventos)
        if ((e.Liquidacao || e.Baixa) && !e.NossoNumero.isEmpty())
            nossos.insert(e.NossoNumero);
    QHash<QString, int> boletos;
    fuConsultaEmLotes(QStringLiteral("SELECT ID_BOLETO, NOSSO_NUMERO_BANCO FROM BOLETO "
                                     "WHERE ID_EMPRESA = :ID_EMPRESA AND "
                                     "NOSSO_NUMERO_BANCO IN (%1) ORDER BY ID_BOLETO DESC"),
                      DaEmpresa(empresa), FormasDosNossosNumeros(nossos), [&boletos](QSqlQuery& q) {
                          // Rows come highest id first and insert overwrites. For example, ids 90
                          // then 12 for one number leave 12, the lowest id in that statement.
                          boletos.insert(fuNossoNumero15(q.value(1).toString()),
                                         q.value(0).toInt());
                      });
    return boletos;
}

QString ChaveDaLinha(QSqlQuery& q, int primeira)
{
    // Reads five consecutive columns from primeira: nosso número, meu número, occurrence,
    // settlement date and value. This is the order the TITULO_RETORNO query selects.
    return fuChavePagamento(q.value(primeira).toString(), q.value(primeira + 1).toString(),
                            q.value(primeira + 2).toString(), q.value(primeira + 3).toDate(),
                            q.value(primeira + 4).toDouble());
}

// The payments recorded before the bank's fee was kept (VALOR_TARIFA empty) hold in VALOR_PAGO
// what the file gave as credited: their keys are marked so, and met by the net amount too.
QString ChaveAntiga(const QString& chave)
{
    return QStringLiteral("antes da tarifa|") + chave;
}

bool JaRegistrado(const TEventoRetorno& e, const QSet<QString>& registrados)
{
    // Three chances to match. The first is the full key. The second is the same key among the old
    // rows. The third is, for old rows, the key built with the net value. Old rows held the
    // credited amount in VALOR_PAGO, so a new event matches them through ValorLiquido.
    const QString chave = e.ChavePagamento();
    if (registrados.contains(chave) || registrados.contains(ChaveAntiga(chave)))
        return true;
    return e.ValorLiquido.isValid() &&
           registrados.contains(ChaveAntiga(fuChavePagamento(
               e.NossoNumero, e.MeuNumero, e.Ocorrencia, e.DataBaixa, e.ValorLiquido.toDouble())));
}

// The payments of the company already recorded with the nosso números of the file.
void PagamentosRegistrados(const std::vector<TEventoRetorno>& eventos, int empresa,
                           QSet<QString>& registrados)
{
    QSet<QString> nossos;
    for (const TEventoRetorno& e : eventos)
        if (e.Liquidacao)
            nossos.insert(e.NossoNumero);
    QVariantList lista;
    for (const QString& n : nossos)
        lista << n;
    fuConsultaEmLotes(QStringLiteral("SELECT NOSSO_NUMERO_BANCO, MEU_NUMERO, OCORRENCIA, "
                                     "DATA_BAIXA, VALOR_PAGO, VALOR_TARIFA FROM TITULO_RETORNO "
                                     "WHERE ID_EMPRESA = :ID_EMPRESA AND LIQUIDACAO = '1' AND "
                                     "NOSSO_NUMERO_BANCO IN (%1)"),
                      DaEmpresa(empresa), lista, [&registrados](QSqlQuery& q) {
                          const QString chave = ChaveDaLinha(q, 0);
                          // A null VALOR_TARIFA marks the row as recorded before the fee was kept,
                          // so its key gets the old prefix. Rows are added to the caller's set,
                          // which grows across the files of a run.
                          registrados.insert(q.value(5).isNull() ? ChaveAntiga(chave) : chave);
                      });
}

// The order must match the values GravaArquivo builds for each row: 22 event columns, then
// ID_TITULO and the five *_ANTERIOR columns from anterior, 28 in all.
const QStringList ColunasRetorno{QStringLiteral("ARQUIVO_RETORNO"),
                                 QStringLiteral("OCORRENCIA"),
                                 QStringLiteral("NOSSO_NUMERO_BANCO"),
                                 QStringLiteral("MEU_NUMERO"),
                                 QStringLiteral("CONTRATO"),
                                 QStringLiteral("PARCELA"),
                                 QStringLiteral("SACADO"),
                                 QStringLiteral("CPF_CNPJ"),
                                 QStringLiteral("QUADRA"),
                                 QStringLiteral("LOTE"),
                                 QStringLiteral("DATA_VENCIMENTO"),
                                 QStringLiteral("DATA_BAIXA"),
                                 QStringLiteral("VALOR_TITULO"),
                                 QStringLiteral("VALOR_PAGO"),
                                 QStringLiteral("VALOR_JUROS"),
                                 QStringLiteral("VALOR_DESCONTO"),
                                 QStringLiteral("VALOR_TARIFA"),
                                 QStringLiteral("VALOR_LIQUIDO"),
                                 QStringLiteral("IMPORTADO"),
                                 QStringLiteral("ID_EMPRESA"),
                                 QStringLiteral("LIQUIDACAO"),
                                 QStringLiteral("REJEICAO"),
                                 QStringLiteral("ID_TITULO"),
                                 QStringLiteral("SITUACAO_ANTERIOR"),
                                 QStringLiteral("DATA_BAIXA_ANTERIOR"),
                                 QStringLiteral("VALOR_PAGO_ANTERIOR"),
                                 QStringLiteral("VALOR_JUROS_ANTERIOR"),
                                 QStringLiteral("VALOR_DESCONTO_ANTERIOR")};

void InsereLinhas(const std::vector<QVariantList>& linhas)
{
    // A multi-row INSERT per 500 rows. For example, 1200 rows give three statements of 500, 500
    // and 200. An empty vector runs no statement.
    const std::size_t porInstrucao = Lote;
    for (std::size_t inicio = 0; inicio < linhas.size(); inicio += porInstrucao) {
        const std::size_t fim = std::min(linhas.size(), inicio + porInstrucao);
        QStringList grupos;
        QVariantMap valores;
        for (std::size_t i = inicio; i < fim; ++i)
            grupos << QLatin1Char('(') +
                          fuMarcadoresDaLista(QStringLiteral(":R%1_").arg(i - inicio), linhas[i],
                                              valores) +
                          QLatin1Char(')');
        fuExecutaBanco(
            QStringLiteral("INSERT INTO TITULO_RETORNO (%1) VALUES %2")
                .arg(ColunasRetorno.join(QLatin1Char(',')), grupos.join(QLatin1Char(','))),
            valores);
    }
}

// What the payer paid: the installment's paid value, interest and discount.
struct TBaixaParcela
{
    QDate Data;
    double Valor = 0;
    double Juros = 0;
    double Desconto = 0;
};

// One UPDATE per 500 installments. All share the new situation, and each gets its own date, paid
// value, interest and discount through CASE ID WHEN :In THEN ... branches. The map orders the ids
// ascending. No baixas means no statement.
void BaixaParcelas(const std::map<int, TBaixaParcela>& baixas, int situacao)
{
    std::vector<std::pair<int, TBaixaParcela>> lista(baixas.begin(), baixas.end());
    for (std::size_t inicio = 0; inicio < lista.size(); inicio += Lote) {
        const std::size_t fim = std::min(lista.size(), inicio + std::size_t(Lote));
        QString datas, pagos, juros, descontos;
        QVariantList ids;
        QVariantMap valores{{QStringLiteral(":SITUACAO"), situacao}};
        for (std::size_t i = inicio; i < fim; ++i) {
            const QString n = QString::number(i - inicio);
            datas += QStringLiteral(" WHEN :I%1 THEN :D%1").arg(n);
            pagos += QStringLiteral(" WHEN :I%1 THEN :P%1").arg(n);
            juros += QStringLiteral(" WHEN :I%1 THEN :J%1").arg(n);
            descontos += QStringLiteral(" WHEN :I%1 THEN :E%1").arg(n);
            const TBaixaParcela& baixa = lista[i].second;
            valores.insert(QStringLiteral(":I") + n, lista[i].first);
            valores.insert(QStringLiteral(":D") + n, Nulo(baixa.Data));
            valores.insert(QStringLiteral(":P") + n, baixa.Valor);
            valores.insert(QStringLiteral(":J") + n, baixa.Juros);
            valores.insert(QStringLiteral(":E") + n, baixa.Desconto);
            ids << lista[i].first;
        }
        // The same ids go again, under ":T" names, into the IN list that limits the UPDATE to
        // these rows.
        const QString marcadores = fuMarcadoresDaLista(QStringLiteral(":T"), ids, valores);
        fuExecutaBanco(QStringLiteral("UPDATE TITULO SET ID_TITULO_SITUACAO = :SITUACAO, "
                                      "DATA_BAIXA = CASE ID%1 END, VALOR_PAGO = CASE ID%2 END, "
                                      "VALOR_JUROS = CASE ID%3 END, VALOR_DESCONTO = CASE ID%4 END "
                                      "WHERE ID IN (%5)")
                           .arg(datas, pagos, juros, descontos, marcadores),
                       valores);
    }
}

void MudaSituacaoBoletos(const std::map<int, int>& situacoes)
{
    // Groups boletos by target situation, so each situation needs one batched UPDATE. For example,
    // {7:2, 9:4, 11:2} updates 7 and 11 together, then 9.
    std::map<int, QVariantList> porSituacao;
    for (const auto& [boleto, situacao] : situacoes)
        porSituacao[situacao] << boleto;
    for (const auto& [situacao, boletos] : porSituacao)
        fuConsultaEmLotes(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = :SITUACAO "
                                         "WHERE ID_BOLETO IN (%1)"),
                          {{QStringLiteral(":SITUACAO"), situacao}}, boletos);
}

void RegistraArquivo(const TArquivoRetornoLido& arquivo, const TResumoArquivoRetorno& resumo,
                     const TParametrosRetorno& p)
{
    QVariantMap valores;
    // The 14 values follow the column list below. NOW() fills DATA_PROCESSAMENTO. The stored
    // SHA256 is what ProcessadoAntes later matches.
    const QString marcadores = fuMarcadoresDaLista(
        QStringLiteral(":A"),
        {p.IdEmpresa, p.IdBanco, arquivo.Nome, arquivo.Tamanho, arquivo.Sha256, p.IdUsuario,
         resumo.Eventos, resumo.Pagamentos, resumo.ParcelasBaixadas, resumo.BoletosBaixados,
         resumo.NaoLocalizados, resumo.JaRegistrados, resumo.ValorPago, resumo.ValorBaixado},
        valores);
    fuExecutaBanco(
        QStringLiteral(
            "INSERT INTO RETORNO_ARQUIVO (ID_EMPRESA, ID_BANCO, ARQUIVO, TAMANHO, SHA256, "
            "USUARIO, EVENTOS, PAGAMENTOS, PARCELAS_BAIXADAS, BOLETOS_BAIXADOS, "
            "NAO_LOCALIZADOS, JA_REGISTRADOS, VALOR_PAGO, VALOR_BAIXADO, DATA_PROCESSAMENTO) "
            "VALUES (%1, NOW())")
            .arg(marcadores),
        valores);
    RegistraAuditoria(OperacaoAuditoria::Retorno, {}, QString(),
                      QStringLiteral("Arquivo %1: %2 eventos, %3 pagamentos (%4), %5 parcelas "
                                     "baixadas (%6), %7 boletos baixados pelo banco")
                          .arg(arquivo.Nome)
                          .arg(resumo.Eventos)
                          .arg(resumo.Pagamentos)
                          .arg(fuValorAuditoria(resumo.ValorPago))
                          .arg(resumo.ParcelasBaixadas)
                          .arg(fuValorAuditoria(resumo.ValorBaixado))
                          .arg(resumo.BoletosBaixados));
}

QString ProcessadoAntes(const TArquivoRetornoLido& arquivo, int empresa)
{
    QSqlQuery q = fuExecutaBanco(
        QStringLiteral("SELECT DATA_PROCESSAMENTO FROM RETORNO_ARQUIVO "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND SHA256 = :SHA"),
        {{QStringLiteral(":ID_EMPRESA"), empresa}, {QStringLiteral(":SHA"), arquivo.Sha256}});
    // An empty string means the content was never processed for this company; GravaRetornos relies
    // on that emptiness.
    return q.next() ? q.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                    : QString();
}

// What the clerk reads of a payment of an installment settled before.
QString PagoDeNovo(const TEventoRetorno& e, const TParcela& parcela)
{
    return QStringLiteral("%1 já estava baixada: o pagamento de %2 em %3 (nosso número %4) "
                          "ficou para a Baixa Manual.")
        .arg(parcela.Nome(), ZfFormato::FormataNumero(e.ValorPago, QStringLiteral("###,##0.00")),
             e.DataBaixa.toString(QStringLiteral("dd/MM/yyyy")), e.NossoNumero);
}

QString Desconhecida(const TEventoRetorno& e)
{
    // Collected for the summary only; the event still gets its return row in the loop.
    return QStringLiteral("ocorrência %1 desconhecida (nosso número %2, %3): registrada sem baixar "
                          "nada; consulte o banco.")
        .arg(e.Ocorrencia, e.NossoNumero, e.DataBaixa.toString(QStringLiteral("dd/MM/yyyy")));
}

// Events of earlier files are never deleted: a file whose name was seen
// before but whose content is new only adds its events.
TResumoArquivoRetorno GravaArquivo(const TArquivoRetornoLido& arquivo, const TParametrosRetorno& p,
                                   QSet<QString>& registrados, TProgressoRetorno& progresso)
{
    TResumoArquivoRetorno resumo;
    resumo.Arquivo = arquivo.Nome;
    resumo.RejeicaoBanco = arquivo.RejeicaoBanco;
    // Must run before the loop: JaRegistrado checks each event against this set.
    PagamentosRegistrados(arquivo.Eventos, p.IdEmpresa, registrados);
    const TParcelasCandidatas parcelas(arquivo.Eventos, p.IdEmpresa);
    const QHash<QString, int> boletos = BoletosDoArquivo(arquivo.Eventos, p.IdEmpresa);

    std::vector<QVariantList> linhas;
    linhas.reserve(arquivo.Eventos.size());
    std::map<int, TBaixaParcela> baixas;
    std::map<int, int> situacaoBoletos;
    // Payments of earlier files are skipped; two alike in this file are two payments.
    QSet<QString> desteArquivo;
    progresso.Titulos(QStringLiteral("Processando Títulos..."),
                      static_cast<int>(arquivo.Eventos.size()));
    for (const TEventoRetorno& e : arquivo.Eventos) {
        // parcela starts as the file's own installment number and is replaced by the matched
        // installment's number when one is settled.
        QVariant parcela = e.Parcela, quadra, lote, importado;
        // Six nulls fill ID_TITULO and the previous-value columns when nothing is settled.
        QVariantList anterior{QVariant(), QVariant(), QVariant(),
                              QVariant(), QVariant(), QVariant()};
        if (e.Desconhecida)
            resumo.Desconhecidas << Desconhecida(e);
        if (e.Liquidacao) {
            if (JaRegistrado(e, registrados)) {
                // A payment already recorded gets no return row and no count in Eventos; only the
                // progress advances.
                ++resumo.JaRegistrados;
                progresso.Titulo();
                continue;
            }
            desteArquivo.insert(e.ChavePagamento());
            ++resumo.Pagamentos;
            resumo.ValorPago += e.ValorPago;
            const TParcela* alvo = parcelas.Para(e);
            // A second payment of one installment settles nothing: the clerk decides.
            if (alvo && (alvo->Baixada || baixas.count(alvo->Id))) {
                resumo.PagosDeNovo << PagoDeNovo(e, *alvo);
                alvo = nullptr;
            } else if (const auto b = boletos.constFind(e.NossoNumero); b != boletos.cend()) {
                situacaoBoletos[b.value()] = 2;
            }
            if (alvo) {
                // ValorPago counts every new payment, ValorBaixado only the settled ones. For
                // example, new payments of 100, 50 and 20 where the 50 is repeated give 170 and
                // 120.
                baixas[alvo->Id] =
                    TBaixaParcela{e.DataBaixa, e.ValorPago, e.ValorJuros, e.ValorDesconto};
                importado = QStringLiteral("1");
                parcela = alvo->Parcela;
                quadra = alvo->Quadra;
                lote = alvo->Lote;
                anterior = {alvo->Id,        alvo->Situacao,   alvo->DataBaixa,
                            alvo->ValorPago, alvo->ValorJuros, alvo->ValorDesconto};
                ++resumo.ParcelasBaixadas;
                resumo.ValorBaixado += e.ValorPago;
            } else {
                ++resumo.NaoLocalizados;
            }
        } else if (e.Baixa && !e.NossoNumero.isEmpty()) {
            // A bank write-off touches only a boleto found for its number. A later event for the
            // same boleto in this file overwrites the earlier situation.
            if (const auto b = boletos.constFind(e.NossoNumero); b != boletos.cend()) {
                situacaoBoletos[b.value()] = 4;
                ++resumo.BoletosBaixados;
            }
        }
        linhas.push_back(QVariantList{arquivo.Nome,
                                      Nulo(e.Ocorrencia),
                                      Nulo(e.NossoNumero),
                                      Nulo(e.MeuNumero),
                                      Nulo(e.Contrato),
                                      parcela,
                                      Nulo(e.Sacado),
                                      Nulo(e.CpfCnpj),
                                      quadra,
                                      lote,
                                      Nulo(e.Vencimento),
                                      Nulo(e.DataBaixa),
                                      e.ValorTitulo,
                                      e.ValorPago,
                                      e.ValorJuros,
                                      e.ValorDesconto,
                                      e.ValorTarifa,
                                      e.ValorLiquido,
                                      importado,
                                      p.IdEmpresa,
                                      e.Liquidacao ? QVariant(QStringLiteral("1")) : QVariant(),
                                      Nulo(e.Rejeicao)} +
                         anterior);
        // Eventos counts the rows written, so payments skipped as already recorded are left out.
        ++resumo.Eventos;
        progresso.Titulo();
    }
    registrados.unite(desteArquivo);
    // The return rows are written before the installments change; their *_ANTERIOR columns hold
    // the values read before the loop.
    InsereLinhas(linhas);
    BaixaParcelas(baixas, p.SituacaoBaixa);
    MudaSituacaoBoletos(situacaoBoletos);
    // Another open boleto of an installment now paid (a reissue) must not be paid too.
    QVariantList baixadas;
    for (const auto& baixa : baixas)
        baixadas << baixa.first;
    CancelaBoletosDeParcelasFechadas(baixadas);
    resumo.RecusasDoBanco = AplicaRespostasDoBanco(arquivo, p.IdEmpresa);
    // The file's record and audit come last, after all of its writes.
    RegistraArquivo(arquivo, resumo, p);
    return resumo;
}

} // namespace

std::vector<TResumoArquivoRetorno> GravaRetornos(const std::vector<TArquivoRetornoLido>& arquivos,
                                                 const TParametrosRetorno& parametros,
                                                 TProgressoRetorno& progresso)
{
    // One run at a time per company, whatever the workstation: the payments
    // already recorded are read under this lock.
    fuExecutaBanco(QStringLiteral("SELECT ID FROM EMPRESA WHERE ID = :ID_EMPRESA FOR UPDATE"),
                   DaEmpresa(parametros.IdEmpresa));
    std::vector<TResumoArquivoRetorno> resumos;
    QSet<QString> registrados;
    // Catches a file whose content repeats another file of this same run without querying the
    // database. Only files that get processed are added.
    QSet<QString> conteudos;
    for (const TArquivoRetornoLido& arquivo : arquivos) {
        progresso.Geral(QStringLiteral("Progresso Geral"));
        const QString antes = conteudos.contains(arquivo.Sha256)
                                  ? QStringLiteral("nesta execução")
                                  : ProcessadoAntes(arquivo, parametros.IdEmpresa);
        if (!antes.isEmpty()) {
            // A file processed before writes nothing. Its summary carries only the name and when
            // it was processed, and the title progress is reset to zero.
            TResumoArquivoRetorno resumo;
            resumo.Arquivo = arquivo.Nome;
            resumo.JaProcessado = true;
            resumo.ProcessadoEm = antes;
            resumos.push_back(resumo);
            progresso.Titulos(QStringLiteral("Processando Títulos..."), 0);
            continue;
        }
        conteudos.insert(arquivo.Sha256);
        resumos.push_back(GravaArquivo(arquivo, parametros, registrados, progresso));
    }
    return resumos;
}
