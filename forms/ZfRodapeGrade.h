#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTableView;

// The footer row of a grid: a strip placed right under the grid whose texts
// stand under given columns, following the columns as they are resized,
// moved or scrolled. The screen that owns the grid fills the texts.
class TZfRodapeGrade : public QWidget
{
    Q_OBJECT

public:
    explicit TZfRodapeGrade(QTableView* grade, QWidget* parent = nullptr);

    void DefineTexto(int coluna, const QString& texto,
                     Qt::Alignment alinhamento = Qt::AlignRight | Qt::AlignVCenter);
    QString Texto(int coluna) const;
    void Limpa();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    struct Celula
    {
        QString texto;
        Qt::Alignment alinhamento;
    };

    QPointer<QTableView> m_grade;
    QHash<int, Celula> m_celulas;
};
