// The quantity panel of the dispatch window and the lines of the waybill: each line
// reserved in its batch as it is accepted, changed or given back.
#include "dispatch/otpusk.h"
#include "dispatch/otpusk_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/reserve.h"
#include "goods/packs.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/input.h"
namespace dispatch {

using namespace otp;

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
  rec::Partija fresh = *part(b);
  const std::int32_t expectedTow = line ? line->Tow : fresh.Tow;
  bool read = step([&] { fresh = stockFile().read(b); });
  if (read && !sameBatch(fresh, expectedTow)) return;
  MasPartij.set(b, fresh);
  showDetails(b);
  // A batch whose figures cannot be reckoned is not taken: it leaves the list, named.
  if (!reckons(fresh)) {
    notTaken(b);
    return;
  }
  const Cy svob = freeOf(fresh);
  // 2. A new line needs something free.
  if (!PrRed) {
    refreshSelectedRow(b);
    cmdDelTowNakl.setVisible(false);
    if (svob < core::kLeastQuantity) {
      beep();
      // Reserved by another workstation's documents, not only by this waybill: told.
      if (fresh.Rezerv > KolOtlog[static_cast<std::size_t>(b)])
        ui::msgBox(kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      return;
    }
  } else {
    cmdDelTowNakl.setVisible(true);
  }
  const rec::Towar* t = tow(fresh.Tow);
  const Cy upak = t ? t->KolUpak : Cy{};
  // 3. The panel's labels.
  step([&] {
    core::forms::showFigure(Label2[4], rec::amountInPattern(fresh.Rezerv, "0.###"));
    panOtpusk.setCaption(lineName(fresh));
    Label2[14].setCaption(rec::amountInPattern(fresh.ZenOtp, "0.00##"));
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
      txtZen2.setText(rec::amountInPattern(zen, "0.00"));
      return;
    }
    const Cy zen = round2(fresh.ZenOtp + Cy::fromDouble(fresh.ZenOtp.toDouble() * pct / 100));
    txtZen2.setText(rec::amountInPattern(zen, "0.##"));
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
      labKol1.setCaption(rec::amountInPattern(svob + line->Kol, "0.###"));
    } else {
      labKol1.setCaption(rec::amountInPattern(svob, "0.###"));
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

std::optional<std::string> frmOtpuskTow::lineRefusal(std::optional<Cy>& sum) const {
  sum.reset();
  if (tagBeyondRange(txtZen2)) return std::string("Цена выходит за допустимые пределы: строку нельзя сохранить.");
  if (tagBeyondRange(txtKol)) return std::string("Количество выходит за допустимые пределы: строку нельзя сохранить.");
  const Cy q = tagCy(txtKol), p = tagCy(txtZen2);
  // A negative price or quantity makes no line: no sum is shown for it.
  if (p < Cy{}) return std::string("Цена не может быть отрицательной: строку нельзя сохранить.");
  if (q < Cy{}) return std::string("Количество не может быть отрицательным: строку нельзя сохранить.");
  try {
    sum = sum2(q, p);
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::string("Сумма строки выходит за допустимые пределы: строку нельзя сохранить.");
  }
  if (*sum <= Cy{}) return std::nullopt;
  // The waybill's sums with this line, as saving it would make them.
  const rec::Partija* b = part(TekPart);
  const OtpStr* old =
      PrRed && editRow_ >= 1 && editRow_ <= Nakl.KolStrok() ? &Nakl.lines[static_cast<std::size_t>(editRow_ - 1)] : nullptr;
  try {
    const Cy zenPrix = b ? b->ZenPrix : Cy{}, zenOtp = b ? b->ZenOtp : Cy{};
    const Cy qOld = old ? old->Kol : Cy{}, pOld = old ? old->Zen : Cy{};
    (void)(Itog[0] + (sum2(q, zenPrix) - sum2(qOld, zenPrix)));
    (void)(Itog[1] + (sum2(q, zenPrix) - sum2(qOld, zenPrix)));
    (void)(Itog[2] + (*sum - sum2(qOld, pOld)));
    (void)(Itog[3] + (sum2(q, zenOtp) - sum2(qOld, zenOtp)));
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::string("Сумма накладной с этой строкой выходит за допустимые пределы: строку нельзя сохранить.");
  }
  return std::nullopt;
}

void frmOtpuskTow::updateOk() {
  // A line that cannot be saved greys "Ok" and says why under its sum; a sum beyond the
  // money range is not shown at all.
  std::optional<Cy> sum;
  const std::optional<std::string> why = lineRefusal(sum);
  labSum1.setCaption(sum ? rec::amountInPattern(*sum, "#,##0.00") : std::string());
  labNeOk.setCaption(why.value_or(std::string()));
  cmdSavPrin.setEnabled(!why && sum && *sum > Cy{});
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
  if (packsFromTotal_) return;  // the total was typed: it stays as typed
  Cy q;
  if (upak > Cy{} && !step([&] { q = mulCy(upak, Cy::tryFromDouble(packs).value_or(Cy{})); })) {
    beep();
    return;
  }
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
    const std::string kol = core::forms::moneyText(most);
    txtKol.setText(kol);
    ui::msgBox("Можно отпустить не больше " + kol + ": количество уменьшено до " + kol + ".", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return;
  }
  // The packs follow a total the user edits: the whole packs it holds.
  if (txtKolUp.enabled() && ui::input::typing(txtKol) && !packsFromTotal_) {
    const rec::Towar* t = p ? tow(p->Tow) : nullptr;
    const std::int64_t packs = t && t->KolUpak > Cy{} ? goods::wholePacks(tagCy(txtKol), t->KolUpak) : -1;
    packsFromTotal_ = true;
    step([&] { txtKolUp.setText(base::trim(txtKol.text()).empty() || packs < 0 ? "" : std::to_string(packs)); });
    packsFromTotal_ = false;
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
    txtZen2.setText(rec::amountInPattern(zen, "0.00"));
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
  labNeOk.setCaption("");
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
    static const rec::MoneyFormat kol("0.###"), zen2("0.##"), zen4("0.####");
    for (int r = 1; r <= n; ++r) {
      const OtpStr& s = Nakl.lines[static_cast<std::size_t>(r - 1)];
      Grid.setCell(r, 0, std::to_string(r));
      Grid.setCell(r, 1, std::to_string(s.Part));
      Grid.setCell(r, 2, s.Naz);
      Grid.setCell(r, 3, kol(s.Kol));
      // A line taken over from a stored note shows its price with four decimals and its
      // sum unrounded.
      Grid.setCell(r, 4, s.Wrem ? zen4(s.Zen) : zen2(s.Zen));
      Grid.setCell(r, 5, s.Wrem ? zen4(mulCy(s.Zen, s.Kol)) : zen2(s.Sum));
      Grid.setCell(r, 6, std::to_string(s.Tow));
      Grid.setRowHeight(r, kRowHeight);
    }
  });
}

void frmOtpuskTow::showItog() { labSumOtp.setCaption(rec::amountInPattern(Itog[2], "#,##0.00")); }

namespace {

bool badLine(Cy q, Cy p) {
  if (q >= core::kLeastQuantity && p >= Cy{}) return false;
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

void reportFailure(const std::string& reason) { core::reportNotSaved(reason, "Внимание!"); }

// The question of the dispatch window when less is free than the line asks.
bool underRemainder(Cy free) {
  return ui::msgBox("Отпустить под остаток?", ui::Buttons::YesNo, ui::Icon::Question,
                    "Осталось только " + core::forms::moneyText(free)) == ui::MsgResult::Yes;
}

}  // namespace

// What the window does when a change of a line's reservation did not go through: the
// batch as read under the lock is shown, and the user told why. False in every such case.
bool frmOtpuskTow::notReserved(const core::ReserveResult& r, std::int32_t b, std::int32_t expectedTow) {
  switch (r.what) {
    case core::Reserved::Changed:
      sameBatch(*r.batch, expectedTow);
      break;
    case core::Reserved::NothingFree:
      MasPartij.set(b, *r.batch);
      refreshSelectedRow(b);
      ui::msgBox(kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      break;
    case core::Reserved::Damaged:
      MasPartij.set(b, *r.batch);
      notTaken(b);
      break;
    case core::Reserved::Failed:
      reportFailure(r.reason);
      break;
    default:
      break;
  }
  return false;
}

void frmOtpuskTow::notTaken(std::int32_t b) {
  beep();
  // What the user chose is answered each time; the list then names the batch no more.
  static constexpr core::DamagedRecords::Effect kNotTaken{"Она не взята в накладную и убрана из списка.",
                                                          "Они не взяты в накладную и убраны из списка."};
  static constexpr core::DamagedRecords::Effect kLineKept{
      "Строка накладной с ней не изменена, партия убрана из списка.",
      "Строки накладной с ними не изменены, партии убраны из списка."};
  const core::DamagedRecords::Effect& effect = PrRed ? kLineKept : kNotTaken;
  const std::string name = core::batchName(b);
  const core::Damage how = batchDamage(*part(b));
  ui::app().setMousePointer(ui::Pointer::Default);
  core::show(core::Notice{core::damagedText(core::skladFile(), name, effect.one, how), ui::Icon::Warning, "Внимание!"});
  damaged_.note(name, how);
  (void)damaged_.news(core::skladFile(), effect, "Внимание!");
  replaceRow(b);
}

bool frmOtpuskTow::giveBack(std::int32_t b, std::int32_t tow, Cy held, Cy q) {
  const core::ReserveResult back =
      held.ticks > 0 ? core::changeReserve({b, tow, SklOtp, std::nullopt}, q, held, [](Cy) { return true; })
                     : core::releaseBatch(b, q);
  if (back.batch) MasPartij.set(b, *back.batch);
  if (back.what == core::Reserved::Failed) reportFailure(back.reason);
  reportFailure(base::VbError(6, "сумма накладной").what());
  refreshSelectedRow(b);
  return false;
}

bool frmOtpuskTow::totalsFit(const rec::Partija& part, Cy q, Cy p, Cy qOld, Cy pOld) const {
  try {
    (void)(Itog[1] + (sum2(q, part.ZenPrix) - sum2(qOld, part.ZenPrix)));
    (void)(Itog[2] + (sum2(q, p) - sum2(qOld, pOld)));
    (void)(Itog[3] + (sum2(q, part.ZenOtp) - sum2(qOld, part.ZenOtp)));
    return true;
  } catch (const base::VbError&) {
    reportFailure(base::VbError(6, "сумма накладной").what());
    return false;
  }
}

bool frmOtpuskTow::OtlogTow() {
  const std::int32_t b = TekPart;
  if (b <= 0) return false;
  ensureBatch(b);
  const Cy asked = rec::OkrugCy(tagCy(txtKol), 3);
  Cy p = tagCy(txtZen2);
  if (badLine(asked, p)) return false;
  p = priceAfterRule(p, *part(b), procNac_);
  const std::int32_t expectedTow = part(b)->Tow;
  if (!totalsFit(*part(b), asked, p)) return false;

  const core::ReserveResult r = core::reserveBatch({b, expectedTow, SklOtp, std::nullopt}, asked, underRemainder);
  if (!r.ok()) return notReserved(r, b, expectedTow);
  const rec::Partija& fresh = *r.batch;
  const Cy q = r.quantity;
  MasPartij.set(b, fresh);
  // The line reckoned again with the batch as reserved: should its prices have changed
  // meanwhile so that the waybill's sums cannot take it, the reservation is given back.
  std::array<Cy, 4> itog = Itog;
  try {
    itog[1] += round2(mulCy(q, fresh.ZenPrix));
    itog[2] += round2(mulCy(q, p));
    itog[3] += round2(mulCy(q, fresh.ZenOtp));
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return giveBack(b, expectedTow, Cy{}, q);
  }
  KolOtlog[static_cast<std::size_t>(b)] += q;
  auto it = std::find_if(Nakl.lines.begin(), Nakl.lines.end(),
                         [&](const OtpStr& s) { return s.Part == b && s.Zen == p; });
  if (it == Nakl.lines.end()) {
    Nakl.lines.push_back({b, fresh.Tow, lineName(fresh), q, p, round2(mulCy(p, q))});
  } else {
    it->Kol += q;
    it->Sum = round2(mulCy(p, it->Kol));
  }
  Itog = itog;
  renderGrid();
  showItog();
  step([&] {
    Label2[6].setCaption(fresh.DataOtp > 0 ? base::formatDate(fresh.DataOtp, "dd-mm-yyyy") : std::string());
    core::forms::showFigure(Label2[7], rec::amountInPattern(fresh.Ostatok, "0.###"));
    core::forms::showFigure(Label2[4], rec::amountInPattern(fresh.Rezerv, "0.###"));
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
  const Cy asked = rec::OkrugCy(tagCy(txtKol), 3);
  Cy p = tagCy(txtZen2);
  if (badLine(asked, p)) return false;
  p = priceAfterRule(p, *part(b), procNac_);
  const Cy qOld = line.Kol;
  if (!totalsFit(*part(b), asked, p, qOld, line.Zen)) return false;

  // One hold: the old quantity is given back and the new one taken in the same write.
  const core::ReserveResult r =
      core::changeReserve({b, line.Tow, SklOtp, std::nullopt}, qOld, asked, underRemainder);
  if (!r.ok()) return notReserved(r, b, line.Tow);
  const rec::Partija& fresh = *r.batch;
  const Cy q = r.quantity;
  MasPartij.set(b, fresh);
  // Reckoned again with the batch as reserved; what cannot be taken goes back to the old
  // quantity.
  std::array<Cy, 4> itog = Itog;
  try {
    itog[1] += round2(mulCy(q, fresh.ZenPrix)) - round2(mulCy(qOld, fresh.ZenPrix));
    itog[2] += round2(mulCy(q, p)) - round2(mulCy(qOld, line.Zen));
    itog[3] += round2(mulCy(q, fresh.ZenOtp)) - round2(mulCy(qOld, fresh.ZenOtp));
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return giveBack(b, line.Tow, qOld, q);
  }
  Cy& otl = KolOtlog[static_cast<std::size_t>(b)];
  otl = otl - qOld + q;
  if (otl < core::kLeastQuantity) otl = Cy{};
  Itog = itog;
  line.Kol = q;
  line.Zen = p;
  line.Sum = round2(mulCy(p, q));
  renderGrid();
  showItog();
  step([&] {
    core::forms::showFigure(Label2[7], rec::amountInPattern(fresh.Ostatok, "0.###"));
    core::forms::showFigure(Label2[4], rec::amountInPattern(fresh.Rezerv, "0.###"));
  });
  refreshSelectedRow(b);
  return true;
}

bool frmOtpuskTow::OtmOtlog(int row) {
  if (row < 1 || row > Nakl.KolStrok()) return false;
  const OtpStr line = Nakl.lines[static_cast<std::size_t>(row - 1)];
  const std::int32_t b = line.Part;
  ensureBatch(b);
  const core::ReserveResult r = core::releaseBatch(b, line.Kol);
  if (!r.ok()) return notReserved(r, b, line.Tow);
  if (r.batch) MasPartij.set(b, *r.batch);
  const rec::Partija& fresh = *part(b);
  Cy& otl = KolOtlog[static_cast<std::size_t>(b)];
  otl -= line.Kol;
  if (otl < core::kLeastQuantity) otl = Cy{};
  Itog[1] -= round2(mulCy(fresh.ZenPrix, line.Kol));
  Itog[2] -= round2(mulCy(line.Kol, line.Zen));
  Itog[3] -= round2(mulCy(fresh.ZenOtp, line.Kol));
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

}  // namespace dispatch
