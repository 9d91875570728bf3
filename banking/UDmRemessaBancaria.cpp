/*
 * Writes the bank remittance file for the signed-in user's company from the unsent open boletos
 * and the pending instructions. GerarArquivoRemessa reads the configuration through its TDmBoleto.
 * It refuses a folder and prefix shared with another configuration, and then works inside a
 * database transaction. There it draws the next file number, builds the engine's list, writes the
 * file under a ".parcial" name, marks the boletos sent and records the audit entry and the sends.
 * Only after the transaction returns is the file renamed to its final name. If the COMMIT is left
 * in doubt, the marks are read back first to decide whether the file is kept.
 */
#include "banking/UDmRemessaBancaria.h"

#include "banking/UDmBoleto.h"
#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfEnderecoPagador.h"
#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "collection/CobBanco.h"
#include "collection/CobBoleto.h"
#include "collection/CobForaDaRemessa.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfErroBanco.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

// "Nosso número N (quadra Q, lote L, parcela P)" of the query's current boleto.
QString IdentificaBoleto(const TZfQuery& boletos)
{
    // Read from the query's current row, trimmed.
    const auto texto = [&boletos](const char* campo) {
        return boletos.FieldByName(QLatin1String(campo)).AsString().trimmed();
    };
    // E.g. "Nosso número 123 (quadra 4, lote 7, parcela 2)".
    return QStringLiteral("Nosso número %1 (quadra %2, lote %3, parcela %4)")
        .arg(texto("NOSSO_NUMERO_BANCO"), texto("QUADRA"), texto("LOTE"), texto("PARCELA"));
}

// Why the boleto cannot go to the bank in this remittance, in the clerk's words; empty when it
// can. The payer's address is the one the boleto was issued with.
QString MotivoForaDestaRemessa(const TZfQuery& boletos, const TCobTitulo& titulo,
                               TCobLayoutRemessa layout)
{
    const auto texto = [&boletos](const char* campo) {
        return boletos.FieldByName(QLatin1String(campo)).AsString();
    };
    const TEnderecoPagador endereco{texto("NOME_SACADO"), texto("LOGRADOURO"), texto("CIDADE"),
                                    texto("UF"), texto("CEP")};
    // Address gaps come first: only a boleto whose row has the full payer address is then checked
    // by the engine against the layout.
    if (const QString faltas = endereco.TextoFaltas(); !faltas.isEmpty())
        return QStringLiteral("o boleto foi gerado sem %1 do pagador %2, que o banco exige no "
                              "boleto registrado")
            .arg(faltas, endereco.Nome.trimmed());
    // An empty text from the engine means the boleto goes into the remittance.
    return QString::fromStdString(MotivoForaDaRemessa(titulo, layout));
}

// The folder as this workstation reaches it, for comparing two configured paths.
QString PastaComparavel(const QString& pasta)
{
    // canonicalFilePath is empty for a path that does not exist. The cleaned absolute path is used
    // then, so "rem/./" and "rem" still compare equal, and a relative path resolves against the
    // working directory.
    const QFileInfo info(pasta);
    const QString canonica = info.canonicalFilePath();
    return canonica.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonica;
}

// Each configuration numbers its own files: two of them writing into one
// folder with one prefix would give their files the same names, and one
// company's remittance could take the place of another's. Refused until each
// has a prefix or a folder of its own.
void ExigeNomesProprios(int idConfiguracao, const QString& pasta, const QString& prefixo)
{
    // Every other active configuration, of any company, is checked. A null ATIVO counts as active.
    QSqlQuery outras = fuExecutaBanco(
        QStringLiteral("SELECT ID, CAMINHO_REMESSA, PREFIXO_ARQUIVO FROM BANCO_CONFIGURACAO\n"
                       "WHERE ID <> :ID AND (ATIVO IS NULL OR ATIVO <> '0')"),
        {{QStringLiteral(":ID"), idConfiguracao}});
    const QString estaPasta = PastaComparavel(pasta);
    while (outras.next()) {
        const QString outraPasta = outras.value(1).toString().trimmed();
        // Configurations without a folder, or with a different folder (compared
        // case-insensitively), cannot clash and are skipped.
        if (outraPasta.isEmpty() ||
            PastaComparavel(outraPasta).compare(estaPasta, Qt::CaseInsensitive) != 0)
            continue;
        QString outroPrefixo;
        // A configuration whose own prefix is refused by fuPrefixoArquivoRemessa is skipped rather
        // than stopping this remittance.
        try {
            outroPrefixo = fuPrefixoArquivoRemessa(outras.value(2).toString());
        } catch (const EZfErro&) {
            continue;
        }
        // Same folder and same prefix, ignoring case: refused, naming the other configuration's
        // ID.
        if (outroPrefixo.compare(prefixo, Qt::CaseInsensitive) == 0)
            throw EZfErro(QStringLiteral("A pasta de remessa \"%1\" é usada também pela "
                                         "configuração bancária %2, com o mesmo prefixo de "
                                         "arquivo \"%3\": os arquivos de uma poderiam tomar o "
                                         "nome dos da outra. Dê a cada configuração um prefixo "
                                         "(PREFIXO_ARQUIVO) ou uma pasta de remessa próprios.")
                              .arg(pasta, outras.value(0).toString(), prefixo));
    }
}

// A file already in the folder under the name of this remittance, or under
// its temporary name (a remittance whose confirmation was left in doubt), is
// never replaced.
void ExigeNomeLivre(const QString& final, int numero)
{
    // The same temporary name that GerarArquivoRemessa gives the engine (name plus ".parcial" in
    // the same folder). It is checked first, so a remittance left in doubt is reported before a
    // plain clash.
    const QString parcial = final + QStringLiteral(".parcial");
    if (QFileInfo::exists(parcial))
        throw EZfErro(
            QStringLiteral("Ficou na pasta de remessa o arquivo \"%1\", de uma remessa %2 "
                           "interrompida. Consulte os boletos da remessa %2: se estiverem "
                           "marcados como enviados, renomeie o arquivo para \"%3\" e envie-o ao "
                           "banco; senão, apague-o. Depois gere a remessa novamente.")
                .arg(QDir::toNativeSeparators(parcial))
                .arg(numero)
                .arg(QFileInfo(final).fileName()));
    if (QFileInfo::exists(final))
        throw EZfErro(QStringLiteral("Já existe na pasta de remessa o arquivo \"%1\", de outra "
                                     "remessa, e ele não será substituído. Confira se ele já foi "
                                     "enviado ao banco, tire-o da pasta e gere a remessa "
                                     "novamente.")
                          .arg(QDir::toNativeSeparators(final)));
}

// Runs the statement sql (its id placeholders at %1) once for each slice of
// at most 500 boleto ids and sums what conta reads from each run: a few
// statements for any number of boletos.
qint64 SomaPorPartes(const std::vector<int>& ids, int numeroArquivo, const QString& sql,
                     const std::function<qint64(QSqlQuery&)>& conta)
{
    // E.g. 1,200 ids run three statements, for ids 0–499, 500–999 and 1000–1199. With no ids, no
    // statement runs and the sum is 0.
    constexpr std::size_t PorComando = 500;
    qint64 soma = 0;
    for (std::size_t inicio = 0; inicio < ids.size(); inicio += PorComando) {
        const std::size_t fim = std::min(ids.size(), inicio + PorComando);
        QVariantList parte;
        for (std::size_t i = inicio; i < fim; ++i)
            parte << ids[i];
        // Each slice gets a fresh map with the company and :ARQUIVO. fuMarcadoresDaLista returns
        // the placeholder text for %1 and adds their values to that map.
        QVariantMap valores =
            fuComEmpresa({{QStringLiteral(":ARQUIVO"), QString::number(numeroArquivo)}});
        const QString marcadores = fuMarcadoresDaLista(QStringLiteral(":B"), parte, valores);
        QSqlQuery comando = fuExecutaBanco(sql.arg(marcadores), valores);
        soma += conta(comando);
    }
    return soma;
}

// Marks the boletos sent with the file number. Each must still be open and unsent.
void MarcaEnviados(const std::vector<int>& ids, int numeroArquivo)
{
    // The UPDATE checks again that each boleto is open and unsent. A boleto that another station
    // sent, cancelled or paid since the search is not counted in the affected rows.
    const qint64 marcados = SomaPorPartes(
        ids, numeroArquivo,
        QStringLiteral("UPDATE BOLETO SET ENVIADO_BANCO = '1', ARQUIVO_REMESSA = :ARQUIVO\n"
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND\n"
                       "      ID_BOLETO_SITUACAO = 1 AND\n"
                       "      (ENVIADO_BANCO = 0 OR ENVIADO_BANCO IS NULL) AND\n"
                       "      ID_BOLETO IN (%1)"),
        [](QSqlQuery& marca) { return marca.numRowsAffected(); });
    // Any shortfall throws inside the transaction. The catch around the call in
    // GerarArquivoRemessa then removes the file.
    if (marcados != static_cast<qint64>(ids.size()))
        throw EZfErro(QStringLiteral("A lista de boletos mudou desde a pesquisa (boletos enviados, "
                                     "cancelados ou pagos por outra estação). Pesquise novamente "
                                     "e gere a remessa."));
}

// After the connection fell at the COMMIT of the marks: whether the server
// kept them. A database still out of reach propagates its error.
bool MarcasConfirmadas(const std::vector<int>& ids, int numeroArquivo)
{
    // Counts the boletos that carry this file number as sent. The result is true only when all of
    // them do.
    const qint64 marcados = SomaPorPartes(
        ids, numeroArquivo,
        QStringLiteral("SELECT COUNT(*) FROM BOLETO\n"
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND ENVIADO_BANCO = '1' AND\n"
                       "      ARQUIVO_REMESSA = :ARQUIVO AND ID_BOLETO IN (%1)"),
        [](QSqlQuery& contagem) { return contagem.next() ? contagem.value(0).toLongLong() : 0; });
    return marcados == static_cast<qint64>(ids.size());
}

void Remove(const QString& arquivo)
{
    // An empty path is ignored, and the result of the removal is not checked.
    if (!arquivo.isEmpty())
        QFile::remove(arquivo);
}

// The connection fell at the COMMIT of the remittance: the file goes on to the
// bank only when the server kept the marks of its boletos. While the database
// cannot tell, the file stays under its temporary name and the clerk is told.
void ConfereQuedaNaConfirmacao(const QString& temporario, const QString& final,
                               const std::vector<int>& ids, int numero)
{
    // Only EZfErro from the read-back is caught; it becomes the message that keeps the temporary
    // file and names both the temporary and the final name.
    bool mantidas = false;
    try {
        mantidas = MarcasConfirmadas(ids, numero);
    } catch (const EZfErro&) {
        throw EZfErro(
            QStringLiteral("A conexão com o banco de dados caiu enquanto a remessa %1 era "
                           "confirmada e não foi possível saber se os boletos foram marcados como "
                           "enviados. O arquivo foi mantido em \"%2\": quando o banco de dados "
                           "voltar, consulte os boletos da remessa %1; se estiverem marcados como "
                           "enviados, renomeie o arquivo para \"%3\" antes de enviá-lo ao banco, "
                           "senão apague-o e gere a remessa novamente.")
                .arg(numero)
                .arg(temporario, QFileInfo(final).fileName()));
    }
    // The marks are not on the server, so nothing was sent: the temporary file is removed. When
    // the marks are there, the function returns and the caller renames the file.
    if (!mantidas) {
        Remove(temporario);
        throw EZfErro(QStringLiteral("A conexão com o banco de dados caiu antes de a remessa ser "
                                     "confirmada: nenhum boleto foi marcado como enviado e nenhum "
                                     "arquivo foi gerado. Gere a remessa novamente."));
    }
}

// The instruction of the query's current row: the boleto as the bank holds it
// with the movement asked and, for a change, the new due date (and the
// write-off date that follows it) or value.
void CarregaInstrucaoDoBoleto(TCobTitulo& titulo, const TZfQuery& instrucao, const QDate& hoje)
{
    // The boleto is loaded as the bank holds it, and then the type decides the movement: "B" is a
    // write-off, "V" a new due date, and any other type a value change.
    CarregaTituloDoBoleto(titulo, instrucao, hoje);
    const QString tipo = instrucao.FieldByName(QStringLiteral("TIPO_INSTRUCAO")).AsString();
    if (tipo == QLatin1String("B")) {
        titulo.OcorrenciaOriginal.Tipo = toRemessaBaixar;
    } else if (tipo == QLatin1String("V")) {
        titulo.OcorrenciaOriginal.Tipo = toRemessaAlterarVencimento;
        // The days from due date to write-off are taken before the due date changes and kept for
        // the new one. E.g. due 10/03 with write-off 10/04 gives 31 days; a new due date of 15/05
        // sets both the payment limit and the write-off to 15/06.
        const int validade = titulo.Vencimento().DiasAte(titulo.DataBaixa);
        titulo.SetVencimento(fuDataCobranca(
            instrucao.FieldByName(QStringLiteral("NOVO_VENCIMENTO")).Value().toDate()));
        titulo.DataLimitePagto = titulo.Vencimento().AddDays(validade);
        titulo.DataBaixa = titulo.DataLimitePagto;
    } else {
        titulo.OcorrenciaOriginal.Tipo = toRemessaAlterarValorTitulo;
        // NOVO_VALOR goes through fuDinheiro before it becomes the document value.
        titulo.SetValorDocumento(
            fuDinheiro(instrucao.FieldByName(QStringLiteral("NOVO_VALOR")).Value()));
    }
}

// The manual's name of each movement sent (C004; NE017).
QString NomeDoMovimento(TCobTipoOcorrencia tipo)
{
    // Registration (toRemessaRegistrar), and any other type, falls to the default.
    switch (tipo) {
    case toRemessaBaixar:
        return QStringLiteral("Pedido de Baixa");
    case toRemessaAlterarVencimento:
        return QStringLiteral("Alteração de Vencimento");
    case toRemessaAlterarValorTitulo:
        return QStringLiteral("Alteração do Valor Nominal do Título");
    default:
        return QStringLiteral("Entrada de Título");
    }
}

} // namespace

QString TRemessaGerada::AvisoForaDaRemessa() const
{
    // No boleto was left out, so there is no warning.
    if (ForaDaRemessa.empty())
        return {};
    // A header with the count, one line per boleto, then what to do, all joined with newlines.
    QStringList linhas{
        QStringLiteral("Ficaram fora da remessa, e continuam na lista sem envio, %1 boleto(s):")
            .arg(ForaDaRemessa.size())};
    for (const TBoletoForaDaRemessa& boleto : ForaDaRemessa)
        linhas << boleto.Texto;
    linhas << QStringLiteral("Para enviá-los, corrija o que cada um aponta (a configuração "
                             "bancária ou o cadastro do cliente), cancele cada um na parcela "
                             "(\"Cancelar Boleto\") e gere o boleto de novo: o novo boleto vai na "
                             "próxima remessa.");
    return linhas.join(QLatin1Char('\n'));
}

TDmRemessaBancaria::TDmRemessaBancaria(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmRemessaBancaria"));
    // DmBoleto is owned by this module, and QuBancoConfiguracao points to the same query. Each
    // ReabreConfiguracao in GerarArquivoRemessa therefore also refreshes what is bound to it.
    DmBoleto = new TDmBoleto(this);
    QuBancoConfiguracao = DmBoleto->QuBancoConfiguracao;
    QuBoleto = new TZfQuery(this);
    QuBoleto->setObjectName(QStringLiteral("QuBoleto"));
    // Only open boletos (situação 1) of the company that were never sent. The inner joins leave
    // out a boleto with no installment.
    QuBoleto->SetSQL(QStringLiteral("SELECT\n"
                                    "   L.QUADRA,\n"
                                    "   L.LOTE,\n"
                                    "   T.PARCELA,\n"
                                    "   B.*\n"
                                    "  FROM BOLETO B\n"
                                    "  JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                                    "  JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                                    "  JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                                    "WHERE\n"
                                    "  B.ID_EMPRESA =:ID_EMPRESA AND\n"
                                    "  B.ID_BOLETO_SITUACAO =1 AND\n"
                                    "  (B.ENVIADO_BANCO = 0 OR\n"
                                    "   B.ENVIADO_BANCO IS NULL)\n"
                                    "ORDER BY B.ID_BOLETO"));
    TZfItem& chave = QuBoleto->ConfigItens.Add();
    chave.Campo = QStringLiteral("ID_BOLETO");
    chave.Chave = true;
    // CPF_CNPJ comes from B.* and is shown formatted.
    prMostraDocumentoFormatado(QuBoleto->DefineCampo(QStringLiteral("CPF_CNPJ")));
    QuBoleto->Loaded();
    connect(QuBoleto, &TZfQuery::AfterOpen, this,
            [this] { prFormataCamposNumericos(*QuBoleto, QStringLiteral("###,##0.00")); });

    QuInstrucao = new TZfQuery(this);
    QuInstrucao->setObjectName(QStringLiteral("QuInstrucao"));
    // An installment of a deleted plan is gone: its boleto's write-off still goes.
    QuInstrucao->SetSQL(
        QStringLiteral("SELECT\n"
                       "   L.QUADRA,\n"
                       "   L.LOTE,\n"
                       "   T.PARCELA,\n"
                       "   I.ID AS ID_INSTRUCAO,\n"
                       "   I.TIPO AS TIPO_INSTRUCAO,\n"
                       "   I.VENCIMENTO AS NOVO_VENCIMENTO,\n"
                       "   I.VALOR AS NOVO_VALOR,\n"
                       "   %1 AS INSTRUCAO,\n"
                       "   B.*\n"
                       "  FROM BOLETO_INSTRUCAO I\n"
                       "  JOIN BOLETO B ON B.ID_BOLETO = I.ID_BOLETO\n"
                       "  LEFT JOIN BOLETO_ASSOCIACAO BA ON BA.ID_BOLETO = B.ID_BOLETO\n"
                       "  LEFT JOIN TITULO T ON T.ID = BA.ID_TITULO\n"
                       "  LEFT JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                       "WHERE\n"
                       "  I.ID_EMPRESA =:ID_EMPRESA AND\n"
                       "  I.SITUACAO = 'P'\n"
                       "ORDER BY I.ID")
            .arg(fuSQLNomeInstrucaoBanco(QStringLiteral("I.TIPO"))));
    TZfItem& chaveInstrucao = QuInstrucao->ConfigItens.Add();
    chaveInstrucao.Campo = QStringLiteral("ID_INSTRUCAO");
    chaveInstrucao.Chave = true;
    QuInstrucao->Loaded();
    connect(QuInstrucao, &TZfQuery::AfterOpen, this,
            [this] { prFormataCamposNumericos(*QuInstrucao, QStringLiteral("###,##0.00")); });
}

void TDmRemessaBancaria::AbreBoletos()
{
    // Both lists are reopened for the same company, boletos first.
    QuBoleto->Close();
    QuBoleto->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(*QuBoleto, QStringLiteral("BOLETO"));
    QuInstrucao->Close();
    QuInstrucao->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(*QuInstrucao, QStringLiteral("BOLETO_INSTRUCAO"));
}

int TDmRemessaBancaria::fuProximoSequencialArquivo()
{
    // A no-op update takes the row lock until the remittance's transaction ends; the locking
    // read sees the latest committed number, not the transaction's snapshot.
    fuExecutaBanco(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO   SET SEQUENCIAL_ARQUIVO = "
                       "SEQUENCIAL_ARQUIVO WHERE PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA"),
        fuComEmpresa());
    QSqlQuery atual = fuExecutaBanco(QStringLiteral("SELECT SEQUENCIAL_ARQUIVO FROM "
                                                    "BANCO_CONFIGURACAO  WHERE PADRAO = 1 AND "
                                                    "ID_EMPRESA = :ID_EMPRESA FOR UPDATE"),
                                     fuComEmpresa());
    // No default configuration row gives the same message as ExigeConfiguracao. A null sequence is
    // refused rather than treated as 0.
    if (!atual.next())
        throw EZfErro(MensagemSemConfiguracaoBancaria());
    if (atual.value(0).isNull())
        throw EZfErro(QStringLiteral("O sequencial de arquivo da configuração bancária "
                                     "(SEQUENCIAL_ARQUIVO) está vazio."));
    // E.g. a stored 41 gives 42, which is written and returned. It stays taken only when the
    // remittance's transaction commits.
    const int novo = atual.value(0).toInt() + 1;
    fuExecutaBanco(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO   SET SEQUENCIAL_ARQUIVO = :NOVO WHERE "
                       "PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA"),
        fuComEmpresa({{QStringLiteral(":NOVO"), QString::number(novo)}}));
    return novo;
}

TRemessaGerada TDmRemessaBancaria::GerarArquivoRemessa(TZfQuery& boletos,
                                                       TProgressoBanco* progresso)
{
    // The configuration is reread on every generation. PreparaCobranca stops with a missing
    // configuration or a bank other than 104 before any file or mark exists.
    DmBoleto->ReabreConfiguracao();
    TCobBoleto cobranca;
    DmBoleto->PreparaCobranca(cobranca);
    const TZfQuery& configuracao = *DmBoleto->QuBancoConfiguracao;
    const QString pasta =
        configuracao.FieldByName(QStringLiteral("CAMINHO_REMESSA")).AsString().trimmed();
    cobranca.DirArqRemessa = pasta.toStdString();
    cobranca.LayoutRemessa =
        fuLayoutRemessa(configuracao.FieldByName(QStringLiteral("TIPO_LAYOUT")).AsString());
    const QString prefixo = fuPrefixoArquivoRemessa(
        configuracao.FieldByName(QStringLiteral("PREFIXO_ARQUIVO")).AsString());
    // Checked before the transaction, so a clash draws no number.
    ExigeNomesProprios(configuracao.FieldByName(QStringLiteral("ID")).AsInteger(), pasta, prefixo);
    TZfQuery& instrucoes = *QuInstrucao;
    // An empty or closed boleto list is allowed when there are pending instructions; the file then
    // carries only instructions.
    const bool semRegistros = !boletos.Active() || boletos.IsEmpty();
    if (semRegistros && (!instrucoes.Active() || instrucoes.IsEmpty()))
        throw EZfErro(QStringLiteral("Lista de Boletos está vazia"));

    // The position is saved and controls are disabled here, and both are restored on every way
    // out, normal or thrown.
    const TZfPosicao posicao = SalvaPosicao(boletos);
    boletos.DisableControls();
    QString temporario;
    QString final;
    int numero = 0;
    std::vector<int> ids;
    std::vector<TEnvioBanco> envios;
    TRemessaGerada gerada;
    bool confirmada = true;
    try {
        // The lambda can run more than once, so every list and the progress are rebuilt from
        // scratch at its start.
        ExecutaTransacaoBanco([&] {
            // A retried transaction starts with a new number and a new file.
            Remove(temporario);
            temporario.clear();
            numero = fuProximoSequencialArquivo();
            const QDate hoje = fuDataServidor();
            const QDateTime agora = fuDataHoraServidor();
            cobranca.ListadeBoletos().Clear();
            gerada.ForaDaRemessa.clear();
            ids.clear();
            envios.clear();
            // The progress total is the boletos plus the open instructions, and each one below
            // advances it by one.
            const int registros = semRegistros ? 0 : boletos.RecordCount();
            ids.reserve(static_cast<std::size_t>(registros));
            if (progresso)
                progresso->Inicia(QStringLiteral("Gerando remessa..."),
                                  registros + (instrucoes.Active() ? instrucoes.RecordCount() : 0));
            // With no boletos the loop stops at once.
            for (boletos.First(); !semRegistros && !boletos.Eof(); boletos.Next()) {
                const TZfField& idBoleto = boletos.FieldByName(QStringLiteral("ID_BOLETO"));
                auto titulo = std::make_unique<TCobTitulo>(cobranca);
                CarregaTituloDoBoleto(*titulo, boletos, hoje);
                const QString motivo =
                    MotivoForaDestaRemessa(boletos, *titulo, cobranca.LayoutRemessa);
                // An accepted boleto joins the engine's list and ids, which are marked later, and
                // also envios with instruction id 0 and the registration code. A refused one is
                // only recorded with its reason, so it stays in the unsent list.
                if (motivo.isEmpty()) {
                    cobranca.ListadeBoletos().Add(std::move(titulo));
                    ids.push_back(idBoleto.AsInteger());
                    envios.push_back({idBoleto.AsInteger(), 0,
                                      QString::fromStdString(
                                          cobranca.Banco().BancoClass().TipoOcorrenciaToCodRemessa(
                                              toRemessaRegistrar)),
                                      NomeDoMovimento(toRemessaRegistrar)});
                } else {
                    gerada.ForaDaRemessa.push_back(
                        {idBoleto.AsInteger(), IdentificaBoleto(boletos) + QStringLiteral(": ") +
                                                   motivo + QLatin1Char('.')});
                }
                if (progresso)
                    progresso->Avanca(QString());
            }
            // Every pending instruction goes without checks. Their boletos are not added to ids,
            // so MarcaEnviados never touches them; they reach RegistraEnvio through envios.
            for (instrucoes.First(); instrucoes.Active() && !instrucoes.Eof(); instrucoes.Next()) {
                auto titulo = std::make_unique<TCobTitulo>(cobranca);
                CarregaInstrucaoDoBoleto(*titulo, instrucoes, hoje);
                const TCobTipoOcorrencia tipo = titulo->OcorrenciaOriginal.Tipo;
                envios.push_back(
                    {instrucoes.FieldByName(QStringLiteral("ID_BOLETO")).AsInteger(),
                     instrucoes.FieldByName(QStringLiteral("ID_INSTRUCAO")).AsInteger(),
                     QString::fromStdString(
                         cobranca.Banco().BancoClass().TipoOcorrenciaToCodRemessa(tipo)),
                     NomeDoMovimento(tipo)});
                cobranca.ListadeBoletos().Add(std::move(titulo));
                if (progresso)
                    progresso->Avanca(QString());
            }
            // envios is empty only when every listed boleto was left out, so the message then
            // lists all of them.
            if (envios.empty())
                throw EZfErro(gerada.AvisoForaDaRemessa());
            // The name comes from the prefix, the server date and the number just drawn, and the
            // final path is in the configured folder.
            const QString nome = fuNomeArquivoRemessa(prefixo, hoje, numero);
            final = QDir(pasta).filePath(nome);
            ExigeNomeLivre(final, numero);
            // The engine writes under the ".parcial" name, and the path it returns is what gets
            // removed or renamed later.
            cobranca.NomeArqRemessa = (nome + QStringLiteral(".parcial")).toStdString();
            cobranca.NumeroArquivo = numero;
            cobranca.DataHoraGeracao =
                TCobDateTime{fuDataCobranca(agora.date()), agora.time().hour(),
                             agora.time().minute(), agora.time().second()};
            temporario = QString::fromStdString(cobranca.GerarRemessa(numero));
            // Gone before the rollback frees the number: the station that draws it next must not
            // find it and take it for a remittance left in doubt.
            try {
                // Marks, audit entry and sends run inside the transaction once the file exists. If
                // any of them fails, the file is removed before the error leaves the lambda.
                MarcaEnviados(ids, numero);
                RegistraAuditoria(OperacaoAuditoria::Remessa, {}, QString(),
                                  QStringLiteral("Arquivo %1 (número %2); %3 boleto(s)")
                                      .arg(nome)
                                      .arg(numero)
                                      .arg(ids.size()));
                RegistraEnvio(envios, nome, numero);
            } catch (...) {
                Remove(temporario);
                temporario.clear();
                throw;
            }
        });
    } catch (const EZfConfirmacaoIncerta&) {
        // The COMMIT's outcome is unknown, so the file is kept for ConfereQuedaNaConfirmacao to
        // decide.
        confirmada = false;
    } catch (...) {
        // Any other failure removes the file, restores the list and rethrows.
        Remove(temporario);
        boletos.EnableControls();
        RestauraPosicao(boletos, posicao);
        throw;
    }
    boletos.EnableControls();
    RestauraPosicao(boletos, posicao);
    // After a doubtful COMMIT, the check either throws or returns when all marks were kept; only
    // then does the rename below run.
    if (!confirmada)
        ConfereQuedaNaConfirmacao(temporario, final, ids, numero);
    // Never over a file that took the name meanwhile: the rename refuses an existing name.
    if (!QFile::rename(temporario, final))
        throw EZfErro(
            QStringLiteral("Os boletos foram marcados como enviados na remessa gravada em "
                           "\"%1\", mas ela não pôde receber o nome \"%2\"%3: renomeie o "
                           "arquivo para um nome livre terminado em .rem antes de enviá-lo ao "
                           "banco.")
                .arg(temporario, final,
                     QFileInfo::exists(final)
                         ? QStringLiteral(", que outro arquivo da pasta já tem (ele não foi "
                                          "substituído)")
                         : QString()));
    // Instructions are the sends beyond the boletos: 3 boletos and 2 instructions give 5 sends, so
    // Boletos is 3 and Instrucoes is 2.
    gerada.Arquivo = final;
    gerada.Boletos = static_cast<int>(ids.size());
    gerada.Instrucoes = static_cast<int>(envios.size() - ids.size());
    return gerada;
}
