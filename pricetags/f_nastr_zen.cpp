/*
 * Lets the user edit the price-tag settings beside a sample tag that follows the controls. Loading
 * picks the sample's entry by the index held in paramZen() and puts the stored record into the
 * controls. RisObrazec() then draws from the controls and not from the record, so unsaved changes
 * can be seen. Saving builds a new record from the controls and hands it over with the record as
 * it was read; the window closes only once the new one is stored.
 */
#include "pricetags/f_nastr_zen.h"

#include <array>
#include <cmath>

#include "core/forms/common.h"
#include "core/shared.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "pricetags/konfig.h"
#include "pricetags/param_zen.h"
#include "pricetags/shape.h"
#include "pricetags/zennik_print.h"
#include "printing/word/obmen_word.h"

namespace pricetags {
namespace {

using core::forms::trySilently;

constexpr char kFont[] = "Arial Cyr";
constexpr const char* kItems[9] = {"Наименование предприятия", "Категория товара", "Наименование товара",
                                   "Страна", "Цена товара", "Код партии", "Код товара", "Поставщик", "Документ"};
// Sizes the boxes start with; showSettings() replaces them with the stored ones on loading.
constexpr const char* kSizes[7] = {"9", "16", "16", "11", "36", "6", "6"};
// The item box each line's size, bold and underline boxes stand beside.
constexpr int kLineRow[7] = {0, 1, 2, 3, 4, 5, 7};

// A template so that it serves both the constant list entries and the writable working copy.
// Indexes 0 to 8 follow the order of kItems, Chk and Pech, so the three must be changed together;
// the index is not checked.
template <class Z>
auto& textOf(Z& z, int i) {
  decltype(&z.Predpr) t[10] = {&z.Predpr, &z.Kat, &z.Naz, &z.Stran, &z.Zena, &z.KodPart, &z.KodTow, &z.Post, &z.Dok, &z.EdIzm};
  return *t[i];
}

// The printing firm's national currency name.
std::string currencyName() {
  const auto& g = core::g();
  // Firms count from 1 here; an index below that or past the end gives an empty name.
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size())
    return base::trim(g.FirmRekw[static_cast<std::size_t>(g.TekFirm)].WalRub);
  return {};
}

}  // namespace

// The handlers are bound after layout(), so the starting values it sets cannot run them.
FNastrZen::FNastrZen() : ui::Form("fNastrZen") {
  layout();
  Load = [this] { formLoad(); };
  Activate = [this] { RisObrazec(); };
  cmdObn.Click = [this] { RisObrazec(); };
  chkOtst.Click = [this] { chkOtst_Click(); };
  HScroll1.Change = [this] { HScroll1_Change(); };
  // "Закрыть" saves the settings, so Esc does not press it: the window has no Esc.
  cmdSave.Click = [this] { cmdSave_Click(); };
  cmdEdit.Click = [this] { cmdEdit_Click(); };
}

// The nine item rows stand 420 twips apart from 300 down. Line controls find their row through
// kLineRow: the last line, index 6, takes row 7 and so y = 300 + 7 * 420 = 3240. The two country
// options straddle row 3, at 1440 and 1710.
void FNastrZen::layout() {
  setCaption("Настройка ценников");
  setBorder(ui::Border::FixedSingle);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(10800, 5760);
  // The items at the left, the country's source and the currency beside their items,
  // the printer font of each line at the right of the frame; the sample tag beside it.
  SSFrame1.move(120, 120, 7100, 4560);
  SSFrame1.setCaption("Печатать в ценнике:");
  for (int i = 0; i < 9; ++i) {
    Chk[i].move(120, 300 + i * 420, 2700, 300);
    Chk[i].setCaption(kItems[i]);
  }
  optStrana[0].move(2850, 300 + 3 * 420 - 120, 1950, 255);
  optStrana[0].setCaption("Из накладных");
  optStrana[0].setValue(true);
  optStrana[1].move(2850, 300 + 3 * 420 + 150, 1950, 255);
  optStrana[1].setCaption("Из сертификатов");
  chkUE.move(2850, 300 + 4 * 420, 1200, 300);
  chkUE.setCaption("В у.е.");
  Label1.move(4900, 60, 2100, 240);
  Label1.setCaption("Шрифт для принтера");
  for (int l = 0; l < 7; ++l) {
    const int y = 300 + kLineRow[l] * 420;
    Text1[l].move(4900, y, 420, 300);
    Text1[l].setText(kSizes[l]);
    chkBold[l].move(5380, y, 800, 300);
    chkBold[l].setCaption("Жирн");
    chkUnd[l].move(6200, y, 840, 300);
    chkUnd[l].setCaption("Черта");
  }
  Frame3D3.move(120, 4740, 7100, 900);
  Frame3D3.setCaption("Количество ценников на стандартном листе");
  chkOtst.move(120, 420, 1700, 300);
  chkOtst.setCaption("Отступ для сгиба ");
  Label2.move(1850, 300, 800, 225);
  Label2.setCaption("Колонок");
  labKol.move(1850, 540, 700, 260);
  HScroll1.setOrientation(ui::ScrollBar::Orientation::Horizontal);
  HScroll1.move(2700, 480, 1000, 260);
  HScroll1.setMin(1);
  HScroll1.setMax(8);
  HScroll1.setValue(2);
  Label3.move(3800, 300, 900, 225);
  Label3.setCaption("Ценников");
  labZen.move(3800, 540, 800, 260);
  cmdEdit.move(4900, 420, 1400, 375);
  cmdEdit.setCaption("Шаблон Word");
  cmdObn.move(7400, 120, 3255, 375);
  cmdObn.setCaption("Обновить образец ценника");
  Shape2.move(7460, 600, 3255, 2800);
  Shape2.setBackColor(0x808080);
  Picture2.move(7400, 540, 3255, 2800);
  Picture2.setBackColor(0xFFFFFF);
  cmdSave.move(7400, 5160, 3255, 420);
  cmdSave.setCaption("Закрыть");
  // The template editor is offered only while it is installed.
  cmdEdit.setEnabled(printing::companionAvailable("Morvane"));
}

// Obrazec is a copy because drawing clears and splits its texts, which must not reach the shared
// list. An index outside the list leaves it as it was constructed.
void FNastrZen::formLoad() {
  trySilently([&] { core::CenterForm(*this); });
  NomObrazec = paramZen();
  const auto& list = core::g().SpisZen;
  if (NomObrazec >= 0 && static_cast<std::size_t>(NomObrazec) < list.size())
    Obrazec = list[static_cast<std::size_t>(NomObrazec)];
  showSettings();
}

// Runs on loading and again after a refused save, when it overwrites what the user entered with
// the settings now stored.
void FNastrZen::showSettings() {
  Konfig = readKonfigZen();
  // Renewed at each showing, so a save repeated after a refusal is compared with the settings now
  // on the screen and not with the outdated ones.
  asRead_ = storedKonfigZen();
  for (int i = 0; i < 9; ++i) trySilently([&] { Chk[i].setValue(Konfig.Pech[static_cast<std::size_t>(i)].isTrue() ? 1 : 0); });
  for (int l = 0; l < 7; ++l) {
    const std::size_t L = static_cast<std::size_t>(l);
    // Sizes below 1 or above the limit are replaced; a size of 4 or less shows as 9.
    const std::int16_t razm = loadedSize(l, Konfig.Razm[L]);
    Konfig.Razm[L] = razm;
    // cmdSave_Click() takes the size from this box, so a loaded size of 3 is shown as 9 and saved
    // as 9.
    trySilently([&] { Text1[l].setText(razm <= 4 ? "9" : std::to_string(razm)); });
    trySilently([&] { chkBold[l].setValue(Konfig.Zhirn[L].v != 0 ? 1 : 0); });
    trySilently([&] { chkUnd[l].setValue(Konfig.Cherta[L].v != 0 ? 1 : 0); });
  }
  trySilently([&] { chkUE.setValue(Konfig.ZenaUe.v != 0 ? 1 : 0); });
  trySilently([&] { chkOtst.setValue(Konfig.Otstup.v != 0 ? 1 : 0); });
  trySilently([&] { optStrana[Konfig.StranaSert.v != 0 ? 1 : 0].setValue(true); });
  // The fold margin makes the sample 800 twips taller; chkOtst_Click() uses the same two heights.
  const ui::Twips h = Konfig.Otstup.isTrue() ? 3600 : 2800;
  Picture2.setHeight(h);
  Shape2.setHeight(h);
  if (Konfig.Kolonok < 1) Konfig.Kolonok = 1;
  trySilently([&] { HScroll1.setValue(Konfig.Kolonok); });  // above 8 refused: the bar keeps its value
  // Called directly so that both labels match the bar even if it refused the stored number of
  // columns.
  HScroll1_Change();
}

// Takes both values from the controls, so the bar and the fold box can share it.
void FNastrZen::HScroll1_Change() {
  labKol.setCaption(std::to_string(HScroll1.value()));
  labZen.setCaption(std::to_string(tagsPerSheet(HScroll1.value(), chkOtst.value() != 0)));
}

void FNastrZen::chkOtst_Click() {
  const ui::Twips h = chkOtst.value() != 0 ? 3600 : 2800;
  trySilently([&] {
    Picture2.setHeight(h);
    Shape2.setHeight(h);
  });
  HScroll1_Change();
  RisObrazec();
}

void FNastrZen::cmdSave_Click() {
  // Starting from the loaded record keeps the stored value of anything not replaced below, such as
  // a size whose text cannot be used.
  rec::KonfigZen k = Konfig;
  for (std::size_t i = 0; i < 9; ++i) k.Pech[i] = Chk[static_cast<int>(i)].value() != 0;
  for (int l = 0; l < 7; ++l) {
    const std::size_t L = static_cast<std::size_t>(l);
    k.Zhirn[L] = chkBold[l].value() != 0;
    k.Cherta[L] = chkUnd[l].value() != 0;
    trySilently([&] {
      const double v = std::nearbyint(base::val(Text1[l].text()));  // halves to the even one
      // The range is tested before the conversion, since casting a double that does not fit is
      // undefined: 10.5 becomes 10 and 11.5 becomes 12, while 40000 leaves the loaded size.
      if (v >= -32768 && v <= 32767) k.Razm[L] = static_cast<std::int16_t>(v);
    });
  }
  k.Otstup = chkOtst.value() != 0;
  k.ZenaUe = chkUE.value() != 0;
  k.StranaSert = optStrana[1].value();
  k.Kolonok = static_cast<std::int16_t>(HScroll1.value());
  // Written under the posting lock while the settings read as the window read them.
  const core::PostingOutcome out = storeKonfigZen(k, asRead_);
  if (out.notice) core::show(*out.notice);
  // Refused, the window shows the settings as they are now, for the change to be repeated
  // over them: "Закрыть" is its only way out.
  if (out.kind == core::PostingOutcome::Kind::Refused) {
    showSettings();
    RisObrazec();
  }
  // Any other outcome that stored nothing leaves the window open with the user's entries
  // untouched.
  if (!out.stored()) return;
  Konfig = k;
  unload();
}

// The template is chosen by the number of columns now on the bar, saved or not. The warning comes
// before the editor starts, while the user can still read it.
void FNastrZen::cmdEdit_Click() {
  const std::string path = zennikTemplate(HScroll1.value());
  ui::msgBox("Не удаляйте знаки <Z> в шаблоне! Можно менять только шрифт!\rПосле редактирования сохраните изменения в шаблоне.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  try {
    printing::startCompanion("Morvane", {path});
  } catch (const base::VbError&) {
    ui::msgBox("Не найден файл Morvane.exe !", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  }
}

// Redraws the whole sample from the top: refills the working copy, clears the canvas, then prints
// line after line, each print moving the pen down for the next. The order of the calls is
// therefore the layout of the tag.
void FNastrZen::RisObrazec() {
  ui::RecordingCanvas& c = Picture2.canvas();
  const auto& list = core::g().SpisZen;
  const bool inList = NomObrazec >= 0 && static_cast<std::size_t>(NomObrazec) < list.size();
  // 1-3. The working copy: the items ticked, the name's first word on the category line.
  for (int i = 0; i < 9; ++i) {
    // Unticked texts are emptied only in the working copy; ticking an item again brings its text
    // back from the list.
    if (Chk[i].value() == 0)
      textOf(Obrazec, i).clear();
    else if (inList)
      textOf(Obrazec, i) = textOf(list[static_cast<std::size_t>(NomObrazec)], i);
  }
  // Must follow the refill, which restores the whole name of a listed entry; otherwise each redraw
  // would take one more word off it.
  if (Chk[1].value() == 0) SplitFirstWord(Obrazec.Naz, Obrazec.Kat, Obrazec.Naz);
  if (inList) Obrazec.EdIzm = list[static_cast<std::size_t>(NomObrazec)].EdIzm;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  c.clear();
  ui::Font f;
  f.name = kFont;
  const ui::Twips width = c.scaleWidth();
  const ui::Twips centre = width / 2;
  // Bold and underline fall back to off unless passed, so the loops that shrink a line hand over
  // the current f.bold and f.underline to keep them.
  const auto setSize = [&](double size, bool bold = false, bool under = false) {
    f.size = size;
    f.bold = bold;
    f.underline = under;
    c.setFont(f);
  };
  // Reads the box and not the record, so a size just typed shows at the next redraw; text that
  // gives less than 1 takes the line's replacement size.
  const auto sizeOf = [&](int l) {
    double v = 0;
    trySilently([&] { v = base::val(Text1[l].text()); });
    return v >= 1 ? v : static_cast<double>(replacementSize(l));
  };
  // Centres one line, taking off half a point at a time until it fits; a negative margin turns the
  // fitting off. With ApproxMetrics and a width of 3255, 20 plain characters at 16 pt need 3150
  // twips against 3055 allowed; 15.5 pt snaps to the same width, and 15 pt gives 3000, which fits.
  const auto line = [&](int l, const std::string& text, int margin) {
    double size = sizeOf(l);
    setSize(size, chkBold[l].value() != 0, chkUnd[l].value() != 0);
    while (margin >= 0 && c.textWidth(text) > width - margin && size > 1.5) {
      size -= 0.5;
      setSize(size, f.bold, f.underline);
    }
    c.setCurrentX(centre - c.textWidth(text) / 2);
    c.print(text);
  };
  // 5. The price.
  const bool ue = chkUE.value() != 0;
  const std::string zena = tagPrice(Obrazec.Zena, ue, static_cast<float>(core::g().TekKurs.Kurs.toDouble()));
  // 6. The fold margin and the fold line.
  setSize(9);
  if (chkOtst.value() != 0) {
    setSize(26);
    c.print("");
    setSize(9);
    c.print(std::string(70, '.'));
  }
  // 7. The lines.
  line(0, Obrazec.Predpr, 200);
  setSize(5);
  c.print("");
  line(1, Obrazec.Kat, 200);
  line(2, Obrazec.Naz, 200);
  line(3, Obrazec.Stran, -1);
  {
    const std::string price = base::trim(zena);
    double s = sizeOf(4);
    setSize(s, chkBold[4].value() != 0, chkUnd[4].value() != 0);
    // The 1000 twips held back leave room for the unit of measure on the left and the currency on
    // the right.
    while (c.textWidth(zena) > width - 1000 && s > 1.5) {
      s -= 0.5;
      setSize(s, f.bold, f.underline);
    }
    const ui::Twips x = centre - c.textWidth(zena) / 2;
    const ui::Twips y = c.currentY();
    setSize(s / 3.5);
    // Measured after the switch to the small font, so the unit ends one small space before the
    // price.
    c.setCurrentX(x - c.textWidth(Obrazec.EdIzm + " "));
    c.print(Obrazec.EdIzm);
    // Printing the unit moved the pen to the start of the next line; both coordinates are put back
    // so that the price stands on the same line.
    c.setCurrentY(y);
    setSize(s, chkBold[4].value() != 0, chkUnd[4].value() != 0);
    c.setCurrentX(x);
    // No line end, so the pen stays right behind the price for the currency, which is then lowered
    // by the price's height divided by 1.7.
    c.print(price, false);
    c.setCurrentY(c.currentY() + static_cast<ui::Twips>(c.textHeight(price) / 1.7));
    setSize(s);
    if (!price.empty()) {
      setSize(s / 3.5);
      c.print(ue ? "у.е." : currencyName());
    } else {
      // With no price a blank 32 pt line holds its space, so the lines below do not close up.
      setSize(32);
      c.print("");
    }
  }
  setSize(6);
  c.print("");
  // Trimming removes the joining space when one of the two codes is empty, which would otherwise
  // push the line off centre.
  line(5, base::trim(Obrazec.KodPart + " " + Obrazec.KodTow), 200);
  line(6, base::trim(Obrazec.Post + " " + Obrazec.Dok), 200);
  ui::app().setMousePointer(ui::Pointer::Default);
}

void showNastrZen(std::int32_t n) {
  // Must come before the window is shown, since formLoad() takes the sample's index from there.
  setParamZen(n);
  // The first use writes the settings without showing the window.
  if (!konfigZenPresent()) {
    EnsureKonfigZen();
    return;
  }
  ui::unload<FNastrZen>();
  ui::form<FNastrZen>().showModal();
  ui::unload<FNastrZen>();
}

}  // namespace pricetags
