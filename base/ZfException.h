#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

// Base of every error the program raises with a Portuguese message for the user.
class EZfErro : public std::exception
{
public:
    explicit EZfErro(QString mensagem);

    const QString& Mensagem() const noexcept { return m_mensagem; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// A failed validation; carries the input control to focus afterwards.
class EZfValidateError : public EZfErro
{
public:
    explicit EZfValidateError(QString mensagem, QObject* controle = nullptr);

    QObject* ControlFocus() const { return m_controle; }
    // Moves the focus to the control, bringing its tab pages into view.
    void Setfocus() const;

    // The form layer installs how a control is focused; the data layer knows no widgets.
    static void DefineFocador(std::function<void(QObject*)> focador);

private:
    QPointer<QObject> m_controle;
};

// A query that could not be opened; DetalheErro keeps the database's own text.
class EZfOpenQueryError : public EZfErro
{
public:
    EZfOpenQueryError(QString mensagem, QString detalhe);

    const QString& DetalheErro() const noexcept { return m_detalhe; }

private:
    QString m_detalhe;
};

// Stops an operation whose message was already shown; the general error
// display ignores it.
class EZfAbort : public EZfErro
{
public:
    EZfAbort();
};
