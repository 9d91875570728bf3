#pragma once

#include <QWidget>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TZfQuery;
class TZfQueryModel;

// "Envio de Boletos": the open boletos of the signed-in user's company with the state of their
// last e-mail (not sent, waiting, sent, failed, with the server's reply), filtered by state,
// period of issue and contract. "Enviar" queues the chosen ones never sent and sends whatever
// waits, in the background; "Reenviar" sends the chosen ones again on purpose.
class TFrmEnvioBoletos : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmEnvioBoletos(QWidget* parent = nullptr);

    // Filter values of cbSituacao.
    static constexpr char Todos = 'T';
    static constexpr char NaoEnviados = 'N';

    QComboBox* cbSituacao = nullptr;
    QDateEdit* edEmissaoDe = nullptr;
    QDateEdit* edEmissaoAte = nullptr;
    QLineEdit* edContrato = nullptr;
    QTableView* GridBoletos = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btEnviar = nullptr;
    QPushButton* btReenviar = nullptr;
    TZfQuery* QuBoletos = nullptr;

    void Pesquisa();
    // The boletos of the selected rows (every listed one when none is selected).
    std::vector<int> BoletosEscolhidos() const;
    void btEnviarClick(bool reenviar);

private:
    TZfQueryModel* m_modelo = nullptr;
};
