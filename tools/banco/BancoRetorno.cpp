#include "tools/banco/BancoRetorno.h"

#include "banking/UDmRetornoBancario.h"
#include "banking/ZfProgressoRetorno.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {

// The run's progress as lines on standard error: each file and the stages.
class TProgressoLinhas : public TProgressoRetorno
{
public:
    void Inicia(int) override {}
    void Geral(const QString& tarefa) override
    {
        if (tarefa != QLatin1String("Progresso Geral"))
            std::fprintf(stderr, "%s\n", qPrintable(tarefa));
    }
    void Titulos(const QString& processo, int quantidade) override
    {
        std::fprintf(stderr, "%s (%d)\n", qPrintable(processo), quantidade);
    }
    void Titulo() override {}
};

QString Dinheiro(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

} // namespace

int ExecutarRetorno(const TArgumentos& argumentos)
{
    TDmRetornoBancario dm;
    dm.CarregaBanco(QStringLiteral("104"));
    QStringList arquivos;
    for (const std::string& argumento : argumentos) {
        if (argumento.rfind("--", 0) == 0)
            throw EUsoInvalido("Opção desconhecida: " + argumento);
        arquivos << QFileInfo(QString::fromStdString(argumento)).absoluteFilePath();
    }
    if (arquivos.isEmpty())
        arquivos = dm.ListaArquivos();
    TProgressoLinhas progresso;
    const auto resumos = dm.ProcessarRetorno(QStringLiteral("104"), arquivos, progresso);
    TResumoArquivoRetorno total;
    for (const TResumoArquivoRetorno& r : resumos) {
        if (r.JaProcessado) {
            std::printf("%s: já processado em %s, ignorado\n", qPrintable(r.Arquivo),
                        qPrintable(r.ProcessadoEm));
            continue;
        }
        std::printf("%s: %d eventos, %d pagamentos (%s), %d parcelas baixadas (%s), "
                    "%d boletos baixados pelo banco, %d não localizados, %d já registrados\n",
                    qPrintable(r.Arquivo), r.Eventos, r.Pagamentos,
                    qPrintable(Dinheiro(r.ValorPago)), r.ParcelasBaixadas,
                    qPrintable(Dinheiro(r.ValorBaixado)), r.BoletosBaixados, r.NaoLocalizados,
                    r.JaRegistrados);
        if (!r.RejeicaoBanco.isEmpty())
            std::printf("%s: %s\n", qPrintable(r.Arquivo), qPrintable(r.RejeicaoBanco));
        total.Eventos += r.Eventos;
        total.Pagamentos += r.Pagamentos;
        total.ParcelasBaixadas += r.ParcelasBaixadas;
        total.BoletosBaixados += r.BoletosBaixados;
        total.NaoLocalizados += r.NaoLocalizados;
        total.JaRegistrados += r.JaRegistrados;
        total.ValorPago += r.ValorPago;
        total.ValorBaixado += r.ValorBaixado;
    }
    std::printf("Total: %zu arquivos, %d eventos, %d pagamentos (%s), %d parcelas baixadas (%s), "
                "%d boletos baixados pelo banco, %d não localizados, %d já registrados\n",
                resumos.size(), total.Eventos, total.Pagamentos,
                qPrintable(Dinheiro(total.ValorPago)), total.ParcelasBaixadas,
                qPrintable(Dinheiro(total.ValorBaixado)), total.BoletosBaixados,
                total.NaoLocalizados, total.JaRegistrados);
    return 0;
}
