#pragma once

#include "reports/UFrmFiltroLote.h"

#include <QString>

#include <vector>

class QLineEdit;
class QSpinBox;

// "Informe de Pagamentos" of the Relatórios tab: the year, the lot filters
// and the folder; "Gerar Informes" writes one statement PDF per lot with a
// buyer that the filters keep, and stays open on an error.
class TFrmInformePagamentos : public TFrmFiltroLote
{
    Q_OBJECT

public:
    explicit TFrmInformePagamentos(QWidget* parent = nullptr);

    QSpinBox* edAno = nullptr;
    QLineEdit* edPasta = nullptr;
    // The files written by the last "Gerar Informes".
    const std::vector<QString>& Arquivos() const { return m_arquivos; }

    void accept() override;

private:
    void EscolhePasta();
    void GeraInformes();

    std::vector<QString> m_arquivos;
};
