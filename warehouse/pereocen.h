#pragma once
// The warehouse operations window Pereocen: transfer (20), revaluation (21) and
// write-off (22) of the stock batches of one warehouse. The window lists the batches,
// reserves the quantity of every chosen line under the posting lock (journalled in
// Wrem.dat), releases a line's reservation when it is deleted or the operation is
// cancelled, and posts the operation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"
#include "warehouse/post_oper.h"

namespace core {
struct OperHubView;
}

namespace warehouse {

// What the window reads once, at load: the operation, the window's warehouse, the
// target warehouse of a transfer and the supplier filter (0 = every supplier).
struct PereocenParam {
  std::int16_t TekOper = 0;
  std::int16_t TekSkl = 0;
  std::int16_t SklNazn = 0;
  std::int16_t PostOtbor = 0;
};
// The parameters of the next opening.
PereocenParam& pereocenSlots();
// The parameters as the hub holds them: TekOper, its warehouse, the Tag of
// cboOtborPostTow and the supplier filter's chosen entry.
PereocenParam paramFromHub(const core::OperHubView& hub);
// Shows the window modally with these parameters and returns when it is closed.
void showPereocen(const PereocenParam& p);

class Pereocen : public ui::Form {
 public:
  ui::ComboBox cboGrup{*this, "cboGrup"};
  ui::ComboBox cboKat{*this, "cboKat"};
  ui::ListBox lstTow{*this, "lstTow"};
  ui::Panel panInf{*this, "panInf"};
  ui::ControlArray<ui::Label> Label1{panInf, "Label1", 21};  // headings
  ui::ControlArray<ui::Label> Label2{panInf, "Label2", 21};  // values
  ui::Label Label3{*this, "Label3"};                         // "Сумма операции"
  ui::Label labSumOper{*this, "labSumOper"};
  ui::Grid Grid{*this, "Grid"};
  ui::Button cmdEnd{*this, "cmdEnd"};
  ui::Button cmdClose{*this, "cmdClose"};
  ui::Frame SSFrame1{*this, "SSFrame1"};
  ui::TextBox txtFind{SSFrame1, "txtFind"};
  ui::OptionButton optFindNaz{SSFrame1, "optFindNaz"};
  ui::OptionButton optFindPart{SSFrame1, "optFindPart"};
  ui::OptionButton optFindKodTow{SSFrame1, "optFindKodTow"};
  ui::Button cmdFind{SSFrame1, "cmdFind"};
  ui::Panel panPereocAll{*this, "panPereocAll"};
  ui::CheckBox chkZel{panPereocAll, "chkZel"};
  ui::OptionButton optNac{panPereocAll, "optNac"};
  ui::TextBox txtProc{panPereocAll, "txtProc"};
  ui::Label labProc{panPereocAll, "labProc"};  // "%" after the percent box
  ui::OptionButton optCurs{panPereocAll, "optCurs"};
  ui::Label labNac{panPereocAll, "labNac"};
  ui::Label labCurs{panPereocAll, "labCurs"};
  ui::Button Command3D1{panPereocAll, "Command3D1"};  // "Начать"
  ui::Button Command3D2{panPereocAll, "Command3D2"};  // "Отказаться"
  ui::Menu mnuSpis{*this, "mnuSpis", "Список одинаковых товаров с разной ценой"};
  ui::Menu mnuPereoc{*this, "mnuPereoc", "Переоценка всех товаров в списке"};

  // ---- state of one opening ----
  std::int16_t TekOper = 0;
  std::int16_t TekSkl = 0;
  std::int16_t SklNazn = 0;
  std::int16_t PostOtbor = 0;
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;
  std::vector<rec::Partija> MasPart;  // element n = batch n (element 0 unused)
  std::vector<rec::Towar> MasTow;     // the same for goods, categories, groups, suppliers
  std::vector<rec::TowKat> MasKat;
  std::vector<rec::TowGrup> MasGrup;
  std::vector<rec::Kontragent> MasPost;
  std::int32_t TekPart = 0;
  std::vector<StrOper> Str;  // the chosen lines; line i is grid row i + 1
  rec::Cy SumOper;
  std::int16_t TekNomDok = 0;
  int GridClick = 0;

  Pereocen();

  int KolStr() const { return static_cast<int>(Str.size()); }
  std::int32_t KolPart() const { return static_cast<std::int32_t>(MasPart.size()) - 1; }

  // The amount of a line in the operation sum (rounded to kopecks).
  rec::Cy lineSum(const StrOper& s) const { return warehouse::lineSum(TekOper, s); }
  // The operation as the posting takes it: the lines, the warehouses and the names of
  // the lines' goods.
  OperDoc document() const;
  // The list line of a batch (68 characters).
  std::string listLine(const rec::Partija& p) const;
  // Names by stored codes, empty for a code outside its file.
  std::string towNaz(std::int32_t tow) const;  // trimmed
  std::string katNaz(std::int32_t tow) const;  // trimmed category of the goods
  std::int16_t katOf(std::int32_t tow) const;
  // Whether the window can reckon every figure of the batch (core::batchReckons at the
  // current rate); one that fails is damaged: left out of the list and named.
  bool reckons(const rec::Partija& p) const;
  double rate() const;  // the day's rate the batches' prices in conventional units are reckoned at

  // The line of batch b with q more of it taken from `w` (the batch as read), at the new
  // price of a revaluation, and the operation sum with it; none when one of their
  // figures would leave the money range.
  struct TakenLine {
    int index = 0;  // the line's place in Str (KolStr() for a new one)
    StrOper line;
    rec::Cy sum;
  };
  std::optional<TakenLine> lineWith(std::int32_t b, const rec::Partija& w, rec::Cy q, rec::Cy newPrice) const;

 private:
  void formLoad();
  void ZagrKatGrup();
  void ZagrPartii();
  void showBatch();
  void PokazStrGrid();
  void WybPartGrid();
  void find();
  void incrementalFind();
  void SpisRazZen();
  void PereocAllKurs();
  void PereocAllNacen();
  void pereocAll(bool byRate);
  void formKeyDown(int& key, int shift);
  void entry();
  bool AddStr();
  void deleteLine();
  void cancel();
  void save();
  void refreshListRow(std::int32_t b);
  // Tells the damaged batches the list left out, once for the same batches, with what
  // became of them (`effect`: left out of the list, or a chosen one no longer offered).
  void tellDamaged(const core::DamagedRecords::Effect& effect = core::kLeftOutOfList);
  void showLine(int i);
  void showSum();
  void setupGrid();
  void closeRefused(const std::string& text);
  void tooLarge();
  // Whether q of batch p revalued to `price` (`priceWal` in conventional units) is a batch
  // the lists can reckon (core::batchReckons).
  static bool revaluedReckons(const rec::Partija& p, rec::Cy q, rec::Cy price, rec::Cy priceWal);

  core::DamagedRecords damaged_;  // the batches the list left out: their figures cannot be reckoned
};

}  // namespace warehouse
