#pragma once
// The certificate window sprSert ("Сертификаты соответствия"): a modeless window whose
// picture box frmTabl holds the table of certificates, sixteen to a page, with its
// scroll bar, sorting and search; the card of one certificate (panSert) with the three
// dictionaries of suppliers, manufacturers and standardisation bodies, and the sort panel
// (panSort) lie behind frmTabl and are shown by bringing them in front of it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "certificates/sertif.h"
#include "core/records/certs20.h"
#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace certificates {

// Controls of one name spread over the three dictionary frames: cboSpr(i) lies in
// SSFrame5(i), and so do cmdFind(i), cmdNew(i) and cmdRed(i).
template <class T>
class FrameArray {
 public:
  FrameArray(const ui::ControlArray<ui::Frame>& frames, const std::string& name) {
    for (int i = 0; i < kSprCount; ++i) items_[static_cast<std::size_t>(i)] = std::make_unique<T>(frames[i], name, i);
  }
  T& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }

 private:
  std::array<std::unique_ptr<T>, kSprCount> items_;
};

class SprSert : public ui::Form {
 public:
  static constexpr int kPage = 16;  // data rows of a page
  static constexpr int kCols = 9;
  static constexpr ui::Twips kHeaderHeight = 450;
  static constexpr ui::Twips kRowHeight = 440;

  // ---- the card of one certificate (behind the table until opened) ----
  ui::Panel panSert{*this, "panSert"};
  ui::Label Label5{panSert, "Label5"};  // "Регистрацион- ный № листа"
  ui::TextBox txtRegN{panSert, "txtRegN"};
  ui::Button cmdDelSert{panSert, "cmdDelSert"};
  ui::ControlArray<ui::Frame> SSFrame5{panSert, "SSFrame5", kSprCount};
  FrameArray<ui::ComboBox> cboSpr{SSFrame5, "cboSpr"};
  FrameArray<ui::Button> cmdFind{SSFrame5, "cmdFind"};
  FrameArray<ui::Button> cmdNew{SSFrame5, "cmdNew"};
  FrameArray<ui::Button> cmdRed{SSFrame5, "cmdRed"};
  ui::Label Label6{panSert, "Label6"};  // "Номер сертификата"
  ui::TextBox txtNom{panSert, "txtNom"};
  ui::Label Label7{panSert, "Label7"};  // "Дата выдачи сертификата"
  ui::TextBox txtDat1{panSert, "txtDat1"};
  ui::Label Label8{panSert, "Label8"};  // "Дата окончания действия"
  ui::TextBox txtDat2{panSert, "txtDat2"};
  ui::Button cmdZapSert{panSert, "cmdZapSert"};
  ui::Button cmdHideSert{panSert, "cmdHideSert"};

  // ---- the sort panel (behind the table until "Сортировка") ----
  ui::Panel panSort{*this, "panSort"};
  ui::Shape Shape1{panSort, "Shape1"};  // the white frame around the options
  ui::ControlArray<ui::OptionButton> optSort{panSort, "optSort", 8};
  ui::CheckBox chkSort{panSort, "chkSort"};
  ui::Button cmdSortNac{panSort, "cmdSortNac"};
  ui::Button cmdClosePanSort{panSort, "cmdClosePanSort"};

  // ---- the table side, in front of the panels ----
  ui::PictureBox frmTabl{*this, "frmTabl"};
  ui::Label Label3{frmTabl, "Label3"};  // "Всего в списке"
  ui::Label panCount{frmTabl, "panCount"};
  ui::Button cmdHelp2{frmTabl, "cmdHelp2"};
  ui::Button cmdNewSert{frmTabl, "cmdNewSert"};
  ui::Button cmdSort{frmTabl, "cmdSort"};
  ui::Button cmdFindSert{frmTabl, "cmdFindSert"};
  ui::Button cmdPrintS{frmTabl, "cmdPrintS"};
  ui::Button cmdEnd{frmTabl, "cmdEnd"};
  ui::Grid Grid{frmTabl, "Grid"};
  ui::ScrollBar VScroll1{frmTabl, "VScroll1"};
  ui::Panel panKurs{frmTabl, "panKurs"};
  ui::Frame SSFrame1{frmTabl, "SSFrame1"};  // "ТОВАРЫ В СЕРТИФИКАТЕ"
  ui::ListBox lstTowSert{SSFrame1, "lstTowSert"};
  ui::Button cmdOtborTow{SSFrame1, "cmdOtborTow"};
  ui::Button cmdHelp1{SSFrame1, "cmdHelp1"};

  // ---- window state ----
  std::int32_t KolSert = 0;
  std::vector<rec::Sertif> MasSert{1};      // records 1..KolSert (element 0 unused)
  std::vector<std::int32_t> IndSert{0};     // list position → record number
  std::int32_t TekSert = 0;                 // record number of the selected certificate
  std::int16_t VidSort = 0;
  std::string StrPoisk;
  std::string StrPoiskSpr;
  // The dictionaries by code 1..count (element 0 unused).
  std::vector<rec::SprNaz> MasPost{1}, MasZawod{1}, MasOrgan{1};
  std::int32_t KolPost = 0, KolZawod = 0, KolOrgan = 0;

  SprSert();

  void ZagrSert();
  void ZagrGridSert(std::int32_t start);
  void SortSert(std::int16_t key, bool descending);
  void PokazSert(std::int32_t p);
  void ZagrSprSert();
  void ZagrSpr(int i);

  // The dictionary of card frame i and its count.
  std::vector<rec::SprNaz>& masSpr(int i);
  std::int32_t& kolSpr(int i);
  // The trimmed name of code `kod` in dictionary i; empty, with `found` false, when the
  // dictionary has no such entry.
  std::string sprNaz(int i, std::int32_t kod, bool& found);

 private:
  void formLoad();
  void Grid_Click();
  void Grid_DblClick();
  void VScroll1_Scroll();
  void VScroll1_Change();
  void cmdSortNac_Click();
  void cmdFindSert_Click();
  void cmdHelp2_Click();
  void cmdNewSert_Click();
  void cmdHideSert_Click();
  void cmdZapSert_Click();
  void cmdDelSert_Click();
  void cmdFind_Click(int i);
  void cmdNew_Click(int i);
  void cmdRed_Click(int i);
  void dateLostFocus(ui::TextBox& box);
  void enterMovesTo(ui::Control& from, ui::Control& to, bool consume);

  void SaveSert();
  void SaveNewSert();
  void DeletSert();
  void RedCboSpr(int i, const std::string& name);

  void showPanel(ui::Panel& p);
  void hidePanel(ui::Panel& p);
  void showCard();
  void hideCard();
  rec::Sertif cardInto(rec::Sertif r) const;
  bool datesReadable();
  void fillSpr(int i, const std::vector<rec::SprNaz>& rows, std::int32_t select);
  void reloadAndSort();
  void staleCertificate();
  void highlightRow(int r);
  void pokazSteps(std::int32_t p);
  bool busy() const;

  std::int32_t prevSert_ = 0;               // TekSert before a new card was opened
  bool cardShown_ = false;                  // the card lies in front of the table
  const ui::TextBox* dateWarned_ = nullptr;  // the date box whose check just failed
};

// Shows the certificate window modeless; when it is open already, the open instance.
void showSprSert();

}  // namespace certificates
