/*
 * Prints the lot's documents from the database, after checking that nothing on screen differs from
 * what is stored. LoteGravado posts any open installment edit. It then rejects a changed lot or
 * installment and returns the lot ID that both reports take. The payment statement first asks the
 * year, fetches the statements, shows their warnings and lets the clerk choose the buyer when
 * there are several. Each report is prepared and then handed, with ownership, to the modal
 * preview.
 */
#include "sales/DocumentosLote.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "reports/UFrmRelPrevia.h"
#include "reports/URelDeclaracaoQuitacao.h"
#include "reports/URelInformePagamentos.h"
#include "sales/UDmLote.h"

#include <QInputDialog>
#include <QScopeGuard>
#include <QStringList>

#include <memory>

namespace {

// The current installment differs from the stored one (selection marks aside).
bool LinhaAlterada(const TZfQuery& query)
{
    // An inserted row exists only in the cache, so it always counts as changed.
    if (query.UpdateStatus() == usInserted)
        return true;
    // Only Gravavel fields are compared, matching the check used before issuing boletos.
    for (int i = 0; i < query.FieldCount(); ++i)
        if (query.Fields(i).Gravavel() && query.Fields(i).Mudou())
            return true;
    return false;
}

// The lot's columns printed in the documents (the totals worked out on
// opening are not printed).
bool LoteAlterado(const TZfQuery& lote)
{
    // An empty lot counts as changed, so LoteGravado refuses it before reading an ID from it.
    if (lote.IsEmpty() || lote.UpdateStatus() == usInserted)
        return true;
    for (const char* campo : {"ID_CLIENTE", "CONTRATO", "QUADRA", "LOTE", "DATA_COMPRA",
                              "VALOR_ORIGINAL", "VALOR_ENTRADA"})
        if (lote.FieldByName(QLatin1String(campo)).Mudou())
            return true;
    return false;
}

// Returns at the first changed installment; the scope guard then re-enables the controls and
// restores the saved position.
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
    // Posting first makes an open edit visible to Mudou, so it is refused instead of being left
    // out of the document.
    PostaSeEditando(*dm.QuTitulo);
    const TZfQuery& lote = *dm.QuLote;
    if (LoteAlterado(lote) || ParcelasAlteradas(*dm.QuTitulo))
        throw EZfErro(QStringLiteral("Salve o lote antes de emitir o documento: ele sai dos dados "
                                     "gravados do lote e das parcelas."));
    return lote.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Takes ownership of the report; it lives until the modal preview closes.
void MostraPrevia(std::unique_ptr<TZfRelatorio> relatorio, QWidget* dono)
{
    TFrmRelPrevia previa(std::move(relatorio), dono);
    previa.exec();
}

} // namespace

namespace {

// The statement of the year's buyer; a lot that changed hands in the year
// has one per buyer: the clerk chooses whose.
bool EscolheInforme(const TInformesDoLote& informes, QWidget* dono, TInformePagamentos& escolhido)
{
    // A single statement needs no choice and skips the dialog. The caller has already refused an
    // empty list.
    if (informes.Informes.size() == 1) {
        escolhido = informes.Informes.front();
        return true;
    }
    QStringList compradores;
    for (const TInformePagamentos& informe : informes.Informes)
        compradores << QStringLiteral("%1 (%2 a %3)")
                           .arg(informe.Lote.ClienteNome,
                                informe.Inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                informe.Fim.toString(QStringLiteral("dd/MM/yyyy")));
    // The list is not editable, so any accepted answer is one of the labels built above.
    bool ok = false;
    const QString comprador =
        QInputDialog::getItem(dono, QStringLiteral("Informe de Pagamentos"),
                              QStringLiteral("O lote mudou de comprador no ano. Informe de:"),
                              compradores, 0, false, &ok);
    if (!ok)
        return false;
    // The labels were built in the order of Informes, so a label's position is the index of its
    // statement.
    escolhido = informes.Informes.at(static_cast<std::size_t>(compradores.indexOf(comprador)));
    return true;
}

} // namespace

void MostraInformePagamentos(TDmLote& dm, QWidget* dono)
{
    const int idLote = LoteGravado(dm);
    bool ok = false;
    // The default is the year before the server's current year, within 1900 to 9999.
    const int ano = QInputDialog::getInt(dono, QStringLiteral("Informe de Pagamentos"),
                                         QStringLiteral("Ano dos pagamentos:"),
                                         fuDataServidor().year() - 1, 1900, 9999, 1, &ok);
    if (!ok)
        return;
    const TInformesDoLote informes = fuInformesPagamentos(idLote, ano);
    // Motivo carries the reason given for there being no statement, for example a year outside the
    // contract.
    if (informes.Informes.empty())
        throw EZfErro(QStringLiteral("Não há informe de %1 para este lote: %2.")
                          .arg(ano)
                          .arg(informes.Motivo));
    // Warnings are shown but do not stop the statement.
    if (!informes.Avisos.isEmpty())
        MostraAviso(informes.Avisos.join(QLatin1Char('\n')));
    TInformePagamentos informe;
    if (!EscolheInforme(informes, dono, informe))
        return;
    auto relatorio = std::make_unique<TRelInformePagamentos>();
    relatorio->DefineInforme(informe);
    relatorio->Prepara();
    MostraPrevia(std::move(relatorio), dono);
}

void MostraDeclaracaoQuitacao(TDmLote& dm, QWidget* dono)
{
    auto relatorio = std::make_unique<TRelDeclaracaoQuitacao>();
    // If LoteGravado throws here, the unique_ptr frees the report that was not yet shown.
    relatorio->DefineLote(LoteGravado(dm));
    relatorio->Prepara();
    MostraPrevia(std::move(relatorio), dono);
}
