#include "stock/card_post.h"

#include <bit>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/damaged_fields.h"
#include "core/store_posting.h"
#include "goods/towar.h"
#include "platform/base/error.h"
#include "platform/fs/record_file.h"

namespace stock {
namespace {

constexpr char kTitle[] = "Внимание!";
constexpr char kReserveOnly[] = "Записан только резерв («Отложено»); остальные изменения карточки не записаны.";

// The card's values put into batch `p`; the reserve and the price in conventional units
// only when `typed` (and the user edited them).
// The reserve typed on card `c` as it is stored: below 0 as 0.
rec::Cy typedReserve(const BatchCard& c) { return c.rezerv->ticks < 0 ? rec::Cy{} : *c.rezerv; }

void putCard(const BatchCard& c, rec::Partija& p, bool typed) {
  if (typed && c.rezerv) p.Rezerv = typedReserve(c);
  if (c.rounding) p.Ostatok = rec::OkrugCy(p.Ostatok, 3);
  if (c.stran) p.Stran = *c.stran;
  p.TamDekl = c.tamDekl;
  if (typed && c.zenOtpWal) p.ZenOtpWal = *c.zenOtpWal;
  if (c.stel) p.Stel = *c.stel;
  if (c.pol) p.Pol = *c.pol;
  if (c.mest) p.Mest = *c.mest;
  p.SrokGodn = c.srokGodn;
}

// Whether the card edits figure `name` of a batch, and the user typed it anew in `c`.
bool typedAnew(const BatchCard& c, std::string_view name) {
  return (name == "Rezerv" && c.rezerv) || (name == "ZenOtpWal" && c.zenOtpWal);
}

// The batch `p` (as stored, damaged) with only the reserve the user typed anew on card
// `c`, when that is a write the card may make of it: a reserve is the user's to set by
// hand, also on a batch whose damaged figures the card does not edit (a reserve no
// document holds is otherwise held for good), as long as the write damages no figure anew.
std::optional<rec::Partija> reserveOnly(const rec::Partija& p, const BatchCard& c) {
  if (!c.rezerv || c.rounding) return std::nullopt;
  rec::Partija q = p;
  q.Rezerv = typedReserve(c);
  if (!rec::damagedOnlyAsRead(q, p)) return std::nullopt;
  return q;
}

// The batch as the card read it, for the check under the save's hold: what postings move
// of it (rec::ownHold) is read as it is now, but for the reserve when the user typed it;
// everything else the card showed is held to what was read.
void heldAsRead(const BatchCard& c, core::AsRead& read) {
  std::vector<std::string_view> writes;
  if (c.rezerv) writes.push_back("Rezerv");
  read.held(c.sklad, c.filled.Kod, c.filled, core::batchName(c.filled.Kod), writes);
}

// A record as it reads back once written (its bytes as read refreshed).
template <class T>
T asStored(const T& r) {
  std::uint8_t b[T::kSize];
  r.encode(b);
  return T::decode(b);
}

}  // namespace

bool cardMayPutRight(const rec::Partija& p, float kurs) {
  BatchCard typed;
  typed.rezerv = rec::Cy{};
  typed.zenOtpWal = 0;
  typed.kurs = kurs;
  return putsRight(p, typed);
}

bool putsRight(const rec::Partija& p, const BatchCard& c) {
  for (const std::string_view name : core::wrongFields(p))
    if (!typedAnew(c, name)) return false;
  rec::Partija untyped = p, stored = p;
  putCard(c, untyped, false);
  putCard(c, stored, true);
  return cardDamage(untyped, c.kurs) && !cardDamage(stored, c.kurs);
}

CardSums cardSums(const rec::Partija& p) {
  // Each figure alone: one beyond the money range leaves the others shown.
  const auto reckoned = [](const auto& figure) -> std::optional<rec::Cy> {
    try {
      return figure();
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      return std::nullopt;
    }
  };
  return CardSums{reckoned([&] { return rec::OkrugCy(rec::mulCy(p.ZenPrix, p.KolPrix), 2); }),
                  reckoned([&] { return rec::OkrugCy(rec::mulCy(p.ZenOtp - p.ZenPrix, p.KolPrix), 2); }),
                  reckoned([&] { return rec::OkrugCy(rec::mulCy(p.ZenOtp - p.ZenPrix, p.Ostatok), 2); })};
}

std::optional<core::Damage> cardDamage(const rec::Partija& p, float kurs) {
  if (const std::optional<core::Damage> d = core::damageOf(p)) return d;
  if (!core::batchReckons(p, static_cast<double>(kurs))) return core::Damage::Range;
  return std::nullopt;
}

BatchSave SaveBatchCard(const BatchCard& c) {
  BatchSave o;
  const std::int16_t kod = c.filled.Kod;
  const fs::RecordFile<rec::Partija> f(c.sklad);
  rec::Partija& p = o.batch;
  std::optional<rec::Partija> onlyReserve;  // a damaged batch whose reserve alone is written
  core::Damage damage = core::Damage::Range;
  const auto refused = [&](BatchSave::Refusal why, std::string text, ui::Icon icon) {
    o.refusal = why;
    return core::Notice{std::move(text), icon, kTitle};
  };
  const auto preflight = [&]() -> std::optional<core::Notice> {
    // What the card showed and the user may have changed reads as it did, or nothing
    // is written: the batch changed, deleted or put under its number meanwhile.
    std::optional<rec::Partija> now;
    if (kod >= 1 && kod <= f.count()) now = f.read(kod);
    core::AsRead read;
    heldAsRead(c, read);
    if (std::optional<core::Notice> changed = core::changedMeanwhile(read)) {
      o.refusal = BatchSave::Refusal::Changed;
      if (now) p = *now;
      o.gone = !now;
      return changed;
    }
    p = *now;
    // A batch damaged as stored is not written over, its figures carried on, unless the
    // figures the user typed anew put it right.
    std::optional<core::Damage> d = cardDamage(p, c.kurs);
    if (!d) d = c.damaged;
    if (d && !putsRight(p, c)) {
      // Its reserve typed anew is still written, and nothing else of the card.
      onlyReserve = reserveOnly(p, c);
      if (!onlyReserve)
        return refused(BatchSave::Refusal::Damaged,
                       core::damagedText(c.sklad, core::batchName(kod), "Ничего не записано.", *d), ui::Icon::Warning);
      damage = *d;
    }
    return std::nullopt;
  };
  const auto writes = [&] {
    if (onlyReserve) {
      p = *onlyReserve;
      f.writeDamagedAsRead(kod, p);  // its damaged figures stay as they were read
      p = asStored(p);
      return;
    }
    putCard(c, p, true);
    f.write(kod, p);
    p = asStored(p);
  };
  o.posting = core::runPosting(kTitle, preflight, writes, core::saveFailureOf("партию"));
  o.reserveOnly = onlyReserve && o.posting.stored();
  if (o.reserveOnly && !o.posting.notice)
    o.posting.notice = core::Notice{core::damagedText(c.sklad, core::batchName(kod), kReserveOnly, damage),
                                    ui::Icon::Info, kTitle};
  return o;
}

PlaceSave SaveMainPlace(const std::string& towar, const rec::Partija& batch, const std::optional<rec::Towar>& asRead) {
  PlaceSave o;
  const fs::RecordFile<rec::Towar> f(towar);
  const auto preflight = [&]() -> std::optional<core::Notice> {
    if (batch.Tow < 1 || batch.Tow > f.count())
      return core::Notice{"Товар " + std::to_string(batch.Tow) + " не найден в справочнике товаров. Ничего не записано.",
                          ui::Icon::Error, kTitle};
    // The item reads as the window read it (what postings move of it aside), or its place
    // set meanwhile elsewhere, or the item changed or replaced, is not written over.
    core::AsRead read;
    if (asRead)
      read.held(towar, batch.Tow, *asRead, goods::towarName(*asRead));
    else
      read.record(towar, rec::Towar::kSize, batch.Tow, std::nullopt, "товар № " + std::to_string(batch.Tow));
    std::optional<core::Notice> changed = core::changedMeanwhile(read);
    if (changed) {
      o.changed = true;
      o.goods = f.read(batch.Tow);
    }
    return changed;
  };
  const auto writes = [&] {
    o.goods = f.read(batch.Tow);
    o.goods.Stel = batch.Stel;
    o.goods.Pol = batch.Pol;
    o.goods.Mest = batch.Mest;
    f.write(batch.Tow, o.goods);
    o.goods = asStored(o.goods);
  };
  o.posting = core::runPosting(kTitle, preflight, writes, core::saveFailureOf("место хранения товара"));
  return o;
}

}  // namespace stock
