// The counterpart card, the discount window and the accounts windows built by the Qt
// window system: each shows with its controls, and screenshots render.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "parties/klient3.h"
#include "parties/priem_post_window.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Shows the window, checks that it and `control` are on screen and saves its picture.
void showAndShoot(ui::Form& w, ui::Control& control, const std::string& file) {
  w.show();
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(w);
  // A fatal assertion here ends only this helper, so the calling test still goes on to its next
  // window.
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QWidget* c = ui::qt::widgetOf(control);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file)));
}

TEST(PartiesQt, CounterpartWindowsShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::clock().today());
  rec::SkidPorog st;
  st.Nom = 1;
  st.Porog = fixtures::money(1000);
  st.Proc = 3;
  db.put<rec::SkidPorog>("\\SkidG.dat", {st});

  // Qt keeps using argc and argv while its application object lives, so argc belongs to the test
  // body, argv is static and ends with a null pointer as in main, and both outlast the uninstall
  // below.
  int argc = 1;
  static char name[] = "parties_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  // When set, the variable is a path prefix: "x" gives "x-card.png", "x-skidki.png" and so on.
  // Otherwise the pictures go to the root of the test database.
  const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
  {
    // The tag picks the kind of card and must be set before the form is built. With "-2" the
    // discount boxes are shown, which the check of chkSkidR relies on; the supplier's card "-1"
    // has none.
    parties::kartKliSlots().tag = "-2";
    parties::FrmPriemPost& card = ui::form<parties::FrmPriemPost>();
    card.Text1[0].setText("ООО \"Ромашка\"");
    showAndShoot(card, card.chkSkidR, keep ? std::string(keep) + "-card.png" : db.root() + "/card.png");
    ui::unload<parties::FrmPriemPost>();

    parties::Skidki& skid = ui::form<parties::Skidki>();
    EXPECT_EQ(skid.List1.listCount(), 1);
    showAndShoot(skid, skid.List1, keep ? std::string(keep) + "-skidki.png" : db.root() + "/skidki.png");
    ui::unload<parties::Skidki>();

    // The accounts window of the working month with the summary table and the journal
    // it opens.
    rec::Kontragent k;
    k.Kod = 1;
    k.NazKr = "ООО \"Ромашка\"";
    k.Saldo = fixtures::money(1234.5);
    // The table's extension is the last two digits of the working year: 2024 gives "Klient2.24".
    db.put<rec::Kontragent>("\\Klient2." + std::to_string(base::year(core::g().WorkDate)).substr(2), {k});
    rec::KrtOper e;
    // Matches Kod of the account above, so that the operation belongs to the one client listed.
    e.Kontr = 1;
    e.Vid = 1;
    e.Sum = fixtures::money(1234.5);
    e.NomDok = 12;
    e.Data = core::g().WorkDate;
    db.put<rec::KrtOper>(core::monthFolderName(core::g().WorkDate) + "\\Kli.Krt", {e});
    auto& request = parties::klient3Slots();
    request = {"K", base::month(core::g().WorkDate), base::year(core::g().WorkDate)};
    parties::Klient3& acc = ui::form<parties::Klient3>();
    showAndShoot(acc, acc.lstKli, keep ? std::string(keep) + "-klient3.png" : db.root() + "/klient3.png");
    EXPECT_EQ(acc.lstKli.listCount(), 1);
    // The summary and the journal are told what to show through tags on controls of the accounts
    // window. Each tag is set before its form is built, and the accounts window is unloaded last,
    // after both.
    acc.cmdOper.tag = "K";
    parties::FrmProsmKli& sum = ui::form<parties::FrmProsmKli>();
    showAndShoot(sum, sum.Grid, keep ? std::string(keep) + "-prosmkli.png" : db.root() + "/prosmkli.png");
    EXPECT_EQ(sum.Grid.rows(), 4);
    ui::unload<parties::FrmProsmKli>();
    acc.lstKli.tag = "K";
    acc.cmdVurn.tag = "1";
    parties::FrmProsmKli2& jou = ui::form<parties::FrmProsmKli2>();
    showAndShoot(jou, jou.Grid, keep ? std::string(keep) + "-prosmkli2.png" : db.root() + "/prosmkli2.png");
    EXPECT_EQ(jou.Grid.rows(), 3);
    ui::unload<parties::FrmProsmKli2>();
    ui::unload<parties::Klient3>();
    request = {};
  }
  // Runs after the block, when the forms have been unloaded and no reference to them is left.
  ui::qt::uninstall();
}

}  // namespace
