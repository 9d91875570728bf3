/*
 * Builds and keeps the query's field objects and reads and writes their values in the row store.
 * CriaCampos runs with a new result: it maps each result column to a data field, gives calculated
 * fields the store columns after the data ones, and sizes the store by field type. Values are read
 * by row through ValorNaLinha, which resolves lookup fields against another query, with
 * LinhaComValor keeping a value index per field. GravaValor writes into the current row and reruns
 * OnCalcFields through CalculaLinha. Comparisons use Compara and the empty rules of Vazio and
 * ChaveVazia.
 */
#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfQueryInterno.h"
#include "data/ZfSQLTexto.h"

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

// Fields and the row store: columns of the result, calculated and looked-up
// fields, reading and writing values of the rows.

using namespace ZfQueryInterno;

namespace ZfQueryInterno {

// Null, invalid, or a string of only spaces counts as empty; a number zero does not.
bool Vazio(const QVariant& valor)
{
    return valor.isNull() || !valor.isValid() ||
           (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty());
}

// A key also counts as empty when its text is all zeros: "000" has three '0' in three characters,
// and the integer 0 gives "0", so both are empty keys.
bool ChaveVazia(const QVariant& valor)
{
    if (Vazio(valor))
        return true;
    const QString texto = valor.toString().trimmed();
    return texto.count(QLatin1Char('0')) == texto.size();
}

// Nulls sort before any value and equal each other; values QVariant cannot order are compared by
// their text.
int Compara(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const QPartialOrdering ordem = QVariant::compare(a, b);
    if (ordem == QPartialOrdering::Less)
        return -1;
    if (ordem == QPartialOrdering::Greater)
        return 1;
    if (ordem == QPartialOrdering::Equivalent)
        return 0;
    return a.toString().compare(b.toString());
}

} // namespace ZfQueryInterno

namespace {

// MySQL column type codes as the client library reports them.
enum TipoMySql
{
    MyDecimal = 0,
    MyTiny = 1,
    MyShort = 2,
    MyLong = 3,
    MyFloat = 4,
    MyDouble = 5,
    MyTimestamp = 7,
    MyLongLong = 8,
    MyInt24 = 9,
    MyDate = 10,
    MyTime = 11,
    MyDateTime = 12,
    MyYear = 13,
    MyNewDate = 14,
    MyBit = 16,
    MyNewDecimal = 246
};

// Connections talk utf8mb4: the client reports text lengths in bytes.
constexpr int BytesPorCaractere = 4;

// Type, size, precision and scale of a result column, by the connection's mapping.
void TipoDaColuna(const QSqlField& coluna, TZfFieldType& tipo, int& tamanho, int& precisao,
                  int& escala)
{
    const int codigo = coluna.typeID();
    const int comprimento = static_cast<int>(coluna.length());
    // The precision the column reports is taken as the scale, never below 0.
    escala = std::max(0, static_cast<int>(coluna.precision()));
    precisao = 0;
    tamanho = 0;
    switch (codigo) {
    case MyTimestamp:
    case MyDateTime:
    case MyTime:
        tipo = ftDateTime;
        return;
    case MyDate:
    case MyNewDate:
        tipo = ftDate;
        return;
    case MyDecimal:
    case MyNewDecimal:
        // The length counts the sign and the decimal point.
        precisao = std::max(1, comprimento - 1 - (escala > 0 ? 1 : 0));
        if (escala == 0 && precisao <= 4)
            tipo = ftSmallint;
        else if (escala == 0 && precisao <= 9)
            tipo = ftInteger;
        else
            tipo = ftFloat;
        return;
    case MyFloat:
    case MyDouble:
        tipo = ftFloat;
        return;
    case MyTiny:
    case MyShort:
    case MyYear:
        tipo = ftSmallint;
        return;
    case MyLong:
    case MyInt24:
        tipo = ftInteger;
        return;
    case MyLongLong:
    case MyBit:
        tipo = ftLargeint;
        return;
    default:
        break;
    }
    // Byte-array values are checked first, so codes 249 to 252 become memos only when the value
    // type is not a byte array.
    if (coluna.metaType().id() == QMetaType::QByteArray) {
        tipo = ftBlob;
    } else if (codigo >= 249 && codigo <= 252) {
        tipo = ftMemo;
    } else {
        tipo = ftString;
        // Example: a text column reported as 200 bytes gets size 50.
        tamanho = comprimento / BytesPorCaractere;
    }
}

} // namespace

void TZfQuery::CriaCampos(const QSqlRecord& registro)
{
    // Old fields are moved aside and reused when name (case-insensitive) and kind match, so the
    // same field objects survive a new result. Data fields not in the result are destroyed with
    // antigos at the end.
    std::vector<std::unique_ptr<TZfField>> antigos = std::move(m_campos);
    m_campos.clear();
    const auto reaproveita = [&](const QString& nome,
                                 TZfFieldKind tipo) -> std::unique_ptr<TZfField> {
        for (auto& campo : antigos)
            if (campo && campo->m_tipoCampo == tipo &&
                campo->m_nome.compare(nome, Qt::CaseInsensitive) == 0)
                return std::move(campo);
        return std::make_unique<TZfField>(*this, nome, tipo);
    };
    m_colunasDados = registro.count();
    for (int i = 0; i < registro.count(); ++i) {
        const QSqlField coluna = registro.field(i);
        auto campo = reaproveita(coluna.name(), fkData);
        // A reused field takes the column's spelling of the name.
        campo->m_nome = coluna.name();
        TipoDaColuna(coluna, campo->m_tipo, campo->m_tamanho, campo->m_precisao, campo->m_escala);
        campo->m_coluna = i;
        campo->m_tabelaOrigem = coluna.tableName();
        campo->m_autoIncremento = coluna.isAutoValue();
        m_campos.push_back(std::move(campo));
    }
    // Calculated fields take store columns after the data ones and lookup fields get none: 3 data
    // columns and 2 calculated fields give columns 3 and 4 and a total of 5.
    int proxima = m_colunasDados;
    for (auto& campo : antigos)
        if (campo && campo->m_tipoCampo != fkData) {
            campo->m_coluna = campo->m_tipoCampo == fkCalculated ? proxima++ : -1;
            m_campos.push_back(std::move(campo));
        }
    m_colunasTotal = proxima;
    // Columns no field claims stay ftUnknown in the store layout.
    std::vector<TZfFieldType> tipos(static_cast<std::size_t>(m_colunasTotal), ftUnknown);
    for (const auto& campo : m_campos)
        if (campo->m_coluna >= 0)
            tipos[static_cast<std::size_t>(campo->m_coluna)] = campo->m_tipo;
    m_armazem.Define(tipos);
    m_metadados.reset();
}

void TZfQuery::AplicaConfiguracaoAposAbrir()
{
    // Validation is done by the configuration, not by the fields.
    for (auto& campo : m_campos) {
        campo->m_requerido = false;
        campo->m_padrao.clear();
    }
    for (int i = 0; i < ConfigItens.Count(); ++i) {
        const TZfItem& item = ConfigItens.GetItem(i);
        TZfField* campo = FindField(item.Campo);
        if (!campo)
            continue;
        campo->SetVisible(item.Visivel);
        // The field index follows the item's position in the configuration; a label is set only
        // when it is given and differs from the field name.
        campo->SetIndex(i);
        if (!item.Rotulo.isEmpty() && item.Rotulo != item.Campo)
            campo->SetDisplayLabel(item.Rotulo);
    }
}

TZfField* TZfQuery::FindField(const QString& nome) const
{
    const int indice = IndiceCampoPorNome(nome);
    return indice < 0 ? nullptr : m_campos[static_cast<std::size_t>(indice)].get();
}

int TZfQuery::IndiceCampoPorNome(const QString& nome) const
{
    // The name is trimmed and compared case-insensitively; the first match wins, and -1 means
    // none.
    const QString procurado = nome.trimmed();
    for (std::size_t i = 0; i < m_campos.size(); ++i)
        if (m_campos[i]->m_nome.compare(procurado, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

TZfField& TZfQuery::FieldByName(const QString& nome) const
{
    if (TZfField* campo = FindField(nome))
        return *campo;
    // Unlike FindField, a missing name throws, naming the field and the query object.
    throw EZfErro(QStringLiteral("Campo %1 não encontrado em %2").arg(nome, objectName()));
}

TZfField& TZfQuery::DefineCampo(const QString& nome)
{
    // Returns an existing field by name or appends a new data field; CriaCampos keeps it only if
    // the result has a column of that name.
    if (TZfField* campo = FindField(nome))
        return *campo;
    m_campos.push_back(std::make_unique<TZfField>(*this, nome, fkData));
    return *m_campos.back();
}

TZfField& TZfQuery::AddCalculatedField(const QString& nome, TZfFieldType tipo, int tamanho)
{
    // Store columns for calculated fields are given out only by CriaCampos, so they must be added
    // while the query is closed.
    if (Active())
        throw EZfErro(QStringLiteral("Campos calculados são definidos com a consulta fechada"));
    auto campo = std::make_unique<TZfField>(*this, nome, fkCalculated);
    campo->m_tipo = tipo;
    campo->m_tamanho = tamanho;
    m_campos.push_back(std::move(campo));
    return *m_campos.back();
}

TZfField& TZfQuery::AddLookupField(const QString& nome, TZfQuery& lookup, const QString& keyFields,
                                   const QString& lookupKeyFields, const QString& lookupResultField)
{
    if (Active())
        throw EZfErro(QStringLiteral("Campos de pesquisa são definidos com a consulta fechada"));
    auto campo = std::make_unique<TZfField>(*this, nome, fkLookup);
    // A lookup field is read-only text; it holds no store column and its value is resolved on each
    // read.
    campo->m_tipo = ftString;
    campo->SetLookup(&lookup, keyFields, lookupKeyFields, lookupResultField);
    campo->SetReadOnly(true);
    m_campos.push_back(std::move(campo));
    return *m_campos.back();
}

QVariant TZfQuery::ValorNaLinha(int linha, const TZfField& campo) const
{
    // Rows out of range read as null.
    if (linha < 0 || linha >= RecordCount())
        return QVariant();
    const Linha& l = *m_linhas[static_cast<std::size_t>(linha)];
    // Data and calculated fields read their store column; a field without one reads null.
    if (campo.m_tipoCampo != fkLookup)
        return campo.m_coluna >= 0 ? m_armazem.Le(l.registro, campo.m_coluna) : QVariant();

    TZfQuery* lookup = campo.m_lookupDataSet;
    if (!lookup || !lookup->Active())
        return QVariant();
    const QStringList chaves = ListaCampos(campo.m_keyFields);
    const QStringList chavesLookup = ListaCampos(campo.m_lookupKeyFields);
    TZfField* resultado = lookup->FindField(campo.m_lookupResultField);
    // A missing result field or key lists of different lengths give null.
    if (!resultado || chaves.size() != chavesLookup.size())
        return QVariant();
    QVariantList procurados;
    std::vector<TZfField*> camposLookup;
    for (int i = 0; i < chaves.size(); ++i) {
        TZfField* local = FindField(chaves.at(i));
        TZfField* remoto = lookup->FindField(chavesLookup.at(i));
        if (!local || !remoto)
            return QVariant();
        procurados << ValorNaLinha(linha, *local);
        camposLookup.push_back(remoto);
    }
    // A single key uses the indexed search; several keys scan the lookup rows in order, and a null
    // key value never matches.
    if (camposLookup.size() == 1) {
        const int r = lookup->LinhaComValor(*camposLookup.front(), procurados.front());
        return r < 0 ? QVariant() : lookup->ValorNaLinha(r, *resultado);
    }
    for (int r = 0; r < lookup->RecordCount(); ++r) {
        bool igual = true;
        for (std::size_t i = 0; i < camposLookup.size() && igual; ++i)
            igual = Compara(lookup->ValorNaLinha(r, *camposLookup[i]),
                            procurados.at(static_cast<int>(i))) == 0 &&
                    !procurados.at(static_cast<int>(i)).isNull();
        if (igual)
            return lookup->ValorNaLinha(r, *resultado);
    }
    return QVariant();
}

void TZfQuery::IndiceValores::Guarda(const QVariant& valor, int linha)
{
    // Values that convert to an integer are kept by number, others by text, so 12 and "12" share
    // one entry.
    bool numero = false;
    const qlonglong inteiro = valor.toLongLong(&numero);
    if (numero)
        numeros.insert(inteiro, linha);
    else
        textos.insert(valor.toString(), linha);
}

int TZfQuery::IndiceValores::Procura(const QVariant& valor) const
{
    bool numero = false;
    const qlonglong inteiro = valor.toLongLong(&numero);
    return numero ? numeros.value(inteiro, -1) : textos.value(valor.toString(), -1);
}

int TZfQuery::LinhaComValor(const TZfField& campo, const QVariant& valor) const
{
    // Null values and lookup fields are never searched.
    if (valor.isNull() || campo.m_tipoCampo == fkLookup)
        return -1;
    const auto iguala = [&](int linha) {
        return Compara(ValorNaLinha(linha, campo), valor) == 0;
    };
    // One index per field, rebuilt when the row count changed; filling from the last row to the
    // first makes the lowest row the last one stored for a value.
    IndiceValores& indice = m_indices[&campo];
    if (indice.linhas != RecordCount()) {
        indice = IndiceValores();
        for (int linha = RecordCount() - 1; linha >= 0; --linha) {
            const QVariant chave = ValorNaLinha(linha, campo);
            if (!chave.isNull())
                indice.Guarda(chave, linha);
        }
        indice.linhas = RecordCount();
    }
    const int achada = indice.Procura(valor);
    // An index hit is checked against the row itself, since values may have changed after the
    // index was built.
    if (achada >= 0 && achada < RecordCount() && iguala(achada))
        return achada;
    // Rows edited, moved or replaced since the index was built: a scan, and a
    // new index at the next call when it finds what the index missed.
    for (int linha = 0; linha < RecordCount(); ++linha)
        if (iguala(linha)) {
            indice.linhas = -1;
            return linha;
        }
    return -1;
}

// The old value comes from the row's saved originals first, null for inserted rows, then the copy
// taken before editing, else the stored value; with no current row, a lookup or a field without a
// column it is the current value.
QVariant TZfQuery::ValorAnterior(const TZfField& campo) const
{
    if (m_atual < 0 || campo.m_coluna < 0 || campo.m_tipoCampo == fkLookup)
        return campo.Value();
    const Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    const auto coluna = static_cast<std::size_t>(campo.m_coluna);
    if (!linha.originais.empty())
        return linha.originais[coluna];
    if (m_estado == dsInsert || linha.estado == usInserted)
        return QVariant();
    if (m_estado == dsEdit && coluna < m_antesDaEdicao.size())
        return m_antesDaEdicao[coluna];
    return m_armazem.Le(linha.registro, campo.m_coluna);
}

void TZfQuery::CalculaLinha(int linha)
{
    if (!OnCalcFields || linha < 0 || linha >= RecordCount() || m_calculando)
        return;
    // The current row is pointed at linha so the handler reads and writes that row; m_calculando
    // blocks nested runs and lets GravaValor write calculated fields without edit mode.
    const int atual = m_atual;
    m_atual = linha;
    m_calculando = true;
    try {
        OnCalcFields(*this);
    } catch (...) {
        // The flag and the current row are put back before rethrowing, so a failing handler leaves
        // neither changed.
        m_calculando = false;
        m_atual = atual;
        throw;
    }
    m_calculando = false;
    m_atual = atual;
}

void TZfQuery::RecalculaCampos()
{
    ExigeAberta();
    for (int linha = 0; linha < RecordCount(); ++linha)
        CalculaLinha(linha);
    // Signals go out once after every row is recalculated, not per row.
    Emite([this] {
        Q_EMIT DataSetChanged();
        Q_EMIT AfterScroll();
    });
}

void TZfQuery::GravaValor(TZfField& campo, const QVariant& valor)
{
    ExigeAberta();
    if (campo.m_tipoCampo == fkLookup || campo.m_coluna < 0)
        throw EZfErro(QStringLiteral("O campo %1 não pode ser alterado").arg(campo.DisplayLabel()));
    // During OnCalcFields, calculated fields are written without edit mode and without signals or
    // recalculation.
    const bool calculadoEmCalculo = m_calculando && campo.m_tipoCampo == fkCalculated;
    if (!calculadoEmCalculo)
        ExigeEdicao();
    if (m_atual < 0)
        return;
    const int registro = m_linhas[static_cast<std::size_t>(m_atual)]->registro;
    const QVariant atual = m_armazem.Le(registro, campo.m_coluna);
    // An equal value is skipped, with nullness compared as well, so a change between null and a
    // non-null value that compares equal is still written.
    if (atual == valor && atual.isNull() == valor.isNull())
        return;
    m_armazem.Grava(registro, campo.m_coluna, valor);
    if (calculadoEmCalculo)
        return;
    // Only a change to a data field reruns the calculation for the row.
    if (campo.m_tipoCampo == fkData)
        CalculaLinha(m_atual);
    Emite([this, &campo] {
        Q_EMIT FieldChanged(&campo);
        Q_EMIT RowUpdated(m_atual);
    });
}
