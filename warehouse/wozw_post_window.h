#pragma once
// The supplier-return window WozwPost (operation 13): the batches of one supplier in
// one warehouse, the lines of the return with their quantities reserved under the
// posting lock (journalled in Wrem.dat), their removal, the cancel, and the finish that
// runs the posting of the return note (warehouse/post_wozw.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"
#include "warehouse/post_wozw.h"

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
  // 63 characters; none for a damaged batch (reckons).
  std::optional<std::string> listLine(const rec::Partija& p) const;
  // Whether the window can reckon every figure of the batch (core::batchReckons at the
  // current rate); one that fails is damaged: left out of the list and named.
  bool reckons(const rec::Partija& p) const;
  double rate() const;  // the day's rate the batches' prices in conventional units are reckoned at
  // The line of batch b with q more of it taken from `w` (the batch as read) and the
  // return's sums with it; none when one of their figures would leave the money range.
  struct TakenLine {
    int index = 0;  // the line's place in MasStrWozw (KolStr() for a new one)
    rec::NaklSod line;
    rec::Cy post, prix, otp;  // ItogPost, ItogPrix, ItogOtp with the line
  };
  std::optional<TakenLine> lineWith(std::int32_t b, const rec::Partija& w, rec::Cy q) const;
  std::string towNaz(std::int32_t tow) const;
  std::string katNaz(std::int32_t tow) const;
  std::int16_t katOf(std::int32_t tow) const;
  // The return as the posting takes it: the lines, the warehouse, the supplier and the
  // names of the lines' goods.
  WozwDoc document() const;

 private:
  void formLoad();
  void ZagrKat();
  void ZagrPartii();
  void showBatch();
  void entry();
  bool AddStrWozw();
  void deleteLine();
  void cancel();
  // Gives back every line's reservation and settles the journal (core::leaveBatches), an
  // empty window's too; the lines go once that is stored. A failure is told.
  void leave();
  void finish();
  void find();
  void gridClick();
  void showSums();
  void refreshListRow(std::int32_t b);
  void addProducts(const rec::NaklSod& l, int sign);
  void tooLarge();
  // Tells the damaged batches the list left out, once for the same batches, with what
  // became of them (`effect`: left out of the list, or a chosen one no longer offered).
  void tellDamaged(const core::DamagedRecords::Effect& effect = core::kLeftOutOfList);

  core::DamagedRecords damaged_;  // the batches the list left out
};

}  // namespace warehouse
