#include "forms/ZfEditNumerico.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QValidator>

namespace {

// Significant digits a double keeps exactly.
constexpr int DigitosDouble = 15;

QLocale LocalBrasil()
{
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local;
}

QChar Separador()
{
    return LocalBrasil().decimalPoint().at(0);
}

// Refuses an edit (typed, pasted, dropped) that leaves anything but an
// optional "-" in front, digits and one separator, or an integer part longer
// than the edit allows. A text on its way to a number ("", "-", ",") is
// accepted while typing.
class TValidadorNumero : public QValidator
{
public:
    explicit TValidadorNumero(TZfEditNumerico* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& texto, int&) const override
    {
        const QChar separador = Separador();
        int inteiros = 0;
        bool significativo = false;
        bool depoisDoSeparador = false;
        for (int i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if (c == u'-' && i == 0)
                continue;
            if (c == separador && !depoisDoSeparador) {
                depoisDoSeparador = true;
                continue;
            }
            if (c < u'0' || c > u'9')
                return Invalid;
            if (depoisDoSeparador)
                continue;
            significativo = significativo || c != u'0';
            if (significativo)
                ++inteiros;
        }
        return inteiros > m_edit->DigitosInteiros() ? Invalid : Acceptable;
    }

private:
    TZfEditNumerico* m_edit;
};

} // namespace

TZfEditNumerico::TZfEditNumerico(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new TValidadorNumero(this));
    connect(this, &QLineEdit::textChanged, this, &TZfEditNumerico::AoMudarTexto);
}

int TZfEditNumerico::DigitosInteiros() const
{
    if (m_digitosInteiros >= 0)
        return m_digitosInteiros;
    return DigitosDouble - (m_round ? m_casas : 0);
}

bool TZfEditNumerico::Valor(double& valor) const
{
    bool ok = false;
    valor = LocalBrasil().toDouble(text().trimmed(), &ok);
    return ok;
}

// Every change the user makes (keys, input method, paste by menu or mouse,
// drop) counts as typed: only leaving the edit or a program change formats.
bool TZfEditNumerico::event(QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease: {
        m_keyPressed = true;
        const bool tratado = QLineEdit::event(evento);
        m_keyPressed = false;
        return tratado;
    }
    default:
        return QLineEdit::event(evento);
    }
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
    const QChar separador = Separador();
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
    // A digit the column cannot hold is refused like any other wrong key.
    QString novo = restante;
    novo.insert(inicio, c);
    int posicao = inicio + 1;
    if (validator()->validate(novo, posicao) == QValidator::Invalid) {
        QApplication::beep();
        return;
    }
    QKeyEvent traduzido(evento->type(), evento->key(), evento->modifiers(), tecla);
    QLineEdit::keyPressEvent(&traduzido);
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
