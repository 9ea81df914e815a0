// The turnover sheet opened from the hub's "Оборот" for the hub's month, its printout
// through the list preview, and the cash report reached through the sheet's menu.
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/fixtures/paths.h"
#include "tests/reports/otcet_fixture.h"

namespace reports::test {
namespace {

TEST_F(OtcetTest, TheHubOpensTheSheetAndItPrints) {
  // Record 0 holds the month's totals and record d the figures of day d, so ten records cover the
  // month and days 1 to 9.
  std::vector<rec::Oborot> rows(10);
  rows[0] = oborot({{60, 0, 1000}, {41, 0, 1000}, {42, 0, 0}});
  putDwig("032004", rows);
  otcetSlots().param = nullptr;  // the hub hands its month itself
  analysis::ScopedReportWindows scope;
  registerOtcetWindow();
  core::g().TekUser = {};
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
  analysis::Prosm4& hub = ui::form<analysis::Prosm4>();
  hub.show();
  ASSERT_TRUE(hub.cmdOtc[0].enabled());
  h.setNow(mar(9) + (10 * 60 + 30) / 1440.0);
  std::vector<std::string> printed;
  std::string kind;
  // Scripts are queued before the clicks that open their windows: a modal window runs inside the
  // click, so its script must be ready by then. The preview's script is queued inside the sheet's
  // for the same reason.
  h.onModal<FrmOtcet>([&](FrmOtcet& f, ui::test::User& fu) {
    EXPECT_EQ(f.caption(), "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004");
    EXPECT_EQ(f.cboDen.listCount(), 10);
    EXPECT_TRUE(f.mnuSreds.visible());
    h.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, ui::test::User& pu) {
      for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
      kind = p.List1.tag;
      EXPECT_TRUE(p.List1.font().underline);
      pu.menu(p.mnuEnd);
    });
    fu.menu(f.mnuPrint);
    EXPECT_EQ(f.Grid.row(), 12);
    EXPECT_EQ(f.Grid.col(), 6);
    fu.menu(f.mnuEnd);
  });
  u.click(hub.Label4[3]);
  u.click(hub.cmdOtc[0]);
  EXPECT_FALSE(ui::isLoaded<FrmOtcet>());
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  ui::unload<analysis::Prosm4>();

  EXPECT_EQ(kind, "32");
  ASSERT_EQ(printed.size(), 16u);
  // Padding brings the title to the table's width: 26 + 30 + 39 = 95 characters, and the time line
  // below likewise 31 + 16 + 48 = 95.
  EXPECT_EQ(printed[0], std::string(26, ' ') + "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004" + std::string(39, ' '));
  EXPECT_EQ(printed[1], std::string(31, ' ') + "09-03-2004 10:30" + std::string(48, ' '));
  EXPECT_EQ(printed[4], "(60)|             X|      1 000.00|          0.00|          0.00|             X|      1 000.00|");
  EXPECT_EQ(printed[15], "ИТОГ|      1 000.00|      1 000.00|          0.00|          0.00|      1 000.00|      1 000.00|");
}

TEST_F(OtcetTest, ADayPrintsItsCaptionInConventionalUnits) {
  std::vector<rec::Oborot> rows(10);
  rows[0] = oborot({{50, 0, 1200}, {0, 0, 1200}});
  rows[4] = oborot({{50, 0, 1200}, {0, 0, 1200}});
  putDwig("032004", rows);
  h.setNow(mar(9));
  std::vector<std::string> printed;
  open([&](FrmOtcet& f, ui::test::User& fu) {
    fu.select(f.cboDen, 4);
    fu.click(f.chkWal);  // no Curs.dat: the current rate 12
    h.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, ui::test::User& pu) {
      for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
      pu.menu(p.mnuEnd);
    });
    fu.menu(f.mnuPrint);
    fu.menu(f.mnuEnd);
  });
  ASSERT_EQ(printed.size(), 16u);
  EXPECT_EQ(base::trim(printed[0]), "ОБОРОТНАЯ ВЕДОМОСТЬ за 04-03-2004");
  EXPECT_EQ(printed[11], "(50)|        100.00|             X|          0.00|          0.00|        100.00|             X|");
}

}  // namespace
}  // namespace reports::test

namespace reports::test {
namespace {

// A workstation stopped dead at any write of its correction: after the next take of
// the lock the month holds the state before or the whole correction, never a half.
TEST_F(OtcetTest, ACorrectionStoppedDeadIsWholeOrNothing) {
  std::vector<rec::Oborot> rows(10);
  rows[0] = oborot({{60, 2, 1000}, {41, 1, 1000}});
  for (std::size_t d = 1; d < rows.size(); ++d) rows[d] = oborot({{50, 0, 1}});
  rows[9] = oborot({{50, 0, 1}, {60, 2, 100}});
  const std::string dwigPath = db.path("\\032004\\Dwig.dwg"), vurnPath = db.path("\\032004\\Vurn.vur");
  // Each round must start from identical bytes, so the turnover file is written anew and the
  // journal, to which a finished correction adds its entry, is removed.
  auto restore = [&] {
    putDwig("032004", rows);
    fixtures::Db::remove(vurnPath);
  };
  // The correction runs in a process of its own, so its sudden end leaves the files as they stand
  // and spares the test. Status 0 means that it ran to its end.
  auto run = [&](long k) {
    const std::string cmd = std::string(OTCET_WORKER_PATH) + " '" + db.baza() + "' '" + db.path("\\032004") +
                            "' " + std::to_string(k) + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
  };
  // Both files are compared as one string: a new turnover row beside an old journal equals neither
  // accepted state.
  auto state = [&] { return fixtures::Db::readBytes(dwigPath) + "|" + fixtures::Db::readBytes(vurnPath); };
  restore();
  const std::string before = state();
  ASSERT_EQ(run(0), 0);
  const std::string after = state();
  ASSERT_NE(after, before);
  EXPECT_EQ(cell(dwig()[9], 60, 2), money(600));

  bool finished = false;
  long k = 1;
  for (; k < 80 && !finished; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    restore();
    finished = run(k) == 0;
    {
      core::PostingLock lock;  // rolls back what a dead writer left
      ASSERT_TRUE(lock.take());
      ASSERT_TRUE(lock.release());
    }
    // Read only once the lock has been taken and released: before that the files may still hold
    // half a correction.
    const std::string now = state();
    EXPECT_TRUE(now == before || now == after);
  }
  EXPECT_TRUE(finished);
  // The counter is raised once more after the run that finishes, so a finish at k = 3 leaves 4: at
  // least two earlier runs were cut short.
  EXPECT_GT(k, 3);
}

}  // namespace
}  // namespace reports::test
