#pragma once
// The price-tag settings window fNastrZen: which items a tag shows, the printer size,
// bold and underline of each of its seven lines, the fold margin, prices in
// conventional units, the country's source and the tags per row, with a sample tag
// drawn from the price-tag list. "Закрыть" is the only way out and saves the settings
// into Konfig3.dat.
#include <cstdint>
#include <optional>

#include "core/globals.h"
#include "core/records/pricetags17.h"
#include "platform/ui/control_array.h"
#include "platform/ui/ui.h"

namespace pricetags {

class FNastrZen : public ui::Form {
 public:
  FNastrZen();

  ui::Frame SSFrame1{*this, "SSFrame1"};
  ui::ControlArray<ui::CheckBox> Chk{SSFrame1, "Chk", 9};
  ui::ControlArray<ui::OptionButton> optStrana{SSFrame1, "optStrana", 2};
  ui::CheckBox chkUE{SSFrame1, "chkUE"};
  ui::Label Label1{SSFrame1, "Label1"};  // "Шрифт для принтера"
  ui::ControlArray<ui::TextBox> Text1{SSFrame1, "Text1", 7};
  ui::ControlArray<ui::CheckBox> chkBold{SSFrame1, "chkBold", 7};
  ui::ControlArray<ui::CheckBox> chkUnd{SSFrame1, "chkUnd", 7};

  ui::Frame Frame3D3{*this, "Frame3D3"};
  ui::CheckBox chkOtst{Frame3D3, "chkOtst"};
  ui::Label Label2{Frame3D3, "Label2"};  // "Колонок"
  ui::Label labKol{Frame3D3, "labKol"};
  ui::ScrollBar HScroll1{Frame3D3, "HScroll1"};
  ui::Label Label3{Frame3D3, "Label3"};  // "Ценников"
  ui::Label labZen{Frame3D3, "labZen"};
  ui::Button cmdEdit{Frame3D3, "cmdEdit"};

  ui::Button cmdObn{*this, "cmdObn"};
  ui::Shape Shape2{*this, "Shape2"};
  ui::PictureBox Picture2{*this, "Picture2"};
  ui::Button cmdSave{*this, "cmdSave"};

  rec::KonfigZen Konfig;       // the record as loaded
  std::optional<rec::KonfigZen> asRead_;  // the record as read (none when the file held none): the save is held to it
  std::int32_t NomObrazec = 0;  // the sample's entry of the price-tag list
  core::ZennikDan Obrazec;      // the working copy the sample is drawn from

  // Draws the sample tag from the working copy and the controls' current values.
  void RisObrazec();

 private:
  void formLoad();
  // Reads the settings and shows them in the boxes.
  void showSettings();
  void layout();
  void HScroll1_Change();
  void chkOtst_Click();
  void cmdSave_Click();
  void cmdEdit_Click();
};

// Shows the settings with entry `n` of the price-tag list as the sample. When the
// database has no settings yet, writes the first-use settings and shows nothing.
void showNastrZen(std::int32_t n);

}  // namespace pricetags
