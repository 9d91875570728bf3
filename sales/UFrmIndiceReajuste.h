#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TZfQuery;

// "Índices de Reajuste": the monthly values of an index of the signed-in
// user's company, the latest month first; a month is typed with its
// percentage and saved ("Gravar" replaces the month's value), deleted, or
// many months come from a CSV file of "month;percentage" lines.
class TFrmIndiceReajuste : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmIndiceReajuste(QWidget* parent = nullptr);

    QComboBox* cbIndice = nullptr;
    QTableView* GridIndices = nullptr;
    QLineEdit* edMes = nullptr;
    QLineEdit* edPercentual = nullptr;
    QPushButton* btGravar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btImportar = nullptr;
    TZfQuery* QuIndice = nullptr;

    void btGravarClick();
    void btExcluirClick();
    // Asks for the file, then imports it.
    void btImportarClick();
    // Imports the file into the index chosen and shows what was done.
    void ImportaArquivo(const QString& arquivo);

private:
    void Reabre();
    void MostraLinhaAtual();
};
