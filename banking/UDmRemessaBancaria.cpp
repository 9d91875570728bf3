#include "banking/UDmRemessaBancaria.h"

#include "banking/UDmBoleto.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfErroBanco.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <functional>

namespace {

// The validity days a boleto carries into the file: CNAB 400 has two digits
// for them, CNAB 240 three. A longer value is refused, never cut.
void ExigeValidadeNoLayout(const TZfQuery& boletos, TCobLayoutRemessa layout)
{
    const int maximo = layout == c400 ? 99 : 999;
    const TZfField& dias = boletos.FieldByName(QStringLiteral("DIAS_VALIDADE"));
    for (int linha = 0; linha < boletos.RecordCount(); ++linha) {
        const int valor = dias.ValorNaLinha(linha).toInt();
        if (valor > maximo)
            throw EZfErro(
                QStringLiteral("O boleto de nosso número %1 vale %2 dias após o vencimento, mas o "
                               "arquivo %3 aceita até %4 dias. Ajuste DIAS_VALIDADE e "
                               "DIAS_VALIDADE_NEGOCIACAO da configuração bancária e gere o boleto "
                               "novamente.")
                    .arg(boletos.FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO"))
                             .ValorNaLinha(linha)
                             .toString())
                    .arg(valor)
                    .arg(layout == c400 ? QStringLiteral("CNAB 400") : QStringLiteral("CNAB 240"))
                    .arg(maximo));
    }
}

// Runs the statement sql (its id placeholders at %1) once for each slice of
// at most 500 boleto ids and sums what conta reads from each run: a few
// statements for any number of boletos.
qint64 SomaPorPartes(const std::vector<int>& ids, int numeroArquivo, const QString& sql,
                     const std::function<qint64(QSqlQuery&)>& conta)
{
    constexpr std::size_t PorComando = 500;
    qint64 soma = 0;
    for (std::size_t inicio = 0; inicio < ids.size(); inicio += PorComando) {
        const std::size_t fim = std::min(ids.size(), inicio + PorComando);
        QVariantList parte;
        for (std::size_t i = inicio; i < fim; ++i)
            parte << ids[i];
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
    const qint64 marcados = SomaPorPartes(
        ids, numeroArquivo,
        QStringLiteral("UPDATE BOLETO SET ENVIADO_BANCO = '1', ARQUIVO_REMESSA = :ARQUIVO\n"
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND\n"
                       "      ID_BOLETO_SITUACAO = 1 AND\n"
                       "      (ENVIADO_BANCO = 0 OR ENVIADO_BANCO IS NULL) AND\n"
                       "      ID_BOLETO IN (%1)"),
        [](QSqlQuery& marca) { return marca.numRowsAffected(); });
    if (marcados != static_cast<qint64>(ids.size()))
        throw EZfErro(QStringLiteral("A lista de boletos mudou desde a pesquisa (boletos enviados, "
                                     "cancelados ou pagos por outra estação). Pesquise novamente "
                                     "e gere a remessa."));
}

// After the connection fell at the COMMIT of the marks: whether the server
// kept them. A database still out of reach propagates its error.
bool MarcasConfirmadas(const std::vector<int>& ids, int numeroArquivo)
{
    const qint64 marcados = SomaPorPartes(
        ids, numeroArquivo,
        QStringLiteral("SELECT COUNT(*) FROM BOLETO\n"
                       "WHERE ID_EMPRESA = :ID_EMPRESA AND ENVIADO_BANCO = '1' AND\n"
                       "      ARQUIVO_REMESSA = :ARQUIVO AND ID_BOLETO IN (%1)"),
        [](QSqlQuery& contagem) { return contagem.next() ? contagem.value(0).toLongLong() : 0; });
    return marcados == static_cast<qint64>(ids.size());
}

// The boleto of the row (the titles were created in row order) and why the
// layout left it out, with the mend: the validity comes from the bank
// configuration when the boleto is issued.
QString BoletoForaDaRemessa(const TZfQuery& boletos, const TCobTituloForaDaRemessa& fora)
{
    const int linha = static_cast<int>(fora.Indice);
    const auto campo = [&](const char* nome) {
        return boletos.FieldByName(QString::fromLatin1(nome)).ValorNaLinha(linha).toString();
    };
    return QStringLiteral("Nosso número %1 (quadra %2, lote %3, parcela %4): %5. Ajuste "
                          "DIAS_VALIDADE na configuração bancária, cancele o boleto e gere-o "
                          "novamente.")
        .arg(campo("NOSSO_NUMERO_BANCO"), campo("QUADRA"), campo("LOTE"), campo("PARCELA"),
             QString::fromStdString(fora.Motivo));
}

void Remove(const QString& arquivo)
{
    if (!arquivo.isEmpty())
        QFile::remove(arquivo);
}

// The connection fell at the COMMIT of the remittance: the file goes on to the
// bank only when the server kept the marks of its boletos. While the database
// cannot tell, the file stays under its temporary name and the clerk is told.
void ConfereQuedaNaConfirmacao(const QString& temporario, const QString& final,
                               const std::vector<int>& ids, int numero)
{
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
    if (!mantidas) {
        Remove(temporario);
        throw EZfErro(QStringLiteral("A conexão com o banco de dados caiu antes de a remessa ser "
                                     "confirmada: nenhum boleto foi marcado como enviado e nenhum "
                                     "arquivo foi gerado. Gere a remessa novamente."));
    }
}

} // namespace

TDmRemessaBancaria::TDmRemessaBancaria(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmRemessaBancaria"));
    DmBoleto = new TDmBoleto(this);
    QuBancoConfiguracao = DmBoleto->QuBancoConfiguracao;
    QuBoleto = new TZfQuery(this);
    QuBoleto->setObjectName(QStringLiteral("QuBoleto"));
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
    prMostraDocumentoFormatado(QuBoleto->DefineCampo(QStringLiteral("CPF_CNPJ")));
    QuBoleto->Loaded();
    connect(QuBoleto, &TZfQuery::AfterOpen, this,
            [this] { prFormataCamposNumericos(*QuBoleto, QStringLiteral("###,##0.00")); });
}

void TDmRemessaBancaria::AbreBoletos()
{
    QuBoleto->Close();
    QuBoleto->ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
    AbreQuery(*QuBoleto, QStringLiteral("BOLETO"));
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
    if (!atual.next())
        throw EZfErro(MensagemSemConfiguracaoBancaria());
    if (atual.value(0).isNull())
        throw EZfErro(QStringLiteral("O sequencial de arquivo da configuração bancária "
                                     "(SEQUENCIAL_ARQUIVO) está vazio."));
    const int novo = atual.value(0).toInt() + 1;
    fuExecutaBanco(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO   SET SEQUENCIAL_ARQUIVO = :NOVO WHERE "
                       "PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA"),
        fuComEmpresa({{QStringLiteral(":NOVO"), QString::number(novo)}}));
    return novo;
}

QString TDmRemessaBancaria::GerarArquivoRemessa(TZfQuery& boletos, TProgressoBanco* progresso)
{
    DmBoleto->ReabreConfiguracao();
    TCobBoleto cobranca;
    DmBoleto->PreparaCobranca(cobranca);
    const TZfQuery& configuracao = *DmBoleto->QuBancoConfiguracao;
    const QString pasta =
        configuracao.FieldByName(QStringLiteral("CAMINHO_REMESSA")).AsString().trimmed();
    cobranca.DirArqRemessa = pasta.toStdString();
    cobranca.LayoutRemessa =
        fuLayoutRemessa(configuracao.FieldByName(QStringLiteral("TIPO_LAYOUT")).AsString());
    if (!boletos.Active() || boletos.IsEmpty())
        throw EZfErro(QStringLiteral("Lista de Boletos está vazia"));
    ExigeValidadeNoLayout(boletos, cobranca.LayoutRemessa);
    BoletosForaDaRemessa.clear();

    const TZfPosicao posicao = SalvaPosicao(boletos);
    boletos.DisableControls();
    QString temporario;
    QString final;
    int numero = 0;
    std::vector<int> ids;
    bool confirmada = true;
    try {
        ExecutaTransacaoBanco([&] {
            // A retried transaction starts with a new number and a new file.
            Remove(temporario);
            temporario.clear();
            numero = fuProximoSequencialArquivo();
            const QDate hoje = fuDataServidor();
            const QDateTime agora = fuDataHoraServidor();
            cobranca.ListadeBoletos().Clear();
            ids.clear();
            ids.reserve(static_cast<std::size_t>(boletos.RecordCount()));
            if (progresso)
                progresso->Inicia(QStringLiteral("Gerando remessa..."), boletos.RecordCount());
            const TZfField& idBoleto = boletos.FieldByName(QStringLiteral("ID_BOLETO"));
            for (boletos.First(); !boletos.Eof(); boletos.Next()) {
                CarregaTituloDoBoleto(cobranca.CriarTituloNaLista(), boletos, hoje);
                ids.push_back(idBoleto.AsInteger());
                if (progresso)
                    progresso->Avanca(QString());
            }
            const QString nome = fuNomeArquivoRemessa(hoje, numero);
            final = QDir(pasta).filePath(nome);
            cobranca.NomeArqRemessa = (nome + QStringLiteral(".parcial")).toStdString();
            cobranca.NumeroArquivo = numero;
            cobranca.DataHoraGeracao =
                TCobDateTime{fuDataCobranca(agora.date()), agora.time().hour(),
                             agora.time().minute(), agora.time().second()};
            temporario = QString::fromStdString(cobranca.GerarRemessa(numero));
            // Only what went into the file is marked sent; the rest stays in the list.
            BoletosForaDaRemessa.clear();
            for (auto fora = cobranca.TitulosForaDaRemessa.rbegin();
                 fora != cobranca.TitulosForaDaRemessa.rend(); ++fora) {
                BoletosForaDaRemessa.prepend(BoletoForaDaRemessa(boletos, *fora));
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(fora->Indice));
            }
            MarcaEnviados(ids, numero);
        });
    } catch (const EZfConfirmacaoIncerta&) {
        confirmada = false;
    } catch (...) {
        Remove(temporario);
        boletos.EnableControls();
        RestauraPosicao(boletos, posicao);
        throw;
    }
    boletos.EnableControls();
    RestauraPosicao(boletos, posicao);
    if (!confirmada)
        ConfereQuedaNaConfirmacao(temporario, final, ids, numero);
    std::error_code erro;
    std::filesystem::rename(temporario.toStdString(), final.toStdString(), erro);
    if (erro)
        throw EZfErro(
            QStringLiteral("Os boletos foram marcados como enviados na remessa gravada em "
                           "\"%1\", mas ela não pôde receber o nome \"%2\": renomeie o "
                           "arquivo antes de enviá-lo ao banco.")
                .arg(temporario, final));
    return final;
}
