#pragma once

#include <QString>

// The update's log: one line per event, "dd/MM/yyyy hh:mm " and the text,
// appended to the file (its folder is created when missing). A log that
// cannot be written never stops the update.
class TZfLogAtualizacao
{
public:
    explicit TZfLogAtualizacao(QString arquivo);

    void Registra(const QString& texto) const;
    const QString& Arquivo() const { return m_arquivo; }

private:
    QString m_arquivo;
};
