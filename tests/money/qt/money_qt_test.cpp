// The money windows built by the Qt window system: each shows with its controls, and
// screenshots render.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/window_common.h"
#include "money/wyr_priem.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// ASSERT_* returns from this helper alone, so after a missing widget the test goes on with its
// next window. The flush lets Qt handle the pending show and paint events before visibility is
// checked and the window is grabbed.
void showAndShoot(ui::Form& w, ui::Control& control, const std::string& file) {
  w.show();
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(w);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QWidget* c = ui::qt::widgetOf(control);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file)));
}

TEST(MoneyQt, MoneyWindowsShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  const double today = base::dateSerial(2024, 3, 5);
  db.connect(today);
  rec::Kontragent k;
  k.Kod = 1;
  k.NazKr = "ООО \"Ромашка\"";
  k.Adres = "г. Тверь";
  k.Saldo = fixtures::money(1234.5);
  // One record with Kod 1 goes into both files, so TekKli = 1 and TekPost = 1 below each have a
  // record to match.
  db.put<rec::Kontragent>("\\Klient2.24", {k});
  db.put<rec::Kontragent>("\\Post2.24", {k});
  rec::SprNaz a;
  a.Kod = 1;
  a.Naz = "Штраф";
  db.put<rec::SprNaz>("\\SredsPri.Dat", {a});
  core::g().TekKli = 1;
  core::g().TekPost = 1;

  // Qt needs argc and argv to stay valid as long as the application object lives, so both last
  // until uninstall() at the end of the test.
  int argc = 1;
  static char name[] = "money_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  // The variable is a path prefix, not a folder: with "/tmp/a" the third shot becomes
  // "/tmp/a-prixsr.png". Unset, the shots go into the test database's own folder.
  const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
  auto file = [&](const char* n) { return keep ? std::string(keep) + "-" + n + ".png" : db.root() + "/" + n + ".png"; };
  {
    // TekOper is set before each form is first touched, and each form is unloaded before the next
    // operation is chosen and before Qt is uninstalled.
    money::ScopedHubChoice hub({});
    core::g().TekOper = 30;
    auto& w = ui::form<money::FrmWyrPriem>();
    showAndShoot(w, w.Text1, file("wyrpriem"));
    ui::unload<money::FrmWyrPriem>();
    core::g().TekOper = 40;
    auto& r = ui::form<money::FrmRascetPost>();
    showAndShoot(r, r.Text3, file("rascetpost"));
    ui::unload<money::FrmRascetPost>();
    core::g().TekOper = 33;
    auto& p = ui::form<money::FrmPrixSr>();
    showAndShoot(p, p.cboDoxod, file("prixsr"));
    ui::unload<money::FrmPrixSr>();
    core::g().TekOper = 50;
    auto& m = ui::form<money::FrmPeremesh>();
    showAndShoot(m, m.Text2, file("peremesh"));
    ui::unload<money::FrmPeremesh>();
  }
  ui::qt::uninstall();
}

}  // namespace
