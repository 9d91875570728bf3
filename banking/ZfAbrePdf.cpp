/*
 * Opens documents and folders through one process-wide function that tests can replace. When that
 * function is empty, the path goes to QDesktopServices as a local-file URL.
 */
#include "banking/ZfAbrePdf.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// A function-local static, created on the first call and shared by every caller.
std::function<bool(const QString&)>& Abridor()
{
    static std::function<bool(const QString&)> abridor;
    return abridor;
}

bool Abre(const QString& caminho)
{
    if (Abridor())
        return Abridor()(caminho);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

} // namespace

bool AbreArquivoPdf(const QString& arquivo)
{
    return Abre(arquivo);
}

bool AbrePasta(const QString& pasta)
{
    return Abre(pasta);
}

void DefineAbridorPdf(std::function<bool(const QString& caminho)> abridor)
{
    Abridor() = std::move(abridor);
}
