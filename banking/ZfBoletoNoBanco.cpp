/*
 * Keeps each boleto's state at the bank in step with what the program and the bank do.
 * Cancellations, write-off requests, re-registrations and installment changes update BOLETO and
 * queue instructions in BOLETO_INSTRUCAO with situation 'P'. RegistraEnvio marks what a remittance
 * carried: registrations become Enviado and instructions become 'E'. AplicaRespostasDoBanco then
 * plays a return file's events against those boletos and their sent instructions, which end as 'C'
 * or 'R'. Each of these steps also writes history rows to BOLETO_EVENTO_BANCO through
 * RegistraEventosBanco. The selects that precede updates use FOR UPDATE, which holds its locks
 * only inside an open transaction.
 */
#include "banking/ZfBoletoNoBanco.h"

#include "banking/ZfCobUtils.h"
#include "base/ZfException.h"
#include "data/UsuarioLogado.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <deque>
#include <map>

namespace {

// The chunk size for both batched commands: RegistraEventosBanco writes 1200 events as INSERTs of
// 500, 500 and 200, and RegistraEnvio marks instructions 500 ids per UPDATE.
constexpr qsizetype PorComando = 500;

// An empty text is stored as SQL NULL, not as an empty string.
QVariant Nulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// The ids come out in QSet order, which has no defined sequence.
QVariantList Lista(const QSet<int>& ids)
{
    QVariantList lista;
    for (int id : ids)
        lista << id;
    return lista;
}

// A NULL state, meaning never sent, gives false. Only Enviado and Registrado count as the bank
// holding the boleto.
bool BancoTem(const QVariant& estado)
{
    return !estado.isNull() &&
           (estado.toInt() == EstadoBanco::Enviado || estado.toInt() == EstadoBanco::Registrado);
}

// Queues one instruction as 'P', stamped with the signed-in user and NOW(). The type is stored as
// its one-letter text.
void EnfileiraInstrucao(int idBoleto, char tipo, const QVariant& vencimento, const QVariant& valor)
{
    fuExecutaBanco(QStringLiteral("INSERT INTO BOLETO_INSTRUCAO (ID_BOLETO, ID_EMPRESA, TIPO, "
                                  "VENCIMENTO, VALOR, SITUACAO, USUARIO_CADASTRO, DATA_CADASTRO) "
                                  "VALUES (:ID_BOLETO, :ID_EMPRESA, :TIPO, :VENCIMENTO, :VALOR, "
                                  "'P', :USUARIO, NOW())"),
                   fuComEmpresa({{QStringLiteral(":ID_BOLETO"), idBoleto},
                                 {QStringLiteral(":TIPO"), QString(QLatin1Char(tipo))},
                                 {QStringLiteral(":VENCIMENTO"), vencimento},
                                 {QStringLiteral(":VALOR"), valor},
                                 {QStringLiteral(":USUARIO"), UsuarioLogado.Id}}));
}

// Write-offs of boletos the bank holds: requested for the next remittance,
// the change requests still waiting dropped (the bank will not have them).
void PedeBaixas(const QVariantList& ids, const QString& motivo)
{
    // An empty list returns before any SQL runs. The waiting instructions are deleted before the
    // 'B' rows are inserted; in the other order, the DELETE would also remove the new write-off
    // requests.
    if (ids.isEmpty())
        return;
    fuConsultaEmLotes(
        QStringLiteral("DELETE FROM BOLETO_INSTRUCAO WHERE ID_EMPRESA = :ID_EMPRESA AND "
                       "SITUACAO = 'P' AND ID_BOLETO IN (%1)"),
        fuComEmpresa(), ids);
    fuConsultaEmLotes(QStringLiteral("UPDATE BOLETO SET ESTADO_BANCO = :ESTADO "
                                     "WHERE ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO IN (%1)"),
                      fuComEmpresa({{QStringLiteral(":ESTADO"), EstadoBanco::BaixaSolicitada}}),
                      ids);
    // One history row per boleto, carrying the caller's reason and the BaixaSolicitada state.
    std::vector<TEventoBanco> eventos;
    for (const QVariant& id : ids) {
        EnfileiraInstrucao(id.toInt(), InstrucaoBanco::Baixa, {}, {});
        eventos.push_back({id.toInt(),
                           {},
                           {},
                           {},
                           QStringLiteral("Pedido de baixa para a próxima remessa: ") + motivo,
                           {},
                           EstadoBanco::BaixaSolicitada});
    }
    RegistraEventosBanco(eventos);
}

// The layout of the company's default bank configuration.
QString TipoLayout()
{
    // Returns an empty text when the company has no default bank configuration. The trim and
    // upper-casing let it be compared with "CNAB400".
    QSqlQuery q = fuExecutaBanco(QStringLiteral("SELECT TIPO_LAYOUT FROM BANCO_CONFIGURACAO "
                                                "WHERE PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA"),
                                 fuComEmpresa());
    return q.next() ? q.value(0).toString().trimmed().toUpper() : QString();
}

// A change request of this kind still waiting takes the new value; else one is queued.
void PedeAlteracao(int idBoleto, char tipo, const QVariant& vencimento, const QVariant& valor)
{
    // An instruction of this type still at 'P' is rewritten in place. Only when no row changes is
    // a new one queued, so repeated edits before a remittance reuse the waiting row.
    QSqlQuery muda = fuExecutaBanco(
        QStringLiteral("UPDATE BOLETO_INSTRUCAO SET VENCIMENTO = :VENCIMENTO, VALOR = :VALOR "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO = :ID_BOLETO AND "
                       "TIPO = :TIPO AND SITUACAO = 'P'"),
        fuComEmpresa({{QStringLiteral(":ID_BOLETO"), idBoleto},
                      {QStringLiteral(":TIPO"), QString(QLatin1Char(tipo))},
                      {QStringLiteral(":VENCIMENTO"), vencimento},
                      {QStringLiteral(":VALOR"), valor}}));
    if (muda.numRowsAffected() == 0)
        EnfileiraInstrucao(idBoleto, tipo, vencimento, valor);
    // The event has no state, so the history records the request without implying that the
    // boleto's state changed.
    RegistraEventosBanco({{idBoleto,
                           {},
                           {},
                           {},
                           fuNomeInstrucaoBanco(QString(QLatin1Char(tipo))) +
                               QStringLiteral(" para a próxima remessa"),
                           {},
                           {}}});
}

} // namespace

// NULL and any unlisted value both read as "Não enviado".
QString fuNomeEstadoBanco(const QVariant& estado)
{
    if (estado.isNull())
        return QStringLiteral("Não enviado");
    switch (estado.toInt()) {
    case EstadoBanco::Enviado:
        return QStringLiteral("Enviado");
    case EstadoBanco::Registrado:
        return QStringLiteral("Registrado");
    case EstadoBanco::Rejeitado:
        return QStringLiteral("Rejeitado");
    case EstadoBanco::BaixaSolicitada:
        return QStringLiteral("Baixa solicitada");
    case EstadoBanco::Baixado:
        return QStringLiteral("Baixado");
    default:
        return QStringLiteral("Não enviado");
    }
}

// The inverse by slug, after trimming and lower-casing, so " Baixado " finds Baixado.
// "nao-enviado" gives 0 and an unknown name gives −1.
int fuEstadoBancoDoNome(const QString& nome)
{
    static const QHash<QString, int> estados{
        {QStringLiteral("nao-enviado"), 0},
        {QStringLiteral("enviado"), EstadoBanco::Enviado},
        {QStringLiteral("registrado"), EstadoBanco::Registrado},
        {QStringLiteral("rejeitado"), EstadoBanco::Rejeitado},
        {QStringLiteral("baixa-solicitada"), EstadoBanco::BaixaSolicitada},
        {QStringLiteral("baixado"), EstadoBanco::Baixado}};
    return estados.value(nome.trimmed().toLower(), -1);
}

// Every integer from Enviado to Baixado gets a WHEN with its fuNomeEstadoBanco text; NULL and
// anything else fall to ELSE 'Não enviado'. The column text goes into the SQL as given.
QString fuSQLNomeEstadoBanco(const QString& coluna)
{
    QString caso = QStringLiteral("CASE ") + coluna;
    for (int estado = EstadoBanco::Enviado; estado <= EstadoBanco::Baixado; ++estado)
        caso += QStringLiteral(" WHEN %1 THEN '%2'").arg(estado).arg(fuNomeEstadoBanco(estado));
    return caso + QStringLiteral(" ELSE '%1' END").arg(fuNomeEstadoBanco(QVariant()));
}

// Only B, V and L get a WHEN, and there is no ELSE, so any other type yields NULL in SQL.
QString fuSQLNomeInstrucaoBanco(const QString& coluna)
{
    QString caso = QStringLiteral("CASE ") + coluna;
    for (const char* tipo : {"B", "V", "L"})
        caso += QStringLiteral(" WHEN '%1' THEN '%2'")
                    .arg(QLatin1String(tipo), fuNomeInstrucaoBanco(QLatin1String(tipo)));
    return caso + QStringLiteral(" END");
}

// Anything other than "B" or "V" is named "Alteração de valor".
QString fuNomeInstrucaoBanco(const QString& tipo)
{
    if (tipo == QLatin1String("B"))
        return QStringLiteral("Pedido de baixa");
    if (tipo == QLatin1String("V"))
        return QStringLiteral("Alteração de vencimento");
    return QStringLiteral("Alteração de valor");
}

// Writes one multi-row INSERT per chunk of PorComando events. Placeholders are numbered within
// each chunk (:B0, :B1, ...), so the names restart with every statement. An invalid date becomes
// NOW() through COALESCE, and the description is cut to 200 characters. An empty vector runs no
// statement.
void RegistraEventosBanco(const std::vector<TEventoBanco>& eventos)
{
    for (std::size_t inicio = 0; inicio < eventos.size(); inicio += PorComando) {
        const std::size_t fim = std::min(eventos.size(), inicio + std::size_t(PorComando));
        QStringList grupos;
        QVariantMap valores;
        for (std::size_t i = inicio; i < fim; ++i) {
            const TEventoBanco& e = eventos[i];
            const QString n = QString::number(i - inicio);
            grupos << QStringLiteral("(:B%1, :E%1, COALESCE(:D%1, NOW()), :A%1, :C%1, :S%1, :M%1, "
                                     ":T%1, :U%1)")
                          .arg(n);
            valores.insert(QStringLiteral(":B") + n, e.IdBoleto);
            valores.insert(QStringLiteral(":E") + n, UsuarioLogado.IdEmpresa);
            valores.insert(QStringLiteral(":D") + n,
                           e.Data.isValid() ? QVariant(e.Data) : QVariant());
            valores.insert(QStringLiteral(":A") + n, Nulo(e.Arquivo));
            valores.insert(QStringLiteral(":C") + n, Nulo(e.Codigo));
            valores.insert(QStringLiteral(":S") + n, e.Descricao.left(200));
            valores.insert(QStringLiteral(":M") + n, Nulo(e.Motivos));
            valores.insert(QStringLiteral(":T") + n, e.Estado);
            valores.insert(QStringLiteral(":U") + n, UsuarioLogado.Id);
        }
        fuExecutaBanco(QStringLiteral("INSERT INTO BOLETO_EVENTO_BANCO (ID_BOLETO, ID_EMPRESA, "
                                      "DATA_EVENTO, ARQUIVO, CODIGO, DESCRICAO, MOTIVOS, "
                                      "ESTADO_BANCO, USUARIO_CADASTRO) VALUES %1")
                           .arg(grupos.join(QLatin1Char(','))),
                       valores);
    }
}

TCancelamentoBoletos CancelaBoletos(const QVariantList& idsBoleto, const QString& motivo)
{
    TCancelamentoBoletos feito;
    // abertos collects every locked boleto with ID_BOLETO_SITUACAO = 1; noBanco is the subset that
    // BancoTem says the bank holds.
    QVariantList abertos, noBanco;
    // Locked: a remittance of another station cannot send them meanwhile.
    fuConsultaEmLotes(
        QStringLiteral("SELECT ID_BOLETO, ESTADO_BANCO FROM BOLETO "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO_SITUACAO = 1 AND "
                       "ID_BOLETO IN (%1) FOR UPDATE"),
        fuComEmpresa(), idsBoleto, [&](QSqlQuery& q) {
            abertos << q.value(0);
            if (BancoTem(q.value(1)))
                noBanco << q.value(0);
        });
    // When none of the given boletos has ID_BOLETO_SITUACAO = 1, nothing is written and both
    // counts stay zero. Ids in other situations are ignored throughout.
    if (abertos.isEmpty())
        return feito;
    // Sets situation 3 and the cancellation date on every selected boleto.
    fuConsultaEmLotes(
        QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3, DATA_CANCELAMENTO = NOW() "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO IN (%1)"),
        fuComEmpresa(), abertos);
    // Only boletos the bank holds get a write-off request. A boleto that was never sent, or that
    // the bank rejected, is just cancelled here.
    PedeBaixas(noBanco, motivo);
    feito.Cancelados = static_cast<int>(abertos.size());
    feito.BaixasPedidas = static_cast<int>(noBanco.size());
    return feito;
}

TCancelamentoBoletos CancelaBoletosDasParcelas(const QVariantList& idsTitulo, const QString& motivo)
{
    QVariantList boletos;
    // No company parameter is passed here; the company filter comes from the select inside
    // CancelaBoletos.
    fuConsultaEmLotes(QStringLiteral("SELECT DISTINCT ID_BOLETO FROM BOLETO_ASSOCIACAO "
                                     "WHERE ID_TITULO IN (%1)"),
                      {}, idsTitulo, [&boletos](QSqlQuery& q) { boletos << q.value(0); });
    return CancelaBoletos(boletos, motivo);
}

TCancelamentoBoletos CancelaBoletosDeParcelasFechadas(const QVariantList& idsTitulo)
{
    QVariantList boletos;
    // Picks boletos with ID_BOLETO_SITUACAO = 1 whose installment has a cancellation date, a
    // situation with INDICA_BAIXA '1', or ID_TITULO_SITUACAO 2 or 3.
    fuConsultaEmLotes(
        QStringLiteral("SELECT DISTINCT BA.ID_BOLETO FROM BOLETO_ASSOCIACAO BA "
                       "JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO "
                       "JOIN TITULO T ON T.ID = BA.ID_TITULO "
                       "LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO "
                       "WHERE B.ID_EMPRESA = :ID_EMPRESA AND B.ID_BOLETO_SITUACAO = 1 AND "
                       "(T.DATA_CANCELAMENTO IS NOT NULL OR S.INDICA_BAIXA = '1' OR "
                       "T.ID_TITULO_SITUACAO IN (2, 3)) AND BA.ID_TITULO IN (%1)"),
        fuComEmpresa(), idsTitulo, [&boletos](QSqlQuery& q) { boletos << q.value(0); });
    return CancelaBoletos(boletos, QStringLiteral("parcela paga ou cancelada"));
}

void PedeBaixaNoBanco(int idBoleto)
{
    QSqlQuery q = fuExecutaBanco(QStringLiteral("SELECT ESTADO_BANCO FROM BOLETO WHERE "
                                                "ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO = :ID "
                                                "FOR UPDATE"),
                                 fuComEmpresa({{QStringLiteral(":ID"), idBoleto}}));
    // A missing boleto, a NULL state or any state other than Registrado throws before anything is
    // changed.
    if (!q.next() || q.value(0).isNull() || q.value(0).toInt() != EstadoBanco::Registrado)
        throw EZfErro(QStringLiteral("Só se pede a baixa de um boleto registrado no banco."));
    // The update applies only when ID_BOLETO_SITUACAO is still 1, and COALESCE keeps an earlier
    // cancellation date.
    fuExecutaBanco(QStringLiteral("UPDATE BOLETO SET ID_BOLETO_SITUACAO = 3, "
                                  "DATA_CANCELAMENTO = COALESCE(DATA_CANCELAMENTO, NOW()) "
                                  "WHERE ID_BOLETO = :ID AND ID_BOLETO_SITUACAO = 1"),
                   {{QStringLiteral(":ID"), idBoleto}});
    PedeBaixas({idBoleto}, QStringLiteral("pedida pelo usuário"));
}

void ReenviaRegistro(int idBoleto)
{
    QSqlQuery q = fuExecutaBanco(QStringLiteral("SELECT ESTADO_BANCO, ID_BOLETO_SITUACAO FROM "
                                                "BOLETO WHERE ID_EMPRESA = :ID_EMPRESA AND "
                                                "ID_BOLETO = :ID FOR UPDATE"),
                                 fuComEmpresa({{QStringLiteral(":ID"), idBoleto}}));
    // Both conditions must hold: the state is Rejeitado and ID_BOLETO_SITUACAO is 1.
    if (!q.next() || q.value(0).toInt() != EstadoBanco::Rejeitado || q.value(1).toInt() != 1)
        throw EZfErro(QStringLiteral("Só se reenvia o registro de um boleto em aberto que o banco "
                                     "rejeitou."));
    // The payer as the client now has it: the fix the clerk made.
    fuExecutaBanco(
        QStringLiteral("UPDATE BOLETO B JOIN CLIENTE C ON C.ID = B.ID_CLIENTE "
                       "LEFT JOIN CEP_UF CF ON CF.CODIGO_CEP_UF = C.CODIGO_CEP_UF "
                       "SET B.NOME_SACADO = C.NOME, B.CPF_CNPJ = C.CPF_CNPJ, "
                       "B.LOGRADOURO = C.ENDERECO, B.NUMERO = C.NUMERO, B.BAIRRO = C.BAIRRO, "
                       "B.CIDADE = C.CIDADE, B.UF = CF.UF, B.CEP = C.CEP, B.EMAIL = C.EMAIL "
                       "WHERE B.ID_BOLETO = :ID"),
        {{QStringLiteral(":ID"), idBoleto}});
    // Returns the boleto to the never-sent state: ENVIADO_BANCO '0', a NULL state that
    // fuNomeEstadoBanco shows as "Não enviado", and no remittance file.
    fuExecutaBanco(QStringLiteral("UPDATE BOLETO SET ENVIADO_BANCO = '0', ESTADO_BANCO = NULL, "
                                  "ARQUIVO_REMESSA = NULL WHERE ID_BOLETO = :ID"),
                   {{QStringLiteral(":ID"), idBoleto}});
    RegistraEventosBanco(
        {{idBoleto, {}, {}, {}, QStringLiteral("Registro a reenviar na próxima remessa"), {}, {}}});
}

std::vector<TParcelaNoBanco> fuParcelasNoBanco(const QVariantList& idsTitulo)
{
    std::vector<TParcelaNoBanco> parcelas;
    // A snapshot to take before the installments change, to be passed later to
    // EnfileiraAlteracoes. It covers only boletos with ID_BOLETO_SITUACAO 1 and ESTADO_BANCO 1 or
    // 2. An installment on several such boletos gives one entry per boleto.
    fuConsultaEmLotes(
        QStringLiteral("SELECT T.ID, B.ID_BOLETO, T.DATA_VENCIMENTO, T.VALOR_TITULO, "
                       "B.VALOR_TITULO FROM TITULO T "
                       "JOIN BOLETO_ASSOCIACAO BA ON BA.ID_TITULO = T.ID "
                       "JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO "
                       "WHERE B.ID_EMPRESA = :ID_EMPRESA AND B.ID_BOLETO_SITUACAO = 1 AND "
                       "B.ESTADO_BANCO IN (1, 2) AND T.ID IN (%1)"),
        fuComEmpresa(), idsTitulo, [&parcelas](QSqlQuery& q) {
            parcelas.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(),
                                q.value(3).toDouble(), q.value(4).toDouble()});
        });
    return parcelas;
}

int EnfileiraAlteracoes(const std::vector<TParcelaNoBanco>& antes)
{
    QVariantList ids;
    for (const TParcelaNoBanco& p : antes)
        ids << p.IdTitulo;
    // Holds the installments as they are now, by id, leaving out those that are cancelled,
    // settled, or in situation 2 or 3.
    std::map<int, std::pair<QDate, double>> agora;
    // A settled installment is not changed at the bank: its boleto is written off.
    fuConsultaEmLotes(
        QStringLiteral("SELECT T.ID, T.DATA_VENCIMENTO, T.VALOR_TITULO FROM TITULO T "
                       "LEFT JOIN TITULO_SITUACAO S ON S.ID = T.ID_TITULO_SITUACAO "
                       "WHERE T.DATA_CANCELAMENTO IS NULL AND T.ID_TITULO_SITUACAO NOT IN "
                       "(2, 3) AND COALESCE(S.INDICA_BAIXA, '0') <> '1' AND T.ID IN (%1)"),
        {}, ids, [&agora](QSqlQuery& q) {
            agora[q.value(0).toInt()] = {q.value(1).toDate(), q.value(2).toDouble()};
        });
    // With a CNAB400 default layout, a value change cannot be sent as an instruction, so the
    // boleto is cancelled instead. An empty layout counts as allowing value changes.
    const bool temAlteracaoDeValor = TipoLayout() != QLatin1String("CNAB400");
    int pedidas = 0;
    for (const TParcelaNoBanco& p : antes) {
        const auto it = agora.find(p.IdTitulo);
        // An installment left out of agora gets no change instruction here.
        if (it == agora.end())
            continue;
        const auto& [vencimento, valor] = it->second;
        // Values are compared in rounded cents, so 100.004 against 100.00 is no change, since both
        // are 10000.
        const bool mudouValor = qRound64(valor * 100) != qRound64(p.Valor * 100);
        if (mudouValor && !temAlteracaoDeValor) {
            // Only the write-offs actually requested are counted. A boleto that CancelaBoletos
            // skips adds nothing.
            pedidas += CancelaBoletos({p.IdBoleto}, QStringLiteral("valor da parcela alterado"))
                           .BaixasPedidas;
            continue;
        }
        // An invalid new due date is ignored rather than sent.
        if (vencimento.isValid() && vencimento != p.Vencimento) {
            PedeAlteracao(p.IdBoleto, InstrucaoBanco::Vencimento, vencimento, {});
            ++pedidas;
        }
        if (mudouValor) {
            // The boleto's own value keeps its difference to the installment (fine, discount).
            PedeAlteracao(p.IdBoleto, InstrucaoBanco::Valor, {},
                          qRound64((p.ValorBoleto + valor - p.Valor) * 100) / 100.0);
            ++pedidas;
        }
    }
    // Counts every request made, both due-date or value changes and write-offs from cancellations.
    return pedidas;
}

void RegistraEnvio(const std::vector<TEnvioBanco>& envios, const QString& arquivo,
                   int numeroArquivo)
{
    QVariantList registros, instrucoes;
    std::vector<TEventoBanco> eventos;
    // An envio with IdInstrucao 0 is a boleto's registration; any other is the instruction with
    // that id. Only registrations move the boleto to Enviado, and instruction events carry no
    // state.
    for (const TEnvioBanco& e : envios) {
        if (e.IdInstrucao)
            instrucoes << e.IdInstrucao;
        else
            registros << e.IdBoleto;
        eventos.push_back({e.IdBoleto,
                           {},
                           arquivo,
                           e.Codigo,
                           e.Descricao + QStringLiteral(" enviada"),
                           {},
                           e.IdInstrucao ? QVariant() : QVariant(EstadoBanco::Enviado)});
    }
    fuConsultaEmLotes(QStringLiteral("UPDATE BOLETO SET ESTADO_BANCO = :ESTADO "
                                     "WHERE ID_EMPRESA = :ID_EMPRESA AND ID_BOLETO IN (%1)"),
                      fuComEmpresa({{QStringLiteral(":ESTADO"), EstadoBanco::Enviado}}), registros);
    qint64 marcadas = 0;
    for (qsizetype inicio = 0; inicio < instrucoes.size(); inicio += PorComando) {
        QVariantMap valores =
            fuComEmpresa({{QStringLiteral(":ARQUIVO"), QString::number(numeroArquivo)}});
        const QString marcadores =
            fuMarcadoresDaLista(QStringLiteral(":V"), instrucoes.mid(inicio, PorComando), valores);
        // Only rows still at 'P' are marked, and the affected-row counts are summed across the
        // chunks.
        marcadas +=
            fuExecutaBanco(QStringLiteral("UPDATE BOLETO_INSTRUCAO SET SITUACAO = 'E', "
                                          "ARQUIVO_REMESSA = :ARQUIVO, DATA_ENVIO = NOW() "
                                          "WHERE ID_EMPRESA = :ID_EMPRESA AND SITUACAO = 'P' AND "
                                          "ID IN (%1)")
                               .arg(marcadores),
                           valores)
                .numRowsAffected();
    }
    // A count different from the list means another station sent or removed instructions since the
    // search. The exception comes after the updates and before any history row is written.
    if (marcadas != instrucoes.size())
        throw EZfErro(QStringLiteral("A lista de instruções mudou desde a pesquisa (enviadas ou "
                                     "desfeitas por outra estação). Pesquise novamente e gere a "
                                     "remessa."));
    RegistraEventosBanco(eventos);
}

namespace {

// A sent ('E') instruction as read back for a return run.
struct TInstrucaoEnviada
{
    int Id = 0;
    QString Tipo;
    QDate Vencimento;
    QVariant Valor;
};

// Estado follows the events of the file one after another. EstadoInicial is kept so that only
// boletos whose state changed get an UPDATE.
struct TBoletoDoRetorno
{
    int Id = 0;
    QVariant Estado;
    QVariant EstadoInicial;
    std::deque<TInstrucaoEnviada> Instrucoes; // sent, oldest first
};

// The oldest sent instruction of one of the kinds, taken out of the list.
bool TiraInstrucao(TBoletoDoRetorno& boleto, const QString& tipos, TInstrucaoEnviada& instrucao)
{
    // tipos is a set of letters, such as "VL". The first match in the deque is the oldest, because
    // the instructions were loaded ordered by ID.
    for (auto it = boleto.Instrucoes.begin(); it != boleto.Instrucoes.end(); ++it)
        if (tipos.contains(it->Tipo)) {
            instrucao = *it;
            boleto.Instrucoes.erase(it);
            return true;
        }
    return false;
}

void RespondeInstrucao(const TInstrucaoEnviada& instrucao, bool confirmada, const QString& motivos)
{
    // The answer is 'C' when confirmed and 'R' when refused. Empty reasons are stored as NULL.
    fuExecutaBanco(
        QStringLiteral("UPDATE BOLETO_INSTRUCAO SET SITUACAO = :SITUACAO, MOTIVOS = "
                       ":MOTIVOS, DATA_RESPOSTA = NOW() WHERE ID = :ID"),
        {{QStringLiteral(":SITUACAO"), confirmada ? QStringLiteral("C") : QStringLiteral("R")},
         {QStringLiteral(":MOTIVOS"), Nulo(motivos)},
         {QStringLiteral(":ID"), instrucao.Id}});
}

// A confirmed change: the boleto now has at the bank the new due date or value.
void AplicaAlteracao(int idBoleto, const TInstrucaoEnviada& instrucao)
{
    // Type V sets the due date; any other type sets both VALOR_TITULO and VALOR_TOTAL to the new
    // value.
    if (instrucao.Tipo == QLatin1String("V"))
        fuExecutaBanco(
            QStringLiteral("UPDATE BOLETO SET DATA_VENCIMENTO = :V WHERE ID_BOLETO = :ID"),
            {{QStringLiteral(":V"), instrucao.Vencimento}, {QStringLiteral(":ID"), idBoleto}});
    else
        fuExecutaBanco(
            QStringLiteral("UPDATE BOLETO SET VALOR_TITULO = :V, VALOR_TOTAL = :V "
                           "WHERE ID_BOLETO = :ID"),
            {{QStringLiteral(":V"), instrucao.Valor}, {QStringLiteral(":ID"), idBoleto}});
}

// Moves the boleto by one event of the return.
void Responde(const TEventoRetorno& e, TBoletoDoRetorno& boleto)
{
    TInstrucaoEnviada instrucao;
    // estado is the state before this event, and every test below reads it; a NULL state counts as
    // 0.
    const int estado = boleto.Estado.isNull() ? 0 : boleto.Estado.toInt();
    // A write-off sets Baixado whatever the state was, and confirms the oldest waiting 'B' if
    // there is one.
    if (e.Baixa) {
        boleto.Estado = EstadoBanco::Baixado;
        if (TiraInstrucao(boleto, QStringLiteral("B"), instrucao))
            RespondeInstrucao(instrucao, true, {});
    } else if (e.Resposta == rrEntradaConfirmada) {
        // An entry confirmation moves only Enviado or Rejeitado to Registrado. A boleto already
        // written off earlier in the same file stays Baixado.
        if (estado == EstadoBanco::Enviado || estado == EstadoBanco::Rejeitado)
            boleto.Estado = EstadoBanco::Registrado;
    } else if (e.Resposta == rrInstrucaoConfirmada) {
        // Confirms the oldest waiting due-date or value change and copies its new value onto the
        // boleto.
        if (TiraInstrucao(boleto, QStringLiteral("VL"), instrucao)) {
            RespondeInstrucao(instrucao, true, {});
            AplicaAlteracao(boleto.Id, instrucao);
        }
    } else if (e.Resposta == rrRecusa) {
        // CNAB 400 answers every refusal with 99 (NE033): what was refused is
        // what the boleto waits for, an instruction before its registration.
        if (TiraInstrucao(boleto, QStringLiteral("BVL"), instrucao)) {
            RespondeInstrucao(instrucao, false, e.Rejeicao);
            // A refused write-off request puts the boleto back to Registrado.
            if (instrucao.Tipo == QLatin1String("B") && estado == EstadoBanco::BaixaSolicitada)
                boleto.Estado = EstadoBanco::Registrado;
        } else if (estado == EstadoBanco::Enviado) {
            boleto.Estado = EstadoBanco::Rejeitado;
        }
    }
}

} // namespace

QStringList AplicaRespostasDoBanco(const TArquivoRetornoLido& arquivo, int idEmpresa)
{
    QStringList recusas;
    QSet<QString> nossos;
    for (const TEventoRetorno& e : arquivo.Eventos)
        if (!e.NossoNumero.isEmpty())
            nossos.insert(e.NossoNumero);
    // Each nosso número is expanded into every form that fuFormasDoNossoNumero gives, so the IN
    // list can match however the number was stored.
    QVariantList formas;
    for (const QString& n : nossos)
        for (const QString& forma : fuFormasDoNossoNumero(n))
            formas << forma;
    const QVariantMap empresa{{QStringLiteral(":ID_EMPRESA"), idEmpresa}};
    QHash<QString, TBoletoDoRetorno> boletos;
    QHash<int, QString> nossoDoBoleto;
    fuConsultaEmLotes(
        QStringLiteral("SELECT ID_BOLETO, NOSSO_NUMERO_BANCO, ESTADO_BANCO FROM BOLETO "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND NOSSO_NUMERO_BANCO IN (%1) "
                       "ORDER BY ID_BOLETO DESC FOR UPDATE"),
        empresa, formas, [&](QSqlQuery& q) {
            // Boletos are keyed by fuNossoNumero15 of the stored number, and the file's events are
            // looked up with that key.
            const QString nosso = fuNossoNumero15(q.value(1).toString());
            boletos.insert(nosso, {q.value(0).toInt(), q.value(2), q.value(2), {}});
            nossoDoBoleto.insert(q.value(0).toInt(), nosso);
        });
    // When no event matches a boleto of this company, nothing is written and the list of refusals
    // is empty.
    if (boletos.isEmpty())
        return recusas;
    QSet<int> ids;
    for (const TBoletoDoRetorno& b : std::as_const(boletos))
        ids.insert(b.Id);
    // Only sent ('E') instructions are loaded, ordered by ID so that each deque lists them oldest
    // first, as TiraInstrucao expects.
    fuConsultaEmLotes(
        QStringLiteral("SELECT ID, ID_BOLETO, TIPO, VENCIMENTO, VALOR FROM BOLETO_INSTRUCAO "
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND SITUACAO = 'E' AND "
                       "ID_BOLETO IN (%1) ORDER BY ID"),
        empresa, Lista(ids), [&](QSqlQuery& q) {
            const auto it = nossoDoBoleto.constFind(q.value(1).toInt());
            if (it != nossoDoBoleto.cend())
                boletos[it.value()].Instrucoes.push_back(
                    {q.value(0).toInt(), q.value(2).toString(), q.value(3).toDate(), q.value(4)});
        });

    std::vector<TEventoBanco> eventos;
    // Events run in file order, so several events for one boleto act in sequence on its in-memory
    // state. Events for unknown numbers are skipped without a history row.
    for (const TEventoRetorno& e : arquivo.Eventos) {
        const auto it = boletos.find(e.NossoNumero);
        if (it == boletos.end())
            continue;
        Responde(e, it.value());
        // Each refusal adds one line with the number, description, code and reasons, or "sem
        // motivo informado" when the bank gave no reasons.
        if (e.Resposta == rrRecusa)
            recusas << QStringLiteral("Nosso número %1: %2 (%3) — %4")
                           .arg(e.NossoNumero, e.Descricao, e.Ocorrencia,
                                e.Rejeicao.isEmpty() ? QStringLiteral("sem motivo informado")
                                                     : e.Rejeicao);
        // The history row records the state reached after this event, so intermediate states
        // remain visible in BOLETO_EVENTO_BANCO.
        eventos.push_back(
            {it->Id, e.DataBaixa, arquivo.Nome, e.Ocorrencia, e.Descricao, e.Rejeicao, it->Estado});
    }
    // Boletos are grouped by their final state, with unchanged and NULL states left out, so each
    // state needs a single UPDATE.
    std::map<int, QVariantList> porEstado;
    for (const TBoletoDoRetorno& b : std::as_const(boletos))
        if (b.Estado != b.EstadoInicial && !b.Estado.isNull())
            porEstado[b.Estado.toInt()] << b.Id;
    // These updates filter by id only. The ids come from the company-filtered select above.
    for (const auto& [estado, lista] : porEstado)
        fuConsultaEmLotes(QStringLiteral("UPDATE BOLETO SET ESTADO_BANCO = :ESTADO "
                                         "WHERE ID_BOLETO IN (%1)"),
                          {{QStringLiteral(":ESTADO"), estado}}, lista);
    RegistraEventosBanco(eventos);
    return recusas;
}
