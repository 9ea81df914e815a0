// The tag-list window of the document journals: striking out tags, the settings with
// the selected sample, and the two ways of printing.
#include "pricetags/f_nastr_zen.h"
#include "pricetags/frm_zen.h"
#include "pricetags/param_zen.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

using ui::test::textIs;
namespace Sh = ui::ShiftMask;

// Runs the tag-list window over five tags, "Товар 1" to "Товар 5", kept at positions 1 to 5 of
// SpisZen behind the blank entry 0. A test queues the answers to the message boxes and further
// windows it expects, acts inside openList(), and checks the shared list, the recording printer or
// the started companions.
class FrmZenTest : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    std::vector<core::ZennikDan> five;
    for (int i = 1; i <= 5; ++i) five.push_back(tag(static_cast<std::int16_t>(i), "Товар " + std::to_string(i)));
    setList(five);
  }
  // Queues the script, shows the window and closes it through its own menu, so that showFrmZen()
  // comes back. The flag catches a window that never opened, whose checks would otherwise be
  // skipped in silence.
  void openList(const std::function<void(FrmZen&, User&)>& inside) {
    bool shown = false;
    s.onModal<FrmZen>([&](FrmZen& f, User& fu) {
      shown = true;
      inside(f, fu);
      fu.menu(f.mnuEnd);
    });
    showFrmZen();
    // Scripts left unused are dropped, so they can't answer a later window.
    s.forgetScripts();
    EXPECT_TRUE(shown);
  }
  // Collects the names from position 1 on and checks on the way that each number equals its
  // position, also after a deletion.
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    const auto& l = core::g().SpisZen;
    for (std::size_t i = 1; i < l.size(); ++i) {
      EXPECT_EQ(l[i].Nom, static_cast<int>(i));
      out.push_back(l[i].Naz);
    }
    return out;
  }
};

TEST_F(FrmZenTest, DeleteStrikesOutTheSelectedLines) {
  putKonfig(allItems());
  openList([&](FrmZen& f, User& fu) {
    ASSERT_EQ(f.listTow.listCount(), 5);
    EXPECT_EQ(f.listTow.list(0), "Соки Товар 1");
    // Rows count from 0: rows 1 and 3 are tags 2 and 4, so 1, 3 and 5 remain.
    fu.select(f.listTow, 1);
    fu.select(f.listTow, 3, Sh::Ctrl);
    fu.key(f.listTow, ui::Key::Insert);  // other keys change nothing
    EXPECT_EQ(f.listTow.listCount(), 5);
    fu.key(f.listTow, ui::Key::Delete);
    EXPECT_EQ(names(), (std::vector<std::string>{"Товар 1", "Товар 3", "Товар 5"}));
    ASSERT_EQ(f.listTow.listCount(), 3);
    // The row data is the tag's position in SpisZen, counted from 1, and has to follow the
    // renumbering.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.listTow.itemData(i), i + 1);
    fu.select(f.listTow, 0);
    fu.select(f.listTow, 2, Sh::Shift);
    fu.key(f.listTow, ui::Key::Delete);
    EXPECT_EQ(f.listTow.listCount(), 0);
    EXPECT_EQ(core::g().SpisZen.size(), 1u);
  });
}

TEST_F(FrmZenTest, SettingsGetTheSelectedSample) {
  putKonfig(allItems());
  std::vector<std::int32_t> samples;
  for (int i = 0; i < 2; ++i)
    s.onModal<FNastrZen>([&](FNastrZen& f, User& fu) {
      samples.push_back(f.NomObrazec);
      fu.click(f.cmdSave);
    });
  openList([&](FrmZen& f, User& fu) {
    fu.menu(f.mnuNastr);
    fu.select(f.listTow, 2);
    fu.menu(f.mnuNastr);
  });
  // With no row selected the sample is 0; row 2 is the third tag, hence 3.
  EXPECT_EQ(samples, (std::vector<std::int32_t>{0, 3}));
}

TEST_F(FrmZenTest, PrinterAsksWordDoesNot) {
  putKonfig(allItems(2));
  fixtures::Db::writeBytes(db.appPath("Zennik2.odt"), "odt");
  s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Cancel);
  openList([&](FrmZen& f, User& fu) {
    fu.menu(f.mnuPrinter);
    EXPECT_TRUE(printer.documents().empty());
    ASSERT_TRUE(f.mnuWord.enabled());
    fu.menu(f.mnuWord);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Lumeva");
  // Nine entries for each of the five tags and one more make 46.
  EXPECT_EQ(office::parseSod(sod()).size(), 5u * 9 + 1);
}

// Settings that print no item (a new database's) would give blank tags: both ways of
// printing say so and point to the settings; one item ticked is enough to print.
TEST_F(FrmZenTest, NoItemTickedIsToldInsteadOfBlankTags) {
  fixtures::Db::writeBytes(db.appPath("Zennik4.odt"), "odt");
  rec::KonfigZen priceOnly = firstUseKonfig();
  priceOnly.Pech[4] = true;
  struct Case {
    const char* what;
    rec::KonfigZen settings;
    bool prints;
  } cases[] = {{"nothing ticked", firstUseKonfig(), false}, {"the price ticked", priceOnly, true}};
  const auto told = ui::test::textHas("не отмечено ни одно поле") && ui::test::textHas("\"Настройка ценников\"") &&
                    ui::test::titleIs("Печать ценника");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putKonfig(c.settings);
    // Both cases share one fixture, so the starts are cleared and the documents counted from here.
    started.clear();
    const std::size_t documents = printer.documents().size();
    if (c.prints) {
      s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Ok);
    } else {
      // One message for the printer command, one for the Word command.
      s.onMsgBox(told, ui::MsgResult::Ok);
      s.onMsgBox(told, ui::MsgResult::Ok);
    }
    openList([&](FrmZen& f, User& fu) {
      fu.menu(f.mnuPrinter);
      fu.menu(f.mnuWord);
    });
    EXPECT_EQ(printer.documents().size(), documents + (c.prints ? 1 : 0));
    EXPECT_EQ(started.size(), c.prints ? 1u : 0u);
  }
  // Two refusals in the first case and one printer question in the second.
  EXPECT_EQ(s.journal().messages.size(), 3u);
}

TEST_F(FrmZenTest, SettingsFileWrittenBeforeTheListShows) {
  // This test puts no settings, so the file has to come from opening the window.
  openList([&](FrmZen& f, User&) {
    EXPECT_EQ(f.listTow.listCount(), 5);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Konfig3.dat")).size(), 68u);
  });
}

}  // namespace
}  // namespace pricetags::test
