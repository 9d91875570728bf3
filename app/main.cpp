/*
 * Starts the program. It answers a version request before Qt starts, names the application,
 * installs the framework, and registers every screen, report and the form print routine. It then
 * shows the main window once Inicializa succeeds.
 */
#include "app/UFrmPrincipal.h"
#include "banking/RegistraTelasBanco.h"
#include "banking/RegistraTelasRetorno.h"
#include "base/ZfVersao.h"
#include "forms/UZfForm.h"
#include "forms/ZfFramework.h"
#include "reports/UFrmZfImpressaoFireDac.h"
#include "reports/ZfCatalogoRelatorios.h"
#include "reports/ZfSaidasFormulario.h"
#include "sales/RegistraTelasVendas.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    if (fuMostraVersao(argc, argv, "glebrano"))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glebrano"));
    QApplication::setApplicationDisplayName(QStringLiteral("glebrano"));
    QApplication::setApplicationVersion(QStringLiteral(GLEBRANO_VERSION));

    InstalaFramework();
    InstalaSaidasFormulario();
    // Registration comes before the main window, whose buttons open screens by these names.
    RegistraTelasVendas();
    RegistraTelasRetorno();
    RegistraRelatorios();
    TZfForm::DefineImpressao(ExecutaImpressaoFormulario);
    RegistraTelasBanco();

    TFrmPrincipal principal;
    // A failed start-up or login ends with exit code 0.
    if (!principal.Inicializa())
        return 0;
    // Without a window manager to maximise it, the window still fills the screen.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    principal.AbreTelasDeEntrada();
    return QApplication::exec();
}
