/*
 * Configures the lot screen's data module. It builds the lot query QuLote and its details keyed by
 * the lot's ID: installments (QuTitulo) and transfers (QuTransferencia). It also builds the client
 * lists, situation lists, boleto queries and the readjustment history. Client names and documents
 * shown beside lots and transfers are calculated fields that prefer the columns the row's own
 * statement joined and fall back to the client queries. The constructor creates every lookup query
 * before the queries whose calculated fields read it, because those fields hold references to
 * them. AtualizaTotais copies the installments' totals into the current lot, and
 * GravaAuditoriaPendente writes the pending audit records under the lot's ID.
 */
#include "sales/UDmLote.h"

#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QDateTime>

// Null until a lot module is assigned to it; the installment dialog's factory refuses to open
// while it is null.
TDmLote* DmLote = nullptr;

namespace {

// Appends a configuration item for the column with its caption (none when omitted) and returns it,
// so the caller can set the key, required and default flags.
TZfItem& Item(TZfQuery& query, const QString& campo, const QString& rotulo = QString())
{
    TZfItem& item = query.ConfigItens.Add();
    item.Campo = campo;
    item.Rotulo = rotulo;
    return item;
}

const QString FormatoValor = QStringLiteral("###,##0.00");

bool MesmoCliente(const QVariant& a, const QVariant& b)
{
    // Two client keys match only when both are set, so a row without a client never counts as the
    // client its statement joined. The keys are compared as 64-bit integers, so values read as
    // different variant types still match.
    return !a.isNull() && !b.isNull() && a.toLongLong() == b.toLongLong();
}

// The value of the lookup query's result column in the row whose key
// column holds the key; null when there is none.
QVariant Pesquisa(const TZfQuery& lookup, const QString& chaveLookup, const QVariant& chave,
                  const QString& resultado)
{
    // A closed lookup or a missing column gives null instead of failing, so calculated fields can
    // be worked out before their lookups are open.
    const TZfField* campoChave = lookup.Active() ? lookup.FindField(chaveLookup) : nullptr;
    const TZfField* campoResultado = lookup.Active() ? lookup.FindField(resultado) : nullptr;
    if (!campoChave || !campoResultado)
        return QVariant();
    const int linha = lookup.LinhaComValor(*campoChave, chave);
    // No matching row also gives null, such as an installment with no open boleto.
    return linha < 0 ? QVariant() : campoResultado->ValorNaLinha(linha);
}

// A looked-up column kept as a calculated field, worked out with the row's
// other calculated fields: rows holding it can be inserted and saved.
void DefinePesquisa(TZfQuery& query, const QString& nome, TZfQuery& lookup, const QString& chave,
                    const QString& chaveLookup, const QString& resultado, int tamanho)
{
    query.AddCalculatedField(nome, ftString, tamanho);
    // The handler set so far is kept and called first, so each call adds its field to the row's
    // calculation instead of replacing the earlier ones. Fields are worked out in the order of
    // these calls.
    const auto anterior = query.OnCalcFields;
    // The lookup is captured by reference, so it must exist for as long as this query calculates
    // fields.
    query.OnCalcFields = [=, &lookup](TZfQuery& q) {
        if (anterior)
            anterior(q);
        q.FieldByName(nome).SetValue(
            Pesquisa(lookup, chaveLookup, q.FieldByName(chave).Value(), resultado));
    };
}

// A client's name or document beside a client column: the one the row's
// statement joined while the row keeps that client; for a client chosen since
// (the lot dialog, a transfer) the one of the client queries or of the lot
// that holds it.
void DefineDadoDoCliente(TDmLote& dm, TZfQuery& query, const QString& nome,
                         const QString& campoCliente, const QString& juntado,
                         const QString& resultado, int tamanho)
{
    query.AddCalculatedField(nome, ftString, tamanho);
    // The statement's column holding the client the row was read with, named after the client
    // column plus _LIDO (ID_CLIENTE_LIDO, ID_CLIENTE_ANTERIOR_LIDO).
    const QString clienteLido = campoCliente + QStringLiteral("_LIDO");
    const auto anterior = query.OnCalcFields;
    query.OnCalcFields = [=, &dm](TZfQuery& q) {
        if (anterior)
            anterior(q);
        const QVariant cliente = q.FieldByName(campoCliente).Value();
        QVariant valor;
        // While the client column still equals the one read, the joined value is used as is. For
        // example, a lot read with client 7 shows NOME_CLIENTE; once its client is changed to 9,
        // the name is looked up for 9.
        if (MesmoCliente(cliente, q.FieldByName(clienteLido).Value()))
            valor = q.FieldByName(juntado).Value();
        else if (!cliente.isNull()) {
            // Fallback order: the single-client query QuCliente first, then the current lot row,
            // then the full list QuLkCliente. Each later source is tried only when the earlier
            // ones found nothing.
            valor = Pesquisa(*dm.QuCliente, QStringLiteral("ID_CLIENTE"), cliente, resultado);
            TZfQuery& lote = *dm.QuLote;
            // Skipped when the row being calculated is the lot itself, whose NOME and CPF_CNPJ are
            // the very fields being worked out. Otherwise it is used only when the lot holds the
            // same client.
            if (!valor.isValid() && &q != &lote && lote.Active() && !lote.IsEmpty() &&
                MesmoCliente(cliente, lote.FieldByName(QStringLiteral("ID_CLIENTE")).Value()))
                valor = lote.FieldByName(resultado).Value();
            if (!valor.isValid())
                valor = Pesquisa(*dm.QuLkCliente, QStringLiteral("ID_CLIENTE"), cliente, resultado);
        }
        // Null when the row has no client or no source knows that client.
        q.FieldByName(nome).SetValue(valor);
    };
}

} // namespace

TDmLote::TDmLote(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmLote"));
    QuLkCliente =
        NovaQuery("QuLkCliente", QStringLiteral("SELECT ID AS ID_CLIENTE, NOME, CPF_CNPJ\n"
                                                "FROM CLIENTE\n"
                                                "WHERE ID_EMPRESA =:ID_EMPRESA"));
    QuCliente = NovaQuery("QuCliente", QStringLiteral("SELECT ID AS ID_CLIENTE, NOME, CPF_CNPJ\n"
                                                      "FROM CLIENTE\n"
                                                      "WHERE ID_EMPRESA =:ID_EMPRESA AND\n"
                                                      "            ID =:ID_CLIENTE"));
    // Both client queries show the document formatted.
    for (TZfQuery* clientes : {QuLkCliente, QuCliente})
        prMostraDocumentoFormatado(clientes->DefineCampo(QStringLiteral("CPF_CNPJ")));
    // As the client search shows them.
    QuLkCliente->DefineCampo(QStringLiteral("ID_CLIENTE")).SetVisible(false);
    QuLkCliente->DefineCampo(QStringLiteral("NOME")).SetDisplayLabel(QStringLiteral("Nome"));
    QuLkCliente->DefineCampo(QStringLiteral("CPF_CNPJ"))
        .SetDisplayLabel(QStringLiteral("CPF/CNPJ"));
    QuSituacaoLote = NovaQuery("QuSituacaoLote", QStringLiteral("SELECT *\n  FROM SITUACAO_LOTE"));
    QuTituloSituacao =
        NovaQuery("QuTituloSituacao", QStringLiteral("SELECT *\n  FROM  TITULO_SITUACAO"));
    QuBoletoSituacao =
        NovaQuery("QuBoletoSituacao", QStringLiteral("SELECT *\n  FROM BOLETO_SITUACAO"));
    // One row per installment of the lot that has a boleto in situation 1, carrying the highest
    // bank number when it has several. QuTitulo's LK_BOLETO_EM_ABERTO reads this query, which
    // AbreBoletosEmAberto reloads.
    QuBoletosEmAberto = NovaQuery(
        "QuBoletosEmAberto",
        QStringLiteral("SELECT BA.ID_TITULO, MAX(B.NOSSO_NUMERO_BANCO) AS NOSSO_NUMERO_BANCO\n"
                       "  FROM BOLETO_ASSOCIACAO BA\n"
                       "  JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO\n"
                       "  JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                       "WHERE T.ID_LOTE =:ID_LOTE AND\n"
                       "      B.ID_BOLETO_SITUACAO = 1\n"
                       "GROUP BY BA.ID_TITULO"));
    QuBoletosEmAberto->Loaded();
    ConfiguraQuLote();
    ConfiguraQuTitulo();
    ConfiguraQuTransferencia();
    ConfiguraBoletos();
    ConfiguraReajustes();
}

// The query is created as a child of the module, so Qt frees it with the module. The caller
// configures it and calls Loaded.
TZfQuery* TDmLote::NovaQuery(const char* nome, const QString& sql)
{
    auto* query = new TZfQuery(this);
    query->setObjectName(QString::fromLatin1(nome));
    query->SetSQL(sql);
    return query;
}

void TDmLote::ConfiguraQuLote()
{
    // The client's name and document come joined: a search of many lots
    // needs no list of every client.
    QuLote = NovaQuery(
        "QuLote", QStringLiteral("SELECT L.*, C.ID AS ID_CLIENTE_LIDO, C.NOME AS NOME_CLIENTE,\n"
                                 "       C.CPF_CNPJ AS CPF_CNPJ_CLIENTE\n"
                                 "  FROM LOTE L\n"
                                 "  LEFT JOIN CLIENTE C ON C.ID = L.ID_CLIENTE"));
    TZfQuery& q = *QuLote;
    TZfItem& id = Item(q, QStringLiteral("ID"), QStringLiteral("id"));
    // The key is auto-incremented from the LOTE generator named below.
    id.Chave = true;
    id.AutoIncremento = true;
    Item(q, QStringLiteral("LOTE"), QStringLiteral("Lote")).Requerido = true;
    Item(q, QStringLiteral("QUADRA"), QStringLiteral("Quadra")).Requerido = true;
    TZfItem& situacao = Item(q, QStringLiteral("SITUACAO_LOTE"), QStringLiteral("Situação"));
    situacao.Requerido = true;
    situacao.ValorPadrao = QStringLiteral("2");
    Item(q, QStringLiteral("ID_CLIENTE"), QStringLiteral("Cliente"));
    Item(q, QStringLiteral("DATA_COMPRA"), QStringLiteral("Data Compra"));
    Item(q, QStringLiteral("DATA_PRIMEIRA_PARCELA"), QStringLiteral("Data Primeira Parcela"));
    Item(q, QStringLiteral("DATA_ULTIMA_PARCELA"), QStringLiteral("Data Ultima Parcela"));
    Item(q, QStringLiteral("QUANTIDADE_PARCELAS"), QStringLiteral("Quantidade Parcela"));
    Item(q, QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"));
    Item(q, QStringLiteral("USUARIO_CADASTRO"), QStringLiteral("Usuario Cadastro")).ValorPadrao =
        QStringLiteral("%CODIGO_USUARIO%");
    Item(q, QStringLiteral("DATA_CADASTRO"), QStringLiteral("Data Cadastro")).ValorPadrao =
        QStringLiteral("%DATA_ATUAL%");
    Item(q, QStringLiteral("CONTRATO"), QStringLiteral("Número Contrato"));
    Item(q, QStringLiteral("ID_EMPRESA"), QStringLiteral("id_empresa")).ValorPadrao =
        QStringLiteral("%EMPRESA%");
    Item(q, QStringLiteral("INDICE_REAJUSTE"), QStringLiteral("Índice de Reajuste"));
    Item(q, QStringLiteral("MES_ANIVERSARIO"), QStringLiteral("Mês Aniversário"));
    Item(q, QStringLiteral("REAJUSTE_NEGATIVO"), QStringLiteral("Permite Reajuste Negativo"))
        .ValorPadrao = QStringLiteral("0");
    q.Formulario = QStringLiteral("FrmLoteEdit");
    q.GeneratorName = QStringLiteral("LOTE");
    // Item-level required checking is off for the lot, as for the client register.
    q.ValidaCamposRequeridos = false;
    q.SetCachedUpdates(true);
    q.SetUpdateData(true);
    q.SetIndexFieldNames(QStringLiteral("QUADRA;LOTE"));
    // The joined client columns are hidden; only the calculated NOME and CPF_CNPJ fields below
    // read them.
    for (const char* campo : {"ID_CLIENTE_LIDO", "NOME_CLIENTE", "CPF_CNPJ_CLIENTE"})
        q.DefineCampo(QString::fromLatin1(campo)).SetVisible(false);
    for (const char* campo : {"VALOR_ORIGINAL", "VALOR_ATUAL", "VALOR_ENTRADA", "VALOR_PAGO"})
        q.DefineCampo(QString::fromLatin1(campo)).SetDisplayFormat(FormatoValor);
    const QString cliente = QStringLiteral("ID_CLIENTE");
    // NOME and CPF_CNPJ are calculated on the lot. They come from NOME_CLIENTE and
    // CPF_CNPJ_CLIENTE while the lot keeps the client it was read with, and otherwise from the
    // client queries, per DefineDadoDoCliente.
    DefineDadoDoCliente(*this, q, QStringLiteral("NOME"), cliente, QStringLiteral("NOME_CLIENTE"),
                        QStringLiteral("NOME"), 120);
    DefineDadoDoCliente(*this, q, QStringLiteral("CPF_CNPJ"), cliente,
                        QStringLiteral("CPF_CNPJ_CLIENTE"), QStringLiteral("CPF_CNPJ"), 14);
    prMostraDocumentoFormatado(q.FieldByName(QStringLiteral("CPF_CNPJ")));
    q.Loaded();
}

void TDmLote::ConfiguraQuTitulo()
{
    // '0' AS SELECAO gives every installment read an unticked mark column, which the plan's
    // operations test for "1".
    QuTitulo = NovaQuery("QuTitulo", QStringLiteral("SELECT\n"
                                                    "     '0' AS SELECAO,\n"
                                                    "     T.*\n"
                                                    "  FROM TITULO T\n"
                                                    "WHERE ID_LOTE =:ID"));
    TZfQuery& q = *QuTitulo;
    Item(q, QStringLiteral("ID")).Chave = true;
    Item(q, QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Data Vencimento")).Requerido = true;
    q.GeneratorName = QStringLiteral("TITULO");
    q.SetCachedUpdates(true);
    q.SetUpdateData(true);
    // A detail of QuLote, bound by the lot's ID to the statement's :ID parameter, so the list
    // follows the current lot.
    q.SetMasterSource(QuLote);
    q.SetMasterFields(QStringLiteral("ID"));
    q.SetIndexFieldNames(QStringLiteral("ID_LOTE"));
    for (const char* campo : {"VALOR_TITULO", "VALOR_PAGO", "VALOR_JUROS", "VALOR_DESCONTO"})
        q.DefineCampo(QString::fromLatin1(campo)).SetDisplayFormat(FormatoValor);
    q.AddCalculatedField(QStringLiteral("CK_PARCELA"), ftString, 20);
    q.AddCalculatedField(QStringLiteral("CK_VALOR_TOTAL"), ftFloat).SetDisplayFormat(FormatoValor);
    q.OnCalcFields = [this](TZfQuery& titulo) {
        const TZfField& parcela = titulo.FieldByName(QStringLiteral("PARCELA"));
        // The installment count is read from the current lot, and only while one exists.
        const TZfField* quantidade = QuLote->Active() && !QuLote->IsEmpty()
                                         ? QuLote->FindField(QStringLiteral("QUANTIDADE_PARCELAS"))
                                         : nullptr;
        // Installment 3 of a 24-installment lot shows "3/24". The field is null when the
        // installment has no number or the lot no count.
        titulo.FieldByName(QStringLiteral("CK_PARCELA"))
            .SetValue(
                parcela.IsNull() || !quantidade || quantidade->IsNull()
                    ? QVariant()
                    : QVariant(parcela.AsString() + QLatin1Char('/') + quantidade->AsString()));
        // The value plus interest less discount; for example, 100.00 + 2.50 - 1.00 gives 101.50.
        titulo.FieldByName(QStringLiteral("CK_VALOR_TOTAL"))
            .SetValue(titulo.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat() +
                      titulo.FieldByName(QStringLiteral("VALOR_JUROS")).AsFloat() -
                      titulo.FieldByName(QStringLiteral("VALOR_DESCONTO")).AsFloat());
    };
    // The lookups are added after the handler above, because that handler assigns OnCalcFields
    // outright and would drop any earlier ones. Moving them above it would lose LK_TITULO_SITUACAO
    // and LK_BOLETO_EM_ABERTO.
    DefinePesquisa(q, QStringLiteral("LK_TITULO_SITUACAO"), *QuTituloSituacao,
                   QStringLiteral("ID_TITULO_SITUACAO"), QStringLiteral("ID"),
                   QStringLiteral("DESCRICAO"), 60);
    // Keyed by the installment's ID, this shows the bank number of its open boleto. It is null
    // when the installment has none or QuBoletosEmAberto is closed.
    DefinePesquisa(q, QStringLiteral("LK_BOLETO_EM_ABERTO"), *QuBoletosEmAberto,
                   QStringLiteral("ID"), QStringLiteral("ID_TITULO"),
                   QStringLiteral("NOSSO_NUMERO_BANCO"), 30);
    // New installments belong to the lot on screen (a new lot's key is given
    // to them when it is saved).
    q.OnNewRecord = [this](TZfQuery& titulo) {
        if (QuLote->Active() && !QuLote->IsEmpty())
            titulo.FieldByName(QStringLiteral("ID_LOTE"))
                .SetValue(QuLote->FieldByName(QStringLiteral("ID")).Value());
    };
    q.Loaded();
}

void TDmLote::ConfiguraQuTransferencia()
{
    // Each transfer row joins both its former and its new client, together with the IDs each was
    // joined by.
    QuTransferencia = NovaQuery(
        "QuTransferencia",
        QStringLiteral("SELECT T.*, CA.ID AS ID_CLIENTE_ANTERIOR_LIDO,\n"
                       "       CA.NOME AS NOME_CLIENTE_ANTERIOR, CN.ID AS ID_CLIENTE_LIDO,\n"
                       "       CN.NOME AS NOME_CLIENTE_NOVO\n"
                       "  FROM LOTE_TRANSFERENCIA T\n"
                       "  LEFT JOIN CLIENTE CA ON CA.ID = T.ID_CLIENTE_ANTERIOR\n"
                       "  LEFT JOIN CLIENTE CN ON CN.ID = T.ID_CLIENTE\n"
                       "WHERE T.ID_LOTE =:ID"));
    TZfQuery& q = *QuTransferencia;
    TZfItem& id = Item(q, QStringLiteral("ID"));
    id.Chave = true;
    q.GeneratorName = QStringLiteral("LOTE_TRANSFERENCIA");
    q.SetCachedUpdates(true);
    q.SetUpdateData(true);
    // Like the installments, transfers are a detail of QuLote through the lot's ID.
    q.SetMasterSource(QuLote);
    q.SetMasterFields(QStringLiteral("ID"));
    q.SetIndexFieldNames(QStringLiteral("ID_LOTE"));
    for (const char* campo : {"ID_CLIENTE_ANTERIOR_LIDO", "NOME_CLIENTE_ANTERIOR",
                              "ID_CLIENTE_LIDO", "NOME_CLIENTE_NOVO"})
        q.DefineCampo(QString::fromLatin1(campo)).SetVisible(false);
    // Both names follow the same rule as the lot's client name, each checked against its own _LIDO
    // column.
    DefineDadoDoCliente(*this, q, QStringLiteral("LK_NOME_CLIENTE_ANTERIOR"),
                        QStringLiteral("ID_CLIENTE_ANTERIOR"),
                        QStringLiteral("NOME_CLIENTE_ANTERIOR"), QStringLiteral("NOME"), 120);
    DefineDadoDoCliente(*this, q, QStringLiteral("LK_NOME_CLIENTE"), QStringLiteral("ID_CLIENTE"),
                        QStringLiteral("NOME_CLIENTE_NOVO"), QStringLiteral("NOME"), 120);
    q.Loaded();
}

void TDmLote::ConfiguraBoletos()
{
    QuBoletoEmitidos = NovaQuery(
        "QuBoletoEmitidos",
        QStringLiteral("SELECT BA.ID_TITULO,B.ID_BOLETO, B.DATA_EMISSAO, B.DATA_VENCIMENTO, "
                       "B.NOSSO_NUMERO_BANCO, B.VALOR_TITULO, B.ID_BOLETO_SITUACAO\n"
                       "   FROM BOLETO B\n"
                       "   JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                       "WHERE BA.ID_TITULO =:ID_TITULO"));
    QuBoletoEmitidos->DefineCampo(QStringLiteral("VALOR_TITULO")).SetDisplayFormat(FormatoValor);
    // The boleto's situation description, looked up in QuBoletoSituacao by the boleto's situation
    // ID.
    QuBoletoEmitidos->AddLookupField(QStringLiteral("LK_BOLETO_SITUACAO"), *QuBoletoSituacao,
                                     QStringLiteral("ID_BOLETO_SITUACAO"), QStringLiteral("ID"),
                                     QStringLiteral("DESCRICAO"));
    // The current lot's open boletos are selected through VI_BOLETOS_EM_ABERTO by block and lot
    // number, not by lot ID.
    QuBoletoEmAberto = NovaQuery("QuBoletoEmAberto",
                                 QStringLiteral("SELECT ID_BOLETO, ID_BOLETO_SITUACAO\n"
                                                "      FROM BOLETO\n"
                                                "      WHERE ID_BOLETO IN (\n"
                                                "        SELECT ID_BOLETO\n"
                                                "          FROM VI_BOLETOS_EM_ABERTO\n"
                                                "          WHERE QUADRA =:QUADRA AND LOTE =:LOTE\n"
                                                "       )"));
    // The condition never holds, so opening this query reads BOLETO's columns with no rows.
    QuBoleto = NovaQuery("QuBoleto", QStringLiteral("SELECT *\n  FROM BOLETO\nWHERE 1=2"));
    QuTituloBoleto = NovaQuery("QuTituloBoleto",
                               QStringLiteral("SELECT\n"
                                              "  BA.ID_TITULO AS ID_TITULO,\n"
                                              "  B.*,\n"
                                              "  BS.DESCRICAO AS SITUACAO\n"
                                              "FROM\n"
                                              "   BOLETO_ASSOCIACAO BA\n"
                                              "   JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO\n"
                                              "   JOIN BOLETO_SITUACAO BS ON BS.ID = "
                                              "B.ID_BOLETO_SITUACAO\n"
                                              "WHERE\n"
                                              "  BA.ID_TITULO =:ID_TITULO"));
    QuBancoConfiguracao =
        NovaQuery("QuBancoConfiguracao", QStringLiteral("    SELECT *\n"
                                                        "      FROM BANCO_CONFIGURACAO\n"
                                                        "    WHERE PADRAO = '1'"));
    QuClienteCompleto =
        NovaQuery("QuClienteCompleto",
                  QStringLiteral("SELECT C.*, CF.UF\n"
                                 "FROM CLIENTE C\n"
                                 "   LEFT JOIN CEP_UF CF ON CF.CODIGO_CEP_UF =  C.CODIGO_CEP_UF\n"
                                 "WHERE C.ID_EMPRESA =:ID_EMPRESA AND\n"
                                 "            C.ID =:ID_CLIENTE"));
    QuBoletosImpressao = NovaQuery("QuBoletosImpressao", QStringLiteral("SELECT *\n  FROM BOLETO"));
    // An installment's associations with boletos in situation 1.
    QuBoletoAssociacao =
        NovaQuery("QuBoletoAssociacao", QStringLiteral("SELECT BA.*\n"
                                                       "  FROM BOLETO_ASSOCIACAO BA\n"
                                                       "      JOIN BOLETO B ON B.ID_BOLETO = "
                                                       "BA.ID_BOLETO\n"
                                                       "WHERE\n"
                                                       "   B.ID_BOLETO_SITUACAO =1 AND\n"
                                                       "   BA.ID_TITULO =:ID_TITULO"));
    // The client, situation and boleto queries are Loaded together here, after all of them are
    // configured. The other queries call Loaded in their own setup.
    for (TZfQuery* query :
         {QuLkCliente, QuCliente, QuSituacaoLote, QuTituloSituacao, QuBoletoSituacao,
          QuBoletoEmitidos, QuBoletoEmAberto, QuBoleto, QuTituloBoleto, QuBancoConfiguracao,
          QuClienteCompleto, QuBoletosImpressao, QuBoletoAssociacao})
        query->Loaded();
}

void TDmLote::AbreClientes()
{
    // Opened once, with the signed-in user's company. Later calls leave an open list untouched
    // even if the company has changed.
    if (QuLkCliente->Active())
        return;
    QuLkCliente->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    QuLkCliente->Open();
}

void TDmLote::AtualizaTotais()
{
    if (!QuLote->Active() || QuLote->IsEmpty() || !QuTitulo->Active())
        return;
    // Read row by row without moving the installments' cursor, so that an
    // installment being edited is neither posted nor left.
    const TZfField& vencimento = QuTitulo->FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    const TZfField& valor = QuTitulo->FieldByName(QStringLiteral("VALOR_TITULO"));
    const TZfField& pago = QuTitulo->FieldByName(QStringLiteral("VALOR_PAGO"));
    double somaValor = 0;
    double somaPago = 0;
    QDateTime ultimoVencimento;
    // For example, installments of 500.00, 500.00 and 500.00 with 500.00 paid give VALOR_ATUAL
    // 1500.00 and VALOR_PAGO 500.00.
    for (int linha = 0; linha < QuTitulo->RecordCount(); ++linha) {
        const QDateTime data = vencimento.ValorNaLinha(linha).toDateTime();
        // The rows are sorted only by ID_LOTE, so the latest due date is searched for rather than
        // taken from the last row. Invalid or null dates are skipped, and when none is valid
        // DATA_ULTIMA_PARCELA becomes null.
        if (data.isValid() && (!ultimoVencimento.isValid() || data > ultimoVencimento))
            ultimoVencimento = data;
        somaValor += valor.ValorNaLinha(linha).toDouble();
        somaPago += pago.ValorNaLinha(linha).toDouble();
    }
    // Puts the lot in edit if it is not already, so the totals join the lot's pending changes
    // instead of being written on their own.
    QuLote->EditaSeNecessario();
    QuLote->FieldByName(QStringLiteral("VALOR_ATUAL")).SetValue(somaValor);
    QuLote->FieldByName(QStringLiteral("VALOR_PAGO")).SetValue(somaPago);
    QuLote->FieldByName(QStringLiteral("DATA_ULTIMA_PARCELA"))
        .SetValue(ultimoVencimento.isValid() ? QVariant(ultimoVencimento) : QVariant());
}

void TDmLote::ConfiguraReajustes()
{
    // History of the lot's readjustments, newest first. The statement gives the period as "mm/yyyy
    // a mm/yyyy", the factor as text with a comma decimal, and, for an undone one, "Desfeito em"
    // with its date.
    QuReajuste = NovaQuery(
        "QuReajuste",
        QStringLiteral(
            "SELECT R.ID, R.DATA_REAJUSTE, R.INDICE, R.MES_REFERENCIA,\n"
            "       CONCAT(DATE_FORMAT(R.MES_INICIAL, '%m/%Y'), ' a ',\n"
            "              DATE_FORMAT(R.MES_FINAL, '%m/%Y')) AS MESES,\n"
            "       REPLACE(CAST(R.FATOR AS CHAR), '.', ',') AS FATOR,\n"
            "       R.VALOR_ANTES, R.VALOR_DEPOIS, R.TOTAL_LOTE_DEPOIS,\n"
            "       U.NOME AS USUARIO,\n"
            "       CASE WHEN R.DESFEITO = '1' THEN CONCAT('Desfeito em ',\n"
            "            DATE_FORMAT(R.DATA_DESFEITO, '%d/%m/%Y')) ELSE '' END AS SITUACAO\n"
            "  FROM REAJUSTE R\n"
            "  LEFT JOIN USUARIO U ON U.ID = R.USUARIO\n"
            " WHERE R.ID_LOTE = :ID_LOTE AND R.ID_EMPRESA = :ID_EMPRESA\n"
            " ORDER BY R.ID DESC"));
    QuReajusteParcela =
        NovaQuery("QuReajusteParcela",
                  QStringLiteral("SELECT PARCELA, DATA_VENCIMENTO, VALOR_ANTES, VALOR_DEPOIS\n"
                                 "  FROM REAJUSTE_PARCELA\n"
                                 " WHERE ID_REAJUSTE = :ID_REAJUSTE\n"
                                 " ORDER BY DATA_VENCIMENTO, PARCELA"));
    for (const char* campo : {"VALOR_ANTES", "VALOR_DEPOIS", "TOTAL_LOTE_DEPOIS"})
        QuReajuste->DefineCampo(QString::fromLatin1(campo)).SetDisplayFormat(FormatoValor);
    QuReajuste->DefineCampo(QStringLiteral("MES_REFERENCIA"))
        .SetDisplayFormat(QStringLiteral("mm/yyyy"));
    for (const char* campo : {"VALOR_ANTES", "VALOR_DEPOIS"})
        QuReajusteParcela->DefineCampo(QString::fromLatin1(campo)).SetDisplayFormat(FormatoValor);
    QuReajuste->Loaded();
    QuReajusteParcela->Loaded();
    // The installments follow the readjustment chosen in the history.
    connect(QuReajuste, &TZfQuery::AfterScroll, this, [this] {
        // The parameter is reset and the query reopened on every scroll. It is given 0 when the
        // history is empty.
        QuReajusteParcela->Close();
        QuReajusteParcela->ParamByName(QStringLiteral("ID_REAJUSTE"))
            .SetValue(QuReajuste->IsEmpty()
                          ? QVariant(0)
                          : QuReajuste->FieldByName(QStringLiteral("ID")).Value());
        QuReajusteParcela->Open();
    });
}

void TDmLote::AbreReajustes()
{
    const bool temLote = QuLote->Active() && !QuLote->IsEmpty();
    QuReajuste->Close();
    // The current lot's ID, or 0 without a lot, and the signed-in user's company both restrict the
    // history.
    QuReajuste->ParamByName(QStringLiteral("ID_LOTE"))
        .SetValue(temLote ? QuLote->FieldByName(QStringLiteral("ID")).Value() : QVariant(0));
    QuReajuste->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    QuReajuste->Open();
    // Raised here, once the history is open, so the installment list loads for the row the history
    // now shows.
    Q_EMIT QuReajuste->AfterScroll();
}

void TDmLote::GravaAuditoriaPendente()
{
    // The lot's ID is read when this is called, so every record takes the ID the lot holds at that
    // moment. The pending list is kept; DescartaAuditoriaPendente empties it.
    const qint64 idLote = QuLote->FieldByName(QStringLiteral("ID")).Value().toLongLong();
    for (const TAuditoriaPendente& linha : AuditoriaPendente)
        RegistraAuditoria(linha.Operacao, {idLote, linha.IdTitulo}, linha.Antes, linha.Depois);
}

void TDmLote::DescartaAuditoriaPendente()
{
    AuditoriaPendente.clear();
}

void TDmLote::AbreBoletosEmAberto()
{
    const bool temLote = QuLote->Active() && !QuLote->IsEmpty();
    QuBoletosEmAberto->Close();
    // The current lot's ID, or 0 without a lot.
    QuBoletosEmAberto->ParamByName(QStringLiteral("ID_LOTE"))
        .SetValue(temLote ? QuLote->FieldByName(QStringLiteral("ID")).Value() : QVariant(0));
    QuBoletosEmAberto->Open();
    // The installments' calculated fields are worked out again, so LK_BOLETO_EM_ABERTO reads the
    // reloaded rows.
    if (QuTitulo->Active())
        QuTitulo->RecalculaCampos();
}
