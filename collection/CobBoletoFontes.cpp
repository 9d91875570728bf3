/*
 * Chooses the families a template font is drawn with. Only the source family gets the shipped
 * faces put in front of it. Those faces are registered with Qt's font database once per process;
 * if either face fails to load, the template's own family is used alone.
 */
#include "collection/CobBoletoFontes.h"

#include <QFontDatabase>
#include <QString>

namespace {

// The family the shipped faces are made from, and their own family name.
constexpr char FamiliaDeOrigem[] = "DejaVu Sans";
constexpr char FamiliaPreparada[] = "DejaVu Sans Boleto";

bool RegistrarFacesPreparadas()
{
    bool registradas = true;
    // The result is tested after each call, so every face is tried even after one fails.
    for (const char* face :
         {":/cobranca/fontes/DejaVuSansBoleto.ttf", ":/cobranca/fontes/DejaVuSansBoleto-Bold.ttf"})
        registradas =
            QFontDatabase::addApplicationFont(QString::fromLatin1(face)) >= 0 && registradas;
    return registradas;
}

} // namespace

QStringList FamiliasDaFonte(const std::string& fonte)
{
    const QString familia = QString::fromStdString(fonte);
    if (fonte != FamiliaDeOrigem)
        return {familia};
    static const bool preparadas = RegistrarFacesPreparadas();
    if (!preparadas)
        return {familia};
    return {QString::fromLatin1(FamiliaPreparada), familia};
}
