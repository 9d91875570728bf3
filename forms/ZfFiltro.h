#pragma once

#include "data/ZfQuery.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TZfDateEdit;
class TZfEditNumerico;

enum class TTipoCampo
{
    Numerico,
    Data,
    Texto
};

// In declaration order; the drop-down list shows them in another order.
enum class TOperador
{
    Igual,
    Diferente,
    Maior,
    Menor,
    Intervalo,
    Entre,
    Exceto,
    MaiorIgual,
    MenorIgual,
    Nulo,
    NaoNulo,
    Contendo,
    SemOperador
};

enum TfuSQLValido
{
    tSQLValido,
    tSQLFiltroNaoUsado,
    tSQLIntervalosInvertidos,
    tSQLIntervalosIncompleto,
    tSQLDataInvalida
};

// The lookup list of a filter: the query listing the possible values and the
// column whose values are taken.
struct TFCQuery
{
    QPointer<TZfQuery> ListSource;
    QString KeyField;
};

// Search criterion for one column: an operator and one value, two values
// (interval) or a list of values, turned into an SQL condition (GetSQL) and
// into a Portuguese sentence for reports (fuSQLPorExtenso).
//
// Every value reaches the condition through fuQuotedStr, or, for number
// filters, as a number parsed from the text; a value that does not parse
// makes the filter invalid. Nothing is built unless fuSQL_Valido is
// tSQLValido; an invalid filter gives a single space.
class TZfFiltro : public QFrame
{
    Q_OBJECT

public:
    explicit TZfFiltro(QWidget* parent = nullptr);

    const QString& Campo() const { return m_campo; }
    void SetCampo(const QString& campo) { m_campo = campo; }
    const QString& CampoRotulo() const { return m_campoRotulo; }
    void SetCampoRotulo(const QString& rotulo) { m_campoRotulo = rotulo; }

    TOperador Operador() const { return m_operador; }
    // Throws EZfErro for Nulo / NaoNulo while Fixo.
    void SetOperador(TOperador operador);
    TTipoCampo TipoCampo() const { return m_tipo; }
    void SetTipoCampo(TTipoCampo tipo);
    bool Fixo() const { return m_fixo; }
    // Throws EZfErro while the operator is Nulo or NaoNulo.
    void SetFixo(bool fixo);
    bool ExibirLabels() const { return m_exibirLabels; }
    void SetExibirLabels(bool exibir);
    int WidthEdit() const { return m_widthEdit; }
    void SetWidthEdit(int largura);
    int NumDeDigitos() const { return m_numDigitos; }
    void SetNumDeDigitos(int digitos);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int tamanho);
    bool Validar() const { return m_validar; }
    void SetValidar(bool validar) { m_validar = validar; }
    bool UsarEnter() const { return m_usarEnter; }
    void SetUsarEnter(bool usar) { m_usarEnter = usar; }
    bool AutoCompletar() const { return m_autoCompletar; }
    void SetAutoCompletar(bool autoCompletar) { m_autoCompletar = autoCompletar; }

    // The values typed (empty when the filter is not valid).
    QStringList Itens() const;
    // Puts the values into the editors: the first for one-value operators,
    // two for Intervalo, all for Entre and Exceto.
    void SetItens(const QStringList& itens);

    const TFCQuery& ListSource() const { return m_listSource; }
    // The lookup button is active when the filter is enabled and has a query.
    void SetListSource(TZfQuery* query, const QString& keyField);

    // Fired after Operador changed to another value.
    std::function<void(TZfFiltro&)> OnMudaOperador;
    // Fired when the filter receives the focus.
    std::function<void(TZfFiltro&)> OnEnter;

    QString GetSQL();
    QString SQL() { return GetSQL(); }
    QString fuSQLPorExtenso() const;
    TfuSQLValido fuSQL_Valido() const { return ValidaFiltro(false); }
    void Clear();
    void prClear();

    // The caption shown for each operator in the list, in list order.
    static QStringList CaptionsOperadores();
    // "dd/mm/yyyy" or "dd/mm/yy" as "yyyy/mm/dd"; throws EZfErro "Não foi
    // Possível Converter a Data" when the text is not laid out as a date.
    static QString ConverteDataSQL(const QString& data);

    // The editors of the current operator, for screens and tests.
    QComboBox* ListaOperadores() const { return m_cbOperador; }
    QWidget* EditorInicial() const { return m_editor1; }
    QWidget* EditorFinal() const { return m_editor2; }
    QComboBox* ListaValores() const { return m_cbLista; }
    QToolButton* BotaoLookup() const { return m_btLookup; }
    // Text of an editor as typed (dates "dd/mm/yyyy", spaces where not typed).
    static QString TextoEditor(const QWidget* editor);
    static void DefineTextoEditor(QWidget* editor, const QString& texto);

    // Runs the exit check with messages (what leaving the control does when Validar is on).
    TfuSQLValido ValidaComMensagens() { return ValidaFiltro(true); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void Monta();
    void ReconstroiEditores(const QStringList& valores);
    QWidget* NovoEditor();
    QLabel* NovoRotulo(const QString& texto);
    void OrdenaTabulacao();
    void AtualizaLargura();
    void AtualizaHabilitacao();
    void AoEscolherOperador(int posicao);
    void AoMudarFoco(QWidget* antigo, QWidget* novo);
    void AoSairEditor(QWidget* editor);
    bool TeclaNaLista(int tecla);
    void AbreLookup();
    void InsereNaLista();
    void RemoveDaLista();
    void MoveNaLista(int passo);
    QStringList ValoresDigitados() const;
    QStringList ValoresDaLista() const;
    bool ValorCabe(const QString& valor) const;
    bool EditorVazio(const QWidget* editor) const;
    bool Contem(const QWidget* widget) const;

    TfuSQLValido ValidaFiltro(bool comMensagens) const;
    TfuSQLValido Falha(TfuSQLValido resultado, bool comMensagens, const QString& mensagem,
                       QWidget* foco) const;
    // The value as it goes into the condition; empty when it is not a value of the kind.
    QString FormaSQL(const QString& valor) const;
    QString ListaSQL(const QStringList& valores) const;
    QString ListaPorExtenso(const QStringList& valores) const;

    QString m_campo = QStringLiteral("Campo");
    QString m_campoRotulo;
    TOperador m_operador = TOperador::Igual;
    TTipoCampo m_tipo = TTipoCampo::Texto;
    bool m_fixo = false;
    bool m_exibirLabels = true;
    int m_widthEdit = 117;
    int m_numDigitos = 18;
    int m_maxLength = 0;
    bool m_validar = false;
    bool m_usarEnter = false;
    bool m_autoCompletar = false;
    bool m_validando = false;
    TFCQuery m_listSource;

    QHBoxLayout* m_layout = nullptr;
    QComboBox* m_cbOperador = nullptr;
    QLabel* m_rotulo1 = nullptr;
    QWidget* m_editor1 = nullptr;
    QLabel* m_rotulo2 = nullptr;
    QWidget* m_editor2 = nullptr;
    QComboBox* m_cbLista = nullptr;
    QToolButton* m_btLookup = nullptr;
};
