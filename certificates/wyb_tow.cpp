// The goods side of the certificate window: the goods of the current certificate, the
// goods chooser with its groups, categories, goods list, certificate marks and search,
// the upkeep of groups and categories from the chooser, and the goods card opened there.
#include <algorithm>
#include <optional>

#include "certificates/spr_sert.h"
#include "certificates/tow_sert.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace certificates {
namespace {

using core::forms::tryOrTell;
using core::forms::trySilently;
using core::forms::tryFocus;

// The leading blanks sort this entry ahead of the group names, as they do for the categories
// below, so it becomes row 0, the row selected after a refill. Its item data is 0, which the
// filters take as no restriction.
constexpr const char* kAllGroups = "    Все группы";
constexpr const char* kAllKats = "    Все категории";
// Told at two points of AddTowSert: from the window's own copy before any lock is sought, and
// again when addTowSert finds the item marked deleted in the goods file itself.
constexpr const char* kTowStarred =
    "Наименование товара помечено на удаление! Для восстановления сотрите '*' в названии товара (режим "
    "редактирования).";
constexpr const char* kTowPresent = "Этот товар уже есть в этом сертификате!";
constexpr const char* kRedKatWarning =
    "Внимание! Используйте редактирование только для исправления ошибок в наименовании и восстановления "
    "удаленных категорий!";

}  // namespace

// ---------------------------------------------------------------------------
// Layout and events

void SprSert::wybTowSetup() {
  panWybTow.move(0, 0, 13890, 8190);
  SSFrame2.move(120, 60, 4200, 2940);
  SSFrame2.setCaption("Справочники групп и категорий товаров");
  cboGrup.move(120, 300, 3960, 315);
  cboGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboGrup.setSorted(true);
  cmdNewGru.move(120, 720, 1860, 400);
  cmdNewGru.setCaption("Ввод новой");
  cmdRedGru.move(2160, 720, 1920, 400);
  cmdRedGru.setCaption("Редактировать");
  cboKat.move(120, 1380, 3960, 315);
  cboKat.setStyle(ui::ComboBox::Style::DropDownList);
  cboKat.setSorted(true);
  cmdWwodKat.move(120, 1800, 1860, 400);
  cmdWwodKat.setCaption("Ввод новой");
  cmdRedKat.move(2160, 1800, 1920, 400);
  cmdRedKat.setCaption("Редактировать");
  chkShowDel.move(120, 2400, 3960, 315);
  chkShowDel.setCaption("Показывать удаленные");

  SSFrame3.move(4440, 60, 7200, 8040);
  SSFrame3.setCaption("Справочник наименований товаров");
  labListCount.move(120, 300, 1200, 285);
  labListCount.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labListCount.setAlignment(ui::Align::Centre);
  labListCount.setCaption("0");
  Label1.move(5760, 300, 1260, 255);
  Label1.setCaption("Cертификат");
  ListTow.move(120, 600, 6960, 5400);
  ListTow.setSorted(true);  // its fixed-pitch font is set after the window's font
  cmdWyb.move(120, 6120, 1800, 435);
  cmdWyb.setCaption("Выбрать");
  cmdWwodTow.move(2040, 6120, 1800, 435);
  cmdWwodTow.setCaption("Ввод нового");
  cmdRedTow.move(3960, 6120, 1800, 435);
  cmdRedTow.setCaption("Редактировать");
  Label8Tow.move(120, 6720, 1500, 255);
  Label8Tow.setCaption("Поиск в списке");
  txtFind.move(1680, 6660, 3000, 315);
  cmdFindTow.move(4800, 6630, 1200, 375);
  cmdFindTow.setCaption("Искать");
  optFindNaz.move(1680, 7140, 2100, 315);
  optFindNaz.setCaption("По наименованию");
  Option3D2.move(3900, 7140, 2100, 315);
  Option3D2.setCaption("По коду товара");
  optFindNaz.setValue(true);

  labHelpSert.move(11760, 60, 2040, 495);
  labHelpSert.setWordWrap(true);
  labHelpSert.setCaption("Щелчок в строке - переход на сертификат");
  lstKodSert.move(11760, 600, 2040, 6240);
  cmdClosePanTow.move(11760, 7560, 2040, 495);
  cmdClosePanTow.setCaption("Закрыть");

  // The editor lies over the chooser's free corner below the group and category
  // lists, so that those stay within reach while it is open.
  panRedKat.move(120, 3120, 4200, 2640);
  panRedKat.setCaption("Редактирование категории");
  Label5Kat[1].move(120, 300, 3960, 255);
  Label5Kat[1].setCaption("Товарная группа");
  cboKatRedGrup.move(120, 600, 3960, 315);
  cboKatRedGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboKatRedGrup.setSorted(true);
  Label5Kat[0].move(120, 1080, 3960, 255);
  Label5Kat[0].setCaption("Наименование");
  txtRedKat.move(120, 1380, 3960, 315);
  txtRedKat.setMaxLength(static_cast<int>(goods::kKatNazLen));
  Command1.move(120, 1920, 1860, 435);
  Command1.setCaption("Записать");
  Command2.move(2220, 1920, 1860, 435);
  Command2.setCaption("Отказаться");

  // These stay off until there is a selection to act on. cboGrup_Click, cboKat_Click and
  // ListTow_Click switch them on, and ZagrSpisTow turns cmdWyb and cmdRedTow off again with each
  // refill.
  for (ui::Button* b : {&cmdRedGru, &cmdWwodKat, &cmdRedKat, &cmdWwodTow, &cmdRedTow, &cmdWyb}) b->setEnabled(false);
  cmdOtborTow.setEnabled(false);

  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  // One call applies the box to both lists: ZagrSpisKat ends by selecting a category row, and that
  // refills the goods.
  chkShowDel.Click = [this] { ZagrSpisKat(); };
  ListTow.Click = [this] { ListTow_Click(); };
  ListTow.DblClick = [this] { AddTowSert(); };
  ListTow.KeyPress = [this](int& key) { ListTow_KeyPress(key); };
  cmdWyb.Click = [this] { AddTowSert(); };
  cmdFindTow.Click = [this] { cmdFindTow_Click(); };
  txtFind.KeyPress = [this](int& key) {
    if (key != ui::Key::Enter) return;
    // Zeroing the key consumes Enter, so the text box does not act on it as well.
    key = 0;
    cmdFindTow_Click();
  };
  txtFind.Change = [this] { txtFind_Change(); };
  txtFind.GotFocus = [this] {
    txtFind.setSelStart(0);
    // The selection is counted in characters; the byte length of a string with Cyrillic text may
    // be larger.
    txtFind.setSelLength(static_cast<int>(base::charCount(txtFind.text())));
  };
  lstKodSert.Click = [this] { lstKodSert_Click(); };
  cmdOtborTow.Click = [this] { cmdOtborTow_Click(); };
  cmdClosePanTow.Click = [this] { closeChooser(); };
  lstTowSert.Click = [this] {
    const int j = lstTowSert.listIndex();
    if (j < 0) return;
    // Item data is an index into MasTowSert. It need not follow the row number, because links
    // whose goods cannot be named have no row.
    const std::int32_t k = lstTowSert.itemData(j);
    if (k >= 1 && k <= KolTowSert) TekTow = MasTowSert[static_cast<std::size_t>(k)].Tow;
  };
  lstTowSert.DblClick = [this] {
    const int j = lstTowSert.listIndex();
    if (j < 0) return;
    const std::int32_t k = lstTowSert.itemData(j);
    if (k < 1 || k > KolTowSert) return;
    TekTow = MasTowSert[static_cast<std::size_t>(k)].Tow;
    cmdRedTow_Click();
    // cmdRedTow_Click moves the focus to ListTow when that has rows, so it is brought back to the
    // list the user clicked.
    tryFocus(lstTowSert);
  };
  lstTowSert.KeyUp = [this](int& key, int) { lstTowSert_KeyUp(key); };
  cmdHelp1.Click = [] {
    ui::msgBox("- Для редактирования товара сделайте двойной щелчок на нужной строке.\r- Для удаления товара из "
               "сертификата нажмите клавишу Delete.\r",
               ui::Buttons::Ok, ui::Icon::Info, "Информация");
  };
  cmdNewGru.Click = [this] { cmdNewGru_Click(); };
  cmdRedGru.Click = [this] { cmdRedGru_Click(); };
  cmdWwodKat.Click = [this] { cmdWwodKat_Click(); };
  cmdRedKat.Click = [this] { cmdRedKat_Click(); };
  txtRedKat.GotFocus = [this] { txtRedKat_GotFocus(); };
  Command1.Click = [this] { ZapKat(); };
  Command2.Click = [this] { hidePanel(panRedKat); };
  cmdWwodTow.Click = [this] { cmdWwodTow_Click(); };
  cmdRedTow.Click = [this] { cmdRedTow_Click(); };
  cmdPrintS.Click = [this] {
    if (!busy()) PrintProsrSert();
  };
}

// ---------------------------------------------------------------------------
// Look-ups in the window's copy of the catalogue (codes beyond it name nothing)

const rec::Towar* SprSert::towar(std::int32_t kod) const {
  // Element 0 of MasTow is a filler, so a code is its own index and 0 is refused. The pointer
  // returned goes stale when ZagrSprTow refills the vector or readTowar inserts into it; fetch it
  // again after either.
  if (kod < 1 || kod > KolTow || static_cast<std::size_t>(kod) >= MasTow.size()) return nullptr;
  return &MasTow[static_cast<std::size_t>(kod)];
}

std::string SprSert::katName(std::int32_t kat) const { return base::trim(grKat.katNaz(kat)); }

// Builds a row of ListTow: category and goods name fitted to kTowLine, then the mark, which so
// keeps to one column. "+" means that SertTow holds a certificate code for the item, "-" that it
// holds 0. An unknown code gives an empty string.
std::string SprSert::towLine(std::int32_t kod) const {
  const rec::Towar* t = towar(kod);
  if (!t) return {};
  const bool linked = static_cast<std::size_t>(kod) < SertTow.size() && SertTow[static_cast<std::size_t>(kod)] != 0;
  return base::fitWidth(katName(t->Kat) + " " + base::trim(t->Naz), kTowLine) + (linked ? "+" : "-");
}

// An empty result means that the goods code or its category is unknown; the code filling
// lstTowSert then adds no row.
std::string SprSert::towSertLine(std::int32_t tow) const {
  const rec::Towar* t = towar(tow);
  if (!t || !grKat.kat(t->Kat)) return {};
  return katName(t->Kat) + " " + base::trim(t->Naz);
}

// For cboGrup and cboKat the selection runs their Click handlers, so TekGrup or TekKat and the
// lists below follow. When no row carries the value, the present selection stays.
void SprSert::selectData(ui::ComboBox& c, std::int32_t data) {
  for (int j = 0; j < c.listCount(); ++j)
    if (c.itemData(j) == data) {
      c.setListIndex(j);
      return;
    }
}

// ---------------------------------------------------------------------------
// The goods of the current certificate

void SprSert::updateOtborTow() {
  // addTowSert throws std::invalid_argument for a certificate without a number, so the way into
  // the chooser is closed for one. The range of TekSert is tested first because it indexes
  // MasSert.
  const bool named = TekSert >= 1 && TekSert <= KolSert && !isFree(MasSert[static_cast<std::size_t>(TekSert)]);
  cmdOtborTow.setEnabled(named);
}

// Rebuilds the goods list of certificate TekSert from the link file. MasTowSert and RecTowSert run
// in step from index 1, with a filler at 0, and KolTowSert is the last index in use; code that
// adds a link must extend all three. The early returns leave everything empty.
void SprSert::ZagrTowSert() {
  lstTowSert.clear();
  KolTowSert = 0;
  MasTowSert.assign(1, rec::TowSert{});
  RecTowSert.assign(1, 0);
  updateOtborTow();
  if (TekSert < 1 || TekSert > KolSert) return;
  const rec::Sertif& s = MasSert[static_cast<std::size_t>(TekSert)];
  if (isFree(s)) return;
  std::vector<rec::TowSert> links;
  tryOrTell([&] { links = loadTowSert(); });
  std::vector<ui::ListLike::Line> lines;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const rec::TowSert& l = links[k];
    if (l.Sert != s.Kod) continue;
    MasTowSert.push_back(l);
    // The record number is taken from the position, since a slot's own Nom can be wrong
    // (zagrKodSert counts such slots): element 4 is record 5. deletTowSert is later given this
    // number to write to.
    RecTowSert.push_back(static_cast<std::int64_t>(k + 1));
    ++KolTowSert;
    std::string line = towSertLine(l.Tow);
    // A link that cannot be named stays in the arrays, and so in the duplicate check of
    // AddTowSert, but gets no row. With two links of which the first is unnamed, the list shows
    // one row with item data 2.
    if (!line.empty()) lines.push_back({std::move(line), KolTowSert});
  }
  lstTowSert.addItems(std::move(lines));
}

void SprSert::cmdOtborTow_Click() {
  if (busy() || !cmdOtborTow.enabled()) return;
  showPanel(panWybTow);
  // closeChooser is the counterpart that enables the table again; hiding the chooser by any other
  // route would leave it locked.
  frmTabl.setEnabled(false);
  tryFocus(ListTow);
}

void SprSert::closeChooser() {
  // The category editor may still be open over the chooser, so both panels are hidden.
  hidePanel(panRedKat);
  hidePanel(panWybTow);
  frmTabl.setEnabled(true);
  tryFocus(Grid);
}

// Links goods item TekTow to certificate TekSert. The checks on the window's copies answer at once
// without a lock; addTowSert repeats them on the files under the posting lock, as another
// workstation may have written since. Only Saved gets past the switch, to the code that adds the
// new link to the arrays and lists without reading the file again.
void SprSert::AddTowSert() {
  if (TekTow < 1) return;
  const rec::Towar* t = towar(TekTow);
  if (t && goods::towDeleted(*t)) {
    ui::app().beep();
    ui::msgBox(kTowStarred, ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  for (std::int32_t k = 1; k <= KolTowSert; ++k)
    if (MasTowSert[static_cast<std::size_t>(k)].Tow == TekTow) {
      ui::msgBox(kTowPresent, ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
      return;
    }
  if (TekSert < 1 || TekSert > KolSert) return;
  const SvyazResult res = addTowSert(TekSert, MasSert[static_cast<std::size_t>(TekSert)], TekTow);
  if (res.notice) core::show(*res.notice);
  switch (res.itog) {
    case Svyaz::Cancelled:
    case Svyaz::Failed: return;
    case Svyaz::TowMissing: ui::app().beep(); return;
    case Svyaz::TowDeleted:
      ui::app().beep();
      ui::msgBox(kTowStarred, ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
      return;
    case Svyaz::Present:
      ui::msgBox(kTowPresent, ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
      // The file holds a link that the check on the window's copy did not find, so the copy is out
      // of date and is read again.
      ZagrTowSert();
      return;
    case Svyaz::Stale:  // told by the notice: the certificate as it is now is shown
      closeChooser();
      reloadAndSort();
      trySilently([this] { ZagrGridSert(VScroll1.value()); });
      ZagrTowSert();
      return;
    case Svyaz::Saved: break;
  }
  MasTowSert.push_back(res.link);
  // addTowSert sets Nom to the record it wrote, so it can serve as the record number for a later
  // deletion.
  RecTowSert.push_back(res.link.Nom);
  ++KolTowSert;
  const std::string line = towSertLine(TekTow);
  if (!line.empty()) {
    // addItem returns the row where the line was placed, and the item data has to go to that row.
    const int at = lstTowSert.addItem(line);
    lstTowSert.setItemData(at, KolTowSert);
  }
  for (int j = 0; j < ListTow.listCount(); ++j)
    if (ListTow.itemData(j) == TekTow) {
      // Fitting the row to kTowLine first removes the old mark, so "-" is replaced and not
      // followed by "+"; a row already marked keeps a single "+".
      ListTow.setList(j, base::fitWidth(ListTow.list(j), kTowLine) + "+");
      break;
    }
}

// Frees the link at index k of MasTowSert. The slot is passed on as it was read, and deletTowSert
// writes only while the file still holds the same bytes, so a slot that was reused elsewhere is
// left alone.
void SprSert::DeletTowSert(std::int32_t k) {
  if (k < 1 || k > KolTowSert || TekSert < 1 || TekSert > KolSert) return;
  const auto at = static_cast<std::size_t>(k);
  // This refers into MasTowSert, which ZagrTowSert refills: the link must not be used after the
  // reload at the end.
  const rec::TowSert& link = MasTowSert[at];
  const std::string what = "товар «" + towSertLine(link.Tow) + "» сертификата № " +
                           base::trim(MasSert[static_cast<std::size_t>(TekSert)].Nom);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const SvyazResult res = deletTowSert(RecTowSert[at], link, what);
  ui::app().setMousePointer(ui::Pointer::Default);
  // A slot changed elsewhere meanwhile is told by the notice; the list is read again.
  if (res.notice) core::show(*res.notice);
  // Nothing was written in these two cases, so the list stays. After Saved or Stale the file
  // differs from the window's copy, and the links are read again.
  if (res.itog == Svyaz::Cancelled || res.itog == Svyaz::Failed) return;
  ZagrTowSert();
}

void SprSert::lstTowSert_KeyUp(int key) {
  if (key != ui::Key::Delete) return;
  if (ui::msgBox("Удалить этот товар из сертификата?", ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") !=
      ui::MsgResult::Yes)
    return;
  const int j = lstTowSert.listIndex();
  if (j < 0) return;
  const std::int32_t k = lstTowSert.itemData(j);
  if (k < 1 || k > KolTowSert) return;
  DeletTowSert(k);
}

// Lists the certificates of TekTow, which can also write: zagrKodSert frees links to certificates
// that do not exist and repeats of the first one listed. For links to existing certificates 7, 7
// and 9 the list shows 7 and 9, the second slot is freed and one beep sounds for it. When the read
// fails, the list stays empty.
void SprSert::ZagrKodSert() {
  lstKodSert.clear();
  KodSert found;
  trySilently([&] { found = zagrKodSert(TekTow); });
  for (int b = 0; b < found.beeps; ++b) ui::app().beep();
  std::vector<ui::ListLike::Line> lines;
  for (const std::int32_t kod : found.kods) lines.push_back({" " + std::to_string(kod), kod});
  lstKodSert.addItems(std::move(lines));
}

void SprSert::lstKodSert_Click() {
  const int j = lstKodSert.listIndex();
  if (j < 0) return;
  const std::int32_t kod = lstKodSert.itemData(j);
  // IndSert holds a certificate code for each position, and PokazSert takes the position, not the
  // code. A code found at no position only beeps.
  for (std::int32_t p = 1; p <= KolSert; ++p)
    if (IndSert[static_cast<std::size_t>(p)] == kod) {
      PokazSert(p);
      return;
    }
  ui::app().beep();
}

// ---------------------------------------------------------------------------
// The chooser's lists

void SprSert::ZagrSprTow() {
  // Reloads the catalogue, then lets the selection of a group fill the rest: cboGrup_Click calls
  // ZagrSpisKat, whose selection of a category runs cboKat_Click and ZagrSpisTow. MasTow and
  // SertTow must be complete before that chain starts, since the goods rows are built from both.
  grKat.load();
  if (!grKat.unreadable.empty()) core::forms::tellUnreadable(grKat.unreadable);
  std::vector<ui::ListLike::Line> grups;
  for (std::int32_t i = 1; i <= grKat.KolGrup; ++i)
    grups.push_back({base::padRight(grKat.SpisGrup[static_cast<std::size_t>(i)].Naz, goods::kGrupNazLen), i});
  MasTow.assign(1, rec::Towar{});
  std::string unreadable;
  trySilently([&] { MasTow = goods::loadTowar(&unreadable); });
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  // The filler at index 0 must exist even after a failed load: KolTow is then 0 and the loops over
  // the goods do nothing.
  if (MasTow.empty()) MasTow.assign(1, rec::Towar{});
  KolTow = static_cast<std::int32_t>(MasTow.size()) - 1;
  SertTow.assign(MasTow.size(), 0);
  std::vector<rec::TowSert> links;
  tryOrTell([&] { links = loadTowSert(); });
  // Free slots carry goods code 0 and drop out here. When an item has several links, the last one
  // in the file wins; towLine asks only whether the value is nonzero.
  for (const rec::TowSert& l : links)
    if (l.Tow >= 1 && l.Tow <= KolTow) SertTow[static_cast<std::size_t>(l.Tow)] = l.Sert;
  // All goods at once are offered only below kAllGroupsLimit items. From that size on, row 0 is an
  // ordinary group and the first fill is already restricted to it.
  if (KolTow < kAllGroupsLimit) grups.push_back({kAllGroups, 0});
  cboGrup.clear();
  cboGrup.addItems(std::move(grups));
  if (cboGrup.listCount() > 0) {
    cboGrup.setListIndex(0);
  } else {
    // An empty box has no row to select and so no Click to start the chain; the lists are refilled
    // directly.
    TekGrup = 0;
    ZagrSpisKat();
  }
}

void SprSert::cboGrup_Click() {
  const int j = cboGrup.listIndex();
  TekGrup = j < 0 ? std::int16_t{0} : static_cast<std::int16_t>(cboGrup.itemData(j));
  const bool grup = TekGrup > 0;
  cmdWwodKat.setEnabled(grup);
  cmdRedKat.setEnabled(grup);
  cmdRedGru.setEnabled(grup);
  // This has to come last: ZagrSpisKat filters by TekGrup, and the cboKat_Click it sets off
  // decides cmdRedKat anew, by category instead of by group.
  ZagrSpisKat();
}

void SprSert::ZagrSpisKat() {
  cboKat.clear();
  ListTow.clear();
  const bool showDel = chkShowDel.checked();
  std::vector<ui::ListLike::Line> kats;
  for (std::int32_t i = 1; i <= grKat.KolKat; ++i) {
    const rec::TowKat& k = grKat.SpisKat[static_cast<std::size_t>(i)];
    if (TekGrup != 0 && k.Grup != TekGrup) continue;
    if (goods::katDeleted(k.Naz) && !showDel) continue;
    kats.push_back({base::padRight(k.Naz, goods::kKatNazLen), i});
  }
  // Added even when the group has no categories, so that there is a row 0 for the selection below,
  // which starts the refill of the goods.
  kats.push_back({kAllKats, 0});
  cboKat.addItems(std::move(kats));
  cboKat.setListIndex(0);
}

void SprSert::cboKat_Click() {
  const int j = cboKat.listIndex();
  TekKat = j < 0 ? std::int16_t{0} : static_cast<std::int16_t>(cboKat.itemData(j));
  const bool kat = TekKat > 0;
  cmdRedKat.setEnabled(kat);
  // A category marked deleted can be selected while deleted entries are shown, so that it can be
  // edited, but it takes no new goods.
  cmdWwodTow.setEnabled(kat && !goods::katDeleted(grKat.katNaz(TekKat)));
  ZagrSpisTow();
}

// Fills ListTow from the window's copy through three filters: deleted goods, group and category,
// where 0 lets everything pass. The refill drops the row selection, so the buttons that need one
// go off; TekTow keeps its last value.
void SprSert::ZagrSpisTow() {
  ListTow.clear();
  cmdWyb.setEnabled(false);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const bool showDel = chkShowDel.checked();
  std::vector<ui::ListLike::Line> lines;
  for (std::int32_t i = 1; i <= KolTow; ++i) {
    const rec::Towar& t = MasTow[static_cast<std::size_t>(i)];
    if (goods::towDeleted(t) && !showDel) continue;
    if (TekGrup != 0) {
      const rec::TowKat* k = grKat.kat(t.Kat);
      // A goods record names only its category, and the group is found through that. An item with
      // an unknown category therefore drops out under any chosen group and can appear only with
      // all groups.
      if (!k || k->Grup != TekGrup) continue;
    }
    if (TekKat != 0 && t.Kat != TekKat) continue;
    lines.push_back({towLine(i), i});
  }
  ListTow.addItems(std::move(lines));
  ui::app().setMousePointer(ui::Pointer::Default);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(ListTow.listCount()));
}

void SprSert::ListTow_Click() {
  const int j = ListTow.listIndex();
  if (j < 0) return;
  cmdWyb.setEnabled(true);
  cmdRedTow.setEnabled(true);
  // Set before ZagrKodSert, which looks up the certificates of TekTow.
  TekTow = ListTow.itemData(j);
  ZagrKodSert();
}

void SprSert::ListTow_KeyPress(int& key) {
  if (key == ui::Key::Enter) {
    key = 0;
    if (ListTow.listIndex() >= 0) AddTowSert();
    return;
  }
  // Control keys and the space are left to the list. Other keys jump to the first row that begins
  // with the typed letter in either case; rows begin with the category name, so this finds a
  // category, not a goods name. The scan starts at the top, so repeating a letter stays on the
  // same row.
  if (key <= ' ') return;
  const char32_t typed = base::upper(static_cast<char32_t>(key));
  for (int j = 0; j < ListTow.listCount(); ++j) {
    const std::u32string line = base::toU32(ListTow.list(j));
    if (!line.empty() && base::upper(line[0]) == typed) {
      ListTow.setListIndex(j);
      break;
    }
  }
  key = 0;
}

// ---------------------------------------------------------------------------
// Search in the goods list

void SprSert::cmdFindTow_Click() {
  // Without a selection listIndex is -1 and the search starts at row 0. Otherwise it starts one
  // row below the current one, so repeated clicks step through the matches.
  if (optFindNaz.value())
    FindTowNaz(ListTow.listIndex() + 1);
  else
    FindTowKod();
}

// Looks for the text anywhere in a row, from `start` to the end and then from the top down to
// `start`. With 10 rows and row 6 selected, `start` is 7: rows 7 to 9 come first, then 0 to 6. The
// current row is tried last, so a sole match is selected again without a beep.
void SprSert::FindTowNaz(int start) {
  const int n = ListTow.listCount();
  if (start > n) start = 0;
  const std::string what = base::ucase(txtFind.text());
  auto scan = [&](int from, int to) {
    for (int j = from; j < to; ++j)
      if (base::ucase(ListTow.list(j)).find(what) != std::string::npos) {
        ListTow.setListIndex(j);
        return true;
      }
    return false;
  };
  if (scan(start, n)) return;
  if (start > 0 && scan(0, start)) return;
  ui::app().beep();
}

void SprSert::FindTowKod() {
  const double kod = base::val(txtFind.text());
  // Item data is the goods code. A text value of 0 is refused and one such as 12.5 equals no code;
  // both end in the beep.
  for (int j = 0; j < ListTow.listCount(); ++j)
    if (kod != 0 && ListTow.itemData(j) == kod) {
      ListTow.setListIndex(j);
      return;
    }
  ui::app().beep();
}

void SprSert::txtFind_Change() {
  const std::string t = base::trim(txtFind.text());
  // Searching while typing is for names; text with a nonzero number value may be a code and waits
  // for the search button. Each change scans from the top, and no match leaves the selection as it
  // is, without a beep.
  if (t.empty() || base::val(txtFind.text()) != 0) return;
  const std::string what = base::ucase(t);
  for (int j = 0; j < ListTow.listCount(); ++j)
    if (base::ucase(ListTow.list(j)).find(what) != std::string::npos) {
      ListTow.setListIndex(j);
      return;
    }
}

// ---------------------------------------------------------------------------
// Groups and categories

void SprSert::cmdNewGru_Click() {
  const goods::Otvet o = goods::askNewGrup(grKat, goods::Okno::Katalog);
  if (o.itog != goods::Itog::Done) return;
  ZagrSprTow();
  selectData(cboGrup, o.Kod);
  // Called outright because selectData does nothing when the group has no row.
  ZagrSpisKat();
}

void SprSert::cmdRedGru_Click() {
  if (TekGrup <= 0) return;
  // Kept aside because ZagrSprTow selects row 0, and cboGrup_Click then overwrites TekGrup.
  const std::int16_t grup = TekGrup;
  const goods::Otvet o = goods::askRenameGrup(grKat, goods::Okno::Katalog, grup);
  if (o.itog != goods::Itog::Done) return;
  ZagrSprTow();
  selectData(cboGrup, grup);
  ZagrSpisKat();
}

void SprSert::cmdWwodKat_Click() {
  if (TekGrup <= 0) return;
  const std::int16_t grup = TekGrup;
  // The reply box takes 22 characters; the name keeps 18 and is compared so.
  const goods::Otvet o = goods::askNewKat(grKat, goods::Okno::Katalog, grup, goods::kGrupNazLen);
  if (o.itog != goods::Itog::Done) return;
  ZagrSprTow();
  // Without "    Все группы" the reload selects the first group, which need not be the
  // new category's: its own group is selected then, so that the category is listed.
  if (TekGrup != 0 && TekGrup != grup) selectData(cboGrup, grup);
  // The selection runs cboKat_Click, which enables cmdWwodTow; this has to happen before the focus
  // is sent there.
  selectData(cboKat, o.Kod);
  tryFocus(cmdWwodTow);
}

void SprSert::cmdRedKat_Click() {
  if (TekKat <= 0) return;
  const rec::TowKat* k = grKat.kat(TekKat);
  if (!k) return;
  // Held apart from TekKat: the category list stays within reach while the editor is open, and a
  // selection there changes TekKat, yet ZapKat must save the category whose name was put into the
  // editor.
  redKat_ = TekKat;
  showPanel(panRedKat);
  cboKatRedGrup.clear();
  std::vector<ui::ListLike::Line> grups;
  for (std::int32_t i = 1; i <= grKat.KolGrup; ++i)
    grups.push_back({base::padRight(grKat.SpisGrup[static_cast<std::size_t>(i)].Naz, goods::kGrupNazLen), i});
  cboKatRedGrup.addItems(std::move(grups));
  txtRedKat.setText(base::trim(k->Naz));
  selectData(cboKatRedGrup, k->Grup);
}

void SprSert::txtRedKat_GotFocus() {
  if (redKatWarned_) return;
  // Set before the box opens, so that the focus returning to the field afterwards does not bring
  // up the warning again.
  redKatWarned_ = true;
  ui::msgBox(kRedKatWarning, ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
}

void SprSert::ZapKat() {
  if (redKat_ <= 0) return;
  // Stays empty when no group is selected, so saveKat receives no value instead of a group 0.
  std::optional<std::int16_t> grup;
  if (cboKatRedGrup.listIndex() >= 0)
    grup = static_cast<std::int16_t>(cboKatRedGrup.itemData(cboKatRedGrup.listIndex()));
  const goods::Otvet o = goods::saveKat(grKat, redKat_, grup, txtRedKat.text());
  goods::tellItog(o);
  // After any other outcome the panel stays open with the typed text, ready for correction.
  if (o.itog != goods::Itog::Done) return;
  hidePanel(panRedKat);
  ZagrSpisKat();
}

// ---------------------------------------------------------------------------
// The goods card

// After a card has saved item `kod`: goods added to the file since the load (the new
// item and those of other workstations) join the copy, else the record is read again.
// The linked-certificate codes are not touched.
void SprSert::readTowar(std::int32_t kod) {
  trySilently([&] {
    const auto f = goods::towarFile();
    const std::int64_t n = f.count();
    if (n > KolTow) {
      const std::vector<rec::Towar> all = goods::loadTowar();
      // Counts the elements already held, filler included: with KolTow 10 it is 11. If the file
      // now has 12 records, `all` has 13 elements, those at 11 and 12 are appended and KolTow
      // becomes 12.
      const auto have = static_cast<std::size_t>(KolTow) + 1;
      if (all.size() > have) MasTow.insert(MasTow.end(), all.begin() + static_cast<std::ptrdiff_t>(have), all.end());
      KolTow = static_cast<std::int32_t>(MasTow.size()) - 1;
      // SertTow shares its index with MasTow and must grow with it; the new entries start at 0,
      // shown as "-".
      SertTow.resize(MasTow.size(), 0);
    } else if (kod >= 1 && kod <= KolTow) {
      MasTow[static_cast<std::size_t>(kod)] = f.read(kod);
    }
  });
}

void SprSert::selectTow(std::int32_t kod) {
  for (int j = 0; j < ListTow.listCount(); ++j)
    if (ListTow.itemData(j) == kod) {
      ListTow.setListIndex(j);
      return;
    }
}

void SprSert::cmdWwodTow_Click() {
  if (TekKat <= 0 || goods::katDeleted(grKat.katNaz(TekKat))) return;
  const goods::KartTowResult r = goods::ParamKartTowNew(TekKat);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    TekTow = r.kod;
    // Must come before towLine, which returns an empty line for a code the copy does not hold yet.
    readTowar(TekTow);
    const std::string line = towLine(TekTow);
    if (!line.empty()) {
      const int at = ListTow.addItem(line);
      ListTow.setItemData(at, TekTow);
    }
    // The selection runs ListTow_Click, which enables the buttons and lists the item's
    // certificates.
    selectTow(TekTow);
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  tryFocus(ListTow);
}

void SprSert::cmdRedTow_Click() {
  if (TekTow < 1) return;
  const goods::KartTowResult r = goods::ParamKartTowEdit(TekTow, false);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    TekTow = r.kod;
    readTowar(TekTow);
    // An item still in the selected category, or shown under all categories, has its row rewritten
    // in place. Otherwise it has left the list, and ZagrSpisKat refills both lists, going back to
    // all categories.
    if (r.kat == TekKat || TekKat <= 0) {
      const rec::Towar* t = towar(TekTow);
      for (int j = 0; t && j < ListTow.listCount(); ++j)
        if (ListTow.itemData(j) == TekTow) {
          ListTow.setList(j, base::fitWidth(katName(r.kat) + " " + base::trim(t->Naz), kTowLineEdited));
          break;
        }
    } else {
      ZagrSpisKat();
    }
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  if (ListTow.listCount() > 0) tryFocus(ListTow);
}

}  // namespace certificates
