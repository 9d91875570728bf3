#pragma once

#include <QString>
#include <QTemporaryDir>

// A MariaDB server of one test program (scripts/mariadb.sh), for tests that stop, restart or
// kill it: the server the other tests share is never touched. Its folder is short, under /tmp
// (the unix socket lives in it), and its loopback port is one of its own, outside the range the
// script scans, so that servers started at the same moment by other tests never take the same.
class TServidorPrivado
{
public:
    // prefixo names the folder: /tmp/<prefixo>-XXXXXX.
    explicit TServidorPrivado(const QString& prefixo);

    bool Valido() const { return m_pasta.isValid(); }
    // scripts/mariadb.sh start|stop on the folder; a failure fails the running test.
    void Executa(const QString& comando);
    QString Caminho(const QString& nome) const { return m_pasta.filePath(nome); }
    QString Socket() const { return Caminho(QStringLiteral("mysqld.sock")); }

private:
    QTemporaryDir m_pasta;
    quint16 m_porta = 0;
};
