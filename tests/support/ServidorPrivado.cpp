/*
 * Runs scripts/mariadb.sh on a private temporary folder and port; the port is picked on first use
 * and then kept, so a later stop or start reaches the same server.
 */
#include "tests/support/ServidorPrivado.h"

#include "tests/support/TestDatabase.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

TServidorPrivado::TServidorPrivado(const QString& prefixo)
    : m_pasta(QStringLiteral("/tmp/%1-XXXXXX").arg(prefixo))
{}

void TServidorPrivado::Executa(const QString& comando)
{
    if (m_porta == 0) {
        // Listening on port 0 gets a free loopback port from the system; the listener closes at
        // the end of the block, leaving only the number.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        m_porta = livre.serverPort();
    }
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {TestDatabase::ArquivoDoProjeto(QStringLiteral("scripts/mariadb.sh")), comando,
                  m_pasta.path(), QString::number(m_porta)});
    // Waits five minutes at most; a timeout or a nonzero exit fails the test, with the script's
    // stderr as the message.
    QVERIFY(script.waitForFinished(300000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
}
