/*
 * Builds the installment dialog over the lot query of a TDmLote. The first due date and the count
 * are read from the lot and written back on each edit through GravaNoLote. The proposed
 * installment value is worked out again whenever the count changes, until the clerk types a value
 * of his own. The button runs Gerar, which writes the lot once more and passes the date, the count
 * and the typed value to GeraParcelas. The dialog is accepted only when ExecutaAcao reports that
 * Gerar ran without error.
 */
#include "sales/UFrmGerarParcelas.h"

#include "data/ZfFormato.h"
#include "data/ZfQuery.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfEditNumerico.h"
#include "forms/ZfErrorDisplay.h"
#include "sales/ParcelasLote.h"
#include "sales/UDmLote.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

double ValorDigitado(const TZfEditNumerico& edit)
{
    // When Valor reports failure, for example on empty or unreadable text, the value passed on is
    // 0 and not whatever Valor left in valor.
    double valor = 0;
    return edit.Valor(valor) ? valor : 0;
}

} // namespace

TFrmGerarParcelas::TFrmGerarParcelas(TDmLote& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmGerarParcelas"));
    setWindowTitle(QStringLiteral("Gerar Parcelamento"));

    edPrimeiraParcela = new TZfDateEdit(this);
    edPrimeiraParcela->setObjectName(QStringLiteral("edPrimeiraParcela"));
    edQuantidadeParcelas = new QSpinBox(this);
    edQuantidadeParcelas->setObjectName(QStringLiteral("edQuantidadeParcelas"));
    // Zero is inside the range, so a count of 0 can reach GravaNoLote and Gerar.
    edQuantidadeParcelas->setRange(0, 999);
    edQuantidadeParcelas->setSingleStep(1);
    edValorParcela = new TZfEditNumerico(this);
    edValorParcela->setObjectName(QStringLiteral("edValorParcela"));
    edValorParcela->SetRound(true);
    edValorParcela->SetRoundingDecimals(2);
    btGerarParcelas = new QPushButton(QStringLiteral("Gerar Parcelas"), this);
    btGerarParcelas->setObjectName(QStringLiteral("btGerarParcelas"));

    const TZfQuery& lote = *m_dm.QuLote;
    edPrimeiraParcela->SetData(
        lote.FieldByName(QStringLiteral("DATA_PRIMEIRA_PARCELA")).AsDateTime().date());
    edQuantidadeParcelas->setValue(
        lote.FieldByName(QStringLiteral("QUANTIDADE_PARCELAS")).AsInteger());

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Primeira Parcela:"), edPrimeiraParcela);
    campos->addRow(QStringLiteral("Quantidade Parcelas:"), edQuantidadeParcelas);
    campos->addRow(QStringLiteral("Valor Parcela"), edValorParcela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(btGerarParcelas, 0, Qt::AlignRight);

    // setText does not emit textEdited, so filling the proposal here or on a count change never
    // sets m_valorDigitado; only the clerk's typing does.
    PropoeValor();
    // Bound to the lot: what is typed stays in the lot.
    connect(edPrimeiraParcela, &TZfDateEdit::Editado, this,
            [this] { ExecutaAcao([this] { GravaNoLote(); }); });
    connect(edQuantidadeParcelas, &QSpinBox::valueChanged, this, [this] {
        // The lot is written before the proposal is worked out again, so QUANTIDADE_PARCELAS
        // already holds the new count by the time fuValorParcelaProposto is asked for it.
        ExecutaAcao([this] {
            GravaNoLote();
            PropoeValor();
        });
    });
    // A value the clerk typed is his: the proposal no longer follows the quantity.
    connect(edValorParcela, &QLineEdit::textEdited, this, [this] { m_valorDigitado = true; });
    connect(btGerarParcelas, &QPushButton::clicked, this, [this] {
        if (ExecutaAcao([this] { Gerar(); }))
            accept();
    });
}

void TFrmGerarParcelas::GravaNoLote()
{
    TZfQuery& lote = *m_dm.QuLote;
    const QDate data = edPrimeiraParcela->Data();
    TZfField& primeira = lote.FieldByName(QStringLiteral("DATA_PRIMEIRA_PARCELA"));
    TZfField& quantidade = lote.FieldByName(QStringLiteral("QUANTIDADE_PARCELAS"));
    // An empty or invalid date is stored as NULL, and a valid one as the start of that day.
    const QVariant novaData = data.isValid() ? QVariant(data.startOfDay()) : QVariant();
    const bool mesmaData = primeira.AsDateTime().date() == data;
    // Returns early only when the date is the same and the count is equal and not NULL. A NULL
    // count is still written even if it reads as the same number as the spin box.
    if (mesmaData && quantidade.AsInteger() == edQuantidadeParcelas->value() &&
        !quantidade.IsNull())
        return;
    // Reached only when something differs, so opening the dialog and changing nothing never puts
    // the lot into edit.
    lote.EditaSeNecessario();
    // The date is written only when the day changed, so a stored time of day on an unchanged date
    // is kept.
    if (!mesmaData)
        primeira.SetValue(novaData);
    quantidade.SetValue(edQuantidadeParcelas->value());
}

void TFrmGerarParcelas::PropoeValor()
{
    // Once the clerk has typed a value, changes to the count leave it alone.
    if (m_valorDigitado)
        return;
    const double proposto = fuValorParcelaProposto(m_dm, edQuantidadeParcelas->value());
    // A proposal of zero or less leaves the field empty, and ValorDigitado then passes 0 to
    // GeraParcelas.
    edValorParcela->setText(
        proposto > 0 ? ZfFormato::FormataNumero(proposto, QStringLiteral("0.00")) : QString());
}

void TFrmGerarParcelas::Gerar()
{
    // Writes the lot again, so Gerar uses what is on screen even if no edit signal came from the
    // last change. Nothing is written when the values already match.
    GravaNoLote();
    const TZfField& primeira = m_dm.QuLote->FieldByName(QStringLiteral("DATA_PRIMEIRA_PARCELA"));
    // A NULL first due date is passed as an invalid QDateTime, not as whatever AsDateTime yields
    // for NULL.
    GeraParcelas(m_dm, primeira.IsNull() ? QDateTime() : primeira.AsDateTime(),
                 edQuantidadeParcelas->value(), ValorDigitado(*edValorParcela));
}
