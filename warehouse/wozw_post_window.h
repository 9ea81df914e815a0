#pragma once
// The supplier-return window WozwPost (operation 13): the batches of one supplier in
// one warehouse, the lines of the return with their quantities reserved under the
// posting lock (journalled in Wrem.dat), their removal, the cancel, and the posting
// EndWozw of the return note.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"

namespace core {
struct OperHubView;
}

namespace warehouse {

// What the window reads once, at load: the warehouse the goods leave and the supplier
// (below 1: production).
struct WozwParam {
  std::int16_t TekSkl = 0;
  std::int16_t KodPost = 0;
};
WozwParam& wozwSlots();
// The hub's source warehouse (the Tag of cboOtborPostTow) and the supplier of its chosen row.
WozwParam wozwFromHub(const core::OperHubView& hub);
void showWozwPost(const WozwParam& p);

// What the receipt write-back needs of a returned batch.
struct PrixStr {
  std::int16_t Post = 0;
  std::int32_t Tow = 0;
  rec::Cy ZenPrix;
  rec::Cy Kol;
  double DataPrix = 0;
  std::int32_t NomDok = 0;  // the batch's receipt note
};

// Adds each returned quantity to its receipt line in Prix5.Sod of the batch's receipt
// month: the first line of the batch's own receipt note with the same goods, supplier
// and purchase price, else the first such line of the month; a month without the file
// is passed over. Reads each month's file once and writes only the lines it changes.
// Runs inside the caller's hold; throws base::VbError when a write fails.
void ZapKolWozw(const std::vector<PrixStr>& mas);

class WozwPost : public ui::Form {
 public:
  ui::ComboBox cboGrup{*this, "cboGrup"};
  ui::ComboBox cboKat{*this, "cboKat"};
  ui::ListBox List1{*this, "List1"};
  ui::Panel Panel3D1{*this, "Panel3D1"};
  ui::ControlArray<ui::Label> Label1{Panel3D1, "Label1", 11};  // captions
  ui::ControlArray<ui::Label> Label2{Panel3D1, "Label2", 11};  // values; 0 the heading
  ui::Grid Grid{*this, "Grid"};
  ui::Label Label3{*this, "Label3"};  // " Сумма возврата"
  ui::ControlArray<ui::Label> labSum{*this, "labSum", 2};
  ui::Button cmdEnd{*this, "cmdEnd"};
  ui::Button cmdClose{*this, "cmdClose"};
  ui::Button cmdHelp{*this, "cmdHelp"};
  ui::Frame fraFind{*this, "fraFind"};
  ui::TextBox txtFind{fraFind, "txtFind"};
  ui::Button cmdFind{fraFind, "cmdFind"};
  ui::OptionButton optFindNaz{fraFind, "optFindNaz"};
  ui::OptionButton optFindPart{fraFind, "optFindPart"};
  ui::OptionButton optFindKodTow{fraFind, "optFindKodTow"};

  // ---- state of one opening ----
  std::int16_t TekSkl = 0;
  std::int16_t KodPost = 0;
  rec::Kontragent KartPost;
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;
  std::vector<rec::Partija> MasPart;  // element n = batch n (element 0 unused)
  std::vector<rec::Towar> MasTow;
  std::vector<rec::TowKat> MasKat;
  std::int32_t TekPart = 0;
  std::vector<rec::NaklSod> MasStrWozw;  // the lines; NomDok holds the batch code
  rec::Cy ItogPost, ItogPrix, ItogOtp;
  std::int16_t TekNomDok = 0;  // the note number once posted

  WozwPost();

  int KolStr() const { return static_cast<int>(MasStrWozw.size()); }
  std::int32_t KolPart() const { return static_cast<std::int32_t>(MasPart.size()) - 1; }
  std::string listLine(const rec::Partija& p) const;  // 63 characters
  std::string towNaz(std::int32_t tow) const;
  std::string katNaz(std::int32_t tow) const;
  std::int16_t katOf(std::int32_t tow) const;

 private:
  void formLoad();
  void ZagrKat();
  void ZagrPartii();
  void showBatch();
  void entry();
  bool AddStrWozw();
  void deleteLine();
  void cancel();
  void finish();
  void find();
  void gridClick();
  void showSums();
  void refreshListRow(std::int32_t b);
  void addProducts(const rec::NaklSod& l, int sign);
};

// Posts the return under the posting lock it takes: pre-flight, EndWozw, settling of the
// reservation journal. False when nothing was stored (a refusal naming the line, or a
// failed write with one message); the window's lines stay as they were.
bool PostWozw(WozwPost& w);

}  // namespace warehouse
