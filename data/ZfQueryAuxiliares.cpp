/*
 * Saves and restores the current row of a TZfQuery around operations that reopen it, posts and
 * applies pending changes, and builds one SQL condition term from a field's value. SalvaPosicao
 * disables the controls and records the row number plus the key values. It keeps the key values
 * only when they identify exactly one row. RestauraPosicao locates by those keys or else falls
 * back to the row number, then re-enables the controls. The two must be called as a pair, as
 * ReabreQuery does, even when reopening fails.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfQueryInterno.h"

#include <algorithm>

// The dataset helpers: remembered positions, reopening, applying with an
// error, and the condition term of a field.

using namespace ZfQueryInterno;

namespace {

// The current row's key values are filled and no other row holds them.
bool ChaveUnica(const TZfQuery& query, const TZfPosicao& posicao)
{
    std::vector<const TZfField*> campos;
    for (const QString& nome : posicao.Campos)
        campos.push_back(query.FindField(nome));
    if (std::any_of(posicao.Valores.begin(), posicao.Valores.end(), ChaveVazia))
        return false;
    // Counting stops at two, since a second match already means the key is not unique; an empty or
    // all-zero key value fails before any scan, so a new row with key 0 is brought back by its row
    // number.
    int iguais = 0;
    for (int r = 0; r < query.RecordCount() && iguais < 2; ++r) {
        bool igual = true;
        for (std::size_t i = 0; i < campos.size() && igual; ++i)
            igual =
                Compara(campos[i]->ValorNaLinha(r), posicao.Valores.at(static_cast<int>(i))) == 0;
        iguais += igual ? 1 : 0;
    }
    return iguais == 1;
}

} // namespace

TZfPosicao SalvaPosicao(TZfQuery& query)
{
    TZfPosicao posicao;
    // Controls are disabled even when the query is closed or empty, so RestauraPosicao must always
    // follow to enable them again.
    if (!query.ControlsDisabled())
        query.DisableControls();
    if (!query.Active() || query.IsEmpty())
        return posicao;
    posicao.RecNo = query.RecNo();
    for (const QString& chave : query.getCamposChaves()) {
        TZfField* campo = query.FindField(chave);
        // If any key field is missing, no key is kept and only RecNo is used.
        if (!campo) {
            posicao.Campos.clear();
            posicao.Valores.clear();
            break;
        }
        posicao.Campos << chave;
        posicao.Valores << campo->Value();
    }
    // A row not saved yet (key still empty) or a key shared by other rows
    // cannot be found again by the key: the position brings it back.
    if (!posicao.Campos.isEmpty() && !ChaveUnica(query, posicao)) {
        posicao.Campos.clear();
        posicao.Valores.clear();
    }
    return posicao;
}

void RestauraPosicao(TZfQuery& query, const TZfPosicao& posicao)
{
    if (query.Active() && !query.IsEmpty()) {
        bool achou = false;
        if (!posicao.Campos.isEmpty()) {
            // One key field is located by its bare value; several are joined with ';' and passed
            // as a list of values in the same order.
            const QVariant valores =
                posicao.Campos.size() == 1 ? posicao.Valores.first() : QVariant(posicao.Valores);
            achou = query.Locate(posicao.Campos.join(QLatin1Char(';')), valores);
        } else if (posicao.RecNo > 0 && posicao.RecNo <= query.RecordCount() &&
                   posicao.RecNo != query.RecNo()) {
            // The row number is used only when it is still in range and differs from the current
            // one.
            query.SetRecNo(posicao.RecNo);
        }
        Q_UNUSED(achou);
    }
    // Loops until the controls are enabled, so every level of disabling still open is undone, not
    // just the one from SalvaPosicao.
    while (query.ControlsDisabled())
        query.EnableControls();
}

void ReabreQuery(TZfQuery& query)
{
    const TZfPosicao posicao = SalvaPosicao(query);
    try {
        query.Close();
        query.Open();
    } catch (...) {
        RestauraPosicao(query, posicao);
        throw;
    }
    RestauraPosicao(query, posicao);
}

void PostaSeEditando(TZfQuery& query)
{
    // Only a row being edited or inserted is posted; in any other state nothing happens.
    if (query.State() == dsEdit || query.State() == dsInsert)
        query.Post();
}

void AplicaAtualizacoes(TZfQuery& query)
{
    // A positive count of failed updates throws with the first pending error message.
    if (query.ApplyUpdates() > 0)
        throw EZfErro(query.ErrosPendentes().value(0));
}

QString MontaCondicaoCampo(const TZfField& campo, const QString& texto, QString operador,
                           const QString& conector, TDriverSQL tipoBanco, const QString& nome)
{
    const QString coluna = nome.isEmpty() ? campo.FieldName() : nome;
    const QString valor = campo.AsString();
    // A value that fills the whole field size is matched exactly: Size 3 holding "ABC" forces "="
    // even when another operator was passed.
    if (campo.Size() > 0 && valor.size() == campo.Size())
        operador = QStringLiteral("=");
    // Every added term is followed by the connector wrapped in spaces.
    const QString fim = QLatin1Char(' ') + conector + QLatin1Char(' ');
    const bool nulo = campo.IsNull();
    QString termo;
    switch (campo.DataType()) {
    case ftDate:
    case ftDateTime:
        if (nulo) {
            termo = coluna + QLatin1String(" IS NULL ");
        } else {
            // A valid date is used as is; otherwise the date part of the date-time is taken.
            const QDate data =
                campo.AsDate().isValid() ? campo.AsDate() : campo.AsDateTime().date();
            switch (tipoBanco) {
            case TDriverSQL::MSSQL:
                termo = QLatin1String("CONVERT(VARCHAR, ") + coluna + QLatin1String(", 111) ") +
                        QLatin1String(" LIKE ") +
                        fuQuotedStr(data.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('%'));
                break;
            case TDriverSQL::INTERBASE:
                termo = coluna + QLatin1String(" = ") +
                        fuQuotedStr(data.toString(QStringLiteral("MM/dd/yyyy")));
                break;
            case TDriverSQL::MSACCESS:
                termo = coluna + QLatin1String(" = #") +
                        data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('#');
                break;
            case TDriverSQL::ORACLE:
                termo = QLatin1String("TO_CHAR(") + coluna + QLatin1String(", 'DD/MM/RRRR') ") +
                        QLatin1String(" = ") +
                        fuQuotedStr(data.toString(QStringLiteral("dd/MM/yyyy")));
                break;
            // Other drivers get no date term, so texto comes back unchanged.
            default:
                break;
            }
        }
        break;
    case ftBoolean:
        termo =
            nulo ? coluna + QLatin1String(" IS NULL ")
                 : coluna + (campo.AsBoolean() ? QLatin1String(" = 1 ") : QLatin1String(" = 0 "));
        break;
    case ftFloat:
        termo = nulo ? coluna + QLatin1String(" IS NULL ")
                     : coluna + QLatin1String(" = ") +
                           QString(valor).replace(QLatin1Char(','), QLatin1Char('.'));
        break;
    case ftSmallint:
    case ftInteger:
        termo = nulo ? coluna + QLatin1String(" IS NULL ") : coluna + QLatin1String(" = ") + valor;
        break;
    default:
        // Text is compared only for drivers other than MySQL and unknown; any operator but "="
        // gets a trailing '%'.
        if (tipoBanco != TDriverSQL::MYSQL && tipoBanco != TDriverSQL::DESCONHECIDO)
            termo = coluna + QLatin1Char(' ') + operador + QLatin1Char(' ') +
                    fuQuotedStr(operador == QLatin1String("=") ? valor : valor + QLatin1Char('%'));
        break;
    }
    // Example: texto "WHERE ", an integer CODIGO of 5 and conector "AND" give "WHERE CODIGO = 5
    // AND ".
    return termo.isEmpty() ? texto : texto + termo + fim;
}
