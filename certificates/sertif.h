#pragma once
// The certificates of conformity on disk: Sertif2.dat (one record per certificate, code =
// record number, a blank number marks a free record), the links TowSert2.dat, and the three
// dictionaries of the certificate card (Post.ser, Zawod.ser, Organ.ser).
//
// Reading creates no file: a missing file reads as empty and is created by its first write.
// Counts are of whole records only. Every store runs as one posting (core::runPosting) with
// the lock taken there: its checks read what it changes under the lock and refuse with the
// store's itog (nothing written; the window tells it), its writes follow and are committed.
// A refused lock writes nothing; a failed read or write undoes the whole posting and comes
// back as Failed with the notice to tell.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/notice.h"
#include "core/store_posting.h"
#include "core/records/certs20.h"
#include "core/records/core01.h"
#include "platform/fs/record_file.h"

namespace certificates {

inline constexpr std::size_t kNomLen = 20;      // Sertif.Nom as stored
inline constexpr std::size_t kNomListLen = 10;  // Sertif.NomList
inline constexpr std::size_t kNomTyped = 40;    // what the number box accepts
inline constexpr std::size_t kSprNazLen = 30;   // SprNaz.Naz
// Dictionary codes are 16-bit in the certificate: at most this many entries.
inline constexpr std::int32_t kMaxSpr = 32767;

// The dictionaries, numbered as the card's frames: 0 suppliers, 1 manufacturers,
// 2 standardisation bodies.
inline constexpr int kSprCount = 3;
std::string sprPath(int i);  // Post.ser, Zawod.ser, Organ.ser

fs::RecordFile<rec::Sertif> sertifFile();
fs::RecordFile<rec::TowSert> towSertFile();
fs::RecordFile<rec::SprNaz> sprFile(int i);

// Every record in one read, in record order (element k holds record k + 1); a missing
// file reads as empty, one that is there and cannot be read throws fs::Unreadable.
std::vector<rec::Sertif> loadSertif();
// At most kMaxSpr entries; read as loadSertif.
std::vector<rec::SprNaz> loadSpr(int i);

// True for a free record: its number is blank.
bool isFree(const rec::Sertif& s);
// The number as the duplicate test compares it: as it is stored (the first 20 characters),
// trimmed and upper-cased.
std::string nomKey(std::string_view number);
// A record with its text fields blank, as a new record is written.
rec::Sertif newSertif();
// The record as it reads back once written (texts cut to their widths).
rec::Sertif asStored(const rec::Sertif& s);

enum class Itog {
  Saved,
  Cancelled,  // the user gave up waiting for the posting lock
  Stale,      // the certificate is no longer as loaded: changed or deleted elsewhere (told by the notice)
  Duplicate,  // a certificate with that number exists (kod names it)
  Full,       // the dictionary holds kMaxSpr entries
  Missing,    // no such dictionary entry in the file
  Failed,     // a read or a write failed: nothing written (see Result::notice)
};

struct Result {
  Itog itog = Itog::Cancelled;
  std::int32_t kod = 0;             // the record written, or the duplicate found
  rec::Sertif sertif;               // the certificate as written
  std::vector<rec::SprNaz> spr;     // a new dictionary entry: the whole dictionary as written
  // Failed: "Не удалось записать сертификат." ("... справочник.") with the reason.
  std::optional<core::Notice> notice;
};

// Runs a store of the certificates as one posting with the lock taken there
// (core::runStore): `checks` reads and answers the itog of a refusal (nothing written) or
// nothing, `writes` writes and fills `out`. The answer is `out` with the itog Cancelled
// for a lock the user gave up, the refusal's itog, Failed (with the notice "Не удалось
// записать " + `what` + "." and the reason), or as `writes` left it.
template <class R, class I>
R posted(const char* what, const std::function<std::optional<I>()>& checks, const core::Writes& writes, R& out) {
  std::optional<I> refused;
  const core::PostingOutcome p = core::runStore<I>("Внимание!", checks, writes, refused, core::saveFailureOf(what));
  switch (p.kind) {
    case core::PostingOutcome::Kind::NoLock: out.itog = I::Cancelled; break;
    case core::PostingOutcome::Kind::Refused: out.itog = *refused; break;
    case core::PostingOutcome::Kind::Failed:
      out.itog = I::Failed;
      out.notice = p.notice;
      break;
    case core::PostingOutcome::Kind::Stored: break;
  }
  return out;
}

// The certificate of record `nom` as the window loaded it (`loaded`), for the one check
// under the hold of a write that changes it or links goods to it (core::changedMeanwhile):
// the whole record must read so. Named "сертификат № <its number>".
core::AsRead sertAsLoaded(std::int32_t nom, const rec::Sertif& loaded);

// Writes the certificate of record `nom` with the fields of `card` (Kod stays as stored),
// only while the record reads as `loaded`, the certificate as the window loaded it:
// otherwise Stale with the refusal of core::changedMeanwhile naming it in the notice. A
// certificate written into a free record starts without goods: the links still naming
// it are freed.
Result saveSert(std::int32_t nom, const rec::Sertif& loaded, rec::Sertif card);

// A new certificate: refused while a certificate of the file has the same number
// (nomKey); otherwise written into the first free record, or appended, with Kod = its
// record number. The links still naming a reused record are freed.
Result saveNewSert(const rec::Sertif& card);

// Deletes the certificate of record `nom` while it reads as `loaded` (as saveSert): every
// link naming it becomes a free slot, the record is blanked keeping Kod.
Result deletSert(std::int32_t nom, const rec::Sertif& loaded);

// Appends an entry to dictionary i under the lock, numbered from the file as it is now.
// Saved: kod is the new code and spr the whole dictionary read then, the new entry last.
Result addSpr(int i, const std::string& name);

// Renames entry `kod` of dictionary i under the lock, only while it reads as `loaded`, the
// entry as the window read it: otherwise Stale with the refusal of core::changedMeanwhile
// naming it in the notice. Saved: spr holds the entry as written.
Result renameSpr(int i, std::int32_t kod, const rec::SprNaz& loaded, const std::string& name);

}  // namespace certificates
