#pragma once

#include "forms/UZfForm.h"

#include <QString>

class QAction;
class TDmBaixaManualRetorno;

// Base of the two manual-settlement screens: a query-kind record form over
// the paid return events with an editable grid (Enter moves to the next
// cell), where block, lot and installment are typed or picked with
// "Localizar Parcela", and the toolbar action that settles them.
class TFrmBaixaManualRetorno : public TZfForm
{
    Q_OBJECT

public:
    QAction* acBaixar = nullptr;
    QAction* acLocalizarParcela = nullptr;
    TDmBaixaManualRetorno* Dm = nullptr;

    // Settles the filled-in rows and shows the message; a row whose
    // installment is not identified stops it before anything changes, with
    // the rows named. Moving a payment from the installment it settles onto
    // another is asked first ("Atenção!", Yes/No).
    void Baixar();
    // The record search for the current payment row: the lot by its
    // contract (or client), then its installment.
    void LocalizarParcela();

protected:
    // `condicao` restricts the events; `acao` and `sucesso` are the action's
    // caption and the message shown after it.
    TFrmBaixaManualRetorno(const QString& condicao, const QString& acao, const QString& sucesso,
                           QWidget* parent);
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString m_sucesso;
};
