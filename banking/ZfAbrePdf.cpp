#include "banking/ZfAbrePdf.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<void(const QString&)>& Abridor()
{
    static std::function<void(const QString&)> abridor;
    return abridor;
}

} // namespace

void AbreArquivoPdf(const QString& arquivo)
{
    if (Abridor())
        Abridor()(arquivo);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void DefineAbridorPdf(std::function<void(const QString& arquivo)> abridor)
{
    Abridor() = std::move(abridor);
}
