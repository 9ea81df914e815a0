// The hub window: its layout, load, rights, page switch, report-month, journal-period
// and warehouse spinners, the filters, and the buttons that open the windows of the
// registry. The deficit list is in deficit.cpp.
#include "analysis/prosm4.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "analysis/common.h"
#include "analysis/deficit.h"
#include "analysis/registry.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/period.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "printing/preview/param_pech.h"

namespace analysis {
namespace {

using core::forms::trySilently;

constexpr std::uint32_t kDarkBlue = ui::rgb(0, 0, 128);
constexpr std::uint32_t kDarkRed = ui::rgb(128, 0, 0);
// Panel looks of the tabs: the active one raised and joined to the page, the others flat.
constexpr int kTabFront = 1;
constexpr int kTabBehind = 0;

// The tabs run from 900 to 1635 (900 + 735) while the page panel starts at 1560, so they overlap
// by 75 twips. That overlap is why tabClick also has to set the stacking order.
constexpr ui::Twips kTabTop = 900;
constexpr ui::Twips kTabWidth = 1635;
constexpr ui::Twips kTabHeight = 735;
constexpr ui::Twips kTabLeft[4] = {1440, 3060, 4680, 6300};
constexpr ui::Twips kPanOperLeft = 960;
constexpr ui::Twips kPanOperTop = 1560;

// The window each button opens, by the name it is registered under.
const char* windowOf(const Prosm4& h, const ui::Button& b) {
  // Three buttons share one window. The opener tells them apart by cmdSrok.tag, which param()
  // passes on as srokMode.
  if (&b == &h.cmdPrais || &b == &h.cmdSrok || &b == &h.cmdNacen) return "frmPrais";
  if (&b == &h.cmdMarketing) return "Marketing";
  if (&b == &h.cmdArh) return "frmArhiv";
  if (&b == &h.cmdProsmDoc[0] || &b == &h.cmdProsmDoc[1]) return "frmDoc5";
  if (&b == &h.cmdProsmDoc[2]) return "frmDocAkt";
  // The index is the button's index in cmdOtc. Entries 1 and 2, 4 and 5, and 8 and 9 repeat a name
  // because cmdOtc_Click separates each pair by a tag. The names must match those it passes to
  // launch, or a button could be enabled for one window and open another.
  static const char* const otc[10] = {"frmOtcet", "frmProsmKasOtc", "frmProsmKasOtc", "TowOtc2", "Klient3",
                                      "Klient3",  "Balans",         "frmStat",        "Kniga",   "Kniga"};
  for (int i = 0; i < 10; ++i)
    if (&b == &h.cmdOtc[i]) return otc[i];
  return nullptr;
}

bool granted(const rec::Bool16& f) { return static_cast<bool>(f); }

// With nothing selected the result is 0, the same value the "all" lines carry, so an empty filter
// list reads as no filter. For the month lists 0 is no month, and daysOf answers it with 0 days.
int selectedData(const ui::ComboBox& c) { return c.listIndex() >= 0 ? c.itemData(c.listIndex()) : 0; }

// Leaves the selection as it is when the text is not in the list.
void selectLine(ui::ComboBox& c, std::string_view text) {
  const int i = c.findLine(text);
  if (i >= 0) c.setListIndex(i);
}

// Selects the first line whose item data equals the value. It suits lists whose line position
// differs from the code, and it changes nothing when no line matches.
void selectData(ui::ComboBox& c, int data) {
  for (int i = 0; i < c.listCount(); ++i)
    if (c.itemData(i) == data) {
      c.setListIndex(i);
      return;
    }
}

}  // namespace

// Element 0 is empty so that the month number, 1 to 12, is the index.
const char* const Prosm4::NazMes[13] = {"",    "Янв", "Фев", "Мар", "Апр", "Май", "Июн",
                                        "Июл", "Авг", "Сен", "Окт", "Ноя", "Дек"};

// The deficit list is built by the hub itself and needs no registered window, so its button always
// counts as present. Any other button needs both a name in windowOf and a registry entry under
// that name.
bool launcherPresent(const Prosm4& hub, const ui::Button& b) {
  if (&b == &hub.cmdDeficit) return true;
  const char* name = windowOf(hub, b);
  return name && findReportWindow(name);
}

// Builds the fixed look first and then attaches the handlers. Data, rights and starting selections
// wait for formLoad, which runs on the Load event.
Prosm4::Prosm4() : ui::Form("Prosm4") {
  setMdiChild(true);
  setBorder(ui::Border::None);
  setMinButton(false);
  setMaxButton(false);
  setCaption("Контроль и анализ");
  setSize(12060, 7470);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);
  layout();

  Load = [this] { formLoad(); };
  Resize = [this] {
    // The position test makes the handler do nothing once the window is at the origin, so its own
    // move does not set off another one.
    if (windowState() == ui::WindowState::Normal && (left() != 0 || top() != 0)) move(0, 0);
  };
  for (int i = 0; i < 4; ++i) Label4[i].Click = [this, i] { tabClick(i); };
  SpinMes.SpinUp = [this] { spinMonth(true); };
  SpinMes.SpinDown = [this] { spinMonth(false); };
  SpinGod.SpinUp = [this] { spinYear(true); };
  SpinGod.SpinDown = [this] { spinYear(false); };
  spinGod2.SpinUp = [this] { spinYear2(true); };
  spinGod2.SpinDown = [this] { spinYear2(false); };
  Spin5.SpinUp = [this] { spinSklad(true); };
  Spin5.SpinDown = [this] { spinSklad(false); };
  cboMes1.Click = [this] { cboMes1_Click(); };
  cboMes2.Click = [this] { cboMes2_Click(); };
  cboDen1.Click = [this] { cboDen1_Click(); };
  cboGrup.Click = [this] { cboGrup_Click(); };

  // cmdSrok.tag is the mode of the shared window: "0" for the plain stock list, "1" for the expiry
  // selection, "2" for the markup selection. It has to be set before launch, because launch takes
  // the value through param().
  cmdPrais.Click = [this] {
    cmdSrok.tag = "0";
    launch("frmPrais", ui::Pointer::Hourglass);
  };
  cmdSrok.Click = [this] {
    cmdSrok.tag = "1";
    launch("frmPrais", ui::Pointer::Hourglass);
    // Back to the plain mode once launch returns, so that a later param() does not carry the
    // expiry selection along.
    cmdSrok.tag = "0";
  };
  cmdNacen.Click = [this] {
    cmdSrok.tag = "2";
    launch("frmPrais", ui::Pointer::Hourglass);
    cmdSrok.tag = "0";
  };
  // Enter in the markup input acts as the button, when the button may be used.
  txtInfl.KeyPress = [this](int& key) {
    // Enter is swallowed by zeroing the key. Calling Click directly does not look at the button's
    // state, hence the explicit enabled() test, which keeps a refused right in force here too.
    if (key != 13) return;
    key = 0;
    if (cmdNacen.enabled()) cmdNacen.Click();
  };
  cmdDeficit.Click = [this] { cmdDeficit_Click(); };
  cmdMarketing.Click = [this] { launch("Marketing", ui::app().mousePointer()); };
  cmdArh.Click = [this] { launch("frmArhiv", ui::Pointer::Arrow); };
  for (int i = 0; i < 3; ++i)
    cmdProsmDoc[i].Click = [this, i] {
      // The journal number goes into the tag before launch, since param() hands it over as
      // journalFamily. Journals 0 and 1 share a window and differ only by it.
      panProsm.tag = std::to_string(i);
      launch(i < 2 ? "frmDoc5" : "frmDocAkt", ui::Pointer::Hourglass);
    };
  for (int i = 0; i < 10; ++i) cmdOtc[i].Click = [this, i] { cmdOtc_Click(i); };
}

void Prosm4::layout() {
  panProsm.move(0, 0, 12195, 7455);
  panProsm.setCaption("");
  Panel3D2[0].move(4440, 300, 3195, 315);
  Panel3D2[0].setCaption("Контроль и анализ");
  const char* tabs[4] = {"Товары на складах", "Архив продаж партий товаров", "Товарные документы",
                         "Отчеты и результаты"};
  // Tab 0 starts as the active one, here and in the page loop below. This must agree with TekZakl
  // = 0 in formLoad, because tabClick restyles only the tab it leaves and the tab it enters.
  for (int i = 0; i < 4; ++i) {
    Label4[i].move(kTabLeft[i], kTabTop, kTabWidth, kTabHeight);
    Label4[i].setCaption(tabs[i]);
    Label4[i].setForeColor(i == 0 ? kDarkRed : kDarkBlue);
    Label4[i].setBevel(i == 0 ? kTabFront : kTabBehind);
  }
  panOper.move(kPanOperLeft, kPanOperTop, 10215, 5115);
  panOper.setCaption("");
  panTen.move(kTabLeft[0], kPanOperTop, kTabWidth, 195);
  panTen.setCaption("");
  panTen.setBevel(0);
  const ui::Rect pages[4] = {{765, 810, 8790, 4275}, {945, 810, 8655, 4155}, {855, 765, 8715, 4185},
                             {900, 780, 8625, 4245}};
  for (int i = 0; i < 4; ++i) {
    Picture1[i].move(pages[i].left, pages[i].top, pages[i].width, pages[i].height);
    Picture1[i].setBorderStyle(0);
    Picture1[i].setVisible(i == 0);
  }

  // The shared frames.
  framMesGod.move(3690, 855, 3195, 855);
  framMesGod.setCaption("Выбор периода для просмотра");
  labMesName.move(120, 360, 600, 255);
  labMesName.setCaption(" Месяц");
  LabMes.move(720, 330, 495, 285);
  SpinMes.move(1215, 330, 255, 285);
  labGodName.move(1560, 360, 480, 255);
  labGodName.setCaption(" Год");
  LabGod.move(2040, 330, 735, 285);
  SpinGod.move(2775, 330, 255, 285);
  for (ui::Label* l : {&LabMes, &LabGod, &labSkl, &labGod2}) {
    l->setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    l->setAlignment(ui::Align::Centre);
  }
  framSkl.move(3420, 1860, 3795, 735);
  framSkl.setCaption("Склад (отдел)");
  labSkl.move(120, 300, 495, 285);
  Spin5.move(615, 300, 255, 285);
  labNazSKl.move(960, 330, 2700, 255);
  framFiltrOtbor.move(3825, 2745, 3015, 1275);
  framFiltrOtbor.setCaption("Фильтр отбора");
  cboGrup.move(120, 240, 2775, 315);
  cboKat.move(120, 570, 2775, 315);
  cboPost.move(120, 900, 2775, 315);
  // Sorting means a new line may land anywhere in the list, so the code that fills these lists
  // attaches the item data through newIndex() and not through a running count.
  for (ui::ComboBox* c : {&cboGrup, &cboKat, &cboPost}) c->setSorted(true);

  // Page 0.
  cmdPrais.move(240, 120, 1935, 495);
  cmdPrais.setCaption("Товарные запасы");
  cmdMarketing.move(6600, 120, 1935, 495);
  cmdMarketing.setCaption("Анализ ассортимента");
  cmdDeficit.move(3420, 3600, 1935, 495);
  cmdDeficit.setCaption("Список дефицита");
  cmdSrok.move(240, 2520, 1935, 495);
  cmdSrok.setCaption("Отбор по сроку");
  labSrok1.move(120, 3120, 1800, 435);
  labSrok1.setCaption("Срок реализации истекает через");
  labSrok1.setWordWrap(true);
  txtSrok.move(1920, 3180, 495, 285);
  labSrok2.move(2460, 3210, 495, 255);
  labSrok2.setCaption("дней");
  shpSrok.move(60, 3060, 2940, 555);
  cmdNacen.move(6600, 2520, 1935, 495);
  cmdNacen.setCaption("Отбор по наценке");
  // Clear of the filter frame's corner.
  labInfl1.move(6180, 3120, 1800, 435);
  labInfl1.setCaption("Наценка из-за инфляции ниже");
  labInfl1.setWordWrap(true);
  txtInfl.move(7980, 3180, 495, 285);
  labInfl2.move(8520, 3210, 240, 255);
  labInfl2.setCaption("%");
  shpInfl.move(6120, 3060, 2660, 555);

  // Page 1.
  cmdArh.move(3420, 3420, 1935, 495);
  cmdArh.setCaption("Просмотр архива");

  // Page 2: the journal period at the top, the warehouse frame under it, the three
  // journals below them.
  framPeriod.move(2280, 0, 4155, 1080);
  framPeriod.setCaption("");
  labGod2Cap.move(120, 150, 600, 225);
  labGod2Cap.setCaption(" Год");
  labGod2.move(120, 420, 735, 285);
  spinGod2.move(855, 420, 255, 285);
  labMesCap.move(1560, 150, 900, 225);
  labMesCap.setCaption("Месяц");
  labDenCap.move(2520, 150, 900, 225);
  labDenCap.setCaption("День");
  labC.move(1260, 420, 255, 255);
  labC.setCaption("c");
  cboMes1.move(1560, 390, 855, 315);
  cboDen1.move(2520, 390, 615, 315);
  labPo.move(1260, 750, 300, 255);
  labPo.setCaption("по");
  cboMes2.move(1560, 720, 855, 315);
  cboDen2.move(2520, 720, 615, 315);
  framPrix.move(120, 1900, 2700, 2250);
  framRasx.move(3000, 1900, 2700, 2250);
  framAkt.move(5880, 1900, 2700, 2250);
  const char* docs[3] = {"Приходные", "Расходные", "Акты"};
  for (int i = 0; i < 3; ++i) {
    cmdProsmDoc[i].move(120, 240, 2460, 495);
    cmdProsmDoc[i].setCaption(docs[i]);
  }
  // Stacks the options of one frame from 840 downwards in steps of 330. Four options end at 840 +
  // 3 * 330 + 285 = 2115, still inside the frame height of 2250.
  const auto place = [](std::initializer_list<std::pair<ui::OptionButton*, const char*>> opts) {
    ui::Twips top = 840;
    for (const auto& [o, caption] : opts) {
      o->move(240, top, 2340, 285);
      o->setCaption(caption);
      top += 330;
    }
  };
  place({{&optPrixWse, "Все"}, {&optPrixPost, "От поставщиков"}, {&optPrixPok, "Возврат от покуп."}});
  place({{&optRasxWse, "Все"}, {&optRasxProd, "Продажи"}, {&optRasxWozw, "Возврат поставщикам"},
         {&optRasxSpis, "Списание"}});
  place({{&optPereoc, "Переоценок"}, {&optPerem, "Перемещений"}});

  // Page 3: two rows of five report buttons.
  Frame3D8.move(240, 1200, 8160, 2760);
  Frame3D8.setCaption("Контроль и анализ");
  const char* otc[10] = {"Оборот",          "Отчет по банку", "Кассовый отчет", "Товарный отчет", "Поставщики",
                         "Клиенты",         "Баланс",         "Статистика",     "Книга продаж",   "Книга покупок"};
  // The two arrays give the cmdOtc index for each place from left to right, and together hold each
  // of 0 to 9 once. For k = 1 the upper row puts button 3 at 240 + 1560 = 1800. Moving a button on
  // screen means changing these arrays only, as the indices also select names, rights and actions.
  const int upper[5] = {0, 3, 7, 2, 9};
  const int lower[5] = {6, 5, 4, 1, 8};
  for (int k = 0; k < 5; ++k) {
    cmdOtc[upper[k]].move(240 + k * 1560, 600, 1440, 615);
    cmdOtc[lower[k]].move(240 + k * 1560, 1680, 1440, 615);
  }
  for (int i = 0; i < 10; ++i) cmdOtc[i].setCaption(otc[i]);
}

// Puts every control in its starting state, fills the filters and applies the rights last. Several
// steps rely on a selection raising Click: choosing a month fills the end month and the days, and
// choosing a group fills the categories.
void Prosm4::formLoad() {
  loading_ = true;
  // Runs before the month and year are taken from the work date, since those two values seed all
  // the period controls.
  core::forms::checkWorkDate();
  const core::Globals& g = core::g();
  const int wMes = base::month(g.WorkDate);
  const int wGod = base::year(g.WorkDate);

  LabMes.setCaption(twoDigits(wMes));
  LabGod.setCaption(std::to_string(wGod));
  // Must be set before the months are filled: cboMes1_Click and daysOf read the journal year back
  // from this caption.
  labGod2.setCaption(std::to_string(wGod));
  // Selecting the start month runs cboMes1_Click, which fills cboMes2. Only after that can the end
  // month be selected in it.
  trySilently([&] {
    ZagrMes1(wMes);
    cboMes1.setListIndex(wMes - 1);
    selectData(cboMes2, wMes);
  });
  NomSkl = 0;
  TekZakl = 0;
  labSkl.setCaption("0");
  labNazSKl.setCaption(kVseSklady);
  txtSrok.setText("10");
  txtInfl.setText("10");
  cmdSrok.tag = "0";
  optPrixWse.setValue(true);
  optRasxWse.setValue(true);
  optPereoc.setValue(true);

  // The groups of the working year.
  trySilently([&] { MasGrup = fs::readList<rec::TowGrup>(g.PathGrup, 1); });
  trySilently([&] {
    cboGrup.clear();
    for (std::size_t i = 1; i < MasGrup.size(); ++i) {
      cboGrup.addItem(base::fitWidth(MasGrup[i].Naz, 22));
      cboGrup.setItemData(cboGrup.newIndex(), MasGrup[i].Kod);
    }
    // The "all" line carries code 0, which the filters take as no restriction. Selecting it runs
    // cboGrup_Click, and that makes the first fill of the category list.
    cboGrup.addItem(kVseGrup);
    cboGrup.setItemData(cboGrup.newIndex(), 0);
    selectLine(cboGrup, kVseGrup);
  });
  trySilently([&] { ZagrPostFiltr(); });
  framFiltrOtbor.setVisible(true);
  framSkl.setVisible(true);
  framMesGod.setVisible(true);
  loading_ = false;
  UstPrava();
}

// Offers months 1 to n, at most 12. The list is not sorted, so month m sits at index m - 1, and
// callers select it that way.
void Prosm4::ZagrMes1(int n) {
  cboMes1.clear();
  for (int m = 1; m <= n && m <= 12; ++m) {
    cboMes1.addItem(NazMes[m]);
    cboMes1.setItemData(cboMes1.newIndex(), m);
  }
}

// Refills the categories for the current KodGrup, where 0 takes those of every group. It is called
// on each group selection, so KodGrup must be set beforehand.
void Prosm4::ZagrKatFiltr() {
  cboKat.clear();
  trySilently([&] {
    const std::vector<rec::TowKat> kat = fs::readList<rec::TowKat>(core::g().PathKateg, 1);
    for (std::size_t i = 1; i < kat.size(); ++i) {
      const rec::TowKat& k = kat[i];
      // Categories whose name starts with "*" are not offered, whatever their group.
      if ((KodGrup == 0 || k.Grup == KodGrup) && base::left(k.Naz, 1) != "*") {
        cboKat.addItem(base::fitWidth(k.Naz, 18));
        cboKat.setItemData(cboKat.newIndex(), k.Kod);
      }
    }
  });
  // Added outside the guarded read, so the "all" line does not depend on the category file.
  cboKat.addItem(kVseKat);
  cboKat.setItemData(cboKat.newIndex(), 0);
  selectLine(cboKat, kVseKat);
}

// Keeps the suppliers in MasPost as well as in the list, because cmdDeficit_Click passes the array
// on to the deficit list.
void Prosm4::ZagrPostFiltr() {
  cboPost.clear();
  MasPost = fs::readList<rec::Kontragent>(core::g().PathPost, 1);
  // Element 0 is not a supplier, so the count is one less than the size and the loop starts at 1.
  KolPost = static_cast<std::int32_t>(MasPost.size()) - 1;
  for (std::int32_t i = 1; i <= KolPost; ++i) {
    cboPost.addItem(base::fitWidth(MasPost[static_cast<std::size_t>(i)].NazKr, 35));
    cboPost.setItemData(cboPost.newIndex(), MasPost[static_cast<std::size_t>(i)].Kod);
  }
  cboPost.addItem(kVsePost);
  cboPost.setItemData(cboPost.newIndex(), 0);
  selectLine(cboPost, kVsePost);
}

// Only ever disables controls. A tab is disabled when all the rights counted for its page are
// refused. The refusals are counted before the check for registered windows, so a window that is
// not there never closes a tab.
void Prosm4::UstPrava() {
  const rec::Polzovatel& u = core::g().TekUser;
  ui::Button* tow[5] = {&cmdPrais, &cmdSrok, &cmdNacen, &cmdDeficit, &cmdMarketing};
  int refused = 0;
  for (int i = 0; i < 5; ++i)
    if (!granted(u.PrTow[static_cast<std::size_t>(i)])) {
      tow[i]->setEnabled(false);
      ++refused;
    }
  if (refused == 5) Label4[0].setEnabled(false);
  refused = 0;
  for (int i = 0; i < 3; ++i)
    if (!granted(u.PrDoc[static_cast<std::size_t>(i)])) {
      cmdProsmDoc[i].setEnabled(false);
      ++refused;
    }
  if (refused == 3) Label4[2].setEnabled(false);
  // The sales archive has a tab of its own but takes its right from the fourth document flag, so
  // it stays out of the count of three above.
  if (!granted(u.PrDoc[3])) Label4[1].setEnabled(false);
  refused = 0;
  // The user record is consulted for the first eight reports only. Buttons 8 and 9 have no flag
  // here and depend just on their window being registered.
  for (int i = 0; i < 8; ++i)
    if (!granted(u.PrOtc[static_cast<std::size_t>(i)])) {
      cmdOtc[i].setEnabled(false);
      ++refused;
    }
  if (refused == 8) Label4[3].setEnabled(false);

  // A button whose window is not in the program stays disabled; it is no refusal.
  std::vector<ui::Button*> all(std::begin(tow), std::end(tow));
  all.push_back(&cmdArh);
  for (int i = 0; i < 3; ++i) all.push_back(&cmdProsmDoc[i]);
  for (int i = 0; i < 10; ++i) all.push_back(&cmdOtc[i]);
  for (ui::Button* b : all)
    if (!launcherPresent(*this, *b)) b->setEnabled(false);

  // Brings the first permitted tab to the front. If that is tab 0, tabClick returns at once
  // because it is already shown; if no tab is enabled, page 0 stays in front.
  for (int i = 0; i < 4; ++i)
    if (Label4[i].enabled()) {
      tabClick(i);
      break;
    }
}

void Prosm4::tabClick(int i) {
  // Needed for more than speed: with i equal to the current tab, the code below would show the
  // page and then hide the same page.
  if (i == TekZakl) return;
  const int old = TekZakl;
  Label4[old].setForeColor(kDarkBlue);
  Label4[i].setForeColor(kDarkRed);
  Picture1[i].setVisible(true);
  Picture1[old].setVisible(false);
  Label4[old].setBevel(kTabBehind);
  Label4[i].setBevel(kTabFront);
  Label4[old].zorder(1);
  Label4[i].zorder(0);
  // The strip moves only sideways to sit at the foot of the active tab, and is raised last so that
  // it covers the edge between tab and page.
  panTen.move(Label4[i].left(), panTen.top());
  panTen.zorder(0);
  TekZakl = static_cast<std::int16_t>(i);
  // The document page has its own journal period, so the report month is hidden there. The
  // warehouse serves pages 0 to 2, and the group, category and supplier filter only pages 0 and 1.
  framMesGod.setVisible(i != 2);
  framSkl.setVisible(i != 3);
  framFiltrOtbor.setVisible(i < 2);
}

// The chosen month and year are kept in the captions alone: they are read back, stepped with
// regard to the work date and written again. param() reads the same captions.
void Prosm4::spinMonth(bool up) {
  int mes = static_cast<int>(base::val(LabMes.caption()));
  int god = static_cast<int>(base::val(LabGod.caption()));
  stepReportMonth(mes, god, up ? MonthStep::MesUp : MonthStep::MesDown, core::g().WorkDate);
  LabMes.setCaption(twoDigits(mes));
  LabGod.setCaption(std::to_string(god));
}

void Prosm4::spinYear(bool up) {
  int mes = static_cast<int>(base::val(LabMes.caption()));
  int god = static_cast<int>(base::val(LabGod.caption()));
  stepReportMonth(mes, god, up ? MonthStep::GodUp : MonthStep::GodDown, core::g().WorkDate);
  LabMes.setCaption(twoDigits(mes));
  LabGod.setCaption(std::to_string(god));
}

// Gives the last day that may be chosen in a month of the journal year. With a work date of 15
// March 2001, month 3 gives 15 when the journal year is 2001 and 31 when it is 2000.
int Prosm4::daysOf(int mes) const {
  const double w = core::g().WorkDate;
  const int god = static_cast<int>(base::val(labGod2.caption()));
  if (mes < 1 || mes > 12) return 0;
  if (god == base::year(w) && mes == base::month(w)) return base::day(w);
  return base::daysInMonth(god, mes);
}

// Stepping down always resets the period, while stepping up does so only on reaching the work
// year. A step up between earlier years keeps the chosen months.
void Prosm4::spinYear2(bool up) {
  const double w = core::g().WorkDate;
  const int wGod = base::year(w);
  const int wMes = base::month(w);
  const int god = static_cast<int>(base::val(labGod2.caption()));
  if (!up) {
    // The year stops at 1997. All twelve months are then offered and December is selected, and
    // through the Click handlers the period becomes 1 to 31 December.
    labGod2.setCaption(std::to_string(std::max(god - 1, 1997)));
    ZagrMes1(12);
    cboMes1.setListIndex(11);
    return;
  }
  // The journal year cannot pass the work year. In the work year only the months up to the work
  // month are offered.
  const int next = std::min(god + 1, wGod);
  labGod2.setCaption(std::to_string(next));
  if (next == wGod) {
    ZagrMes1(wMes);
    cboMes1.setListIndex(wMes - 1);
    selectData(cboMes2, wMes);
    return;
  }
  // Another year with the same months: their days are offered anew for that year,
  // keeping the days chosen where the new year has them.
  const int d1 = static_cast<int>(base::val(cboDen1.text()));
  const int d2 = static_cast<int>(base::val(cboDen2.text()));
  // Must precede refillDen1: its selection runs cboDen1_Click, which rebuilds the end days up to
  // DnejMes2. refillDen2 comes last, to put the old end day back into that new list.
  DnejMes2 = daysOf(selectedData(cboMes2));
  refillDen1(d1);
  refillDen2(d2);
}

void Prosm4::refillDen1(int keep) {
  DnejMes1 = daysOf(selectedData(cboMes1));
  cboDen1.clear();
  for (int d = 1; d <= DnejMes1; ++d) cboDen1.addItem(std::to_string(d));
  // A day the month lacks becomes its last day: 29 February kept from 2000 turns into 28 in 2001,
  // at index 27. A non-empty list means DnejMes1 is at least 1, which std::clamp needs for its
  // bounds to be in order.
  if (cboDen1.listCount() > 0) cboDen1.setListIndex(std::clamp(keep, 1, DnejMes1) - 1);
}

// When the day is not in the new list, the last day that cboDen1_Click selected stays chosen.
void Prosm4::refillDen2(int keep) {
  const int i = cboDen2.findLine(std::to_string(keep));
  if (i >= 0) cboDen2.setListIndex(i);
}

// Walks in a ring through 0, meaning all warehouses, and 1 to KolSklad. With three warehouses, up
// from 3 gives 0 and down from 0 gives 3; with none it stays at 0.
void Prosm4::spinSklad(bool up) {
  const std::int16_t kol = core::g().KolSklad;
  if (up)
    NomSkl = NomSkl < kol ? static_cast<std::int16_t>(NomSkl + 1) : std::int16_t{0};
  else
    NomSkl = NomSkl <= 0 ? kol : static_cast<std::int16_t>(NomSkl - 1);
  showSkl();
}

void Prosm4::showSkl() {
  const auto& sklady = core::g().Sklady;
  if (NomSkl <= 0) {
    labSkl.setCaption("0");
    labNazSKl.setCaption(kVseSklady);
    return;
  }
  labSkl.setCaption(std::to_string(NomSkl));
  // A number beyond the warehouse table shows an empty name instead of reading past its end.
  labNazSKl.setCaption(static_cast<std::size_t>(NomSkl) < sklady.size()
                           ? base::trim(sklady[static_cast<std::size_t>(NomSkl)].Naz)
                           : std::string());
}

// Rebuilds the end month, the start days and, through the handlers its selections raise, the end
// days.
void Prosm4::cboMes1_Click() {
  const double w = core::g().WorkDate;
  const int m1 = selectedData(cboMes1);
  const bool workYear = static_cast<int>(base::val(labGod2.caption())) == base::year(w);
  cboMes2.clear();
  const int from = workYear ? 1 : m1;
  const int to = workYear ? base::month(w) : 12;
  for (int m = std::max(from, 1); m <= to; ++m) {
    cboMes2.addItem(NazMes[m]);
    cboMes2.setItemData(cboMes2.newIndex(), m);
  }
  // In the work year the latest month is preselected, in another year the start month itself. The
  // selection runs cboMes2_Click, which sets DnejMes2 before the start days below need it.
  if (cboMes2.listCount() > 0) cboMes2.setListIndex(workYear ? cboMes2.listCount() - 1 : 0);
  DnejMes1 = daysOf(m1);
  cboDen1.clear();
  for (int d = 1; d <= DnejMes1; ++d) cboDen1.addItem(std::to_string(d));
  // Selecting day 1 runs cboDen1_Click, which rebuilds the end days from the new start day. The
  // list made a moment earlier by cboMes2_Click still used the old one.
  if (cboDen1.listCount() > 0) cboDen1.setListIndex(0);
}

void Prosm4::cboMes2_Click() {
  cboDen2.clear();
  DnejMes2 = daysOf(selectedData(cboMes2));
  // Within one month the end days begin at the start day, so the period cannot end before it
  // starts. With 10 chosen in a month of 30 days the list runs from 10 to 30, and 30 is selected.
  const bool same = cboMes1.text() == cboMes2.text();
  const int first = same ? std::max(1, static_cast<int>(base::val(cboDen1.text()))) : 1;
  for (int d = first; d <= DnejMes2; ++d) cboDen2.addItem(std::to_string(d));
  if (cboDen2.listCount() > 0) cboDen2.setListIndex(cboDen2.listCount() - 1);
}

// Uses DnejMes2 as it was last set by cboMes2_Click or spinYear2, so whoever changes the end month
// or the year must update it before a start day is selected.
void Prosm4::cboDen1_Click() {
  cboDen2.clear();
  const bool same = cboMes1.text() == cboMes2.text();
  const int first = same ? std::max(1, static_cast<int>(base::val(cboDen1.text()))) : 1;
  for (int d = first; d <= DnejMes2; ++d) cboDen2.addItem(std::to_string(d));
  if (cboDen2.listCount() > 0) cboDen2.setListIndex(cboDen2.listCount() - 1);
}

void Prosm4::cboGrup_Click() {
  KodGrup = static_cast<std::int16_t>(selectedData(cboGrup));
  ZagrKatFiltr();
}

// Takes a snapshot of the hub's controls, tags and rights for the window about to open. Modes kept
// in tags must therefore be set before launch is called.
ParamProsm Prosm4::param() const {
  ParamProsm p;
  p.mes = static_cast<int>(base::val(LabMes.caption()));
  p.god = static_cast<int>(base::val(LabGod.caption()));
  p.journalYear = static_cast<int>(base::val(labGod2.caption()));
  p.mes1 = selectedData(cboMes1);
  p.den1 = static_cast<int>(base::val(cboDen1.text()));
  p.mes2 = selectedData(cboMes2);
  p.den2 = static_cast<int>(base::val(cboDen2.text()));
  p.skl = static_cast<int>(base::val(labSkl.caption()));
  p.grup = selectedData(cboGrup);
  p.kat = selectedData(cboKat);
  p.post = selectedData(cboPost);
  // The option buttons become numbers in the order they are shown: 0 for all, then 1 upwards. The
  // last kind is the fallback, taken when none of the options tested is set.
  p.prixKind = optPrixWse.value() ? 0 : optPrixPost.value() ? 1 : 2;
  p.rasxKind = optRasxWse.value() ? 0 : optRasxProd.value() ? 1 : optRasxWozw.value() ? 2 : 3;
  p.aktPereoc = optPereoc.value();
  p.srok = txtSrok.text();
  p.infl = txtInfl.text();
  p.srokMode = cmdSrok.tag;
  p.journalFamily = panProsm.tag;
  p.accountsKind = Frame3D8.tag;
  // The tag of button 8 holds the book kind for both book buttons, 8 and 9.
  p.bookKind = cmdOtc[8].tag;
  p.moneyReport = tag;
  const rec::Polzovatel& u = core::g().TekUser;
  // The flags have the same indices as the report buttons in cmdOtc: 1 bank, 2 cash, 6 balance, 7
  // statistics.
  p.pravoBalans = granted(u.PrOtc[6]);
  p.pravoStat = granted(u.PrOtc[7]);
  p.pravoBank = granted(u.PrOtc[1]);
  p.pravoKas = granted(u.PrOtc[2]);
  return p;
}

void Prosm4::launch(const char* name, ui::Pointer pointer) {
  const ReportWindow* open = findReportWindow(name);
  if (!open) return;
  trySilently([&] { ui::app().setMousePointer(pointer); });
  // Calling a copy keeps the function object alive for the whole call, whatever happens to the
  // registry entry meanwhile.
  const ReportWindow opener = *open;
  // A window that fails to open says why; the hub stays as it was.
  std::optional<core::Notice> failed;
  try {
    opener(param());
  } catch (const base::VbError& e) {
    failed = core::notOpened(core::reasonOf(e));
  } catch (const std::out_of_range& e) {
    failed = core::notOpened(core::reasonOf(e));
  }
  // The pointer is restored before the message appears, so the user does not answer it under an
  // hourglass.
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  if (failed) core::show(*failed);
}

void Prosm4::cmdOtc_Click(int i) {
  switch (i) {
    case 0:
      launch("frmOtcet", ui::app().mousePointer());
      break;
    case 1:
    case 2:
      // The form's own tag tells the shared money window which report is wanted, "51" for the bank
      // and "50" for the cash report. It reaches the window as moneyReport.
      tag = i == 1 ? "51" : "50";
      launch("frmProsmKasOtc", ui::app().mousePointer());
      break;
    case 3:
      launch("TowOtc2", ui::Pointer::Hourglass);
      break;
    case 4:
    case 5:
      Frame3D8.tag = i == 4 ? "P" : "K";
      launch("Klient3", ui::Pointer::Hourglass);
      break;
    case 6:
      launch("Balans", ui::app().mousePointer());
      break;
    case 7:
      launch("frmStat", ui::Pointer::Hourglass);
      break;
    case 8:
    case 9:
      cmdOtc[8].tag = i == 8 ? "P" : "Z";
      launch("Kniga", ui::app().mousePointer());
      break;
    default:
      break;
  }
}

// Works without launch or the registry: it collects the filter, builds the lines and opens the
// list preview itself.
void Prosm4::cmdDeficit_Click() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  DeficitFilter f;
  // Each value is read under its own guard, so trouble with one leaves the others to be read as
  // usual.
  trySilently([&] { f.kodPost = static_cast<std::int16_t>(selectedData(cboPost)); });
  trySilently([&] { f.nomSkl = static_cast<std::int16_t>(base::val(labSkl.caption())); });
  trySilently([&] { KodGrup = static_cast<std::int16_t>(selectedData(cboGrup)); });
  f.kodGrup = KodGrup;
  trySilently([&] { f.kodKat = static_cast<std::int16_t>(selectedData(cboKat)); });
  NomSkl = f.nomSkl;
  core::DamagedRecords damaged, damagedCards, damagedLinks;
  base::TextLines lines = deficitLines(f, MasPost, damaged, damagedCards, damagedLinks);
  ui::app().setMousePointer(ui::Pointer::Default);
  // The batches and cards the list left out are named before it is shown.
  if (auto n = damaged.news(core::skladFile(), kLeftOutOfDeficit, "Внимание!")) core::show(*n);
  if (auto n = damagedCards.news(core::g().PathTowar, kLeftOutOfDeficit, "Внимание!")) core::show(*n);
  if (auto n = damagedLinks.news(core::g().PathPosSta, kLeftOutOfDeficit, "Внимание!")) core::show(*n);
  printing::showListPreview(9, print::documentTitle("Дефицит товаров", {}, core::g().WorkDate), std::move(lines), 10);
}

}  // namespace analysis
