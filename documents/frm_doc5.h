#pragma once
// The note journal frmDoc5: the receipt notes or the dispatch notes of a period chosen
// in the control and analysis hub, opened modal from its buttons "Приходные" and
// "Расходные". It loads the whole period once (documents/journal.h), lists the notes
// in Combo1 with their totals, filters them, and shows the chosen note's lines in Grid2
// with its totals and price tags (core::g().SpisZen).
//
// The window's state is public: the tables (JournalTables: MasNakl, MasStr, MasPost,
// MasKli, MasTow, …), the family and filters, TekNakl, the chosen note's lines
// MasStrNakl and the other members the print menu, the goods search and the printed
// forms work on.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "documents/journal.h"
#include "documents/register.h"
#include "platform/ui/ui.h"

namespace documents {

class FrmDoc5 : public ui::Form, public JournalTables {
 public:
  FrmDoc5();

  // ---- controls ----
  ui::ComboBox Combo1{*this, "Combo1"};  // the note list
  ui::Label Label5{*this, "Label5"};
  ui::Label LabKolNakl{*this, "LabKolNakl"};
  ui::ControlArray<ui::Label> Label6{*this, "Label6", 5};
  ui::ControlArray<ui::Label> labSum{*this, "labSum", 3};
  ui::Label labNepoln{*this, "labNepoln"};  // "Итоги неполные" when a damaged note is left out
  ui::Button cmdNomF{*this, "cmdNomF"};
  ui::Label labNomF{*this, "labNomF"};
  ui::CheckBox chkNeprow{*this, "chkNeprow"};
  ui::CheckBox chkWozwrat{*this, "chkWozwrat"};
  ui::Grid Grid2{*this, "Grid2"};

  // VAT invoice panel.
  ui::Panel panFaktur{*this, "panFaktur"};
  ui::ControlArray<ui::OptionButton> optRed{panFaktur, "optRed", 2};
  ui::CheckBox chkNDS{panFaktur, "chkNDS"};
  ui::ComboBox cboShabl{panFaktur, "cboShabl"};
  ui::Button cmdPrintF{panFaktur, "cmdPrintF"};
  ui::Button cmdCancelPrintF{panFaktur, "cmdCancelPrintF"};
  // Goods waybill panel.
  ui::Panel panTowNakl{*this, "panTowNakl"};
  ui::CheckBox chkNDSTowNakl{panTowNakl, "chkNDSTowNakl"};
  ui::Button cmdPrintTowNakl{panTowNakl, "cmdPrintTowNakl"};
  ui::Button cmdCancelPrintTowNakl{panTowNakl, "cmdCancelPrintTowNakl"};
  // Goods search panel.
  ui::Panel panFind{*this, "panFind"};
  ui::ControlArray<ui::OptionButton> optFitr{panFind, "optFitr", 7};
  ui::ComboBox cboFind{panFind, "cboFind"};
  ui::TextBox txtFind{panFind, "txtFind"};
  ui::Button cmdFind{panFind, "cmdFind"};
  ui::Button cmdHelp{panFind, "cmdHelp"};
  ui::CheckBox chkSum{panFind, "chkSum"};
  ui::Button cmdFitr{panFind, "cmdFitr"};
  ui::Button cmdNoFiltr{panFind, "cmdNoFiltr"};
  // Goods search results.
  ui::Panel Panel3D2{*this, "Panel3D2"};
  ui::Grid Grid1{Panel3D2, "Grid1"};
  ui::Button cmdPrintOtbor{Panel3D2, "cmdPrintOtbor"};
  ui::Button cmdHidePanRez{Panel3D2, "cmdHidePanRez"};

  // ---- menus ----
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuPrintDoc{mnuPrint, "mnuPrintDoc", "Документ"};
  ui::Menu mnuNastrPrint{mnuPrint, "mnuNastrPrint", ".....настроить"};
  ui::Menu mnuPrintScet{mnuPrint, "mnuPrintScet", "Счет-фактура"};
  ui::Menu mnuTowChek{mnuPrint, "mnuTowChek", "Товарный чек"};
  ui::Menu mnuZen{mnuPrint, "mnuZen", "Ценники"};
  ui::Menu mnuSert{mnuPrint, "mnuSert", "Сертификаты"};
  ui::Menu mnuPrintNakl{mnuPrint, "mnuPrintNakl", "Накладная с наценкой"};
  ui::Menu mnuPrintNaklKl{mnuPrint, "mnuPrintNaklKl", "Накладная для клиента"};
  ui::Menu mnuPrintTowNakl{mnuPrint, "mnuPrintTowNakl", "Товарная накладная"};
  ui::Menu mnuPrintWozwr{mnuPrint, "mnuPrintWozwr", "На возврат поставщику"};
  ui::Menu mnuPrintAkt{mnuPrint, "mnuPrintAkt", "Акт выполненных работ"};
  ui::Menu mnuPrintScetZak{mnuPrint, "mnuPrintScetZak", "Счет"};
  ui::Menu mnuOtbor{*this, "mnuOtbor", "Отбор"};
  ui::Menu mnuNaklNoTow{mnuOtbor, "mnuNaklNoTow", "Накладных без отбора товров"};
  ui::Menu mnuNaklYesTow{mnuOtbor, "mnuNaklYesTow", "Накладных с отбором товаров"};
  ui::Menu mnuFiltrTowar{mnuOtbor, "mnuFiltrTowar", "Поиск товаров"};
  ui::Menu mnuWal{*this, "mnuWal", "Валюта"};
  ui::Menu mnuRubl{mnuWal, "mnuRubl", "Национальная"};
  ui::Menu mnuDol{mnuWal, "mnuDol", "Условные еденицы"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // ---- state ----
  Period period;                // the hub's period and filters, read at opening
  std::int16_t VidJurn = 0;     // 0 receipt notes, 1 dispatch notes
  std::int16_t FiltrSkl = 0;
  std::int16_t FiltrVid = 0;
  float TekWal = 1;             // 1 national currency, 2 conventional units
  std::int32_t TekNakl = 0;     // index in MasNakl of the current note; 0 = none
  std::string NazOper;          // operation text of the current note's list line (29)
  Cy SumSkid;                   // discount (negative) or surcharge of the current note
  std::vector<NaklStr> MasStrNakl{1};  // the current note's lines, 1..KolStrNakl
  std::int32_t KolStrNakl = 0;
  std::vector<NaklStr> SpisOtbor{1};  // goods-search result
  std::int32_t KolOtbor = 0;
  std::string TekFind;
  Totals totals;                // the totals of the listed notes in the shown unit
  NoteView view;                // the current note's view as shown in Grid2

  // The print-menu entries as the current note offers them (the choice of a note sets
  // them). An entry is enabled when it is offered, has its command built (`built`) and
  // a note is current.
  std::set<const ui::Menu*> offered;
  std::set<const ui::Menu*> built;
  void applyPrintMenu();
  // Run after every change of the current note (its choice, or none left).
  std::vector<std::function<void()>> noteHooks;

  // ---- operations ----
  void openJournal();          // the whole opening (also the undo of a note filter)
  void BuildDocList();
  void FilterDocs(bool withGoods);
  void chooseNote();           // Combo1's Click
  // The list line of note n (an index into MasNakl), marked when the list's totals
  // left the note out.
  std::string noteLine(std::int32_t n) const;
  void ShowDocLines();

 private:
  void layout();
  // The totals in the labels, the mark of incomplete totals, and the damaged notes told.
  void showTotals();
  // The damaged records met in this opening by their month file: the notes of the list
  // (left out of the totals), the note last shown empty (its lines cannot be reckoned),
  // the lines of the note shown that were left out of its totals, and the lines the
  // goods search left out of its totals. Each record is told once in an opening.
  DamagedByFile damaged_, damagedLines_, toldLines_;

 public:
  DamagedByFile foundDamaged_;
  // Tells the records noted in `byFile` that this opening has not told before, in one
  // warning, with `effect` after each file's records (newsOf).
  static void tellOnce(DamagedByFile& byFile, const core::DamagedRecords::Effect& effect);

 private:
  void tellDamagedLines();
  void readOptions();
  void writeOptions();
  void setupGrid();
  void showView();
  void setOffered(ui::Menu& m, bool on);
  bool loaded_ = false;
  // The notes the list's totals left out when it was built (ascending): their lines
  // carry kDamagedMark for as long as the list shows them.
  std::vector<std::int32_t> marked_;
};

}  // namespace documents
