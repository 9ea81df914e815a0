// The entries a posting writes, each built in one place: journal entries with their
// turnover, the sale, the account-card entry, the cash order, a reservation used up and
// the stock file read for a posting's plan.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/entries.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/reserve.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using rec::Cy;
using rec::Oborot;
using rec::Schet;
// Index the two cells that sch() gives for an account; the tests pass them on as the side to
// check.
constexpr std::size_t D = rec::OborotCell::Debet, K = rec::OborotCell::Kredit;

// The tests lean on the day and month in this number: the month gives the folder 032024, the day
// gives turnover row 15, and subtracting 12 gives 3 March, still in the same month.
constexpr double kDay15 = 45366;  // 15 March 2024

// Every test starts from a fresh fixture with a known date, rate and user, posts through posted()
// and then reads the month's files back to see what was written.
class Entries : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(kDay15);
    // The rate and the user number below are expected again in the written records, so a change
    // here must be made in those checks too.
    core::g().TekKurs.Kurs = money(92.3456);
    core::g().TekUser.Kod = 3;
    // The month's journal, turnover, card and cash files used by the tests lie in this folder, so
    // it has to exist before the first put.
    fixtures::Db::makeDir(db.path("032024"));
  }
  std::vector<Oborot> dwig() const { return db.get<Oborot>("032024/Dwig.dwg"); }
  std::vector<rec::VurnOper> vurn() const { return db.get<rec::VurnOper>("032024/Vurn.vur"); }
  // Runs `post` inside a posting lock: "" when it is saved, else why not (a posting that
  // threw is undone).
  static std::string posted(const std::function<void()>& post) {
    // The lock lives for the whole function, so the posting runs and is either released or
    // abandoned before the caller looks at the files. Returning the reason as text lets ASSERT_EQ
    // print why a posting failed.
    core::PostingLock lock;
    if (!lock.take()) return "no lock";
    try {
      post();
    } catch (const std::exception& e) {
      // Abandoned before the text is returned, so a test that compares snapshots afterwards sees
      // the files as the undo left them.
      lock.abandon();
      return e.what();
    }
    return lock.release() ? "" : lock.error();
  }
  // Declared before db, so it is constructed first and destroyed last; whatever SetUp changes in
  // core::g() happens within its lifetime.
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// The result of sch() is dereferenced without a check, so pass only accounts that a turnover
// record has.
Cy cell(const Oborot& r, std::int16_t schet, std::size_t side) { return (*r.sch(schet))[side]; }

// Encodes a record as it would lie in its file. Comparing these bytes covers every stored field at
// once, so a test need not list them.
template <class T>
std::vector<std::uint8_t> bytesOf(const T& r) {
  std::vector<std::uint8_t> out(T::kSize);
  r.encode(out.data());
  return out;
}

// Each case starts from a journal with one blank record and an empty turnover file, posts its
// entries and checks both files. The expected cells are sums over the whole case, not per entry.
TEST_F(Entries, JournalEntriesAreWrittenWithTheirTurnover) {
  struct Case {
    const char* name;
    std::vector<rec::VurnOper> entries;
    // Given keeps the number passed to VurnEntry, so 7 stays 7. Own puts the record's number in
    // its place: the payment is built with 12 but is written as 2, the record after the blank one.
    core::VurnNom nom;
    std::vector<std::int16_t> noms;  // the entries' Nom as written after the one record there
    // The debit and credit cells expected in both rows: account, side, amount.
    std::vector<std::tuple<std::int16_t, std::size_t, double>> cells;
  };
  // The amounts of entries that share an account and side add up: the receipt debits 41 with 700 +
  // 300 = 1000, and the write-off credits 41 with 10 + 4 = 14.
  const std::vector<Case> cases = {
      {"a receipt: goods and markup",
       {core::VurnEntry(1, 7, Schet::Sch41, Schet::Sch60, money(700), "Поставщик"),
        core::VurnEntry(1, 7, Schet::Sch41, Schet::Sch42, money(300), "Поставщик")},
       core::VurnNom::Given,
       {7, 7},
       {{Schet::Sch41, D, 1000}, {Schet::Sch60, K, 700}, {Schet::Sch42, K, 300}}},
      {"a payment numbered by its record",
       {core::VurnEntry(30, 12, Schet::Sch50, Schet::Sch62, money(55.5), "Оплата")},
       core::VurnNom::Own,
       {2},
       {{Schet::Sch50, D, 55.5}, {Schet::Sch62, K, 55.5}}},
      {"a write-off to account 80",
       {core::VurnEntry(22, 3, Schet::Sch80, Schet::Sch41, money(10), "Списание товаров"),
        core::VurnEntry(22, 3, Schet::Sch42, Schet::Sch41, money(4), "Списание наценки")},
       core::VurnNom::Given,
       {3, 3},
       {{Schet::Sch80, D, 10}, {Schet::Sch42, D, 4}, {Schet::Sch41, K, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewrites the journal for each case, so nothing carries over. The blank record makes 2 the
    // first free record number, which PostEntries must return.
    db.put<rec::VurnOper>("032024/Vurn.vur", {rec::VurnOper{}});
    db.put<Oborot>("032024/Dwig.dwg", {});
    std::int64_t first = 0;
    ASSERT_EQ("", posted([&] { first = core::PostEntries(c.entries, c.nom); }));
    EXPECT_EQ(first, 2);
    const auto j = vurn();
    ASSERT_EQ(j.size(), 1 + c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(j[i + 1].Nom, c.noms[i]);
      EXPECT_EQ(j[i + 1].Dt, c.entries[i].Dt);
      EXPECT_EQ(j[i + 1].Kt, c.entries[i].Kt);
      EXPECT_EQ(j[i + 1].Sum, c.entries[i].Sum);
      EXPECT_EQ(j[i + 1].Polz, 3);
      // The rate is kept in single precision, hence the f suffix; the double 92.3456 would not
      // compare equal.
      EXPECT_EQ(j[i + 1].Kurs, 92.3456f);
      EXPECT_EQ(j[i + 1].Data, kDay15);
    }
    const auto rows = dwig();
    // The file was empty, so a posting on day 15 has to extend it to rows 0 to 15, which is 16
    // rows. Row 0 and the day's own row must hold the same amounts.
    ASSERT_EQ(rows.size(), 16u);
    for (const Oborot* r : {&rows[0], &rows[15]}) {
      // Only the listed cells are filled in; the others keep their default, so an amount that
      // lands on a wrong account or side fails the comparison below.
      Oborot want;
      for (const auto& [schet, side, amount] : c.cells) (*want.sch(schet))[side] = money(amount);
      for (std::int16_t s : {Schet::Sch00, Schet::Sch20, Schet::Sch41, Schet::Sch42, Schet::Sch44, Schet::Sch50,
                             Schet::Sch51, Schet::Sch60, Schet::Sch62, Schet::Sch80})
        for (std::size_t side : {D, K}) EXPECT_EQ(cell(*r, s, side), cell(want, s, side)) << s << "/" << side;
      EXPECT_EQ(cell(*r, Schet::Sch46, D), Cy{});
    }
  }
}

// The first entry is good and the second names account 43, which is refused. The good one must not
// stay behind either. The snapshot matches whether the check comes before the writing or the
// abandoned lock undoes it.
TEST_F(Entries, AnEntryOnNoAccountWritesNothing) {
  db.put<rec::VurnOper>("032024/Vurn.vur", {rec::VurnOper{}});
  const auto before = db.snapshot();
  EXPECT_EQ(core::kNoSuchSchet, posted([&] {
    core::PostEntries({core::VurnEntry(1, 7, Schet::Sch41, Schet::Sch60, money(1), "А"),
                       core::VurnEntry(1, 7, 43, Schet::Sch42, money(1), "Б")});
  }));
  EXPECT_EQ(db.snapshot(), before);
}

// The journal gets the purchase part and the markup part, both crediting 41, while the turnover
// takes its amounts from the sale's own fields. The two may differ by a rounding.
TEST_F(Entries, TheSaleWritesTwoEntriesAndFiveCells) {
  struct Case {
    const char* name;
    core::Sale sale;
    double purchaseEntry, markupEntry;
  };
  // A dispatch counts the debit of 46 as the sale less the lines' markups, which may
  // differ from the purchase total by the rounding of the lines.
  const std::vector<Case> cases = {
      {"on credit",
       {rec::KodOper::Otpusk, 9, Schet::Sch62, money(100), money(70), money(29.99), money(70.01), "Клиент",
        std::string(core::kNacenkaText)},
       70, 30},
      {"for cash, the markup's own text",
       {rec::KodOper::OtpuskNal, 4, Schet::Sch50, money(12.5), money(10), money(2.5), money(10), "Заказ №4 Клиент",
        "Торговая наценка"},
       10, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::VurnOper>("032024/Vurn.vur", {});
    db.put<Oborot>("032024/Dwig.dwg", {});
    ASSERT_EQ("", posted([&] { core::PostSale(c.sale); }));
    const auto j = vurn();
    ASSERT_EQ(j.size(), 2u);
    for (const rec::VurnOper& e : j) {
      EXPECT_EQ(e.Oper, c.sale.oper);
      EXPECT_EQ(e.Nom, c.sale.nom);
      EXPECT_EQ(e.NomDok, static_cast<float>(c.sale.nom));
      EXPECT_EQ(e.Dt, c.sale.dt);
      EXPECT_EQ(e.Kt, Schet::Sch41);
    }
    EXPECT_EQ(j[0].Sum, money(c.purchaseEntry));
    EXPECT_EQ(j[0].Sod, c.sale.sod);
    EXPECT_EQ(j[1].Sum, money(c.markupEntry));
    EXPECT_EQ(j[1].Sod, c.sale.markupSod);
    const auto rows = dwig();
    for (const Oborot* r : {&rows[0], &rows[15]}) {
      EXPECT_EQ(cell(*r, c.sale.dt, D), c.sale.sale);
      EXPECT_EQ(cell(*r, Schet::Sch41, K), c.sale.sale);
      EXPECT_EQ(cell(*r, Schet::Sch42, D), c.sale.markup);
      EXPECT_EQ(cell(*r, Schet::Sch46, D), c.sale.cost);
      EXPECT_EQ(cell(*r, Schet::Sch46, K), c.sale.sale);
      // The markup of a sale goes to the debit of 42; the credit side, which a receipt fills, has
      // to stay empty.
      EXPECT_EQ(cell(*r, Schet::Sch42, K), Cy{});
    }
  }
}

// Builds the entry alone first, then appends one from the same arguments, to show what appending
// adds. Kind 1 goes to the clients' file and kind 2 to the suppliers'.
TEST_F(Entries, TheAccountCardEntry) {
  const double day3 = kDay15 - 12;
  struct Case {
    const char* name;
    std::int16_t kind;
    std::optional<rec::VbDate> data;
    const char* file;
  };
  const std::vector<Case> cases = {
      {"a client's, on the working date", 1, std::nullopt, "032024/Kli.Krt"},
      {"a supplier's, on the document's date", 2, day3, "032024/Post.Krt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rec::KrtOper e = core::KrtEntry(15, rec::VidKrtOper::Towar, 321, money(80), money(100), c.data);
    EXPECT_EQ(e.Kontr, 15);
    EXPECT_EQ(e.Vid, rec::VidKrtOper::Towar);
    EXPECT_EQ(e.NomDok, 321.0f);
    EXPECT_EQ(e.Data, c.data ? *c.data : kDay15);
    EXPECT_EQ(e.SumSeb, money(80));
    EXPECT_EQ(e.Sum, money(100));
    // The built entry has no rate yet; AppendKrtEntry puts in the current one.
    EXPECT_EQ(e.Kurs, 0.0f);
    std::int64_t n = 0;
    ASSERT_EQ("", posted([&] {
      n = core::AppendKrtEntry(c.kind, 15, rec::VidKrtOper::Towar, 321, money(80), money(100), c.data);
    }));
    EXPECT_EQ(n, 1);
    const auto file = db.get<rec::KrtOper>(c.file);
    ASSERT_EQ(file.size(), 1u);
    // Only the rate is changed in the copy, so the byte comparison proves that appending alters
    // nothing else.
    rec::KrtOper want = e;
    want.Kurs = 92.3456f;
    EXPECT_EQ(bytesOf(file[0]), bytesOf(want));
  }
}

// KasOrderEntry leaves the number at 0, and AppendKasOrderEntry sets it from the record's place in
// the file and adds the text.
TEST_F(Entries, TheCashOrder) {
  const double day3 = kDay15 - 12;
  struct Case {
    const char* name;
    core::OrderRate rate;
    std::optional<rec::VbDate> data;
    float kurs;
  };
  const std::vector<Case> cases = {
      {"at no rate, on the working date", core::OrderRate::None, std::nullopt, 0.0f},
      {"at the current rate, on a given date", core::OrderRate::Current, day3, 92.3456f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With one blank record in the file, the new order becomes record 2 and so number 2.
    db.put<rec::KasOrder>("032024/Ord.Dat", {rec::KasOrder{}});
    const rec::KasOrder o =
        core::KasOrderEntry(rec::VidOrder::Rasxod, Schet::Sch62, Schet::Sch50, money(45.67), 1, c.rate, c.data);
    EXPECT_EQ(o.Nom, 0);
    EXPECT_EQ(o.Vid, rec::VidOrder::Rasxod);
    EXPECT_EQ(o.Data, c.data ? *c.data : kDay15);
    EXPECT_EQ(o.Dt, Schet::Sch62);
    EXPECT_EQ(o.Kt, Schet::Sch50);
    EXPECT_EQ(o.Sum, money(45.67));
    EXPECT_EQ(o.KasBank, 1);
    EXPECT_EQ(o.Kurs, c.kurs);
    rec::KasOrder written;
    ASSERT_EQ("", posted([&] { written = core::AppendKasOrderEntry(o, core::OrderSod::plain("Возврат товаров")); }));
    EXPECT_EQ(written.Nom, 2);
    const auto file = db.get<rec::KasOrder>("032024/Ord.Dat");
    ASSERT_EQ(file.size(), 2u);
    // The returned order has to equal the stored one byte for byte, so a caller can use its number
    // without reading the file again.
    EXPECT_EQ(bytesOf(file[1]), bytesOf(written));
    EXPECT_EQ(file[1].Sod, core::OrderSod::plain("Возврат товаров").text());
  }
}

TEST_F(Entries, TheStockFileForAPostingsPlan) {
  rec::Partija a, b;
  a.Kod = 1;
  a.Ostatok = money(3);
  b.Kod = 2;
  b.Ostatok = money(4);
  struct Case {
    const char* name;
    // Puts the stock file into the state under test; each one sets that state in full, so the
    // cases don't depend on their order.
    std::function<void()> make;
    std::size_t records;
  };
  const std::vector<Case> cases = {
      {"missing: empty, nothing created", [&] { db.remove(db.path("Sklad4.dat")); }, 0},
      {"whole records", [&] { db.put<rec::Partija>("Sklad4.dat", {a, b}); }, 2},
      {"a torn tail dropped",
       [&] {
         db.put<rec::Partija>("Sklad4.dat", {a, b});
         // Seven bytes are less than a record, so both readers must still give exactly two.
         fixtures::Db::writeBytes(db.path("Sklad4.dat"),
                                  fixtures::Db::readBytes(db.path("Sklad4.dat")) + std::string(7, '\1'));
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const std::vector<std::uint8_t> bytes = core::readStockBytes();
    const std::vector<rec::Partija> list = core::readStock();
    EXPECT_EQ(bytes.size(), c.records * rec::Partija::kSize);
    ASSERT_EQ(list.size(), c.records);
    for (std::size_t i = 0; i < c.records; ++i) {
      EXPECT_EQ(list[i].Kod, static_cast<std::int16_t>(i + 1));
      // The raw bytes and the decoded list must agree record by record, because both are views of
      // the same file.
      EXPECT_EQ(rec::Partija::decode(bytes.data() + i * rec::Partija::kSize).Ostatok, list[i].Ostatok);
    }
    if (c.records == 0) {
      EXPECT_FALSE(fixtures::Db::exists(db.path("Sklad4.dat")));
    }
  }
  // A file that is there and cannot be read is told with its name, never read as empty.
  db.remove(db.path("Sklad4.dat"));
  // A folder under the file's name exists but cannot be read as a file, which sets this apart from
  // the case where nothing is there.
  fixtures::Db::makeDir(db.path("Sklad4.dat"));
  EXPECT_THROW(core::readStockBytes(), fs::Unreadable);
  EXPECT_THROW(core::readStock(), fs::Unreadable);
}

}  // namespace
