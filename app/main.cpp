#include "app/UFrmPrincipal.h"
#include "forms/ZfFramework.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glebrano"));
    QApplication::setApplicationDisplayName(QStringLiteral("glebrano"));
    QApplication::setApplicationVersion(QStringLiteral(GLEBRANO_VERSION));

    InstalaFramework();

    TFrmPrincipal principal;
    if (!principal.Inicializa())
        return 0;
    principal.showMaximized();
    return QApplication::exec();
}
