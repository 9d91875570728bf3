/*
 * Reads pdftotext's standard output, selected by the trailing "-" argument, as UTF-8. A run
 * lasting over 60 seconds or exiting nonzero throws EZfErro.
 */
#include "tests/reports/LeitorPdf.h"

#include "base/ZfException.h"

#include <QProcess>

QString TextoDoPdf(const QString& arquivo, const QStringList& opcoes)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    opcoes + QStringList{arquivo, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        throw EZfErro(QStringLiteral("pdftotext falhou para %1").arg(arquivo));
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}
