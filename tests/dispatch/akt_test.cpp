// The revaluation act of a dispatch: header, lines, journal entry and turnover, written
// inside a posting lock over the dispatch test database.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "dispatch/akt.h"
#include "platform/base/text.h"
#include "tests/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

namespace stdfs = std::filesystem;
using rec::Cy;

// Whole records of a file, and a file made of records.
template <class T>
std::vector<T> records(const std::string& path) {
  const std::string bytes = readBytes(path);
  std::vector<T> out;
  // Only whole records are decoded: the loop ends when fewer than kSize bytes remain, so an empty
  // file gives no rows and a shorter tail is not counted by the size checks below.
  for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize)
    out.push_back(T::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
  return out;
}
template <class T>
void store(const std::string& path, const std::vector<T>& rows) {
  // The buffer gets its full size first because encode writes through a bare pointer; row i lies
  // at i * kSize, the layout that records() reads back.
  std::string bytes(rows.size() * T::kSize, '\0');
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * T::kSize);
  writeBytes(path, bytes);
}

class AktTest : public DispatchTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it makes and connects the database whose PathMes is used
    // next.
    DispatchTest::SetUp();
    stdfs::create_directories(core::g().PathMes);
  }
  std::string mes(const char* name) const { return joined(core::g().PathMes, name); }

  // Writes the act of `lines` for dispatch note `nomNakl` under a lock taken here.
  std::int16_t write(const std::vector<rec::AktSod>& lines, float nomNakl = 7) {
    core::PostingLock lock;
    // EXPECT rather than ASSERT, as a gtest ASSERT returns without a value and this method must
    // return the act's number.
    EXPECT_TRUE(lock.take());
    const std::int16_t n = dispatch::ZapPereocen(lines, dispatch::pereocSum(lines), nomNakl);
    EXPECT_TRUE(lock.release());
    return n;
  }
  // Row 0 is the month's, row d the one of day d.
  std::vector<rec::Oborot> dwig() const { return records<rec::Oborot>(mes("\\Dwig.dwg")); }
};

// One case of the act table: lines of (supplier, warehouse, goods, batch price, client price,
// quantity) and what the act, its entry and the turnover must hold.
struct Case {
  const char* name;
  std::vector<rec::AktSod> lines;
  // The sum over the lines of quantity * (client price - batch price), each line rounded to
  // kopecks: 3 * -0.5 = -1.50 and 1 * -1.667 = -1.67 give -3.17.
  double sum;        // the act's signed sum
  const char* txt;   // the act's label as read back (trailing blanks go)
  const char* sod;   // the journal text
  // 41 or 42, the two always opposite; dt picks element 1 of its account's turnover, kt element 2.
  int dt, kt;
};

TEST_F(AktTest, ActHeaderLinesJournalAndTurnoverFollowTheSignOfTheSum) {
  // The third case pins the zero sum, 2 * 1 - 1 * 2 = 0: the act's label then goes with the
  // markups, but the journal text and the accounts go with the discounts.
  const std::vector<Case> cases = {
      {"every line below the batch price",
       {dispatch::pereocLine(2, 1, 1, money(10), money(9.5), money(3)),
        dispatch::pereocLine(3, 1, 2, money(20), money(18.333), money(1))},
       -1.5 - 1.67, "Скидка", "Скидка при отпуске", 42, 41},
      {"above the batch price",
       {dispatch::pereocLine(2, 2, 3, money(10), money(12.25), money(2))}, 4.5, "Накидка",
       "Дооценка при отпуске", 41, 42},
      {"differences cancelling",
       {dispatch::pereocLine(2, 1, 1, money(10), money(11), money(2)),
        dispatch::pereocLine(2, 1, 1, money(10), money(8), money(1))},
       0, "Накидка", "Скидка при отпуске", 42, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case clears the month itself; otherwise the
    // journal and the turnover would still hold the case before.
    stdfs::remove_all(core::g().PathMes);
    stdfs::create_directories(core::g().PathMes);
    // An act of the month and a line of it are there already.
    rec::AktSha old;
    old.Nom = 1;
    old.Txt = "Возврат";
    store<rec::AktSha>(mes("\\Ocen2.Sha"), {old});
    rec::AktSod oldLine = dispatch::pereocLine(1, 1, 1, money(1), money(2), money(1));
    // The seeded line belongs to act 1, so the new act must take number 2 and add its lines after
    // this one.
    oldLine.NomAkt = 1;
    store<rec::AktSod>(mes("\\Ocen3.Sod"), {oldLine});

    EXPECT_EQ(write(c.lines, 7), 2);

    const auto sha = records<rec::AktSha>(mes("\\Ocen2.Sha"));
    ASSERT_EQ(sha.size(), 2u);
    EXPECT_EQ(sha[0].Nom, 1);
    EXPECT_EQ(sha[0].Txt, "Возврат");
    EXPECT_EQ(sha[1].Nom, 2);
    EXPECT_EQ(sha[1].Kontr, 1);  // TekKli
    EXPECT_EQ(sha[1].Data, workDate());
    EXPECT_EQ(sha[1].NomDok, 7.0f);
    EXPECT_EQ(sha[1].Sum, money(c.sum));
    EXPECT_EQ(sha[1].Txt, c.txt);

    const auto sod = records<rec::AktSod>(mes("\\Ocen3.Sod"));
    ASSERT_EQ(sod.size(), 1 + c.lines.size());
    EXPECT_EQ(sod[0].NomAkt, 1);
    EXPECT_EQ(sod[0].ZenNow, money(2));
    // Row 0 is the seeded line, hence i + 1.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(sod[i + 1].NomAkt, 2);
      EXPECT_EQ(sod[i + 1].VidAkt, 2);
      EXPECT_EQ(sod[i + 1].Tow, c.lines[i].Tow);
      EXPECT_EQ(sod[i + 1].ZenStar, c.lines[i].ZenStar);
      EXPECT_EQ(sod[i + 1].ZenNow, c.lines[i].ZenNow);
      EXPECT_EQ(sod[i + 1].Skl2, c.lines[i].Skl);
    }

    const auto vurn = records<rec::VurnOper>(mes("\\Vurn.vur"));
    ASSERT_EQ(vurn.size(), 1u);
    EXPECT_EQ(vurn[0].Nom, 2);
    EXPECT_EQ(vurn[0].Oper, 21);
    // The entry's document is 2, while the act's own NomDok is the dispatch note, 7.
    EXPECT_EQ(vurn[0].NomDok, 2.0f);
    EXPECT_EQ(vurn[0].Data, workDate());
    // The journal keeps the amount without its sign, and the accounts carry the direction: -3.17
    // is written as 3.17 with 42 and 41.
    EXPECT_EQ(vurn[0].Sum, money(c.sum < 0 ? -c.sum : c.sum));
    EXPECT_EQ(vurn[0].Dt, c.dt);
    EXPECT_EQ(vurn[0].Kt, c.kt);
    EXPECT_EQ(base::trim(vurn[0].Sod), c.sod);
    EXPECT_EQ(vurn[0].Polz, 3);
    EXPECT_EQ(vurn[0].Kurs, 30.0f);

    // The month row and the working day's row (TekDen 15 → record 16) alike.
    const auto rows = dwig();
    // Stops the test before rows[15] is read from a shorter file.
    ASSERT_GE(rows.size(), 16u);
    const Cy a = money(c.sum < 0 ? -c.sum : c.sum);
    for (const std::size_t r : {std::size_t{0}, std::size_t{15}}) {
      SCOPED_TRACE("turnover row " + std::to_string(r + 1));
      const rec::Oborot& o = rows[r];
      // The amount stands in two of the four cells and the others stay zero: for -3.17, 3.17 is in
      // Sch42[1] and Sch41[2].
      EXPECT_EQ(o.Sch41[1], c.dt == 41 ? a : Cy{});
      EXPECT_EQ(o.Sch41[2], c.kt == 41 ? a : Cy{});
      EXPECT_EQ(o.Sch42[1], c.dt == 42 ? a : Cy{});
      EXPECT_EQ(o.Sch42[2], c.kt == 42 ? a : Cy{});
    }
  }
}

TEST_F(AktTest, FirstActOfAMonthIsOneAndTwoPricesOfOneBatchGiveTwoLines) {
  // The lines differ only in client price and quantity, so merging them by batch would lose one of
  // the prices.
  const std::vector<rec::AktSod> lines = {dispatch::pereocLine(2, 1, 1, money(10), money(9), money(1)),
                                          dispatch::pereocLine(2, 1, 1, money(10), money(11.5), money(4))};
  EXPECT_EQ(write(lines, 3), 1);
  const auto sha = records<rec::AktSha>(mes("\\Ocen2.Sha"));
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Nom, 1);
  // 1 * (9 - 10) + 4 * (11.5 - 10) = 5.
  EXPECT_EQ(sha[0].Sum, money(5));
  const auto sod = records<rec::AktSod>(mes("\\Ocen3.Sod"));
  ASSERT_EQ(sod.size(), 2u);
  EXPECT_EQ(sod[0].ZenNow, money(9));
  EXPECT_EQ(sod[1].ZenNow, money(11.5));
  EXPECT_EQ(sod[1].Kol, money(4));
  // The second act of the month takes number 2.
  EXPECT_EQ(write({lines[0]}, 4), 2);
}

TEST_F(AktTest, AFailedWriteUndoesTheWholeAct) {
  const std::vector<rec::AktSod> lines = {dispatch::pereocLine(2, 1, 1, money(10), money(9), money(1))};
  // A file that is absent counts as empty, so an undo may either remove it or cut it back to
  // nothing.
  const auto size = [](const std::string& f) { return stdfs::exists(f) ? stdfs::file_size(f) : 0; };
  int failed = 0;
  for (long k = 1; k <= 6; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    // Each round starts from an empty month, which is why a complete undo means four files of size
    // 0.
    stdfs::remove_all(core::g().PathMes);
    stdfs::create_directories(core::g().PathMes);
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    // Armed only once the lock is held, so that taking it does not use up the count.
    fs::fault::failAt(k);
    bool ok = false;
    try {
      dispatch::ZapPereocen(lines, dispatch::pereocSum(lines), 1);
      // A release that returns false counts as a failed act, just as an exception does.
      ok = lock.release();
    } catch (const std::exception&) {
      lock.abandon();
    }
    fs::fault::reset();
    // With k past the last write nothing fails and the act stands, so there is no undo to check.
    if (ok) continue;
    ++failed;
    EXPECT_EQ(size(mes("\\Ocen2.Sha")), 0u);
    EXPECT_EQ(size(mes("\\Ocen3.Sod")), 0u);
    EXPECT_EQ(size(mes("\\Vurn.vur")), 0u);
    EXPECT_EQ(size(mes("\\Dwig.dwg")), 0u);
  }
  // Without this the test would pass even if no round had met a failing write.
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace dispatch_test
