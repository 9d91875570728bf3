#pragma once

#include "banking/ZfProgressoBanco.h"

#include <QPointer>

class QWidget;
class TFrmZfProgresso;

// Progress of a bank flow in the progress dialog, shown for stages of more
// than one step and closed when this object ends (also after an error).
class TProgressoTela : public TProgressoBanco
{
public:
    explicit TProgressoTela(QWidget* dono);
    ~TProgressoTela() override;
    TProgressoTela(const TProgressoTela&) = delete;
    TProgressoTela& operator=(const TProgressoTela&) = delete;

    void Inicia(const QString& processo, int itens) override;
    void Avanca(const QString& tarefa) override;

private:
    QWidget* m_dono;
    QPointer<TFrmZfProgresso> m_dialogo;
};
