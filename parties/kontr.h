#pragma once
// The counterpart cards (Klient2.YY, Post2.YY): reading by code, the numbering of a new
// card, and the re-read and write of a card inside a posting. A counterpart's code is
// the record number of its card.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/posting.h"
#include "core/records/parties04.h"
#include "platform/fs/record_file.h"

namespace parties {

// Which file of cards: suppliers (Post2.YY, PathPost) or clients (Klient2.YY, PathKli).
enum class Party { Supplier, Client };

// The kind number of the statistics chains and account cards: 1 clients, 0 suppliers.
inline std::int16_t kindOf(Party p) { return p == Party::Client ? 1 : 0; }

// Codes from 30 000 on are markers of the documents (production, write-off…), so a card
// is numbered 29 999 at most.
inline constexpr std::int32_t kMaxKontrKod = 29999;

// The working year's file of cards of the kind, counting whole records only.
fs::RecordFile<rec::Kontragent> kontrFile(Party p);

// Every card of the kind in one read, in record order (element i holds code i + 1);
// a torn last record is left out; a missing file reads as empty; a file that is there
// and cannot be read throws fs::Unreadable.
std::vector<rec::Kontragent> loadKontr(Party p);

// The card of code `kod`; nullopt when the file holds no such record.
std::optional<rec::Kontragent> readKontr(Party p, std::int32_t kod);

// The one check of a counterpart card a posting writes: throws core::DamagedRecord naming
// card `kod` of `file` as the user knows it ("клиент «Иванов И.И.» (запись № 5)") when
// it cannot be reckoned with (core::reckons: a saldo at the bottom of the money range,
// which has no opposite, among its declarations).
void requireCardReckons(Party p, const std::string& file, std::int32_t kod, const rec::Kontragent& card);
// For a posting's pre-flight: the card of code `kod` as stored now, checked as the
// posting will write it (requireCardReckons, which throws core::DamagedRecord); nullopt
// when the file holds no such card.
std::optional<rec::Kontragent> readReckonedKontr(Party p, std::int32_t kod);

// The number a new card takes in `f`: the first card, in record order, that is deleted
// (DataUdal > 0) and whose DataOper lies in a calendar year before the year of
// `workDate`; when none is, the number after the last whole record. Reads the file
// block by block and looks only at the two dates.
std::int64_t newKontrKod(const fs::RecordFile<rec::Kontragent>& f, double workDate);

// The result of a store that runs as one posting with the lock taken there
// (core::runPosting).
enum class Zapis {
  Saved,
  Cancelled,  // the user gave up waiting for the posting lock: nothing written
  Full,       // no number left for a new card (see kMaxKontrKod): nothing written
  Refused,    // the card changed cannot be reckoned with: nothing written
  Failed,     // a read or a write failed: nothing written
};

struct KontrZapis {
  Zapis zapis = Zapis::Cancelled;
  rec::Kontragent card;  // the card as written
  // What to tell for Full ("Достигнуто наибольшее число карточек (29999). …"), for
  // Refused (the card named: "… Операция не проведена.") and for Failed ("Не удалось
  // записать карточку." with the reason).
  std::optional<core::Notice> notice;
};

// Stores a new card: numbers it (newKontrKod with the working date), sets Kod to the
// number and writes it there, whole.
KontrZapis AddKontr(Party p, rec::Kontragent card);

// A card as a window read it: none when the file did not hold it.
using CardAsRead = std::optional<rec::Kontragent>;

// Changes card `kod`: reads it afresh under the lock, lets `change` alter it and writes it
// back (UpdateKontr). `change` gets the card only: the values it puts in are the caller's.
// The card must still read as `asRead` (the card as the window read it in an earlier
// hold), or the change is refused by core::changedMeanwhile naming the card and nothing
// is written; the figures postings write (rec::ownHold: the saldo, the sums, the markup,
// the date of the last operation, the head of its statistics) are taken as they are now.
// The card comes back as written, its bytes as stored.
KontrZapis ChangeKontr(Party p, std::int32_t kod, const std::function<void(rec::Kontragent&)>& change,
                       const CardAsRead& asRead);
// Under the caller's posting lock, before anything is written: the one refusal of
// core::changedMeanwhile naming card `kod` when it no longer reads as `asRead` (changed,
// deleted or another put under its code meanwhile), with the figures postings write taken
// as now, as ChangeKontr holds it; none while it does.
std::optional<core::Notice> cardChangedMeanwhile(Party p, std::int32_t kod, const CardAsRead& asRead);
// The same inside the writes of a posting: throws core::Refused with that refusal.
void refuseIfCardChanged(Party p, std::int32_t kod, const CardAsRead& asRead);

// Runs `writes` as one posting with the lock taken there; a failure is told as
// "Не удалось записать " + `what` + "." with the reason. For the stores of the cards.
core::PostingOutcome kontrPosting(std::string_view what, const core::Preflight& preflight, const core::Writes& writes);

// Inside the caller's posting lock: reads card `kod` afresh, lets `change` alter it and
// writes it back at its code; returns the card as written. What other workstations
// posted since the caller last read the card stays. Throws core::DamagedRecord naming the
// card when it cannot be reckoned with (core::reckons) or `change` takes a figure of it out of the money
// range (the posting frame refuses the posting with it: "… Операция не проведена."),
// base::VbError(63) when the file holds no card of that code, base::VbError when the
// write fails.
rec::Kontragent UpdateKontr(Party p, std::int32_t kod, const std::function<void(rec::Kontragent&)>& change);

}  // namespace parties
