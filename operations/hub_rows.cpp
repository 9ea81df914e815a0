#include "operations/hub_rows.h"

#include <algorithm>

#include "core/records/parties04.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

namespace operations::detail {

void fillSorted(ui::ListLike& list, std::vector<Row> rows) {
  list.clear();
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return base::collate(a.first, b.first) < 0; });
  for (Row& r : rows) {
    const int at = list.addItem(std::move(r.first), list.listCount());
    list.setItemData(at, r.second);
  }
}

std::vector<rec::Kontragent> readCards(parties::Party p) {
  const auto f = parties::kontrFile(p);
  if (!fs::exists(f.path())) return {};
  return f.readAll();
}

std::string sumText(rec::Cy v) { return base::format(v.toDouble(), "0.00##"); }
std::string saldoText(rec::Cy v) { return base::format(v.toDouble(), "#,##0.00##"); }

rec::Cy saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly) {
  std::int64_t total = 0;
  for (const rec::Kontragent& k : cards) {
    if (listedOnly && k.DataUdal != 0) continue;
    if (__builtin_add_overflow(total, k.Saldo.ticks, &total)) throw base::VbError(6, "saldo total");
  }
  return rec::Cy::fromTicks(total);
}

}  // namespace operations::detail
