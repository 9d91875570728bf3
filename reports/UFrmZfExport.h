#pragma once

#include "reports/ZfExportaDados.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextDocument;
class TZfQuery;

// "Exportação de dados": the user picks fields of a data set and writes its
// rows to a spreadsheet (.xlsx) or a text document (.odt), saved where the
// user chooses and opened with the system's application. The dialog stays
// open after each export: with "Nova pasta" unticked the next spreadsheet
// export adds a sheet (Plan1, Plan2...) to the same workbook, with "Novo
// Documento" unticked the next document export adds its title and table to
// the same document, unless the file changed since the dialog wrote it (the
// user's own edits would be lost): then it refuses and asks for a new one.
class TFrmZfExport : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmZfExport(QWidget* parent = nullptr);
    ~TFrmZfExport() override;

    // The rows to export, set before showing.
    TZfQuery* DataSet1 = nullptr;
    // The screen the rows come from: its title names the sheet or document,
    // and the captions its grid shows (by upper-case field name) name the
    // fields. Without them, the query's name and the fields' display names.
    QString NomeTela;
    QHash<QString, QString> Titulos;
    // Sheets written by this dialog.
    int ContPlan = 0;
    // Asks where to save (suggested path, file filter); empty when cancelled.
    std::function<QString(const QString& sugestao, const QString& filtro)> EscolheArquivo;

    QRadioButton* rbExcel;
    QRadioButton* rbWord;
    QLabel* lbNome;
    QLineEdit* edNome;
    QCheckBox* ckNovo;
    QListWidget* lbCampos;
    QListWidget* lbExportar;
    QPushButton* btAdiciona;
    QPushButton* btAdicionaTodos;
    QPushButton* btRemove;
    QPushButton* btRemoveTodos;
    QPushButton* btOk;
    QPushButton* btCancelar;

    // The fields to export, in the order of the list.
    std::vector<TZfCampoExportado> CamposEscolhidos() const;
    void ParaExcel(TZfQuery& dados, const std::vector<TZfCampoExportado>& campos, bool novaPasta,
                   const QString& nome);
    void ParaWord(TZfQuery& dados, const std::vector<TZfCampoExportado>& campos, bool novoDocumento,
                  const QString& titulo);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    struct PlanilhaGravada
    {
        QString Nome;
        std::vector<TZfCampoExportado> Campos;
    };

    void AplicaDestino();
    void Prepara();
    void MoveSelecionados(QListWidget* origem, QListWidget* destino);
    void MoveTodos(QListWidget* origem, QListWidget* destino);
    void SelecionaItem(QListWidget* lista, int posicao);
    void VerBotoes();
    void Exporta();
    QString Arquivo(const QString& nome, const QString& extensao, const QString& filtro);
    void Abre(const QString& arquivo);

    // The files written last, with the SHA-256 of what was written.
    QString m_arquivoPasta;
    QByteArray m_resumoPasta;
    std::vector<PlanilhaGravada> m_planilhas;
    QString m_arquivoDocumento;
    QByteArray m_resumoDocumento;
    std::unique_ptr<QTextDocument> m_documento;
};

// Shows the export dialog over the rows of dados (see NomeTela and Titulos).
void ExportaDados(TZfQuery& dados, QWidget* dono, const QString& nomeTela = QString(),
                  const QHash<QString, QString>& titulos = {});
