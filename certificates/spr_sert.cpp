/*
 * Runs the certificate window: a paged table, a card for one certificate, a sort panel and three
 * dictionary combos. Certificates and dictionary entries sit in memory at their record numbers,
 * with element 0 a filler, while IndSert turns a table position into a record number; the two
 * numberings must not be mixed. TekSert is the record being worked on, 0 while a new one is typed.
 * Stores receive the copy loaded earlier for comparison, and afterwards the window patches that
 * copy or reloads, sorts and redraws. Dictionaries are loaded before the table, whose rows look
 * names up in them.
 */
#include "certificates/spr_sert.h"

#include <algorithm>
#include <numeric>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace certificates {
namespace {

using core::forms::tryOrTell;
using core::forms::trySilently;
using core::forms::tryFocus;

struct Column {
  const char* header;
  ui::Twips width;
  ui::Align headerAlign;
  ui::Align dataAlign;
};
// The order here fixes the column numbers that ZagrGridSert writes by: 3 is the expiry mark, 4
// holds both dates, and 6 to 8 are the dictionaries 0 to 2. Moving a row means changing those
// numbers too, and the first column highlightRow selects.
constexpr Column kColumns[SprSert::kCols] = {
    {"№ п.п.", 450, ui::Align::Centre, ui::Align::Left},
    {"Код", 450, ui::Align::Centre, ui::Align::Left},
    {"№ сертификата", 2000, ui::Align::Left, ui::Align::Left},
    // The expiry mark: wide enough to show "!" whole under a heading of its own.
    {"!", 300, ui::Align::Centre, ui::Align::Centre},
    {"Срок действия", 1100, ui::Align::Centre, ui::Align::Centre},
    {"№ листа", 1000, ui::Align::Centre, ui::Align::Centre},
    {"Поставщик", 1800, ui::Align::Centre, ui::Align::Centre},
    {"Завод- изготовитель", 2000, ui::Align::Centre, ui::Align::Centre},
    {"Орган по стандартиз.", 2000, ui::Align::Centre, ui::Align::Centre},
};

// The index of a caption is the sort key that SortSert switches on, so captions and cases must
// keep the same order: 0 is the code, 5 the manufacturer, 7 the supplier.
constexpr const char* kSortCaptions[8] = {
    "по коду",          "по номеру сертификата",  "по дате выдачи",         "по дате окончания срока",
    "по регистр. № листа", "по заводу-изготовителю", "по органу сертификации", "по поставщику",
};

constexpr const char* kSprFrames[kSprCount] = {"Поставщик", "Завод-изготовитель", "Орган по стандартизации"};
constexpr const char* kNewPrompts[kSprCount] = {
    "Введите наименование нового поставщика:",
    "Введите наименование нового завода-изготовителя:",
    "Введите наименование новой организации по стандартизации, выдавшей сертификат:",
};
constexpr const char* kRedPrompts[kSprCount] = {
    "Отредактируйте наименование поставщика:",
    "Отредактируйте наименование завода-изготовителя:",
    "Отредактируйте наименование организации по стандартизации, выдавшей сертификат:",
};

constexpr const char* kDateFormat = "Формат ввода даты: дд-мм-гггг";
constexpr const char* kSprFull =
    "Справочник заполнен: в нём не может быть больше 32767 записей. Новая запись не добавлена.";

// A date of the table and the card: dd-mm-yyyy; `none` for a date not given.
std::string dateText(double d, const char* none) { return d == 0 ? std::string(none) : base::formatDate(d, "dd-mm-yyyy"); }

// A reply of the input dialog that means "cancelled".
bool cancelled(const std::string& reply) { return base::trim(reply) == ".."; }

// The code of the selected entry of a dictionary combo; 0 when none is selected.
std::int16_t selectedCode(const ui::ComboBox& c) {
  // The list index follows the alphabet, not the file; the code is in the item data that fillSpr
  // sets. It fits 16 bits because loadSpr stops at 32767 entries.
  const int j = c.listIndex();
  return j < 0 ? std::int16_t{0} : static_cast<std::int16_t>(c.itemData(j));
}

void tellDuplicate(std::int32_t kod) {
  ui::msgBox("Такой сертификат уже есть! Код " + std::to_string(kod), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

}  // namespace

SprSert::SprSert() : ui::Form("sprSert") {
  setCaption("Сертификаты соответствия");
  setMinButton(false);
  setMaxButton(false);
  setSize(14010, 8670);

  // ---- the card ----
  panSert.move(1500, 660, 7800, 6840);
  panSert.setCaption("Сертификат");
  Label5.move(240, 300, 1320, 435);
  Label5.setWordWrap(true);
  Label5.setCaption("Регистрацион- ный № листа");
  txtRegN.move(1620, 360, 1800, 315);
  txtRegN.setMaxLength(static_cast<int>(kNomListLen));
  cmdDelSert.move(5880, 300, 1680, 435);
  cmdDelSert.setCaption("Удалить");
  // The gap between the second and third frames is for the certificate number: the second ends at
  // 2100 + 1080 = 3180, the number box stands at 3300, and the third frame starts at 3840.
  const ui::Twips frameTop[kSprCount] = {900, 2100, 3840};
  for (int i = 0; i < kSprCount; ++i) {
    SSFrame5[i].move(240, frameTop[i], 7320, 1080);
    SSFrame5[i].setCaption(kSprFrames[i]);
    cboSpr[i].move(120, 270, 7080, 315);
    cboSpr[i].setStyle(ui::ComboBox::Style::DropDownList);
    cboSpr[i].setSorted(true);
    cmdFind[i].move(120, 660, 1500, 345);
    cmdFind[i].setCaption("Поиск");
    cmdNew[i].move(1740, 660, 1500, 345);
    cmdNew[i].setCaption("Ввод нового");
    cmdRed[i].move(3360, 660, 1740, 345);
    cmdRed[i].setCaption("Редактировать");
    // There is nothing to edit yet; fillSpr enables the button once the dictionary has entries.
    cmdRed[i].setEnabled(false);
  }
  Label6.move(240, 3360, 2160, 255);
  Label6.setCaption("Номер сертификата");
  txtNom.move(2460, 3300, 5100, 315);
  txtNom.setMaxLength(static_cast<int>(kNomTyped));
  Label7.move(240, 5100, 2880, 255);
  Label7.setCaption("Дата выдачи сертификата");
  txtDat1.move(3180, 5040, 1500, 315);
  Label8.move(240, 5520, 2880, 255);
  Label8.setCaption("Дата окончания действия");
  txtDat2.move(3180, 5460, 1500, 315);
  cmdZapSert.move(1800, 6120, 1800, 435);
  cmdZapSert.setCaption("Записать");
  cmdHideSert.move(4200, 6120, 1800, 435);
  cmdHideSert.setCaption("Закрыть");
  // The tab order of the card, top to bottom.
  int tab = 0;
  txtRegN.setTabIndex(tab++);
  for (int i = 0; i < kSprCount; ++i) {
    // The number box stands above the third frame, so it takes its place in the tab order just
    // before that frame's combo.
    if (i == 2) txtNom.setTabIndex(tab++);
    cboSpr[i].setTabIndex(tab++);
    cmdFind[i].setTabIndex(tab++);
    cmdNew[i].setTabIndex(tab++);
    cmdRed[i].setTabIndex(tab++);
  }
  txtDat1.setTabIndex(tab++);
  txtDat2.setTabIndex(tab++);
  cmdZapSert.setTabIndex(tab++);
  cmdHideSert.setTabIndex(tab++);
  cmdDelSert.setTabIndex(tab++);

  // ---- the sort panel ----
  panSort.move(3000, 660, 4320, 4620);
  panSort.setCaption("Сортировка таблицы");
  Shape1.move(120, 300, 4080, 3060);
  Shape1.setBorderColor(ui::Colors::White);
  for (int i = 0; i < 8; ++i) {
    optSort[i].move(240, 420 + i * 360, 3840, 315);
    optSort[i].setCaption(kSortCaptions[i]);
  }
  optSort[0].setValue(true);
  chkSort.move(240, 3480, 2400, 315);
  chkSort.setCaption("По убыванию");
  cmdSortNac.move(240, 3960, 1860, 435);
  cmdSortNac.setCaption("Начать");
  cmdClosePanSort.move(2220, 3960, 1860, 435);
  cmdClosePanSort.setCaption("Закрыть");

  // ---- the table side: the whole client area ----
  frmTabl.move(0, 0, scaleWidth(), scaleHeight());
  frmTabl.setBorderStyle(0);
  Label3.move(60, 30, 1440, 255);
  Label3.setCaption("Всего в списке");
  panCount.move(60, 300, 1440, 285);
  panCount.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  panCount.setAlignment(ui::Align::Centre);
  cmdHelp2.move(1560, 30, 555, 555);
  cmdHelp2.setStyle(ui::Button::Style::Picture);
  cmdHelp2.setCaption("?");
  cmdNewSert.move(2160, 30, 2520, 555);
  cmdNewSert.setCaption("Ввод нового сертификата");
  cmdSort.move(4740, 30, 1380, 555);
  cmdSort.setCaption("Сортировка");
  cmdFindSert.move(6180, 30, 1200, 555);
  cmdFindSert.setCaption("Поиск");
  cmdPrintS.move(7440, 30, 2100, 555);
  cmdPrintS.setCaption("Печать просроченных");
  cmdEnd.move(12600, 30, 1200, 555);
  cmdEnd.setCaption("Выход");
  // The grid as wide as its columns, so that no horizontal bar takes room from the rows.
  Grid.move(0, 630, 10980, 7560);
  VScroll1.move(10980, 630, 255, 7560);
  // The range stays 1 to 1 until ZagrSert knows the number of certificates and sets the real
  // maximum.
  VScroll1.setMin(1);
  VScroll1.setMax(1);
  VScroll1.setValue(1);
  panKurs.move(9360, 690, 1500, 375);
  panKurs.setVisible(false);
  SSFrame1.move(11295, 600, 2520, 7590);
  SSFrame1.setCaption("ТОВАРЫ В СЕРТИФИКАТЕ");
  lstTowSert.move(120, 300, 2280, 6540);
  lstTowSert.setSorted(true);
  cmdOtborTow.move(120, 6960, 1680, 495);
  cmdOtborTow.setCaption("Добавить товар");
  cmdHelp1.move(1905, 6960, 495, 495);
  cmdHelp1.setStyle(ui::Button::Style::Picture);
  cmdHelp1.setCaption("?");
  wybTowSetup();

  // The dialog font goes on first, so that the fixed-pitch font given to ListTow below is the one
  // it ends up with.
  core::forms::applyDialogFont(*this);
  // The goods lines are aligned in columns: a fixed-pitch font.
  ListTow.setFontName("Courier New Cyr");
  ListTow.setFontSize(9.75);
  ListTow.setFontBold(true);

  Load = [this] { formLoad(); };
  Resize = [this] {
    trySilently([this] {
      frmTabl.move(0, 0, scaleWidth(), scaleHeight());
      panWybTow.move(0, 0, scaleWidth(), scaleHeight());
      Grid.setLeft(0);
    });
  };
  // A window whose table is being sorted stays until the sort ends.
  Unload = [](bool& cancel) {
    if (core::sortRunning()) cancel = true;
  };
  Grid.Click = [this] { Grid_Click(); };
  Grid.DblClick = [this] { Grid_DblClick(); };
  VScroll1.Scroll = [this] { VScroll1_Scroll(); };
  VScroll1.Change = [this] { VScroll1_Change(); };
  cmdSort.Click = [this] {
    if (!busy()) showPanel(panSort);
  };
  cmdClosePanSort.Click = [this] { hidePanel(panSort); };
  cmdSortNac.Click = [this] { cmdSortNac_Click(); };
  cmdFindSert.Click = [this] { cmdFindSert_Click(); };
  cmdHelp2.Click = [this] { cmdHelp2_Click(); };
  cmdEnd.Click = [this] {
    if (!busy()) unload();
  };
  // The handler still tests busy, so Esc does not close the window in the middle of a sort.
  cmdEnd.setCancel(true);  // Esc
  cmdNewSert.Click = [this] { cmdNewSert_Click(); };
  cmdHideSert.Click = [this] { cmdHideSert_Click(); };
  cmdZapSert.Click = [this] { cmdZapSert_Click(); };
  cmdDelSert.Click = [this] { cmdDelSert_Click(); };
  for (int i = 0; i < kSprCount; ++i) {
    cmdFind[i].Click = [this, i] { cmdFind_Click(i); };
    cmdNew[i].Click = [this, i] { cmdNew_Click(i); };
    cmdRed[i].Click = [this, i] { cmdRed_Click(i); };
  }
  // Enter walks the card in the order of the tab stops but skips the dictionary buttons, ending on
  // the save button. Text boxes swallow the key; the combos let it through.
  enterMovesTo(txtRegN, cboSpr[0], true);
  enterMovesTo(cboSpr[0], cboSpr[1], false);
  enterMovesTo(cboSpr[1], txtNom, false);
  enterMovesTo(txtNom, cboSpr[2], true);
  enterMovesTo(cboSpr[2], txtDat1, false);
  enterMovesTo(txtDat1, txtDat2, true);
  enterMovesTo(txtDat2, cmdZapSert, true);
  txtDat1.LostFocus = [this] { dateLostFocus(txtDat1); };
  txtDat2.LostFocus = [this] { dateLostFocus(txtDat2); };
}

// Commands wait while a descending sort lets window events run: the list order is then
// only partly made.
bool SprSert::busy() const { return core::sortRunning(); }

void SprSert::enterMovesTo(ui::Control& from, ui::Control& to, bool consume) {
  // The handler keeps a reference to `to`, so the target must live as long as `from`; here both
  // are members of the form. Setting it replaces any KeyPress handler `from` had.
  from.KeyPress = [&to, consume](int& key) {
    if (key != ui::Key::Enter) return;
    if (consume) key = 0;
    tryFocus(to);
  };
}

// Panels appear and disappear by stacking order alone: 0 brings one to the front, and hidePanel
// sends it behind the table side with 1. Their visibility is not touched, so code that needs to
// know whether the card is open uses cardShown_.
void SprSert::showPanel(ui::Panel& p) { p.zorder(0); }

void SprSert::hidePanel(ui::Panel& p) { p.zorder(1); }

std::vector<rec::SprNaz>& SprSert::masSpr(int i) {
  // Returns the list itself, so callers can refill or patch it. Unlike sprPath, which throws on an
  // unknown number, a number other than 0 or 1 yields the third dictionary here and in kolSpr.
  switch (i) {
    case 0: return MasPost;
    case 1: return MasZawod;
    default: return MasOrgan;
  }
}

std::int32_t& SprSert::kolSpr(int i) {
  switch (i) {
    case 0: return KolPost;
    case 1: return KolZawod;
    default: return KolOrgan;
  }
}

std::string SprSert::sprNaz(int i, std::int32_t kod, bool& found) {
  const std::vector<rec::SprNaz>& m = masSpr(i);
  // Code 0, which a certificate holds when nothing is chosen, counts as not found. With 12 entries
  // the codes 1 to 12 are found, while 0 and 13 give an empty name and `found` false. The size
  // test guards the element access should count and list disagree.
  found = kod >= 1 && kod <= kolSpr(i) && static_cast<std::size_t>(kod) < m.size();
  return found ? base::trim(m[static_cast<std::size_t>(kod)].Naz) : std::string();
}

// ---------------------------------------------------------------------------
// Loading

void SprSert::formLoad() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  trySilently([this] {
    Grid.setCols(kCols);
    Grid.setRows(2);
    Grid.setFixedRows(1);
    Grid.setFixedCols(0);
    Grid.setRow(0);
    Grid.setRowHeight(0, kHeaderHeight);
    for (int c = 0; c < kCols; ++c) {
      Grid.setColAlignment(c, kColumns[c].dataAlign);
      Grid.setFixedAlignment(c, kColumns[c].headerAlign);
      Grid.setCell(0, c, kColumns[c].header);
      Grid.setColWidth(c, kColumns[c].width);
    }
  });
  // This must precede the first ZagrGridSert: the rows show names, and with empty dictionaries
  // each lookup would fail and beep.
  ZagrSprSert();
  trySilently([this] {
    VScroll1.setLargeChange(15);
    VScroll1.setSmallChange(1);
  });
  // Sets KolSert and IndSert, on which the choice of the first certificate and the drawing below
  // depend.
  ZagrSert();
  ZagrSprTow();
  if (KolSert >= 1) TekSert = 1;
  trySilently([this] { ZagrGridSert(1); });
  ZagrTowSert();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void SprSert::ZagrSert() {
  KolSert = 0;
  std::vector<rec::Sertif> all;
  // When the read fails the user is told and `all` stays empty, so the window goes on with an
  // empty table rather than a partial one.
  tryOrTell([&] { all = loadSertif(); });
  // The filler at element 0 makes the index equal the record number: record 17 is MasSert[17].
  MasSert.assign(1, rec::Sertif{});
  MasSert.insert(MasSert.end(), all.begin(), all.end());
  KolSert = static_cast<std::int32_t>(all.size());
  IndSert.resize(static_cast<std::size_t>(KolSert) + 1);
  // Back to record order: IndSert[p] = p. A sort chosen earlier is lost here, which is why
  // reloadAndSort sorts again after this call.
  std::iota(IndSert.begin(), IndSert.end(), 0);
  // A stored code that differs from its record number is signalled with a beep; the record stays
  // in the list and is still addressed by its record number.
  for (std::int32_t i = 1; i <= KolSert; ++i)
    if (MasSert[static_cast<std::size_t>(i)].Kod != i) ui::app().beep();
  // The greatest scroll value is the first position of the last page: 100 certificates give 85. A
  // list that fits on one page gets 1, which leaves nothing to scroll.
  trySilently([this] { VScroll1.setMax(KolSert > kPage ? KolSert - 15 : 1); });
}

void SprSert::ZagrGridSert(std::int32_t start) {
  // While a sort is running IndSert is only partly ordered, so the page is not drawn from it.
  if (busy()) return;
  int rows = kPage;
  // A start too near the end is pulled back to show a full last page: with 100 certificates, 95
  // becomes 85. A short list starts at 1.
  if (start > KolSert - 15) start = KolSert - 15 > 0 ? KolSert - 15 : 1;
  if (start < 1) start = 1;
  if (KolSert < rows) rows = KolSert;
  // Shrinking to the header and one blank row first leaves that blank row standing when there are
  // no certificates, as the row count is then not raised again.
  Grid.setRows(2);
  Grid.setRow(1);
  for (int c = 0; c < kCols; ++c) Grid.setCell(1, c, "");
  if (rows > 0) Grid.setRows(rows + 1);
  const double workDate = core::g().WorkDate;
  for (int n = 1; n <= rows; ++n) {
    // p is the position in the sorted list and r the record at that position. Column 0 shows p,
    // and Grid_Click reads it back from there to find the record.
    const std::int32_t p = start + n - 1;
    const std::int32_t r = IndSert[static_cast<std::size_t>(p)];
    Grid.setRowHeight(n, kRowHeight);
    if (r < 1 || r > KolSert) continue;
    const rec::Sertif& s = MasSert[static_cast<std::size_t>(r)];
    Grid.setCell(n, 0, std::to_string(p));
    Grid.setCell(n, 1, std::to_string(s.Kod));
    Grid.setCell(n, 2, s.Nom);
    // The mark appears 14 days ahead: a certificate valid to the 20th is marked from a working
    // date of the 6th. prosrLines picks the certificates to print by the same test, so the two
    // should change together. A certificate without an expiry date gets no mark.
    if (s.DataSrok > 0) Grid.setCell(n, 3, s.DataSrok - 14 <= workDate ? "!" : "");
    Grid.setCell(n, 4, dateText(s.DataWyd, "---") + "\r " + dateText(s.DataSrok, "---"));
    Grid.setCell(n, 5, base::trim(s.NomList));
    // The codes are put in dictionary order, 0 suppliers, 1 manufacturers, 2 standardisation
    // bodies, so that i serves both as the dictionary number and as the offset from column 6.
    const std::int32_t codes[3] = {s.Post, s.Zawod, s.Organ};
    for (int i = 0; i < kSprCount; ++i) {
      bool found = false;
      Grid.setCell(n, 6 + i, sprNaz(i, codes[i], found));
      if (!found) ui::app().beep();
    }
  }
  // Drawing leaves the last row current. Callers that want another row must set it after this
  // call, as SaveSert and pokazSteps do.
  if (rows > 0) Grid.setRow(rows);
  panCount.setCaption(std::to_string(KolSert));
}

// ---------------------------------------------------------------------------
// The table: clicks, paging, sorting, search

void SprSert::Grid_Click() {
  if (busy()) return;
  trySilently([this] {
    Grid.setCol(0);
    // The cell holds a position, not a record number: position 3 with IndSert[3] = 17 selects
    // record 17. A row whose number is out of range leaves TekSert as it was.
    const auto p = static_cast<std::int32_t>(base::val(Grid.cell(Grid.row(), 0)));
    if (p < 1 || p > KolSert) return;
    TekSert = IndSert[static_cast<std::size_t>(p)];
  });
  ZagrTowSert();
}

void SprSert::Grid_DblClick() {
  // The card opens for TekSert, not for the row under the pointer, so it relies on a click having
  // selected the certificate before.
  if (busy() || TekSert < 1 || TekSert > KolSert) return;
  const rec::Sertif& s = MasSert[static_cast<std::size_t>(TekSert)];
  // cmdNewSert_Click hides the button, so it has to be brought back for an existing certificate.
  cmdDelSert.setVisible(true);
  txtRegN.setText(base::trim(s.NomList));
  txtNom.setText(base::trim(s.Nom));
  txtDat1.setText(dateText(s.DataWyd, ""));
  txtDat2.setText(dateText(s.DataSrok, ""));
  const std::int32_t codes[3] = {s.Post, s.Zawod, s.Organ};
  for (int i = 0; i < kSprCount; ++i) {
    ui::ComboBox& c = cboSpr[i];
    // The combo is in alphabetical order, so the entry is searched for by its code in the item
    // data. Code 0, or a code without an entry, leaves the combo with nothing selected.
    int at = -1;
    for (int j = 0; j < c.listCount() && at < 0; ++j)
      if (c.itemData(j) == codes[i]) at = j;
    if (codes[i] == 0) at = -1;
    c.setListIndex(at);
  }
  showCard();
}

void SprSert::VScroll1_Scroll() {
  // While the slider is dragged only this label follows it; the page is drawn in VScroll1_Change,
  // which also hides the label.
  panKurs.setVisible(true);
  panKurs.setCaption("Строка:" + std::to_string(VScroll1.value()));
  tryFocus(VScroll1);
}

void SprSert::VScroll1_Change() {
  panKurs.setVisible(false);
  trySilently([this] { ZagrGridSert(VScroll1.value()); });
}

void SprSert::highlightRow(int r) {
  Grid.setRow(r);
  Grid.setSelection(r, 3, r, kCols - 1);
}

void SprSert::PokazSert(std::int32_t p) {
  if (busy() || p < 1 || p > KolSert) return;
  // The page is drawn here as well because setting the scroll bar to the value it already has
  // brings no change and so no drawing. After a new certificate is saved the list has changed even
  // when the scroll value has not.
  trySilently([&] { ZagrGridSert(p); });
  pokazSteps(p);
}

// Brings position p into view (a change of the scroll value draws its page), makes its
// row the current one and runs the table's click, so that its certificate is selected.
void SprSert::pokazSteps(std::int32_t p) {
  const std::int32_t n = KolSert;
  int r = 1;
  trySilently([&] {
    // With at least a page of records after p, p goes to the top and its row is 1. Otherwise the
    // last page is shown and the row is counted from the end: p = n lands on row kPage, p = n - 1
    // one row higher. A list that fits on one page is not shifted, so the row is p itself.
    if (n - p >= kPage) {
      VScroll1.setValue(p);
    } else {
      VScroll1.setValue(VScroll1.max());
      r = static_cast<int>(n > kPage ? p - n + kPage : p);
    }
    Grid.setRow(r);
  });
  // The click reads the position from the current row, so the row must be set before it. The
  // highlight comes last, because the click moves the current column to 0.
  Grid_Click();
  trySilently([&] { highlightRow(r); });
}

void SprSert::cmdSortNac_Click() {
  if (busy()) return;
  // The loop tests options 0 to 6; if none of them is set, the key stays 7, the supplier.
  std::int16_t key = 7;
  for (int i = 0; i < 7; ++i)
    if (optSort[i].value()) {
      key = static_cast<std::int16_t>(i);
      break;
    }
  SortSert(key, chkSort.checked());
  trySilently([this] {
    if (VScroll1.value() != 1)
      VScroll1.setValue(1);  // its Change fills the first page
    else
      ZagrGridSert(1);
    Grid.setRow(1);
  });
  // Selects the certificate now in the first row, since the one selected before may have moved
  // anywhere in the list.
  Grid_Click();
}

void SprSert::SortSert(std::int16_t key, bool descending) {
  const auto n = static_cast<std::size_t>(KolSert);
  // Element 0 is unused, so that the keys, IndSert and MasSert share the same numbering from 1.
  std::vector<core::SortKey> keys(n + 1, 0.0);
  // Remembered so that reloadAndSort can restore this order after the file is read again.
  VidSort = key;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  hidePanel(panSort);
  IndSert.assign(n + 1, 0);
  if (key == 0) {
    // Sorting by code needs no keys, as the record number is the code. Descending with n = 5 gives
    // 5, 4, 3, 2, 1.
    for (std::size_t p = 1; p <= n; ++p) IndSert[p] = static_cast<std::int32_t>(descending ? n - p + 1 : p);
  } else {
    for (std::size_t i = 1; i <= n; ++i) {
      IndSert[i] = static_cast<std::int32_t>(i);
      const rec::Sertif& s = MasSert[i];
      bool found = true;
      switch (key) {
        case 1: keys[i] = base::trim(s.Nom); break;
        case 2: keys[i] = s.DataWyd; break;
        case 3: keys[i] = s.DataSrok; break;
        // Padding to the field width makes sheet numbers of different stored lengths compare over
        // the same 10 characters.
        case 4: keys[i] = base::padRight(s.NomList, kNomListLen); break;
        case 5: keys[i] = sprNaz(1, s.Zawod, found); break;
        case 6: keys[i] = sprNaz(2, s.Organ, found); break;
        default: keys[i] = sprNaz(0, s.Post, found); break;
      }
      // A certificate whose code has no entry is sorted under an empty name, with a beep to signal
      // it.
      if (!found) ui::app().beep();
    }
    if (descending)
      core::SortVarDown(keys, KolSert, IndSert);
    else
      core::SortVarUp(keys, KolSert, IndSert);
  }
  ui::app().setMousePointer(ui::Pointer::Default);
}

void SprSert::cmdFindSert_Click() {
  if (busy()) return;
  const std::string reply =
      core::WwodText("Поиск сертификата", "Введите номер сертификата или рег.№ листа:", StrPoisk, 0, 0);
  StrPoisk = reply;
  if (cancelled(reply)) return;
  const std::string what = base::ucase(reply);
  // The search follows the order of the table, not of the file, so successive hits move down the
  // sorted list.
  for (std::int32_t p = 1; p <= KolSert; ++p) {
    const rec::Sertif& s = MasSert[static_cast<std::size_t>(IndSert[static_cast<std::size_t>(p)])];
    // Number and sheet number are joined by a space, so one search covers both. Both sides are
    // upper-cased, which makes letter case irrelevant.
    const std::string t = base::ucase(base::trim(s.Nom) + " " + base::trim(s.NomList));
    if (t.find(what) == std::string::npos) continue;
    // The page is not drawn first: a change of the scroll value draws it.
    pokazSteps(p);
    if (ui::msgBox("Искать дальше?", ui::Buttons::YesNo, ui::Icon::Question, "Поиск") != ui::MsgResult::Yes) return;
  }
  ui::msgBox("Конец поиска", ui::Buttons::Ok, ui::Icon::Info, "Поиск");
}

void SprSert::cmdHelp2_Click() {
  ui::msgBox("- Щелчок в таблице - просмотр товаров в сертификате. \r- Двойной щелчок - редактирование сертификата.\r",
             ui::Buttons::Ok, ui::Icon::Info, "Информация");
}

// ---------------------------------------------------------------------------
// The card

void SprSert::showCard() {
  // A warning left from an earlier card would otherwise silence the first message of datesReadable
  // for this one.
  dateWarned_ = nullptr;
  cardShown_ = true;
  showPanel(panSert);
  tryFocus(txtRegN);
  // The table side is switched off while the card is open, so that TekSert cannot be changed by a
  // click under it; hideCard switches it on again.
  frmTabl.setEnabled(false);
}

void SprSert::hideCard() {
  // Cleared before the focus moves: dateLostFocus then returns at once, and closing the card with
  // an unfinished date brings up no format message.
  cardShown_ = false;
  hidePanel(panSert);
  frmTabl.setEnabled(true);
  tryFocus(Grid);
}

void SprSert::cmdNewSert_Click() {
  if (busy()) return;
  // cmdHideSert_Click returns to this certificate if the new card is closed unsaved. TekSert = 0
  // is also what tells cmdZapSert_Click to add a record instead of rewriting one.
  prevSert_ = TekSert;
  TekSert = 0;
  cmdDelSert.setVisible(false);
  txtRegN.setText("");
  txtNom.setText("");
  txtDat1.setText("");
  txtDat2.setText("");
  // The dictionary combos are not reset, so the new card opens with the entries last chosen in
  // them.
  showCard();
}

void SprSert::cmdHideSert_Click() {
  // A new card closed unsaved leaves the certificate highlighted before it current.
  if (TekSert == 0) TekSert = prevSert_;
  hideCard();
}

void SprSert::dateLostFocus(ui::TextBox& box) {
  if (!cardShown_) return;
  // An empty date is allowed and is stored as 0. A date that reads correctly also withdraws the
  // earlier warning for this box, so a later mistake is reported again.
  if (box.text().empty() || base::parseDate(box.text())) {
    if (dateWarned_ == &box) dateWarned_ = nullptr;
    return;
  }
  ui::msgBox(kDateFormat, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
  // Records which box was just reported, so that datesReadable does not show the same message
  // twice for one mistake.
  dateWarned_ = &box;
  tryFocus(box);
}

bool SprSert::datesReadable() {
  for (ui::TextBox* box : {&txtDat1, &txtDat2}) {
    if (box->text().empty() || base::parseDate(box->text())) continue;
    // A click on "Записать" lands after the box's own check refused the date: that
    // message stands for this one.
    if (dateWarned_ != box) ui::msgBox(kDateFormat, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    // The warning is used up here: the next attempt to save with the same bad date shows the
    // message.
    dateWarned_ = nullptr;
    tryFocus(*box);
    return false;
  }
  return true;
}

rec::Sertif SprSert::cardInto(rec::Sertif r) const {
  // `r` arrives by value, as the loaded record or a blank one, and fields the card does not show
  // keep what it held.
  r.NomList = txtRegN.text();
  r.Post = selectedCode(cboSpr[0]);
  r.Zawod = selectedCode(cboSpr[1]);
  r.Nom = txtNom.text();
  r.Organ = selectedCode(cboSpr[2]);
  // Text that is not a date would become 0 here just as an empty box does, so datesReadable must
  // have passed before this is called.
  r.DataWyd = base::parseDate(txtDat1.text()).value_or(0);
  r.DataSrok = base::parseDate(txtDat2.text()).value_or(0);
  return r;
}

void SprSert::cmdZapSert_Click() {
  if (busy()) return;
  // The record keeps the first 20 characters: blanks there would make a free record.
  if (base::trim(base::left(txtNom.text(), kNomLen)).empty()) {
    ui::msgBox("Не введен номер сертификата!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  if (!datesReadable()) return;
  if (TekSert != 0)
    SaveSert();
  else
    SaveNewSert();
}

void SprSert::reloadAndSort() {
  // The reload puts IndSert back into record order, so the sort must follow. Nothing is drawn
  // here; the callers redraw the page themselves.
  ZagrSert();
  SortSert(VidSort, chkSort.checked());
}

void SprSert::staleCertificate() {
  // What was typed is given up: the card was filled from a record that no longer exists in that
  // form, so it closes and the table is read afresh.
  hideCard();
  reloadAndSort();
  trySilently([this] { ZagrGridSert(VScroll1.value()); });
  ZagrTowSert();
}

void SprSert::SaveSert() {
  if (TekSert < 1 || TekSert > KolSert) return;
  const rec::Sertif& loaded = MasSert[static_cast<std::size_t>(TekSert)];
  // The copy in memory serves twice: as the base the card's fields are laid over, and as the state
  // the file must still hold for the write to go ahead.
  const Result res = saveSert(TekSert, loaded, cardInto(loaded));
  if (res.notice) core::show(*res.notice);
  // The card stays open with its contents, so the user can try again.
  if (res.itog == Itog::Cancelled || res.itog == Itog::Failed) return;
  if (res.itog == Itog::Stale) {
    staleCertificate();
    return;
  }
  // The stored form replaces the copy without a reload, so the next save compares with what is
  // really on disk. The list is not sorted again: the certificate keeps its position even if the
  // field it is sorted by has changed.
  MasSert[static_cast<std::size_t>(TekSert)] = res.sertif;
  hideCard();
  // Taken before the redraw, which moves the current row to the last one.
  const int row = Grid.row();
  trySilently([&] {
    ZagrGridSert(VScroll1.value());
    Grid.setRow(row);
  });
  Grid_Click();
}

void SprSert::SaveNewSert() {
  const std::string key = nomKey(txtNom.text());
  // A quick test on the list in memory, which saves waiting for the lock. It cannot see
  // certificates added elsewhere since the load; saveNewSert repeats the test on the file and may
  // still answer Duplicate.
  for (std::int32_t i = 1; i <= KolSert; ++i)
    if (nomKey(MasSert[static_cast<std::size_t>(i)].Nom) == key) {
      tellDuplicate(i);
      return;
    }
  const Result res = saveNewSert(cardInto(newSertif()));
  if (res.notice) core::show(*res.notice);
  if (res.itog == Itog::Cancelled || res.itog == Itog::Failed) return;
  if (res.itog == Itog::Duplicate) {
    tellDuplicate(res.kod);
    return;
  }
  hideCard();
  TekSert = res.kod;
  reloadAndSort();
  // The new record may stand anywhere in the sorted list: record 17 can be at position 3. The
  // position is looked up through IndSert because PokazSert takes a position.
  for (std::int32_t p = 1; p <= KolSert; ++p)
    if (IndSert[static_cast<std::size_t>(p)] == res.kod) {
      PokazSert(p);
      break;
    }
}

void SprSert::cmdDelSert_Click() {
  if (busy() || TekSert < 1 || TekSert > KolSert) return;
  if (ui::msgBox("Удалить сертификат?", ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes)
    return;
  DeletSert();
}

void SprSert::DeletSert() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const Result res = deletSert(TekSert, MasSert[static_cast<std::size_t>(TekSert)]);
  if (res.itog != Itog::Saved) {
    // The pointer is restored before any message is shown, since this path leaves the method
    // early.
    ui::app().setMousePointer(ui::Pointer::Default);
    if (res.notice) core::show(*res.notice);
    if (res.itog == Itog::Stale) staleCertificate();
    // After a refusal other than Stale the card stays open and TekSert is unchanged.
    return;
  }
  hideCard();
  reloadAndSort();
  trySilently([this] { ZagrGridSert(VScroll1.value()); });
  ZagrTowSert();
  ui::app().setMousePointer(ui::Pointer::Default);
}

// ---------------------------------------------------------------------------
// The dictionaries

void SprSert::ZagrSprSert() {
  for (int i = 0; i < kSprCount; ++i) ZagrSpr(i);
}

void SprSert::ZagrSpr(int i) {
  std::vector<rec::SprNaz> rows;
  cboSpr[i].clear();
  // If the file cannot be read, the user is told and fillSpr runs with no rows: the combo is then
  // empty and its edit button disabled.
  tryOrTell([&] { rows = loadSpr(i); });
  fillSpr(i, rows, 0);
}

// Puts the dictionary read from the file (record k + 1 in element k) into its memory list
// and its combo, sorted once; selects the entry of record `select` (0: none).
void SprSert::fillSpr(int i, const std::vector<rec::SprNaz>& rows, std::int32_t select) {
  std::vector<rec::SprNaz>& m = masSpr(i);
  // The filler at element 0 lets a code index the list directly, as sprNaz and the printout do.
  m.assign(1, rec::SprNaz{});
  m.insert(m.end(), rows.begin(), rows.end());
  kolSpr(i) = static_cast<std::int32_t>(rows.size());

  std::vector<std::string> texts(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) texts[k] = base::padRight(rows[k].Naz, kSprNazLen);
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Record indexes are sorted rather than the names, so each name keeps its link to its code.
  // Entries with equal names stay in record order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return base::collate(texts[a], texts[b]) < 0; });
  ui::ComboBox& c = cboSpr[i];
  c.clear();
  int chosen = -1;
  for (const std::size_t k : order) {
    // The code of an entry is its record number (what the table looks names up by),
    // also where a damaged record stores another one.
    const int at = c.addItem(texts[k]);
    c.setItemData(at, static_cast<std::int32_t>(k) + 1);
    // `select` is a record number, while the combo needs a list index, so the index is noted as
    // the entry is added.
    if (static_cast<std::int32_t>(k) + 1 == select) chosen = at;
  }
  if (chosen >= 0) c.setListIndex(chosen);
  cmdRed[i].setEnabled(c.listCount() > 0);
}

void SprSert::cmdFind_Click(int i) {
  const std::string text = core::WwodText("Поиск", "Введите строку для поиска:", StrPoiskSpr, 0, 30);
  if (cancelled(text)) return;
  // One search text is shared by the three dictionaries and offered again next time; a cancelled
  // prompt does not change it.
  StrPoiskSpr = text;
  ui::ComboBox& c = cboSpr[i];
  const std::string what = base::ucase(text);
  int start = 0;
  for (;;) {
    int j = -1;
    for (int k = start; k < c.listCount() && j < 0; ++k)
      if (base::ucase(c.list(k)).find(what) != std::string::npos) j = k;
    // This also ends a search that had hits, once none is left after the last one shown. The
    // combo's selection is then unchanged.
    if (j < 0) {
      ui::msgBox("Не найдено!", ui::Buttons::Ok, ui::Icon::Warning, "Поиск");
      return;
    }
    if (ui::msgBox(c.list(j) + "\rИскать дальше?", ui::Buttons::YesNo, ui::Icon::Question, "Поиск") !=
        ui::MsgResult::Yes) {
      // The entry is selected when the user stops at it; those passed over with "Yes" are shown in
      // the message only.
      c.setListIndex(j);
      return;
    }
    start = j + 1;
  }
}

void SprSert::cmdNew_Click(int i) {
  const std::string name = core::WwodText("Ввод новой информации", kNewPrompts[i], "", 0, 30);
  if (cancelled(name) || !core::forms::storableOrWarn(name)) return;
  const Result res = addSpr(i, name);
  if (res.notice) core::show(*res.notice);
  if (res.itog == Itog::Cancelled || res.itog == Itog::Failed) return;
  if (res.itog == Itog::Full) {
    ui::msgBox(kSprFull, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  // Entries other workstations added meanwhile come in with the new one.
  fillSpr(i, res.spr, res.kod);
  // The focus goes where Enter would lead from each combo: from the suppliers to the
  // manufacturers, from these to the number box, and from the standardisation bodies to the issue
  // date.
  ui::Control* const next[kSprCount] = {&cboSpr[1], &txtNom, &txtDat1};
  tryFocus(*next[i]);
}

void SprSert::cmdRed_Click(int i) {
  ui::ComboBox& c = cboSpr[i];
  const int j = c.listIndex();
  if (j < 0) return;
  // The code comes from the item data: the third entry of the combo may well be record 12 of the
  // file.
  const std::int32_t kod = c.itemData(j);
  const std::string name =
      core::WwodText("Редактирование информации", kRedPrompts[i], base::rtrim(c.list(j)), 0, 30);
  if (cancelled(name) || !core::forms::storableOrWarn(name)) return;
  if (kod < 1 || kod > kolSpr(i)) return;
  // The entry in memory is passed as the state the file must still hold, so a rename made on
  // another workstation is not overwritten.
  const Result res = renameSpr(i, kod, masSpr(i)[static_cast<std::size_t>(kod)], name);
  if (res.notice) core::show(*res.notice);
  if (res.itog == Itog::Missing) ui::app().beep();
  if (res.itog == Itog::Stale) {
    // The dictionary as it is now, the entry chosen again, to be renamed anew.
    std::vector<rec::SprNaz> rows;
    // The list is replaced only if the read succeeds; otherwise the user is told and the old
    // entries stay.
    if (tryOrTell([&] { rows = loadSpr(i); })) fillSpr(i, rows, kod);
    return;
  }
  if (res.itog != Itog::Saved || res.spr.empty()) return;
  const rec::SprNaz& stored = res.spr.front();
  // The list in memory is patched together with the combo. The table is not redrawn here, so its
  // rows show the new name when a page is next drawn.
  masSpr(i)[static_cast<std::size_t>(kod)] = stored;
  RedCboSpr(i, stored.Naz);
}

void SprSert::RedCboSpr(int i, const std::string& name) {
  ui::ComboBox& c = cboSpr[i];
  // The name is padded to 30 characters, as fillSpr does, so that edited and loaded entries have
  // the same form.
  if (c.listIndex() >= 0) c.setList(c.listIndex(), base::padRight(name, kSprNazLen));
}

void showSprSert() { ui::form<SprSert>().show(); }

}  // namespace certificates
