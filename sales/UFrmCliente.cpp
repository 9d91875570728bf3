/*
 * Implements the client register form. It takes the data module's client query as the form query,
 * adds CPF/CNPJ and name filters, and hooks checks before save and delete. Saving is refused when
 * another client has the same CPF_CNPJ. Deleting is refused while LOTE, TITULO, BOLETO or
 * LOTE_TRANSFERENCIA rows name the client, and the message lists the counts. AbreCliente opens one
 * client by ID and frees a form that was never shown.
 */
#include "sales/UFrmCliente.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFiltro.h"
#include "sales/UDmCliente.h"

TFrmCliente::TFrmCliente(QWidget* parent) : TZfForm(parent)
{
    setObjectName(QStringLiteral("FrmCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    Dm = new TDmCliente(this);
    // Publishes the module globally, where TFrmClienteEdit reads it for its state list. The
    // destructor clears this global only if it still points at this form's module.
    DmCliente = Dm;
    FormQuery = Dm->QuCliente;
    CampoEmpresa = QStringLiteral("ID_EMPRESA");

    FcCPF_CNPJ = new TZfFiltro(TsFiltros);
    FcCPF_CNPJ->setObjectName(QStringLiteral("FcCPF_CNPJ"));
    FcCPF_CNPJ->SetCampo(QStringLiteral("CPF_CNPJ"));
    FcCPF_CNPJ->SetCampoRotulo(QStringLiteral("CPF/CNPJ"));
    FcCPF_CNPJ->SetMaxLength(20);
    AdicionaFiltro(QStringLiteral("CPF/CNPJ:"), FcCPF_CNPJ);
    FcNome = new TZfFiltro(TsFiltros);
    FcNome->setObjectName(QStringLiteral("FcNome"));
    FcNome->SetCampo(QStringLiteral("NOME"));
    FcNome->SetCampoRotulo(QStringLiteral("Nome"));
    FcNome->SetOperador(TOperador::Contendo);
    FcNome->SetMaxLength(60);
    AdicionaFiltro(QStringLiteral("Nome:"), FcNome);

    AntesSalvar = [this](TZfCustomForm&) {
        ZfCustomFormAntesSalvar();
    };
    AntesExcluir = [this](TZfCustomForm&) {
        ZfCustomFormAntesExcluir();
    };
    AntesLimpar = [this](TZfCustomForm&) {
        // Reopens the UF list on each clear, so the state combo of the edit dialog reads fresh
        // rows.
        ReabreQuery(*Dm->QuUF);
    };

    FormCreate();
    DefineColunasGrade({
        ColunaGrade(QStringLiteral("CK_CPF_CNPJ_FORMATADO"), QStringLiteral("CPF/CNPJ"), 18),
        ColunaGrade(QStringLiteral("NOME"), QStringLiteral("Nome"), 40),
        ColunaGrade(QStringLiteral("EMAIL"), QStringLiteral("Email"), 30),
        ColunaGrade(QStringLiteral("CELULAR"), QStringLiteral("Celular"), 15),
        ColunaGrade(QStringLiteral("CELULAR2"), QStringLiteral("Celular 2"), 15),
        ColunaGrade(QStringLiteral("FIXO"), QStringLiteral("Tel. Fixo"), 15),
    });
}

TFrmCliente::~TFrmCliente()
{
    // Another client form may have replaced the global since. Only this form's own module is
    // cleared, so the other form's reference survives.
    if (DmCliente == Dm)
        DmCliente = nullptr;
}

void TFrmCliente::ZfCustomFormAntesSalvar()
{
    // Over every company: a document number belongs to one client only.
    if (fuExisteDuplicidade(*FormQuery, QStringLiteral("CPF_CNPJ"), StatusForm()))
        throw EZfErro(QStringLiteral("CPF/CNPJ já cadastro!"));
}

void TFrmCliente::ZfCustomFormAntesExcluir()
{
    // The client's history stays: a client with lots, installments, boletos
    // or transfers is not deleted.
    const QString id = QString::number(FormQuery->FieldByName(QStringLiteral("ID")).AsInteger());
    // Every %1 in a query is replaced by the client ID; in the transfer query that covers both
    // client columns. The single selected value is read as an int.
    const auto conta = [&id](const QString& sql) {
        return fuGetFieldSelectRaise(sql.arg(id)).toInt();
    };
    QStringList ligados;
    // Only nonzero counts are listed, singular for exactly 1: for example "1 lote" but "3
    // parcelas".
    const auto nomeia = [&ligados](int quantidade, const QString& singular, const QString& plural) {
        if (quantidade > 0)
            ligados
                << QStringLiteral("%1 %2").arg(quantidade).arg(quantidade == 1 ? singular : plural);
    };
    nomeia(conta(QStringLiteral("SELECT COUNT(*) FROM LOTE WHERE ID_CLIENTE = %1")),
           QStringLiteral("lote"), QStringLiteral("lotes"));
    nomeia(conta(QStringLiteral("SELECT COUNT(*) FROM TITULO WHERE ID_CLIENTE = %1")),
           QStringLiteral("parcela"), QStringLiteral("parcelas"));
    nomeia(conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_CLIENTE = %1")),
           QStringLiteral("boleto"), QStringLiteral("boletos"));
    nomeia(conta(QStringLiteral("SELECT COUNT(*) FROM LOTE_TRANSFERENCIA WHERE ID_CLIENTE = %1 "
                                "OR ID_CLIENTE_ANTERIOR = %1")),
           QStringLiteral("transferência de lote"), QStringLiteral("transferências de lote"));
    if (ligados.isEmpty())
        return;
    // Items are joined with commas, and " e " goes before the last one. For example, 2 lots, 1
    // boleto and 1 transfer give "2 lotes, 1 boleto e 1 transferência de lote".
    const QString lista = ligados.size() == 1
                              ? ligados.first()
                              : ligados.mid(0, ligados.size() - 1).join(QStringLiteral(", ")) +
                                    QStringLiteral(" e ") + ligados.last();
    throw EZfErro(QStringLiteral("O cliente não pode ser excluído: possui %1.").arg(lista));
}

void TFrmCliente::AbreCliente(int id)
{
    ExecutaAcao([this, id] {
        Limpar();
        FormQuery->SQLPesquisa = QStringLiteral("ID=") + QString::number(id);
        Pesquisar();
        // The edit opens only for exactly one row. With no match, the form is left on the empty
        // result.
        if (TotalRegistros() == 1)
            Alterar();
    });
    // Created hidden just for this client: nothing is left behind.
    if (!isVisible())
        deleteLater();
}
