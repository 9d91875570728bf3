// The lot screen itself on the scale database of glebrano_escala_bench (run that first): the
// search as the clerk starts it with F10, timed until the grid has painted its first screen of
// rows, the process's memory then, the way to the last row ("Último", timed until the grid shows
// it), and the lot dialog of the lot with 240 installments. Usage (offscreen, no display needed):
//   QT_QPA_PLATFORM=offscreen glebrano_tela_lote_bench SOCKET [DATABASE]
// Each figure is the best of three.

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "forms/ZfFiltro.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "sales/RegistraTelasVendas.h"
#include "sales/UDmLote.h"
#include "sales/UFrmLote.h"
#include "sales/UFrmLoteEdit.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Melhor(const std::function<double()>& medida)
{
    double melhor = 1e18;
    for (int i = 0; i < 3; ++i)
        melhor = std::min(melhor, medida());
    return melhor;
}

// From F10 until the grid has painted its first screen of rows.
double Pesquisa(TFrmLote& tela, const QString& nome, int* linhas)
{
    tela.AcLimpar->trigger();
    tela.FcNome->SetItens(nome.isEmpty() ? QStringList() : QStringList{nome});
    QElapsedTimer relogio;
    relogio.start();
    tela.AcPesquisar->trigger();
    tela.GridZfForm->repaint();
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    *linhas = tela.TotalRegistros();
    return ms;
}

// From "Último" until the grid has painted the last row.
double UltimaLinha(TFrmLote& tela, int* linha)
{
    tela.AcLimpar->trigger();
    tela.AcPesquisar->trigger();
    tela.GridZfForm->repaint();
    QElapsedTimer relogio;
    relogio.start();
    tela.Ultimo();
    tela.GridZfForm->repaint();
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    *linha = tela.RegAtual();
    return ms;
}

// The process's resident memory, in MB.
double MemoriaResidente()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// From "Alterar" until the dialog of the lot is on screen (it is closed at once).
double Dialogo(TFrmLote& tela, int* parcelas)
{
    tela.AcLimpar->trigger();
    tela.FcContrato->SetItens({QStringLiteral("E00000001")});
    tela.AcPesquisar->trigger();
    QElapsedTimer relogio;
    double ms = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* dialogo = qobject_cast<TFrmLoteEdit*>(janela);
                dialogo && dialogo->isVisible()) {
                dialogo->repaint();
                ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
                *parcelas = DmLote->QuTitulo->RecordCount();
                dialogo->btCancelar->click();
            }
    });
    relogio.start();
    tela.AcAlterar->trigger();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString socket =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("GLEBRANO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "uso: %s SOCKET\n", argv[0]);
        return 2;
    }
    try {
        DMPrincipal = new TDMPrincipal();
        Conexao =
            TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), socket,
                     argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench_escala")};
        DMPrincipal->Conecta(Conexao);
        UsuarioLogado.Id = 1;
        UsuarioLogado.IdEmpresa = 1;
        InstalaFramework();
        InstalaInterfaceQuery();
        RegistraTelasVendas();
        TFrmLote tela;
        tela.show();
        {
            int linhas = 0;
            const double ms = Pesquisa(tela, QString(), &linhas);
            std::printf("Primeira pesquisa sem critério (%d lotes): %.0f ms, memória do processo "
                        "depois dela %.0f MB\n",
                        linhas, ms, MemoriaResidente());
        }
        for (const QString& nome :
             {QString(), QStringLiteral("Souza"), QStringLiteral("Gabriela Ferreira 99")}) {
            int linhas = 0;
            const double ms = Melhor([&] { return Pesquisa(tela, nome, &linhas); });
            std::printf("Tela de lotes, pesquisa (nome \"%s\", %d lotes): %.0f ms\n",
                        qPrintable(nome), linhas, ms);
        }
        int ultima = 0;
        const double msUltima = Melhor([&] { return UltimaLinha(tela, &ultima); });
        std::printf(
            "Tela de lotes, \"Último\" depois da pesquisa sem critério (linha %d): %.0f ms, "
            "memória do processo depois %.0f MB\n",
            ultima, msUltima, MemoriaResidente());
        int parcelas = 0;
        const double ms = Melhor([&] { return Dialogo(tela, &parcelas); });
        std::printf("Diálogo do lote (%d parcelas): %.0f ms\n", parcelas, ms);
    } catch (const EZfErro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    return 0;
}
