#pragma once

#include "forms/UZfForm.h"

#include <QString>

class QAction;
class TDmBaixaManualRetorno;

// Base of the two manual-settlement screens: a query-kind record form over
// the paid return events with an editable grid (Enter moves to the next
// cell), where block, lot and installment are typed, and the toolbar action
// that settles them.
class TFrmBaixaManualRetorno : public TZfForm
{
    Q_OBJECT

public:
    QAction* acBaixar = nullptr;
    TDmBaixaManualRetorno* Dm = nullptr;

    // Settles the completed rows and shows the message (and the rows whose
    // installment was not found); moving a payment from the installment it
    // settles onto another is asked first ("Atenção!", Yes/No).
    void Baixar();

protected:
    // `condicao` restricts the events; `acao` and `sucesso` are the action's
    // caption and the message shown after it.
    TFrmBaixaManualRetorno(const QString& condicao, const QString& acao, const QString& sucesso,
                           QWidget* parent);
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString m_sucesso;
};
