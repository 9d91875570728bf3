#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers the modal message boxes a test provokes: records caption and text
// and presses the given button (the default one when none is given), so
// widget tests run headless without a person at the keyboard.
class RespondeMensagens : public QObject
{
    Q_OBJECT

public:
    explicit RespondeMensagens(QMessageBox::StandardButton resposta = QMessageBox::NoButton);

    void DefineResposta(QMessageBox::StandardButton resposta) { m_resposta = resposta; }
    const QStringList& Titulos() const { return m_titulos; }
    const QStringList& Textos() const { return m_textos; }
    QString UltimoTexto() const { return m_textos.isEmpty() ? QString() : m_textos.last(); }
    void Limpa();

private:
    void Verifica();

    QTimer m_timer;
    QMessageBox::StandardButton m_resposta;
    QStringList m_titulos;
    QStringList m_textos;
};
