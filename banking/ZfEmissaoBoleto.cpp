/*
 * Issues boletos for chosen installments and renders them to PDF. EmiteBoletos reads the bank
 * rules once through LeRegras. It then runs EmiteUm for each installment in a transaction of its
 * own. EmiteUm locks and checks the installment row, reuses an open boleto or draws a nosso
 * número, works out the values with Calcula, and writes the BOLETO, BOLETO_ASSOCIACAO and TITULO
 * rows. Rendering goes through TImpressaoBoletos, where Acrescenta adds titles and Grava writes
 * them. GerarPDFBoletos calls Grava after each boleto, while GerarCarne adds all of them, sorted
 * by PorVencimento, before one Grava.
 */
#include "banking/ZfEmissaoBoleto.h"

#include "banking/UDmBoleto.h"
#include "banking/ZfBoletoNoBanco.h"
#include "banking/ZfCobUtils.h"
#include "banking/ZfEnderecoPagador.h"
#include "banking/ZfProgressoBanco.h"
#include "base/ZfException.h"
#include "collection/CobBoleto.h"
#include "collection/CobBoletoPDF.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// What issuance reads from the default bank configuration.
struct TRegrasEmissao
{
    // Trimmed when read, as is Carteira; LocalPagamento is kept as stored.
    QString IdBanco;
    QString Carteira;
    QString LocalPagamento;
    // Validity days of a boleto issued on or before the installment's due date;
    // DiasValidadeNegociacao is used when the installment is overdue.
    int DiasValidade = 0;
    int DiasValidadeNegociacao = 0;
    // Percentages, so 2 means 2% of the installment's value; a null column reads as 0.
    double PercentualMulta = 0;
    double PercentualJuros = 0;
};

// Reopens the bank configuration and reads the fields of its current row into a plain struct.
// EmiteBoletos calls this once, before any transaction, so every installment of one issuance uses
// the same rules.
TRegrasEmissao LeRegras()
{
    TDmBoleto dm;
    dm.ReabreConfiguracao();
    dm.ExigeConfiguracao();
    const TZfQuery& c = *dm.QuBancoConfiguracao;
    const auto campo = [&c](const char* nome) -> const TZfField& {
        return c.FieldByName(QLatin1String(nome));
    };
    return TRegrasEmissao{
        campo("ID_BANCO").AsString().trimmed(),        campo("CARTEIRA").AsString().trimmed(),
        campo("LOCAL_PAGAMENTO").AsString(),           campo("DIAS_VALIDADE").AsInteger(),
        campo("DIAS_VALIDADE_NEGOCIACAO").AsInteger(), campo("PERCENTUAL_MULTA").Value().toDouble(),
        campo("PERCENTUAL_JUROS").Value().toDouble()};
}

// The open boleto of the installment, if any: its id and nosso número.
bool BoletoEmAberto(int idTitulo, TBoletoEmitido& emitido)
{
    // When several open boletos point to the installment, ORDER BY makes the one with the lowest
    // ID_BOLETO the one reused.
    QSqlQuery aberto =
        fuExecutaBanco(QStringLiteral("SELECT BA.ID_BOLETO, B.NOSSO_NUMERO_BANCO\n"
                                      "  FROM BOLETO_ASSOCIACAO BA\n"
                                      "      JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO\n"
                                      "WHERE\n"
                                      "   B.ID_BOLETO_SITUACAO =1 AND\n"
                                      "   BA.ID_TITULO =:ID_TITULO\n"
                                      "ORDER BY BA.ID_BOLETO"),
                       {{QStringLiteral(":ID_TITULO"), idTitulo}});
    // No row leaves emitido untouched and tells EmiteUm to issue a new boleto.
    if (!aberto.next())
        return false;
    emitido.IdBoleto = aberto.value(0).toInt();
    emitido.NossoNumero = aberto.value(1).toString();
    return true;
}

// A negotiation replaces the open boleto the bank holds with a new one on the
// negotiated terms: the old one is cancelled and its write-off requested.
void SubstituiBoletoNoBanco(int idTitulo)
{
    // Only open boletos (situation 1) whose ESTADO_BANCO is 1 or 2 are cancelled here. An open
    // boleto in any other bank state survives and is then reused by BoletoEmAberto.
    QSqlQuery noBanco = fuExecutaBanco(
        QStringLiteral("SELECT B.ID_BOLETO FROM BOLETO_ASSOCIACAO BA\n"
                       "  JOIN BOLETO B ON B.ID_BOLETO = BA.ID_BOLETO\n"
                       "WHERE B.ID_BOLETO_SITUACAO = 1 AND B.ESTADO_BANCO IN (1, 2) AND\n"
                       "      BA.ID_TITULO = :ID_TITULO"),
        {{QStringLiteral(":ID_TITULO"), idTitulo}});
    QVariantList ids;
    while (noBanco.next())
        ids << noBanco.value(0);
    // Skips CancelaBoletos entirely when there is nothing to cancel.
    if (!ids.isEmpty())
        CancelaBoletos(ids, QStringLiteral("substituído por negociação"));
}

// The values of a new boleto worked out from the installment.
struct TCalculoBoleto
{
    // The installment's own due date when it is not yet overdue, otherwise tomorrow.
    QDate Vencimento;
    // Written to both VALOR_TITULO and VALOR_TOTAL of the BOLETO row.
    double Valor = 0;
    double PercentualMulta = 0;
    // Interest per day, charged from DataJuros, when the boleto is issued before the due date;
    // otherwise 0.
    double ValorMoraJuros = 0;
    // Set to the due date for a boleto not yet overdue. It is a null date when the charges are
    // already folded into Valor.
    QVariant DataJuros;
    int DiasValidade = 0;
    // Fine plus accrued interest already added to Valor; stored on the installment's VALOR_JUROS.
    double ValorJuros = 0;
    QString Mensagem;
};

// Works out the new boleto from the installment row, the rules and the server's date. Example for
// normal mode: value 1000, fine 2%, interest 0.1% a day, due 10 days ago, no discount. Then multa
// = 20, jurosDia = 1, Valor = 1000 + 20 + 10 = 1030, ValorJuros = 30, and the due date is
// tomorrow. If the same installment were due today, Valor would be 1000, ValorMoraJuros would be 1
// a day from the due date, and the fine percentage would go to the bank.
TCalculoBoleto Calcula(const QSqlQuery& parcela, const TRegrasEmissao& regras, TModoEmissao modo,
                       const QDate& hoje)
{
    const QDate vencimentoParcela = parcela.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
    const double v = parcela.value(QStringLiteral("VALOR_TITULO")).toDouble();
    // Due today counts as on time, so no interest or fine is added.
    const bool emDia = vencimentoParcela >= hoje;
    const bool negociacao = modo == TModoEmissao::Negociacao;
    const auto mensagem = [&](const QString& nota) {
        return fuMensagemBoleto(parcela.value(QStringLiteral("PARCELA")).toInt(), vencimentoParcela,
                                nota, parcela.value(QStringLiteral("QUADRA")).toString(),
                                parcela.value(QStringLiteral("LOTE")).toString());
    };
    const QString mensagemParcela = parcela.value(QStringLiteral("MENSAGEM")).toString();

    TCalculoBoleto b;
    double multa = 0, jurosDia = 0, desconto = 0;
    qint64 diasAtraso = 0;
    // In negotiation mode multa, jurosDia, desconto and diasAtraso stay 0. An overdue installment
    // is therefore billed at exactly its value, and an on-time one at its value with no mora per
    // day.
    if (negociacao) {
        b.Vencimento = hoje.addDays(1);
        b.Mensagem = mensagem(QStringLiteral("NEGOCIAÇÃO "));
    } else {
        QString atraso;
        if (emDia) {
            b.Vencimento = vencimentoParcela;
        } else {
            // Whole days from the due date to today, always positive here because emDia is false.
            diasAtraso = vencimentoParcela.daysTo(hoje);
            atraso = QStringLiteral("DIAS ATRASO %1 ").arg(diasAtraso);
            b.Vencimento = hoje.addDays(1);
        }
        desconto = parcela.value(QStringLiteral("VALOR_DESCONTO")).toDouble();
        multa = v * regras.PercentualMulta / 100;
        jurosDia = v * regras.PercentualJuros / 100;
        b.Mensagem = mensagem(atraso);
    }
    // A non-blank message stored on the installment replaces the generated one in every mode.
    if (!mensagemParcela.trimmed().isEmpty())
        b.Mensagem = mensagemParcela;

    if (emDia) {
        b.PercentualMulta = regras.PercentualMulta;
        b.ValorMoraJuros = negociacao ? 0 : jurosDia;
        b.DataJuros = b.Vencimento;
        b.Valor = v - desconto;
        b.DiasValidade = regras.DiasValidade;
    } else {
        b.Valor = v + multa + static_cast<double>(diasAtraso) * jurosDia - desconto;
        b.ValorJuros = static_cast<double>(diasAtraso) * jurosDia + multa;
        // An overdue installment gets the shorter or longer validity configured for negotiation,
        // in either mode.
        b.DiasValidade = regras.DiasValidadeNegociacao;
        b.DataJuros = QVariant(QMetaType::fromType<QDate>());
    }
    return b;
}

// Why the installment cannot get a boleto, or empty while it is open: a
// settled situation (INDICA_BAIXA) or a payment date, a cancellation, or any
// other situation not marked open (INDICA_ABERTO). A row without situation is open.
QString MotivoParcelaFechada(const QSqlQuery& parcela)
{
    // Without a situation, baixa and aberto stay empty and descricao is empty too, so only the
    // payment and cancellation dates can close the row.
    const QVariant situacao = parcela.value(QStringLiteral("ID_TITULO_SITUACAO"));
    QString baixa, aberto, descricao = situacao.toString();
    if (!situacao.isNull()) {
        QSqlQuery codigo = fuExecutaBanco(
            QStringLiteral("SELECT INDICA_BAIXA, INDICA_ABERTO, DESCRICAO FROM TITULO_SITUACAO "
                           "WHERE ID = :ID"),
            {{QStringLiteral(":ID"), situacao}});
        // A situation id missing from TITULO_SITUACAO leaves descricao as the raw id. Unless a
        // date closes the row, that ends in "não está em aberto (situação <id>)".
        if (codigo.next()) {
            baixa = codigo.value(0).toString();
            aberto = codigo.value(1).toString();
            descricao = codigo.value(2).toString().trimmed();
        }
    }
    // Checked first: a paid installment is reported as paid even when its situation is also
    // cancelled or not open.
    if (baixa == QLatin1String("1") || !parcela.value(QStringLiteral("DATA_BAIXA")).isNull())
        return QStringLiteral("já está paga");
    if (descricao.compare(QLatin1String("CANCELADO"), Qt::CaseInsensitive) == 0 ||
        !parcela.value(QStringLiteral("DATA_CANCELAMENTO")).isNull())
        return QStringLiteral("está cancelada");
    // Reached only when the row is neither paid nor cancelled; INDICA_ABERTO must be exactly "1".
    if (!situacao.isNull() && aberto != QLatin1String("1"))
        return QStringLiteral("não está em aberto (situação %1)").arg(descricao);
    return {};
}

// What issuance did with one installment: its boleto, or why it got none.
struct TResultadoParcela
{
    // Filled whenever Recusa is empty: either a reused open boleto (Novo false) or a new one.
    TBoletoEmitido Emitido;
    std::optional<TParcelaRecusada> Recusa;
};

// One new boleto for the installment, inside the caller's transaction.
TResultadoParcela EmiteUm(int idTitulo, const TRegrasEmissao& regras, TModoEmissao modo,
                          const QDate& hoje)
{
    // Either Recusa is set or Emitido describes a boleto. Exceptions thrown here abort the
    // caller's transaction and, through EmiteBoletos, the rest of the issuance.
    TResultadoParcela resultado;
    TBoletoEmitido& emitido = resultado.Emitido;
    emitido.IdTitulo = idTitulo;
    // The installment's row lock keeps two stations from issuing it twice, and
    // a payment or cancellation from another station from passing unseen.
    QSqlQuery parcela = fuExecutaBanco(
        QStringLiteral(
            "SELECT T.PARCELA, T.DATA_VENCIMENTO, T.VALOR_TITULO, T.VALOR_DESCONTO,\n"
            "       T.MENSAGEM, T.ID_TITULO_SITUACAO, T.DATA_BAIXA,\n"
            "       T.DATA_CANCELAMENTO, T.ID_LOTE, L.ID_CLIENTE, L.CONTRATO, L.QUADRA, L.LOTE\n"
            "  FROM TITULO T\n"
            "    JOIN LOTE L ON L.ID = T.ID_LOTE\n"
            "WHERE T.ID =:ID_TITULO AND\n"
            "      L.ID_EMPRESA =:ID_EMPRESA\n"
            "FOR UPDATE"),
        fuComEmpresa({{QStringLiteral(":ID_TITULO"), idTitulo}}));
    // Also reached when the installment exists but belongs to another company's lot, because the
    // query filters by ID_EMPRESA.
    if (!parcela.next()) {
        resultado.Recusa = TParcelaRecusada{idTitulo, 0, QStringLiteral("foi excluída")};
        return resultado;
    }
    const QString motivo = MotivoParcelaFechada(parcela);
    if (!motivo.isEmpty()) {
        resultado.Recusa =
            TParcelaRecusada{idTitulo, parcela.value(QStringLiteral("PARCELA")).toInt(), motivo};
        return resultado;
    }
    // The replacement runs before the reuse check, so that a boleto cancelled here is not returned
    // as the open one.
    if (modo == TModoEmissao::Negociacao)
        SubstituiBoletoNoBanco(idTitulo);
    // An installment that already has an open boleto gets that one back, with Novo false and no
    // new nosso número.
    if (BoletoEmAberto(idTitulo, emitido))
        return resultado;
    // Only reached for a new boleto; an installment with an open boleto is returned before this
    // even without a due date.
    if (parcela.value(QStringLiteral("DATA_VENCIMENTO")).isNull())
        throw EZfErro(QStringLiteral("A parcela %1 não tem data de vencimento.")
                          .arg(parcela.value(QStringLiteral("PARCELA")).toString()));

    QSqlQuery cliente = fuExecutaBanco(
        QStringLiteral("SELECT C.*, CF.UF\n"
                       "FROM CLIENTE C\n"
                       "   LEFT JOIN CEP_UF CF ON CF.CODIGO_CEP_UF =  C.CODIGO_CEP_UF\n"
                       "WHERE C.ID_EMPRESA =:ID_EMPRESA AND\n"
                       "            C.ID =:ID_CLIENTE"),
        fuComEmpresa(
            {{QStringLiteral(":ID_CLIENTE"), parcela.value(QStringLiteral("ID_CLIENTE"))}}));
    // A lot without a client, or with a client of another company, stops the whole issuance rather
    // than refusing one installment.
    if (!cliente.next())
        throw EZfErro(QStringLiteral("O lote não tem cliente: informe o cliente antes de gerar "
                                     "o boleto."));
    const TEnderecoPagador endereco{cliente.value(QStringLiteral("NOME")).toString(),
                                    cliente.value(QStringLiteral("ENDERECO")).toString(),
                                    cliente.value(QStringLiteral("CIDADE")).toString(),
                                    cliente.value(QStringLiteral("UF")).toString(),
                                    cliente.value(QStringLiteral("CEP")).toString()};
    // Refused before the nosso número is drawn, so no sequence number is spent on an installment
    // that gets no boleto.
    if (const QString faltas = endereco.TextoFaltas(); !faltas.isEmpty()) {
        resultado.Recusa = TParcelaRecusada{
            idTitulo, parcela.value(QStringLiteral("PARCELA")).toInt(),
            QStringLiteral("fica sem boleto: o cadastro do cliente %1 não tem %2, que o banco "
                           "exige no boleto registrado")
                .arg(endereco.Nome.trimmed(), faltas)};
        return resultado;
    }

    // Drawn inside this transaction, so the configuration row stays locked until this
    // installment's boleto is committed or rolled back.
    emitido.NossoNumero = fuProximoNossoNumero();
    const TCalculoBoleto b = Calcula(parcela, regras, modo, hoje);
    emitido.ValorJuros = b.ValorJuros;
    const auto daCliente = [&cliente](const char* campo) {
        return cliente.value(QLatin1String(campo));
    };
    QSqlQuery boleto = fuExecutaBanco(
        QStringLiteral(
            "INSERT INTO BOLETO (ID_BANCO, ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO,\n"
            "  DATA_VENCIMENTO, DATA_EMISSAO, VALOR_TITULO, VALOR_TOTAL, PERCENTUAL_MULTA,\n"
            "  VALOR_MORA_JUROS, DATA_JUROS, DIAS_VALIDADE, ENVIADO_BANCO, BOLETO_EMITIDO,\n"
            "  USUARIO_CADASTRO, DATA_CADASTRO, MEU_NUMERO_BANCO, NOSSO_NUMERO_BANCO, CARTEIRA,\n"
            "  NOME_SACADO, CPF_CNPJ, LOGRADOURO, NUMERO, BAIRRO, CIDADE, UF, CEP, EMAIL,\n"
            "  VALOR_ABATIMENTO, LOCAL_PAGAMENTO, MENSAGEM)\n"
            "VALUES (:ID_BANCO, :ID_EMPRESA, :ID_CLIENTE, 1,\n"
            "  :DATA_VENCIMENTO, :HOJE, :VALOR, :VALOR, :PERCENTUAL_MULTA,\n"
            "  :VALOR_MORA_JUROS, :DATA_JUROS, :DIAS_VALIDADE, '0', '1',\n"
            "  :USUARIO, :HOJE, :MEU_NUMERO, :NOSSO_NUMERO, :CARTEIRA,\n"
            "  :NOME, :CPF_CNPJ, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP, :EMAIL,\n"
            "  0, :LOCAL_PAGAMENTO, :MENSAGEM)"),
        fuComEmpresa({
            {QStringLiteral(":ID_BANCO"), regras.IdBanco},
            {QStringLiteral(":ID_CLIENTE"), parcela.value(QStringLiteral("ID_CLIENTE"))},
            {QStringLiteral(":DATA_VENCIMENTO"), b.Vencimento},
            {QStringLiteral(":HOJE"), hoje},
            {QStringLiteral(":VALOR"), b.Valor},
            {QStringLiteral(":PERCENTUAL_MULTA"), b.PercentualMulta},
            {QStringLiteral(":VALOR_MORA_JUROS"), b.ValorMoraJuros},
            {QStringLiteral(":DATA_JUROS"), b.DataJuros},
            {QStringLiteral(":DIAS_VALIDADE"), b.DiasValidade},
            {QStringLiteral(":USUARIO"), UsuarioLogado.Id},
            {QStringLiteral(":MEU_NUMERO"),
             fuMeuNumeroBanco(parcela.value(QStringLiteral("CONTRATO")).toString(),
                              parcela.value(QStringLiteral("PARCELA")).toInt())},
            {QStringLiteral(":NOSSO_NUMERO"), emitido.NossoNumero},
            {QStringLiteral(":CARTEIRA"), regras.Carteira},
            {QStringLiteral(":NOME"), daCliente("NOME")},
            {QStringLiteral(":CPF_CNPJ"), daCliente("CPF_CNPJ")},
            {QStringLiteral(":ENDERECO"), daCliente("ENDERECO")},
            {QStringLiteral(":NUMERO"), daCliente("NUMERO")},
            {QStringLiteral(":BAIRRO"), daCliente("BAIRRO")},
            {QStringLiteral(":CIDADE"), daCliente("CIDADE")},
            {QStringLiteral(":UF"), daCliente("UF")},
            {QStringLiteral(":CEP"), daCliente("CEP")},
            {QStringLiteral(":EMAIL"), daCliente("EMAIL")},
            {QStringLiteral(":LOCAL_PAGAMENTO"), regras.LocalPagamento},
            {QStringLiteral(":MENSAGEM"), b.Mensagem},
        }));
    // The new boleto's id comes from the driver's last insert id; the association and audit rows
    // below depend on it.
    emitido.IdBoleto = boleto.lastInsertId().toInt();
    emitido.Novo = true;
    fuExecutaBanco(
        QStringLiteral("INSERT INTO BOLETO_ASSOCIACAO (ID_TITULO, ID_BOLETO) VALUES (:ID_TITULO, "
                       ":ID_BOLETO)"),
        {{QStringLiteral(":ID_TITULO"), idTitulo},
         {QStringLiteral(":ID_BOLETO"), emitido.IdBoleto}});
    // Records on the installment the charges of the new boleto and its nosso número.
    fuExecutaBanco(
        QStringLiteral("UPDATE TITULO SET VALOR_JUROS = :VALOR_JUROS, NOSSO_NUMERO_BANCO "
                       "= :NOSSO_NUMERO WHERE ID = :ID_TITULO"),
        {{QStringLiteral(":VALOR_JUROS"), b.ValorJuros},
         {QStringLiteral(":NOSSO_NUMERO"), emitido.NossoNumero},
         {QStringLiteral(":ID_TITULO"), idTitulo}});
    RegistraAuditoria(
        OperacaoAuditoria::EmissaoBoleto,
        {parcela.value(QStringLiteral("ID_LOTE")).toLongLong(), idTitulo, emitido.IdBoleto},
        QString(),
        QStringLiteral("Nosso número %1; vencimento %2; valor %3")
            .arg(emitido.NossoNumero, b.Vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                 fuValorAuditoria(b.Valor)));
    return resultado;
}

} // namespace

// Parcela is 0 for a deleted row unless the caller has replaced it.
QString TParcelaRecusada::Texto() const
{
    return QStringLiteral("Parcela %1 %2.").arg(Parcela).arg(Motivo);
}

// Needs an open transaction to keep the lock; it fails with the missing-configuration message when
// the company has no default bank configuration.
QString fuProximoNossoNumero()
{
    // A no-op update takes the row lock, so that two stations never draw the same number. The
    // value is read with a locking read: a plain one would see the transaction's snapshot, taken
    // at its first read, from before another station's number was committed.
    fuExecutaBanco(QStringLiteral("UPDATE BANCO_CONFIGURACAO   SET SEQUENCIAL_NOSSO_NUMERO = "
                                  "SEQUENCIAL_NOSSO_NUMERO WHERE PADRAO = 1 AND ID_EMPRESA = "
                                  ":ID_EMPRESA"),
                   fuComEmpresa());
    QSqlQuery atual = fuExecutaBanco(
        QStringLiteral(
            "SELECT SEQUENCIAL_NOSSO_NUMERO, SEQUENCIAL_NOSSO_NUMERO_MAX FROM "
            "BANCO_CONFIGURACAO  WHERE PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA FOR UPDATE"),
        fuComEmpresa());
    if (!atual.next())
        throw EZfErro(MensagemSemConfiguracaoBancaria());
    // The next number is computed from the current value and the configured maximum, then written
    // back before the lock is released with the transaction.
    const QString novo = fuProximoSequencial(atual.value(0).toString(), atual.value(1).toString());
    fuExecutaBanco(QStringLiteral("UPDATE BANCO_CONFIGURACAO   SET SEQUENCIAL_NOSSO_NUMERO = "
                                  ":NOVO WHERE PADRAO = 1 AND ID_EMPRESA = :ID_EMPRESA"),
                   fuComEmpresa({{QStringLiteral(":NOVO"), novo}}));
    return novo;
}

// Returns the issued and refused installments in the order of idsTitulo. Progress counts every
// installment, with an empty step text for a refused one.
TEmissao EmiteBoletos(const std::vector<int>& idsTitulo, TModoEmissao modo,
                      TProgressoBanco* progresso)
{
    // The rules are read before the empty-list check, so a missing bank configuration is reported
    // even when no installment was chosen.
    const TRegrasEmissao regras = LeRegras();
    if (idsTitulo.empty())
        throw EZfErro(QStringLiteral("Nenhuma parcela selecionada!"));
    // One server date for the whole issuance, so every boleto is dated and charged as of the same
    // day.
    const QDate hoje = fuDataServidor();
    if (progresso)
        progresso->Inicia(QStringLiteral("Gerando boletos..."), static_cast<int>(idsTitulo.size()));
    TEmissao emissao;
    for (const int idTitulo : idsTitulo) {
        TResultadoParcela resultado;
        // One transaction per installment: a failure rolls back only the current one, and the
        // boletos already committed stay.
        ExecutaTransacaoBanco([&] { resultado = EmiteUm(idTitulo, regras, modo, hoje); });
        if (resultado.Recusa)
            emissao.Recusadas.push_back(*resultado.Recusa);
        else
            emissao.Emitidos.push_back(resultado.Emitido);
        if (progresso)
            progresso->Avanca(resultado.Recusa
                                  ? QString()
                                  : QStringLiteral("Boleto %1").arg(resultado.Emitido.NossoNumero));
    }
    return emissao;
}

QString fuPastaBoletos()
{
    const QString pastaExecutavel =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("boletos"));
    // Falls back to the user's data folder when the folder beside the executable cannot be created
    // or written.
    if (QDir().mkpath(pastaExecutavel) && QFileInfo(pastaExecutavel).isWritable())
        return pastaExecutavel;
    const QString dados = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath(QStringLiteral("boletos"));
    if (!QDir().mkpath(dados))
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta dos boletos:\n%1").arg(dados));
    return dados;
}

namespace {

// The template in the working folder when there is one, else the one shipped with the program.
std::string ModeloBoleto()
{
    // A relative name, so it is looked up in the process's working directory.
    QFile arquivo(QStringLiteral("Boleto.modelo"));
    // A template that exists but cannot be opened falls back to the built-in one.
    if (arquivo.exists() && arquivo.open(QIODevice::ReadOnly)) {
        std::string texto = arquivo.readAll().toStdString();
        // A template without any line break gets one appended at the end.
        if (texto.find('\n') == std::string::npos)
            texto.push_back('\n');
        return texto;
    }
    return TCobBoletoPDF::ModeloPadrao();
}

// The block, lot and installment of a boleto, as its file is named.
struct TParcelaDoBoleto
{
    QString Quadra;
    QString Lote;
    QString Parcela;
};

// The collection engine set up to render boletos of the signed-in user's company: titles are
// added one by one and written together, one page each.
class TImpressaoBoletos
{
public:
    // The engine is set up in order: configuration reopened, collection prepared from it, PDF
    // renderer attached with the template, and the boleto query prepared. The server date read
    // here is the reference date for every title added.
    TImpressaoBoletos()
    {
        m_dm.ReabreConfiguracao();
        m_dm.PreparaCobranca(m_cobranca);
        m_renderer.ArquivoModelo = ModeloBoleto();
        m_cobranca.SetCobBoletoFC(&m_renderer);
        m_boleto.SetSQL(QStringLiteral("SELECT *\n"
                                       "  FROM BOLETO\n"
                                       "WHERE ID_BOLETO =:ID_BOLETO AND\n"
                                       "      ID_EMPRESA =:ID_EMPRESA"));
        m_boleto.Loaded();
        m_hoje = fuDataServidor();
    }

    // Adds the boleto's title to the document being made.
    TParcelaDoBoleto Acrescenta(int idBoleto)
    {
        // Closing first lets the prepared query be reopened with new parameters for each boleto.
        m_boleto.Close();
        m_boleto.ParamByName(QStringLiteral("ID_BOLETO")).SetValue(idBoleto);
        m_boleto.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(UsuarioLogado.IdEmpresa);
        // The company parameter makes a boleto of another company count as not found.
        AbreQuery(m_boleto, QStringLiteral("BOLETO"));
        if (m_boleto.IsEmpty())
            throw EZfErro(QStringLiteral("Boleto %1 não encontrado!").arg(idBoleto));
        // Adds a new title to the engine's list, so titles accumulate until Grava.
        CarregaTituloDoBoleto(m_cobranca.CriarTituloNaLista(), m_boleto, m_hoje);
        // The block, lot and installment for the file name come from this second query, not from
        // the BOLETO row.
        m_dm.AbreParcelaDoBoleto(idBoleto);
        const TZfQuery& parcela = *m_dm.QuBoleto;
        const auto texto = [&parcela](const char* campo) {
            return parcela.FieldByName(QLatin1String(campo)).AsString();
        };
        return {texto("QUADRA"), texto("LOTE"), texto("PARCELA")};
    }

    // Writes the titles added since the last document into the file and starts a new one;
    // returns the file's full path.
    QString Grava(const QString& arquivo)
    {
        // Every title added since the last Grava goes into this one file.
        m_renderer.NomeArquivo = arquivo.toStdString();
        m_cobranca.GerarPDF();
        // Clearing the list makes the next Acrescenta begin a new document.
        m_cobranca.ListadeBoletos().Clear();
        return QString::fromStdString(m_renderer.ArquivoGerado());
    }

private:
    TDmBoleto m_dm;
    TCobBoleto m_cobranca;
    TCobBoletoPDF m_renderer;
    TZfQuery m_boleto;
    QDate m_hoje;
};

void CriaPasta(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        throw EZfErro(QStringLiteral("Não foi possível criar a pasta dos boletos:\n%1").arg(pasta));
}

// The boletos of the company among the ids, in the order of their due dates.
std::vector<int> PorVencimento(const std::vector<int>& idsBoleto)
{
    // The order of the input is dropped: the query decides the order.
    QVariantList lista;
    for (const int id : idsBoleto)
        lista << id;
    QVariantMap valores = fuComEmpresa();
    const QString marcadores = fuMarcadoresDaLista(QStringLiteral(":B"), lista, valores);
    // Ids that do not exist or belong to another company are left out, and a repeated id comes
    // back once because the IN list matches each row once.
    QSqlQuery boletos = fuExecutaBanco(
        QStringLiteral("SELECT ID_BOLETO FROM BOLETO WHERE ID_EMPRESA = :ID_EMPRESA AND "
                       "ID_BOLETO IN (%1) ORDER BY DATA_VENCIMENTO, ID_BOLETO")
            .arg(marcadores),
        valores);
    std::vector<int> ordem;
    while (boletos.next())
        ordem.push_back(boletos.value(0).toInt());
    return ordem;
}

} // namespace

// Keeps the order of idsBoleto, with no filtering: an unknown id throws in Acrescenta after the
// earlier files are already written. Each file holds one boleto because Grava follows each
// Acrescenta.
std::vector<QString> GerarPDFBoletos(const std::vector<int>& idsBoleto, const QString& pasta,
                                     TProgressoBanco* progresso)
{
    TImpressaoBoletos impressao;
    CriaPasta(pasta);
    if (progresso)
        progresso->Inicia(QStringLiteral("Gerando PDF dos boletos..."),
                          static_cast<int>(idsBoleto.size()));
    std::vector<QString> arquivos;
    for (const int idBoleto : idsBoleto) {
        const TParcelaDoBoleto p = impressao.Acrescenta(idBoleto);
        const QString nome = QStringLiteral("boleto_quadra_") + p.Quadra +
                             QStringLiteral("_lote_") + p.Lote + QStringLiteral("_parcela_") +
                             p.Parcela + QStringLiteral(".pdf");
        arquivos.push_back(impressao.Grava(QDir(pasta).filePath(nome)));
        if (progresso)
            progresso->Avanca(nome);
    }
    return arquivos;
}

// Unlike GerarPDFBoletos, unknown or foreign ids are dropped by PorVencimento, and the carnê fails
// only when none remain.
QString GerarCarne(const std::vector<int>& idsBoleto, const QString& pasta,
                   TProgressoBanco* progresso)
{
    const std::vector<int> ordem = PorVencimento(idsBoleto);
    if (ordem.empty())
        throw EZfErro(QStringLiteral("Nenhum boleto para o carnê."));
    TImpressaoBoletos impressao;
    CriaPasta(pasta);
    if (progresso)
        progresso->Inicia(QStringLiteral("Gerando o carnê..."), static_cast<int>(ordem.size()));
    TParcelaDoBoleto primeira;
    TParcelaDoBoleto ultima;
    for (const int idBoleto : ordem) {
        ultima = impressao.Acrescenta(idBoleto);
        // The name's first block, lot and installment come from the first boleto whose installment
        // text is not empty; the last always comes from the final boleto.
        if (primeira.Parcela.isEmpty())
            primeira = ultima;
        if (progresso)
            progresso->Avanca(QStringLiteral("Parcela %1").arg(ultima.Parcela));
    }
    const QString nome = QStringLiteral("carne_quadra_%1_lote_%2_parcelas_%3_a_%4.pdf")
                             .arg(primeira.Quadra, primeira.Lote, primeira.Parcela, ultima.Parcela);
    // Written once, after every boleto has been added, so the carnê is a single document.
    return impressao.Grava(QDir(pasta).filePath(nome));
}

// Runs one query per number. A missing number throws before any id is returned, and a number given
// twice yields its id twice.
std::vector<int> fuParcelasDoContrato(const QString& contrato, const std::vector<int>& parcelas)
{
    std::vector<int> ids;
    for (const int numero : parcelas) {
        // When several rows match the contract and number, the first one the database returns is
        // used.
        QSqlQuery parcela = fuExecutaBanco(QStringLiteral("SELECT T.ID\n"
                                                          "  FROM TITULO T\n"
                                                          "    JOIN LOTE L ON L.ID = T.ID_LOTE\n"
                                                          "WHERE L.CONTRATO =:CONTRATO AND\n"
                                                          "      L.ID_EMPRESA =:ID_EMPRESA AND\n"
                                                          "      T.PARCELA =:PARCELA"),
                                           fuComEmpresa({{QStringLiteral(":CONTRATO"), contrato},
                                                         {QStringLiteral(":PARCELA"), numero}}));
        if (!parcela.next())
            throw EZfErro(QStringLiteral("Parcela %1 do contrato %2 não encontrada.")
                              .arg(numero)
                              .arg(contrato));
        ids.push_back(parcela.value(0).toInt());
    }
    return ids;
}
