#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A unix-socket relay between the program and the test server that drops the
// connection at the first COMMIT it sees, as a network or server failure does:
// before the COMMIT reaches the server (nothing is kept), or after the server
// has answered it (everything is kept, but the program never hears so).
// Connect with ServerName = Caminho().
class TProxyQueda
{
public:
    enum class TQueda
    {
        AntesDoCommit,
        DepoisDoCommit
    };

    // Relays to the server listening at socketServidor.
    explicit TProxyQueda(const QString& socketServidor);
    ~TProxyQueda();
    TProxyQueda(const TProxyQueda&) = delete;
    TProxyQueda& operator=(const TProxyQueda&) = delete;

    QString Caminho() const;
    // Arms the drop; with recusaDepois, every connection after it is refused,
    // as while the server is away.
    void Arma(TQueda queda, bool recusaDepois = false);
    bool Derrubou() const { return m_derrubou; }

private:
    void Roda();

    struct TEstado;
    std::unique_ptr<TEstado> m_estado;
    std::atomic<bool> m_derrubou{false};
    std::thread m_fio;
};
