#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The e-mail of a boleto as it goes to the server: addresses, headers, the
// plain-text and HTML bodies and the PDF. No database, no network.

struct TMensagemEmail
{
    QString RemetenteNome;
    QString RemetenteEmail;
    QString DestinatarioNome;
    QString DestinatarioEmail;
    QString ResponderPara;
    QString Assunto;
    QString Texto;
    QString Html;
    // "<...@domain>", made by fuNovoMessageId.
    QString MessageId;
    QString ArquivoPdf;
    QString NomeAnexo;
};

// An address the program sends to: local@domain, no blanks, control
// characters, quotes, angle brackets, commas or semicolons, at most 254
// characters. Anything else is refused before it reaches the server.
bool fuEnderecoEmailValido(const QString& endereco);

// The text with every CR, LF and other control character turned into a blank
// and the ends trimmed: what a header may carry of a name or subject.
QString fuTextoDeCabecalho(const QString& texto);

// A header value: ASCII text as it is, other text as RFC 2047 encoded words
// (UTF-8, Base64), each at most 75 characters.
QByteArray fuCodificaCabecalho(const QString& texto);

// "Nome <endereco>" for From, To and Reply-To: the name encoded (or quoted)
// after fuTextoDeCabecalho; the bare address when there is no name.
QByteArray fuEnderecoComNome(const QString& nome, const QString& endereco);

// A new Message-ID in the sender's domain.
QString fuNovoMessageId(const QString& remetenteEmail);

// The template with every "{campo}" replaced by its value; unknown fields stay.
QString fuPreencheModelo(const QString& modelo, const QMap<QString, QString>& campos);

// The plain text as HTML: escaped, paragraphs at blank lines, line breaks kept.
QString fuHtmlDoTexto(const QString& texto);
