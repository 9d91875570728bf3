#pragma once

#include <QPrintPreviewDialog>

#include <memory>

class QAction;
class QPrinter;
class TZfRelatorio;

// The preview window of a report: opens maximised, prints through the
// printer dialog and saves the report as PDF or as a spreadsheet. exec()
// first prepares the report (its filter dialog, when it has one) unless it
// was prepared already; preparation errors leave exec() to the caller.
class TFrmRelPrevia : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    TFrmRelPrevia(std::unique_ptr<TZfRelatorio> relatorio, QWidget* parent = nullptr);
    ~TFrmRelPrevia() override;

    TZfRelatorio& Relatorio() const { return *m_relatorio; }
    int exec() override;
    // Prints the prepared report on the printer without preview.
    void Imprime(QPrinter& impressora);

    QAction* AcSalvarPDF = nullptr;
    QAction* AcSalvarPlanilha = nullptr;

private:
    void Pinta(QPrinter* impressora);
    void SalvaPDF();
    void SalvaPlanilha();

    std::unique_ptr<TZfRelatorio> m_relatorio;
};
