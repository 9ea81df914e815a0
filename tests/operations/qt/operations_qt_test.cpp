// The operations hub built by the Qt window system: it shows with its diagram and its
// client list, the list panel in front of the help text, and a screenshot renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/parties04.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// The test writes its input files first, then installs the window system and builds the form,
// whose list must already count 40 clients before it is shown.
TEST(OperationsQt, HubShowsWithItsClientList) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  const double today = base::clock().today();
  db.connect(today);
  // The day is cut to a whole number before it is written, so a fractional part never reaches the
  // file.
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
  std::vector<rec::Kontragent> cards;
  for (int i = 1; i <= 40; ++i) {
    rec::Kontragent k;
    k.Kod = static_cast<std::int16_t>(i);
    k.NazKr = "ООО \"Клиент " + std::to_string(i) + "\"";
    // Saldos differ per card, from 1000.25 for the first to 40010.00 for the fortieth.
    k.Saldo = fixtures::money(i * 1000.25);
    cards.push_back(k);
  }
  // The suffix is the year modulo 100, so 2024 gives Klient2.24.
  db.put<rec::Kontragent>("\\Klient2." + std::to_string(base::year(today) % 100), cards);
  core::g().TekUser.TRasx[0] = true;

  int argc = 1;
  // Qt keeps referring to argc and argv while its application lives, so both must last until the
  // uninstall.
  static char name[] = "operations_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    operations::XozOper& hub = ui::form<operations::XozOper>();
    EXPECT_EQ(hub.cboPost.listCount(), 40);
    hub.show();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(hub);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    for (ui::Control* c : {static_cast<ui::Control*>(&hub.cboPost), static_cast<ui::Control*>(&hub.optVidRasxTow1[0]),
                           static_cast<ui::Control*>(&hub.Label4[1])}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr) << c->fullName();
      EXPECT_TRUE(w->isVisible()) << c->fullName();
    }
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // A value of /tmp/a saves /tmp/a-hub.png; unset, the picture goes under the fixture's root.
    const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
    EXPECT_TRUE(shot.save(QString::fromStdString(keep ? std::string(keep) + "-hub.png" : db.root() + "/hub.png")));
    // The form is unloaded while the window system is still installed.
    ui::unload<operations::XozOper>();
  }
  ui::qt::uninstall();
}

}  // namespace
