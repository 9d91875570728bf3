/*
 * Keeps a process-wide table from upper-cased screen names to factories, plus two replaceable
 * openers; names are stored without a leading T, and lookups work with or without it.
 */
#include "forms/ZfRegistroTelas.h"

#include "base/ZfException.h"

#include <QHash>

#include <utility>

namespace {

QHash<QString, TFabricaTela>& Registro()
{
    static QHash<QString, TFabricaTela> registro;
    return registro;
}

TAbridorTelas& Abridor()
{
    static TAbridorTelas abridor;
    return abridor;
}

TAbridorCliente& AbridorCliente()
{
    static TAbridorCliente abridor;
    return abridor;
}

QString Chave(const QString& nome)
{
    QString chave = nome.trimmed().toUpper();
    // The T is dropped only when the rest is registered, so "TFRMLOTE" and "FRMLOTE" both find
    // "FRMLOTE"; otherwise the whole upper-cased name is the key.
    if (chave.startsWith(QLatin1Char('T')) && Registro().contains(chave.mid(1)))
        return chave.mid(1);
    return chave;
}

[[noreturn]] void NaoConfigurado()
{
    throw EZfErro(
        QStringLiteral("Formulário não configurado para este sistema, contate o suporte!"));
}

} // namespace

void RegistraTela(const QString& nomeClasse, TFabricaTela fabrica)
{
    QString nome = nomeClasse.trimmed().toUpper();
    // One leading T is always removed, so a class named "TABELA" is stored as "ABELA".
    if (nome.startsWith(QLatin1Char('T')))
        nome.remove(0, 1);
    Registro().insert(nome, std::move(fabrica));
}

bool TelaRegistrada(const QString& nome)
{
    return Registro().contains(Chave(nome));
}

QWidget* CriaTela(const QString& nome, QWidget* dono)
{
    const auto fabrica = Registro().constFind(Chave(nome));
    if (fabrica == Registro().constEnd())
        NaoConfigurado();
    return (*fabrica)(dono);
}

void DefineAbridorTelas(TAbridorTelas abridor)
{
    Abridor() = std::move(abridor);
}

QWidget* AbreFormularioPorNome(const QString& nome, bool mostrarComoFilha)
{
    // Without an installed opener, the screen is created with no owner and mostrarComoFilha is
    // ignored.
    if (!Abridor())
        return CriaTela(nome, nullptr);
    return Abridor()(nome, mostrarComoFilha);
}

void DefineAbridorCliente(TAbridorCliente abridor)
{
    AbridorCliente() = std::move(abridor);
}

void AbreFormCliente(int idCliente)
{
    // Clients have no fallback: without an opener this throws the same "not configured" error.
    if (!AbridorCliente())
        NaoConfigurado();
    AbridorCliente()(idCliente);
}
