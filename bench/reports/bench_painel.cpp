// The receivables panel on the scale database of glebrano_escala_bench (run that first: 100 000
// lots, about 2.4 million installments). Usage (offscreen, no display needed):
//   QT_QPA_PLATFORM=offscreen glebrano_painel_bench SOCKET
// Applies the schema changes the database lacks (the panel's summary of installments is built
// then, once), then times each figure's statement, the whole panel as the screen reads it, the
// screen itself (figures, charts and grid) and the panel's PDF. Each figure is the best of five.

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfMigracoes.h"
#include "forms/ZfFramework.h"
#include "forms/ZfInterfaceQuery.h"
#include "reports/UFrmPainel.h"
#include "reports/URelPainel.h"
#include "reports/ZfPainelRecebiveis.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Melhor(const std::function<void()>& trabalho)
{
    double melhor = 1e18;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        trabalho();
        melhor = std::min(melhor, static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    return melhor;
}

void Mostra(const char* trabalho, double ms)
{
    std::printf("%-58s %8.1f ms\n", trabalho, ms);
    std::fflush(stdout);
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
        Conexao = TConexao{QStringLiteral("MYSQL"), QStringLiteral("root"), QString(), socket,
                           QStringLiteral("bench_escala")};
        DMPrincipal->Conecta(Conexao);
        AplicaMigracoes([](const QString& linha) { std::printf("%s\n", qPrintable(linha)); });
        UsuarioLogado.Id = 1;
        UsuarioLogado.IdEmpresa = 1;
        InstalaFramework();
        InstalaInterfaceQuery();
        const int empresa = UsuarioLogado.IdEmpresa;
        const QDate hoje = fuDataServidor();
        std::printf(
            "Parcelas: %s, posição em %s\n",
            qPrintable(
                fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM TITULO")).toString()),
            qPrintable(hoje.toString(QStringLiteral("dd/MM/yyyy"))));

        Mostra("Recebido e vencimentos, 24 meses",
               Melhor([&] { fuRecebimentosEVencimentos(empresa, hoje); }));
        Mostra("Parcelas vencidas por faixa de atraso",
               Melhor([&] { fuAtrasoPorFaixa(empresa, hoje); }));
        Mostra("Inadimplência, 12 meses", Melhor([&] { fuInadimplenciaPorMes(empresa, hoje); }));
        Mostra("Os dez contratos que mais devem",
               Melhor([&] { fuMaioresDevedores(empresa, hoje); }));
        Mostra("Painel inteiro (as quatro figuras)",
               Melhor([&] { fuLePainelRecebiveis(empresa, hoje); }));

        TFrmPainel tela;
        tela.show();
        Mostra("Tela: Atualizar (figuras, gráficos e grade pintados)", Melhor([&] {
                   tela.Atualiza();
                   tela.repaint();
               }));
        const QString pdf = QDir::temp().filePath(QStringLiteral("glebrano_painel_bench.pdf"));
        Mostra("PDF do painel (TRelPainel)", Melhor([&] {
                   TRelPainel relatorio;
                   relatorio.Prepara();
                   relatorio.GravaPDF(pdf);
               }));
    } catch (const EZfErro& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    return 0;
}
