/*
 * Works through the company's e-mail outbox in BOLETO_EMAIL. First it closes rows that a stopped
 * run left in 'E', then it lists the due 'P' rows. For each due row it claims the row in its own
 * transaction, builds the boleto's message and PDF, sends it through one SMTP client for the whole
 * batch and records the server's answer. The row's SITUACAO is the only state shared between runs
 * and stations, and every statement is bound to the company through fuComEmpresa. An answer saying
 * the server is down or misconfigured ends the batch early.
 */
#include "banking/ZfEnvioEmail.h"

#include "banking/UDmBoleto.h"
#include "banking/ZfClienteSmtp.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfConfiguracaoEmail.h"
#include "banking/ZfDadosLote.h"
#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfFilaEmail.h"
#include "banking/ZfMensagemEmail.h"
#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Adds :ID to the given values and then the company, so each statement below can bind both :ID and
// :ID_EMPRESA.
QVariantMap Valores(int idEnvio, QVariantMap outros = {})
{
    outros.insert(QStringLiteral(":ID"), idEnvio);
    return fuComEmpresa(outros);
}

// Reads the first column of the first row as an int; a query with no row gives 0.
int Conta(const QString& sql)
{
    QSqlQuery consulta = fuExecutaBanco(sql, fuComEmpresa());
    return consulta.next() ? consulta.value(0).toInt() : 0;
}

// Rows a stopped program left being sent: failed, never sent again by themselves.
void EncerraAbandonados(TAvisoEnvio* aviso, TResumoEnvio& resumo)
{
    // Only this company's rows still 'E' whose try began more than PrazoEnviando minutes ago; a
    // run in progress keeps its own rows younger than that.
    QSqlQuery abandonados =
        fuExecutaBanco(QStringLiteral("SELECT E.ID, E.ID_BOLETO, E.EMAIL, E.MESSAGE_ID\n"
                                      "  FROM BOLETO_EMAIL E\n"
                                      "WHERE E.ID_EMPRESA =:ID_EMPRESA AND E.SITUACAO = 'E' AND\n"
                                      "      E.DATA_TENTATIVA < NOW() - INTERVAL %1 MINUTE\n"
                                      "ORDER BY E.ID")
                           .arg(PrazoEnviando),
                       fuComEmpresa());
    std::vector<TLinhaEnvio> linhas;
    while (abandonados.next()) {
        TLinhaEnvio linha;
        linha.IdEnvio = abandonados.value(0).toInt();
        linha.IdBoleto = abandonados.value(1).toInt();
        linha.Email = abandonados.value(2).toString();
        linha.Desfecho = TDesfechoEmail::Falhou;
        // The stored Message-ID goes into the reason, so the clerk can search for it at the server
        // before using Reenviar.
        linha.Texto = QStringLiteral("O envio foi interrompido sem a resposta do servidor: a "
                                     "mensagem %1 pode ter chegado. Confira com o comprador "
                                     "antes de reenviar.")
                          .arg(abandonados.value(3).toString());
        linhas.push_back(linha);
    }
    for (TLinhaEnvio& linha : linhas) {
        // The repeated SITUACAO = 'E' makes this a claim of its own: if another station already
        // closed the row, nothing changes and the row is neither counted nor reported.
        QSqlQuery feito = fuExecutaBanco(
            QStringLiteral("UPDATE BOLETO_EMAIL SET SITUACAO = 'F', ULTIMO_ERRO =:ERRO\n"
                           "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA AND SITUACAO = 'E'"),
            Valores(linha.IdEnvio, {{QStringLiteral(":ERRO"), linha.Texto}}));
        if (feito.numRowsAffected() == 0)
            continue;
        ++resumo.Falharam;
        if (aviso)
            aviso->Linha(linha);
    }
}

// The list is fixed here, oldest request first, so rows queued while the run goes on wait for the
// next run.
std::vector<int> EnviosDevidos()
{
    QSqlQuery devidos = fuExecutaBanco(
        QStringLiteral("SELECT ID FROM BOLETO_EMAIL\n"
                       "WHERE ID_EMPRESA =:ID_EMPRESA AND SITUACAO = 'P' AND\n"
                       "      (PROXIMA_TENTATIVA IS NULL OR PROXIMA_TENTATIVA <= NOW())\n"
                       "ORDER BY ID"),
        fuComEmpresa());
    std::vector<int> ids;
    while (devidos.next())
        ids.push_back(devidos.value(0).toInt());
    return ids;
}

// Takes the row for this program: committed before anything leaves, so a
// second station (or run) never sends it too. False when it was taken.
bool Reserva(int idEnvio, const QString& messageId)
{
    bool reservado = false;
    fuExecutaTransacao([&] {
        QSqlQuery reserva = fuExecutaBanco(
            QStringLiteral("UPDATE BOLETO_EMAIL\n"
                           "   SET SITUACAO = 'E', TENTATIVAS = TENTATIVAS + 1,\n"
                           "       DATA_TENTATIVA = NOW(), MESSAGE_ID =:MESSAGE_ID\n"
                           "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA AND SITUACAO = 'P' AND\n"
                           "      (PROXIMA_TENTATIVA IS NULL OR PROXIMA_TENTATIVA <= NOW())"),
            Valores(idEnvio, {{QStringLiteral(":MESSAGE_ID"), messageId}}));
        // Exactly one changed row means this run holds it; zero means another run took it, it left
        // 'P', or its pause is not over, because the WHERE repeats the due test of EnviosDevidos.
        reservado = reserva.numRowsAffected() == 1;
    });
    return reservado;
}

// Runs an update for one row, binding its ID and company on top of the given values.
void Registra(int idEnvio, const QString& sql, QVariantMap valores = {})
{
    fuExecutaBanco(sql, Valores(idEnvio, valores));
}

// Acceptance: 'S' with the send time and at most 500 characters of the reply; the error and any
// pause are cleared.
void MarcaEnviado(TLinhaEnvio& linha)
{
    linha.Desfecho = TDesfechoEmail::Enviado;
    Registra(linha.IdEnvio,
             QStringLiteral("UPDATE BOLETO_EMAIL\n"
                            "   SET SITUACAO = 'S', DATA_ENVIO = NOW(), RESPOSTA_SERVIDOR "
                            "=:RESPOSTA,\n"
                            "       ULTIMO_ERRO = NULL, PROXIMA_TENTATIVA = NULL\n"
                            "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA"),
             {{QStringLiteral(":RESPOSTA"), linha.Texto.left(500)}});
}

// Final failure: 'F' with at most 1000 characters of the reason; no run picks an 'F' row up again.
void MarcaFalha(TLinhaEnvio& linha)
{
    linha.Desfecho = TDesfechoEmail::Falhou;
    Registra(linha.IdEnvio,
             QStringLiteral("UPDATE BOLETO_EMAIL SET SITUACAO = 'F', ULTIMO_ERRO =:ERRO\n"
                            "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA"),
             {{QStringLiteral(":ERRO"), linha.Texto.left(1000)}});
}

// Back to waiting with the pause of its tries, or failed after the last one.
void Adia(TLinhaEnvio& linha)
{
    QSqlQuery tentativas = fuExecutaBanco(
        QStringLiteral("SELECT TENTATIVAS FROM BOLETO_EMAIL WHERE ID =:ID AND ID_EMPRESA "
                       "=:ID_EMPRESA"),
        Valores(linha.IdEnvio));
    // A row that can no longer be read counts as out of tries and goes to MarcaFalha.
    const int feitas = tentativas.next() ? tentativas.value(0).toInt() : TentativasEmail;
    // TENTATIVAS was already raised by Reserva, so the try that brings it to TentativasEmail (6)
    // ends the row, e.g. "6 tentativas sem sucesso. Última: ...".
    if (feitas >= TentativasEmail) {
        linha.Texto =
            QStringLiteral("%1 tentativas sem sucesso. Última: %2").arg(feitas).arg(linha.Texto);
        MarcaFalha(linha);
        return;
    }
    linha.Desfecho = TDesfechoEmail::Pendente;
    // The pause grows with the tries: 5 minutes after the first try, 20 after the third.
    Registra(linha.IdEnvio,
             QStringLiteral("UPDATE BOLETO_EMAIL\n"
                            "   SET SITUACAO = 'P', ULTIMO_ERRO =:ERRO,\n"
                            "       PROXIMA_TENTATIVA = NOW() + INTERVAL :MINUTOS MINUTE\n"
                            "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA"),
             {{QStringLiteral(":ERRO"), linha.Texto.left(1000)},
              {QStringLiteral(":MINUTOS"), fuMinutosAteNovaTentativa(feitas)}});
}

// Back to waiting as it was: the server could not be used at all, and the
// message was never offered.
void Devolve(TLinhaEnvio& linha)
{
    linha.Desfecho = TDesfechoEmail::Pendente;
    // Takes back the try Reserva counted, so an unusable server does not bring the row closer to
    // its limit; PROXIMA_TENTATIVA stays as it was, so the row is due again on the next run.
    Registra(linha.IdEnvio,
             QStringLiteral("UPDATE BOLETO_EMAIL\n"
                            "   SET SITUACAO = 'P', TENTATIVAS = TENTATIVAS - 1, ULTIMO_ERRO "
                            "=:ERRO\n"
                            "WHERE ID =:ID AND ID_EMPRESA =:ID_EMPRESA"),
             {{QStringLiteral(":ERRO"), linha.Texto.left(1000)}});
}

// The message of the boleto: fields for the templates, the PDF written into
// the folder under the boleto's own file name.
struct TMontagem
{
    // Filled only when BoletoAberto is true; otherwise it is left default and must not be sent.
    TMensagemEmail Mensagem;
    bool BoletoAberto = false;
};

// Loads the boleto with its contract, block, lot, installment and company name. It returns with
// BoletoAberto false when the boleto is missing or its situation is not 1. Otherwise it builds the
// bar code and the typeable line through the bank's collection objects, fills the template fields
// and writes the PDF into pasta.
TMontagem Monta(const TConfiguracaoEmail& configuracao, int idBoleto, const QString& email,
                const QString& messageId, const QString& pasta)
{
    TMontagem montagem;
    TZfQuery boleto;
    boleto.SetSQL(
        QStringLiteral("SELECT B.*, L.CONTRATO, L.QUADRA, L.LOTE, T.PARCELA,\n"
                       "       E.NOME AS NOME_EMPRESA\n"
                       "  FROM BOLETO B\n"
                       "    LEFT JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                       "    LEFT JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                       "    LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "    LEFT JOIN EMPRESA E ON E.ID = B.ID_EMPRESA\n"
                       "WHERE B.ID_BOLETO =:ID_BOLETO AND B.ID_EMPRESA =:ID_EMPRESA"));
    boleto.Loaded();
    boleto.ParamByName(QStringLiteral("ID_BOLETO")).SetValue(idBoleto);
    boleto.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(boleto, QStringLiteral("BOLETO"));
    // The situation is checked again at send time, so a boleto that left situation 1 after it was
    // queued is not mailed; the caller records that as a failure.
    if (boleto.IsEmpty() ||
        boleto.FieldByName(QStringLiteral("ID_BOLETO_SITUACAO")).AsInteger() != 1)
        return montagem;
    montagem.BoletoAberto = true;

    // A fresh collection object with this boleto as its only title; the bar code comes first
    // because MontarLinhaDigitavel derives the typeable line from it.
    TDmBoleto dm;
    dm.ReabreConfiguracao();
    TCobBoleto cobranca;
    dm.PreparaCobranca(cobranca);
    TCobTitulo& titulo = cobranca.CriarTituloNaLista();
    CarregaTituloDoBoleto(titulo, boleto, fuDataServidor());
    const std::string codigo = cobranca.Banco().MontarCodigoBarras(titulo);
    const QString linhaDigitavel =
        QString::fromStdString(cobranca.Banco().MontarLinhaDigitavel(codigo, titulo));

    const auto texto = [&boleto](const char* campo) {
        return boleto.FieldByName(QLatin1String(campo)).AsString();
    };
    const QString nome = texto("NOME_SACADO");
    // The keys fuPreencheModelo replaces in the subject and body; the due date goes out as
    // dd/MM/yyyy and the amount through fuTextoValor.
    const QMap<QString, QString> campos = {
        {QStringLiteral("nome"), nome},
        {QStringLiteral("contrato"), texto("CONTRATO")},
        {QStringLiteral("quadra"), texto("QUADRA")},
        {QStringLiteral("lote"), texto("LOTE")},
        {QStringLiteral("parcela"), texto("PARCELA")},
        {QStringLiteral("vencimento"), boleto.FieldByName(QStringLiteral("DATA_VENCIMENTO"))
                                           .AsDate()
                                           .toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("valor"),
         fuTextoValor(fuDinheiro(boleto.FieldByName(QStringLiteral("VALOR_TITULO")).Value()))},
        {QStringLiteral("linha_digitavel"), linhaDigitavel},
        {QStringLiteral("empresa"), texto("NOME_EMPRESA")},
    };
    TMensagemEmail& m = montagem.Mensagem;
    m.RemetenteNome = configuracao.RemetenteNome;
    m.RemetenteEmail = configuracao.RemetenteEmail.trimmed();
    m.ResponderPara = configuracao.ResponderPara.trimmed();
    m.DestinatarioNome = nome;
    m.DestinatarioEmail = email;
    // Only the subject goes through fuTextoDeCabecalho; the HTML part is derived from the same
    // body text.
    m.Assunto = fuTextoDeCabecalho(fuPreencheModelo(configuracao.Assunto, campos));
    m.Texto = fuPreencheModelo(configuracao.Corpo, campos);
    m.Html = fuHtmlDoTexto(m.Texto);
    m.MessageId = messageId;
    // One boleto is asked for and its first file is taken; the file lives in the run's temporary
    // folder.
    m.ArquivoPdf = GerarPDFBoletos({idBoleto}, pasta).front();
    m.NomeAnexo = QFileInfo(m.ArquivoPdf).fileName();
    return montagem;
}

} // namespace

// 5 shifted left by tries minus 1, with tries below 1 read as 1 and the shift capped at 10: 1
// gives 5, 2 gives 10, 4 gives 40, and 11 or more give 5120.
int fuMinutosAteNovaTentativa(int tentativas)
{
    return 5 << std::min(std::max(tentativas, 1) - 1, 10);
}

QString TLinhaEnvio::TextoDesfecho() const
{
    switch (Desfecho) {
    case TDesfechoEmail::Enviado:
        return QStringLiteral("enviado");
    case TDesfechoEmail::Falhou:
        return QStringLiteral("falhou");
    case TDesfechoEmail::Pendente:
        break;
    }
    // Pendente, and any value outside the switch, read "pendente".
    return QStringLiteral("pendente");
}

QString TResumoEnvio::Texto() const
{
    QString texto = QStringLiteral("Enviados: %1. Falharam: %2. Pendentes: %3.")
                        .arg(Enviados)
                        .arg(Falharam)
                        .arg(Pendentes);
    // The interruption line is added only when the run stopped early.
    if (!Interrupcao.isEmpty())
        texto += QStringLiteral("\nEnvio interrompido: ") + Interrupcao;
    return texto;
}

TResumoEnvio EnviaPendentes(TAvisoEnvio* aviso, const std::atomic_bool* cancelar)
{
    const std::optional<TConfiguracaoEmail> configuracao = fuLeConfiguracaoEmail();
    if (!configuracao)
        throw EZfErro(QStringLiteral("O envio de boletos por e-mail não está configurado para "
                                     "a empresa: configure-o em \"Configuração de E-mail\"."));
    const QStringList problemas = fuProblemasConfiguracaoEmail(*configuracao);
    if (!problemas.isEmpty())
        throw EZfErro(QStringLiteral("Configuração de e-mail incompleta:\n") +
                      problemas.join(u'\n'));
    // The password is read only when a user name is configured; a server without login gets an
    // empty one.
    const QString senha = configuracao->Usuario.isEmpty() ? QString() : fuSenhaEmail();
    // One folder for the whole run; QTemporaryDir removes it, with any PDF still inside, when the
    // function returns.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta temporária dos boletos."));

    TResumoEnvio resumo;
    // Abandoned rows are closed before the due list is read and are counted in Falharam, so this
    // run's summary reports them.
    EncerraAbandonados(aviso, resumo);
    const std::vector<int> devidos = EnviosDevidos();
    // Inicio gets the count of due rows, which can be more than the lines reported when another
    // station claims some or the run stops early.
    if (aviso)
        aviso->Inicio(static_cast<int>(devidos.size()));
    TClienteSmtp cliente(*configuracao, senha);
    for (const int idEnvio : devidos) {
        if (cancelar && cancelar->load())
            break;
        // A new Message-ID for each attempt, stored by Reserva before sending, so an interrupted
        // send can still be traced.
        const QString messageId = fuNovoMessageId(configuracao->RemetenteEmail);
        // Lost to another run, or no longer due: skipped with no line for aviso.
        if (!Reserva(idEnvio, messageId))
            continue;
        TLinhaEnvio linha;
        linha.IdEnvio = idEnvio;
        QSqlQuery fila = fuExecutaBanco(
            QStringLiteral("SELECT E.ID_BOLETO, E.EMAIL, L.QUADRA, L.LOTE, T.PARCELA\n"
                           "  FROM BOLETO_EMAIL E\n"
                           "    LEFT JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = E.ID_BOLETO\n"
                           "    LEFT JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                           "    LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                           "WHERE E.ID =:ID AND E.ID_EMPRESA =:ID_EMPRESA"),
            Valores(idEnvio));
        fila.next();
        linha.IdBoleto = fila.value(0).toInt();
        linha.Email = fila.value(1).toString();
        linha.Parcela = fuNomeDaParcela(fila.value(2), fila.value(3), fila.value(4));
        bool pararLote = false;
        // Any std::exception from building or sending counts as a try through Adia, so the row
        // waits its pause or fails after the last try.
        try {
            const TMontagem montagem =
                Monta(*configuracao, linha.IdBoleto, linha.Email, messageId, pasta.path());
            if (!montagem.BoletoAberto) {
                linha.Texto = QStringLiteral("O boleto não está mais em aberto: não foi enviado.");
                MarcaFalha(linha);
            } else {
                // Recusada ends the row and Adiada waits its pause. ServidorFora also waits but
                // stops the batch. Configuracao returns the row without counting the try and stops
                // the batch.
                const TRespostaSmtp resposta = cliente.Envia(montagem.Mensagem);
                linha.Texto = resposta.Texto;
                switch (resposta.Resultado) {
                case TResultadoSmtp::Aceita:
                    MarcaEnviado(linha);
                    break;
                case TResultadoSmtp::Recusada:
                    MarcaFalha(linha);
                    break;
                case TResultadoSmtp::Adiada:
                    Adia(linha);
                    break;
                case TResultadoSmtp::ServidorFora:
                    Adia(linha);
                    pararLote = true;
                    break;
                case TResultadoSmtp::Configuracao:
                    Devolve(linha);
                    pararLote = true;
                    break;
                }
                // The PDF is removed once the send has been tried; when an exception skips this
                // line, the folder's removal takes the file.
                QFile::remove(montagem.Mensagem.ArquivoPdf);
            }
        } catch (const std::exception& erro) {
            linha.Texto = QString::fromUtf8(erro.what());
            Adia(linha);
        }
        // Rows that Adia or Devolve put back stay uncounted here and show up in the final
        // Pendentes count.
        if (linha.Desfecho == TDesfechoEmail::Enviado)
            ++resumo.Enviados;
        else if (linha.Desfecho == TDesfechoEmail::Falhou)
            ++resumo.Falharam;
        if (aviso)
            aviso->Linha(linha);
        // After a batch-stopping answer the remaining due rows stay 'P', untouched, for the next
        // run.
        if (pararLote) {
            resumo.Interrupcao = linha.Texto;
            break;
        }
    }
    resumo.Pendentes = Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO_EMAIL\n"
                                            "WHERE ID_EMPRESA =:ID_EMPRESA AND SITUACAO = 'P'"));
    return resumo;
}
