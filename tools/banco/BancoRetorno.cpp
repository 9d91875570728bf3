/*
 * Processes bank "104" return files. The files are those named as arguments, or else those listed
 * by the data module. ProcessarRetorno runs them with progress as lines on standard error. The
 * run's summary and the bank's rejections are then printed to standard output.
 */
#include "tools/banco/BancoRetorno.h"

#include "banking/UDmRetornoBancario.h"
#include "banking/ZfProgressoRetorno.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// The run's progress as lines on standard error: each file and the stages.
class TProgressoLinhas : public TProgressoRetorno
{
public:
    // Only task names and title stage counts are printed; the start count and each title's step
    // are ignored.
    void Inicia(int) override {}
    void Geral(const QString& tarefa) override
    {
        // The generic "Progresso Geral" label is skipped; every other task is printed.
        if (tarefa != QLatin1String("Progresso Geral"))
            std::fprintf(stderr, "%s\n", qPrintable(tarefa));
    }
    void Titulos(const QString& processo, int quantidade) override
    {
        std::fprintf(stderr, "%s (%d)\n", qPrintable(processo), quantidade);
    }
    void Titulo() override {}
};

} // namespace

int ExecutarRetorno(const TArgumentos& argumentos)
{
    TDmRetornoBancario dm;
    // The bank is loaded before the file list is built and the files processed.
    dm.CarregaBanco(QStringLiteral("104"));
    QStringList arquivos;
    for (const std::string& argumento : argumentos) {
        // Any argument beginning with "--" is refused; every other argument is a file path, made
        // absolute.
        if (argumento.rfind("--", 0) == 0)
            throw EUsoInvalido("Opção desconhecida: " + argumento);
        arquivos << QFileInfo(QString::fromStdString(argumento)).absoluteFilePath();
    }
    // No file argument means every file that ListaArquivos returns.
    if (arquivos.isEmpty())
        arquivos = dm.ListaArquivos();
    TProgressoLinhas progresso;
    const auto resumos = dm.ProcessarRetorno(QStringLiteral("104"), arquivos, progresso);
    for (const QString& linha : TDmRetornoBancario::ResumoDaExecucao(resumos))
        std::printf("%s\n", qPrintable(linha));
    const QString rejeicoes = TDmRetornoBancario::RejeicoesDoBanco(resumos);
    if (!rejeicoes.isEmpty())
        std::printf("%s\n", qPrintable(rejeicoes));
    // Status 0 even when the bank rejected titles; the rejections appear only in the output.
    return 0;
}
