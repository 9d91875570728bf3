#include "forms/ZfFramework.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfEnterFilter.h"
#include "forms/ZfFocaControle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {

// Qt's own texts (the buttons of the standard boxes, the calendar's months
// and days) in Brazilian Portuguese. Without the translation file (Debian's
// qt6-translations-l10n) they stay in English and the program goes on.
void InstalaTraducaoQt(QApplication& aplicacao)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    if (aplicacao.findChild<QTranslator*>(QStringLiteral("TraducaoQt"), Qt::FindDirectChildrenOnly))
        return;
    auto* traducao = new QTranslator(&aplicacao);
    traducao->setObjectName(QStringLiteral("TraducaoQt"));
    if (traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(traducao);
    } else {
        qWarning("Traduções do Qt (qtbase_pt_BR.qm) não encontradas: textos do Qt em inglês.");
        delete traducao;
    }
}

} // namespace

void InstalaFramework()
{
    EZfValidateError::DefineFocador(
        [](QObject* controle) { FocaControle(qobject_cast<QWidget*>(controle)); });
    DefineMostradorAviso([](const QString& titulo, const QString& texto) {
        CaixaMensagem(QApplication::activeWindow(), texto, titulo, QMessageBox::Warning);
    });
    auto* aplicacao = qApp;
    if (!aplicacao)
        return;
    InstalaTraducaoQt(*aplicacao);
    if (!aplicacao->findChild<TZfEnterFilter*>(QString(), Qt::FindDirectChildrenOnly))
        aplicacao->installEventFilter(new TZfEnterFilter(aplicacao));
}
