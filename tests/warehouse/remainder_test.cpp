// The last ten-thousandths of a batch: two notes that share a batch both post, the one
// that holds the last 0.0005 included; the supplier return takes no remainder below
// 0.001.
#include <functional>

#include "core/connect.h"
#include "core/lock.h"
#include "core/records/dispatch07.h"
#include "core/reserve.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/post_oper.h"
#include "warehouse/post_wozw.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {
namespace {

class SharedBatchTest : public WarehouseTest {
 protected:
  enum class Kind { WriteOff, Transfer, Return };

  // Posts q of batch 1 (goods 1, supplier 1, warehouse 1) that the note reserved, as
  // the window hands it over; answers whether it was posted.
  bool post(Kind kind, double q) {
    const rec::Partija p = stock(1);
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    std::optional<core::Notice> notice;
    if (kind == Kind::Return) {
      warehouse::WozwDoc d;
      d.skl = 1;
      d.post = 1;
      d.postNaz = "Поставщик-1";
      rec::NaklSod l;
      l.NomDok = l.Part = 1;
      l.Post = p.Post;
      l.Tow = p.Tow;
      l.ZenPost = l.ZenPrix = p.ZenPrix;
      l.ZenOtp = l.ZenSkl = p.ZenOtp;
      l.Kol = money(q);
      d.lines = {l};
      const warehouse::WozwOutcome r = warehouse::PostWozw(lock, d);
      notice = r.notice;
    } else {
      warehouse::OperDoc d;
      d.skl = 1;
      warehouse::StrOper s;
      s.reserved = money(q);
      if (kind == Kind::WriteOff) {
        d.oper = 22;
        s.spis.NomDok = 1;
        s.spis.Tow = p.Tow;
        s.spis.Post = p.Post;
        s.spis.ZenPrix = p.ZenPrix;
        s.spis.ZenOtp = s.spis.ZenSkl = p.ZenOtp;
        s.spis.Kol = money(q);
      } else {
        d.oper = 20;
        d.sklNazn = 2;
        s.akt.NomAkt = 1;
        s.akt.VidAkt = 3;
        s.akt.Tow = p.Tow;
        s.akt.Post = p.Post;
        s.akt.Skl = 1;
        s.akt.Skl2 = 2;
        s.akt.ZenStar = p.ZenPrix;
        s.akt.ZenNow = p.ZenOtp;
        s.akt.Kol = money(q);
      }
      d.lines = {s};
      const warehouse::OperOutcome r = warehouse::PostOperation(lock, d);
      notice = r.notice;
    }
    if (notice) ADD_FAILURE() << notice->text;
    return !notice;
  }
};

// Batch 1 holds 10: note B reserves 9.9995, note A is offered the 0.0005 left and takes
// it. B posts first and leaves the 0.0005 A holds; then A posts it.
TEST_F(SharedBatchTest, TwoNotesSharingABatchBothPost) {
  struct Case {
    const char* what;
    Kind b, a;
    std::int16_t sklAfter;    // where batch 1 is once both posted
    double ostatokAfter;      // what is left of it
    std::size_t archived;     // sales archive rows
  };
  const std::vector<Case> cases = {
      {"two write-offs", Kind::WriteOff, Kind::WriteOff, 1, 0, 1},
      {"a transfer of part, then a write-off of the rest", Kind::Transfer, Kind::WriteOff, 1, 0, 1},
      {"a supplier return, then a transfer of the rest", Kind::Return, Kind::Transfer, 2, 0.0005, 0},
      {"a write-off, then a supplier return of the rest", Kind::WriteOff, Kind::Return, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const core::BatchRef ref{1, 1, 1, std::nullopt};
    ASSERT_EQ(core::reserveBatch(ref, money(9.9995), {}).what, core::Reserved::Done);
    const core::ReserveResult a = core::reserveBatch(ref, money(1), [](Cy free) { return free == money(0.0005); });
    ASSERT_EQ(a.what, core::Reserved::Partial);
    ASSERT_EQ(a.quantity, money(0.0005));

    ASSERT_TRUE(post(c.b, 9.9995));
    EXPECT_EQ(stock(1).Ostatok, money(0.0005)) << "the remainder A holds stays";
    EXPECT_EQ(stock(1).Rezerv, money(0.0005));
    ASSERT_TRUE(post(c.a, 0.0005));
    EXPECT_EQ(stock(1).Ostatok, money(c.ostatokAfter));
    EXPECT_EQ(stock(1).Rezerv, Cy{});
    EXPECT_EQ(stock(1).Skl, c.sklAfter);
    EXPECT_EQ(db.get<rec::ArhProd>("032024\\Skl2.Arh").size(), c.archived);
  }
}

// Another workstation reserves all but 0.0005 of batch 1 while the quantity dialog is
// open: under the lock the return finds less than 0.001 free, beeps and reserves
// nothing; no question offers the 0.0005.
TEST_F(SharedBatchTest, TheSupplierReturnTakesNoRemainderBelowTheLeastQuantity) {
  core::g().TekOper = 13;
  warehouse::wozwSlots() = {1, 1};
  ui::unload<warehouse::WozwPost>();
  h.showModal<warehouse::WozwPost>([&](warehouse::WozwPost& f, User&) {
    h.onModal<core::FrmWwod1>([&](core::FrmWwod1& d, User& du) {
      auto b = stock();
      b[0].Rezerv = money(9.9995);
      putStock(b);
      du.key(d.Text1, ui::Key::Delete);
      du.type(d.Text1, "1");
      du.click(d.Command1);
    });
    for (int i = 0; i < f.List1.listCount(); ++i)
      if (f.List1.itemData(i) == 1) u.select(f.List1, i);
    const std::size_t boxes = h.journal().messages.size();
    const int beeps0 = beeps();
    u.dblClick(f.List1);
    EXPECT_EQ(beeps(), beeps0 + 1);
    EXPECT_EQ(h.journal().messages.size(), boxes) << "no question";
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_FALSE(f.cmdEnd.enabled());
    EXPECT_EQ(stock(1).Rezerv, money(9.9995));
    EXPECT_TRUE(wrem().empty());
    u.click(f.cmdClose);
  });
  ui::unload<warehouse::WozwPost>();
}

}  // namespace
}  // namespace warehouse_test
