#pragma once
// The dispatch window frmOtpuskTow, "ОТПУСК ТОВАРОВ": the batches of one warehouse on
// the left (List1, filtered by group and category, searched, sorted and narrowed to one
// price), the batch in hand (panTow) above the waybill being prepared (Grid) on the
// right, and the quantity panel panOtpusk brought in front to enter a line.
//
// Every accepted line reserves its quantity in its batch of Sklad4.dat at once, under
// the posting lock, on the record read again after the lock was taken, and journals
// the change in the workstation's reservation journal (core::ZapWrem) in the same
// hold. The waybill keeps each line's batch, goods, quantity, price and sum as amounts
// (OtpuskNakl); the grid is drawn from it and never read back.
//
// Names of the window's state. Two sets of names are in use for it; this one is kept,
// and the other maps to it as follows: MasPart/KolPart → MasPartij, OtlPart → KolOtlog,
// SkladOtp → SklOtp, RedStrok (0/-1) → PrRed, ZenRed → PravoPereoc, PorSpis → VidSort,
// SumNakl → Itog, MasStrok → OtpuskNakl::lines, ShaNakl → ShaOtp, VremNakl → PrWrem;
// FlagNacen is FlagNacen.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/records/goods03.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/held_records.h"
#include "dispatch/waybill_line.h"
#include "platform/ui/ui.h"

namespace core {
struct ReserveResult;
}

namespace dispatch {

// The waybill in memory.
struct OtpuskNakl {
  std::vector<OtpStr> lines;  // line i of the grid is lines[i - 1]
  int KolStrok() const { return static_cast<int>(lines.size()); }
};

// What the hub hands to the window when it opens it (from its ParamOper and TekOper).
struct OtpuskVhod {
  std::int16_t frmNSklOtp = 0;  // warehouse; 0 opens warehouse 1
  bool lineNalOtp = false;      // a sale for cash
  std::string lineDatRascKli;   // the client's settlement date as typed, "" = none
  int wremNom = 0;              // the stored note to continue (operation 15), 0 = none
};
// The input the next opening of the window reads.
OtpuskVhod& otpuskVhod();

struct OtpProvod;

class frmOtpuskTow : public ui::Form {
 public:
  // ---- the main area: everything but the quantity panel ----
  ui::Panel Panel3D4{*this, "Panel3D4"};
  ui::Label Label3{Panel3D4, "Label3"};  // "Группа"
  ui::ComboBox cboGrup{Panel3D4, "cboGrup"};
  ui::Label Label4{Panel3D4, "Label4"};  // "Категория"
  ui::ComboBox cboKat{Panel3D4, "cboKat"};
  ui::ListBox List1{Panel3D4, "List1"};
  ui::Label labCount{Panel3D4, "labCount"};
  ui::Button cmdWybTow{Panel3D4, "cmdWybTow"};
  ui::Button cmdSort{Panel3D4, "cmdSort"};
  ui::Frame Frame3D4{Panel3D4, "Frame3D4"};
  ui::TextBox txtFind{Frame3D4, "txtFind"};
  ui::OptionButton optFindNaz{Frame3D4, "optFindNaz"};
  ui::OptionButton optFindPart{Frame3D4, "optFindPart"};
  ui::OptionButton optFindKodTow{Frame3D4, "optFindKodTow"};
  ui::Button cmdFind{Frame3D4, "cmdFind"};
  ui::Frame Frame3D3{Panel3D4, "Frame3D3"};
  ui::TextBox txtOtborZen{Frame3D3, "txtOtborZen"};
  ui::Button cmdZen{Frame3D3, "cmdZen"};

  // The batch in hand.
  ui::Panel panTow{Panel3D4, "panTow"};
  ui::Label labZenPrixWal{panTow, "labZenPrixWal"};
  ui::Label labZenOtpWal{panTow, "labZenOtpWal"};
  ui::Label labProc{panTow, "labProc"};
  ui::Label labZenKurs{panTow, "labZenKurs"};
  ui::Label labStel{panTow, "labStel"};
  ui::Label labPol{panTow, "labPol"};
  ui::Label labMest{panTow, "labMest"};
  ui::CheckBox chkPoKursu{panTow, "chkPoKursu"};
  ui::Button cmdPanTow{panTow, "cmdPanTow"};
  ui::ControlArray<ui::Label> Label1{panTow, "Label1", 17};  // captions of the fields

  // The waybill.
  ui::Label Label5{Panel3D4, "Label5"};
  ui::Grid Grid{Panel3D4, "Grid"};
  ui::Label Label6{Panel3D4, "Label6"};  // "Сумма"
  ui::Label labSumOtp{Panel3D4, "labSumOtp"};
  ui::Button cmdTipow{Panel3D4, "cmdTipow"};  // "Типовые"
  ui::Button cmdEndOtp{Panel3D4, "cmdEndOtp"};
  ui::Button cmdCancelOtp{Panel3D4, "cmdCancelOtp"};
  ui::Button cmdHelp{Panel3D4, "cmdHelp"};
  ui::CheckBox chkNeprow{Panel3D4, "chkNeprow"};  // "Непроводная"

  // ---- the quantity panel, behind the main area until a line is entered ----
  ui::Panel panOtpusk{*this, "panOtpusk"};
  ui::ControlArray<ui::Label> Label7{panOtpusk, "Label7", 8};  // captions of the fields
  ui::TextBox txtKolUp{panOtpusk, "txtKolUp"};
  ui::Label labKol1{panOtpusk, "labKol1"};
  ui::TextBox txtKol{panOtpusk, "txtKol"};
  ui::TextBox txtZen2{panOtpusk, "txtZen2"};
  ui::TextBox txtProc{panOtpusk, "txtProc"};
  ui::Label labSum1{panOtpusk, "labSum1"};
  ui::Label labNeOk{panOtpusk, "labNeOk"};  // why "Ok" is greyed for the typed line
  ui::Button cmdSavPrin{panOtpusk, "cmdSavPrin"};
  ui::Button cmdCancelSav{panOtpusk, "cmdCancelSav"};
  ui::Button cmdDelTowNakl{panOtpusk, "cmdDelTowNakl"};

  // The value labels of both panels: 1-8, 10-12 in panTow, 14 and 15 in panOtpusk.
  ui::ControlArray<ui::Label> Label2{"Label2", {{panTow, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}},
                                                {panOtpusk, {14, 15}}}};

  // ---- the typical waybills panel, in front of the disabled main area while open ----
  ui::Panel frmTipow{*this, "frmTipow"};
  ui::ComboBox cboTipow{frmTipow, "cboTipow"};
  ui::Label labSodTipow{frmTipow, "labSodTipow"};  // "Кол-во        Есть"
  ui::ListBox lstSodTipow{frmTipow, "lstSodTipow"};
  ui::Button cmdAddTipow{frmTipow, "cmdAddTipow"};
  ui::Button cmdEditTipow{frmTipow, "cmdEditTipow"};
  ui::Button cmdDelTipow{frmTipow, "cmdDelTipow"};
  ui::Button cmdZagrTipow{frmTipow, "cmdZagrTipow"};
  ui::Button cmdSaveTipow{frmTipow, "cmdSaveTipow"};
  ui::Button cmdCloseTipow{frmTipow, "cmdCloseTipow"};

  // ---- the print panel, in front of the disabled main area once the waybill is posted ----
  ui::Panel panPrint{*this, "panPrint"};
  ui::CheckBox chcPrintDoc{panPrint, "chcPrintDoc"};
  ui::Button cmdNastrPrint{panPrint, "cmdNastrPrint"};
  ui::CheckBox chcPrintFaktura{panPrint, "chcPrintFaktura"};
  ui::CheckBox chkKasOrder{panPrint, "chkKasOrder"};
  ui::CheckBox chkNDS{panPrint, "chkNDS"};
  ui::CheckBox chkWord{panPrint, "chkWord"};
  ui::Button cmdPrint{panPrint, "cmdPrint"};
  ui::Button cmdCancelPrint{panPrint, "cmdCancelPrint"};

  // ---- the window's data ----
  std::int16_t SklOtp = 0;
  // The stock and the goods as read at the opening, a record decoded when the window
  // works on it; a batch read again since is held as read last.
  HeldRecords<rec::Partija> MasPartij;  // code = batch code
  std::vector<rec::Cy> KolOtlog;        // index = batch code: reserved into this waybill
  HeldRecords<rec::Towar> MasTow;       // code = goods code
  std::vector<rec::TowKat> MasKat;      // index = category code
  std::vector<rec::TowGrup> MasGrup;    // index = group code
  std::vector<rec::Kontragent> MasPost;  // index = supplier code; 0 = production
  rec::Kontragent KartKli;
  std::vector<rec::SkidPorog> TabSkidR;
  std::int16_t FiltrGrup = 0;
  std::int16_t FiltrKat = 0;
  std::int16_t VidSort = 0;
  std::int32_t TekPart = 0;
  bool PrRed = false;
  bool PrWrem = false;
  bool PravoPereoc = false;
  bool FlagNacen = false;  // the minimum-markup warning was shown in this window
  std::array<rec::Cy, 4> Itog{};
  OtpuskNakl Nakl;
  // The posted waybill, for printing; null until the posting.
  std::shared_ptr<OtpProvod> Provod;

  frmOtpuskTow();

  // Procedures of the batch list and the panel.
  // The typical waybills (dispatch/tip_nakl_form.cpp): the contents with the stock of
  // the warehouse TekSklad, and the loading of contents file `path` into the empty waybill.
  void PokazTipow(const std::string& path);
  void OtpTipow(const std::string& path);
  void Zagruz1();
  void ZagrKat();
  void PokazPart();
  bool FindNaz(int start);
  bool FindPart();
  bool FindKodTow(int start);

  // The batch and goods records by code; nullptr for a code the tables do not hold.
  const rec::Partija* part(std::int32_t kod) const;
  const rec::Towar* tow(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
  // The list row of batch `kod` as the list shows it: name field of 46 characters and
  // the free quantity in 11 (lineBytesOf); empty for a code the table does not hold.
  std::string rowText(std::int32_t kod) const;
  // The warning of the minimum markup.
  static std::string nacenWarning();

 private:
  void formLoad();
  // The typical waybills panel: layout and events, the list at load, the buttons.
  void setupTipow();
  void loadTipowList();
  void cmdTipow_Click();
  void cmdAddTipow_Click();
  void cmdEditTipow_Click();
  void cmdDelTipow_Click();
  void cmdZagrTipow_Click();
  void cmdSaveTipow_Click();
  void closeTipow();
  std::string lastTipName_;  // the reply of the last "Ввод новой"
  // The typical waybills as the list read them, by code; the one shown (its code, 0 for
  // none) with its record and contents as read when they were shown, for the one check
  // of a write that changes it.
  std::map<std::int32_t, rec::SprNaz> tipListed_;
  std::int32_t tipShownCode_ = 0;
  bool tipContentsHeld_ = false;  // the contents shown were read (a file that cannot be read is not)
  std::optional<core::AsRead::Bytes> tipShownContents_;
  // Keeps typical waybill `code` as it reads now, before its contents are shown.
  void holdTipShown(std::int32_t code);
  // After a write refused: the list read again, typical waybill `code` chosen where it
  // is still listed.
  void reloadTipow(std::int32_t code);
  core::AsRead tipRead(std::int32_t code, bool withContents) const;
  void queryUnload(bool& cancel, ui::CloseReason reason);
  void formKeyDown(int& keyCode, int shift);

  void cboGrup_Click();
  void cboKat_Click();
  void List1_Click();
  void List1_KeyPress(int& keyAscii);
  void cmdWybTow_Click();
  void Grid_Click();
  void Grid_DblClick();
  void cmdPanTow_Click();
  void cmdSort_Click();
  void cmdFind_Click();
  void cmdZen_Click();
  void cmdHelp_Click();
  void chkPoKursu_Click();

  void txtKolUp_Change();
  void txtKol_Change();
  void txtProc_Change();
  void txtZen2_Change();
  void txtZen2_GotFocus();
  void txtProc_GotFocus();
  void txtProc_LostFocus();

  void cmdSavPrin_Click();
  void cmdCancelSav_Click();
  void cmdDelTowNakl_Click();
  void cmdCancelOtp_Click();
  void cmdEndOtp_Click();
  // The posting and the store of the finish button, and the taking over of a stored note.
  void endOtpPost();
  void endOtpStore();
  bool zagrWrem(int n);
  // The print panel.
  void layoutPrintPanel();
  void showPrintPanel();
  void cmdPrint_Click();
  void cmdNastrPrint_Click();
  void cmdCancelPrint_Click();

  // Detail display of batch `kod` in panTow.
  void showDetails(std::int32_t kod);
  // The batch codes of the list, in the list's order, from MasPartij for the filters and
  // the order in force.
  // A batch of the warehouse whose figures cannot be reckoned (reckons) is left out and
  // noted in `damaged`, whatever the filters.
  std::vector<std::int32_t> listRows(core::DamagedRecords& damaged) const;
  // The list row of a batch of goods `tow` whose free quantity is `free`, made in the
  // Windows-1251 bytes its names are stored in (into `out`).
  void lineBytesOf(std::int32_t tow, rec::Cy free, std::string& out) const;
  // Tells the damaged batches the list left out, once for the same batches.
  void tellDamaged();
  // Rewrites the free quantity of the selected row when it shows batch `kod`.
  void refreshSelectedRow(std::int32_t kod);
  // The list row of batch `kod` rebuilt from MasPartij (removed when it no longer
  // belongs to the list), the selection kept on it.
  void replaceRow(std::int32_t kod);
  // Grows the batch table so that it holds code `kod`.
  void ensureBatch(std::int32_t kod);
  // Whether a batch read afresh still is the batch of the row: same goods, same
  // warehouse. When not, the row is refreshed and the user told.
  bool sameBatch(const rec::Partija& fresh, std::int32_t expectedTow);
  std::string lineName(const rec::Partija& p) const;
  void hidePanel();
  void renderGrid();
  void showItog();
  void updateOk();
  bool OtlogTow();
  bool EditLine(int row);
  bool OtmOtlog(int row);
  // Shows why a reservation of batch b did not go through; always false.
  bool notReserved(const core::ReserveResult& r, std::int32_t b, std::int32_t expectedTow);
  // Batch b (MasPartij as read last) cannot be reckoned: the user who chose it is told
  // that it was not taken (or that the line edited stays as it was), and its row leaves
  // the list; the list does not name it again.
  void notTaken(std::int32_t b);
  // Gives back what a reservation just changed from `held` to `q` took when the waybill's
  // sums cannot take the line with the batch as reserved (its prices changed meanwhile);
  // always false.
  bool giveBack(std::int32_t b, std::int32_t tow, rec::Cy held, rec::Cy q);
  // True when the totals can take a line of q more at price p (and qOld less at pOld)
  // of batch `part`; otherwise tells the user and nothing is reserved.
  bool totalsFit(const rec::Partija& part, rec::Cy q, rec::Cy p, rec::Cy qOld = {}, rec::Cy pOld = {}) const;
  // Why the line typed in the panel cannot be saved: its quantity or price lies beyond
  // the money range, its sum does, or the waybill's sums would with it (the line edited
  // counted once). None when it can be, or while it is not complete. `sum` gets the
  // line's sum when it can be had.
  std::optional<std::string> lineRefusal(std::optional<rec::Cy>& sum) const;
  // The free quantity of a batch; 0 for a damaged one (core::freeQuantity), which the
  // list never shows.
  rec::Cy freeOf(const rec::Partija& p) const;
  double rate() const;
  // Whether the window can reckon every figure of the batch (core::batchReckons at the
  // current rate); one that fails is damaged: left out of the list and named.
  bool reckons(const rec::Partija& p) const;

  core::DamagedRecords damaged_;      // the batches the list left out
  core::DamagedRecords tipDamaged_;   // the batches the typical waybills' stock column left out
  core::DamagedRecords tipSodDamaged_;  // the contents' records the typical waybills' list left out
  std::set<std::string> tipNoGoodsTold_;  // the batches of no goods item the stock column named

  std::int32_t sortKod_ = 0;          // the batch remembered by the sort button
  std::optional<double> procNac_;     // the markup shown in labProc
  int editRow_ = 0;                   // the grid row the panel edits
  bool packsFromTotal_ = false;       // the packs box is being set to follow the total
};

}  // namespace dispatch
