#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>

// The server's own client programs (mariadb-dump, mariadb) reaching the
// database of the program's settings (Conexao): the user, the deciphered
// password and the server go into an options file readable only by its
// owner, never on the command line, and that file is removed afterwards.
class TClienteBanco
{
public:
    TClienteBanco();

    // The arguments that start such a program: the options file first (the
    // programs take it only there), then the arguments given.
    QStringList Argumentos(const QStringList& argumentos) const;

private:
    std::unique_ptr<QTemporaryFile> m_opcoes;
};
