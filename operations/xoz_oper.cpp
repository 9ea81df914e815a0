// The hub window itself: its layout, load, rights, tabs, options, the warehouse of the
// "Прочие" tab with its supplier filter, and the order header lookup. The list panel
// is in xoz_post.cpp.
#include "operations/xoz_oper.h"

#include <array>
#include <initializer_list>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/mem.h"
#include "core/order_files.h"
#include "core/period.h"
#include "core/records/hub05.h"
#include "operations/hub_rows.h"
#include "parties/fill.h"
#include "core/mem.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace operations {
namespace {

using core::forms::trySilently;
using core::forms::tryOrBeep;

// Tab headings are dark blue while behind and dark red when chosen; SmenaVkladki swaps the two.
constexpr std::uint32_t kDarkBlue = ui::rgb(0, 0, 128);
constexpr std::uint32_t kDarkRed = ui::rgb(128, 0, 0);
// Panel looks of the tabs: the chosen one raised, the others sunk.
constexpr int kTabFront = 1;
constexpr int kTabBehind = 2;

// Tabs stand side by side from here, heading i at 60 + i * 1260, so the last of the five starts at
// 5100.
constexpr ui::Twips kTabLeft = 60;
constexpr ui::Twips kTabWidth = 1260;
constexpr ui::Twips kOptLeft = 240;
constexpr ui::Twips kOptTop = 330;
// The pitch of the option rows: a row 300 high and a gap of 90. The statistics block of the
// "Прочие" tab is placed by it too: four rows from 330 put it at 330 + 4 * 390 = 1890.
constexpr ui::Twips kOptStep = 390;
constexpr ui::Twips kOptWidth = 5300;
constexpr ui::Twips kOptHeight = 300;

// Only "Калькуляция продукции" is open to every user; it does not keep its tab open.
bool governed(HubOption o) { return !(o.tab == 2 && o.index == 5); }

// Lays the options out in the order given, which need not be that of their indices: {0, 1, 3, 4}
// from 330 stand at 330, 720, 1110 and 1500. `top` is a copy, but `tab` is the caller's counter
// and goes on from one call to the next.
void placeOptions(ui::ControlArray<ui::OptionButton>& arr, std::initializer_list<int> order, ui::Twips top,
                  int& tab) {
  for (int i : order) {
    arr[i].move(kOptLeft, top, kOptWidth, kOptHeight);
    arr[i].setTabIndex(tab++);
    top += kOptStep;
  }
}

}  // namespace

const char* const XozOper::kHelpIzderzhki =
    "       Издержки обращения (счет 44) - это затраты, связанные  с  процессом  обра- щения товаров. "
    "К ним  относятся  следу- ющие  расходы:  на  перевозку  товаров;   на оплату труда; на аренду и "
    "содержание помещений; на износ МБП;  по  хранению    и переработке товаров;  на  рекламу;  по "
    "расчетам с бюджетом и  др. аналогичные    по назначению расходы.";
const char* const XozOper::kHelpRasxSr =
    "         Прочие расходы - это расходы, которые относятся не к  издержкам обращения, а к убыткам "
    "(счет 80). Например - штрафы, пени, стихийные бедствия, судебные издержки и т.п.";

// Decides from the user's flags alone. An index the first two tabs do not name, and a tab beyond
// the five, gets false, so an option added there stays shut until it has a line here.
bool optionGranted(const rec::Polzovatel& u, HubOption o) {
  const auto has = [](const rec::Bool16& f) { return static_cast<bool>(f); };
  // An index below 0 or beyond the flags the user record holds counts as a right not given,
  // instead of reading outside the array.
  const auto at = [](const auto& flags, int i) {
    return i >= 0 && i < static_cast<int>(flags.size()) && static_cast<bool>(flags[static_cast<std::size_t>(i)]);
  };
  // Money moves through the cash desk or the bank account: a user allowed neither
  // has no money operation.
  const bool money = has(u.DOper[2]) || has(u.DOper[3]);
  switch (o.tab) {
    case 0:
      if (o.index == 0 || o.index == 4) return has(u.TPrix[0]);
      if (o.index == 1) return has(u.TPrix[1]);
      // The flags do not follow the option indices on this tab: options 0 and 4 share flag 0, and
      // option 3 reads flag 2.
      if (o.index == 3) return has(u.TPrix[2]);
      return false;
    case 1:
      // Continuing a saved dispatch note dispatches goods: the rights of a dispatch.
      if (o.index == 0 || o.index == 5) return has(u.TRasx[0]) || has(u.TRasx[1]);
      // The first two flags both stand for a dispatch, so option 1 reads flag 2, while option 3
      // happens to match its own number.
      if (o.index == 1) return has(u.TRasx[2]);
      if (o.index == 3) return has(u.TRasx[3]);
      return false;
    case 2:
      return o.index == 5 || at(u.TOper, o.index);
    case 3:
      // The transfer between cash desk and bank has one right of its own, DOper[0], not a flag of
      // DPrix. Option 5 of the next tab asks for the same one, so a user has the transfer on both
      // money tabs or on neither.
      if (o.index == 4) return money && has(u.DOper[0]);
      return money && at(u.DPrix, o.index);
    case 4:
      if (o.index == 5) return money && has(u.DOper[0]);
      return money && at(u.DRasx, o.index);
    default:
      return false;
  }
}

// Builds the whole window in code: first places and captions, then the handlers. Nothing is read
// from the database here; that is left to formLoad.
XozOper::XozOper() : ui::Form("XozOper") {
  setMdiChild(true);
  setBorder(ui::Border::None);
  setMinButton(false);
  setMaxButton(false);
  setCaption("Операции");
  setSize(12270, 8115);

  // The diagram.
  Panel3D2[0].move(kTabLeft, 60, 3 * kTabWidth, 315);
  Panel3D2[0].setCaption("Операции с товаром");
  Panel3D2[1].move(kTabLeft + 3 * kTabWidth, 60, 2 * kTabWidth, 315);
  Panel3D2[1].setCaption("Денежные средства");
  const char* tabs[] = {"Приход", "Расход", "Прочие", "Приход", "Расход"};
  for (int i = 0; i < 5; ++i) {
    Label4[i].move(kTabLeft + i * kTabWidth, 375, kTabWidth, 375);
    Label4[i].setCaption(tabs[i]);
    Label4[i].setForeColor(kDarkBlue);
    Label4[i].setBevel(kTabBehind);
  }
  panStr.move(60, 750, 12090, 6600);
  // The five pages lie on one another at the same place and one is visible at a time. Page 0 comes
  // first, matching the TekVkladka of 0 that formLoad sets.
  for (int i = 0; i < 5; ++i) {
    Picture1[i].move(0, 0, 12090, 6600);
    Picture1[i].setBorderStyle(0);
    Picture1[i].setVisible(i == 0);
  }
  panTen.move(15, 0, kTabWidth - 30, 60);
  panTen.setBevel(0);

  // One counter numbers the controls through the whole window, so the order of the calls below is
  // the order of the Tab key; moving a block moves its controls in it.
  int tab = 1;
  // Tab 0.
  frmDatDok.move(240, 240, 5820, 1980);
  frmDatDok.setCaption("Приход товаров");
  optPrixTow[0].setCaption("От поставщика");
  optPrixTow[1].setCaption("Прием по заказу");
  optPrixTow[3].setCaption("Возврат на склад от клиента");
  optPrixTow[4].setCaption("По отложенной накладной");
  placeOptions(optPrixTow, {0, 1, 3, 4}, kOptTop, tab);
  // Tab 1.
  frmNSklOtp.move(240, 240, 5820, 1980);
  frmNSklOtp.setCaption("Вид операции");
  optVidRasxTow1[0].setCaption("Отпуск на реализацию и нал.расчет");
  optVidRasxTow1[1].setCaption("Отпуск по заказам");
  optVidRasxTow1[3].setCaption("Возврат товаров поставщику");
  optVidRasxTow1[5].setCaption("Отпуск по отложенной накладной");
  placeOptions(optVidRasxTow1, {0, 1, 3, 5}, kOptTop, tab);
  // Tab 2.
  fraOperTow.move(240, 240, 5820, 3000);
  fraOperTow.setCaption("Вид операции");
  optOperTow[0].setCaption("Перемещение между складами");
  optOperTow[1].setCaption("Переоценка");
  optOperTow[2].setCaption("Списание");
  optOperTow[5].setCaption("Калькуляция продукции");
  optOperTow[3].setCaption("Для клиентов");
  optOperTow[4].setCaption("Для поставщиков");
  placeOptions(optOperTow, {0, 1, 2, 5}, kOptTop, tab);
  shpStat.move(120, kOptTop + 4 * kOptStep, 5580, 1110);
  labStat.move(240, kOptTop + 4 * kOptStep + 60, 5300, 255);
  labStat.setCaption("Статистика и формирование заказов:");
  // The two statistics options go under their label, at 330 + 1560 + 360 = 2250, and follow option
  // 5 in the tab order although their indices are lower.
  placeOptions(optOperTow, {3, 4}, kOptTop + 4 * kOptStep + 360, tab);
  frmFiltr.move(240, 3360, 5820, 1980);
  frmFiltr.setCaption("Фильтр отбора");
  labSklCap.move(240, 360, 900, 255);
  labSklCap.setCaption("Склад");
  labSkl.move(1200, 330, 480, 285);
  labSkl.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labSkl.setAlignment(ui::Align::Centre);
  // The caption itself holds the chosen warehouse number: spin, showSkladName, chosen and
  // startOper read it back with base::val. It must stay a plain number.
  labSkl.setCaption("1");
  SpinSklad.move(1680, 330, 255, 285);
  labNazSkl.move(2040, 360, 3600, 255);
  labTowPost.move(240, 780, 3000, 255);
  labTowPost.setCaption("Товары поставщика");
  cboOtborPostTow.move(240, 1080, 5400, 315);
  cboOtborPostTow.setSorted(true);
  cboOtborPostTow.setTabIndex(tab++);
  // Tab 3.
  fraWidPrix.move(240, 240, 5820, 735);
  fraWidPrix.setCaption("Приход");
  optWidRascPrix[0].move(kOptLeft, 330, 2400, kOptHeight);
  optWidRascPrix[0].setCaption("В кассу");
  optWidRascPrix[1].move(2880, 330, 2400, kOptHeight);
  optWidRascPrix[1].setCaption("На р/счет");
  // Set while no handler is attached yet, so this choice of the cash desk changes neither the
  // operation nor a caption.
  optWidRascPrix[0].setValue(true);
  fraVidPrixSr.move(240, 1095, 5820, 2280);
  fraVidPrixSr.setCaption("Вид операции");
  optVidPrixSr[0].setCaption("Прием выручки от клиента за товар");
  optVidPrixSr[1].setCaption("Возврат сумм от поставщика");
  optVidPrixSr[2].setCaption("Прием оплаты за заказ");
  optVidPrixSr[3].setCaption("Оказание услуг и прочие доходы");
  optVidPrixSr[4].setCaption("Перемещение с расчетного счета");
  placeOptions(optVidPrixSr, {0, 1, 2, 3, 4}, kOptTop, tab);
  // Tab 4.
  fraWidRasx.move(240, 240, 5820, 735);
  fraWidRasx.setCaption("Расход");
  optWidRascRasx[0].move(kOptLeft, 330, 2400, kOptHeight);
  optWidRascRasx[0].setCaption("Из кассы");
  optWidRascRasx[1].move(2880, 330, 2400, kOptHeight);
  optWidRascRasx[1].setCaption("С р/счета");
  optWidRascRasx[0].setValue(true);
  fraVidRasxSr.move(240, 1095, 5820, 2670);
  fraVidRasxSr.setCaption("Вид операции");
  optVidRasxSr[0].setCaption("Расчет с поставщиком за товары");
  optVidRasxSr[1].setCaption("Возврат прочих сумм клиенту");
  optVidRasxSr[2].setCaption("Расходы на издержки обращения");
  optVidRasxSr[3].setCaption("Прочие расходы");
  optVidRasxSr[4].setCaption("Возврат клиенту оплаты заказа");
  optVidRasxSr[5].setCaption("Перемещение на расчетный счет");
  placeOptions(optVidRasxSr, {0, 1, 2, 3, 4, 5}, kOptTop, tab);
  labHelp.move(6600, 360, 5160, 3600);
  labHelp.setForeColor(kDarkBlue);
  labHelp.setWordWrap(true);
  labHelp.setBackStyle(ui::Label::BackStyle::Transparent);

  // The list panel.
  panPost.move(6420, 750, 5730, 6600);
  panPost.setCaption("Поставщики");
  // Under the panel's heading; the load makes it 3700 high, so what follows stands below that.
  cboPost.move(60, 300, 5610, 3300);
  // A sorted list puts a new row where its text belongs, so a row is tied to its card or record by
  // its item data, not by the order of adding.
  cboPost.setSorted(true);
  cboPost.setTabIndex(tab++);
  // The count of the list beside its total, which takes the rest of the row: the words
  // of a total beyond the money range are read whole.
  labListCount.move(60, 4080, 780, 255);
  labSum.move(900, 4080, 4770, 255);
  labSum.setAlignment(ui::Align::Right);
  Label1.move(60, 4410, 2700, 255);
  Label1.setCaption("Конечное сальдо");
  labPostSaldo.move(2760, 4380, 2910, 285);
  labPostSaldo.setAlignment(ui::Align::Right);
  labPostSaldo.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  chkMem.move(60, 4770, 2700, 255);
  chkMem.setCaption("Помнить выбранного");
  chkMem.setEncoding(ui::CheckBox::Encoding::ZeroMinusOne);
  chkMem.setTabIndex(tab++);
  chkDatRasc.move(2880, 4770, 2790, 255);
  chkDatRasc.setCaption("Список \"По дате к расчету\"");
  chkDatRasc.setTabIndex(tab++);
  const std::pair<ui::Button*, const char*> buttons[] = {
      {&cmdFind, "Поиск"},       {&cmdWwodPost, "Ввод нового"}, {&cmdKorrPost, "Редактировать"},
      {&cmdPrintScet, "Просмотр"}, {&cmdProsmScet, "Печать"},  {&cmdPrintSpis, "Печать списка"}};
  // Two rows of three, filled from the left: button 4 gets column 1 of row 1, at 60 + 1875 = 1935
  // across and 5160 + 450 = 5610 down.
  for (int b = 0; b < 6; ++b) {
    buttons[b].first->move(60 + (b % 3) * 1875, 5160 + (b / 3) * 450, 1800, 375);
    buttons[b].first->setCaption(buttons[b].second);
    buttons[b].first->setTabIndex(tab++);
  }

  cmdOper.move(60, 7455, 2535, 495);
  cmdOper.setCaption("Начать операцию");
  cmdOper.setTabIndex(tab++);

  core::forms::applyDialogFont(*this);

  // The order's contract and invoice ("Просмотр" and "Печать" of the order lists) are
  // printed by the order printing, which the hub does not hold.
  cmdPrintScet.setEnabled(false);
  cmdProsmScet.setEnabled(false);

  Load = [this] { formLoad(); };
  Resize = [this] {
    // The hub stays at the top left corner of the main window's client area.
    if (windowState() == ui::WindowState::Normal && (left() != 0 || top() != 0)) move(0, 0);
  };
  Label4.Click = [this](int i) { tabClick(i); };
  Panel3D2.Click = [this](int i) { tabClick(i); };
  // Every option sets the operation: the start button follows it.
  optPrixTow.Click = [this](int i) {
    // The order matters in all these pairs: the option's handler sets TekOper, and ustOper then
    // reads it to enable or disable the start button.
    optPrixTow_Click(i);
    ustOper();
  };
  optVidRasxTow1.Click = [this](int i) {
    optVidRasxTow1_Click(i);
    ustOper();
  };
  optOperTow.Click = [this](int i) {
    optOperTow_Click(i);
    ustOper();
  };
  optVidPrixSr.Click = [this](int i) {
    optVidPrixSr_Click(i);
    ustOper();
  };
  optVidRasxSr.Click = [this](int i) {
    optVidRasxSr_Click(i);
    ustOper();
  };
  optWidRascPrix.Click = [this](int i) {
    optWidRascPrix_Click(i);
    ustOper();
  };
  optWidRascRasx.Click = [this](int i) {
    optWidRascRasx_Click(i);
    ustOper();
  };
  chkDatRasc.Click = [this] { chkDatRasc_Click(); };
  cmdOper.Click = [this] { cmdOper_Click(); };
  cmdPrintScet.Click = [this] { cmdPrintScet_Click(); };
  cmdProsmScet.Click = [this] { PrintOrderWord(); };
  cmdPrintSpis.Click = [this] { cmdPrintSpis_Click(); };
  SpinSklad.SpinUp = [this] { spin(+1); };
  SpinSklad.SpinDown = [this] { spin(-1); };
  chkMem.Click = [this] {
    // formLoad sets this box from the stored value; loading_ keeps that change from being written
    // straight back.
    if (!loading_) trySilently([this] { core::WriteMem(rec::NomMem::chkMem, chkMem.value() != 0); });
  };
  cboPost.Click = [this] { cboPost_Click(); };
  cboPost.KeyPress = [this](int& key) { cboPost_KeyPress(key); };
  cboPost.KeyDown = [this](int& key, int shift) { cboPost_KeyDown(key, shift); };
  cmdFind.Click = [this] { cmdFind_Click(); };
  cmdWwodPost.Click = [this] { cmdWwodPost_Click(); };
  cmdKorrPost.Click = [this] { cmdKorrPost_Click(); };
}

// Gives the options of tab 0 to 4. Any other number falls to the last array, so callers must keep
// to that range.
ui::ControlArray<ui::OptionButton>& XozOper::options(int tab) {
  switch (tab) {
    case 0: return optPrixTow;
    case 1: return optVidRasxTow1;
    case 2: return optOperTow;
    case 3: return optVidPrixSr;
    default: return optVidRasxSr;
  }
}

// Cards are found by place, not by search: card 1 is at index 0, card 5 at index 4. A code below 1
// or beyond the table gives nullptr. The pointer leads into SpisKli and is lost when the table is
// loaded again.
const rec::Kontragent* XozOper::kartKli(std::int32_t kod) const {
  return kod >= 1 && kod <= static_cast<std::int32_t>(SpisKli.size()) ? &SpisKli[static_cast<std::size_t>(kod - 1)]
                                                                      : nullptr;
}

// The same rule for suppliers. Callers must allow for nullptr, as startOper does when it puts the
// supplier's name into its question.
const rec::Kontragent* XozOper::kartPost(std::int32_t kod) const {
  return kod >= 1 && kod <= static_cast<std::int32_t>(SpisPost.size()) ? &SpisPost[static_cast<std::size_t>(kod - 1)]
                                                                       : nullptr;
}

// ---------------------------------------------------------------------------
// Load and rights

void XozOper::formLoad() {
  core::Globals& s = core::g();
  // Covers the setting of the controls below, which would otherwise act as clicks of the user.
  loading_ = true;
  try {
    s.TekOper = 0;
    TekVkladka = 0;
    ui::Font list = cboPost.font();
    // A fixed-pitch face, so that columns padded with blanks line up from row to row.
    list.name = "Courier New Cyr";
    list.size = 8.25;
    list.bold = true;
    cboPost.setFont(list);
    // From its top at 300 the list now ends at 4000, just above the row of the count and the total
    // at 4080.
    cboPost.setHeight(3700);
    // Only a stored -1 counts as checked, the value this box uses for it; anything else leaves the
    // box clear.
    chkMem.setValue(core::ReadMem(rec::NomMem::chkMem) == -1 ? -1 : 0);
    SpisKli = parties::loadKontr(parties::Party::Client);
    KolKli = static_cast<std::int32_t>(SpisKli.size());
    // A card whose saldo cannot be counted is left out of the total and told with the
    // client list, never a reason to keep the hub shut.
    core::DamagedRecords& damaged = damaged_[parties::kontrFile(parties::Party::Client).path()];
    // The notes of an earlier load are dropped first, or a card mended since would still be told
    // as damaged.
    damaged.clear();
    // With false for listedOnly the deleted cards are summed too, so this total can differ from
    // one taken over the listed cards alone.
    DolgKli = detail::saldoTotal(SpisKli, false, damaged);
    core::forms::showFigure(labSum, core::shownTotal(DolgKli, detail::kSumText));
    SpisPost = parties::loadKontr(parties::Party::Supplier);
    KolPost = static_cast<std::int32_t>(SpisPost.size());
    loading_ = false;
    // True only while UstPrava runs. It opens the first tab and so fills a list, from tables read
    // a moment ago; a list filled later finds the flag down.
    tablesFresh_ = true;
    UstPrava();
    tablesFresh_ = false;
  } catch (const base::VbError& e) {
    // The error may have come at any step above, so both flags are put back here; with loading_
    // left up, the choice in chkMem would no longer be stored.
    loading_ = false;
    tablesFresh_ = false;
    // Nothing of the hub may be used after a failed load, whatever the user's rights.
    failClosed();
    ui::app().beep();
    // An unreadable file has a message of its own; for any other error the text is found by its
    // number.
    if (const auto* u = dynamic_cast<const fs::Unreadable*>(&e)) core::forms::tellUnreadable(*u);
    else ui::msgBox("Error = " + base::errorText(e.number()), ui::Buttons::Ok);
  }
}

// Tells of damaged records only when news has something to say; without it nothing is shown. `key`
// picks the set of notes and `file` is what the message names, so the two may differ. A key not
// met before starts an empty set.
void XozOper::tellDamaged(const std::string& key, const std::string& file) {
  if (const std::optional<core::Notice> n = damaged_[key].news(file, detail::kLeftOutOfTotal, "Внимание!")) {
    // The lists are filled under the hourglass; the message must not wait for its answer under it.
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// The same for the lines of orders: the file is its own key, and the wording is that of an order
// left out of the total.
void XozOper::tellDamagedLines(const std::string& file) {
  if (const std::optional<core::Notice> n = damaged_[file].news(file, core::kOrderLeftOutOfTotal, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void XozOper::failClosed() {
  for (int t = 0; t < 5; ++t) {
    Label4[t].setEnabled(false);
    for (ui::OptionButton* o : options(t).elements()) o->setEnabled(false);
  }
  for (int i = 0; i < 2; ++i) {
    optWidRascPrix[i].setEnabled(false);
    optWidRascRasx[i].setEnabled(false);
  }
  // Disabling the button alone would not last: ustOper enables it again by the operation chosen,
  // and this flag is what holds it back.
  operAllowed_ = false;
  cmdOper.setEnabled(false);
  panPost.setVisible(false);
}

// Applies the rights in four steps that build on one another: options, then tabs, then cash and
// bank, then the first open tab. The last step fills a list and reads which options are enabled,
// so it has to come after the others.
void XozOper::UstPrava() {
  const rec::Polzovatel& u = core::g().TekUser;
  // 1. Each option open under its right (and once what it leads to exists).
  for (int t = 0; t < 5; ++t)
    for (int i : options(t).indices()) options(t)[i].setEnabled(optionGranted(u, {t, i}));
  // 2. A tab stays open while one of its governed options is.
  for (int t = 0; t < 5; ++t) {
    // Takes the state set in step 1. A user with no right on tab 2 still has its option 5 enabled,
    // but governed leaves that one out, and the tab is shut.
    bool open = false;
    for (int i : options(t).indices()) open = open || (governed({t, i}) && options(t)[i].enabled());
    Label4[t].setEnabled(open);
  }
  // 3. The cash desk and the bank account.
  const bool cash = static_cast<bool>(u.DOper[2]);
  const bool bank = static_cast<bool>(u.DOper[3]);
  optWidRascPrix[0].setEnabled(cash);
  optWidRascRasx[0].setEnabled(cash);
  optWidRascPrix[1].setEnabled(bank);
  optWidRascRasx[1].setEnabled(bank);
  // The constructor chose the cash desk. A user with the bank alone is moved to the bank, or the
  // choice would rest on a disabled option. With neither right the money tabs are shut already,
  // since optionGranted refuses all their options.
  if (!cash && bank) {
    optWidRascPrix[1].setValue(true);
    optWidRascRasx[1].setValue(true);
  }
  // 4. The first open tab.
  operAllowed_ = true;
  for (int t = 0; t < 5; ++t)
    if (Label4[t].enabled()) {
      // Opening the tab also chooses its first enabled option, which sets TekOper; only then can
      // ustOper judge the start button.
      SmenaVkladki(t);
      ustOper();
      return;
    }
  // No tab is open, so the permission given before the loop is taken back and the list panel goes
  // with it.
  operAllowed_ = false;
  cmdOper.setEnabled(false);
  panPost.setVisible(false);
}

// ---------------------------------------------------------------------------
// Tabs and options

void XozOper::tabClick(int i) {
  // A heading opens its tab only as the tab itself would: while the tab is open.
  if (Label4[i].enabled()) SmenaVkladki(i);
}

// Moves from tab TekVkladka to tab i and chooses an option there, whose handler sets the operation
// and fills the list. Each step has a guard of its own, so that a failure in one does not keep the
// later ones from running, the return of the pointer among them.
void XozOper::SmenaVkladki(int i) {
  core::forms::checkWorkDate();
  ui::Application& a = ui::app();
  tryOrBeep([&] { a.setMousePointer(ui::Pointer::Hourglass); });
  // Hidden for every tab at first; the two options that settle by date show it again when chosen.
  tryOrBeep([&] { chkDatRasc.setVisible(false); });
  tryOrBeep([&] {
    // The old tab is changed before the new one, here and in the steps below. When the open tab is
    // opened again both are the same, and the last word must be the chosen look.
    Label4[TekVkladka].setForeColor(kDarkBlue);
    Label4[i].setForeColor(kDarkRed);
  });
  tryOrBeep([&] {
    Picture1[TekVkladka].setVisible(false);
    Picture1[i].setVisible(true);
  });
  tryOrBeep([&] {
    Label4[TekVkladka].setBevel(kTabBehind);
    Label4[TekVkladka].zorder(1);
    Label4[i].setBevel(kTabFront);
    Label4[i].zorder(0);
  });
  tryOrBeep([&] {
    // Positions inside panStr count from its own left edge, hence the subtraction: tab 3 gives
    // 3840 - 60 + 15 = 3795.
    panTen.move(Label4[i].left() - panStr.left() + 15, 0);
    panTen.zorder(0);
  });
  // Set only now, because the steps above still need the number of the tab being left.
  TekVkladka = static_cast<std::int16_t>(i);

  // Choosing an option sets it off and on again, so that its handler runs even when
  // it was the chosen one.
  const auto choose = [](ui::OptionButton& o) {
    o.setValue(false);
    o.setValue(true);
  };
  // Tries the options in the order given and stops at the first enabled one. With none enabled it
  // returns false and the operation stays what it was.
  const auto chooseFirst = [&](ui::ControlArray<ui::OptionButton>& arr, std::initializer_list<int> order) {
    for (int k : order)
      if (arr[k].enabled()) {
        choose(arr[k]);
        return true;
      }
    return false;
  };
  switch (i) {
    case 0:
      tryOrBeep([&] { chooseFirst(optPrixTow, {0, 1, 4, 3}); });
      break;
    case 1:
      tryOrBeep([&] { chooseFirst(optVidRasxTow1, {0, 1, 3, 5}); });
      break;
    case 2:
      // Option 5 is left out: it is open to everyone and so says nothing of the user's rights on
      // this tab.
      tryOrBeep([&] { chooseFirst(optOperTow, {0, 1, 2, 3, 4}); });
      tryOrBeep([&] { showSkladName(); });
      tryOrBeep([&] { ZagrPostFiltr(); });
      break;
    case 3:
      // The transfer comes last: a user may hold no other money receipt right.
      tryOrBeep([&] { chooseFirst(optVidPrixSr, {0, 1, 2, 3, 4}); });
      tryOrBeep([&] {
        // The date list is not carried over from an earlier visit: the tab opens on the plain
        // list.
        if (chkDatRasc.checked()) chkDatRasc.setValue(0);
      });
      tryOrBeep([&] {
        // Each opening goes back to the cash desk, but only for a user who has it; one with the
        // bank alone keeps the choice made by UstPrava. If the transfer is the option chosen, this
        // click also sets its direction.
        if (optWidRascPrix[0].enabled()) optWidRascPrix[0].setValue(true);
      });
      break;
    case 4:
      tryOrBeep([&] { chooseFirst(optVidRasxSr, {0, 1, 2, 3, 4, 5}); });
      break;
    default:
      break;
  }
  tryOrBeep([&] { a.setMousePointer(ui::Pointer::Default); });
}

// Clearing a checked box runs its Click handler, and the list is left to that; the loader is
// called directly only when the box was clear already. Doing both would handle the list twice.
void XozOper::clearCheckOr(void (XozOper::*loader)()) {
  if (chkDatRasc.checked())
    chkDatRasc.setValue(0);
  else
    (this->*loader)();
}

void XozOper::optPrixTow_Click(int i) {
  // A reference to the shared operation code: what is assigned below is in force before the
  // loaders are called.
  std::int16_t& op = core::g().TekOper;
  switch (i) {
    case 0:
      op = rec::KodOper::PriemPost;
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrPost); });
      break;
    case 1:
      op = rec::KodOper::PriemZakaz;
      trySilently([&] { ZagrZakPos(); });
      break;
    case 3:
      op = rec::KodOper::WozwKli;
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { ZagrKli(); });
      break;
    case 4:
      op = rec::KodOper::PriemOtlozh;
      trySilently([&] { ZagrOtlNakl(); });
      break;
    default:
      break;
  }
}

void XozOper::optVidRasxTow1_Click(int i) {
  std::int16_t& op = core::g().TekOper;
  switch (i) {
    case 0:
      op = rec::KodOper::Otpusk;
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrKli); });
      break;
    case 1:
      op = rec::KodOper::OtpuskNal;
      op = rec::KodOper::OtpuskZakaz;
      trySilently([&] { ZagrZakKli(); });
      break;
    case 3:
      op = rec::KodOper::WozwPost;
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { ZagrPost(); });
      break;
    case 5:
      op = rec::KodOper::OtpuskOtlozh;
      trySilently([&] { ZagrOtlNakl(); });
      break;
    default:
      break;
  }
}

void XozOper::optOperTow_Click(int i) {
  std::int16_t& op = core::g().TekOper;
  // The option indices follow the operation codes, as cases 20 to 24 of startOper show: option 3
  // gives the third code after the transfer. Renumbering the options would start other operations.
  op = static_cast<std::int16_t>(rec::KodOper::Peremesh + i);
  switch (i) {
    case 0:
    case 1:
    case 2:
      // The warehouse and supplier filter serves these three operations; the other options of the
      // tab hide it.
      trySilently([&] { frmFiltr.setVisible(true); });
      trySilently([&] { panelBehind(); });
      break;
    case 5:
      trySilently([&] { frmFiltr.setVisible(false); });
      trySilently([&] { panelBehind(); });
      break;
    case 3:
    case 4: {
      const bool clients = i == 3;
      trySilently([&] { frmFiltr.setVisible(false); });
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(clients ? &XozOper::ZagrKli : &XozOper::ZagrPost); });
      trySilently([&] {
        // Added after the loader, which fills the list anew. Item data 0 marks the row for all, as
        // card codes start at 1, and the returned position is needed because the list is sorted.
        const int at = cboPost.addItem(clients ? "       Все клиенты" : "       Все поставщики");
        cboPost.setItemData(at, 0);
      });
      trySilently([&] { panelFront(); });
      break;
    }
    default:
      break;
  }
}

void XozOper::optVidPrixSr_Click(int i) {
  std::int16_t& op = core::g().TekOper;
  switch (i) {
    case 0:
      op = rec::KodOper::WyrKli;
      trySilently([&] { chkDatRasc.setVisible(true); });
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrKli); });
      break;
    case 1:
      op = rec::KodOper::WozwSumPost;
      trySilently([&] { cboPost.clear(); });
      // The date box belongs to option 0 of this tab alone, so options 1 and 2 take it away again.
      trySilently([&] { chkDatRasc.setVisible(false); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrPost); });
      break;
    case 2:
      op = rec::KodOper::OplZakaz;
      trySilently([&] { chkDatRasc.setVisible(false); });
      trySilently([&] { ZagrZakKli(); });
      break;
    case 3:
      op = rec::KodOper::PrixSr;
      trySilently([&] { panelBehind(); });
      break;
    case 4:
      // Here the chosen side receives: with the cash desk chosen the money comes from the bank. On
      // the expense tab the chosen side pays, so the same choice gives the opposite code.
      op = optWidRascPrix[0].value() ? rec::KodOper::BankKassa : rec::KodOper::KassaBank;
      trySilently([&] { panelBehind(); });
      break;
    default:
      break;
  }
}

void XozOper::optVidRasxSr_Click(int i) {
  std::int16_t& op = core::g().TekOper;
  // Right for options 0 to 4, whose indices run with the codes; option 5, the transfer, replaces
  // it below with a code that depends on the cash or bank choice.
  op = static_cast<std::int16_t>(rec::KodOper::RascetPost + i);
  // Hidden for every option first, then shown again for option 0 only.
  trySilently([&] { chkDatRasc.setVisible(false); });
  switch (i) {
    case 0:
      trySilently([&] { chkDatRasc.setVisible(true); });
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrPost); });
      break;
    case 1:
      trySilently([&] { cboPost.clear(); });
      trySilently([&] { clearCheckOr(&XozOper::ZagrKli); });
      break;
    case 2:
    case 3:
      trySilently([&] { panelBehind(); });
      trySilently([&] {
        labHelp.setCaption(i == 2 ? kHelpIzderzhki : kHelpRasxSr);
        labHelp.setVisible(true);
      });
      break;
    case 4:
      trySilently([&] { ZagrZakKli(); });
      break;
    case 5:
      // The chosen side pays: from the cash desk the money goes to the bank, from the bank to the
      // cash desk.
      op = optWidRascRasx[0].value() ? rec::KodOper::KassaBank : rec::KodOper::BankKassa;
      trySilently([&] { labHelp.setVisible(false); });
      trySilently([&] { panelBehind(); });
      break;
    default:
      break;
  }
}

// The cash and bank options name the transfer of their tab and, while that transfer is
// the operation chosen, turn it round.
void XozOper::optWidRascPrix_Click(int i) {
  // The caption follows the choice whatever operation is chosen; only the code below waits for the
  // transfer.
  trySilently([&] { optVidPrixSr[4].setCaption(i == 1 ? "Перемещение из кассы" : "Перемещение с расчетного счета"); });
  std::int16_t& op = core::g().TekOper;
  // Both money tabs use the same two codes, so the code alone does not tell whose transfer it is;
  // the option of this tab is asked as well.
  if ((op == rec::KodOper::KassaBank || op == rec::KodOper::BankKassa) && optVidPrixSr[4].value())
    op = i == 1 ? rec::KodOper::KassaBank : rec::KodOper::BankKassa;
}

void XozOper::optWidRascRasx_Click(int i) {
  trySilently([&] { optVidRasxSr[5].setCaption(i == 1 ? "Перемещение в кассу" : "Перемещение на расчетный счет"); });
  std::int16_t& op = core::g().TekOper;
  // The mirror of the handler above: choosing the bank here makes it the payer, so option 1 gives
  // BankKassa.
  if ((op == rec::KodOper::KassaBank || op == rec::KodOper::BankKassa) && optVidRasxSr[5].value())
    op = i == 1 ? rec::KodOper::BankKassa : rec::KodOper::KassaBank;
}

// ---------------------------------------------------------------------------
// Warehouse and supplier filter of the "Прочие" tab

void XozOper::spin(int step) {
  // The number goes round in a ring from 1 to KolSklad: with three warehouses, up from 3 gives 1
  // and down from 1 gives 3. A caption that reads as 0 goes to 1 on the way up and to the last on
  // the way down.
  const std::int16_t kol = core::g().KolSklad;
  const long n = static_cast<long>(base::val(labSkl.caption()));
  long next;
  if (step < 0)
    next = n <= 1 ? kol : n - 1;
  else
    next = n >= kol ? 1 : n + 1;
  // The caption comes first, since showSkladName takes the number from it.
  labSkl.setCaption(std::to_string(next));
  trySilently([this] { showSkladName(); });
}

void XozOper::showSkladName() {
  const auto& sklady = core::g().Sklady;
  const long n = static_cast<long>(base::val(labSkl.caption()));
  // Sklady is indexed by the warehouse number itself, so place 0 is no warehouse and the last
  // valid number is size - 1. An unknown number shows an empty name.
  const bool known = n >= 1 && n < static_cast<long>(sklady.size());
  labNazSkl.setCaption(known ? base::trim(sklady[static_cast<std::size_t>(n)].Naz) : std::string());
}

void XozOper::ZagrPostFiltr() {
  std::vector<detail::Row> rows;
  // One place more than the suppliers, for the row that stands for all of them.
  rows.reserve(SpisPost.size() + 1);
  // The short names as stored, 35 characters with their trailing blanks.
  for (const rec::Kontragent& k : SpisPost) rows.emplace_back(base::padRight(k.NazKr, 35), k.Kod);
  rows.emplace_back(kVsePost, 0);
  parties::fillSortedList(cboOtborPostTow, std::move(rows));
  // The row is looked up by its text, since sorting decides where it lands. Without suppliers
  // nothing is selected, and chosen then leaves the supplier filter at its default.
  if (KolPost > 0) cboOtborPostTow.setListIndex(cboOtborPostTow.findLine(kVsePost));
}

// ---------------------------------------------------------------------------
// Order header lookup

bool XozOper::FindZakaz(const std::string& path) {
  // NomZakaz is both the question and the answer. The wanted number is kept here and the field
  // cleared before the file is read, so an order not found, or a read that throws, leaves no order
  // chosen rather than the previous one.
  const std::int16_t nom = NomZakaz;
  NomZakaz = 0;
  TekZakaz = rec::ZakSha{};
  if (nom < 1) return false;
  // Record 1 numbers the orders; the headers follow it.
  const std::vector<rec::ZakSha> headers = fs::readList<rec::ZakSha>(path);
  // Starting at 1 passes over the numbering record; an empty file, or one with that record alone,
  // ends the search at once. The first header with the number is taken.
  for (std::size_t r = 1; r < headers.size(); ++r)
    if (headers[r].Nom == nom) {
      // Number and header are set together, so a NomZakaz of 1 or more means that TekZakaz holds
      // that order; startOper relies on this when it tests for a number below 1.
      NomZakaz = nom;
      TekZakaz = headers[r];
      return true;
    }
  return false;
}

}  // namespace operations
