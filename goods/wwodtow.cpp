/*
 * Runs the modal card on which a goods item is entered, edited or deleted, along with its units
 * and its composition. Opener and card talk through the shared slots: a code or a negated category
 * goes in, the outcome comes back, and runCard turns it into a result. Loading fills the lists
 * first and the fields after, because selections need filled lists. Saving works the values out
 * from the fields and gives SaveTowar a function that puts them into the record. The composition
 * list is read again after each change, and its cost price can serve the next save.
 */
#include "goods/wwodtow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/archive.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "goods/card_post.h"
#include "goods/edizm.h"
#include "goods/spr_common.h"
#include "goods/towar.h"
#include "goods/wybtowar.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/input.h"

namespace goods {
namespace {

// What the composition list says of a row it left out of the weight and the cost.
constexpr core::DamagedRecords::Effect kRowLeftOut{
    "Она показана без цены и не вошла в вес и себестоимость: они неполные.",
    "Они показаны без цен и не вошли в вес и себестоимость: они неполные."};

fs::RecordFile<rec::WwodTowPos> posFile() { return fs::RecordFile<rec::WwodTowPos>(appFile("\\WwodTow.cnf")); }
// A quantity as the input box shows it by default: the shortest text of the number,
// with the workstation's decimal separator.
std::string quantityText(double v) {
  // The shortest text that reads back as the same double takes at most 24 characters, so the
  // buffer cannot run out and r.ec needs no check. An unchanged default therefore does not alter
  // the quantity.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = base::decimalSeparator();
  return s;
}

// The number in a field's Tag (left there by FiltrNum), 0 when there is none.
double tagNumber(const ui::TextBox& box) { return readNumber(box.tag).value_or(0.0); }
// The same number as money, every typed digit kept: 0 when the Tag holds no number,
// `kept` when the number lies beyond the money range.
rec::Cy tagMoney(const std::string& tag, rec::Cy kept) {
  if (!readNumber(tag)) return rec::Cy{};
  return readMoney(tag).value_or(kept);
}

// A whole 16-bit number from a double, halves to even; nullopt outside the range.
std::optional<std::int16_t> whole16(double v) {
  try {
    // For example 2.5 gives 2 and 3.5 gives 4, while 40000 makes cint throw and comes back as
    // nullopt, which the save takes as leaving the field alone.
    return base::cint(v);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// Opening and closing marks are the same character, so only the parity of their count can be
// tested: one mark is odd, a closed pair is even.
bool oddQuotes(const std::string& s) { return std::count(s.begin(), s.end(), '"') % 2 != 0; }

}  // namespace

// The one instance lives until the program ends, so what the card wrote is still there after its
// form is unloaded.
KartTowSlots& kartTowSlots() {
  static KartTowSlots slots;
  return slots;
}

namespace {

KartTowResult runCard() {
  // Unloading first makes the form below a fresh one, so formLoad runs again and reads the slots
  // the caller has just filled.
  ui::unload<WwodTow>();
  WwodTow& card = ui::form<WwodTow>();
  card.showModal();
  KartTowSlots& s = kartTowSlots();
  KartTowResult r;
  // Each button that hides the card writes this slot: "-1" for a save, "True" for a deletion,
  // empty for a refusal. It is not reset before the card is shown, so a new way of closing the
  // card must write it too.
  if (s.labOkCaption == "-1") {
    r.otvet = KartOtvet::Saved;
    r.kod = static_cast<std::int32_t>(std::atol(s.labTowCaption.c_str()));
    // The category is read from the form itself, which is why the handlers hide the card instead
    // of unloading it and the unload waits until the result is built.
    if (card.Combo1.listIndex() >= 0) r.kat = static_cast<std::int16_t>(card.Combo1.itemData(card.Combo1.listIndex()));
  } else if (s.labOkCaption == "True") {
    r.otvet = KartOtvet::Deleted;
    r.kod = static_cast<std::int32_t>(std::atol(s.labTowCaption.c_str()));
  }
  ui::unload<WwodTow>();
  return r;
}

}  // namespace

KartTowResult ParamKartTowNew(std::int16_t kat) {
  KartTowSlots& s = kartTowSlots();
  s.labTowTag = std::string(1, '0');
  // Category 7 travels as "-7". Category 0 travels as "0" and still opens an empty card, because
  // formLoad takes every code below 1 for a new item.
  s.labTowCaption = std::to_string(-static_cast<int>(kat));
  return runCard();
}

KartTowResult ParamKartTowEdit(std::int32_t kod, bool allowDelete) {
  KartTowSlots& s = kartTowSlots();
  s.labTowTag = allowDelete ? "-1" : "0";
  s.labTowCaption = std::to_string(kod);
  return runCard();
}

WwodTow::WwodTow() : ui::Form("WwodTow") {
  // The caption names what the card does, as its heading does (set at the load).
  setCaption("Карточка товара");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(4890, 5955);

  // The panel's heading ("Ввод нового товара", "Редактирование товара") runs along its
  // top edge, above the fields.
  panelRedTow.move(0, 0, 4830, 5560);
  panelRedTow.setCaption("");
  Label1.move(120, 330, 1200, 255);
  Label1.setCaption("Код товара");
  labKodTow.move(1380, 300, 1000, 285);
  labKodTow.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  Label2.move(120, 630, 1500, 255);
  Label2.setCaption("Товарная группа");
  labGrup.move(1620, 600, 3060, 285);
  labGrup.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  Label3.move(120, 960, 1400, 255);
  Label3.setCaption("Категория");
  Combo1.move(1620, 930, 3060, 315);
  Combo1.setStyle(ui::ComboBox::Style::DropDownList);
  // A sorted list puts an added line wherever it belongs, so a position says nothing about a
  // category's code. The code travels in the item data instead.
  Combo1.setSorted(true);
  Label4.move(120, 1275, 4560, 255);
  Label4.setCaption("Наименование, сорт, цвет, вес(объем), производитель...");
  txtWwodNaz.move(120, 1515, 4560, 315);
  txtWwodNaz.setMaxLength(static_cast<int>(kTowNazLen));
  chkPrice.move(120, 1875, 2400, 255);
  chkPrice.setCaption("Печатать в прайс-листе");
  chkSost.move(2580, 1875, 2100, 255);
  chkSost.setCaption("Составная продукция");
  Label5.move(120, 2205, 2100, 255);
  Label5.setCaption("Ед.измерен. на складе");
  cboEdS.move(2280, 2175, 1920, 315);
  cboEdS.setStyle(ui::ComboBox::Style::DropDownList);
  cmdEd.move(4260, 2175, 420, 315);
  cmdEd.setCaption("...");
  cmdEd.setToolTipText("Справочник единиц измерений");
  Label6.move(120, 2550, 2800, 255);
  Label6.setCaption("Последняя цена прихода");
  labZen1.move(3000, 2520, 1680, 285);
  labZen1.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  Label7.move(120, 2865, 2800, 255);
  Label7.setCaption("Отпускная цена за ед.изм.склада");
  txtZenTow.move(3000, 2835, 1680, 315);
  txtZenTow.setToolTipText("Цена отпуска со склада за ед.измер.");
  Label8.move(120, 3195, 2800, 255);
  Label8.setCaption("НДС %");
  textNds.move(3000, 3165, 1680, 315);
  textNds.setText(std::to_string(newItemNds()));
  Label9.move(120, 3525, 2800, 255);
  Label9.setCaption("Кол-во ед. в упаковке");
  txtUpKol.move(3000, 3495, 1680, 315);
  Label10.move(120, 3855, 2800, 255);
  Label10.setCaption("Минимальный запас (лимит)");
  txtLimit.move(3000, 3825, 1680, 315);
  Frame1.move(120, 4185, 4560, 840);
  Frame1.setCaption("Основное место хранения");
  Label11.move(120, 240, 780, 255);
  Label11.setCaption("Стеллаж");
  txtStel.move(120, 480, 780, 285);
  Label12.move(960, 240, 780, 255);
  Label12.setCaption("Полка");
  txtPol.move(960, 480, 780, 285);
  Label13.move(1800, 240, 780, 255);
  Label13.setCaption("Место");
  txtMest.move(1800, 480, 780, 285);
  Label14.move(2700, 240, 1740, 255);
  Label14.setCaption("Норма отходов %");
  txtOtxod.move(2700, 480, 1740, 285);
  txtOtxod.setText("0");
  txtOtxod.setToolTipText("Норма отходов при изготовлении");
  cmdZapTow.move(120, 5115, 1440, 375);
  cmdZapTow.setCaption("Записать");
  cmdOtkazNewTow.move(1680, 5115, 1440, 375);
  cmdOtkazNewTow.setCaption("Отказаться");
  cmdDelTow.move(3240, 5115, 1440, 375);
  cmdDelTow.setCaption("Удалить");
  cmdDelTow.setVisible(false);

  layOutEdIzmPanel(panEdIzm, lstEd, cmdAddEd, cmdEditEd, cmdCancelAddEd, cmdEd,
                   {.left = 120, .top = 1845, .width = 4560, .height = 2880, .listWidth = 2880, .listHeight = 2400,
                    .buttonLeft = 3120, .buttonWidth = 1320, .buttonStep = 480});

  // The composition frame starts at 4920, to the right of the form's initial width of 4890, so it
  // comes into view only when chkSost_Click widens the form.
  SSFrame3.move(4920, 0, 6180, 5560);
  SSFrame3.setCaption("Состав продукции");
  lstIngr.move(120, 300, 5940, 3960);
  lstIngr.setFont(ui::Font{"Courier New", 9});
  cmdAddIngr.move(120, 4380, 1500, 375);
  cmdAddIngr.setCaption("Добавить");
  cmdEditIngr.move(1740, 4380, 1500, 375);
  cmdEditIngr.setCaption("Редактировать");
  cmdEditIngr.setToolTipText("Изменить количество");
  cmdDelIngr.move(3360, 4380, 1500, 375);
  cmdDelIngr.setCaption("Удалить");
  Label15.move(120, 4920, 1500, 255);
  Label15.setCaption("Себестоимость");
  labZenSeb.move(1680, 4890, 1320, 285);
  labZenSeb.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labZenSeb.setToolTipText("Цена по себестоимости с учетом отходов");
  Label16.move(3120, 4920, 1200, 255);
  Label16.setCaption("Вес нетто");
  labWesN.move(4380, 4890, 1680, 285);
  labWesN.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labWesN.setToolTipText("Вес нетто (без учета отходов и штучных ингредиентов)");

  Load = [this] { formLoad(); };
  Activate = [this] { formActivate(); };
  Unload = [this](bool&) { formUnload(); };

  numericField(txtZenTow, 2, &cmdZapTow);
  numericField(textNds, 0, &txtUpKol);
  numericField(txtUpKol, 3, &txtLimit);
  numericField(txtLimit, 0, &cmdZapTow);
  // A negative number of decimals gives the three storage fields the key filter but no Change
  // handler, so their Tag is never filled from here and the save reads their text.
  numericField(txtStel, -1, &txtPol);
  numericField(txtPol, -1, &txtMest);
  numericField(txtMest, -1, &cmdZapTow);
  numericField(txtOtxod, 0, &cmdZapTow);

  txtWwodNaz.KeyPress = [this](int& k) {
    if (k == 13) {
      k = 0;
      core::forms::tryFocus(txtZenTow);
    }
  };
  txtWwodNaz.Change = [this] { nameChanged(); };
  txtWwodNaz.GotFocus = [this] {
    if (RegRed)
      ui::msgBox("    Внимание! Наименование этого товара может быть уже использовано в накладных и в архиве продаж! "
                 "Допустимо только исправление ошибок в названии товара!",
                 ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
  };
  txtWwodNaz.LostFocus = [this] { nameLostFocus(); };
  chkPrice.KeyPress = [this](int& k) {
    if (k == 13) {
      k = 0;
      if (cmdZapTow.enabled()) core::forms::tryFocus(cmdZapTow);
    }
  };
  chkSost.Click = [this] { chkSost_Click(); };
  Combo1.Click = [this] { Combo1_Click(); };
  cmdZapTow.Click = [this] { cmdZapTow_Click(); };
  cmdDelTow.Click = [this] { cmdDelTow_Click(); };
  cmdOtkazNewTow.Click = [this] { cmdOtkazNewTow_Click(); };
  cmdAddEd.Click = [this] { cmdAddEd_Click(); };
  cmdEditEd.Click = [this] { cmdEditEd_Click(); };
  lstIngr.Click = [this] {
    if (lstIngr.listIndex() < 0) return;
    // The item data is the row's number in SpisSost. It can differ from the list position, because
    // rows whose ingredient is unknown are not listed.
    NomIngr = lstIngr.itemData(lstIngr.listIndex());
    cmdEditIngr.setEnabled(true);
    cmdDelIngr.setEnabled(true);
  };
  cmdAddIngr.Click = [this] { cmdAddIngr_Click(); };
  cmdEditIngr.Click = [this] { cmdEditIngr_Click(); };
  cmdDelIngr.Click = [this] { cmdDelIngr_Click(); };
}

// Gives a text box its key filter, its Enter step to the next control and, when decimals is 0 or
// more, the filtering of each change. The handlers hold the box by reference, so it must live as
// long as they do, as a member of the form does.
void WwodTow::numericField(ui::TextBox& box, int decimals, ui::Control* next) {
  box.KeyPress = [this, next](int& k) {
    // The minus has code 45, inside the range 44 to 57 that the last branch lets through, so it
    // has to be caught first.
    if (k == '-') {
      k = 0;
    } else if (k == 13) {
      k = 0;
      // A disabled save button is not given the focus; Enter then leaves it where it is.
      if (next && (next != &cmdZapTow || cmdZapTow.enabled())) core::forms::tryFocus(*next);
    } else if (k != 8 && (k < 44 || k > 57)) {
      k = 0;
    }
  };
  box.GotFocus = [&box] { box.selectAll(); };
  if (decimals < 0) return;
  box.Change = [this, &box, decimals] {
    // FiltrNum also leaves the number in the Tag, and the save reads the price, tax, pack and
    // limit from there, not from the text.
    box.setText(core::FiltrNum(box, static_cast<std::int16_t>(decimals)));
    if (&box == &txtZenTow && tagNumber(box) > 0) cmdZapTow.setEnabled(true);
    // Notes, once each, which of the two figures was changed by typing, so that values formLoad
    // puts in are not handed to SaveTowar as typed. The stored views point at string literals and
    // so outlive this handler.
    if (ui::input::typing(box)) {
      const std::string_view figure = &box == &txtZenTow ? "ZenOtp" : &box == &txtUpKol ? "KolUpak" : "";
      if (!figure.empty() && std::find(typedFigures_.begin(), typedFigures_.end(), figure) == typedFigures_.end())
        typedFigures_.push_back(figure);
    }
  };
}

bool WwodTow::revalueAllowed() const { return static_cast<bool>(core::g().TekUser.TOper[1]); }

// Looks an item up by code in the loaded table; code 0 is the empty element and finds nothing. The
// pointer leads into SpisTow, which ZagrAll replaces, so it must be fetched again after a reload.
const rec::Towar* WwodTow::towar(std::int32_t kod) const {
  if (kod < 1 || kod > KolTow || static_cast<std::size_t>(kod) >= SpisTow.size()) return nullptr;
  return &SpisTow[static_cast<std::size_t>(kod)];
}

std::string WwodTow::unitName(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) >= SpisEd.size()) return {};
  return base::trim(SpisEd[static_cast<std::size_t>(kod)].Naz);
}

std::string WwodTow::katText(std::int32_t kod) const { return gk.katNaz(kod); }

void WwodTow::formLoad() {
  typedFigures_.clear();
  KartTowSlots& slots = kartTowSlots();
  KodTow = static_cast<std::int32_t>(std::atol(slots.labTowCaption.c_str()));
  // The window position is a convenience: if the file is missing, short or unreadable, the card
  // opens where it stands. Record 1 holds the top and record 2 the left edge, the order formUnload
  // writes them in.
  trySilently([this] {
    const auto f = posFile();
    if (f.count() >= 2) {
      const std::int32_t top = f.read(1).Znach;
      const std::int32_t left = f.read(2).Znach;
      move(left, top);
    }
  });
  zorderForm(0);
  // The deletion is offered only by the opening that asked for it.
  if (slots.labTowTag == "-1") cmdDelTow.setVisible(true);
  // The permission to delete serves one opening only, so it is put back once it has been read.
  slots.labTowTag = std::string(1, '0');

  // The lists have to be filled before the branches below choose a unit and a category in them.
  ZagrAll();
  if (KodTow < 1) {
    RegRed = false;
    // The code of a new card is minus its category, so -7 gives 7. The clamp keeps the value
    // inside the 16-bit field.
    KodKat = static_cast<std::int16_t>(std::clamp<std::int32_t>(std::abs(KodTow), 0, 32767));
    TekTow = rec::Towar{};
    Combo1.setEnabled(false);
    // A new item gets its ingredients once it is saved and opened again.
    cmdAddIngr.setEnabled(false);
    trySilently([this] { cboEdS.setListIndex(0); });
    panelRedTow.setCaption("Ввод нового товара");
    setCaption("Ввод нового товара");
    textNds.setText(std::to_string(newItemNds()));
  } else {
    RegRed = true;
    // Stays empty if the read below fails, so the save and the deletion are not given a record
    // that was never read.
    asRead_.reset();
    if (!trySilently([this] { TekTow = towarFile().read(KodTow); })) ui::app().beep();
    else asRead_ = TekTow;
    KodKat = TekTow.Kat;
    // Done after asRead_ was copied: the copy keeps a stored unit of 0 as it was, while the card
    // goes on with 1.
    TekTow.EdIzm = edIzmOf(TekTow);
    trySilently([this] { cboEdS.setListIndex(TekTow.EdIzm - 1); });
    chkSost.setValue(TekTow.Sost ? 1 : 0);
    panelRedTow.setCaption("Редактирование товара");
    setCaption("Редактирование товара");
    textNds.setText(std::to_string(TekTow.Nds));
  }
  labKodTow.setCaption(std::to_string(RegRed ? TekTow.Kod : 0));
  txtWwodNaz.setText(base::trim(TekTow.Naz));
  txtLimit.setText(std::to_string(TekTow.Limit));
  // The save takes the tax from the Tag, so the Tag is set here along with the text.
  textNds.tag = textNds.text();
  txtZenTow.setText(moneyText(TekTow.ZenOtp));
  labZen1.setCaption(moneyText(TekTow.ZenPrix));
  // A new item starts ticked for the price list; an existing one shows its stored mark.
  chkPrice.setValue(TekTow.Price || !RegRed ? 1 : 0);
  txtStel.setText(std::to_string(TekTow.Stel));
  txtPol.setText(std::to_string(TekTow.Pol));
  txtMest.setText(std::to_string(TekTow.Mest));
  txtUpKol.setText(moneyText(TekTow.KolUpak));
  txtOtxod.setText(std::to_string(TekTow.Otxod));
  // If no category has this code, nothing is selected, and a later save of an existing item keeps
  // the category stored in its record.
  for (int i = 0; i < Combo1.listCount(); ++i)
    if (Combo1.itemData(i) == KodKat) {
      Combo1.setListIndex(i);
      break;
    }
  // Comes after the fields are filled, so the button starts enabled even on a new card with an
  // empty name. The empty name is then refused in cmdZapTow_Click.
  cmdZapTow.setEnabled(true);
  // A damaged item is named as the card opens; its figures are shown as stored.
  if (RegRed && !damagedGoods_.noteUnlessReckons(towarName(TekTow), TekTow))
    if (const std::optional<core::Notice> n = damagedGoods_.news(towarFile().path(), {}, "Внимание!")) core::show(*n);
}

void WwodTow::formActivate() {
  // The right to revalue matters only for an existing item. On a new one the price stays open to
  // everybody, which agrees with the revalue condition in the save.
  if (RegRed) {
    if (!revalueAllowed()) {
      txtZenTow.setEnabled(false);
      chkSost.setEnabled(false);
      cmdAddIngr.setEnabled(false);
      lstIngr.setEnabled(false);
    }
    core::forms::tryFocus(txtZenTow);
  } else {
    core::forms::tryFocus(txtWwodNaz);
  }
}

// Stores the place of the window for the next opening. A failed write is passed over, so it cannot
// stop the card from closing.
void WwodTow::formUnload() {
  trySilently([this] {
    const auto f = posFile();
    rec::WwodTowPos p;
    p.Znach = top();
    f.write(1, p);
    p.Znach = left();
    f.write(2, p);
  });
}

// Reads units, categories and goods anew and chooses the same unit and category again. The choice
// is remembered by code, because a reload may move an entry to another position; -1 stands for no
// choice.
void WwodTow::ZagrAll() {
  const std::int32_t edSel = cboEdS.listIndex() >= 0 ? cboEdS.itemData(cboEdS.listIndex()) : -1;
  const std::int32_t katSel = Combo1.listIndex() >= 0 ? Combo1.itemData(Combo1.listIndex()) : -1;

  std::string unreadable;
  SpisEd = loadEdIzm(&unreadable);
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  fillUnits();
  if (edSel >= 0)
    for (int i = 0; i < cboEdS.listCount(); ++i)
      if (cboEdS.itemData(i) == edSel) cboEdS.setListIndex(i);

  gk.load();
  if (!gk.unreadable.empty()) core::forms::tellUnreadable(gk.unreadable);
  Combo1.clear();
  for (std::int32_t k = 1; k <= gk.KolKat; ++k) {
    const rec::TowKat& c = gk.SpisKat[static_cast<std::size_t>(k)];
    Combo1.addItem(base::padRight(c.Naz, kKatNazLen));
    // newIndex gives the place the sorted list chose for the line just added, so the code has to
    // be attached before another line is added.
    Combo1.setItemData(Combo1.newIndex(), c.Kod);
  }
  if (katSel >= 0)
    for (int i = 0; i < Combo1.listCount(); ++i)
      if (Combo1.itemData(i) == katSel) Combo1.setListIndex(i);

  unreadable.clear();
  SpisTow = loadTowar(&unreadable);
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  // Element 0 is not an item, so 121 elements give 120, the highest code that can be looked up.
  KolTow = static_cast<std::int32_t>(SpisTow.size()) - 1;
}

void WwodTow::fillUnits() { fillUnitLists(cboEdS, lstEd, SpisEd); }

void WwodTow::Combo1_Click() {
  if (Combo1.listIndex() < 0) return;
  const rec::TowKat* k = gk.kat(Combo1.itemData(Combo1.listIndex()));
  // The group is not chosen on the card but follows from the category; a category that is not
  // found clears the label.
  labGrup.setCaption(k ? base::trim(gk.grupNaz(k->Grup)) : std::string());
}

void WwodTow::nameChanged() { cmdZapTow.setEnabled(!base::trim(txtWwodNaz.text()).empty()); }

void WwodTow::nameLostFocus() {
  nameChanged();
  // The warning returns the focus to the name but blocks nothing: the save does not test the
  // quotes.
  if (oddQuotes(txtWwodNaz.text())) {
    ui::msgBox("В наименовании отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
               "Внимание!");
    core::forms::tryFocus(txtWwodNaz);
  }
}

void WwodTow::chkSost_Click() {
  if (chkSost.checked()) {
    setWidth(kWide);
    // The list is filled for a new item too. Its code is below 1, so no rows are read and the
    // panel comes up empty.
    ZagrListIngr2();
    if (KodTow < 1) {
      ui::msgBox("Добавлять ингредиенты можно будет только после ввода(записи) товара при его редактировании!",
                 ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      cmdAddIngr.setEnabled(false);
    }
  } else {
    setWidth(kNarrow);
  }
}

void WwodTow::cmdZapTow_Click() {
  const std::string naz = base::trim(txtWwodNaz.text());
  if (naz.empty()) {
    ui::msgBox("Введите наименование товара!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    core::forms::tryFocus(txtWwodNaz);
    return;
  }
  if (!core::forms::storableOrWarn(naz)) {
    core::forms::tryFocus(txtWwodNaz);
    return;
  }
  if (!ndsOrWarn(tagNumber(textNds))) {
    core::forms::tryFocus(textNds);
    return;
  }
  // The card's values, worked out before the lock; the record they go into is the one
  // stored now (its markup and purchase price that postings wrote meanwhile stay).
  const std::optional<std::int16_t> kat =
      Combo1.listIndex() >= 0 ? std::optional<std::int16_t>(static_cast<std::int16_t>(Combo1.itemData(Combo1.listIndex())))
                              : std::nullopt;
  // A nullopt here or in the values below means the field held no usable 16-bit number. The
  // function given to SaveTowar then skips it, so a limit of 40000 leaves the record's limit as it
  // was.
  const std::optional<std::int16_t> limit = whole16(tagNumber(txtLimit));
  const std::optional<std::int16_t> nds = whole16(tagNumber(textNds));
  std::optional<rec::Cy> cost;  // the cost price as the composition panel shows it
  if (auto c = readNumber(zenSebText_)) cost = rec::Cy::tryFromDouble(*c);
  // A new item may always be priced; an existing one only by a user with the right to revalue.
  const bool revalue = !RegRed || revalueAllowed();
  const std::string zenTag = txtZenTow.tag;
  const std::string upTag = txtUpKol.tag;
  const bool price = chkPrice.checked();
  // The storage fields have no Change handler and thus no number in the Tag, so their text is
  // converted directly.
  const std::optional<std::int16_t> stel = whole16(base::val(txtStel.text()));
  const std::optional<std::int16_t> pol = whole16(base::val(txtPol.text()));
  const std::optional<std::int16_t> mest = whole16(base::val(txtMest.text()));
  const std::optional<std::int16_t> edS =
      cboEdS.listIndex() >= 0 ? std::optional<std::int16_t>(static_cast<std::int16_t>(cboEdS.itemData(cboEdS.listIndex())))
                              : std::nullopt;
  const std::optional<std::int16_t> otxod = whole16(base::val(txtOtxod.text()));
  const bool sost = chkSost.checked();
  const bool edit = RegRed;
  const rec::Towar shown = TekTow;
  // The sale price is the card's only with the right to revalue.
  std::vector<std::string_view> typed;
  for (const std::string_view f : typedFigures_)
    if (f != "ZenOtp" || revalue) typed.push_back(f);
  // No code is passed for a new item, which makes this one call serve both cases. The function
  // only assigns values taken from the controls beforehand and does not touch the form.
  const TowarSave o = SaveTowar(edit ? std::optional<std::int32_t>(KodTow) : std::nullopt, [&](rec::Towar& r) {
    if (kat) r.Kat = *kat;
    else if (!edit) r.Kat = 0;
    r.Naz = naz;
    if (limit) r.Limit = *limit;
    if (nds) r.Nds = *nds;
    // The cost price of the composition only fills a purchase price that is still zero: with a
    // cost of 210.00, a stored 0 becomes 210.00 but a stored 180.00 stays.
    if (r.ZenPrix.ticks == 0 && cost) r.ZenPrix = *cost;
    // Without the right to revalue, the sale price on the card is only shown.
    if (revalue) r.ZenOtp = tagMoney(zenTag, r.ZenOtp);
    // An emptied field stores 0, whereas a number too large for money leaves the record's figure
    // unchanged.
    r.KolUpak = tagMoney(upTag, r.KolUpak);
    r.Price = price;
    if (stel) r.Stel = *stel;
    if (pol) r.Pol = *pol;
    if (mest) r.Mest = *mest;
    if (edS) r.EdIzm = *edS;
    else r.EdIzm = edIzmOf(edit ? r : shown);
    if (otxod) r.Otxod = *otxod;
    r.Sost = sost;
  }, typed, asRead_);
  if (o.posting.notice) core::show(*o.posting.notice);
  // Without a stored record the card stays open with everything the user entered, so the save can
  // be tried again.
  if (!o.posting.stored()) return;
  // The code comes from the stored record, since a new item had none until now. It goes into the
  // slot that runCard reads.
  const std::int32_t kod = o.goods.Kod;
  KodTow = kod;
  TekTow = o.goods;
  KartTowSlots& slots = kartTowSlots();
  slots.labTowCaption = std::to_string(kod);
  slots.labOkCaption = "-1";
  slots.labOkTag.clear();
  hide();
}

void WwodTow::cmdDelTow_Click() {
  const ui::MsgResult a = ui::msgBox(
      "Внимание! Удаляйте наименование товара только в том случае, если с этим товаром Вы больше никогда не будете "
      "работать или он снят с производства! \rУдалить наименование товара?",
      ui::Buttons::OkCancel, ui::Icon::Question, "Удаление из справочника: " + base::trim(txtWwodNaz.text()));
  if (a == ui::MsgResult::Cancel) return;
  // asRead_ goes along so that the deletion is asked for the item as this card read it, just as in
  // the save.
  const TowarSave o = DeleteTowar(KodTow, asRead_);
  if (o.posting.notice) core::show(*o.posting.notice);
  if (!o.posting.stored()) return;
  TekTow = o.goods;
  KartTowSlots& slots = kartTowSlots();
  slots.labTowCaption = std::to_string(KodTow);
  // This text, unlike the "-1" of a save, makes runCard report a deletion.
  slots.labOkCaption = "True";
  slots.labOkTag = "True";
  hide();
}

void WwodTow::cmdOtkazNewTow_Click() {
  KartTowSlots& slots = kartTowSlots();
  slots.labTowCaption.clear();
  // An empty caption matches neither text in runCard, so the result keeps its initial values.
  slots.labOkCaption.clear();
  slots.labOkTag.clear();
  hide();
}

void WwodTow::cmdAddEd_Click() {
  const std::string reply = core::WwodText("Ввод новой единицы измерения", "Введите наименование новой единицы измерения:",
                                           "", 0, static_cast<std::int16_t>(kEdIzmNazLen));
  if (cancelReply(reply)) return;
  // Cut to the field length before the check, so that the name tested is exactly the name stored.
  const std::string naz = base::left(reply, kEdIzmNazLen);
  if (!core::forms::storableOrWarn(naz)) return;
  unitStored([&] { return addEdIzm(SpisEd, naz); });
}

// Stores a unit through `store`, tells what came of it and, once stored, shows the
// dictionary as stored (units other workstations added come too) with the card's unit
// still chosen.
void WwodTow::unitStored(const std::function<Otvet()>& store) {
  const std::int32_t edSel = cboEdS.listIndex() >= 0 ? cboEdS.itemData(cboEdS.listIndex()) : -1;
  const Otvet o = store();
  if (o.itog == Itog::Failed) reportSaveFailure("единицу измерения", o.message);
  else tellItog(o);
  if (o.itog != Itog::Done) return;
  // Filling the lists again drops the choice in them, so the unit noted before the store is looked
  // up by its code and chosen once more.
  fillUnits();
  for (int i = 0; i < cboEdS.listCount(); ++i)
    if (cboEdS.itemData(i) == edSel) cboEdS.setListIndex(i);
}

void WwodTow::cmdEditEd_Click() {
  if (lstEd.listIndex() < 0) return;
  const std::int32_t kod = lstEd.itemData(lstEd.listIndex());
  const std::optional<std::string> reply =
      ui::inputBox("Отредактируйте наименование единицы измерения", "Редактирование", lstEd.list(lstEd.listIndex()));
  // Cancelling and clearing the name both leave the unit as it is.
  if (!reply || reply->empty()) return;
  const std::string naz = base::left(*reply, kEdIzmNazLen);
  if (!core::forms::storableOrWarn(naz)) return;
  unitStored([&] { return renameEdIzm(SpisEd, static_cast<std::int16_t>(kod), naz); });
}

// ---------------------------------------------------------------------------
// Composition

void WwodTow::ZagrListIngr2() {
  // Rebuilds the composition list and, in the same pass, the net weight, the cost price and the
  // warnings. Other methods call it after each change, so SpisSost, KolSost and the list stay in
  // step.
  lstIngr.clear();
  std::vector<rec::Sostaw> rows;
  // Code 0 would name every slot of the file: a card without a saved item has none.
  if (KodTow >= 1) core::ZagrSostaw(KodTow, rows);
  // An empty element 0 goes in front, so rows count from 1 and NomIngr can index the table
  // directly.
  SpisSost.assign(1, rec::Sostaw{});
  SpisSost.insert(SpisSost.end(), rows.begin(), rows.end());
  KolSost = static_cast<std::int32_t>(rows.size());

  double weight = 0;
  // The cost of each row; none for a row left out.
  std::vector<std::optional<std::array<rec::Cy, 1>>> costs;
  std::vector<std::int32_t> costRow;  // the row of each cost
  std::vector<bool> costSound;        // whether that row and its goods item are sound
  int missing = 0;
  std::string missingNames;
  // Both collections start afresh, so a row mended or removed since the last listing is not
  // reported again.
  damagedRows_.clear();
  damagedGoods_.clear();
  for (std::int32_t i = 1; i <= KolSost; ++i) {
    const rec::Sostaw& s = SpisSost[static_cast<std::size_t>(i)];
    const rec::Towar* g = towar(s.Ingr);
    if (!g) {
      // An ingredient code that names no goods item is left out of the list.
      ui::app().beep();
      continue;
    }
    const std::string name = printedName(katText(g->Kat), g->Naz);
    const std::string nameCol = base::fitWidth(name, 34);
    // A damaged row or ingredient is listed without its price and counted nowhere.
    const bool rowSound = damagedRows_.noteUnlessReckons(core::recordName(s.Nom), s);
    // The item is examined first and joined with rowSound afterwards. The other way round, a
    // damaged row would keep its damaged ingredient from being noted.
    const bool sound = damagedGoods_.noteUnlessReckons(towarName(*g), *g) && rowSound;
    // Only ingredients measured in a weight unit count, by their quantity in the product without
    // the waste allowance.
    if (sound && weightUnit(unitName(edIzmOf(*g)))) weight += s.Kol;
    if (!sound) {
      // costs, costRow and costSound grow together, one entry each per costed or damaged row, so
      // one index serves all three. A damaged row enters without a cost.
      costs.push_back(std::nullopt);
      costRow.push_back(i);
      costSound.push_back(false);
    } else if (g->ZenOtp.ticks > 0) {
      // The waste percentage raises the quantity paid for: at a price of 100, a quantity of 2 and
      // 5 % waste, the row costs 100 * (2 + 0.1) = 210.
      const double amount = g->ZenOtp.toDouble() * (s.Kol + g->Otxod * s.Kol / 100.0);
      const std::optional<rec::Cy> c = rec::Cy::tryFromDouble(amount);
      // Each row is rounded to two decimals before summing, so the total is a sum of rounded
      // amounts. A cost beyond the money range goes in as nullopt.
      costs.push_back(c ? std::optional(std::array<rec::Cy, 1>{rec::OkrugCy(*c, 2)}) : std::nullopt);
      costRow.push_back(i);
      costSound.push_back(true);
    } else {
      // An item without a price adds nothing to the cost; it is still listed and still counts
      // towards the weight, and its name goes into the message at the end.
      ++missing;
      missingNames += "\r" + name;
    }
    const std::string codeCol = base::padRight(std::to_string(s.Ingr), 5);
    // The price and the quantity each in its column, whole or cut with a mark.
    std::string row = codeCol + nameCol;
    base::appendFigure(row, sound ? moneyText(g->ZenOtp) : std::string(), 6);
    base::appendFigure(row, base::format(s.Kol, "0.000000"), 12);
    lstIngr.addItem(row);
    // The row number is stored because skipped rows shift positions: if row 2 of three is skipped,
    // list positions 0 and 1 stand for rows 1 and 3.
    lstIngr.setItemData(lstIngr.newIndex(), i);
  }
  // A row's own cost out of the money range names its row; sound costs whose total would
  // leave it give no cost price (none is shown, none stored).
  const core::RangedSums<1> cost = core::sumLeavingOut(costs);
  // leftOut indexes the costs, not the rows, hence the step through costRow. Damaged rows are
  // passed over, as they were already noted above.
  for (const std::size_t k : cost.leftOut)
    if (costSound[k]) damagedRows_.note(core::recordName(SpisSost[static_cast<std::size_t>(costRow[k])].Nom));
  labWesN.setCaption(base::format(weight, "0.000000"));
  // The text is kept apart from the label because the save reads the cost from it; beyond the
  // range the label shows words while this stays empty.
  zenSebText_ = cost.beyond[0] ? std::string() : rec::amountInPattern(cost.sum[0], "0.00");
  if (cost.beyond[0])
    labZenSeb.setCaption(std::string(core::kTotalBeyondRange));
  else
    core::forms::showFigure(labZenSeb, zenSebText_);
  // Damaged rows and damaged goods are told in one message, the second part on a new line if there
  // is a first.
  std::string told;
  if (const auto n = damagedRows_.news(core::sostawFile(), kRowLeftOut, {})) told = n->text;
  if (const auto n = damagedGoods_.news(towarFile().path(), kRowLeftOut, {}))
    told += (told.empty() ? "" : "\r") + n->text;
  if (!told.empty()) ui::msgBox(told, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  if (missing > 0)
    ui::msgBox("Отсутствует цена у " + std::to_string(missing) + " ингредиент.:" + missingNames, ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
  cmdEditIngr.setEnabled(false);
  cmdDelIngr.setEnabled(false);
  // KolSost counts every row read, including those not listed. While there are rows, the composite
  // mark cannot be taken off and deletion is not offered.
  if (KolSost < 1) {
    chkSost.setEnabled(true);
  } else {
    chkSost.setEnabled(false);
    cmdDelTow.setVisible(false);
  }
}

void WwodTow::cmdAddIngr_Click() {
  if (KodTow < 1) return;  // no composition before the item is saved
  std::int32_t preset = 0;
  // The chosen row's ingredient serves as the starting item of the picker. NomIngr may be left
  // from an earlier listing, so it is checked against the present count.
  if (NomIngr >= 1 && NomIngr <= KolSost) preset = SpisSost[static_cast<std::size_t>(NomIngr)].Ingr;
  KodIngr = ParamWybTow(preset);
  if (KodIngr > 0) AddTowIngr();
  // Runs even if nothing was picked, so the lists and the composition show the files as they are
  // when the picker closes.
  ZagrAll();
  ZagrListIngr2();
}

void WwodTow::AddTowIngr() {
  // Rows belong to a saved item: a new card has no code yet (KodTow holds minus the
  // category), and a row for it would never be freed.
  if (KodTow < 1) {
    ui::app().beep();
    return;
  }
  // Each ingredient may appear once in a composition; a larger amount is entered by editing its
  // row.
  for (std::int32_t i = 1; i <= KolSost; ++i)
    if (SpisSost[static_cast<std::size_t>(i)].Ingr == KodIngr) {
      ui::msgBox("Этот ингредиент уже есть в составе!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      return;
    }
  // Goods are read again before the lookup, so an item stored after the card was opened is found
  // by its code too.
  ZagrAll();
  const rec::Towar* g = towar(KodIngr);
  if (!g) {
    ui::app().beep();
    return;
  }
  const std::optional<std::string> reply =
      ui::inputBox("Введите количество в готовом изделии (" + unitName(edIzmOf(*g)) + ")",
                   printedName(katText(g->Kat), g->Naz), "1");
  const double kol = reply ? readNumber(*reply).value_or(0.0) : 0.0;
  // Written as a negation so that NaN is refused as well; the second test refuses infinity. A
  // cancelled input counts as 0 and ends here with the message.
  if (!(kol > 0) || !std::isfinite(kol)) {
    ui::msgBox("Количество не может быть равно нулю!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  const core::PostingOutcome out = AddIngredient(KodTow, KodIngr, kol);
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) return;
  ZagrListIngr2();
  chkSost.setEnabled(false);
}

void WwodTow::cmdEditIngr_Click() {
  if (NomIngr < 1 || NomIngr > KolSost) return;
  // A copy of the row as listed, kept because the new quantity is stored against it and the table
  // is rebuilt afterwards.
  const rec::Sostaw row = SpisSost[static_cast<std::size_t>(NomIngr)];
  const rec::Towar* g = towar(row.Ingr);
  const std::string name = g ? printedName(katText(g->Kat), g->Naz) : std::string();
  const std::optional<std::string> reply =
      ui::inputBox("Введите количество в составе, " + (g ? unitName(edIzmOf(*g)) : std::string()),
                   "(Код " + std::to_string(row.Ingr) + ") " + name, quantityText(row.Kol));
  const double kol = reply ? readNumber(*reply).value_or(0.0) : 0.0;
  // A cancelled, unreadable or non-positive quantity leaves the row as it was, without a message.
  if (!(kol > 0) || !std::isfinite(kol)) return;
  // The slot is written only while it reads as listed.
  const core::PostingOutcome out = ChangeIngredient(row, kol);
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) return;
  // The row number is noted before the list is refilled, so the edited row can be chosen again by
  // its item data.
  const std::int32_t keep = NomIngr;
  ZagrListIngr2();
  for (int i = 0; i < lstIngr.listCount(); ++i)
    if (lstIngr.itemData(i) == keep) lstIngr.setListIndex(i);
}

void WwodTow::cmdDelIngr_Click() {
  // A selected line is required besides a valid row number, because its text heads the question
  // and shows what would be removed.
  if (NomIngr < 1 || NomIngr > KolSost || lstIngr.listIndex() < 0) return;
  const std::string line = lstIngr.list(lstIngr.listIndex());
  if (ui::msgBox("Удалить ингредиент из списка?", ui::Buttons::YesNo, ui::Icon::Question, base::left(line, 45)) ==
      ui::MsgResult::No)
    return;
  DeletIngr();
  // Run whether or not the removal succeeded, so the list shows what the file holds now.
  ZagrListIngr2();
}

void WwodTow::DeletIngr() {
  if (NomIngr < 1 || NomIngr > KolSost) return;
  // The whole listed row is passed, not just its number, so the removal has the row as the user
  // saw it.
  const core::PostingOutcome out = RemoveIngredient(SpisSost[static_cast<std::size_t>(NomIngr)]);
  if (out.notice) core::show(*out.notice);
}

}  // namespace goods
