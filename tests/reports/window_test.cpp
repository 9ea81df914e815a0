// The goods report window driven as its user drives it: the opening on the hub's
// month, the day boxes, the period panel and the title, the warehouse list, the
// document contents, and the messages of a month without folder, a missing stock copy
// and a file that cannot be read.
#include <limits>

#include "core/damaged.h"
#include "core/files.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/reports/fixture.h"

namespace reports::test {
namespace {

using ui::test::iconIs;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

class WindowTest : public ReportsTest {
 protected:
  void TearDown() override {
    ui::unload<TowOtc2>();
    ReportsTest::TearDown();
  }
  // Opens the window as the hub does and runs `script` while it is shown.
  void open(std::function<void(TowOtc2&, ui::test::User&)> script) {
    h.onModal<TowOtc2>(std::move(script));
    ui::form<TowOtc2>().showModal();
    ui::unload<TowOtc2>();
  }
  static std::vector<std::string> row(const ui::Grid& g, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < g.cols(); ++c) out.push_back(g.cell(r, c));
    return out;
  }
};

TEST_F(WindowTest, OpeningOnTheHubsMonthShowsTheWholeMonth) {
  writeMonth();
  base::setDecimalSeparator(',');
  // A sum wide enough for grouping.
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(4), 1, "1", 1000, 1234.5, 1)});
  open([&](TowOtc2& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.text(), "1");
    EXPECT_EQ(f.Text2.text(), "29");
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 29 февраля 2004 г.");
    EXPECT_TRUE(f.Grid1.visible());
    EXPECT_FALSE(f.Grid2.visible());
    EXPECT_FALSE(f.Text1.reachable());  // the period panel lies behind the grids
    ASSERT_EQ(f.Grid1.rows(), 2 + 6 + 1);
    EXPECT_EQ(row(f.Grid1, 0)[5], "60 На_реализацию");
    EXPECT_EQ(row(f.Grid1, 1), std::vector<std::string>(13, ""));
    EXPECT_EQ(row(f.Grid1, 2), (std::vector<std::string>{"1", "0015", "03-02", "Альфа", "30,00", "100,00", "", "",
                                                         "", "", "130,00", "1", "1"}));
    EXPECT_EQ(row(f.Grid1, 8), (std::vector<std::string>{"", "", "", "    ИТОГО", "108,00", "110,00", "200,00",
                                                         "50,00", "0,00", "40,00", "508,00", "", ""}));
    EXPECT_EQ(f.Grid1.colWidth(11), 1);
    u.click(f.optRasx);
    EXPECT_TRUE(f.Grid2.visible());
    EXPECT_FALSE(f.Grid1.visible());
    EXPECT_EQ(row(f.Grid2, 2)[10], "1 234,50");
    EXPECT_EQ(row(f.Grid2, 2)[4], "234,50");
    EXPECT_EQ(f.Grid2.cell(0, 8), "60 Возврат поставщику");
    EXPECT_EQ(f.labSal1.caption(), "41,50");
    EXPECT_EQ(f.labSalNac1.caption(), "9,50");
    // 41.50 + 508.00 - (1 234.50 + 3.00 + 0.00)
    EXPECT_EQ(f.labSal2.caption(), "-688,00");
    u.menu(f.mnuEnd);
    EXPECT_FALSE(f.isShown());
  });
}

TEST_F(WindowTest, DayBoxesPeriodPanelAndTitle) {
  writeMonth();
  open([&](TowOtc2& f, ui::test::User& u) {
    // Enter walks from the first day to the last and on to "Начать".
    u.menu(f.mnuDen);
    EXPECT_TRUE(f.Text1.hasFocus());
    u.type(f.Text1, "5\r");
    EXPECT_TRUE(f.Text2.hasFocus());
    EXPECT_EQ(f.Text1.text(), "5");
    u.type(f.Text2, "9\r");
    EXPECT_TRUE(f.Command3D1.hasFocus());
    EXPECT_EQ(f.Grid1.rows(), 2 + 6 + 1);  // nothing computed yet
    u.click(f.Command3D1);
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 5 по 9 февраля 2004г.");
    EXPECT_EQ(f.Grid1.rows(), 2 + 4 + 1);
    EXPECT_EQ(f.Grid1.cell(2, 0), "1");
    EXPECT_EQ(f.Grid2.cell(2, 0), "1");
    EXPECT_EQ(f.labSal1.caption(), "71.50");
    EXPECT_FALSE(f.Text1.reachable());

    // "Отказаться" keeps the typed boxes, the title and the grids.
    u.menu(f.mnuDen);
    u.type(f.Text1, "1\t");
    u.click(f.Command3D2);
    EXPECT_EQ(f.Text1.text(), "1");
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 5 по 9 февраля 2004г.");
    EXPECT_EQ(f.Grid1.rows(), 2 + 4 + 1);

    // The first day above the last is brought down on leaving; the last above the
    // month's days to its last day.
    u.menu(f.mnuDen);
    u.type(f.Text2, "3\t");
    u.type(f.Text1, "5\t");
    EXPECT_EQ(f.Text1.text(), "3");
    u.type(f.Text2, "45\t");
    EXPECT_EQ(f.Text2.text(), "29");

    // The third warehouse, then all of them again.
    u.select(f.cboSkl, 3);
    EXPECT_EQ(f.NomSkl, 3);
    u.click(f.Command3D1);
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по 3-му складу (Склад у рынка) за период с 3 по 29 февраля 2004г.");
    EXPECT_EQ(f.Grid1.cell(4, 3), "Перемещение с 12 на 3 склад");
    u.menu(f.mnuDen);
    u.select(f.cboSkl, 0);
    u.click(f.Command3D1);
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 3 по 29 февраля 2004г.");
    u.menu(f.mnuEnd);
  });
}

TEST_F(WindowTest, TheWorkingMonthEndsOnTheWorkingDay) {
  mes = 3;
  fixtures::Db::makeDir(db.path("032004"));
  open([&](TowOtc2& f, ui::test::User& u) {
    EXPECT_EQ(f.Text2.text(), "12");
    EXPECT_EQ(f.caption(), "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 12 марта 2004 г.");
    u.menu(f.mnuDen);
    u.type(f.Text2, "45\t");
    EXPECT_EQ(f.Text2.text(), "12");
    u.menu(f.mnuEnd);
  });
}

TEST_F(WindowTest, AMonthWithoutFolderAndAnEmptyWarehouseFile) {
  // No folder for the month: the message, the initial title, no report to choose or print.
  h.onMsgBox(textIs("В данном месяце операций не проводилось!") && titleIs("Сообщение") && iconIs(ui::Icon::Warning),
             ui::MsgResult::Ok);
  open([&](TowOtc2& f, ui::test::User& u) {
    EXPECT_EQ(f.caption(), "Товарный отчет за ");
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.labSal1.caption(), "");
    EXPECT_FALSE(f.mnuDen.enabled());
    EXPECT_FALSE(f.mnuPrint.enabled());
    EXPECT_EQ(f.cboSkl.listCount(), 0);
    u.menu(f.mnuEnd);
  });
  EXPECT_FALSE(fixtures::Db::exists(db.path("022004")));

  // An empty Otd.dat: the list holds only "все склады", the program keeps its warehouses.
  writeMonth();
  db.put<rec::SprNaz>("\\Otd.dat", {});
  open([&](TowOtc2& f, ui::test::User& u) {
    ASSERT_EQ(f.cboSkl.listCount(), 1);
    EXPECT_EQ(f.cboSkl.list(0), "     Все склады");
    EXPECT_EQ(core::g().KolSklad, 3);
    u.menu(f.mnuEnd);
  });
  // A missing one is not created.
  fixtures::Db::remove(db.path("Otd.dat"));
  open([&](TowOtc2& f, ui::test::User& u) {
    EXPECT_EQ(f.cboSkl.listCount(), 1);
    u.menu(f.mnuEnd);
  });
  EXPECT_FALSE(fixtures::Db::exists(db.path("Otd.dat")));
}

TEST_F(WindowTest, MissingStockCopyAndUnreadableFileAreTold) {
  writeMonth();
  fixtures::Db::remove(db.path("012004\\Sklad4.dat"));
  h.onMsgBox(textHas("012004") && textHas("Sklad4.dat") && titleIs("Сообщение"), ui::MsgResult::Ok);
  open([&](TowOtc2& f, ui::test::User& u) {
    EXPECT_EQ(f.labSal1.caption(), "0.00");
    EXPECT_EQ(f.Grid1.rows(), 2 + 6 + 1);
    // Another workstation leaves a folder where the dispatch headers should be.
    fixtures::Db::remove(db.path("022004\\Rasx3.Sha"));
    fixtures::Db::makeDir(db.path("022004\\Rasx3.Sha"));
    h.onMsgBox(textHas("Не удается прочитать файл ") && textHas("Rasx3.Sha"), ui::MsgResult::Ok);
    u.menu(f.mnuDen);
    u.click(f.Command3D1);
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.labSal1.caption(), "");
    EXPECT_EQ(f.labSal2.caption(), "");
    EXPECT_FALSE(f.mnuPrint.enabled());
    u.menu(f.mnuEnd);
  });
}

// The contents of a document: a note of three lines, a transfer and a revaluation of
// the same number, the totals row and row 1 opening nothing.
TEST_F(WindowTest, DocumentContents) {
  db.put<rec::TowKat>("\\Kateg.04", {[] {
                        rec::TowKat k;
                        k.Kod = 1;
                        k.Naz = "Чай  ";
                        return k;
                      }()});
  db.put<rec::Towar>("\\Towar6.04", {[] {
                       rec::Towar t;
                       t.Kod = 1;
                       t.Kat = 1;
                       t.Naz = "Зеленый";
                       return t;
                     }()});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha",
                       {note(1, 0, feb(3), 0, "1", 0, 0, 3), note(2, 0, feb(4), 0, "2", 0, 0, 3)});
  db.put<rec::NaklSod>("\\022004\\Prix5.Sod", {noteLine(1, 1, 10.125, 12.5, 3), noteLine(2, 1, 1, 2, 1),
                                               noteLine(1, 1, 1000, 1500, 2), noteLine(1, 7, 1, 1.5, 1)});
  db.put<rec::AktSha>("\\022004\\Akt2.Sha", {akt(1, 1, feb(5), 1, 5, "с 1 на 3")});
  db.put<rec::AktSod>("\\022004\\Akt3.Sod", {aktLine(1, 1, 1, 2, 5, 1, 3)});
  db.put<rec::AktSha>("\\022004\\Ocen2.Sha", {akt(1, 0, feb(5), 0, 9, "Дооценка")});
  db.put<rec::AktSod>("\\022004\\Ocen3.Sod", {aktLine(1, 1, 2, 5, 3, 3)});
  open([&](TowOtc2& f, ui::test::User& u) {
    u.menu(f.mnuDen);
    u.select(f.cboSkl, 3);
    u.click(f.Command3D1);
    // Row 1 and the totals row open nothing.
    u.gridDblClick(f.Grid1, 1, 3);
    u.gridDblClick(f.Grid1, f.Grid1.rows() - 1, 3);
    EXPECT_FALSE(f.Panel3D2.visible());

    const int beeps = h.journal().beeps;
    u.gridDblClick(f.Grid1, 2, 3);
    EXPECT_TRUE(f.Panel3D2.visible());
    EXPECT_FALSE(f.mnuDen.visible());
    EXPECT_FALSE(f.mnuPrint.visible());
    ASSERT_EQ(f.Grid3.rows(), 5);
    EXPECT_EQ(row(f.Grid3, 1), (std::vector<std::string>{"1", "Чай Зеленый", "10.125", "3.", "30.38", "12.50", "37.50",
                                                          "7.13"}));
    EXPECT_EQ(row(f.Grid3, 2)[4], "2 000.00");
    // A goods code without a card: no name, a beep, its amounts counted.
    EXPECT_EQ(row(f.Grid3, 3)[1], "");
    EXPECT_EQ(h.journal().beeps, beeps + 1);
    EXPECT_EQ(row(f.Grid3, 4), (std::vector<std::string>{"", "              ИТОГО:", "", "", "2 031.38", "",
                                                          "3 039.00", "1 007.63"}));
    u.key(f.Command1, ui::Key::Escape);
    EXPECT_FALSE(f.Panel3D2.visible());
    EXPECT_TRUE(f.mnuDen.visible());
    EXPECT_TRUE(f.mnuPrint.visible());

    // A shorter second note leaves nothing of the first.
    u.gridDblClick(f.Grid1, 3, 3);
    ASSERT_EQ(f.Grid3.rows(), 3);
    EXPECT_EQ(f.Grid3.cell(1, 4), "1.00");
    u.click(f.Command1);

    // Transfer act 1 and revaluation act 1 are told apart by their kind.
    EXPECT_EQ(f.Grid1.cell(4, 11), "3");
    EXPECT_EQ(f.Grid1.cell(5, 11), "4");
    u.gridDblClick(f.Grid1, 4, 3);
    EXPECT_EQ(f.labSodNaz.caption(), "Перемещение с 1 на 3  склад");
    EXPECT_EQ(f.Grid3.cell(1, 6), "10.00");
    u.click(f.Command1);
    u.gridDblClick(f.Grid1, 5, 3);
    EXPECT_EQ(f.Grid3.cell(1, 6), "15.00");
    EXPECT_EQ(f.Grid3.cell(2, 7), "9.00");
    u.click(f.Command1);
    u.menu(f.mnuEnd);
  });
}

// A line of a document that cannot be reckoned with is left out of its contents and
// their totals and named once in the opening; the other lines are shown.
TEST_F(WindowTest, ADamagedLineIsLeftOutOfTheDocumentsContentsAndNamed) {
  db.put<rec::TowKat>("\\Kateg.04", {[] {
                        rec::TowKat k;
                        k.Kod = 1;
                        k.Naz = "Чай";
                        return k;
                      }()});
  db.put<rec::Towar>("\\Towar6.04", {[] {
                       rec::Towar t;
                       t.Kod = 1;
                       t.Kat = 1;
                       t.Naz = "Зеленый";
                       return t;
                     }()});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(3), 0, "1", 0, 0, 3)});
  db.put<rec::NaklSod>("\\022004\\Prix5.Sod", {noteLine(1, 1, 10.125, 12.5, 3), noteLine(1, 1, 1000, -1500, 2),
                                                 noteLine(1, 1, 1, 1.5, 1)});
  const std::string told = "Не удается вычислить числа записи файла " + core::prix5File(core::monthFolderOf(2, 2004)) +
                           ": строка 2 накладной № 1 от 03.02.2004 — в ней отрицательное число там, где его не может "
                           "быть, запись повреждена. Она не показана и не вошла в итог документа: итог неполный.";
  open([&](TowOtc2& f, ui::test::User& u) {
    h.onMsgBox(textIs(told) && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.gridDblClick(f.Grid1, 2, 3);
    ASSERT_EQ(f.Grid3.rows(), 4);
    EXPECT_EQ(row(f.Grid3, 1)[4], "30.38");
    EXPECT_EQ(row(f.Grid3, 2)[4], "1.00");
    EXPECT_EQ(row(f.Grid3, 3), (std::vector<std::string>{"", "              ИТОГО:", "", "", "31.38", "", "39.00",
                                                          "7.63"}));
    u.click(f.Command1);
    u.gridDblClick(f.Grid1, 2, 3);  // not named again
    EXPECT_EQ(f.Grid3.rows(), 4);
    u.click(f.Command1);
    u.menu(f.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

// A note the report cannot reckon with is left out of it and named once in the opening.
// One whose sum is at the top of the range reads sound (its declaration admits it): it
// keeps its row, is named nowhere, and the total it takes out of the range is not shown.
TEST_F(WindowTest, ADamagedNoteIsLeftOutOfTheReportAndNamedOnce) {
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "a sum of -5.00" : "a sum at the top");
    writeMonth();
    std::vector<rec::NaklSha> notes = db.get<rec::NaklSha>("\\022004\\Prix3.Sha");
    notes[1].SumDok = damaged ? money(-5) : rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
    db.put<rec::NaklSha>("\\022004\\Prix3.Sha", notes);
    h.clearJournal();
    if (damaged) {
      h.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::prix3File(core::monthFolderOf(2, 2004)) +
                        ": накладная № 12/A от 05.02.2004 — в ней отрицательное число там, где его не может быть, "
                        "запись повреждена. Она не вошла в отчет: отчет неполный.") &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    }
    open([&](TowOtc2& f, ui::test::User& u) {
      if (damaged) {
        EXPECT_EQ(f.Grid1.cell(3, 1), "7");  // the next note takes its row
        EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 10), "258.00");
      } else {
        EXPECT_NE(f.Grid1.cell(3, 1), "7");  // it keeps its row
        EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 10), core::kTotalBeyondRange);
      }
      u.menu(f.mnuDen);
      u.click(f.Command3D1);  // computed again: not named again
      u.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), damaged ? 1u : 0u);
  }
}

// Sums of tens of millions and their month's totals are seen whole in both grids.
TEST_F(WindowTest, LargeSumsAndTotalsAreSeenWhole) {
  writeMonth();
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(3), 1, "1", 60000000, 99999999.99, 1),
                                               note(2, 5, feb(4), 2, "2", 70000000, 88888888.88, 1),
                                               note(3, 0, feb(5), 1, "3", 1, 2, 1)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(4), 1, "1", 60000000, 99999999.99, 1),
                                               note(2, 0, feb(8), 2, "2", 70000000, 88888888.88, 1)});
  open([&](TowOtc2& f, ui::test::User& u) {
    for (const ui::Grid* g : {&f.Grid1, &f.Grid2}) {
      SCOPED_TRACE(g == &f.Grid1 ? "receipts" : "dispatches");
      ASSERT_GT(g->rows(), 3);
      EXPECT_EQ(g->cell(2, 10), "99 999 999.99");
      EXPECT_EQ(g->cell(g->rows() - 1, 3), "    ИТОГО");
      for (int r = 1; r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c) {
          if (g->colHidden(c)) continue;
          EXPECT_GE(g->colWidth(c), g->widthFor(g->cell(r, c))) << "row " << r << ", column " << c << ": " << g->cell(r, c);
        }
    }
    u.menu(f.mnuEnd);
  });
}

// A document whose lines file cannot be read: the file is told, the report stays.
TEST_F(WindowTest, UnreadableDocumentLinesAreTold) {
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(3), 0, "1", 0, 0, 3)});
  db.put<rec::AktSha>("\\022004\\Akt2.Sha", {akt(1, 1, feb(5), 1, 5, "с 1 на 3")});
  db.put<rec::AktSha>("\\022004\\Ocen2.Sha", {akt(1, 0, feb(6), 0, 9, "Дооценка")});
  db.put<rec::AktSod>("\\022004\\Akt3.Sod", {aktLine(1, 1, 1, 2, 5, 1, 3)});
  db.put<rec::AktSod>("\\022004\\Ocen3.Sod", {aktLine(1, 1, 2, 5, 3, 3)});
  struct Case {
    const char* kind;  // the hidden kind column of the row
    const char* file;
  } cases[] = {{"1", "Prix5.Sod"}, {"3", "Akt3.Sod"}, {"4", "Ocen3.Sod"}};
  open([&](TowOtc2& f, ui::test::User& u) {
    u.menu(f.mnuDen);
    u.select(f.cboSkl, 3);
    u.click(f.Command3D1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      int row = -1;
      for (int r = 2; r < f.Grid1.rows() - 1; ++r)
        if (f.Grid1.cell(r, 11) == c.kind) row = r;
      ASSERT_GE(row, 2);
      // Another workstation leaves a folder where the lines file should be.
      const std::string path = db.path(std::string("022004\\") + c.file);
      fixtures::Db::remove(path);
      fixtures::Db::makeDir(path);
      int told = 0;
      h.onMsgBox(textHas("Не удается прочитать файл ") && textHas(c.file) && titleIs("Сообщение"),
                 [&](const ui::MsgBoxRequest&) {
                   ++told;
                   return ui::MsgResult::Ok;
                 });
      u.gridDblClick(f.Grid1, row, 3);
      EXPECT_EQ(told, 1);
      EXPECT_FALSE(f.Panel3D2.visible());
      EXPECT_TRUE(f.mnuDen.visible());
      EXPECT_TRUE(f.mnuPrint.visible());
    }
    u.menu(f.mnuEnd);
  });
}

}  // namespace
}  // namespace reports::test
