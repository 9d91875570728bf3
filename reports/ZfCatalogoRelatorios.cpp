/*
 * Keeps one table that maps report class names to factories. The table is used to create a report
 * by name, to list the names, and to register each report as a preview screen. Four other dialogs
 * are registered next to them.
 */
#include "reports/ZfCatalogoRelatorios.h"

#include "base/ZfException.h"
#include "forms/ZfRegistroTelas.h"
#include "reports/UFrmAuditoria.h"
#include "reports/UFrmDimob.h"
#include "reports/UFrmInformePagamentos.h"
#include "reports/UFrmPainel.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/URelBoletoEmitido.h"
#include "reports/URelClientes.h"
#include "reports/URelFichaLote.h"
#include "reports/URelLotes.h"
#include "reports/URelPainel.h"
#include "reports/URelRetornoBancario.h"
#include "reports/URelTituloEmAberto.h"
#include "reports/URelTituloSintetico.h"
#include "reports/URelTituloTransferencia.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using TFabricaRelatorio = std::function<std::unique_ptr<TZfRelatorio>()>;

// The name is passed as text apart from the type, so it must be spelled like the class for lookups
// to find it.
template <typename T> std::pair<QString, TFabricaRelatorio> Classe(const char* nome)
{
    return {QString::fromLatin1(nome), [] {
                return std::make_unique<T>();
            }};
}

const std::vector<std::pair<QString, TFabricaRelatorio>>& Catalogo()
{
    // The table is built once, on the first call. Its order is both the listing order and the
    // order lookups try.
    static const std::vector<std::pair<QString, TFabricaRelatorio>> catalogo = {
        Classe<TRelTituloEmAberto>("TRelTituloEmAberto"),
        Classe<TRelTituloSintetico>("TRelTituloSintetico"),
        Classe<TRelTituloTransferencia>("TRelTituloTransferencia"),
        Classe<TRelLotes>("TRelLotes"),
        Classe<TRelRetornoBancario>("TRelRetornoBancario"),
        Classe<TRelBoletoEmitido>("TRelBoletoEmitido"),
        Classe<TRelClientes>("TRelClientes"),
        Classe<TRelFichaLote>("TRelFichaLote"),
        Classe<TRelPainel>("TRelPainel"),
    };
    return catalogo;
}

} // namespace

std::unique_ptr<TZfRelatorio> CriaRelatorio(const QString& classe)
{
    // Both comparisons ignore case and the first entry that matches wins; for example "rellotes"
    // matches "TRelLotes" through mid(1), which drops the first character.
    for (const auto& [nome, fabrica] : Catalogo())
        if (nome.compare(classe, Qt::CaseInsensitive) == 0 ||
            nome.mid(1).compare(classe, Qt::CaseInsensitive) == 0)
            return fabrica();
    throw EZfErro(QStringLiteral("Relatório %1 não existe.").arg(classe));
}

QStringList ClassesRelatorios()
{
    QStringList classes;
    for (const auto& item : Catalogo())
        classes << item.first;
    return classes;
}

void RegistraRelatorios()
{
    for (const auto& [nome, fabrica] : Catalogo())
        RegistraTela(nome, [fabrica = fabrica](QWidget* dono) -> QWidget* {
            return new TFrmRelPrevia(fabrica(), dono);
        });
    RegistraTela(QStringLiteral("TFrmInformePagamentos"),
                 [](QWidget* dono) { return new TFrmInformePagamentos(dono); });
    RegistraTela(QStringLiteral("TFrmDimob"), [](QWidget* dono) { return new TFrmDimob(dono); });
    RegistraTela(QStringLiteral("TFrmPainel"), [](QWidget* dono) { return new TFrmPainel(dono); });
    RegistraTela(QStringLiteral("TFrmAuditoria"),
                 [](QWidget* dono) { return new TFrmAuditoria(dono); });
}
