// Lumeva: the price-tag grid from the settings of the database and the tags of Sod.txt.
#include "office/lumeva/lumeva.h"

#include <gtest/gtest.h>

#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

using office::test::Workstation;
using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

namespace {

// Nine lines for each of `tags` tags ("t3.5": tag 3, line 5), then the empty line.
std::vector<std::string> tagLines(int tags) {
  // Line l of tag t lands at index (t - 1) * 9 + (l - 1), so "t2.3" is lines[11]. The tests below
  // rely on this when they change a line or look one up.
  std::vector<std::string> lines;
  for (int t = 1; t <= tags; ++t)
    for (int l = 1; l <= 9; ++l) lines.push_back("t" + std::to_string(t) + "." + std::to_string(l));
  lines.push_back("");
  return lines;
}

// The cells of the document's tag table, row by row: each cell's paragraphs.
using Grid = std::vector<std::vector<std::vector<std::string>>>;
// Rows are searched at any depth below the first table, so rows inside row groups count too, while
// cells are taken only as direct children of their row. The load is checked with EXPECT because a
// fatal ASSERT cannot be used in a function that returns a value.
Grid tagGrid(const std::string& odt) {
  pugi::xml_document xml;
  EXPECT_TRUE(office::test::loadContent(odt, xml));
  Grid grid;
  auto table = xml.select_node("//table:table").node();
  for (auto row : table.select_nodes(".//table:table-row")) {
    grid.emplace_back();
    for (auto cell : row.node().children("table:table-cell")) grid.back().push_back(office::test::paragraphs(cell));
  }
  return grid;
}

ui::test::Match networkBox() {
  return textIs("База данных недоступна. Проверьте локальную сеть!") && titleIs("Сообщение") && iconIs(ui::Icon::Error);
}

}  // namespace

TEST(Lumeva, TagsAreLaidOutRowByRowAndFilledInOrder) {
  // rows is tags divided by columns, rounded up: 7 tags in 3 columns need 3 rows, 6 need 2. Slots
  // 0 and 12 cannot be used as a column count, so those cases get their 3 columns from the name
  // Zennik3.odt.
  struct Case {
    int tags, columns;
    std::int16_t fold;
    std::string templ;
    std::int16_t slot;  // tags per row in Konfig3.dat
    int rows;
    std::string oddName;  // a line 3 (the goods name) of tag 2 other than its own
  } cases[] = {
      {7, 3, 0, "Zennik3.odt", 3, 3, ""},   {6, 3, 0, "Zennik3.odt", 3, 2, ""},
      {4, 1, 0, "Zennik1.odt", 1, 4, ""},   {5, 8, 0, "Zennik8.odt", 8, 1, ""},
      {7, 3, -1, "Zennik3.odt", 3, 3, ""},  {7, 3, 1, "Zennik3.odt", 3, 3, ""},
      {7, 3, 0, "Zennik3.odt", 3, 3, "<Z>"}, {7, 3, 0, "Zennik3.odt", 0, 3, ""},
      {7, 3, 0, "Zennik3.odt", 12, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tags) + " tags, slot " + std::to_string(c.slot) + ", fold " + std::to_string(c.fold) +
                 " " + c.oddName);
    Workstation w;
    const std::string templ = w.installed(c.templ);
    const std::string bytes = office::test::readBytes(templ);
    w.settings(c.fold, c.slot);
    auto lines = tagLines(c.tags);
    if (!c.oddName.empty()) lines[9 + 2] = c.oddName;
    w.sod(lines);
    {
      ui::test::Harness h;
      office::lumeva(w.run({templ}));
    }
    ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Temp.odt"});
    EXPECT_EQ(office::test::readBytes(templ), bytes);
    Grid grid = tagGrid(w.opened[0]);
    ASSERT_EQ(static_cast<int>(grid.size()), c.rows);
    // Only -1 switches the fold on. The case with fold 1 expects no empty paragraphs, so a test
    // for "not zero" in the program would fail here.
    const std::size_t above = c.fold == -1 ? 5 : 0;  // empty paragraphs above a tag
    int tag = 0;
    // The expected width is the full column count except in the last row, which holds the
    // remainder. With 7 tags in 3 columns the third row has r = 2 and 7 - 3 * 2 = 1 cell.
    for (std::size_t r = 0; r < grid.size(); ++r) {
      const auto& row = grid[r];
      // The spare cells of the last row are deleted: it holds its tags alone.
      const int inRow = r + 1 < grid.size() ? c.columns : c.tags - c.columns * static_cast<int>(r);
      ASSERT_EQ(static_cast<int>(row.size()), inRow) << "row " << r + 1;
      for (const auto& cell : row) {
        ++tag;
        // Fatal, because the loops below index the cell up to above + 8.
        ASSERT_EQ(cell.size(), above + 9) << "tag " << tag;
        for (std::size_t i = 0; i < above; ++i) EXPECT_EQ(cell[i], "");
        // tag counts on from row to row and starts at 1. The first cell of the second row in a
        // three-column grid is tag 4, whose lines start at index 27 with "t4.1".
        for (std::size_t l = 0; l < 9; ++l)
          EXPECT_EQ(cell[above + l], lines[static_cast<std::size_t>((tag - 1) * 9) + l]) << "tag " << tag;
      }
    }
  }
}

TEST(Lumeva, ProgressShowsTheTotalBeforeTheFillAndTheDoneCountAtItsEnd) {
  Workstation w;
  const std::string templ = w.installed("Zennik3.odt");
  w.settings(0, 3);
  w.sod(tagLines(7));
  std::vector<std::string> seen;
  {
    ui::test::Harness h;
    // The labels are read in the order they stand in the window: done count, "из", total. The
    // suffixes appear only when the window is hidden or the file has already been opened, so the
    // plain expected strings rule out both.
    auto look = [&] {
      auto& f = ui::form<office::Form1>();
      seen.push_back(f.caption() + ": " + f.Label1.caption() + " " + f.Label3.caption() + " " + f.Label2.caption() +
                     (f.isShown() ? "" : " hidden") + (w.opened.empty() ? "" : " opened"));
    };
    // The first handler registers the second while it runs, so the two looks fall on different
    // moments at which the window may paint.
    h.onDoEvents([&] {
      look();
      h.onDoEvents(look);  // the next time the window may paint
    });
    office::lumeva(w.run({templ}));
    // Asked while the harness still lives: the form must be unloaded by the time lumeva returns.
    EXPECT_FALSE(ui::isLoaded<office::Form1>());
  }
  // The second entry lacks " opened", so the final count is painted before the document is handed
  // to the opener.
  EXPECT_EQ(seen, (std::vector<std::string>{"Формирование ценников: 0 из 7", "Формирование ценников: 7 из 7"}));
  EXPECT_EQ(w.opened.size(), 1u);
}

TEST(Lumeva, DatabaseSettingsAreReadFirstAndNeverCreated) {
  // setUp breaks one thing on a workstation that is otherwise complete, and network tells which of
  // the two messages must follow.
  struct Case {
    const char* what;
    std::function<void(Workstation&)> setUp;
    bool network;  // the network message, else the exchange-file message
  } cases[] = {
      {"Baza.set missing", [](Workstation& w) { std::filesystem::remove(w.app + "/Baza.set"); }, true},
      {"Baza.set empty", [](Workstation& w) { office::test::writeBytes(w.app + "/Baza.set", ""); }, true},
      {"Baza.set of blanks", [](Workstation& w) { office::test::writeBytes(w.app + "/Baza.set", "   \r\n"); }, true},
      {"database folder missing",
       [](Workstation& w) { office::test::writeBytes(w.app + "/Baza.set", w.dir / "net/baza\r\n"); }, true},
      {"Baza.set naming a file",
       [](Workstation& w) { office::test::writeBytes(w.app + "/Baza.set", w.app + "/Sod.txt\r\n"); }, true},
      {"Konfig3.dat not readable",
       [](Workstation& w) {
         // A folder under this name exists but cannot be read as a file. That is an error, unlike
         // a missing Konfig3.dat, which a later test expects to read as zeros.
         std::filesystem::remove(w.db + "/Konfig3.dat");
         std::filesystem::create_directories(w.db + "/Konfig3.dat");
       },
       true},
      {"Sod.txt missing", [](Workstation& w) { std::filesystem::remove(w.app + "/Sod.txt"); }, false},
      {"Sod.txt without a tag", [](Workstation& w) { w.sod({""}); }, false},
      {"Sod.txt empty", [](Workstation& w) { office::test::writeBytes(w.app + "/Sod.txt", ""); }, false},
  };
  for (const Case& c : cases) {
    // Each fault runs with and without Sod.txt. In the network cases the second pass has two
    // faults at once, and the network message must win, which pins the order of the checks.
    for (bool sod : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (sod ? "" : ", no Sod.txt"));
      Workstation w;
      const std::string templ = w.installed("Zennik3.odt");
      w.settings(0, 3);
      w.sod(tagLines(2));
      // Runs after the settings and Sod.txt are written, since it removes or overwrites them.
      c.setUp(w);
      // Without Sod.txt the database still comes first.
      if (!sod) std::filesystem::remove(w.app + "/Sod.txt");
      const auto before = office::test::listing(w.dir.path());
      // An empty folder name from Baza.set joined with "/Konfig3.dat" would point to the root of
      // the file system. The state before the run is compared, so the test also holds on a machine
      // where such a file exists.
      const bool rootFileBefore = std::filesystem::exists("/Konfig3.dat");
      // Starts as true, so the check below also fails if the message box never came up.
      bool windowShown = true;
      {
        ui::test::Harness h;
        h.onMsgBox(c.network ? networkBox()
                             : textIs("Не найден файл содержания " + w.app + "/Sod.txt") && titleIs("Печать"),
                   [&](const ui::MsgBoxRequest&) {
                     windowShown = ui::isLoaded<office::Form1>();
                     return ui::MsgResult::Ok;
                   });
        office::lumeva(w.run({templ}));
      }
      EXPECT_FALSE(windowShown);
      EXPECT_TRUE(w.opened.empty());
      EXPECT_EQ(office::test::listing(w.dir.path()), before);
      EXPECT_EQ(std::filesystem::exists("/Konfig3.dat"), rootFileBefore);
    }
  }
}

TEST(Lumeva, MissingOrShortSettingsReadAsZerosAndStayAsTheyAre) {
  // The explicit length 4 keeps the zero bytes of the short file, which a plain C string would cut
  // off. The last case puts the bytes FF FF, a 16-bit -1, at offset 60 and ends there.
  struct Case {
    const char* what;
    std::string konfig;  // bytes of Konfig3.dat; "-" for none
  } cases[] = {
      {"missing", "-"},
      {"short", std::string("\xFF\xFF\x00\x00", 4)},
      {"fold set, columns cut off", std::string(60, '\0') + "\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workstation w;
    const std::string templ = w.installed("Zennik3.odt");
    // settings() is not called in this test, so that Konfig3.dat has just the bytes of the case,
    // or does not exist.
    if (c.konfig != "-") office::test::writeBytes(w.db + "/Konfig3.dat", c.konfig);
    w.sod(tagLines(4));
    {
      ui::test::Harness h;
      office::lumeva(w.run({templ}));
    }
    ASSERT_EQ(w.opened.size(), 1u);
    Grid grid = tagGrid(w.opened[0]);
    // The column count reads as zero in all three cases, so the 3 comes from Zennik3.odt and 4
    // tags take two rows.
    ASSERT_EQ(grid.size(), 2u);  // 3 a row, from the template's name
    ASSERT_EQ(grid[0].size(), 3u);
    // 62 bytes are the 60 before the fold value and its own two. With the fold set a cell has 5
    // empty paragraphs and 9 lines, 14 in all.
    const bool fold = c.konfig.size() >= 62;
    EXPECT_EQ(grid[0][0].size(), fold ? 14u : 9u);
    // Reading must neither create the file nor pad a short one to its full length.
    if (c.konfig == "-")
      EXPECT_FALSE(std::filesystem::exists(w.db + "/Konfig3.dat"));
    else
      EXPECT_EQ(office::test::readBytes(w.db + "/Konfig3.dat"), c.konfig);
  }
}

TEST(Lumeva, TemplateThatHoldsNoTagTableIsReported) {
  Workstation w;
  const std::string templ = w.app + "/Zennik3.odt";
  // The placeholders are there but stand in a paragraph, so it is the missing table that is
  // reported and not missing placeholders.
  office::test::writeOdt(templ, "<text:p>&lt;Z&gt; &lt;Z&gt;</text:p>");
  w.settings(0, 3);
  w.sod(tagLines(2));
  {
    ui::test::Harness h;
    h.onMsgBox(textIs("В шаблоне ценников нет таблицы: " + templ) && titleIs("Печать"), ui::MsgResult::Ok);
    office::lumeva(w.run({templ}));
    EXPECT_FALSE(ui::isLoaded<office::Form1>());
  }
  EXPECT_TRUE(w.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(w.app + "/Temp.odt"));
}

TEST(Lumeva, TagsPerRowFallBackOnTheTemplatesName) {
  // A setting from 1 to 8 wins; 0, -1 and 9 fall back on the name. There a single digit from 1 to
  // 8 at the end of the base name counts, with or without an extension. "Zennik9" and "Zennik12"
  // give 1, and the 5 of the folder "/x5" is not looked at.
  struct Case {
    int setting;
    std::string path;
    int columns;
  } cases[] = {
      {3, "/x/Zennik5.odt", 3}, {0, "/x/Zennik5.odt", 5}, {9, "/x/Zennik8.odt", 8}, {-1, "/x/Zennik2.odt", 2},
      {0, "/x/Zennik9.odt", 1}, {0, "/x/Zennik12.odt", 1}, {0, "/x/Ценник.odt", 1}, {0, "/x5/Zennik", 1},
      {0, "/x/Zennik4", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(office::tagsPerRow(c.setting, c.path), c.columns) << c.setting << " " << c.path;
}
