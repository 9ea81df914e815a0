#pragma once
// The postings of the stock window's batch card: the save of a batch's own values and the
// copy of its storage place into its goods item as the item's main one. Each runs as one
// posting (core::runPosting) with the lock taken there, takes the card's values as plain
// data and shows nothing: what the user is told comes back in its outcome.
#include <cstdint>
#include <optional>
#include <string>

#include "core/damaged.h"
#include "core/posting.h"
#include "core/records/codec.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"

namespace stock {

// The figures the batch card reckons of a batch beside its own, each rounded to kopecks:
// the sum of its receipt at its purchase price, the markup over its receipt and the
// markup over its remainder. A figure of a sound batch that would leave the money range
// is none: the card shows core::kTotalBeyondRange in its place and names no batch.
struct CardSums {
  std::optional<rec::Cy> sumPrix, nacenPrix, nacenOst;
};
// The card's sums of `p`.
CardSums cardSums(const rec::Partija& p);

// How batch `p` is damaged for the card at the window's rate `kurs`: by its own
// declaration (core::damageOf), or a figure of its own the window reckons cannot be
// (core::batchReckons), as the window's list names it. None for a sound batch, however
// large the sums the card reckons of it (cardSums). The card shows a damaged batch's own
// figures as stored, names it and reckons nothing from it; its save refuses it unless
// the card puts it right (putsRight).
std::optional<core::Damage> cardDamage(const rec::Partija& p, float kurs);

// The card's values as the user left them. A value the user did not edit is absent and
// the stored one stays.
struct BatchCard {
  std::string sklad;     // the stock file the window shows
  rec::Partija filled;   // the batch as the card was filled (its record number is Kod)
  std::optional<std::int16_t> stran;  // the chosen country (none chosen: the stored one)
  std::string tamDekl;                // the customs declaration as typed
  std::optional<rec::Cy> rezerv;      // the reserve, when edited (below 0 is stored as 0)
  std::optional<float> zenOtpWal;     // the price in conventional units, when edited
  std::optional<std::int16_t> stel, pol, mest;  // the storage place; beyond 16 bits absent
  double srokGodn = 0;                // the sell-by date (0 none)
  bool rounding = false;              // the administrator's rounding of the remainder to 3 decimals
  float kurs = 0;                     // the window's rate, at which cardDamage tells a damaged batch
  // How the card found the batch damaged when it was filled (cardDamage).
  std::optional<core::Damage> damaged;
};

struct BatchSave {
  // Stored; NoLock (the user gave up waiting for the lock); Refused (see `refusal`, told
  // by the notice); Failed ("Не удалось записать партию." with the reason).
  core::PostingOutcome posting;
  enum class Refusal {
    None,
    Changed,   // the batch changed, deleted or put under its number since the fill: named
    Damaged,   // the card showed the batch as damaged, or it cannot be reckoned with as stored: named
  } refusal = Refusal::None;
  // The batch as written (its bytes as stored); when Changed, the batch the record holds
  // now as read under the lock (none when the file no longer holds the record: `gone`).
  rec::Partija batch;
  bool gone = false;
  // Only its reserve was written: the batch is damaged and the card puts it not right.
  bool reserveOnly = false;
};

// Saves the card's values into the batch's record, read again under the lock: the
// remainder and the reserve that other workstations' postings wrote stay unless the user
// rounded or edited them. Anything else of the batch the card showed (and the reserve
// when the user edited it) must read as at the fill (`filled`, its bytes as read), or
// the save is refused by core::changedMeanwhile naming the batch. A batch that cannot be reckoned with as stored (or that
// the card showed as damaged) is refused, named, and nothing is written over it, unless
// the card puts it right (putsRight) or the user typed its reserve anew: then the reserve
// alone is written, its damaged figures kept as read, and the batch is named with the
// words that nothing else of the card was written (an information notice).
BatchSave SaveBatchCard(const BatchCard& card);

// Whether the card's values put damaged batch `p` (as stored) right: each figure of its
// own with a sign its declaration does not allow is one the card edits and the user typed
// anew (the reserve, the price in conventional units); what the user typed is what makes
// the batch reckon (the card's other values alone leave it damaged); and the batch as it
// will be stored can be reckoned with (cardDamage at the card's rate). A batch damaged by
// a figure the card does not edit, or only by the window's totals, is not put right.
bool putsRight(const rec::Partija& p, const BatchCard& card);
// Whether damaged batch `p` is one the card may put right at the window's rate `kurs`: its
// reserve and its price in conventional units typed anew (as 0) would put it right.
bool cardMayPutRight(const rec::Partija& p, float kurs);

struct PlaceSave {
  // Stored; NoLock; Refused when the goods file holds no such item or it changed since the
  // window read it; Failed ("Не удалось
  // записать место хранения товара." with the reason).
  core::PostingOutcome posting;
  // The goods item as written (its bytes as stored); when it changed since the window read
  // it (`changed`), the item as it is now.
  rec::Towar goods;
  bool changed = false;
};

// Writes the storage place of `batch` into its goods item of the goods file `towar` (read
// again under the lock; no other field changes). The item must read as the window read it
// (`asRead`; none when the window did not hold it), but for what postings move of it
// (core::AsRead::held): changed, deleted or replaced meanwhile, the save is refused by
// core::changedMeanwhile naming the item and nothing is written.
PlaceSave SaveMainPlace(const std::string& towar, const rec::Partija& batch, const std::optional<rec::Towar>& asRead);

}  // namespace stock
