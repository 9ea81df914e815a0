#include "core/markup.h"

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/records/goods03.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

using rec::Cy;

namespace {

// The records of one file with each code's sum added to NacenWal, as they will be
// written. A card that cannot be reckoned with refuses the posting naming it.
template <class T>
std::vector<std::pair<std::int32_t, T>> added(const fs::RecordFile<T>& f, const std::map<std::int32_t, Cy>& sums,
                                              std::string (*name)(const T&, std::int64_t)) {
  std::vector<std::pair<std::int32_t, T>> out;
  for (const auto& [kod, sum] : sums) {
    if (sum.ticks == 0) continue;
    T r = f.read(kod);
    changeCard(f.path(), name(r, kod), r, [&] { r.NacenWal += sum; });
    out.emplace_back(kod, r);
  }
  return out;
}

std::string cardName(std::string_view kind, const std::string& naz, std::int64_t kod) {
  const std::string n = base::trim(naz);
  return std::string(kind) + (n.empty() ? "" : " «" + n + "»") + " (" + recordName(kod) + ")";
}

template <class T>
void writeCards(const fs::RecordFile<T>& f, const std::vector<std::pair<std::int32_t, T>>& records) {
  for (const auto& [kod, r] : records) f.write(kod, r);
}

}  // namespace

std::string goodsCardName(const rec::Towar& t, std::int64_t kod) { return cardName("товар", t.Naz, kod); }
std::string categoryCardName(const rec::TowKat& k, std::int64_t kod) { return cardName("категория", k.Naz, kod); }
std::string groupCardName(const rec::TowGrup& g, std::int64_t kod) { return cardName("группа", g.Naz, kod); }
std::string clientCardName(const rec::Kontragent& k, std::int64_t kod) { return cardName("клиент", k.NazKr, kod); }
std::string supplierCardName(const rec::Kontragent& k, std::int64_t kod) { return cardName("поставщик", k.NazKr, kod); }

void refuseCard(const std::string& file, const std::string& name, Damage damage) {
  throw Refused(Notice{damagedText(file, name, "Операция не проведена.", damage), ui::Icon::Warning, {}});
}

void refuseChange(const std::string& file, const std::string& name) {
  throw Refused(Notice{outOfRangeText(file, name) + " Операция не проведена.", ui::Icon::Warning, {}});
}

Cy inWal(Cy amount, Cy rate) { return rec::divCy(amount, rate); }

Cy markupWal(Cy zenOtp, Cy zenPrix, Cy kol, Cy rate) { return inWal(rec::mulCy(zenOtp - zenPrix, kol), rate); }

void AddMarkup(const std::vector<GoodsMarkup>& lines) {
  if (lines.empty()) return;
  const Globals& s = g();
  const fs::RecordFile<rec::Towar> tow(fs::resolve(s.PathTowar));
  const fs::RecordFile<rec::TowKat> kat(fs::resolve(s.PathKateg));
  const fs::RecordFile<rec::TowGrup> grup(fs::resolve(s.PathGrup));
  std::map<std::int32_t, Cy> byTow;
  for (const GoodsMarkup& l : lines) addToSum(byTow[l.tow], l.wal);
  // The chain of each goods item as stored now: its category and that category's group.
  // The sums of the lines' markups go through the one rule of sums.
  std::map<std::int32_t, Cy> towSums, katSums, grupSums;
  for (const auto& [code, sum] : byTow) {
    const std::optional<rec::Towar> t = tow.readIfHeld(code);
    if (!t) continue;
    addToSum(towSums[code], sum);
    const std::optional<rec::TowKat> k = kat.readIfHeld(t->Kat);
    if (!k) continue;
    addToSum(katSums[t->Kat], sum);
    if (grup.readIfHeld(k->Grup)) addToSum(grupSums[k->Grup], sum);
  }
  // Every card is reckoned before the first is written.
  const auto towCards = added(tow, towSums, &goodsCardName);
  const auto katCards = added(kat, katSums, &categoryCardName);
  const auto grupCards = added(grup, grupSums, &groupCardName);
  writeCards(tow, towCards);
  writeCards(kat, katCards);
  writeCards(grup, grupCards);
}

}  // namespace core
