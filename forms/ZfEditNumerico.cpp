#include "forms/ZfEditNumerico.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace {

QLocale LocalBrasil()
{
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local;
}

} // namespace

TZfEditNumerico::TZfEditNumerico(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &TZfEditNumerico::AoMudarTexto);
}

bool TZfEditNumerico::Valor(double& valor) const
{
    bool ok = false;
    valor = LocalBrasil().toDouble(text().trimmed(), &ok);
    return ok;
}

void TZfEditNumerico::keyPressEvent(QKeyEvent* evento)
{
    QString tecla = evento->text();
    const bool caracterDigitado = tecla.size() == 1 && tecla.at(0).unicode() > 30 &&
                                  tecla.at(0).unicode() != 127 &&
                                  !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!caracterDigitado) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    const QChar separador = LocalBrasil().decimalPoint().at(0);
    if (tecla == QLatin1String("."))
        tecla = separador;
    const QChar c = tecla.at(0);
    const bool permitido = (c >= u'0' && c <= u'9') || c == u'-' || c == separador;
    if (!permitido) {
        QApplication::beep();
        return;
    }
    // What stays of the text once the typed character replaces the selection.
    const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString restante = QString(text()).remove(inicio, selectedText().size());
    if (c == separador && restante.contains(separador)) {
        const int depois = static_cast<int>(text().indexOf(separador)) + 1;
        setSelection(depois, static_cast<int>(text().size()) - depois);
        return;
    }
    if (c == u'-' && (restante.contains(u'-') || inicio != 0)) {
        QApplication::beep();
        return;
    }
    m_keyPressed = true;
    QKeyEvent traduzido(evento->type(), evento->key(), evento->modifiers(), tecla);
    QLineEdit::keyPressEvent(&traduzido);
    m_keyPressed = false;
}

void TZfEditNumerico::focusInEvent(QFocusEvent* evento)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit::focusInEvent(evento);
}

void TZfEditNumerico::focusOutEvent(QFocusEvent* evento)
{
    Formata();
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit::focusOutEvent(evento);
}

void TZfEditNumerico::Formata()
{
    m_keyPressed = false;
    double valor = 0;
    if (!m_round || text().isEmpty() || !Valor(valor))
        return;
    m_formatando = true;
    setText(LocalBrasil().toString(valor, 'f', m_casas));
    m_formatando = false;
}

void TZfEditNumerico::AoMudarTexto()
{
    if (!m_keyPressed && !m_formatando)
        Formata();
}
