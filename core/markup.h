#pragma once
// The markup in conventional units: how money goes to conventional units, and the yearly
// markup of the goods, their categories and groups (NacenWal of Towar6.YY, Kateg.YY and
// Grup.YY) that every sale adds and every client return takes back.
//
// Money goes to conventional units by one rule everywhere: the exact quotient by the
// rate, brought to four decimals with halves to even (rec::divCy). A sale and a whole
// return of its lines at the same rate therefore add and take back the very same
// figures, and the markup comes back to exactly what it was.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "platform/base/error.h"

namespace core {

// `amount` in conventional units at `rate`. Throws base::VbError(11) for a rate of 0 and
// base::VbError(6) when the result leaves the money range.
rec::Cy inWal(rec::Cy amount, rec::Cy rate);

// The markup of a note line in conventional units: (sale price - purchase price) x
// quantity, in conventional units at `rate` (four decimals, not rounded to kopecks).
rec::Cy markupWal(rec::Cy zenOtp, rec::Cy zenPrix, rec::Cy kol, rec::Cy rate);

// One line's markup in conventional units for goods item `tow`: positive for a sale,
// negative for a return.
struct GoodsMarkup {
  std::int32_t tow = 0;
  rec::Cy wal;
};

// The names a card is told by, what the user knows it as, with its record: "товар
// «Гречка» (запись № 3)", "категория «Крупа» (запись № 1)", "группа «Бакалея» (запись
// № 2)", "клиент «Иванов И.И.» (запись № 5)", "поставщик «ООО Альфа» (запись № 1)"; a
// card without a name is told by its record alone: "товар (запись № 3)".
std::string goodsCardName(const rec::Towar& t, std::int64_t kod);
std::string categoryCardName(const rec::TowKat& k, std::int64_t kod);
std::string groupCardName(const rec::TowGrup& g, std::int64_t kod);
std::string clientCardName(const rec::Kontragent& k, std::int64_t kod);
std::string supplierCardName(const rec::Kontragent& k, std::int64_t kod);

// The refusal of a posting that would write a card it cannot reckon with: the card
// named ("Не удается вычислить числа записи файла F: товар «Гречка» (запись № 3) — …
// запись повреждена. Операция не проведена."), the warning icon, the posting's title.
// Nothing failed to be written: the posting is refused, and undone whole.
[[noreturn]] void refuseCard(const std::string& file, const std::string& name, Damage damage);
// The refusal of a posting whose change would take a sound card out of the money range:
// the card named (outOfRangeText) and " Операция не проведена.", as refuseCard tells it.
[[noreturn]] void refuseChange(const std::string& file, const std::string& name);

// Runs `change` on `card`, a card of `file` told by `name` that a posting is about to
// write: a card that fails the record check (core::damageOf) refuses the posting
// (refuseCard); one whose figure `change` takes out of the money range refuses it by what
// the posting adds (outOfRangeText), the card being sound.
template <class T, class F>
void changeCard(const std::string& file, const std::string& name, const T& card, F&& change) {
  if (const std::optional<Damage> d = damageOf(card)) refuseCard(file, name, *d);
  try {
    change();
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    // The card reckoned as read: what the posting adds is refused, the card is sound.
    refuseChange(file, name);
  }
}

// Adds each line's markup to NacenWal of its goods item, of the goods' category and of
// the category's group, inside the caller's posting. The records are read as stored now
// (what other workstations wrote stays) and the codes followed from them: goods →
// Towar.Kat → TowKat.Grup. A goods code outside the goods file adds nothing; a category
// outside the category file adds to the goods item alone; a group outside the group file
// to the goods item and its category. Each record is read and written once, with the sum
// of its lines, and not written when that sum is 0; every record is reckoned before the
// first is written. A card that cannot be reckoned with, or whose markup the sum takes
// out of the money range, is damaged: the posting is refused naming it (changeCard).
// Throws base::VbError when a file cannot be read or written or the lines' own sums
// leave the money range.
void AddMarkup(const std::vector<GoodsMarkup>& lines);

}  // namespace core
