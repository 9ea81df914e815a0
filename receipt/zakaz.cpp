#include "receipt/zakaz.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/damaged.h"
#include "core/globals.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace receipt {

using rec::Cy;
using rec::ZakSha;
using rec::ZakSod;

std::string zakazShaFile() { return core::headerFile(core::OrderKind::Supplier); }
std::string zakazSodFile() { return core::lineFile(core::OrderKind::Supplier); }

std::vector<PriemStr> ZakazLines(std::int16_t zakaz, const Spravka& sp, std::vector<ZakSod>* records) {
  std::vector<PriemStr> out;
  const std::vector<ZakSod> sod = fs::readList<ZakSod>(zakazSodFile());
  for (const ZakSod& z : sod) {
    if (z.NomZak != zakaz) continue;
    if (records) records->push_back(z);
    PriemStr s;
    s.Tow = z.Tow;
    s.Kol = z.Kol;
    s.ZenPost = z.Zen;
    s.ZenPrix = z.Zen;
    if (const rec::Towar* t = sp.tow(z.Tow)) {
      s.KolUpak = t->KolUpak;
      s.ZenOtp = t->ZenOtp;
      s.ZenSkl = t->ZenOtp;
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<core::Notice> zakazUnreckoned(const std::vector<ZakSod>& records, const std::vector<PriemStr>& lines,
                                            std::int16_t zakaz) {
  core::DamagedRecords damaged;
  const auto name = [&](std::size_t i) { return core::orderLineName(i + 1, zakaz); };
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  amounts.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PriemStr& s = lines[i];
    const bool sound = damaged.noteUnlessReckons(name(i), records.at(i));
    amounts.push_back(sound ? lineAmounts(s.Kol, s.ZenPost, s.ZenPrix, s.ZenOtp) : std::nullopt);
  }
  // A line whose sums at the catalogue's sale price leave the money range cannot be taken
  // either; sound lines whose sums take the note's totals out of it name no line.
  const core::RangedSums<4> sums = core::sumLeavingOut(amounts);
  for (const std::size_t i : sums.leftOut)
    if (!damaged.has(name(i))) damaged.note(name(i));
  const std::string effect =
      "Прием товаров по заказу № " + std::to_string(zakaz) + " не начат, заказ сохранен без изменений.";
  if (damaged.empty() && sums.anyBeyond())
    return core::Notice{core::totalsBeyondText(effect), ui::Icon::Warning, "Внимание!"};
  if (damaged.empty()) return std::nullopt;
  return core::Notice{damaged.text(zakazSodFile(), {effect, effect}), ui::Icon::Warning, "Внимание!"};
}

ZakrPlan planZakr(std::int16_t zakaz, const std::vector<PriemStr>& lines) {
  ZakrPlan plan;
  plan.zakaz = zakaz;
  plan.files = core::OrderFiles::read(core::OrderKind::Supplier);
  // The header: the first from record 2 on that carries the number.
  const std::optional<std::size_t> at = plan.files.findHeader(zakaz);
  if (!at) return plan;
  plan.found = true;
  ZakSha head = plan.files.headers[*at];
  const std::vector<std::size_t> orderAt = plan.files.linesOf(zakaz);
  {
    // The order as it stands now, damaged after the window read it too: a header or a
    // line that cannot be reckoned with is named and nothing is posted.
    std::vector<ZakSod> orderLines;
    orderLines.reserve(orderAt.size());
    for (const std::size_t i : orderAt) orderLines.push_back(plan.files.lines[i]);
    core::requireOrderReckons(zakazShaFile(), head, zakazSodFile(), orderLines);
  }

  std::vector<ZakSod> remaining;
  Cy remainingSum;
  for (const std::size_t i : orderAt) {
    const ZakSod& L = plan.files.lines[i];
    // The note lines of the same goods, in order, until the order line is covered.
    Cy received;
    bool coveredFully = false;
    for (const PriemStr& s : lines) {
      if (s.Tow != L.Tow) continue;
      received += s.Kol;
      if (received >= L.Kol) {
        coveredFully = true;
        break;
      }
    }
    if (received.ticks > 0) {
      ZakSod c = L;
      c.Kol = std::min(received, L.Kol);
      plan.covered.push_back(c);
    }
    if (!coveredFully) {
      ZakSod r = L;
      r.Kol = L.Kol - received;
      remainingSum += rec::OkrugCy(rec::mulCy(r.Kol, r.Zen), 2);
      remaining.push_back(r);
    }
  }
  // Record 1 (the last order number) stays, every other order keeps its place; a partly
  // received order is re-filed at the end with what is still to come.
  plan.files.removeOrder(zakaz);
  if (!remaining.empty()) {
    head.Sum = remainingSum;
    plan.files.append(head, remaining);
  }
  return plan;
}

void writeZakr(const ZakrPlan& plan) {
  if (!plan.found) return;
  plan.files.write();
}

std::string zakazClosedText(std::int16_t zakaz) {
  return "Заказ поставщику № " + std::to_string(zakaz) +
         " уже закрыт (принят на другом рабочем месте или изменен). Товар принят, файлы заказов не изменены.";
}

}  // namespace receipt
