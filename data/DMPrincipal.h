#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "data/ZfFormTypes.h"

#include <functional>
#include <memory>

class QSqlQuery;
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

// Owner of the program's single database connection and its one transaction.
// Transactions do not nest: a start inside an active transaction does
// nothing, and the first commit or rollback ends it whoever started it.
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

    TDriverSQL Driver() const;

    // Fills ENDERECO, BAIRRO, CIDADE and CODIGO_CEP_UF of the dataset from the
    // postal-code tables when they know the code (punctuation ignored); the
    // dataset is put in edit when needed. Nothing changes for an unknown code.
    void AtualizaCep(const QString& cep, TZfQuery& dataset);

    // Postal-code lookup (parameter CEP) and the company name shown by reports.
    TZfQuery* QuCEP = nullptr;
    TZfQuery* QuEmpresa = nullptr;

    // Services on this module's own connection; the free functions below use
    // the program's module. ValorSelect throws EZfErro with the database's text.
    QVariant ValorSelect(const QString& sql);
    void Executa(const QString& sql);
    QString ProximoValorGerador(const QString& tabela);

private:
    QString m_nomeConexao;
    bool m_emTransacao = false;
};

extern TDMPrincipal* DMPrincipal;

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

// Runs a prepared statement, throwing EZfErro with the database's text on failure.
void fuExecutaPreparada(QSqlQuery& query);

QVariant fuGetFieldSelect(const QString& sql, bool mostraMensagem = true);
QVariant fuGetFieldSelectRaise(const QString& sql);
bool fuExecutaSQL(const QString& sql);
void ExecutaSQL(const QString& sql);

bool fuExisteGerador(const QString& tabela);
bool fuCriaGerador(const QString& tabela, int tamanho);
// The next key of the table as text, kept at its stored width (grown when
// the value needs more digits); empty after an error.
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
