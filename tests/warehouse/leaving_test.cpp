// Every way out of the transfer, revaluation, write-off and supplier-return windows
// settles the workstation's reservation journal: leaving with a line, leaving after the
// last line was deleted, the close box (the operations window's close by the window
// manager, with lines too), a line refused after its
// reservation, an empty window whose journal still names a batch taken over by another,
// and the posting. The next start then says nothing, gives nothing back,
// and every batch holds what the committed documents hold.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/connect.h"
#include "platform/ui/input.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {
namespace leaving {
namespace {

using warehouse::WozwPost;

// One window driven alike: a batch's line taken (`during` runs while the quantity dialog
// is open, before "Ok"), the first line deleted, "Отказаться", the close box and
// "Закончить".
struct Driven {
  std::function<void(int b, const std::string& qty, const std::function<void()>& during)> take;
  std::function<int()> lines;
  std::function<void()> deleteFirst;
  std::function<void()> cancel;
  std::function<void()> closeBox;
  std::function<void()> finish;
};

struct Win {
  const char* name;
  std::int16_t oper;  // 20, 21, 22 or 13 (the supplier return)
};
const Win kWindows[] = {{"transfer", 20}, {"revaluation", 21}, {"write-off", 22}, {"supplier return", 13}};

class LeavingTest : public WarehouseTest {
 protected:
  // Warehouse 1, supplier 1: batch 1 (goods 1, 10 left, 1 of it reserved by another
  // document), batch 2 (goods 2, 1 left at 500 000 000 000 000.00: a line of it fills
  // half the money range) and batch 3 (goods 2, 1 left at 10.00).
  static std::vector<rec::Partija> stockOfTheCases() {
    rec::Partija b1 = batch(1, 1, 10);
    b1.Rezerv = money(1);
    return {b1, big(2), batch(3, 2, 1, 10)};
  }
  static rec::Partija big(std::int16_t kod) {
    rec::Partija p = batch(kod, 2, 1, 10);
    p.ZenPrix = p.ZenOtp = money(500000000000000.0);
    p.ZenOtpWal = 250000000000000.f;
    p.KolPrix = money(1);
    return p;
  }

  // The quantity dialog: `during` runs, then `qty` is typed over the default and "Ok"
  // pressed.
  void quantity(const std::string& qty, const std::function<void()>& during) {
    h.onModal<core::FrmWwod1>([qty, during](core::FrmWwod1& f, User& u) {
      if (during) during();
      u.key(f.Text1, ui::Key::Delete);
      u.type(f.Text1, qty);
      u.click(f.Command1);
    });
  }

  void run(const Win& w, const std::function<void(Driven&)>& script) {
    if (w.oper == 13) {
      core::g().TekOper = 13;
      warehouse::wozwSlots() = {1, 1};
      ui::unload<WozwPost>();
      h.showModal<WozwPost>([&](WozwPost& f, User&) {
        Driven d;
        d.take = [&](int b, const std::string& qty, const std::function<void()>& during) {
          for (int i = 0; i < f.List1.listCount(); ++i)
            if (f.List1.itemData(i) == b) u.select(f.List1, i);
          quantity(qty, during);
          u.dblClick(f.List1);
        };
        d.lines = [&] { return f.KolStr(); };
        d.deleteFirst = [&] {
          h.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
          u.gridDblClick(f.Grid, 1, 1);
        };
        d.cancel = [&] {
          if (f.KolStr() > 0) h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
          u.click(f.cmdClose);
        };
        d.closeBox = [&] { u.closeBox(f); };
        d.finish = [&] {
          h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
          u.click(f.cmdEnd);
        };
        script(d);
      });
      ui::unload<WozwPost>();
      return;
    }
    open(w.oper, [&](Pereocen& f) {
      Driven d;
      d.take = [&, oper = w.oper](int b, const std::string& qty, const std::function<void()>& during) {
        if (oper == 21) wwod("1");  // the new sale price
        quantity(qty, during);
        enter(f, b);
      };
      d.lines = [&] { return f.KolStr(); };
      d.deleteFirst = [&] {
        h.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
        u.gridDblClick(f.Grid, 1, 1);
      };
      d.cancel = [&] { leave(f); };
      // The window shows no close box: the window manager's close (Alt+F4) reaches it so.
      d.closeBox = [&] {
        if (f.KolStr() > 0) h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
        ui::input::closeBox(f);
      };
      d.finish = [&] {
        h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
        u.click(f.cmdEnd);
      };
      script(d);
    });
  }

  // The counts of committed journal rows in the database folder.
  std::vector<std::string> counts() const {
    std::vector<std::string> out;
    if (!std::filesystem::is_directory(db.path("Rezerv"))) return out;
    for (const auto& e : std::filesystem::directory_iterator(db.path("Rezerv"))) out.push_back(e.path().filename());
    return out;
  }
};

struct WayOut {
  const char* name;
  bool closeBoxWithLines;  // the supplier return refuses its close box while it has lines
  std::function<void(Driven&)> run;
};

TEST_F(LeavingTest, EveryWayOutOfEachWindowLeavesNoJournalAndTheNextStartSaysNothing) {
  const std::vector<WayOut> ways = {
      {"\"Отказаться\" with a line", false,
       [](Driven& d) {
         d.take(1, "2", {});
         ASSERT_EQ(d.lines(), 1);
         d.cancel();
       }},
      {"the last line deleted, then \"Отказаться\"", false,
       [](Driven& d) {
         d.take(1, "2", {});
         d.deleteFirst();
         ASSERT_EQ(d.lines(), 0);
         d.cancel();
       }},
      {"the close box with a line", true,
       [](Driven& d) {
         d.take(1, "2", {});
         d.closeBox();
       }},
      {"the last line deleted, then the close box", false,
       [](Driven& d) {
         d.take(1, "2", {});
         d.deleteFirst();
         ASSERT_EQ(d.lines(), 0);
         d.closeBox();
       }},
      // Batch 3 becomes as dear as batch 2 while its quantity is asked: reserved under the
      // lock, its line would take the document's sums out of the range, and it is given
      // back and refused.
      {"a line refused after its reservation, the other deleted, then \"Отказаться\"", false,
       [this](Driven& d) {
         d.take(2, "1", {});
         ASSERT_EQ(d.lines(), 1);
         h.onMsgBox(textHas("вышла бы за допустимые пределы. Строка не добавлена, товар не зарезервирован."),
                      ui::MsgResult::Ok);
         d.take(3, "1", [this] {
           auto s = stock();
           s[2] = big(3);
           putStock(s);
         });
         ASSERT_EQ(d.lines(), 1);
         EXPECT_EQ(stock(3).Rezerv, Cy{});
         d.deleteFirst();
         ASSERT_EQ(d.lines(), 0);
         d.cancel();
       }},
      {"a line refused after its reservation, then \"Отказаться\" with the other", false,
       [this](Driven& d) {
         d.take(2, "1", {});
         h.onMsgBox(textHas("вышла бы за допустимые пределы."), ui::MsgResult::Ok);
         d.take(3, "1", [this] {
           auto s = stock();
           s[2] = big(3);
           putStock(s);
         });
         ASSERT_EQ(d.lines(), 1);
         d.cancel();
       }},
      // The record of the line's batch taken by another batch meanwhile (another receipt,
      // nothing reserved): the deletion gives nothing back, the reservation went with its
      // batch, and the journal still names it until the empty window is left.
      {"the line's batch replaced in its record, the line deleted, then \"Отказаться\"", false,
       [this](Driven& d) {
         d.take(3, "1", {});
         ASSERT_EQ(stock(3).Rezerv, money(1));
         auto s = stock();
         s[2].NomDok = 4;
         s[2].Rezerv = Cy{};
         putStock(s);
         d.deleteFirst();
         ASSERT_EQ(d.lines(), 0);
         d.cancel();
       }},
      {"\"Закончить\": posted", false,
       [](Driven& d) {
         d.take(1, "2", {});
         d.finish();
       }},
  };
  for (const Win& w : kWindows) {
    for (const WayOut& way : ways) {
      if (way.closeBoxWithLines && w.oper == 13) continue;
      SCOPED_TRACE(std::string(w.name) + ": " + way.name);
      fresh();
      putStock(stockOfTheCases());
      bool closed = false;
      run(w, [&](Driven& d) {
        way.run(d);
        closed = true;
      });
      EXPECT_TRUE(closed);
      // No journal stays, neither in the program folder nor its count in the database's.
      EXPECT_FALSE(wremExists());
      EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
      EXPECT_TRUE(counts().empty());
      // What the committed documents hold: the other document's 1 of batch 1, nothing else.
      const std::vector<rec::Partija> left = stock();
      for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i].Rezerv, i == 0 ? money(1) : Cy{}) << "batch " << i + 1;
      // The next start: nothing told (an unscripted box fails), nothing given back.
      const auto before = db.snapshot();
      const std::size_t told = h.journal().messages.size();
      EXPECT_TRUE(core::RecoverReservations());
      EXPECT_EQ(h.journal().messages.size(), told);
      EXPECT_EQ(db.snapshot(), before);
      h.forgetScripts();
    }
  }
}

}  // namespace
}  // namespace leaving
}  // namespace warehouse_test
