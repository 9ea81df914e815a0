/*
 * Runs the modal dialog that collects goods for return to one supplier from one warehouse.
 * Parameters reach formLoad through wozwSlots(); choosing a group refills the categories, and
 * choosing a category refills the batch list from MasPart, the window's copy of the stock.
 * AddStrWozw reserves a picked quantity before it adds the line, so MasStrWozw, the grid rows and
 * the stored reservations must change together. The window ends through finish(), which posts the
 * lines, or leave(), which releases their reservations; both empty MasStrWozw only on success.
 */
#include "warehouse/wozw_post_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/as_read.h"
#include "core/connect.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/oper_windows.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/notes.h"
#include "core/notice.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "warehouse/post_oper.h"

namespace warehouse {

using rec::Cy;

namespace {

const char kTitle[] = "Возврат товаров";

using rec::round2;

// Every whole record of a file into elements 1..n (element 0 unused); a missing file
// gives none; a file that cannot be read throws fs::Unreadable.
template <class T>
std::vector<T> loadAll(const std::string& path) {
  return fs::readList<T>(fs::resolve(path), 1);
}

std::string skladPath() { return core::skladFile(); }

// Reads one batch from the file without taking the lock, so the answer can be out of date by the
// time it is used. A code outside 1..count and a failed read both give nullopt; the caller cannot
// tell them apart.
std::optional<rec::Partija> readBatch(std::int32_t b) {
  try {
    const fs::RecordFile<rec::Partija> f(skladPath(), fs::Count::Floor);
    if (b < 1 || b > f.count()) return std::nullopt;
    return f.read(b);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

WozwParam& wozwSlots() {
  // One set of parameters for the whole program: showWozwPost writes it and formLoad reads it, so
  // a later opening overwrites the earlier values.
  static WozwParam p;
  return p;
}

WozwParam wozwFromHub(const core::OperHubView& hub) {
  WozwParam p;
  p.TekSkl = hub.param.cboOtborPostTowTag;
  const std::int32_t d = hub.rowData;
  // The row's data is 32-bit and the supplier code 16-bit. A value out of range is not narrowed
  // (40000 would turn into -25536); KodPost then keeps its default, as it does when no row is
  // chosen.
  if (hub.rowChosen && d >= -32768 && d <= 32767) p.KodPost = static_cast<std::int16_t>(d);
  return p;
}

// The parameters are stored before the form is created because formLoad takes them from there. The
// unload before the showing drops any instance left over, so the window starts from fresh state;
// showModal returns once the window is hidden or unloaded.
void showWozwPost(const WozwParam& p) {
  wozwSlots() = p;
  ui::unload<WozwPost>();
  ui::form<WozwPost>().showModal();
  ui::unload<WozwPost>();
}

// ---------------------------------------------------------------------------

WozwPost::WozwPost() : ui::Form("WozwPost") {
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setCaption(kTitle);
  setSize(10800, 7800);

  cboGrup.move(120, 120, 2800, 315);
  cboGrup.setSorted(true);
  cboKat.move(3000, 120, 2600, 315);
  cboKat.setSorted(true);
  List1.move(120, 540, 6600, 3600);
  List1.setSorted(true);
  List1.setFontName("Courier New Cyr");
  Panel3D1.move(6840, 120, 3840, 4020);
  // Indexed like the labels: element 0 is empty because Label1[0] is hidden and Label2[0] serves
  // as the heading with the category and goods names. showBatch fills Label2[1] to Label2[10] in
  // this same order.
  static const char* kCaps[] = {"",           "Код товара",   "Склад",        "Код партии",
                                "В резерве",  "Дата прихода", "Дата отпуска", "Цена прихода",
                                "Цена отпуска", "Количество", "Остаток"};
  Label2[0].move(120, 120, 3600, 480);
  Label2[0].setForeColor(0x000080);  // dark red
  Label2[0].setWordWrap(true);
  Label1[0].setVisible(false);
  for (int i = 1; i < 11; ++i) {
    Label1[i].move(120, 600 + (i - 1) * 300, 1800, 255);
    Label1[i].setCaption(kCaps[i]);
    Label2[i].move(1920, 600 + (i - 1) * 300, 1800, 255);
  }
  Grid.move(120, 4260, 4200, 3000);
  Label3.move(4440, 4260, 1800, 255);
  Label3.setCaption(" Сумма возврата");
  Label3.setForeColor(0x0000FF);  // red
  labSum[0].move(4440, 4560, 1800, 255);
  labSum[1].move(4440, 4860, 1800, 255);
  for (int i = 0; i < 2; ++i) labSum[i].setAlignment(ui::Align::Right);
  cmdEnd.move(6840, 4260, 1800, 435);
  cmdEnd.setCaption("Закончить");
  // Stays disabled until AddStrWozw adds a line; deleteLine disables it again when the last line
  // goes.
  cmdEnd.setEnabled(false);
  cmdClose.move(6840, 4800, 1800, 435);
  cmdClose.setCaption("Отказаться");
  cmdHelp.move(8760, 4260, 435, 435);
  cmdHelp.setCaption("?");
  fraFind.move(4440, 5400, 4200, 1800);
  fraFind.setCaption("Поиск товаров в списке");
  txtFind.move(120, 240, 2400, 285);
  cmdFind.move(2640, 240, 1200, 315);
  cmdFind.setCaption("Искать");
  optFindNaz.move(120, 660, 2400, 255);
  optFindNaz.setCaption("по наименованию");
  optFindPart.move(120, 960, 2400, 255);
  optFindPart.setCaption("по коду партии");
  optFindKodTow.move(120, 1260, 2400, 255);
  optFindKodTow.setCaption("по коду товара");

  Load = [this] { formLoad(); };
  // Only closing from the window's own menu is handled here. An unload made by the code, as in
  // showWozwPost or after a failed load, passes straight through and releases nothing.
  QueryUnload = [this](bool& cancel, ui::CloseReason reason) {
    if (reason != ui::CloseReason::ControlMenu) return;
    // With lines the window ends only through its two buttons: their reservations are
    // either released or posted. An empty one is left as "Отказаться" leaves it.
    if (KolStr() > 0) {
      cancel = true;
      return;
    }
    leave();
  };
  cboGrup.Click = [this] {
    const int i = cboGrup.listIndex();
    // Item data holds the group's record number, and 0 stands for all groups; having no selection
    // counts as 0 too. ZagrKat then goes on to refill the batches.
    TekGrup = i >= 0 ? static_cast<std::int16_t>(cboGrup.itemData(i)) : std::int16_t{0};
    ZagrKat();
  };
  cboKat.Click = [this] {
    const int i = cboKat.listIndex();
    TekKat = i >= 0 ? static_cast<std::int16_t>(cboKat.itemData(i)) : std::int16_t{0};
    ZagrPartii();
  };
  List1.Click = [this] { showBatch(); };
  List1.DblClick = [this] { entry(); };
  List1.KeyPress = [this](int& key) {
    if (key == ui::Key::Enter) {
      key = 0;
      entry();
    }
  };
  Grid.Click = [this] { gridClick(); };
  Grid.DblClick = [this] { deleteLine(); };
  cmdEnd.Click = [this] { finish(); };
  cmdClose.Click = [this] { cancel(); };
  cmdHelp.Click = [] {
    ui::msgBox(
        "Для возврата товара сделайте двойной щелчок в списке на нужной строке\rДля удаления из таблицы возврата "
        "сделайте двойной щелчок в нужной ячейке",
        ui::Buttons::Ok, ui::Icon::Info, "Возврат товаров поставщику");
  };
  cmdFind.Click = [this] { find(); };
  txtFind.KeyPress = [this](int& key) {
    if (key == ui::Key::Enter) {
      // Zeroing the key swallows the Enter. Focus then moves to the list, so that a second Enter
      // there opens the quantity entry for the row just found.
      key = 0;
      find();
      core::forms::tryFocus(List1);
    }
  };
  txtFind.GotFocus = [this] { txtFind.selectAll(); };
}

// Resets the lines and sums, reads the supplier's card, then the tables, then fills the controls.
// The group is selected last because that selection starts the chain that needs the tables,
// KodPost and TekSkl already in place.
void WozwPost::formLoad() {
  const core::Globals& g = core::g();
  const WozwParam& p = wozwSlots();
  MasStrWozw.clear();
  ItogPost = ItogPrix = ItogOtp = Cy{};
  TekSkl = p.TekSkl;
  KodPost = p.KodPost;
  KartPost = rec::Kontragent{};
  // Production has no supplier card to read, so a small one is made up here; its short name goes
  // into the caption and, through document(), to the posting.
  if (KodPost < 1) {
    KartPost.NazKr = "Производство";
    KartPost.Adres = " ";
  } else {
    // A card that is not found leaves KartPost blank and the window still opens, only without a
    // name in its caption.
    core::forms::trySilently([&] {
      if (auto c = parties::readKontr(parties::Party::Supplier, KodPost)) KartPost = *c;
    });
  }
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // A table that is there and cannot be read would show the supplier's batches wrong:
  // the window tells it and does not open.
  std::vector<rec::TowGrup> grup;
  try {
    MasKat = loadAll<rec::TowKat>(g.PathKateg);
    MasTow = loadAll<rec::Towar>(g.PathTowar);
    grup = loadAll<rec::TowGrup>(g.PathGrup);
    MasPart = loadAll<rec::Partija>(core::skladFile());
  } catch (const fs::Unreadable& e) {
    // The pointer goes back to normal before the message, since the early return skips the reset
    // at the end.
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e, kTitle);
    unload();
    return;
  }
  // Element 0 is unused, so 32768 elements keep the codes 1 to 32767, the largest a signed 16-bit
  // code can hold.
  if (MasPart.size() > 32768) MasPart.resize(32768);  // batch codes are 16-bit
  std::vector<ui::ListLike::Line> groups;
  for (std::size_t n = 1; n < grup.size(); ++n)
    groups.push_back({base::fitWidth(grup[n].Naz, 22), static_cast<std::int32_t>(n)});
  // The leading spaces sort this entry ahead of names that begin with a letter, so index 0,
  // selected below, normally means all groups. Its item data 0 is the value ZagrKat and ZagrPartii
  // take as no filter.
  groups.push_back({"    Все группы", 0});
  cboGrup.addItems(std::move(groups));
  optFindNaz.setValue(true);

  Grid.setCols(3);
  // The grid keeps a heading and at least one row under it, blank while there are no lines. Line i
  // of MasStrWozw stands in grid row i + 1.
  Grid.setRows(2);
  Grid.setFixedRows(1);
  Grid.setFixedCols(0);
  const char* heads[] = {" № ", " Наименование товара", " На возврат"};
  // Column 0 is one twip wide: it carries the batch code out of the user's sight, and gridClick
  // and deleteLine read the code back from it.
  const ui::Twips widths[] = {1, 2600, 1200};
  for (int c = 0; c < 3; ++c) {
    Grid.setCell(0, c, heads[c]);
    Grid.setColWidth(c, widths[c]);
  }
  Grid.setColAlignment(2, ui::Align::Centre);
  Grid.setHighlight(false);
  setCaption(std::string(kTitle) + " поставщику: " + base::trim(KartPost.NazKr));
  showSums();
  // Selecting the first group fills the categories, and the first category the batches.
  cboGrup.setListIndex(0);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Gives 0 for a goods code outside the table. Categories count from 1, so 0 matches no category
// and katNaz turns it into an empty name.
std::int16_t WozwPost::katOf(std::int32_t tow) const {
  if (tow < 1 || static_cast<std::size_t>(tow) >= MasTow.size()) return 0;
  return MasTow[static_cast<std::size_t>(tow)].Kat;
}
std::string WozwPost::towNaz(std::int32_t tow) const {
  if (tow < 1 || static_cast<std::size_t>(tow) >= MasTow.size()) return {};
  return base::trim(MasTow[static_cast<std::size_t>(tow)].Naz);
}
std::string WozwPost::katNaz(std::int32_t tow) const {
  const std::int16_t k = katOf(tow);
  if (k < 1 || static_cast<std::size_t>(k) >= MasKat.size()) return {};
  return base::trim(MasKat[static_cast<std::size_t>(k)].Naz);
}

double WozwPost::rate() const { return core::g().TekKurs.Kurs.toDouble(); }

bool WozwPost::reckons(const rec::Partija& p) const { return core::batchReckons(p, rate()); }

// Builds the list row: 46 characters of category and goods name, then the free quantity and the
// selling price. Gives nullopt when either the free quantity or the batch's figures cannot be
// reckoned. find() searches exactly those first 46 characters, so a change of this width has to be
// made there as well.
std::optional<std::string> WozwPost::listLine(const rec::Partija& p) const {
  const std::optional<Cy> free = core::freeQuantity(p);
  if (!free || !reckons(p)) return std::nullopt;
  std::string line = base::fitWidth(katNaz(p.Tow) + " " + towNaz(p.Tow), 46);
  base::appendFigure(line, rec::amountInPattern(*free, "0.###"), 8);
  base::appendFigure(line, rec::amountInPattern(p.ZenOtp, "0.00##"), 9);
  return line;
}

void WozwPost::tellDamaged(const core::DamagedRecords::Effect& effect) {
  if (const std::optional<core::Notice> n = damaged_.news(core::skladFile(), effect, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// Refills the categories of the chosen group and empties the batch list. Selecting index 0 at the
// end runs cboKat.Click, which sets TekKat and calls ZagrPartii, so no separate call is needed.
void WozwPost::ZagrKat() {
  cboKat.clear();
  List1.clear();
  std::vector<ui::ListLike::Line> kats;
  for (std::size_t n = 1; n < MasKat.size(); ++n) {
    if (TekGrup != 0 && MasKat[n].Grup != TekGrup) continue;
    kats.push_back({base::fitWidth(MasKat[n].Naz, 18), static_cast<std::int32_t>(n)});
  }
  kats.push_back({"    Все категории", 0});
  cboKat.addItems(std::move(kats));
  cboKat.setListIndex(0);
}

// Filters MasPart, which formLoad read and later operations update batch by batch; the stock file
// is not read again here. The item data of each row is the batch code, which the rest of the
// window uses to get back to MasPart.
void WozwPost::ZagrPartii() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  List1.clear();
  std::vector<ui::ListLike::Line> lines;
  // The record of damaged batches starts afresh with each refill, and what this pass collects is
  // told at the end, once the list is filled.
  damaged_.clear();
  for (std::size_t n = 1; n < MasPart.size(); ++n) {
    const rec::Partija& p = MasPart[n];
    if (p.Post != KodPost || p.Skl != TekSkl) continue;
    // A damaged batch of the supplier is left out and named, whatever the filters.
    if (!core::listsBatch(p, static_cast<std::int64_t>(n), rate(), damaged_)) continue;
    const std::optional<std::string> line = listLine(p);
    if (!line) continue;
    const std::int16_t kat = katOf(p.Tow);
    // With a group chosen, goods whose category lies outside the table are left out, because their
    // group cannot be known. With all groups and all categories they stay listed.
    if (TekGrup != 0 &&
        (kat < 1 || static_cast<std::size_t>(kat) >= MasKat.size() || MasKat[static_cast<std::size_t>(kat)].Grup != TekGrup))
      continue;
    if (TekKat != 0 && kat != TekKat) continue;
    lines.push_back({*line, static_cast<std::int32_t>(n)});
  }
  List1.addItems(std::move(lines));
  if (List1.listCount() > 0) List1.setListIndex(0);
  ui::app().setMousePointer(ui::Pointer::Default);
  tellDamaged();
}

// Makes the selected row the current batch (TekPart) and shows it from MasPart. The panel is
// therefore only as fresh as that copy, which is why AddStrWozw stores the batch there before
// entry() calls this again.
void WozwPost::showBatch() {
  const int i = List1.listIndex();
  if (i < 0) return;
  TekPart = List1.itemData(i);
  if (TekPart < 1 || TekPart > KolPart()) return;
  const rec::Partija& p = MasPart[static_cast<std::size_t>(TekPart)];
  Label2[0].setCaption(katNaz(p.Tow) + "\r" + towNaz(p.Tow));
  Label2[1].setCaption(std::to_string(p.Tow));
  Label2[2].setCaption(std::to_string(p.Skl));
  Label2[3].setCaption(std::to_string(p.Kod));
  Label2[4].setCaption(core::forms::moneyText(p.Rezerv));
  Label2[5].setCaption(base::formatDate(p.DataPrix, "dd-mm-yyyy"));
  // A batch without an issue date holds 0 there; the label is left blank instead of showing that
  // zero as a date.
  Label2[6].setCaption(p.DataOtp > 0 ? base::formatDate(p.DataOtp, "dd-mm-yyyy") : "");
  Label2[7].setCaption(rec::amountInPattern(p.ZenPrix, "0.00##"));
  Label2[8].setCaption(rec::amountInPattern(p.ZenOtp, "#,##0.00##"));
  Label2[9].setCaption(core::forms::moneyText(p.KolPrix));
  Label2[10].setCaption(core::forms::moneyText(p.Ostatok));
}

void WozwPost::showSums() {
  labSum[0].setCaption(rec::amountInPattern(ItogPrix, "#,##0.00##"));
  labSum[1].setCaption(rec::amountInPattern(ItogOtp, "#,##0.00##"));
}

// The line's three products, each brought to kopecks, added to (sign 1) or taken off
// (sign -1) the sums.
void WozwPost::addProducts(const rec::NaklSod& l, int sign) {
  // Rounding goes line by line, not on the total: two lines of 0.3 at 1.21 give 0.36 each and 0.72
  // together, while the unrounded 0.726 would round to 0.73. Removal has to round just as lineWith
  // did when adding, or the sums would keep a remainder.
  const Cy post = round2(rec::mulCy(l.Kol, l.ZenPost)), prix = round2(rec::mulCy(l.Kol, l.ZenPrix)),
           otp = round2(rec::mulCy(l.Kol, l.ZenOtp));
  if (sign > 0) {
    ItogPost += post, ItogPrix += prix, ItogOtp += otp;
  } else {
    ItogPost -= post, ItogPrix -= prix, ItogOtp -= otp;
  }
}

// Works out what the line and the three sums would become if q more of batch b were taken, without
// changing the window. The caller stores the result only once the reservation stands. Gives
// nullopt when a figure overflows the money type.
std::optional<WozwPost::TakenLine> WozwPost::lineWith(std::int32_t b, const rec::Partija& w, Cy q) const {
  TakenLine t;
  while (t.index < KolStr() && MasStrWozw[static_cast<std::size_t>(t.index)].NomDok != b) ++t.index;
  // When the batch has no line yet, index ends equal to KolStr(), which tells the caller to append
  // one.
  const bool had = t.index < KolStr();
  try {
    Cy kol = q;
    t.post = ItogPost, t.prix = ItogPrix, t.otp = ItogOtp;
    // A batch has one line, so taking it again merges the quantities. The old rounded products
    // come off before the new ones go on: with 0.3 at 1.21 already taken (0.36), another 0.3 makes
    // 0.6 and 0.73, and the sum grows by 0.37, not by 0.36.
    if (had) {
      const rec::NaklSod& old = MasStrWozw[static_cast<std::size_t>(t.index)];
      t.post -= round2(rec::mulCy(old.Kol, old.ZenPost));
      t.prix -= round2(rec::mulCy(old.Kol, old.ZenPrix));
      t.otp -= round2(rec::mulCy(old.Kol, old.ZenOtp));
      kol += old.Kol;
    }
    rec::NaklSod& l = t.line;
    l.NomDok = b;
    l.Part = w.Kod;
    l.Post = w.Post;
    l.Tow = w.Tow;
    // The supplier price and the purchase price both come from the batch's ZenPrix, so ItogPost
    // and ItogPrix stay equal in this window. On a merged line the prices of the batch as just
    // read apply to the whole quantity, the earlier part included.
    l.ZenPost = w.ZenPrix;
    l.ZenPrix = w.ZenPrix;
    l.ZenOtp = w.ZenOtp;
    l.ZenSkl = w.ZenOtp;
    l.Kol = kol;
    l.Stran = w.Stran;
    l.TamDekl = w.TamDekl;
    t.post += round2(rec::mulCy(l.Kol, l.ZenPost));
    t.prix += round2(rec::mulCy(l.Kol, l.ZenPrix));
    t.otp += round2(rec::mulCy(l.Kol, l.ZenOtp));
  } catch (const base::VbError& e) {
    // Error 6 is overflow, the one failure the callers answer with tooLarge(); other errors pass
    // on.
    if (e.number() != 6) throw;
    return std::nullopt;
  }
  return t;
}

void WozwPost::tooLarge() {
  ui::app().beep();
  ui::msgBox("Сумма строки или возврата вышла бы за допустимые пределы. Строка не добавлена, товар не зарезервирован.",
             ui::Buttons::Ok, ui::Icon::Warning, kTitle);
}

// Brings the list row of batch b in line with MasPart: the text is renewed, or the row removed
// when the batch is damaged or now belongs to another supplier or warehouse. A batch hidden by the
// filters has no row and nothing happens. MasPart[b] must exist and be up to date before the call.
void WozwPost::refreshListRow(std::int32_t b) {
  for (int i = 0; i < List1.listCount(); ++i) {
    if (List1.itemData(i) != b) continue;
    const rec::Partija& p = MasPart[static_cast<std::size_t>(b)];
    const bool listed = core::listsBatch(p, b, rate(), damaged_) && p.Post == KodPost && p.Skl == TekSkl;
    const std::optional<std::string> line = listed ? listLine(p) : std::nullopt;
    if (line) {
      List1.setList(i, *line);
    } else {
      List1.removeItem(i);
      tellDamaged(kNoLongerOffered);
    }
    return;
  }
}

void WozwPost::entry() {
  const int i = List1.listIndex();
  if (i < 0) return;
  TekPart = List1.itemData(i);
  if (TekPart < 1 || TekPart > KolPart()) return;
  const rec::Partija& p = MasPart[static_cast<std::size_t>(TekPart)];
  // A free quantity that cannot be reckoned counts as zero, so it ends in the same beep as a batch
  // with nothing left.
  if (core::freeQuantity(p).value_or(Cy{}) < core::kLeastQuantity) {
    ui::app().beep();
    return;
  }
  if (AddStrWozw()) showBatch();
}

// Takes some of batch TekPart into the return: a look without the lock, the quantity dialog, a
// trial reckoning, the reservation, and only then the line. True asks entry() to redraw the panel;
// it does not mean that a line was added, since a declined question or an emptied batch gives true
// as well.
bool WozwPost::AddStrWozw() {
  const std::int32_t b = TekPart;
  // Kept aside before MasPart[b] is overwritten, because both checks, here and under the lock,
  // compare with the goods the user saw in the list.
  const std::int32_t listTow = MasPart[static_cast<std::size_t>(b)].Tow;
  // The batch must still hold the goods, supplier and warehouse the list showed.
  auto sameBatch = [&](const rec::Partija& p) { return p.Tow == listTow && p.Post == KodPost && p.Skl == TekSkl; };
  // Another workstation refilled the slot with other goods or moved the batch meanwhile:
  // told in the one wording, the list's row showing the batch as it is now.
  auto refused = [&](const rec::Partija& p) {
    MasPart[static_cast<std::size_t>(b)] = p;
    refreshListRow(b);
    core::show(core::changedMeanwhileNotice(core::batchName(b)));
  };

  // A first look, without the lock: the dialog shows the batch as it stands now.
  const std::optional<rec::Partija> first = readBatch(b);
  if (!first) {
    ui::app().beep();
    return false;
  }
  if (!sameBatch(*first)) {
    refused(*first);
    return false;
  }
  MasPart[static_cast<std::size_t>(b)] = *first;
  // A batch whose figures cannot be reckoned leaves the list and is named.
  if (!reckons(*first)) {
    ui::app().beep();
    refreshListRow(b);
    return false;
  }
  const std::string naz = katNaz(first->Tow) + " " + towNaz(first->Tow);
  const std::string tow = towNaz(first->Tow);
  Cy free = *core::freeQuantity(*first);
  // The free quantity is offered as the default answer, with a negative one shown as 0. The reply
  // ".." ends the entry without a message.
  const std::string reply = core::WwodText(
      kTitle,
      naz + "\rОстаток на складе: " + rec::amountInPattern(first->Ostatok, "#,##0.###") + "\rЗарезервировано: " +
          rec::amountInPattern(first->Rezerv, "#,##0.###") + "\rВведите количество возвращаемого товара: ",
      base::trim(core::forms::moneyText(free.ticks > 0 ? free : Cy{})), 1, core::kAmountChars);
  if (reply == "..") return false;
  const std::optional<Cy> typed = rec::tryCyFromText(reply);
  if (!typed || *typed < core::kLeastQuantity) {
    // A quantity typed below 0.001 (a negative one) is refused with a word why; an empty
    // answer ends as a cancel.
    if (typed && typed->ticks != 0)
      ui::msgBox("Количество " + base::trim(reply) +
                     " не принято: возвращаемое количество должно быть не меньше 0,001. Ничего не зарезервировано.",
                 ui::Buttons::Ok, ui::Icon::Warning, kTitle);
    return false;
  }
  Cy q = *typed;
  auto askFree = [&](Cy f) {
    return ui::msgBox("Остаток на складе - " + core::forms::moneyText(f) + "\rВозвратить?", ui::Buttons::OkCancel, ui::Icon::Question,
                      tow) == ui::MsgResult::Ok;
  };
  // Cut to the free quantity before the lock, so no other workstation waits on the answer.
  if (q > free) {
    // The batch was read again after the list was drawn, so entry()'s check may no longer hold and
    // the free quantity can have dropped below the least one.
    if (free < core::kLeastQuantity) {
      ui::app().beep();
      return false;
    }
    if (!askFree(free)) return false;
    q = free;
  }

  // The line and the return's sums are reckoned before anything is reserved: a figure
  // beyond the money range is refused here, not after the reservation.
  if (!lineWith(b, *first, q)) {
    tooLarge();
    return false;
  }

  // Under the lock: the batch re-read and checked, and when another workstation took
  // some of it meanwhile the question asked again while the lock is held; a free
  // quantity below 0.001 is nothing to return (a beep, nothing reserved).
  const core::ReserveResult r =
      core::reserveBatch({b, listTow, TekSkl, KodPost}, q, askFree, core::BelowLeast::Nothing);
  switch (r.what) {
    case core::Reserved::Done:
    case core::Reserved::Partial:
      break;
    case core::Reserved::Changed:
      refused(*r.batch);
      return false;
    // Nothing was reserved, but the batch differs from what is on screen, so the copy and the list
    // row are renewed and true lets the panel follow.
    case core::Reserved::NothingFree:
      MasPart[static_cast<std::size_t>(b)] = *r.batch;
      refreshListRow(b);
      ui::app().beep();
      return true;
    case core::Reserved::Declined:
      MasPart[static_cast<std::size_t>(b)] = *r.batch;
      refreshListRow(b);
      return true;
    case core::Reserved::Failed:
      core::reportNotSaved(r.reason, kTitle);
      return false;
    case core::Reserved::Damaged:  // damaged since the first look: it leaves the list, named
      MasPart[static_cast<std::size_t>(b)] = *r.batch;
      ui::app().beep();
      refreshListRow(b);
      return false;
    case core::Reserved::NoLock:
      return false;
  }
  const rec::Partija& w = *r.batch;
  MasPart[static_cast<std::size_t>(b)] = w;
  // From here on the reserved quantity counts, not the typed one: the line must hold exactly what
  // is reserved, because deleteLine and leave() release the line's quantity.
  q = r.quantity;

  // The line, reckoned again with the batch as reserved; should it no longer fit (the
  // batch changed since the first look), the reservation is given back.
  std::optional<TakenLine> t = lineWith(b, w, q);
  if (!t) {
    // Only q, the part reserved just now, is given back; an earlier line of the same batch keeps
    // its own reservation and stays as it was.
    const core::ReserveResult back = core::releaseBatch(b, q);
    if (back.batch) MasPart[static_cast<std::size_t>(b)] = *back.batch;
    if (back.what == core::Reserved::Failed) core::reportNotSaved(back.reason, kTitle);
    tooLarge();
    refreshListRow(b);
    return true;
  }
  const int i = t->index;
  // The line is appended before the grid is sized because KolStr() has to count it: the first line
  // gives KolStr() 1 and two grid rows, the heading and row 1.
  if (i == KolStr()) MasStrWozw.emplace_back();
  cmdEnd.setEnabled(true);
  Grid.setRows(KolStr() + 1);
  Grid.setRowHeight(KolStr(), 450);
  Grid.setCells(i + 1, 0, {std::to_string(b), naz, core::forms::moneyText(t->line.Kol)});
  MasStrWozw[static_cast<std::size_t>(i)] = t->line;
  // The sums are replaced, not added to, since lineWith already started from the current ones and
  // took off any old line.
  ItogPost = t->post, ItogPrix = t->prix, ItogOtp = t->otp;
  showSums();
  refreshListRow(b);
  return true;
}

// Selects in the batch list the batch of the clicked line. The heading and the blank row read as
// code 0 and do nothing; a batch that the filters hide, or that has left the list, changes no
// selection.
void WozwPost::gridClick() {
  const std::int32_t b = static_cast<std::int32_t>(base::val(Grid.cellView(Grid.row(), 0)));
  if (b == 0) return;
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == b) return List1.setListIndex(i);
}

void WozwPost::deleteLine() {
  if (Grid.row() < 1) return;
  const std::int32_t b = static_cast<std::int32_t>(base::val(Grid.cellView(Grid.row(), 0)));
  if (b == 0 || base::trim(Grid.cellView(Grid.row(), 2)).empty()) return;
  // The line is looked up by batch code. The index found serves both the array and the grid, where
  // its row is i + 1.
  int i = 0;
  while (i < KolStr() && MasStrWozw[static_cast<std::size_t>(i)].NomDok != b) ++i;
  if (i >= KolStr()) return;
  const rec::NaklSod l = MasStrWozw[static_cast<std::size_t>(i)];
  if (ui::msgBox(katNaz(l.Tow) + " " + towNaz(l.Tow) + "\rУдалить строку из списка?", ui::Buttons::YesNo,
                 ui::Icon::Question, "Удаление") != ui::MsgResult::Yes)
    return;
  // The line's own reserved quantity is released; the batch and the journal row are
  // stored first, the line goes only after them.
  const core::ReserveResult r = core::releaseBatch(b, l.Kol);
  if (r.what == core::Reserved::Failed) core::reportNotSaved(r.reason, "Удаление");
  // When the release did not go through, the line stays, so that the reservation still held can be
  // released or posted later.
  if (!r.ok()) return;
  if (r.batch && b <= KolPart()) MasPart[static_cast<std::size_t>(b)] = *r.batch;
  // The sums have to be reduced by the same quantity and prices the line was added with, so this
  // uses the line's own figures and not those of the batch just stored in MasPart.
  addProducts(l, -1);
  MasStrWozw.erase(MasStrWozw.begin() + i);
  if (KolStr() == 0) cmdEnd.setEnabled(false);
  // More than two rows means that another line remains. The last line's row is blanked instead of
  // removed, which keeps the heading with one empty row as formLoad set it up.
  if (Grid.rows() > 2) {
    Grid.removeRow(i + 1);
  } else {
    for (int c = 0; c < Grid.cols(); ++c) Grid.setCell(1, c, "");
  }
  showSums();
  if (b <= KolPart()) refreshListRow(b);
}

void WozwPost::cancel() {
  // An empty window asks nothing; it is left like any other, so that no journal stays.
  if (KolStr() > 0 &&
      ui::msgBox("Выйти без сохранения?", ui::Buttons::YesNo, ui::Icon::Question, kOperTitle) != ui::MsgResult::Yes)
    return;
  leave();
  // A window whose lines could not be given back stays; an empty one holds nothing and
  // closes.
  if (KolStr() == 0) hide();
}

// Releases the reservations of all lines in one call and clears the lines only when that is done;
// cancel() reads success from KolStr() being 0. It is also called with no lines, to settle the
// workstation's journal.
void WozwPost::leave() {
  std::vector<core::WremRow> held;
  for (const rec::NaklSod& l : MasStrWozw) held.push_back({l.NomDok, l.Kol});
  const core::ReleaseResult r = core::leaveBatches(held);
  if (r.what == core::Reserved::Failed) core::reportNotSaved(r.reason, kOperTitle);
  if (r.what != core::Reserved::Done) return;
  // A damaged batch keeps its reservation and is named; the window is left all the same.
  if (const auto n = core::damagedLeft(r, kOperTitle)) core::show(*n);
  MasStrWozw.clear();
}

void WozwPost::finish() {
  if (KolStr() == 0) {
    cancel();
    return;
  }
  // The question comes before the lock is taken, so other workstations do not wait while the user
  // decides.
  if (ui::msgBox("Закончить возврат товаров?", ui::Buttons::YesNo, ui::Icon::Question, kOperTitle) !=
      ui::MsgResult::Yes)
    return;
  core::PostingLock lock;
  if (!lock.take()) return;
  const WozwOutcome r = PostWozw(lock, document());
  // PostWozw has given the lock back by now, so these messages hold nobody up. Their order, first
  // what was told, then the beep, then the notice, is the one WozwOutcome describes.
  core::show(r.told);
  if (r.beep) ui::app().beep();
  if (r.notice) core::show(*r.notice);
  // Nothing was stored, so the lines and their reservations stay and the user can try again or
  // cancel.
  if (!r.posted) return;
  TekNomDok = r.nomDok;
  // The posting has settled the reservations along with the goods, so the lines are dropped
  // without a release; leave() would otherwise have them to give back a second time.
  MasStrWozw.clear();
  hide();
}

WozwDoc WozwPost::document() const {
  WozwDoc d;
  d.skl = TekSkl;
  d.post = KodPost;
  d.postNaz = KartPost.NazKr;
  d.lines = MasStrWozw;
  // Keyed by goods code, so two batches of the same goods share one entry; the name depends on the
  // goods alone, and it does not matter which line supplies it.
  for (const rec::NaklSod& l : MasStrWozw) d.names.emplace(l.Tow, base::trim(katNaz(l.Tow) + " " + towNaz(l.Tow)));
  return d;
}

// Searches the rows now in the list, not the whole stock. A batch code is looked for from the top,
// as it can match one row at most; names and goods codes go on from the current row, so repeated
// searches step through the matches.
void WozwPost::find() {
  const int n = List1.listCount();
  if (n == 0) {
    ui::app().beep();
    return;
  }
  const std::string text = txtFind.text();
  const double num = base::val(text);
  if (optFindPart.value()) {
    for (int i = 0; i < n; ++i)
      if (List1.itemData(i) == num) return List1.setListIndex(i);
    ui::app().beep();
    return;
  }
  auto matches = [&](int i) {
    if (optFindKodTow.value()) {
      const std::int32_t b = List1.itemData(i);
      return b >= 1 && b <= KolPart() && MasPart[static_cast<std::size_t>(b)].Tow == num;
    }
    // The case is ignored and the text may stand anywhere within the name part, so the quantity
    // and price columns do not match. An empty text matches every row and simply moves the
    // selection one row on.
    return base::lcase(base::left(List1.list(i), 46)).find(base::lcase(text)) != std::string::npos;
  };
  // Starts after the current row; with nothing selected the index is -1 and the start is 0. With 5
  // rows and row 1 current, rows 2 to 4 are tried, then 0 to 2, so a sole match in the current row
  // is found again instead of ending in a beep.
  int start = List1.listIndex() + 1;
  if (start > n) start = 0;
  for (int i = start; i < n; ++i)
    if (matches(i)) return List1.setListIndex(i);
  if (start > 0)
    for (int i = 0; i <= std::min(start, n - 1); ++i)
      if (matches(i)) return List1.setListIndex(i);
  ui::app().beep();
}

}  // namespace warehouse
