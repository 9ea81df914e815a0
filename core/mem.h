#pragma once
// The workstation's options file Mem.dat (program folder): one 16-bit option per
// record, numbered by rec::NomMem; -1 when the option is set, 0 when it is clear.
#include <cstdint>

namespace core {

// Option `nomMem` as stored. A record the file does not hold whole (a missing or short
// file) reads as 0; reading creates no file.
std::int16_t ReadMem(std::int16_t nomMem);
// Stores option `nomMem`: -1 when `set`, 0 otherwise; the file is created when missing.
// Throws base::VbError when it cannot be written.
void WriteMem(std::int16_t nomMem, bool set);

}  // namespace core
