/*
 * Keeps one database connection per TDMPrincipal and sends every statement through ExecutaPasso.
 * ExecutaPasso checks the transaction's state and runs one try; on a dropped connection outside a
 * transaction it reconnects and tries once more, and otherwise Falha turns the error into an
 * exception. All these paths share the state in m_emTransacao, m_falha, m_transacaoProtegida and
 * m_reconectar: a failure inside a transaction dooms it, so later statements and the commit refuse
 * until it is rolled back. ExecutaTransacao runs a body again after write conflicts, and the free
 * functions reach the calling thread's module through DMPrincipal.
 */
#include "data/DMPrincipal.h"

#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "base/ZfFileManagerINI.h"
#include "data/ZfErroBanco.h"
#include "data/ZfQuery.h"

#include <QAtomicInt>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>

// Filled by CarregaParametrosDB and read by Driver and DataDoServidor; Conecta keeps its own copy
// in m_valores, so a module opened through Conecta alone leaves this untouched.
TConexao Conexao;
// Each thread starts with null here; every free function below dereferences it, so a thread must
// set its module before calling any of them.
thread_local TDMPrincipal* DMPrincipal = nullptr;

namespace {

const QString Cr = QStringLiteral("\r");

// Gives each module its own connection name, "ConGeral0", "ConGeral1" and so on, so modules on
// different threads never share a QSqlDatabase.
QString NovoNomeConexao()
{
    // Atomic so that two modules built at the same moment on different threads still get different
    // numbers.
    static QAtomicInt contador;
    return QStringLiteral("ConGeral%1").arg(contador.fetchAndAddRelaxed(1));
}

// A function-local static, so the default writer exists on first use and DefineMostradorAviso
// replaces the same object that MostraAvisoServico calls.
std::function<void(const QString&, const QString&)>& MostradorAviso()
{
    static std::function<void(const QString&, const QString&)> mostrador =
        [](const QString& titulo, const QString& texto) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
        };
    return mostrador;
}

// The pause before the next try of a transaction refused by a write conflict:
// doubling from 20 ms up to 1 s, the upper half of it drawn at random. The
// other transaction usually ends within milliseconds; the random part keeps
// two retrying workstations from meeting again, and the growth lets a row
// that many workstations write at once (a counter on a cluster) calm down.
unsigned long PausaAposConflito(int tentativa)
{
    // Worked values: try 1 gives limite 20 and a pause of 10 to 20 ms; try 3 gives 80 and 40 to 80
    // ms; from try 7 on, 20 << 6 is 1280, capped at 1000, so 500 to 1000 ms. The inner min keeps
    // the shift from growing without bound on high try counts.
    const int limite = std::min(1000, 20 << std::min(tentativa - 1, 6));
    return static_cast<unsigned long>(limite / 2 +
                                      QRandomGenerator::global()->bounded(limite / 2 + 1));
}

// Reads one key of the CONEXAO section as text; CarregaParametrosDB decides which keys still need
// deciphering.
QString LeConexao(const QString& chave, const QString& arquivoIni)
{
    return LerValorINI(TTipoValorINI::Texto, QStringLiteral("CONEXAO"), chave, arquivoIni,
                       QString())
        .toString();
}

} // namespace

// Example: O'Brien becomes 'O''Brien', and an empty value becomes ''. Correct only because
// AjustaSessao turns off backslash escapes on MySQL sessions.
QString fuQuotedStr(const QString& valor)
{
    QString resultado = valor;
    resultado.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + resultado + QLatin1Char('\'');
}

void DefineMostradorAviso(std::function<void(const QString&, const QString&)> mostrador)
{
    MostradorAviso() = std::move(mostrador);
}

void MostraAvisoServico(const QString& titulo, const QString& texto)
{
    MostradorAviso()(titulo, texto);
}

// Uses the calling thread's module, so the statement lives on that thread's connection.
QSqlQuery fuPreparaComando(const QString& sql)
{
    return DMPrincipal->NovoComando(sql);
}

void fuExecutaPreparada(QSqlQuery& query)
{
    DMPrincipal->ExecutaComando(query);
}

void fuExecutaTransacao(const std::function<void()>& corpo, int tentativas)
{
    DMPrincipal->ExecutaTransacao(corpo, tentativas);
}

// The driver check ignores case, so "mysql" passes. The password is deciphered only here; TConexao
// keeps the cipher text.
void ConfiguraConexao(QSqlDatabase& conexao, const TConexao& valores)
{
    const QString driver = valores.DriverName.toUpper();
    if (driver != QLatin1String("MYSQL") && driver != QLatin1String("MSSQL"))
        throw EZfErro(QStringLiteral("Driver %1 não suportado!").arg(valores.DriverName));
    conexao.setDatabaseName(valores.DataBase);
    conexao.setUserName(valores.UserName);
    conexao.setPassword(DescriptografaTexto(valores.Password));

    // SERVER is a host, "host:port", or the path of the server's unix socket.
    QStringList opcoes{QStringLiteral("CLIENT_FOUND_ROWS")};
    const QString servidor = valores.ServerName.trimmed();
    if (servidor.startsWith(QLatin1Char('/'))) {
        conexao.setHostName(QStringLiteral("localhost"));
        opcoes << QStringLiteral("UNIX_SOCKET=") + servidor;
    } else {
        // Examples: "db:3307" sets host "db" and port 3307. "db" has no colon and keeps the
        // default port. A tail that is not a number, or a colon at position 0 as in ":3307", fails
        // the parse, and the whole text becomes the host.
        const int doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
        bool portaOk = false;
        const int porta = doisPontos > 0 ? servidor.mid(doisPontos + 1).toInt(&portaOk) : 0;
        conexao.setHostName(portaOk ? servidor.left(doisPontos) : servidor);
        if (portaOk)
            conexao.setPort(porta);
    }
    conexao.setConnectOptions(opcoes.join(QLatin1Char(';')));
}

namespace {

// Every date and time the driver reads becomes a local QDateTime through
// mktime, and with TZ unset the C library checks /etc/localtime on each call:
// a third of the time spent reading the lot screen's 100 000 rows. Naming the
// same file in TZ lets it read the zone once.
void FixaFusoDoSistema()
{
    // An existing TZ is kept, so a zone chosen for the process still wins.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace

// Both datasets are children of this object and are freed with it. Constructing a module does not
// connect; ConectaDBFireDac or Conecta must come before any statement.
TDMPrincipal::TDMPrincipal(QObject* owner) : QObject(owner), m_nomeConexao(NovoNomeConexao())
{
    setObjectName(QStringLiteral("DMPrincipal"));
    FixaFusoDoSistema();

    QuCEP = new TZfQuery(this);
    QuCEP->setObjectName(QStringLiteral("QuCEP"));
    QuCEP->SetSQL(
        QStringLiteral("SELECT LOGRADOURO_COMPLETO AS ENDERECO,\n"
                       "    (SELECT BAIRRO FROM CEP_BAIRRO B\n"
                       "        WHERE B.CODIGO_CEP_BAIRRO = L.CODIGO_CEP_BAIRRO_INICIAL AND\n"
                       "            B.CODIGO_CEP_CIDADE = L.CODIGO_CEP_CIDADE AND\n"
                       "            B.CODIGO_CEP_UF = L.CODIGO_CEP_UF) AS BAIRRO,\n"
                       "        L.CODIGO_CEP_CIDADE,\n"
                       "        (SELECT  CIDADE\n"
                       "        FROM CEP_CIDADE C\n"
                       "        WHERE C.CODIGO_CEP_CIDADE = L.CODIGO_CEP_CIDADE AND\n"
                       "            C.CODIGO_CEP_UF = L.CODIGO_CEP_UF) AS CIDADE,\n"
                       "        L.CODIGO_CEP_UF,\n"
                       "        (SELECT UF\n"
                       "        FROM CEP_UF U\n"
                       "        WHERE U.CODIGO_CEP_UF = L.CODIGO_CEP_UF) AS UF\n"
                       "FROM CEP_LOGRADOURO L\n"
                       "WHERE CEP =:CEP"));
    QuCEP->Loaded();

    QuEmpresa = new TZfQuery(this);
    QuEmpresa->setObjectName(QStringLiteral("QuEmpresa"));
    QuEmpresa->SetSQL(QStringLiteral("SELECT NOME FROM EMPRESA"));
    QuEmpresa->TableName = QStringLiteral("EMPRESA");
    TZfItem& nome = QuEmpresa->ConfigItens.Add();
    nome.Campo = QStringLiteral("NOME");
    nome.Rotulo = QStringLiteral("NOME");
    // NOME is read-only for the dataset: it takes part in neither INSERT nor UPDATE.
    nome.ParticipaInsert = false;
    nome.ParticipaUpdate = false;
    QuEmpresa->Loaded();
}

TDMPrincipal::~TDMPrincipal()
{
    // Rolls back an open transaction before the name is removed, so no work is left pending on a
    // connection that is being dropped.
    DisconectaDB();
    QSqlDatabase::removeDatabase(m_nomeConexao);
    // Clears the thread's pointer only when it points here, so destroying another module leaves
    // the thread's own module in place.
    if (DMPrincipal == this)
        DMPrincipal = nullptr;
}

QSqlDatabase TDMPrincipal::ConGeral() const
{
    // Passing false keeps Qt from opening the connection on its own; a name never added gives an
    // invalid QSqlDatabase.
    return QSqlDatabase::database(m_nomeConexao, false);
}

void TDMPrincipal::CarregaParametrosDB(const QString& arquivoIni)
{
    // DriverName is stored in plain text; DATABASE, USUARIO and SERVER are deciphered on reading;
    // SENHA stays ciphered until ConfiguraConexao.
    Conexao.DriverName = LeConexao(QStringLiteral("DRIVERNAME"), arquivoIni);
    Conexao.DataBase = DescriptografaTexto(LeConexao(QStringLiteral("DATABASE"), arquivoIni));
    Conexao.UserName = DescriptografaTexto(LeConexao(QStringLiteral("USUARIO"), arquivoIni));
    Conexao.ServerName = DescriptografaTexto(LeConexao(QStringLiteral("SERVER"), arquivoIni));
    Conexao.Password = LeConexao(QStringLiteral("SENHA"), arquivoIni);
    // Any blank value among the five stops the load. Conexao may by then hold the other values
    // already read.
    for (const QString* valor : {&Conexao.DriverName, &Conexao.DataBase, &Conexao.UserName,
                                 &Conexao.ServerName, &Conexao.Password})
        if (valor->trimmed().isEmpty())
            throw EZfErro(QStringLiteral("Parametros de conexão com banco de dados não definidos") +
                          Cr + QStringLiteral("no arquivo de inicialização do sistema!"));
}

void TDMPrincipal::ConectaDBFireDac(const QString& arquivoIni)
{
    // Disconnecting first rolls back any open transaction; if the settings then fail to load, the
    // module stays disconnected.
    DisconectaDB();
    CarregaParametrosDB(arquivoIni);
    Conecta(Conexao);
}

void TDMPrincipal::Conecta(const TConexao& conexao)
{
    DisconectaDB();
    // MSSQL goes through ODBC and every other name through the MySQL driver. ConfiguraConexao then
    // refuses anything but MYSQL and MSSQL.
    const QString driver = conexao.DriverName.toUpper() == QLatin1String("MSSQL")
                               ? QStringLiteral("QODBC")
                               : QStringLiteral("QMYSQL");
    // The old entry is removed so that addDatabase creates a fresh connection under the same name
    // rather than keeping the old one.
    if (QSqlDatabase::contains(m_nomeConexao))
        QSqlDatabase::removeDatabase(m_nomeConexao);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_nomeConexao);
    ConfiguraConexao(db, conexao);
    // Stored before the open, so Valores reports these values even when the open fails.
    m_valores = conexao;
    if (!db.open())
        throw EZfErro(fuTextoErroBanco(db.lastError()));
    AjustaSessao();
}

// Settings every session needs; a reconnected session gets them again.
void TDMPrincipal::AjustaSessao()
{
    // Session variables are lost with the connection, so Conecta and Reconecta both call this
    // after each successful open.
    QSqlDatabase db = ConGeral();
    if (db.driverName() != QLatin1String("QMYSQL"))
        return;
    QSqlQuery sessao(db);
    // Appends NO_BACKSLASH_ESCAPES to the session's current mode and keeps what the server already
    // set. With it, a backslash is an ordinary character in a literal, which fuQuotedStr relies
    // on.
    if (!sessao.exec(QStringLiteral(
            "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')")))
        throw EZfErroBanco(fuTextoErroBanco(sessao.lastError()), sessao.lastError());
}

void TDMPrincipal::Reconecta()
{
    // Set first and cleared only at the end, so a failed open or session setup leaves it true, and
    // AntesDoComando tries again before the next statement outside a transaction.
    m_reconectar = true;
    QSqlDatabase db = ConGeral();
    if (!db.isValid())
        throw EZfErro(MensagemBanco::SemConexao());
    db.close();
    if (!db.open())
        throw EZfErroBanco(MensagemBanco::ComDetalhe(MensagemBanco::SemConexao(), db.lastError()),
                           db.lastError());
    AjustaSessao();
    m_reconectar = false;
}

bool TDMPrincipal::Connected() const
{
    // The name is checked first because ConGeral on an unknown name returns an invalid connection.
    return QSqlDatabase::contains(m_nomeConexao) && ConGeral().isOpen();
}

void TDMPrincipal::DisconectaDB()
{
    if (!QSqlDatabase::contains(m_nomeConexao))
        return;
    QSqlDatabase db = ConGeral();
    // Rolls back only when a transaction is open. All transaction flags are then reset, so the
    // next connection starts without a pending reconnect or a protected transaction.
    if (m_emTransacao)
        db.rollback();
    m_emTransacao = false;
    m_transacaoProtegida = false;
    m_reconectar = false;
    db.close();
}

// --- Statements

void TDMPrincipal::AntesDoComando()
{
    // A doomed transaction refuses every statement with the stored message until it is rolled
    // back, so nothing runs as if the lost work were still there.
    if (m_emTransacao && m_falha != TFalhaTransacao::Nenhuma)
        throw EZfErro(m_mensagemFalha);
    // Reconnects only outside a transaction; reconnecting inside one would let later statements
    // run outside the rolled-back work.
    if (m_reconectar && !m_emTransacao)
        Reconecta();
}

// A dropped connection outside a transaction is opened again; a statement
// prepared on the old one is prepared again.
bool TDMPrincipal::PodeRepetir(const QSqlError& erro)
{
    // Returning true makes ExecutaPasso run the step again with repeticao set. A lost connection
    // inside a transaction is never retried; ComandoVencido is retried without reconnecting.
    switch (fuTipoErroBanco(erro)) {
    case TTipoErroBanco::ConexaoPerdida:
        if (m_emTransacao)
            return false;
        Reconecta();
        return true;
    case TTipoErroBanco::ComandoVencido:
        return true;
    default:
        return false;
    }
}

void TDMPrincipal::Falha(const QSqlError& erro)
{
    // Always throws. A conflict outside a transaction only throws; inside one, it also dooms the
    // transaction so that ExecutaTransacao can see it and run the body again.
    switch (fuTipoErroBanco(erro)) {
    case TTipoErroBanco::Conflito:
        if (m_emTransacao)
            CondenaTransacao(TFalhaTransacao::Conflito,
                             MensagemBanco::ComDetalhe(MensagemBanco::Conflito(), erro));
        throw EZfErroBanco(MensagemBanco::ComDetalhe(MensagemBanco::Conflito(), erro), erro);
    case TTipoErroBanco::ConexaoPerdida:
        m_reconectar = true;
        if (m_emTransacao) {
            CondenaTransacao(
                TFalhaTransacao::ConexaoPerdida,
                MensagemBanco::ComDetalhe(MensagemBanco::ConexaoCaiuNaTransacao(), erro));
            // Throws the stored message, which is the first failure recorded, not necessarily the
            // text of this error.
            throw EZfErroBanco(m_mensagemFalha, erro);
        }
        throw EZfErroBanco(MensagemBanco::ComDetalhe(MensagemBanco::SemConexao(), erro), erro);
    default:
        throw EZfErroBanco(fuTextoErroBanco(erro), erro);
    }
}

void TDMPrincipal::CondenaTransacao(TFalhaTransacao falha, const QString& mensagem)
{
    // The first failure wins. For example, a Conflito followed by a lost connection stays
    // Conflito, so ExecutaTransacao still treats the transaction as one to run again.
    if (m_falha != TFalhaTransacao::Nenhuma)
        return;
    m_falha = falha;
    m_mensagemFalha = mensagem;
}

void TDMPrincipal::ExecutaPasso(const TPassoComando& passo)
{
    AntesDoComando();
    // At most two tries. For example, when the connection drops outside a transaction, PodeRepetir
    // reconnects, passo(true) runs on the new connection, and if that also fails, Falha raises the
    // second error.
    QSqlError erro = passo(false);
    if (erro.type() == QSqlError::NoError)
        return;
    if (PodeRepetir(erro)) {
        erro = passo(true);
        if (erro.type() == QSqlError::NoError)
            return;
    }
    Falha(erro);
}

QSqlQuery TDMPrincipal::NovoComando(const QString& sql)
{
    QSqlQuery comando(ConGeral());
    // The query is rebuilt inside the step so that a retry prepares it on the connection that
    // Reconecta opened again.
    ExecutaPasso([&](bool) {
        comando = QSqlQuery(ConGeral());
        comando.setForwardOnly(true);
        return comando.prepare(sql) ? QSqlError() : comando.lastError();
    });
    return comando;
}

void TDMPrincipal::ExecutaComando(QSqlQuery& comando)
{
    ExecutaPasso([&](bool repeticao) {
        // On the retry, the old query belongs to the closed connection. Its text and its values,
        // by position, are copied onto a new query, and that query replaces the caller's so that
        // results are read from it.
        if (repeticao) {
            QSqlQuery novo(ConGeral());
            novo.setForwardOnly(comando.isForwardOnly());
            if (!novo.prepare(comando.lastQuery()))
                return novo.lastError();
            const QVariantList valores = comando.boundValues();
            for (int i = 0; i < valores.size(); ++i)
                novo.bindValue(i, valores.at(i));
            comando = std::move(novo);
        }
        return comando.exec() ? QSqlError() : comando.lastError();
    });
}

QSqlQuery TDMPrincipal::ExecutaTexto(const QString& sql)
{
    QSqlQuery consulta(ConGeral());
    // A new forward-only query on each try, as in NovoComando, so a retry runs on the current
    // connection.
    ExecutaPasso([&](bool) {
        consulta = QSqlQuery(ConGeral());
        consulta.setForwardOnly(true);
        return consulta.exec(sql) ? QSqlError() : consulta.lastError();
    });
    return consulta;
}

// --- Transactions

void TDMPrincipal::StartTransaction()
{
    // No nesting: inside an active transaction this returns without starting anything, and the
    // caller shares the open one.
    if (m_emTransacao)
        return;
    ExecutaPasso([this](bool) {
        QSqlDatabase db = ConGeral();
        return db.transaction() ? QSqlError() : db.lastError();
    });
    // The flags change only after the begin succeeded; if it throws, the module is still outside a
    // transaction.
    m_emTransacao = true;
    m_falha = TFalhaTransacao::Nenhuma;
    m_mensagemFalha.clear();
}

void TDMPrincipal::Commit()
{
    // The transaction helper commits at its end.
    if (!m_emTransacao || m_transacaoProtegida)
        return;
    // Outside ExecutaTransacao, the first Commit from any caller ends the shared transaction.
    ConfirmaTransacao();
}

void TDMPrincipal::Rollback()
{
    if (!m_emTransacao)
        return;
    // Inside ExecutaTransacao, the rollback is deferred: the transaction is doomed with Desfeita,
    // the next statement or the final commit raises its message, and ExecutaTransacao does not run
    // it again because it is not a conflict.
    if (m_transacaoProtegida) {
        CondenaTransacao(TFalhaTransacao::Desfeita, MensagemBanco::TransacaoDesfeita());
        return;
    }
    DesfazTransacao();
}

void TDMPrincipal::ConfirmaTransacao()
{
    if (m_falha != TFalhaTransacao::Nenhuma) {
        // A COMMIT now could answer OK and keep nothing.
        DesfazTransacao();
        throw EZfErro(m_mensagemFalha);
    }
    QSqlDatabase db = ConGeral();
    // The result and its error are taken before m_emTransacao is cleared. Every path below leaves
    // no transaction open.
    const bool confirmou = db.commit();
    const QSqlError erro = db.lastError();
    m_emTransacao = false;
    if (confirmou)
        return;
    switch (fuTipoErroBanco(erro)) {
    case TTipoErroBanco::ConexaoPerdida:
        m_reconectar = true;
        m_falha = TFalhaTransacao::ConexaoPerdida;
        // No rollback is attempted here because the server is gone. Whether the COMMIT took effect
        // cannot be known, hence the distinct exception.
        throw EZfConfirmacaoIncerta(
            MensagemBanco::ComDetalhe(MensagemBanco::ConexaoCaiuNoCommit(), erro), erro);
    case TTipoErroBanco::Conflito:
        // Recording Conflito lets ExecutaTransacao's catch see it and run the body again.
        m_falha = TFalhaTransacao::Conflito;
        db.rollback();
        throw EZfErroBanco(MensagemBanco::ComDetalhe(MensagemBanco::Conflito(), erro), erro);
    default:
        db.rollback();
        throw EZfErroBanco(fuTextoErroBanco(erro), erro);
    }
}

void TDMPrincipal::DesfazTransacao()
{
    // Cleared before the rollback so that the state reads "no transaction" even when the rollback
    // itself fails.
    m_emTransacao = false;
    // On a dropped connection the server has already rolled back.
    if (m_falha != TFalhaTransacao::ConexaoPerdida)
        ConGeral().rollback();
}

void TDMPrincipal::ExecutaTransacao(const std::function<void()>& corpo, int tentativas)
{
    if (m_emTransacao)
        throw EZfErro(QStringLiteral(
            "ExecutaTransacao abre a sua própria transação e não roda dentro de outra."));
    // With tentativas 15, tries 1 to 14 that end in a conflict are each followed by a pause, and a
    // conflict on try 15 raises ConflitoPersistente. With tentativas at 1 or below, the first
    // conflict raises it.
    for (int tentativa = 1;; ++tentativa) {
        StartTransaction();
        m_transacaoProtegida = true;
        try {
            // Even a body that catches the database error itself is run again, because the
            // conflict stays recorded in m_falha and ConfirmaTransacao then rolls back and throws.
            corpo();
            m_transacaoProtegida = false;
            ConfirmaTransacao();
            return;
        } catch (...) {
            m_transacaoProtegida = false;
            // Read before DesfazTransacao; any exception, not only a database one, counts as a
            // conflict when one was recorded.
            const bool conflito = m_falha == TFalhaTransacao::Conflito;
            if (m_emTransacao)
                DesfazTransacao();
            if (!conflito)
                throw;
            if (tentativa >= tentativas)
                throw EZfErro(MensagemBanco::ConflitoPersistente(tentativas));
        }
        // Reached only after a conflict that was not on the last try; a success returns and every
        // other exception is rethrown.
        QThread::msleep(PausaAposConflito(tentativa));
    }
}

TDriverSQL TDMPrincipal::Driver() const
{
    // Reads the global Conexao, not m_valores, so a module opened through Conecta alone reports
    // what was last loaded from the settings file. Names other than those listed give
    // DESCONHECIDO.
    const QString nome = Conexao.DriverName.toUpper();
    if (nome == QLatin1String("ORACLE"))
        return TDriverSQL::ORACLE;
    if (nome == QLatin1String("MSSQL"))
        return TDriverSQL::MSSQL;
    if (nome == QLatin1String("INTRBASE"))
        return TDriverSQL::INTERBASE;
    if (nome == QLatin1String("MSACCESS"))
        return TDriverSQL::MSACCESS;
    if (nome == QLatin1String("MYSQL"))
        return TDriverSQL::MYSQL;
    return TDriverSQL::DESCONHECIDO;
}

QVariant TDMPrincipal::ValorSelect(const QString& sql)
{
    QSqlQuery query = ExecutaTexto(sql);
    // The first column of the first row; a query with no rows gives an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

void TDMPrincipal::Executa(const QString& sql)
{
    ExecutaTexto(sql);
}

QString TDMPrincipal::SorteiaValorGerador(const QString& tabela)
{
    const QString chave = fuQuotedStr(tabela);
    // The dummy update takes the row lock: other workstations drawing a key
    // for the same table wait here until this transaction ends.
    Executa(QStringLiteral("UPDATE GERADORES   SET ID = ID WHERE TABELA = ") + chave);
    const QVariant atual =
        ValorSelect(QStringLiteral("SELECT ID FROM GERADORES  WHERE TABELA = ") + chave);
    // Examples: "000123" becomes "000124" at the same width, and "999" becomes "1000", since
    // rightJustified pads but never cuts. A table with no GERADORES row gives an empty text, which
    // fails the parse and throws.
    const QString texto = atual.toString().trimmed();
    bool ok = false;
    const qint64 valor = texto.toLongLong(&ok);
    if (!ok)
        throw EZfErro(
            QStringLiteral("Valor inválido no gerador da tabela %1: '%2'").arg(tabela, texto));
    // Keep the stored width; a value that needs more digits simply grows,
    // so no key is ever issued twice.
    const QString novo = QString::number(valor + 1).rightJustified(texto.size(), QLatin1Char('0'));
    // The new value is written as a quoted text, so the stored width, leading zeros included, is
    // kept.
    Executa(QStringLiteral("UPDATE GERADORES   SET ID = ") + fuQuotedStr(novo) +
            QStringLiteral(" WHERE TABELA = ") + chave);
    return novo;
}

QString TDMPrincipal::ProximoValorGerador(const QString& tabela)
{
    QString novo;
    try {
        // Outside a transaction, a conflict on the counter's row draws again from a fresh
        // transaction.
        if (!m_emTransacao) {
            // A draw of its own: a write conflict with another workstation
            // (a deadlock, or a cluster's certification) draws again.
            ExecutaTransacao([&] { novo = SorteiaValorGerador(tabela); });
            return novo;
        }
        // Inside an open transaction the draw joins it and, as always, its
        // Commit ends that transaction (inside the transaction helper the
        // helper commits at its end).
        novo = SorteiaValorGerador(tabela);
        Commit();
        return novo;
    } catch (const EZfErro& erro) {
        // Inside the transaction helper a write conflict goes to the helper,
        // which runs the whole transaction again.
        if (m_transacaoProtegida && m_falha == TFalhaTransacao::Conflito)
            throw;
        // Under the helper, this dooms the transaction as Desfeita, so the helper's commit raises
        // the message. Outside any transaction, it does nothing. The caller gets an empty key
        // after the warning.
        Rollback();
        MostraAvisoServico(QStringLiteral("Atenção !!!"), erro.Mensagem());
        return QString();
    }
}

void TDMPrincipal::AtualizaCep(const QString& cep, TZfQuery& dataset)
{
    QString digitos = cep;
    // Only the digits count: "01310-100" becomes "01310100". Any count other than 8 leaves the
    // dataset untouched.
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digitos.size() != 8)
        return;
    QuCEP->Close();
    QuCEP->ParamByName(QStringLiteral("CEP")).SetValue(digitos);
    QuCEP->Open();
    if (!QuCEP->IsEmpty()) {
        // Fields the dataset lacks are skipped. Edit mode is entered only when at least one field
        // is present, so a dataset with none of them is never put in edit.
        for (const char* nome : {"ENDERECO", "BAIRRO", "CIDADE", "CODIGO_CEP_UF"}) {
            TZfField* destino = dataset.FindField(QLatin1String(nome));
            if (!destino)
                continue;
            dataset.EditaSeNecessario();
            destino->SetValue(QuCEP->FieldByName(QLatin1String(nome)).Value());
        }
    }
    QuCEP->Close();
}

TZfTransacao::TZfTransacao()
{
    // Inside an already active transaction, this joins it rather than starting a new one.
    DMPrincipal->StartTransaction();
}

TZfTransacao::~TZfTransacao()
{
    // Since transactions do not nest, the rollback ends the whole shared transaction, even one
    // started before this object.
    if (!m_concluida)
        DMPrincipal->Rollback();
}

void TZfTransacao::Commit()
{
    // Marked as done only after the commit returns. When the commit throws, the destructor's
    // Rollback finds no open transaction, because ConfirmaTransacao has already cleared it.
    DMPrincipal->Commit();
    m_concluida = true;
}

QVariant fuGetFieldSelect(const QString& sql, bool mostraMensagem)
{
    // Blank SQL returns an invalid QVariant; a failed query returns an empty QString instead,
    // after the warning when it is asked for.
    if (sql.trimmed().isEmpty())
        return QVariant();
    try {
        return DMPrincipal->ValorSelect(sql);
    } catch (const EZfErro& erro) {
        if (mostraMensagem)
            MostraAvisoServico(
                QStringLiteral("Atenção !!!"),
                QStringLiteral("A função não conseguiu realizar a consulta através da") + Cr +
                    QStringLiteral("instrução fornecida. Por favor verifique e tente novamente.") +
                    Cr + QStringLiteral("Erro Gerado: ") + erro.Mensagem());
        return QString();
    }
}

QVariant fuGetFieldSelectRaise(const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return QVariant();
    try {
        return DMPrincipal->ValorSelect(sql);
    } catch (const EZfErro& erro) {
        throw EZfErro(
            QStringLiteral(
                "A função fuGetFieldSelectRaise não conseguiu realizar a consulta através da ") +
            Cr + QStringLiteral("instrução fornecida. Por favor verifique e tente novamente.") +
            Cr + QStringLiteral("Erro Gerado: ") + erro.Mensagem());
    }
}

bool fuExecutaSQL(const QString& sql)
{
    try {
        DMPrincipal->Executa(sql);
        return true;
    } catch (const EZfErro&) {
        // Only EZfErro is turned into false; other exceptions pass through.
        return false;
    }
}

void ExecutaSQL(const QString& sql)
{
    DMPrincipal->Executa(sql);
}

bool fuExisteGerador(const QString& tabela)
{
    return fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA=") +
                                 fuQuotedStr(tabela))
               .toLongLong() > 0;
}

bool fuCriaGerador(const QString& tabela, int tamanho)
{
    // An existing counter is left as it is, width included.
    if (fuExisteGerador(tabela))
        return true;
    // A new counter starts at ID 1, with the width given in TAMANHO.
    fuExecutaSQL(QStringLiteral("INSERT INTO GERADORES( TABELA, ID, TAMANHO) VALUES(") +
                 fuQuotedStr(tabela) + QStringLiteral(",") + QStringLiteral("1,") +
                 QString::number(tamanho) + QStringLiteral(")"));
    return true;
}

QString fuProximoValorGerador(const QString& tabela)
{
    return DMPrincipal->ProximoValorGerador(tabela);
}

namespace {
QVariant DataDoServidor(const QString& mysql, const QString& mssql)
{
    QString sql;
    // Compares the exact text, so a lower-case driver name in the settings is refused here, unlike
    // in Driver.
    if (Conexao.DriverName == QLatin1String("MYSQL"))
        sql = mysql;
    else if (Conexao.DriverName == QLatin1String("MSSQL"))
        sql = mssql;
    else
        throw EZfErro(QStringLiteral("Driver não suportado!"));
    const QVariant valor = fuGetFieldSelect(sql, true);
    // A failed query returns an empty text after its warning; that text is not a valid date, so
    // the function throws "'' não é uma data válida".
    if (!valor.canConvert<QDateTime>() || !valor.toDateTime().isValid())
        throw EZfErro(QStringLiteral("'%1' não é uma data válida").arg(valor.toString()));
    return valor;
}
} // namespace

QDate fuDataServidor()
{
    return DataDoServidor(QStringLiteral("SELECT DATE(SYSDATE())"),
                          QStringLiteral("SELECT CAST(CONVERT(VARCHAR(10), GETDATE(), 120) AS "
                                         "SMALLDATETIME)"))
        .toDate();
}

QDateTime fuDataHoraServidor()
{
    return DataDoServidor(QStringLiteral("SELECT SYSDATE()"), QStringLiteral("SELECT GETDATE()"))
        .toDateTime();
}

std::unique_ptr<TZfQuery> fuGetCursor(const QString& sql)
{
    // Created with no parent; the returned pointer is the only owner.
    auto cursor = std::make_unique<TZfQuery>();
    cursor->setObjectName(QStringLiteral("fuGetCursor"));
    cursor->SetSQL(sql);
    cursor->Open();
    return cursor;
}

void AbreQuery(TZfQuery& query, const QString& nomeTabela)
{
    QString nome = nomeTabela;
    // Name fallback order: the argument, then TableName, then the object name, used only in the
    // error text.
    if (nome.isEmpty())
        nome = query.TableName;
    if (nome.isEmpty())
        nome = query.objectName();
    try {
        query.Close();
        query.Open();
    } catch (const EZfErro& erro) {
        throw EZfOpenQueryError(QStringLiteral("Erro na abertura da tabela de ") + nome,
                                erro.Mensagem());
    }
}

namespace {

// Table and column names are written by the program; anything else is refused
// so that no text can change the statement.
const QString& Identificador(const QString& nome)
{
    // Examples: "CLIENTE" and "CLIENTE.CODIGO" pass; "NOME DO" and "A-B" throw. The name is
    // returned unchanged.
    static const QRegularExpression valido(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!valido.match(nome).hasMatch())
        throw EZfErro(QStringLiteral("Nome de tabela ou campo inválido: %1").arg(nome));
    return nome;
}

// The field's value as a quoted literal in the database's own notation.
QString LiteralDoCampo(const TZfField& campo)
{
    const QVariant valor = campo.Value();
    // A null value becomes the empty literal '', not SQL NULL, so it matches rows holding an empty
    // text.
    if (valor.isNull())
        return fuQuotedStr(QString());
    switch (campo.DataType()) {
    case ftDate:
        return fuQuotedStr(campo.AsDate().toString(QStringLiteral("yyyy-MM-dd")));
    case ftDateTime:
        return fuQuotedStr(campo.AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    case ftFloat:
        // 17 significant digits reproduce a double exactly, so the comparison uses the field's
        // full value.
        return fuQuotedStr(QString::number(valor.toDouble(), 'g', 17));
    default:
        return fuQuotedStr(valor.toString());
    }
}

bool ContaMaiorQueZero(const QString& sql)
{
    // A failed count shows a warning and returns an empty text, which converts to 0 and so reads
    // as "no duplicate".
    return fuGetFieldSelect(sql, true).toLongLong() > 0;
}

QString TabelaDaConsulta(const TZfQuery& query)
{
    // Falls back to the table name the query derives itself when TableName is blank; either name
    // must pass Identificador.
    return Identificador(query.TableName.isEmpty() ? query.GetTableName() : query.TableName);
}

} // namespace

bool fuExisteDuplicidade(TZfQuery& query, const QString& campo, TStatusForm status)
{
    // Any other form status never reports a duplicate.
    if (status != sfNovo && status != sfAlterando)
        return false;
    const TZfField& f = query.FieldByName(campo);
    // An unchanged field under sfAlterando is its own stored value, so no query runs.
    if (status == sfAlterando && !f.Mudou())
        return false;
    return ContaMaiorQueZero(QStringLiteral("SELECT COUNT(*)   FROM ") + TabelaDaConsulta(query) +
                             QStringLiteral(" WHERE ") + Identificador(campo) +
                             QStringLiteral("=") + LiteralDoCampo(f));
}

bool fuExisteDuplicidade2(TZfQuery& query, const QString& campo1, const QString& campo2,
                          TStatusForm status)
{
    if (status != sfNovo && status != sfAlterando)
        return false;
    const TZfField& f1 = query.FieldByName(campo1);
    const TZfField& f2 = query.FieldByName(campo2);
    // Checked when either field changed, because the pair as a whole may then collide.
    if (status == sfAlterando && !f1.Mudou() && !f2.Mudou())
        return false;
    return ContaMaiorQueZero(QStringLiteral("SELECT COUNT(*)   FROM ") + TabelaDaConsulta(query) +
                             QStringLiteral(" WHERE ") + Identificador(campo1) +
                             QStringLiteral("=") + LiteralDoCampo(f1) + QStringLiteral("   AND  ") +
                             Identificador(campo2) + QStringLiteral("=") + LiteralDoCampo(f2));
}
