#include "core/markup.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/records/goods03.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

using rec::Cy;

namespace {

// The records of one file with each code's sum added to NacenWal, as they will be
// written. A markup the sum takes out of the money range names its card (file and
// record): the card is damaged.
template <class T>
std::vector<std::pair<std::int32_t, T>> added(const fs::RecordFile<T>& f, const std::map<std::int32_t, Cy>& sums) {
  std::vector<std::pair<std::int32_t, T>> out;
  for (const auto& [kod, sum] : sums) {
    if (sum.ticks == 0) continue;
    T r = f.read(kod);
    reckonWith(f.path(), recordName(kod), [&] { r.NacenWal += sum; });
    out.emplace_back(kod, r);
  }
  return out;
}

template <class T>
void writeCards(const fs::RecordFile<T>& f, const std::vector<std::pair<std::int32_t, T>>& records) {
  for (const auto& [kod, r] : records) f.write(kod, r);
}

}  // namespace

Cy inWal(Cy amount, Cy rate) { return rec::divCy(amount, rate); }

Cy markupWal(Cy zenOtp, Cy zenPrix, Cy kol, Cy rate) { return inWal(rec::mulCy(zenOtp - zenPrix, kol), rate); }

void AddMarkup(const std::vector<GoodsMarkup>& lines) {
  if (lines.empty()) return;
  const Globals& s = g();
  const fs::RecordFile<rec::Towar> tow(fs::resolve(s.PathTowar));
  const fs::RecordFile<rec::TowKat> kat(fs::resolve(s.PathKateg));
  const fs::RecordFile<rec::TowGrup> grup(fs::resolve(s.PathGrup));
  std::map<std::int32_t, Cy> byTow;
  for (const GoodsMarkup& l : lines) byTow[l.tow] += l.wal;
  // The chain of each goods item as stored now: its category and that category's group.
  std::map<std::int32_t, Cy> towSums, katSums, grupSums;
  for (const auto& [code, sum] : byTow) {
    const std::optional<rec::Towar> t = tow.readIfHeld(code);
    if (!t) continue;
    towSums[code] += sum;
    const std::optional<rec::TowKat> k = kat.readIfHeld(t->Kat);
    if (!k) continue;
    katSums[t->Kat] += sum;
    if (grup.readIfHeld(k->Grup)) grupSums[k->Grup] += sum;
  }
  // Every card is reckoned before the first is written.
  const auto towCards = added(tow, towSums);
  const auto katCards = added(kat, katSums);
  const auto grupCards = added(grup, grupSums);
  writeCards(tow, towCards);
  writeCards(kat, katCards);
  writeCards(grup, grupCards);
}

}  // namespace core
