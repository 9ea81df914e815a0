#include "tests/damage/drives_discount.h"

#include <string>

#include "core/globals.h"
#include "core/records/parties04.h"
#include "dispatch/otpusk.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "tests/damage/drive_tools.h"
#include "tests/fixtures/db.h"

namespace damage_test::drives {
namespace discount_drives {

using ui::test::User;

// The percent the last offer of the cumulative discount named, as a figure shown: the
// amount offered must be true.
void readOffer(Driving& d) {
  static const std::string kBefore = "положена скидка ", kAfter = " %.";
  const auto& m = d.h().journal().messages;
  for (auto it = m.rbegin(); it != m.rend(); ++it) {
    const std::size_t at = it->text.find(kBefore);
    if (at == std::string::npos) continue;
    const std::size_t from = at + kBefore.size(), to = it->text.find(kAfter, from);
    if (to != std::string::npos) d.figure(it->text.substr(from, to - from));
    return;
  }
}

}  // namespace discount_drives

void discountMonth(Day& day) {
  // The day's harness keeps the computer's date: it goes with the day, and the next day
  // starts on 15 January again.
  day.harness.setNow(base::dateSerial(2024, 2, 12) + base::timeSerial(9, 0, 0));
  rec::SkidPorog first, second;
  first.Nom = 1;
  first.Porog = fixtures::money(100);
  first.Proc = 3;
  second.Nom = 2;
  second.Porog = fixtures::money(1000);
  second.Proc = 5;
  day.db.put<rec::SkidPorog>("SkidG.dat", {first, second});
}

void dispatchDiscount(Driving& d) {
  core::Globals& g = core::g();
  g.TekOper = 10;
  g.TekKli = 1;
  dispatch::otpuskVhod() = {1, false, "", 0};
  d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
    discount_drives::readOffer(d);
    if (f.isLoaded() && f.isShown() && reachable(d, f.cmdCancelOtp)) u.click(f.cmdCancelOtp);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  ui::form<dispatch::frmOtpuskTow>().showModal();
  ui::unload<dispatch::frmOtpuskTow>();
  dispatch::otpuskVhod() = {};
}

void formingDiscount(Driving& d) {
  core::Globals& g = core::g();
  g.TekOper = 23;
  g.TekKli = 1;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuZakaz)) {
      d.answer("Начать формирование", ui::MsgResult::Yes);
      u.menu(f.mnuZakaz);
      discount_drives::readOffer(d);
    }
    leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

}  // namespace damage_test::drives
