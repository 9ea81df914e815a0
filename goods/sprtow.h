#pragma once
// The goods catalogue window sprTow ("Справочник товаров"): groups, the categories of
// the chosen group and a paged grid of the goods that pass both; eight sort kinds,
// the search for repeated names, the goods card for a new or a double-clicked item,
// the upkeep of groups and categories, and the price-tag list.
#include <cstdint>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "core/shared.h"
#include "goods/grkat.h"
#include "platform/ui/ui.h"

namespace goods {

class SprTow : public ui::Form {
 public:
  static constexpr int kPage = 16;          // data rows of a page
  // Three lines of a header caption.
  static constexpr ui::Twips kHeaderHeight = 690;
  static constexpr ui::Twips kRowHeight = 410;

  // ---- groups ----
  ui::Frame Frame1{*this, "Frame1"};  // "Товарные группы"
  ui::Label panScGrup{Frame1, "panScGrup"};
  ui::Button cmdNewGru{Frame1, "cmdNewGru"};
  ui::Button cmdRedGru{Frame1, "cmdRedGru"};
  ui::ListBox cboGrup{Frame1, "cboGrup"};
  // ---- categories ----
  ui::Frame frmKat{*this, "frmKat"};
  ui::Label panScKat{frmKat, "panScKat"};
  ui::Button cmdWwodKat{frmKat, "cmdWwodKat"};
  ui::Button cmdRedKat{frmKat, "cmdRedKat"};
  ui::ListBox cboKat{frmKat, "cboKat"};
  // ---- button bar ----
  ui::Label Label1{*this, "Label1"};  // "Всего в таблице"
  ui::Label panCount{*this, "panCount"};
  ui::Button cmdHelp{*this, "cmdHelp"};
  ui::Button cmdWwodTow{*this, "cmdWwodTow"};
  ui::Button cmdSort{*this, "cmdSort"};
  ui::Button cmdZen{*this, "cmdZen"};
  ui::Button cmdFind{*this, "cmdFind"};
  // ---- goods ----
  ui::Grid Grid{*this, "Grid"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};

  // ---- sort panel ----
  ui::Panel panSort{*this, "panSort"};
  ui::ControlArray<ui::OptionButton> optSort{panSort, "optSort", 8};
  ui::CheckBox chkSort{panSort, "chkSort"};
  ui::Button cmdSortNac{panSort, "cmdSortNac"};
  ui::Button cmdClosePanSort{panSort, "cmdClosePanSort"};

  // ---- category edit panel ----
  ui::Panel panRedKat{*this, "panRedKat"};
  ui::Label Label2{panRedKat, "Label2"};  // "Товарная группа"
  ui::ComboBox cboKatRedGrup{panRedKat, "cboKatRedGrup"};
  ui::Label Label3{panRedKat, "Label3"};  // "Наименование"
  ui::TextBox txtRedKat{panRedKat, "txtRedKat"};
  ui::Button Command1{panRedKat, "Command1"};
  ui::Button Command2{panRedKat, "Command2"};

  // ---- price-tag list panel ----
  ui::Panel panSpisok{*this, "panSpisok"};
  ui::ListBox listTowZenn{panSpisok, "listTowZenn"};
  ui::Label Label4{panSpisok, "Label4"};  // the instruction
  ui::Label Label5{panSpisok, "Label5"};  // "Строк в списке"
  ui::Label labKolZ{panSpisok, "labKolZ"};
  ui::Frame Frame2{panSpisok, "Frame2"};
  ui::ControlArray<ui::OptionButton> optPrint{Frame2, "optPrint", 2};
  ui::Button cmdNastrZen{panSpisok, "cmdNastrZen"};
  ui::Button cmdPrintZen{panSpisok, "cmdPrintZen"};
  ui::Button cmdOtkazPrintZen{panSpisok, "cmdOtkazPrintZen"};

  // ---- window state ----
  GrKat gk;  // SpisGrup/KolGrup, SpisKat/KolKat
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;
  std::int32_t KolTow = 0;
  std::vector<rec::Towar> SpisTow{1};        // entries 1..KolTow, file order
  std::vector<std::int32_t> NomTow{0};       // record number of each entry
  std::vector<core::SortKey> Keys{0.0};      // sort keys 1..KolTow (the sort by name keeps none)
  std::vector<std::int32_t> IndTow{0};       // list position → entry
  std::int16_t VidSort = 0;
  std::int32_t TekTow = 0;
  int RegZen = 0;

  SprTow();

  void ZagrGrKat();
  void ZagrSpisKat();
  void ZagrSpisTow();
  void SortTow(std::int16_t kind, bool descending);
  void PokazStr(std::int32_t first);

  // The texts of one grid row for list position p (columns 0..13).
  std::vector<std::string> rowTexts(std::int32_t p);

 private:
  void formLoad();
  void cboGrup_Click();
  void cboKat_Click();
  void cmdWwodTow_Click();
  void RedTow();
  void Grid_DblClick();
  void cmdSortNac_Click();
  void cmdFind_Click();
  void cmdHelp_Click();
  void cmdNewGru_Click();
  void cmdRedGru_Click();
  void cmdWwodKat_Click();
  void cmdRedKat_Click();
  void ZapKat();
  void cmdZen_Click();
  void addZennikRow();
  void listTowZenn_DblClick();
  void listTowZenn_KeyDown(int& key);
  void cmdOtkazPrintZen_Click();
  void showPanel(ui::Panel& p);
  void hidePanel(ui::Panel& p);
  void escape();
  void firstPage();
  void fillRow(int row, std::int32_t p, int fromCol);
  static bool selectByData(ui::ListLike& list, std::int32_t data);
  bool busy() const;

  std::int16_t katEdit_ = 0;  // the category the edit panel was opened for
  bool noPaint_ = false;
  // The damaged goods items listed (core::damageOf): shown without their figures and
  // named, each once while the window is open.
  core::DamagedRecords damaged_;
};

// Shows the catalogue modally, created afresh, and releases it when it closes.
void showSprTow();

}  // namespace goods
