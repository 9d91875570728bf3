#pragma once

#include "base/ZfException.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

// What a failed statement means for the program, by the server's error code.
enum class TTipoErroBanco
{
    Outro,
    // 1213: deadlock, or a certification conflict of a Galera cluster. The
    // server has rolled back the whole transaction.
    Conflito,
    // The server dropped the connection (restart, idle timeout, KILL).
    ConexaoPerdida,
    // A statement prepared on a connection that has since been reopened.
    ComandoVencido
};

TTipoErroBanco fuTipoErroBanco(const QSqlError& erro);

// The server's text of an error as it should read. The server sends it in
// the connection's character set (UTF-8), but Qt's MySQL driver reads the
// client library's error text as Latin-1, so "forçada" arrives as
// "forÃ§ada": such a text is decoded again as UTF-8. A text already read
// right (or that is not UTF-8 read as Latin-1) comes back as it is.
QString fuTextoDoServidor(const QString& lido);

// The server's own text of the error (fuTextoDoServidor), else the driver's.
QString fuTextoErroBanco(const QSqlError& erro);

// A statement the database refused. The message is for the user; Codigo
// and TextoBanco keep the server's error number and text.
class EZfErroBanco : public EZfErro
{
public:
    EZfErroBanco(QString mensagem, const QSqlError& erro);

    int Codigo() const noexcept { return m_codigo; }
    const QString& TextoBanco() const noexcept { return m_textoBanco; }

private:
    int m_codigo = 0;
    QString m_textoBanco;
};

// The connection fell while COMMIT was on its way: the server may have kept
// the transaction or not. Whoever wrote something outside the database for it
// asks the database which before cleaning up.
class EZfConfirmacaoIncerta : public EZfErroBanco
{
public:
    using EZfErroBanco::EZfErroBanco;
};

// The Portuguese text of a write the table's rules refused (a repeated
// unique value, a row that others depend on or that does not exist, an
// empty required column, a value too long or out of range), naming the
// columns with rotulo; empty for any other error. colunasDaChave gives the
// columns of a unique key of the table by its name.
QString fuMensagemRestricao(const EZfErroBanco& erro,
                            const std::function<QString(const QString& coluna)>& rotulo,
                            const std::function<QStringList(const QString& chave)>& colunasDaChave);

// The Portuguese texts of the connection's failures; the server's text
// follows them as a detail.
namespace MensagemBanco {
// A statement of an open transaction found the connection dropped.
QString ConexaoCaiuNaTransacao();
// The connection dropped while the COMMIT was under way.
QString ConexaoCaiuNoCommit();
// The connection could not be opened again.
QString SemConexao();
// Another workstation wrote the same rows at the same time.
QString Conflito();
// The transaction helper gave up after so many tries.
QString ConflitoPersistente(int tentativas);
// A routine inside the transaction helper rolled back.
QString TransacaoDesfeita();
// The message followed by the server's text.
QString ComDetalhe(const QString& mensagem, const QSqlError& erro);
} // namespace MensagemBanco
