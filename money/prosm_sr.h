#pragma once
// The window ProsmSr "Движение денежных средств за MM-YYYY": the cash and bank orders of
// one month (Ord.Dat of the month chosen in the control and analysis hub), one grid row
// per order and a totals row, narrowed by kind, day, debit or credit account or a
// pattern over the order text, printed through the list preview. It only reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/hub05.h"
#include "platform/ui/ui.h"

namespace money {

class FrmProsmSr : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};
  ui::Menu mnuProsm{*this, "mnuProsm", std::string("Просмотр")};
  ui::ControlArray<ui::Menu> mnuF{mnuProsm, "mnuF", 4};
  ui::Menu mnuOtb{*this, "mnuOtb", std::string("Отбор")};
  ui::Menu mnuScetDeb{mnuOtb, "mnuScetDeb", std::string("По дебету счета...")};
  ui::Menu mnuScetKre{mnuOtb, "mnuScetKre", std::string("По кредиту счета...")};
  ui::Menu mnuDat{mnuOtb, "mnuDat", std::string("Период...")};
  ui::Menu mnuPoisk{mnuOtb, "mnuPoisk", std::string("По содержанию...")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};

  FrmProsmSr();

  // The month shown, as OpenProsmSr gave it.
  int Mes = 0, God = 0;

  std::string SrFolder;
  std::vector<rec::KasOrder> SrOrders;
  std::int16_t SrKind = 0;
  std::int16_t SrDay = 0;
  std::int16_t SrAccount = 0;

  void LoadSrByKind();
  void LoadSrByDebit();
  void LoadSrByCredit();
  void FillSrGrid();
  // The printed lines of the list as the grid shows it.
  std::vector<std::string> PrintLines() const;

 private:
  void formLoad();
  void loadByAccount(bool debit);
  void search();
  void print();
  std::optional<std::int16_t> askNumber(const std::string& title, const std::string& prompt, const std::string& def);
  core::DamagedRecords damaged_;  // the orders named in this opening
};

// The kind text of an order: "Приход", "Расход", "Перемещение средств" with
// " наличными" or " безналичными" by its cash-or-bank field.
std::string kindText(const rec::KasOrder& o);

// Shows the month listing of month `mes` of year `god` modally and releases it.
void OpenProsmSr(int mes, int god);

}  // namespace money
