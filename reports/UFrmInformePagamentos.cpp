/*
 * Turns the lot filter dialog into a generator of payment statements. It adds a year above the
 * inherited filters and an output folder below them, and renames Filtrar to Gerar Informes.
 * Pressing it runs accept, which calls GeraInformes inside ExecutaAcao and closes the dialog only
 * when GeraInformes returned normally. GeraInformes selects the lots with a buyer that match
 * Condicao and writes their statements with GravaInformesPagamentos under a progress display. It
 * keeps the result in m_gravados and reports how many statements were written, which lots got none
 * and any warnings.
 */
#include "reports/UFrmInformePagamentos.h"

#include "banking/ZfDadosLote.h"
#include "banking/ZfProgressoTela.h"
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"
#include "reports/URelInformePagamentos.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TFrmInformePagamentos::TFrmInformePagamentos(QWidget* parent) : TFrmFiltroLote(parent)
{
    setObjectName(QStringLiteral("FrmInformePagamentos"));
    setWindowTitle(QStringLiteral("Informe de Pagamentos"));
    btFiltrar->setText(QStringLiteral("Gerar Informes"));

    edAno = new QSpinBox(pnFiltro);
    edAno->setObjectName(QStringLiteral("edAno"));
    edAno->setRange(1900, 9999);
    // The statement is asked for the year that ended.
    edAno->setValue(fuDataServidor().year() - 1);
    edPasta = new QLineEdit(QDir::home().filePath(QStringLiteral("informes")), pnFiltro);
    edPasta->setObjectName(QStringLiteral("edPasta"));
    edPasta->setMinimumWidth(edPasta->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    auto* btPasta = new QPushButton(QStringLiteral("..."), pnFiltro);
    btPasta->setObjectName(QStringLiteral("btPasta"));
    btPasta->setToolTip(QStringLiteral("Escolher a pasta"));
    btPasta->setAutoDefault(false);
    auto* pasta = new QHBoxLayout;
    pasta->addWidget(edPasta, 1);
    pasta->addWidget(btPasta);
    // The cast expects the base constructor's QFormLayout on pnFiltro, and insertRow(0) puts the
    // year above every inherited filter.
    auto* campos = qobject_cast<QFormLayout*>(pnFiltro->layout());
    campos->insertRow(0, QStringLiteral("Ano:"), edAno);
    campos->addRow(QStringLiteral("Pasta:"), pasta);
    connect(btPasta, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { EscolhePasta(); }); });
}

void TFrmInformePagamentos::EscolhePasta()
{
    const QString pasta = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Pasta dos informes"), edPasta->text());
    if (!pasta.isEmpty())
        edPasta->setText(pasta);
}

void TFrmInformePagamentos::accept()
{
    // gerou is set only after GeraInformes returns, so a thrown error leaves it false and the
    // dialog open.
    bool gerou = false;
    ExecutaAcao([&] {
        GeraInformes();
        gerou = true;
    });
    if (gerou)
        QDialog::accept();
}

void TFrmInformePagamentos::GeraInformes()
{
    const QString pasta = edPasta->text().trimmed();
    if (pasta.isEmpty())
        throw EZfValidateError(QStringLiteral("Informe a pasta dos informes."), edPasta);
    const std::vector<int> lotes = fuLotesComCliente(Condicao());
    if (lotes.empty())
        throw EZfErro(QStringLiteral("Nenhum lote com comprador atende aos filtros."));
    {
        TProgressoTela progresso(this);
        m_gravados = GravaInformesPagamentos(lotes, edAno->value(), pasta, &progresso);
    }
    const TInformesGravados& gravados = m_gravados;
    // The count word agrees with the number: 1 gives "1 informe" and 3 gives "3 informes". The
    // next args fill %2 with the year and %3 with the folder.
    QStringList texto{QStringLiteral("%1 de %2 gravado(s) na pasta %3.")
                          .arg(gravados.Arquivos.size() == 1
                                   ? QStringLiteral("1 informe")
                                   : QStringLiteral("%1 informes").arg(gravados.Arquivos.size()))
                          .arg(edAno->value())
                          .arg(QDir::toNativeSeparators(pasta))};
    if (!gravados.SemInforme.empty()) {
        texto << gravados.Resumo();
        for (const TLoteSemInforme& lote : gravados.SemInforme)
            texto << QStringLiteral("  Contrato %1: %2.").arg(lote.Contrato, lote.Texto);
    }
    if (!gravados.Avisos.isEmpty())
        texto << QStringLiteral("Atenção:") << gravados.Avisos;
    // The message uses the warning icon when any warning was collected, and the information icon
    // otherwise.
    CaixaMensagem(this, texto.join(QLatin1Char('\n')), QStringLiteral("Informe de Pagamentos"),
                  gravados.Avisos.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
}
