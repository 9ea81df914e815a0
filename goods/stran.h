#pragma once
// The country dictionary Stran.dat of the database folder (SprNaz records, the code of a
// country = its record number), as the receipt window and the stock window's batch card
// add and rename countries.
// Both writes run under the posting lock, the record of a new country at the file's
// whole records + 1 read there, so two workstations adding at once take two codes and
// both names stay.
#include <cstdint>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/notice.h"
#include "core/records/core01.h"

namespace goods {


enum class StranItog {
  Done,         // written
  LockRefused,  // the user gave up waiting for the lock; nothing written
  BadText,      // the name holds characters the file cannot store; nothing written
  Full,         // the dictionary holds 32 767 countries; nothing written
  Changed,      // the country is no longer as the window read it: renamed, or the file
                // cut, on another workstation meanwhile (told by `notice`); nothing written
  Failed,       // the file could not be written; nothing written
};

struct StranOtvet {
  StranItog itog = StranItog::Failed;
  std::int16_t Kod = 0;  // the country written
  std::string message;   // the failure's text for Failed
  std::optional<core::Notice> notice;  // the refusal of Changed (core::changedMeanwhile)
  rec::SprNaz stored;    // the country as written
};

// A new country named `naz` (cut to 30 characters).
StranOtvet addStran(const std::string& naz);
// Country `kod` renamed to `naz` (cut to 30 characters), only while its record reads as
// `asRead`, the country as the window read it.
StranOtvet renameStran(std::int16_t kod, const rec::SprNaz& asRead, const std::string& naz);
// Tells the user why nothing was written (silent for Done and LockRefused).
void tellStran(const StranOtvet& o);

}  // namespace goods
