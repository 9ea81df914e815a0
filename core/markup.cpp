#include "core/markup.h"

#include <map>
#include <optional>

#include "core/globals.h"
#include "core/records/goods03.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

using rec::Cy;

namespace {

// Adds each code's sum to NacenWal of its record and writes it back.
template <class T>
void addTo(const fs::RecordFile<T>& f, const std::map<std::int32_t, Cy>& sums) {
  for (const auto& [kod, sum] : sums) {
    if (sum.ticks == 0) continue;
    T r = f.read(kod);
    r.NacenWal += sum;
    f.write(kod, r);
  }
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
  addTo(tow, towSums);
  addTo(kat, katSums);
  addTo(grup, grupSums);
}

}  // namespace core
