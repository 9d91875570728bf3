#pragma once

// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfReajuste.h"
#endif

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TZfFiltro;

// "Reajuste de Parcelas": the index, the reference month and the lots
// (filters of the lot screen; by default only the contracts with their
// anniversary in the month); "Visualizar" shows per lot the factor, the
// installments with their old and new values, those left for an open
// boleto and the lot's new total, and the lots left out with the reason;
// "Aplicar Reajuste" confirms the factor and readjusts the lots shown that
// were not left out, one transaction per lot, and ends with a summary of the
// lots applied and of those that failed.
class TFrmReajusteParcelas : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmReajusteParcelas(QWidget* parent = nullptr);

    QComboBox* cbIndice = nullptr;
    QLineEdit* edMesReferencia = nullptr;
    QCheckBox* ckAniversariantes = nullptr;
    QWidget* pnFiltro = nullptr;
    TZfFiltro* FcContrato = nullptr;
    TZfFiltro* FcQuadra = nullptr;
    TZfFiltro* FcLote = nullptr;
    TZfFiltro* FcCPF_CNPJ = nullptr;
    TZfFiltro* FcNome = nullptr;
    QPushButton* btVisualizar = nullptr;
    QPushButton* btAplicar = nullptr;
    QTreeWidget* tvPrevia = nullptr;
    QLabel* lbResumo = nullptr;

    void btVisualizarClick();
    void btAplicarClick();
    const TPreviaReajuste& Previa() const { return m_previa; }

private:
    TPedidoReajuste Pedido() const;
    void MostraPrevia();
    void LimpaPrevia();

    TPreviaReajuste m_previa;
};
