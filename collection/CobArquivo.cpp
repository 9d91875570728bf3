#include "collection/CobArquivo.h"

#include "collection/CobException.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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
    // Written beside the target and renamed over it: a failure half-way never leaves a truncated
    // bank file under the final name.
    const std::string temporario = caminho + ".tmp";
    {
        std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
        if (saida)
            saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
        if (saida)
            saida.close();
        if (!saida) {
            std::error_code erro;
            fs::remove(fs::path(temporario), erro);
            throw ECobException("Não foi possível gravar o arquivo:\r\n" + caminho);
        }
    }
    std::error_code erro;
    fs::rename(fs::path(temporario), fs::path(caminho), erro);
    if (erro) {
        fs::remove(fs::path(temporario), erro);
        throw ECobException("Não foi possível gravar o arquivo:\r\n" + caminho);
    }
}

std::string CobLerArquivo(const std::string& caminho)
{
    if (!CobArquivoExiste(caminho))
        throw ECobException("Arquivo não encontrado:\r\n" + caminho);
    std::ifstream entrada(caminho, std::ios::binary);
    std::string conteudo((std::istreambuf_iterator<char>(entrada)),
                         std::istreambuf_iterator<char>());
    if (entrada.bad())
        throw ECobException("Não foi possível ler o arquivo:\r\n" + caminho);
    return conteudo;
}

std::vector<std::string> CobDividirLinhas(std::string_view texto)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            linhas.emplace_back(texto.substr(inicio, i - inicio));
            i += (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ? 2 : 1;
            inicio = i;
        } else {
            ++i;
        }
    }
    if (inicio < texto.size())
        linhas.emplace_back(texto.substr(inicio));
    return linhas;
}
