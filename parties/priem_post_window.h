#pragma once
// The counterpart card frmPriemPost: enters a new client or supplier, or edits the
// names, bank requisites and discount switches of one. Openers use the protocol
// ParamKartKli through its slots and the typed openers below.
#include <cstdint>
#include <string>

#include "core/records/parties04.h"
#include "parties/kontr.h"
#include "platform/ui/ui.h"

namespace parties {

// The slot of the protocol ParamKartKli (the Tag of the main window's date panel).
// Before the card opens: "-1" new supplier, "-2" new client, "P" edit the supplier
// TekPost, "K" edit the client TekKli. After a new card was saved: its code as digits;
// otherwise the tag keeps the mode.
struct KartKliSlots {
  std::string tag;
};
KartKliSlots& kartKliSlots();

// Shows the card for a new supplier or client and returns the new card's code, 0 when
// nothing was saved; the tag is cleared afterwards, as every opener does.
std::int16_t ParamKartKliNew(Party p);
// Shows the card of supplier or client `kod` for editing (TekPost or TekKli set to it).
void ParamKartKliEdit(Party p, std::int16_t kod);

class FrmPriemPost : public ui::Form {
 public:
  // The eleven boxes by their index, with a caption each (same index).
  ui::ControlArray<ui::Label> Label1{*this, "Label1", 11};
  ui::ControlArray<ui::TextBox> Text1{*this, "Text1", 11};
  ui::Frame framSkid{*this, "framSkid"};
  ui::CheckBox chkSkidG{framSkid, "chkSkidG"};
  ui::CheckBox chkSkidR{framSkid, "chkSkidR"};
  ui::Button cmdSkid{framSkid, "cmdSkid"};
  ui::Button cmdSave{*this, "cmdSave"};
  ui::Button cmdCancel{*this, "cmdCancel"};

  // ---- state of one opening ----
  std::string Mode;             // the tag read at load
  Party party = Party::Supplier;
  std::int32_t KodKart = 0;     // the card an edit opened (TekPost or TekKli)
  rec::Kontragent Kart;         // that card as last read
  CardAsRead asRead_;           // that card as the window read it (none when the file did not hold it)

  static constexpr ui::Twips kShortHeight = 4605;
  static constexpr ui::Twips kShortButtonsTop = 3660;

  FrmPriemPost();

 private:
  void formLoad();
  void fill();
  void repairBezSkidR();
  void enterMoves(int index, int& key);
  void quotesCheck(int index);
  void save();
  void takeFields(rec::Kontragent& card) const;
  // Puts the fields the window takes (takeFields) of `typed` into `card`.
  static void takeTyped(const rec::Kontragent& typed, rec::Kontragent& card);
  bool newMode() const { return Mode == "-1" || Mode == "-2"; }
};

}  // namespace parties
