/*
 * A Unix-socket proxy sits between a client and a server socket, and a background thread forwards
 * bytes both ways for every accepted connection. The constructor binds a socket file in a
 * temporary folder (Caminho) and starts the thread. Arma, under the mutex, sets the proxy to cut
 * one connection at its next COMMIT, either before forwarding it or when the server's reply to it
 * arrives. After a cut, the proxy disarms itself and, if asked, refuses later connections. The
 * destructor wakes the thread through a pipe, waits for it and closes every descriptor.
 */
#include "tests/support/ProxyQueda.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un Endereco(const QString& caminho)
{
    // The zero-initialised struct plus the length check below leave room for sun_path's
    // terminating zero.
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray bytes = caminho.toLocal8Bit();
    if (static_cast<std::size_t>(bytes.size()) >= sizeof(endereco.sun_path))
        throw std::runtime_error("caminho de socket longo demais");
    std::memcpy(endereco.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return endereco;
}

bool EnviaTudo(int destino, const char* dados, std::size_t tamanho)
{
    while (tamanho > 0) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE in the test
        // process. Partial sends are resumed until every byte is sent.
        const ssize_t enviados = ::send(destino, dados, tamanho, MSG_NOSIGNAL);
        if (enviados <= 0)
            return false;
        dados += enviados;
        tamanho -= static_cast<std::size_t>(enviados);
    }
    return true;
}

// The client's side of the protocol is a run of packets: three bytes of
// length, a sequence byte, the payload. A query packet's payload is 0x03 and
// the statement's text.
bool EhCommit(const std::string& pacote)
{
    // Needs at least the four header bytes and the command byte. The uppercased text must equal
    // "COMMIT" exactly, so "commit" matches but "COMMIT;" does not.
    if (pacote.size() < 5 || static_cast<unsigned char>(pacote[4]) != 0x03)
        return false;
    std::string texto = pacote.substr(5);
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto == "COMMIT";
}

// One accepted client connection and the server connection opened for it. A descriptor is -1 until
// it is set.
struct TPar
{
    int Cliente = -1;
    int Servidor = -1;
    std::string Pendente; // the client's bytes not yet framed into a packet
    bool DerrubaNaResposta = false;
    bool Fechado = false;

    // Closing happens only once, so closing a pair twice is harmless.
    void Fecha()
    {
        if (Fechado)
            return;
        ::close(Cliente);
        ::close(Servidor);
        Fechado = true;
    }
};

} // namespace

struct TProxyQueda::TEstado
{
    // Holds the proxy's socket file, which goes away with the folder.
    QTemporaryDir Pasta;
    QString Servidor;
    int Escuta = -1;
    int Parada[2] = {-1, -1};
    // Guards Armado, Queda, RecusaDepois, Recusando and Pares between Arma and the thread.
    std::mutex Trava;
    bool Armado = false;
    TQueda Queda = TQueda::AntesDoCommit;
    bool RecusaDepois = false;
    bool Recusando = false;
    std::list<TPar> Pares;
};

TProxyQueda::TProxyQueda(const QString& socketServidor) : m_estado(std::make_unique<TEstado>())
{
    m_estado->Servidor = socketServidor;
    m_estado->Escuta = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un endereco = Endereco(Caminho());
    // One check covers socket, bind, listen and the stop pipe. The thread starts only after all of
    // them succeed.
    if (m_estado->Escuta < 0 ||
        ::bind(m_estado->Escuta, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) ||
        ::listen(m_estado->Escuta, 8) || ::pipe(m_estado->Parada))
        throw std::runtime_error("o proxy de teste não abriu o seu socket");
    m_fio = std::thread([this] { Roda(); });
}

TProxyQueda::~TProxyQueda()
{
    const char fim = 0;
    (void)::write(m_estado->Parada[1], &fim, 1);
    m_fio.join();
    for (TPar& par : m_estado->Pares)
        par.Fecha();
    ::close(m_estado->Escuta);
    ::close(m_estado->Parada[0]);
    ::close(m_estado->Parada[1]);
}

QString TProxyQueda::Caminho() const
{
    return m_estado->Pasta.filePath(QStringLiteral("proxy.sock"));
}

void TProxyQueda::Arma(TQueda queda, bool recusaDepois)
{
    std::lock_guard trava(m_estado->Trava);
    m_estado->Armado = true;
    m_estado->Queda = queda;
    m_estado->RecusaDepois = recusaDepois;
}

void TProxyQueda::Roda()
{
    TEstado& e = *m_estado;
    // A cut closes both sides, disarms, so each Arma cuts at most one connection, and starts
    // refusing if RecusaDepois was set.
    const auto derruba = [&](TPar& par) {
        par.Fecha();
        e.Armado = false;
        e.Recusando = e.RecusaDepois;
        m_derrubou = true;
    };
    for (;;) {
        // The poll set is rebuilt every round. donos runs parallel to it, with no owner for the
        // pipe and listening socket at indexes 0 and 1.
        std::vector<pollfd> vigiados{{e.Parada[0], POLLIN, 0}, {e.Escuta, POLLIN, 0}};
        std::vector<TPar*> donos{nullptr, nullptr};
        for (TPar& par : e.Pares) {
            if (par.Fechado)
                continue;
            vigiados.push_back({par.Cliente, POLLIN, 0});
            donos.push_back(&par);
            vigiados.push_back({par.Servidor, POLLIN, 0});
            donos.push_back(&par);
        }
        // An infinite wait, and a failed poll such as an interrupted one simply retries.
        if (::poll(vigiados.data(), vigiados.size(), -1) < 0)
            continue;
        if (vigiados[0].revents)
            return;
        // The lock is taken only after poll returns, so Arma never waits on an idle proxy.
        std::lock_guard trava(e.Trava);
        if (vigiados[1].revents & POLLIN) {
            const int cliente = ::accept(e.Escuta, nullptr, nullptr);
            const int servidor = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un destino = Endereco(e.Servidor);
            // A refused or unreachable connection is closed at once, so the client sees end of
            // stream.
            if (e.Recusando ||
                ::connect(servidor, reinterpret_cast<const sockaddr*>(&destino), sizeof destino)) {
                ::close(cliente);
                ::close(servidor);
            } else {
                // A std::list keeps each pair's address fixed, so the pointers in donos stay valid
                // until the removal at the end of the round.
                TPar& par = e.Pares.emplace_back();
                par.Cliente = cliente;
                par.Servidor = servidor;
            }
        }
        for (std::size_t i = 2; i < vigiados.size(); ++i) {
            TPar& par = *donos[i];
            // Skips the second descriptor of a pair already closed in this round.
            if (par.Fechado || !(vigiados[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char bloco[65536];
            const ssize_t lidos = ::recv(vigiados[i].fd, bloco, sizeof bloco, 0);
            // End of stream or an error on either side closes the whole pair.
            if (lidos <= 0) {
                par.Fecha();
                continue;
            }
            // Server bytes are forwarded unframed. With DerrubaNaResposta set, the first reply
            // after the commit cuts the pair instead, so the server has committed but the client
            // never sees it.
            if (vigiados[i].fd == par.Servidor) {
                if (par.DerrubaNaResposta)
                    derruba(par);
                else if (!EnviaTudo(par.Cliente, bloco, static_cast<std::size_t>(lidos)))
                    par.Fecha();
                continue;
            }
            par.Pendente.append(bloco, static_cast<std::size_t>(lidos));
            while (!par.Fechado && par.Pendente.size() >= 4) {
                const auto byte = [&](std::size_t k) {
                    return static_cast<std::size_t>(static_cast<unsigned char>(par.Pendente[k]));
                };
                // The three little-endian length bytes count only the payload. For example, 07 00
                // 00 gives an 11-byte packet, and fewer buffered bytes wait for the next read.
                const std::size_t tamanho = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
                if (par.Pendente.size() < tamanho)
                    break;
                const std::string pacote = par.Pendente.substr(0, tamanho);
                par.Pendente.erase(0, tamanho);
                // The COMMIT never reaches the server, and any bytes still pending on that pair
                // are dropped with it.
                if (e.Armado && EhCommit(pacote) && e.Queda == TQueda::AntesDoCommit) {
                    derruba(par);
                    break;
                }
                // The other mode forwards the COMMIT and marks the pair to be cut on the server's
                // answer.
                if (e.Armado && EhCommit(pacote))
                    par.DerrubaNaResposta = true;
                if (!EnviaTudo(par.Servidor, pacote.data(), pacote.size()))
                    par.Fecha();
            }
        }
        e.Pares.remove_if([](const TPar& par) { return par.Fechado; });
    }
}
