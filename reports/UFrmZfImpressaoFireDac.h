#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;
class TZfForm;
class TZfQuery;
class TZfQueryModel;

// "Impressão de Relatórios": the reports registered for a screen (tables
// RELATORIO and FORMULARIO), the printer, and preview or print of the chosen
// report on the screen's data (all of it, or only the record on screen).
class TFrmZfImpressaoFireDac : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmZfImpressaoFireDac(QWidget* parent = nullptr);
    ~TFrmZfImpressaoFireDac() override;

    // The screen's component name ("FrmLote").
    QString FFormulario;
    // The condition selecting the record on screen.
    QString ppCondExibSoRegAtual;
    // The screen's statement and parameter values (never opened here).
    TZfQuery* QueryImpressao = nullptr;
    TZfQuery* quRelatorios = nullptr;

    QGroupBox* pgRelatorios = nullptr;
    QTableView* GridRelatorios = nullptr;
    QLineEdit* edNomeArquivo = nullptr;
    QLabel* lbImpressora = nullptr;
    QPushButton* btImpressora = nullptr;
    QCheckBox* ckRegistroAtual = nullptr;
    QPushButton* btVisualizar = nullptr;
    QPushButton* btImprimir = nullptr;
    QPushButton* btFechar = nullptr;

    // Adds to the report page's caption (what the screen passes).
    void DefineTituloPagina(const QString& complemento);
    void Visualizar();
    void Imprimir();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void AtualizaImpressora();
    void AtualizaBotoes();
    void ConfiguraImpressora();
    void Executa(bool visualizar);

    std::unique_ptr<QPrinter> m_impressora;
    TZfQueryModel* m_modelo = nullptr;
    bool m_temImpressora = false;
};

// The record form's "Imprimir" (F7): the print dialog over the screen's
// current statement, or, right after an include, over its design statement
// restricted to the new row's key.
void ExecutaImpressaoFormulario(TZfForm& form);
