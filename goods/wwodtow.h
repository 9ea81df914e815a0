#pragma once
// The goods card WwodTow: creates one goods item in a given category, edits or
// deletes one, keeps the unit dictionary, and for a composite item shows and edits
// its composition (Sostaw4.dat). Openers use the protocol ParamKartTow.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "goods/grkat.h"
#include "platform/ui/ui.h"

namespace goods {

// The slots of the protocol ParamKartTow: the one way to the goods card for every
// window that opens it (catalogue, receipt, marketing, orders, certificates). The
// opener writes the request, the card writes its answer; the names keep those of the
// main window's hidden labels labTow and labOk that the protocol was once carried in
// (the main window no longer has them). Openers normally call ParamKartTowNew or
// ParamKartTowEdit below, which fill the request, show the card and read the answer.
struct KartTowSlots {
  // "-1": this opening offers deletion. The card reads it once at its opening and
  // puts "0" back, so a later opening never inherits the offer.
  std::string labTowTag;
  // Request: the goods code, or minus the category of a new item ("-7").
  // Answer: the code saved ("" when cancelled).
  std::string labTowCaption;
  // Answer: "-1" saved, "True" deleted, "" cancelled.
  std::string labOkCaption;
  std::string labOkTag;  // "True" after a deletion, else ""
};
KartTowSlots& kartTowSlots();

enum class KartOtvet { Cancelled, Saved, Deleted };
struct KartTowResult {
  KartOtvet otvet = KartOtvet::Cancelled;
  std::int32_t kod = 0;  // the code saved or deleted
  std::int16_t kat = 0;  // the category of the saved item
};
// Shows the card for a new goods item in category `kat`, reads its answer and
// unloads it.
KartTowResult ParamKartTowNew(std::int16_t kat);
// The same for the existing item `kod`; `allowDelete` offers "Удалить".
KartTowResult ParamKartTowEdit(std::int32_t kod, bool allowDelete = false);

class WwodTow : public ui::Form {
 public:
  // ---- main panel ----
  ui::Panel panelRedTow{*this, "panelRedTow"};
  ui::Label Label1{panelRedTow, "Label1"};  // "Код товара"
  ui::Label labKodTow{panelRedTow, "labKodTow"};
  ui::Label Label2{panelRedTow, "Label2"};  // "Товарная группа"
  ui::Label labGrup{panelRedTow, "labGrup"};
  ui::Label Label3{panelRedTow, "Label3"};  // "Категория"
  ui::ComboBox Combo1{panelRedTow, "Combo1"};
  ui::Label Label4{panelRedTow, "Label4"};  // the name
  ui::TextBox txtWwodNaz{panelRedTow, "txtWwodNaz"};
  ui::CheckBox chkPrice{panelRedTow, "chkPrice"};
  ui::CheckBox chkSost{panelRedTow, "chkSost"};
  ui::Label Label5{panelRedTow, "Label5"};  // unit
  ui::ComboBox cboEdS{panelRedTow, "cboEdS"};
  ui::Button cmdEd{panelRedTow, "cmdEd"};
  ui::Label Label6{panelRedTow, "Label6"};  // last purchase price
  ui::Label labZen1{panelRedTow, "labZen1"};
  ui::Label Label7{panelRedTow, "Label7"};  // sale price
  ui::TextBox txtZenTow{panelRedTow, "txtZenTow"};
  ui::Label Label8{panelRedTow, "Label8"};  // VAT
  ui::TextBox textNds{panelRedTow, "textNds"};
  ui::Label Label9{panelRedTow, "Label9"};  // pack
  ui::TextBox txtUpKol{panelRedTow, "txtUpKol"};
  ui::Label Label10{panelRedTow, "Label10"};  // limit
  ui::TextBox txtLimit{panelRedTow, "txtLimit"};
  ui::Frame Frame1{panelRedTow, "Frame1"};  // "Основное место хранения"
  ui::Label Label11{Frame1, "Label11"};
  ui::TextBox txtStel{Frame1, "txtStel"};
  ui::Label Label12{Frame1, "Label12"};
  ui::TextBox txtPol{Frame1, "txtPol"};
  ui::Label Label13{Frame1, "Label13"};
  ui::TextBox txtMest{Frame1, "txtMest"};
  ui::Label Label14{Frame1, "Label14"};
  ui::TextBox txtOtxod{Frame1, "txtOtxod"};
  ui::Button cmdZapTow{panelRedTow, "cmdZapTow"};
  ui::Button cmdOtkazNewTow{panelRedTow, "cmdOtkazNewTow"};
  ui::Button cmdDelTow{panelRedTow, "cmdDelTow"};

  // ---- unit panel ----
  ui::Panel panEdIzm{panelRedTow, "panEdIzm"};
  ui::ListBox lstEd{panEdIzm, "lstEd"};
  ui::Button cmdAddEd{panEdIzm, "cmdAddEd"};
  ui::Button cmdEditEd{panEdIzm, "cmdEditEd"};
  ui::Button cmdCancelAddEd{panEdIzm, "cmdCancelAddEd"};

  // ---- composition panel ----
  ui::Frame SSFrame3{*this, "SSFrame3"};
  ui::ListBox lstIngr{SSFrame3, "lstIngr"};
  ui::Button cmdAddIngr{SSFrame3, "cmdAddIngr"};
  ui::Button cmdEditIngr{SSFrame3, "cmdEditIngr"};
  ui::Button cmdDelIngr{SSFrame3, "cmdDelIngr"};
  ui::Label Label15{SSFrame3, "Label15"};
  ui::Label labZenSeb{SSFrame3, "labZenSeb"};
  ui::Label Label16{SSFrame3, "Label16"};
  ui::Label labWesN{SSFrame3, "labWesN"};

  // ---- state of one open card ----
  rec::Towar TekTow;
  // The edited item as the card read it (none when it could not): its save and its
  // deletion are held to it.
  std::optional<rec::Towar> asRead_;
  std::int32_t KodTow = 0;
  bool RegRed = false;
  std::int16_t KodKat = 0;
  std::vector<rec::SprNaz> SpisEd{1};  // by unit code
  GrKat gk;                            // SpisGrup, SpisKat
  std::vector<rec::Towar> SpisTow{1};  // by goods code
  std::int32_t KolTow = 0;
  std::vector<rec::Sostaw> SpisSost{1};  // element 0: a row of zeros
  std::int32_t KolSost = 0;
  std::int32_t KodIngr = 0;
  std::int32_t NomIngr = 0;

  static constexpr ui::Twips kNarrow = 4830;
  static constexpr ui::Twips kWide = 11250;

  WwodTow();

  // Loads units, groups, categories and goods and fills the card's lists (the
  // selected unit and category stay selected).
  void ZagrAll();
  // Reloads the composition of KodTow, its list, net weight and cost price. A row that
  // cannot be reckoned with (core::damageOf of the row or of its ingredient's goods
  // item, or a cost out of the money range) is listed without its price and left out of
  // the weight and the cost, which say they are incomplete; it is named once while the
  // card is open.
  void ZagrListIngr2();
  // Adds KodIngr to the composition of KodTow after asking for its quantity.
  void AddTowIngr();
  // Frees the slot of the selected row (under the posting lock).
  void DeletIngr();

  // The goods record of code `kod`, nullptr when the code names none.
  const rec::Towar* towar(std::int32_t kod) const;
  // The name of unit `kod` trimmed ("" when none).
  std::string unitName(std::int32_t kod) const;

 private:
  void formLoad();
  void formActivate();
  void formUnload();
  void cmdZapTow_Click();
  void cmdDelTow_Click();
  void cmdOtkazNewTow_Click();
  void chkSost_Click();
  void Combo1_Click();
  void cmdAddEd_Click();
  void cmdEditEd_Click();
  void fillUnits();
  void unitStored(const std::function<Otvet()>& store);
  void cmdAddIngr_Click();
  void cmdEditIngr_Click();
  void cmdDelIngr_Click();
  void numericField(ui::TextBox& box, int decimals, ui::Control* next);
  bool canSave() const;
  void nameChanged();
  void nameLostFocus();
  bool revalueAllowed() const;
  std::string katText(std::int32_t kod) const;
  bool inFiltr_ = false;
  // The figures of the item (kCardFigures) the user typed anew since the card opened.
  std::vector<std::string_view> typedFigures_;
  core::DamagedRecords damagedRows_;   // composition rows (Sostaw4.dat) left out
  core::DamagedRecords damagedGoods_;  // the item and the ingredients' goods items (Towar6.YY)
};

}  // namespace goods
