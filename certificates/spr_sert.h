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
#include "core/records/goods03.h"
#include "goods/grkat.h"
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

  // ---- the goods chooser (behind the table until "Добавить товар") ----
  ui::Panel panWybTow{*this, "panWybTow"};
  ui::Frame SSFrame2{panWybTow, "SSFrame2"};  // "Справочники групп и категорий товаров"
  ui::ComboBox cboGrup{SSFrame2, "cboGrup"};
  ui::Button cmdNewGru{SSFrame2, "cmdNewGru"};
  ui::Button cmdRedGru{SSFrame2, "cmdRedGru"};
  ui::ComboBox cboKat{SSFrame2, "cboKat"};
  ui::Button cmdWwodKat{SSFrame2, "cmdWwodKat"};
  ui::Button cmdRedKat{SSFrame2, "cmdRedKat"};
  ui::CheckBox chkShowDel{SSFrame2, "chkShowDel"};
  ui::Frame SSFrame3{panWybTow, "SSFrame3"};  // "Справочник наименований товаров"
  ui::Label labListCount{SSFrame3, "labListCount"};
  ui::Label Label1{SSFrame3, "Label1"};  // "Cертификат"
  ui::ListBox ListTow{SSFrame3, "ListTow"};
  ui::Button cmdWyb{SSFrame3, "cmdWyb"};
  ui::Button cmdWwodTow{SSFrame3, "cmdWwodTow"};
  ui::Button cmdRedTow{SSFrame3, "cmdRedTow"};
  ui::Label Label8Tow{SSFrame3, "Label8Tow"};  // "Поиск в списке" (Label8 of the card is taken)
  ui::TextBox txtFind{SSFrame3, "txtFind"};
  ui::Button cmdFindTow{SSFrame3, "cmdFindTow"};
  ui::OptionButton optFindNaz{SSFrame3, "optFindNaz"};
  ui::OptionButton Option3D2{SSFrame3, "Option3D2"};
  ui::Button cmdClosePanTow{panWybTow, "cmdClosePanTow"};
  ui::Label labHelpSert{panWybTow, "labHelpSert"};
  ui::ListBox lstKodSert{panWybTow, "lstKodSert"};

  // ---- the category editor (over the chooser's free corner while open) ----
  ui::Panel panRedKat{*this, "panRedKat"};
  ui::ControlArray<ui::Label> Label5Kat{panRedKat, "Label5Kat", 2};  // Label5 of the card is taken
  ui::ComboBox cboKatRedGrup{panRedKat, "cboKatRedGrup"};
  ui::TextBox txtRedKat{panRedKat, "txtRedKat"};
  ui::Button Command1{panRedKat, "Command1"};  // "Записать"
  ui::Button Command2{panRedKat, "Command2"};  // "Отказаться"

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

  // The goods of the current certificate: its links in file order (element 0 unused).
  std::int32_t TekTow = 0;
  std::vector<rec::TowSert> MasTowSert{1};
  std::vector<std::int64_t> RecTowSert{0};  // beside each, the record of TowSert2.dat it was read from
  std::int32_t KolTowSert = 0;
  // The catalogue of the working year as the chooser loaded it: groups and categories
  // (MasGrup, MasKat by code), goods by code (element 0 an empty record) and, beside
  // them, each item's linked-certificate code (0: no link).
  goods::GrKat grKat;
  std::vector<rec::Towar> MasTow{1};
  std::int32_t KolTow = 0;
  std::vector<std::int32_t> SertTow{0};
  std::int16_t TekGrup = 0;
  std::int16_t TekKat = 0;

  static constexpr std::size_t kTowLine = 57;  // goods line before its certificate mark
  static constexpr std::size_t kTowLineEdited = 46;
  static constexpr std::int32_t kAllGroupsLimit = 30000;

  SprSert();

  void ZagrSert();
  void ZagrGridSert(std::int32_t start);
  void SortSert(std::int16_t key, bool descending);
  void PokazSert(std::int32_t p);
  void ZagrSprSert();
  void ZagrSpr(int i);

  // The goods chooser and the goods of a certificate.
  void ZagrTowSert();
  void AddTowSert();
  void DeletTowSert(std::int32_t k);  // frees link k (1 .. KolTowSert) of the current certificate
  void ZagrKodSert();
  void ZagrSprTow();
  void ZagrSpisKat();
  void ZagrSpisTow();
  void FindTowNaz(int start);
  void FindTowKod();
  // The chooser's line of goods item `kod`: category and name in 57 characters and the
  // certificate mark.
  std::string towLine(std::int32_t kod) const;
  // The printout of expired certificates, as fixed-width lines.
  std::vector<std::string> prosrLines();
  void PrintProsrSert();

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

  void wybTowSetup();
  void updateOtborTow();
  const rec::Towar* towar(std::int32_t kod) const;
  std::string katName(std::int32_t kat) const;
  std::string towSertLine(std::int32_t tow) const;
  void cboGrup_Click();
  void cboKat_Click();
  void ListTow_Click();
  void ListTow_KeyPress(int& key);
  void cmdFindTow_Click();
  void txtFind_Change();
  void lstKodSert_Click();
  void lstTowSert_KeyUp(int key);
  void cmdOtborTow_Click();
  void closeChooser();
  void cmdNewGru_Click();
  void cmdRedGru_Click();
  void cmdWwodKat_Click();
  void cmdRedKat_Click();
  void ZapKat();
  void txtRedKat_GotFocus();
  void cmdWwodTow_Click();
  void cmdRedTow_Click();
  void selectTow(std::int32_t kod);
  void selectData(ui::ComboBox& c, std::int32_t data);
  void afterCard();
  void readTowar(std::int32_t kod);

  std::int16_t redKat_ = 0;        // the category the editor was opened for
  bool redKatWarned_ = false;      // the editor's warning was shown in this window's life

  std::int32_t prevSert_ = 0;               // TekSert before a new card was opened
  bool cardShown_ = false;                  // the card lies in front of the table
  const ui::TextBox* dateWarned_ = nullptr;  // the date box whose check just failed
};

// Shows the certificate window modeless; when it is open already, the open instance.
void showSprSert();

}  // namespace certificates
