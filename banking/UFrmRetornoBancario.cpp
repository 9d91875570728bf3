/*
 * Builds the return screen: a bank picker, a checkable list of that bank's return files and a
 * button that runs the ticked files through TDmRetornoBancario. Choosing a bank loads its folder
 * and lists its files, all ticked; if there is only one bank, the constructor does this itself.
 * During a run, TProgressoTela turns the TProgressoRetorno callbacks into the two bars of a
 * TFrmZfProgresso dialog. After the run the list is rebuilt and one message shows the bank's
 * rejections, if there are any, ahead of the run's summary. Clicks and bank choices run through
 * ExecutaAcao.
 */
#include "banking/UFrmRetornoBancario.h"

#include "banking/UDmRetornoBancario.h"
#include "banking/ZfProgressoRetorno.h"
#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/UFrmZfProgresso.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfErrorDisplay.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The two bars of the progress dialog; the titles repaint in steps, so that
// a file of thousands of titles does not spend its time painting.
class TProgressoTela : public TProgressoRetorno
{
public:
    // The dialog is held by value, and the global FrmZfProgresso points at it while this object
    // lives. The destructor closes the dialog and sets the pointer back to null before the dialog
    // member is destroyed.
    explicit TProgressoTela(QWidget* dono) : m_dialogo(dono) { FrmZfProgresso = &m_dialogo; }
    ~TProgressoTela() override
    {
        m_dialogo.close();
        FrmZfProgresso = nullptr;
    }
    void Inicia(int passosGerais) override
    {
        m_dialogo.SetMultiProcesso(true);
        m_dialogo.ProcessoEmAndamento(passosGerais);
    }
    void Geral(const QString& tarefa) override { m_dialogo.Incrementa(tarefa); }
    // Pending ticks are flushed before the secondary bar gets its new range. This way they count
    // against the process they belong to and do not land on the next one.
    void Titulos(const QString& processo, int quantidade) override
    {
        Descarrega();
        m_dialogo.SetProcessoSecundario(processo);
        m_dialogo.PbProgressoSecundario()->setRange(0, quantidade);
        m_dialogo.PbProgressoSecundario()->setValue(0);
    }
    // The bar moves only on every 100th title. With 250 titles it advances at calls 100 and 200.
    // The last 50 wait in m_pendentes until the next Titulos call flushes them.
    void Titulo() override
    {
        if (++m_pendentes >= 100)
            Descarrega();
    }

private:
    // Advances the bar by the whole count in one call, then zeroes it; with nothing pending it
    // changes nothing.
    void Descarrega()
    {
        if (m_pendentes)
            m_dialogo.IncrementaSecundario(m_pendentes);
        m_pendentes = 0;
    }

    TFrmZfProgresso m_dialogo;
    int m_pendentes = 0;
};

} // namespace

TFrmRetornoBancario::TFrmRetornoBancario(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmRetornoBancario"));
    setWindowTitle(QStringLiteral("Retorno Bancário"));
    DmRetornoBancario = new TDmRetornoBancario(this);

    pcRetorno = new QTabWidget(this);
    auto* arquivos = new QWidget(pcRetorno);
    arquivos->setObjectName(QStringLiteral("tsArquivos"));
    pcRetorno->addTab(arquivos, QStringLiteral("Arquivos"));

    cbBanco = new QComboBox(arquivos);
    cbBanco->setObjectName(QStringLiteral("cbBanco"));
    ckArquivos = new QListWidget(arquivos);
    ckArquivos->setObjectName(QStringLiteral("ckArquivos"));
    ckArquivos->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* marcar = new QAction(QStringLiteral("Marcar Todos"), ckArquivos);
    auto* desmarcar = new QAction(QStringLiteral("Desmarcar Todos"), ckArquivos);
    ckArquivos->addAction(marcar);
    ckArquivos->addAction(desmarcar);
    connect(marcar, &QAction::triggered, this, [this] { MarcaTodos(true); });
    connect(desmarcar, &QAction::triggered, this, [this] { MarcaTodos(false); });
    edCaminho = new QLineEdit(arquivos);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    // The folder is only displayed; it comes from the bank's configuration in CarregaBanco.
    edCaminho->setEnabled(false);
    btProcessarRetorno = new QPushButton(QStringLiteral("Processar Retorno"), arquivos);
    btProcessarRetorno->setObjectName(QStringLiteral("btProcessarRetorno"));
    connect(btProcessarRetorno, &QPushButton::clicked, this,
            [this] { ExecutaAcao([this] { ProcessarRetorno(); }); });

    auto* layout = new QVBoxLayout(arquivos);
    auto* banco = new QFormLayout();
    banco->addRow(QStringLiteral("Banco:"), cbBanco);
    layout->addLayout(banco);
    layout->addWidget(ckArquivos, 1);
    layout->addWidget(edCaminho);
    layout->addWidget(btProcessarRetorno, 0, Qt::AlignRight);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(pcRetorno);
    resize(560, 420);

    // Each combo item shows DESCRICAO and carries ID_BANCO as its data; CarregaBanco later reads
    // that data back.
    DmRetornoBancario->AbreBancos();
    TZfQuery& bancos = *DmRetornoBancario->QuLkBancoConfig;
    for (bancos.First(); !bancos.Eof(); bancos.Next())
        cbBanco->addItem(bancos.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                         bancos.FieldByName(QStringLiteral("ID_BANCO")).AsString());
    // No bank starts selected, so no folder is read until the user chooses one. The exception is
    // the single-bank case below.
    cbBanco->setCurrentIndex(-1);
    // Choosing another bank loads its folder and files.
    connect(cbBanco, &QComboBox::activated, this, [this](int indice) {
        ExecutaAcao([this, indice] { CarregaBanco(cbBanco->itemData(indice).toString()); });
    });
    // With exactly one bank, it is selected and loaded here directly, not through ExecutaAcao, so
    // an exception from loading leaves the constructor.
    if (cbBanco->count() == 1) {
        cbBanco->setCurrentIndex(0);
        CarregaBanco(cbBanco->itemData(0).toString());
    }
    pcRetorno->setCurrentWidget(arquivos);
}

TFrmRetornoBancario::~TFrmRetornoBancario() = default;

void TFrmRetornoBancario::CarregaBanco(const QString& idBanco)
{
    // The list is emptied before loading, so a failed load does not leave the previous bank's
    // files ticked.
    ckArquivos->clear();
    DmRetornoBancario->CarregaBanco(idBanco);
    edCaminho->setText(DmRetornoBancario->PastaRetorno());
    ListaArquivos();
}

// Every file is listed ticked. MarcaTodos and the user's clicks then change the check states that
// ProcessarRetorno reads.
void TFrmRetornoBancario::ListaArquivos()
{
    ckArquivos->clear();
    for (const QString& nome : DmRetornoBancario->ListaArquivos()) {
        auto* item = new QListWidgetItem(nome, ckArquivos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TFrmRetornoBancario::MarcaTodos(bool marca)
{
    for (int i = 0; i < ckArquivos->count(); ++i)
        ckArquivos->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

// Files are identified by their item text, so the names sent to the data module are exactly those
// that ListaArquivos listed.
void TFrmRetornoBancario::ProcessarRetorno()
{
    QStringList marcados;
    for (int i = 0; i < ckArquivos->count(); ++i)
        if (ckArquivos->item(i)->checkState() == Qt::Checked)
            marcados << ckArquivos->item(i)->text();
    std::vector<TResumoArquivoRetorno> resumos;
    {
        // The inner block makes the progress dialog close, with FrmZfProgresso cleared, before the
        // list is rebuilt and the message shown. This also happens when ProcessarRetorno throws.
        TProgressoTela progresso(this);
        resumos = DmRetornoBancario->ProcessarRetorno(cbBanco->currentData().toString(), marcados,
                                                      progresso);
    }
    // The folder is listed again, so the list shows the folder as it stands after the run.
    ListaArquivos();
    // A pre-critique has no events: its rejection is what the clerk must read first.
    const QString rejeicoes = TDmRetornoBancario::RejeicoesDoBanco(resumos);
    const QString resumo = TDmRetornoBancario::ResumoDaExecucao(resumos).join(QLatin1Char('\n'));
    // An empty rejection text selects the success message; otherwise the rejections come first,
    // then a blank line, then the summary lines.
    if (rejeicoes.isEmpty())
        MostraAviso(QStringLiteral("Processado com sucesso!\n\n") + resumo);
    else
        MostraAviso(QStringLiteral("Processado, mas o banco rejeitou a remessa:\n\n") + rejeicoes +
                    QStringLiteral("\n\n") + resumo);
}
