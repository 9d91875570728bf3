#pragma once

#include "update/ZfConfiguracaoAtualizacao.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class TZfAtualizador;
enum class TResultadoAtualizacao;

// "Atualizando Sistema": the window of the update check at start-up. Half a
// second after it shows, the update starts; the progress bar follows each
// file and the status line each step. It closes by itself when there is no
// newer version, after the failure message when the update failed (the
// installed program then starts as it is) and once a newer version is
// installed, asking for the restart.
class TFrmUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUpdate(const TConfiguracaoAtualizacao& configuracao, QWidget* parent = nullptr);
    ~TFrmUpdate() override;

    // A newer version was installed: the program must restart to run it.
    bool ReinicioSolicitado() const { return m_reiniciar; }
    TZfAtualizador& Atualizador() const { return *m_atualizador; }

    QProgressBar* ProgressBar = nullptr;
    QLabel* lbStatus = nullptr;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void AoProgredir(qint64 recebidos, qint64 total);
    void AoConcluir(TResultadoAtualizacao resultado);

    TZfAtualizador* m_atualizador;
    bool m_reiniciar = false;
};

// The update check of start-up, before the connection: nothing happens when
// no update address is configured. True when the program must end because it
// was updated; a new process of the updated program has then been started.
bool VerificaAtualizacao(QWidget* dono);
