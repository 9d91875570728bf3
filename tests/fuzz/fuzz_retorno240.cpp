// libFuzzer target: Caixa CNAB 240 return files.
#include "tests/fuzz/FuzzRetorno.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    return FuzzLerRetorno(dados, tamanho, c240);
}
