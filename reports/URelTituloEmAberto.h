#pragma once

#include "reports/ZfRelatorio.h"

// "Titulos Vencidos": the open installments due before today, one group per lot
// with its count and totals, the updated value with the fine and daily interest
// of the company's default Caixa account (refused, saying so, when the company
// has more than one, or none while installments are overdue).
class TRelTituloEmAberto : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelTituloEmAberto(QObject* dono = nullptr);

    std::unique_ptr<TFrmFiltroRelatorio> CriaFiltro(QWidget* dono) const override;

protected:
    void AntesAbrir() override;
    void AposAbrir() override;

private:
    int m_contasPadrao = 0;
};
