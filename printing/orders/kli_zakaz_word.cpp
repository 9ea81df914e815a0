#include "printing/orders/kli_zakaz_word.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/order_text.h"
#include "printing/word/obmen_word.h"

namespace printing {

namespace {

std::string rightIn(const std::string& s, std::size_t n) { return base::padLeft(s, n); }

// A column as one value: the cells joined, the whole trimmed, so that only the first
// cell loses its leading alignment blanks (and the last its trailing ones).
std::vector<std::string> trimmedColumn(std::vector<std::string> cells) {
  if (cells.empty()) return {std::string()};
  cells.front() = base::ltrim(cells.front());
  cells.back() = base::rtrim(cells.back());
  return cells;
}

// The total of an order's lines, each at kopecks; none when it would leave the money
// range (the lines are sound: the order is checked before it is printed).
std::optional<rec::Cy> orderTotal(std::span<const rec::ZakSod> lines) {
  std::vector<std::optional<std::array<rec::Cy, 1>>> amounts;
  amounts.reserve(lines.size());
  for (const rec::ZakSod& l : lines) amounts.push_back(std::array<rec::Cy, 1>{rec::OkrugCy(rec::mulCy(l.Kol, l.Zen), 2)});
  return core::sumLeavingOut(amounts).total(0);
}

}  // namespace

void composeKliZakazWord(std::int16_t orderNumber, const rec::Kontragent& client, const rec::ZakSha& header,
                         std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods,
                         std::span<const rec::TowKat> categories, office::SodText& out) {
  const rec::Rekvisit& firm = printingFirm();
  std::vector<std::string> nums, names, kols, zens, sums;
  const std::optional<rec::Cy> total = orderTotal(lines);
  int i = 0;
  for (const rec::ZakSod& l : lines) {
    ++i;
    const rec::Cy amount = rec::OkrugCy(rec::mulCy(l.Kol, l.Zen), 2);
    nums.push_back(std::to_string(i));
    names.push_back(printedGoodsName(l.Tow, goods, categories));
    kols.push_back(rightIn(rec::amountInPattern(l.Kol, "0.###"), 8));
    zens.push_back(rightIn(rec::amountInPattern(l.Zen, "0.00"), 12));
    sums.push_back(rightIn(rec::amountInPattern(amount, "0.00"), 12));
  }
  const rec::Cy due = header.Sum - header.Opl;
  for (int copy = 0; copy < 2; ++copy) {
    out.value(std::to_string(orderNumber));
    out.value(base::formatDate(header.Data, "dd-mm-yyyy"));
    out.value(base::trim(firm.NazPodr));
    out.value(base::trim(client.NazPoln) + ", " + base::trim(client.Adres));
    out.value(base::trim(client.Prim));
    for (const auto* col : {&nums, &names, &kols, &zens, &sums}) out.column(trimmedColumn(*col));
    out.value(rightIn(core::shownTotal(total, [](rec::Cy v) { return rec::amountInPattern(v, "#,##0.00"); }), 12));
    out.value(total ? base::trim(core::SumPropis(*total, 1)) : std::string());
    out.value(rightIn(rec::amountInPattern(header.Opl, "#,##0.00"), 12));
    out.value(rightIn(rec::amountInPattern(due, "#,##0.00"), 12));
    out.value(base::trim(firm.Adres));
  }
}

bool PrintKliZakazWord(std::int16_t orderNumber, const rec::Kontragent& client, const rec::ZakSha& header,
                       std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods,
                       std::span<const rec::TowKat> categories) {
  WordExport e;
  e.templateName = "Zakaz.odt";
  e.templateMissing = [](const std::string& path) {
    return ExportMessage{"Не найден файл шаблона справки " + path, ui::Icon::None, ""};
  };
  e.startFailed = ExportMessage{"Не найден файл 'Dorvix8.exe'", ui::Icon::Error, "Ошибка!"};
  e.finalEmptyLine = false;
  // An order whose total would leave the money range is told as the order documents tell
  // it; nothing is handed over.
  if (!orderTotal(lines)) {
    ui::msgBox("Сумма заказа № " + std::to_string(orderNumber) + " вне допустимого диапазона.", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return false;
  }
  return runWordExport(e, [&](office::SodText& sod) {
    composeKliZakazWord(orderNumber, client, header, lines, goods, categories, sod);
  });
}

}  // namespace printing
