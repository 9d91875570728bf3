/*
 * A frame for building one filter condition. It holds an operator combo, label and editor widgets
 * that are rebuilt whenever the operator or field type changes, an optional list combo, and a
 * lookup button. SetOperador and SetTipoCampo save the typed values, ReconstroiEditores replaces
 * the widgets, and SetItens puts back the values that fit. ValidaFiltro gates Itens, GetSQL (an
 * SQL condition on m_campo) and fuSQLPorExtenso (a Portuguese sentence on m_campoRotulo). An
 * application-wide focus signal and an event filter on the editors' line edits drive OnEnter, the
 * leave-editor completion, validation on exit and the list keys.
 */
#include "forms/ZfFiltro.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/USysFuncs.h"
#include "forms/UZfLocalizaRegistro.h"
#include "forms/ZfDateEdit.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfEditNumerico.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

// Operators in the order of the drop-down list.
constexpr std::array<TOperador, 12> kOrdemLista = {
    TOperador::Igual,  TOperador::Diferente,  TOperador::Maior,     TOperador::MaiorIgual,
    TOperador::Menor,  TOperador::MenorIgual, TOperador::Intervalo, TOperador::Entre,
    TOperador::Exceto, TOperador::Nulo,       TOperador::NaoNulo,   TOperador::Contendo};

// Returns the operator's index in kOrdemLista, or -1 when it is absent (SemOperador), which leaves
// the combo with no selection.
int PosicaoNaLista(TOperador operador)
{
    for (std::size_t i = 0; i < kOrdemLista.size(); ++i)
        if (kOrdemLista[i] == operador)
            return static_cast<int>(i);
    return -1;
}

// These six comparison operators take one typed value. Contendo also uses one editor, but callers
// test it separately because its text is never checked against the field type.
bool UmValor(TOperador op)
{
    switch (op) {
    case TOperador::Igual:
    case TOperador::Diferente:
    case TOperador::Maior:
    case TOperador::Menor:
    case TOperador::MaiorIgual:
    case TOperador::MenorIgual:
        return true;
    default:
        return false;
    }
}

// The two operators that use the list combo together with one editor.
bool EhLista(TOperador op)
{
    return op == TOperador::Entre || op == TOperador::Exceto;
}

// The connecting word before the editor of a one-value operator.
QString PalavraDoOperador(TOperador op)
{
    // Any operator that returns an empty string here gets a hidden label, because NovoRotulo hides
    // empty texts. Intervalo's entry is never reached, since ReconstroiEditores labels it itself.
    switch (op) {
    case TOperador::Igual:
        return QStringLiteral("à");
    case TOperador::Diferente:
    case TOperador::Intervalo:
        return QStringLiteral("de");
    case TOperador::Maior:
    case TOperador::Menor:
    case TOperador::MaiorIgual:
    case TOperador::MenorIgual:
        return QStringLiteral("que");
    default:
        return QString();
    }
}

// A number typed with Brazilian separators (or a plain one) written for SQL.
bool NumeroSQL(const QString& texto, QString& sql)
{
    // Integers are tried first so they are written as exact digits. Otherwise the value is read
    // with Brazilian separators, then with the C locale. For example, "1.234,50" becomes
    // 1234.5000000000, and trimming the zeros gives "1234.5". Infinite values are rejected.
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong inteiro = t.toLongLong(&ok);
    if (ok) {
        sql = QString::number(inteiro);
        return true;
    }
    double valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        valor = QLocale::c().toDouble(t, &ok);
    if (!ok || !qIsFinite(valor))
        return false;
    sql = QString::number(valor, 'f', 10);
    while (sql.endsWith(u'0'))
        sql.chop(1);
    if (sql.endsWith(u'.'))
        sql.chop(1);
    return true;
}

bool EhNumero(const QString& texto)
{
    QString sql;
    return NumeroSQL(texto, sql);
}

// Gives 0 for text that is not a number, because the SQL string stays empty. Callers check
// EhNumero first.
double ValorNumero(const QString& texto)
{
    QString sql;
    NumeroSQL(texto, sql);
    return sql.toDouble();
}

// Accepts only whole numbers without separators, such as "0042" or "-7".
bool EhInteiro(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toLongLong(&ok);
    return ok;
}

// Returns the line edit that actually receives keys and focus: the one inside a TZfDateEdit, or
// the editor itself. It returns null for null or other widgets, so the comparisons in focus
// handling and filtering simply fail.
QLineEdit* LinhaDe(QWidget* editor)
{
    if (auto* data = qobject_cast<TZfDateEdit*>(editor))
        return data->Editor();
    return qobject_cast<QLineEdit*>(editor);
}

} // namespace

// Any failure while building is rethrown as EZfErro, prefixed with the component name.
TZfFiltro::TZfFiltro(QWidget* parent) : QFrame(parent)
{
    try {
        Monta();
    } catch (const std::exception& erro) {
        const auto* doPrograma = dynamic_cast<const EZfErro*>(&erro);
        throw EZfErro(QStringLiteral("Erro inesperado no componente ZfFiltro. Exceção: ") +
                      (doPrograma ? doPrograma->Mensagem() : QString::fromUtf8(erro.what())));
    }
}

// The order matters. ReconstroiEditores inserts widgets right after the operator combo, so they
// land before the stretch and the lookup button. The constructor calls it once here for the
// starting operator.
void TZfFiltro::Monta()
{
    setFrameShape(QFrame::NoFrame);
    resize(223, 26);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);

    m_cbOperador = new QComboBox(this);
    m_cbOperador->addItems(CaptionsOperadores());
    m_cbOperador->setFixedWidth(87);
    m_cbOperador->setCurrentIndex(PosicaoNaLista(m_operador));
    connect(m_cbOperador, &QComboBox::activated, this, &TZfFiltro::AoEscolherOperador);
    m_layout->addWidget(m_cbOperador);

    m_btLookup = new QToolButton(this);
    m_btLookup->setText(QStringLiteral("…"));
    m_btLookup->setToolTip(QStringLiteral("Adicionar/Remover Itens Selecionados"));
    m_btLookup->setObjectName(QStringLiteral("LUPA"));
    // The button takes no focus, so clicking it does not count as leaving the filter in
    // AoMudarFoco.
    m_btLookup->setFocusPolicy(Qt::NoFocus);
    m_btLookup->setEnabled(false);
    connect(m_btLookup, &QToolButton::clicked, this, &TZfFiltro::AbreLookup);
    m_layout->addStretch(1);
    m_layout->addWidget(m_btLookup);

    // Every focus change in the application reaches AoMudarFoco, which works out from the widget
    // ancestry whether this filter is involved.
    connect(qApp, &QApplication::focusChanged, this, &TZfFiltro::AoMudarFoco);
    ReconstroiEditores({});
}

// The order must match kOrdemLista, because AoEscolherOperador maps the combo index through that
// array.
QStringList TZfFiltro::CaptionsOperadores()
{
    return {QStringLiteral("Igual"),     QStringLiteral("Diferente"),
            QStringLiteral("Maior"),     QStringLiteral("Maior ou Igual"),
            QStringLiteral("Menor"),     QStringLiteral("Menor ou Igual"),
            QStringLiteral("Intervalo"), QStringLiteral("Entre"),
            QStringLiteral("Exceto"),    QStringLiteral("Nulo"),
            QStringLiteral("Não Nulo"),  QStringLiteral("Contendo")};
}

// --- Properties

void TZfFiltro::SetOperador(TOperador operador)
{
    // The refusal comes before any change, and SetFixo keeps the same rule, so a fixed filter
    // never holds Nulo or NaoNulo.
    if (m_fixo && (operador == TOperador::Nulo || operador == TOperador::NaoNulo))
        throw EZfErro(QStringLiteral("Os operadores \"Nulo\" e \"Não Nulo\" não podem ser fixos!"));
    if (operador == m_operador)
        return;
    // Values are read before the rebuild so they survive it. Switching from an Entre list of three
    // to Intervalo keeps the first two values, and switching to Igual keeps the first.
    // setCurrentIndex does not emit activated, so AoEscolherOperador is not re-entered.
    const QStringList valores = ValoresDigitados();
    m_operador = operador;
    m_cbOperador->setCurrentIndex(PosicaoNaLista(operador));
    ReconstroiEditores(valores);
    if (OnMudaOperador)
        OnMudaOperador(*this);
}

void TZfFiltro::SetTipoCampo(TTipoCampo tipo)
{
    if (tipo == m_tipo)
        return;
    // Values that do not fit the new type, such as "abc" when switching to Numerico, are dropped
    // by SetItens.
    const QStringList valores = ValoresDigitados();
    m_tipo = tipo;
    if (tipo == TTipoCampo::Data) {
        m_maxLength = 10;
        m_numDigitos = 10;
    }
    ReconstroiEditores(valores);
}

void TZfFiltro::SetFixo(bool fixo)
{
    if (fixo && (m_operador == TOperador::Nulo || m_operador == TOperador::NaoNulo))
        throw EZfErro(QStringLiteral("Os operadores \"Nulo\" e \"Não Nulo\" não podem ser fixos!"));
    m_fixo = fixo;
    // Hiding the combo leaves the operator changeable only from code.
    m_cbOperador->setVisible(!fixo);
}

void TZfFiltro::SetExibirLabels(bool exibir)
{
    m_exibirLabels = exibir;
    // A label with empty text stays hidden even when labels are shown.
    for (QLabel* rotulo : {m_rotulo1, m_rotulo2})
        if (rotulo)
            rotulo->setVisible(exibir && !rotulo->text().isEmpty());
}

void TZfFiltro::SetWidthEdit(int largura)
{
    m_widthEdit = largura;
    AtualizaLargura();
}

void TZfFiltro::SetNumDeDigitos(int digitos)
{
    if (m_tipo == TTipoCampo::Data)
        digitos = 10;
    // The value is ignored when it is not positive or exceeds a set maximum length; for example, 5
    // digits with maximum length 3 change nothing. For dates it is always 10.
    if (digitos <= 0 || (m_maxLength > 0 && m_maxLength < digitos))
        return;
    m_numDigitos = digitos;
    const int botao = m_tipo == TTipoCampo::Texto ? 7 : 23;
    // The width is the advance of that many "X" characters plus 7 for text, or 23 for the other
    // types.
    SetWidthEdit(fontMetrics().horizontalAdvance(QString(digitos, u'X')) + botao);
}

void TZfFiltro::SetMaxLength(int tamanho)
{
    // Zero means unlimited, and the line edits then get 32767. When the maximum drops below the
    // digit count, the digits and the width shrink too; for example, maximum 4 with 10 digits
    // calls SetNumDeDigitos(4).
    m_maxLength = m_tipo == TTipoCampo::Data ? 10 : qMax(0, tamanho);
    for (QWidget* editor : {m_editor1, m_editor2})
        if (auto* linha = qobject_cast<QLineEdit*>(editor))
            linha->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
    if (m_maxLength > 0 && m_maxLength < m_numDigitos)
        SetNumDeDigitos(m_maxLength);
}

void TZfFiltro::SetListSource(TZfQuery* query, const QString& keyField)
{
    m_listSource.ListSource = query;
    m_listSource.KeyField = keyField;
    AtualizaHabilitacao();
}

void TZfFiltro::changeEvent(QEvent* evento)
{
    if (evento->type() == QEvent::EnabledChange)
        AtualizaHabilitacao();
    QFrame::changeEvent(evento);
}

void TZfFiltro::AtualizaHabilitacao()
{
    // Enabled only while the frame is enabled and a query is set.
    m_btLookup->setEnabled(isEnabled() && m_listSource.ListSource);
}

// --- Editors

QWidget* TZfFiltro::NovoEditor()
{
    // The editor widget depends on the field type. The event filter goes on the line edit returned
    // by LinhaDe, because that widget receives FocusIn and the keys.
    QWidget* editor = nullptr;
    switch (m_tipo) {
    case TTipoCampo::Numerico:
        editor = new TZfEditNumerico(this);
        break;
    case TTipoCampo::Data:
        editor = new TZfDateEdit(this);
        break;
    case TTipoCampo::Texto:
        editor = new QLineEdit(this);
        break;
    }
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        linha->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
    LinhaDe(editor)->installEventFilter(this);
    return editor;
}

QLabel* TZfFiltro::NovoRotulo(const QString& texto)
{
    auto* rotulo = new QLabel(texto, this);
    rotulo->setVisible(m_exibirLabels && !texto.isEmpty());
    return rotulo;
}

void TZfFiltro::ReconstroiEditores(const QStringList& valores)
{
    // The members are nulled before deletion. Handlers that run while the old widgets go, such as
    // a focus change away from a deleted editor, therefore find no stale pointers.
    const QList<QWidget*> antigos = {m_rotulo1, m_editor1, m_rotulo2, m_editor2, m_cbLista};
    m_rotulo1 = m_rotulo2 = nullptr;
    m_editor1 = m_editor2 = nullptr;
    m_cbLista = nullptr;
    qDeleteAll(antigos);

    // New widgets go right after the operator combo, ahead of the stretch and the lookup button.
    int posicao = m_layout->indexOf(m_cbOperador) + 1;
    const auto adiciona = [this, &posicao](QWidget* w) {
        m_layout->insertWidget(posicao++, w);
    };
    // Layout per operator: one-value operators and Contendo get a label and an editor; Intervalo
    // gets "de", an editor, "à" and an editor; Entre and Exceto get the list combo and an editor.
    // Nulo, NaoNulo and SemOperador get no editor.
    if (UmValor(m_operador) || m_operador == TOperador::Contendo) {
        m_rotulo1 = NovoRotulo(PalavraDoOperador(m_operador));
        adiciona(m_rotulo1);
        m_editor1 = NovoEditor();
        adiciona(m_editor1);
    } else if (m_operador == TOperador::Intervalo) {
        m_rotulo1 = NovoRotulo(QStringLiteral("de"));
        adiciona(m_rotulo1);
        m_editor1 = NovoEditor();
        adiciona(m_editor1);
        m_rotulo2 = NovoRotulo(QStringLiteral("à"));
        adiciona(m_rotulo2);
        m_editor2 = NovoEditor();
        adiciona(m_editor2);
    } else if (EhLista(m_operador)) {
        m_cbLista = new QComboBox(this);
        // The list combo never takes focus. Picking an item copies its text into the editor, and
        // the editor's keys drive the list through TeclaNaLista.
        m_cbLista->setFocusPolicy(Qt::NoFocus);
        connect(m_cbLista, &QComboBox::activated, this,
                [this](int indice) { DefineTextoEditor(m_editor1, m_cbLista->itemText(indice)); });
        adiciona(m_cbLista);
        m_editor1 = NovoEditor();
        adiciona(m_editor1);
    }
    // Widths and tab order are set before SetItens refills the new widgets.
    AtualizaLargura();
    OrdenaTabulacao();
    SetItens(valores);
}

void TZfFiltro::AtualizaLargura()
{
    for (QWidget* editor : {m_editor1, m_editor2})
        if (editor)
            editor->setFixedWidth(m_widthEdit);
    if (m_cbLista)
        m_cbLista->setFixedWidth(m_widthEdit + 19);
}

void TZfFiltro::OrdenaTabulacao()
{
    // Tab runs from the operator combo to the first editor and then the second, skipping absent
    // editors.
    QWidget* anterior = m_cbOperador;
    for (QWidget* editor : {m_editor1, m_editor2}) {
        if (!editor)
            continue;
        QWidget::setTabOrder(anterior, editor);
        anterior = editor;
    }
}

QString TZfFiltro::TextoEditor(const QWidget* editor)
{
    // TZfDateEdit is tested before QLineEdit because its text comes through its own accessor.
    if (const auto* data = qobject_cast<const TZfDateEdit*>(editor))
        return data->Texto();
    if (const auto* linha = qobject_cast<const QLineEdit*>(editor))
        return linha->text();
    return QString();
}

void TZfFiltro::DefineTextoEditor(QWidget* editor, const QString& texto)
{
    if (auto* data = qobject_cast<TZfDateEdit*>(editor))
        data->SetTexto(texto);
    else if (auto* linha = qobject_cast<QLineEdit*>(editor))
        linha->setText(texto);
}

bool TZfFiltro::EditorVazio(const QWidget* editor) const
{
    // A date editor decides for itself whether it is empty; other editors are empty when their
    // text is blank after trimming.
    if (const auto* data = qobject_cast<const TZfDateEdit*>(editor))
        return data->Vazia();
    return TextoEditor(editor).trimmed().isEmpty();
}

QStringList TZfFiltro::ValoresDaLista() const
{
    QStringList valores;
    if (m_cbLista)
        for (int i = 0; i < m_cbLista->count(); ++i)
            valores.append(m_cbLista->itemText(i));
    return valores;
}

QStringList TZfFiltro::ValoresDigitados() const
{
    // List items come first, then each non-empty editor's text. SetOperador and SetTipoCampo use
    // this to carry values across a rebuild, and AbreLookup uses it to preselect rows.
    QStringList valores = ValoresDaLista();
    for (QWidget* editor : {m_editor1, m_editor2})
        if (editor && !EditorVazio(editor))
            valores.append(TextoEditor(editor));
    return valores;
}

bool TZfFiltro::ValorCabe(const QString& valor) const
{
    switch (m_tipo) {
    case TTipoCampo::Numerico:
        return EhNumero(valor);
    case TTipoCampo::Data:
        return fuTextoParaData(valor).isValid();
    case TTipoCampo::Texto:
        // Text accepts any value.
        return true;
    }
    return false;
}

QStringList TZfFiltro::Itens() const
{
    // Returns nothing unless the filter is valid. List operators return only the list items, and
    // the editor text is not included; other operators return one or two editor texts.
    if (ValidaFiltro(false) != tSQLValido)
        return {};
    if (EhLista(m_operador))
        return ValoresDaLista();
    QStringList itens;
    for (QWidget* editor : {m_editor1, m_editor2})
        if (editor)
            itens.append(TextoEditor(editor));
    return itens;
}

void TZfFiltro::SetItens(const QStringList& itens)
{
    // Blank values and values that do not fit the type are dropped. List operators take all the
    // rest, skipping duplicates, and sort them as text, so "10" comes before "9". Other operators
    // take the first one or two values.
    prClear();
    QStringList valores;
    for (const QString& valor : itens)
        if (!valor.trimmed().isEmpty() && ValorCabe(valor))
            valores.append(valor);
    if (EhLista(m_operador)) {
        for (const QString& valor : valores)
            if (m_cbLista->findText(valor, Qt::MatchExactly) < 0)
                m_cbLista->addItem(valor);
        m_cbLista->model()->sort(0);
        return;
    }
    if (m_editor1 && !valores.isEmpty())
        DefineTextoEditor(m_editor1, valores.at(0));
    if (m_editor2 && valores.size() > 1)
        DefineTextoEditor(m_editor2, valores.at(1));
}

void TZfFiltro::prClear()
{
    // DefineTextoEditor ignores null editors, so this also works when only one editor, or none,
    // exists.
    for (QWidget* editor : {m_editor1, m_editor2})
        DefineTextoEditor(editor, QString());
    if (m_cbLista)
        m_cbLista->clear();
}

void TZfFiltro::Clear()
{
    prClear();
}

// --- Validation

TfuSQLValido TZfFiltro::Falha(TfuSQLValido resultado, bool comMensagens, const QString& mensagem,
                              QWidget* foco) const
{
    // The message and the refocus happen only when asked; the result is returned either way.
    if (comMensagens && !mensagem.isEmpty()) {
        MostraErro(mensagem);
        if (foco)
            foco->setFocus(Qt::OtherFocusReason);
    }
    return resultado;
}

TfuSQLValido TZfFiltro::ValidaFiltro(bool comMensagens) const
{
    const QString dataInvalida = QStringLiteral("Data inválida!");
    const QString numeroInvalido = QStringLiteral("Número inválido!");
    // Results: not used when there is no operator or when the editors or the list are empty;
    // always valid for Nulo and NaoNulo. A bad number is also reported as tSQLDataInvalida.
    if (m_operador == TOperador::SemOperador)
        return tSQLFiltroNaoUsado;
    if (m_operador == TOperador::Nulo || m_operador == TOperador::NaoNulo)
        return tSQLValido;

    if (UmValor(m_operador) || m_operador == TOperador::Contendo) {
        if (EditorVazio(m_editor1))
            return tSQLFiltroNaoUsado;
        const QString valor = TextoEditor(m_editor1);
        // Contendo accepts any text, because GetSQL turns it into a LIKE pattern.
        if (m_operador == TOperador::Contendo)
            return tSQLValido;
        if (m_tipo == TTipoCampo::Data && !fuTextoParaData(valor).isValid())
            return Falha(tSQLDataInvalida, comMensagens, dataInvalida, m_editor1);
        if (m_tipo == TTipoCampo::Numerico && !EhNumero(valor))
            return Falha(tSQLDataInvalida, comMensagens, numeroInvalido, m_editor1);
        return tSQLValido;
    }

    if (m_operador == TOperador::Intervalo) {
        const bool vazioDe = EditorVazio(m_editor1);
        const bool vazioAte = EditorVazio(m_editor2);
        if (vazioDe && vazioAte)
            return tSQLFiltroNaoUsado;
        // With only one end filled in, the message focuses the empty end.
        if (vazioDe || vazioAte)
            return Falha(tSQLIntervalosIncompleto, comMensagens,
                         QStringLiteral("Intervalo incompleto!"), vazioDe ? m_editor1 : m_editor2);
        const QString de = TextoEditor(m_editor1);
        const QString ate = TextoEditor(m_editor2);
        bool invertido = false;
        if (m_tipo == TTipoCampo::Data) {
            const QDate inicio = fuTextoParaData(de);
            const QDate fim = fuTextoParaData(ate);
            if (!inicio.isValid() || !fim.isValid())
                return Falha(tSQLDataInvalida, comMensagens, dataInvalida,
                             inicio.isValid() ? m_editor2 : m_editor1);
            invertido = inicio > fim;
        } else if (m_tipo == TTipoCampo::Numerico) {
            if (!EhNumero(de) || !EhNumero(ate))
                return Falha(tSQLDataInvalida, comMensagens, numeroInvalido,
                             EhNumero(de) ? m_editor2 : m_editor1);
            // The comparison follows the type: "10" to "9" is inverted as numbers but in order as
            // text.
            invertido = ValorNumero(de) > ValorNumero(ate);
        } else {
            invertido = QString::compare(de, ate, Qt::CaseSensitive) > 0;
        }
        if (invertido)
            return Falha(tSQLIntervalosInvertidos, comMensagens,
                         QStringLiteral("Intervalo invertido!"), m_editor1);
        return tSQLValido;
    }

    // Entre, Exceto
    const QStringList lista = ValoresDaLista();
    // Only the list items are checked; text still in the editor does not count here.
    if (lista.isEmpty())
        return tSQLFiltroNaoUsado;
    for (const QString& valor : lista) {
        if (m_tipo == TTipoCampo::Data && !fuTextoParaData(valor).isValid())
            return Falha(tSQLDataInvalida, comMensagens, dataInvalida, m_editor1);
        if (m_tipo == TTipoCampo::Numerico && !EhNumero(valor))
            return Falha(tSQLDataInvalida, comMensagens, numeroInvalido, m_editor1);
    }
    return tSQLValido;
}

// --- SQL and sentence

QString TZfFiltro::ConverteDataSQL(const QString& data)
{
    // Expects slashes at positions 2 and 5. The day and month are copied as typed, spaces
    // included, which Contendo then turns into wildcards. A two-digit year up to 50 becomes 20xx
    // and a larger one 19xx: "01/02/51" gives "1951/02/01" and "01/02/07" gives "2007/02/01". Any
    // other year length throws.
    const QString erro = QStringLiteral("Não foi Possível Converter a Data");
    if (data.size() < 8 || data.at(2) != u'/' || data.at(5) != u'/')
        throw EZfErro(erro);
    const QString dia = data.mid(0, 2);
    const QString mes = data.mid(3, 2);
    QString ano = data.mid(6, 4);
    if (ano.size() == 2) {
        bool ok = false;
        const int curto = ano.toInt(&ok);
        if (!ok)
            throw EZfErro(erro);
        ano = (curto <= 50 ? QStringLiteral("20") : QStringLiteral("19")) + ano;
    } else if (ano.size() != 4) {
        throw EZfErro(erro);
    }
    return ano + u'/' + mes + u'/' + dia;
}

QString TZfFiltro::FormaSQL(const QString& valor) const
{
    // Numbers are written bare, dates are quoted as yyyy/MM/dd and text is quoted. A value that
    // does not fit gives an empty string.
    switch (m_tipo) {
    case TTipoCampo::Numerico: {
        QString sql;
        return NumeroSQL(valor, sql) ? sql : QString();
    }
    case TTipoCampo::Data: {
        const QDate data = fuTextoParaData(valor);
        return data.isValid() ? fuQuotedStr(data.toString(QStringLiteral("yyyy/MM/dd")))
                              : QString();
    }
    case TTipoCampo::Texto:
        return fuQuotedStr(valor);
    }
    return QString();
}

QString TZfFiltro::ListaSQL(const QStringList& valores) const
{
    QString lista;
    // Items are joined with ", ". Non-numeric items also get a trailing space, so numbers give "1,
    // 2.5".
    for (int i = 0; i < valores.size(); ++i) {
        const QString forma = FormaSQL(valores.at(i));
        if (i == 0)
            lista = forma;
        else if (m_tipo == TTipoCampo::Numerico)
            lista += QStringLiteral(", ") + forma;
        else
            lista += QStringLiteral(", ") + forma + u' ';
    }
    return lista;
}

QString TZfFiltro::ListaPorExtenso(const QStringList& valores) const
{
    QString lista;
    // Every item is quoted whatever the field type, because the result is for reading, not SQL.
    for (int i = 0; i < valores.size(); ++i)
        lista += i == 0 ? fuQuotedStr(valores.at(i))
                        : QStringLiteral(", ") + fuQuotedStr(valores.at(i)) + u' ';
    return lista;
}

QString TZfFiltro::GetSQL()
{
    // A single space stands for "no condition", and every condition ends with a space, so callers
    // can concatenate the results.
    if (ValidaFiltro(false) != tSQLValido)
        return QStringLiteral(" ");
    const QString& c = m_campo;
    const QString v = m_editor1 ? TextoEditor(m_editor1) : QString();
    QString condicao;
    switch (m_operador) {
    case TOperador::Igual:
        condicao = c + QStringLiteral(" = ") + FormaSQL(v);
        break;
    case TOperador::Diferente:
        condicao = c + QStringLiteral(" <> ") + FormaSQL(v);
        break;
    case TOperador::Maior:
        condicao = c + QStringLiteral(" > ") + FormaSQL(v);
        break;
    case TOperador::Menor:
        condicao = c + QStringLiteral(" < ") + FormaSQL(v);
        break;
    case TOperador::MaiorIgual:
        condicao = c + QStringLiteral(" >= ") + FormaSQL(v);
        break;
    case TOperador::MenorIgual:
        condicao = c + QStringLiteral(" <= ") + FormaSQL(v);
        break;
    case TOperador::Intervalo:
        condicao = c + QStringLiteral(" BETWEEN ") + FormaSQL(v) + QStringLiteral(" AND ") +
                   FormaSQL(TextoEditor(m_editor2)) +
                   (m_tipo == TTipoCampo::Texto ? QStringLiteral(" ") : QString());
        break;
    case TOperador::Entre:
    case TOperador::Exceto: {
        // A value still in the editor joins the list the user already made.
        if (!EditorVazio(m_editor1) && ValorCabe(v) && m_cbLista->findText(v, Qt::MatchExactly) < 0)
            m_cbLista->addItem(v);
        // This point is only reached when the list already has items, because validation returns
        // "not used" for an empty list. For example, list 1 and 2 plus 3 in the editor gives
        // "campo IN (1, 2, 3) ". The added item stays in the list.
        const QString lista = ListaSQL(ValoresDaLista());
        condicao = c +
                   (m_operador == TOperador::Entre ? QStringLiteral(" IN (")
                                                   : QStringLiteral(" NOT IN (")) +
                   lista + QStringLiteral(") ");
        break;
    }
    case TOperador::Nulo:
        condicao = c + QStringLiteral(" IS NULL ");
        break;
    case TOperador::NaoNulo:
        condicao = c + QStringLiteral(" IS NOT NULL ");
        break;
    case TOperador::Contendo: {
        // Text and numbers are used as typed. A date becomes, for example, "01/03/24" →
        // "2024/03/01" → "2024-03-01", matched by LIKE '%2024-03-01%'.
        QString padrao = v;
        if (m_tipo == TTipoCampo::Data)
            // The server writes dates as yyyy-mm-dd; untyped places match any digit.
            padrao = ConverteDataSQL(v).replace(u' ', u'_').replace(u'/', u'-');
        // "%" and "_" stay wildcards; a backslash (LIKE's escape) is matched as typed.
        padrao.replace(u'\\', QStringLiteral("\\\\"));
        condicao = c + QStringLiteral(" LIKE ") + fuQuotedStr(u'%' + padrao + u'%');
        break;
    }
    case TOperador::SemOperador:
        return QStringLiteral(" ");
    }
    return condicao + u' ';
}

QString TZfFiltro::fuSQLPorExtenso() const
{
    // This has the same validity gate as GetSQL, but it does not add the editor's pending value to
    // the list.
    if (ValidaFiltro(false) != tSQLValido)
        return QStringLiteral(" ");
    const QString& r = m_campoRotulo;
    const QString v = m_editor1 ? fuQuotedStr(TextoEditor(m_editor1)) : QString();
    QString frase;
    switch (m_operador) {
    case TOperador::Igual:
        frase = r + QStringLiteral(" igual à ") + v;
        break;
    case TOperador::Diferente:
        frase = r + QStringLiteral(" diferente de ") + v;
        break;
    case TOperador::Maior:
        frase = r + QStringLiteral(" maior que ") + v;
        break;
    case TOperador::Menor:
        frase = r + QStringLiteral(" menor que ") + v;
        break;
    case TOperador::MaiorIgual:
        frase = r + QStringLiteral(" maior ou igual que ") + v;
        break;
    case TOperador::MenorIgual:
        frase = r + QStringLiteral(" menor ou igual que ") + v;
        break;
    case TOperador::Intervalo:
        frase = r + QStringLiteral(" de ") + v + QStringLiteral(" à ") +
                fuQuotedStr(TextoEditor(m_editor2));
        break;
    case TOperador::Entre:
        frase = r + QStringLiteral(" entre ") + ListaPorExtenso(ValoresDaLista());
        break;
    case TOperador::Exceto:
        frase = r + QStringLiteral(" exceto ") + ListaPorExtenso(ValoresDaLista());
        break;
    case TOperador::Nulo:
        frase = r + QStringLiteral(" nulo");
        break;
    case TOperador::NaoNulo:
        frase = r + QStringLiteral(" não nulo");
        break;
    case TOperador::Contendo:
        frase = r + QStringLiteral(" contendo ") + v;
        break;
    case TOperador::SemOperador:
        return QStringLiteral(" ");
    }
    return u' ' + frase + u' ';
}

// --- Focus and keys

bool TZfFiltro::Contem(const QWidget* widget) const
{
    // Popups (the calendar, the lists) are windows of their own: walk past them.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == this)
            return true;
    // A null widget is never contained.
    return false;
}

void TZfFiltro::AoMudarFoco(QWidget* antigo, QWidget* novo)
{
    // Focus arriving from outside fires OnEnter. Leaving an editor's line edit runs AoSairEditor
    // even when focus stays inside the filter, for example when tabbing from "de" to "à".
    const bool estava = Contem(antigo);
    const bool esta = Contem(novo);
    if (!estava && esta && OnEnter)
        OnEnter(*this);
    if (estava && antigo != m_cbOperador &&
        (LinhaDe(m_editor1) == antigo || LinhaDe(m_editor2) == antigo))
        AoSairEditor(LinhaDe(m_editor1) == antigo ? m_editor1 : m_editor2);
    // Validation with messages runs only when focus leaves the whole filter for another widget.
    // The flag blocks re-entry, because the refocus done by Falha emits focusChanged again.
    if (estava && !esta && novo && m_validar && antigo != m_cbOperador && !m_validando) {
        m_validando = true;
        ValidaFiltro(true);
        m_validando = false;
    }
}

void TZfFiltro::AoSairEditor(QWidget* editor)
{
    // Leaving the first end of an interval copies it into an empty second end: "5" fills "à" with
    // "5".
    if (m_operador == TOperador::Intervalo && editor == m_editor1 && EditorVazio(m_editor2) &&
        !EditorVazio(m_editor1))
        DefineTextoEditor(m_editor2, TextoEditor(m_editor1));
    if (m_tipo == TTipoCampo::Numerico && m_autoCompletar) {
        const QString texto = TextoEditor(editor).trimmed();
        // Only non-negative integers shorter than m_numDigitos are passed through fuZerosEsquerda.
        if (EhInteiro(texto) && !texto.startsWith(u'-') && texto.size() < m_numDigitos)
            DefineTextoEditor(editor, fuZerosEsquerda(texto, m_numDigitos));
    }
}

bool TZfFiltro::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only the editors' line edits are handled; everything else falls through.
    if (objeto != LinhaDe(m_editor1) && objeto != LinhaDe(m_editor2))
        return QFrame::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        auto* linha = static_cast<QLineEdit*>(objeto);
        // The zero-delay call runs after the focus event has been handled, and it is dropped if
        // the line edit is deleted first.
        QTimer::singleShot(0, linha, &QLineEdit::selectAll);
    } else if (evento->type() == QEvent::KeyPress && m_cbLista) {
        if (TeclaNaLista(static_cast<QKeyEvent*>(evento)->key()))
            return true;
    }
    return QFrame::eventFilter(objeto, evento);
}

bool TZfFiltro::TeclaNaLista(int tecla)
{
    // Insert, Delete, Up and Down are consumed to edit or walk the list. Any other key closes the
    // popup and reaches the editor.
    switch (tecla) {
    case Qt::Key_Insert:
        InsereNaLista();
        return true;
    case Qt::Key_Delete:
        RemoveDaLista();
        return true;
    case Qt::Key_Up:
        MoveNaLista(-1);
        return true;
    case Qt::Key_Down:
        MoveNaLista(1);
        return true;
    default:
        m_cbLista->hidePopup();
        return false;
    }
}

void TZfFiltro::InsereNaLista()
{
    // The value is normalised before it joins the list. A number must be valid, and a non-negative
    // integer goes through fuZerosEsquerda with the larger of m_maxLength and its own length. A
    // date is rewritten as dd/MM/yyyy. Text keeps its spaces and is padded only when
    // auto-completion is on and it is an integer shorter than m_numDigitos.
    QString valor = TextoEditor(m_editor1).trimmed();
    switch (m_tipo) {
    case TTipoCampo::Numerico:
        if (valor.isEmpty())
            return;
        if (!EhNumero(valor)) {
            MostraErro(QStringLiteral("Número inválido!"));
            return;
        }
        if (EhInteiro(valor) && !valor.startsWith(u'-'))
            valor = fuZerosEsquerda(valor, qMax(m_maxLength, static_cast<int>(valor.size())));
        break;
    case TTipoCampo::Data: {
        const QDate data = fuTextoParaData(valor);
        if (!data.isValid()) {
            MostraErro(QStringLiteral("Data inválida!"));
            return;
        }
        valor = data.toString(QStringLiteral("dd/MM/yyyy"));
        break;
    }
    case TTipoCampo::Texto:
        valor = TextoEditor(m_editor1);
        if (valor.trimmed().isEmpty())
            return;
        if (m_autoCompletar && EhInteiro(valor) && valor.size() < m_numDigitos)
            valor = fuZerosEsquerda(valor.trimmed(), m_numDigitos);
        break;
    }
    // The value is added and the list sorted only when it is absent. It is then selected either
    // way and shown fully selected in the editor.
    if (m_cbLista->findText(valor, Qt::MatchExactly) < 0) {
        m_cbLista->addItem(valor);
        m_cbLista->model()->sort(0);
    }
    m_cbLista->setCurrentIndex(m_cbLista->findText(valor, Qt::MatchExactly));
    DefineTextoEditor(m_editor1, valor);
    LinhaDe(m_editor1)->selectAll();
}

void TZfFiltro::RemoveDaLista()
{
    // Removes the item that exactly matches the editor. Other types keep the removed value in the
    // editor.
    const int indice = m_cbLista->findText(TextoEditor(m_editor1), Qt::MatchExactly);
    if (indice < 0)
        return;
    m_cbLista->removeItem(indice);
    if (m_tipo != TTipoCampo::Texto)
        return;
    DefineTextoEditor(m_editor1, QString());
    if (m_cbLista->count() == 0)
        return;
    // For text, the editor then shows the neighbouring item: removing index 2 of 3 leaves 2 items
    // and shows index min(2, 1) = 1.
    const int mostrado = qMin(indice, m_cbLista->count() - 1);
    m_cbLista->setCurrentIndex(mostrado);
    DefineTextoEditor(m_editor1, m_cbLista->itemText(mostrado));
}

void TZfFiltro::MoveNaLista(int passo)
{
    if (m_cbLista->count() == 0)
        return;
    const int atual = m_cbLista->findText(TextoEditor(m_editor1), Qt::MatchExactly);
    // When the editor text is not in the list, Down starts at the first item and Up at the last.
    // Otherwise the step is clamped, so Down on the last item stays there.
    int destino = atual < 0 ? (passo > 0 ? 0 : m_cbLista->count() - 1) : atual + passo;
    destino = qBound(0, destino, m_cbLista->count() - 1);
    m_cbLista->setCurrentIndex(destino);
    DefineTextoEditor(m_editor1, m_cbLista->itemText(destino));
}

void TZfFiltro::AoEscolherOperador(int posicao)
{
    // An index outside the list is ignored.
    if (posicao < 0 || posicao >= static_cast<int>(kOrdemLista.size()))
        return;
    try {
        SetOperador(kOrdemLista[static_cast<std::size_t>(posicao)]);
    } catch (const EZfErro& erro) {
        // A refused operator puts the combo back on the current one and shows why.
        m_cbOperador->setCurrentIndex(PosicaoNaLista(m_operador));
        MostraErro(erro.Mensagem());
    }
}

void TZfFiltro::AbreLookup()
{
    TZfQuery* lista = m_listSource.ListSource;
    if (!isEnabled() || !lista)
        return;
    try {
        TZfLocalizaRegistro dialogo(window());
        dialogo.setWindowTitle(QStringLiteral("Adicionar/Remover Itens Selecionados"));
        const QString chave = m_listSource.KeyField;
        const TZfLinhasSelecionadas& escolhidas =
            dialogo.fuSelecaoPesquisa(*lista, chave, chave, ValoresDigitados());
        // Cancelling leaves the current values untouched.
        if (dialogo.result() != QDialog::Accepted)
            return;
        const TZfField* campo = lista->FindField(chave);
        QStringList valores;
        for (int linha = 0; linha < escolhidas.Count(); ++linha) {
            const QVariant valor = escolhidas.Valor(linha, chave);
            // Key values are converted to text through the field when it is found, and duplicates
            // are skipped.
            const QString texto = campo ? campo->ParaTexto(valor) : valor.toString();
            if (!valores.contains(texto))
                valores.append(texto);
        }
        // The values are cut to what the operator holds: none for Nulo, NaoNulo and SemOperador,
        // two for Intervalo, one for the other single-value operators, all for lists. SetItens
        // then drops any that do not fit the type.
        if (m_operador == TOperador::Nulo || m_operador == TOperador::NaoNulo ||
            m_operador == TOperador::SemOperador)
            valores.clear();
        else if (m_operador == TOperador::Intervalo)
            valores = valores.mid(0, 2);
        else if (!EhLista(m_operador))
            valores = valores.mid(0, 1);
        SetItens(valores);
    } catch (const std::exception& erro) {
        // Any failure is shown as a message instead of propagating.
        const auto* doPrograma = dynamic_cast<const EZfErro*>(&erro);
        MostraErro(
            QStringLiteral("Não foi possível inicializar a lista para consulta!\rMotivo: \"") +
            (doPrograma ? doPrograma->Mensagem() : QString::fromUtf8(erro.what())) +
            QStringLiteral("\"."));
    }
}
