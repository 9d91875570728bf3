#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Auditoria" of the Relatórios tab: the audit trail of the signed-in user's
// company (and the sign-in attempts), read only, filtered by period, user,
// operation and contract; "Pesquisar" reads it again.
class TFrmAuditoria : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAuditoria(QWidget* parent = nullptr);

    QDateEdit* edDesde = nullptr;
    QDateEdit* edAte = nullptr;
    QLineEdit* edUsuario = nullptr;
    QComboBox* cbOperacao = nullptr;
    QLineEdit* edContrato = nullptr;
    QPushButton* btPesquisar = nullptr;
    QTableWidget* gdAuditoria = nullptr;
    QLabel* lbQuantidade = nullptr;

    void Pesquisa();
};
