// The price-tag list through the Word companion: Sod.txt as the companion reads it,
// the template for the tags per row and the failures.
#include "platform/base/cp1251.h"
#include "pricetags/zennik_print.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

// Stores settings and a tag list, runs ZennikWord, then checks what it leaves behind: Sod.txt,
// read back through office::parseSod, and the program starts recorded in `started`. A tag takes
// nine lines, so field k of tag i stands at v[9 * i + k], and parsing yields one empty value more
// at the end.
class WordTest : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    // All eight templates must exist and hold some bytes, because ZennikWord refuses a missing or
    // empty one.
    for (int n = 1; n <= 8; ++n) fixtures::Db::writeBytes(db.appPath("Zennik" + std::to_string(n) + ".odt"), "odt");
  }
  std::vector<std::string> values() const { return office::parseSod(sod()); }
};

TEST_F(WordTest, LongestNamesFirstNineLinesEach) {
  putKonfig(allItems(4));
  setList({tag(1, "Сок", "150.00"), tag(2, "Сок яблочный", "12.50"), tag(0, "Молоко", "100-00")});
  ASSERT_TRUE(ZennikWord());
  const std::vector<std::string> v = values();
  ASSERT_EQ(v.size(), 28u);  // 27 lines and the empty last one
  EXPECT_EQ(v[27], "");
  EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 9),
            (std::vector<std::string>{"Магазин", "Соки", "Сок яблочный", "Россия", "шт", "12-50", "Код партии 2",
                                      "Код товара 7", "Док.№5/02.05.06 Альфа"}));
  // Tags come out by falling name length, not in list order: 12, 6 and 3 characters put tag 2 at
  // offset 0, tag 0 at 9 and tag 1 at 18.
  EXPECT_EQ(v[9 + 2], "Молоко");  // number 0 is exported too
  EXPECT_EQ(v[9 + 5], "100-00");
  EXPECT_EQ(v[18 + 2], "Сок");
  EXPECT_EQ(v[18 + 5], "150");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Lumeva");
  EXPECT_EQ(started[0].args, std::vector<std::string>{db.appPath("Zennik4.odt")});
  // Windows-1251 bytes: "шт" is F8 F2.
  EXPECT_NE(sod().find("\xF8\xF2\r\n"), std::string::npos);
}

TEST_F(WordTest, ItemsSwitchedOff) {
  struct Case {
    bool doc, post;
    const char* line9;
  };
  // Document and supplier share the ninth line, joined by a blank that stays whichever of them is
  // off.
  for (const Case c : {Case{false, false, " "}, {true, false, "Док.№5/02.05.06 "}, {true, true, "Док.№5/02.05.06 Альфа"},
                       {false, true, " Альфа"}}) {
    rec::KonfigZen k = allItems(2);
    k.Pech[8] = c.doc;
    k.Pech[7] = c.post;
    k.Pech[4] = false;
    k.Pech[0] = false;
    putKonfig(k);
    setList({tag(1)});
    ASSERT_TRUE(ZennikWord());
    const std::vector<std::string> v = values();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[8], c.line9);
    // An item switched off still leaves a line holding one blank, so the lines after it keep their
    // places.
    EXPECT_EQ(v[0], " ");
    EXPECT_EQ(v[5], " ");  // price off
    EXPECT_EQ(v[4], "шт");  // the unit always
  }
}

TEST_F(WordTest, LineBreaksAndTildesShiftNothing) {
  putKonfig(allItems(2));
  core::ZennikDan a = tag(1, "Сок~яблочный\r\nсвежий", "150.00");
  setList({a, tag(2, "Молоко", "99,00")});
  ASSERT_TRUE(ZennikWord());
  const std::vector<std::string> v = values();
  ASSERT_EQ(v.size(), 19u);
  // CR and LF each turn into a blank, hence two between the words; a raw break would push the
  // second tag off offset 9.
  EXPECT_EQ(v[2], "Сок~яблочный  свежий");
  EXPECT_EQ(v[9 + 2], "Молоко");
  EXPECT_EQ(v[9 + 5], "99-00");
}

TEST_F(WordTest, EmptyListWritesOneEmptyLine) {
  putKonfig(allItems(2));
  ASSERT_TRUE(ZennikWord());
  EXPECT_EQ(sod(), "\r\n");
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(WordTest, MissingOrEmptyTemplate) {
  for (const bool empty : {false, true}) {
    rec::KonfigZen k = allItems(3);
    putKonfig(k);
    const std::string path = db.appPath("Zennik3.odt");
    if (empty)
      fixtures::Db::writeBytes(path, "");
    else
      std::filesystem::remove(path);
    // The old contents show that a refused template leaves the earlier export untouched.
    fixtures::Db::writeBytes(db.appPath("Sod.txt"), "old");
    setList({tag(1)});
    s.onMsgBox(textIs("Не найден файл шаблона " + path) && iconIs(ui::Icon::None), ui::MsgResult::Ok);
    EXPECT_FALSE(ZennikWord());
    EXPECT_EQ(sod(), "old");
    EXPECT_TRUE(started.empty());
    s.forgetScripts();
  }
}

TEST_F(WordTest, TagsPerRowClampedAndMissingCompanion) {
  rec::KonfigZen k = allItems(0);
  putKonfig(k);
  setList({tag(1)});
  failStart = true;
  s.onMsgBox(textIs("Не найден файл 'Lumeva.exe'") && titleIs("Ошибка!") && iconIs(ui::Icon::Error), ui::MsgResult::Ok);
  EXPECT_FALSE(ZennikWord());
  // Ten values mean a template was found for 0 tags per row, though SetUp writes no Zennik0.odt;
  // the failed start comes after the export.
  EXPECT_EQ(values().size(), 10u);  // Sod.txt stays written
  k.Kolonok = 12;
  putKonfig(k);
  failStart = false;
  ASSERT_TRUE(ZennikWord());
  EXPECT_EQ(started.back().args, std::vector<std::string>{db.appPath("Zennik8.odt")});
}

TEST_F(WordTest, MissingSettingsAreWrittenFirst) {
  setList({tag(1)});
  // No item is switched on at first: told, nothing exported.
  s.onMsgBox(ui::test::textHas("не отмечено ни одно поле") && titleIs("Печать ценника"), ui::MsgResult::Ok);
  // The defaults are stored before the export is refused, so a false return still leaves
  // Konfig3.dat behind.
  EXPECT_FALSE(ZennikWord());
  EXPECT_EQ(storedKonfig().Kolonok, 4);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Sod.txt")));
}

}  // namespace
}  // namespace pricetags::test
