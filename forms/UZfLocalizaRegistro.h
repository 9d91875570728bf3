#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;
class TZfQuery;

// Rows chosen in the multiple selection, copied from the searched query.
struct TZfLinhasSelecionadas
{
    QStringList Campos;
    QList<QVariantList> Linhas;

    int Count() const { return static_cast<int>(Linhas.size()); }
    // The value of the column in the row; null when the column is unknown.
    QVariant Valor(int linha, const QString& campo) const;
};

// Pick-list dialog over a TZfQuery: the rows are copied into a grid with an
// incremental search box. fuResultadoPesquisa returns the key of the row
// the user picked and moves the query to it; fuSelecaoPesquisa lets the
// user move any number of rows into the selected list. The caller creates
// the dialog, may set its caption, calls one operation (which shows it
// modally) and reads the result before releasing the dialog.
class TZfLocalizaRegistro : public QDialog
{
    Q_OBJECT

public:
    explicit TZfLocalizaRegistro(QWidget* parent = nullptr);
    ~TZfLocalizaRegistro() override;

    // The text of paChave of the chosen row; empty when cancelled (the query
    // then stays on its row).
    QString fuResultadoPesquisa(TZfQuery& query, const QString& paIndice, const QString& paChave,
                                bool paExibirMaximixado = false);
    // The selected rows (none when cancelled); paItensJaSelecionados are
    // values of paChave moved to the selection before the dialog shows.
    const TZfLinhasSelecionadas& fuSelecaoPesquisa(TZfQuery& query, const QString& paIndice,
                                                   const QString& paChave = QString(),
                                                   const QStringList& paItensJaSelecionados = {},
                                                   bool paExibirMaximixado = false);

    // Widgets, for tests and callers that tune the dialog.
    QComboBox* CbCampoBusca() const { return m_cbCampoBusca; }
    QLineEdit* EdBusca() const { return m_edBusca; }
    QTableView* GridBusca() const { return m_gridBusca; }
    QTableView* GrdSelecao() const { return m_grdSelecao; }
    QCheckBox* CkTodos() const { return m_ckTodos; }
    QPushButton* BtAdicionar() const { return m_btAdicionar; }
    QPushButton* BtRemover() const { return m_btRemover; }
    QPushButton* BtOk() const { return m_btOk; }
    QPushButton* BtCancelar() const { return m_btCancelar; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    struct Campo
    {
        QString nome;
        QString rotulo;
        int tamanho = 0;
        bool visivel = true;
        bool dados = true;
    };

    void Prepara(TZfQuery& query, const QString& paIndice, bool multipla, bool maximizado);
    void CopiaLinhas(TZfQuery& query);
    int ColunaBusca() const;
    void EntraNaBusca();
    void Busca(const QString& texto);
    bool Localiza(const QString& texto);
    void VaiParaLinha(int linha);
    void Adiciona();
    void Remove();
    void MoveLinha(QStandardItemModel& de, int linha, QStandardItemModel& para);
    bool JaSelecionada(int linha) const;
    int LinhaDaChave(const QString& campo, const QString& valor) const;
    void AoDuploClique();

    QComboBox* m_cbCampoBusca;
    QLineEdit* m_edBusca;
    QLabel* m_pnMsg;
    QTableView* m_gridBusca;
    QWidget* m_pnSelecao;
    QCheckBox* m_ckTodos;
    QPushButton* m_btAdicionar;
    QPushButton* m_btRemover;
    QTableView* m_grdSelecao;
    QPushButton* m_btOk;
    QPushButton* m_btCancelar;
    QStandardItemModel* m_resultado;
    QStandardItemModel* m_selecao;
    QList<Campo> m_campos;
    bool m_multipla = false;
    TZfLinhasSelecionadas m_selecionadas;
};
