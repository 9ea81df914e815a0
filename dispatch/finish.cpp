// The finishing of the dispatch window: the finish button with its posting and its
// store for later, abandoning the waybill with its reservations given back, and the
// taking over of a stored note when the window opens.
#include <algorithm>

#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/reserve.h"
#include "dispatch/otpusk.h"
#include "dispatch/otpusk_util.h"
#include "dispatch/post.h"
#include "dispatch/wrem_otp.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace dispatch {

using rec::Cy;

namespace {

OtpVhod vhodOf(const frmOtpuskTow& f) {
  const core::Globals& g = core::g();
  OtpVhod in;
  in.lines = f.Nakl.lines;
  in.tekOper = g.TekOper;
  in.kli = g.TekKli;
  in.skl = f.SklOtp;
  in.neprow = f.chkNeprow.checked();
  in.datRasc = otpuskVhod().lineDatRascKli;
  return in;
}

}  // namespace

void frmOtpuskTow::cmdEndOtp_Click() {
  if (Nakl.KolStrok() == 0) {
    cmdCancelOtp_Click();  // nothing to finish: the empty waybill is left
    return;
  }
  const ui::MsgResult a = ui::msgBox(
      "         Закончить отпуск?\rДа - отпустить товар со склада\rНет - сохранить накладую для окончания в другой "
      "раз\rОтмена - продолжить отпуск",
      ui::Buttons::YesNoCancel, ui::Icon::Question, "Отпуск товаров");
  if (a == ui::MsgResult::Yes)
    endOtpPost();
  else if (a == ui::MsgResult::No)
    endOtpStore();
}

void frmOtpuskTow::endOtpPost() {
  OtpVhod in = vhodOf(*this);
  // The one-time discount is offered before the lock is taken: it reads only the
  // window's data, and the other workstations need not wait for the answer.
  if (const auto o = skidROffer(TabSkidR, KartKli.BezSkidR.isTrue(), Itog[2])) {
    const core::Globals& g = core::g();
    const std::string walRub = g.FirmRekw.size() > 1 ? g.FirmRekw[1].WalRub : std::string();
    if (ui::msgBox(skidROfferText(KartKli.NazKr, *o, Itog[2], walRub), ui::Buttons::YesNo, ui::Icon::Question,
                   "Внимание!") == ui::MsgResult::Yes)
      in.d = o->proc;
  }
  core::PostingLock lock;
  if (!lock.take()) return;
  auto out = std::make_shared<OtpProvod>();
  const EndOtpOutcome r = EndOtp(lock, in, *out);
  core::show(r.told);
  if (r.notice) core::show(*r.notice);
  switch (r.what) {
    case EndOtpResult::Refused:
    case EndOtpResult::Failed:
      return;
    case EndOtpResult::Empty:
      Nakl.lines.clear();
      std::fill(KolOtlog.begin(), KolOtlog.end(), Cy{});
      unload();
      return;
    case EndOtpResult::Posted:
      break;
  }
  Provod = std::move(out);
  std::fill(KolOtlog.begin(), KolOtlog.end(), Cy{});
  Itog = Provod->Itog;
  showPrintPanel();
}

void frmOtpuskTow::endOtpStore() {
  const OtpVhod in = vhodOf(*this);
  core::PostingLock lock;
  if (!lock.take()) return;
  int nom = 0;
  const WremOtpOutcome r = EndOtpWrem(lock, in, [this](std::int32_t kod) { return part(kod); }, nom);
  if (r.notice) core::show(*r.notice);
  if (r.what != WremOtpResult::Stored) return;
  Nakl.lines.clear();
  std::fill(KolOtlog.begin(), KolOtlog.end(), Cy{});
  unload();
  ui::app().doEvents();
}

bool frmOtpuskTow::zagrWrem(int n) {
  core::Globals& g = core::g();
  WremOtp w;
  core::PostingLock lock;
  if (!lock.take()) return false;
  const ZagrWremOutcome r = ZagrWrem(lock, n, w);
  if (r.notice) core::show(*r.notice);
  // A note gone meanwhile (taken over or deleted elsewhere) opens no waybill: the window
  // closes as on a failure, never left with an empty waybill of no client.
  switch (r.what) {
    case ZagrWremResult::Failed:
    case ZagrWremResult::Gone:
      return false;
    case ZagrWremResult::Resumed:
      break;
  }
  PrWrem = true;
  SklOtp = w.sha.Skl;
  chkNeprow.setValue(w.sha.Neprow.isTrue() ? 1 : 0);
  g.TekKli = w.sha.Kontr;
  for (const rec::NaklSod& d : w.lines) {
    ensureBatch(d.Part);
    OtpStr s;
    s.Part = d.Part;
    s.Tow = d.Tow;
    const rec::Towar* t = tow(d.Tow);
    const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
    s.Naz = base::trim(k ? k->Naz : std::string()) + " " + (t ? t->Naz : std::string());
    s.Kol = d.Kol;
    s.Zen = d.ZenOtp;
    s.Sum = rec::OkrugCy(rec::mulCy(d.Kol, d.ZenOtp), 2);
    s.Wrem = true;
    Nakl.lines.push_back(s);
    KolOtlog[static_cast<std::size_t>(d.Part)] += d.Kol;
  }
  // Reckoned by ZagrWrem before the note was taken over.
  Itog = w.itog;
  if (!Nakl.lines.empty()) cmdEndOtp.setEnabled(true);
  return true;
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
  std::vector<core::WremRow> held;
  for (const OtpStr& s : Nakl.lines) held.push_back({s.Part, s.Kol});
  const core::ReleaseResult r = core::leaveBatches(held);
  if (r.what == core::Reserved::Failed) core::reportNotSaved(r.reason, "Внимание!");
  // A waybill whose lines could not be given back stays; an empty one holds nothing and
  // closes.
  if (r.what != core::Reserved::Done && Nakl.KolStrok() > 0) return;
  // A damaged batch keeps its reservation and is named; the window is left all the same.
  if (const auto n = core::damagedLeft(r, "Внимание!")) core::show(*n);
  Nakl.lines.clear();
  std::fill(KolOtlog.begin(), KolOtlog.end(), Cy{});
  unload();
  ui::app().doEvents();
}

}  // namespace dispatch
