#pragma once
// The links between certificates and goods items (TowSert2.dat): a link is a slot of 12
// bytes holding its own number, the certificate code and the goods code; a free slot holds
// its number and two zeros. New links take the first free slot, the file never shrinks.
//
// Every change runs as one posting (runStore). What the window read in an earlier hold (the
// certificate it links goods to, the slot it frees) is held to that under the change's
// hold by the one check of core::changedMeanwhile, so that a link or a certificate another
// workstation wrote meanwhile is never freed or overwritten; the free slot a new link
// takes is looked for under the hold.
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
  Stale,       // the certificate (adding) or the slot (removing) changed elsewhere (told by the notice)
  TowDeleted,  // the goods item is marked deleted ("*")
  TowMissing,  // the goods file holds no such item
  Present,     // the certificate holds the goods item already
  Failed,      // a read or a write failed: nothing written (see SvyazResult::notice)
};

struct SvyazResult {
  Svyaz itog = Svyaz::Cancelled;
  rec::TowSert link;  // the slot as written
  // Stale: the refusal of core::changedMeanwhile naming what changed; Failed: "Не удалось
  // записать товары сертификата." with the reason.
  std::optional<core::Notice> notice;
};

// Links goods item `tow` to the certificate of record `sert`, which must still read as the
// window loaded it (`loaded`, sertAsLoaded); a certificate without a number is no
// certificate to link to (std::invalid_argument). Under the lock the goods record and
// the links are read afresh.
SvyazResult addTowSert(std::int32_t sert, const rec::Sertif& loaded, std::int32_t tow);

// Frees slot `nom` (its record number) while it still reads as the window read it
// (`link`); `what` names it for the user ("товар «Вода Родник» сертификата № A1").
SvyazResult deletTowSert(std::int64_t nom, const rec::TowSert& link, const std::string& what);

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
