// The price-tag settings window: the first use, the sizes and tags per row as loaded
// and saved, a failed save, the sample and the template editor.
#include <string>

#include "core/as_read.h"
#include "platform/fs/fault.h"
#include "core/lock.h"
#include "pricetags/f_nastr_zen.h"
#include "tests/fixtures/other_workstation.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

using ui::test::textHas;
using ui::test::titleIs;

class SettingsTest : public TagTest {
 protected:
  // Shows the settings with sample `n`, runs `inside` and closes by "Закрыть".
  void openSettings(std::int32_t n, const std::function<void(FNastrZen&, User&)>& inside) {
    bool shown = false;
    s.onModal<FNastrZen>([&](FNastrZen& f, User& fu) {
      shown = true;
      if (inside) inside(f, fu);
      if (f.isLoaded()) fu.click(f.cmdSave);
    });
    showNastrZen(n);
    s.forgetScripts();
    EXPECT_TRUE(shown);
  }
};

TEST_F(SettingsTest, FirstUseWritesTheDefaultsUnseen) {
  showNastrZen(0);  // an unscripted window would fail the test
  const std::string bytes = fixtures::Db::readBytes(db.path("Konfig3.dat"));
  ASSERT_EQ(bytes.size(), 68u);
  const auto slot = [&](int k) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * k]) | static_cast<std::uint8_t>(bytes[2 * k + 1]) << 8);
  };
  const std::int16_t sizes[7] = {9, 16, 16, 11, 36, 6, 6};
  for (int k = 0; k < 34; ++k) {
    const std::int16_t want = k >= 9 && k <= 15 ? sizes[k - 9] : k == 33 ? 4 : 0;
    EXPECT_EQ(slot(k), want) << "slot " << k;
  }
  openSettings(0, [](FNastrZen& f, User&) {
    EXPECT_EQ(f.HScroll1.value(), 4);
    EXPECT_EQ(f.labKol.caption(), "4");
    EXPECT_EQ(f.labZen.caption(), "24");
  });
}

TEST_F(SettingsTest, TornFileIsReplacedByTheDefaults) {
  fixtures::Db::writeBytes(db.path("Konfig3.dat"), std::string(10, '\x7f'));
  showNastrZen(0);
  EXPECT_EQ(storedKonfig().Kolonok, 4);
  EXPECT_EQ(storedKonfig().Razm[4], 36);
}

// The first-use settings are written under the posting lock: another workstation holding
// it with its own settings ready writes them first, and this one, once it has the lock,
// finds them there and writes nothing over them.
TEST_F(SettingsTest, FirstUseSettingsWaitForTheLockAndKeepWhatAnotherWrote) {
  core::setSleepHook([](int) {});
  {
    fixtures::OtherWorkstation other(db, s, [&] { putKonfig(allItems(2)); });
    showNastrZen(0);
  }
  core::setSleepHook({});
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Konfig3.dat")).size(), 68u);
  EXPECT_EQ(storedKonfig().Kolonok, 2);
  EXPECT_TRUE(storedKonfig().Pech[0].isTrue());
}

TEST_F(SettingsTest, SizesAsLoadedShownAndSaved) {
  struct Case {
    int line;
    std::int16_t stored;
    const char* shown;
    std::int16_t saved;
  };
  const Case cases[] = {{0, 0, "9", 9},   {0, 37, "9", 9},   {4, 40, "40", 40}, {4, 41, "40", 40},
                        {3, 3, "9", 9},   {0, -5, "9", 9},   {1, 0, "26", 26},  {5, 36, "36", 36}};
  for (const Case& c : cases) {
    rec::KonfigZen k = firstUseKonfig();
    k.Razm[static_cast<std::size_t>(c.line)] = c.stored;
    putKonfig(k);
    openSettings(0, [&](FNastrZen& f, User&) {
      EXPECT_EQ(f.Text1[c.line].text(), c.shown) << c.line << " " << c.stored;
      // A size of 3 stays in the loaded record until it is saved.
      if (c.stored == 3) {
        EXPECT_EQ(f.Konfig.Razm[3], 3);
      }
    });
    EXPECT_EQ(storedKonfig().Razm[static_cast<std::size_t>(c.line)], c.saved) << c.line << " " << c.stored;
  }
}

TEST_F(SettingsTest, TagsPerRowAndTheSheet) {
  struct Case {
    std::int16_t stored;
    bool fold;
    int bar;
    const char* perSheet;
  };
  for (const Case c : {Case{0, false, 1, "2"}, {0, true, 1, "1"}, {12, false, 2, "10"}, {8, true, 8, "48"}, {3, false, 3, "18"}}) {
    rec::KonfigZen k = firstUseKonfig();
    k.Kolonok = c.stored;
    k.Otstup = c.fold;
    putKonfig(k);
    openSettings(0, [&](FNastrZen& f, User&) {
      EXPECT_EQ(f.HScroll1.value(), c.bar) << c.stored;
      EXPECT_EQ(f.labZen.caption(), c.perSheet) << c.stored;
      EXPECT_EQ(f.Picture2.height(), c.fold ? 3600 : 2800);
    });
  }
}

TEST_F(SettingsTest, ClosingSavesWhatTheBoxesSay) {
  putKonfig(firstUseKonfig());
  openSettings(0, [&](FNastrZen& f, User& fu) {
    fu.click(f.Chk[2]);
    fu.click(f.Chk[4]);
    fu.click(f.chkBold[4]);
    fu.click(f.chkUE);
    fu.click(f.optStrana[1]);
    fu.click(f.chkOtst);
    EXPECT_EQ(f.labZen.caption(), "16");
    f.Text1[2].setText("");
    fu.type(f.Text1[2], "20,5");
    fu.scrollTo(f.HScroll1, 6);
    EXPECT_EQ(f.labZen.caption(), "30");
  });
  const rec::KonfigZen k = storedKonfig();
  EXPECT_TRUE(k.Pech[2].isTrue());
  EXPECT_TRUE(k.Pech[4].isTrue());
  EXPECT_FALSE(k.Pech[0].isTrue());
  EXPECT_TRUE(k.Zhirn[4].isTrue());
  EXPECT_TRUE(k.ZenaUe.isTrue());
  EXPECT_TRUE(k.StranaSert.isTrue());
  EXPECT_TRUE(k.Otstup.isTrue());
  EXPECT_EQ(k.Razm[2], 20);  // 20,5 reads 20 up to the comma
  EXPECT_EQ(k.Kolonok, 6);
}

// The window has no Esc: "Закрыть", its only way out, saves the shared settings, and Esc
// stores nothing from wherever it is pressed.
TEST_F(SettingsTest, EscStoresNothing) {
  putKonfig(firstUseKonfig());
  const std::string before = fixtures::Db::readBytes(db.path("Konfig3.dat"));
  openSettings(0, [&](FNastrZen& f, User& fu) {
    fu.click(f.Chk[2]);
    fu.scrollTo(f.HScroll1, 6);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Text1[2], &f.Chk[2], &f.chkBold[4], &f.cmdObn}) {
      SCOPED_TRACE(c->fullName());
      fu.key(*c, ui::Key::Escape);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Konfig3.dat")), before);
    }
  });
  // "Закрыть" stores what the boxes say.
  EXPECT_TRUE(storedKonfig().Pech[2].isTrue());
  EXPECT_EQ(storedKonfig().Kolonok, 6);
}

// Another workstation stores the settings while the window is open: its "Закрыть" is
// refused naming the settings, the other's file stays byte for byte, and the window shows
// the settings as they are now; the change repeated over them is stored.
TEST_F(SettingsTest, SettingsAnotherWorkstationStoredMeanwhileAreKept) {
  putKonfig(firstUseKonfig());
  openSettings(0, [&](FNastrZen& f, User& fu) {
    rec::KonfigZen theirs = firstUseKonfig();
    theirs.Kolonok = 7;
    theirs.Zhirn[1] = true;
    putKonfig(theirs);
    const std::string bytes = fixtures::Db::readBytes(db.path("Konfig3.dat"));
    fu.click(f.Chk[2]);
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("настройки ценников")), ui::MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Konfig3.dat")), bytes);
    EXPECT_EQ(f.HScroll1.value(), 7);
    EXPECT_EQ(f.chkBold[1].value(), 1);
    EXPECT_EQ(f.Chk[2].value(), 0);
    fu.click(f.Chk[2]);
  });
  const rec::KonfigZen k = storedKonfig();
  EXPECT_TRUE(k.Pech[2].isTrue());
  EXPECT_EQ(k.Kolonok, 7);
  EXPECT_TRUE(k.Zhirn[1].isTrue());
}

TEST_F(SettingsTest, FailedSaveKeepsTheWindowOpen) {
  putKonfig(firstUseKonfig());
  s.onMsgBox(textHas("Не удалось записать Konfig3.dat") && titleIs("Внимание!"), ui::MsgResult::Ok);
  openSettings(0, [&](FNastrZen& f, User& fu) {
    fu.scrollTo(f.HScroll1, 7);
    fs::fault::failAt(1);
    fu.click(f.cmdSave);
    fs::fault::reset();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(storedKonfig().Kolonok, 4);
  });
  EXPECT_EQ(storedKonfig().Kolonok, 7);
}

TEST_F(SettingsTest, SampleTagFromTheList) {
  setList({tag(1, "Сок яблочный", "150.00"), tag(2, "Нектар", "100.00")});
  rec::KonfigZen k = allItems();
  k.Pech[1] = false;  // no category: the name's first word takes its line
  putKonfig(k);
  openSettings(1, [&](FNastrZen& f, User& fu) {
    const std::string t = f.Picture2.canvas().text();
    EXPECT_NE(t.find("Магазин\n\nСок\nяблочный\nРоссия\n"), std::string::npos) << t;
    EXPECT_NE(t.find("150"), std::string::npos);
    EXPECT_EQ(t.find("150-00"), std::string::npos);
    EXPECT_NE(t.find("руб."), std::string::npos);
    fu.click(f.chkUE);
    fu.click(f.cmdObn);
    const std::string ue = f.Picture2.canvas().text();
    EXPECT_NE(ue.find("6-00"), std::string::npos) << ue;
    EXPECT_NE(ue.find("у.е."), std::string::npos);
    // Printed at the sizes of the boxes, no cap.
    bool nameAt16 = false;
    for (const ui::CanvasOp& op : f.Picture2.canvas().ops())
      if (op.text == "яблочный") nameAt16 = std::abs(op.font.size - 16) < 0.6;
    EXPECT_TRUE(nameAt16);
  });
}

TEST_F(SettingsTest, TemplateEditorGetsTheTemplateForTheColumns) {
  putKonfig(firstUseKonfig());
  s.onMsgBox(textHas("Не удаляйте знаки <Z> в шаблоне!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  openSettings(0, [&](FNastrZen& f, User& fu) {
    ASSERT_TRUE(f.cmdEdit.enabled());
    fu.click(f.cmdEdit);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, "Morvane");
    EXPECT_EQ(started[0].args, std::vector<std::string>{db.appPath("Zennik4.odt")});
    failStart = true;
    s.onMsgBox(textHas("Не удаляйте знаки <Z> в шаблоне!"), ui::MsgResult::Ok);
    s.onMsgBox(textHas("Не найден файл Morvane.exe !"), ui::MsgResult::Ok);
    fu.click(f.cmdEdit);
    EXPECT_EQ(s.journal().messages.back().text, "Не найден файл Morvane.exe !");
  });
}

}  // namespace
}  // namespace pricetags::test
