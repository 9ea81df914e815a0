/*
 * Asks for the warehouse, kind of sale and settlement date of a dispatch and leaves the answer in
 * the caller's ParamOper. runNastrOtp first sets that answer to cancelled, then start fills the
 * window and showModal waits; begin overwrites the answer, while cancel and a close by the frame
 * cancel it again. The spinner also writes the shared TekSklad at each step, apart from the
 * answer. start must run before the window is used, since begin and cancel follow par_ without a
 * test.
 */
#include "dispatch/nastr_otp.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace dispatch {
namespace {

void place(ui::Control& c, ui::Twips l, ui::Twips t, ui::Twips w, ui::Twips h) { c.move(l, t, w, h); }

// The warehouse number is used directly as the index into Sklady; a number outside the table gives
// an empty name, so the dialog still opens.
std::string skladNaz(std::int16_t n) {
  const auto& s = core::g().Sklady;
  if (n < 0 || static_cast<std::size_t>(n) >= s.size()) return "";
  return base::trim(s[static_cast<std::size_t>(n)].Naz);
}

}  // namespace

frmNastrOtp::frmNastrOtp() : ui::Form("frmNastrOtp") {
  setCaption("Настройка параметров отпуска");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(5400, 4300);

  place(Label1[0], 120, 120, 900, 255);
  Label1[0].setCaption("Кому:");
  place(labKto, 1100, 120, 3800, 255);
  labKto.setAlignment(ui::Align::Centre);
  place(Label21, 120, 540, 1200, 255);
  Label21.setCaption("Cо склада:");  // the first letter is a Latin C, as the dialog always showed it
  place(labSkl, 1400, 540, 500, 255);
  labSkl.setAlignment(ui::Align::Centre);
  labSkl.setCaption("1");
  place(SpinSkl, 1950, 480, 255, 375);
  place(labNazSkl, 2300, 540, 2900, 255);
  place(Frame3D2, 60, 960, 5280, 2300);
  place(optRealis, 120, 120, 2400, 285);
  optRealis.setCaption("На реализацию");
  place(optNal, 2600, 120, 2500, 285);
  optNal.setCaption("За наличный расчет");
  place(Label1[1], 120, 1050, 1600, 255);
  Label1[1].setCaption("Дата к расчету");
  place(txtDatRasc, 1800, 1020, 1300, 315);
  // labNal reaches from 600 down to 1800 and so covers the date row at 1020 in the same frame;
  // kind shows either the one or the other.
  place(labNal, 120, 600, 5000, 1200);
  labNal.setCaption(
      "По окончании  отпуска  товаров  будет автома- тически  оприходована  выручка в кассу (сч.50)");
  labNal.setForeColor(0x000080);
  labNal.setVisible(false);
  place(Command3D1, 600, 3500, 1800, 495);
  Command3D1.setCaption("Начать");
  place(Command3D2, 3000, 3500, 1800, 495);
  Command3D2.setCaption("Отказаться");
  place(cmdHelp, 4950, 60, 375, 315);
  cmdHelp.setCaption("?");

  SpinSkl.SpinUp = [this] { spin(1); };
  SpinSkl.SpinDown = [this] { spin(-1); };
  optNal.Click = [this] { kind(true); };
  optRealis.Click = [this] { kind(false); };
  txtDatRasc.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      // Zeroing the key consumes the Enter. Moving to the start button takes the focus out of the
      // field, which brings the LostFocus check of the date.
      k = 0;
      core::forms::tryFocus(Command3D1);
    }
  };
  txtDatRasc.LostFocus = [this] { checkDate(); };
  Command3D1.Click = [this] { begin(); };
  Command3D2.Click = [this] { cancel(); };
  cmdHelp.Click = [] {
    ui::msgBox(std::string("- Ввод новых складов (отделов) - в справочниках и настройках (земной шар)") + '\r' +
                   "- Если при отпуске на реализацию заполнено поле ''Дата к расчету'', то клиент "
                   "автоматически включается в список ''Расчет по дате'' (Приход денежных средств -> Прием "
                   "выручки -> По дате к расчету).",
               ui::Buttons::Ok, ui::Icon::Info, "Информация");
  };
  // Closed by its frame: the answer is the cancel column, never a previous answer.
  QueryUnload = [this](bool&, ui::CloseReason reason) {
    // begin and cancel unload by code with answered_ already set, so their answers pass through
    // here untouched. par_ is null until start has run.
    if (reason != ui::CloseReason::Code && !answered_ && par_) {
      par_->cancelDispatch();
      answered_ = true;
    }
  };
}

void frmNastrOtp::start(core::ParamOper& par, const std::string& rowText) {
  core::Globals& g = core::g();
  par_ = &par;
  answered_ = false;
  // 1.
  ui::app().setMousePointer(ui::Pointer::Default);
  // 2. A cash sale only with the right to it; consignment on opening.
  optNal.setEnabled(static_cast<bool>(g.TekUser.TRasx[0]));
  optRealis.setValue(true);
  // Called directly, so that the date field and the cash note are right whether or not setValue
  // raises Click.
  kind(false);
  // 3.
  labKto.setCaption(base::trim(base::left(rowText, 35)));
  // 4.
  if (g.TekSklad == 0) g.TekSklad = 1;
  setSklad(g.TekSklad);
}

void frmNastrOtp::setSklad(std::int16_t n) {
  skl_ = n;
  labSkl.setCaption(std::to_string(n));
  labNazSkl.setCaption(skladNaz(n));
}

// Steps round in a ring: with 3 warehouses, up from 3 gives 1 and down from 1 gives 3. With none,
// down from 1 gives 0, which the floor turns back into 1.
void frmNastrOtp::spin(int step) {
  core::Globals& g = core::g();
  const int kol = g.KolSklad;
  int n = skl_;
  if (step > 0)
    n = n >= kol ? 1 : n + 1;
  else
    n = n < 2 ? kol : n - 1;
  if (n < 1) n = 1;  // no warehouse table at all: stay at the first
  setSklad(static_cast<std::int16_t>(n));
  g.TekSklad = skl_;
}

// The date is emptied at each choice of kind, so one typed for a consignment does not come back
// after a switch to cash and back.
void frmNastrOtp::kind(bool cash) {
  txtDatRasc.setText("");
  txtDatRasc.setVisible(!cash);
  Label1[1].setVisible(!cash);
  labNal.setVisible(cash);
}

// Blank text passes, because the settlement date is optional. Text that does not parse is cleared,
// and the focus goes back to the field only while it is visible.
bool frmNastrOtp::checkDate() {
  const std::string t = txtDatRasc.text();
  if (base::trim(t).empty() || base::parseDate(t)) return true;
  ui::app().beep();
  ui::msgBox(kFormat, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
  txtDatRasc.setText("");
  if (txtDatRasc.visible()) core::forms::tryFocus(txtDatRasc);
  return false;
}

void frmNastrOtp::begin() {
  // The date once more: a click may land after a refused focus-leave check.
  if (txtDatRasc.visible() && !checkDate()) return;
  core::ParamOper& p = *par_;
  p.frmNSklOtp = skl_;
  p.lineNalOtp = optNal.value();
  p.lineDatRascKli = optNal.value() ? std::string() : txtDatRasc.text();
  answered_ = true;
  unload();
}

void frmNastrOtp::cancel() {
  par_->cancelDispatch();
  answered_ = true;
  unload();
}

bool runNastrOtp(core::ParamOper& par, const std::string& rowText) {
  // A window left from an earlier call is dropped first, so that the form starts with fresh
  // controls and a fresh answered_.
  ui::unload<frmNastrOtp>();
  par.cancelDispatch();
  frmNastrOtp& f = ui::form<frmNastrOtp>();
  f.start(par, rowText);
  f.showModal();
  // begin and cancel both unload the form. If it is still loaded when the modal loop ends, neither
  // finished it, and the dispatch counts as cancelled.
  if (f.isLoaded()) {
    par.cancelDispatch();
    ui::unload<frmNastrOtp>();
  }
  return par.dispatchConfirmed();
}

}  // namespace dispatch
