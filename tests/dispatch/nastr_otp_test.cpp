// The dispatch parameters dialog driven through the test driver.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/param_oper.h"
#include "dispatch/nastr_otp.h"
#include "tests/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

using dispatch::frmNastrOtp;
using ui::test::textIs;

// Drives the modal dispatch parameters dialog through scripted user actions and checks both what
// it shows and what it leaves behind. Results land in two places: the answer goes into par, while
// the chosen warehouse is written to the global TekSklad. Each test queues a script, opens the
// dialog and then compares both. The fixture starts par with leftover values, so a field the
// dialog fails to overwrite shows up as a wrong answer.
class NastrOtpTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    warehouses(3);
    core::g().TekSklad = 2;
    // This right enables the cash option; CashNeedsTheRight switches it off again.
    core::g().TekUser.TRasx[0] = true;
    // A previous dispatch's answer: a dialog never hands it on.
    par.frmNSklOtp = 3;
    par.lineNalOtp = true;
    par.lineDatRascKli = "01-01-2024";
  }
  // Fills the table with one entry more than n, because warehouse numbers start at 1 and the loop
  // leaves entry 0 blank.
  static void warehouses(int n) {
    core::Globals& g = core::g();
    g.KolSklad = static_cast<std::int16_t>(n);
    g.Sklady.assign(static_cast<std::size_t>(n) + 1, rec::SprNaz{});
    for (int i = 1; i <= n; ++i) g.Sklady[static_cast<std::size_t>(i)].Naz = "Склад " + std::to_string(i);
  }
  // The script must end by closing the form, since the modal call returns only then. The result is
  // true for Command3D1 and false for Command3D2 or the frame's close box.
  bool dialog(std::function<void(frmNastrOtp&, User&)> script,
              const std::string& row = "ООО \"Клиент с очень длинным названием фирмы\"   120.00") {
    // The script is queued before the call that opens the form, as nothing after that call runs
    // while the form is up.
    s.onModal<frmNastrOtp>(std::move(script));
    return dispatch::runNastrOtp(par, row);
  }
  std::size_t messages() const { return s.journal().messages.size(); }

  // Kept across all dialogs of one test, so a later dialog starts from the previous one's answer.
  core::ParamOper par;
};

TEST_F(NastrOtpTest, OpeningShowsRecipientAndRememberedWarehouse) {
  struct Row {
    int kolSklad;
    std::int16_t tekSklad;
    const char* labSkl;
    const char* labNazSkl;
  } rows[] = {{3, 2, "2", "Склад 2"}, {3, 0, "1", "Склад 1"}, {1, 5, "5", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.labSkl);
    warehouses(r.kolSklad);
    core::g().TekSklad = r.tekSklad;
    dialog([&](frmNastrOtp& f, User& u) {
      // The recipient is the first 35 characters of the row, which drops the amount at its end.
      EXPECT_EQ(f.labKto.caption(), "ООО \"Клиент с очень длинным названи");
      EXPECT_EQ(f.labSkl.caption(), r.labSkl);
      EXPECT_EQ(f.labNazSkl.caption(), r.labNazSkl);
      EXPECT_TRUE(f.optRealis.value());
      EXPECT_TRUE(f.txtDatRasc.visible());
      EXPECT_FALSE(f.labNal.visible());
      u.closeBox(f);
    });
    // Only 0 is replaced, by 1; the out-of-range 5 survives opening and closing.
    EXPECT_EQ(core::g().TekSklad, r.tekSklad == 0 ? 1 : r.tekSklad);
  }
}

TEST_F(NastrOtpTest, SpinnerWrapsAndIsRememberedEvenWhenCancelled) {
  struct Row {
    int kolSklad;
    std::int16_t from;
    bool up;
    std::int16_t to;
  } rows[] = {{3, 2, true, 3}, {3, 3, true, 1}, {3, 1, false, 3}, {3, 2, false, 1},
              {1, 1, true, 1}, {1, 1, false, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kolSklad) + " warehouses, from " + std::to_string(r.from));
    warehouses(r.kolSklad);
    core::g().TekSklad = r.from;
    const bool answered = dialog([&](frmNastrOtp& f, User& u) {
      if (r.up)
        u.spinUp(f.SpinSkl);
      else
        u.spinDown(f.SpinSkl);
      EXPECT_EQ(f.labSkl.caption(), std::to_string(r.to));
      EXPECT_EQ(f.labNazSkl.caption(), "Склад " + std::to_string(r.to));
      u.click(f.Command3D2);
    });
    EXPECT_FALSE(answered);
    // Cancelling clears the answer in par but not the spinner's move.
    EXPECT_EQ(core::g().TekSklad, r.to);
    EXPECT_EQ(par.frmNSklOtp, 0);
    EXPECT_EQ(par.lineDatRascKli, "");
  }
}

TEST_F(NastrOtpTest, AnswersOfBeginCancelAndTheFrame) {
  // Consignment with a date.
  EXPECT_TRUE(dialog([&](frmNastrOtp& f, User& u) {
    // The date's caption is seen beside its box, not behind the frame that holds it.
    EXPECT_EQ(f.Label1[1].caption(), "Дата к расчету");
    EXPECT_TRUE(f.Label1[1].inSight());
    EXPECT_EQ(f.Label1[1].parent(), f.txtDatRasc.parent());
    EXPECT_LE(f.Label1[1].left() + f.Label1[1].width(), f.txtDatRasc.left());
    u.spinUp(f.SpinSkl);
    u.click(f.txtDatRasc);
    u.type(f.txtDatRasc, "20-01-2024");
    u.key(f.txtDatRasc, ui::Key::Enter);
    EXPECT_TRUE(f.isLoaded());  // Enter only moves on to "Начать"
    EXPECT_TRUE(f.Command3D1.hasFocus());
    u.click(f.Command3D1);
  }));
  // SetUp starts at warehouse 2, and one step up makes it 3.
  EXPECT_EQ(par.frmNSklOtp, 3);
  EXPECT_FALSE(par.lineNalOtp);
  EXPECT_EQ(par.lineDatRascKli, "20-01-2024");
  // Cash: the date goes and the note shows; back to consignment, the date stays empty.
  EXPECT_TRUE(dialog([&](frmNastrOtp& f, User& u) {
    u.click(f.txtDatRasc);
    // Typed before switching to cash, so the empty box after switching back proves the date was
    // dropped.
    u.type(f.txtDatRasc, "20-01-2024");
    u.click(f.optNal);
    EXPECT_FALSE(f.txtDatRasc.visible());
    EXPECT_FALSE(f.Label1[1].visible());
    EXPECT_TRUE(f.labNal.visible());
    u.click(f.optRealis);
    EXPECT_TRUE(f.txtDatRasc.visible());
    EXPECT_EQ(f.txtDatRasc.text(), "");
    u.click(f.optNal);
    u.click(f.Command3D1);
  }));
  // Nothing was spun this time: 3 was remembered from the previous dialog.
  EXPECT_EQ(par.frmNSklOtp, 3);
  EXPECT_TRUE(par.lineNalOtp);
  EXPECT_EQ(par.lineDatRascKli, "");
  // Closed by its frame: the cancel column.
  par.lineDatRascKli = "01-01-2024";
  EXPECT_FALSE(dialog([&](frmNastrOtp& f, User& u) { u.closeBox(f); }));
  EXPECT_EQ(par.frmNSklOtp, 0);
  EXPECT_EQ(par.lineDatRascKli, "");
}

TEST_F(NastrOtpTest, CashNeedsTheRight) {
  core::g().TekUser.TRasx[0] = false;
  EXPECT_TRUE(dialog([&](frmNastrOtp& f, User& u) {
    EXPECT_FALSE(f.optNal.enabled());
    EXPECT_FALSE(u.whyUnreachable(f.optNal).empty());
    u.click(f.Command3D1);
  }));
  // SetUp left this true, so false shows the dialog wrote its own answer.
  EXPECT_FALSE(par.lineNalOtp);
}

TEST_F(NastrOtpTest, SettlementDateChecks) {
  struct Row {
    const char* text;
    bool refused;
  } rows[] = {{"32-01-2005", true}, {"15-13-2005", true}, {"завтра", true}, {"", false}, {"29-02-2024", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // Emptied for each row so that messages() counts only this row's boxes.
    s.clearJournal();
    dialog([&](frmNastrOtp& f, User& u) {
      u.click(f.txtDatRasc);
      u.type(f.txtDatRasc, r.text);
      // Scripted before the tab, because leaving the field is what raises the message.
      if (r.refused) s.onMsgBox(textIs(frmNastrOtp::kFormat), ui::MsgResult::Ok);
      u.type(f.txtDatRasc, "\t");
      EXPECT_EQ(f.txtDatRasc.text(), r.refused ? "" : r.text);
      // A refused date is erased and keeps the focus; an empty or valid one lets it move on.
      EXPECT_EQ(f.txtDatRasc.hasFocus(), r.refused);
      u.click(f.Command3D1);
    });
    // One message at most: pressing Command3D1 with the erased field raises no second one.
    EXPECT_EQ(messages(), r.refused ? 1u : 0u);
    EXPECT_EQ(par.lineDatRascKli, r.refused ? "" : r.text);
  }
}

}  // namespace
}  // namespace dispatch_test
