// The book window as its user drives it: the filter frame, the warehouse spin, removing
// rows, the recount, the font size kept in Font.dat, printing, and the hub's buttons.
#include <cstring>
#include <limits>

#include "analysis/prosm4.h"
#include "core/damaged.h"
#include "analysis/registry.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "printing/preview/font_memory.h"
#include "reports/balans.h"
#include "tests/reports/kniga_fixture.h"

namespace reports::test {
namespace {

class KnigaWindowTest : public KnigaTest {
 protected:
  std::string fontDatPath() const { return db.appPath("Font.dat"); }
  void putSize(int kind, float size) const {
    std::string bytes = fixtures::Db::readBytes(fontDatPath());
    if (bytes.size() < static_cast<std::size_t>(kind) * 4) bytes.resize(static_cast<std::size_t>(kind) * 4, '\0');
    std::memcpy(bytes.data() + (kind - 1) * 4, &size, 4);
    fixtures::Db::writeBytes(fontDatPath(), bytes);
  }
  float storedSize(int kind) const {
    const std::string bytes = fixtures::Db::readBytes(fontDatPath());
    float v = 0;
    if (bytes.size() >= static_cast<std::size_t>(kind) * 4) std::memcpy(&v, bytes.data() + (kind - 1) * 4, 4);
    return v;
  }
  // Six sales notes of kind 0, note n sold for 10 × n at a purchase sum of 8 × n.
  void sixNotes() const {
    std::vector<rec::NaklSha> notes;
    for (std::int16_t n = 1; n <= 6; ++n)
      notes.push_back(note(static_cast<std::int16_t>(100 + n), 0, feb(n), 1, std::to_string(500 + n), 8.0 * n, 10.0 * n, 1));
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
  }
  Kniga& open() {
    ui::form<Kniga>().show();
    return ui::form<Kniga>();
  }
  void TearDown() override {
    ui::unload<Kniga>();
    KnigaTest::TearDown();
  }
};

TEST_F(KnigaWindowTest, OpensWithTheFilterFrameAndItsStartingChoices) {
  Kniga& f = open();
  EXPECT_EQ(f.caption(), "Печать");
  EXPECT_TRUE(f.framFiltrRasx.visible());
  EXPECT_FALSE(f.framFont.visible());
  EXPECT_FALSE(f.panPrint.visible());
  for (int i : {0, 1, 2}) EXPECT_TRUE(f.chkFiltr[i].checked());
  EXPECT_TRUE(f.optVid[1].value());
  EXPECT_TRUE(f.chkNDS.visible());
  EXPECT_FALSE(f.chkNDS.checked());
  EXPECT_EQ(f.labSkl.caption(), "0");
  EXPECT_EQ(f.labNazSKl.caption(), "Все склады");
  EXPECT_EQ(f.List1.listCount(), 0);
  EXPECT_TRUE(f.optOrient[2].value());
  EXPECT_FALSE(f.optOrient[1].enabled());
  EXPECT_EQ(f.List1.font().name, "Courier New Cyr");
  u.click(f.optVid[0]);
  EXPECT_TRUE(f.chkNDS.visible());
  u.click(f.optVid[1]);
  EXPECT_FALSE(f.chkNDS.visible());
  u.click(f.optVid[0]);
  EXPECT_TRUE(f.chkNDS.visible());
  // "Начать" with the starting choices: the sales book in the markup layout.
  u.click(f.optVid[1]);
  u.click(f.cmdFiltrRasx);
  EXPECT_FALSE(f.framFiltrRasx.visible());
  EXPECT_EQ(f.List1.tag, "44");
  EXPECT_EQ(f.List1.list(0), "КНИГА ПРОДАЖ за февраль 2004 г. ООО Ромашка");
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
}

TEST_F(KnigaWindowTest, TheWarehouseSpinWrapsAtBothEndsAndTakesEffectAtTheNextStart) {
  Kniga& f = open();
  const std::pair<const char*, const char*> up[] = {{"1", "Центральный"}, {"2", "Магазин"}, {"3", "Склад у рынка"}, {"0", "Все склады"}};
  for (const auto& [n, name] : up) {
    u.spinUp(f.Spin5);
    EXPECT_EQ(f.labSkl.caption(), n);
    EXPECT_EQ(f.labNazSKl.caption(), name);
  }
  const std::pair<const char*, const char*> down[] = {{"3", "Склад у рынка"}, {"2", "Магазин"}, {"1", "Центральный"}, {"0", "Все склады"}};
  for (const auto& [n, name] : down) {
    u.spinDown(f.Spin5);
    EXPECT_EQ(f.labSkl.caption(), n);
    EXPECT_EQ(f.labNazSKl.caption(), name);
  }
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(1), 1, "1", 1, 2, 1), note(2, 0, feb(1), 1, "2", 1, 2, 2)});
  u.click(f.cmdFiltrRasx);
  EXPECT_EQ(f.List1.listCount(), 14);
  u.menu(f.mnuFiltr);
  u.spinUp(f.Spin5);
  u.spinUp(f.Spin5);
  EXPECT_EQ(f.List1.listCount(), 14);  // nothing rebuilt by the spin
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 13);
  EXPECT_EQ(base::mid(f.List1.list(9), 12, 4), "2   ");
}

TEST_F(KnigaWindowTest, DeleteRemovesSelectedRowsOnlyAndTheRecountRenumbersAndRetotals) {
  sixNotes();
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 18);
  const std::vector<std::string> before = lines(f.List1);

  // Header and trailer lines stay, selected or not.
  u.select(f.List1, 2);
  u.select(f.List1, 16, ui::ShiftMask::Ctrl);
  u.key(f.List1, ui::Key::Delete);
  EXPECT_EQ(lines(f.List1), before);

  // Rows 3 and 5 go; numbers and totals stay until the recount.
  u.select(f.List1, 11);
  u.select(f.List1, 13, ui::ShiftMask::Ctrl);
  u.key(f.List1, ui::Key::Delete);
  ASSERT_EQ(f.List1.listCount(), 16);
  EXPECT_EQ(base::left(f.List1.list(11), 4), "   4");
  EXPECT_EQ(f.List1.list(14), before[16]);
  EXPECT_EQ(cell(f.List1.list(14), 1), "210.00");

  const std::vector<std::string> removed = lines(f.List1);
  u.menu(f.mnuPeresc[1]);  // "без изменения № накладных"
  ASSERT_EQ(f.List1.listCount(), 16);
  for (int i = 9; i <= 12; ++i) {
    const std::string& now = f.List1.list(i);
    EXPECT_EQ(base::left(now, 4), base::padLeft(std::to_string(i - 8), 4));
    EXPECT_EQ(base::mid(now, 5), base::mid(removed[static_cast<std::size_t>(i)], 5));
  }
  EXPECT_EQ(f.List1.list(14), knigaTotalsLine({money(8 * 13), money(10 * 13), money(2 * 13)}, KnigaLayout::Nacen));
  EXPECT_EQ(cell(f.List1.list(14), 1), "130.00");
  EXPECT_EQ(f.List1.listIndex(), 15);
  EXPECT_EQ(f.List1.list(15), "Главный бухгалтер");

  u.menu(f.mnuPeresc[0]);  // "c перенумерацией накладных"
  for (int i = 9; i <= 12; ++i) {
    const std::string& now = f.List1.list(i);
    EXPECT_EQ(base::mid(now, 12, 4), base::padRight(std::to_string(i - 8), 4));
    EXPECT_EQ(base::left(now, 11), base::left(removed[static_cast<std::size_t>(i)], 11).replace(3, 1, std::to_string(i - 8)));
    EXPECT_EQ(base::mid(now, 16), base::mid(removed[static_cast<std::size_t>(i)], 16));
  }
}

// The recount's totals line stands under the cells of a listing whose INN/KPP column
// was widened, as the builder's does.
TEST_F(KnigaWindowTest, TheRecountKeepsTheTotalsUnderTheCellsOfAWideInnKpp) {
  db.put<rec::Kontragent>("\\Klient2.04", {party("ООО Альфа", "7701234567/770101001")});
  sixNotes();
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 18);
  const std::string built = f.List1.list(16);
  EXPECT_EQ(base::left(built, 54), std::string(45, ' ') + "ВСЕГО    ");
  u.menu(f.mnuPeresc[1]);
  EXPECT_EQ(f.List1.list(16), built);
}

// A busy month: a four- and a five-digit number, a name of 19 characters, a wide INN/KPP
// and sums of millions. Removing the row of a large negative markup makes the totals
// longer than the builder's; after the recount every column still keeps a blank before
// the next and the totals stand under their cells.
TEST_F(KnigaWindowTest, TheRecountKeepsEveryColumnApartAndTheLongerTotalsUnderTheirCells) {
  db.put<rec::Kontragent>("\\Klient2.04", {party("ИП Петров Сергей Ив", "7701234567/770101001"), party("ООО Альфа", "7701234567")});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(3256, 0, feb(3), 1, "3256", 1000000, 6000000, 1),
                                                note(12345, 0, feb(4), 2, "12345", 1, 5000001, 1),
                                                note(7, 0, feb(5), 1, "7", 9000000, 1000000, 1)});
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);  // the markup layout of the sales book
  ASSERT_EQ(f.List1.listCount(), 15);
  const auto row = [&](int line, const std::string& pos, const std::string& dataNom, const std::string& naz,
                       const std::string& inn, double seb, double dok) {
    return placedApart(f.List1.list(line), {pos, dataNom, naz, inn, base::trim(knigaMoneyCell(money(seb))),
                                            base::trim(knigaMoneyCell(money(dok))), base::trim(knigaMoneyCell(money(dok - seb)))});
  };
  const std::vector<Placed> built = row(9, "1", "03-02 3256", "ИП Петров Сергей Ив", "7701234567/770101001", 1000000, 6000000);
  ASSERT_EQ(built.size(), 7u);

  u.select(f.List1, 11);
  u.key(f.List1, ui::Key::Delete);
  u.menu(f.mnuPeresc[0]);  // "c перенумерацией накладных"
  ASSERT_EQ(f.List1.listCount(), 14);
  const std::vector<Placed> first = row(9, "1", "03-02 1", "ИП Петров Сергей Ив", "7701234567/770101001", 1000000, 6000000);
  const std::vector<Placed> second = row(10, "2", "04-02 2", "ООО Альфа", "7701234567", 1, 5000001);
  ASSERT_EQ(first.size(), 7u);
  ASSERT_EQ(second.size(), 7u);
  const std::vector<Placed> totals =
      placedApart(f.List1.list(12), {"ВСЕГО", base::trim(knigaMoneyCell(money(1000001))), base::trim(knigaMoneyCell(money(11000001))),
                                     base::trim(knigaMoneyCell(money(10000000)))});
  ASSERT_EQ(totals.size(), 4u);
  EXPECT_EQ(base::trim(f.List1.list(12)), "ВСЕГО      1000001.00 11000001.00 10000000.00");
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(first[4 + c].end, built[4 + c].end) << c;
    EXPECT_EQ(second[4 + c].end, built[4 + c].end) << c;
    EXPECT_EQ(totals[1 + c].end, built[4 + c].end) << c;
  }
  for (std::size_t v = 1; v < 4; ++v) EXPECT_EQ(second[v].begin, first[v].begin) << v;
}

TEST_F(KnigaWindowTest, TheRecountKeepsNegativeTotalsAndWideFieldsAsTheBuilderWritesThem) {
  // A note sold below its purchase sum: the markup's total is negative.
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha",
                       {note(12345, 0, feb(3), 1, "12345", 0, 5, 1), note(7, 0, feb(4), 1, "2", 50, 20, 1)});
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 14);
  const std::string built = f.List1.list(12);
  EXPECT_TRUE(built.ends_with(" -25.00")) << built;  // the last cell, the markup
  u.menu(f.mnuPeresc[1]);
  EXPECT_EQ(f.List1.list(12), built);
  u.menu(f.mnuPeresc[0]);
  // The number part keeps its five characters and the blank after them.
  EXPECT_EQ(base::mid(f.List1.list(9), 1, 17), "   1 03-02 1     ");
  EXPECT_EQ(base::charCount(f.List1.list(9)), 83u);
  EXPECT_EQ(base::mid(f.List1.list(10), 1, 16), "   2 04-02 2    ");
}

// A note the book cannot reckon with is named once in the opening and left out; the
// line saying so stays between the totals and the signature through removals and the
// recount, which totals the rows left.
TEST_F(KnigaWindowTest, ANoteLeftOutIsNamedOnceAndTheRecountKeepsTheLineThatSaysSo) {
  sixNotes();
  std::vector<rec::NaklSha> notes = db.get<rec::NaklSha>("\\022004\\Rasx3.Sha");
  notes[2].SumDok = money(-5);
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
  Kniga& f = open();
  h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " +
                              knigaHeaderFile(KnigaBook::Prod, db.path("022004")) +
                              ": накладная № 503 от 03.02.2004 — в ней отрицательное число там, где его не может "
                              "быть, запись повреждена. Она не вошла в книгу: книга неполная.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 18);
  EXPECT_EQ(cell(f.List1.list(15), 1), "180.00");
  const std::string leftOut = "Книга неполная: в нее не вошла накладная № 503 от 03.02.2004 — ее числа повреждены.";
  EXPECT_EQ(f.List1.list(16), leftOut);
  u.menu(f.mnuFiltr);
  u.click(f.cmdFiltrRasx);  // built again: not named again
  EXPECT_EQ(h.journal().messages.size(), 1u);
  // The trailer's lines stay when selected; a note's row goes.
  u.select(f.List1, 9);
  u.select(f.List1, 16, ui::ShiftMask::Ctrl);
  u.key(f.List1, ui::Key::Delete);
  ASSERT_EQ(f.List1.listCount(), 17);
  u.menu(f.mnuPeresc[1]);
  ASSERT_EQ(f.List1.listCount(), 17);
  EXPECT_EQ(f.List1.list(14), knigaTotalsLine({money(136), money(170), money(34)}, KnigaLayout::Nacen));
  EXPECT_EQ(f.List1.list(15), leftOut);
  EXPECT_EQ(f.List1.list(16), "Главный бухгалтер");
}

TEST_F(KnigaWindowTest, TheFontSizeStepsAreBoundedAndKeptPerListingKind) {
  sixNotes();
  putSize(44, 11.25f);
  putSize(43, 100.0f);
  {
    Kniga& f = open();
    u.click(f.cmdFiltrRasx);
    EXPECT_EQ(f.List1.font().size, 11.25);
    u.menu(f.mnuShrift);
    EXPECT_EQ(f.labSize.caption(), printing::sizeText(11.25));
    u.click(f.cmdApp);
    const double bigger = f.List1.font().size;
    EXPECT_GT(bigger, 11.25);
    EXPECT_LE(bigger, 12.0);
    EXPECT_EQ(f.labSize.caption(), printing::sizeText(bigger));
    u.click(f.cmdCloseShrift);
    EXPECT_FALSE(f.framFont.visible());
    u.menu(f.mnuEnd);
    ui::unload<Kniga>();
    EXPECT_EQ(storedSize(44), static_cast<float>(bigger));

    // The next listing of that kind takes it; the VAT kind keeps its own 100, which the
    // increase cannot pass.
    Kniga& g = open();
    u.click(g.cmdFiltrRasx);
    EXPECT_EQ(g.List1.font().size, bigger);
    u.menu(g.mnuFiltr);
    u.click(g.optVid[0]);
    u.click(g.cmdFiltrRasx);
    EXPECT_EQ(g.List1.tag, "43");
    EXPECT_LE(g.List1.font().size, 100.0);
    u.menu(g.mnuShrift);
    const double top = g.List1.font().size;
    u.click(g.cmdApp);
    EXPECT_EQ(g.List1.font().size, top);
    u.closeBox(g);
  }
  EXPECT_LE(storedSize(43), 100.0f);

  // A window closed without a listing leaves Font.dat as it was.
  const std::string bytes = fixtures::Db::readBytes(fontDatPath());
  Kniga& f = open();
  u.menu(f.mnuShrift);
  u.click(f.cmdDown);
  u.menu(f.mnuEnd);
  ui::unload<Kniga>();
  EXPECT_EQ(fixtures::Db::readBytes(fontDatPath()), bytes);
}

// ---- printing ----

struct CopiesCase {
  const char* text;
  int copies;
};

TEST_F(KnigaWindowTest, PrintsEveryLineAt150TwipsInLandscapeAsManyTimesAsAsked) {
  sixNotes();
  const CopiesCase cases[] = {{"2", 2}, {"1", 1}, {"0", 0}, {"", 0}, {"abc", 0}, {"-3", 0}};
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(std::string("copies \"") + c.text + "\"");
    print::RecordingPrinter printer(11906, 16838);
    print::ScopedProgramPrinter scope(printer);
    Kniga& f = open();
    u.click(f.cmdFiltrRasx);
    u.menu(f.mnuPrint);
    f.txtCopy.setText("");
    u.type(f.txtCopy, c.text);
    u.click(f.cmdPrint);
    EXPECT_FALSE(f.panPrint.visible());
    EXPECT_TRUE(h.journal().messages.empty());
    std::vector<print::DrawOp> runs;
    for (const print::PrintedDocument& d : printer.documents())
      for (const print::DrawOp& op : print::textRuns(d.ops)) runs.push_back(op);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(18 * c.copies));
    if (c.copies > 0) {
      ASSERT_EQ(printer.documents().size(), 1u);
      const print::PrintedDocument& d = printer.documents()[0];
      EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
      EXPECT_EQ(d.orientation, print::Orientation::Landscape);
      EXPECT_EQ(d.pages, c.copies);
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].x1, 150);
        EXPECT_EQ(runs[i].text, f.List1.list(static_cast<int>(i % 18)));
        EXPECT_EQ(runs[i].font.name, "Courier New Cyr");
        EXPECT_EQ(runs[i].font.size, f.List1.font().size);
        EXPECT_EQ(runs[i].page, static_cast<int>(i / 18) + 1);
      }
    }
    ui::unload<Kniga>();
  }
}

TEST_F(KnigaWindowTest, ALongListingContinuesOnTheNextPageAndAPrinterFailureIsToldOnce) {
  std::vector<rec::NaklSha> notes;
  for (std::int16_t n = 1; n <= 200; ++n) notes.push_back(note(n, 0, feb(1), 1, "1", 1, 2, 1));
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
  print::RecordingPrinter printer(11906, 16838);
  print::ScopedProgramPrinter scope(printer);
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);
  u.menu(f.mnuPrint);
  u.click(f.cmdPrint);
  ASSERT_EQ(printer.documents().size(), 1u);
  EXPECT_GT(printer.documents()[0].pages, 1);
  EXPECT_EQ(print::textRuns(printer.documents()[0].ops).size(), 212u);

  printer.failNext(print::RecordingPrinter::Fault::Text);
  h.onMsgBox(ui::test::textIs("Ошибка принтера!"), ui::MsgResult::Ok);
  u.menu(f.mnuPrint);
  u.click(f.cmdPrint);
  ASSERT_EQ(h.journal().messages.size(), 1u);
  EXPECT_EQ(h.journal().messages[0].title, "Внимание!");
  ASSERT_EQ(printer.documents().size(), 2u);
  EXPECT_EQ(printer.documents()[1].state, print::PrintedDocument::State::Aborted);
  EXPECT_FALSE(f.panPrint.visible());
}

TEST_F(KnigaWindowTest, ALinesFileThatCannotBeReadIsToldAndNoTotalsAreShown) {
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 110, 1)});
  fixtures::Db::makeDir(db.path("022004\\Rasx5.Sod"));
  Kniga& f = open();
  u.click(f.optVid[0]);
  h.onMsgBox(ui::test::textHas("Rasx5.Sod"), ui::MsgResult::Ok);
  u.click(f.cmdFiltrRasx);
  EXPECT_EQ(h.journal().messages.size(), 1u);
  EXPECT_EQ(f.List1.listCount(), 0);
  u.menu(f.mnuPeresc[0]);  // nothing to recount
  EXPECT_EQ(f.List1.listCount(), 0);
}

TEST_F(KnigaWindowTest, TheHubsButtonsOpenTheSalesAndThePurchaseBook) {
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(base::dateSerial(2004, 3, 12))) + " "});
  fixtures::Db::makeDir(db.path("032004"));
  db.put<rec::NaklSha>("\\032004\\Rasx3.Sha", {note(1, 0, base::dateSerial(2004, 3, 2), 0, "1", 10, 12, 1)});
  knigaSlots().param = nullptr;  // the hub hands its month and book itself
  analysis::ScopedReportWindows scope;
  registerReportWindows();
  core::g().TekUser = {};
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
  analysis::Prosm4& hub = ui::form<analysis::Prosm4>();
  hub.show();
  ASSERT_TRUE(hub.cmdOtc[8].enabled());
  ASSERT_TRUE(hub.cmdOtc[9].enabled());
  ASSERT_TRUE(hub.cmdOtc[6].enabled());
  std::vector<std::string> titles;
  print::RecordingPrinter printer(11906, 16838);
  print::ScopedProgramPrinter printScope(printer);
  auto script = [&](Kniga& f, ui::test::User& fu) {
    fu.click(f.cmdFiltrRasx);
    titles.push_back(f.List1.list(0));
    fu.menu(f.mnuPrint);
    fu.click(f.cmdPrint);
    fu.menu(f.mnuEnd);
  };
  h.onModal<Kniga>(script);
  h.onModal<Kniga>(script);
  u.click(hub.Label4[3]);
  u.click(hub.cmdOtc[8]);
  u.click(hub.cmdOtc[9]);
  EXPECT_EQ(titles, (std::vector<std::string>{"КНИГА ПРОДАЖ за март 2004 г. ООО Ромашка", "КНИГА ПОКУПОК за март 2004 г. ООО Ромашка"}));
  // Each printout is named after its book and month, not after the window.
  std::vector<std::string> printed;
  for (const print::PrintedDocument& d : printer.documents()) printed.push_back(d.name);
  EXPECT_EQ(printed, (std::vector<std::string>{"КНИГА ПРОДАЖ за март 2004", "КНИГА ПОКУПОК за март 2004"}));
  EXPECT_FALSE(ui::isLoaded<Kniga>());
  // "Баланс" opens the yearly balance of the working year.
  std::string year;
  h.onModal<Balans>([&](Balans& f, ui::test::User& fu) {
    year = f.LabGod.caption();
    fu.closeBox(f);
  });
  u.click(hub.cmdOtc[6]);
  EXPECT_EQ(year, "2004");
  EXPECT_FALSE(ui::isLoaded<Balans>());
  ui::unload<analysis::Prosm4>();
}

// The recount totals the kept notes over the book's one rule of sums: a total whose final
// sum fits is shown even where a running sum would pass the end of the money range, and a
// note's own cell beyond the range keeps its column's total not shown.
TEST_F(KnigaWindowTest, TheRecountShowsATotalWhoseFinalSumFitsAndNotOneOfACellBeyond) {
  const std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  rec::NaklSha a = note(101, 0, feb(1), 1, "501", 0, 0, 1);
  a.SumDok = rec::Cy::fromTicks(kTop - money(100).ticks);
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha",
                       {a, note(102, 0, feb(2), 1, "502", 0, 200, 1), note(103, 0, feb(3), 1, "503", 300, 0, 1)});
  Kniga& f = open();
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 15);
  const std::string built = f.List1.list(13);
  EXPECT_NE(built.find("922337203685277.58"), std::string::npos) << built;  // the markups' sum
  EXPECT_TRUE(built.ends_with(core::kTotalBeyondRange)) << built;           // the sales' sum is not
  u.menu(f.mnuPeresc[1]);
  EXPECT_EQ(f.List1.list(13), built);
  EXPECT_TRUE(h.journal().messages.empty());

  // The VAT layout: a note of two sound lines beyond the range in the rate-0 group.
  db.put<rec::Towar>("\\Towar6.04", {goods(0)});
  rec::NaklSod big = noteLine(102, 1, 0, 0, 1);
  big.ZenOtp = rec::Cy::fromTicks(kTop / 2 + money(1).ticks);
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(101, 1, 0, 7, 1), big, big});
  u.menu(f.mnuFiltr);
  u.click(f.optVid[0]);
  u.click(f.cmdFiltrRasx);
  ASSERT_EQ(f.List1.listCount(), 15);
  EXPECT_TRUE(f.List1.list(10).ends_with(core::kTotalBeyondRange)) << f.List1.list(10);
  EXPECT_TRUE(f.List1.list(13).ends_with(core::kTotalBeyondRange)) << f.List1.list(13);
  u.menu(f.mnuPeresc[1]);
  EXPECT_TRUE(f.List1.list(13).ends_with(core::kTotalBeyondRange)) << f.List1.list(13);
  // Without that note the rate-0 total is shown again.
  u.select(f.List1, 10);
  u.key(f.List1, ui::Key::Delete);
  u.menu(f.mnuPeresc[1]);
  ASSERT_EQ(f.List1.listCount(), 14);
  EXPECT_FALSE(f.List1.list(12).ends_with(core::kTotalBeyondRange)) << f.List1.list(12);
  EXPECT_TRUE(f.List1.list(12).ends_with(" 7.00")) << f.List1.list(12);
  EXPECT_TRUE(h.journal().messages.empty());
}

}  // namespace
}  // namespace reports::test
