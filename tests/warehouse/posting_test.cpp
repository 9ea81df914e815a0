/*
 * Posts transfers (operation 20), revaluations (21) and write-offs (22), then compares the
 * database files with what the posting should have left there. Tests of the first fixture go
 * through the window: open() runs a script in which line() takes and reserves batches and a click
 * on cmdEnd posts them, with the answers to message boxes scripted beforehand. Refusal tests
 * change the files after the lines are taken and take a snapshot after that change, so a
 * difference found later can come only from the posting. The fixture at the end skips the window
 * and hands PostOperation a document built by hand, under a lock.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "core/as_read.h"
#include "core/records/dispatch07.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/parties04.h"
#include "platform/base/error.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/post_oper.h"

namespace warehouse_test {
namespace {

class WarehousePostingTest : public WarehouseTest {
 protected:
  // The folder is fixed, so rows are found here only while the fixture's working date leads the
  // posting to 032024.
  template <class T>
  std::vector<T> month(const char* name) const {
    return db.get<T>(std::string("032024\\") + name);
  }
  // Raw bytes rather than decoded records, so a file meant to stay untouched is compared whole.
  std::string bytes(const std::string& name) const { return fixtures::Db::readBytes(db.path(name)); }
  // Enters quantity `q` of batch `b` (and the new price of a revaluation).
  void line(Pereocen& f, int b, const std::string& q, const std::string& price = {}) {
    // enter() opens the dialogs, so their answers must be scripted before it, in the order asked:
    // the new price first, then the quantity. Only a revaluation asks a price; for other
    // operations `price` is ignored, which lets one call serve all three.
    if (f.TekOper == 21) wwod(price);
    wwod(q);
    if (f.TekOper != 21) {
      // A quantity above the free one is cut after a question; none is asked here.
    }
    enter(f, b);
  }
  void saveYes(Pereocen& f) {
    // The question opens inside the click, so its answer has to be waiting already.
    h.onMsgBox(textHas("Записать результаты ?") && ui::test::titleIs("Операции на складах"), ui::MsgResult::Yes);
    u.click(f.cmdEnd);
  }
  // Forty batches: 1 (goods 1, 10 at 10.00) and 2 (goods 2, 5 at 12.00) in warehouse 1,
  // record 6 with 0.0004 left that a note holds, record 7 with `left7` left when given
  // (else 1), the rest in warehouse 3.
  void fortyBatches(std::optional<double> left7) {
    std::vector<rec::Partija> b;
    // The fillers hold 1 each in warehouse 3, so none is an empty record a split could take and
    // none belongs to the source warehouse. With `left7` absent record 7 stays such a filler, and
    // a split has to append record 41.
    for (int k = 1; k <= 40; ++k) b.push_back(batch(static_cast<std::int16_t>(k), 5, 1, 10, 1, 3));
    b[0] = batch(1, 1, 10);
    b[1] = batch(2, 2, 5, 12, 2);
    b[5] = batch(6, 5, 0.0004, 10, 1, 3);
    b[5].Rezerv = money(0.0004);
    if (left7) b[6] = batch(7, 5, *left7, 10, 1, 3);
    putStock(b);
  }
};

TEST_F(WarehousePostingTest, TransferInPlaceAndSplitIntoTheFirstFreeRecord) {
  struct Case {
    const char* name;
    std::optional<double> left7;
    std::int64_t slot;  // the record the split takes
  } cases[] = {
      {"record 7 empty", 0, 7},
      {"no empty record", std::nullopt, 41},
      // Damaged: kept as it is, for the lists to name.
      {"record 7 with a negative remainder", -1, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, with no fresh() between them. Rows of the previous case would
    // otherwise add to the counts asserted below: three act headers, two lines, one journal entry.
    fixtures::Db::remove(db.path("032024\\Akt2.Sha"));
    fixtures::Db::remove(db.path("032024\\Akt3.Sod"));
    fixtures::Db::remove(db.path("032024\\Vurn.vur"));
    db.put("032024\\Akt2.Sha", std::vector<rec::AktSha>(2));  // two acts this month
    fortyBatches(c.left7);
    // Taken before the posting and compared at the end: a transfer between warehouses changes
    // neither the turnover nor the goods file.
    const std::string dwig = bytes("032024\\Dwig.dwg"), towar = bytes("Towar6.24");
    open(20, [&](Pereocen& f) {
      line(f, 1, "10");
      line(f, 2, "3");
      // 10×10.00 + 3×12.00, at sale prices.
      EXPECT_EQ(f.SumOper, money(136));
      saveYes(f);
      EXPECT_FALSE(f.isShown());
    });
    const std::int64_t slot = c.slot;
    const auto sk = stock();
    // Taking record 7 leaves the file at 40 records; appending record 41 makes it 41. Hence the
    // larger of 40 and the slot.
    ASSERT_EQ(sk.size(), static_cast<std::size_t>(std::max<std::int64_t>(40, slot)));
    if (c.left7 && *c.left7 < 0) {
      EXPECT_EQ(sk[6].Ostatok, money(*c.left7));
    }
    const rec::Partija& b1 = sk[0];
    EXPECT_EQ(b1.Kod, 1);
    EXPECT_EQ(b1.Skl, 2);
    EXPECT_EQ(b1.Ostatok, money(10));
    EXPECT_EQ(b1.Rezerv, Cy{});
    const rec::Partija& b2 = sk[1];
    EXPECT_EQ(b2.Skl, 1);
    EXPECT_EQ(b2.KolPrix, money(4));
    EXPECT_EQ(b2.Ostatok, money(2));
    EXPECT_EQ(b2.Rezerv, Cy{});
    const rec::Partija& n = sk[static_cast<std::size_t>(slot - 1)];
    // The expected record is batch 2 as it was before the posting, with just the fields a split
    // sets: its own number, the target warehouse, the quantity 3, and zero in SumOtp and
    // NacenReal. Comparing encoded bytes checks the remaining fields too, without listing them.
    rec::Partija want = batch(2, 2, 5, 12, 2);
    want.Kod = static_cast<std::int16_t>(slot);
    want.Skl = 2;
    want.KolPrix = want.Ostatok = money(3);
    want.SumOtp = want.NacenReal = Cy{};
    std::array<std::uint8_t, rec::Partija::kSize> wantBytes{}, gotBytes{};
    want.encode(wantBytes.data());
    n.encode(gotBytes.data());
    EXPECT_EQ(gotBytes, wantBytes) << "every other field copied from batch 2";
    EXPECT_EQ(sk[5].Ostatok, money(0.0004));  // small but held by a note: not reused
    const auto sha = month<rec::AktSha>("Akt2.Sha");
    ASSERT_EQ(sha.size(), 3u);
    EXPECT_EQ(sha[2].Nom, 3);
    EXPECT_EQ(sha[2].Kontr, 1);
    EXPECT_EQ(sha[2].NomDok, 3.0f);
    EXPECT_EQ(sha[2].Sum, money(136));
    EXPECT_EQ(sha[2].Txt, "с 1 на 2");
    EXPECT_EQ(sha[2].Data, workDate());
    const auto sod = month<rec::AktSod>("Akt3.Sod");
    ASSERT_EQ(sod.size(), 2u);
    for (const auto& l : sod) {
      EXPECT_EQ(l.NomAkt, 3);
      EXPECT_EQ(l.VidAkt, 3);
      EXPECT_EQ(l.Skl, 1);
      EXPECT_EQ(l.Skl2, 2);
    }
    EXPECT_EQ(sod[1].Kol, money(3));
    // In a transfer's line ZenNow is the sale price and ZenStar the purchase price, 8.00 for this
    // batch. In a revaluation's line ZenStar is instead the sale price before the change.
    EXPECT_EQ(sod[1].ZenNow, money(12));
    EXPECT_EQ(sod[1].ZenStar, money(8));
    const auto v = month<rec::VurnOper>("Vurn.vur");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Nom, 3);
    EXPECT_EQ(v[0].Oper, 20);
    // Both accounts are zero because a transfer has no correspondence; this agrees with the
    // unchanged Dwig.dwg below.
    EXPECT_EQ(v[0].Dt, 0);
    EXPECT_EQ(v[0].Kt, 0);
    EXPECT_EQ(v[0].Sum, money(136));
    EXPECT_EQ(v[0].Sod, "С 1 на 2 склад");
    EXPECT_EQ(v[0].Polz, 3);
    EXPECT_EQ(bytes("032024\\Dwig.dwg"), dwig);
    EXPECT_EQ(bytes("Towar6.24"), towar);
    EXPECT_FALSE(wremExists());
  }
}

// The sum is the price change times the quantity, over all lines. Markup: (12−10)×10 + (15−12)×3 =
// 29. Exactly zero: (12−10)×2 + (10−12)×2 = 0, batch 10 being at 12.00. Markdown: (9−10)×10 = −10.
// Zero counts as a markdown, so only a sum above zero gives "Дооценка" and the pair 41/42.
TEST_F(WarehousePostingTest, Revaluations) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, std::string, std::string>> lines;  // batch, price, quantity
    Cy sum;
    std::string txt;
    std::int16_t dt, kt;
  } cases[] = {
      {"markup", {{1, "12", "10"}, {2, "15", "3"}}, money(29), "Дооценка", 41, 42},
      {"exactly zero", {{1, "12", "2"}, {10, "10", "2"}}, Cy{}, "Уценка", 42, 41},
      {"markdown", {{1, "9", "10"}}, money(-10), "Уценка", 42, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string dwig = bytes("032024\\Dwig.dwg");
    open(21, [&](Pereocen& f) {
      for (const auto& [b, price, q] : c.lines) line(f, b, q, price);
      saveYes(f);
    });
    const auto sha = month<rec::AktSha>("Ocen2.Sha");
    ASSERT_EQ(sha.size(), 1u);
    EXPECT_EQ(sha[0].Kontr, 0);
    EXPECT_EQ(sha[0].NomDok, 0.0f);
    EXPECT_EQ(sha[0].Sum, c.sum);  // signed
    EXPECT_EQ(sha[0].Txt, c.txt);
    const auto v = month<rec::VurnOper>("Vurn.vur");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Oper, 21);
    EXPECT_EQ(v[0].Dt, c.dt);
    EXPECT_EQ(v[0].Kt, c.kt);
    // The act keeps the sign, while the journal and the turnover hold the amount without it; there
    // the direction is told by which account is debited.
    const Cy abs = c.sum.ticks < 0 ? -c.sum : c.sum;
    EXPECT_EQ(v[0].Sum, abs);
    const auto dw = month<rec::Oborot>("Dwig.dwg");
    // Row 0 holds the month's totals and row 5 the working day's; an entry has to reach both.
    for (std::size_t r : {std::size_t{0}, std::size_t{5}}) {
      // Cell 1 is the debit and cell 2 the credit. For a markup (41/42) the sum is expected in
      // Sch41[1] and Sch42[2]; for a markdown (42/41) in Sch41[2] and Sch42[1].
      EXPECT_EQ(dw[r].Sch41[c.dt == 41 ? 1 : 2], abs);
      EXPECT_EQ(dw[r].Sch42[c.dt == 42 ? 1 : 2], abs);
    }
    // Picks the markup case by its sum, because it alone has both kinds of line: all 10 of batch
    // 1, repriced in place, and 3 of the 5 in batch 2, split off.
    if (c.sum == money(29)) {
      EXPECT_EQ(stock(1).ZenOtp, money(12));
      // The price in conventional units follows the new price at the fixture's rate of 2: 12.00 /
      // 2 = 6, and 15.00 / 2 = 7.5 for the split below.
      EXPECT_EQ(stock(1).ZenOtpWal, 6.0f);
      EXPECT_EQ(db.get<rec::Towar>("Towar6.24")[0].ZenOtp, money(12));  // whole batch: the goods follows
      EXPECT_EQ(stock(2).ZenOtp, money(12));                             // split: the old batch keeps its price
      // The split reuses an empty record, so the file does not grow.
      ASSERT_EQ(stock().size(), 10u);
      const rec::Partija n = stock(4);  // the first exactly empty record takes the split
      EXPECT_EQ(n.Kod, 4);
      EXPECT_EQ(n.Tow, 2);
      EXPECT_EQ(n.ZenOtp, money(15));
      EXPECT_EQ(n.ZenOtpWal, 7.5f);
      EXPECT_EQ(n.Ostatok, money(3));
      EXPECT_EQ(db.get<rec::Towar>("Towar6.24")[1].ZenOtp, money(10));  // goods 2 unchanged
    }
  }
}

// The prices an act or a write-off note states are the batch's as the window read them when
// it took the line. A price another workstation set on the batch meanwhile (between the
// line's reservation and the posting) refuses the operation in the one wording: nothing is
// written, the other's price stays and the window keeps its lines. A remainder sold
// meanwhile is the posting's to reckon anew: the operation is posted, the sale kept.
TEST_F(WarehousePostingTest, APriceSetOnTheBatchMeanwhileRefusesTheOperation) {
  // The whole text is matched, not a part, because price changes in each kind of operation must be
  // told in the same words.
  const std::string told = "Тем временем на другом рабочем месте изменено или удалено: партия 1. "
                           "Здесь ничего не записано: откройте снова и повторите изменение.";
  struct Case {
    const char* what;
    std::int16_t oper;
    std::function<void(rec::Partija&)> change;
    bool refused;
  } cases[] = {
      {"revaluation, the sale price set to 12.00", 21,
       [](rec::Partija& p) {
         p.ZenOtp = money(12);
         p.ZenOtpWal = 6;
       },
       true},
      {"transfer, the sale price set to 12.00", 20, [](rec::Partija& p) { p.ZenOtp = money(12); }, true},
      {"transfer, the purchase price set to 9.00", 20, [](rec::Partija& p) { p.ZenPrix = money(9); }, true},
      {"write-off, the sale price set to 12.00", 22, [](rec::Partija& p) { p.ZenOtp = money(12); }, true},
      {"revaluation, 1 sold", 21,
       [](rec::Partija& p) {
         p.Ostatok = money(9);
         p.SumOtp += money(10);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    std::map<std::string, std::string> left;
    open(c.oper, [&](Pereocen& f) {
      // The price 15 is used by the revaluation only; line() drops it for the others.
      line(f, 1, "2", "15");
      ASSERT_EQ(f.KolStr(), 1);
      // The snapshot is taken inside the callback, after the other workstation's change. Taken
      // earlier, it would differ from the final state by that change, and the comparison could not
      // show that the posting itself wrote nothing.
      fixtures::Meanwhile other([&] {
        std::vector<rec::Partija> b = stock();
        c.change(b[0]);
        putStock(b);
        left = db.snapshot();
      });
      h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
      if (c.refused) h.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
      u.click(f.cmdEnd);
      // Without this a case could pass although the change was never made, above all the posted
      // one.
      EXPECT_TRUE(other.done());
      // What follows concerns a window that kept its lines; the posted case is checked after
      // open() returns.
      if (!c.refused) return;
      EXPECT_EQ(db.snapshot(), left);
      EXPECT_EQ(f.KolStr(), 1);
      leave(f);
    });
    if (c.refused) continue;
    // The act revalues from the price shown, which the batch still had.
    const auto sod = month<rec::AktSod>("Ocen3.Sod");
    ASSERT_EQ(sod.size(), 1u);
    EXPECT_EQ(sod[0].ZenStar, money(10));
    EXPECT_EQ(sod[0].ZenNow, money(15));
    // (15−10)×2: the 2 entered, not the remainder.
    EXPECT_EQ(month<rec::AktSha>("Ocen2.Sha").at(0).Sum, money(10));
    // 10, less 1 sold by the other workstation and 2 split off at the new price. A posting that
    // wrote back the remainder it knew from the window would give 8 and lose the sale.
    EXPECT_EQ(stock(1).Ostatok, money(7));
  }
}

TEST_F(WarehousePostingTest, WriteOff) {
  // Supplier 0 marks the batch as produced here, so the write-off has no supplier's card to charge
  // with it.
  rec::Partija prod = batch(10, 1, 4, 12, 0);  // own production
  std::vector<rec::Partija> b = stock();
  b[9] = prod;
  putStock(b);
  const auto dwigBefore = month<rec::Oborot>("Dwig.dwg");
  open(22, [&](Pereocen& f) {
    line(f, 1, "10");
    line(f, 2, "2");
    line(f, 10, "1");
    saveYes(f);
  });
  const auto sha = month<rec::NaklSha>("Rasx3.Sha");
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Vid, 3);
  EXPECT_EQ(sha[0].Kontr, 30002);
  EXPECT_EQ(sha[0].NomDokTxt, "1");
  EXPECT_EQ(sha[0].SumPost, Cy{});
  EXPECT_EQ(sha[0].SumSeb, money(104));  // 10×8 + 2×8 + 1×8
  EXPECT_EQ(sha[0].SumDok, money(136));  // 10×10 + 2×12 + 1×12
  EXPECT_EQ(sha[0].SumSkl, sha[0].SumDok);
  EXPECT_EQ(sha[0].Skl, 1);
  const auto sod = month<rec::NaklSod>("Rasx5.Sod");
  ASSERT_EQ(sod.size(), 3u);
  EXPECT_EQ(sod[0].NomDok, 1);
  EXPECT_EQ(sod[0].Part, 1);
  EXPECT_EQ(sod[1].Part, 2);
  EXPECT_EQ(sod[1].Stran, 7);
  EXPECT_EQ(sod[1].TamDekl, "10130000/010224/0001");
  EXPECT_EQ(sod[1].Kol, money(2));
  const auto v = month<rec::VurnOper>("Vurn.vur");
  // The write-off is booked in two entries: 104 at purchase prices (80/41) and the markup, 136−104
  // = 32 (42/41). Together they take the full 136 at sale prices off account 41.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(std::tie(v[0].Dt, v[0].Kt, v[0].Oper, v[0].Nom), std::make_tuple(std::int16_t{80}, std::int16_t{41}, std::int16_t{22}, std::int16_t{1}));
  EXPECT_EQ(v[0].Sum, money(104));
  EXPECT_EQ(v[0].Sod, "Списание товаров");
  EXPECT_EQ(std::tie(v[1].Dt, v[1].Kt), std::make_tuple(std::int16_t{42}, std::int16_t{41}));
  EXPECT_EQ(v[1].Sum, money(32));
  EXPECT_EQ(v[1].Sod, "Списание наценки");
  const auto dw = month<rec::Oborot>("Dwig.dwg");
  // Rows 0 and 5, the month and the working day, get both entries, so the credit of account 41 is
  // 104+32 = 136. The remaining rows must keep their raw bytes.
  for (std::size_t r = 0; r < dw.size(); ++r) {
    if (r == 0 || r == 5) {
      EXPECT_EQ(dw[r].Sch80[1], money(104));
      EXPECT_EQ(dw[r].Sch41[2], money(136));
      EXPECT_EQ(dw[r].Sch42[1], money(32));
    } else {
      EXPECT_EQ(dw[r].raw, dwigBefore[r].raw) << "row " << r;
    }
  }
  const auto post = db.get<rec::Kontragent>("Post2.24");
  // 10×8 for supplier 1 and 2×8 below for supplier 2. Their 96 is 8 short of the note's 104: that
  // 8 is the one piece of own production.
  EXPECT_EQ(post[0].SumProd, money(80));  // batch 1; the production batch changes no card
  EXPECT_EQ(post[1].SumProd, money(16));
  EXPECT_EQ(stock(1).Ostatok, Cy{});
  EXPECT_EQ(stock(1).Rezerv, Cy{});
  EXPECT_EQ(stock(1).DataOtp, workDate());
  EXPECT_EQ(stock(2).Ostatok, money(3));
  EXPECT_EQ(stock(10).Ostatok, money(3));
  EXPECT_EQ(month<rec::ArhProd>("Skl2.Arh").size(), 1u);  // only the emptied batch
  EXPECT_FALSE(wremExists());
}

// A remainder below the least quantity, offered when the rest was sold while the
// quantity was typed, is written off whole.
TEST_F(WarehousePostingTest, AWriteOffOfARemainderBelowTheLeastQuantityIsPosted) {
  putStock({batch(1, 1, 10)});
  open(22, [&](Pereocen& f) {
    // Scripted by hand instead of through line(), because the stock must change while the quantity
    // dialog is open: the window offered 10, and only 0.0005 is left when "Ok" is pressed.
    h.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
      rec::Partija p = stock(1);
      p.Ostatok = money(0.0005);
      db.put("Sklad4.dat", std::vector<rec::Partija>{p});
      // Clears the default quantity, so that the 4 is not added to its digits.
      uu.key(w.Text1, ui::Key::Delete);
      uu.type(w.Text1, "4");
      uu.click(w.Command1);
    });
    h.onMsgBox(ui::test::titleIs("Осталось только 0,0005") && textIs("Списать остаток?"), ui::MsgResult::Yes);
    enter(f, 1);
    ASSERT_EQ(f.KolStr(), 1);
    // The answer Yes replaces the typed 4 with the whole remainder, and that is what gets
    // reserved.
    EXPECT_EQ(stock(1).Rezerv, money(0.0005));
    saveYes(f);
    EXPECT_FALSE(f.isShown());
  });
  EXPECT_EQ(stock(1).Ostatok, Cy{});
  EXPECT_EQ(stock(1).Rezerv, Cy{});
  const auto sod = month<rec::NaklSod>("Rasx5.Sod");
  ASSERT_EQ(sod.size(), 1u);
  EXPECT_EQ(sod[0].Part, 1);
  EXPECT_EQ(sod[0].Kol, money(0.0005));
  EXPECT_EQ(month<rec::ArhProd>("Skl2.Arh").size(), 1u);
  EXPECT_FALSE(wremExists());
}

// A write-off that empties a batch while the sales archive cannot be written: the
// window tells the archive's notice, after a beep, before what the posting says itself.
TEST_F(WarehousePostingTest, AWriteOffTellsTheSalesArchivesErrorBeforeItsOwnWord) {
  putStock({batch(1, 1, 10)});
  // A folder under the archive's name cannot be opened as a file, so writing the archive fails
  // while the other files stay writable.
  fixtures::Db::makeDir(db.path("032024\\Skl2.Arh"));
  const std::string archiveError = "Ошибка при записи в архив продаж. Сообщите программисту!";
  open(22, [&](Pereocen& f) {
    line(f, 1, "10");
    // Drops what opening the window and taking the line logged, so the order checked below is the
    // posting's alone.
    h.clearJournal();
    h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
    h.onMsgBox(textIs(archiveError) && ui::test::iconIs(ui::Icon::None), ui::MsgResult::Ok);
    h.onMsgBox(textHas("Ошибка записи в базу данных!") && ui::test::titleIs("Операции на складах"),
               ui::MsgResult::Ok);
    u.click(f.cmdEnd);
    std::vector<std::string> log;
    // The log is reduced to the three entries whose order matters; anything else in it is skipped
    // and cannot break the comparison.
    for (const std::string& l : h.journal().log) {
      if (l == "beep")
        log.push_back(l);
      else if (l.find(archiveError) != std::string::npos)
        log.push_back("archive");
      else if (l.find("Ошибка записи в базу данных!") != std::string::npos)
        log.push_back("failure");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"beep", "archive", "failure"}));
    // Nothing was written: the line and its reservation stay.
    EXPECT_TRUE(f.isShown());
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(stock(1).Ostatok, money(10));
    EXPECT_EQ(stock(1).Rezerv, money(10));
    leave(f);
  });
}

TEST_F(WarehousePostingTest, RefusalsUnderTheLockNameTheLineAndWriteNothing) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string text;
  } cases[] = {
      {"sold meanwhile", [&] {
         auto b = stock();
         b[1].Ostatok = money(1);
         b[1].Rezerv = money(1);
         putStock(b);
       }, "Строка 2 (Крупы Гречка): в партии 2 осталось только 1"},
      // The batch is no longer the one the line was taken from: the one wording.
      {"slot refilled", [&] {
         auto b = stock();
         b[1].Tow = 5;
         putStock(b);
       }, core::changedMeanwhileText("партия 2")},
      {"batch moved to another warehouse", [&] {
         auto b = stock();
         b[1].Skl = 2;
         putStock(b);
       }, core::changedMeanwhileText("партия 2")},
      {"working date moved on", [&] {
         fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(workDate()) + 1)});
       }, "Рабочая дата базы данных изменилась"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    open(22, [&](Pereocen& f) {
      line(f, 1, "4");
      line(f, 2, "2");
      c.change();
      // Must follow the change, or the comparison would blame the posting for it.
      const auto before = db.snapshot();
      h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
      h.onMsgBox(textHas(c.text), ui::MsgResult::Ok);
      u.click(f.cmdEnd);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.KolStr(), 2);
      EXPECT_EQ(db.snapshot(), before);
      // Undoes the date case before the window is left; for the others it writes the working date
      // again.
      fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(workDate()))});
      leave(f);
    });
  }
}

// Two sound batches of different suppliers each received at 500 000 000 000 000.00 and
// sold at 10.00: the write-off of both sums the note at their purchase prices beyond the
// money range. The write-off is refused in the total words, never as a failed write;
// nothing is written and the window keeps its lines.
TEST_F(WarehousePostingTest, AWriteOffWhoseNoteSumsLeaveTheRangeIsRefusedInTheTotalWords) {
  auto b = stock();
  // Goods and supplier both follow the batch number. With separate suppliers each card receives
  // 500 000 000 000 000.00, which still fits, so it is the note's total that leaves the range.
  for (const std::int16_t k : {std::int16_t{1}, std::int16_t{2}}) {
    rec::Partija& p = b[static_cast<std::size_t>(k - 1)];
    p = batch(k, k, 1, 10, k);
    // Money is a 64-bit count of ten-thousandths, at most about 922 337 203 685 477.58. One such
    // price fits; two add up to 1 000 000 000 000 000.00 and do not.
    p.ZenPrix = money(500000000000000.0);
  }
  putStock(b);
  open(22, [&](Pereocen& f) {
    line(f, 1, "1");
    line(f, 2, "1");
    ASSERT_EQ(f.KolStr(), 2);
    const auto before = db.snapshot();
    h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
    h.onMsgBox(textIs("Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена.") &&
                   ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    u.click(f.cmdEnd);
    EXPECT_TRUE(f.isShown());
    EXPECT_EQ(f.KolStr(), 2);
    EXPECT_EQ(db.snapshot(), before);
    leave(f);
  });
  // The refusal keeps the reservations; leaving the window gives them back.
  EXPECT_EQ(stock(1).Rezerv, Cy{});
  EXPECT_EQ(stock(2).Rezerv, Cy{});
}

// A supplier's card or a turnover row of the month whose figure the write-off would take
// out of the money range refuses the write-off naming its file and record ("… Операция
// не проведена.", a warning), never as a failed write; nothing is written and the window
// keeps its lines.
TEST_F(WarehousePostingTest, ADamagedSupplierCardOrTurnoverRowRefusesTheWriteOffNamingIt) {
  // Ten ticks, 0.0010, below the largest amount: the figure is valid as stored, but adding the
  // write-off's share overflows it. That share is 4×8 = 32 for the supplier's card, 4×10 + 2×12 =
  // 64 for account 41 and 48 for account 80.
  const Cy top = Cy::fromTicks(INT64_MAX - 10);
  const std::string range = " вышли бы за допустимые пределы. Операция не проведена.";
  // The day's number is also its row's index, since row 0 is the month. Records are numbered from
  // 1 in messages, hence today + 1 in the expected text.
  const std::size_t today = static_cast<std::size_t>(core::g().TekDen);
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string named;  // the file and the record
  } cases[] = {
      {"the supplier's card",
       [&] {
         auto post = db.get<rec::Kontragent>("Post2.24");
         post[0].SumProd = top;
         db.put("Post2.24", post);
       },
       db.path("Post2.24") + ": поставщик «Поставщик-1» (запись № 1)"},
      {"the month's turnover row",
       [&] {
         auto rows = month<rec::Oborot>("Dwig.dwg");
         rows.at(0).Sch41[rec::OborotCell::Kredit] = top;
         db.put("032024\\Dwig.dwg", rows);
       },
       db.path("032024\\Dwig.dwg") + ": итоги месяца (запись № 1)"},
      {"the working day's turnover row",
       [&] {
         auto rows = month<rec::Oborot>("Dwig.dwg");
         rows.at(today).Sch80[rec::OborotCell::Debet] = top;
         db.put("032024\\Dwig.dwg", rows);
       },
       db.path("032024\\Dwig.dwg") + ": день " + std::to_string(today) + " (запись № " + std::to_string(today + 1) +
           ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    open(22, [&](Pereocen& f) {
      line(f, 1, "4");
      line(f, 2, "2");
      // Done after the lines are taken, so it is the posting that first meets the damaged figure.
      c.damage();
      const auto before = db.snapshot();
      h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
      h.onMsgBox(textIs("С этой операцией числа записи файла " + c.named + range) &&
                     ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.click(f.cmdEnd);
      // If the expected box did not come, its script is dropped here and cannot answer a box
      // raised by leave().
      h.forgetScripts();
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.KolStr(), 2);
      EXPECT_EQ(db.snapshot(), before);
      leave(f);
    });
  }
}

// 5.0005 − 5 leaves 0.0005, under a thousandth, so the old batch is set to zero instead of keeping
// a remnant. It is still a split, not a move: batch 1 stays in warehouse 1, and record 3 is
// appended with exactly the 5 entered.
TEST_F(WarehousePostingTest, ASplitLeavingLessThanAThousandthEmptiesTheOldBatch) {
  putStock({batch(1, 1, 5.0005), batch(2, 2, 5, 12, 2)});
  open(20, [&](Pereocen& f) {
    line(f, 1, "5");
    saveYes(f);
  });
  ASSERT_EQ(stock().size(), 3u);
  EXPECT_EQ(stock(1).Ostatok, Cy{});
  EXPECT_EQ(stock(1).Skl, 1);
  EXPECT_EQ(stock(3).Ostatok, money(5));
  EXPECT_EQ(stock(3).Skl, 2);
}

// Every write of a two-line split transfer and of a two-line write-off, made to fail:
// nothing changes, the window stays with its lines, one message.
TEST_F(WarehousePostingTest, AFailureAtAnyWriteLeavesEverythingAsItWas) {
  for (std::int16_t oper : {std::int16_t{20}, std::int16_t{22}}) {
    bool posted = false;
    // Each round starts from a new database and fails the next write, until k passes the posting's
    // last write and the posting succeeds. The limit of 200 only ends the loop if that never
    // happens; the check of `posted` after it then fails.
    for (long k = 1; !posted && k < 200; ++k) {
      SCOPED_TRACE("operation " + std::to_string(oper) + ", write " + std::to_string(k));
      fresh();
      open(oper, [&](Pereocen& f) {
        line(f, 1, "4");
        line(f, 2, "2");
        const auto before = db.snapshot();
        const std::size_t msgs = h.journal().messages.size();
        bool failed = false;
        h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
        h.onMsgBox(textHas("Ошибка записи в базу данных"), [&](const ui::MsgBoxRequest&) {
          failed = true;
          return ui::MsgResult::Ok;
        });
        // Armed only now, so that taking the lines and their reservations is not disturbed.
        fs::fault::failAt(k);
        u.click(f.cmdEnd);
        // Must come before leave(), which has to write to give the reservations back.
        fs::fault::reset();
        if (!failed) {
          // The failure's answer was not used in this round and must not wait for a later box.
          h.forgetScripts();
          posted = true;
          EXPECT_FALSE(f.isShown());
          return;
        }
        // Two boxes: the question and the single failure message.
        EXPECT_EQ(h.journal().messages.size(), msgs + 2);
        EXPECT_TRUE(f.isShown());
        EXPECT_EQ(f.KolStr(), 2);
        EXPECT_EQ(db.snapshot(), before);
        leave(f);
      });
      if (!posted) {
        EXPECT_EQ(stock(1).Rezerv, Cy{});
        EXPECT_EQ(stock(2).Rezerv, Cy{});
      }
    }
    EXPECT_TRUE(posted);
  }
}

// A full disk at any write of a split transfer and of a write-off: one message that
// names the reason and the file, and the window keeps its lines and no document number.
TEST_F(WarehousePostingTest, AFullDiskNamesTheFileAndLeavesNoDocumentNumber) {
  for (std::int16_t oper : {std::int16_t{20}, std::int16_t{22}}) {
    bool posted = false;
    int failures = 0;
    for (long k = 1; !posted && k < 200; ++k) {
      SCOPED_TRACE("operation " + std::to_string(oper) + ", write " + std::to_string(k));
      fresh();
      // The handler below reports this path whichever write is struck, so the expected text is the
      // same in each round.
      const std::string full = db.path("032024/Akt3.Sod");
      open(oper, [&](Pereocen& f) {
        line(f, 1, "4");
        line(f, 2, "2");
        const auto before = db.snapshot();
        std::string told;
        h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
        // Accepts whatever box comes and keeps its text, so an unexpected wording shows up in the
        // check below instead of as an unscripted box.
        h.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
          told = r.text;
          return ui::MsgResult::Ok;
        });
        // Error 61 is Visual Basic's "Disk full". It is thrown out of the k-th write, so the
        // posting meets it as a failure of that write.
        fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
        fs::fault::killAt(k);
        u.click(f.cmdEnd);
        fs::fault::reset();
        fs::fault::setStopHandler({});
        h.forgetScripts();
        if (!f.isShown()) {
          posted = true;
          EXPECT_EQ(told, "");
          return;
        }
        ++failures;
        // A write names the full disk; the commit says it was the device's.
        EXPECT_TRUE(told == core::notSavedText("Диск заполнен: " + full) ||
                    told == core::notSavedText("Ошибка ввода-вывода устройства: Диск заполнен: " + full))
            << told;
        // A number given during the failed posting must not stay in the window, or it would seem
        // to belong to a stored document.
        EXPECT_EQ(f.TekNomDok, 0);
        EXPECT_EQ(f.KolStr(), 2);
        EXPECT_EQ(db.snapshot(), before);
        leave(f);
      });
    }
    EXPECT_TRUE(posted);
    // Guards against a loop that succeeds almost at once: the disk has to have been full at more
    // than three different writes.
    EXPECT_GT(failures, 3);
  }
}

}  // namespace
}  // namespace warehouse_test

namespace warehouse_test {
namespace {

// The posting itself, handed a document as the window fills it: it shows nothing and
// answers what to tell.
class OperPostingTest : public WarehouseTest {
 protected:
  // On the way in spis.NomDok carries the batch number, not a document's. Part is left unset,
  // since the posting fills it in the lines it returns.
  static warehouse::StrOper writeOff(std::int16_t b, std::int32_t tow, double q, double zenOtp) {
    warehouse::StrOper s;
    s.spis.NomDok = b;
    s.spis.Tow = tow;
    s.spis.Post = 1;
    s.spis.ZenPrix = money(8);
    s.spis.ZenOtp = s.spis.ZenSkl = money(zenOtp);
    s.spis.Kol = money(q);
    return s;
  }
  warehouse::OperDoc doc() const {
    warehouse::OperDoc d;
    d.oper = 22;
    d.skl = 1;
    d.lines = {writeOff(1, 1, 4, 10), writeOff(2, 2, 2, 12)};
    // Keyed by goods number; refusals take the name in brackets from here, as in "Строка 2 (Крупы
    // Гречка)".
    d.names = {{1, "Молоко Молоко пастеризованное"}, {2, "Крупы Гречка"}};
    return d;
  }
  warehouse::OperOutcome post(const warehouse::OperDoc& d) {
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    const std::size_t boxes = h.journal().messages.size();
    warehouse::OperOutcome r = warehouse::PostOperation(lock, d);
    EXPECT_EQ(h.journal().messages.size(), boxes) << "the posting shows nothing";
    // Checked while `lock` is still in scope, so it is PostOperation that must have let the lock
    // go, not the destructor.
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    return r;
  }
};

TEST_F(OperPostingTest, AWriteOffIsPostedAndItsLinesComeBackCompleted) {
  const warehouse::OperOutcome r = post(doc());
  EXPECT_TRUE(r.posted);
  EXPECT_FALSE(r.notice);
  EXPECT_EQ(r.nomDok, 1);
  EXPECT_EQ(r.sum, money(64));  // 4×10 + 2×12
  ASSERT_EQ(r.lines.size(), 2u);
  // Neither Part nor Stran was set in the document handed over; the posting took them from batch
  // 2.
  EXPECT_EQ(r.lines[1].spis.Part, 2);
  EXPECT_EQ(r.lines[1].spis.Stran, 7);
  EXPECT_EQ(db.get<rec::NaklSha>("032024\\Rasx3.Sha").size(), 1u);
  EXPECT_EQ(stock(1).Ostatok, money(6));
}

TEST_F(OperPostingTest, WhatIsNotStoredComesBackAsTheNoticeToShow) {
  struct Case {
    const char* what;
    std::function<void(warehouse::OperDoc&)> change;
    std::string text;
    ui::Icon icon;
  } cases[] = {
      {"sold meanwhile", [&](warehouse::OperDoc&) {
         auto b = stock();
         b[1].Ostatok = money(1);
         putStock(b);
       }, "Строка 2 (Крупы Гречка): в партии 2 осталось только 1. Операция не проведена.", ui::Icon::Warning},
      {"sold meanwhile but for a fraction", [&](warehouse::OperDoc&) {
         auto b = stock();
         b[1].Ostatok = money(0.9995);
         putStock(b);
       }, "Строка 2 (Крупы Гречка): в партии 2 осталось только 0,9995. Операция не проведена.", ui::Icon::Warning},
      {"batch beyond the file", [](warehouse::OperDoc& d) { d.lines[0].spis.NomDok = 40; },
       "Строка 1 (Молоко Молоко пастеризованное): партии 40 нет в файле склада. Операция не проведена.",
       ui::Icon::Warning},
      {"revaluation of all with every batch emptied", [&](warehouse::OperDoc& d) {
         // Turns the write-off into a revaluation of one whole-batch line. akt.NomAkt carries the
         // batch number, as spis.NomDok does for a write-off. Such a line takes the remainder
         // found at the posting and drops out when there is none; with no line left there is
         // nothing to post.
         d.oper = 21;
         warehouse::StrOper s;
         s.whole = true;
         s.akt.NomAkt = 6;
         s.akt.VidAkt = 2;
         s.akt.Tow = 5;
         s.akt.Skl = 1;
         s.akt.ZenNow = money(11);
         d.lines = {s};
       }, "В партиях переоценки не осталось товара. Операция не проведена.", ui::Icon::Warning},
      {"a write fails", [](warehouse::OperDoc&) { fs::fault::failAt(1); }, "", ui::Icon::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    warehouse::OperDoc d = doc();
    c.change(d);
    // After the change, so that the stock edited by a case is part of the state that must survive.
    const auto before = db.snapshot();
    const warehouse::OperOutcome r = post(d);
    fs::fault::reset();
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(r.nomDok, 0);
    ASSERT_TRUE(r.notice);
    // The failed write has no text in the table; it is expected to begin with the common kNotSaved
    // wording.
    const std::string told = c.icon == ui::Icon::Error ? std::string(core::kNotSaved) : c.text;
    // rfind from position 0 tests the beginning only, so a reason may follow the expected words.
    EXPECT_EQ(r.notice->text.rfind(told, 0), 0u) << r.notice->text;
    EXPECT_EQ(r.notice->icon, c.icon);
    EXPECT_EQ(r.notice->title, "Операции на складах");
    EXPECT_FALSE(r.notice->beep);
    EXPECT_EQ(db.snapshot(), before);
  }
}

}  // namespace
}  // namespace warehouse_test
