#pragma once

#include <string_view>
#include <vector>

// Interleaved 2 of 5, the symbology of the bank-slip barcode: the elements of a symbol as
// alternating bars and spaces, starting with a bar; true marks a wide element. Includes the start
// (narrow bar, space, bar, space) and stop (wide bar, narrow space, narrow bar) patterns.
// Raises ECobException unless the text is an even number of digits.
std::vector<bool> ElementosI25(std::string_view digitos);
