// Stand-in for libFuzzer's driver in builds without it: runs the target once on every file of
// the folders and files given, so the seed corpus and the inputs of past findings stay tests.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace {

void Executa(const std::filesystem::path& arquivo)
{
    std::ifstream entrada(arquivo, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(entrada)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t executados = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path caminho(argv[i]);
        if (std::filesystem::is_directory(caminho)) {
            for (const auto& item : std::filesystem::recursive_directory_iterator(caminho)) {
                if (item.is_regular_file()) {
                    Executa(item.path());
                    ++executados;
                }
            }
        } else {
            Executa(caminho);
            ++executados;
        }
    }
    std::printf("%zu entradas executadas\n", executados);
    return executados > 0 ? 0 : 1;
}
