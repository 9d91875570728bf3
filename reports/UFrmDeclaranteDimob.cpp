/*
 * Edits and saves the DIMOB declarant data of the signed-in user's company. The constructor reads
 * fuDeclaranteDimob once and fills each field from its Dados. It loads the state list from CEP_UF
 * and lays the fields out in a form with Save and Cancel. accept gathers the fields into a fresh
 * TDadosDeclaranteDimob and passes it to GravaDadosDeclaranteDimob inside ExecutaAcao. The dialog
 * closes only when ExecutaAcao reports success, so a refused value leaves everything that was
 * typed on screen.
 */
#include "reports/UFrmDeclaranteDimob.h"

#include "banking/ZfCobUtils.h"
#include "banking/ZfDeclaranteDimob.h"
#include "forms/USysFuncs.h"
#include "forms/ZfErrorDisplay.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Creates a line edit owned by dono, named nome for lookup by object name, and at least caracteres
// widths of the digit '0' wide: with an 8-pixel '0', 16 characters give 128 pixels.
QLineEdit* Campo(QWidget* dono, const char* nome, const QString& valor, int caracteres)
{
    auto* campo = new QLineEdit(valor, dono);
    campo->setObjectName(QLatin1String(nome));
    campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres);
    return campo;
}

} // namespace

TFrmDeclaranteDimob::TFrmDeclaranteDimob(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDeclaranteDimob"));
    setWindowTitle(QStringLiteral("Dados do Declarante da DIMOB"));
    const TDeclaranteDimob declarante = fuDeclaranteDimob();
    const TDadosDeclaranteDimob& dados = declarante.Dados;

    auto* empresa = new QLabel(
        QStringLiteral("%1 - CNPJ %2").arg(declarante.Nome, fuFormataCPFCNPJ(declarante.Documento)),
        this);
    empresa->setObjectName(QStringLiteral("lbEmpresa"));
    // The CPF is shown through fuFormataCPFCNPJ, and accept hands back the text as it stands in
    // the box, punctuation included.
    edCpfResponsavel = Campo(this, "edCpfResponsavel", fuFormataCPFCNPJ(dados.CpfResponsavel), 16);
    edMunicipio = Campo(this, "edMunicipio", dados.Municipio, 6);
    edEnderecoEmpreendimento =
        Campo(this, "edEnderecoEmpreendimento", dados.EmpreendimentoEndereco, 50);
    // The box shows about 50 characters but accepts up to 250.
    edEnderecoEmpreendimento->setMaxLength(250);
    edCep = Campo(this, "edCep", dados.EmpreendimentoCep, 10);
    edMunicipioEmpreendimento =
        Campo(this, "edMunicipioEmpreendimento", dados.EmpreendimentoMunicipio, 6);
    // Both municipality boxes take at most 4 characters, the length of the Receita code named in
    // the tooltip.
    for (QLineEdit* codigo : {edMunicipio, edMunicipioEmpreendimento}) {
        codigo->setMaxLength(4);
        codigo->setToolTip(QStringLiteral("Código de 4 dígitos da tabela de municípios da "
                                          "Receita Federal (não o código do IBGE)"));
    }
    cbUf = new QComboBox(this);
    cbUf->setObjectName(QStringLiteral("cbUf"));
    // The blank first item lets the state be left empty, and it stays selected when the stored
    // state is not among the CEP_UF rows, because setCurrentText on a non-editable combo only
    // selects an existing item.
    cbUf->addItem(QString());
    QSqlQuery ufs = fuExecutaBanco(QStringLiteral("SELECT UF FROM CEP_UF ORDER BY UF"));
    while (ufs.next())
        cbUf->addItem(ufs.value(0).toString());
    cbUf->setCurrentText(dados.EmpreendimentoUf);
    cbZona = new QComboBox(this);
    cbZona->setObjectName(QStringLiteral("cbZona"));
    // Each item carries the one-letter code as data. findData returns -1 for a stored zone other
    // than "U" or "R", and qMax turns that into index 0, the blank item.
    cbZona->addItem(QString(), QString());
    cbZona->addItem(QStringLiteral("U - URBANA"), QStringLiteral("U"));
    cbZona->addItem(QStringLiteral("R - RURAL"), QStringLiteral("R"));
    cbZona->setCurrentIndex(qMax(0, cbZona->findData(dados.EmpreendimentoZona)));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Empresa:"), empresa);
    campos->addRow(QStringLiteral("CPF do responsável:"), edCpfResponsavel);
    campos->addRow(QStringLiteral("Município da empresa (Receita):"), edMunicipio);
    campos->addRow(QStringLiteral("Endereço do empreendimento:"), edEnderecoEmpreendimento);
    campos->addRow(QStringLiteral("CEP do empreendimento:"), edCep);
    campos->addRow(QStringLiteral("UF do empreendimento:"), cbUf);
    campos->addRow(QStringLiteral("Município do empreendimento (Receita):"),
                   edMunicipioEmpreendimento);
    campos->addRow(QStringLiteral("Zona:"), cbZona);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Save)->setText(QStringLiteral("Salvar"));
    botoes->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("btSalvar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(botoes);
}

void TFrmDeclaranteDimob::accept()
{
    TDadosDeclaranteDimob dados;
    dados.CpfResponsavel = edCpfResponsavel->text();
    dados.Municipio = edMunicipio->text();
    dados.EmpreendimentoEndereco = edEnderecoEmpreendimento->text();
    dados.EmpreendimentoCep = edCep->text();
    dados.EmpreendimentoUf = cbUf->currentText();
    dados.EmpreendimentoMunicipio = edMunicipioEmpreendimento->text();
    // The stored zone is the item's data ("U", "R" or empty), not the visible label.
    dados.EmpreendimentoZona = cbZona->currentData().toString();
    // QDialog::accept runs only when the save finished without an error reported by ExecutaAcao.
    if (ExecutaAcao([&] { GravaDadosDeclaranteDimob(dados); }))
        QDialog::accept();
}
