#pragma once
// The yearly balance Balans ("Баланс"): the closing balances of the accounts at the end
// of each month of one year, assets on the left and liabilities on the right, one block
// of lines per month, the newest month first. Read from the month row of every month's
// Dwig.dwg; nothing is written.
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "platform/ui/ui.h"

namespace reports {

// The report text of year `god` from `startDate` (its month is the first block) back to
// January; every line ends with CR LF. A month without its folder after the database's
// first month shows its heading and "   Месяц не открывался"; months before the first
// one are left out. A month folder without Dwig.dwg shows zero figures. A Dwig.dwg that
// cannot be read ends the text before that month, with `error` naming the file. A month
// row whose balances leave the money range shows its heading and "   Итоги месяца
// повреждены, баланс не показан"; its file is in `damagedRows`.
struct BalansText {
  std::string text;
  std::optional<std::string> error;
  std::vector<std::string> damagedRows;
};
BalansText balansText(const std::string& pathBaza, double startDate, int god);

class Balans : public ui::Form {
 public:
  Balans();

  ui::PictureBox cmdPrint{*this, "cmdPrint"};
  ui::Label Label1{*this, "Label1"};
  ui::SpinButton SpinGod{*this, "SpinGod"};
  ui::Label LabGod{*this, "LabGod"};
  ui::ControlArray<ui::Label> Label2{*this, "Label2", {0, 1}};
  ui::TextBox labBal{*this, "labBal"};

  // Fills labBal with the report of year `god` from `startDate` back to January.
  void ZagrBalans(double startDate, std::int16_t god);
  // Prints the text of labBal as it stands, in its font.
  void PrintBalans();

 private:
  std::map<std::string, core::DamagedRecords> damaged_;  // the month rows named in this opening

 private:
  void drawPrinterPicture();
  void formLoad();
  void changeYear(bool up);
};

// Registers "Balans" with the control and analysis hub.
void registerBalans();

}  // namespace reports
