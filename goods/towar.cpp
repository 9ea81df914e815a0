/*
 * Loads the goods file and the unit dictionary into tables and keeps the small rules applied to a
 * single item. Both loaders answer an unreadable file with a table that lists nothing and pass its
 * message out through the pointer, if one is given. An empty dictionary reads as unit 1, the same
 * unit storeDefaultUnit writes.
 */
#include "goods/towar.h"

#include "goods/packs.h"

#include "core/files.h"
#include "core/globals.h"
#include "goods/catalogue_store.h"
#include "goods/spr_common.h"
#include "platform/fs/read_list.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace goods {

bool towDeleted(const rec::Towar& t) { return !t.Naz.empty() && t.Naz[0] == '*'; }

std::string towarName(const rec::Towar& t) {
  return "товар № " + std::to_string(t.Kod) + " «" + base::trim(t.Naz) + "»";
}

std::string printedName(const std::string& katNaz, const std::string& towNaz) {
  const std::string_view kat = base::trimView(katNaz), tow = base::trimView(towNaz);
  std::string out;
  out.reserve(kat.size() + 1 + tow.size());
  out.append(kat);
  out.push_back(' ');
  out.append(tow);
  return out;
}

void markDeleted(rec::Towar& t) {
  // The mark goes on before the cut, so a name of full length loses its last character and the
  // result still fits the field.
  std::string marked(1, '*');
  marked += t.Naz;
  t.Naz = base::left(marked, kTowNazLen);
  t.Limit = 0;
}

std::int16_t edIzmOf(const rec::Towar& t) { return t.EdIzm == 0 ? std::int16_t{1} : t.EdIzm; }

// Both figures are rounded to whole numbers before the division: 25 in packs of 6 gives 4. A pack
// size of 0.5 rounds to 0 and gives -1, which means no pack size.
std::int64_t wholePacks(rec::Cy quantity, rec::Cy packSize) {
  const auto kol = static_cast<std::int64_t>(base::roundHalfEven(quantity.toDouble(), 0));
  const auto up = static_cast<std::int64_t>(base::roundHalfEven(packSize.toDouble(), 0));
  return up == 0 ? -1 : kol / up;
}

bool weightUnit(const std::string& unitName) { return unitName.find("кг") != std::string::npos; }

fs::RecordFile<rec::Towar> towarFile() { return fs::RecordFile<rec::Towar>(resolved(core::g().PathTowar)); }

std::vector<rec::Towar> loadTowar(std::string* unreadable) {
  try {
    // Decoded behind the empty element 0 in place, so the table is never moved.
    return fs::readList<rec::Towar>(towarFile().path(), 1);
  } catch (const fs::Unreadable& e) {
    if (unreadable) *unreadable = e.message();
  } catch (const base::VbError&) {
  }
  return std::vector<rec::Towar>(1);
}

std::int64_t newTowarKod(const fs::RecordFile<rec::Towar>& f) { return f.count() + 1; }

fs::RecordFile<rec::SprNaz> edIzmFile() { return fs::RecordFile<rec::SprNaz>(core::edIzmFile()); }

rec::SprNaz defaultUnit() {
  rec::SprNaz sht;
  sht.Kod = 1;
  sht.Naz = "шт";
  return sht;
}

bool storeDefaultUnit() {
  const auto f = edIzmFile();
  if (f.count() > 0) return false;
  f.write(1, defaultUnit());
  return true;
}

std::vector<rec::SprNaz> loadEdIzm(std::string* unreadable) {
  std::vector<rec::SprNaz> rows;
  try {
    rows = store::readAllCut(edIzmFile());
    // Reached only when the read succeeded, so an unreadable dictionary is not taken for an empty
    // one.
    if (rows.empty()) rows.push_back(defaultUnit());
  } catch (const fs::Unreadable& e) {
    if (unreadable) *unreadable = e.message();
  }
  return store::byCode(std::move(rows));
}

}  // namespace goods
