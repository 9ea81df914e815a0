#pragma once
// How a store of the goods catalogue's small dictionaries (groups, categories, units of
// measure) ended, as the windows that offer them read it.
#include <cstdint>
#include <string>

namespace goods {

inline constexpr std::int32_t kMaxKod = 32767;  // codes are 16-bit: at most this many records

// How an operation ended.
enum class Itog {
  Done,         // written; Otvet::Kod and Naz tell what
  Cancelled,    // the reply was empty, blanks only or ".." (or the user said Cancel)
  LockRefused,  // the user gave up waiting for the posting lock; nothing written
  Duplicate,    // a category of that name exists already; nothing written
  Full,         // the file holds 32 767 records already; nothing written
  BadText,      // the name holds characters the files cannot store; nothing written
  NotFound,     // the code names no record; nothing written
  Changed,      // another workstation changed or deleted the record meanwhile; nothing written,
                // Otvet::message tells it
  Failed,       // the file could not be read or written; the copy is unchanged
};

struct Otvet {
  Itog itog = Itog::Cancelled;
  std::int16_t Kod = 0;  // code of the record written
  std::string Naz;       // its name as typed (Done) — what the lists show
  std::int16_t Grup = 0; // a category's group as saved (saveKat, addKat)
  std::string message;   // the failure's text for Failed, the refusal's for Changed
};

}  // namespace goods
