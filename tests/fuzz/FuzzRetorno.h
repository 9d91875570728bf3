#pragma once

#include "collection/CobTipos.h"

#include <cstddef>
#include <cstdint>

// Reads the bytes as a Caixa return file the way the application does (beneficiary taken from
// the file). A refusal is an ECobException; anything else (another exception, a crash, undefined
// behaviour, a title holding broken UTF-8) is a finding and aborts. Returns -1 when the bytes did
// not reach the reader of `layout`, so the fuzzer keeps only inputs that exercise it.
int FuzzLerRetorno(const std::uint8_t* dados, std::size_t tamanho, TCobLayoutRemessa layout);
