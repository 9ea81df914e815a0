// The test driver as a person and a clock: timer ticks inside open boxes, what a
// user can reach, pop-up menus, drawing, and a whole input dialog driven by script.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/number.h"
#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"

namespace {

// The main window's clock: an alarm rings once per due time, also while a dialog
// or a message box is open; a tick during the open alarm does not ring again.
class ClockForm : public ui::Form {
 public:
  ui::Timer Timer1{*this, "Timer1"};
  ui::Label panData{*this, "panData"};
  int ticks = 0;
  bool alarmOpen = false;
  bool alarmDue = true;
  ClockForm() : ui::Form("ClockForm") {
    Timer1.setInterval(1000);
    // The message box does not return until it is answered, and ticks go on meanwhile. alarmOpen
    // is therefore set before the box opens, to stop a nested tick from ringing, while alarmDue is
    // cleared only after it closes.
    Timer1.Tick = [this] {
      ++ticks;
      if (alarmDue && !alarmOpen) {
        alarmOpen = true;
        ui::msgBox("Пора!", ui::Buttons::Ok, ui::Icon::Info, "Будильник");
        alarmOpen = false;
        alarmDue = false;
      }
    };
  }
};

TEST(Timer, TickDuringAScriptedMessageBoxShowsTheAlarmOnce) {
  ui::test::Harness s;
  auto& clock = ui::form<ClockForm>();
  // The timer stays off until the first box is open, so its ticks are counted from that moment.
  clock.Timer1.setEnabled(false);
  clock.show();
  // The handler plays the user: it runs while the box is open, and its return value is the button
  // pressed.
  s.onMsgBox(ui::test::textIs("Сохранить?"), [&](const ui::MsgBoxRequest&) {
    clock.Timer1.setEnabled(true);
    s.advance(std::chrono::milliseconds(2500));  // two ticks while the box is open
    return ui::MsgResult::Yes;
  });
  s.onMsgBox(ui::test::titleIs("Будильник"), [&](const ui::MsgBoxRequest&) {
    s.advance(std::chrono::milliseconds(1000));  // a tick while the alarm itself is open
    return ui::MsgResult::Ok;
  });
  EXPECT_EQ(ui::msgBox("Сохранить?", ui::Buttons::YesNo), ui::MsgResult::Yes);
  // Ticks at 1000 (rings) and 2000 (inside the open alarm: no second ring).
  EXPECT_EQ(clock.ticks, 2);
  ASSERT_EQ(s.journal().messages.size(), 2u);
  EXPECT_EQ(s.journal().messages[1].text, "Пора!");
  // The 1000 ms advanced inside the alarm fall within the outer 2500 and are not added to them:
  // the tick at 1000 opens the alarm, the nested advance reaches 2000, and the outer one goes on
  // to 2500.
  EXPECT_EQ(s.elapsedMs(), 2500);
}

TEST(Timer, StopsWhenDisabledOrItsFormUnloads) {
  ui::test::Harness s;
  auto& clock = ui::form<ClockForm>();
  // Without this the first tick would open an alarm box that no handler here answers.
  clock.alarmDue = false;
  s.advance(std::chrono::milliseconds(3000));
  EXPECT_EQ(clock.ticks, 3);
  clock.Timer1.setEnabled(false);
  s.advance(std::chrono::milliseconds(3000));
  EXPECT_EQ(clock.ticks, 3);
  // Switched on again so that only the unload can be what stops the ticks below.
  clock.Timer1.setEnabled(true);
  clock.unload();
  s.advance(std::chrono::milliseconds(3000));
  EXPECT_EQ(clock.ticks, 3);
}

TEST(Timer, VirtualClockDrivesTheWorkstationClockAndDoEvents) {
  ui::test::Harness s;
  double t0 = base::clock().now();
  int ran = 0;
  s.onDoEvents([&] { ++ran; });
  ui::app().doEvents();
  ui::app().doEvents();
  // Two doEvents calls but one run: a registered action is used up by the first call.
  EXPECT_EQ(ran, 1);
  s.advance(std::chrono::milliseconds(500));
  // The clock counts in days, hence the factor 86400. Of the 0.52 seconds, 0.5 come from advance
  // and the other 0.02 passed in the two doEvents calls.
  EXPECT_NEAR((base::clock().now() - t0) * 86400.0, 0.52, 1e-6);
}

class PanelForm : public ui::Form {
 public:
  ui::TextBox txtFind{*this, "txtFind"};
  // Lies at 3000 to 4000 across and 1000 to 1400 down, wholly inside the area of panEdit, which
  // spans 2500 to 5500 and 500 to 2500.
  ui::Button cmdBehind{*this, "cmdBehind"};
  ui::Panel panEdit{*this, "panEdit"};
  ui::Button cmdSave{panEdit, "cmdSave"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::Button cmdHelp{Frame1, "cmdHelp"};
  ui::Label labHelp{*this, "labHelp"};
  PanelForm() : ui::Form("PanelForm") {
    setSize(9000, 7000);
    txtFind.move(100, 100, 2000, 300);
    cmdBehind.move(3000, 1000, 1000, 400);
    panEdit.move(2500, 500, 3000, 2000);  // in front of cmdBehind, as created later
    cmdSave.move(100, 100, 1000, 400);
    Frame1.move(100, 3000, 4000, 1275);
    // Positions are relative to the container: the button spans 900 to 1200, inside a frame 1275
    // high but entirely below the edge of one 825 high.
    cmdHelp.move(100, 900, 1000, 300);  // cut off when the frame is 825 high
    labHelp.move(2600, 600, 1000, 300);  // a label under the panel
  }
};

TEST(Reachability, TheUserCannotUseWhatHeCannotSee) {
  struct Case {
    const char* what;
    std::function<void(PanelForm&)> arrange;
    std::function<ui::Control&(PanelForm&)> target;
    const char* why;  // "" = reachable
  };
  const std::vector<Case> cases = {
      {"button under a panel in front", [](PanelForm&) {}, [](PanelForm& f) -> ui::Control& { return f.cmdBehind; },
       "covered by panEdit"},
      {"button after the panel is sent behind", [](PanelForm& f) { f.panEdit.zorder(1); },
       [](PanelForm& f) -> ui::Control& { return f.cmdBehind; }, ""},
      {"button brought to the front", [](PanelForm& f) { f.cmdBehind.zorder(0); },
       [](PanelForm& f) -> ui::Control& { return f.cmdBehind; }, ""},
      {"label under a panel even when brought to the front", [](PanelForm& f) { f.labHelp.zorder(0); },
       [](PanelForm& f) -> ui::Control& { return f.labHelp; }, "covered by panEdit"},
      {"control on a disabled panel", [](PanelForm& f) { f.panEdit.setEnabled(false); },
       [](PanelForm& f) -> ui::Control& { return f.cmdSave; }, "container panEdit is disabled"},
      {"control on a hidden panel", [](PanelForm& f) { f.panEdit.setVisible(false); },
       [](PanelForm& f) -> ui::Control& { return f.cmdSave; }, "container panEdit is hidden"},
      {"row cut off by a shortened frame", [](PanelForm& f) { f.Frame1.setHeight(825); },
       [](PanelForm& f) -> ui::Control& { return f.cmdHelp; }, "outside its container"},
      {"row inside the full frame", [](PanelForm&) {}, [](PanelForm& f) -> ui::Control& { return f.cmdHelp; }, ""},
      {"disabled button", [](PanelForm& f) { f.cmdSave.setEnabled(false); },
       [](PanelForm& f) -> ui::Control& { return f.cmdSave; }, "cmdSave is disabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case keeps one arrangement, such as the panel sent behind, from
    // carrying over into the next.
    ui::test::Harness s;
    auto& f = ui::form<PanelForm>();
    f.show();
    c.arrange(f);
    std::string why = s.user().whyUnreachable(c.target(f));
    if (std::string(c.why).empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(Reachability, AWindowBelowAModalOneCannotBeUsed) {
  ui::test::Harness s;
  auto& below = ui::form<PanelForm>();
  below.show();
  // The script must be registered before showModal, which returns only once the form is hidden;
  // the hide call in the handler is what lets the test go on.
  s.onModal<ClockForm>([&](ClockForm& f, ui::test::User& u) {
    EXPECT_NE(u.whyUnreachable(below.txtFind).find("modal window ClockForm"), std::string::npos);
    f.hide();
  });
  ui::form<ClockForm>().showModal();
}

class MenuForm : public ui::Form {
 public:
  ui::Menu mnuPop{*this, "mnuPop", "Действия"};
  ui::Menu mnuOpen{mnuPop, "mnuOpen", "Открыть"};
  ui::Menu mnuSep{mnuPop, "mnuSep", "-"};
  // The three elements share one Click handler, which receives the index of the chosen element.
  ui::ControlArray<ui::Menu> mnuSort{mnuPop, "mnuSort", 3};
  ui::PictureBox Picture1{*this, "Picture1"};
  std::vector<std::string> log;
  MenuForm() : ui::Form("MenuForm") {
    mnuPop.setVisible(false);  // used only as a pop-up: no menu bar
    mnuSort[0].setCaption("По коду");
    mnuSort[1].setCaption("По названию");
    mnuSort[2].setCaption("По цене");
    mnuOpen.Click = [this] { log.push_back("open"); };
    mnuSort.Click = [this](int i) {
      // Sets the mark on the chosen element and clears it on the others, so exactly one sort order
      // is checked.
      for (auto* m : mnuSort.elements()) m->setChecked(m->index() == i);
      log.push_back("sort " + std::to_string(i));
    };
    Picture1.move(0, 0, 4000, 2000);
  }
};

TEST(Menus, PopupRunsTheChosenItemBeforeItReturns) {
  ui::test::Harness s;
  auto& f = ui::form<MenuForm>();
  f.show();
  EXPECT_FALSE(f.hasMenuBar());
  // Answers are used in order, one for each popupMenu call; the empty one closes the menu without
  // a choice.
  s.onPopup("По названию");
  s.onPopup("");
  f.popupMenu(f.mnuPop);
  f.log.push_back("after");
  f.popupMenu(f.mnuPop);
  // "sort 1" stands before "after" because the click ran inside popupMenu; the second menu added
  // nothing.
  EXPECT_EQ(f.log, (std::vector<std::string>{"sort 1", "after"}));
  EXPECT_TRUE(f.mnuSort[1].checked());
  f.mnuSort[1].setEnabled(false);
  s.onPopup("По названию");
  // Choosing a disabled item is a script error. The reporter inside catches any test failure
  // recorded along the way, so that only the exception decides the result.
  EXPECT_THROW(
      {
        ::testing::TestPartResultArray failures;
        ::testing::ScopedFakeTestPartResultReporter r(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        f.popupMenu(f.mnuPop);
      },
      ui::test::ScriptFailure);
}

TEST(Canvas, PictureBoxRecordsTextFittedWithTheBackendsMetrics) {
  ui::test::Harness s;
  auto& f = ui::form<MenuForm>();
  ui::RecordingCanvas& c = f.Picture1.canvas();
  c.setFont(ui::Font{"Arial Cyr", 20, true});
  // Lower the size in 0.5 steps until the price fits the inner width less a margin.
  double size = 20;
  // The width must be measured again after each setFont. The lower bound on size ends the loop
  // even if the text never fits.
  while (c.textWidth("1 234,56 руб.") > c.scaleWidth() - 200 && size > 1.5) {
    size -= 0.5;
    c.setFont(ui::Font{"Arial Cyr", size, true});
  }
  c.setCurrentX((c.scaleWidth() - c.textWidth("1 234,56 руб.")) / 2);
  c.print("1 234,56 руб.");
  c.print("шт", false);
  ASSERT_EQ(c.ops().size(), 2u);
  // A text at most scaleWidth() - 200 wide, once centred, leaves 100 or more on either side, so in
  // a box 4000 wide it ends by 3900.
  EXPECT_LE(c.ops()[0].x2, 4000 - 200 + 100);
  EXPECT_GT(c.ops()[0].x1, 0);
  EXPECT_EQ(c.ops()[1].x1, 0) << "a new line starts at the left";
  EXPECT_EQ(c.text(), "1 234,56 руб.\nшт");
  c.setScale(240);
  EXPECT_EQ(c.scaleWidth(), 240);
  c.clear();
  EXPECT_TRUE(c.ops().empty());
}

// ---- the input dialog, written as a window of the program would be ----

std::string filtrNum(const std::string& t) {
  // Keeps the digits and turns the first comma or dot into the current decimal separator;
  // everything else goes, including a minus sign. With a comma as separator, "1.2.3" gives "1,23".
  // Filtering a clean result again changes nothing, which the Change handler below relies on to
  // stop.
  std::string out;
  bool sep = false;
  for (char ch : t) {
    if (ch >= '0' && ch <= '9')
      out += ch;
    else if ((ch == ',' || ch == '.') && !sep) {
      out += base::decimalSeparator();
      sep = true;
    }
  }
  return out;
}

// A modal question whose parameters travel in hidden labels: Label2 holds "1" for numeric input
// and Label3 the maximum length. The answer is left in Text1, with ".." in its tag when the user
// cancelled.
class FrmWwod1 : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"}, Label2{*this, "Label2"}, Label3{*this, "Label3"};
  ui::TextBox Text1{*this, "Text1"};
  ui::Line Line1{*this, "Line1"};
  ui::Button Command1{*this, "Command1"}, Command2{*this, "Command2"};
  FrmWwod1() : ui::Form("frmWwod1") {
    setBorder(ui::Border::FixedDialog);
    setControlBox(false);
    setSize(5355, 2145);
    Label1.move(120, 60, 5175, 855);
    Text1.move(120, 960, 5055, 315);
    Line1.setPoints(120, 1380, 5175, 1380);
    Command1.move(1200, 1440, 1215, 375);
    Command2.move(2880, 1440, 1215, 375);
    Label2.setVisible(false);
    Label3.setVisible(false);
    Command1.setCaption("Ок");
    Command1.setDefault(true);
    Command2.setCaption("Отмена");
    Command2.setCancel(true);
    Load = [this] { centre(); };
    // Done on activation and not in the constructor, because the caller fills Label3 and the
    // default text only after the form exists. Selecting everything lets the first typed character
    // replace the default.
    Activate = [this] {
      Text1.setMaxLength(static_cast<int>(base::val(Label3.caption())));
      Text1.selectAll();
    };
    // The form is only hidden, not unloaded, because the caller still has to read Text1.
    Command1.Click = [this] { hide(); };
    Command2.Click = [this] {
      Text1.tag = "..";
      hide();
    };
    Text1.Change = [this] {
      if (Label2.caption() != "1") return;
      std::string clean = filtrNum(Text1.text());
      if (clean != Text1.text()) {
        Text1.setText(clean);  // raises Change again, which finds nothing more to change
        // Puts the caret after the cleaned text, so that typing continues at its end.
        Text1.setSelStart(static_cast<int>(clean.size()));
      }
    };
    // Codes 44 to 57 are comma, minus, dot, slash and the digits, and 8 is backspace; setting k to
    // 0 swallows the key. Minus and slash pass here but are removed by the filter in Change.
    Text1.KeyPress = [this](int& k) {
      if (Label2.caption() == "1" && !(k >= 44 && k <= 57) && k != 8) k = 0;
    };
  }
};

std::string WwodText(const std::string& title, const std::string& prompt, const std::string& deflt, int mode,
                     int maxLen) {
  auto& f = ui::form<FrmWwod1>();
  f.setCaption(title);
  f.Label1.setCaption(prompt);
  // Set before Label2 is given the mode, so on a fresh form Change returns early and the default
  // text is not filtered.
  f.Text1.setText(deflt);
  f.Label2.setCaption(mode == 1 ? "1" : "0");
  f.Label3.setCaption(std::to_string(maxLen));
  f.showModal();
  // Must be read before the unload, which discards the text and the tag; that is also why a
  // cancelled dialog leaves no ".." for the next opening.
  std::string answer = ui::form<FrmWwod1>().Text1.tag == ".." ? ".." : ui::form<FrmWwod1>().Text1.text();
  ui::unload<FrmWwod1>();
  return answer;
}

TEST(InputDialog, NumericModeKeepsCommaAndEnterReachesTheDefaultButton) {
  base::setDecimalSeparator(',');
  ui::test::Harness s;
  s.onModal<FrmWwod1>([](FrmWwod1& f, ui::test::User& u) {
    EXPECT_EQ(f.caption(), "Цена");
    // The dot passes KeyPress and Change turns it into a comma; the x is refused by KeyPress,
    // which leaves "12,5".
    u.type(f.Text1, "12.5x");
    u.key(f.Text1, ui::Key::Enter);
  });
  EXPECT_EQ(WwodText("Цена", "Введите цену", "", 1, 0), "12,5");
  EXPECT_TRUE(s.journal().messages.empty());
  // The separator is global to the process, so it is put back for the tests that follow.
  base::resetDecimalSeparator();
}

TEST(InputDialog, EscCancelsAndMaxLengthLimitsTyping) {
  ui::test::Harness s;
  s.onModal<FrmWwod1>([](FrmWwod1& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.selLength(), 3) << "the default text is selected";
    u.type(f.Text1, "абвгд");
    // The first letter replaced the selected "abc", and the limit of 4 refused the fifth.
    EXPECT_EQ(f.Text1.text(), "абвг");
    u.key(f.Text1, ui::Key::Escape);
  });
  EXPECT_EQ(WwodText("Имя", "Новое имя", "abc", 0, 4), "..");
  s.onModal<FrmWwod1>([](FrmWwod1& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.tag, "") << "every opening starts afresh";
    u.click(f.Command1);
  });
  // A maximum length of 0 sets no limit, so the default comes back whole.
  EXPECT_EQ(WwodText("Имя", "Новое имя", "xyz", 0, 0), "xyz");
}

}  // namespace
