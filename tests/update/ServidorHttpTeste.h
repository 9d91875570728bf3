#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

// A small HTTP/1.1 server on a loopback address for the update tests: each
// path answers with its status and body; anything else is 404. Every
// request's path is recorded.
class TServidorHttpTeste : public QTcpServer
{
    Q_OBJECT

public:
    explicit TServidorHttpTeste(QObject* parent = nullptr);

    // Listens on 127.0.0.1 at a free port; the address of a path on it.
    QString Endereco(const QString& caminho) const;
    void Responde(const QString& caminho, const QByteArray& corpo, int status = 200);
    // The path answers "302 Found" pointing at the address.
    void Redireciona(const QString& caminho, const QString& destino);
    const QStringList& Pedidos() const { return m_pedidos; }

private:
    void Atende();

    struct Resposta
    {
        int status = 200;
        QByteArray corpo;
        QByteArray destino;
    };
    QHash<QString, Resposta> m_respostas;
    QStringList m_pedidos;
};
