// The goods report window and its document contents built by the Qt window system:
// both show with their controls, and a screenshot renders.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTableView>
#include <QWidget>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "core/records/parties04.h"
#include "reports/frm_vurn1.h"
#include "reports/towotc2.h"
#include "reports/vurn_oper.h"
#include "tests/fixtures/captions_qt.h"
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
    core::ParamProsm p;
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

// The journal of operations on the window system: the rows in view are made from their
// records as they are drawn, the others wait; what is drawn is the list of the view
// chosen, before and after a switch of the currency view.
class JournalQt : public fixtures::qt::CaptionsQt {};

TEST_F(JournalQt, DrawsTheRowsInViewInTheViewChosen) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2004, 3, 12));
  std::vector<rec::VurnOper> entries(3000);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    rec::VurnOper& e = entries[i];
    e.Oper = i % 3 == 0 ? 11 : 30;
    e.Data = base::dateSerial(2004, 3, static_cast<int>(i % 28) + 1);
    e.Dt = 50;
    e.Kt = i % 3 == 0 ? 46 : 62;
    e.Sum = rec::Cy::fromTicks(static_cast<std::int64_t>(i + 1) * 123457);
    e.Kurs = i % 7 == 0 ? 0.0f : 28.5f;
    e.Sod = "Выручка " + std::to_string(i);
    e.Nom = static_cast<std::int16_t>(i + 1);
    e.NomDok = static_cast<float>(i + 1);
  }
  db.put<rec::VurnOper>("\\032004\\Vurn.vur", entries);
  reports::paramSchet() = {0, 0, 3, 2004};
  reports::FrmVurn1& j = ui::form<reports::FrmVurn1>();
  j.show();
  auto* view = qobject_cast<QTableView*>(ui::qt::widgetOf(j.Grid1));
  ASSERT_NE(view, nullptr);
  const int rows = j.Grid1.rows();
  ASSERT_EQ(rows, 3002);
  const auto drawn = [&](bool conventional) {
    ui::qt::flush();
    QApplication::processEvents();
    EXPECT_FALSE(view->grab().toImage().isNull());
    // Only about a page of rows was made for drawing.
    const int made = rows - 2 - j.Grid1.waitingRows();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 200);
    const reports::VurnList want = reports::vurnList(j.MasVurn, j.MasUser, conventional);
    QAbstractItemModel* m = view->model();
    const int head = rows - m->rowCount();
    for (int r : {1, 2, 3, 8, 15, rows - 1})
      for (int c = 0; c < 13; ++c)
        EXPECT_EQ(m->data(m->index(r - head, c)).toString().toStdString(),
                  want.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)])
            << (conventional ? "у.е." : "roubles") << ", row " << r << ", column " << c;
  };
  drawn(false);
  // The entries of no rate (every seventh) are left out of the total in у.е. and named,
  // once, in a box of their own.
  fixtures::qt::BoxWatch watch;
  j.mnuDol.Click();
  drawn(true);
  j.mnuRub.Click();
  drawn(false);
  j.mnuDol.Click();
  ASSERT_EQ(watch.seen().size(), 1u);
  EXPECT_TRUE(watch.seen()[0].starts_with("Не удается пересчитать в у.е. суммы записей")) << watch.seen()[0];
  ui::unload<reports::FrmVurn1>();
}

}  // namespace
