#include "reports/frm_vurn1.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/passwords.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"
#include "reports/otcet.h"
#include "reports/rows.h"

namespace reports {

namespace {

constexpr char kCaption[] = "Журнал операций за ";

std::string two(int v) {
  std::string s = std::to_string(v);
  if (v >= 0 && v < 10) s.insert(s.begin(), '0');
  return s;
}


// The options of the selection panel: index, caption, column (0 goods, 1 money), row.
struct Option {
  int index;
  const char* caption;
  int col, row;
};
constexpr Option kOptions[] = {
    {100, "Все операции", 0, 0},
    {0, "Прием товаров от поставщиков", 0, 3},
    {3, "Возврат товаров на склад", 0, 4},
    {10, "Отпуск товаров на реализацию", 0, 6},
    {11, "Отпуск товаров за наличный расчет", 0, 7},
    {12, "Отпуск товаров по б/н расчету", 0, 8},
    {13, "Возврат товаров поставщикам", 0, 9},
    {20, "Перемещение товаров между складами", 0, 11},
    {21, "Переоценка товаров", 0, 12},
    {22, "Списание товаров", 0, 13},
    {30, "Прием выручки от клиентов", 1, 3},
    {32, "Оплата заказов", 1, 4},
    {33, "Прочие доходы", 1, 5},
    {40, "Расчеты с поставщиками", 1, 7},
    {41, "Возврат денег покупателям", 1, 8},
    {42, "Расходы на издержки обращения", 1, 9},
    {43, "Прочие расходы", 1, 10},
    {50, "Перемещение денежных средств", 1, 12},
    {118, "Изменение сальдо поставщиков", 1, 13},
    {119, "Изменение сальдо покупателей", 1, 14},
    {190, "Корректировка счетов", 1, 15},
};

}  // namespace

ParamSchet& paramSchet() {
  static ParamSchet p;
  return p;
}

ParamSchet paramSchetOf(const FrmOtcet& sheet) {
  ParamSchet p;
  p.den = std::max(0, sheet.cboDen.listIndex());  // entry d of the list is day d
  p.selector = boxNumber(sheet.cboDen.tag);
  p.mes = sheet.mes;
  p.god = sheet.god;
  return p;
}

FrmVurn1::FrmVurn1() : ui::Form("frmVurn1") {
  setBorder(ui::Border::FixedSingle);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setSize(11835, 8265);
  setCaption(kCaption);
  setFontName("MS Sans Serif");
  setFontSize(8.25);
  setFontBold(true);

  // The list spans the window's inner width, so that every heading fits its column
  // and all columns are in view at once.
  Grid1.move(0, 0, scaleWidth(), 7600);

  framOtb.move(2160, 60, 7770, 7440);
  framOtb.setVisible(false);
  framOtb.setFontSize(9.75);
  for (const Option& o : kOptions) {
    ui::OptionButton& b = optOtbor1[o.index];
    b.setCaption(o.caption);
    b.move(120 + o.col * 3840, 240 + o.row * 300, 3700, 285);
  }
  optOtbor1[100].setValue(true);
  // Label1(9) and Label1(14) are the words "с" and "по" of the period, each beside its
  // day box.
  const char* heads[15] = {"Товарные операции", "Денежные операции", "Приход", "Расход", "Прочие", "Приход",
                           "Расход", "Прочие", "По дате:", "с", "По коду оператора", "По дебету счета",
                           "По кредиту счета", "По содержанию", "по"};
  // Rows of 300 twips: the headings of each column stand in the rows its options leave free.
  auto rowY = [](int row) { return ui::Twips(240 + row * 300); };
  const ui::Twips headPos[15][3] = {{120, rowY(1), 3000},  {3960, rowY(1), 3000},  {120, rowY(2), 3000},
                                    {120, rowY(5), 3000},  {120, rowY(10), 3000},  {3960, rowY(2), 3000},
                                    {3960, rowY(6), 3000}, {3960, rowY(11), 3000}, {120, 5220, 1000},
                                    {1140, 5220, 255},     {120, 5580, 1800},      {120, 5940, 1800},
                                    {120, 6300, 1800},     {120, 6660, 1800},      {1920, 5220, 330}};
  for (int i = 0; i < 15; ++i) {
    Label1[i].setCaption(heads[i]);
    Label1[i].move(headPos[i][0], headPos[i][1], headPos[i][2], 255);
    if (i < 2) Label1[i].setForeColor(ui::rgb(255, 0, 0));
    if (i >= 2 && i < 8) Label1[i].setForeColor(ui::rgb(0, 0, 255));
  }
  txtDat[0].move(1440, 5190, 375, 285);
  txtDat[1].move(2280, 5190, 375, 285);
  txtDat[0].setText("1");
  txtDat[1].setText("31");
  for (int i : {0, 1}) {
    txtDat[i].setMaxLength(2);
    txtDat[i].setAlignment(ui::Align::Centre);
  }
  Text1.move(2040, 5550, 600, 285);
  txtDeb.move(2040, 5910, 600, 285);
  txtKre.move(2040, 6270, 600, 285);
  txtSoder.move(2040, 6630, 5400, 285);
  cmdRun.move(1500, 7020, 1800, 315);
  cmdRun.setCaption("Начать отбор");
  cmdClose.move(4440, 7020, 1800, 315);
  cmdClose.setCaption("Отказаться");

  Panel3D2.move(540, 60, 10560, 7335);
  Panel3D2.setVisible(false);
  Command1.move(120, 120, 1100, 315);
  Command1.setCaption("Закрыть");
  Command1.setCancel(true);
  lab1.move(1320, 150, 9000, 255);
  lab1.setAlignment(ui::Align::Centre);
  Grid2.move(120, 540, 10300, 6700);
  mnuRub.setChecked(true);

  Load = [this] { formLoad(); };
  // The window's lists go with it: nothing of them waits for the object to be collected.
  Unload = [this](bool&) {
    shown_ = Shown{};
    noRateTold_.clear();
    ++lists_;
    std::vector<VurnEntry>().swap(MasVurn);
    std::vector<std::string>().swap(MasUser);
    std::vector<rec::TowKat>().swap(MasKat);
    std::vector<std::uint8_t>().swap(TowBytes);
  };
  Resize = [this] {
    const ui::Twips h = scaleHeight() - 100;
    if (h > 0) Grid1.setHeight(h);
  };
  Grid1.DblClick = [this] { gridDblClick(); };
  optOtbor1.Click = [this](int index) { OtborOper = optionOper(index); };
  cmdRun.Click = [this] {
    DenS = boxNumber(txtDat[0].text());
    DenPo = boxNumber(txtDat[1].text());
    framOtb.setVisible(false);
    OtborVurn();
    PokazVurn();
  };
  cmdClose.Click = [this] { framOtb.setVisible(false); };
  Command1.Click = [this] {
    Panel3D2.setVisible(false);
    setMenus(true);
  };
  mnuHelp.Click = [] {
    ui::msgBox("Для просмотра содержания товарных документов сделайте двойной щелчок на нужной строке.",
               ui::Buttons::Ok, ui::Icon::Info, "Полезный совет");
  };
  mnuScet.Click = [this] {
    framOtb.setVisible(true);
    framOtb.zorder(0);
  };
  mnuRub.Click = [this] { setWal(1); };
  mnuDol.Click = [this] { setWal(2); };
  mnuPrint1.Click = [this] { print(); };
  mnuEnd.Click = [this] { hide(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmVurn1::formLoad() {
  const core::Globals& g = core::g();
  const ParamSchet& p = paramSchet();
  setCaption(kCaption + two(p.mes) + "-" + std::to_string(p.god));
  PathMesVurn = core::monthFolderOf(p.mes, p.god);
  OtborOper = -1;
  // The names of the operators: element k is user code k (record k of User2.dat).
  MasUser.assign(1, std::string());
  // A lookup file that cannot be read is told by name; the journal is listed without it.
  auto tell = [](const std::string& message) { ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!"); };
  try {
    for (const rec::Polzovatel& u : core::readUsers(g.PathBaza))
      MasUser.push_back(u.Kod != 0 ? core::userName(u) : std::string());
  } catch (const base::VbError& e) {
    tell(fs::readFailedText(core::userFile(), e.number()));
  }
  if (p.den > 0) {
    DenS = DenPo = p.den;
    txtDat[0].setText(std::to_string(p.den));
    txtDat[1].setText(std::to_string(p.den));
  } else {
    DenS = 1;
    DenPo = 31;
  }
  SchetOtb = p.selector;
  try {
    MasKat = fs::readList<rec::TowKat>(g.PathKateg, 1);
  } catch (const fs::Unreadable& e) {
    MasKat.assign(1, rec::TowKat{});
    tell(e.message());
  }
  WidWal = 1;
  // The goods are read as stored: only the lines of a document opened show their names.
  try {
    TowBytes = fs::readRawList(g.PathTowar, rec::Towar::kSize);
  } catch (const fs::Unreadable& e) {
    TowBytes.clear();
    tell(e.message());
  }

  Grid1.setHighlight(false);
  Grid1.setCols(13);
  Grid1.setRows(2);
  Grid1.setFixedRows(1);
  Grid1.setFixedCols(0);
  const char* heads[13] = {" N", "Дата", "Документ", "             Операция", "             Содержание", "Д-т", "К-т",
                           "  Сумма", "", "", "", "Оператор", ""};
  // Each heading is one line and fits its column whole; the content column gives up
  // what its 28 characters do not need.
  const ui::Twips widths[13] = {550, 550, 900, 2900, 3150, 375, 375, 1650, 1, 1, 1, 930, 2};
  for (int c = 0; c < 13; ++c) {
    Grid1.setCell(0, c, heads[c]);
    Grid1.setColWidth(c, widths[c]);
  }
  Grid1.widenFor(0);  // in the font of the screen the headings need what they need
  Grid1.setColAlignment(7, ui::Align::Right);

  Grid2.setHighlight(false);
  Grid2.setCols(8);
  Grid2.setRows(2);
  Grid2.setFixedRows(1);
  Grid2.setFixedCols(0);
  const char* heads2[8] = {"Код_товара", "Наименование товара", "  Цена1",   "Кол-во",
                           "  Сумма1",   "  Цена2",             "  Сумма2", "Сумма_наценки"};
  const ui::Twips widths2[8] = {700, 2400, 1000, 600, 1250, 1000, 1250, 1300};
  for (int c = 0; c < 8; ++c) {
    Grid2.setCell(0, c, heads2[c]);
    Grid2.setColWidth(c, widths2[c]);
    if (c >= 2) Grid2.setColAlignment(c, ui::Align::Right);
    Grid2.setFixedAlignment(c, ui::Align::Left);
  }

  if (SchetOtb == 0)
    OtborVurn();
  else
    ZagrDrill();
  PokazVurn();
}

void FrmVurn1::load(const Otbor* otbor) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    if (otbor) {
      OtborTest keeps(*otbor);
      MasVurn = loadVurn(PathMesVurn, [&keeps](const rec::VurnOper& e) { return keeps(e); });
    } else {
      Otbor days;
      days.denS = DenS;
      days.denPo = DenPo;
      OtborTest inDays(days);
      MasVurn = loadVurn(PathMesVurn, [this, &inDays](const rec::VurnOper& e) {
        return drillKeeps(SchetOtb, e) && inDays(e);
      });
    }
  } catch (const fs::Unreadable& e) {
    // The list stays as it was: an unreadable journal is not shown as an empty one.
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e);
    return;
  }
  ++lists_;
  shown_.valid = false;
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmVurn1::OtborVurn() {
  Otbor o;
  o.oper = OtborOper;
  o.kt = boxNumber(txtKre.text());
  o.dt = boxNumber(txtDeb.text());
  o.soder = base::trim(txtSoder.text());
  o.polz = boxNumber(Text1.text());
  o.denS = DenS = boxNumber(txtDat[0].text());
  o.denPo = DenPo = boxNumber(txtDat[1].text());
  load(&o);
}

void FrmVurn1::ZagrDrill() {
  if (!drillLoads(SchetOtb)) {
    MasVurn.clear();
    ++lists_;
    shown_.valid = false;
    return;
  }
  load(nullptr);
}

const VurnTotal& FrmVurn1::totalOf(bool conventional) {
  std::optional<VurnTotal>& t = shown_.totals[conventional ? 1 : 0];
  if (!t) t = vurnTotal(MasVurn, conventional);
  return *t;
}

void FrmVurn1::PokazVurn() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  Grid1.setHighlight(false);
  const std::size_t n = MasVurn.size();
  const int rows = static_cast<int>(n) + 2;
  Grid1.setRows(2);
  Grid1.setRows(rows);
  shown_ = Shown{};
  shown_.list = ++lists_;
  shown_.conventional = WidWal != 1;
  const VurnTotal& t = totalOf(shown_.conventional);
  // The entry rows wait for their texts; each is made from its record when first needed.
  Grid1.setRowSource(1, static_cast<int>(n), [this, list = shown_.list](std::size_t k, ui::Grid::RowTexts& out) {
    if (list != lists_ || k >= MasVurn.size()) return;  // a list since replaced
    const VurnTotal& total = totalOf(shown_.conventional);
    CellTexts cells;
    VurnRowWriter(MasUser, shown_.conventional).cells(cells, MasVurn[k], k + 1, total.summed(k));
    for (std::size_t c = 0; c < cells.ends.size(); ++c) out.add(cells.cell(c));
    shown_.made.push_back(static_cast<std::uint32_t>(k));
  });
  CellTexts cells;
  VurnRowWriter::totalRow(cells, t.total, t.complete());
  Grid1.setBlock(rows - 1, 0, 13, cells.text, cells.ends);
  shown_.valid = true;
  Grid1.setRow(rows - 1);
  ui::app().setMousePointer(ui::Pointer::Default);
  tellDamaged(t);
}

void FrmVurn1::tellDamaged(const VurnTotal& t) {
  damaged_.clear();
  // Each named as its declarations call it damaged: a rate below zero by its sign.
  for (const std::uint32_t k : t.unsummed)
    damaged_.note(core::recordName(MasVurn[k].nomZap), core::damageOf(MasVurn[k].op).value_or(core::Damage::Range));
  if (const std::optional<core::Notice> n =
          damaged_.news(core::vurnFile(PathMesVurn), core::kLeftOutOfTotal, "Внимание!"))
    core::show(*n);
  // The entries of no rate the conventional total left out, named once in this opening.
  std::vector<std::string> fresh;
  for (const std::uint32_t k : t.noRate) {
    const std::string name = core::recordName(MasVurn[k].nomZap);
    if (noRateTold_.insert(name).second) fresh.push_back(name);
  }
  if (!fresh.empty())
    core::show(core::Notice{noRateText(core::vurnFile(PathMesVurn), fresh), ui::Icon::Warning, "Внимание!"});
}

void FrmVurn1::setWal(int w) {
  WidWal = w;
  mnuRub.setChecked(w == 1);
  mnuDol.setChecked(w != 1);
  // The list shows these entries already: only the amounts and the total change.
  const int rows = static_cast<int>(MasVurn.size()) + 2;
  if (!shown_.valid || shown_.list != lists_ || Grid1.rows() != rows) {
    PokazVurn();
    return;
  }
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  Grid1.setHighlight(false);
  const bool conventional = w != 1;
  if (conventional != shown_.conventional) {
    shown_.conventional = conventional;
    const VurnTotal& t = totalOf(conventional);
    const VurnRowWriter writer(MasUser, conventional);
    std::string text;
    for (std::uint32_t k : shown_.made) {
      text.clear();
      if (!t.summed(k))
        text = kVurnDamaged;
      else if (writer.value(MasVurn[k].op))
        writer.amountCell(text, MasVurn[k].op);
      Grid1.setCell(static_cast<int>(k) + 1, 7, text);
    }
    CellTexts totals;
    VurnRowWriter::totalRow(totals, t.total, t.complete());
    Grid1.setCell(rows - 1, 3, std::string(totals.cell(3)));
    Grid1.setCell(rows - 1, 7, core::shownTotal(t.total, [](rec::Cy v) { return amountText(v); }));
    tellDamaged(t);
  }
  if (Grid1.topRow() != 1) Grid1.setTopRow(1);
  Grid1.setRow(rows - 1);
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmVurn1::setMenus(bool on) {
  for (ui::Menu* m : {&mnuScet, &mnuWal, &mnuPrint1, &mnuEnd}) m->setVisible(on);
}

void FrmVurn1::gridDblClick() {
  const int r = Grid1.row();
  if (r < 1 || static_cast<std::size_t>(r) > MasVurn.size()) return;  // the header or the totals row
  showContents(static_cast<std::size_t>(r - 1));
}

void FrmVurn1::showContents(std::size_t row) {
  const rec::VurnOper& e = MasVurn[row].op;
  TekNomDok = e.Nom;
  if (TekNomDok == 0) return;
  const std::optional<SodFile> file = sodFile(e.Oper);
  if (!file) return;
  const std::string path = file->file(PathMesVurn);
  std::vector<SodLine> lines;
  try {
    lines = readSodLines(path, file->akt, TekNomDok, damagedLines_);
  } catch (const fs::Unreadable& err) {
    // The journal stays as it is; nothing is shown as if the document had no lines.
    core::forms::tellUnreadable(err);
    return;
  }
  setMenus(false);
  lab1.setCaption(operName(e.Oper, e.Kt) + ": " + base::trim(e.Sod));
  Panel3D2.setVisible(true);
  Panel3D2.zorder(0);
  const SodGrid g = sodGrid(lines, file->akt, TowBytes, MasKat);
  for (int i = 0; i < g.unknown; ++i) ui::app().beep();
  Grid2.setRows(2);
  Grid2.setRow(0);
  Grid2.setRows(static_cast<int>(g.rows.size()) + 1);
  std::array<std::string_view, 8> v;
  for (std::size_t i = 0; i < g.rows.size(); ++i) {
    for (std::size_t c = 0; c < 8; ++c) v[c] = g.rows[i][c];
    const int r = static_cast<int>(i) + 1;
    Grid2.setCells(r, 0, std::span<const std::string_view>(v.data(), v.size()));
    Grid2.setRowHeight(r, 450);
  }
  if (const std::optional<core::Notice> n = damagedLines_.news(path, core::kLeftOutOfList, "Внимание!")) core::show(*n);
}

void FrmVurn1::print() {
  // The list as shown: the same entries in the same view.
  const double now = base::clock().now();
  const std::vector<std::string> lines = vurnPrintout(caption(), now, vurnList(MasVurn, MasUser, WidWal != 1));
  printing::showListPreview(rec::VidPech::Vurn, print::documentTitle(caption(), {}, std::floor(now)), lines, 10);
}

void registerJournalWindow() {
  setJournalOpener([](FrmOtcet& sheet) {
    paramSchet() = paramSchetOf(sheet);
    ui::form<FrmVurn1>().showModal();
    ui::unload<FrmVurn1>();
    ui::app().setMousePointer(ui::Pointer::Default);
  });
}

}  // namespace reports
