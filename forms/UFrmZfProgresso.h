#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

// Small modeless window with a primary and an optional secondary progress
// bar for loops that run on the user-interface thread: every change repaints
// at once, since the loop does not return to the event loop.
class TFrmZfProgresso : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmZfProgresso(QWidget* parent = nullptr);

    bool MultiProcesso() const { return m_multiProcesso; }
    void SetMultiProcesso(bool multi);
    QString Processo() const;
    void SetProcesso(const QString& texto);
    QString ProcessoSecundario() const;
    void SetProcessoSecundario(const QString& texto);

    // Resets the primary bar to paItensProcesso steps and (re)shows the window.
    bool ProcessoEmAndamento(int paItensProcesso);
    void Incrementa();
    void Incrementa(const QString& paTarefa_Atual);
    void Incrementa(int paNum_deIncrementos);
    void Decrementa();
    void IncrementaSecundario();
    void IncrementaSecundario(const QString& paTarefa_Atual);
    void IncrementaSecundario(int paNum_deIncrementos);
    // One primary step, then the secondary bar restarts for a new sub-task.
    void IniciaProcessoSecundario(const QString& paProcesso, int paItensProcesso);

    QProgressBar* PbProgresso() const { return m_pbProgresso; }
    QProgressBar* PbProgressoSecundario() const { return m_pbSecundario; }

private:
    static void Avanca(QProgressBar* barra, int passos);

    QProgressBar* m_pbProgresso;
    QLabel* m_lbProcesso;
    QProgressBar* m_pbSecundario;
    QLabel* m_lbSecundario;
    bool m_multiProcesso = false;
};

// The dialog of the loop that is running, if any.
extern TFrmZfProgresso* FrmZfProgresso;
