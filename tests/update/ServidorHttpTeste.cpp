/*
 * Serves fixed HTTP answers on the loopback interface so the update tests can download without a
 * real network. Responde and Redireciona fill m_respostas, keyed by the decoded request path.
 * Atende answers each connection from that table once the request header has fully arrived,
 * records the path in m_pedidos and then closes the connection. Answers should be registered
 * before the client connects, because each request is looked up only at the moment it arrives.
 */
#include "tests/update/ServidorHttpTeste.h"

#include <QHostAddress>
#include <QTcpSocket>

TServidorHttpTeste::TServidorHttpTeste(QObject* parent) : QTcpServer(parent)
{
    // Port 0 lets the system pick a free port; serverPort() then reports it, and Endereco uses it.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &TServidorHttpTeste::Atende);
}

QString TServidorHttpTeste::Endereco(const QString& caminho) const
{
    // The path is appended as it is, so it should begin with "/".
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(caminho);
}

void TServidorHttpTeste::Responde(const QString& caminho, const QByteArray& corpo, int status)
{
    // Inserting again for the same path replaces the earlier answer, including a redirect. An
    // empty destination means no Location header.
    m_respostas.insert(caminho, {status, corpo, {}});
}

void TServidorHttpTeste::Redireciona(const QString& caminho, const QString& destino)
{
    m_respostas.insert(caminho, {302, {}, destino.toUtf8()});
}

void TServidorHttpTeste::Atende()
{
    // One newConnection signal can stand for several queued connections, so the loop drains them
    // all.
    while (QTcpSocket* conexao = nextPendingConnection()) {
        connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        connect(conexao, &QTcpSocket::readyRead, conexao, [this, conexao] {
            // Waits for the whole header; the request line names the path.
            if (!conexao->canReadLine() || !conexao->peek(1 << 16).contains("\r\n\r\n"))
                return;
            // A request line such as "GET /a.inf HTTP/1.1" splits on spaces, and element 1 is the
            // path. value(1) yields an empty path when the line is short.
            const QList<QByteArray> pedido = conexao->readLine().trimmed().split(' ');
            conexao->readAll();
            const QString caminho =
                QString::fromUtf8(QByteArray::fromPercentEncoding(pedido.value(1)));
            m_pedidos << caminho;
            const Resposta resposta =
                m_respostas.value(caminho, {404, QByteArrayLiteral("nada"), {}});
            const QByteArray destino =
                resposta.destino.isEmpty() ? QByteArray() : "\r\nLocation: " + resposta.destino;
            // Only status 200 gets the "OK" phrase. Connection: close tells the client not to
            // reuse the socket.
            conexao->write("HTTP/1.1 " + QByteArray::number(resposta.status) +
                           (resposta.status == 200 ? " OK" : " Erro") + destino +
                           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           QByteArray::number(resposta.corpo.size()) +
                           "\r\nConnection: close\r\n\r\n" + resposta.corpo);
            // disconnectFromHost closes only after the pending write is flushed. The resulting
            // disconnected signal then frees the socket through deleteLater.
            conexao->disconnectFromHost();
        });
    }
}
