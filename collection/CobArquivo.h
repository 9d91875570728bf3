#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// File services of the remittance and return files.

// Creates the folder and its missing parents; raises "Diretório inválido:\r\n<folder>" when it
// still does not exist.
void CobForcarDiretorio(const std::string& pasta);
// Folder + "/" + name (no separator added when the folder is empty or already ends with one).
std::string CobCaminho(std::string_view pasta, std::string_view nome);
bool CobArquivoExiste(const std::string& caminho);
// Writes the bytes, replacing an existing file only once all of them are on disk; raises
// ECobException when it cannot (the previous file, if any, is then left as it was).
void CobGravarArquivo(const std::string& caminho, std::string_view conteudo);

// A file written piece by piece beside its final name ("<path>.tmp") and renamed over it by
// Concluir once whole: a failure half-way, or an object destroyed before Concluir, never leaves
// a truncated file under the final name. Raises "Não foi possível gravar o arquivo:\r\n<path>".
class TCobArquivoEmGravacao
{
public:
    explicit TCobArquivoEmGravacao(std::string caminho);
    TCobArquivoEmGravacao(const TCobArquivoEmGravacao&) = delete;
    TCobArquivoEmGravacao& operator=(const TCobArquivoEmGravacao&) = delete;
    ~TCobArquivoEmGravacao();

    void Gravar(std::string_view bytes);
    void Concluir();

private:
    [[noreturn]] void Falha();

    std::string FCaminho;
    std::string FTemporario;
    std::FILE* FArquivo = nullptr;
};
// A file's bytes, mapped read-only into memory for as long as the object lives: a return file is
// read where the system keeps it, without copying it into memory of our own first. Raises
// "Arquivo não encontrado:\r\n<path>" when it does not exist and "Não foi possível ler o
// arquivo:\r\n<path>" when it cannot be read.
class TCobArquivoMapeado
{
public:
    explicit TCobArquivoMapeado(const std::string& caminho);
    TCobArquivoMapeado(const TCobArquivoMapeado&) = delete;
    TCobArquivoMapeado& operator=(const TCobArquivoMapeado&) = delete;
    ~TCobArquivoMapeado();

    std::string_view Bytes() const { return {FBytes, FTamanho}; }

private:
    const char* FBytes = nullptr;
    std::size_t FTamanho = 0;
};
// Lines split at CR, LF or CR LF; a final line end does not make an empty last line. The lines
// are views into `texto`, which must outlive them.
std::vector<std::string_view> CobDividirLinhas(std::string_view texto);
