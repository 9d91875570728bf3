#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class TZfQuery;

// Types a column surfaces as. Integral DECIMALs of up to 4 digits are
// ftSmallint, of 5 to 9 digits ftInteger; other DECIMALs and floating columns
// ftFloat; DATETIME, TIMESTAMP and TIME ftDateTime; DATE ftDate.
enum TZfFieldType
{
    ftUnknown,
    ftString,
    ftMemo,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftDate,
    ftDateTime,
    ftBoolean,
    ftBlob
};

// Data fields come from the result; calculated fields are filled by the
// query's OnCalcFields; lookup fields read LookupResultField from the row of
// LookupDataSet whose LookupKeyFields match this query's KeyFields.
enum TZfFieldKind
{
    fkData,
    fkCalculated,
    fkLookup
};

// One column of a TZfQuery. Owned by the query; reading and writing act on
// the query's current row. Values are kept as QVariant in the field's type
// (ftSmallint and ftInteger hold int, ftLargeint qlonglong, ftFloat double,
// ftDate QDate, ftDateTime QDateTime, texts QString); a null QVariant is
// "no value". Writing outside edit or insert state throws EZfErro.
class TZfField
{
public:
    TZfField(TZfQuery& query, QString nome, TZfFieldKind tipo);

    TZfQuery& DataSet() const { return m_query; }
    const QString& FieldName() const { return m_nome; }
    TZfFieldKind FieldKind() const { return m_tipoCampo; }
    TZfFieldType DataType() const { return m_tipo; }
    // Declared size: characters for texts, 0 for the other types.
    int Size() const { return m_tamanho; }
    // Digits and decimals of numeric columns as the database declares them.
    int Precision() const { return m_precisao; }
    int Scale() const { return m_escala; }
    // The table column this field writes to when the query applies its
    // changes; empty for expressions and columns of other tables.
    bool Gravavel() const { return m_gravavel; }
    // The table (or its alias) the column was read from, as the server tells
    // it; empty for expressions and fields the query works out.
    const QString& TabelaOrigem() const { return m_tabelaOrigem; }
    bool AutoIncremento() const { return m_autoIncremento; }

    QString DisplayLabel() const { return m_rotulo.isEmpty() ? m_nome : m_rotulo; }
    void SetDisplayLabel(const QString& rotulo) { m_rotulo = rotulo; }
    bool Visible() const { return m_visivel; }
    void SetVisible(bool visivel) { m_visivel = visivel; }
    // "###,##0.00", "0.00", "dd/mm/yyyy" and the like (see ZfFormato).
    const QString& DisplayFormat() const { return m_formato; }
    void SetDisplayFormat(const QString& formato) { m_formato = formato; }
    // Windows-style mask, e.g. "(99) 99999-9999;0; " (see ZfFormato).
    const QString& EditMask() const { return m_mascara; }
    void SetEditMask(const QString& mascara) { m_mascara = mascara; }
    bool Required() const { return m_requerido; }
    void SetRequired(bool requerido) { m_requerido = requerido; }
    const QString& DefaultExpression() const { return m_padrao; }
    void SetDefaultExpression(const QString& padrao) { m_padrao = padrao; }
    bool ReadOnly() const { return m_somenteLeitura; }
    void SetReadOnly(bool somenteLeitura) { m_somenteLeitura = somenteLeitura; }
    // How grids and lists show a value of this text field (a document number
    // with its punctuation, say); unset, the edit mask decides.
    using TTextoExibicao = std::function<QString(const QString&)>;
    void SetTextoExibicao(TTextoExibicao texto) { m_textoExibicao = std::move(texto); }

    // Position in the query's field list.
    int Index() const;
    void SetIndex(int posicao);

    bool IsNull() const;
    QVariant Value() const;
    void SetValue(const QVariant& valor);
    // The last saved value (before the pending edit and before any cached change).
    QVariant OldValue() const;
    // The value differs from the last saved one (a null differs from an empty value).
    bool Mudou() const;
    // Converts by the field's type: numbers, dates (dd/mm/yyyy), texts.
    QString AsString() const;
    void SetAsString(const QString& texto);
    int AsInteger() const;
    void SetAsInteger(int valor) { SetValue(valor); }
    qlonglong AsLargeInt() const;
    double AsFloat() const;
    void SetAsFloat(double valor) { SetValue(valor); }
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    void Clear() { SetValue(QVariant()); }
    // Text for display: the display format, else the edit mask's literals,
    // else AsString.
    QString DisplayText() const;

    bool IsNumeric() const;
    bool IsDateTime() const;
    bool IsText() const;

    // Lookup definition (fkLookup only); field lists are ";"-separated.
    TZfQuery* LookupDataSet() const;
    void SetLookup(TZfQuery* dataset, const QString& keyFields, const QString& lookupKeyFields,
                   const QString& lookupResultField);

    // Reading any row without moving the cursor (grids); row is 0-based.
    QVariant ValorNaLinha(int linha) const;
    QString TextoNaLinha(int linha) const;

    // Converts a value to this field's type; texts are parsed as AsString
    // writes them. Throws EZfErro when the text is not a value of the type.
    QVariant Converte(const QVariant& valor) const;
    QString ParaTexto(const QVariant& valor) const;
    QString ParaTextoExibicao(const QVariant& valor) const;

private:
    friend class TZfQuery;

    TZfQuery& m_query;
    QString m_nome;
    TZfFieldKind m_tipoCampo;
    TZfFieldType m_tipo = ftUnknown;
    int m_tamanho = 0;
    int m_precisao = 0;
    int m_escala = 0;
    int m_coluna = -1;
    bool m_gravavel = false;
    bool m_autoIncremento = false;
    QString m_tabelaOrigem;
    QString m_rotulo;
    bool m_visivel = true;
    QString m_formato;
    QString m_mascara;
    bool m_requerido = false;
    QString m_padrao;
    bool m_somenteLeitura = false;
    TTextoExibicao m_textoExibicao;
    QPointer<TZfQuery> m_lookupDataSet;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
};
