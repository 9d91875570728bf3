#pragma once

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
// The whole file in one read, with room for a quarter more (to convert it in place); raises
// "Arquivo não encontrado:\r\n<path>" when it does not exist.
std::string CobLerArquivo(const std::string& caminho);
// Lines split at CR, LF or CR LF; a final line end does not make an empty last line. The lines
// are views into `texto`, which must outlive them.
std::vector<std::string_view> CobDividirLinhas(std::string_view texto);
