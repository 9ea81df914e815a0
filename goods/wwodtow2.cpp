/*
 * Runs a modal-style card that enters or edits one goods item and keeps the list of measuring
 * units beside it. The constructor lays out the controls and wires their events; load() then takes
 * the request from the chooser's labTow, reads units, groups, categories and the item, and fills
 * the fields. While the user types, the filtered boxes keep their accepted value in the Tag, and
 * the save reads prices, pack size, VAT and limit from there. Saving hands SaveTowar a function
 * that writes the fields into the record, together with the copy read at opening. Saving and
 * cancelling both write labTow and labOk before hiding the card, because the chooser reads its
 * answer from them.
 */
#include "goods/wwodtow2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "goods/card_post.h"
#include "goods/edizm.h"
#include "goods/grkat.h"
#include "goods/spr_common.h"
#include "goods/towar.h"
#include "goods/wybtowar.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/input.h"

namespace goods {

namespace {

constexpr std::size_t kNazLen = 40;    // characters of a goods name

// A 16-bit whole number taken to the nearest (halves to even); nullopt outside the range.
std::optional<std::int16_t> whole16(double v) {
  // The value range is tested before cint is called, and NaN, which the save passes for "no usable
  // number", is refused here too. The upper bound still lets 32767.5 through: it rounds to the
  // even 32768, which does not fit, and is left to the catch. The lower bound -32768.5 rounds to
  // the even -32768 and fits.
  if (!std::isfinite(v) || v < -32768.5 || v > 32767.5) return std::nullopt;
  try {
    return base::cint(v);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// The number a text begins with (full stop as the decimal mark); nullopt when it
// is too large for any number.
std::optional<double> leadingNumber(std::string_view text) {
  try {
    return base::val(text);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// The filtered value a numeric box keeps in its Tag.
std::optional<double> filtered(const ui::TextBox& box) { return readNumber(box.tag); }


// Only the parity of the count matters to the caller: a name with one opening quote gives 1 and is
// reported, a closed pair gives 2 and passes.
int quoteCount(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), '"')); }

}  // namespace

// Reads no files: it only places the controls and attaches handlers. Texts set here come before
// the Change handlers are attached, so they pass no filter; load() writes the VAT rate and the
// waste norm again.
WwodTow2::WwodTow2() : ui::Form("WwodTow2") {
  // The caption names what the card does, as its heading does (set at the load).
  setCaption("Карточка товара");
  setBorder(ui::Border::FixedDialog);
  // Without a control box the title bar offers no way to close the card, which leaves it to the
  // two buttons that write an answer before hiding.
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  // panelRedTow below repeats this size so that it fills the client area; change the two together.
  setClientSize(7020, 5040);

  panelRedTow.move(0, 0, 7020, 5040);
  panelRedTow.setCaption("Ввод нового товара");
  panelRedTow.setAlignment(ui::Align::Centre);

  lblKodTow.move(120, 360, 1200, 255);
  lblKodTow.setCaption("Код товара");
  labKodTow.move(1380, 330, 1200, 285);
  labKodTow.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labKodTow.setCaption("0");
  lblGrup.move(2760, 360, 1500, 255);
  lblGrup.setCaption("Товарная группа");
  labGrup.move(4320, 330, 2580, 285);
  labGrup.setBorderStyle(ui::Label::BorderStyle::FixedSingle);

  lblKat.move(120, 750, 1200, 255);
  lblKat.setCaption("Категория");
  Combo1.move(1380, 720, 5520, 315);
  Combo1.setStyle(ui::ComboBox::Style::DropDownList);
  Combo1.setSorted(true);

  lblNaz.move(120, 1110, 6780, 255);
  lblNaz.setCaption("Наименование, сорт, цвет, вес(объем), производитель...");
  txtWwodNaz.move(120, 1380, 6780, 315);
  txtWwodNaz.setMaxLength(static_cast<int>(kNazLen));

  lblEdS.move(120, 1830, 2520, 255);
  lblEdS.setCaption("Ед.измерен. на складе");
  cboEdS.move(2700, 1800, 1500, 315);
  cboEdS.setStyle(ui::ComboBox::Style::DropDownList);
  cmdEd.move(4260, 1800, 375, 315);
  cmdEd.setCaption("...");
  cmdEd.setToolTipText("Справочник единиц измерений");

  lblZen1.move(120, 2220, 2520, 255);
  lblZen1.setCaption("Последняя цена прихода");
  labZen1.move(2700, 2190, 1500, 285);
  labZen1.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  lblZenTow.move(120, 2580, 2520, 255);
  lblZenTow.setCaption("Отпускная цена за еденицу изм.");
  txtZenTow.move(2700, 2550, 1500, 315);
  txtZenTow.setToolTipText("Цена отпуска со склада за ед.измер.");
  lblNds.move(120, 2940, 2520, 255);
  lblNds.setCaption("НДС %");
  textNds.move(2700, 2910, 1500, 315);
  textNds.setText(std::to_string(newItemNds()));
  lblUpKol.move(120, 3300, 2520, 255);
  lblUpKol.setCaption("Кол-во ед. в упаковке");
  txtUpKol.move(2700, 3270, 1500, 315);
  lblLimit.move(120, 3660, 2520, 255);
  lblLimit.setCaption("Минимальный запас (лимит)");
  txtLimit.move(2700, 3630, 1500, 315);
  chkPrice.move(120, 4050, 4020, 255);
  chkPrice.setCaption("Печатать в прайс-листе");

  fraMesto.move(4320, 2160, 2580, 1380);
  fraMesto.setCaption("Основное место хранения");
  lblStel.move(120, 300, 1200, 255);
  lblStel.setCaption("Стеллаж");
  txtStel.move(1380, 270, 1080, 315);
  lblPol.move(120, 660, 1200, 255);
  lblPol.setCaption("Полка");
  txtPol.move(1380, 630, 1080, 315);
  lblMest.move(120, 1020, 1200, 255);
  lblMest.setCaption("Место");
  txtMest.move(1380, 990, 1080, 315);
  lblOtxod.move(4320, 3660, 1500, 255);
  lblOtxod.setCaption("Норма отходов %");
  txtOtxod.move(5880, 3630, 1020, 315);
  txtOtxod.setToolTipText("Норма отходов при изготовлении");
  txtOtxod.setText("0");

  cmdZapTow.move(1800, 4500, 1560, 375);
  cmdZapTow.setCaption("Записать");
  cmdOtkazNewTow.move(3660, 4500, 1560, 375);
  cmdOtkazNewTow.setCaption("Отказаться");

  // The unit panel belongs to the form, not to panelRedTow, so its position is counted from the
  // form's corner. cmdEd and cmdCancelAddEd are handed to the helper, and this constructor sets no
  // Click for them itself.
  layOutEdIzmPanel(panEdIzm, lstEd, cmdAddEd, cmdEditEd, cmdCancelAddEd, cmdEd,
                   {.left = 2400, .top = 1800, .width = 4500, .height = 2640, .listWidth = 2580, .listHeight = 2220,
                    .buttonLeft = 2820, .buttonWidth = 1560, .buttonStep = 450});

  Load = [this] { load(); };
  // Activation can come more than once in the life of a window; the flag keeps a later one from
  // pulling the focus away from the field in use.
  Activate = [this] {
    if (focusedOnce_) return;
    focusedOnce_ = true;
    // An edit starts in the sale price, because entering the name of an existing item brings up
    // the warning in GotFocus below.
    core::forms::tryFocus(Novyj ? static_cast<ui::Control&>(txtWwodNaz) : static_cast<ui::Control&>(txtZenTow));
  };

  // load() relies on this handler too: it only selects the category row and leaves the group label
  // to showGrup().
  Combo1.Click = [this] { showGrup(); };

  txtWwodNaz.GotFocus = [this] {
    if (Novyj) return;
    ui::msgBox(
        "    Внимание! Наименование этого товара может быть уже использовано в накладных и в архиве продаж! "
        "Допустимо только исправление ошибок в названии товара!",
        ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
  };
  // Setting the key to 0 consumes Enter, so it only moves the focus.
  txtWwodNaz.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    core::forms::tryFocus(txtZenTow);
  };
  txtWwodNaz.Change = [this] { cmdZapTow.setEnabled(!base::trim(txtWwodNaz.text()).empty()); };
  txtWwodNaz.LostFocus = [this] { txtWwodNaz_LostFocus(); };

  for (ui::TextBox* box : {&txtZenTow, &textNds, &txtUpKol, &txtLimit, &txtStel, &txtPol, &txtMest})
    box->GotFocus = [box] { box->selectAll(); };
  // Enter leads from the VAT rate through pack size and limit to the sale price and then to the
  // save button; in the storage frame it goes from rack to shelf to place to the save button. The
  // last argument, when true, keeps the focus where it is while the target is disabled.
  txtZenTow.KeyPress = [this](int& k) { numericKeys(k, &cmdZapTow, false); };
  textNds.KeyPress = [this](int& k) { numericKeys(k, &txtUpKol, false); };
  txtUpKol.KeyPress = [this](int& k) { numericKeys(k, &txtLimit, false); };
  txtLimit.KeyPress = [this](int& k) { numericKeys(k, &txtZenTow, false); };
  txtStel.KeyPress = [this](int& k) { numericKeys(k, &txtPol, false); };
  txtPol.KeyPress = [this](int& k) { numericKeys(k, &txtMest, false); };
  txtMest.KeyPress = [this](int& k) { numericKeys(k, &cmdZapTow, true); };
  txtOtxod.KeyPress = [this](int& k) { numericKeys(k, &cmdZapTow, true); };
  chkPrice.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter && cmdZapTow.enabled()) core::forms::tryFocus(cmdZapTow);
  };

  // The filter must run first, since filtered() reads the Tag and not the text. The second
  // argument is the number of decimals: 2 for the price, 3 for the pack size, 0 for VAT, limit and
  // waste norm. Only price and pack size are noted as typed figures for the save.
  txtZenTow.Change = [this] {
    txtZenTow.setText(core::FiltrNum(txtZenTow, 2));
    if (filtered(txtZenTow).value_or(0) > 0) cmdZapTow.setEnabled(true);
    noteTyped(txtZenTow, "ZenOtp");
  };
  textNds.Change = [this] { textNds.setText(core::FiltrNum(textNds, 0)); };
  txtUpKol.Change = [this] {
    txtUpKol.setText(core::FiltrNum(txtUpKol, 3));
    noteTyped(txtUpKol, "KolUpak");
  };
  txtLimit.Change = [this] { txtLimit.setText(core::FiltrNum(txtLimit, 0)); };
  txtOtxod.Change = [this] { txtOtxod.setText(core::FiltrNum(txtOtxod, 0)); };

  cmdZapTow.Click = [this] { cmdZapTow_Click(); };
  cmdOtkazNewTow.Click = [this] { cmdOtkazNewTow_Click(); };

  cmdAddEd.Click = [this] { cmdAddEd_Click(); };
  cmdEditEd.Click = [this] { cmdEditEd_Click(); };
}

// ---------------------------------------------------------------------------
// Opening

void WwodTow2::fillUnits() {
  // The list is taken over even when something was unreadable, after the user has been told. Both
  // unit controls are refilled, so a caller that wants to keep the selected unit must remember and
  // restore it, as cmdEditEd_Click() does.
  std::string unreadable;
  SpisEd = loadEdIzm(&unreadable);
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  fillUnitLists(cboEdS, lstEd, SpisEd);
}

// The order of the steps matters: the unit and category lists must be filled before a row in them
// can be selected, and the item must be read before the fields show it.
void WwodTow2::load() {
  typedFigures_.clear();
  // 1. The request of the chooser.
  std::int32_t request = 0;
  {
    // "125" asks for an edit of item 125, "-7" for a new item in category 7. A number outside the
    // 32-bit range leaves the request at 0, which means a new item without a category.
    const double v = leadingNumber(ui::form<WybTowar>().labTow.caption()).value_or(0);
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      request = base::clng(v);
  }
  // 2. Units; an empty dictionary reads as unit 1 "шт".
  fillUnits();
  // 3, 4. Groups and categories (deleted categories listed too).
  core::forms::tryOrTell([&] {
    // Records are addressed by their place in the file: the blank element put in front makes
    // record 1 land at index 1. The list is cut to kMaxKod records so that an index stays a valid
    // code. If the read throws, SpisGrup is not touched.
    std::vector<rec::TowGrup> all = fs::readList<rec::TowGrup>(fs::resolve(core::g().PathGrup));
    if (all.size() > static_cast<std::size_t>(kMaxKod)) all.resize(static_cast<std::size_t>(kMaxKod));
    SpisGrup.assign(1, rec::TowGrup{});
    SpisGrup.insert(SpisGrup.end(), all.begin(), all.end());
  });
  core::forms::tryOrTell([&] {
    std::vector<rec::TowKat> all = fs::readList<rec::TowKat>(fs::resolve(core::g().PathKateg));
    if (all.size() > static_cast<std::size_t>(kMaxKod)) all.resize(static_cast<std::size_t>(kMaxKod));
    SpisKat.assign(1, rec::TowKat{});
    SpisKat.insert(SpisKat.end(), all.begin(), all.end());
  });
  // Combo1 sorts its rows, so a row number says nothing about the category code. newIndex() tells
  // where the row just added landed, and the code is stored there as item data; later lookups must
  // go through itemData().
  for (std::size_t i = 1; i < SpisKat.size(); ++i) {
    Combo1.addItem(base::trim(SpisKat[i].Naz));
    Combo1.setItemData(Combo1.newIndex(), static_cast<std::int32_t>(i));
  }
  // 5. New item or edit.
  Tow = rec::Towar{};
  if (request <= 0) {
    Novyj = true;
    KodTow = 0;
    // The bound is tested before the sign is turned, so neither the negation nor the cast can
    // overflow. Category 0 matches no row of Combo1, whose codes start at 1, and is then what the
    // save stores.
    KatTow = request < -kMaxKod ? std::int16_t{0} : static_cast<std::int16_t>(-request);
    // The category of a new item is fixed by the request, so the user cannot change it; step 9
    // still selects its row from code.
    Combo1.setEnabled(false);
    if (cboEdS.listCount() > 0) cboEdS.setListIndex(0);
  } else {
    Novyj = false;
    KodTow = request;
    asRead_.reset();
    // When the read fails, Tow remains the empty record made above and asRead_ stays empty, so the
    // save gets no earlier copy to compare with.
    if (trySilently([&] { Tow = towarFile().read(KodTow); })) asRead_ = Tow;
    KatTow = Tow.Kat;
    // Unit code n is expected in row n - 1, so unit 3 selects row 2. This holds only while cboEdS
    // is unsorted and filled in code order. A code beyond the list leaves the selection as it is.
    if (Tow.EdIzm >= 1 && Tow.EdIzm <= cboEdS.listCount()) cboEdS.setListIndex(Tow.EdIzm - 1);
  }
  // 6. No unit reads as unit 1.
  if (Tow.EdIzm == 0) Tow.EdIzm = 1;
  // 7, 8. Heading and fields.
  panelRedTow.setCaption(Novyj ? "Ввод нового товара" : "Редактирование товара");
  setCaption(panelRedTow.caption());
  textNds.setText(std::to_string(Novyj ? newItemNds() : Tow.Nds));
  labKodTow.setCaption(std::to_string(KodTow));
  txtWwodNaz.setText(base::trim(Tow.Naz));
  labZen1.setCaption(moneyText(Tow.ZenPrix));
  txtZenTow.setText(moneyText(Tow.ZenOtp));
  txtUpKol.setText(moneyText(Tow.KolUpak));
  txtLimit.setText(std::to_string(Tow.Limit));
  txtStel.setText(std::to_string(Tow.Stel));
  txtPol.setText(std::to_string(Tow.Pol));
  txtMest.setText(std::to_string(Tow.Mest));
  txtOtxod.setText(std::to_string(Tow.Otxod));
  // The save takes the VAT rate from the Tag, so it is brought level with the text shown; a rate
  // the user never touches is then saved as displayed.
  textNds.tag = textNds.text();
  // A new item starts ticked for the price list; an existing one shows its stored flag.
  chkPrice.setChecked(Novyj || static_cast<bool>(Tow.Price));
  // A damaged item is named as the card opens; its figures are shown as stored.
  if (!Novyj)
    if (const std::optional<core::Damage> d = core::damageOf(Tow))
      ui::msgBox(core::damagedText(towarFile().path(), towarName(Tow), {}, *d), ui::Buttons::Ok, ui::Icon::Warning,
                 "Внимание!");
  // 9. The item's category, which shows its group.
  for (int i = 0; i < Combo1.listCount(); ++i)
    if (Combo1.itemData(i) == KatTow) {
      // Selecting the row also shows the group through Combo1.Click. If no row carries the
      // category, nothing is selected and the save falls back on KatTow.
      Combo1.setListIndex(i);
      break;
    }
}

// Goes from the selected row to its category code and from there to the group: category 7 with
// Grup 2 shows the name in SpisGrup[2]. Each index is checked against its list, and if one is out
// of range the label is cleared, so it never keeps the group of an earlier choice.
void WwodTow2::showGrup() {
  const int i = Combo1.listIndex();
  std::string naz;
  if (i >= 0) {
    const std::int32_t kat = Combo1.itemData(i);
    if (kat >= 1 && static_cast<std::size_t>(kat) < SpisKat.size()) {
      const std::int16_t grup = SpisKat[static_cast<std::size_t>(kat)].Grup;
      if (grup >= 1 && static_cast<std::size_t>(grup) < SpisGrup.size())
        naz = base::trim(SpisGrup[static_cast<std::size_t>(grup)].Naz);
    }
  }
  labGrup.setCaption(naz);
}

// ---------------------------------------------------------------------------
// Field handlers

void WwodTow2::numericKeys(int& key, ui::Control* next, bool onlyWhenEnabled) {
  if (key == ui::Key::Enter) {
    key = 0;
    if (next && (!onlyWhenEnabled || next->enabled())) core::forms::tryFocus(*next);
    return;
  }
  // The minus (45) lies inside the range allowed below, so it has to be dropped separately
  // beforehand.
  if (key == '-') {
    key = 0;
    return;
  }
  // Codes 44 to 57 are the comma, minus, full stop, slash and the digits. Backspace is let through
  // by name, as it lies outside that range and the user could not correct a figure without it.
  if ((key < 44 || key > 57) && key != ui::Key::Back) key = 0;
}

void WwodTow2::txtWwodNaz_LostFocus() {
  cmdZapTow.setEnabled(!txtWwodNaz.text().empty());
  // On an edit, putting the focus back into the name also brings up its GotFocus warning again.
  if (quoteCount(txtWwodNaz.text()) % 2 != 0) {
    ui::msgBox("В наименовании отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
               "Внимание!");
    core::forms::tryFocus(txtWwodNaz);
  }
}

// typing() separates the user's input from texts set by the program, such as those load() writes.
// Each name is kept once. The list holds string views, so callers must pass names that outlive the
// card, as the string literals in the Change handlers do.
void WwodTow2::noteTyped(const ui::TextBox& box, std::string_view name) {
  if (ui::input::typing(box) && std::find(typedFigures_.begin(), typedFigures_.end(), name) == typedFigures_.end())
    typedFigures_.push_back(name);
}

// ---------------------------------------------------------------------------
// Saving and cancelling

void WwodTow2::cmdZapTow_Click() {
  const std::string naz = base::trim(txtWwodNaz.text());
  if (!core::forms::storableOrWarn(naz)) return;
  // The rate is checked only when the Tag holds a number. Without one the save goes on and the
  // record keeps the rate it has.
  if (const std::optional<double> rate = filtered(textNds); rate && !ndsOrWarn(*rate)) {
    core::forms::tryFocus(textNds);
    return;
  }

  // The card's fields, worked out before the lock; a value that does not fit its
  // field leaves the stored value.
  std::int16_t kat = KatTow;
  // With no row selected, the category read or handed over at opening stays in force.
  if (const int i = Combo1.listIndex(); i >= 0) {
    const std::int32_t d = Combo1.itemData(i);
    if (d >= 0 && d <= kMaxKod) kat = static_cast<std::int16_t>(d);
  }
  std::optional<std::int16_t> edIzm;
  if (const int i = cboEdS.listIndex(); i >= 0) {
    const std::int32_t d = cboEdS.itemData(i);
    if (d >= 1 && d <= kMaxEdIzm) edIzm = static_cast<std::int16_t>(d);
  }
  const std::optional<rec::Cy> zenOtp = readMoney(txtZenTow.tag);
  const std::optional<rec::Cy> kolUpak = readMoney(txtUpKol.tag);
  // A missing number becomes NaN, whole16() turns that into nullopt, and the field is then skipped
  // in the save. A limit of 40000 goes the same way, being above 32767: the stored limit stays.
  const std::optional<std::int16_t> nds = whole16(filtered(textNds).value_or(NAN));
  const std::optional<std::int16_t> limit = whole16(filtered(txtLimit).value_or(NAN));
  // The three storage boxes have no Change filter and so no filtered value in the Tag; their text
  // is read directly. Only the number at its start counts: "12/3" gives 12.
  const std::optional<std::int16_t> stel = whole16(leadingNumber(txtStel.text()).value_or(NAN));
  const std::optional<std::int16_t> pol = whole16(leadingNumber(txtPol.text()).value_or(NAN));
  const std::optional<std::int16_t> mest = whole16(leadingNumber(txtMest.text()).value_or(NAN));
  const std::optional<std::int16_t> otxod = whole16(leadingNumber(txtOtxod.text()).value_or(NAN));
  const bool price = chkPrice.checked();

  const bool novyj = Novyj;
  // An empty code asks for a new item, otherwise KodTow names the one to change. The function only
  // assigns values prepared above and opens no message box, since it runs while the record is held
  // for saving. typedFigures_ and asRead_ tell SaveTowar what the user typed and what the card had
  // read.
  const TowarSave o = SaveTowar(novyj ? std::nullopt : std::optional<std::int32_t>(KodTow), [&](rec::Towar& t) {
    // A new item starts from an empty record of unit 1; an edited one is the stored
    // record as it is now: the fields this card does not edit (markup, purchase price,
    // composition flag, reserved bytes) keep what other workstations wrote meanwhile.
    if (novyj) t.EdIzm = 1;
    t.Kat = kat;
    t.Naz = naz;
    if (edIzm) t.EdIzm = *edIzm;
    // Also covers an edited record stored with unit 0 when no unit is selected: it is saved with
    // unit 1.
    if (t.EdIzm == 0) t.EdIzm = 1;
    if (zenOtp) t.ZenOtp = *zenOtp;
    if (nds) t.Nds = *nds;
    if (kolUpak) t.KolUpak = *kolUpak;
    if (limit) t.Limit = *limit;
    t.Price = price;
    if (stel) t.Stel = *stel;
    if (pol) t.Pol = *pol;
    if (mest) t.Mest = *mest;
    if (otxod) t.Otxod = *otxod;
    if (novyj) t.Sost = false;  // a new item starts simple; an edit keeps its composition
    rec::blankEmptyTexts(t);    // an empty name is stored as blanks
  }, typedFigures_, asRead_);
  // The notice is shown before the outcome is tested, so the user sees it whether or not the item
  // was stored.
  if (o.posting.notice) core::show(*o.posting.notice);
  if (!o.posting.stored()) return;  // the card stays open as it was
  const rec::Towar& t = o.goods;
  // The code comes from the stored record, because a new item has none until it is saved; KodTow
  // is 0 up to here.
  const std::int32_t kod = t.Kod;
  Tow = t;
  KodTow = kod;
  WybTowar& w = ui::form<WybTowar>();
  w.labTow.setCaption(std::to_string(kod));
  w.labOk.setCaption("-1");
  w.labOk.tag.clear();
  hide();
}

void WwodTow2::cmdOtkazNewTow_Click() {
  // labTow still holds the request at this point. Clearing it keeps the chooser from taking the
  // old code for an answer.
  WybTowar& w = ui::form<WybTowar>();
  w.labTow.setCaption("");
  w.labOk.setCaption("");
  w.labOk.tag.clear();
  hide();
}

// ---------------------------------------------------------------------------
// Units of measure

void WwodTow2::cmdAddEd_Click() {
  const std::string reply = core::WwodText("Ввод новой единицы измерения",
                                           "Введите наименование новой единицы измерения:", "", 0,
                                           static_cast<std::int16_t>(kEdIzmNazLen));
  if (cancelReply(reply)) return;
  if (!core::forms::storableOrWarn(reply)) return;
  // Remembered because refilling the lists loses the selection. The unit selected before is
  // restored, so the new unit is not chosen for the item by itself.
  const int chosen = cboEdS.listIndex();
  const Otvet o = addEdIzm(SpisEd, reply);
  // A failure is reported with its own message, the other outcomes through tellItog(); only Done
  // goes on to refresh the lists.
  if (o.itog == Itog::Failed) reportSaveFailure("единицу измерения", o.message);
  else tellItog(o);
  if (o.itog != Itog::Done) return;
  // The lists show the dictionary as stored: units other workstations added come too.
  fillUnitLists(cboEdS, lstEd, SpisEd);
  if (chosen >= 0 && chosen < cboEdS.listCount()) cboEdS.setListIndex(chosen);
}

void WwodTow2::cmdEditEd_Click() {
  const int line = lstEd.listIndex();
  const std::optional<std::string> reply =
      ui::inputBox("Отредактируйте наименование единицы измерения", "Редактирование", lstEd.text());
  // Cancelling and clearing the text are treated alike: the unit keeps its name.
  if (!reply || reply->empty()) return;
  if (line < 0) return;
  if (!core::forms::storableOrWarn(*reply)) return;
  const std::int32_t kod = lstEd.itemData(line);
  // The code must name an element of SpisEd. The test for less than 1 comes first, since a
  // negative code would turn into a huge index in the cast.
  if (kod < 1 || static_cast<std::size_t>(kod) >= SpisEd.size()) return;
  const Otvet o = renameEdIzm(SpisEd, static_cast<std::int16_t>(kod), *reply);
  if (o.itog == Itog::Failed) reportSaveFailure("единицу измерения", o.message);
  else tellItog(o);
  if (o.itog != Itog::Done) return;
  const int chosen = cboEdS.listIndex();
  // Unlike after an addition, the dictionary is read again from the file here, which also replaces
  // SpisEd.
  fillUnits();
  if (chosen >= 0 && chosen < cboEdS.listCount()) cboEdS.setListIndex(chosen);
}

}  // namespace goods
