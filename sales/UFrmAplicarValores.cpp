/*
 * Builds the "Aplicar Valores" dialog: a money field rounded to two decimals and a button that
 * passes the typed value, with the lot's data module, to AplicaValorSelecionadas. The dialog
 * closes only when that call completes.
 */
#include "sales/UFrmAplicarValores.h"

#include "forms/ZfEditNumerico.h"
#include "forms/ZfErrorDisplay.h"
#include "sales/ParcelasLote.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAplicarValores::TFrmAplicarValores(TDmLote& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmAplicarValores"));
    setWindowTitle(QStringLiteral("Aplicar Valores"));
    edValorParcela = new TZfEditNumerico(this);
    edValorParcela->setObjectName(QStringLiteral("edValorParcela"));
    edValorParcela->SetRound(true);
    edValorParcela->SetRoundingDecimals(2);
    btAplicar = new QPushButton(QStringLiteral("Alterar Valor das Parcelas Selecionadas"), this);
    btAplicar->setObjectName(QStringLiteral("btAplicar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Valor Parcela"), edValorParcela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(btAplicar, 0, Qt::AlignRight);

    connect(btAplicar, &QPushButton::clicked, this, [this] {
        // ExecutaAcao runs the change and reports whether it completed. The dialog is accepted
        // only on true, so after a failure it stays open with the value still typed.
        const bool ok = ExecutaAcao([this] {
            double valor = 0;
            // When Valor returns false, 0 is applied in place of a typed value.
            AplicaValorSelecionadas(m_dm, edValorParcela->Valor(valor) ? valor : 0);
        });
        if (ok)
            accept();
    });
}
