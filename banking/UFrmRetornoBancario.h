#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDmRetornoBancario;

// "Retorno Bancário": the return files of the configured folder, ticked
// for processing, and "Processar Retorno" (TDmRetornoBancario does the work).
class TFrmRetornoBancario : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmRetornoBancario(QWidget* parent = nullptr);
    ~TFrmRetornoBancario() override;

    QComboBox* cbBanco = nullptr;
    QListWidget* ckArquivos = nullptr;
    QLineEdit* edCaminho = nullptr;
    QPushButton* btProcessarRetorno = nullptr;
    QTabWidget* pcRetorno = nullptr;
    TDmRetornoBancario* DmRetornoBancario = nullptr;

    // Lists the files of the loaded bank's folder, all ticked.
    void ListaArquivos();
    void MarcaTodos(bool marca);
    // Runs the ticked files, then shows "Processado com sucesso!" (or the bank's rejection of a
    // remittance when a file is its pre-critique) with what the run did: the counts of each file
    // and in total, and the payments of installments settled already.
    void ProcessarRetorno();

private:
    void CarregaBanco(const QString& idBanco);
};
