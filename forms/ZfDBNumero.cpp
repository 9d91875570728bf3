/*
 * Numeric edit tied to a field. Mostra limits the integer digits to the field's column and shows
 * the plain value while focused, or DisplayText otherwise. Each user edit goes to Grava, which
 * clears the field when the text is empty or writes the trimmed text when it parses as a number. A
 * TZfVerificacaoSaida checks the text on leaving and reports "Número inválido!" through
 * MostraErro. Focus events call Mostra to switch between the two presentations.
 */
#include "forms/ZfDBNumero.h"

#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfVerificacaoSaida.h"

#include <QFocusEvent>

namespace {

// Decimals a display format shows ("###,##0.00" shows 2).
int CasasDoFormato(const QString& formato)
{
    // Only the text before the first ';' is read, so "#,##0.00;-#,##0.00" gives 2.
    const QString secao = formato.section(QLatin1Char(';'), 0, 0);
    const qsizetype ponto = secao.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    int casas = 0;
    // Both '0' and '#' count after the point, so "0.0#" gives 2.
    for (qsizetype i = ponto + 1; i < secao.size(); ++i)
        if (secao.at(i) == u'0' || secao.at(i) == u'#')
            ++casas;
    return casas;
}

// Integer digits the field's column holds: a DECIMAL its declared digits, a
// DOUBLE the digits it keeps exactly beside the decimals shown.
int DigitosDoCampo(const TZfField& campo)
{
    // A DECIMAL(10,2) gives 10 - 2 = 8 integer digits.
    if (campo.Precision() > 0)
        return campo.Precision() - campo.Scale();
    switch (campo.DataType()) {
    case ftSmallint:
        return 4;
    case ftInteger:
        return 9;
    case ftLargeint:
        return 18;
    default:
        // A DOUBLE with format "###,##0.00" gives 15 - 2 = 13. A format without a point leaves all
        // 15.
        return 15 - CasasDoFormato(campo.DisplayFormat());
    }
}

} // namespace

TZfDBNumero::TZfDBNumero(QWidget* parent)
    : TZfEditNumerico(parent), m_link(new TZfDataLink(this, [this] { Mostra(); })),
      m_verificacao(new TZfVerificacaoSaida(
          this,
          [this] {
              double valor = 0;
              // The check reports an error only for an editable, non-empty text that does not
              // parse. An empty or read-only edit passes.
              return !isReadOnly() && !text().trimmed().isEmpty() && !Valor(valor)
                         ? QStringLiteral("Número inválido!")
                         : QString();
          },
          [](const QString& mensagem) { MostraErro(mensagem); }))
{
    // textEdited is emitted only for user edits, not for setText, so Mostra's own text is never
    // written back.
    connect(this, &QLineEdit::textEdited, this, &TZfDBNumero::Grava);
}

void TZfDBNumero::SetDataField(TZfQuery* query, const QString& campo)
{
    m_link->Vincula(query, campo);
}

void TZfDBNumero::Mostra()
{
    const TZfField* campo = m_link->Campo();
    // The limit is recomputed on every Mostra because Vincula can change the bound field.
    if (campo)
        SetDigitosInteiros(DigitosDoCampo(*campo));
    if (!campo || campo->IsNull())
        setText(QString());
    else
        setText(hasFocus() ? campo->AsString() : campo->DisplayText());
}

void TZfDBNumero::Grava()
{
    double valor = 0;
    // A text that does not parse writes nothing, and the field keeps its last value.
    if (text().trimmed().isEmpty())
        m_link->Grava([](TZfField& campo) { campo.Clear(); });
    else if (Valor(valor))
        m_link->Grava([this](TZfField& campo) { campo.SetAsString(text().trimmed()); });
}

void TZfDBNumero::focusInEvent(QFocusEvent* evento)
{
    TZfEditNumerico::focusInEvent(evento);
    // Coming back from a popup, such as the context menu, keeps the text as typed.
    if (evento->reason() != Qt::PopupFocusReason)
        Mostra();
}

void TZfDBNumero::focusOutEvent(QFocusEvent* evento)
{
    TZfEditNumerico::focusOutEvent(evento);
    // While the check is pending, Mostra is skipped so the invalid text stays in place. Losing
    // focus to a popup or another window also keeps the focused presentation.
    m_verificacao->AoSair(evento->reason());
    if (!m_verificacao->Pendente() && evento->reason() != Qt::PopupFocusReason &&
        evento->reason() != Qt::ActiveWindowFocusReason)
        Mostra();
}
