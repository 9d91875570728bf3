/*
 * Sets a flag column to "1" or "0" over a run of query rows while a progress dialog counts them.
 * The position is saved first, and finaliza restores it on both the normal and the exception exit.
 */
#include "forms/ZfSelecao.h"

#include "data/ZfQuery.h"
#include "forms/UFrmZfProgresso.h"

#include <QApplication>

#include <memory>

namespace {

// Marks up to limite rows from the current one; a negative limite means to the end.
void Marca(TZfQuery& query, const QString& campo, bool marca, int itensProgresso, int limite,
           bool doInicio)
{
    // Suspends the bound controls; the restore resumes them completely.
    const TZfPosicao posicao = SalvaPosicao(query);
    auto progresso = std::make_unique<TFrmZfProgresso>(QApplication::activeWindow());
    // The global FrmZfProgresso points at the dialog only while the loop runs; finaliza deletes
    // the dialog and then clears it.
    FrmZfProgresso = progresso.get();
    const auto finaliza = [&] {
        RestauraPosicao(query, posicao);
        progresso.reset();
        FrmZfProgresso = nullptr;
    };
    try {
        progresso->setWindowTitle(marca ? QStringLiteral("Selecionando Todos...")
                                        : QStringLiteral("Desmarcando Todos..."));
        progresso->ProcessoEmAndamento(itensProgresso);
        if (doInicio)
            query.First();
        const QString valor = marca ? QStringLiteral("1") : QStringLiteral("0");
        // Stops at the end of the data, at a RecNo of zero or less, or after limite rows; from
        // prMarcaProximos with quantidade 3, the current row and the next two are marked.
        for (int feitos = 0; !query.Eof() && query.RecNo() > 0 && (limite < 0 || feitos < limite);
             ++feitos) {
            progresso->Incrementa();
            // Edit is called only when the row is not already being edited or inserted, so a
            // pending insert is posted with the flag.
            if (query.State() != dsEdit && query.State() != dsInsert)
                query.Edit();
            query.FieldByName(campo).SetAsString(valor);
            query.Post();
            query.Next();
        }
    } catch (...) {
        finaliza();
        throw;
    }
    finaliza();
}

} // namespace

void prMarcaTodos(TZfQuery& query, const QString& campo, bool marca)
{
    Marca(query, campo, marca, query.RecordCount(), -1, true);
}

void prMarcaProximos(TZfQuery& query, const QString& campo, bool marca, int quantidade)
{
    Marca(query, campo, marca, quantidade, quantidade, false);
}
