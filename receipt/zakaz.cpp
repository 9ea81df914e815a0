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

std::vector<PriemStr> ZakazLines(std::int16_t zakaz, const Spravka& sp) {
  std::vector<PriemStr> out;
  const std::vector<ZakSod> sod = fs::readList<ZakSod>(zakazSodFile());
  for (const ZakSod& z : sod) {
    if (z.NomZak != zakaz) continue;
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

std::optional<core::Notice> zakazUnreckoned(const std::vector<PriemStr>& lines, std::int16_t zakaz) {
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  amounts.reserve(lines.size());
  for (const PriemStr& s : lines) {
    const bool negative =
        core::wrongSign(s.Kol, core::Sign::NotNegative) || core::wrongSign(s.ZenPost, core::Sign::NotNegative);
    amounts.push_back(negative ? std::nullopt : lineAmounts(s.Kol, s.ZenPost, s.ZenPrix, s.ZenOtp));
  }
  const std::string number = std::to_string(zakaz);
  const std::optional<std::string> named = core::leftOutText(
      core::sumLeavingOut(amounts),
      [&](std::size_t i) { return "строка " + std::to_string(i + 1) + " заказа № " + number; }, zakazSodFile(),
      "Прием товаров по заказу № " + number + " не начат, заказ сохранен без изменений.");
  if (!named) return std::nullopt;
  return core::Notice{*named, ui::Icon::Warning, "Внимание!"};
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

  std::vector<ZakSod> remaining;
  Cy remainingSum;
  for (const std::size_t i : plan.files.linesOf(zakaz)) {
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
