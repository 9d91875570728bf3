#pragma once

#include <QDialog>

class QPushButton;
class QTableView;
class TZfQuery;

// "Visualização em Grade": the rows of a data set in a read-only table. The
// user may move to a row and confirm with "&Ok" (or a double click), so that
// the caller goes on from that row; Esc goes back to the row it was on.
// "&Exportar" opens the export of the same rows.
class TFrmZfGradeFireDac : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmZfGradeFireDac(QWidget* parent = nullptr);

    QTableView* Grade;
    QPushButton* btOk;
    QPushButton* btExportar;

    // Shows the rows modally; true when the user confirmed with "&Ok".
    bool fuExibeGrade(TZfQuery& dados);
};
