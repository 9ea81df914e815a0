/*
 * Asks about bold headings, reads the rows, then builds, saves and opens the workbook. Each step
 * needs the one before it, so a failure shows its message and ends the run.
 */
#include "office/price/price.h"

#include <utility>

#include "platform/automation/exchange.h"
#include "platform/automation/odt.h"
#include "platform/automation/sheet.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/ui/msgbox.h"

namespace office {

namespace {

// An error of the run: its description under the program's own title; the run ends.
void errorMessage(const std::string& text) { ui::msgBox(text, ui::Buttons::Ok, ui::Icon::None); }

}  // namespace

void price(const Run& run) {
  const bool bold = ui::msgBox(
                        "Выделять полужирным шрифтом наименования групп и категорий товаров?\r"
                        "(При большом количестве товаров это может занять несколько минут)",
                        ui::Buttons::YesNo, ui::Icon::Question, "Печать прайс-листа") == ui::MsgResult::Yes;

  const std::string file = fs::join(run.programFolder, "Price.txt");
  auto rows = readPriceText(fs::resolve(file));
  if (!rows) {
    // Reached when no rows came back: 75 if the file is there, 53 if it is not.
    errorMessage(base::VbError(fs::exists(file) ? 75 : 53, file).what());
    return;
  }
  const std::string out = outputPath(run.programFolder, "Price.xlsx", file);
  try {
    // The rows are moved out here and must not be used afterwards.
    priceSheet(std::move(*rows), bold).save(out);
  } catch (const DocError& e) {
    errorMessage(e.what());
    return;
  }
  // Not done through openForUser, whose message would carry the title "Печать" instead of the
  // program's own.
  if (!run.open || !run.open(out))
    errorMessage("Не удается открыть документ " + out + ": не найдена программа для его открытия.");
}

}  // namespace office
