#pragma once

#include <QByteArray>
#include <QString>

// The document information a PDF viewer shows under its properties.
struct TCobPdfInformacoes
{
    QString Titulo;
    QString Assunto;
    QString PalavrasChave;
    QString Autor;
    QString Criador;
    QString Produtor;
};

// The finished PDF with an incremental update appended whose information
// dictionary holds these fields and the document's own creation date; the
// pages are untouched. Qt's writer sets only title and creator and names
// itself as producer. A document whose trailer cannot be read comes back
// unchanged.
QByteArray AcrescentarInformacoes(const QByteArray& pdf, const TCobPdfInformacoes& informacoes);
