/*
 * Shows one counterpart card in a modal window and stores it through AddKontr or ChangeKontr. An
 * opener leaves the mode in the shared tag and, for an edit, the code in the globals; runCard then
 * opens a form whose formLoad reads them. The table kFields drives the layout, the Enter order and
 * the copying between boxes and card. After a new card is saved its code goes back through the
 * tag, where ParamKartKliNew picks it up once the window has closed.
 */
#include "parties/priem_post_window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/layout.h"
#include "parties/skidki.h"
#include "platform/base/error.h"
#include "platform/base/text.h"

namespace parties {
namespace {

// One box of the card: its index, caption, limit of typing and card field.
struct Field {
  // Index into Label1 and Text1, not the row: box 10 stands second in the window.
  int box;
  const char* caption;
  int limit;
  std::string rec::Kontragent::*field;
};

// A box takes no more characters than its field of the card stores.
constexpr int widthOf(std::string_view field) { return static_cast<int>(rec::fieldOf<rec::Kontragent>(field).width); }

// In the order of the window, top to bottom (which is also the order of Enter).
constexpr std::array<Field, 11> kFields{{
    {0, "Краткое наименование (для печати в списках)", widthOf("NazKr"), &rec::Kontragent::NazKr},
    {10, "Полное наименование (для печати в документах)", widthOf("NazPoln"), &rec::Kontragent::NazPoln},
    {1, "Юридический адрес", widthOf("Adres"), &rec::Kontragent::Adres},
    {2, "Р/счет", widthOf("RSchet"), &rec::Kontragent::RSchet},
    {3, "БИК", widthOf("Bik"), &rec::Kontragent::Bik},
    {4, "Наименование банка", widthOf("Bank"), &rec::Kontragent::Bank},
    {5, "ИНН", widthOf("Inn"), &rec::Kontragent::Inn},
    {6, "Код по ОКОНХ", widthOf("Okonh"), &rec::Kontragent::Okonh},
    {7, "Код по ОКПО", widthOf("Okpo"), &rec::Kontragent::Okpo},
    {8, "Кор.счет", widthOf("KorSchet"), &rec::Kontragent::KorSchet},
    {9, "Примечание", widthOf("Prim"), &rec::Kontragent::Prim},
}};

// The last of the eleven rows starts at 120 + 10 * 300 = 3120 and its box ends at 3405, just above
// the discount frame at 3480.
constexpr ui::Twips kRowTop = 120;
constexpr ui::Twips kRowStep = 300;
constexpr ui::Twips kFullHeight = 5625;
constexpr ui::Twips kFullButtonsTop = 4680;

}  // namespace

KartKliSlots& kartKliSlots() {
  static KartKliSlots slots;
  return slots;
}

namespace {

void runCard() {
  // The first unload keeps an earlier instance from showing its old state; the last one is needed
  // because saving and closing only hide the window.
  ui::unload<FrmPriemPost>();
  ui::form<FrmPriemPost>().showModal();
  ui::unload<FrmPriemPost>();
}

}  // namespace

std::int16_t ParamKartKliNew(Party p) {
  KartKliSlots& s = kartKliSlots();
  s.tag = p == Party::Client ? "-2" : "-1";
  runCard();
  // A tag still holding the mode parses as negative and gives 0: "-2" becomes -2, while "157" left
  // by a save returns 157.
  const long kod = std::atol(s.tag.c_str());
  s.tag.clear();
  return kod > 0 && kod <= kMaxKontrKod ? static_cast<std::int16_t>(kod) : std::int16_t{0};
}

void ParamKartKliEdit(Party p, std::int16_t kod) {
  KartKliSlots& s = kartKliSlots();
  // Tag and global must both be set before runCard, since formLoad takes the card's code from the
  // global that the tag selects.
  if (p == Party::Client) {
    s.tag = "K";
    core::g().TekKli = kod;
  } else {
    s.tag = "P";
    core::g().TekPost = kod;
  }
  runCard();
}

FrmPriemPost::FrmPriemPost() : ui::Form("frmPriemPost") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(9360, kFullHeight);

  for (std::size_t row = 0; row < kFields.size(); ++row) {
    const Field& f = kFields[row];
    const ui::Twips top = kRowTop + static_cast<ui::Twips>(row) * kRowStep;
    Label1[f.box].move(120, top + 30, 4380, 255);
    Label1[f.box].setCaption(f.caption);
    Text1[f.box].move(4560, top, 4560, 285);
    Text1[f.box].setMaxLength(f.limit);
  }
  framSkid.move(120, 3480, 9000, 1035);
  framSkid.setCaption("Скидки");
  chkSkidG.move(240, 300, 3600, 255);
  chkSkidG.setCaption("Без накопительных скидок");
  chkSkidR.move(240, 630, 3600, 255);
  chkSkidR.setCaption("Без разовых скидок");
  cmdSkid.move(6600, 360, 2160, 435);
  cmdSkid.setCaption("Настройка");
  cmdSave.move(2400, kFullButtonsTop, 2100, 435);
  cmdSave.setCaption("Записать");
  cmdCancel.move(4860, kFullButtonsTop, 2100, 435);
  cmdCancel.setCaption("Закрыть");

  Load = [this] { formLoad(); };
  Text1.KeyPress = [this](int index, int& key) { enterMoves(index, key); };
  Text1.LostFocus = [this](int index) { quotesCheck(index); };
  cmdSave.Click = [this] { save(); };
  cmdCancel.Click = [this] { hide(); };
  cmdCancel.setCancel(true);  // Esc
  cmdSkid.Click = [] {
    ui::unload<Skidki>();
    ui::form<Skidki>().showModal();
    ui::unload<Skidki>();
  };
}

void FrmPriemPost::formLoad() {
  Mode = kartKliSlots().tag;
  const core::Globals& s = core::g();
  bool shortLayout = true;
  if (Mode == "-1") {
    setCaption("Ввод нового поставщика");
    party = Party::Supplier;
  } else if (Mode == "-2") {
    setCaption("Ввод нового клиента");
    party = Party::Client;
    shortLayout = false;
  } else if (Mode == "P") {
    setCaption("Редактирование данных поставщика");
    party = Party::Supplier;
    KodKart = s.TekPost;
  } else if (Mode == "K") {
    setCaption("Редактирование данных клиента");
    party = Party::Client;
    KodKart = s.TekKli;
    shortLayout = false;
  } else {
    // No request: there is nothing to show.
    unload();
    return;
  }
  // Suppliers get no discount frame, so the window height (5625 to 4605) and the buttons (4680 to
  // 3660) both shrink by the same 1020 twips.
  if (shortLayout) {
    setHeight(kShortHeight);
    cmdSave.setTop(kShortButtonsTop);
    cmdCancel.setTop(kShortButtonsTop);
    framSkid.setVisible(false);
  }
  if (newMode()) return;
  // A card the file does not hold leaves the window empty; its save is refused.
  asRead_.reset();
  core::forms::trySilently([this] {
    asRead_ = readKontr(party, KodKart);
    if (asRead_) Kart = *asRead_;
  });
  // Must come before fill, so that the box shows the switch as repaired.
  if (Mode == "K") repairBezSkidR();
  fill();
}

// A one-time switch stored as a positive number is not one the card can show: it is
// set to 0 on the card read afresh under the lock, so that a posting written meanwhile
// by another workstation stays.
void FrmPriemPost::repairBezSkidR() {
  if (Kart.BezSkidR.v <= 0 || Kart.Kod < 1) return;
  const KontrZapis z = ChangeKontr(
      party, KodKart, [](rec::Kontragent& c) {
        // Tested again because this is the card as reread, which may differ from the window's
        // copy.
        if (c.BezSkidR.v > 0) c.BezSkidR = false;
      },
      asRead_);
  // asRead_ has to follow the write, or the later save would compare with the old switch and be
  // refused as changed.
  if (z.zapis == Zapis::Saved) asRead_ = Kart = z.card;
  // A failure is left for the save, which writes the switch from the box.
  if (z.zapis == Zapis::Failed) ui::app().beep();
  // Only the window's copy is cleared when the store did not go through; asRead_ keeps the stored
  // value, so the later save still matches the file.
  if (Kart.BezSkidR.v > 0) Kart.BezSkidR = false;
}

// The two names lose only trailing spaces, keeping leading ones; the other boxes are trimmed on
// both sides.
void FrmPriemPost::fill() {
  Text1[0].setText(base::rtrim(Kart.NazKr));
  Text1[10].setText(base::rtrim(Kart.NazPoln));
  for (const Field& f : kFields)
    if (f.box != 0 && f.box != 10) Text1[f.box].setText(base::trim(Kart.*f.field));
  chkSkidG.setValue(Kart.BezSkidG.isTrue() ? 1 : 0);
  chkSkidR.setValue(Kart.BezSkidR.isTrue() ? 1 : 0);
}

void FrmPriemPost::enterMoves(int index, int& key) {
  if (key != 13) return;
  key = 0;
  if (index == 0 && base::trim(Text1[10].text()).empty()) Text1[10].setText(Text1[0].text());
  // The table covers every index from 0 to 10, so the search always finds a row. Enter goes from
  // box 0 to 10, then to 1, and from box 9 to the save button.
  const auto at = std::find_if(kFields.begin(), kFields.end(), [index](const Field& f) { return f.box == index; });
  if (at + 1 == kFields.end())
    core::forms::tryFocus(cmdSave);
  else
    core::forms::tryFocus(Text1[(at + 1)->box]);
}

void FrmPriemPost::quotesCheck(int index) {
  // Only parity is tested: one quote mark or three bring the message, none or two pass.
  const std::string& t = Text1[index].text();
  if (std::count(t.begin(), t.end(), '"') % 2 == 0) return;
  ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
             "Внимание!");
  core::forms::tryFocus(Text1[index]);
}

void FrmPriemPost::takeFields(rec::Kontragent& card) const {
  for (const Field& f : kFields) card.*f.field = Text1[f.box].text();
  card.BezSkidG = chkSkidG.checked();
  card.BezSkidR = chkSkidR.checked();
}

// Copies nothing but what the window edits, so the sums and dates of the freshly read card survive
// the save.
void FrmPriemPost::takeTyped(const rec::Kontragent& typed, rec::Kontragent& card) {
  for (const Field& f : kFields) card.*f.field = typed.*f.field;
  card.BezSkidG = typed.BezSkidG;
  card.BezSkidR = typed.BezSkidR;
}

void FrmPriemPost::save() {
  if (base::trim(Text1[0].text()).empty()) {
    ui::msgBox("Не введено краткое наименование!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  if (base::trim(Text1[10].text()).empty()) {
    ui::msgBox("Не введено полное наименование!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  for (const Field& f : kFields)
    if (!core::forms::storableOrWarn(Text1[f.box].text(), f.caption)) {
      core::forms::tryFocus(Text1[f.box]);
      return;
    }
  // The fields as typed; the card they go into is read afresh under the lock.
  rec::Kontragent typed;
  takeFields(typed);
  KontrZapis z;
  if (newMode()) {
    // newKontrKod compares the year of this date when it looks for a deleted card's number to
    // reuse.
    typed.DataOper = core::g().WorkDate;
    z = AddKontr(party, typed);
  } else {
    z = ChangeKontr(party, KodKart, [&typed](rec::Kontragent& c) { takeTyped(typed, c); }, asRead_);
  }
  if (z.notice) core::show(*z.notice);
  // Any other outcome leaves the window open with the typed text, so the user can try again or
  // close it.
  if (z.zapis != Zapis::Saved) return;
  Kart = z.card;
  // Set before hiding, because the opener reads the tag as soon as the modal call returns.
  if (newMode()) kartKliSlots().tag = std::to_string(z.card.Kod);
  hide();
}

}  // namespace parties
