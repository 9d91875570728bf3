// glebrano-relatorio: renders a report to PDF or xlsx without the screen.
//   glebrano-relatorio [--config FILE] --usuario LOGIN CLASS --saida FILE.pdf|FILE.xlsx
//                      [--filtro COLUMN=VALUE ...] [--periodo DD/MM/AAAA[-DD/MM/AAAA]]
// The rows are those of the signed-in user's company, as in the preview.
#include "banking/ZfUsuarioBanco.h"
#include "base/ZfException.h"
#include "base/ZfVersao.h"
#include "data/DMPrincipal.h"
#include "reports/ZfRelatorioArquivo.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// Returns the status so callers can end main with return Uso(); 2 marks a wrong command line.
int Uso()
{
    std::fputs("uso: glebrano-relatorio [--config ARQUIVO.ini] --usuario LOGIN CLASSE "
               "--saida ARQUIVO.pdf|ARQUIVO.xlsx [--filtro COLUNA=VALOR ...] "
               "[--periodo DD/MM/AAAA[-DD/MM/AAAA]]\n",
               stderr);
    return 2;
}

// Only the exact dd/MM/yyyy form, after trimming, is accepted. Anything else throws, and main then
// ends with status 1.
QDate Data(const QString& texto)
{
    const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        throw EZfErro(QStringLiteral("Data inválida: %1").arg(texto));
    return data;
}

void Erro(const QString& texto)
{
    std::fprintf(stderr, "glebrano-relatorio: %s\n", texto.toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    if (fuMostraVersao(argc, argv, "glebrano-relatorio"))
        return 0;
    // The filter dialogs are built but never shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before QApplication is built, because QApplication loads
    // the platform plugin when it is constructed.
    QApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments().mid(1);
    // The default settings file is glebrano.ini beside the executable; --config replaces it.
    QString config =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("glebrano.ini"));
    QString login;
    TPedidoRelatorio pedido;
    try {
        for (qsizetype i = 0; i < argumentos.size(); ++i) {
            const QString& a = argumentos[i];
            // An option given as the last argument has no value, so it falls through to the usage.
            const bool temValor = i + 1 < argumentos.size();
            if (a == QLatin1String("--config") && temValor) {
                config = argumentos[++i];
            } else if (a == QLatin1String("--usuario") && temValor) {
                login = argumentos[++i];
            } else if (a == QLatin1String("--saida") && temValor) {
                pedido.Saida = argumentos[++i];
            } else if (a == QLatin1String("--filtro") && temValor) {
                const QString filtro = argumentos[++i];
                const qsizetype igual = filtro.indexOf(QLatin1Char('='));
                // -1 (no '=') and 0 (an empty column) are refused. The value keeps everything
                // after the first '=', including further '=' signs and spaces, and it may be
                // empty.
                if (igual <= 0)
                    throw EZfErro(
                        QStringLiteral("Filtro inválido: %1 (use COLUNA=VALOR)").arg(filtro));
                pedido.Filtros.insert(filtro.left(igual).trimmed(), filtro.mid(igual + 1));
            } else if (a == QLatin1String("--periodo") && temValor) {
                // One date sets both ends of the period; two dates split at '-' set the start and
                // the end. A third piece is an error.
                const QStringList datas = argumentos[++i].split(QLatin1Char('-'));
                if (datas.size() > 2)
                    throw EZfErro(QStringLiteral("Período inválido: %1").arg(argumentos[i]));
                pedido.Inicio = Data(datas[0]);
                pedido.Fim = datas.size() == 2 ? Data(datas[1]) : pedido.Inicio;
            } else if (!a.startsWith(QLatin1String("--")) && pedido.Classe.isEmpty()) {
                pedido.Classe = a;
            } else {
                return Uso();
            }
        }
        if (login.isEmpty() || pedido.Classe.isEmpty() || pedido.Saida.isEmpty())
            return Uso();

        TDMPrincipal modulo;
        // DMPrincipal points at this stack module only while it lives. Both exits set it back to
        // null, so the global never outlasts the try block.
        DMPrincipal = &modulo;
        modulo.ConectaDBFireDac(config);
        EntraComoUsuario(login);
        // Progress lines go to standard error, one line per callback.
        GeraRelatorioArquivo(pedido, [](int feitas, int total) {
            std::fprintf(stderr, "%d/%d linhas\n", feitas, total);
        });
        DMPrincipal = nullptr;
        return 0;
    } catch (const EZfErro& erro) {
        Erro(erro.Mensagem());
    } catch (const std::exception& erro) {
        Erro(QString::fromUtf8(erro.what()));
    }
    DMPrincipal = nullptr;
    return 1;
}
