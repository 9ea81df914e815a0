// The batch lists of the transfer, the revaluation, the write-off and the supplier return
// with a batch whose figures cannot be reckoned: left out and named once, the sound ones
// listed; one damaged after the list was read refused when taken, one damaged after its
// line was taken refused by the posting, and a line whose sums would leave the money
// range refused before anything is reserved. Nothing is written in any of these cases.
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "core/files.h"
#include "tests/fixtures/batch_damage.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {
namespace {

using warehouse::WozwPost;

// One of the four windows, driven alike: the batches it lists, a batch taken by its
// list line with the dialogs its user answers, its finish and its leaving.
struct Driven {
  std::function<std::set<int>()> listed;
  std::function<void(int b, const std::string& qty)> take;  // the dialogs answered, "Ok" pressed
  std::function<void()> pickOnly;  // choose batch 1 and press Enter: no dialog expected
  std::function<void(const ui::test::Match& told)> finish;  // its question answered, then `told`
  std::function<int()> lines;
  std::function<void()> leave;
  std::function<void(const ui::test::Match& told)> leaveTold;  // left with lines, then `told`
};

struct Win {
  const char* name;
  std::int16_t oper;  // 20, 21, 22 or 13 (the supplier return)
};
const Win kWindows[] = {{"transfer", 20}, {"revaluation", 21}, {"write-off", 22}, {"supplier return", 13}};

class DamagedBatchTest : public WarehouseTest {
 protected:
  // Warehouse 1, supplier 1: batch 1 (goods 1, 10 at 8.00/10.00), batch 2 (goods 2, 5 at
  // 8.00/12.00) and batch 3 (goods 1, 4 at 8.00/12.00).
  static std::vector<rec::Partija> sound() { return {batch(1, 1, 10), batch(2, 2, 5, 12), batch(3, 1, 4, 12)}; }

  // Opens the window and runs `script` with its driver inside.
  void run(const Win& w, const std::function<void(Driven&)>& script) {
    if (w.oper == 13) {
      openReturn([&](WozwPost& f) {
        Driven d;
        d.listed = [&] {
          std::set<int> out;
          for (int i = 0; i < f.List1.listCount(); ++i) out.insert(f.List1.itemData(i));
          return out;
        };
        const auto select = [&](int b) {
          for (int i = 0; i < f.List1.listCount(); ++i)
            if (f.List1.itemData(i) == b) return u.select(f.List1, i);
          ADD_FAILURE() << "batch " << b << " not listed";
        };
        d.take = [&, select](int b, const std::string& qty) {
          select(b);
          wwod(qty);
          u.dblClick(f.List1);
        };
        d.pickOnly = [&, select] {
          select(1);
          u.dblClick(f.List1);
        };
        d.finish = [&](const ui::test::Match& told) {
          h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
          h.onMsgBox(told, ui::MsgResult::Ok);
          u.click(f.cmdEnd);
        };
        d.lines = [&] { return f.KolStr(); };
        d.leave = [&] {
          if (f.KolStr() > 0) h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
          u.click(f.cmdClose);
        };
        d.leaveTold = [&](const ui::test::Match& told) {
          h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
          h.onMsgBox(told, ui::MsgResult::Ok);
          u.click(f.cmdClose);
        };
        script(d);
      });
      return;
    }
    open(w.oper, [&](Pereocen& f) {
      Driven d;
      d.listed = [&] { return WarehouseTest::listed(f); };
      d.take = [&, oper = w.oper](int b, const std::string& qty) {
        if (oper == 21) wwod("1");  // the new sale price
        wwod(qty);
        enter(f, b);
      };
      d.pickOnly = [&] { enter(f, 1); };
      d.finish = [&](const ui::test::Match& told) {
        h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
        h.onMsgBox(told, ui::MsgResult::Ok);
        u.click(f.cmdEnd);
      };
      d.lines = [&] { return f.KolStr(); };
      d.leave = [&] { leave(f); };
      d.leaveTold = [&](const ui::test::Match& told) {
        h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
        h.onMsgBox(told, ui::MsgResult::Ok);
        u.click(f.cmdClose);
      };
      script(d);
    });
  }

  std::string file() const { return "файла " + db.path("Sklad4.dat") + ": "; }
};

// A batch damaged in any figure the lists reckon is left out and named once; the sound
// ones are listed. Damaged after the list was read, choosing it beeps, drops its line and
// names it, and nothing is written: no reservation, no journal row.
TEST_F(DamagedBatchTest, EachListLeavesOutAndNamesADamagedBatchAndRefusesOneDamagedSince) {
  for (const Win& w : kWindows) {
    for (const fixtures::BatchDamage& dmg : fixtures::kBatchDamages) {
      SCOPED_TRACE(std::string(w.name) + ", " + dmg.name);
      fresh();
      auto b = sound();
      dmg.apply(b[1]);
      putStock(b);
      h.onMsgBox(textHas(file() + "партия 2 — ") && textHas("Она не показана в списке, остальные показаны.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      const std::size_t told = h.journal().messages.size();
      run(w, [&](Driven& d) {
        EXPECT_EQ(d.listed(), (std::set<int>{1, 3}));
        // Batch 1 damaged since the list was read: taken, it is refused and named.
        auto now = stock();
        dmg.apply(now[0]);
        putStock(now);
        const auto before = db.snapshot();
        // It was listed and chosen: not taken, no longer offered.
        h.onMsgBox(textHas(file() + "партия 1 — ") && textHas("запись повреждена. Она не взята и больше не предлагается."),
                   ui::MsgResult::Ok);
        const int beeps0 = beeps();
        d.pickOnly();
        EXPECT_EQ(beeps(), beeps0 + 1);
        EXPECT_EQ(d.listed(), (std::set<int>{3}));
        EXPECT_EQ(d.lines(), 0);
        EXPECT_EQ(db.snapshot(), before);
        EXPECT_FALSE(wremExists());
        d.leave();
      });
      // The list's warning and the refused batch's: nothing else.
      EXPECT_EQ(h.journal().messages.size(), told + 2);
      h.forgetScripts();
    }
  }
}

// A batch damaged after its line was taken, in each figure it is reckoned by (beyond
// the money range, or negative where it may not be: a transfer would write a journal
// entry and a new batch of the damaged price): the posting names it, told as it is
// damaged, and writes nothing.
TEST_F(DamagedBatchTest, APostingRefusesABatchDamagedAfterItsLineWasTaken) {
  for (const Win& w : kWindows) {
    for (const fixtures::BatchDamage& dmg : fixtures::kBatchDamages) {
      SCOPED_TRACE(std::string(w.name) + ", " + dmg.name);
      fresh();
      putStock(sound());
      run(w, [&](Driven& d) {
        d.take(3, "2");
        ASSERT_EQ(d.lines(), 1);
        const auto taken = stock();
        auto now = taken;
        dmg.apply(now[2]);
        putStock(now);
        const auto before = db.snapshot();
        const char* why = dmg.negative ? "в ней отрицательное число там, где его не может быть"
                                       : "они выходят за допустимые пределы";
        d.finish(textHas("Строка 1 (") && textHas(file() + "партия 3 — " + why + ", запись повреждена.") &&
                 textHas("не проведен"));
        EXPECT_EQ(db.snapshot(), before);
        EXPECT_EQ(d.lines(), 1);
        putStock(taken);  // mended, so that leaving gives its reservation back
        d.leave();
      });
      // The reservation was given back on leaving.
      EXPECT_EQ(stock(3).Rezerv, Cy{});
      h.forgetScripts();
    }
  }
}

// A batch damaged while the user answers the quantity question (after the window's
// first look at it): the reservation reads it again under the lock and refuses it. The
// batch leaves the list, named; no line, no reservation, no journal row, nothing written.
TEST_F(DamagedBatchTest, ABatchDamagedWhileItsQuantityIsAskedIsRefusedUnderTheLock) {
  for (const Win& w : kWindows) {
    for (const fixtures::BatchDamage& dmg : fixtures::kBatchDamages) {
      SCOPED_TRACE(std::string(w.name) + ", " + dmg.name);
      fresh();
      putStock(sound());
      run(w, [&](Driven& d) {
        if (w.oper == 21) wwod("1");  // the new sale price
        std::map<std::string, std::string> before;
        h.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& wu) {
          auto now = stock();
          dmg.apply(now[0]);
          putStock(now);
          before = db.snapshot();
          wu.key(f.Text1, ui::Key::Delete);
          wu.type(f.Text1, "2");
          wu.click(f.Command1);
        });
        h.onMsgBox(textHas(file() + "партия 1 — ") && textHas("запись повреждена. Она не взята и больше не предлагается."),
                   ui::MsgResult::Ok);
        const int beeps0 = beeps();
        d.pickOnly();
        EXPECT_EQ(beeps(), beeps0 + 1);
        EXPECT_EQ(d.listed(), (std::set<int>{2, 3}));
        EXPECT_EQ(d.lines(), 0);
        EXPECT_EQ(db.snapshot(), before);
        EXPECT_FALSE(wremExists());
        d.leave();
      });
      h.forgetScripts();
    }
  }
}

// Leaving a window one of whose batches got a damaged reserve after its line was taken:
// every other reservation is given back, the damaged batch is named and left as it is,
// the window closes and no journal of the reservations stays for the next start.
TEST_F(DamagedBatchTest, LeavingWithADamagedReserveGivesBackTheRestAndNamesTheBatch) {
  for (const Win& w : kWindows) {
    SCOPED_TRACE(w.name);
    fresh();
    putStock(sound());
    bool left = false;
    std::size_t told = 0;
    run(w, [&](Driven& d) {
      d.take(1, "2");
      d.take(3, "1");
      ASSERT_EQ(d.lines(), 2);
      auto now = stock();
      now[2].Rezerv = Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1);
      putStock(now);
      told = h.journal().messages.size();
      // A negative reserve is told as the hub tells it: a negative figure, not one out of range.
      d.leaveTold(textHas(file() + "партия 3 — в ней отрицательное число там, где его не может быть, запись "
                                   "повреждена. Резерв документа в ней не снят, остальные резервы документа сняты."));
      left = true;
    });
    EXPECT_TRUE(left);
    EXPECT_EQ(stock(1).Rezerv, Cy{});
    EXPECT_EQ(stock(3).Rezerv, Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1));
    EXPECT_FALSE(wremExists());
    // The question whether to leave, then the damaged batch: nothing else.
    EXPECT_EQ(h.journal().messages.size(), told + 2);
    h.forgetScripts();
  }
}

// Two sound batches whose sums each nearly fill the money range: the first is taken, the
// second is refused before anything is reserved, told why, and nothing is written.
TEST_F(DamagedBatchTest, ALineWhoseSumsWouldLeaveTheRangeIsRefusedBeforeItIsReserved) {
  const auto big = [](std::int16_t kod) {
    rec::Partija p = batch(kod, 2, 1, 10);
    p.ZenPrix = p.ZenOtp = money(500000000000000.0);
    p.ZenOtpWal = 250000000000000.f;
    p.KolPrix = money(1);
    return p;
  };
  for (const Win& w : kWindows) {
    SCOPED_TRACE(w.name);
    fresh();
    putStock({batch(1, 1, 10), big(2), big(3)});
    run(w, [&](Driven& d) {
      EXPECT_EQ(d.listed(), (std::set<int>{1, 2, 3}));
      d.take(2, "1");
      ASSERT_EQ(d.lines(), 1);
      EXPECT_EQ(stock(2).Rezerv, money(1));
      const auto before = db.snapshot();
      const int beeps0 = beeps();
      h.onMsgBox(textHas("вышла бы за допустимые пределы. Строка не добавлена, товар не зарезервирован."),
                 ui::MsgResult::Ok);
      d.take(3, "1");
      EXPECT_EQ(beeps(), beeps0 + 1);
      EXPECT_EQ(d.lines(), 1);
      EXPECT_EQ(db.snapshot(), before);
      EXPECT_EQ(stock(3).Rezerv, Cy{});
      d.leave();
    });
    EXPECT_EQ(stock(2).Rezerv, Cy{});
    h.forgetScripts();
  }
}

// A new price that would leave the revalued batch with figures the lists cannot reckon
// (its markup over a purchase price of 0.01) is refused before anything is reserved.
TEST_F(DamagedBatchTest, ARevaluationToAPriceTheBatchCannotHoldIsRefusedBeforeItIsReserved) {
  rec::Partija cheap = batch(1, 1, 10);
  cheap.ZenPrix = money(0.01);
  putStock({cheap});
  open(21, [&](Pereocen& f) {
    const auto before = db.snapshot();
    h.onMsgBox(textIs("Новая цена, сумма строки или сумма операции вышла бы за допустимые пределы. Строка не "
                      "добавлена, товар не зарезервирован.") &&
                   ui::test::titleIs("Операции на складах"),
               ui::MsgResult::Ok);
    wwod("999999999999");
    wwod("1");
    enter(f, 1);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_EQ(db.snapshot(), before);
    // A price the batch can hold is taken.
    wwod("20");
    wwod("1");
    enter(f, 1);
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(stock(1).Rezerv, money(1));
    leave(f);
  });
}

}  // namespace
}  // namespace warehouse_test
