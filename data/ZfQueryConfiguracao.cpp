/*
 * Reads and applies the per-field configuration that a TZfQuery keeps in ConfigItens: which fields
 * form the key, which one is auto-increment, which are required, and each field's caption and
 * default value. The table, alias and generator names come from the explicit properties, or are
 * derived from the SQL text when those are empty. getFieldsKeyWithValues joins the key list with
 * the current row's values into a condition string. Validation and the edit screen go through
 * InterfaceQuery() for messages, focus and the form itself. The last pair of functions turns the
 * current row's data fields into an SQL filter or a readable one.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfSQLTexto.h"

#include <algorithm>

// The configuration of the program's queries: update table, key, required
// and default values, the edit screen and the current row as a filter.

void TZfQuery::SetUpdateData(bool valor)
{
    m_updateData = valor;
    if (valor) {
        // The order matters: AliasName is derived after TableName is stored and while m_updateData
        // is already true, and GeneratorName then falls back to the TableName just stored. Storing
        // the values into the properties means later reads return them directly.
        TableName = GetTableName();
        AliasName = GetAliasName();
        GeneratorName = GetGeneratorName();
    }
}

void TZfQuery::SetConectorParaSubConsulta(const QString& conector)
{
    // The connector is trimmed and upper-cased, and anything but OR becomes AND: " or " gives
    // "OR", while "xor" or an empty string gives "AND".
    const QString c = conector.trimmed().toUpper();
    m_conector = c == QLatin1String("OR") ? c : QStringLiteral("AND");
}

QString TZfQuery::GetTableName() const
{
    // An explicit TableName wins; otherwise the first table found in the SQL text is used.
    return TableName.isEmpty() ? PrimeiraTabelaSQL(m_sql) : TableName;
}

QString TZfQuery::GetAliasName() const
{
    // An alias is derived from the SQL only while update data is on; otherwise the property is
    // returned as it is, possibly empty.
    if (!AliasName.isEmpty() || !m_updateData)
        return AliasName;
    return AliasDaTabelaSQL(m_sql, GetTableName());
}

QString TZfQuery::GetGeneratorName() const
{
    // The fallback is the TableName property itself, not GetTableName, so no name is derived from
    // the SQL here.
    return GeneratorName.isEmpty() ? TableName : GeneratorName;
}

QStringList TZfQuery::getCamposChaves() const
{
    QStringList campos;
    // Keys come back in ConfigItens order, which is the order the key conditions are built in.
    for (const TZfItem& item : ConfigItens)
        if (item.Chave)
            campos << item.Campo;
    return campos;
}

QString TZfQuery::getCampoAutoIncremento() const
{
    // Only the first auto-increment item counts; an empty string means there is none.
    for (const TZfItem& item : ConfigItens)
        if (item.AutoIncremento)
            return item.Campo;
    return QString();
}

QStringList TZfQuery::getCamposRequeridos() const
{
    QStringList campos;
    for (const TZfItem& item : ConfigItens)
        if (item.Requerido)
            campos << item.Campo;
    return campos;
}

QString TZfQuery::getRotuloCampo(const QString& paCampo) const
{
    QString rotulo = paCampo;
    // The match ignores case and has no break, so the last matching item wins. With no match, the
    // field name is returned as given. A matching item with an empty Rotulo yields an empty
    // caption, which is why callers trim it and fall back.
    for (const TZfItem& item : ConfigItens)
        if (item.Campo.compare(paCampo, Qt::CaseInsensitive) == 0)
            rotulo = item.Rotulo;
    return rotulo;
}

QString TZfQuery::getFieldsKeyWithValues(const QString& paConector, bool paAddAliasName,
                                         bool paUseRotulo, const QString& paListKeyFields) const
{
    // A closed query gives an empty string, not an error.
    if (!Active())
        return QString();
    const QString alias = GetAliasName().trimmed();
    const QString prefixoPadrao =
        paAddAliasName && !alias.isEmpty() ? alias + QLatin1Char('.') : QString();
    // Both the list and each key get a trailing ';' and are lower-cased before the substring test:
    // "Id;Cod" becomes "id;cod;", so key "COD" tested as "cod;" is kept.
    const QString lista = (paListKeyFields + QLatin1Char(';')).toLower();
    QString resultado;
    for (const QString& chave : getCamposChaves()) {
        TZfField* campo = FindField(chave);
        if (!campo)
            continue;
        QString prefixo = prefixoPadrao;
        if (paAddAliasName) {
            // A qualifier that the SQL text gives for this field replaces the query's alias for
            // that field only.
            const QString qualificador = QualificadorCampo(m_sql, chave);
            if (!qualificador.isEmpty())
                prefixo = qualificador + QLatin1Char('.');
        }
        if (!paListKeyFields.isEmpty() && !lista.contains((chave + QLatin1Char(';')).toLower()))
            continue;
        QString valor;
        // Text is quoted. A non-null date-time is converted with ConverteDataMDA and then quoted.
        // Anything else, including a null date, goes in as its AsString text.
        if (campo->IsText())
            valor = fuQuotedStr(campo->AsString());
        else if (campo->IsDateTime() && !campo->IsNull())
            valor = fuQuotedStr(ConverteDataMDA(campo->AsString()));
        else
            valor = campo->AsString();
        QString nome = chave;
        if (paUseRotulo) {
            const QString rotulo = getRotuloCampo(chave).trimmed();
            if (!rotulo.isEmpty())
                nome = rotulo;
        }
        // The connector is inserted verbatim, so the caller supplies its spaces. With " AND ", an
        // alias T and keys ID=5 and NOME='X', the result is "T.ID=5 AND T.NOME='X'".
        if (!resultado.isEmpty())
            resultado += paConector;
        resultado += prefixo + nome + QLatin1Char('=') + valor;
    }
    return resultado;
}

QString TZfQuery::getCamposChavesComValores(const QString& paConector, bool paAddAliasName,
                                            bool paUseRotulo) const
{
    // An empty field list means every configured key field.
    return getFieldsKeyWithValues(paConector, paAddAliasName, paUseRotulo, QString());
}

QObject* TZfQuery::getComponenteCampo(const QString& paNomeCampo)
{
    // Unlike getRotuloCampo, this match is case-sensitive. A field without a config item gets
    // nullptr without the interface being asked.
    const bool configurado =
        std::any_of(ConfigItens.begin(), ConfigItens.end(),
                    [&](const TZfItem& item) { return item.Campo == paNomeCampo; });
    return configurado ? InterfaceQuery().ComponenteCampo(*this, paNomeCampo) : nullptr;
}

bool TZfQuery::fuValidaCamposRequeridos(bool ExibirMsg)
{
    // A closed query, or one without a current row, counts as valid.
    if (!Active() || m_atual < 0)
        return true;
    for (const TZfItem& item : ConfigItens) {
        TZfField* campo = FindField(item.Campo);
        if (!campo || !item.Requerido)
            continue;
        bool falta = false;
        try {
            // An EZfErro raised while reading the value counts as a missing value.
            falta = campo->IsNull() || campo->AsString().trimmed().isEmpty();
        } catch (const EZfErro&) {
            falta = true;
        }
        if (!falta)
            continue;
        // Only the first missing field is reported, and the function returns false right after it,
        // even when no message is shown.
        if (ExibirMsg) {
            const QString rotulo =
                item.Rotulo.trimmed().isEmpty() ? campo->DisplayLabel() : item.Rotulo.trimmed();
            InterfaceQuery().MostraErro(
                QStringLiteral("Atenção!"),
                QStringLiteral("É necessário preencher o campo \"%1\"").arg(rotulo));
            if (QObject* controle = getComponenteCampo(item.Campo))
                InterfaceQuery().FocaComponente(controle);
        }
        return false;
    }
    return true;
}

bool TZfQuery::ExecutaFormulario(bool aPermissaoInserir)
{
    // Without a form name, nothing is shown and the result is false.
    if (Formulario.isEmpty())
        return false;
    const TDataSetState estadoAntes = m_estado;
    const auto editando = [](TDataSetState e) {
        return e == dsEdit || e == dsInsert;
    };
    const int resultado =
        InterfaceQuery().ExecutaFormulario(*this, Formulario, aPermissaoInserir, [&] {
            if (editando(estadoAntes) && !editando(m_estado))
                Edit();
        });
    constexpr int mrOk = 1;
    constexpr int mrRetry = 4;
    // Both mrOk and mrRetry post a pending edit. Any other result deletes a row being inserted
    // (Delete on an insert cancels it) or cancels an edit, and reverts the record if it is still
    // marked modified.
    if (resultado == mrOk || resultado == mrRetry) {
        PostaSeEditando(*this);
    } else if (m_estado == dsInsert) {
        Delete();
    } else {
        Cancel();
        if (UpdateStatus() == usModified)
            RevertRecord();
    }
    // The refusal comes after the row was already posted. Returning true only for mrRetry tells
    // the caller to start another insert.
    if (resultado == mrRetry && !aPermissaoInserir)
        throw EZfErro(QStringLiteral("Não é possível inserir um novo item!"));
    return resultado == mrRetry;
}

void TZfQuery::setValoresPadrao()
{
    for (const TZfItem& item : ConfigItens) {
        TZfField* campo = FindField(item.Campo);
        if (!campo || item.ValorPadrao.isEmpty())
            continue;
        QString valor = item.ValorPadrao;
        // One enclosing quote is stripped from each end: "'ABC'" becomes "ABC". An unquoted value
        // is kept as it is.
        if (valor.startsWith(QLatin1Char('\'')))
            valor.remove(0, 1);
        if (valor.endsWith(QLatin1Char('\'')))
            valor.chop(1);
        // The query enters edit before the first assignment; later calls are no-ops because it is
        // already editing.
        EditaSeNecessario();
        campo->SetAsString(valor);
    }
}

namespace {

QString FiltrosDaLinha(const TZfQuery& query, bool porExtenso)
{
    QString texto;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TZfField& campo = query.Fields(i);
        // Only stored data fields with non-empty text add a condition.
        if (campo.FieldKind() != fkData || campo.AsString().isEmpty())
            continue;
        // Equality is used for numbers, dates and text that fills the field's size; anything else
        // uses LIKE, or "contendo" in the readable form. With a size-10 field, "ABC" gives LIKE
        // and a 10-character value gives "=".
        const bool igual = campo.IsNumeric() || campo.IsDateTime() ||
                           (campo.Size() > 0 && campo.AsString().size() >= campo.Size());
        const QString operador =
            porExtenso ? (igual ? QStringLiteral(" igual a ") : QStringLiteral(" contendo "))
                       : (igual ? QStringLiteral("=") : QStringLiteral("LIKE"));
        texto =
            MontaCondicaoCampo(campo, texto, operador, QStringLiteral("AND"), TDriverSQL::ORACLE,
                               porExtenso ? campo.DisplayLabel() : campo.FieldName());
    }
    // This drops the last five characters, the length of a trailing " AND "; on an empty text it
    // does nothing.
    texto.chop(5);
    if (porExtenso)
        texto.replace(QLatin1String(" AND "), QLatin1String(","));
    return texto;
}

} // namespace

QString TZfQuery::getFiltrosEmSQL() const
{
    return FiltrosDaLinha(*this, false);
}

QString TZfQuery::getFiltrosPorExtenso() const
{
    return FiltrosDaLinha(*this, true);
}
