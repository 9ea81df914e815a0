// The goods report opened from the control and analysis hub's "Товарный отчет": the
// hub's month reaches the window, and the window is gone when it is left.
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "tests/reports/fixture.h"

namespace reports::test {
namespace {

TEST_F(ReportsTest, TheHubOpensTheReportForItsMonth) {
  fixtures::Db::writeText(db.path("BazaDat.ini"),
                          {" " + std::to_string(static_cast<long>(base::dateSerial(2004, 3, 12))) + " "});
  fixtures::Db::makeDir(db.path("032004"));
  db.put<rec::NaklSha>("\\032004\\Prix3.Sha", {note(1, 0, base::dateSerial(2004, 3, 2), 0, "1", 10, 12, 1)});
  towOtc2Slots().param = nullptr;  // the hub hands its month itself
  analysis::ScopedReportWindows scope;
  registerReportWindows();
  core::g().TekUser = {};
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
  analysis::Prosm4& hub = ui::form<analysis::Prosm4>();
  hub.show();
  ASSERT_TRUE(hub.cmdOtc[3].enabled());
  bool shown = false;
  h.onModal<TowOtc2>([&](TowOtc2& f, ui::test::User& fu) {
    shown = true;
    EXPECT_EQ(f.Text2.text(), "12");
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 12 марта 2004 г.");
    EXPECT_EQ(f.Grid1.cell(2, 3), "Производство");
    fu.menu(f.mnuEnd);
  });
  u.click(hub.Label4[3]);
  u.click(hub.cmdOtc[3]);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(ui::isLoaded<TowOtc2>());
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  ui::unload<analysis::Prosm4>();
}

}  // namespace
}  // namespace reports::test
