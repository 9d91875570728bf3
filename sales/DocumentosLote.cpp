#include "sales/DocumentosLote.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/URelDeclaracaoQuitacao.h"
#include "reports/URelInformePagamentos.h"
#include "sales/UDmLote.h"

#include <QInputDialog>
#include <QScopeGuard>

#include <memory>

namespace {

// The current installment differs from the stored one (selection marks aside).
bool LinhaAlterada(const TZfQuery& query)
{
    if (query.UpdateStatus() == usInserted)
        return true;
    for (int i = 0; i < query.FieldCount(); ++i)
        if (query.Fields(i).Gravavel() && query.Fields(i).Mudou())
            return true;
    return false;
}

// The lot's columns printed in the documents (the totals worked out on
// opening are not printed).
bool LoteAlterado(const TZfQuery& lote)
{
    if (lote.IsEmpty() || lote.UpdateStatus() == usInserted)
        return true;
    for (const char* campo : {"ID_CLIENTE", "CONTRATO", "QUADRA", "LOTE", "DATA_COMPRA",
                              "VALOR_ORIGINAL", "VALOR_ENTRADA"})
        if (lote.FieldByName(QLatin1String(campo)).Mudou())
            return true;
    return false;
}

bool ParcelasAlteradas(TZfQuery& titulo)
{
    const TZfPosicao posicao = SalvaPosicao(titulo);
    titulo.DisableControls();
    const auto restaura = qScopeGuard([&] {
        titulo.EnableControls();
        RestauraPosicao(titulo, posicao);
    });
    for (titulo.First(); !titulo.Eof(); titulo.Next())
        if (LinhaAlterada(titulo))
            return true;
    return false;
}

// The documents come from the database: unsaved changes would not show in them.
int LoteGravado(TDmLote& dm)
{
    PostaSeEditando(*dm.QuTitulo);
    const TZfQuery& lote = *dm.QuLote;
    if (LoteAlterado(lote) || ParcelasAlteradas(*dm.QuTitulo))
        throw EZfErro(QStringLiteral("Salve o lote antes de emitir o documento: ele sai dos dados "
                                     "gravados do lote e das parcelas."));
    return lote.FieldByName(QStringLiteral("ID")).AsInteger();
}

void MostraPrevia(std::unique_ptr<TZfRelatorio> relatorio, QWidget* dono)
{
    TFrmRelPrevia previa(std::move(relatorio), dono);
    previa.exec();
}

} // namespace

void MostraInformePagamentos(TDmLote& dm, QWidget* dono)
{
    const int idLote = LoteGravado(dm);
    bool ok = false;
    const int ano = QInputDialog::getInt(dono, QStringLiteral("Informe de Pagamentos"),
                                         QStringLiteral("Ano dos pagamentos:"),
                                         fuDataServidor().year() - 1, 1900, 9999, 1, &ok);
    if (!ok)
        return;
    auto relatorio = std::make_unique<TRelInformePagamentos>();
    relatorio->DefineLote(idLote, ano);
    relatorio->Prepara();
    MostraPrevia(std::move(relatorio), dono);
}

void MostraDeclaracaoQuitacao(TDmLote& dm, QWidget* dono)
{
    auto relatorio = std::make_unique<TRelDeclaracaoQuitacao>();
    relatorio->DefineLote(LoteGravado(dm));
    relatorio->Prepara();
    MostraPrevia(std::move(relatorio), dono);
}
