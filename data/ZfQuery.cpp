#include "data/ZfQuery.h"

#include "base/ZfException.h"
#include "data/ZfSQLTexto.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

// --- Rows and the update table's description

struct TZfQuery::Linha
{
    // Where the values are in the query's store (data columns, then calculated ones).
    int registro = -1;
    // Saved values of a changed row; empty while the row is unchanged or new.
    std::vector<QVariant> originais;
    TUpdateStatus estado = usUnmodified;
    QString erro;
    int posicaoExcluida = -1;
};

struct TZfQuery::MetadadosTabela
{
    QString tabela;
    QStringList colunas;
    QStringList chave;
    QString autoIncremento;
};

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

QString MensagemDoBanco(const QSqlError& erro)
{
    const QString banco = erro.databaseText().trimmed();
    return banco.isEmpty() ? erro.text().trimmed() : banco;
}

// Type, size, precision and scale of a result column, by the connection's mapping.
void TipoDaColuna(const QSqlField& coluna, TZfFieldType& tipo, int& tamanho, int& precisao,
                  int& escala)
{
    const int codigo = coluna.typeID();
    const int comprimento = static_cast<int>(coluna.length());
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
    if (coluna.metaType().id() == QMetaType::QByteArray) {
        tipo = ftBlob;
    } else if (codigo >= 249 && codigo <= 252) {
        tipo = ftMemo;
    } else {
        tipo = ftString;
        tamanho = comprimento / BytesPorCaractere;
    }
}

bool Vazio(const QVariant& valor)
{
    return valor.isNull() || !valor.isValid() ||
           (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty());
}

bool ChaveVazia(const QVariant& valor)
{
    if (Vazio(valor))
        return true;
    const QString texto = valor.toString().trimmed();
    return texto.count(QLatin1Char('0')) == texto.size();
}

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

std::unique_ptr<TZfQueryUi>& InterfaceInstalada()
{
    static std::unique_ptr<TZfQueryUi> interface;
    return interface;
}

// Used until the form layer installs its own.
class TZfQueryUiTexto final : public TZfQueryUi
{
public:
    void MostraErro(const QString& titulo, const QString& texto) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
    }
    QObject* ComponenteCampo(TZfQuery&, const QString&) override { return nullptr; }
    void FocaComponente(QObject*) override {}
    int ExecutaFormulario(TZfQuery&, const QString& nome, bool,
                          const std::function<void()>&) override
    {
        throw EZfErro(QStringLiteral("Formulário T%1 não registrado").arg(nome));
    }
};

} // namespace

void DefineInterfaceQuery(std::unique_ptr<TZfQueryUi> interface)
{
    InterfaceInstalada() = std::move(interface);
}

TZfQueryUi& InterfaceQuery()
{
    if (!InterfaceInstalada())
        InterfaceInstalada() = std::make_unique<TZfQueryUiTexto>();
    return *InterfaceInstalada();
}

// --- Items

TZfItem& TZfQueryItens::Add(const TZfItem& item)
{
    m_itens.push_back(item);
    return m_itens.back();
}

TZfItem& TZfQueryItens::Insert(int indice, const TZfItem& item)
{
    const auto posicao =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(indice, 0)), 0, m_itens.size());
    return *m_itens.insert(m_itens.begin() + static_cast<std::ptrdiff_t>(posicao), item);
}

TZfItem* TZfQueryItens::GetItemByName(const QString& nome)
{
    for (TZfItem& item : m_itens)
        if (item.Campo.compare(nome, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

const TZfItem* TZfQueryItens::GetItemByName(const QString& nome) const
{
    return const_cast<TZfQueryItens*>(this)->GetItemByName(nome);
}

// --- Query

TZfQuery::TZfQuery(QObject* owner) : QObject(owner) {}

TZfQuery::~TZfQuery()
{
    SetMasterSource(nullptr);
}

void TZfQuery::Emite(const std::function<void()>& sinal)
{
    if (m_controlesDesligados == 0)
        sinal();
}

void TZfQuery::SetSQL(const QString& sql)
{
    // Rows of another statement are not kept: a new text closes the query.
    if (Active() && sql != m_sql)
        Close();
    m_sql = sql;
    std::vector<std::unique_ptr<TZfParam>> novos;
    const auto existente = [&](const QString& nome) {
        for (auto& param : novos)
            if (param->Name().compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QChar aspas;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            aspas = c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= sql.size())
            continue;
        if (sql.at(i + 1) == QLatin1Char('=') || sql.at(i + 1) == QLatin1Char(':') ||
            (i > 0 && sql.at(i - 1) == QLatin1Char(':'))) {
            ++i;
            continue;
        }
        int fim = i + 1;
        while (fim < sql.size() &&
               (sql.at(fim).isLetterOrNumber() || sql.at(fim) == QLatin1Char('_')))
            ++fim;
        const QString nome = sql.mid(i + 1, fim - i - 1);
        if (!nome.isEmpty() && !existente(nome)) {
            auto param = std::make_unique<TZfParam>(nome);
            if (TZfParam* antigo = FindParam(nome))
                param->SetValue(antigo->Value());
            novos.push_back(std::move(param));
        }
        i = fim - 1;
    }
    m_params = std::move(novos);
}

TZfParam* TZfQuery::FindParam(const QString& nome)
{
    for (auto& param : m_params)
        if (param->Name().compare(nome, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TZfParam& TZfQuery::ParamByName(const QString& nome)
{
    if (TZfParam* param = FindParam(nome))
        return *param;
    throw EZfErro(QStringLiteral("Parâmetro %1 não encontrado em %2").arg(nome, objectName()));
}

void TZfQuery::SetMasterSource(TZfQuery* mestre)
{
    if (m_mestre == mestre)
        return;
    if (m_mestre) {
        auto& lista = m_mestre->m_detalhes;
        lista.erase(std::remove(lista.begin(), lista.end(), QPointer<TZfQuery>(this)), lista.end());
    }
    m_mestre = mestre;
    if (mestre)
        mestre->m_detalhes.emplace_back(this);
}

void TZfQuery::SetIndexFieldNames(const QString& campos)
{
    m_indexFieldNames = campos;
    if (Active() && !ListaCampos(campos).isEmpty()) {
        Linha* atual = m_atual >= 0 ? m_linhas[static_cast<std::size_t>(m_atual)].get() : nullptr;
        OrdenaLinhas();
        for (std::size_t i = 0; i < m_linhas.size(); ++i)
            if (m_linhas[i].get() == atual)
                m_atual = static_cast<int>(i);
        Emite([this] { Q_EMIT DataSetChanged(); });
    }
}

QSqlDatabase TZfQuery::Connection() const
{
    return DMPrincipal ? DMPrincipal->ConGeral() : QSqlDatabase();
}

void TZfQuery::CarregaParametrosDoMestre()
{
    if (!m_mestre)
        return;
    const bool temLinha = m_mestre->Active() && m_mestre->m_atual >= 0;
    for (const QString& campo : ListaCampos(m_masterFields)) {
        TZfParam* param = FindParam(campo);
        if (!param)
            continue;
        TZfField* origem = temLinha ? m_mestre->FindField(campo) : nullptr;
        param->SetValue(origem ? origem->Value() : QVariant());
    }
}

void TZfQuery::Open()
{
    if (Active())
        return;
    QSqlDatabase db = Connection();
    if (!db.isValid() || !db.isOpen())
        throw EZfErro(QStringLiteral("Sem conexão com o banco de dados"));
    CarregaParametrosDoMestre();

    QSqlQuery consulta(db);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(m_sql))
        throw EZfErro(MensagemDoBanco(consulta.lastError()));
    for (const auto& param : m_params)
        consulta.bindValue(QLatin1Char(':') + param->Name(), param->Value());
    if (!consulta.exec())
        throw EZfErro(MensagemDoBanco(consulta.lastError()));

    CriaCampos(consulta.record());
    std::vector<TZfField*> dados(static_cast<std::size_t>(m_colunasDados), nullptr);
    for (auto& campo : m_campos)
        if (campo->m_tipoCampo == fkData)
            dados[static_cast<std::size_t>(campo->m_coluna)] = campo.get();
    m_linhas.clear();
    m_excluidas.clear();
    const int tamanho = consulta.size();
    if (tamanho > 0) {
        m_armazem.Reserva(tamanho);
        m_linhas.reserve(static_cast<std::size_t>(tamanho));
    }
    while (consulta.next()) {
        auto linha = std::make_unique<Linha>();
        linha->registro = m_armazem.NovoRegistro();
        for (int c = 0; c < m_colunasDados; ++c) {
            const QVariant valor = consulta.value(c);
            if (!valor.isNull())
                m_armazem.Grava(linha->registro, c,
                                dados[static_cast<std::size_t>(c)]->Converte(valor));
        }
        m_linhas.push_back(std::move(linha));
    }
    m_armazem.Compacta();
    if (!ListaCampos(m_indexFieldNames).isEmpty())
        OrdenaLinhas();

    m_atual = m_linhas.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.empty();
    m_seguirMestrePendente = false;
    m_estado = dsBrowse;
    AplicaConfiguracaoAposAbrir();
    for (int i = 0; i < RecordCount(); ++i)
        CalculaLinha(i);
    Emite([this] { Q_EMIT StateChanged(m_estado); });
    // Not a display update: screens put their own field settings back here,
    // also when the query is reopened with the display suspended.
    Q_EMIT AfterOpen();
    Emite([this] {
        Q_EMIT DataSetChanged();
        Q_EMIT AfterScroll();
    });
    NotificaDetalhes();
}

void TZfQuery::Close()
{
    if (!Active())
        return;
    m_linhas.clear();
    m_excluidas.clear();
    m_antesDaEdicao.clear();
    m_armazem.Limpa();
    m_atual = -1;
    m_bof = m_eof = true;
    m_estado = dsInactive;
    Emite([this] { Q_EMIT StateChanged(m_estado); });
    Q_EMIT AfterClose();
    Emite([this] { Q_EMIT DataSetChanged(); });
}

void TZfQuery::CriaCampos(const QSqlRecord& registro)
{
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
        campo->m_nome = coluna.name();
        TipoDaColuna(coluna, campo->m_tipo, campo->m_tamanho, campo->m_precisao, campo->m_escala);
        campo->m_coluna = i;
        campo->m_tabelaOrigem = coluna.tableName();
        campo->m_autoIncremento = coluna.isAutoValue();
        m_campos.push_back(std::move(campo));
    }
    int proxima = m_colunasDados;
    for (auto& campo : antigos)
        if (campo && campo->m_tipoCampo != fkData) {
            campo->m_coluna = campo->m_tipoCampo == fkCalculated ? proxima++ : -1;
            m_campos.push_back(std::move(campo));
        }
    m_colunasTotal = proxima;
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
        campo->SetIndex(i);
        if (!item.Rotulo.isEmpty() && item.Rotulo != item.Campo)
            campo->SetDisplayLabel(item.Rotulo);
    }
}

void TZfQuery::Loaded()
{
    m_sqlDesign = m_sql;
    if (m_updateData) {
        TableName = GetTableName();
        AliasName = GetAliasName();
    }
}

TZfField* TZfQuery::FindField(const QString& nome) const
{
    const int indice = IndiceCampoPorNome(nome);
    return indice < 0 ? nullptr : m_campos[static_cast<std::size_t>(indice)].get();
}

int TZfQuery::IndiceCampoPorNome(const QString& nome) const
{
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
    throw EZfErro(QStringLiteral("Campo %1 não encontrado em %2").arg(nome, objectName()));
}

TZfField& TZfQuery::DefineCampo(const QString& nome)
{
    if (TZfField* campo = FindField(nome))
        return *campo;
    m_campos.push_back(std::make_unique<TZfField>(*this, nome, fkData));
    return *m_campos.back();
}

TZfField& TZfQuery::AddCalculatedField(const QString& nome, TZfFieldType tipo, int tamanho)
{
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
    campo->m_tipo = ftString;
    campo->SetLookup(&lookup, keyFields, lookupKeyFields, lookupResultField);
    campo->SetReadOnly(true);
    m_campos.push_back(std::move(campo));
    return *m_campos.back();
}

QVariant TZfQuery::ValorNaLinha(int linha, const TZfField& campo) const
{
    if (linha < 0 || linha >= RecordCount())
        return QVariant();
    const Linha& l = *m_linhas[static_cast<std::size_t>(linha)];
    if (campo.m_tipoCampo != fkLookup)
        return campo.m_coluna >= 0 ? m_armazem.Le(l.registro, campo.m_coluna) : QVariant();

    TZfQuery* lookup = campo.m_lookupDataSet;
    if (!lookup || !lookup->Active())
        return QVariant();
    const QStringList chaves = ListaCampos(campo.m_keyFields);
    const QStringList chavesLookup = ListaCampos(campo.m_lookupKeyFields);
    TZfField* resultado = lookup->FindField(campo.m_lookupResultField);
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
    const int atual = m_atual;
    m_atual = linha;
    m_calculando = true;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_calculando = false;
        m_atual = atual;
        throw;
    }
    m_calculando = false;
    m_atual = atual;
}

void TZfQuery::GravaValor(TZfField& campo, const QVariant& valor)
{
    ExigeAberta();
    if (campo.m_tipoCampo == fkLookup || campo.m_coluna < 0)
        throw EZfErro(QStringLiteral("O campo %1 não pode ser alterado").arg(campo.DisplayLabel()));
    const bool calculadoEmCalculo = m_calculando && campo.m_tipoCampo == fkCalculated;
    if (!calculadoEmCalculo)
        ExigeEdicao();
    if (m_atual < 0)
        return;
    const int registro = m_linhas[static_cast<std::size_t>(m_atual)]->registro;
    const QVariant atual = m_armazem.Le(registro, campo.m_coluna);
    if (atual == valor && atual.isNull() == valor.isNull())
        return;
    m_armazem.Grava(registro, campo.m_coluna, valor);
    if (calculadoEmCalculo)
        return;
    if (campo.m_tipoCampo == fkData)
        CalculaLinha(m_atual);
    Emite([this, &campo] {
        Q_EMIT FieldChanged(&campo);
        Q_EMIT RowUpdated(m_atual);
    });
}

void TZfQuery::ExigeAberta() const
{
    if (!Active())
        throw EZfErro(QStringLiteral("A consulta %1 não está aberta").arg(objectName()));
}

void TZfQuery::ExigeEdicao() const
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        throw EZfErro(
            QStringLiteral("A consulta %1 não está em edição ou inclusão").arg(objectName()));
}

void TZfQuery::SetState(TDataSetState estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    Emite([this] { Q_EMIT StateChanged(m_estado); });
}

// --- Navigation

void TZfQuery::MoveParaLinha(int linha)
{
    ExigeAberta();
    PostaSeEditando(*this);
    if (m_linhas.empty()) {
        m_atual = -1;
        return;
    }
    linha = std::clamp(linha, 0, RecordCount() - 1);
    if (linha == m_atual)
        return;
    m_atual = linha;
    LinhaMudou();
}

void TZfQuery::LinhaMudou()
{
    Emite([this] { Q_EMIT AfterScroll(); });
    NotificaDetalhes();
}

void TZfQuery::First()
{
    MoveParaLinha(0);
    m_bof = true;
    m_eof = m_linhas.empty();
}

void TZfQuery::Next()
{
    ExigeAberta();
    PostaSeEditando(*this);
    if (m_atual + 1 < RecordCount()) {
        MoveParaLinha(m_atual + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TZfQuery::Prior()
{
    ExigeAberta();
    PostaSeEditando(*this);
    if (m_atual > 0) {
        MoveParaLinha(m_atual - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TZfQuery::Last()
{
    MoveParaLinha(RecordCount() - 1);
    m_eof = true;
    m_bof = m_linhas.empty();
}

void TZfQuery::SetRecNo(int recNo)
{
    MoveParaLinha(recNo - 1);
    m_bof = m_atual <= 0;
    m_eof = m_linhas.empty();
}

bool TZfQuery::Locate(const QString& campos, const QVariant& valores, TLocateOptions opcoes)
{
    ExigeAberta();
    PostaSeEditando(*this);
    const QStringList nomes = ListaCampos(campos);
    QVariantList procurados;
    if (nomes.size() > 1)
        procurados = valores.toList();
    else
        procurados << valores;
    if (nomes.isEmpty() || procurados.size() != nomes.size())
        throw EZfErro(QStringLiteral("Locate: número de campos e de valores não confere"));
    std::vector<TZfField*> alvos;
    QVariantList convertidos;
    for (int i = 0; i < nomes.size(); ++i) {
        TZfField& campo = FieldByName(nomes.at(i));
        alvos.push_back(&campo);
        const bool texto = campo.IsText() || (opcoes & (loCaseInsensitive | loPartialKey));
        convertidos << (texto ? QVariant(procurados.at(i).toString())
                              : campo.Converte(procurados.at(i)));
    }
    const Qt::CaseSensitivity caixa =
        (opcoes & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < RecordCount(); ++r) {
        bool igual = true;
        for (std::size_t i = 0; i < alvos.size() && igual; ++i) {
            const QVariant valor = ValorNaLinha(r, *alvos[i]);
            const QVariant& procurado = convertidos.at(static_cast<int>(i));
            if (procurado.typeId() == QMetaType::QString) {
                if (procurado.isNull() || valor.isNull()) {
                    igual = procurado.toString().isEmpty() && valor.isNull();
                    continue;
                }
                const QString texto = alvos[i]->ParaTexto(valor);
                igual = (opcoes & loPartialKey) ? texto.startsWith(procurado.toString(), caixa)
                                                : texto.compare(procurado.toString(), caixa) == 0;
            } else {
                igual = valor.isNull() == procurado.isNull() && Compara(valor, procurado) == 0;
            }
        }
        if (igual) {
            MoveParaLinha(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void TZfQuery::DisableControls()
{
    ++m_controlesDesligados;
}

void TZfQuery::EnableControls()
{
    if (m_controlesDesligados == 0)
        return;
    if (--m_controlesDesligados > 0)
        return;
    Q_EMIT StateChanged(m_estado);
    Q_EMIT DataSetChanged();
    Q_EMIT AfterScroll();
    bool pendente = false;
    for (const auto& detalhe : m_detalhes)
        pendente = pendente || (detalhe && detalhe->m_seguirMestrePendente);
    if (pendente)
        NotificaDetalhes();
}

// --- Master and details

void TZfQuery::NotificaDetalhes()
{
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes) {
        if (!detalhe)
            continue;
        if (ControlsDisabled())
            detalhe->m_seguirMestrePendente = true;
        else
            detalhe->SegueMestre();
    }
}

void TZfQuery::SegueMestre()
{
    if (!Active())
        return;
    // Changes not yet committed are never dropped: the detail keeps its rows
    // and follows once they are committed or cancelled.
    if (UpdatesPending() || m_estado == dsEdit || m_estado == dsInsert) {
        m_seguirMestrePendente = true;
        return;
    }
    m_seguirMestrePendente = false;
    // Back on the row whose details are loaded: nothing to fetch.
    const std::vector<QVariant> antes = ValoresDosParametros();
    CarregaParametrosDoMestre();
    if (ValoresDosParametros() == antes)
        return;
    Close();
    Open();
}

std::vector<QVariant> TZfQuery::ValoresDosParametros() const
{
    std::vector<QVariant> valores;
    for (const auto& param : m_params)
        valores.push_back(param->Value());
    return valores;
}

void TZfQuery::SegueMestreSePendente()
{
    if (m_seguirMestrePendente && m_mestre && !m_mestre->ControlsDisabled())
        SegueMestre();
}

void TZfQuery::ExcluiDetalhesCarregados()
{
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes) {
        if (!detalhe || !detalhe->Active())
            continue;
        if (detalhe->m_estado == dsEdit || detalhe->m_estado == dsInsert)
            detalhe->Cancel();
        detalhe->DisableControls();
        try {
            while (!detalhe->IsEmpty()) {
                detalhe->m_atual = 0;
                detalhe->Delete();
            }
        } catch (...) {
            detalhe->EnableControls();
            throw;
        }
        detalhe->EnableControls();
    }
}

void TZfQuery::AdotaChaveDoMestre()
{
    if (!m_mestre || !Active())
        return;
    const QStringList camposMestre = ListaCampos(m_masterFields);
    QStringList camposDetalhe = ListaCampos(m_indexFieldNames);
    if (camposDetalhe.size() < camposMestre.size())
        camposDetalhe = camposMestre;
    for (int i = 0; i < camposMestre.size(); ++i) {
        TZfField* origem = m_mestre->FindField(camposMestre.at(i));
        TZfField* destino = FindField(camposDetalhe.at(i));
        if (!origem || !destino || destino->m_coluna < 0)
            continue;
        const QVariant chave = destino->Converte(origem->Value());
        for (int r = 0; r < RecordCount(); ++r) {
            Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
            if (linha.estado == usInserted &&
                ChaveVazia(m_armazem.Le(linha.registro, destino->m_coluna))) {
                m_armazem.Grava(linha.registro, destino->m_coluna, chave);
                Emite([this, r] { Q_EMIT RowUpdated(r); });
            }
        }
    }
}

// --- Editing

void TZfQuery::EditaSeNecessario()
{
    if (m_estado != dsEdit && m_estado != dsInsert)
        Edit();
}

void TZfQuery::Edit()
{
    ExigeAberta();
    if (m_estado == dsEdit || m_estado == dsInsert)
        return;
    if (m_linhas.empty()) {
        Insert();
        return;
    }
    m_antesDaEdicao = m_armazem.Copia(m_linhas[static_cast<std::size_t>(m_atual)]->registro);
    SetState(dsEdit);
}

void TZfQuery::Insert()
{
    ExigeAberta();
    PostaSeEditando(*this);
    const int posicao = m_atual < 0 ? 0 : m_atual;
    auto linha = std::make_unique<Linha>();
    linha->registro = m_armazem.NovoRegistro();
    linha->estado = usInserted;
    m_linhaAntesDaInsercao = m_atual;
    m_linhas.insert(m_linhas.begin() + posicao, std::move(linha));
    m_atual = posicao;
    m_estado = dsInsert;
    Emite([this, posicao] {
        Q_EMIT RowInserted(posicao);
        Q_EMIT StateChanged(m_estado);
    });
    if (OnNewRecord)
        OnNewRecord(*this);
    LinhaMudou();
}

void TZfQuery::Append()
{
    ExigeAberta();
    PostaSeEditando(*this);
    m_linhaAntesDaInsercao = m_atual;
    auto linha = std::make_unique<Linha>();
    linha->registro = m_armazem.NovoRegistro();
    linha->estado = usInserted;
    m_linhas.push_back(std::move(linha));
    m_atual = RecordCount() - 1;
    m_estado = dsInsert;
    m_eof = true;
    const int posicao = m_atual;
    Emite([this, posicao] {
        Q_EMIT RowInserted(posicao);
        Q_EMIT StateChanged(m_estado);
    });
    if (OnNewRecord)
        OnNewRecord(*this);
    LinhaMudou();
}

void TZfQuery::Post()
{
    ExigeAberta();
    if (m_estado != dsEdit && m_estado != dsInsert)
        return;
    if (ValidaCamposRequeridos && !fuValidaCamposRequeridos(true))
        throw EZfAbort();
    if (BeforePost)
        BeforePost(*this);
    for (const auto& campo : m_campos)
        if (campo->m_tipoCampo == fkData && campo->Required() && Vazio(campo->Value()))
            throw EZfValidateError(
                QStringLiteral("É necessário preencher o campo \"%1\"").arg(campo->DisplayLabel()));

    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    const TUpdateStatus estadoAntes = linha.estado;
    const std::vector<QVariant> originaisAntes = linha.originais;
    if (m_estado == dsEdit && linha.estado == usUnmodified) {
        bool mudou = false;
        for (int c = 0; c < m_colunasDados && !mudou; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const QVariant valor = m_armazem.Le(linha.registro, c);
            mudou = valor != m_antesDaEdicao[i] || valor.isNull() != m_antesDaEdicao[i].isNull();
        }
        if (mudou) {
            linha.originais = m_antesDaEdicao;
            linha.estado = usModified;
        }
    }
    if (!m_cachedUpdates && linha.estado != usUnmodified) {
        std::map<QString, QSqlQuery> comandos;
        if (!AplicaLinha(linha, comandos)) {
            const QString erro = linha.erro;
            linha.estado = estadoAntes;
            linha.originais = originaisAntes;
            throw EZfErro(erro);
        }
        linha.estado = usUnmodified;
        linha.originais.clear();
    }
    m_antesDaEdicao.clear();
    m_estado = dsBrowse;
    if (!ListaCampos(m_indexFieldNames).isEmpty() && !EmOrdem(m_atual)) {
        auto propria = std::move(m_linhas[static_cast<std::size_t>(m_atual)]);
        m_linhas.erase(m_linhas.begin() + m_atual);
        const int destino = PosicaoOrdenada(*propria);
        m_linhas.insert(m_linhas.begin() + destino, std::move(propria));
        if (destino != m_atual) {
            m_atual = destino;
            Emite([this] { Q_EMIT DataSetChanged(); });
        }
    }
    CalculaLinha(m_atual);
    Emite([this] {
        Q_EMIT RowUpdated(m_atual);
        Q_EMIT StateChanged(m_estado);
    });
    if (AfterPost)
        AfterPost(*this);
}

void TZfQuery::Cancel()
{
    if (m_estado == dsInsert) {
        const int posicao = m_atual;
        m_linhas.erase(m_linhas.begin() + posicao);
        m_estado = dsBrowse;
        m_atual = m_linhas.empty() ? -1 : std::clamp(m_linhaAntesDaInsercao, 0, RecordCount() - 1);
        Emite([this, posicao] {
            Q_EMIT RowRemoved(posicao);
            Q_EMIT StateChanged(m_estado);
        });
        LinhaMudou();
    } else if (m_estado == dsEdit) {
        m_armazem.Restaura(m_linhas[static_cast<std::size_t>(m_atual)]->registro, m_antesDaEdicao);
        m_antesDaEdicao.clear();
        m_estado = dsBrowse;
        Emite([this] {
            Q_EMIT RowUpdated(m_atual);
            Q_EMIT StateChanged(m_estado);
        });
    }
}

void TZfQuery::Delete()
{
    ExigeAberta();
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    if (m_estado == dsEdit)
        Cancel();
    if (m_linhas.empty())
        throw EZfErro(QStringLiteral("Não existe registro para ser excluído"));
    if (BeforeDelete)
        BeforeDelete(*this);
    ExcluiDetalhesCarregados();

    const int posicao = m_atual;
    Linha& linha = *m_linhas[static_cast<std::size_t>(posicao)];
    if (linha.estado != usInserted) {
        const TUpdateStatus estadoAntes = linha.estado;
        linha.estado = usDeleted;
        std::map<QString, QSqlQuery> comandos;
        if (!m_cachedUpdates && !AplicaLinha(linha, comandos)) {
            linha.estado = estadoAntes;
            throw EZfErro(linha.erro);
        }
        if (m_cachedUpdates) {
            linha.posicaoExcluida = posicao;
            m_excluidas.push_back(std::move(m_linhas[static_cast<std::size_t>(posicao)]));
        }
    }
    RemoveLinha(posicao);
}

void TZfQuery::RemoveLinha(int linha)
{
    m_linhas.erase(m_linhas.begin() + linha);
    m_atual = m_linhas.empty() ? -1 : std::min(linha, RecordCount() - 1);
    m_eof = m_linhas.empty();
    Emite([this, linha] { Q_EMIT RowRemoved(linha); });
    LinhaMudou();
}

void TZfQuery::ClearFields()
{
    ExigeEdicao();
    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    for (int c = 0; c < m_colunasTotal; ++c)
        m_armazem.Grava(linha.registro, c, QVariant());
    CalculaLinha(m_atual);
    Emite([this] { Q_EMIT RowUpdated(m_atual); });
}

void TZfQuery::EmptyDataSet()
{
    ExigeAberta();
    if (m_estado == dsEdit || m_estado == dsInsert)
        Cancel();
    m_linhas.clear();
    m_excluidas.clear();
    m_armazem.Limpa();
    m_atual = -1;
    m_bof = m_eof = true;
    Emite([this] { Q_EMIT DataSetChanged(); });
    LinhaMudou();
}

// --- Order of the rows

std::vector<int> TZfQuery::ColunasDoIndice() const
{
    std::vector<int> colunas;
    for (const QString& nome : ListaCampos(m_indexFieldNames))
        if (TZfField* campo = FindField(nome); campo && campo->m_coluna >= 0)
            colunas.push_back(campo->m_coluna);
    return colunas;
}

namespace {
int ComparaColunas(const TZfArmazemLinhas& armazem, const std::vector<int>& colunas, int a, int b)
{
    for (int c : colunas)
        if (const int r = Compara(armazem.Le(a, c), armazem.Le(b, c)); r != 0)
            return r;
    return 0;
}
} // namespace

int TZfQuery::PosicaoOrdenada(const Linha& linha) const
{
    const std::vector<int> colunas = ColunasDoIndice();
    const auto it =
        std::upper_bound(m_linhas.begin(), m_linhas.end(), linha,
                         [&](const Linha& a, const std::unique_ptr<Linha>& b) {
                             return ComparaColunas(m_armazem, colunas, a.registro, b->registro) < 0;
                         });
    return static_cast<int>(it - m_linhas.begin());
}

bool TZfQuery::EmOrdem(int linha) const
{
    const std::vector<int> colunas = ColunasDoIndice();
    const auto registro = [this](int i) {
        return m_linhas[static_cast<std::size_t>(i)]->registro;
    };
    if (linha > 0 && ComparaColunas(m_armazem, colunas, registro(linha - 1), registro(linha)) > 0)
        return false;
    return linha + 1 >= RecordCount() ||
           ComparaColunas(m_armazem, colunas, registro(linha), registro(linha + 1)) <= 0;
}

void TZfQuery::OrdenaLinhas()
{
    const std::vector<int> colunas = ColunasDoIndice();
    if (colunas.empty())
        return;
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
                     [&](const std::unique_ptr<Linha>& a, const std::unique_ptr<Linha>& b) {
                         return ComparaColunas(m_armazem, colunas, a->registro, b->registro) < 0;
                     });
}

// --- Cached updates

bool TZfQuery::UpdatesPending() const
{
    if (!m_excluidas.empty())
        return true;
    return std::any_of(m_linhas.begin(), m_linhas.end(), [this](const std::unique_ptr<Linha>& l) {
        return l->estado != usUnmodified &&
               !(m_estado == dsInsert &&
                 l.get() == m_linhas[static_cast<std::size_t>(m_atual)].get());
    });
}

TUpdateStatus TZfQuery::UpdateStatus() const
{
    if (m_atual < 0)
        return usUnmodified;
    return m_linhas[static_cast<std::size_t>(m_atual)]->estado;
}

QString TZfQuery::RowError() const
{
    return m_atual < 0 ? QString() : m_linhas[static_cast<std::size_t>(m_atual)]->erro;
}

QStringList TZfQuery::ErrosPendentes() const
{
    QStringList erros;
    for (const auto& linha : m_linhas)
        if (!linha->erro.isEmpty())
            erros << linha->erro;
    for (const auto& linha : m_excluidas)
        if (!linha->erro.isEmpty())
            erros << linha->erro;
    return erros;
}

void TZfQuery::CarregaMetadadosTabela()
{
    const QString tabela = GetTableName().trimmed();
    if (tabela.isEmpty())
        throw EZfErro(QStringLiteral("A consulta %1 não tem tabela para gravar").arg(objectName()));
    if (m_metadados && m_metadados->tabela == tabela)
        return;
    QSqlQuery consulta(Connection());
    consulta.setForwardOnly(true);
    if (!consulta.prepare(QStringLiteral(
            "SELECT COLUMN_NAME, COLUMN_KEY, EXTRA FROM INFORMATION_SCHEMA.COLUMNS "
            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION")))
        throw EZfErro(MensagemDoBanco(consulta.lastError()));
    consulta.addBindValue(tabela);
    if (!consulta.exec())
        throw EZfErro(MensagemDoBanco(consulta.lastError()));
    auto metadados = std::make_unique<MetadadosTabela>();
    metadados->tabela = tabela;
    while (consulta.next()) {
        const QString coluna = consulta.value(0).toString();
        metadados->colunas << coluna;
        if (consulta.value(1).toString() == QLatin1String("PRI"))
            metadados->chave << coluna;
        if (consulta.value(2).toString().contains(QLatin1String("auto_increment"),
                                                  Qt::CaseInsensitive))
            metadados->autoIncremento = coluna;
    }
    if (metadados->colunas.isEmpty())
        throw EZfErro(QStringLiteral("Tabela %1 não encontrada no banco de dados").arg(tabela));
    if (metadados->chave.isEmpty())
        metadados->chave = getCamposChaves();
    if (metadados->chave.isEmpty())
        throw EZfErro(
            QStringLiteral("A tabela %1 não tem chave para gravar as alterações").arg(tabela));

    const QString alias = AliasName.isEmpty() ? AliasDaTabelaSQL(m_sql, tabela) : AliasName;
    for (auto& campo : m_campos) {
        const bool daTabela =
            campo->m_tabelaOrigem.compare(tabela, Qt::CaseInsensitive) == 0 ||
            (!alias.isEmpty() && campo->m_tabelaOrigem.compare(alias, Qt::CaseInsensitive) == 0);
        campo->m_gravavel = campo->m_tipoCampo == fkData && daTabela &&
                            metadados->colunas.contains(campo->m_nome, Qt::CaseInsensitive);
        campo->m_autoIncremento =
            campo->m_gravavel &&
            campo->m_nome.compare(metadados->autoIncremento, Qt::CaseInsensitive) == 0;
    }
    for (const QString& chave : metadados->chave) {
        TZfField* campo = FindField(chave);
        if (!campo || !campo->m_gravavel)
            throw EZfErro(QStringLiteral("A consulta %1 não traz a coluna %2, chave da tabela %3")
                              .arg(objectName(), chave, tabela));
    }
    m_metadados = std::move(metadados);
}

bool TZfQuery::AplicaLinha(Linha& linha, std::map<QString, QSqlQuery>& comandos)
{
    CarregaMetadadosTabela();
    QSqlDatabase db = Connection();
    const auto nome = [&](const QString& identificador) {
        return db.driver()->escapeIdentifier(identificador, QSqlDriver::FieldName);
    };
    const QString tabela =
        db.driver()->escapeIdentifier(m_metadados->tabela, QSqlDriver::TableName);
    const auto valor = [&](const TZfField& campo, bool original) {
        const auto c = static_cast<std::size_t>(campo.m_coluna);
        return original && !linha.originais.empty() ? linha.originais[c]
                                                    : m_armazem.Le(linha.registro, campo.m_coluna);
    };
    QStringList colunas;
    QVariantList valores;
    QStringList condicoes;
    QVariantList valoresChave;
    for (const QString& chave : m_metadados->chave) {
        const TZfField& campo = FieldByName(chave);
        condicoes << nome(campo.m_nome) + QLatin1String(" = ?");
        valoresChave << valor(campo, true);
    }

    QString sql;
    switch (linha.estado) {
    case usInserted:
        for (const auto& campo : m_campos) {
            // Calculated and looked-up fields are no columns of the table
            // (a looked-up one has no place in the row store at all).
            if (!campo->m_gravavel)
                continue;
            const QVariant v = valor(*campo, false);
            if (v.isNull() || (campo->m_autoIncremento && ChaveVazia(v)))
                continue;
            colunas << nome(campo->m_nome);
            valores << v;
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, colunas.join(QLatin1String(", ")),
                       QStringList(colunas.size(), QStringLiteral("?")).join(QLatin1String(", ")));
        break;
    case usModified:
        for (const auto& campo : m_campos) {
            if (!campo->m_gravavel)
                continue;
            const QVariant novo = valor(*campo, false);
            const QVariant antigo = valor(*campo, true);
            if (novo == antigo && novo.isNull() == antigo.isNull())
                continue;
            colunas << nome(campo->m_nome) + QLatin1String(" = ?");
            valores << novo;
        }
        if (colunas.isEmpty())
            return true;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(tabela, colunas.join(QLatin1String(", ")),
                       condicoes.join(QLatin1String(" AND ")));
        valores << valoresChave;
        break;
    case usDeleted:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                  .arg(tabela, condicoes.join(QLatin1String(" AND ")));
        valores = valoresChave;
        break;
    case usUnmodified:
        return true;
    }
    if (linha.estado != usInserted && std::any_of(valoresChave.begin(), valoresChave.end(),
                                                  [](const QVariant& v) { return v.isNull(); })) {
        linha.erro =
            QStringLiteral("Registro sem valor de chave na tabela %1").arg(m_metadados->tabela);
        return false;
    }

    // One prepared statement per distinct text for the whole apply.
    auto preparado = comandos.find(sql);
    if (preparado == comandos.end()) {
        QSqlQuery novo(db);
        if (!novo.prepare(sql)) {
            linha.erro = MensagemDoBanco(novo.lastError());
            return false;
        }
        preparado = comandos.emplace(sql, std::move(novo)).first;
    }
    QSqlQuery& comando = preparado->second;
    for (int i = 0; i < valores.size(); ++i)
        comando.bindValue(i, valores.at(i));
    if (!comando.exec()) {
        linha.erro = MensagemDoBanco(comando.lastError());
        return false;
    }
    if (linha.estado == usModified && comando.numRowsAffected() != 1) {
        linha.erro = QStringLiteral("O registro da tabela %1 não foi encontrado para ser alterado: "
                                    "pode ter sido alterado ou excluído por outro usuário.")
                         .arg(m_metadados->tabela);
        return false;
    }
    if (linha.estado == usInserted && !m_metadados->autoIncremento.isEmpty()) {
        TZfField* chave = FindField(m_metadados->autoIncremento);
        if (chave && chave->m_coluna >= 0 &&
            ChaveVazia(m_armazem.Le(linha.registro, chave->m_coluna)))
            m_armazem.Grava(linha.registro, chave->m_coluna,
                            chave->Converte(comando.lastInsertId()));
    }
    linha.erro.clear();
    return true;
}

int TZfQuery::ApplyUpdates()
{
    ExigeAberta();
    PostaSeEditando(*this);
    if (!UpdatesPending())
        return 0;
    CarregaMetadadosTabela();
    int falhas = 0;
    std::map<QString, QSqlQuery> comandos;
    for (auto& linha : m_excluidas)
        if (!AplicaLinha(*linha, comandos))
            ++falhas;
    bool atualGanhouChave = false;
    for (int r = 0; r < RecordCount(); ++r) {
        Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
        if (linha.estado == usUnmodified)
            continue;
        const bool nova = linha.estado == usInserted;
        if (!AplicaLinha(linha, comandos)) {
            ++falhas;
            continue;
        }
        if (nova) {
            atualGanhouChave = atualGanhouChave || r == m_atual;
            Emite([this, r] { Q_EMIT RowUpdated(r); });
        }
    }
    // The loaded details belong to the current row: a new master row hands
    // them its generated key.
    if (atualGanhouChave)
        for (const auto& detalhe : m_detalhes)
            if (detalhe)
                detalhe->AdotaChaveDoMestre();
    return falhas;
}

int TZfQuery::ApplyUpdatesComDetalhes()
{
    int falhas = ApplyUpdates();
    const std::vector<QPointer<TZfQuery>> detalhes = m_detalhes;
    for (const auto& detalhe : detalhes)
        if (detalhe && detalhe->Active())
            falhas += detalhe->ApplyUpdatesComDetalhes();
    return falhas;
}

void TZfQuery::CommitUpdates()
{
    if (!Active())
        return;
    for (auto& linha : m_linhas) {
        if (m_estado == dsInsert &&
            linha.get() == m_linhas[static_cast<std::size_t>(m_atual)].get())
            continue;
        linha->estado = usUnmodified;
        linha->originais.clear();
        linha->erro.clear();
    }
    m_excluidas.clear();
    SegueMestreSePendente();
}

void TZfQuery::CancelUpdates()
{
    if (!Active())
        return;
    if (m_estado == dsEdit || m_estado == dsInsert)
        Cancel();
    for (int r = RecordCount() - 1; r >= 0; --r) {
        Linha& linha = *m_linhas[static_cast<std::size_t>(r)];
        if (linha.estado == usInserted) {
            m_linhas.erase(m_linhas.begin() + r);
            continue;
        }
        if (linha.estado == usModified)
            m_armazem.Restaura(linha.registro, linha.originais);
        linha.originais.clear();
        linha.estado = usUnmodified;
        linha.erro.clear();
    }
    for (auto it = m_excluidas.rbegin(); it != m_excluidas.rend(); ++it) {
        Linha& linha = **it;
        if (!linha.originais.empty())
            m_armazem.Restaura(linha.registro, linha.originais);
        linha.originais.clear();
        linha.estado = usUnmodified;
        linha.erro.clear();
        const int posicao = std::clamp(linha.posicaoExcluida, 0, RecordCount());
        m_linhas.insert(m_linhas.begin() + posicao, std::move(*it));
    }
    m_excluidas.clear();
    m_atual = m_linhas.empty() ? -1 : std::clamp(m_atual, 0, RecordCount() - 1);
    for (int r = 0; r < RecordCount(); ++r)
        CalculaLinha(r);
    Emite([this] {
        Q_EMIT DataSetChanged();
        Q_EMIT AfterScroll();
    });
    if (m_seguirMestrePendente)
        SegueMestreSePendente();
    else
        NotificaDetalhes();
}

void TZfQuery::RevertRecord()
{
    if (!Active())
        return;
    if (m_estado == dsInsert) {
        Cancel();
        return;
    }
    if (m_estado == dsEdit)
        Cancel();
    if (m_atual < 0)
        return;
    Linha& linha = *m_linhas[static_cast<std::size_t>(m_atual)];
    if (linha.estado == usInserted) {
        RemoveLinha(m_atual);
        return;
    }
    if (linha.estado == usModified)
        m_armazem.Restaura(linha.registro, linha.originais);
    linha.originais.clear();
    linha.estado = usUnmodified;
    linha.erro.clear();
    CalculaLinha(m_atual);
    Emite([this] { Q_EMIT RowUpdated(m_atual); });
}

// --- Configuration

void TZfQuery::SetUpdateData(bool valor)
{
    m_updateData = valor;
    if (valor) {
        TableName = GetTableName();
        AliasName = GetAliasName();
        GeneratorName = GetGeneratorName();
    }
}

void TZfQuery::SetConectorParaSubConsulta(const QString& conector)
{
    const QString c = conector.trimmed().toUpper();
    m_conector = c == QLatin1String("OR") ? c : QStringLiteral("AND");
}

QString TZfQuery::GetTableName() const
{
    return TableName.isEmpty() ? PrimeiraTabelaSQL(m_sql) : TableName;
}

QString TZfQuery::GetAliasName() const
{
    if (!AliasName.isEmpty() || !m_updateData)
        return AliasName;
    return AliasDaTabelaSQL(m_sql, GetTableName());
}

QString TZfQuery::GetGeneratorName() const
{
    return GeneratorName.isEmpty() ? TableName : GeneratorName;
}

QStringList TZfQuery::getCamposChaves() const
{
    QStringList campos;
    for (const TZfItem& item : ConfigItens)
        if (item.Chave)
            campos << item.Campo;
    return campos;
}

QString TZfQuery::getCampoAutoIncremento() const
{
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
    for (const TZfItem& item : ConfigItens)
        if (item.Campo.compare(paCampo, Qt::CaseInsensitive) == 0)
            rotulo = item.Rotulo;
    return rotulo;
}

QString TZfQuery::getFieldsKeyWithValues(const QString& paConector, bool paAddAliasName,
                                         bool paUseRotulo, const QString& paListKeyFields) const
{
    if (!Active())
        return QString();
    const QString alias = GetAliasName().trimmed();
    const QString prefixoPadrao =
        paAddAliasName && !alias.isEmpty() ? alias + QLatin1Char('.') : QString();
    const QString lista = (paListKeyFields + QLatin1Char(';')).toLower();
    QString resultado;
    for (const QString& chave : getCamposChaves()) {
        TZfField* campo = FindField(chave);
        if (!campo)
            continue;
        QString prefixo = prefixoPadrao;
        if (paAddAliasName) {
            const QString qualificador = QualificadorCampo(m_sql, chave);
            if (!qualificador.isEmpty())
                prefixo = qualificador + QLatin1Char('.');
        }
        if (!paListKeyFields.isEmpty() && !lista.contains((chave + QLatin1Char(';')).toLower()))
            continue;
        QString valor;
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
        if (!resultado.isEmpty())
            resultado += paConector;
        resultado += prefixo + nome + QLatin1Char('=') + valor;
    }
    return resultado;
}

QString TZfQuery::getCamposChavesComValores(const QString& paConector, bool paAddAliasName,
                                            bool paUseRotulo) const
{
    return getFieldsKeyWithValues(paConector, paAddAliasName, paUseRotulo, QString());
}

QObject* TZfQuery::getComponenteCampo(const QString& paNomeCampo)
{
    const bool configurado =
        std::any_of(ConfigItens.begin(), ConfigItens.end(),
                    [&](const TZfItem& item) { return item.Campo == paNomeCampo; });
    return configurado ? InterfaceQuery().ComponenteCampo(*this, paNomeCampo) : nullptr;
}

bool TZfQuery::fuValidaCamposRequeridos(bool ExibirMsg)
{
    if (!Active() || m_atual < 0)
        return true;
    for (const TZfItem& item : ConfigItens) {
        TZfField* campo = FindField(item.Campo);
        if (!campo || !item.Requerido)
            continue;
        bool falta = false;
        try {
            falta = campo->IsNull() || campo->AsString().trimmed().isEmpty();
        } catch (const EZfErro&) {
            falta = true;
        }
        if (!falta)
            continue;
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
    if (resultado == mrOk || resultado == mrRetry) {
        PostaSeEditando(*this);
    } else if (m_estado == dsInsert) {
        Delete();
    } else {
        Cancel();
        if (UpdateStatus() == usModified)
            RevertRecord();
    }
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
        if (valor.startsWith(QLatin1Char('\'')))
            valor.remove(0, 1);
        if (valor.endsWith(QLatin1Char('\'')))
            valor.chop(1);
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
        if (campo.FieldKind() != fkData || campo.AsString().isEmpty())
            continue;
        const bool igual = campo.IsNumeric() || campo.IsDateTime() ||
                           (campo.Size() > 0 && campo.AsString().size() >= campo.Size());
        const QString operador =
            porExtenso ? (igual ? QStringLiteral(" igual a ") : QStringLiteral(" contendo "))
                       : (igual ? QStringLiteral("=") : QStringLiteral("LIKE"));
        texto =
            MontaCondicaoCampo(campo, texto, operador, QStringLiteral("AND"), TDriverSQL::ORACLE,
                               porExtenso ? campo.DisplayLabel() : campo.FieldName());
    }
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

// --- Dataset helpers

namespace {

// The current row's key values are filled and no other row holds them.
bool ChaveUnica(const TZfQuery& query, const TZfPosicao& posicao)
{
    std::vector<const TZfField*> campos;
    for (const QString& nome : posicao.Campos)
        campos.push_back(query.FindField(nome));
    if (std::any_of(posicao.Valores.begin(), posicao.Valores.end(), ChaveVazia))
        return false;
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
    if (!query.ControlsDisabled())
        query.DisableControls();
    if (!query.Active() || query.IsEmpty())
        return posicao;
    posicao.RecNo = query.RecNo();
    for (const QString& chave : query.getCamposChaves()) {
        TZfField* campo = query.FindField(chave);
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
            const QVariant valores =
                posicao.Campos.size() == 1 ? posicao.Valores.first() : QVariant(posicao.Valores);
            achou = query.Locate(posicao.Campos.join(QLatin1Char(';')), valores);
        } else if (posicao.RecNo > 0 && posicao.RecNo <= query.RecordCount() &&
                   posicao.RecNo != query.RecNo()) {
            query.SetRecNo(posicao.RecNo);
        }
        Q_UNUSED(achou);
    }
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
    if (query.State() == dsEdit || query.State() == dsInsert)
        query.Post();
}

void AplicaAtualizacoes(TZfQuery& query)
{
    if (query.ApplyUpdates() > 0)
        throw EZfErro(query.ErrosPendentes().value(0));
}

QString MontaCondicaoCampo(const TZfField& campo, const QString& texto, QString operador,
                           const QString& conector, TDriverSQL tipoBanco, const QString& nome)
{
    const QString coluna = nome.isEmpty() ? campo.FieldName() : nome;
    const QString valor = campo.AsString();
    if (campo.Size() > 0 && valor.size() == campo.Size())
        operador = QStringLiteral("=");
    const QString fim = QLatin1Char(' ') + conector + QLatin1Char(' ');
    const bool nulo = campo.IsNull();
    QString termo;
    switch (campo.DataType()) {
    case ftDate:
    case ftDateTime:
        if (nulo) {
            termo = coluna + QLatin1String(" IS NULL ");
        } else {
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
        if (tipoBanco != TDriverSQL::MYSQL && tipoBanco != TDriverSQL::DESCONHECIDO)
            termo = coluna + QLatin1Char(' ') + operador + QLatin1Char(' ') +
                    fuQuotedStr(operador == QLatin1String("=") ? valor : valor + QLatin1Char('%'));
        break;
    }
    return termo.isEmpty() ? texto : texto + termo + fim;
}
