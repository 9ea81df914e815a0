// The main window's "Сертификаты" opens the certificate window beside it.
#include <gtest/gtest.h>

#include "certificates/spr_sert.h"
#include "core/globals.h"
#include "core/records/settings02.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "tests/fixtures/db.h"

namespace certificates::test {
namespace {

// Drives the main form through its popup menu and follows the certificate window through opening,
// repeated opening and closing. The settings, the rate and two certificates are stored before the
// form is shown, and each menu choice is queued before the click that raises the popup. Row 2 is
// selected on purpose: it moves TekSert away from its starting value 1, which tells a kept window
// from a new one.
TEST(MainMenu, OpensTheCertificateWindowModelessAndThenTheOpenOne) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  ui::test::User& u = s.user();
  const double today = base::dateSerial(2024, 1, 15);
  db.connect(today);
  db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
  rec::Kurs k;
  k.Data = today;
  k.Kurs = fixtures::money(30);
  db.put<rec::Kurs>("\\Curs.dat", {k});
  rec::Sertif a;
  a.Kod = 1;
  a.Nom = "A";
  rec::Sertif b = a;
  b.Kod = 2;
  b.Nom = "B";
  db.put<rec::Sertif>("\\Sertif2.dat", {a, b});

  shell::MDIForm1& m = ui::form<shell::MDIForm1>();
  m.show();
  EXPECT_TRUE(m.mnuSert.enabled());
  s.onPopup("Сертификаты");
  u.click(m.cmdRekv);
  ASSERT_TRUE(ui::isLoaded<SprSert>());
  SprSert& w = ui::form<SprSert>();
  EXPECT_TRUE(w.isShown());
  EXPECT_FALSE(w.isModal());
  EXPECT_EQ(w.caption(), "Сертификаты соответствия");
  u.gridClick(w.Grid, 2, 2);
  ASSERT_EQ(w.TekSert, 2);

  // Again: the window that is open, as it is.
  s.onPopup("Сертификаты");
  u.click(m.cmdRekv);
  // The same address and the same selection show that the second choice neither rebuilt nor
  // reloaded the window.
  EXPECT_EQ(&ui::form<SprSert>(), &w);
  EXPECT_EQ(w.TekSert, 2);

  // Closed and opened again: a fresh window.
  u.click(w.cmdEnd);
  ui::collectUnloadedForms();
  s.onPopup("Сертификаты");
  u.click(m.cmdRekv);
  EXPECT_EQ(ui::form<SprSert>().TekSert, 1);
}

}  // namespace
}  // namespace certificates::test
