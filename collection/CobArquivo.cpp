#include "collection/CobArquivo.h"

#include "collection/CobException.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

void CobForcarDiretorio(const std::string& pasta)
{
    std::error_code erro;
    if (!pasta.empty())
        fs::create_directories(fs::path(pasta), erro);
    if (pasta.empty() || !fs::is_directory(fs::path(pasta), erro))
        throw ECobException("Diretório inválido:\r\n" + pasta);
}

std::string CobCaminho(std::string_view pasta, std::string_view nome)
{
    std::string caminho(pasta);
    if (!caminho.empty() && caminho.back() != '/')
        caminho.push_back('/');
    caminho.append(nome);
    return caminho;
}

bool CobArquivoExiste(const std::string& caminho)
{
    std::error_code erro;
    return fs::is_regular_file(fs::path(caminho), erro);
}

void CobGravarArquivo(const std::string& caminho, std::string_view conteudo)
{
    TCobArquivoEmGravacao arquivo(caminho);
    arquivo.Gravar(conteudo);
    arquivo.Concluir();
}

TCobArquivoEmGravacao::TCobArquivoEmGravacao(std::string caminho)
    : FCaminho(std::move(caminho)), FTemporario(FCaminho + ".tmp")
{
    FArquivo = std::fopen(FTemporario.c_str(), "wb");
    if (FArquivo == nullptr)
        Falha();
}

TCobArquivoEmGravacao::~TCobArquivoEmGravacao()
{
    if (FArquivo == nullptr)
        return;
    std::fclose(FArquivo);
    std::error_code erro;
    fs::remove(fs::path(FTemporario), erro);
}

void TCobArquivoEmGravacao::Gravar(std::string_view bytes)
{
    if (FArquivo == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), FArquivo) != bytes.size())
        Falha();
}

void TCobArquivoEmGravacao::Concluir()
{
    std::FILE* arquivo = std::exchange(FArquivo, nullptr);
    std::error_code erro;
    if (arquivo == nullptr || std::fclose(arquivo) != 0) {
        fs::remove(fs::path(FTemporario), erro);
        Falha();
    }
    fs::rename(fs::path(FTemporario), fs::path(FCaminho), erro);
    if (erro) {
        fs::remove(fs::path(FTemporario), erro);
        Falha();
    }
}

void TCobArquivoEmGravacao::Falha()
{
    throw ECobException("Não foi possível gravar o arquivo:\r\n" + FCaminho);
}

std::string CobLerArquivo(const std::string& caminho)
{
    if (!CobArquivoExiste(caminho))
        throw ECobException("Arquivo não encontrado:\r\n" + caminho);
    std::ifstream entrada(caminho, std::ios::binary);
    std::error_code erro;
    const std::uintmax_t tamanho = fs::file_size(fs::path(caminho), erro);
    if (!entrada || erro)
        throw ECobException("Não foi possível ler o arquivo:\r\n" + caminho);
    std::string conteudo;
    // Room to decode the text in place: an accented letter takes one byte more in UTF-8.
    conteudo.reserve(static_cast<std::size_t>(tamanho + tamanho / 4));
    conteudo.resize(static_cast<std::size_t>(tamanho));
    entrada.read(conteudo.data(), static_cast<std::streamsize>(tamanho));
    if (entrada.bad())
        throw ECobException("Não foi possível ler o arquivo:\r\n" + caminho);
    conteudo.resize(static_cast<std::size_t>(entrada.gcount())); // the file shrank meanwhile
    return conteudo;
}

std::vector<std::string_view> CobDividirLinhas(std::string_view texto)
{
    std::vector<std::string_view> linhas;
    const char* const fim = texto.data() + texto.size();
    const char* inicio = texto.data();
    while (inicio < fim) {
        // Records end in CR LF; a lone CR or LF also ends a line.
        const auto* lf = static_cast<const char*>(
            std::memchr(inicio, '\n', static_cast<std::size_t>(fim - inicio)));
        const char* ate = lf != nullptr ? lf : fim;
        const auto* cr = static_cast<const char*>(
            std::memchr(inicio, '\r', static_cast<std::size_t>(ate - inicio)));
        if (cr != nullptr)
            ate = cr;
        linhas.emplace_back(inicio, static_cast<std::size_t>(ate - inicio));
        if (ate == fim)
            break;
        inicio = ate + ((*ate == '\r' && ate + 1 < fim && ate[1] == '\n') ? 2 : 1);
    }
    return linhas;
}
