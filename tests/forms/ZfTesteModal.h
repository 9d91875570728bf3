#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Test helpers for code that opens modal windows: while alive, TFechaMensagens
// answers every message box that becomes the active modal window with the
// chosen button and records what it showed.
class TFechaMensagens : public QObject
{
    Q_OBJECT

public:
    struct Mensagem
    {
        QString titulo;
        QString texto;
        QMessageBox::Icon icone;
    };

    explicit TFechaMensagens(QMessageBox::StandardButton botao = QMessageBox::Ok);

    void DefineBotao(QMessageBox::StandardButton botao) { m_botao = botao; }
    const QList<Mensagem>& Mensagens() const { return m_mensagens; }
    QStringList Textos() const;
    void Limpa() { m_mensagens.clear(); }

private:
    void Verifica();

    QTimer m_timer;
    QMessageBox::StandardButton m_botao;
    QList<Mensagem> m_mensagens;
};

// Runs the action once on the next modal window that is not a message box
// (a dialog shown with exec()), from inside its event loop.
void ExecutaQuandoModal(std::function<void(QWidget*)> acao);
