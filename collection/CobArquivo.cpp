/*
 * File services for the remittance and return files: creating folders, joining paths, checking
 * that a file exists, writing a file whole through a temporary, mapping a file read-only, and
 * splitting text into lines. CobGravarArquivo shows the order TCobArquivoEmGravacao needs: the
 * constructor opens "<path>.tmp", Gravar appends any number of times, and Concluir closes and
 * renames it over the final path. If Concluir is never reached, the destructor removes the
 * temporary. CobDividirLinhas returns views into the bytes it is given, such as
 * TCobArquivoMapeado::Bytes(), so the mapping must outlive the lines. Failures raise ECobException
 * with the path in the message.
 */
#include "collection/CobArquivo.h"

#include "collection/CobException.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

void CobForcarDiretorio(const std::string& pasta)
{
    std::error_code erro;
    // The error_code overload keeps create_directories from throwing; success is judged afterwards
    // by is_directory alone, so a folder that already existed also passes.
    if (!pasta.empty())
        fs::create_directories(fs::path(pasta), erro);
    if (pasta.empty() || !fs::is_directory(fs::path(pasta), erro))
        throw ECobException("Diretório inválido:\r\n" + pasta);
}

std::string CobCaminho(std::string_view pasta, std::string_view nome)
{
    std::string caminho(pasta);
    // Examples: ("a", "b") gives "a/b", ("a/", "b") gives "a/b", and ("", "b") gives "b".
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
    // Binary mode, so the bytes reach the file unchanged, CR LF included.
    FArquivo = std::fopen(FTemporario.c_str(), "wb");
    if (FArquivo == nullptr)
        Falha();
}

TCobArquivoEmGravacao::~TCobArquivoEmGravacao()
{
    // FArquivo is null after a failed open or after Concluir, so neither a completed file nor a
    // missing temporary is touched here.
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
    // FArquivo is cleared before anything can throw, so the destructor never closes this handle a
    // second time, even when Falha raises below.
    std::FILE* arquivo = std::exchange(FArquivo, nullptr);
    std::error_code erro;
    // fclose flushes the stdio buffer, so a failure here means some bytes may never have reached
    // the disk; the temporary is dropped and the final file is left untouched.
    if (arquivo == nullptr || std::fclose(arquivo) != 0) {
        fs::remove(fs::path(FTemporario), erro);
        Falha();
    }
    // rename replaces an existing file at FCaminho, so the final name holds either the old content
    // or the whole new content.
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

TCobArquivoMapeado::TCobArquivoMapeado(const std::string& caminho)
{
    if (!CobArquivoExiste(caminho))
        throw ECobException("Arquivo não encontrado:\r\n" + caminho);
    const int descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat estado = {};
    const bool aberto = descritor >= 0 && ::fstat(descritor, &estado) == 0;
    FTamanho = aberto ? static_cast<std::size_t>(estado.st_size) : 0;
    // mmap rejects a length of zero, so an empty file is not mapped: FBytes stays null, FTamanho
    // is 0 and Bytes() is an empty view. MAP_POPULATE reads the pages in up front.
    void* mapa = aberto && FTamanho > 0 ? ::mmap(nullptr, FTamanho, PROT_READ,
                                                 MAP_PRIVATE | MAP_POPULATE, descritor, 0)
                                        : nullptr;
    // The mapping stays valid after its descriptor is closed, so the descriptor is closed here on
    // every path.
    if (descritor >= 0)
        ::close(descritor);
    if (!aberto || mapa == MAP_FAILED)
        throw ECobException("Não foi possível ler o arquivo:\r\n" + caminho);
    FBytes = static_cast<const char*>(mapa);
}

TCobArquivoMapeado::~TCobArquivoMapeado()
{
    // FBytes is null only for an empty file, which was never mapped.
    if (FBytes != nullptr)
        ::munmap(const_cast<char*>(FBytes), FTamanho);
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
        // The line ends at the next LF, or at the end of the text when there is none.
        const char* ate = lf != nullptr ? lf : fim;
        const auto* cr = static_cast<const char*>(
            std::memchr(inicio, '\r', static_cast<std::size_t>(ate - inicio)));
        // A CR before that LF ends the line earlier. For "AB\r\nCD" the first line is "AB".
        if (cr != nullptr)
            ate = cr;
        linhas.emplace_back(inicio, static_cast<std::size_t>(ate - inicio));
        // A last line with no terminator ends the loop here. A final terminator instead leaves
        // inicio equal to fim, so no empty last line is added.
        if (ate == fim)
            break;
        // CR LF is skipped as one unit; a lone CR or LF is skipped alone. For example, "A\r\rB"
        // yields "A", "", "B".
        inicio = ate + ((*ate == '\r' && ate + 1 < fim && ate[1] == '\n') ? 2 : 1);
    }
    return linhas;
}
