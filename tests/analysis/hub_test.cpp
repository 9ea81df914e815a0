// The hub window: the user's rights on its buttons and tabs, the journal period, the
// report month and warehouse spinners, and the buttons that open the registered
// windows with their Tags; the main window's toolbar button that opens it.
#include <optional>
#include <stdexcept>

#include "analysis/common.h"
#include "analysis/frm_stat.h"
#include "core/oper_windows.h"
#include "core/records/settings02.h"
#include "platform/base/error.h"
#include "operations/xoz_oper.h"
#include "platform/base/text.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "tests/analysis/analysis_fixture.h"

namespace analysis::test {
namespace {

// Every window name that the tests give an opener. A button whose window has no opener is expected
// to be disabled, so the rights test withholds names from this list to shut buttons.
const char* const kWindows[] = {"frmPrais", "Marketing", "frmArhiv", "frmDoc5", "frmDocAkt", "frmOtcet",
                                "frmProsmKasOtc", "TowOtc2", "Klient3", "Balans", "frmStat", "Kniga"};

// What an opener saw when the hub called it.
struct Opened {
  std::string window;
  // Held by value, so it keeps what the opener was given after the hub changes its own parameters:
  // for cmdSrok the opener sees srokMode "1", while the hub is back at "0" afterwards.
  ParamProsm param;
  ui::Pointer pointer;
};

class HubTest : public AnalysisTest {
 protected:
  // Registers a recording opener for every window but those in `except`.
  void registerAll(std::initializer_list<std::string_view> except = {}) {
    for (const char* name : kWindows) {
      if (std::find(except.begin(), except.end(), name) != except.end()) continue;
      // The pointer is sampled inside the opener because the hub sets it back to Default once the
      // call returns, so a check after the click could not see the hourglass.
      registerReportWindow(name, [this, n = std::string(name)](const ParamProsm& param) {
        opened.push_back({n, param, ui::app().mousePointer()});
      });
    }
  }
  // Openings in the order of the calls. Tests clear it before a click, so a size of one proves
  // that this click opened exactly one window.
  std::vector<Opened> opened;
};

// Runs a table of users against a fresh hub each. The page shown is the lowest enabled tab, and
// page 0 when no tab is enabled; rights {1, 2, 3} show page 1, for example.
TEST_F(HubTest, RightsDecideButtonsTabsAndThePageShown) {
  struct Case {
    const char* name;
    Rights rights;
    // Names left without an opener in this case; an empty list registers all of kWindows.
    std::vector<std::string_view> unregistered;
    std::vector<int> tabs;  // the tabs enabled
    int page;               // the page shown
    // Checks peculiar to the case, run while its hub is still loaded.
    std::function<void(Prosm4&)> more;
  };
  const std::vector<Case> cases = {
      {"no stock right", [](rec::Polzovatel& u) { allRights(u); u.PrTow = {}; }, {}, {1, 2, 3}, 1,
       [](Prosm4& h) {
         for (ui::Button* b : {&h.cmdPrais, &h.cmdSrok, &h.cmdNacen, &h.cmdDeficit, &h.cmdMarketing})
           EXPECT_FALSE(b->enabled()) << b->name();
         // The label of the page shown turns dark red, the others stay dark blue, and panTen lines
         // up with the left edge of the chosen label.
         EXPECT_EQ(h.Label4[1].foreColor(), ui::rgb(128, 0, 0));
         EXPECT_EQ(h.Label4[0].foreColor(), ui::rgb(0, 0, 128));
         EXPECT_EQ(h.panTen.left(), h.Label4[1].left());
       }},
      {"only the sales archive", [](rec::Polzovatel& u) { u.PrDoc[3] = true; }, {}, {1}, 1,
       [](Prosm4& h) {
         // The single right PrDoc[3] is enough to enable tab 1, and the page brings its own filter
         // and month frames with it.
         EXPECT_TRUE(h.cmdArh.enabled());
         EXPECT_TRUE(h.framFiltrOtbor.visible());
         EXPECT_TRUE(h.framMesGod.visible());
       }},
      {"only the acts journal", [](rec::Polzovatel& u) { u.PrDoc[2] = true; }, {}, {2}, 2,
       [](Prosm4& h) {
         // The rights of the journals are separate: PrDoc[2] enables the third button only. The
         // frames also follow the page, so the month and filter frames are hidden here and the
         // warehouse frame is shown.
         EXPECT_FALSE(h.cmdProsmDoc[0].enabled());
         EXPECT_TRUE(h.cmdProsmDoc[2].enabled());
         EXPECT_FALSE(h.framMesGod.visible());
         EXPECT_FALSE(h.framFiltrOtbor.visible());
         EXPECT_TRUE(h.framSkl.visible());
       }},
      {"no report right", [](rec::Polzovatel& u) { allRights(u); u.PrOtc = {}; }, {}, {0, 1, 2}, 0,
       [](Prosm4& h) {
         // The book buttons have no right of their own, but their tab is shut.
         EXPECT_TRUE(h.cmdOtc[8].enabled());
         EXPECT_FALSE(h.Label4[3].enabled());
       }},
      {"one report right", [](rec::Polzovatel& u) { u.PrOtc[2] = true; }, {}, {3}, 3,
       [](Prosm4& h) {
         // One report right opens the tab, and with it the two book buttons, which need no right.
         // The other reports stay shut.
         EXPECT_TRUE(h.cmdOtc[2].enabled());
         EXPECT_TRUE(h.cmdOtc[8].enabled());
         EXPECT_TRUE(h.cmdOtc[9].enabled());
         EXPECT_FALSE(h.cmdOtc[0].enabled());
         EXPECT_TRUE(h.framMesGod.visible());
         EXPECT_FALSE(h.framSkl.visible());
       }},
      {"windows missing", allRights, {"Balans", "frmPrais", "Kniga"}, {0, 1, 2, 3}, 0,
       [](Prosm4& h) {
         // One missing opener shuts every button that relies on it: without frmPrais both cmdPrais
         // and cmdSrok are disabled. The tabs stay enabled because other buttons on them still
         // work.
         EXPECT_FALSE(h.cmdOtc[6].enabled());
         EXPECT_FALSE(h.cmdOtc[8].enabled());
         EXPECT_FALSE(h.cmdPrais.enabled());
         EXPECT_FALSE(h.cmdSrok.enabled());
         EXPECT_TRUE(h.cmdDeficit.enabled());  // the hub's own list
         EXPECT_TRUE(h.cmdOtc[7].enabled());
         // The turnover sheet still learns the user's rights to the balance and statistics.
         EXPECT_TRUE(h.param().pravoBalans);
         EXPECT_TRUE(h.param().pravoStat);
       }},
      {"stock rights only through missing windows", [](rec::Polzovatel& u) { u.PrTow[0] = true; }, {"frmPrais"},
       {0}, 0, [](Prosm4& h) { EXPECT_FALSE(h.cmdPrais.enabled()); }},
      {"no right at all", [](rec::Polzovatel&) {}, {}, {}, 0,
       [](Prosm4& h) {
         // With every tab disabled a page is still visible, so the user sees page 0 with its
         // buttons disabled rather than an empty window.
         EXPECT_TRUE(h.Picture1[0].visible());
         EXPECT_FALSE(h.cmdDeficit.enabled());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One scope per case, since registrations must not carry over: "windows missing" expects
    // Balans to have no opener although the cases before it registered one.
    ScopedReportWindows scope;
    for (const char* name : kWindows)
      if (std::find(c.unregistered.begin(), c.unregistered.end(), name) == c.unregistered.end())
        registerReportWindow(name, [](const ParamProsm&) {});
    // The openers are registered before the hub is opened, because the state of its buttons
    // depends on which windows exist.
    Prosm4& h = open(c.rights);
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(h.Label4[t].enabled(), std::find(c.tabs.begin(), c.tabs.end(), t) != c.tabs.end()) << "tab " << t;
    EXPECT_EQ(h.TekZakl, c.page);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(h.Picture1[p].visible(), p == c.page) << "page " << p;
    c.more(h);
    // The next case needs a hub built with its own rights. The reference h must not be used after
    // this.
    ui::unload<Prosm4>();
  }
}

// One hub is taken through a chain of steps, each starting from the choice the step before left,
// so their order matters. The working day is 15 March 2005: it bounds the months and days of the
// working year, while earlier years offer whole months.
TEST_F(HubTest, JournalPeriodFollowsMonthsYearsAndTheWorkingDay) {
  Prosm4& h = open();
  const std::vector<std::string> q1 = {"Янв", "Фев", "Мар"};
  // Captions of the days from first to last, both included; days(28, 28) is the single "28".
  const auto days = [](int from, int to) {
    std::vector<std::string> v;
    for (int d = from; d <= to; ++d) v.push_back(std::to_string(d));
    return v;
  };
  // At load: 1 to 15 March.
  EXPECT_EQ(items(h.cboMes1), q1);
  EXPECT_EQ(items(h.cboMes2), q1);
  EXPECT_EQ(h.cboMes1.text(), "Мар");
  EXPECT_EQ(h.cboMes2.text(), "Мар");
  EXPECT_EQ(items(h.cboDen1), days(1, 15));
  EXPECT_EQ(h.cboDen2.text(), "15");
  ParamProsm p = h.param();
  // The parameters give month numbers, not the names in the boxes: 1 March to 15 March 2005.
  EXPECT_EQ((std::vector<int>{p.journalYear, p.mes1, p.den1, p.mes2, p.den2}), (std::vector<int>{2005, 3, 1, 3, 15}));

  // February of the working year: 28 days; the last month still offers January .. March.
  u.click(h.Label4[2]);
  u.select(h.cboMes1, "Фев");
  EXPECT_EQ(items(h.cboDen1), days(1, 28));
  EXPECT_EQ(items(h.cboMes2), q1);
  EXPECT_EQ(h.cboMes2.text(), "Мар");
  EXPECT_EQ(h.cboDen2.text(), "15");
  // A last month before the first can be chosen.
  u.select(h.cboMes2, "Янв");
  // January is whole even though the first month is February: the days are not cut to the first
  // date when the months differ.
  EXPECT_EQ(items(h.cboDen2), days(1, 31));

  // A year down: 1 to 31 December 2004; February 2004 has 29 days.
  u.spinDown(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2004");
  EXPECT_EQ(h.cboMes1.listCount(), 12);
  EXPECT_EQ(h.cboMes1.text(), "Дек");
  // With December as the first month, only December is left for the last one, while in the working
  // year January stayed on offer beside a first month of February.
  EXPECT_EQ(items(h.cboMes2), std::vector<std::string>{"Дек"});
  EXPECT_EQ(h.cboDen1.text(), "1");
  EXPECT_EQ(items(h.cboDen2), days(1, 31));
  EXPECT_EQ(h.cboDen2.text(), "31");
  u.select(h.cboMes1, "Фев");
  EXPECT_EQ(items(h.cboDen1), days(1, 29));
  // Choosing the first month in an earlier year moves the end of the period as well, to the last
  // day of that same month.
  EXPECT_EQ(h.cboMes2.text(), "Фев");
  EXPECT_EQ(h.cboDen2.text(), "29");

  // Down to 1997 and once more: it stays and chooses December again.
  for (int i = 0; i < 8; ++i) u.spinDown(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "1997");
  EXPECT_EQ(h.cboMes1.text(), "Дек");
  EXPECT_EQ(h.cboDen2.text(), "31");

  // Up from 2003 to 2004 with February and its 28th chosen: the days of 2004 are offered,
  // the chosen days kept.
  for (int i = 0; i < 6; ++i) u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2003");
  u.select(h.cboMes1, "Фев");
  u.select(h.cboDen1, "28");
  // Within one month the last day cannot precede the first, so the 28th of a 28-day February
  // leaves one entry.
  EXPECT_EQ(items(h.cboDen2), days(28, 28));
  u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2004");
  EXPECT_EQ(h.cboMes1.text(), "Фев");
  EXPECT_EQ(items(h.cboDen1), days(1, 29));
  EXPECT_EQ(h.cboDen1.text(), "28");
  EXPECT_EQ(items(h.cboDen2), days(28, 29));
  // The 29th is now on offer, but the end stays on the 28th that was chosen and does not move to
  // the new end of the month.
  EXPECT_EQ(h.cboDen2.text(), "28");
  // 29 February chosen in 2000, then up to a common year: its last day of February.
  for (int i = 0; i < 4; ++i) u.spinDown(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2000");
  u.select(h.cboMes1, "Фев");
  u.select(h.cboDen1, "29");
  u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2001");
  // The 29th does not exist in 2001, so the first day falls back to the 28th, and the list of last
  // days then starts there.
  EXPECT_EQ(items(h.cboDen1), days(1, 28));
  EXPECT_EQ(h.cboDen1.text(), "28");
  EXPECT_EQ(items(h.cboDen2), days(28, 28));
  // From 2001 to 2003, which leaves the next two single steps to cross into 2004 and then into the
  // working year.
  for (int i = 0; i < 2; ++i) u.spinUp(h.spinGod2);

  // Up to the working year: its months, 1 March to the working day.
  u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2004");
  u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2005");
  EXPECT_EQ(items(h.cboMes1), q1);
  // Entering the working year replaces the chosen February with the working month, where steps
  // between earlier years kept it.
  EXPECT_EQ(h.cboMes1.text(), "Мар");
  EXPECT_EQ(h.cboDen2.text(), "15");
  // The working year is the upper limit, so one more step changes nothing.
  u.spinUp(h.spinGod2);
  EXPECT_EQ(h.labGod2.caption(), "2005");
}

TEST_F(HubTest, JanuaryOffersOnlyItsDaysUpToTheWorkingDay) {
  // The working day has to be moved before the hub is opened, since the hub fills its lists from
  // it at load.
  connect(base::dateSerial(2005, 1, 20));
  Prosm4& h = open();
  EXPECT_EQ(items(h.cboMes1), std::vector<std::string>{"Янв"});
  EXPECT_EQ(items(h.cboMes2), std::vector<std::string>{"Янв"});
  EXPECT_EQ(h.cboDen1.listCount(), 20);
  EXPECT_EQ(h.cboDen2.list(h.cboDen2.listCount() - 1), "20");
  EXPECT_EQ(h.cboDen2.text(), "20");
  // The report month starts at the working month too, and is written with two digits.
  EXPECT_EQ(h.LabMes.caption(), "01");
}

// The report month of the hub and of the sales analysis step alike.
struct MonthCase {
  // Captions before the step, set directly, and the captions expected after it.
  const char* mes;
  const char* god;
  MonthStep step;
  const char* mesAfter;
  const char* godAfter;
};
// The limits differ by spinner. The year spinner stops at 1997, but the month spinner passes from
// 01.1997 to 12.1996. Upwards nothing goes beyond the working month: a year up from 05.2004 would
// give 05.2005 and is cut to 03.2005, while 02.2004 becomes 02.2005 unchanged.
const MonthCase kMonthCases[] = {
    {"01", "1997", MonthStep::MesDown, "12", "1996"}, {"03", "2005", MonthStep::MesUp, "03", "2005"},
    {"12", "2004", MonthStep::MesUp, "01", "2005"},   {"02", "2005", MonthStep::MesUp, "03", "2005"},
    {"05", "2004", MonthStep::GodUp, "03", "2005"},   {"02", "2004", MonthStep::GodUp, "02", "2005"},
    {"05", "1997", MonthStep::GodDown, "05", "1997"}, {"03", "2005", MonthStep::GodDown, "03", "2004"},
};

// The spinners and the user are passed in because the hub and the modal window each have their
// own.
void step(User& u, ui::SpinButton& mes, ui::SpinButton& god, MonthStep s) {
  switch (s) {
    case MonthStep::MesDown: u.spinDown(mes); break;
    case MonthStep::MesUp: u.spinUp(mes); break;
    case MonthStep::GodDown: u.spinDown(god); break;
    case MonthStep::GodUp: u.spinUp(god); break;
  }
}

TEST_F(HubTest, ReportMonthStepsInTheHubAndTheSalesAnalysis) {
  // The real windows are registered here, not recording openers, since the sales analysis itself
  // has to load and step.
  registerReportWindows();
  Prosm4& h = open();
  for (const MonthCase& c : kMonthCases) {
    SCOPED_TRACE(std::string(c.mes) + "." + c.god);
    // The step is reckoned from the captions, so setting them makes each case independent of the
    // one before.
    h.LabMes.setCaption(c.mes);
    h.LabGod.setCaption(c.god);
    step(u, h.SpinMes, h.SpinGod, c.step);
    EXPECT_EQ(h.LabMes.caption(), c.mesAfter);
    EXPECT_EQ(h.LabGod.caption(), c.godAfter);
    // The folder, "121996" for the first case, is needed later, when the sales analysis steps to
    // the same periods.
    fixtures::Db::makeDir(db.path(std::string(c.mesAfter) + c.godAfter));
  }
  // The sales analysis: each period it steps to has its folder, so it is loaded.
  h.LabMes.setCaption("03");
  h.LabGod.setCaption("2005");
  // Proves that the handler below ran; without it a window that never opened would let all of its
  // checks pass unnoticed.
  bool shown = false;
  // The handler is set before the click, because the modal window runs, and must be closed, within
  // that click.
  s.onModal<FrmStat>([&](FrmStat& f, User& fu) {
    shown = true;
    for (const MonthCase& c : kMonthCases) {
      SCOPED_TRACE(std::string("frmStat ") + c.mes + "." + c.god);
      f.LabMes.setCaption(c.mes);
      f.LabGod.setCaption(c.god);
      step(fu, f.SpinMes, f.SpinGod, c.step);
      EXPECT_EQ(f.LabMes.caption(), c.mesAfter);
      EXPECT_EQ(f.LabGod.caption(), c.godAfter);
      EXPECT_EQ(f.caption(), std::string("Статистика продаж за ") + c.mesAfter + "-" + c.godAfter);
    }
    fu.closeBox(f);
  });
  u.click(h.Label4[3]);
  u.click(h.cmdOtc[7]);
  EXPECT_TRUE(shown);

  // The warehouse spinner cycles 0, 1, 2, 0 and back.
  u.click(h.Label4[0]);
  // Zero stands for all warehouses. Each entry starts where the one before ended, so the third
  // step up wraps from 2 to 0, and the first step down below wraps from 0 to 2.
  const std::vector<std::pair<std::string, std::string>> upward = {
      {"1", "Основной"}, {"2", "Магазин"}, {"0", "Все склады"}};
  for (const auto& [skl, naz] : upward) {
    u.spinUp(h.Spin5);
    EXPECT_EQ(h.labSkl.caption(), skl);
    EXPECT_EQ(h.labNazSKl.caption(), naz);
  }
  const std::vector<std::pair<std::string, std::string>> downward = {
      {"2", "Магазин"}, {"1", "Основной"}, {"0", "Все склады"}};
  for (const auto& [skl, naz] : downward) {
    u.spinDown(h.Spin5);
    EXPECT_EQ(h.labSkl.caption(), skl);
    EXPECT_EQ(h.labNazSKl.caption(), naz);
  }
}

// Clicks each button on one hub and compares the Tag its window reads with the Tag left
// afterwards, then tries the markup input with and without its right.
TEST_F(HubTest, ButtonsOpenTheirWindowsWithTheirTags) {
  registerAll();
  Prosm4& h = open();
  struct Case {
    int tab;
    // Points into the open hub, so the table is valid only until that hub is unloaded.
    ui::Button* button;
    const char* window;
    std::function<std::string(const ParamProsm&)> tagOf;
    const char* tagIn;     // the Tag the window reads
    const char* tagAfter;  // the Tag when it is closed
    // Empty where the pointer during opening is not checked.
    std::optional<ui::Pointer> pointerIn;
  };
  // These pick the parameter that carries a button's Tag, so that one loop can check them all.
  const auto srok = [](const ParamProsm& p) { return p.srokMode; };
  const auto family = [](const ParamProsm& p) { return p.journalFamily; };
  const auto accounts = [](const ParamProsm& p) { return p.accountsKind; };
  const auto book = [](const ParamProsm& p) { return p.bookKind; };
  const auto money = [](const ParamProsm& p) { return p.moneyReport; };
  const auto none = [](const ParamProsm&) { return std::string(); };
  // The mode of frmPrais returns to "0" when the window closes, while the other Tags keep their
  // value. The rows share one hub, so a Tag kept by one row is still there for the next: "K" from
  // cmdOtc[5] is also what Balans reads.
  const std::vector<Case> cases = {
      {0, &h.cmdSrok, "frmPrais", srok, "1", "0", ui::Pointer::Hourglass},
      {0, &h.cmdNacen, "frmPrais", srok, "2", "0", ui::Pointer::Hourglass},
      {0, &h.cmdPrais, "frmPrais", srok, "0", "0", ui::Pointer::Hourglass},
      {0, &h.cmdMarketing, "Marketing", none, "", "", std::nullopt},
      {1, &h.cmdArh, "frmArhiv", none, "", "", ui::Pointer::Arrow},
      {2, &h.cmdProsmDoc[1], "frmDoc5", family, "1", "1", ui::Pointer::Hourglass},
      {2, &h.cmdProsmDoc[0], "frmDoc5", family, "0", "0", ui::Pointer::Hourglass},
      {2, &h.cmdProsmDoc[2], "frmDocAkt", family, "2", "2", ui::Pointer::Hourglass},
      {3, &h.cmdOtc[4], "Klient3", accounts, "P", "P", ui::Pointer::Hourglass},
      {3, &h.cmdOtc[5], "Klient3", accounts, "K", "K", ui::Pointer::Hourglass},
      {3, &h.cmdOtc[8], "Kniga", book, "P", "P", std::nullopt},
      {3, &h.cmdOtc[9], "Kniga", book, "Z", "Z", std::nullopt},
      {3, &h.cmdOtc[1], "frmProsmKasOtc", money, "51", "51", std::nullopt},
      {3, &h.cmdOtc[2], "frmProsmKasOtc", money, "50", "50", std::nullopt},
      {3, &h.cmdOtc[0], "frmOtcet", money, "50", "50", std::nullopt},
      {3, &h.cmdOtc[3], "TowOtc2", book, "Z", "Z", ui::Pointer::Hourglass},
      {3, &h.cmdOtc[6], "Balans", accounts, "K", "K", std::nullopt},
      {3, &h.cmdOtc[7], "frmStat", none, "", "", ui::Pointer::Hourglass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->fullName());
    opened.clear();
    u.click(h.Label4[c.tab]);
    u.click(*c.button);
    // A fatal check, since the lines below read opened[0].
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].window, c.window);
    EXPECT_EQ(c.tagOf(opened[0].param), c.tagIn);
    if (c.pointerIn) {
      EXPECT_EQ(opened[0].pointer, *c.pointerIn);
    }
    EXPECT_EQ(c.tagOf(h.param()), c.tagAfter);
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  }

  // Enter in the markup input opens the selection by markup with the percent typed.
  opened.clear();
  u.click(h.Label4[0]);
  u.click(h.txtInfl);
  // The input starts with "10"; selecting it makes the typed "7" replace the text instead of
  // adding to it.
  h.txtInfl.selectAll();
  u.type(h.txtInfl, "7");
  u.key(h.txtInfl, ui::Key::Enter);
  ASSERT_EQ(opened.size(), 1u);
  // The same mode as the cmdNacen button gives, so Enter and the button lead to one selection.
  EXPECT_EQ(opened[0].param.srokMode, "2");
  EXPECT_EQ(opened[0].param.infl, "7");
  EXPECT_EQ(h.txtInfl.text(), "7");
  EXPECT_EQ(h.cmdSrok.tag, "0");
  // The second hub needs other rights, so the first is unloaded; h and the button pointers in the
  // table end with it.
  ui::unload<Prosm4>();

  // Without the right to that selection, Enter opens nothing.
  opened.clear();
  Prosm4& h2 = open([](rec::Polzovatel& u) {
    allRights(u);
    // Every other right stays, which shows that this one alone governs Enter in the markup input.
    u.PrTow[2] = false;
  });
  u.click(h2.txtInfl);
  u.key(h2.txtInfl, ui::Key::Enter);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(h2.txtInfl.text(), "10");
}

// Checks how the filter lists are filled, narrowed by one another and turned into codes, and that
// opening the hub leaves the database files as they were.
TEST_F(HubTest, FiltersListGroupsCategoriesAndSuppliers) {
  db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея"), grup(2, "Напитки")});
  db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа"), kat(2, 2, "Соки"), kat(3, 1, "*Старая"), kat(4, 2, "Вода")});
  db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень"), card(2, "Альфа")});
  const auto before = bazaFiles();
  Prosm4& h = open();
  EXPECT_EQ(items(h.cboGrup), (std::vector<std::string>{"    Все товарные группы", "Бакалея               ",
                                                         "Напитки               "}));
  EXPECT_EQ(h.cboGrup.text(), "    Все товарные группы");
  // Categories are sorted by name and padded to 18 characters, and the one whose name starts with
  // an asterisk is left out. The "all" entry comes first and is not padded.
  EXPECT_EQ(items(h.cboKat), (std::vector<std::string>{"    Все категории", "Вода              ",
                                                        "Крупа             ", "Соки              "}));
  EXPECT_EQ(h.cboPost.text(), "    Все поставщики");
  EXPECT_EQ(h.cboPost.listCount(), 3);
  EXPECT_EQ(h.param().post, 0);
  u.select(h.cboGrup, "Напитки               ");
  // The chosen group narrows the categories to its own: Крупа belongs to group 1 and disappears.
  EXPECT_EQ(items(h.cboKat), (std::vector<std::string>{"    Все категории", "Вода              ",
                                                        "Соки              "}));
  u.select(h.cboKat, "Соки              ");
  u.select(h.cboPost, base::fitWidth("Ясень", 35));
  const ParamProsm p = h.param();
  // The parameters carry record codes: Напитки is 2, Соки is 2 and Ясень is 1. With no choice
  // made, the supplier was 0.
  EXPECT_EQ((std::vector<int>{p.grup, p.kat, p.post}), (std::vector<int>{2, 2, 1}));
  // Nothing was written, nor created for the missing files.
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(HubTest, ToolbarOpensOneHubAtATime) {
  db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
  rec::Kurs k;
  k.Data = today;
  k.Kurs = money(30);
  db.put<rec::Kurs>("\\Curs.dat", {k});
  s.setNow(today);
  // The files of the working year exist, so the main window's start opens no year.
  db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея")});
  db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа")});
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка")});
  db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень")});
  db.put<rec::Kontragent>("\\Klient2.05", {card(1, "Клиент")});
  fixtures::Db::makeDir(db.path("032005"));
  registerAnalysisHub();
  // The rights go to the shared current user before the main window is shown, as its button to the
  // hub must be enabled.
  allRights(core::g().TekUser);
  shell::MDIForm1& w = ui::form<shell::MDIForm1>();
  w.show();
  ASSERT_TRUE(w.cmdViev.enabled());
  // Another window is opened first, so the next click shows that the hub takes its place; the last
  // click checks the way back.
  u.click(w.cmdProdav);
  ASSERT_TRUE(ui::isLoaded<operations::XozOper>());
  u.click(w.cmdViev);
  EXPECT_FALSE(ui::isLoaded<operations::XozOper>());
  ASSERT_TRUE(ui::isLoaded<Prosm4>());
  EXPECT_TRUE(ui::form<Prosm4>().isShown());
  EXPECT_FALSE(ui::form<Prosm4>().isModal());
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  u.click(w.cmdProdav);
  EXPECT_FALSE(ui::isLoaded<Prosm4>());
  EXPECT_TRUE(ui::isLoaded<operations::XozOper>());
  // The opener is kept outside the test, so it is cleared here and does not reach other tests.
  core::setAnalysisHub({});
}

// A window that fails to open says why over the hub, which stays as it was: the next
// click opens it.
TEST_F(HubTest, AWindowThatFailsToOpenIsTold) {
  struct Case {
    const char* name;
    int tab;
    // A function rather than a button pointer, because each case opens a new hub after the table
    // is built.
    ui::Button* (*button)(Prosm4&);
    const char* window;
    std::function<void()> fail;
    std::string told;
  };
  // Each kind of failure has its own text after the common first sentence. A file error adds the
  // path, while the sum goes one tick past INT64_MAX and gets a message about totals, not the
  // plain overflow text.
  const std::vector<Case> cases = {
      {"a file error", 2, [](Prosm4& h) { return &h.cmdProsmDoc[1]; }, "frmDoc5",
       [] { throw base::VbError(57, "/db/012005/Rasx3.Sha"); },
       "Окно не открыто.\rОшибка ввода-вывода устройства: /db/012005/Rasx3.Sha"},
      {"an overflow", 3, [](Prosm4& h) { return &h.cmdOtc[0]; }, "frmOtcet", [] { throw base::VbError(6); },
       "Окно не открыто.\rПереполнение"},
      {"a sum beyond the money range", 3, [](Prosm4& h) { return &h.cmdOtc[0]; }, "frmOtcet",
       [] { (void)(rec::Cy::fromTicks(INT64_MAX) + rec::Cy::fromTicks(1)); },
       "Окно не открыто.\rИтоги не вычислены: они вышли бы за допустимые пределы."},
      {"an index out of range", 0, [](Prosm4& h) { return &h.cmdPrais; }, "frmPrais",
       [] { throw std::out_of_range("vector"); }, "Окно не открыто.\rИндекс вне допустимого диапазона"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedReportWindows scope;
    registerAll();
    bool failing = true;
    // Registered after registerAll so that it replaces the recording opener of this window. While
    // failing is set it throws before it records anything, which is why opened stays empty.
    registerReportWindow(c.window, [&](const ParamProsm&) {
      if (failing) c.fail();
      opened.push_back({c.window, {}, ui::app().mousePointer()});
    });
    s.clearJournal();
    opened.clear();
    Prosm4& h = open();
    u.click(h.Label4[c.tab]);
    s.onMsgBox(ui::test::textIs(c.told) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    u.click(*c.button(h));
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_TRUE(opened.empty());
    // The pointer must be restored on the failure path too, or the user would be left with an
    // hourglass.
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
    // The same hub and opener are used again, which shows that the failure left the button
    // working.
    failing = false;
    u.click(*c.button(h));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].window, c.window);
    ui::unload<Prosm4>();
  }
}

}  // namespace
}  // namespace analysis::test
