/*
 * Runs the payment-order window: it loads payers, payees, banks and the register of orders, edits
 * the first three in panels laid over the order, and stores, reloads, deletes and prints orders. A
 * code is the one-based position of a record in its file, so the vectors in memory must keep the
 * same length and order as the files. Edits go to the file first, and reach the vectors and the
 * lists only after the write succeeds. The boxes on the screen are the working copy of an order:
 * choose and reloadOrder fill them, while saveReestr and PrintPl read them back. ZagrOrg does the
 * full load, and ZagrReestr, which it calls, rebuilds just the register list and its total.
 */
#include "payorders/form1.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/forms/common.h"
#include "core/records/money_text.h"
#include "payorders/program.h"
#include "payorders/summa.h"
#include "platform/automation/odt.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/input.h"

namespace payorders {
namespace {

using core::forms::reportSaveFailure;
using core::forms::tryFocus;
using core::forms::tryOrBeep;
using core::forms::tryOrTell;
using core::forms::trySilently;

constexpr ui::Twips kRow = 285;
constexpr std::uint32_t kDarkBlue = ui::rgb(0, 0, 128);

// A record as it reads back after being written: texts cut to their widths.
template <class T>
T asStored(const T& r) {
  // The round trip through the file's own encoding lets the copy in memory match what the next
  // load would read, so a name too long for its field looks the same before and after a restart.
  std::uint8_t b[T::kSize];
  r.encode(b);
  return T::decode(b);
}

// Every record of a file, the torn tail left out; a missing file reads as none and
// is not created; one that is there and cannot be read throws fs::Unreadable. At most
// kMaxKod records carry a code.
template <class T>
std::vector<T> readRecords(const std::string& path) {
  std::vector<T> all = fs::readList<T>(path);
  // Codes are cast to 16-bit fields when records are saved, so a position past kMaxKod must not
  // become a code. saveOrg and saveBank refuse to add beyond the same limit.
  if (all.size() > static_cast<std::size_t>(kMaxKod)) all.resize(static_cast<std::size_t>(kMaxKod));
  return all;
}

// Cuts a column text to its width and pads it on the right or on the left.
std::string column(std::string_view text, std::size_t width, bool right) {
  // Cutting before padding makes the result exactly as wide as asked, for long and short texts
  // alike. For example, "125" in a width of 10 with right set gives seven blanks and then 125.
  const std::string cut = base::left(text, width);
  return right ? base::padLeft(cut, width) : base::padRight(cut, width);
}

// The next order number after `last` written as a plain number ("125" → "126",
// "12.5" → "13.5"): read and written with the point whatever the workstation's decimal
// separator, as the number is stored.
std::string nextNumber(std::string_view last) {
  // The value stays 0 when the text cannot be read as a number, so the order after such a number
  // is offered as "1". ZagrOrg counts on this function never failing because of a strangely typed
  // number.
  double v = 0;
  try {
    v = base::val(base::trim(last));
  } catch (const base::VbError&) {
  }
  return base::trim(base::str(v + 1));
}

void saveFailed(const std::string& file, const base::VbError& e) {
  reportSaveFailure("файл " + file, base::errorText(e.number()));
}

// Sets a flag for the life of a scope.
class FlagScope {
 public:
  // The old value is kept and put back, rather than the flag simply being cleared, so a scope
  // opened inside another one leaves the flag raised for the outer one. Copying is forbidden
  // because a copy would restore the flag early, when the first of the two ends.
  explicit FlagScope(bool& flag) : flag_(flag), old_(std::exchange(flag, true)) {}
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// The normal mouse pointer again when a scope ends.
class BusyPointer {
 public:
  // The hourglass shows from construction on. A caller may end it early with done, as PrintPl does
  // before each message box, and busy_ then keeps the destructor from setting the pointer a second
  // time.
  BusyPointer() { ui::app().setMousePointer(ui::Pointer::Hourglass); }
  ~BusyPointer() { done(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  void done() {
    if (busy_) ui::app().setMousePointer(ui::Pointer::Default);
    busy_ = false;
  }

 private:
  bool busy_ = true;
};

void label(ui::Label& l, ui::Twips x, ui::Twips y, ui::Twips w, const char* caption) {
  l.move(x, y, w, 255);
  l.setCaption(caption);
  l.setBackStyle(ui::Label::BackStyle::Transparent);
}

void button(ui::Button& b, ui::Twips x, ui::Twips y, ui::Twips w, ui::Twips h, const char* caption,
            const char* hint = "") {
  b.move(x, y, w, h);
  b.setCaption(caption);
  if (*hint) b.setToolTipText(hint);
}

}  // namespace

// Lays out every control in code and attaches the event handlers last, so the starting texts and
// the tick set along the way run none of them. Files are read later, in onLoad, not here.
Form1::Form1() : ui::Form("Form1") {
  setCaption("Платежные поручения");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setSize(9465, 8595);

  // The six numbers after the edit button are indexes into Text1, and the two after them are the
  // RegimRed modes of this side. Modes 1 and 2 belong to the payer, 3 and 4 to the payee; they
  // must stay distinct and within 1 to 4, because one entry panel serves both sides and saveOrg
  // and deleteOrg find the side from the mode.
  platel_ = Side{kPlatelFile, {}, 0, &cboPlat, &cmdEditPlatel, 3, 2, 6, 5, 4, 7, 1, 2, "Не выбран плательщик!",
                 "Удалить плательщика?"};
  poluc_ = Side{kPolucFile, {}, 0, &cboPoluc, &cmdEditPoluc, 8, 21, 11, 10, 9, 12, 3, 4, "Не выбран получатель!",
                "Удалить получателя?"};

  // ---- order heading ----
  button(cmdPrint, 60, 60, 1050, 375, "Печать", "Печать платежного поручения");
  label(lblNomer, 1200, 120, 2400, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №");
  Text1[0].move(3600, 90, 900, 315);
  Text1[0].setToolTipText("Номер");
  label(lblData, 4620, 120, 480, "Дата");
  Text1[1].move(5100, 90, 1200, 315);
  label(lblVidPlat, 6420, 120, 1100, "Вид платежа");
  cboVidPlat.move(7530, 90, 1770, 315);
  cboVidPlat.setStyle(ui::ComboBox::Style::DropDownCombo);
  for (const char* v : kVidPlat) cboVidPlat.addItem(v);

  // ---- payer and payee frames ----
  const char* reqCaptions[] = {"ИНН", "КПП", "Сч. №", "Банк", "БИК", "Кор.счет"};
  struct Req {
    ui::Twips x, y, w;
  };
  // Caption places in the frame, in the order of reqCaptions.
  const Req reqLabels[] = {{120, 720, 600}, {2520, 720, 480}, {120, 1050, 660},
                           {120, 1380, 660}, {120, 1950, 600}, {1740, 1950, 800}};
  // Box places relative to the frame, in the order of reqCaptions; the correspondent
  // account box holds its 20 digits whole.
  const Req reqBoxes[] = {{780, 690, 1620}, {3000, 690, 1500}, {780, 1020, 3720},
                          {780, 1350, 3720}, {720, 1920, 960}, {2560, 1920, 1990}};
  for (Side* s : {&platel_, &poluc_}) {
    const bool payer = s == &platel_;
    ui::Frame& fr = payer ? framPlatel : framPoluc;
    // Labels and buttons are placed relative to the frame, but the Text1 boxes are placed on the
    // form, so the frame's corner is added to each box. The payee's ИНН box, for example, lands at
    // 4740 + 780 = 5520 across and 480 + 690 = 1170 down.
    const ui::Twips x0 = payer ? 60 : 4740, y0 = 480;
    fr.move(x0, y0, 4620, 2340);
    fr.setCaption(payer ? "Плательщик" : "Получатель");
    button(payer ? cmdNewPlatel : cmdNewPoluc, 120, 270, 420, 315, "+", "Добавить");
    ui::Button& edit = payer ? cmdEditPlatel : cmdEditPoluc;
    button(edit, 570, 270, 420, 315, "...", "Редактировать");
    edit.setEnabled(false);
    s->list->move(1050, 270, 3450, 315);
    auto& labels = payer ? lblPlatel : lblPoluc;
    // The order has to match reqCaptions, reqLabels and reqBoxes, since one index k runs through
    // all four. Index 3 is the bank name, which gets a taller box with several lines. All six
    // boxes are locked, because choose fills them from the files.
    const int boxes[] = {s->boxInn, s->boxKpp, s->boxSchet, s->boxBank, s->boxBik, s->boxKor};
    for (int k = 0; k < 6; ++k) {
      label(labels[k], reqLabels[k].x, reqLabels[k].y, reqLabels[k].w, reqCaptions[k]);
      labels[k].setForeColor(kDarkBlue);
      ui::TextBox& box = Text1[boxes[k]];
      box.move(x0 + reqBoxes[k].x, y0 + reqBoxes[k].y, reqBoxes[k].w, k == 3 ? 525 : kRow);
      box.setLocked(true);
      box.setBackColor(ui::Colors::ButtonFace);
      if (k == 3) box.setMultiLine(true);
    }
  }

  // ---- order frame ----
  framOrder.move(60, 2880, 9300, 2580);
  const ui::Twips ox = 60, oy = 2880;
  label(lblOrder[0], 120, 270, 600, "Сумма");
  Text1[13].move(ox + 720, oy + 240, 1800, 315);
  Check1.move(720, 600, 1860, 255);
  Check1.setCaption("Копейки числом");
  Check1.setChecked(true);
  Label3.move(2640, 240, 6540, 615);
  Label3.setMultiLine(true);
  Label3.setBackColor(ui::Colors::ButtonFace);
  label(lblOrder[1], 120, 930, 2400, "Назначение платежа");
  Text1[14].move(ox + 120, oy + 1170, 5280, 690);
  Text1[14].setMultiLine(true);
  Text1[14].setScrollBars(ui::TextBox::ScrollBars::Vertical);
  const char* rekvCaptions[] = {"Вид оп.", "Назн.пл.", "Код", "Срок пл.", "Очер.пл.", "Рез.поле"};
  for (int k = 0; k < 6; ++k) {
    // Six fields go into two columns and three rows: even k on the left, odd k on the right, with
    // k / 2 as the row. For k = 5 the label starts at 7140, the box at 8160, and the row is 960 +
    // 330 * 2 = 1620, all relative to the frame; the box then has the frame's corner added.
    const ui::Twips lx = k % 2 == 0 ? 5520 : 7140, bx = k % 2 == 0 ? 6420 : 8160;
    const ui::Twips w = k % 2 == 0 ? 600 : 1020, y = 960 + 330 * (k / 2);
    label(lblOrder[2 + k], lx, y + 30, bx - lx - 60, rekvCaptions[k]);
    Text1[15 + k].move(ox + bx, oy + y, w, kRow);
  }
  Text1[15].setText("01");
  Text1[19].setText("6");
  Text2[7].move(120, 1920, 600, kRow);
  Text2[7].setFontBold(true);
  Text2[7].setText("01");
  button(SSCommand1, 120, 2250, 1200, 300, "Очистить->");
  for (int k = 0; k < 7; ++k) Text2[k].move(1380 + 1110 * k, 2250, 1050, kRow);

  // ---- register frame ----
  framReestr.move(60, 5520, 9300, 2580);
  framReestr.setCaption("Реестр платежных поручений");
  const char* heads[] = {"Номер", "Дата", "Получатель", "Сумма"};
  const ui::Twips headX[] = {480, 1400, 2700, 6900};
  for (int k = 0; k < 4; ++k) label(lblHead[k], headX[k], 240, 1200, heads[k]);
  lstReestr.move(120, 480, 8040, 1740);
  ui::Font mono;
  mono.name = "Courier New";
  mono.size = 9;
  lstReestr.setFont(mono);
  button(cmdSaveReestr, 8220, 480, 960, 375, "Внести", "Внести платежку в реестр");
  button(cmdDelRees, 8220, 900, 960, 375, "Удалить", "Удалить платежку из реестра");
  button(cmdFiltr, 8220, 1320, 960, 375, "Фильтр", "Установка фильтра");
  label(lblItogo, 5400, 2280, 900, "Итого:");
  labItogo.move(6300, 2280, 1860, 255);
  labItogo.setAlignment(ui::Align::Right);
  labItogo.setBackStyle(ui::Label::BackStyle::Transparent);
  labItogo.setCaption("0" + std::string(1, base::decimalSeparator()) + "00");

  // ---- entry panel over the order frame, the bank frame over its boxes ----
  panEdit.move(60, 2880, 9300, 2580);
  panEdit.setCaption("Ввод и редактирование");
  panEdit.setVisible(false);
  // The index ties a caption to its box and to its field: 0 is the name, 1 ИНН, 2 the account, 3
  // КПП. openEdit and saveOrg use the same numbers, so changing them here alone would swap fields
  // in the file. Caption 4 belongs to the bank list, which has no txtEditOrg box.
  label(lblEditOrg[0], 120, 270, 3000, "Наименование организации");
  txtEditOrg[0].move(120, 510, 9000, 315);
  label(lblEditOrg[1], 120, 900, 600, "ИНН");
  txtEditOrg[1].move(720, 870, 2400, 315);
  label(lblEditOrg[3], 3300, 900, 600, "КПП");
  txtEditOrg[3].move(3900, 870, 2400, 315);
  label(lblEditOrg[2], 120, 1290, 600, "Сч. №");
  txtEditOrg[2].move(720, 1260, 3600, 315);
  label(lblEditOrg[4], 120, 1680, 600, "Банк");
  cboBank.move(720, 1650, 6600, 315);
  button(cmdEditBank, 7380, 1650, 420, 315, "...", "Редактировать");
  cmdEditBank.setEnabled(false);
  button(cmdNewBank, 7860, 1650, 420, 315, "+", "Добавить новый банк");
  button(cmdSaveOrg, 3600, 2100, 1500, 375, "Записать");
  button(cmdCloseEdit, 5220, 2100, 1500, 375, "Отказаться");
  button(cmdDelPoluc, 6840, 2100, 1500, 375, "Удалить");
  framBank.move(60, 240, 9180, 2280);
  framBank.setVisible(false);
  label(lblEditBank[0], 120, 180, 900, "Банк");
  txtEditBank[0].move(1080, 150, 7920, 855);
  txtEditBank[0].setMultiLine(true);
  txtEditBank[0].setScrollBars(ui::TextBox::ScrollBars::Vertical);
  label(lblEditBank[1], 120, 1140, 900, "Кор.счет");
  txtEditBank[1].move(1080, 1110, 3000, 315);
  label(lblEditBank[2], 4320, 1140, 600, "БИК");
  txtEditBank[2].move(4920, 1110, 1800, 315);
  button(cmdSaveBank, 5880, 1740, 1500, 375, "Записать");
  button(cmdCancelBank, 7500, 1740, 1500, 375, "Отказаться");

  // ---- filter panel over the register list ----
  panFiltr.move(960, 5640, 7500, 2340);
  panFiltr.setCaption("Установка фильтра");
  panFiltr.setVisible(false);
  chkFiltr.move(120, 300, 7200, 255);
  chkFiltr.setCaption("Показывать в списке платежки только выбранного получателя");
  chkFiltrData.move(120, 660, 4200, 255);
  chkFiltrData.setCaption("Показывать в списке платежки  за  период:");
  label(lblFDat1, 4380, 660, 240, "с");
  txtFDat1.move(4620, 630, 1200, 315);
  label(lblFDat2, 5940, 660, 300, "по");
  txtFDat2.move(6240, 630, 1200, 315);
  for (ui::TextBox* t : {&txtFDat1, &txtFDat2}) {
    t->setMaxLength(11);
    t->setAlignment(ui::Align::Centre);
  }
  button(cmdDelPeriod, 120, 1140, 4800, 375, "Удалить все платежки за выбранный период");
  cmdDelPeriod.setEnabled(false);
  button(cmdHidePanFiltr, 5700, 1740, 1500, 375, "Закрыть");

  core::forms::applyDialogFont(*this);
  // Set a second time because applyDialogFont has just gone over the whole form. The columns that
  // reestrLine pads with blanks line up only in a fixed-width font.
  lstReestr.setFont(mono);
  Text2[7].setFontBold(true);

  // ---- events ----
  Load = [this] { onLoad(); };
  cboPlat.Click = [this] { choose(platel_); };
  cboPoluc.Click = [this] { choose(poluc_); };
  cmdNewPlatel.Click = [this] { openNew(platel_); };
  cmdNewPoluc.Click = [this] { openNew(poluc_); };
  cmdEditPlatel.Click = [this] { openEdit(platel_); };
  cmdEditPoluc.Click = [this] { openEdit(poluc_); };
  cmdSaveOrg.Click = [this] { saveOrg(); };
  cmdDelPoluc.Click = [this] { deleteOrg(); };
  cmdCloseEdit.Click = [this] { closePanel(); };
  cboBank.Click = [this] { chooseBank(); };
  cmdNewBank.Click = [this] { openNewBank(); };
  cmdEditBank.Click = [this] { openEditBank(); };
  cmdSaveBank.Click = [this] { saveBank(); };
  cmdCancelBank.Click = [this] { cancelBank(); };
  txtEditOrg.LostFocus = [this](int k) { quoteCheck(txtEditOrg[k], ui::Icon::Error); };
  txtEditBank.LostFocus = [this](int k) { quoteCheck(txtEditBank[k], ui::Icon::Error); };

  Text1.KeyPress = [this](int k, int& ascii) { text1KeyPress(k, ascii); };
  Text1.LostFocus = [this](int k) { text1LostFocus(k); };
  // The words under the amount follow each change of the amount box; the other boxes have nothing
  // derived from them.
  Text1.Change = [this](int k) {
    if (k == 13) showWords();
  };
  Check1.Click = [this] { showWords(); };
  SSCommand1.Click = [this] {
    for (int k = 0; k < 8; ++k) Text2[k].setText("");
  };
  // Together with text1KeyPress this makes Enter travel from the date to the kind of payment and
  // on to the amount, past the locked boxes 2 to 12. Clearing ascii keeps the key from being
  // handled again by the list.
  cboVidPlat.KeyPress = [this](int& ascii) {
    if (ascii != ui::Key::Enter) return;
    ascii = 0;
    tryFocus(Text1[13]);
  };

  cmdSaveReestr.Click = [this] { saveReestr(); };
  lstReestr.Click = [this] { reloadOrder(); };
  cmdDelRees.Click = [this] { deleteReestr(); };
  cmdFiltr.Click = [this] {
    panFiltr.setVisible(true);
    panFiltr.zorder(0);
  };
  // Closing the panel reloads the register because changing the period boxes does not do so by
  // itself; only the two ticks reload it at once.
  cmdHidePanFiltr.Click = [this] {
    panFiltr.setVisible(false);
    ZagrReestr();
  };
  chkFiltr.Click = [this] { ZagrReestr(); };
  chkFiltrData.Click = [this] { ZagrReestr(); };
  txtFDat1.LostFocus = [this] { startDateLeft(); };
  txtFDat1.KeyPress = [this](int& ascii) {
    if (ascii == ',') ascii = '.';
    if (ascii == ui::Key::Enter) {
      ascii = 0;
      tryFocus(txtFDat2);
    }
  };
  txtFDat2.KeyPress = [](int& ascii) {
    if (ascii == ',') ascii = '.';
  };
  cmdPrint.Click = [this] { PrintPl(); };
}

// ---------------------------------------------------------------------------
// Files and look-ups

std::string Form1::path(const char* name) const { return fs::resolve(fs::join(setup().folder, name)); }

// Turns a one-based code into its record, so code 3 gives mas[2]; 0 and codes past the end give
// null. Deleted records are returned too, with Kod 0, and callers that must not offer them check
// Kod. The pointer is good only until mas grows or is reloaded.
const rec::OrgRekv* Form1::org(const Side& s, int code) const {
  if (code < 1 || static_cast<std::size_t>(code) > s.mas.size()) return nullptr;
  return &s.mas[static_cast<std::size_t>(code - 1)];
}

// Follows the same rule as org, so a payer or payee whose bank code is 0 or past the end simply
// has no bank, and choose leaves its bank boxes blank.
const rec::BankRekv* Form1::bank(int code) const {
  if (code < 1 || static_cast<std::size_t>(code) > MasBank_.size()) return nullptr;
  return &MasBank_[static_cast<std::size_t>(code - 1)];
}

// Finds the line of a list that carries a code, which differs from the code itself once deleted
// records are skipped. The answer -1 for an absent code can go straight to setListIndex, where it
// means no choice.
int Form1::entryOf(const ui::ListLike& list, int code) const {
  if (code < 1) return -1;
  for (int i = 0; i < list.listCount(); ++i)
    if (list.itemData(i) == code) return i;
  return -1;
}

// Gives 0 when nothing is chosen, which org and bank both answer with null, so callers need no
// separate test for an empty choice.
int Form1::chosenCode(const ui::ListLike& list) const {
  const int i = list.listIndex();
  return i < 0 ? 0 : list.itemData(i);
}

// ---------------------------------------------------------------------------
// Start and loading

void Form1::onLoad() {
  // A register copy left by an interrupted removal of an earlier version is stale.
  trySilently([&] {
    const std::string tmp = path(kReestrTmp);
    if (fs::exists(tmp)) fs::removeFile(tmp);
  });
  const double today = base::clock().today();
  trySilently([&] { Text1[1].setText(base::shortDate(today)); });
  trySilently([&] {
    txtFDat1.setText(base::shortDate(today - 365));
    txtFDat2.setText(base::shortDate(today));
  });
  // Comes after the two period boxes are filled, because loading the register parses both dates
  // and beeps for orders it lists while either cannot be read. The starting period is the last 365
  // days up to today.
  ZagrOrg();
  trySilently([&] { cboVidPlat.setListIndex(0); });
}

// Reloads everything, at the start and again after an order is deleted. Banks are read first
// because choosing a payer or payee looks up its bank, and the register comes after the payees
// because its lines show their names. When a file cannot be read, the assignment does not take
// place, so the list is filled from the records held before.
void Form1::ZagrOrg() {
  cboPlat.clear();
  cboPoluc.clear();
  cboBank.clear();

  tryOrTell([&] { MasBank_ = readRecords<rec::BankRekv>(path(kBankFile)); });
  for (std::size_t i = 0; i < MasBank_.size(); ++i) {
    cboBank.addItem(base::trim(MasBank_[i].Naz));
    cboBank.setItemData(cboBank.newIndex(), static_cast<std::int32_t>(i + 1));
  }
  for (Side* s : {&platel_, &poluc_}) {
    tryOrTell([&] { s->mas = readRecords<rec::OrgRekv>(path(s->file)); });
    for (std::size_t i = 0; i < s->mas.size(); ++i) {
      // A deleted payer or payee keeps its place in the vector but gets no line in the list. The
      // position i + 1 still becomes the code, so with the second of three records deleted the
      // lines carry codes 1 and 3.
      if (s->mas[i].Kod <= 0) continue;
      s->list->addItem(base::trim(s->mas[i].Naz));
      s->list->setItemData(s->list->newIndex(), static_cast<std::int32_t>(i + 1));
    }
  }
  // The payee list is left without a choice: nothing of a payee stays on the order.
  clearChoice(poluc_);

  ZagrReestr();
  // Must follow ZagrReestr, which leaves TekReestr holding the last record of the file even when
  // the filters hide it. With an empty register the number offered is 1.
  trySilently([&] { Text1[0].setText(nextNumber(TekReestr.Nom)); });

  // Counts include deleted payers and payees: an edit button may be enabled while
  // its list is empty (it then answers that nothing is chosen).
  if (!platel_.mas.empty()) cmdEditPlatel.setEnabled(true);
  if (cboPlat.listCount() > 0)
    cboPlat.setListIndex(0);
  else
    clearChoice(platel_);
  if (!poluc_.mas.empty()) cmdEditPoluc.setEnabled(true);
  // The chosen bank stays chosen when it is still there.
  cboBank.setListIndex(entryOf(cboBank, TekBank_));
}

// ---------------------------------------------------------------------------
// Payers and payees

void Form1::clearChoice(Side& s) {
  // A zero here is what the rest of the form takes as nobody chosen: openEdit refuses to open, and
  // saveReestr stores 0 for this side. Each box is cleared on its own, so a failure in one does
  // not leave the others with old details.
  s.tek = 0;
  for (int box : {s.boxInn, s.boxKpp, s.boxSchet, s.boxBank, s.boxBik, s.boxKor})
    trySilently([&] { Text1[box].setText(""); });
  s.list->setToolTipText("");
}

// Brings the boxes, the tooltip and s.tek into line with the chosen entry of the list. It is also
// called directly when the entry stays chosen but its record has changed, as in saveOrg.
void Form1::choose(Side& s) {
  const int code = chosenCode(*s.list);
  const rec::OrgRekv* o = org(s, code);
  if (!o) {
    clearChoice(s);
  } else {
    s.tek = code;
    const rec::BankRekv* b = bank(o->Bank);
    const std::pair<int, std::string> boxes[] = {
        {s.boxKpp, base::trim(o->Kpp)},          {s.boxInn, base::trim(o->Inn)},
        {s.boxBik, b ? base::trim(b->Bik) : ""}, {s.boxBank, b ? base::trim(b->Naz) : ""},
        {s.boxSchet, base::trim(o->RSchet)},     {s.boxKor, b ? base::trim(b->KorSchet) : ""}};
    for (const auto& [box, text] : boxes) trySilently([&] { Text1[box].setText(text); });
    s.list->setToolTipText(s.list->text());
  }
  // With the payee filter on, another payee means another set of orders. While reloadOrder is
  // filling the boxes this is held back, because ZagrReestr empties the register list and would
  // take away the very line the user has just clicked.
  if (&s == &poluc_ && chkFiltr.checked() && !reloadingOrder_) ZagrReestr();
}

// Opens the entry panel for a new record of either side. Nothing is written and no code is taken
// until saveOrg. The bank list keeps its present choice, so that bank goes to the new record
// unless another is picked.
void Form1::openNew(Side& s) {
  RegimRed = s.modeNew;
  editKod_ = 0;
  cancelBank();
  cmdDelPoluc.setVisible(false);
  panEdit.setVisible(true);
  for (int k = 0; k < 4; ++k) txtEditOrg[k].setText("");
  tryFocus(txtEditOrg[0]);
}

// Edits the entry now chosen on the order. editKod_ remembers its code separately from s.tek, so
// saveOrg and deleteOrg act on the record the panel was opened for.
void Form1::openEdit(Side& s) {
  const rec::OrgRekv* o = org(s, s.tek);
  if (!o) {
    ui::msgBox(s.notChosen, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    return;
  }
  RegimRed = s.modeEdit;
  editKod_ = s.tek;
  cancelBank();
  cmdDelPoluc.setVisible(true);
  txtEditOrg[0].setText(base::trim(o->Naz));
  txtEditOrg[1].setText(base::trim(o->Inn));
  txtEditOrg[2].setText(base::trim(o->RSchet));
  txtEditOrg[3].setText(base::trim(o->Kpp));
  cboBank.setListIndex(entryOf(cboBank, o->Bank));
  panEdit.setVisible(true);
}

// Writes the panel to the file, then to memory, then to the list, and leaves the panel open with
// its text when the write fails. A new record takes the code after the last one, so with four
// records, deleted ones included, it becomes number 5; places of deleted records are not used
// again.
void Form1::saveOrg() {
  if (RegimRed < 1 || RegimRed > 4) return;
  Side& s = sideOfMode();
  const bool isNew = RegimRed == s.modeNew;
  const int n = isNew ? static_cast<int>(s.mas.size()) + 1 : editKod_;
  if (isNew && n > kMaxKod) {
    ui::msgBox("В списке уже " + std::to_string(kMaxKod) + " организаций: больше добавить нельзя.", ui::Buttons::Ok,
               ui::Icon::Error, "Внимание!");
    return;
  }
  const rec::OrgRekv* old = org(s, n);
  if (!isNew && !old) return;
  // An edit starts from the stored record, so whatever the panel does not show is written back
  // unchanged.
  rec::OrgRekv r = isNew ? rec::OrgRekv{} : *old;
  r.Kod = static_cast<std::int16_t>(n);
  // With no bank chosen in the list the field is left alone: an edited record keeps the bank code
  // it had, even one that the list could not show.
  if (cboBank.listIndex() >= 0) r.Bank = static_cast<std::int16_t>(chosenCode(cboBank));
  r.Inn = txtEditOrg[1].text();
  r.Naz = txtEditOrg[0].text();
  r.RSchet = txtEditOrg[2].text();
  r.Kpp = txtEditOrg[3].text();
  const std::string file = path(s.file);
  try {
    fs::RecordFile<rec::OrgRekv>(file, fs::Count::Floor).write(n, r);
  } catch (const base::VbError& e) {
    saveFailed(file, e);
    return;
  }
  // Memory is updated before the list is touched, because choosing the new line makes choose look
  // the code up in s.mas, and a record not yet there would count as nobody chosen.
  r = asStored(r);
  if (isNew)
    s.mas.push_back(r);
  else
    s.mas[static_cast<std::size_t>(n - 1)] = r;
  closePanel();
  if (isNew) {
    s.list->addItem(base::trim(r.Naz));
    s.list->setItemData(s.list->newIndex(), n);
    s.list->setListIndex(s.list->newIndex());
  } else if (const int e = entryOf(*s.list, n); e >= 0) {
    s.list->setList(e, base::trim(r.Naz));
    // The choice in the list has not moved, so the boxes on the order would go on showing the old
    // details unless choose is run here.
    if (e == s.list->listIndex()) choose(s);
  }
  s.edit->setEnabled(true);
}

void Form1::deleteOrg() {
  if (RegimRed < 1 || RegimRed > 4) return;
  Side& s = sideOfMode();
  if (RegimRed != s.modeEdit) return;
  const rec::OrgRekv* o = org(s, editKod_);
  if (!o) return;
  if (ui::msgBox(s.question, ui::Buttons::YesNo, ui::Icon::Question, base::trim(o->Naz)) != ui::MsgResult::Yes) return;
  rec::OrgRekv r = *o;
  // Deleting only marks the record and keeps it in the file. Removing it would shift the codes of
  // all the records after it, and the orders in the register that store those codes would point at
  // other payers and payees. It also lets reestrLine still show the name on old orders.
  r.Kod = 0;
  const std::string file = path(s.file);
  try {
    fs::RecordFile<rec::OrgRekv>(file, fs::Count::Floor).write(editKod_, r);
  } catch (const base::VbError& e) {
    saveFailed(file, e);
    return;
  }
  s.mas[static_cast<std::size_t>(editKod_ - 1)] = asStored(r);
  // Looked up before closePanel, which sets editKod_ to 0; afterwards the line to remove could no
  // longer be found.
  const int e = entryOf(*s.list, editKod_);
  closePanel();
  if (e >= 0) s.list->removeItem(e);
  // The first payer (payee) left is chosen; with none left nothing is.
  if (s.list->listCount() > 0)
    s.list->setListIndex(0);
  else
    choose(s);
}

// Setting the mode to 0 makes saveOrg and deleteOrg return at once, so neither can act on a closed
// panel. The bank frame lies inside this panel and is closed with it.
void Form1::closePanel() {
  cancelBank();
  RegimRed = 0;
  editKod_ = 0;
  panEdit.setVisible(false);
}

// ---------------------------------------------------------------------------
// Banks

void Form1::chooseBank() {
  // TekBank_ outlives the contents of the list: ZagrOrg refills the list and uses it to choose the
  // same bank again. It is 0 whenever the chosen code names no bank, which also disables the edit
  // button.
  const int code = chosenCode(cboBank);
  TekBank_ = bank(code) ? code : 0;
  cmdEditBank.setEnabled(TekBank_ > 0);
}

void Form1::openNewBank() {
  // RegimBank is 2 while a new bank is entered, 1 while one is edited and 0 when the frame is
  // closed; saveBank does nothing at 0.
  RegimBank = 2;
  editBankKod_ = 0;
  for (int k = 0; k < 3; ++k) txtEditBank[k].setText("");
  framBank.setVisible(true);
  tryFocus(txtEditBank[0]);
}

void Form1::openEditBank() {
  const rec::BankRekv* b = bank(TekBank_);
  if (!b) return;
  RegimBank = 1;
  editBankKod_ = TekBank_;
  txtEditBank[0].setText(base::trim(b->Naz));
  txtEditBank[1].setText(base::trim(b->KorSchet));
  txtEditBank[2].setText(base::trim(b->Bik));
  framBank.setVisible(true);
}

// Works in the same order as saveOrg: the file first, then MasBank_, then the list. A failed write
// leaves the frame open with the typed text. Banks have no deletion here, so each of them stays in
// the list.
void Form1::saveBank() {
  if (RegimBank != 1 && RegimBank != 2) return;
  const bool isNew = RegimBank == 2;
  const int n = isNew ? static_cast<int>(MasBank_.size()) + 1 : editBankKod_;
  if (isNew && n > kMaxKod) {
    ui::msgBox("В списке уже " + std::to_string(kMaxKod) + " банков: больше добавить нельзя.", ui::Buttons::Ok,
               ui::Icon::Error, "Внимание!");
    return;
  }
  const rec::BankRekv* old = bank(n);
  if (!isNew && !old) return;
  rec::BankRekv r = isNew ? rec::BankRekv{} : *old;
  r.Kod = static_cast<std::int16_t>(n);
  r.Naz = txtEditBank[0].text();
  r.KorSchet = txtEditBank[1].text();
  r.Bik = txtEditBank[2].text();
  const std::string file = path(kBankFile);
  try {
    fs::RecordFile<rec::BankRekv>(file, fs::Count::Floor).write(n, r);
  } catch (const base::VbError& e) {
    saveFailed(file, e);
    return;
  }
  r = asStored(r);
  if (isNew) {
    MasBank_.push_back(r);
    cboBank.addItem(base::trim(r.Naz));
    cboBank.setItemData(cboBank.newIndex(), n);
  } else {
    MasBank_[static_cast<std::size_t>(n - 1)] = r;
    if (const int e = entryOf(cboBank, n); e >= 0) cboBank.setList(e, base::trim(r.Naz));
  }
  // The saved bank becomes the one chosen on the entry panel, so a saveOrg that follows stores its
  // code.
  cboBank.setListIndex(entryOf(cboBank, n));
  framBank.setVisible(false);
  RegimBank = 0;
}

void Form1::cancelBank() {
  // Nothing was reserved for a new bank: its code is taken only when it is written.
  framBank.setVisible(false);
  RegimBank = 0;
  editBankKod_ = 0;
}

// ---------------------------------------------------------------------------
// The order's boxes

void Form1::quoteCheck(ui::TextBox& box, ui::Icon icon) {
  // Only an odd number of quotes is reported, so one or three bring the message while two or four
  // pass, wherever they stand. The text itself is not altered; the user is just led back to the
  // box.
  std::size_t quotes = 0;
  for (char c : box.text()) quotes += c == '"';
  if (quotes % 2 == 0) return;
  ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, icon, "Внимание!");
  tryFocus(box);
}

// A comma typed in the amount becomes a point. Enter moves to the next box up to index 19, so from
// the purpose of payment, box 14, it goes on to 15 instead of starting a new line there. Boxes 20
// and 21 let the key through unchanged.
void Form1::text1KeyPress(int index, int& keyAscii) {
  if (index == 13 && keyAscii == ',') keyAscii = '.';
  if (keyAscii != ui::Key::Enter || index > 19) return;
  keyAscii = 0;
  if (index == 1)
    tryFocus(cboVidPlat);
  else
    tryFocus(Text1[index + 1]);
}

// The amount is rewritten in its bank form when the box is left, which may add "=". That changes
// the box, so showWords runs again, and CurrencyToString ignores the sign when it decides whether
// a refusal was already told.
void Form1::text1LostFocus(int index) {
  quoteCheck(Text1[index], ui::Icon::Warning);
  if (index == 13) trySilently([&] { Text1[13].setText(bankForm(Text1[13].text())); });
}

// Gives the words for the amount, an empty text when it is negative or not a number, and a fixed
// phrase when it is too large. Only the last case shows a message, and refusedSum_ and
// refusedPaste_ remember what was already told.
std::string Form1::CurrencyToString(const ui::TextBox& sum) {
  const SumText s = readSum(sum.text());
  if (s.tooLarge) {
    // One refusal, one message: the "=" written when the box is left, a click on
    // "Копейки числом" or a second look at the same amount does not tell it again; an
    // amount changed by another typed digit does. A paste is one refusal however many
    // of its characters the box gets past the limit. The amount is taken as told before
    // the message is shown, so whatever runs while it is up does not tell it again.
    std::string amount = sum.text();
    // Without the sign an amount compares equal before and after the box is left: "5=" and "5"
    // count as one refusal.
    std::erase(amount, '=');
    const unsigned long long paste = ui::input::pasteOf(sum);
    const bool told = amount == refusedSum_ || (paste != 0 && paste == refusedPaste_);
    refusedSum_ = std::move(amount);
    if (!told) {
      refusedPaste_ = paste;
      ui::msgBox("Сумма должна быть меньше одного триллиона рублей!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    }
    return "Слишком большая сумма";
  }
  // An amount within the limit ends the memory of the refusal, so typing the same too large amount
  // again later brings the message again.
  refusedSum_.clear();
  if (!s.number || s.negative) return "";
  return sumInWords(s.kopecks, Check1.checked());
}

void Form1::showWords() {
  // The box may change while the too-large message is up (keys that reach it, the "="
  // of its leaving): the words are those of the amount it holds once the message is
  // closed, never those of the amount the message refused.
  std::string text;
  bool kopecksInDigits = false;
  std::string words;
  // Repeats until the amount and the tick are the same after the call as before it. If the only
  // change was an added "=", the second pass shows no message, because refusedSum_ already holds
  // that amount, and the loop then ends.
  do {
    text = Text1[13].text();
    kopecksInDigits = Check1.checked();
    words = CurrencyToString(Text1[13]);
  } while (Text1[13].text() != text || Check1.checked() != kopecksInDigits);
  trySilently([&] { Label3.setText(words); });
}

// ---------------------------------------------------------------------------
// The register

namespace {

// The name a damaged order of the register is told by: "платежное поручение № 12 от
// 03.01.2005 (запись № 3)".
std::string orderName(const rec::ReestrPlat& r, std::size_t record) {
  return "платежное поручение № " + base::trim(r.Nom) + " от " + base::formatDate(r.Data, "dd.mm.yyyy") + " (" +
         core::recordName(static_cast<std::int64_t>(record)) + ")";
}

}  // namespace

// Builds one line of fixed columns: the number in 10 places set to the right, the date in 10, the
// payee in 30 and the amount in 15. A payee code of 0 means none was chosen and leaves the column
// blank without a beep. The name is taken from the payees in memory, so they must be loaded first.
std::string Form1::reestrLine(const rec::ReestrPlat& r) const {
  std::string payee;
  if (const rec::OrgRekv* p = org(poluc_, r.Poluc))
    payee = base::trim(p->Naz);  // a payee deleted since keeps its name
  else if (r.Poluc != 0)
    ui::app().beep();  // a code that names no payee: the column stays blank
  // The amount in its cell after the bar: a wider one is cut and marked, never cut silently.
  return column(base::trim(r.Nom), 10, true) + " | " + column(base::shortDate(r.Data), 10, false) + " | " +
         column(payee, 30, false) + "|" + base::framedFigure(rec::amountInPattern(r.Summa, "#,##0.00"), 15);
}

// Rebuilds the register list from the file under the present filters and adds up what it lists.
// The list is emptied even when the file cannot be read; it then stays empty and the total is that
// of no orders.
void Form1::ZagrReestr() {
  lstReestr.clear();
  TekReestr = rec::ReestrPlat{};
  std::vector<rec::ReestrPlat> all;
  tryOrTell([&] { all = fs::readList<rec::ReestrPlat>(path(kReestrFile)); });
  const std::optional<double> from = base::parseDate(txtFDat1.text());
  const std::optional<double> to = base::parseDate(txtFDat2.text());
  // With no payee chosen this is 0, and the payee filter then lets through just the orders stored
  // without one.
  const int payee = poluc_.tek;
  // The sums of the orders listed; none for a damaged one, which stays listed.
  std::vector<std::optional<std::array<rec::Cy, 1>>> sums;
  std::vector<std::size_t> listed;
  damaged_.clear();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const rec::ReestrPlat& r = all[i];
    // Set before the filters are tried, so that after the loop it holds the last order of the file
    // whether or not that order is listed. ZagrOrg takes the next number from it.
    TekReestr = r;
    if (chkFiltr.checked() && r.Poluc != payee) continue;
    if (!from || !to) {
      // The period cannot be read: the order is listed as though it passed.
      ui::app().beep();
    } else if (chkFiltrData.checked()) {
      // The day is compared without its time, and both ends of the period belong to it. An order
      // stored as 38355.75 counts as 38355 and so still falls in a period that ends on 38355;
      // compared whole, it would be left out.
      const double day = std::floor(r.Data);
      if (day < *from || day > *to) continue;
    }
    tryOrBeep([&] {
      lstReestr.addItem(reestrLine(r));
      lstReestr.setItemData(lstReestr.newIndex(), static_cast<std::int32_t>(i + 1));
    });
    // The record number given here and in the item data is the place in the file, not in the
    // filtered list. reloadOrder and deleteReestr use it to reach the right record.
    const bool sound = damaged_.noteUnlessReckons(orderName(r, i + 1), r);
    sums.push_back(sound ? std::optional(std::array<rec::Cy, 1>{r.Summa}) : std::nullopt);
    // sums and listed grow together, one element for each order that passes the filters, so
    // position k in one belongs to position k in the other. If records 2 and 5 pass, listed holds
    // 1 and 4, and k = 1 leads back to all[4], named as record 5.
    listed.push_back(i);
  }
  const core::RangedSums<1> total = core::sumLeavingOut(sums);
  // An order without a sum was already noted in the loop above, so the test adds only those that
  // have one and still could not be taken into the total.
  for (const std::size_t k : total.leftOut)
    if (sums[k]) damaged_.note(orderName(all[listed[k]], listed[k] + 1));
  listedTicks_ = static_cast<long double>(total.sum[0].ticks);
  if (total.beyond[0]) {
    // Kept whole for the orders added later; shown only once back within the money range.
    listedTicks_ = 0;
    for (const auto& a : sums)
      if (a) listedTicks_ += static_cast<long double>((*a)[0].ticks);
  }
  showReestrTotal();
  // Shown last, so that the list and its total are already in place behind the message.
  if (const std::optional<core::Notice> n = damaged_.news(path(kReestrFile), core::kLeftOutOfTotal, "Внимание!"))
    core::show(*n);
}

void Form1::showReestrTotal() {
  // A total beyond the range of money (many large orders) is not shown: it says so.
  const long double total = listedTicks_;
  const bool inRange = total >= static_cast<long double>(INT64_MIN) && total <= static_cast<long double>(INT64_MAX);
  labItogo.setCaption(inRange ? rec::amountInPattern(rec::Cy::fromTicks(static_cast<std::int64_t>(total)), "#,##0.00")
                              : std::string(core::kTotalBeyondRange));
}

// Checks the date and the amount, gathers the order from the boxes and appends it to the register.
// The lists are not read again: the new line is added to the one on screen whatever the filters
// say, and its amount goes into the total shown. Any refusal or failed write leaves the register
// and the list as they were.
void Form1::saveReestr() {
  const std::optional<double> date = base::parseDate(Text1[1].text());
  if (!date) {
    ui::msgBox("Неверная дата платежного поручения!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  const SumText sum = readSum(Text1[13].text());
  if (sum.tooLarge) {
    ui::msgBox("Сумма должна быть меньше одного триллиона рублей!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  // The sign alone is not enough to refuse: an amount such as -0 comes to zero ticks and is
  // accepted as zero.
  if (sum.negative && sumMoney(sum).ticks != 0) {
    // An order's sum is zero or more: a negative one would be a damaged record.
    ui::msgBox("Сумма не может быть отрицательной!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  rec::ReestrPlat r;
  r.Nom = Text1[0].text();
  r.Data = *date;
  // Only the position in the list is stored, not the text, so the order of kVidPlat belongs to the
  // file format: moving an entry would change the kind shown for orders already stored. A text
  // typed by hand that is not in the list is not kept.
  r.VidPlat = static_cast<std::int16_t>(cboVidPlat.findLine(cboVidPlat.text()));
  r.Platel = static_cast<std::int16_t>(platel_.tek);
  r.Poluc = static_cast<std::int16_t>(poluc_.tek);
  r.Summa = sumMoney(sum);
  r.Naznach = Text1[14].text();
  // Rekv 0 to 5 come from boxes 15 to 20, and the eight Budg fields from Text2. reloadOrder reads
  // them back by the same numbers, so both places must change together.
  for (int k = 0; k < 6; ++k) r.Rekv[static_cast<std::size_t>(k)] = Text1[15 + k].text();
  for (int k = 0; k < 8; ++k) r.Budg[static_cast<std::size_t>(k)] = Text2[k].text();
  const std::string file = path(kReestrFile);
  std::int64_t n = 0;
  try {
    // The new record goes after the whole records the file holds at the write.
    n = fs::RecordFile<rec::ReestrPlat>(file, fs::Count::Floor).append(r);
  } catch (const base::VbError& e) {
    saveFailed(file, e);
    return;
  }
  // From here on the stored form is used, so the new line and the total agree with what a reload
  // would show.
  TekReestr = asStored(r);
  lstReestr.addItem(reestrLine(TekReestr));
  lstReestr.setItemData(lstReestr.newIndex(), static_cast<std::int32_t>(n));
  // The total is that of the lines listed, the new one with them.
  listedTicks_ += TekReestr.Summa.ticks;
  showReestrTotal();
  lstReestr.setListIndex(lstReestr.newIndex());
}

// Puts a listed order back into the boxes. It is read from the file again rather than kept from
// the last load, and a failed read leaves the boxes as they were.
void Form1::reloadOrder() {
  const int i = lstReestr.listIndex();
  if (i < 0) return;
  const int n = lstReestr.itemData(i);
  rec::ReestrPlat r;
  const bool read = trySilently([&] {
    const fs::RecordFile<rec::ReestrPlat> file(path(kReestrFile), fs::Count::Floor);
    // The file may have become shorter since the list was filled; the exception turns this into a
    // failed read, and nothing is shown from a record that is not there.
    if (n < 1 || n > file.count()) throw std::out_of_range("нет такого поручения");
    r = file.read(n);
  });
  if (!read) return;
  // A damaged order is named and not loaded: nothing of it is shown or printed.
  if (const std::optional<core::Damage> d = core::damageOf(r)) {
    ui::msgBox(core::damagedText(path(kReestrFile), orderName(r, static_cast<std::size_t>(n)), "Поручение не загружено.", *d),
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  TekReestr = r;
  trySilently([&] { Text1[0].setText(base::trim(r.Nom)); });
  trySilently([&] { Text1[1].setText(base::shortDate(r.Data)); });
  trySilently([&] {
    // A stored position outside the present list clears the box instead of leaving the kind of the
    // order shown before.
    if (r.VidPlat >= 0 && r.VidPlat < cboVidPlat.listCount()) {
      cboVidPlat.setListIndex(r.VidPlat);
    } else {
      cboVidPlat.setListIndex(-1);
      cboVidPlat.setText("");
    }
  });
  {
    // Choosing the order's payee is no change of the payee filter: the list stays.
    FlagScope reloading(reloadingOrder_);
    for (Side* s : {&platel_, &poluc_}) {
      const int code = s == &platel_ ? r.Platel : r.Poluc;
      const rec::OrgRekv* o = org(*s, code);
      // A payer or payee deleted since (or never chosen) leaves its list without a choice.
      s->list->setListIndex(o && o->Kod > 0 ? entryOf(*s->list, code) : -1);
    }
  }
  trySilently([&] { Text1[13].setText(bankForm(r.Summa)); });
  trySilently([&] { Text1[14].setText(base::trim(r.Naznach)); });
  for (int k = 0; k < 6; ++k) trySilently([&] { Text1[15 + k].setText(base::trim(r.Rekv[static_cast<std::size_t>(k)])); });
  for (int k = 0; k < 8; ++k) trySilently([&] { Text2[k].setText(base::trim(r.Budg[static_cast<std::size_t>(k)])); });
}

// Removes one order and closes the gap: deleting number 3 of 5 turns 4 and 5 into 3 and 4. This is
// possible because a new order is numbered from its own text field and not from its position. When
// the number is past the end of the file, nothing is written and the reload below brings the list
// into line.
void Form1::deleteReestr() {
  const int i = lstReestr.listIndex();
  if (i < 0) {
    ui::msgBox("Не выбрана платежка в списке!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  const int n = lstReestr.itemData(i);
  const std::string question = "Удалить платежное поручение '" + base::trim(lstReestr.list(i)) + "' из реестра?";
  if (ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question, "Удаление из реестра") != ui::MsgResult::Yes) return;
  const std::string file = path(kReestrFile);
  try {
    // A missing register reads as empty and is not created.
    std::vector<rec::ReestrPlat> all = fs::readList<rec::ReestrPlat>(file);
    if (n >= 1 && static_cast<std::size_t>(n) <= all.size()) {
      all.erase(all.begin() + (n - 1));
      // All or nothing: the rest replaces the register in one step.
      fs::RecordFile<rec::ReestrPlat>(file, fs::Count::Floor).rewrite(all);
    }
  } catch (const base::VbError& e) {
    saveFailed(file, e);
    return;
  }
  // Every item number after the deleted order is now out of date, so the list must be rebuilt
  // before it is used again. The full load also offers the next number anew from the order that is
  // now last, and leaves the payee without a choice.
  ZagrOrg();
}

void Form1::startDateLeft() {
  const std::string t = txtFDat1.text();
  const std::optional<double> d = base::parseDate(t);
  // The period tick is available when the first date is empty or later than 31.12.2000, so
  // 31.12.2000 itself disables it and 01.01.2001 enables it. A text that cannot be read as a date
  // disables it as well.
  chkFiltrData.setEnabled(base::trim(t).empty() || (d && *d > base::dateSerial(2000, 12, 31)));
  cmdDelPeriod.setEnabled(d.has_value());
}

// ---------------------------------------------------------------------------
// The order filled into its template

void Form1::PrintPl() {
  // Prints what the boxes show at this moment, so an order can be printed without being in the
  // register. The hourglass is ended before each message, since a message box waits for the user.
  BusyPointer pointer;
  const std::string tpl = path(kTemplate);
  if (fs::fileLength(tpl) <= 0) {
    pointer.done();
    ui::msgBox("Не найден файл шаблона справки " + tpl, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  // Pairs the frame names of the template with the boxes. The names must match the template
  // exactly, and their numbers have no relation to the box indexes: "Text Box 19" takes the amount
  // from Text1[13] and "Text Box 72" its words from Label3.
  const std::pair<const char*, std::string> values[] = {
      {"Text Box 3", Text1[21].text()},     {"Text Box 4", Text1[2].text()},     {"Text Box 6", Text1[20].text()},
      {"Text Box 7", Text1[19].text()},     {"Text Box 8", Text1[18].text()},    {"Text Box 9", Text1[17].text()},
      {"Text Box 10", Text1[16].text()},    {"Text Box 11", Text1[15].text()},   {"Text Box 12", Text1[12].text()},
      {"Text Box 13", Text1[11].text()},    {"Text Box 14", Text1[9].text()},    {"Text Box 15", Text1[10].text()},
      {"Text Box 16", Text1[7].text()},     {"Text Box 17", Text1[4].text()},    {"Text Box 18", Text1[6].text()},
      {"Text Box 19", Text1[13].text()},    {"Text Box 20", Text1[3].text()},    {"Text Box 70", Text1[1].text()},
      {"Text Box 71", cboVidPlat.text()},   {"Text Box 72", Label3.text()},      {"Text Box 73", cboPlat.text()},
      {"Text Box 74", Text1[5].text()},     {"Text Box 75", Text1[8].text()},    {"Text Box 76", cboPoluc.text()},
      {"Text Box 77", Text1[14].text()},    {"Text Box 78", Text1[0].text()},    {"Rectangle 97", Text2[0].text()},
      {"Rectangle 88", Text2[1].text()},    {"Rectangle 89", Text2[2].text()},   {"Rectangle 90", Text2[3].text()},
      {"Rectangle 99", Text2[4].text()},    {"Rectangle 92", Text2[5].text()},   {"Rectangle 100", Text2[6].text()},
      {"Rectangle 83", Text2[7].text()}};
  std::string out;
  std::string missing;
  try {
    office::TextDocument doc = office::TextDocument::open(tpl);
    for (const auto& [name, value] : values) {
      // A frame the template lacks drops its value; it never lands in another frame.
      if (!doc.hasFrame(name)) {
        // Collects the names for a single message at the end, as in "Text Box 3", "Text Box 4", so
        // that one missing frame does not stop the rest of the order from being filled in.
        missing += (missing.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        continue;
      }
      doc.setFrameText(name, value);
    }
    // The filled document goes to an output path of its own, so the template stays as it was for
    // the next order. The path returned is the one to open and to name in messages, since it need
    // not be exactly Temp.odt.
    out = office::freeOutputPath(setup().folder, "Temp.odt");
    doc.save(out);
  } catch (const office::DocError& e) {
    pointer.done();
    ui::msgBox(e.what(), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  pointer.done();
  // The opener is optional. When none is set, or when it reports failure, the document has still
  // been saved, and the last message tells the user about it. The missing frames are reported in
  // either case.
  const bool opened = setup().open && setup().open(out);
  if (!missing.empty())
    ui::msgBox("В шаблоне " + tpl + " нет рамок " + missing + ": их значения в документ не вошли.", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
  if (!opened)
    ui::msgBox(unopenedText(out), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

}  // namespace payorders
