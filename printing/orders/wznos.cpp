/*
 * Builds the eight texts of a cash-deposit voucher and passes them to the companion program
 * through runWordExport. The whole list is computed before the export starts, and the callback
 * then writes the bare values one after another. No names go with them, so the position in the
 * vector is what tells one value from another.
 */
#include "printing/orders/wznos.h"

#include "core/globals.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "printing/orders/order_text.h"
#include "printing/word/obmen_word.h"

namespace printing {

std::vector<std::string> wznosValues(rec::Cy amount, const std::string& basis) {
  const auto& g = core::g();
  const rec::Rekvisit& f = printingFirm();
  std::string sum = rec::amountInPattern(amount, "0.00");
  // A comma is looked for only when there is no point, so 150.75 gives "150=75" with either
  // decimal mark.
  if (auto p = sum.find('.'); p != std::string::npos)
    sum[p] = '=';
  else if (auto c = sum.find(','); c != std::string::npos)
    sum[c] = '=';
  std::string words = base::trim(core::SumPropis(amount, 1));
  // Cut just before the main firm's currency word; an empty or absent word keeps all.
  const std::string walRub = g.FirmRekw.size() > 1 ? base::trim(g.FirmRekw[1].WalRub) : std::string();
  // An empty word would be found at position 0 and the cut would then erase all the words.
  if (!walRub.empty())
    if (auto p = words.find(walRub); p != std::string::npos) words = words.substr(0, p);
  const std::string date = base::formatDate(g.WorkDate, "dd") + " " + base::monthGenitive(base::month(g.WorkDate)) +
                           " " + base::formatDate(g.WorkDate, "yyyy") + " г.";
  // The kopecks are the last two characters of the sum, "75" from "150=75"; the length check keeps
  // substr from starting before the text.
  return {date,  base::trim(f.Naz), base::trim(f.RSchet), base::trim(f.Bank),
          sum,   words,             sum.size() >= 2 ? sum.substr(sum.size() - 2) : sum,
          basis};
}

bool PrintWznosWord(rec::Cy amount, const std::string& basis) {
  WordExport e;
  e.templateName = "Vessbo.odt";
  e.companion = "Vessbo";
  e.templateMissing = [](const std::string& path) { return ExportMessage{"Не найден файл шаблона " + path, ui::Icon::None, ""}; };
  e.startFailed = ExportMessage{"Не найден файл 'Vessbo.exe'", ui::Icon::Error, "Ошибка!"};
  e.finalEmptyLine = false;
  const std::vector<std::string> values = wznosValues(amount, basis);
  return runWordExport(e, [&](office::SodText& sod) {
    for (const auto& v : values) sod.value(v);
  });
}

bool wznosAvailable() { return companionAvailable("Vessbo"); }

}  // namespace printing
