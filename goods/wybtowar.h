#pragma once
// The goods chooser WybTowar ("Выбор товаров"): a modal window in which the user picks
// one goods item of the working year, narrowed by group and category and searched by
// name or by code. Inside it the user keeps groups and categories and creates or
// edits goods items through the short goods card (WwodTow2).
//
// Protocol ParamWybTow: the opener puts the preset goods code into the Tag of
// cboGrup (empty or "0" = none), shows the window modally and reads the answer from
// the Tag of cmdWyb (the chosen code, empty when cancelled); then it unloads the
// window. ParamWybTow() below does all of that.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "goods/grkat.h"
#include "platform/ui/ui.h"

namespace goods {

struct LineRank;

class WybTowar : public ui::Form {
 public:
  // Everything but the category edit panel; disabled while that panel is shown.
  ui::Panel panIngr{*this, "panIngr"};
  ui::Frame fraGrup{panIngr, "fraGrup"};
  ui::ComboBox cboGrup{fraGrup, "cboGrup"};
  ui::Button cmdNewGru{fraGrup, "cmdNewGru"};
  ui::Button cmdRedGru{fraGrup, "cmdRedGru"};
  ui::Frame fraKat{panIngr, "fraKat"};
  ui::ComboBox cboKat{fraKat, "cboKat"};
  ui::Button cmdWwodKat{fraKat, "cmdWwodKat"};
  ui::Button cmdRedKat{fraKat, "cmdRedKat"};
  ui::Label labListCount{panIngr, "labListCount"};
  ui::Button cmdWwodTow{panIngr, "cmdWwodTow"};
  ui::Button cmdRedTow{panIngr, "cmdRedTow"};
  ui::Button cmdWyb{panIngr, "cmdWyb"};
  ui::ListBox ListTow{panIngr, "ListTow"};
  ui::Label lblProcOtx{panIngr, "lblProcOtx"};
  ui::Label labProcOtx{panIngr, "labProcOtx"};
  ui::Label lblFind{panIngr, "lblFind"};
  ui::TextBox txtFind{panIngr, "txtFind"};
  ui::Button cmdFindTow{panIngr, "cmdFindTow"};
  ui::ControlArray<ui::OptionButton> optFindNaz{panIngr, "optFindNaz", {0, 1}};
  ui::Button cmdCancelIngr{panIngr, "cmdCancelIngr"};

  // The category edit panel: in front when shown, behind panIngr when hidden.
  ui::Panel panRedKat{*this, "panRedKat"};
  ui::Frame fraRedGrup{panRedKat, "fraRedGrup"};
  ui::ComboBox cboKatRedGrup{fraRedGrup, "cboKatRedGrup"};
  ui::Label lblRedKat{panRedKat, "lblRedKat"};
  ui::TextBox txtRedKat{panRedKat, "txtRedKat"};
  ui::Button Command1{panRedKat, "Command1"};
  ui::Button Command2{panRedKat, "Command2"};
  ui::Button cmdDelKat{panRedKat, "cmdDelKat"};

  // Hidden: the answer of the short goods card.
  ui::Label labTow{*this, "labTow"};
  ui::Label labOk{*this, "labOk"};

  // ---- window state (one load of the window) ----
  std::int32_t KolVseTow = 0;         // goods records held
  GrKat grKat;                        // SpisGrup/KolGrup, SpisKat/KolKat
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;
  std::int32_t TekKodTow = 0;
  bool NachWyb = false;

  WybTowar();

  // Brings goods, groups and categories up to date with the files (each file read
  // again only when its record count changed) and refills the group list when the
  // groups were read.
  void ZagrGrKatTow();
  // Fills the category list for TekGrup and selects its first entry.
  void ZagrCboKat();
  // Fills the goods list for TekGrup and TekKat. The fill lets window events run; a
  // fill asked for meanwhile (a group or category chosen) is held back and runs when
  // this one has ended, for the group and category chosen then.
  void ZagrListTow();
  // True while the goods list is being filled.
  bool filling() const { return filling_; }
  void cboKat_Click();
  // Searches the lines by name from position `start` (wrapping once); may set it to 0.
  void Find(std::int32_t& start);
  // Selects the line of goods code `kod`; beeps when the list has none.
  void FindKod(std::int32_t kod);

  // The goods list line of goods code `kod`: category and name in 46 characters, the
  // sale price right-aligned in 12; a damaged item (core::damageOf) has no price. The
  // list holds goods codes only and makes a line with this when it is shown.
  std::string lineOf(std::int32_t kod) const;
  // The record of goods code `kod`, nullptr when the code names none. The goods file is
  // read whole and a record decoded when first asked for: the list needs three fields
  // of every item, the window the whole record of a few.
  const rec::Towar* towar(std::int32_t kod) const;

 private:
  void cboGrup_Click();
  void ListTow_Click();
  void ListTow_KeyPress(int& key);
  void cmdFindTow_Click();
  void cmdWwodTow_Click();
  void cmdRedTow_Click();
  void cmdNewGru_Click();
  void cmdRedGru_Click();
  void cmdWwodKat_Click();
  void cmdRedKat_Click();
  void ZapKat();
  void closeRedKat();
  void cmdDelKat_Click();
  // Selects the entry of `list` whose item data is `kod`; false when none is.
  static bool selectByData(ui::ListLike& list, std::int32_t kod);
  // Re-reads record `kod` of the goods file (or, when the file holds more records now,
  // takes in the records added).
  void refreshTowar(std::int32_t kod);
  void fillListTow();
  // The order of the lines of every goods item not deleted, made from the table the
  // window holds; taken over from the last one made when that was made of the same.
  std::shared_ptr<const LineRank> lineRank();

  // The line of goods code `kod` in the Windows-1251 bytes it shows (lineOf decodes
  // them), into `out`: made from the record's stored bytes, cut at a NUL byte as the
  // list cuts a text. The sort key, the search and the shown text all come from it.
  // Without `withPrice`, the name part alone (the line's first 46 characters).
  void lineBytes(std::int32_t kod, std::string& out, bool withPrice = true) const;
  // The stored bytes of goods code `kod` (1 .. KolVseTow): of the record read again or
  // decoded for the window when there is one, else of the file as read.
  const std::uint8_t* recordBytes(std::int32_t kod) const;
  // Whether the record of goods code `kod` can be reckoned with (core::reckons).
  bool sound(std::int32_t kod) const;
  // Whether the record of goods code `kod` as the file's bytes hold it can be reckoned
  // with (core::reckons), found once per record read.
  bool soundBytes(std::int32_t kod) const;
  // The categories' names in Windows-1251 bytes, blanks around them trimmed, by code.
  void makeKatBytes();
  // Holds `t` as the record of goods code `kod` (1 .. KolVseTow).
  void putTowar(std::int32_t kod, rec::Towar t);

  std::vector<std::uint8_t> towBytes_;                          // the goods file, whole records
  mutable std::vector<std::unique_ptr<rec::Towar>> towCache_;  // by goods code, once decoded
  mutable std::vector<signed char> towSound_;  // by goods code: -1 not yet checked, 0 damaged, 1 sound
  core::DamagedRecords damaged_;               // the damaged goods listed, each told once
  std::vector<std::string> katBytes_;          // by category code: its name as the lines show it
  bool filling_ = false;
  bool refillAsked_ = false;
};

// Opens the chooser with `preset` selected (0 = none) and returns the code of the
// goods item chosen, 0 when the user cancelled or closed the window.
std::int32_t ParamWybTow(std::int32_t preset);

}  // namespace goods
