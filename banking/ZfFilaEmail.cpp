/*
 * Queues boleto e-mails in BOLETO_EMAIL for EnviaPendentes to send later. PedeEnvioEmail decides
 * in one transaction whether each boleto may be queued and writes a 'P' row, or an 'F' row at once
 * for an invalid address. It returns one TPedidoEmail per boleto, carrying the reason when the
 * boleto was not queued. The three fuBoletosAbertos queries pick open boletos to ask for: by
 * installment, by having no e-mail row at all, or by contract.
 */
#include "banking/ZfFilaEmail.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDadosLote.h"
#include "banking/ZfMensagemEmail.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"

#include <QSqlQuery>
#include <QVariantList>

namespace {

// The first column of each row, in the query's order.
std::vector<int> Ids(QSqlQuery consulta)
{
    std::vector<int> ids;
    while (consulta.next())
        ids.push_back(consulta.value(0).toInt());
    return ids;
}

// The states of the boleto's e-mails so far.
QString SituacoesDoBoleto(int idBoleto)
{
    QSqlQuery consulta = fuExecutaBanco(QStringLiteral("SELECT SITUACAO FROM BOLETO_EMAIL\n"
                                                       "WHERE ID_BOLETO =:ID_BOLETO"),
                                        {{QStringLiteral(":ID_BOLETO"), idBoleto}});
    // One character per row, so callers test the result with contains.
    QString situacoes;
    while (consulta.next())
        situacoes += consulta.value(0).toString();
    return situacoes;
}

// Empty means the boleto may be queued. A waiting or in-progress row blocks it even with reenviar;
// past that point reenviar ignores earlier sent or failed rows.
QString MotivoDaFila(const QString& situacoes, bool reenviar)
{
    if (situacoes.contains(QLatin1Char(SituacaoEmail::Pendente)) ||
        situacoes.contains(QLatin1Char(SituacaoEmail::Enviando)))
        return QStringLiteral("já está na fila de envio");
    if (reenviar)
        return {};
    if (situacoes.contains(QLatin1Char(SituacaoEmail::Enviado)))
        return QStringLiteral("já foi enviado (use Reenviar)");
    if (situacoes.contains(QLatin1Char(SituacaoEmail::Falhou)))
        return QStringLiteral("o envio anterior falhou (use Reenviar)");
    return {};
}

// The address is cut to 254 characters and an empty error is stored as NULL; DATA_PEDIDO and
// USUARIO_PEDIDO record when and by whom.
void InsereNaFila(const TPedidoEmail& pedido, char situacao, const QString& erro)
{
    fuExecutaBanco(
        QStringLiteral("INSERT INTO BOLETO_EMAIL\n"
                       "  (ID_EMPRESA, ID_BOLETO, EMAIL, SITUACAO, DATA_PEDIDO, USUARIO_PEDIDO,\n"
                       "   ULTIMO_ERRO)\n"
                       "VALUES (:ID_EMPRESA, :ID_BOLETO, :EMAIL, :SITUACAO, NOW(), :USUARIO,\n"
                       "   :ERRO)"),
        fuComEmpresa({{QStringLiteral(":ID_BOLETO"), pedido.IdBoleto},
                      {QStringLiteral(":EMAIL"), pedido.Email.left(254)},
                      {QStringLiteral(":SITUACAO"), QString(QLatin1Char(situacao))},
                      {QStringLiteral(":USUARIO"), UsuarioLogado.Id},
                      {QStringLiteral(":ERRO"), erro.isEmpty() ? QVariant() : QVariant(erro)}}));
}

// Runs inside PedeEnvioEmail's transaction, so the FOR UPDATE lock on the boleto holds until the
// whole batch commits.
TPedidoEmail PedeUm(int idBoleto, bool reenviar)
{
    TPedidoEmail pedido;
    pedido.IdBoleto = idBoleto;
    // The boleto's row lock keeps two stations from queueing it together.
    QSqlQuery boleto = fuExecutaBanco(
        QStringLiteral("SELECT B.ID_BOLETO_SITUACAO, B.EMAIL, B.ID_CLIENTE\n"
                       "  FROM BOLETO B\n"
                       "WHERE B.ID_BOLETO =:ID_BOLETO AND B.ID_EMPRESA =:ID_EMPRESA\n"
                       "FOR UPDATE"),
        fuComEmpresa({{QStringLiteral(":ID_BOLETO"), idBoleto}}));
    // A boleto that is unknown, or belongs to another company, gets a reason and no row.
    if (!boleto.next()) {
        pedido.Parcela = QStringLiteral("Boleto %1").arg(idBoleto);
        pedido.Motivo = QStringLiteral("não foi encontrado");
        return pedido;
    }
    const int situacaoBoleto = boleto.value(0).toInt();
    // The boleto's own address is the fallback when the client's register has none.
    QString email = boleto.value(1).toString().trimmed();
    QSqlQuery dados = fuExecutaBanco(
        QStringLiteral("SELECT L.QUADRA, L.LOTE, T.PARCELA, C.EMAIL\n"
                       "  FROM BOLETO B\n"
                       "    LEFT JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                       "    LEFT JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                       "    LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "    LEFT JOIN CLIENTE C ON C.ID = B.ID_CLIENTE AND C.ID_EMPRESA = "
                       "B.ID_EMPRESA\n"
                       "WHERE B.ID_BOLETO =:ID_BOLETO"),
        {{QStringLiteral(":ID_BOLETO"), idBoleto}});
    if (dados.next()) {
        pedido.Parcela = fuNomeDaParcela(dados.value(0), dados.value(1), dados.value(2));
        // The client's address as it is now: mending it in the register
        // mends the e-mails asked for afterwards.
        if (!dados.value(3).toString().trimmed().isEmpty())
            email = dados.value(3).toString().trimmed();
    }
    pedido.Email = email;
    // The checks run in order: open boleto, queue state, address present, address valid. The first
    // failure is the reason, and only the invalid address still writes a row.
    if (situacaoBoleto != 1) {
        pedido.Motivo = QStringLiteral("o boleto não está em aberto");
        return pedido;
    }
    pedido.Motivo = MotivoDaFila(SituacoesDoBoleto(idBoleto), reenviar);
    if (!pedido.Motivo.isEmpty())
        return pedido;
    if (email.isEmpty()) {
        pedido.Motivo = QStringLiteral("o comprador não tem e-mail cadastrado");
        return pedido;
    }
    // The 'F' row makes the boleto show a failed request, so the next plain request is told to use
    // Reenviar.
    if (!fuEnderecoEmailValido(email)) {
        pedido.Motivo =
            QStringLiteral("endereço de e-mail inválido: %1").arg(fuTextoDeCabecalho(email));
        InsereNaFila(
            pedido, SituacaoEmail::Falhou,
            QStringLiteral("Endereço de e-mail inválido: %1").arg(fuTextoDeCabecalho(email)));
        return pedido;
    }
    InsereNaFila(pedido, SituacaoEmail::Pendente, QString());
    pedido.NaFila = true;
    return pedido;
}

} // namespace

QString fuTextoSituacaoEmail(const QString& situacao)
{
    if (situacao == QLatin1Char(SituacaoEmail::Pendente))
        return QStringLiteral("Pendente");
    if (situacao == QLatin1Char(SituacaoEmail::Enviando))
        return QStringLiteral("Enviando");
    if (situacao == QLatin1Char(SituacaoEmail::Enviado))
        return QStringLiteral("Enviado");
    if (situacao == QLatin1Char(SituacaoEmail::Falhou))
        return QStringLiteral("Falhou");
    // Any other value reads "Não enviado".
    return QStringLiteral("Não enviado");
}

QString TPedidoEmail::Texto() const
{
    // E.g. "Quadra 5 Lote 12 Parcela 3: já está na fila de envio."
    return Parcela + QStringLiteral(": ") + Motivo + QLatin1Char('.');
}

std::vector<TPedidoEmail> PedeEnvioEmail(const std::vector<int>& idsBoleto, bool reenviar)
{
    std::vector<TPedidoEmail> pedidos;
    // The whole batch is one transaction, so its rows and locks commit together. The list is
    // cleared first so it holds a single pass over idsBoleto however many times the lambda runs.
    fuExecutaTransacao([&] {
        pedidos.clear();
        for (const int id : idsBoleto)
            pedidos.push_back(PedeUm(id, reenviar));
    });
    return pedidos;
}

std::vector<int> fuBoletosAbertosDasParcelas(const std::vector<int>& idsTitulo)
{
    // No titles returns an empty list without a query, since an empty IN () is not valid SQL.
    if (idsTitulo.empty())
        return {};
    QVariantList lista;
    for (const int id : idsTitulo)
        lista << id;
    QVariantMap valores = fuComEmpresa();
    // Builds the IN placeholders from :T and adds the ids to valores, next to the company.
    const QString marcadores = fuMarcadoresDaLista(QStringLiteral(":T"), lista, valores);
    return Ids(fuExecutaBanco(QStringLiteral("SELECT B.ID_BOLETO\n"
                                             "  FROM BOLETO B\n"
                                             "    JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = "
                                             "B.ID_BOLETO\n"
                                             "WHERE BA.ID_TITULO IN (%1) AND\n"
                                             "      B.ID_EMPRESA =:ID_EMPRESA AND\n"
                                             "      B.ID_BOLETO_SITUACAO = 1\n"
                                             "ORDER BY B.ID_BOLETO")
                                  .arg(marcadores),
                              valores));
}

std::vector<int> fuBoletosAbertosSemEmail()
{
    // Open boletos with no e-mail row in any state, so boletos already sent or failed are left
    // out.
    return Ids(fuExecutaBanco(QStringLiteral("SELECT B.ID_BOLETO\n"
                                             "  FROM BOLETO B\n"
                                             "WHERE B.ID_EMPRESA =:ID_EMPRESA AND\n"
                                             "      B.ID_BOLETO_SITUACAO = 1 AND\n"
                                             "      NOT EXISTS (SELECT 1 FROM BOLETO_EMAIL E\n"
                                             "                   WHERE E.ID_BOLETO = B.ID_BOLETO)\n"
                                             "ORDER BY B.ID_BOLETO"),
                              fuComEmpresa()));
}

std::vector<int> fuBoletosAbertosDoContrato(const QString& contrato)
{
    // Both the lot and the boleto are held to the company; the result is ordered by installment,
    // then by boleto.
    return Ids(fuExecutaBanco(QStringLiteral("SELECT B.ID_BOLETO\n"
                                             "  FROM BOLETO B\n"
                                             "    JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = "
                                             "B.ID_BOLETO\n"
                                             "    JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                                             "    JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                                             "WHERE L.CONTRATO =:CONTRATO AND\n"
                                             "      L.ID_EMPRESA =:ID_EMPRESA AND\n"
                                             "      B.ID_EMPRESA =:ID_EMPRESA AND\n"
                                             "      B.ID_BOLETO_SITUACAO = 1\n"
                                             "ORDER BY T.PARCELA, B.ID_BOLETO"),
                              fuComEmpresa({{QStringLiteral(":CONTRATO"), contrato}})));
}
