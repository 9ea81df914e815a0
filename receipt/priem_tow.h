#pragma once
// The goods receipt window PriemTow: the catalogue held in memory with the group and
// category lists, the goods list with its stock column, filters and search, the line
// panel panZen0Tow1 with its pricing rules, the lines of the note in ListPrin with the
// two totals, and the finishing and abandoning of the note.
//
// Amounts live in the note (PriemNakl) and in the panel's working values, taken from
// each number box's Tag as FiltrNum leaves it; the rows and labels are rendered from
// them and never read back.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/notice.h"
#include "core/param_oper.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"
#include "receipt/nakl.h"
#include "receipt/post.h"

namespace receipt {

// The click of cmdEndPriem: asks how to finish (for a receipt against a supplier order,
// TekOper 1, only whether to finish), takes the posting lock and posts the note
// (receipt/post.h) or stores it unfinished (receipt/wrem.h), then shows what the one
// that ran returns to tell. True when the window is to close: the note had no lines, or
// it was posted or stored (the note is then cleared). False keeps the window and the
// note: Cancel or No, the lock refused, a refusal, a failure, no free unfinished number.
bool FinishPriem(PriemNakl& nakl, const PriemParam& par);

class PriemTow : public ui::Form {
 public:
  // ---- the main area: disabled while the line panel is in front ----
  ui::Panel panelGrid{*this, "panelGrid"};
  ui::Frame Frame3D1{panelGrid, "Frame3D1"};  // "Справочники групп и категорий товаров"
  ui::ComboBox cboGrup{Frame3D1, "cboGrup"};
  ui::Button cmdNewGru{Frame3D1, "cmdNewGru"};
  ui::Button cmdRedGru{Frame3D1, "cmdRedGru"};
  ui::ComboBox cboKat{Frame3D1, "cboKat"};
  ui::Button cmdWwodKat{Frame3D1, "cmdWwodKat"};
  ui::Button cmdRedKat{Frame3D1, "cmdRedKat"};
  ui::Button cmdDelKat{Frame3D1, "cmdDelKat"};
  ui::Frame Frame3D3{panelGrid, "Frame3D3"};  // "Справочник наименований товаров"
  ui::Label labListCount{Frame3D3, "labListCount"};
  ui::Button cmdSkl{Frame3D3, "cmdSkl"};
  ui::Label Label9{Frame3D3, "Label9"};
  ui::ListBox lstTow{Frame3D3, "lstTow"};
  ui::Button cmdWyb{Frame3D3, "cmdWyb"};
  ui::Button cmdRedTow{Frame3D3, "cmdRedTow"};
  ui::Button cmdWwodTow{Frame3D3, "cmdWwodTow"};
  ui::Frame Frame3D4{Frame3D3, "Frame3D4"};
  ui::CheckBox chkShowDel{Frame3D4, "chkShowDel"};
  ui::CheckBox chkTowPost{Frame3D4, "chkTowPost"};
  ui::ControlArray<ui::Label> Label8{Frame3D4, "Label8", 1};
  ui::TextBox txtFind{Frame3D4, "txtFind"};
  ui::Button cmdFindTow{Frame3D4, "cmdFindTow"};
  ui::OptionButton optFindNaz{Frame3D4, "optFindNaz"};
  ui::OptionButton Option3D2{Frame3D4, "Option3D2"};
  ui::Button cmdHelp{Frame3D4, "cmdHelp"};
  ui::Button cmdFindPost{Frame3D4, "cmdFindPost"};
  ui::ListBox ListPrin{panelGrid, "ListPrin"};
  ui::Label labSumPrix{panelGrid, "labSumPrix"};
  ui::Label labSumPrix_{panelGrid, "labSumPrix_"};
  ui::Label labSumProd{panelGrid, "labSumProd"};
  ui::Label labSumProd_{panelGrid, "labSumProd_"};
  ui::CheckBox chkNeprow{panelGrid, "chkNeprow"};
  ui::Button cmdEndPriem{panelGrid, "cmdEndPriem"};
  ui::Button cmdOtkazPriem{panelGrid, "cmdOtkazPriem"};
  // The country panel.
  ui::Frame framStran{*this, "framStran"};  // usable while the line panel is in front
  ui::ComboBox cboStran{framStran, "cboStran"};
  ui::Button cmdAddStr{framStran, "cmdAddStr"};
  ui::Button cmdEditStr{framStran, "cmdEditStr"};
  ui::CheckBox chkStr{framStran, "chkStr"};
  ui::Button cmdCancelStr{framStran, "cmdCancelStr"};

  // ---- the line panel: in front of panelGrid while a line is entered ----
  ui::Panel panZen0Tow1{*this, "panZen0Tow1"};
  ui::Label Label17_1{panZen0Tow1, "Label17_1"};
  ui::Label labEdS1{panZen0Tow1, "labEdS1"};
  ui::Label labUp1{panZen0Tow1, "labUp1"};
  ui::TextBox txtKolUp1{panZen0Tow1, "txtKolUp1"};
  ui::TextBox txtKol1P{panZen0Tow1, "txtKol1P"};
  ui::TextBox txtZenPost{panZen0Tow1, "txtZenPost"};
  ui::CheckBox chkNDS{panZen0Tow1, "chkNDS"};
  ui::TextBox txtZenPrix{panZen0Tow1, "txtZenPrix"};
  ui::CheckBox chkRasc{panZen0Tow1, "chkRasc"};
  ui::TextBox txtProcRasc{panZen0Tow1, "txtProcRasc"};
  ui::TextBox txtZenOtp{panZen0Tow1, "txtZenOtp"};
  ui::Label labSum01{panZen0Tow1, "labSum01"};
  ui::Label labProcNacen{panZen0Tow1, "labProcNacen"};
  ui::Label labSumSkl1{panZen0Tow1, "labSumSkl1"};
  ui::Button cmdPrinjatTow1{panZen0Tow1, "cmdPrinjatTow1"};
  ui::Button cmdOtkazTowar1{panZen0Tow1, "cmdOtkazTowar1"};
  ui::Button cmdUdal1{panZen0Tow1, "cmdUdal1"};
  ui::Button cmdVid{panZen0Tow1, "cmdVid"};
  ui::Frame SSFrame2{panZen0Tow1, "SSFrame2"};  // "Место хранения"
  ui::TextBox txtStel1{SSFrame2, "txtStel1"};
  ui::TextBox txtPol1{SSFrame2, "txtPol1"};
  ui::TextBox txtMest1{SSFrame2, "txtMest1"};
  ui::TextBox txtSrok1{SSFrame2, "txtSrok1"};
  ui::TextBox txtNGruzTam2{SSFrame2, "txtNGruzTam2"};
  ui::Label labStran{SSFrame2, "labStran"};
  ui::ControlArray<ui::Button> cmdWybStran{SSFrame2, "cmdWybStran", {1}};
  // The captions over the panel's boxes and value labels: 0-10 on the panel, 11-15 in
  // the extra fields.
  ui::ControlArray<ui::Label> Label18{"Label18", {{panZen0Tow1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                                 {SSFrame2, {11, 12, 13, 14, 15}}}};

  // ---- the category panel: in front of panelGrid while a category is edited ----
  ui::Panel panRedKat{*this, "panRedKat"};  // "Редактирование категории "
  ui::Frame fraRedGrup{panRedKat, "fraRedGrup"};  // "Товарная группа"
  ui::ComboBox cboKatRedGrup{fraRedGrup, "cboKatRedGrup"};
  ui::Label labRedKat{panRedKat, "labRedKat"};  // "Наименование"
  ui::TextBox txtRedKat{panRedKat, "txtRedKat"};
  ui::Button Command1{panRedKat, "Command1"};  // "Записать"
  ui::Button Command2{panRedKat, "Command2"};  // "Отказаться"

  // ---- window state ----
  PriemNakl Nakl;                      // PriemNakl
  Spravka Sp;                          // TowMas and KatMas (code k at element k - 1)
  std::vector<rec::TowGrup> GrupMas;   // by code, element 0 unused
  std::vector<rec::SprNaz> EdIzmMas;   // by code, element 0 unused
  std::vector<rec::SprNaz> StranMas;   // by code, element 0 = no country
  // A batch as the goods list needs it: its goods, warehouse, prices and stock. The
  // whole records are not kept: the window needs only these, and a stock file of tens
  // of thousands of batches would otherwise be held twice (bytes and records).
  struct PartOst {
    std::int32_t Tow = 0;
    std::int16_t Skl = 0;
    Cy ZenPrix, ZenOtp, Ostatok;
  };
  std::vector<PartOst> PartMas;        // the batches as read, code k at element k - 1
  std::vector<Cy> OstTow;              // stock by goods code, element 0 unused
  // The goods codes whose sound batches' stock would leave the money range: not shown.
  std::set<std::int32_t> OstTowBeyond;
  // The batches left out of the stock as damaged, each named once in an opening.
  core::DamagedRecords DamagedBatches;
  // The goods items whose figures cannot be reckoned with, each named once in an
  // opening: listed without a price, their copies hold no price and no pack quantity.
  core::DamagedRecords DamagedGoods;
  std::vector<std::optional<core::Damage>> TowDamaged;  // by goods code, element 0 unused
  std::int16_t FiltrSkl = 0;
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;
  std::int32_t TekTow = 0;
  Cy TekKol, TekZenPost, TekZenPrix, TekZenOtp;
  bool PlusNds = false;

  PriemTow();

  // The opening (the window's load) for the hub's parameters: `par` as the dialog left
  // it and the item data of the hub's chosen row (the unfinished receipt for code 4).
  void start(core::ParamOper& par, std::int32_t rowData);

  // Reference data and lists.
  void ZagrEdIzm();
  void ZagrSprav();
  void ZagrTowMas();
  // Checks the copies of goods `from` to `to` as read from the catalogue: a damaged one
  // is marked and loses its figures, and is named unless named before in this opening.
  void checkGoods(std::int32_t from, std::int32_t to);
  // How goods `kod` is damaged; none for a sound one.
  std::optional<core::Damage> towDamaged(std::int32_t kod) const {
    if (kod < 1 || static_cast<std::size_t>(kod) >= TowDamaged.size()) return std::nullopt;
    return TowDamaged[static_cast<std::size_t>(kod)];
  }
  void ZagrSpisKat();
  void ZagrOstatki();
  void PokazTow();
  void PokazTowPost();
  // The lines of the supplier order Nakl.Zakaz into the empty note.
  std::optional<core::Notice> ZagrZakPost();
  // The goods list row of goods `kod` in the layout of `TekKat` (or the supplier's).
  std::string towRow(std::int32_t kod, bool postLayout) const;

  // The pricing of the line panel.
  Cy ZenSNds() const;
  Cy RascZenOtp(int procent) const;

  std::int32_t KolTow() const { return static_cast<std::int32_t>(Sp.TowMas.size()); }
  std::int16_t KolKat() const { return static_cast<std::int16_t>(Sp.KatMas.size()); }

  static constexpr const char* kVseGrup = "    Все группы";
  static constexpr const char* kVseKat = "    Все категории";

 private:
  core::ParamOper* par_ = nullptr;
  std::int16_t wremNom_ = 0;
  std::int16_t redKat_ = 0;     // the category the panel edits
  bool redKatWarned_ = false;   // the name box's warning was shown in this window's life
  // While the window opens (from start until it is first shown) the warnings of what it
  // read (damaged records, files that cannot be read) are held, and told once the
  // window stands on the screen, over it: they speak of its lists.
  bool opening_ = false;
  std::vector<core::Notice> openingNotices_;
  void tell(core::Notice n);
  void tellUnreadable(const std::string& message);
  void tellOpeningNotices();

  PriemParam priemParam() const;
  // Reads a number box's Tag.
  static Cy tagCy(const ui::TextBox& b);
  static bool refusedTooLarge(ui::TextBox& b);
  // refusedTooLarge, and also a value that fits but makes a line sum (quantity × a price)
  // too large to store.
  bool refusedLineTooLarge(ui::TextBox& b);
  // Runs FiltrNum on the box; true when the box's text is clean now (the rule runs).
  static bool cleaned(ui::TextBox& b, int decimals);
  // The accept button: enabled only for a line the note may hold (rule 4, and never a
  // quantity below 0.001 or a negative price).
  void accept();
  bool lineAcceptable() const;
  void showNacen();

  void cboGrup_Click();
  void cboKat_Click();
  void lstTow_Click();
  void lstTow_KeyPress(int& k);
  void cmdSkl_Click();
  void cmdFindTow_Click();
  void FindNazTow(int start);
  void FindKodPriem();
  void refill();

  void openNew();
  void openEdit();
  void hidePanel();
  void txtKolUp1_Change();
  void txtKol1P_Change();
  void txtZenPost_Change();
  void txtZenPrix_Change();
  // After the receipt price changed: the sale price follows it (without markup, or by
  // the markup percent when asked), the accept rule runs and the markup is shown.
  void followReceiptPrice();
  void txtZenOtp_Change();
  void txtProcRasc_Change();
  void chkRasc_Click();
  void chkNDS_Click();
  void cmdPrinjatTow1_Click();
  // The accept button's line, new or edited. False when its goods card was deleted or
  // changed meanwhile on another workstation (told): the line is not taken and the panel
  // stays as the user left it.
  bool PrinjatStr();
  bool IzmenStr();
  void UdalStr();
  void fillLineExtras(PriemStr& s) const;
  // Writes the line's prices into goods card TekTow as the last ones (the sale price only
  // for a new line). False when the card is no longer what the window read (told).
  bool lastPrices(bool newLine);
  void rebuildListPrin(RowFormat f);
  void showTotals(RowFormat f);
  void ListPrin_Click();
  void cmdNewGru_Click();
  void cmdRedGru_Click();
  void cmdWwodKat_Click();
  void cmdDelKat_Click();
  void cmdRedKat_Click();
  void txtRedKat_GotFocus();
  void txtRedKat_LostFocus();
  void ZapRedKat();
  void closeRedKat();
  void readTowar(std::int32_t kod);
  void cmdWwodTow_Click();
  void cmdRedTow_Click();
  void cmdFindPost_Click();
  void cmdWybStran_Click();
  void cboStran_KeyPress(int& k);
  void cmdAddStr_Click();
  void cmdEditStr_Click();
  // The list row whose item data is `kod`; -1 when none.
  int stranRow(std::int16_t kod) const;
  void cmdEndPriem_Click();
  void cmdOtkazPriem_Click();
};

// The receipt window for the hub's answer: opens it modal when the dialog was
// answered with "Начать" and returns when it is closed.
void runPriemTow(core::ParamOper& par, std::int32_t rowData);

}  // namespace receipt
