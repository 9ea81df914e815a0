/*
 * Runs the modal dialog that gathers the parameters of a receipt before the note is opened.
 * runNastrPri clears the previous answer, start fills the fields for the current operation, the
 * event handlers keep dependent fields in step, and begin checks the dates and copies the fields
 * into the caller's ParamOper. The ways out other than begin end in cancelReceipt, so the caller
 * sees a confirmed receipt only after a completed begin. The current warehouse and client in
 * core::g() are written as soon as the user picks them, not on confirmation.
 */
#include "receipt/nastr_pri.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/forms/common.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "receipt/numbering.h"

namespace receipt {
namespace {

void place(ui::Control& c, ui::Twips l, ui::Twips t, ui::Twips w, ui::Twips h) { c.move(l, t, w, h); }

// The number indexes Sklady directly, element 0 included. A number outside the table gives a
// single blank instead of failing, so the label can be set for whatever warehouse a stored header
// names.
std::string skladNaz(std::int16_t n) {
  const auto& s = core::g().Sklady;
  if (n < 0 || static_cast<std::size_t>(n) >= s.size()) return " ";
  return " " + base::trim(s[static_cast<std::size_t>(n)].Naz);
}

// The first n characters of a hub row. Where the cut falls inside a figure of the row (an
// order's sum), what is kept of the figure is marked "…" where it ends, its decimal mark
// left out, so no shorter figure is shown for it; elsewhere the row is cut as it is.
std::string rowBeginning(std::string_view row, std::size_t n) {
  std::string kept = base::left(row, n);
  const std::string_view rest = row.substr(kept.size());
  if (kept.empty() || rest.empty()) return kept;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto mark = [](char c) { return c == '.' || c == ','; };
  const char last = kept.back();
  // A decimal mark counts as part of a figure only next to a digit, so a full stop after a word
  // does not trigger the mark. A row cut as "1234." with "56" left over meets both conditions and
  // is shown as "1234…".
  const bool figureEnds = digit(last) || last == '-' || (mark(last) && kept.size() > 1 && digit(kept[kept.size() - 2]));
  const bool figureGoesOn = digit(rest[0]) || (mark(rest[0]) && rest.size() > 1 && digit(rest[1]));
  // From here on kept ends in a digit, a minus, or a mark with a digit before it, so the loop that
  // strips marks stops before the string is empty.
  if (!figureEnds || !figureGoesOn) return kept;
  while (mark(kept.back())) kept.pop_back();
  return kept + "\u2026";
}

}  // namespace

// Lays out the controls and attaches the handlers; the values that depend on the operation are set
// later by start. Measures are in twips, 1440 to the inch, so the client area is about 4.6 inches
// square.
NastrPri::NastrPri() : ui::Form("NastrPri") {
  setCaption("Настройка параметров приема");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(6600, 6600);

  place(Label1[0], 120, 120, 1200, 255);
  Label1[0].setCaption("Поставщик");
  place(Label2, 1400, 120, 5000, 255);
  place(Label4, 120, 480, 1200, 255);
  Label4.setCaption("На склад");
  place(labSkl, 1400, 480, 500, 255);
  labSkl.setCaption("1");
  place(SpinSkl, 1950, 420, 255, 375);
  place(labNazSkl, 2300, 480, 2500, 255);
  place(chkPereoc, 4900, 480, 1600, 255);
  chkPereoc.setCaption("Без наценки");
  chkPereoc.setToolTipText("Цена прихода равна цене отпуска");
  place(cmdHelp, 6150, 60, 375, 315);
  cmdHelp.setCaption("?");

  // Lies within the area that SSFrame1 takes up, so it is the text for the case where start hides
  // that frame.
  place(Label7, 120, 1500, 6300, 255);
  Label7.setCaption("Прием готовой продукции от производства");
  place(SSFrame1, 60, 840, 6480, 3900);
  place(Label5[1], 60, 120, 1800, 255);
  Label5[1].setCaption("Приходный документ");
  place(Label5[0], 1900, 120, 300, 255);
  Label5[0].setCaption("№");
  place(txtNDok, 2200, 60, 1100, 315);
  txtNDok.setMaxLength(6);
  place(Label9[1], 3400, 120, 300, 255);
  Label9[1].setCaption("от");
  place(txtDataDok, 3750, 60, 1300, 315);
  place(Label9[0], 60, 500, 3000, 255);
  Label9[0].setCaption("Способ приобретения товара");
  // The order fixes the stored codes: the index of the chosen button becomes VidRasc and is handed
  // over as lineScetOpl. The buttons stand 330 twips apart, at 800, 1130 and 1460.
  const char* ways[] = {"Взят на реализацию", "Куплен за налич. расчет", "По б/наличному расчету"};
  for (int i = 0; i < 3; ++i) {
    place(optVidRasc[i], 120, 800 + i * 330, 3000, 285);
    optVidRasc[i].setCaption(ways[i]);
  }
  // The Click handler is not attached yet, so the matching state is set by hand: fram is hidden
  // just below and start sets VidRasc to 0.
  optVidRasc[0].setValue(true);
  place(fram, 3200, 780, 3200, 1500);
  fram.setVisible(false);
  place(chkOpl, 60, 60, 3000, 285);
  chkOpl.setCaption("Провести по кассе");
  place(Label3[0], 60, 450, 800, 255);
  Label3[0].setCaption("Дата");
  place(txtProwod[0], 900, 400, 1300, 315);
  place(Label3[1], 60, 850, 800, 255);
  Label3[1].setCaption("Докум");
  place(txtProwod[1], 900, 800, 2200, 315);
  // Matches the unticked chkOpl; chkOpl_Click switches both pairs from then on.
  for (int i = 0; i < 2; ++i) {
    Label3[i].setEnabled(false);
    txtProwod[i].setEnabled(false);
  }
  place(Label1[1], 60, 2500, 1800, 255);
  Label1[1].setCaption("Дата к расчету");
  place(txtDatRasc, 1900, 2440, 1300, 315);

  place(ChecTranz, 120, 4900, 2000, 285);
  ChecTranz.setCaption("Транзит клиенту ");
  place(cboKli, 2200, 4880, 4200, 315);
  // Sorting breaks the link between list position and file order, so the client code is always
  // taken from the item data, not from the index.
  cboKli.setSorted(true);
  cboKli.setEnabled(false);
  place(Command3D1, 1200, 5700, 1800, 495);
  Command3D1.setCaption("Начать");
  place(Command3D2, 3600, 5700, 1800, 495);
  Command3D2.setCaption("Отказаться");

  SpinSkl.SpinUp = [this] { spin(1); };
  SpinSkl.SpinDown = [this] { spin(-1); };
  optVidRasc.Click = [this](int i) { optVidRasc_Click(i); };
  chkOpl.Click = [this] { chkOpl_Click(); };
  ChecTranz.Click = [this] { ChecTranz_Click(); };
  cboKli.Click = [this] {
    // The index is -1 when nothing is selected, as after transit is unticked; the current client
    // then stays as it was.
    if (cboKli.listIndex() >= 0) core::g().TekKli = static_cast<std::int16_t>(cboKli.itemData(cboKli.listIndex()));
  };
  txtDataDok.LostFocus = [this] {
    if (!checkDataDok()) core::forms::tryFocus(txtDataDok);
  };
  txtDatRasc.KeyPress = [this](int& k) {
    // Lets a date be typed with the comma of the numeric keypad.
    if (k == ',') k = '.';
    if (k == ui::Key::Enter) {
      // Zero swallows the key, so Enter only moves the focus on to the start button.
      k = 0;
      core::forms::tryFocus(Command3D1);
    }
  };
  txtDatRasc.LostFocus = [this] {
    if (!checkFreeDate(txtDatRasc)) core::forms::tryFocus(txtDatRasc);
  };
  txtProwod[0].LostFocus = [this] {
    if (!checkFreeDate(txtProwod[0])) core::forms::tryFocus(txtProwod[0]);
  };
  cmdHelp.Click = [] {
    ui::msgBox(
        "- Без наценки - приход товаров по цене отпуска со склада (Цена отпуска = цене прихода)\r"
        "- Дата к расчету используется при приеме товаров на консигнацию (т.е. с отложенной оплатой) для "
        "создания списка 'По дате расчета' при расчете с поставщиками.\r"
        "- При приеме 'Транзитом' одна операция заменяет две - товар сразу отпускается на реализацию "
        "выбранному клиенту (с торговой наценкой).",
        ui::Buttons::Ok, ui::Icon::Info, "Дополнительная информация");
  };
  Command3D1.Click = [this] { begin(); };
  Command3D2.Click = [this] { cancel(); };
  // Closed by its frame: the answer is the cancel column, never a previous answer.
  QueryUnload = [this](bool&, ui::CloseReason reason) {
    // begin and cancel set answered_ before they unload, so their answer is not overwritten here.
    // par_ is null until start has run.
    if (reason != ui::CloseReason::Code && !answered_ && par_) {
      par_->cancelReceipt();
      answered_ = true;
    }
  };
  Activate = [this] {
    ui::app().setMousePointer(ui::Pointer::Default);
    if (core::g().TekOper == rec::KodOper::PriemZakaz && !adviceShown_) {
      // Set before the box opens, because closing the box can activate the form again and would
      // repeat the advice.
      adviceShown_ = true;
      ui::msgBox(
          "Внимание! Для работы с заказами рекомендуется использовать склад 'Заказы'\rСоздание новых складов - "
          "в пункте меню 'Справочники и настройки'(Глобус).",
          ui::Buttons::Ok, ui::Icon::Info, "Полезный совет");
    }
  };
}

// Prepares the dialog for one operation. The meaning of rowData depends on the operation: for a
// stored unfinished receipt it selects the file whose header is read. The warehouse shown is the
// current one unless that header supplies another.
void NastrPri::start(core::ParamOper& par, const std::string& rowText, std::int32_t rowData) {
  core::Globals& g = core::g();
  par_ = &par;
  answered_ = false;
  // 1. Consignment.
  VidRasc = 0;
  // 2. The number the next receipt of the month would take (not reserved).
  core::forms::trySilently([&] { txtNDok.setText(std::to_string(nextNaklNom(prix3File()))); });
  // 3.
  txtDataDok.setText(base::formatDate(g.WorkDate, "dd-mm-yyyy"));
  // 4.
  if (g.TekSklad == 0) g.TekSklad = 1;
  ChecTranz.setEnabled(true);
  std::int16_t skl = g.TekSklad;
  switch (g.TekOper) {
    case rec::KodOper::PriemPost:
      Label2.setCaption(base::trim(base::left(rowText, 25)));
      // Supplier 0 is production, which has no supplier document or payment. Hiding the frame also
      // makes begin skip the date checks.
      if (g.TekPost == 0) SSFrame1.setVisible(false);
      break;
    case rec::KodOper::PriemZakaz:
      // The cut at 40 characters can fall inside the order's sum, hence rowBeginning and not a
      // plain left.
      Label2.setCaption(base::trim(rowBeginning(rowText, 40)));
      ChecTranz.setEnabled(false);
      break;
    case rec::KodOper::PriemOtlozh: {
      Label2.setCaption(base::trim(rowText));
      // If the header cannot be read, skl keeps the current warehouse and the dialog still opens;
      // the same holds for a file with no record.
      core::forms::tryOrBeep([&] {
        const fs::RecordFile<rec::NaklSha> f(core::prixTempFile(rowData));
        if (f.count() < 1) return;
        const rec::NaklSha h = f.read(1);
        skl = h.Skl;
        if (h.Kontr == 0) SSFrame1.setVisible(false);
      });
      break;
    }
    default:
      return;
  }
  setSklad(skl);
}

// Changes only the dialog's own choice and its labels. The current warehouse in core::g() is left
// alone, so showing a stored receipt's warehouse does not switch it.
void NastrPri::setSklad(std::int16_t n) {
  skl_ = n;
  labSkl.setCaption(std::to_string(n));
  labNazSkl.setCaption(skladNaz(n));
}

void NastrPri::spin(int step) {
  core::Globals& g = core::g();
  const int kol = g.KolSklad > 0 ? g.KolSklad : 1;
  int n = skl_ + step;
  // The numbers run in a ring from 1 to kol. With three warehouses, up from 3 gives 4 and wraps to
  // 1, and down from 1 gives 0 and wraps to 3. A count of 0 is treated as one warehouse.
  if (n > kol) n = 1;
  if (n < 1) n = kol;
  setSklad(static_cast<std::int16_t>(n));
  g.TekSklad = skl_;
}

void NastrPri::optVidRasc_Click(int i) {
  switch (i) {
    case 0:
      // begin hands over the tick whether or not fram is visible, so it has to be cleared when the
      // payment fields are hidden.
      chkOpl.setChecked(false);
      fram.setVisible(false);
      break;
    case 1:
      chkOpl.setCaption("Провести по кассе");
      fram.setVisible(true);
      break;
    default:
      chkOpl.setCaption("Провести по банку");
      fram.setVisible(true);
      break;
  }
  VidRasc = static_cast<std::int16_t>(i);
}

void NastrPri::chkOpl_Click() {
  // Ticking proposes the clock's date for the payment, not the work date used for the document.
  // Unticking clears the date but keeps the document text.
  const bool on = chkOpl.checked();
  for (int i = 0; i < 2; ++i) {
    txtProwod[i].setEnabled(on);
    Label3[i].setEnabled(on);
  }
  if (on)
    txtProwod[0].setText(base::shortDate(base::clock().today()));
  else
    txtProwod[0].setText("");
}

void NastrPri::ChecTranz_Click() {
  if (ChecTranz.checked()) {
    // The client list is read anew at each tick, so it reflects the file as it is now.
    cboKli.setEnabled(true);
    // A client file that cannot be read has been told: no transit without its clients.
    const bool read = ZagrSpisKli();
    if (cboKli.listCount() == 0) {
      // The message is kept for a file that was read and holds no records; after a failed read the
      // user has already been told.
      if (read && noClientRecords_) ui::msgBox("Нет клиентов!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      if (!read || noClientRecords_) ChecTranz.setChecked(false);
      return;
    }
    cboKli.setListIndex(0);
    Label4.setCaption("Через склад");
  } else {
    Label4.setCaption("На склад");
    cboKli.setListIndex(-1);
    cboKli.setEnabled(false);
  }
}

// Returns false only when the client file cannot be read. The pointer is restored before the error
// is told, so the message does not appear under an hourglass.
bool NastrPri::ZagrSpisKli() {
  cboKli.clear();
  noClientRecords_ = false;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<rec::Kontragent> all;
  try {
    all = fs::readList<rec::Kontragent>(fs::resolve(core::g().PathKli));
  } catch (const fs::Unreadable& e) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e);
    return false;
  }
  core::forms::trySilently([&] {
    // Judged on the whole file, before records with a deletion date are filtered out, so it means
    // an empty file and not merely an empty list.
    noClientRecords_ = all.empty();
    std::vector<ui::ListLike::Line> rows;
    for (const rec::Kontragent& k : all)
      if (k.DataUdal == 0) rows.push_back({base::padRight(k.NazKr, 35), k.Kod});
    cboKli.addItems(std::move(rows));
  });
  ui::app().setMousePointer(ui::Pointer::Default);
  return true;
}

// Accepts a date from 1 January of the work date's year up to the work date itself. With a work
// date of 10 March, 10 March passes, while 11 March and 31 December of the year before are
// refused. An empty field gets past the format test and is refused by the last one.
bool NastrPri::checkDataDok() {
  const std::string t = base::trim(txtDataDok.text());
  const double work = core::g().WorkDate;
  const std::optional<double> d = t.empty() ? std::nullopt : base::parseDate(t);
  if (!t.empty() && !d) {
    ui::app().beep();
    ui::msgBox(kFormat, ui::Buttons::Ok, ui::Icon::Error, "Неправильная дата!");
    return false;
  }
  if (d && *d > std::floor(work)) {
    // The work date is rounded down to its whole day for this comparison, so a time of day in it
    // plays no part.
    ui::msgBox(kFuture, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  if (!d || base::year(*d) < base::year(work)) {
    ui::msgBox(kPast, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  return true;
}

bool NastrPri::checkFreeDate(ui::TextBox& box) {
  const std::string t = base::trim(box.text());
  // Empty is allowed because these dates are optional; unlike the document date, they have no
  // range limit.
  if (t.empty() || base::parseDate(t)) return true;
  ui::app().beep();
  ui::msgBox(kFormat, ui::Buttons::Ok, ui::Icon::Error, "Неправильная дата!");
  return false;
}

// Nothing is written to the ParamOper until the checks have passed, so a refused date leaves the
// dialog open with the cleared answer still in place.
void NastrPri::begin() {
  // The dates once more: a click may land after a refused focus-leave check.
  if (SSFrame1.visible()) {
    if (!checkDataDok()) {
      core::forms::tryFocus(txtDataDok);
      return;
    }
    if (!checkFreeDate(txtDatRasc)) {
      core::forms::tryFocus(txtDatRasc);
      return;
    }
    // The payment date counts only when a payment is to be made, so text in a hidden or disabled
    // field cannot block the start.
    if (chkOpl.checked() && fram.visible() && !checkFreeDate(txtProwod[0])) {
      core::forms::tryFocus(txtProwod[0]);
      return;
    }
  }
  core::ParamOper& p = *par_;
  // Dates and the document number are handed over as typed text, not as parsed values.
  p.frmDatDok = txtDataDok.text();
  p.lineNDok = txtNDok.text();
  p.lineScetOpl = VidRasc;
  p.lineRascet = chkOpl.checked();
  p.lineDatOpl = txtProwod[0].text();
  p.linePrimecOpl = txtProwod[1].text();
  p.lineDatRascPost = txtDatRasc.text();
  // Stays 0, meaning no transit, unless the box is ticked and a client is selected.
  p.lineTransit = 0;
  if (ChecTranz.checked() && cboKli.listIndex() >= 0)
    p.lineTransit = static_cast<std::int16_t>(cboKli.itemData(cboKli.listIndex()));
  p.linePereoc = chkPereoc.checked();
  p.lineNSkl = skl_;
  // Must come before unload, since QueryUnload looks at it.
  answered_ = true;
  unload();
}

void NastrPri::cancel() {
  par_->cancelReceipt();
  answered_ = true;
  unload();
}

bool runNastrPri(core::ParamOper& par, const std::string& rowText, std::int32_t rowData) {
  // Removes a dialog left loaded by an earlier call, so the form starts again from its
  // constructor's defaults.
  ui::unload<NastrPri>();
  // Whatever happens to the dialog, a previous answer never survives it.
  par.cancelReceipt();
  NastrPri& f = ui::form<NastrPri>();
  f.start(par, rowText, rowData);
  f.showModal();
  // begin and cancel both unload the form, so one still loaded after the modal loop was only
  // hidden.
  if (f.isLoaded()) {
    // Hidden without an answer: the cancel column.
    par.cancelReceipt();
    ui::unload<NastrPri>();
  }
  return par.receiptConfirmed();
}

}  // namespace receipt
