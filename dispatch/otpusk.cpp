#include "dispatch/otpusk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "core/connect.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "goods/grkat.h"
#include "goods/towar.h"
#include "operations/mem.h"
#include "parties/kontr.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/error.h"

namespace dispatch {

namespace {

using rec::Cy;

constexpr Cy kMin = Cy::fromTicks(10);  // 0.001: the least quantity and reservation
constexpr int kNameWidth = 46;
constexpr int kQtyWidth = 11;
constexpr int kPanTowGrow = 2730;
constexpr int kRowHeight = 400;

constexpr char kOperedili[] = "Вас опередили и товара в этой партии не осталось!";
constexpr char kVseGrup[] = "    Все товарные группы";
constexpr char kVseKat[] = "    Все категории";
constexpr char kNachatOtbor[] = "Начать отбор";
constexpr char kVesSpisok[] = "Весь список";
constexpr char kSortNaz[] = "Сортировать по наименованиям";
constexpr char kSortKat[] = "Сортировать по категориям";

std::string fmt(Cy v, std::string_view pattern) { return base::format(v.toDouble(), pattern); }

// The product of two amounts as an amount (four decimals, halves to even).
Cy mul(Cy a, Cy b) {
  const __int128 p = static_cast<__int128>(a.ticks) * b.ticks;
  __int128 q = p / Cy::kScale;
  const __int128 r = p % Cy::kScale;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > Cy::kScale || (twice == Cy::kScale && (q % 2) != 0)) q += (p < 0 ? -1 : 1);
  return Cy::fromTicks(static_cast<std::int64_t>(q));
}
Cy round2(Cy v) { return rec::OkrugCy(v, 2); }

// The number FiltrNum left in a box's Tag, read with either decimal mark; 0 when none.
std::string tagText(const ui::TextBox& box) {
  std::string t = base::trim(box.tag);
  for (char& c : t)
    if (c == '.' || c == ',') c = base::decimalSeparator();
  return t;
}
double tagValue(const ui::TextBox& box) { return base::parseNumber(tagText(box)).value_or(0.0); }
// The same number as money, every digit kept; 0 when none or beyond the money range.
Cy tagCy(const ui::TextBox& box) { return rec::tryCyFromText(tagText(box)).value_or(Cy{}); }

fs::RecordFile<rec::Partija> stockFile() { return fs::RecordFile<rec::Partija>(core::dbFile(core::g().FileSklad)); }

bool pravoOper() {
  const auto& t = core::g().TekUser.TOper;
  return static_cast<bool>(t[1]);
}
bool pravoPrDoc() { return static_cast<bool>(core::g().TekUser.PrDoc[0]); }

std::int16_t procMin() {
  const auto& f = core::g().FirmRekw;
  return f.size() > 1 ? f[1].ProcMin : 0;
}

void beep() { ui::app().beep(); }

// Runs a step of the window; a failing one is passed over (the caller may beep).
template <class F>
bool step(F&& f) {
  try {
    f();
    return true;
  } catch (const ui::ProgramEnd&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

OtpuskVhod& otpuskVhod() {
  static OtpuskVhod v;
  return v;
}

std::string frmOtpuskTow::nacenWarning() {
  return "На товары с торговой наценкой ниже " + std::to_string(procMin()) +
         "% (настройка - в справочнике скидок клиентам) скидок не будет!";
}

frmOtpuskTow::frmOtpuskTow() : ui::Form("frmOtpuskTow") {
  setCaption("ОТПУСК ТОВАРОВ");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setSize(14520, 9300);

  const ui::Font fixed{"Courier New Cyr", 9.75, true};

  Panel3D4.move(0, 0, 14400, 8880);
  Panel3D4.setCaption("");
  Label3.move(120, 90, 1000, 255);
  Label3.setCaption("Группа");
  cboGrup.move(1140, 60, 5880, 315);
  cboGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboGrup.setSorted(true);
  Label4.move(120, 450, 1000, 255);
  Label4.setCaption("Категория");
  cboKat.move(1140, 420, 5880, 315);
  cboKat.setStyle(ui::ComboBox::Style::DropDownList);
  cboKat.setSorted(true);
  List1.move(120, 780, 6900, 6270);
  List1.setFont(fixed);
  List1.setSorted(true);
  labCount.move(120, 7080, 900, 255);
  cmdWybTow.move(1080, 7080, 1300, 375);
  cmdWybTow.setCaption("Отпустить");
  cmdSort.move(2460, 7080, 4560, 375);
  cmdSort.setCaption(kSortNaz);
  Frame3D4.move(120, 7500, 4500, 1320);
  Frame3D4.setCaption("Поиск товаров в списке");
  txtFind.move(120, 240, 1500, 315);
  optFindNaz.move(1700, 240, 2700, 255);
  optFindNaz.setCaption("По наименованию (F2)");
  optFindNaz.setValue(true);
  optFindPart.move(1700, 540, 2700, 255);
  optFindPart.setCaption("По коду партии     (F3)");
  optFindKodTow.move(1700, 840, 2700, 255);
  optFindKodTow.setCaption("По коду товара     (F4)");
  cmdFind.move(120, 660, 1500, 375);
  cmdFind.setCaption("Искать (F5)");
  Frame3D3.move(4740, 7500, 2280, 1320);
  Frame3D3.setCaption("Отбор по цене");
  txtOtborZen.move(120, 240, 2040, 315);
  txtOtborZen.tag = "0";
  cmdZen.move(120, 660, 2040, 375);
  cmdZen.setCaption(kNachatOtbor);

  panTow.move(7140, 60, 7140, 1335);
  panTow.setCaption("");
  static const char* const kCap[14] = {"Код  товара", "Код  партии", "Отло- жено", "Поставщик", "Цена прихода",
                                       "В у.е.",     "Кол-во",      "Дата приема", "Цена отпуска", "В у.е.",
                                       " Остаток",   "Дата отпуска", "% нац.",     "Цена по курсу"};
  // Collapsed, the panel shows the title, the codes, the reserved quantity, the
  // supplier and the pricing option; the rest lies below and shows when it grows.
  auto at = [](int i) { return i < 4 ? std::pair{60 + i * 1750, 600} : std::pair{60 + (i % 4) * 1750, 1440 + ((i - 4) / 4) * 600}; };
  for (int i = 0; i < 14; ++i) {
    Label1[i].setCaption(kCap[i]);
    Label1[i].move(at(i).first, at(i).second, 1050, 255);
  }
  Label2[8].move(60, 60, 6500, 480);
  Label2[8].setAlignment(ui::Align::Centre);
  const int valueSlots[] = {11, 10, 4, 5, 2, 0, 3, 1, 12, 0, 7, 6};
  for (int i = 0; i < 12; ++i) {
    if (valueSlots[i] == 0) continue;
    Label2[valueSlots[i]].move(at(i).first + 1080, at(i).second, 640, 255);
  }
  labZenPrixWal.move(at(5).first + 1080, at(5).second, 640, 255);
  labZenOtpWal.move(at(9).first + 1080, at(9).second, 640, 255);
  labProc.move(at(12).first + 1080, at(12).second, 640, 255);
  labZenKurs.move(at(13).first + 1080, at(13).second, 640, 255);
  labStel.move(60, 3300, 600, 255);
  labPol.move(700, 3300, 600, 255);
  labMest.move(1340, 3300, 600, 255);
  chkPoKursu.move(60, 960, 6000, 255);
  chkPoKursu.setCaption("Отпуск с пересчетом цены из у.е. по курсу");
  cmdPanTow.move(6660, 60, 400, 300);
  cmdPanTow.setCaption("<>");
  cmdPanTow.setToolTipText("Показать/скрыть дополн.информацию");

  Label5.move(7140, 1440, 7140, 255);
  Label5.setCaption("Для редактирования - двойной щелчок в строке");
  Grid.move(7140, 1740, 7140, 5700);
  Label6.move(7140, 7500, 900, 255);
  Label6.setCaption("Сумма");
  labSumOtp.move(8100, 7500, 1800, 255);
  labSumOtp.setAlignment(ui::Align::Right);
  cmdTipow.move(13140, 7470, 1140, 315);
  cmdTipow.setCaption("Типовые");
  setupTipow();
  cmdEndOtp.move(7140, 8040, 2900, 435);
  cmdEndOtp.setCaption("Закончить отпуск");
  cmdEndOtp.setEnabled(false);
  cmdCancelOtp.move(10160, 8040, 2900, 435);
  cmdCancelOtp.setCaption("Отказаться");
  cmdHelp.move(13180, 8040, 1100, 435);
  cmdHelp.setCaption("?");
  chkNeprow.move(7140, 7800, 2000, 255);
  chkNeprow.setCaption("Непроводная");

  // The quantity panel lies over the right half of the main area, behind it.
  panOtpusk.move(7140, 1740, 7140, 5700);
  panOtpusk.setCaption("");
  static const char* const kCap7[8] = {"Кол-во в упаковке",        "Кол-во упаковок", "Можно отпустить",
                                       "Кол-во всего",             "Цена отпуска на складе",
                                       "Цена отпуска для клиента", "Cкидка/ накидка (-/+)                %",
                                       "Сумма отпуска"};
  for (int i = 0; i < 8; ++i) {
    Label7[i].setCaption(kCap7[i]);
    Label7[i].move(240, 360 + i * 480, 3000, 255);
  }
  Label2[15].move(3360, 360, 1500, 255);
  txtKolUp.move(3360, 810, 1500, 315);
  labKol1.move(3360, 1320, 1500, 255);
  txtKol.move(3360, 1770, 1500, 315);
  Label2[14].move(3360, 2280, 1500, 255);
  txtZen2.move(3360, 2730, 1500, 315);
  txtProc.move(3360, 3210, 1500, 315);
  labSum1.move(3360, 3720, 1500, 255);
  cmdSavPrin.move(240, 4500, 1700, 435);
  cmdSavPrin.setCaption("Ok");
  cmdSavPrin.setEnabled(false);
  cmdCancelSav.move(2100, 4500, 1700, 435);
  cmdCancelSav.setCaption("Отказаться");
  cmdCancelSav.setCancel(true);
  cmdDelTowNakl.move(3960, 4500, 1900, 435);
  cmdDelTowNakl.setCaption("Удалить из накладной");
  cmdDelTowNakl.setVisible(false);
  panOtpusk.zorder(1);

  Load = [this] { formLoad(); };
  QueryUnload = [this](bool& cancel, ui::CloseReason r) { queryUnload(cancel, r); };
  KeyDown = [this](int& k, int s) { formKeyDown(k, s); };
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  List1.Click = [this] { List1_Click(); };
  List1.DblClick = [this] {
    PrRed = false;
    PokazPart();
  };
  List1.KeyPress = [this](int& k) { List1_KeyPress(k); };
  cmdWybTow.Click = [this] { cmdWybTow_Click(); };
  Grid.Click = [this] { Grid_Click(); };
  Grid.DblClick = [this] { Grid_DblClick(); };
  cmdPanTow.Click = [this] { cmdPanTow_Click(); };
  cmdSort.Click = [this] { cmdSort_Click(); };
  cmdFind.Click = [this] { cmdFind_Click(); };
  cmdZen.Click = [this] { cmdZen_Click(); };
  cmdHelp.Click = [this] { cmdHelp_Click(); };
  chkPoKursu.Click = [this] { chkPoKursu_Click(); };

  txtFind.GotFocus = [this] {
    txtFind.setSelStart(static_cast<int>(base::charCount(txtFind.text())));
    txtFind.setSelLength(0);
  };
  txtFind.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    cmdFind_Click();
    core::forms::tryFocus(List1);
  };
  txtOtborZen.GotFocus = [this] { txtOtborZen.setText(""); };
  txtOtborZen.KeyPress = [this](int& k) {
    if (k == '-') {
      k = 0;
      return;
    }
    if (k == ui::Key::Enter) {
      k = 0;
      cmdZen_Click();
      return;
    }
    if (k != ui::Key::Back && (k < 44 || k > 57)) k = 0;
  };
  txtOtborZen.Change = [this] {
    const std::string f = core::FiltrNum(txtOtborZen, 2);
    if (f != txtOtborZen.text()) txtOtborZen.setText(f);
  };

  txtKolUp.Change = [this] { txtKolUp_Change(); };
  txtKol.Change = [this] { txtKol_Change(); };
  txtProc.Change = [this] { txtProc_Change(); };
  txtZen2.Change = [this] { txtZen2_Change(); };
  txtKol.GotFocus = [this] { txtKol.selectAll(); };
  txtZen2.GotFocus = [this] { txtZen2_GotFocus(); };
  txtProc.GotFocus = [this] { txtProc_GotFocus(); };
  txtProc.LostFocus = [this] { txtProc_LostFocus(); };
  // Only digits, the separators and backspace pass; a minus only in the percent.
  auto numberKeys = [](int& k, bool minus) {
    if (k == ui::Key::Back) return;
    if (k == '-' && !minus) {
      k = 0;
      return;
    }
    if (k < 44 || k > 57) k = 0;
  };
  // Enter moves to `next`; other keys as numberKeys lets them.
  auto enterTo = [numberKeys](ui::TextBox& next, bool minus) {
    return [&next, numberKeys, minus](int& k) {
      if (k == ui::Key::Enter) {
        k = 0;
        core::forms::tryFocus(next);
        return;
      }
      numberKeys(k, minus);
    };
  };
  txtKolUp.KeyPress = enterTo(txtKol, false);
  txtKol.KeyPress = enterTo(txtZen2, false);
  txtProc.KeyPress = enterTo(txtKol, true);
  txtZen2.KeyPress = [this, numberKeys](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      if (cmdSavPrin.enabled())
        cmdSavPrin_Click();
      else
        beep();
      return;
    }
    numberKeys(k, false);
  };
  cmdSavPrin.Click = [this] { cmdSavPrin_Click(); };
  cmdCancelSav.Click = [this] { cmdCancelSav_Click(); };
  cmdDelTowNakl.Click = [this] { cmdDelTowNakl_Click(); };
  cmdCancelOtp.Click = [this] { cmdCancelOtp_Click(); };
  cmdEndOtp.Click = [this] { cmdEndOtp_Click(); };
  layoutPrintPanel();
}

// ---------------------------------------------------------------------------
// Tables

const rec::Partija* frmOtpuskTow::part(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) >= MasPartij.size()) return nullptr;
  return &MasPartij[static_cast<std::size_t>(kod)];
}
const rec::Towar* frmOtpuskTow::tow(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) >= MasTow.size()) return nullptr;
  return &MasTow[static_cast<std::size_t>(kod)];
}
const rec::TowKat* frmOtpuskTow::kat(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) >= MasKat.size()) return nullptr;
  return &MasKat[static_cast<std::size_t>(kod)];
}

void frmOtpuskTow::ensureBatch(std::int32_t kod) {
  if (kod < 1) return;
  const auto need = static_cast<std::size_t>(kod) + 1;
  if (MasPartij.size() < need) MasPartij.resize(need);
  if (KolOtlog.size() < need) KolOtlog.resize(need);
}

Cy frmOtpuskTow::freeOf(const rec::Partija& p) const { return p.Ostatok - p.Rezerv; }

double frmOtpuskTow::rate() const { return core::g().TekKurs.Kurs.toDouble(); }

std::string frmOtpuskTow::lineName(const rec::Partija& p) const {
  const rec::Towar* t = tow(p.Tow);
  const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
  return goods::printedName(k ? k->Naz : std::string(), t ? t->Naz : std::string());
}

std::string frmOtpuskTow::rowText(const rec::Partija& p) const {
  const rec::Towar* t = tow(p.Tow);
  const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
  const std::string towNaz = base::trim(t ? t->Naz : std::string());
  const std::string katNaz = base::trim(k ? k->Naz : std::string());
  const std::string name = VidSort == 1 ? towNaz + " " + katNaz : katNaz + " " + towNaz;
  return base::fitWidth(name, kNameWidth) + base::left(base::padLeft(fmt(freeOf(p), "0.###"), kQtyWidth), kQtyWidth);
}

// ---------------------------------------------------------------------------
// Start

void frmOtpuskTow::formLoad() {
  core::Globals& g = core::g();
  const OtpuskVhod in = otpuskVhod();
  // 1. Rights.
  PravoPereoc = pravoOper();
  if (!PravoPereoc) chkPoKursu.setEnabled(false);
  if (!pravoPrDoc()) cmdPanTow.setVisible(false);
  // 2. The warehouse.
  SklOtp = in.frmNSklOtp > 0 ? in.frmNSklOtp : 1;
  // 3. The typical waybills.
  loadTipowList();
  // 4. The grid.
  step([&] {
    Grid.setCols(7);
    Grid.setRows(2);
    Grid.setFixedRows(1);
    Grid.setFixedCols(1);
    static const char* const kHead[7] = {" №", "", "Наименование", "Кол", "Цена", "Сумма", ""};
    static const int kWidth[7] = {250, 1, 1800, 700, 700, 1000, 1};
    for (int c = 0; c < 7; ++c) {
      Grid.setCell(0, c, kHead[c]);
      Grid.setColWidth(c, kWidth[c]);
      if (c >= 3 && c <= 5) Grid.setColAlignment(c, ui::Align::Right);
    }
    List1.setHeight(6270);
  });
  // 5. Categories, goods and batches, read whole.
  if (!step([&] {
        goods::GrKat gk;
        gk.loadKat();
        MasKat = std::move(gk.SpisKat);
      }))
    beep();
  if (!step([&] { MasTow = goods::loadTowar(); })) beep();
  if (!step([&] {
        // Decoded in place behind the unused element 0, in one read.
        const std::vector<std::uint8_t> bytes = stockFile().raw().readAll();
        const std::size_t n = bytes.size() / rec::Partija::kSize;
        MasPartij.clear();
        MasPartij.reserve(n + 1);
        MasPartij.emplace_back();
        for (std::size_t i = 0; i < n; ++i) MasPartij.push_back(rec::Partija::decode(bytes.data() + i * rec::Partija::kSize));
      }))
    beep();
  if (MasPartij.empty()) MasPartij.resize(1);
  KolOtlog.assign(MasPartij.size(), Cy{});
  // A stored note is taken over: its warehouse, client and lines; it always continues
  // as a dispatch on consignment.
  bool nal = in.lineNalOtp;
  if (in.wremNom > 0) {
    if (!zagrWrem(in.wremNom)) {
      Nakl.lines.clear();
      unload();
      return;
    }
    nal = false;
  }
  // 6.-7. The kind of the dispatch.
  g.TekOper = nal ? 111 : 10;
  // 8. The recipient; below code 1 the production card, which gets no discounts.
  float skidka = 0;
  if (g.TekKli < 1) {
    KartKli = rec::Kontragent{};
    KartKli.NazKr = "Производство";
    KartKli.NazPoln = "Производство";
    KartKli.Adres = " ";
    KartKli.BezSkidG = true;
    KartKli.BezSkidR = true;
  } else if (!step([&] {
               auto card = parties::readKontr(parties::Party::Client, g.TekKli);
               if (!card) throw base::VbError(63);
               KartKli = *card;
               if (!KartKli.BezSkidG.isTrue()) skidka = parties::SkidkaNak(KartKli);
             })) {
    beep();
  }
  // 9. The one-time discount steps, for the posting.
  if (!KartKli.BezSkidR.isTrue())
    if (!step([&] {
          for (const rec::SkidPorog& s :
               fs::RecordFile<rec::SkidPorog>(parties::skidFile(parties::SkidTable::R)).readAll())
            if (s.Nom > 0) TabSkidR.push_back(s);
        }))
      beep();
  // 10. The cumulative discount offer.
  if (skidka > 0) {
    const std::string pct = base::format(skidka, "0.0");
    if (ui::msgBox("По результатам работы за прошлый месяц клиенту " + base::trim(KartKli.NazKr) + " положена скидка " +
                       pct + " %.\rПредоставить?",
                   ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") == ui::MsgResult::Yes)
      txtProc.setText("-" + pct);
  }
  // 11. Suppliers, with the production entry 0.
  if (!step([&] {
        MasPost = parties::loadKontr(parties::Party::Supplier);
        MasPost.insert(MasPost.begin(), rec::Kontragent{});
      }))
    beep();
  if (MasPost.empty()) MasPost.resize(1);
  MasPost[0].NazKr = "Производство";
  MasPost[0].NazPoln = "Производство";
  MasPost[0].Adres = " ";
  // 12. The caption.
  setCaption("ОТПУСК ТОВАРОВ со склада № " + std::to_string(SklOtp) + " КОМУ: " + base::trim(KartKli.NazKr) +
             (g.TekOper == 111 ? " за наличный расчет" : " на реализацию"));
  // 13. Groups; choosing "all groups" fills the categories and the list.
  if (!step([&] {
        goods::GrKat gk;
        gk.loadGrup();
        MasGrup = std::move(gk.SpisGrup);
        std::vector<ui::ListLike::Line> rows;
        for (std::size_t i = 1; i < MasGrup.size(); ++i)
          rows.push_back({base::fitWidth(MasGrup[i].Naz, goods::kGrupNazLen), static_cast<std::int32_t>(i)});
        cboGrup.addItems(std::move(rows));
      }))
    beep();
  const int all = cboGrup.addItem(kVseGrup);
  cboGrup.setItemData(all, 0);
  cboGrup.setListIndex(all);
  // 14. The first row.
  if (List1.listCount() > 0) List1.setListIndex(0);
  // 15. The batch panel as it was last left.
  if (pravoPrDoc() && operations::ReadMem(rec::NomMem::PanPart) == -1) cmdPanTow_Click();
  renderGrid();
  showItog();
}

void frmOtpuskTow::queryUnload(bool& cancel, ui::CloseReason reason) {
  if (reason == ui::CloseReason::ControlMenu && Nakl.KolStrok() > 0) cancel = true;
}

// ---------------------------------------------------------------------------
// The batch list

std::vector<ui::ListLike::Line> frmOtpuskTow::listRows() const {
  std::vector<ui::ListLike::Line> rows;
  for (std::size_t b = 1; b < MasPartij.size(); ++b) {
    const rec::Partija& p = MasPartij[b];
    if (p.Skl != SklOtp || p.Ostatok <= Cy{}) continue;
    if (FiltrGrup != 0 || FiltrKat != 0) {
      const rec::Towar* t = tow(p.Tow);
      const std::int16_t k = t ? t->Kat : 0;
      if (FiltrKat != 0 && k != FiltrKat) continue;
      if (FiltrGrup != 0) {
        const rec::TowKat* kk = kat(k);
        if (!kk || kk->Grup != FiltrGrup) continue;
      }
    }
    rows.push_back({rowText(p), static_cast<std::int32_t>(b)});
  }
  return rows;
}

void frmOtpuskTow::Zagruz1() {
  ui::Application& a = ui::app();
  List1.clear();
  a.setMousePointer(ui::Pointer::Hourglass);
  try {
    List1.addItems(listRows());
  } catch (const ui::ProgramEnd&) {
    throw;
  } catch (const std::exception& e) {
    ui::msgBox(std::string("Ошибка в модуле 'Отпуск товаров'(Zagruz1): ") + e.what() + " Сообщите программисту!");
  }
  a.setMousePointer(ui::Pointer::Default);
  cmdZen.setCaption(kNachatOtbor);
  txtOtborZen.setVisible(true);
  labCount.setCaption(std::to_string(List1.listCount()));
}

void frmOtpuskTow::ZagrKat() {
  step([&] {
    cboKat.clear();
    std::vector<ui::ListLike::Line> rows;
    for (std::size_t c = 1; c < MasKat.size(); ++c)
      if (FiltrGrup == 0 || MasKat[c].Grup == FiltrGrup)
        rows.push_back({base::fitWidth(MasKat[c].Naz, goods::kKatNazLen), static_cast<std::int32_t>(c)});
    cboKat.addItems(std::move(rows));
  });
  const int all = cboKat.addItem(kVseKat);
  cboKat.setItemData(all, 0);
  cboKat.setListIndex(all);
}

void frmOtpuskTow::cboGrup_Click() {
  if (cboGrup.listIndex() < 0) return;
  FiltrGrup = static_cast<std::int16_t>(cboGrup.itemData(cboGrup.listIndex()));
  ZagrKat();
}

void frmOtpuskTow::cboKat_Click() {
  if (cboKat.listIndex() < 0) return;
  FiltrKat = static_cast<std::int16_t>(cboKat.itemData(cboKat.listIndex()));
  Zagruz1();
}

void frmOtpuskTow::showDetails(std::int32_t kod) {
  const rec::Partija* p = part(kod);
  if (!p) return;
  step([&] {
    const rec::Towar* t = tow(p->Tow);
    const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
    Label2[8].setCaption(base::trim(k ? k->Naz : std::string()) + "\r" + base::trim(t ? t->Naz : std::string()));
    Label2[11].setCaption(std::to_string(p->Tow));
    Label2[10].setCaption(std::to_string(p->Kod));
    Label2[4].setCaption(fmt(p->Rezerv, "0.###"));
    const rec::Kontragent* post =
        p->Post >= 0 && static_cast<std::size_t>(p->Post) < MasPost.size() ? &MasPost[static_cast<std::size_t>(p->Post)]
                                                                          : nullptr;
    Label2[5].setCaption(" " + base::trim(post ? post->NazKr : std::string()));
    Label2[2].setCaption(fmt(p->ZenPrix, "0.00##"));
    if (p->KursPrix != 0) labZenPrixWal.setCaption(base::format(p->ZenPrix.toDouble() / p->KursPrix, "0.00"));
    Label2[3].setCaption(fmt(p->KolPrix, "0.###"));
    Label2[1].setCaption(base::formatDate(p->DataPrix, "dd-mm-yyyy"));
    Label2[12].setCaption(core::forms::moneyText(p->ZenOtp));
    labZenOtpWal.setCaption(base::format(p->ZenOtpWal, "0.00"));
    Label2[7].setCaption(fmt(p->Ostatok, "0.###"));
    Label2[6].setCaption(p->DataOtp > 0 ? base::formatDate(p->DataOtp, "dd-mm-yyyy") : std::string());
    const Cy kurs = round2(Cy::tryFromDouble(static_cast<double>(p->ZenOtpWal) * rate()).value_or(Cy{}));
    labZenKurs.setCaption(fmt(kurs, "0.00"));
    labStel.setCaption(std::to_string(p->Stel));
    labPol.setCaption(std::to_string(p->Pol));
    labMest.setCaption(std::to_string(p->Mest));
  });
  chkPoKursu_Click();
}

void frmOtpuskTow::chkPoKursu_Click() {
  const rec::Partija* p = part(TekPart);
  if (!p || p->ZenPrix == Cy{}) return;
  double base = p->ZenOtp.toDouble();
  if (chkPoKursu.checked())
    base = round2(Cy::tryFromDouble(static_cast<double>(p->ZenOtpWal) * rate()).value_or(Cy{})).toDouble();
  const auto v = Cy::tryFromDouble(base / p->ZenPrix.toDouble() * 100 - 100);
  if (!v) return;
  const Cy proc = rec::OkrugCy(*v, 1);
  procNac_ = proc.toDouble();
  labProc.setCaption(fmt(proc, "0.0"));
}

void frmOtpuskTow::List1_Click() {
  if (List1.listIndex() < 0) return;
  TekPart = List1.itemData(List1.listIndex());
  showDetails(TekPart);
}

void frmOtpuskTow::List1_KeyPress(int& keyAscii) {
  if (keyAscii == ui::Key::Enter) {
    if (List1.listIndex() >= 0) {
      PrRed = false;
      PokazPart();
    }
    return;
  }
  if (keyAscii >= '0' && keyAscii <= '9') {
    const char digit = static_cast<char>(keyAscii);
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    txtFind.setSelStart(1);
    return;
  }
  const char32_t key = base::lower(static_cast<char32_t>(keyAscii));
  for (int i = 0; i < List1.listCount(); ++i) {
    const std::u32string s = base::toU32(List1.list(i));
    if (!s.empty() && base::lower(s[0]) == key) {
      List1.setListIndex(i);
      return;
    }
  }
}

void frmOtpuskTow::cmdWybTow_Click() {
  if (List1.listIndex() >= 0) TekPart = List1.itemData(List1.listIndex());
  if (TekPart <= 0) return;
  PrRed = false;
  PokazPart();
}

void frmOtpuskTow::Grid_Click() {
  const int r = Grid.row();
  if (r < 1 || r > Nakl.KolStrok()) return;
  step([&] { Grid.setCol(1); });
  const std::int32_t b = Nakl.lines[static_cast<std::size_t>(r - 1)].Part;
  if (b == 0) return;
  TekPart = b;
  showDetails(b);
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == b) {
      List1.setListIndex(i);
      break;
    }
}

void frmOtpuskTow::Grid_DblClick() {
  const int r = Grid.row();
  if (r < 1 || r > Nakl.KolStrok()) return;
  const std::int32_t b = Nakl.lines[static_cast<std::size_t>(r - 1)].Part;
  if (b == 0) return;
  TekPart = b;
  editRow_ = r;
  PrRed = true;
  PokazPart();
}

void frmOtpuskTow::cmdPanTow_Click() {
  const bool expand = cmdPanTow.caption() == "<>";
  const int d = expand ? kPanTowGrow : -kPanTowGrow;
  cmdPanTow.setCaption(expand ? "><" : "<>");
  panTow.setHeight(panTow.height() + d);
  Label5.setTop(Label5.top() + d);
  Grid.setTop(Grid.top() + d);
  Grid.setHeight(Grid.height() - d);
  step([&] { operations::WriteMem(rec::NomMem::PanPart, expand); });
}

void frmOtpuskTow::cmdHelp_Click() {
  ui::msgBox(
      "- Для отпуска товара сделайте двойной щелчок в списке на нужной строке или нажмите кнопку 'Отпустить'.\r"
      "- При изменении отпускной цены товаров по окончании отпуска автоматически будет создан акт переоценки.\r"
      "- Оформляйте отпуск тары в накладной последней (после товаров).",
      ui::Buttons::Ok, ui::Icon::Info, "Дополнительная информация");
}

void frmOtpuskTow::refreshSelectedRow(std::int32_t kod) {
  const int i = List1.listIndex();
  const rec::Partija* p = part(kod);
  if (i < 0 || !p || List1.itemData(i) != kod) return;
  List1.setList(i, base::left(List1.list(i), kNameWidth) +
                       base::left(base::padLeft(fmt(freeOf(*p), "0.###"), kQtyWidth), kQtyWidth));
}

void frmOtpuskTow::replaceRow(std::int32_t kod) {
  const rec::Partija* p = part(kod);
  int at = -1;
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == kod) {
      at = i;
      break;
    }
  if (at >= 0) List1.removeItem(at);
  if (p && p->Skl == SklOtp && p->Ostatok > Cy{}) {
    const int i = List1.addItem(rowText(*p));
    List1.setItemData(i, kod);
    List1.setListIndex(i);
  }
  labCount.setCaption(std::to_string(List1.listCount()));
}

bool frmOtpuskTow::sameBatch(const rec::Partija& fresh, std::int32_t expectedTow) {
  if (fresh.Tow == expectedTow && fresh.Skl == SklOtp) return true;
  ensureBatch(TekPart);
  MasPartij[static_cast<std::size_t>(TekPart)] = fresh;
  replaceRow(TekPart);
  showDetails(TekPart);
  ui::msgBox("В партии № " + std::to_string(TekPart) +
                 " теперь другой товар или другой склад. Строка списка обновлена, выберите товар снова.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return false;
}

// ---------------------------------------------------------------------------
// Search, sort and the price filter

bool frmOtpuskTow::FindNaz(int start) {
  const std::string what = base::lcase(txtFind.text());
  const int n = List1.listCount();
  auto test = [&](int i) { return base::lcase(List1.list(i)).find(what) != std::string::npos; };
  for (int i = start; i < n; ++i)
    if (test(i)) {
      List1.setListIndex(i);
      return true;
    }
  if (start > 0)
    for (int i = 0; i < std::min(start, n); ++i)
      if (test(i)) {
        List1.setListIndex(i);
        return true;
      }
  beep();
  return false;
}

bool frmOtpuskTow::FindPart() {
  const std::int32_t kod = static_cast<std::int32_t>(base::val(txtFind.text()));
  for (int i = 0; i < List1.listCount() && kod != 0; ++i)
    if (List1.itemData(i) == kod) {
      List1.setListIndex(i);
      return true;
    }
  beep();
  return false;
}

bool frmOtpuskTow::FindKodTow(int start) {
  const double kod = base::val(txtFind.text());
  const int n = List1.listCount();
  auto test = [&](int i) {
    const rec::Partija* p = part(List1.itemData(i));
    return p && kod != 0 && p->Tow == kod;
  };
  for (int i = start; i < n; ++i)
    if (test(i)) {
      List1.setListIndex(i);
      return true;
    }
  if (start > 0)
    for (int i = 0; i < std::min(start, n); ++i)
      if (test(i)) {
        List1.setListIndex(i);
        return true;
      }
  beep();
  return false;
}

void frmOtpuskTow::cmdFind_Click() {
  const int start = List1.listIndex() + 1;
  if (optFindPart.value())
    FindPart();
  else if (optFindKodTow.value())
    FindKodTow(start);
  else
    FindNaz(start);
}

void frmOtpuskTow::formKeyDown(int& keyCode, int /*shift*/) {
  auto searchBy = [this](ui::OptionButton& o) {
    o.setValue(true);
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
  };
  switch (keyCode) {
    case ui::Key::F2: searchBy(optFindNaz); break;
    case ui::Key::F3: searchBy(optFindPart); break;
    case ui::Key::F4: searchBy(optFindKodTow); break;
    case ui::Key::F5:
      cmdFind_Click();
      core::forms::tryFocus(List1);
      break;
    default: break;
  }
}

void frmOtpuskTow::cmdSort_Click() {
  if (List1.listIndex() >= 0) sortKod_ = List1.itemData(List1.listIndex());
  if (VidSort == 1) {
    VidSort = 2;
    cmdSort.setCaption(kSortNaz);
  } else {
    VidSort = 1;
    cmdSort.setCaption(kSortKat);
  }
  Zagruz1();
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == sortKod_) {
      List1.setListIndex(i);
      break;
    }
  if (List1.listCount() > 0) core::forms::tryFocus(List1);
}

void frmOtpuskTow::cmdZen_Click() {
  const Cy zen = tagCy(txtOtborZen);
  if (zen <= Cy{}) {
    Zagruz1();
    return;
  }
  ui::Application& a = ui::app();
  a.setMousePointer(ui::Pointer::Hourglass);
  for (int i = List1.listCount() - 1; i >= 0; --i) {
    const rec::Partija* p = part(List1.itemData(i));
    if (!p || p->ZenOtp != zen) List1.removeItem(i);
  }
  if (List1.listCount() > 0) {
    List1.setListIndex(0);
    core::forms::tryFocus(List1);
  }
  a.setMousePointer(ui::Pointer::Default);
  txtOtborZen.setText("");
  txtOtborZen.setVisible(false);
  cmdZen.setCaption(kVesSpisok);
  labCount.setCaption(std::to_string(List1.listCount()));
}

// ---------------------------------------------------------------------------
// The quantity panel

void frmOtpuskTow::PokazPart() {
  const std::int32_t b = TekPart;
  if (b <= 0) return;
  ensureBatch(b);
  const OtpStr* line = nullptr;
  if (PrRed) {
    if (editRow_ < 1 || editRow_ > Nakl.KolStrok()) return;
    line = &Nakl.lines[static_cast<std::size_t>(editRow_ - 1)];
  }
  // 1. The batch read afresh, without the lock; it must still be the batch of the row.
  rec::Partija fresh = MasPartij[static_cast<std::size_t>(b)];
  const std::int32_t expectedTow = line ? line->Tow : fresh.Tow;
  bool read = step([&] { fresh = stockFile().read(b); });
  if (read && !sameBatch(fresh, expectedTow)) return;
  MasPartij[static_cast<std::size_t>(b)] = fresh;
  showDetails(b);
  const Cy svob = freeOf(fresh);
  // 2. A new line needs something free.
  if (!PrRed) {
    refreshSelectedRow(b);
    cmdDelTowNakl.setVisible(false);
    if (svob < kMin) {
      beep();
      return;
    }
  } else {
    cmdDelTowNakl.setVisible(true);
  }
  const rec::Towar* t = tow(fresh.Tow);
  const Cy upak = t ? t->KolUpak : Cy{};
  // 3. The panel's labels.
  step([&] {
    Label2[4].setCaption(fmt(fresh.Rezerv, "0.###"));
    panOtpusk.setCaption(lineName(fresh));
    Label2[14].setCaption(fmt(fresh.ZenOtp, "0.00##"));
    Label2[15].setCaption(core::forms::moneyText(upak));
  });
  // 4. The client price.
  step([&] {
    if (PrRed) {
      txtZen2.setText(core::forms::moneyText(round2(line->Zen)));
      return;
    }
    const double pct = tagValue(txtProc);
    if (chkPoKursu.checked()) {
      const double zenKurs = rate() * static_cast<double>(fresh.ZenOtpWal);
      const Cy zen = round2(Cy::fromDouble(zenKurs + zenKurs * pct / 100));
      txtZen2.setText(fmt(zen, "0.00"));
      return;
    }
    const Cy zen = round2(fresh.ZenOtp + Cy::fromDouble(fresh.ZenOtp.toDouble() * pct / 100));
    txtZen2.setText(fmt(zen, "0.##"));
    if (tagCy(txtZen2) < fresh.ZenOtp && procNac_ && *procNac_ < procMin()) {
      if (!FlagNacen) {
        FlagNacen = true;
        ui::msgBox(nacenWarning(), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      }
      txtZen2.setText(core::forms::moneyText(fresh.ZenOtp));
      PravoPereoc = false;
    } else {
      PravoPereoc = true;
    }
  });
  // 5. The quantity.
  step([&] {
    if (PrRed) {
      txtKol.setText(core::forms::moneyText(line->Kol));
      labKol1.setCaption(fmt(svob + line->Kol, "0.###"));
    } else {
      labKol1.setCaption(fmt(svob, "0.###"));
      txtKolUp.setText("");
      txtKol.setText("");
    }
  });
  updateOk();
  // 6. In front.
  panOtpusk.zorder(0);
  Panel3D4.setEnabled(false);
  // 7. The focus.
  if (upak <= Cy{}) {
    txtKolUp.setEnabled(false);
    core::forms::tryFocus(txtKol);
  } else {
    txtKolUp.setEnabled(true);
    const double d = base::roundHalfEven(upak.toDouble(), 0);
    const double n = base::roundHalfEven(svob.toDouble(), 0);
    if (d == 0 || std::floor(n / d) >= 1)
      core::forms::tryFocus(txtKolUp);
    else
      core::forms::tryFocus(txtKol);
  }
}

void frmOtpuskTow::updateOk() {
  const Cy sum = round2(mul(tagCy(txtKol), tagCy(txtZen2)));
  labSum1.setCaption(fmt(sum, "#,##0.00"));
  cmdSavPrin.setEnabled(sum > Cy{});
}

void frmOtpuskTow::txtKolUp_Change() {
  const std::string f = core::FiltrNum(txtKolUp, 0);
  if (f != txtKolUp.text()) {
    txtKolUp.setText(f);
    return;
  }
  const rec::Partija* p = part(TekPart);
  const rec::Towar* t = p ? tow(p->Tow) : nullptr;
  const Cy upak = t ? t->KolUpak : Cy{};
  const double packs = std::floor(tagValue(txtKolUp));
  if (upak > Cy{}) {
    const double d = base::roundHalfEven(upak.toDouble(), 0);
    const double n = base::roundHalfEven(p ? freeOf(*p).toDouble() : 0.0, 0);
    if (d == 0) {
      beep();
    } else {
      const double most = std::floor(n / d);
      if (packs > most) {
        beep();
        txtKolUp.setText(base::format(most, "0"));
        return;
      }
    }
  } else {
    txtKolUp.setText("0");
  }
  const Cy q = upak > Cy{} ? mul(upak, Cy::tryFromDouble(packs).value_or(Cy{})) : Cy{};
  txtKol.setText(core::forms::moneyText(q));
}

void frmOtpuskTow::txtKol_Change() {
  const std::string f = core::FiltrNum(txtKol, 3);
  if (f != txtKol.text()) {
    txtKol.setText(f);
    return;
  }
  const rec::Partija* p = part(TekPart);
  Cy own;
  if (PrRed && editRow_ >= 1 && editRow_ <= Nakl.KolStrok()) own = Nakl.lines[static_cast<std::size_t>(editRow_ - 1)].Kol;
  const Cy most = (p ? freeOf(*p) : Cy{}) + own;
  if (tagCy(txtKol) > most) {
    beep();
    txtKol.setText(core::forms::moneyText(most));
    return;
  }
  updateOk();
}

void frmOtpuskTow::txtProc_Change() {
  const std::string f = core::FiltrNum(txtProc, 1);
  if (f != txtProc.text()) {
    txtProc.setText(f);
    return;
  }
  const double pct = tagValue(txtProc);
  // A discount of 100 % or more would make the price nil or negative.
  if (pct <= -100) {
    beep();
    txtProc.setText(base::format(-99.9, "0.0"));
    return;
  }
  const rec::Partija* p = part(TekPart);
  if (!p) return;
  step([&] {
    Cy zen;
    if (chkPoKursu.checked()) {
      const double zenKurs = rate() * static_cast<double>(p->ZenOtpWal);
      zen = round2(Cy::fromDouble(zenKurs + pct * zenKurs / 100));
    } else {
      zen = round2(p->ZenOtp + Cy::fromDouble(p->ZenOtp.toDouble() * pct / 100));
    }
    txtZen2.setText(fmt(zen, "0.00"));
  });
}

void frmOtpuskTow::txtZen2_Change() {
  const std::string f = core::FiltrNum(txtZen2, 2);
  if (f != txtZen2.text()) {
    txtZen2.setText(f);
    return;
  }
  updateOk();
}

void frmOtpuskTow::txtZen2_GotFocus() {
  if (pravoOper()) {
    if (PravoPereoc) {
      txtZen2.selectAll();
      updateOk();
    } else {
      beep();
      core::forms::tryFocus(cmdSavPrin.enabled() ? static_cast<ui::Control&>(cmdSavPrin) : txtKol);
    }
    return;
  }
  if (cmdSavPrin.enabled()) {
    core::forms::tryFocus(cmdSavPrin);
  } else {
    beep();
    core::forms::tryFocus(txtKol);
  }
}

void frmOtpuskTow::txtProc_GotFocus() {
  if (pravoOper()) return;
  beep();
  core::forms::tryFocus(txtKol);
}

void frmOtpuskTow::txtProc_LostFocus() {
  if (tagValue(txtProc) < 0) ui::msgBox(nacenWarning(), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

void frmOtpuskTow::hidePanel() {
  cmdSavPrin.setEnabled(false);
  panOtpusk.zorder(1);
  Panel3D4.setEnabled(true);
}

void frmOtpuskTow::cmdSavPrin_Click() {
  if (PrRed)
    EditLine(editRow_);
  else
    OtlogTow();
  hidePanel();
  ui::app().doEvents();
  core::forms::tryFocus(List1);
}

void frmOtpuskTow::cmdCancelSav_Click() {
  hidePanel();
  core::forms::tryFocus(List1);
}

// ---------------------------------------------------------------------------
// The waybill

void frmOtpuskTow::renderGrid() {
  step([&] {
    const int n = Nakl.KolStrok();
    Grid.setRows(std::max(2, n + 1));
    if (n == 0) {
      for (int c = 0; c < 7; ++c) Grid.setCell(1, c, "");
      return;
    }
    for (int r = 1; r <= n; ++r) {
      const OtpStr& s = Nakl.lines[static_cast<std::size_t>(r - 1)];
      Grid.setCell(r, 0, std::to_string(r));
      Grid.setCell(r, 1, std::to_string(s.Part));
      Grid.setCell(r, 2, s.Naz);
      Grid.setCell(r, 3, fmt(s.Kol, "0.###"));
      // A line taken over from a stored note shows its price with four decimals and its
      // sum unrounded.
      Grid.setCell(r, 4, fmt(s.Zen, s.Wrem ? "0.####" : "0.##"));
      Grid.setCell(r, 5, s.Wrem ? fmt(mul(s.Zen, s.Kol), "0.####") : fmt(s.Sum, "0.##"));
      Grid.setCell(r, 6, std::to_string(s.Tow));
      Grid.setRowHeight(r, kRowHeight);
    }
  });
}

void frmOtpuskTow::showItog() { labSumOtp.setCaption(fmt(Itog[2], "#,##0.00")); }

namespace {

bool badLine(Cy q, Cy p) {
  if (q >= kMin && p >= Cy{}) return false;
  ui::msgBox("Количество должно быть не меньше 0,001, а цена не может быть отрицательной!", ui::Buttons::Ok,
             ui::Icon::Warning, "Внимание!");
  return true;
}

// The price of a line after the minimum-markup rule: a discount on a batch whose markup
// is below the minimum becomes the batch sale price.
Cy priceAfterRule(Cy p, const rec::Partija& b, const std::optional<double>& procNac) {
  if (p < b.ZenOtp && procNac && *procNac < procMin()) {
    ui::msgBox(frmOtpuskTow::nacenWarning(), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return b.ZenOtp;
  }
  return p;
}

void reportFailure(const std::string& reason) { core::forms::reportSaveFailure("резерв товара", reason); }

}  // namespace

bool frmOtpuskTow::OtlogTow() {
  const std::int32_t b = TekPart;
  if (b <= 0) return false;
  ensureBatch(b);
  Cy q = rec::OkrugCy(tagCy(txtKol), 3);
  Cy p = tagCy(txtZen2);
  if (badLine(q, p)) return false;
  p = priceAfterRule(p, MasPartij[static_cast<std::size_t>(b)], procNac_);
  const std::int32_t expectedTow = MasPartij[static_cast<std::size_t>(b)].Tow;

  core::PostingLock lock;
  if (!lock.take()) return false;
  rec::Partija fresh;
  try {
    const auto file = stockFile();
    fresh = file.read(b);
    if (fresh.Tow != expectedTow || fresh.Skl != SklOtp) {
      lock.abandon();
      sameBatch(fresh, expectedTow);
      return false;
    }
    if (fresh.Rezerv >= fresh.Ostatok) {
      lock.abandon();
      MasPartij[static_cast<std::size_t>(b)] = fresh;
      refreshSelectedRow(b);
      ui::msgBox(kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      return false;
    }
    if (q + fresh.Rezerv > fresh.Ostatok) {
      const Cy svob = freeOf(fresh);
      // Asked while the lock is held: the other workstations wait for the answer.
      if (ui::msgBox("Отпустить под остаток?", ui::Buttons::YesNo, ui::Icon::Question,
                     "Осталось только " + core::forms::moneyText(svob)) != ui::MsgResult::Yes) {
        lock.abandon();
        return false;
      }
      q = svob;
    }
    fresh.Rezerv = fresh.Rezerv + q;
    file.write(b, fresh);
    if (!core::ZapWrem(b, q)) {
      lock.abandon();
      reportFailure("");
      return false;
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    reportFailure(e.what());
    return false;
  }
  if (!lock.release()) {
    reportFailure(lock.error());
    return false;
  }
  MasPartij[static_cast<std::size_t>(b)] = fresh;
  KolOtlog[static_cast<std::size_t>(b)] += q;
  auto it = std::find_if(Nakl.lines.begin(), Nakl.lines.end(),
                         [&](const OtpStr& s) { return s.Part == b && s.Zen == p; });
  if (it == Nakl.lines.end()) {
    Nakl.lines.push_back({b, fresh.Tow, lineName(fresh), q, p, round2(mul(p, q))});
  } else {
    it->Kol += q;
    it->Sum = round2(mul(p, it->Kol));
  }
  Itog[1] += round2(mul(q, fresh.ZenPrix));
  Itog[2] += round2(mul(q, p));
  Itog[3] += round2(mul(q, fresh.ZenOtp));
  renderGrid();
  showItog();
  step([&] {
    Label2[6].setCaption(fresh.DataOtp > 0 ? base::formatDate(fresh.DataOtp, "dd-mm-yyyy") : std::string());
    Label2[7].setCaption(fmt(fresh.Ostatok, "0.###"));
    Label2[4].setCaption(fmt(fresh.Rezerv, "0.###"));
  });
  refreshSelectedRow(b);
  cmdEndOtp.setEnabled(true);
  return true;
}

bool frmOtpuskTow::EditLine(int row) {
  if (row < 1 || row > Nakl.KolStrok()) return false;
  OtpStr& line = Nakl.lines[static_cast<std::size_t>(row - 1)];
  const std::int32_t b = line.Part;
  ensureBatch(b);
  Cy q = rec::OkrugCy(tagCy(txtKol), 3);
  Cy p = tagCy(txtZen2);
  if (badLine(q, p)) return false;
  p = priceAfterRule(p, MasPartij[static_cast<std::size_t>(b)], procNac_);
  const Cy qOld = line.Kol;

  // One hold: the old quantity is given back and the new one taken in the same write.
  core::PostingLock lock;
  if (!lock.take()) return false;
  rec::Partija fresh;
  try {
    const auto file = stockFile();
    fresh = file.read(b);
    if (fresh.Tow != line.Tow || fresh.Skl != SklOtp) {
      lock.abandon();
      sameBatch(fresh, line.Tow);
      return false;
    }
    const Cy others = std::max(Cy{}, fresh.Rezerv - qOld);
    const Cy avail = fresh.Ostatok - others;
    if (q > avail) {
      if (avail < kMin) {
        lock.abandon();
        ui::msgBox(kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
        return false;
      }
      if (ui::msgBox("Отпустить под остаток?", ui::Buttons::YesNo, ui::Icon::Question,
                     "Осталось только " + core::forms::moneyText(avail)) != ui::MsgResult::Yes) {
        lock.abandon();
        return false;
      }
      q = avail;
    }
    fresh.Rezerv = others + q;
    if (fresh.Rezerv < kMin) fresh.Rezerv = Cy{};
    file.write(b, fresh);
    if (!core::ZapWrem(b, -qOld) || !core::ZapWrem(b, q)) {
      lock.abandon();
      reportFailure("");
      return false;
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    reportFailure(e.what());
    return false;
  }
  if (!lock.release()) {
    reportFailure(lock.error());
    return false;
  }
  MasPartij[static_cast<std::size_t>(b)] = fresh;
  Cy& otl = KolOtlog[static_cast<std::size_t>(b)];
  otl = otl - qOld + q;
  if (otl < kMin) otl = Cy{};
  Itog[1] += round2(mul(q, fresh.ZenPrix)) - round2(mul(qOld, fresh.ZenPrix));
  Itog[2] += round2(mul(q, p)) - round2(mul(qOld, line.Zen));
  Itog[3] += round2(mul(q, fresh.ZenOtp)) - round2(mul(qOld, fresh.ZenOtp));
  line.Kol = q;
  line.Zen = p;
  line.Sum = round2(mul(p, q));
  renderGrid();
  showItog();
  step([&] {
    Label2[7].setCaption(fmt(fresh.Ostatok, "0.###"));
    Label2[4].setCaption(fmt(fresh.Rezerv, "0.###"));
  });
  refreshSelectedRow(b);
  return true;
}

bool frmOtpuskTow::OtmOtlog(int row) {
  if (row < 1 || row > Nakl.KolStrok()) return false;
  const OtpStr line = Nakl.lines[static_cast<std::size_t>(row - 1)];
  const std::int32_t b = line.Part;
  ensureBatch(b);
  core::PostingLock lock;
  if (!lock.take()) return false;
  rec::Partija fresh;
  try {
    const auto file = stockFile();
    fresh = file.read(b);
    fresh.Rezerv = fresh.Rezerv - line.Kol;
    if (fresh.Rezerv < kMin) fresh.Rezerv = Cy{};
    file.write(b, fresh);
    if (!core::ZapWrem(b, -line.Kol)) {
      lock.abandon();
      reportFailure("");
      return false;
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    reportFailure(e.what());
    return false;
  }
  if (!lock.release()) {
    reportFailure(lock.error());
    return false;
  }
  MasPartij[static_cast<std::size_t>(b)] = fresh;
  Cy& otl = KolOtlog[static_cast<std::size_t>(b)];
  otl -= line.Kol;
  if (otl < kMin) otl = Cy{};
  Itog[1] -= round2(mul(fresh.ZenPrix, line.Kol));
  Itog[2] -= round2(mul(line.Kol, line.Zen));
  Itog[3] -= round2(mul(fresh.ZenOtp, line.Kol));
  showItog();
  refreshSelectedRow(b);
  return true;
}

void frmOtpuskTow::cmdDelTowNakl_Click() {
  if (ui::msgBox("Удалить этот товар из накладной?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  // The row goes only once its release is written.
  if (OtmOtlog(editRow_)) {
    Nakl.lines.erase(Nakl.lines.begin() + (editRow_ - 1));
    if (Nakl.KolStrok() == 0) cmdEndOtp.setEnabled(false);
    renderGrid();
  }
  panOtpusk.zorder(1);
  Panel3D4.setEnabled(true);
}

void frmOtpuskTow::cmdCancelOtp_Click() {
  if (Nakl.KolStrok() > 0) {
    const std::string text =
        PrWrem ? "Временная накладная будет удалена! Чтобы ее сохранить - закончите отпуск с сохранением временной "
                 "накладной!\rВыйти без сохранения?"
               : "Вы хотите прекратить отпуск товаров и выйти без сохранения накладной?";
    if (ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes) return;
  }
  // Every line given back and the journal settled in one hold.
  core::PostingLock lock;
  if (!lock.take()) return;
  try {
    std::map<std::int32_t, Cy> perBatch;
    for (const OtpStr& s : Nakl.lines) perBatch[s.Part] += s.Kol;
    const auto file = stockFile();
    for (const auto& [b, q] : perBatch) {
      if (b <= 0) continue;
      rec::Partija r = file.read(b);
      r.Rezerv = r.Rezerv - q;
      if (r.Rezerv < kMin) r.Rezerv = Cy{};
      file.write(b, r);
    }
    core::SettleWrem();
  } catch (const base::VbError& e) {
    lock.abandon();
    core::forms::reportSaveFailure("отказ от накладной", e.what());
    return;
  }
  if (!lock.release()) {
    core::forms::reportSaveFailure("отказ от накладной", lock.error());
    return;
  }
  Nakl.lines.clear();
  std::fill(KolOtlog.begin(), KolOtlog.end(), Cy{});
  unload();
  ui::app().doEvents();
}

}  // namespace dispatch
