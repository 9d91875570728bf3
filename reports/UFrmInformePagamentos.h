#pragma once

#include "reports/UFrmFiltroLote.h"
#include "reports/URelInformePagamentos.h"

#include <QString>

class QLineEdit;
class QSpinBox;

// "Informe de Pagamentos" of the Relatórios tab: the year, the lot filters
// and the folder; "Gerar Informes" writes one statement PDF per lot with a
// buyer that the filters keep (one per buyer of a lot that changed hands),
// then says how many lots it left out and why, and which payments no
// statement prints; it stays open on an error.
class TFrmInformePagamentos : public TFrmFiltroLote
{
    Q_OBJECT

public:
    explicit TFrmInformePagamentos(QWidget* parent = nullptr);

    QSpinBox* edAno = nullptr;
    QLineEdit* edPasta = nullptr;
    // What the last "Gerar Informes" wrote and left out.
    const TInformesGravados& Gravados() const { return m_gravados; }

    void accept() override;

private:
    void EscolhePasta();
    void GeraInformes();

    TInformesGravados m_gravados;
};
