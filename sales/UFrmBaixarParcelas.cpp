/*
 * Builds the "Baixar Parcelas" dialog over the lot's data module. It shows how many installments
 * are ticked in QuTitulo and takes a paid total and a payment date. On the button, both go to
 * BaixaParcelas. The dialog is accepted only when ExecutaAcao reports that the call completed;
 * otherwise it stays open with what was entered.
 */
#include "sales/UFrmBaixarParcelas.h"

#include "data/DMPrincipal.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfEditNumerico.h"
#include "forms/ZfErrorDisplay.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TFrmBaixarParcelas::TFrmBaixarParcelas(TDmLote& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmBaixarParcelas"));
    setWindowTitle(QStringLiteral("Baixar Parcelas"));
    // How many installments are ticked: those are settled.
    edQtdParcelas = new QSpinBox(this);
    edQtdParcelas->setObjectName(QStringLiteral("edQtdParcelas"));
    // The range is opened to int's maximum so setValue never clamps the count. QSpinBox otherwise
    // stops at 99.
    edQtdParcelas->setRange(0, std::numeric_limits<int>::max());
    // The count is taken once, when the dialog is built, and is not refreshed afterwards.
    edQtdParcelas->setValue(static_cast<int>(fuParcelasMarcadas(*dm.QuTitulo).size()));
    // Read-only, without buttons and unable to take focus, it only displays the count.
    edQtdParcelas->setReadOnly(true);
    edQtdParcelas->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edQtdParcelas->setFocusPolicy(Qt::NoFocus);
    edValorPago = new TZfEditNumerico(this);
    edValorPago->setObjectName(QStringLiteral("edValorPago"));
    edValorPago->SetRound(true);
    edValorPago->SetRoundingDecimals(2);
    edDataPagamento = new TZfDateEdit(this);
    edDataPagamento->setObjectName(QStringLiteral("edDataPagamento"));
    // The day the money was received: today unless the clerk says otherwise.
    edDataPagamento->SetData(fuDataServidor());
    btBaixarParcelas = new QPushButton(QStringLiteral("Baixar Parcelas"), this);
    btBaixarParcelas->setObjectName(QStringLiteral("btBaixarParcelas"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Qtd. Parcelas:"), edQtdParcelas);
    campos->addRow(QStringLiteral("Valor Pago:"), edValorPago);
    campos->addRow(QStringLiteral("Data Pagamento:"), edDataPagamento);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(btBaixarParcelas, 0, Qt::AlignRight);

    connect(btBaixarParcelas, &QPushButton::clicked, this, [this] {
        const bool ok = ExecutaAcao([this] {
            double valor = 0;
            // If Valor fails to read a number, 0 is passed as the paid total; the date goes as the
            // editor holds it.
            BaixaParcelas(m_dm, edValorPago->Valor(valor) ? valor : 0, edDataPagamento->Data());
        });
        if (ok)
            accept();
    });
}
