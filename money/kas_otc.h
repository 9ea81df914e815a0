#pragma once
// The window frmProsmKasOtc: the cash report (account 50) or the bank report (51) of one
// month: the month's orders that move the account, each as income or expense with the
// balance after it, the balance at the start of the period, the totals and the closing
// balance; a range of days and filters by number, text, accounts and amount; an expanded
// view with the itemised lines of expense orders; the printout through the list preview;
// in the cash report a double click prints the row's cash order. It only reads.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "platform/ui/ui.h"

namespace money {

class FrmProsmKasOtc : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};

  // The filter frame, over the grid while it is shown.
  ui::Frame framOtb{*this, "framOtb"};
  ui::Label Label1{framOtb, "Label1"};  // "По дате:"
  ui::ControlArray<ui::TextBox> txtDat{framOtb, "txtDat", 2};
  ui::Label Label2{framOtb, "Label2"};  // "с", before the first day
  ui::Label Label8{framOtb, "Label8"};  // "по", before the last day
  ui::Label Label3{framOtb, "Label3"};  // "По № документа"
  ui::TextBox txtNDok{framOtb, "txtNDok"};
  ui::Label Label4{framOtb, "Label4"};  // "По наименванию статьи"
  ui::TextBox txtSoder{framOtb, "txtSoder"};
  ui::Label Label5{framOtb, "Label5"};  // "По дебету счета"
  ui::TextBox txtDeb{framOtb, "txtDeb"};
  ui::Label Label6{framOtb, "Label6"};  // "По кредиту счета"
  ui::TextBox txtKre{framOtb, "txtKre"};
  ui::Label Label7{framOtb, "Label7"};  // "По сумме"
  ui::TextBox txtSum{framOtb, "txtSum"};
  ui::Button cmdRun{framOtb, "cmdRun"};      // "Начать"
  ui::Button cmdClose{framOtb, "cmdClose"};  // "Закрыть"

  ui::Menu mnuHelp{*this, "mnuHelp", std::string("?")};
  ui::Menu mnuFiltr{*this, "mnuFiltr", std::string("Отбор")};
  ui::Menu mnuVid{*this, "mnuVid", std::string("Вид")};
  ui::Menu mnuVidS{mnuVid, "mnuVidS", std::string("Свернутый")};
  ui::Menu mnuVidP{mnuVid, "mnuVidP", std::string("Развернутый")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuPlat{*this, "mnuPlat", std::string("Платежные поручения")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};

  FrmProsmKasOtc();

  // The report's account (the hub's Tag) and month, as OpenProsmKasOtc gave them.
  std::string Tag;
  int Mes = 0, God = 0;

  std::int16_t OtcAccount = 50;
  std::string OtcFolder;
  rec::Oborot OtcMonthRow;
  std::vector<rec::OrdSod> OtcLines;
  std::int16_t OtcDayFrom = 1, OtcDayTo = 31;
  std::vector<rec::KasOrder> OtcOrders;
  // Of each listed order: none when it is counted; how it is damaged when it cannot be
  // reckoned with (core::damageOf):
  // it stays listed, marked, and is left out of the balance and the totals.
  std::vector<std::optional<core::Damage>> OtcDamage;
  rec::Cy OtcOpening;
  // False when the month's row of balances cannot be reckoned with: no balance is shown.
  bool OtcBalanceKnown = true;
  // The income, the expense and the balance whose sum over the sound orders (and the
  // opening) would leave the money range: shown as core::kTotalBeyondRange.
  std::array<bool, 3> OtcBeyond{};
  // The balance the range opens with would leave the money range: not shown.
  bool OtcOpeningBeyond = false;
  // True when an order of the account was left out of the balance or the totals.
  bool OtcIncomplete = false;
  bool OtcExpanded = false;

  void SelectOtcOrders();
  void FillOtcGrid();
  // The printed lines of the report as the grid shows it.
  std::vector<std::string> PrintLines() const;

 private:
  void formLoad();
  void indexLines();
  void setView(bool expanded);
  void gridClick();
  void gridDblClick();
  void print();
  std::string monthText() const;
  // Names the damaged records met in this opening that were not named yet.
  void tellDamaged();
  core::DamagedRecords damagedOrders_, damagedLines_, damagedRow_;
  // Lines of order n: positions lineStart_[n] .. lineStart_[n + 1] - 1 of lineOrder_.
  std::vector<std::uint32_t> lineStart_;
  std::vector<std::uint32_t> lineOrder_;
  bool loaded_ = false;
  int clickedRow_ = -1;
};

// The text of an order as the report shows it: an order prepayment (a leading grave
// accent) or an additional payment for an order ("~") spelled out with the order's
// number, any other text as stored.
std::string otcOrderText(const std::string& sod);

// Shows the report of account `tag` ("50" cash, "51" bank) for month `mes` of year
// `god` modally and releases it.
void OpenProsmKasOtc(const std::string& tag, int mes, int god);

}  // namespace money
