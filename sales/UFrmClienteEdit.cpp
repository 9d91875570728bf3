/*
 * Builds the client edit dialog over the form's query. Data-bound editors are set out in four
 * groups: identification, contact, address and notes. The state combo lists DmCliente's UF query.
 * Choosing a person type relabels the document and name fields and switches the document editor
 * between CPF and CGC; for "F" it may also clear a document that does not fit. Leaving the CEP
 * field asks DMPrincipal to fill the address from it, and on show the focus goes to the document
 * editor.
 */
#include "sales/UFrmClienteEdit.h"

#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"
#include "forms/UZfForm.h"
#include "forms/ZfDBCPF_CNPJ.h"
#include "forms/ZfDBCheckBox.h"
#include "forms/ZfDBComboBox.h"
#include "forms/ZfDBDateEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfDBLookupComboBox.h"
#include "forms/ZfDBMemo.h"
#include "forms/ZfErrorDisplay.h"
#include "forms/ZfFocaControle.h"
#include "sales/UDmCliente.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TFrmClienteEdit::TFrmClienteEdit(QWidget* owner) : TZfFormEdit(owner)
{
    setObjectName(QStringLiteral("FrmClienteEdit"));
    setWindowTitle(QStringLiteral("Clientes"));
    // This is the module published by the open TFrmCliente. It may be null, and then the state
    // combo gets no list to choose from.
    m_dm = DmCliente;
    MontaLayout();
    // Runs once with escolhido false, so opening a record only relabels and never clears its
    // document.
    AplicaTipoPessoa(false);
    resize(720, 600);
}

void TFrmClienteEdit::MontaLayout()
{
    TZfQuery* q = FormQuery;
    // Creates a line editor bound to campo of FormQuery. A tamanho of 0 keeps QLineEdit's default
    // maximum length.
    const auto edit = [this, q](const char* nome, const char* campo, int tamanho = 0) {
        auto* controle = new TZfDBEdit(Conteudo);
        controle->setObjectName(QLatin1String(nome));
        controle->SetDataField(q, QLatin1String(campo));
        if (tamanho > 0)
            controle->setMaxLength(tamanho);
        return controle;
    };

    cbTipoPessoa = new TZfDBComboBox(Conteudo);
    cbTipoPessoa->setObjectName(QStringLiteral("cbTipoPessoa"));
    cbTipoPessoa->AdicionaItem(QStringLiteral("F - FÍSICA"), QStringLiteral("F"));
    cbTipoPessoa->AdicionaItem(QStringLiteral("J - JURIDICA"), QStringLiteral("J"));
    cbTipoPessoa->SetDataField(q, QStringLiteral("TIPO_PESSOA"));
    EdCPFCGC = new TZfDBCPF_CNPJ(Conteudo);
    EdCPFCGC->setObjectName(QStringLiteral("EdCPFCGC"));
    EdCPFCGC->SetAtivaValidacao(true);
    // Starts as CPF; AplicaTipoPessoa switches it to CGC once the record's type is "J".
    EdCPFCGC->SetTipo(TPessoa::CPF);
    EdCPFCGC->setToolTip(QStringLiteral("CPF ou CGC"));
    EdCPFCGC->SetDataField(q, QStringLiteral("CPF_CNPJ"));
    lbCPFCNPJ = new QLabel(QStringLiteral("CPF/CNPJ:"), Conteudo);
    lbCPFCNPJ->setObjectName(QStringLiteral("lbCPFCNPJ"));
    edRG = edit("edRG", "RG", 20);
    lbNome = new QLabel(QStringLiteral("Nome:"), Conteudo);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edNome = edit("edNome", "NOME", 120);
    edDataCadastro = new TZfDBDateEdit(Conteudo);
    edDataCadastro->setObjectName(QStringLiteral("edDataCadastro"));
    edDataCadastro->SetDataField(q, QStringLiteral("DATA_CADASTRO"));
    // The registration date is shown here but cannot be edited.
    edDataCadastro->SetReadOnly(true);
    ckAtivo = new TZfDBCheckBox(QStringLiteral("Ativo"), Conteudo);
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    ckAtivo->SetDataField(q, QStringLiteral("ATIVO"));

    edEmail = edit("edEmail", "EMAIL", 120);
    edCelular = edit("edCelular", "CELULAR");
    edCelular2 = edit("edCelular2", "CELULAR2");
    edFixo = edit("edFixo", "FIXO");
    edCEP = edit("edCEP", "CEP");
    edEndereco = edit("edEndereco", "ENDERECO", 250);
    edNumero = edit("edNumero", "NUMERO", 40);
    edComplemento = edit("edComplemento", "COMPLEMENTO", 120);
    edBairro = edit("edBairro", "BAIRRO", 120);
    edCidade = edit("edCidade", "CIDADE", 100);
    cbEstado = new TZfDBLookupComboBox(Conteudo);
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    // Without DmCliente, the combo stays bound to CODIGO_CEP_UF but has no rows to offer.
    if (m_dm)
        cbEstado->SetListSource(m_dm->QuUF, QStringLiteral("CODIGO_CEP_UF"), QStringLiteral("UF"));
    cbEstado->SetDataField(q, QStringLiteral("CODIGO_CEP_UF"));
    mmObservacao = new TZfDBMemo(Conteudo);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->SetDataField(q, QStringLiteral("OBSERVACAO"));

    auto* identificacao = new QGroupBox(QStringLiteral("Identificação do Cliente"), Conteudo);
    auto* gi = new QGridLayout(identificacao);
    gi->addWidget(new QLabel(QStringLiteral("Tipo Pessoa:"), identificacao), 0, 0);
    gi->addWidget(cbTipoPessoa, 0, 1);
    gi->addWidget(lbCPFCNPJ, 0, 2);
    gi->addWidget(EdCPFCGC, 0, 3);
    gi->addWidget(new QLabel(QStringLiteral("RG:"), identificacao), 0, 4);
    gi->addWidget(edRG, 0, 5);
    gi->addWidget(lbNome, 1, 0);
    gi->addWidget(edNome, 1, 1, 1, 5);
    gi->addWidget(new QLabel(QStringLiteral("Dt. Cadastro:"), identificacao), 2, 0);
    gi->addWidget(edDataCadastro, 2, 1);
    gi->addWidget(ckAtivo, 2, 3);

    auto* contato = new QGroupBox(QStringLiteral("Informções de Contato"), Conteudo);
    auto* gc = new QGridLayout(contato);
    gc->addWidget(new QLabel(QStringLiteral("Email:"), contato), 0, 0);
    gc->addWidget(edEmail, 0, 1, 1, 5);
    gc->addWidget(new QLabel(QStringLiteral("Celular:"), contato), 1, 0);
    gc->addWidget(edCelular, 1, 1);
    gc->addWidget(new QLabel(QStringLiteral("Celular 2:"), contato), 1, 2);
    gc->addWidget(edCelular2, 1, 3);
    gc->addWidget(new QLabel(QStringLiteral("Tel. Fixo:"), contato), 1, 4);
    gc->addWidget(edFixo, 1, 5);

    auto* endereco = new QGroupBox(QStringLiteral("Informções do Endereço"), Conteudo);
    auto* ge = new QGridLayout(endereco);
    ge->addWidget(new QLabel(QStringLiteral("CEP:"), endereco), 0, 0);
    ge->addWidget(edCEP, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Endereço:"), endereco), 1, 0);
    ge->addWidget(edEndereco, 1, 1, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Número:"), endereco), 1, 4);
    ge->addWidget(edNumero, 1, 5);
    ge->addWidget(new QLabel(QStringLiteral("Complemento:"), endereco), 2, 0);
    ge->addWidget(edComplemento, 2, 1);
    ge->addWidget(new QLabel(QStringLiteral("Bairro:"), endereco), 2, 2);
    ge->addWidget(edBairro, 2, 3, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Cidade:"), endereco), 3, 0);
    ge->addWidget(edCidade, 3, 1, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Estado:"), endereco), 3, 4);
    ge->addWidget(cbEstado, 3, 5);

    auto* observacoes = new QGroupBox(QStringLiteral("Observações"), Conteudo);
    auto* go = new QFormLayout(observacoes);
    go->addRow(QStringLiteral("Observ.:"), mmObservacao);

    auto* layout = new QVBoxLayout(Conteudo);
    layout->addWidget(identificacao);
    layout->addWidget(contato);
    layout->addWidget(endereco);
    layout->addWidget(observacoes, 1);

    // activated fires only when the user picks an item. The choice is written first because
    // AplicaTipoPessoa reads TIPO_PESSOA back from the query.
    connect(cbTipoPessoa, &QComboBox::activated, this, [this] {
        ExecutaAcao([this] {
            prGravaComboBox(*cbTipoPessoa);
            AplicaTipoPessoa(true);
        });
    });
    // editingFinished fires on Return or when focus leaves the field, so the lookup can run more
    // than once for the same CEP.
    connect(edCEP, &QLineEdit::editingFinished, this,
            [this] { ExecutaAcao([this] { AoSairDoCEP(); }); });
}

void TFrmClienteEdit::AplicaTipoPessoa(bool escolhido)
{
    // Without an open, nonempty query there is no type to read, and the labels keep their current
    // text.
    if (!FormQuery || !FormQuery->Active() || FormQuery->IsEmpty())
        return;
    const QString tipo = FormQuery->FieldByName(QStringLiteral("TIPO_PESSOA")).AsString();
    QFont negrito = lbCPFCNPJ->font();
    negrito.setBold(true);
    if (tipo == QLatin1String("F")) {
        EdCPFCGC->SetTipo(TPessoa::CPF);
        lbCPFCNPJ->setText(QStringLiteral("CPF:"));
        lbCPFCNPJ->setFont(negrito);
        lbNome->setText(QStringLiteral("Nome:"));
        // With no Form, the status counts as sfInativo, so the document is never cleared.
        const TStatusForm status = Form ? Form->StatusForm() : sfInativo;
        TZfField& documento = FormQuery->FieldByName(QStringLiteral("CPF_CNPJ"));
        const bool editando = FormQuery->State() == dsEdit || FormQuery->State() == dsInsert;
        // The document is cleared only on a user choice, with the dataset in edit or insert and
        // the form including or altering. Under those conditions, a value that is not 11
        // characters long is dropped and one of exactly 11 stays.
        if (escolhido && editando && (status == sfNovo || status == sfAlterando) &&
            documento.AsString().size() != 11)
            documento.Clear();
    } else if (tipo == QLatin1String("J")) {
        // The "J" branch never clears the document, whatever its length.
        EdCPFCGC->SetTipo(TPessoa::CGC);
        lbCPFCNPJ->setText(QStringLiteral("CNPJ:"));
        lbCPFCNPJ->setFont(negrito);
        lbNome->setText(QStringLiteral("Razao Social"));
    } else {
        QFont normal = lbCPFCNPJ->font();
        normal.setBold(false);
        normal.setPointSize(8);
        lbNome->setText(QStringLiteral("Nome"));
        lbCPFCNPJ->setText(QStringLiteral("CPF/CNPJ:"));
        lbCPFCNPJ->setFont(normal);
    }
    // Reached by all three branches, after the editor's type has been settled.
    EdCPFCGC->Mostra();
}

void TFrmClienteEdit::AoSairDoCEP()
{
    // The CEP is sent with its punctuation removed. Nothing happens when the query or DMPrincipal
    // is missing.
    if (FormQuery && DMPrincipal)
        DMPrincipal->AtualizaCep(fuRemovePontuacao(edCEP->text()), *FormQuery);
}

void TFrmClienteEdit::FormShow()
{
    // The base FormShow runs first, then focus moves to the CPF/CNPJ editor so typing starts
    // there.
    TZfFormEdit::FormShow();
    FocaControle(EdCPFCGC);
}
