#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Test helpers for code that opens modal windows, so that widget tests run
// headless without a person at the keyboard.
//
// While alive, TFechaMensagens answers every message box that becomes the
// active modal window with the chosen button (a box without that button is
// closed with Escape) and records what it showed, including how many message
// boxes were open at that moment: a screen shows one message at a time. With
// GLEBRANO_CAPTURA_MENSAGENS naming a folder, each box answered is saved there
// as a PNG.
class TFechaMensagens : public QObject
{
    Q_OBJECT

public:
    struct Mensagem
    {
        QString titulo;
        QString texto;
        QMessageBox::Icon icone;
        // Message boxes open when this one was answered, itself included.
        int abertas;
    };

    explicit TFechaMensagens(QMessageBox::StandardButton botao = QMessageBox::Ok);

    void DefineBotao(QMessageBox::StandardButton botao) { m_botao = botao; }
    const QList<Mensagem>& Mensagens() const { return m_mensagens; }
    QStringList Textos() const;
    QStringList Titulos() const;
    QString UltimoTexto() const
    {
        return m_mensagens.isEmpty() ? QString() : m_mensagens.last().texto;
    }
    // The most message boxes that were open at once.
    int MaximoAbertas() const;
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

// Runs the action inside the next modal window of class T; a window of another class is
// reported and closed.
template <typename T> void QuandoAbrir(std::function<void(T*)> acao)
{
    ExecutaQuandoModal([acao](QWidget* janela) {
        if (T* tela = qobject_cast<T*>(janela)) {
            acao(tela);
        } else {
            qWarning("janela modal inesperada: %s", janela->metaObject()->className());
            janela->close();
        }
    });
}
