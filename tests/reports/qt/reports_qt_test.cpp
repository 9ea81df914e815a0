// The goods report window and its document contents built by the Qt window system:
// both show with their controls, and a screenshot renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>

#include "core/globals.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "reports/towotc2.h"
#include "tests/fixtures/db.h"

namespace {

TEST(ReportsQt, GoodsReportAndDocumentContentsShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2004, 3, 12));
  rec::NaklSha n;
  n.Nom = 1;
  n.Data = base::dateSerial(2004, 2, 3);
  n.NomDokTxt = "1";
  n.SumSeb = fixtures::money(10);
  n.SumDok = fixtures::money(12);
  n.Skl = 1;
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {n});
  rec::NaklSod l;
  l.NomDok = 1;
  l.Tow = 1;
  l.ZenPrix = fixtures::money(10);
  l.ZenOtp = fixtures::money(12);
  l.Kol = fixtures::money(1);
  db.put<rec::NaklSod>("\\022004\\Prix5.Sod", {l});
  reports::towOtc2Slots().param = [] {
    analysis::ParamProsm p;
    p.mes = 2;
    p.god = 2004;
    return p;
  };

  int argc = 1;
  static char name[] = "reports_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    reports::TowOtc2& f = ui::form<reports::TowOtc2>();
    f.show();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    for (ui::Control* c : {static_cast<ui::Control*>(&f.Grid1), static_cast<ui::Control*>(&f.labSal2),
                           static_cast<ui::Control*>(&f.optRasx)}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr) << c->fullName();
      EXPECT_TRUE(w->isVisible()) << c->fullName();
    }
    EXPECT_EQ(f.Grid1.rows(), 4);
    EXPECT_FALSE(window->grab().toImage().isNull());

    f.Grid1.setRow(2);
    f.VidDok = 1;
    f.ProsmDok(1);
    ui::qt::flush();
    EXPECT_TRUE(ui::qt::widgetOf(f.Grid3)->isVisible());
    EXPECT_EQ(f.Grid3.rows(), 3);
    EXPECT_FALSE(window->grab().toImage().isNull());
    ui::unload<reports::TowOtc2>();
  }
  ui::qt::uninstall();
  reports::towOtc2Slots().param = nullptr;
}

}  // namespace
