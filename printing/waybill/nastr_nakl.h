#pragma once
// The waybill print settings of the workstation: PrintPri.con (receipt notes) and
// PrintRas.con (dispatch notes) in the program folder, each holding one NastrNakl
// record of 535 bytes as record 1.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/printing09.h"

namespace printing {

inline constexpr char kPrintPri[] = "\\PrintPri.con";
inline constexpr char kPrintRas[] = "\\PrintRas.con";

// The settings file of a document family: RasxDoc 0 receipts, any other value
// dispatches (a full path in the program folder).
std::string nastrNaklPath(std::int16_t rasxDoc);

// True when the file at `path` holds a whole record 1. A missing file and one
// shorter than a record (torn or emptied by a crash) count as missing.
bool nastrNaklPresent(const std::string& path);

// Record 1 of the settings file at `path`; nullopt when it counts as missing or
// cannot be read. Never creates the file.
std::optional<rec::NastrNakl> readNastrNakl(const std::string& path);

// Writes `r` as record 1 of the file at `path` through a temporary file renamed into
// place, so the file holds either the old settings or the new ones; whole records
// after the first are kept. Throws base::VbError when it cannot be written, and
// fs::Unreadable when the file is there and cannot be read (it is then left as it is).
void writeNastrNakl(const std::string& path, const rec::NastrNakl& r);

}  // namespace printing
