// The party statistics of the orders window: pages of 13 rows with the scroll bar, the
// eight sort keys, and the deletion of a goods from the chain under the posting lock.
#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "platform/fs/lock.h"
#include "tests/orders/window_fixture.h"

namespace orders_test {
namespace {

using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

// Tests the party statistics through the real window: rows go to a file, the party's head is set,
// and a lambda passed to open works the controls. Checks inside the lambda see the grid and the
// window's own list; checks after it read the files again, so a stale screen and a wrong write are
// told apart. The rows form a chain by record number through Next and Prev, starting at the
// party's StatHead, and record n lies at index n - 1 of what stat returns.
class StatTest : public WindowTest {
 public:
  std::vector<rec::StatTow> stat() const { return db.get<rec::StatTow>("\\Stat\\KliSta2.dat"); }
  std::string statBytes() const { return bytes("\\Stat\\KliSta2.dat"); }
  // Reads the head from the file, not from the window, so the two can be compared after a
  // deletion. Party numbers start at 1; 0 would turn into a huge index.
  std::int32_t storedHead(std::int16_t kod) const {
    return db.get<rec::Kontragent>("\\Klient2.24")[static_cast<std::size_t>(kod - 1)].StatHead;
  }
};

TEST_F(StatTest, PagesOfThirteenRows) {
  struct Case {
    int rows;
    bool bar;
    // The last position a page can start from, rows - 13 + 1 but not below 1: 13 rows give 1, 14
    // give 2.
    int barMax;
    int scrollTo;  // 0: stay on position 1
    std::vector<std::string> positions;
  };
  auto range = [](int a, int b) {
    std::vector<std::string> v;
    for (int i = a; i <= b; ++i) v.push_back(std::to_string(i));
    return v;
  };
  const std::vector<Case> cases = {
      {0, false, 1, 0, {" "}},
      {13, false, 1, 0, range(1, 13)},
      {14, true, 2, 0, range(1, 13)},
      {14, true, 2, 2, range(2, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows from " + std::to_string(c.scrollTo));
    chain(1, c.rows);
    // A head is a record number and 0 stands for an empty chain, so the case of no rows must not
    // point at record 1.
    setHead(1, c.rows ? 1 : 0);
    open(23, 1, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.labCountStat.caption(), std::to_string(c.rows));
      EXPECT_EQ(f.VScroll1.visible(), c.bar);
      EXPECT_EQ(f.VScroll1.max(), c.barMax);
      if (c.scrollTo) u.scrollTo(f.VScroll1, c.scrollTo);
      EXPECT_EQ(gridCol(f.GridStat, 1), c.positions);
      if (c.rows == 0) {
        EXPECT_EQ(gridRow(f.GridStat, 1), std::vector<std::string>(9, " "));
        u.gridDblClick(f.GridStat, 1, 2);  // a blank row: nothing asked
      }
    });
  }
  // A page start past the last full page is moved back to it.
  chain(1, 20);
  setHead(1, 1);
  open(23, 1, [&](FrmZakaz& f, User&) {
    // The argument goes in and comes back: with 20 rows the last full page starts at 20 - 13 + 1 =
    // 8, so 10 returns as 8 and the grid runs from 8 to 20.
    std::int16_t first = 10;
    f.ShowStatisticsPage(first);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(gridCol(f.GridStat, 1), range(8, 20));
  });
  // The dragged thumb shows the position it passes.
  chain(1, 40);
  open(23, 1, [&](FrmZakaz& f, User& u) {
    // With 40 rows the last page start is 28, so 27 is a valid start and is not moved back.
    u.dragThumb(f.VScroll1, {27});
    EXPECT_EQ(f.panKurs.caption(), "Строка:27");
    EXPECT_EQ(gridCol(f.GridStat, 1).front(), "27");
  });
}

TEST_F(StatTest, CellsOfARow) {
  std::vector<rec::StatTow> rows = chain(1, 2);
  rows[0].KolObsh = money(12.5);
  rows[0].Period = 3;
  rows[0].DataPosl = base::dateSerial(2024, 2, 20);
  rows[0].DataZak = base::dateSerial(2024, 3, 1);
  rows[0].ZenZak = money(7);
  rows[0].KolZak = money(4);
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
  setHead(1, 1);
  open(23, 1, [&](FrmZakaz& f, User&) {
    EXPECT_EQ(gridRow(f.GridStat, 1),
              (std::vector<std::string>{"1", "1", "Чай Зеленый", "12.5", "3", "20-02-24", "01-03-24", "7.00", "4."}));
    // The second row keeps the figures chain gave it: a zero date is shown as an empty cell, while
    // a zero quantity is "0." and a zero price "0.00".
    EXPECT_EQ(gridRow(f.GridStat, 2), (std::vector<std::string>{"2", "2", "Чай Черный", "0.", "0", "", "", "0.00", "0."}));
  });
}

// A row whose price or quantity is below zero is damaged: the statistics list it not,
// and name it once, by its record; the other rows are listed as ever.
TEST_F(StatTest, ARowWithAFigureBelowZeroIsNamedAndNotListed) {
  // The lowest 64-bit value has no positive counterpart, so a check that negated the figure before
  // comparing it would overflow here.
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  struct Case {
    const char* name;
    rec::Cy rec::StatTow::*field;
    rec::Cy value;
  };
  const Case cases[] = {
      {"a price of -5.00", &rec::StatTow::ZenZak, money(-5)},
      {"a quantity bought of -5", &rec::StatTow::KolObsh, money(-5)},
      {"a quantity on order at the bottom of the range", &rec::StatTow::KolZak, bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::StatTow> rows = chain(1, 3);
    // Index 1 is record 2, which is why the message names № 2 and column 0 keeps 1 and 3.
    rows[1].*c.field = c.value;
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
    setHead(1, 1);
    // Told once: a second box would find no answer.
    s.onMsgBox(textHas("KliSta2.dat: запись № 2 — в ней отрицательное число там, где его не может быть, запись "
                       "повреждена. Она не показана в списке, остальные показаны.") &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    // Taken after the damaged row is put, so the comparison at the end shows that opening and
    // sorting leave the file as it was, damage included.
    const std::string before = statBytes();
    open(23, 1, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.labCountStat.caption(), "2");
      EXPECT_EQ(gridCol(f.GridStat, 0), (std::vector<std::string>{"1", "3"}));
      // Sorted again: still without it, and not named again.
      u.click(f.cmdSort);
      u.click(f.optSort[2]);
      u.click(f.cmdSortNac);
      EXPECT_EQ(gridCol(f.GridStat, 0), (std::vector<std::string>{"1", "3"}));
    });
    EXPECT_EQ(statBytes(), before);
  }
}

TEST_F(StatTest, SortKeysAndDirection) {
  // Five rows with distinct values in every key.
  goods = {towar(1, "Дуб"), towar(2, "Астра"), towar(3, "Ель"), towar(4, "Береза"), towar(5, "Вяз")};
  db.put<rec::Towar>("\\Towar6.24", goods);
  std::vector<rec::StatTow> rows = chain(1, 5);
  const double vals[5] = {30, 10, 50, 20, 40};
  for (int i = 0; i < 5; ++i) {
    // Each key takes the same five values shifted by a different step, so sorting by the wrong
    // column gives another order. Keys 2 and 7 share a shift and therefore an order. For key 2 the
    // rows hold 10, 50, 20, 40, 30, which sorts to 1, 3, 5, 4, 2.
    const double v = vals[(i + 1) % 5];
    rows[i].KolObsh = money(v);
    rows[i].Period = static_cast<std::int16_t>(vals[(i + 2) % 5]);
    // The values are added as days, which carries 40 and 50 into February: 10-02-24 and 20-02-24.
    // Sorting the dates by their shown text would put 10-02-24 before 11-01-24 and fail.
    rows[i].DataPosl = base::dateSerial(2024, 1, 1) + vals[(i + 3) % 5];
    rows[i].DataZak = base::dateSerial(2024, 1, 1) + vals[(i + 4) % 5];
    rows[i].ZenZak = money(vals[i]);
    rows[i].KolZak = money(vals[(i + 1) % 5] / 10);
  }
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
  setHead(1, 1);
  struct Case {
    int key;
    std::vector<std::string> up;  // the rows (Nom) in ascending order
  };
  const std::vector<Case> cases = {
      {0, {"1", "2", "3", "4", "5"}},  // chain order
      {1, {"2", "4", "5", "1", "3"}},  // Астра, Береза, Вяз, Дуб, Ель
      {2, {"1", "3", "5", "4", "2"}},  // 10 20 30 40 50 from vals[(i + 1) % 5]
      {3, {"5", "2", "4", "3", "1"}},
      {4, {"4", "1", "3", "2", "5"}},
      {5, {"3", "5", "2", "1", "4"}},
      {6, {"2", "4", "1", "5", "3"}},
      {7, {"1", "3", "5", "4", "2"}},
  };
  for (const Case& c : cases)
    for (bool down : {false, true}) {
      SCOPED_TRACE(std::to_string(c.key) + (down ? " down" : " up"));
      open(23, 1, [&](FrmZakaz& f, User& u) {
        u.click(f.cmdSort);
        u.click(f.optSort[c.key]);
        if (down) u.click(f.chkSort);
        u.click(f.cmdSortNac);
        EXPECT_FALSE(f.panSort.visible());
        std::vector<std::string> want = c.up;
        // Reversing is enough for the descending order because no key has equal values; with ties
        // the expected order would need its own list.
        if (down) std::reverse(want.begin(), want.end());
        EXPECT_EQ(gridCol(f.GridStat, 0), want);
        // Column 1 is the position on the screen, numbered anew after sorting, while column 0
        // stays with the record.
        EXPECT_EQ(gridCol(f.GridStat, 1), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
      });
    }
  // An option left with "Отказаться" changes nothing now, but the next load sorts by it.
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.cmdSort);
    u.click(f.optSort[2]);
    u.click(f.cmdClosePanSort);
    EXPECT_EQ(gridCol(f.GridStat, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Choosing the party again reloads the statistics, and the option left set then applies. The
    // table is indexed by key, so cases[2] is the order for key 2.
    u.select(f.cboPost, 0);
    EXPECT_EQ(gridCol(f.GridStat, 0), cases[2].up);
  });
}

TEST_F(StatTest, DeletingAGoodsFromTheChain) {
  struct Case {
    const char* name;
    int rows;
    int row;              // grid row double-clicked
    double kolZak;        // on order in the statistics row of goods 1
    const char* refusal;  // the refusal shown, or null
    bool confirm = true;
    bool lockHeld = false;
    // Runs once the window has read its rows and before the double click, so the deletion starts
    // from what is by then old data.
    std::function<void(WindowTest&)> worker;  // what another workstation does meanwhile
    std::int32_t head = 0;                    // the stored head after
    std::vector<std::int32_t> chainAfter;     // the goods left in the window's list
  };
  const std::vector<Case> cases = {
      {"on order in the order shown", 3, 1, 5, "Этот товар есть в заказе!", true, false, {}, 1, {1, 2, 3}},
      {"more on order than the order shown", 3, 1, 7, nullptr, true, false, {}, 2, {2, 3}},
      {"a middle row", 3, 2, 0, nullptr, true, false, {}, 1, {1, 3}},
      {"the only row", 1, 1, 0, nullptr, true, false, {}, 0, {}},
      {"answered No", 3, 2, 0, nullptr, false, false, {}, 1, {1, 2, 3}},
      {"lock cancelled", 3, 2, 0, nullptr, true, true, {}, 1, {1, 2, 3}},
      {"a saldo posted meanwhile stays", 3, 1, 0, nullptr, true, false,
       [](WindowTest& t) {
         // Removing the first row moves the head in the same party record that holds the saldo.
         // The 500 must survive, so the deletion may not write back the record as the window first
         // read it.
         t.clients[0].Saldo = fixtures::money(500);
         t.putParties();
       },
       2, {2, 3}},
      {"the row freed and reused meanwhile", 3, 2, 0,
       "Тем временем на другом рабочем месте изменено или удалено: строка статистики товара «Чай Черный». Здесь "
       "ничего не записано: откройте снова и повторите изменение.",
       true, false,
       [](WindowTest& t) {
         std::vector<rec::StatTow> r = t.db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
         r[1].Tow = 3;
         t.db.put<rec::StatTow>("\\Stat\\KliSta2.dat", r);
       },
       1, {1, 3, 3}},
      {"the row deleted meanwhile", 3, 2, 0,
       "Тем временем на другом рабочем месте изменено или удалено: строка статистики товара «Чай Черный». Здесь "
       "ничего не записано: откройте снова и повторите изменение.",
       true, false,
       [](WindowTest& t) {
         std::vector<rec::StatTow> r = t.db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
         r[0].Next = 3;
         r[2].Prev = 1;
         // The record is blanked in place and keeps its number, since the links of the others are
         // record numbers; erasing it would shift record 3.
         r[1] = rec::StatTow{};
         r[1].Nom = 2;
         t.db.put<rec::StatTow>("\\Stat\\KliSta2.dat", r);
       },
       1, {1, 3}},
      // More of it ordered meanwhile: the deletion would throw that away unseen.
      {"more on order meanwhile", 3, 2, 0,
       "Тем временем на другом рабочем месте изменено или удалено: строка статистики товара «Чай Черный». Здесь "
       "ничего не записано: откройте снова и повторите изменение.",
       true, false,
       [](WindowTest& t) {
         std::vector<rec::StatTow> r = t.db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
         r[1].KolZak = fixtures::money(4);
         t.db.put<rec::StatTow>("\\Stat\\KliSta2.dat", r);
       },
       1, {1, 2, 3}},
      // The row after it, whose link the deletion writes, put under the same number.
      {"the next row replaced meanwhile", 3, 2, 0,
       "Тем временем на другом рабочем месте изменено или удалено: строка статистики товара «Чай Белый». Здесь "
       "ничего не записано: откройте снова и повторите изменение.",
       true, false,
       [](WindowTest& t) {
         std::vector<rec::StatTow> r = t.db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
         r[2].Tow = 1;
         t.db.put<rec::StatTow>("\\Stat\\KliSta2.dat", r);
       },
       1, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The saldo case leaves 500 in this shared vector; without the reset it could carry into the
    // cases after it.
    clients[0].Saldo = money(0);
    std::vector<rec::StatTow> rows = chain(1, c.rows);
    rows[0].KolZak = money(c.kolZak);
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
    setHead(1, 1);
    // Order 1 holds 5 of goods 1. A statistics row with 5 on order is refused before the question,
    // while one with 7 gets the question and is deleted.
    putOrders(true, {header(1, 1, 50)}, {line(1, 1, 1, 5, 10)});
    const std::string before = statBytes();
    open(23, 1, [&](FrmZakaz& f, User& u) {
      if (c.worker) c.worker(*this);
      if (c.refusal && std::string(c.refusal) == "Этот товар есть в заказе!") {
        s.onMsgBox(textIs(c.refusal) && titleIs("Удаление из статистики"), ui::MsgResult::Ok);
        u.gridDblClick(f.GridStat, c.row, 2);
      } else {
        s.onMsgBox(textIs("Удалить товар из файла статистики?") && titleIs("Удаление"),
                   c.confirm ? ui::MsgResult::Yes : ui::MsgResult::No);
        // This box comes after the Yes, so it is scripted second; the refusal in the branch above
        // comes instead of the question.
        if (c.refusal) s.onMsgBox(textHas(c.refusal), ui::MsgResult::Ok);
        if (c.lockHeld) {
          fs::ExclusiveLock holder;
          // The holder must stay in this block with the double click, so the lock is still held
          // when the deletion asks for it. A failed assertion leaves only the lambda, and the
          // checks after open still run.
          ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
          s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
          u.gridDblClick(f.GridStat, c.row, 2);
        } else {
          u.gridDblClick(f.GridStat, c.row, 2);
        }
      }
      std::vector<std::int32_t> left;
      // The window's list counts from 1 to StatCount, so index 0 is not a row.
      for (std::int32_t i = 1; i <= f.StatCount; ++i) left.push_back(f.StatRows[static_cast<std::size_t>(i)].Tow);
      EXPECT_EQ(left, c.chainAfter);
      EXPECT_EQ(f.Clients[1].StatHead, c.head);
      if (c.chainAfter.empty()) {
        EXPECT_EQ(gridRow(f.GridStat, 1), std::vector<std::string>(9, " "));
      }
    });
    EXPECT_EQ(storedHead(1), c.head);
    // The saldo case is the one with a worker and no refusal, which this condition relies on. A
    // new case of that shape would also be expected to end with 500.
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, c.worker && !c.refusal ? money(500) : money(0));
    // Judged by the shorter list, so it also holds where the other workstation removed the row.
    const bool deleted = c.chainAfter.size() < static_cast<std::size_t>(c.rows);
    // A worker writes the file after the snapshot was taken, so its bytes differ even when the
    // window wrote nothing.
    if (!deleted && !c.worker) {
      EXPECT_EQ(statBytes(), before) << "the statistics were written";
    }
    if (deleted) {
      // A deleted row stays in the file as a free record with goods 0. Grid row and record number
      // agree here because the list is in chain order.
      EXPECT_EQ(stat()[static_cast<std::size_t>(c.row - 1)].Tow, 0);
    }
  }
}

}  // namespace
}  // namespace orders_test
