#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "data/ZfFormTypes.h"

#include <functional>
#include <memory>

class TZfQuery;

// Connection values read from the "CONEXAO" section of the system settings
// file. Password keeps the cipher text; it is deciphered only when the
// connection parameters are built.
struct TConexao
{
    QString DriverName;
    QString UserName;
    QString Password;
    QString ServerName;
    QString DataBase;
};

enum class TDriverSQL
{
    ORACLE,
    MSSQL,
    INTERBASE,
    MSACCESS,
    MYSQL,
    DESCONHECIDO
};

extern TConexao Conexao;

// Tries of a transaction run by ExecutaTransacao before it gives up on
// write conflicts: enough for eight workstations drawing keys of one table
// as fast as they can on the three nodes of a cluster (up to 12 seen); the
// pauses between them add up to at most about 9 s.
constexpr int TentativasTransacao = 15;

// Owner of the program's single database connection and its one transaction.
// Transactions do not nest: a start inside an active transaction does
// nothing, and the first commit or rollback ends it whoever started it.
//
// Every statement runs through NovoComando/ExecutaComando/ExecutaTexto (the
// free functions and TZfQuery use them). When the server has dropped the
// connection (restart, idle timeout, KILL) and no transaction is open, the
// connection is opened again and the statement runs once more. Inside a
// transaction the held work is lost with the connection: the statement
// raises a Portuguese message, so does every later statement and the
// Commit until Rollback, and the next action reconnects. A write conflict
// (error 1213) inside a transaction dooms it the same way, so that nothing
// after it runs outside the rolled-back transaction.
class TDMPrincipal : public QObject
{
    Q_OBJECT

public:
    explicit TDMPrincipal(QObject* owner = nullptr);
    ~TDMPrincipal() override;

    QSqlDatabase ConGeral() const;

    // Loads the settings and opens the connection; driver errors propagate.
    // A blank file name stands for the system settings file beside the executable.
    void ConectaDBFireDac(const QString& arquivoIni = QString());
    void CarregaParametrosDB(const QString& arquivoIni = QString());
    // Opens the connection with values already in Conexao (tools and tests).
    void Conecta(const TConexao& conexao);
    bool Connected() const;
    void DisconectaDB();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool EmTransacao() const { return m_emTransacao; }

    // Runs corpo as one transaction of its own and commits it. When the
    // server answers 1213 (a deadlock, or a certification conflict of a
    // Galera cluster, at any statement or at the COMMIT, also when corpo
    // caught the error), everything is rolled back and corpo runs again,
    // up to tentativas times; then EZfErro says so in Portuguese. Other
    // errors roll back and propagate at once. corpo may run several times:
    // it must do nothing outside the database (files, messages, the
    // datasets' caches) before this returns; Commit and Rollback called
    // inside it do not end the transaction (a Rollback dooms it). Refused
    // while another transaction is open. A connection lost at the COMMIT
    // itself raises EZfConfirmacaoIncerta: the work may be kept or not.
    void ExecutaTransacao(const std::function<void()>& corpo, int tentativas = TentativasTransacao);

    TDriverSQL Driver() const;
    // The values the connection was opened with.
    const TConexao& Valores() const { return m_valores; }

    // Fills ENDERECO, BAIRRO, CIDADE and CODIGO_CEP_UF of the dataset from the
    // postal-code tables when they know the code (punctuation ignored); the
    // dataset is put in edit when needed. Nothing changes for an unknown code.
    void AtualizaCep(const QString& cep, TZfQuery& dataset);

    // Postal-code lookup (parameter CEP) and the company name shown by reports.
    TZfQuery* QuCEP = nullptr;
    TZfQuery* QuEmpresa = nullptr;

    // A statement prepared on the connection, forward-only, for the caller
    // to bind its values and run with ExecutaComando.
    QSqlQuery NovoComando(const QString& sql);
    // Runs a statement made by NovoComando; after a reconnection it is
    // prepared again with the same values. Raises EZfErroBanco.
    void ExecutaComando(QSqlQuery& comando);
    // Runs a statement text without values; the result is forward-only.
    QSqlQuery ExecutaTexto(const QString& sql);

    // Services on this module's own connection; the free functions below use
    // the program's module. ValorSelect throws EZfErro with the database's text.
    QVariant ValorSelect(const QString& sql);
    void Executa(const QString& sql);
    QString ProximoValorGerador(const QString& tabela);

private:
    // Why the open transaction cannot go on.
    enum class TFalhaTransacao
    {
        Nenhuma,
        Conflito,
        ConexaoPerdida,
        Desfeita
    };

    // One try of a statement on the connection; an invalid error is success.
    // repeticao is true on the second try, after a reconnection.
    using TPassoComando = std::function<QSqlError(bool repeticao)>;
    void ExecutaPasso(const TPassoComando& passo);
    void AntesDoComando();
    bool PodeRepetir(const QSqlError& erro);
    [[noreturn]] void Falha(const QSqlError& erro);
    void CondenaTransacao(TFalhaTransacao falha, const QString& mensagem);
    void Reconecta();
    void AjustaSessao();
    void ConfirmaTransacao();
    void DesfazTransacao();
    // Reads and advances the table's counter on the open transaction.
    QString SorteiaValorGerador(const QString& tabela);

    QString m_nomeConexao;
    TConexao m_valores;
    bool m_emTransacao = false;
    bool m_reconectar = false;
    // ExecutaTransacao owns the open transaction.
    bool m_transacaoProtegida = false;
    TFalhaTransacao m_falha = TFalhaTransacao::Nenhuma;
    QString m_mensagemFalha;
};

// The module of the running thread: the program's on the main thread; a
// worker thread that needs the database sets its own (TDMPrincipal::Valores
// gives the values to connect it with), since a connection serves only the
// thread that opened it.
extern thread_local TDMPrincipal* DMPrincipal;

// Applies the connection values to the connection: driver, host or unix
// socket, port, user, deciphered password and session settings.
void ConfiguraConexao(QSqlDatabase& conexao, const TConexao& valores);

// Rolls back on destruction unless committed; for code that owns its transaction.
class TZfTransacao
{
public:
    TZfTransacao();
    ~TZfTransacao();
    TZfTransacao(const TZfTransacao&) = delete;
    TZfTransacao& operator=(const TZfTransacao&) = delete;
    void Commit();

private:
    bool m_concluida = false;
};

// The one way a value becomes an SQL literal: single quotes, inner quotes doubled.
// Sessions run with NO_BACKSLASH_ESCAPES, so nothing else is special.
QString fuQuotedStr(const QString& valor);

// How the services show a warning box ("Atenção !!!"); the form layer installs
// the dialog, the default writes to standard error.
void DefineMostradorAviso(
    std::function<void(const QString& titulo, const QString& texto)> mostrador);
void MostraAvisoServico(const QString& titulo, const QString& texto);

// A statement prepared on the program's connection (TDMPrincipal::NovoComando):
//   QSqlQuery comando = fuPreparaComando("UPDATE ... WHERE ID = ?");
//   comando.addBindValue(id);
//   fuExecutaPreparada(comando);
QSqlQuery fuPreparaComando(const QString& sql);
// Runs it (TDMPrincipal::ExecutaComando), throwing EZfErroBanco on failure.
void fuExecutaPreparada(QSqlQuery& query);
// TDMPrincipal::ExecutaTransacao of the program's module.
void fuExecutaTransacao(const std::function<void()>& corpo, int tentativas = TentativasTransacao);

QVariant fuGetFieldSelect(const QString& sql, bool mostraMensagem = true);
QVariant fuGetFieldSelectRaise(const QString& sql);
bool fuExecutaSQL(const QString& sql);
void ExecutaSQL(const QString& sql);

bool fuExisteGerador(const QString& tabela);
bool fuCriaGerador(const QString& tabela, int tamanho);
// The next key of the table as text, kept at its stored width (grown when
// the value needs more digits); empty after an error, which is shown. Outside
// a transaction the draw is a transaction of its own, drawn again after a
// write conflict (TDMPrincipal::ExecutaTransacao).
QString fuProximoValorGerador(const QString& tabela);

QDate fuDataServidor();
QDateTime fuDataHoraServidor();

// Every row of the SELECT in an open dataset that the caller owns; it needs
// the connection no more. Errors propagate as EZfErro.
std::unique_ptr<TZfQuery> fuGetCursor(const QString& sql);
// Closes and reopens the query; a failure raises EZfOpenQueryError "Erro na
// abertura da tabela de " + the name (the given one, else the query's
// TableName, else its object name) with the database's text as DetalheErro.
void AbreQuery(TZfQuery& query, const QString& nomeTabela = QString());
// For a new or altered record (status sfNovo or sfAlterando): true when a row
// of the query's TableName already holds the field's value; an unchanged
// value under sfAlterando is not checked. Field and table names come from
// the program; the values go in as quoted literals.
bool fuExisteDuplicidade(TZfQuery& query, const QString& campo, TStatusForm status);
// The same for a pair of fields; under sfAlterando skipped when neither changed.
bool fuExisteDuplicidade2(TZfQuery& query, const QString& campo1, const QString& campo2,
                          TStatusForm status);
