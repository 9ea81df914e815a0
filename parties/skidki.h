#pragma once
// The discount tables of clients (SkidG.dat cumulative, SkidR.dat one-time), the
// window Skidki that keeps them with the minimum markup for discounts, and the
// cumulative discount of a client (SkidkaNak).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/notice.h"
#include "core/records/parties04.h"
#include "platform/ui/ui.h"

namespace parties {

enum class SkidTable {
  G,  // SkidG.dat: cumulative, by last month's purchases
  R,  // SkidR.dat: one-time, by the sum of one purchase
};

// The table's file in the database folder.
std::string skidFile(SkidTable t);

// The cumulative discount of a client and what it was reckoned without.
struct NakSkidka {
  float percent = 0;
  // The box naming, by file and record, the notes of last month and the steps of the
  // table left out, saying the discount was reckoned without them; none when nothing
  // was left out. A window that offers the discount shows it before its offer.
  std::optional<core::Notice> leftOut;
};

// The cumulative discount of a client: the sum of the note totals (SumDok) of last
// month's dispatch notes (Rasx3.Sha of the month before the computer's date, not the
// working date) of the client, returns to suppliers and write-offs not counted, then the
// percent of the last step of SkidG.dat, in file order, whose threshold the sum reaches;
// 0 when none does. A missing month folder or file counts as no purchases. A note or a
// step that cannot be reckoned with (core::damageOf) is left out and named in leftOut.
NakSkidka SkidkaNak(const rec::Kontragent& card);

class Skidki : public ui::Form {
 public:
  // The entry panel, behind the two tables until a row is entered or edited.
  ui::Panel panWwod{*this, "panWwod"};
  ui::Label Label5{panWwod, "Label5"};  // "Сумма, начиная с которой…"
  ui::TextBox txtSum{panWwod, "txtSum"};
  ui::Label Label6{panWwod, "Label6"};  // "Скидка в %"
  ui::TextBox txtProc{panWwod, "txtProc"};
  ui::Button cmdDel{panWwod, "cmdDel"};
  ui::Button cmdSave{panWwod, "cmdSave"};
  ui::Button cmdCancel{panWwod, "cmdCancel"};

  ui::Frame Frame1{*this, "Frame1"};  // "Накопительные"
  ui::Label Label1{Frame1, "Label1"};  // "Сумма за месяц"
  ui::Label Label2{Frame1, "Label2"};  // "Скидка %"
  ui::ListBox List1{Frame1, "List1"};
  ui::Button cmdAddG{Frame1, "cmdAddG"};
  ui::Frame Frame2{*this, "Frame2"};  // "Разовые"
  ui::Label Label3{Frame2, "Label3"};  // "Сумма покупки в " + the currency unit
  ui::Label Label4{Frame2, "Label4"};  // "Скидка %"
  ui::ListBox List2{Frame2, "List2"};
  ui::Button cmdAddR{Frame2, "cmdAddR"};

  ui::Label Label7{*this, "Label7"};  // "Не делать скидки на товары с торговой наценкой ниже"
  ui::TextBox txtMinProc{*this, "txtMinProc"};
  ui::Label Label8{*this, "Label8"};  // "%"
  ui::Button cmdHelp{*this, "cmdHelp"};
  ui::Button cmdClose{*this, "cmdClose"};

  // The rows of each table by record number (element 0 unused), as the lists show them.
  std::vector<rec::SkidPorog> SpisG{1}, SpisR{1};

  Skidki();

  // Reads both tables and fills both lists. A damaged row (core::damageOf) is listed and
  // named, once while the window is open.
  void ZagrSkid();

 private:
  void formLoad();
  void loadTable(SkidTable t);
  void addRow(SkidTable t);
  void editRow(SkidTable t);
  void saveRow();
  void deleteRow();
  void closePanel();
  // Tells that the row changed meanwhile (`told`, in the one wording of
  // core::changedMeanwhile) and shows the tables afresh.
  void staleRow(const core::Notice& told);
  void minProcLostFocus();
  void help();
  void numericBox(ui::TextBox& box, ui::Control& next);
  core::DamagedRecords damaged_[2];  // the damaged rows met, by table (G, R)
  std::vector<rec::SkidPorog>& rows(SkidTable t) { return t == SkidTable::G ? SpisG : SpisR; }
  ui::ListBox& list(SkidTable t) { return t == SkidTable::G ? List1 : List2; }
};

}  // namespace parties
