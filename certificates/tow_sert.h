#pragma once
// The links between certificates and goods items (TowSert2.dat): a link is a slot of 12
// bytes holding its own number, the certificate code and the goods code; a free slot holds
// its number and two zeros. New links take the first free slot, the file never shrinks.
//
// Every change runs as one posting (runStore) and re-reads what it changes under the lock,
// so that a link another workstation made meanwhile is never freed or overwritten.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "certificates/sertif.h"
#include "core/records/certs20.h"

namespace certificates {

// Every slot of the link file in record order (element k holds record k + 1); a missing
// file reads as empty, one that is there and cannot be read throws fs::Unreadable.
std::vector<rec::TowSert> loadTowSert();

enum class Svyaz {
  Saved,
  Cancelled,   // the user gave up waiting for the posting lock
  Stale,       // the certificate (adding) or the slot (removing) changed elsewhere
  TowDeleted,  // the goods item is marked deleted ("*")
  TowMissing,  // the goods file holds no such item
  Present,     // the certificate holds the goods item already
  Failed,      // a read or a write failed: nothing written (see SvyazResult::notice)
};

struct SvyazResult {
  Svyaz itog = Svyaz::Cancelled;
  rec::TowSert link;  // the slot as written
  // Failed: "Не удалось записать товары сертификата." with the reason.
  std::optional<core::Notice> notice;
};

// Links goods item `tow` to the certificate of record `sert`, which must still hold the
// number `loadedNom` the window loaded (and not be free). Under the lock the certificate,
// the goods record and the links are read afresh.
SvyazResult addTowSert(std::int32_t sert, const std::string& loadedNom, std::int32_t tow);

// Frees the slot of `link` while it still holds link.Sert and link.Tow.
SvyazResult deletTowSert(const rec::TowSert& link);

// The certificates of goods item `tow`, in file order, as the chooser lists them. Links
// naming certificate 0 or a certificate beyond Sertif2.dat as it is counted now, and a
// link repeating the first listed certificate, are freed under the lock (each slot only
// while it still holds what was read); a refused lock frees nothing.
struct KodSert {
  std::vector<std::int32_t> kods;
  int beeps = 0;  // slots whose own number is wrong, repeated links
};
KodSert zagrKodSert(std::int32_t tow);

}  // namespace certificates
