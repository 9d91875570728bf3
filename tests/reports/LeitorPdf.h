#pragma once

#include <QString>
#include <QStringList>

// The text of a PDF as pdftotext reads it (with `opcoes`, e.g. "-layout"), blanks collapsed, so
// that tests check what a reader of the document would find. Throws EZfErro when pdftotext fails.
QString TextoDoPdf(const QString& arquivo, const QStringList& opcoes = {});
