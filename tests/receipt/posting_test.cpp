// The receipt posting: the numbers it takes, what it writes for a supplier and for
// production, the payment at once, the settlement row, and the refusals that write
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/records/layout.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "receipt/numbering.h"
#include "tests/fixtures/counter_cases.h"
#include "tests/receipt/receipt_fixture.h"

namespace receipt_test {
namespace {

using receipt::PriemNakl;
using receipt::PriemParam;

// The tests follow one path: reset() where several cases share a test, files laid down with put()
// or writeBytes(), a note built from line(), post(), and then the files read back. These helpers
// read them anew on each call.
class PostingTest : public ReceiptTest {
 protected:
  template <class T>
  std::vector<T> month(const char* name) const {
    return get<T>(baza(), std::string(kMonth) + "/" + name);
  }
  std::vector<rec::Partija> sklad() const { return get<rec::Partija>(baza(), "Sklad4.dat"); }
  std::vector<rec::Oborot> dwig() const { return month<rec::Oborot>("Dwig.dwg"); }
  // Gives -1 when the file yields no record, which keeps that apart from any number a posting
  // could store.
  std::int16_t faktur() const {
    const auto f = get<rec::FakturNom>(baza(), "FakturP.24");
    return f.empty() ? std::int16_t{-1} : f[0].Nom;
  }
};

// The notes, lines and batches one posting numbered.
TEST_F(PostingTest, NoteLineAndBatchNumbers) {
  struct Case {
    const char* what;
    std::function<void(const std::string& baza)> setup;
    int lines;
    std::int16_t nakl;
    std::vector<std::int16_t> batches;
  };
  // Builds a setup with n batches holding 2 each, then overwrites the remainders listed. Both
  // arguments are captured by value because the returned function runs later, from the case table.
  auto skladOf = [](int n, std::vector<std::pair<int, double>> remainders) {
    return [n, remainders](const std::string& b) {
      std::vector<rec::Partija> s;
      for (int k = 1; k <= n; ++k) s.push_back(batch(static_cast<std::int16_t>(k), k, 2));
      // Codes count from 1 and the vector from 0.
      for (const auto& [k, r] : remainders) s[static_cast<std::size_t>(k - 1)].Ostatok = money(r);
      put(b, "Sklad4.dat", s);
    };
  };
  // A batch is free when its remainder is at least 0 and below 0.001: 0.0004 and 0.0009 are taken,
  // 0.001 and -0.0001 are not. The torn header file has 2 x 62 + 30 bytes, so two whole notes, and
  // the next is number 3.
  const std::vector<Case> cases = {
      {"an empty month and no batches", [](const std::string&) {}, 1, 1, {1}},
      {"a header file of 3 notes",
       [](const std::string& b) { put(b, std::string(kMonth) + "/Prix3.Sha", std::vector<rec::NaklSha>(3)); }, 1, 4,
       {1}},
      {"a header file with a torn last record",
       [](const std::string& b) { writeBytes(joined(b, std::string(kMonth) + "/Prix3.Sha"), std::string(62 * 2 + 30, 'x')); },
       1, 3, {1}},
      {"batches 3 and 7 free among 10", skladOf(10, {{3, 0}, {7, 0}}), 3, 1, {3, 7, 11}},
      {"a remainder of 0.0004 is free", skladOf(6, {{5, 0.0004}}), 1, 1, {5}},
      {"a negative remainder is damage: the batch is kept", skladOf(6, {{2, -1}}), 2, 1, {7, 8}},
      {"the least negative remainder too", skladOf(6, {{2, -0.0001}, {4, 0.0009}}), 2, 1, {4, 7}},
      {"a remainder of 0.001 is not", skladOf(6, {{5, 0.001}}), 1, 1, {7}},
      {"a free slot before the last one taken is filled first", skladOf(4, {{1, 0}, {4, 0}}), 4, 1, {1, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    c.setup(baza());
    const auto skladBefore = sklad();
    std::vector<receipt::PriemStr> lines;
    // Goods 101, 102 and so on, with quantities 1, 2 and so on, tie each batch found later to the
    // line that filled it.
    for (int i = 1; i <= c.lines; ++i) lines.push_back(line(100 + i, i, 1.5, 2, 1));
    PriemNakl n = note(2, lines);
    ASSERT_TRUE(post(n));
    EXPECT_EQ(messages(), 0u);

    const auto headers = month<rec::NaklSha>("Prix3.Sha");
    // The new header is the last record, so the count of headers equals the note's number; a torn
    // tail must not add to it.
    ASSERT_EQ(headers.size(), static_cast<std::size_t>(c.nakl));
    EXPECT_EQ(headers.back().Nom, c.nakl);
    const auto posted = month<rec::NaklSod>("Prix5.Sod");
    ASSERT_EQ(posted.size(), static_cast<std::size_t>(c.lines));
    const auto after = sklad();
    for (int i = 1; i <= c.lines; ++i) {
      const std::int16_t code = c.batches[static_cast<std::size_t>(i - 1)];
      // The posting writes the batch codes back into the note as well as into the stored lines.
      EXPECT_EQ(n.line(i).Part, code);
      EXPECT_EQ(posted[static_cast<std::size_t>(i - 1)].NomDok, c.nakl);
      EXPECT_EQ(posted[static_cast<std::size_t>(i - 1)].Part, code);
      ASSERT_GE(after.size(), static_cast<std::size_t>(code));
      const rec::Partija& b = after[static_cast<std::size_t>(code - 1)];
      EXPECT_EQ(b.Kod, code);
      EXPECT_EQ(b.Tow, 100 + i);
      EXPECT_EQ(b.NomDok, static_cast<float>(c.nakl));
      EXPECT_EQ(b.Ostatok, money(i));
    }
    // Batches that took no line are as they were.
    for (std::size_t k = 0; k < skladBefore.size(); ++k)
      if (std::find(c.batches.begin(), c.batches.end(), static_cast<std::int16_t>(k + 1)) == c.batches.end()) {
        // Raw bytes are compared, so a change in the reserved part of an untouched batch shows
        // too.
        EXPECT_EQ(after[k].raw, skladBefore[k].raw) << "batch " << k + 1;
      }
  }
}

TEST_F(PostingTest, AReusedSlotKeepsItsReservedBytesAndANewOneHasZeros) {
  // Batch 2 has nothing left, so the first line reuses it and the second line is appended as batch
  // 3.
  std::vector<rec::Partija> s = {batch(1, 1, 2), batch(2, 2, 0)};
  // Bytes 26 to 33 get the values 0xBA to 0xC1, each different, so a shift would show as well as a
  // loss.
  for (std::size_t i = 26; i < 34; ++i) s[1].raw[i] = static_cast<std::uint8_t>(0xA0 + i);
  s[1].raw[143] = 0x11;
  s[1].raw[144] = 0x22;
  put(baza(), "Sklad4.dat", s);
  PriemNakl n = note(2, {line(7, 1, 1, 1, 1), line(8, 1, 1, 1, 1)});
  n.line(1).TamDekl = "ГТД-1";
  ASSERT_TRUE(post(n));
  const std::string bytes = readBytes(joined(baza(), "Sklad4.dat"));
  ASSERT_EQ(bytes.size(), 3u * 145);
  // Records are 145 bytes long: the second starts at 145 and the third at 290.
  const std::string reused = bytes.substr(145, 145), added = bytes.substr(290, 145);
  for (std::size_t i = 26; i < 34; ++i) {
    EXPECT_EQ(static_cast<std::uint8_t>(reused[i]), 0xA0 + i) << "byte " << i;
    EXPECT_EQ(added[i], 0) << "byte " << i;
  }
  EXPECT_EQ(static_cast<std::uint8_t>(reused[143]), 0x11);
  EXPECT_EQ(static_cast<std::uint8_t>(reused[144]), 0x22);
  EXPECT_EQ(added.substr(143, 2), std::string(2, '\0'));
  // The named fields of the reused slot do change; only its reserved bytes are carried over.
  EXPECT_EQ(rec::Partija::decode(reinterpret_cast<const std::uint8_t*>(reused.data())).TamDekl, "ГТД-1");
}

// The counter holds the last number given, so 41 leads to 42 in both the file and the header. A
// "Непроводная" note takes no number: the counter stays at 41 and the header holds 0.
TEST_F(PostingTest, InvoiceNumbers) {
  struct Case {
    const char* what;
    int counter;  // -1: no counter file
    bool neprow;
    std::int16_t stored, header;
  };
  const std::vector<Case> cases = {
      {"no counter yet this year", -1, false, 1, 1},
      {"an empty counter file", -2, false, 1, 1},
      {"counter at 41", 41, false, 42, 42},
      {"\"Непроводная\"", 41, true, 41, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // The value -2 stands for a file that exists but has no bytes.
    if (c.counter == -2) writeBytes(joined(baza(), "FakturP.24"), "");
    if (c.counter >= 0) {
      rec::FakturNom f;
      f.Nom = static_cast<std::int16_t>(c.counter);
      put<rec::FakturNom>(baza(), "FakturP.24", {f});
    }
    PriemNakl n = note(1, {line(1, 1, 1, 1, 1)});
    PriemParam p;
    p.chkNeprow = c.neprow;
    ASSERT_TRUE(post(n, p));
    EXPECT_EQ(faktur(), c.stored);
    const auto h = month<rec::NaklSha>("Prix3.Sha");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].NomFaktur, c.header);
    EXPECT_EQ(h[0].Neprow.isTrue(), c.neprow);
  }
  // "Непроводная" with no counter file leaves none.
  reset();
  PriemNakl n = note(1, {line(1, 1, 1, 1, 1)});
  PriemParam p;
  p.chkNeprow = true;
  ASSERT_TRUE(post(n, p));
  EXPECT_FALSE(fixtures::Db::exists(joined(baza(), "FakturP.24")));
}

// The year's receipt notes carry invoices up to 41, in an earlier month (the sales up
// to 90, no concern of a receipt): a counter that is torn, emptied, missing or behind
// them is restored from them and the user told once the receipt is stored; a healthy
// one is taken as it is, told nothing.
TEST_F(PostingTest, AReceiptAfterATornOrLaggingCounterTakesTheNumberAfterTheYearsNotes) {
  for (const fixtures::CounterCase& c : fixtures::counterCases()) {
    SCOPED_TRACE(c.what);
    reset();
    rec::NaklSha numbered;
    numbered.Nom = 1;
    numbered.NomFaktur = 41;
    // The numbered note lies in January, so the search for the highest number has to look beyond
    // the month being posted.
    put<rec::NaklSha>(baza(), "012024/Prix3.Sha", {numbered});
    // The sale lies in the posting's own month with a higher number; if it counted, a restored
    // counter would go on from 90.
    rec::NaklSha sale = numbered;
    sale.NomFaktur = 90;
    put<rec::NaklSha>(baza(), std::string(kMonth) + "/Rasx3.Sha", {sale});
    // A null counter leaves the file out altogether.
    if (c.counter) writeBytes(joined(baza(), "FakturP.24"), *c.counter);
    PriemNakl n = note(1, {line(1, 1, 1, 1, 1)});
    const receipt::EndPriemResult r = post(n);
    ASSERT_TRUE(r.posted);
    // The month had no receipts, so the note just posted is the first header.
    EXPECT_EQ(month<rec::NaklSha>("Prix3.Sha").at(0).NomFaktur, c.nom);
    // The counter is written whole with the number taken.
    EXPECT_EQ(readBytes(joined(baza(), "FakturP.24")), fixtures::counterBytes(c.nom));
    if (c.told) {
      // The text gives the counter's path, its condition, the highest number found and the number
      // now given, 41 + 1 = 42.
      ASSERT_EQ(r.told.size(), 1u);
      EXPECT_EQ(r.told[0].text, "Счетчик полученных счетов-фактур " + joined(baza(), "FakturP.24") + " " + c.told +
                                    ", а в накладных года уже есть номер 41. Он восстановлен по накладным года: "
                                    "накладной дан номер счета-фактуры 42.");
    } else {
      EXPECT_TRUE(r.told.empty());
    }
  }
}

// A receipt whose write fails is undone whole: the torn counter stays as it was and
// nothing is told of it, only the failure; the same note posted again restores it.
TEST_F(PostingTest, AReceiptNotStoredLeavesATornCounterUntold) {
  rec::NaklSha numbered;
  numbered.Nom = 1;
  numbered.NomFaktur = 41;
  put<rec::NaklSha>(baza(), "012024/Prix3.Sha", {numbered});
  // A single byte cannot hold the 16-bit number, so the counter counts as torn.
  writeBytes(joined(baza(), "FakturP.24"), std::string("\x05", 1));
  PriemNakl n = note(1, {line(1, 1, 1, 1, 1)});
  // The lock is taken by hand here so that the failure can be set between taking it and calling
  // EndPriem.
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  fs::fault::failAt(1);
  const receipt::EndPriemResult r = receipt::EndPriem(lock, n, {});
  // Lifted before the files are read back and before the second posting, which must run without
  // it.
  fs::fault::reset();
  EXPECT_FALSE(r.posted);
  EXPECT_TRUE(r.notice);
  EXPECT_TRUE(r.told.empty());
  EXPECT_EQ(readBytes(joined(baza(), "FakturP.24")), std::string("\x05", 1));

  const receipt::EndPriemResult again = post(n);
  ASSERT_TRUE(again.posted);
  // The failed attempt used up no number: the retry still gets the one after 41.
  EXPECT_EQ(month<rec::NaklSha>("Prix3.Sha").at(0).NomFaktur, 42);
  ASSERT_EQ(again.told.size(), 1u);
  EXPECT_NE(again.told[0].text.find(" поврежден, а в накладных года уже есть номер 41."), std::string::npos);
}

// 2 x 3.333 and 1 x 5.00 from supplier 4, dated the 3rd, posted on the 5th.
TEST_F(PostingTest, GoldenPostingFromASupplier) {
  // The blanks around the name show where it is trimmed and where it is kept.
  put(baza(), "Post2.24", suppliers("  Ромашка и партнеры  "));
  // Record 1 holds the month's totals and the other 31 the days, so the index of a row is its day.
  put(baza(), std::string(kMonth) + "/Dwig.dwg", std::vector<rec::Oborot>(32));
  PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)}, base::dateSerial(2024, 3, 3));
  n.line(1).SrokGodn = base::dateSerial(2025, 1, 31);
  n.line(2).ZenSkl = money(6.4);
  PriemParam p;
  // Payment way 2 without lineRascet: the way is recorded in the header and journal, but no money
  // moves.
  p.lineScetOpl = 2;
  p.lineNDok = "  СФ-12345678 ";
  // Taken after the setup, so the comparison at the end shows the posting's own writes only.
  const Picture before = pic();
  ASSERT_TRUE(post(n, p));
  EXPECT_EQ(messages(), 0u);

  // Header.
  const auto h = month<rec::NaklSha>("Prix3.Sha");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].Nom, 1);
  EXPECT_EQ(h[0].Vid, rec::VidNakl::Beznal);
  EXPECT_EQ(h[0].Data, base::dateSerial(2024, 3, 3));
  EXPECT_EQ(h[0].Kontr, 4);
  // The supplier's document number is trimmed and then cut to six characters.
  EXPECT_EQ(h[0].NomDokTxt, "СФ-123");
  EXPECT_EQ(h[0].NomFaktur, 1);
  // Despite its name this field holds the total at purchase prices, 6.67 + 5.00. The total at
  // supplier prices, 10.50, goes to the account entry instead.
  EXPECT_EQ(h[0].SumPost, money(11.67));
  EXPECT_EQ(h[0].SumSeb, money(11.67));
  EXPECT_EQ(h[0].SumDok, money(14.5));
  // The separate ZenSkl of 6.4 on the second line has no part in this sum, which equals 8.00 +
  // 6.50.
  EXPECT_EQ(h[0].SumSkl, money(14.5));
  EXPECT_EQ(h[0].Skl, 1);
  EXPECT_EQ(h[0].Kurs, 2.0f);
  // The note in memory receives the header exactly as it was stored.
  EXPECT_EQ(n.Sha.raw, h[0].raw);

  // Lines.
  const auto d = month<rec::NaklSod>("Prix5.Sod");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].NomDok, 1);
  EXPECT_EQ(d[0].Post, 4);
  EXPECT_EQ(d[0].Tow, 1);
  EXPECT_EQ(d[0].ZenPost, money(3));
  // Unit prices keep their decimals in the file; rounding is applied to line sums.
  EXPECT_EQ(d[0].ZenPrix, money(3.333));
  EXPECT_EQ(d[0].ZenOtp, money(4));
  EXPECT_EQ(d[0].ZenSkl, money(0));
  EXPECT_EQ(d[0].Kol, money(2));
  EXPECT_EQ(d[0].KolWozw, money(0));
  // Shelf, country and declaration were not set in this test: they are what line() fills in, and
  // must reach the file unchanged.
  EXPECT_EQ(d[0].Stel, 2);
  EXPECT_EQ(d[0].Pol, 3);
  EXPECT_EQ(d[0].Mest, 4);
  EXPECT_EQ(d[0].Stran, 7);
  EXPECT_EQ(d[0].TamDekl, "10130010/050324/0001234");
  EXPECT_EQ(d[1].ZenSkl, money(6.4));
  // The last two bytes of the 95-byte line record are reserved and are written as zeros.
  EXPECT_EQ(readBytes(joined(mes(), "Prix5.Sod")).substr(93, 2), std::string(2, '\0'));

  // Batches.
  const auto b = sklad();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].Post, 4);
  EXPECT_EQ(b[0].Skl, 1);
  EXPECT_EQ(b[0].DataPrix, base::dateSerial(2024, 3, 3));
  EXPECT_EQ(b[0].ZenPrix, money(3.333));
  EXPECT_EQ(b[0].ZenOtp, money(4));
  EXPECT_EQ(b[0].KolPrix, money(2));
  EXPECT_EQ(b[0].KursPrix, 2.0f);
  // The sale price divided by the rate: 4 / 2 here, and 6.5 / 2 = 3.25 for the second batch.
  EXPECT_EQ(b[0].ZenOtpWal, 2.0f);
  EXPECT_EQ(b[0].Rezerv, money(0));
  EXPECT_EQ(b[0].SrokGodn, base::dateSerial(2025, 1, 31));
  EXPECT_EQ(b[1].ZenOtpWal, 3.25f);

  // The supplier's card and its account entry.
  const auto cards = get<rec::Kontragent>(baza(), "Post2.24");
  // The card started at 100 and the receipt adds 11.67. SumProd stays at 50, since it moves only
  // when something is paid.
  EXPECT_EQ(cards[3].Saldo, money(111.67));
  EXPECT_EQ(cards[3].SumProd, money(50));
  // The card takes the working date, the 5th, while its account entry below keeps the note's date,
  // the 3rd.
  EXPECT_EQ(cards[3].DataOper, workDate());
  // The card keeps the blanks in front of the name; the journal text further down is trimmed on
  // both sides.
  EXPECT_EQ(cards[3].NazKr, "  Ромашка и партнеры");
  EXPECT_NE(cards[3].StatHead, 0);
  const auto krt = month<rec::KrtOper>("Post.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 4);
  EXPECT_EQ(krt[0].NomDok, 1.0f);
  EXPECT_EQ(krt[0].Data, base::dateSerial(2024, 3, 3));
  EXPECT_EQ(krt[0].Vid, 1);
  // The only place where the total at supplier prices appears: 2 x 3 + 4.5.
  EXPECT_EQ(krt[0].SumSeb, money(10.5));
  EXPECT_EQ(krt[0].Sum, money(11.67));
  EXPECT_EQ(krt[0].Kurs, 2.0f);

  // Turnover: the month row and the row of the 5th only.
  const auto o = dwig();
  ASSERT_EQ(o.size(), 32u);
  // Turnover goes to the month row and to the day of posting. The note is dated the 3rd, yet row 3
  // must stay empty.
  for (std::size_t r : {std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    // The cells run through the accounts three at a time, opening balance, debit and credit, so 10
    // is the debit of the fourth account and 14 the credit of the fifth.
    for (std::size_t k = 0; k < rec::Oborot::kCells; ++k) {
      Cy want;
      if (k == 2) want = money(11.67);   // 60 credit
      if (k == 10) want = money(14.5);   // 41 debit
      // The markup, 14.50 - 11.67. Together the two credits equal the debit of account 41.
      if (k == 14) want = money(2.83);   // 42 credit
      EXPECT_EQ(o[r].cell(k), want) << "cell " << k;
    }
  }
  for (std::size_t r = 1; r < 32; ++r)
    if (r != 5) {
      EXPECT_EQ(o[r].raw, rec::Oborot{}.raw) << "row " << r + 1;
    }

  // Journal: goods at purchase prices and the markup, with the payment way.
  const auto v = month<rec::VurnOper>("Vurn.vur");
  ASSERT_EQ(v.size(), 2u);
  const std::int16_t kt[] = {60, 42};
  const Cy sum[] = {money(11.67), money(2.83)};
  for (std::size_t i = 0; i < 2; ++i) {
    // Both entries of the receipt share number 1, although they are two records.
    EXPECT_EQ(v[i].Nom, 1);
    EXPECT_EQ(v[i].Oper, 0);
    EXPECT_EQ(v[i].Data, base::dateSerial(2024, 3, 3));
    EXPECT_EQ(v[i].NomDok, 1.0f);
    EXPECT_EQ(v[i].Dt, 41);
    EXPECT_EQ(v[i].Kt, kt[i]);
    EXPECT_EQ(v[i].Sum, sum[i]);
    EXPECT_EQ(v[i].Kurs, 2.0f);
    EXPECT_EQ(v[i].Sod, "Ромашка и партнеры");
    EXPECT_EQ(v[i].Polz, 3);
    EXPECT_EQ(v[i].WidRasc, 2);
  }

  // The supplier's goods statistics: one row per goods of the note.
  const auto stat = get<rec::StatTow>(baza(), "Stat/PosSta2.dat");
  ASSERT_EQ(stat.size(), 2u);
  EXPECT_EQ(stat[0].Tow, 1);
  EXPECT_EQ(stat[0].KolObsh, money(2));
  EXPECT_EQ(stat[0].ZenZak, money(3.333));
  EXPECT_EQ(stat[1].Tow, 2);

  // Nothing else: no settlement row, no order, no invoice but the counter (the
  // statistics files are the statistics' own business).
  std::vector<std::string> changed;
  // The list is complete, so a settlement file, a cash order or a second counter appearing in it
  // would fail the test.
  for (const std::string& name : differences(before, pic()))
    if (name.rfind("Stat/", 0) != 0) changed.push_back(name);
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<std::string>{"032024/Dwig.dwg", "032024/Post.Krt", "032024/Prix3.Sha",
                                               "032024/Prix5.Sod", "032024/Vurn.vur", "FakturP.24", "Post2.24",
                                               "Sklad4.dat"}));
}

// Supplier code 0 means production. The sums match the posting from a supplier, but the credit
// goes to account 20, and the supplier files are neither changed nor created.
TEST_F(PostingTest, ProductionPostsToAccount20WithoutACard) {
  const Picture cardsBefore = {{"Post2.24", readBytes(joined(baza(), "Post2.24"))}};
  PriemNakl n = note(0, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
  ASSERT_TRUE(post(n));
  EXPECT_EQ(readBytes(joined(baza(), "Post2.24")), cardsBefore.at("Post2.24"));
  EXPECT_FALSE(fixtures::Db::exists(joined(mes(), "Post.Krt")));
  EXPECT_FALSE(fixtures::Db::exists(joined(baza(), "Stat/PosSta2.dat")));
  const auto o = dwig();
  for (const std::size_t r : {std::size_t{0}, std::size_t{5}}) {
    // The purchase total sits in the credit of account 20, and account 60 stays untouched.
    EXPECT_EQ(o[r].Sch20[2], money(11.67));
    EXPECT_EQ(o[r].Sch60[2], money(0));
    EXPECT_EQ(o[r].Sch41[1], money(14.5));
    EXPECT_EQ(o[r].Sch42[2], money(2.83));
  }
  const auto v = month<rec::VurnOper>("Vurn.vur");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].Kt, 20);
  EXPECT_EQ(v[1].Kt, 42);
  EXPECT_EQ(v[0].Sod, "Производство");
  EXPECT_EQ(v[1].Sod, "Производство");
  EXPECT_EQ(month<rec::NaklSha>("Prix3.Sha")[0].Kontr, 0);
  EXPECT_EQ(sklad()[0].Post, 0);
}

// Two payment ways, with and without a payment date, and a short and a long name make eight cases.
// Each expects the receipt's own records followed by those of a payment for the full purchase
// total.
TEST_F(PostingTest, PaymentAtOnce) {
  const std::string shortName = "Ромашка";
  const std::string longName = "Торговый дом \"Северная звезда и Ко\" (Санкт-Петербург)";  // cut to 35 in the card
  struct Case {
    std::int16_t way;
    std::string date;
    std::string name;
  };
  std::vector<Case> cases;
  for (std::int16_t way : {1, 2})
    for (const std::string& date : {std::string("05.03.2024"), std::string()})
      for (const std::string& name : {shortName, longName}) cases.push_back({way, date, name});
  for (const Case& c : cases) {
    SCOPED_TRACE("way " + std::to_string(c.way) + ", date '" + c.date + "', " + c.name);
    reset();
    put(baza(), "Post2.24", suppliers(c.name));
    // Enough cash for way 1, which is checked against the desk; without it those cases would be
    // refused.
    put(baza(), std::string(kMonth) + "/Dwig.dwg", cashInHand(100));
    rec::KasOrder first;
    first.Nom = 1;
    // One order exists already, so the payment's order must become number 2 and leave the first in
    // place.
    put<rec::KasOrder>(baza(), std::string(kMonth) + "/Ord.Dat", {first});
    PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
    PriemParam p;
    p.lineScetOpl = c.way;
    p.lineRascet = true;
    p.lineDatOpl = c.date;
    p.linePrimecOpl = "Платежное поручение 17";
    ASSERT_TRUE(post(n, p));
    EXPECT_EQ(messages(), 0u);

    // The payment text is built from the name as the card stores it, cut to 35 characters, not
    // from the full name.
    const std::string stored = base::left(c.name, 35);
    std::string text = stored + "; Платежное поручение 17";
    if (!c.date.empty()) text += " от " + c.date;
    // Way 1 pays from the cash desk, account 50; way 2 from the bank, account 51.
    const std::int16_t kt = c.way == 1 ? 50 : 51;

    const auto ord = month<rec::KasOrder>("Ord.Dat");
    ASSERT_EQ(ord.size(), 2u);
    EXPECT_EQ(ord[1].Nom, 2);
    EXPECT_EQ(ord[1].Vid, rec::VidOrder::Rasxod);
    // The order carries the working date; lineDatOpl goes into the text only.
    EXPECT_EQ(ord[1].Data, workDate());
    EXPECT_EQ(ord[1].Dt, 60);
    EXPECT_EQ(ord[1].Kt, kt);
    EXPECT_EQ(ord[1].Sum, money(11.67));
    EXPECT_EQ(ord[1].KasBank, c.way);
    EXPECT_EQ(ord[1].Kurs, 2.0f);
    // The order holds 34 characters. "Ромашка; Платежное поручение 17" takes 31, so with a date
    // only " от" still fits; the long name fills the field alone.
    EXPECT_EQ(ord[1].Sod, base::left(text, 34));

    const auto card = get<rec::Kontragent>(baza(), "Post2.24")[3];
    // The receipt adds 11.67 to the saldo and the payment takes it off again.
    EXPECT_EQ(card.Saldo, money(100));
    // 50 - 11.67 = 38.33.
    EXPECT_EQ(card.SumProd, money(50 - 11.67));
    EXPECT_EQ(card.DataOper, workDate());
    EXPECT_NE(card.StatHead, 0) << "the payment re-read the card the statistics had just written";

    const auto krt = month<rec::KrtOper>("Post.Krt");
    ASSERT_EQ(krt.size(), 2u);
    EXPECT_EQ(krt[1].Kontr, 4);
    // This entry refers to the order, number 2, not to the note.
    EXPECT_EQ(krt[1].NomDok, 2.0f);
    EXPECT_EQ(krt[1].Data, workDate());
    // Ways 1 and 2 become kinds 3 and 4; the receipt's own entry has kind 1.
    EXPECT_EQ(krt[1].Vid, c.way + 2);
    // A payment has a single amount, so both sums are 11.67, unlike the receipt's entry with 10.50
    // and 11.67.
    EXPECT_EQ(krt[1].SumSeb, money(11.67));
    EXPECT_EQ(krt[1].Sum, money(11.67));

    for (const rec::Oborot& o : {dwig()[0], dwig()[5]}) {
      // Account 60 is debited by the payment and credited by the receipt with the same sum.
      EXPECT_EQ(o.Sch60[1], money(11.67));
      EXPECT_EQ(o.Sch60[2], money(11.67));
      EXPECT_EQ((*o.sch(kt))[2], money(11.67));
      // The account of the other payment way must not move.
      EXPECT_EQ((*o.sch(c.way == 1 ? 51 : 50))[2], money(0));
    }

    const auto v = month<rec::VurnOper>("Vurn.vur");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].WidRasc, c.way);
    // The receipt's two entries come first, so the payment is the third record and has number 3.
    EXPECT_EQ(v[2].Nom, 3);
    EXPECT_EQ(v[2].Oper, 40);
    EXPECT_EQ(v[2].Data, workDate());
    EXPECT_EQ(v[2].NomDok, 2.0f);
    EXPECT_EQ(v[2].Dt, 60);
    EXPECT_EQ(v[2].Kt, kt);
    EXPECT_EQ(v[2].Sum, money(11.67));
    // The journal has room for 28 characters, six fewer than the order: for the short name exactly
    // "Ромашка; Платежное поручение".
    EXPECT_EQ(v[2].Sod, base::left(text, 28));
    EXPECT_EQ(v[2].Polz, 3);
    EXPECT_EQ(v[2].WidRasc, c.way);
  }
}

// A payment at once from the cash desk is paid out of what the desk holds now, as an
// expense is: a desk holding less refuses the posting with the expense's words and
// nothing is written; the bank account is not checked.
TEST_F(PostingTest, APaymentFromTheCashDeskIsCheckedAgainstWhatItHolds) {
  struct Case {
    const char* what;
    std::int16_t way;     // 1 cash desk, 2 bank account
    rec::Oborot month;    // record 1 of Dwig.dwg
    bool posted;
  };
  // The note below is paid 11.67.
  const auto row = [](double cashOpening, double cashIn, double cashOut, double bank) {
    rec::Oborot o;
    o.Sch50 = {money(cashOpening), money(cashIn), money(cashOut)};
    o.Sch51[rec::OborotCell::Nach] = money(bank);
    return o;
  };
  // The desk holds opening plus income less expense: 10 + 6.66 - 5 = 11.66 is too little for
  // 11.67, while 10 + 6.67 - 5 = 11.67 is just enough.
  const std::vector<Case> cases = {
      {"the desk holds 0.01 less", 1, row(10, 6.66, 5, 1000), false},
      {"the desk holds nothing, the bank plenty", 1, row(0, 0, 0, 1000), false},
      {"the desk went below zero", 1, row(0, 0, 4440, 1000), false},
      {"the desk holds the sum exactly", 1, row(10, 6.67, 5, 0), true},
      {"the desk holds more", 1, row(100, 0, 0, 0), true},
      {"the bank holds nothing: not checked", 2, row(0, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::vector<rec::Oborot> dwig(32);
    // The check reads the month row; the day rows stay empty and give it nothing to count.
    dwig[0] = c.month;
    put(baza(), std::string(kMonth) + "/Dwig.dwg", dwig);
    PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
    PriemParam p;
    p.lineScetOpl = c.way;
    p.lineRascet = true;
    const Picture before = pic();
    const receipt::EndPriemResult r = post(n, p);
    EXPECT_EQ(r.posted, c.posted);
    if (c.posted) {
      EXPECT_FALSE(r.notice);
      ASSERT_EQ(month<rec::KasOrder>("Ord.Dat").size(), 1u);
      EXPECT_EQ(month<rec::KasOrder>("Ord.Dat")[0].Kt, c.way == 1 ? 50 : 51);
      continue;
    }
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, "Сумма превышает остаток!");
    EXPECT_EQ(r.notice->title, "Внимание!");
    // Unlike the refusals in RefusalsWriteNothingAndKeepTheNote, this one comes without an icon.
    EXPECT_EQ(r.notice->icon, ui::Icon::None);
    EXPECT_EQ(messages(), 0u);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    // No batch code has been set in the note, so it can be posted again once there is money.
    EXPECT_EQ(n.line(1).Part, 0);
  }
}

// A payment at once from the cash desk whose month row holds a cash balance beyond the
// money range names the file and the row; nothing is written.
TEST_F(PostingTest, APaymentFromTheCashDeskOverAMonthRowThatCannotBeReckonedWithNamesIt) {
  std::vector<rec::Oborot> dwig(32);
  // The opening balance is the largest 64-bit tick count, so adding the income of 1 would
  // overflow.
  dwig[0].Sch50 = {rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max()), money(1), money(0)};
  put(baza(), std::string(kMonth) + "/Dwig.dwg", dwig);
  PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3)});
  PriemParam p;
  p.lineScetOpl = 1;
  p.lineRascet = true;
  const Picture before = pic();
  const receipt::EndPriemResult r = post(n, p);
  EXPECT_FALSE(r.posted);
  ASSERT_TRUE(r.notice);
  // Searched for inside the text, since the folder comes before the file name. The message counts
  // records from 1, so it calls dwig[0] number 1.
  EXPECT_NE(r.notice->text.find("Dwig.dwg: итоги месяца (запись № 1) — они выходят за допустимые пределы, запись "
                                "повреждена. Накладная не проведена."),
            std::string::npos)
      << r.notice->text;
  EXPECT_EQ(r.notice->title, "Внимание!");
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
}

// A row with number 0 is free. The first free row is used, otherwise one is appended, and the
// row's number is set to its place in the file.
TEST_F(PostingTest, SettlementRow) {
  auto row = [](std::int16_t nom) {
    rec::RascSrok r;
    r.Nom = nom;
    r.Kontr = 1;
    r.Sum = money(5);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<rec::RascSrok> rows;  // {} with `missing`: no file
    bool missing;
    std::string date;
    std::int64_t record;  // 0: nothing written
  };
  // The three dates differ only in their separators, and each is read as 20 March 2024.
  const std::vector<Case> cases = {
      {"rows 1 and 2 used, 3 free", {row(1), row(2), row(0)}, false, "20.03.2024", 3},
      {"every row used", {row(1), row(2), row(3)}, false, "20-03-2024", 4},
      {"no file yet", {}, true, "20/03/2024", 1},
      {"no settlement date", {row(1), row(0)}, false, "", 0},
      {"no settlement date and no file", {}, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    if (!c.missing) put(baza(), "RascPost.dat", c.rows);
    // Read after the setup, to compare byte for byte when no settlement date is given.
    const std::string before = readBytes(joined(baza(), "RascPost.dat"));
    PriemNakl n = note(3, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
    PriemParam p;
    p.lineDatRascPost = c.date;
    ASSERT_TRUE(post(n, p));
    if (c.record == 0) {
      // Without a date a missing file is not created either.
      EXPECT_EQ(fixtures::Db::exists(joined(baza(), "RascPost.dat")), !c.missing);
      EXPECT_EQ(readBytes(joined(baza(), "RascPost.dat")), before);
      continue;
    }
    const auto rows = get<rec::RascSrok>(baza(), "RascPost.dat");
    ASSERT_GE(rows.size(), static_cast<std::size_t>(c.record));
    const rec::RascSrok& r = rows[static_cast<std::size_t>(c.record - 1)];
    EXPECT_EQ(r.Nom, c.record);
    EXPECT_EQ(r.Kontr, 3);
    EXPECT_EQ(r.Data, base::dateSerial(2024, 3, 20));
    // The debt is the purchase total of the note, 6.67 + 5.00.
    EXPECT_EQ(r.Sum, money(11.67));
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      if (static_cast<std::int64_t>(i) + 1 != c.record) {
        EXPECT_EQ(rows[i].Nom, c.rows[i].Nom);
        EXPECT_EQ(rows[i].Kontr, c.rows[i].Kontr);
        EXPECT_EQ(rows[i].Sum, c.rows[i].Sum);
      }
  }
}

// Every refusal of the pre-flight: one message naming the reason, every file as it
// was, the note as it was.
TEST_F(PostingTest, RefusalsWriteNothingAndKeepTheNote) {
  struct Case {
    const char* what;
    // A setup receives the test itself, the note and the parameters, so a case can spoil a file, a
    // line or a choice made in the window.
    std::function<void(ReceiptTest&, PriemNakl&, PriemParam&)> setup;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"32 767 batches, none free",
       [](ReceiptTest& t, PriemNakl&, PriemParam&) {
         // Every batch still holds goods, so the line would need code 32 768, one more than a
         // 16-bit code can hold.
         std::vector<rec::Partija> s(32767, batch(1, 1, 1));
         put(t.baza(), "Sklad4.dat", s);
       },
       "кодов партий"},
      {"the month holds 32 767 notes",
       [](ReceiptTest& t, PriemNakl&, PriemParam&) {
         put(t.baza(), std::string(kMonth) + "/Prix3.Sha", std::vector<rec::NaklSha>(32767));
       },
       "32767 приходных накладных"},
      {"the invoice counter at 32 767",
       [](ReceiptTest& t, PriemNakl&, PriemParam&) {
         rec::FakturNom f;
         // The next number would not fit its 16-bit field; the refusal comes before anything is
         // written.
         f.Nom = 32767;
         put<rec::FakturNom>(t.baza(), "FakturP.24", {f});
       },
       "счета-фактуры"},
      {"a January receipt note carries invoice 32 767, the counter lowered below it",
       [](ReceiptTest& t, PriemNakl&, PriemParam&) {
         rec::NaklSha h;
         h.Nom = 2;
         h.NomDokTxt = "А-15";
         h.Data = base::dateSerial(2024, 1, 10);
         h.NomFaktur = 32767;
         // An empty record stands before the numbered note, so the search has to go on past it.
         put(t.baza(), "012024/Prix3.Sha", std::vector<rec::NaklSha>{rec::NaklSha{}, h});
         rec::FakturNom f;
         // The counter alone would allow number 6; the note already carrying 32 767 is what stops
         // the posting.
         f.Nom = 5;
         put<rec::FakturNom>(t.baza(), "FakturP.24", {f});
       },
       "Номер счета-фактуры превысил бы 32767: номер 32767 уже дан счету-фактуре приходной накладной № А-15 от "
       "10.01.2024 (файл "},
      {"a February sales note carries invoice 32 767: no number for the transit sale",
       [](ReceiptTest& t, PriemNakl& n, PriemParam&) {
         // A transit receipt also makes a sale to client 1, so it needs a number from the sales
         // notes as well. For a plain receipt those notes don't count.
         n.Tranzit = 1;
         n.Kli = 1;
         put(t.baza(), "Klient2.24", std::vector<rec::Kontragent>{supplier(1, "Клиент")});
         rec::NaklSha h;
         h.Nom = 1;
         h.NomDokTxt = "1";
         h.Data = base::dateSerial(2024, 2, 1);
         h.NomFaktur = 32767;
         put(t.baza(), "022024/Rasx3.Sha", std::vector<rec::NaklSha>{h});
       },
       "уже дан счету-фактуре расходной накладной № 1 от 01.02.2024 (файл "},
      {"the transit sale's client, its saldo at the bottom of the money range",
       [](ReceiptTest& t, PriemNakl& n, PriemParam&) {
         n.Tranzit = 1;
         n.Kli = 1;
         rec::Kontragent k = supplier(1, "Клиент");
         // The least 64-bit tick count leaves no room below it; the refusal names the file, the
         // client and the record.
         k.Saldo = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
         put(t.baza(), "Klient2.24", std::vector<rec::Kontragent>{k});
       },
       "Klient2.24: клиент «Клиент» (запись № 1) — они выходят за допустимые пределы, запись повреждена."},
      {"the month holds 32 767 cash orders",
       [](ReceiptTest& t, PriemNakl&, PriemParam& p) {
         p.lineScetOpl = 1;
         p.lineRascet = true;
         // Cash is put in so that the check of the desk passes and the full order file is the
         // reason given.
         put(t.baza(), std::string(kMonth) + "/Dwig.dwg", cashInHand(100));
         put(t.baza(), std::string(kMonth) + "/Ord.Dat", std::vector<rec::KasOrder>(32767));
       },
       "кассовых ордеров"},
      {"the payment's journal entry would be number 32 768",
       [](ReceiptTest& t, PriemNakl&, PriemParam& p) {
         p.lineScetOpl = 2;
         p.lineRascet = true;
         // The receipt's two entries would still fit as 32 766 and 32 767; the payment's would be
         // the first one too many.
         put(t.baza(), std::string(kMonth) + "/Vurn.vur", std::vector<rec::VurnOper>(32765));
       },
       "журнале операций"},
      {"BazaDat.ini a day later",
       [](ReceiptTest& t, PriemNakl&, PriemParam&) { putWorkDate(t.baza(), workDate() + 1); }, "Рабочая дата"},
      {"no BazaDat.ini", [](ReceiptTest& t, PriemNakl&, PriemParam&) { fixtures::Db::remove(joined(t.baza(), "BazaDat.ini")); },
       "Рабочая дата"},
      {"rate 0", [](ReceiptTest&, PriemNakl&, PriemParam&) { core::g().TekKurs.Kurs = money(0); }, "Курс"},
      {"quantity -2", [](ReceiptTest&, PriemNakl& n, PriemParam&) { n.changeLine(2, line(2, -2, 5, 6.5, 4.5)); },
       "Строка 2 накладной: количество меньше 0,001"},
      {"quantity 0.0009", [](ReceiptTest&, PriemNakl& n, PriemParam&) { n.changeLine(1, line(1, 0.0009, 5, 6.5, 4.5)); },
       "Строка 1 накладной: количество"},
      {"a negative sale price", [](ReceiptTest&, PriemNakl& n, PriemParam&) { n.changeLine(2, line(2, 1, 5, -6.5, 4.5)); },
       "Строка 2 накладной: отрицательная цена"},
      {"production paying at once",
       [](ReceiptTest&, PriemNakl& n, PriemParam& p) {
         // Production has no supplier account to settle, so an immediate payment contradicts code
         // 0.
         n.Post = 0;
         p.lineScetOpl = 1;
         p.lineRascet = true;
       },
       "производства"},
      {"paying at once on consignment",
       [](ReceiptTest&, PriemNakl&, PriemParam& p) { p.lineRascet = true; }, "Оплата сразу"},
      {"a supplier beyond Post2.YY", [](ReceiptTest&, PriemNakl& n, PriemParam&) { n.Post = 5; }, "с кодом 5"},
      {"no supplier file", [](ReceiptTest& t, PriemNakl&, PriemParam&) { fixtures::Db::remove(joined(t.baza(), "Post2.24")); },
       "с кодом 4"},
      {"a settlement date that is no date",
       [](ReceiptTest&, PriemNakl&, PriemParam& p) { p.lineDatRascPost = "31.02.2024"; }, "31.02.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // Some cases change global state, such as the rate set to 0, so each starts from reset files
    // and a new connection.
    connect(baza(), db.app());
    PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
    PriemParam p;
    c.setup(*this, n, p);
    const Picture before = pic();
    // Copied after the setup, which may have changed the note itself.
    const PriemNakl kept = n;
    // The refusal is returned for the window to show; the posting shows nothing.
    const receipt::EndPriemResult r = post(n, p);
    // The result converts to bool and is true only for a stored receipt.
    EXPECT_FALSE(r);
    ASSERT_TRUE(r.notice);
    EXPECT_TRUE(tells(r, c.message)) << r.notice->text;
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(r.notice->title, "Внимание!");
    EXPECT_EQ(messages(), 0u);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_EQ(n.KolStr(), kept.KolStr());
    // Batch codes still at 0 show that the refusal came before the note was touched.
    for (int i = 1; i <= n.KolStr(); ++i) EXPECT_EQ(n.line(i).Part, 0);
    EXPECT_EQ(n.Sha.raw, kept.Sha.raw);
    EXPECT_EQ(n.SumPrix, kept.SumPrix);
    // Scripts left over from one case must not answer dialogs of the next.
    s.forgetScripts();
  }
}

// A file of the year the pre-flight cannot read (an invoice counter, a note header file of
// any month, the receipt's own or its transit sale's) is named in the not-saved notice, as
// any posting names it: nothing is written and the note is kept.
TEST_F(PostingTest, AFileOfTheYearThatCannotBeReadIsNamedAndNothingWritten) {
  struct Case {
    const char* what;
    const char* file;
    bool tranzit;
  };
  // January and December both lie outside the month being posted, so the search covers months
  // before and after it.
  const Case cases[] = {
      {"the received invoices' counter", "FakturP.24", false},
      {"a January receipt header file", "012024/Prix3.Sha", false},
      {"the issued invoices' counter of the transit sale", "FakturR.24", true},
      {"a December sales header file of the transit sale", "122024/Rasx3.Sha", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    connect(baza(), db.app());
    PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3)});
    if (c.tranzit) {
      n.Tranzit = 1;
      n.Kli = 1;
      put(baza(), "Klient2.24", std::vector<rec::Kontragent>{supplier(1, "Клиент")});
    }
    // A folder under the file's name exists but cannot be read as a file, which produces the read
    // error.
    fixtures::Db::makeDir(joined(baza(), c.file));
    const Picture before = pic();
    const receipt::EndPriemResult r = post(n);
    EXPECT_FALSE(r);
    ASSERT_TRUE(r.notice);
    const std::string& text = r.notice->text;
    EXPECT_TRUE(text.starts_with(core::notSavedText("Не удается прочитать файл " + joined(baza(), c.file))))
        << text;
    // Icon and title set this failure apart from a refusal, which has a warning icon and the title
    // "Внимание!".
    EXPECT_EQ(r.notice->icon, ui::Icon::Error);
    EXPECT_EQ(r.notice->title, "Прием товаров");
    EXPECT_EQ(messages(), 0u);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_EQ(n.line(1).Part, 0);
    EXPECT_EQ(n.Sha.raw, PriemNakl{}.Sha.raw);
  }
}

// Files of any length: whole records count, and a torn last record is overwritten by
// the record appended after the last whole one.
TEST_F(PostingTest, TornTailsAreOverwrittenByTheNextRecord) {
  // 50 bytes are less than one batch or one supplier card, so they never make up a whole record.
  const std::string tail(50, '\x7F');
  writeBytes(joined(baza(), "Sklad4.dat"),
             [&] {
               // Two whole batches that both hold goods, then the tail: no slot is free, and the
               // new batch must start at byte 290, over the tail.
               std::string b(2 * 145, '\0');
               batch(1, 1, 2).encode(reinterpret_cast<std::uint8_t*>(b.data()));
               batch(2, 2, 2).encode(reinterpret_cast<std::uint8_t*>(b.data()) + 145);
               return b + tail;
             }());
  // One whole line of 95 bytes and 10 bytes of a second.
  writeBytes(joined(mes(), "Prix5.Sod"), std::string(95, '\0') + tail.substr(0, 10));
  writeBytes(joined(baza(), "RascPost.dat"), [&] {
    std::string b(20, '\0');
    rec::RascSrok r;
    // Number 1 marks the row as used, so the settlement goes to the second record, where the 7
    // stray bytes lie.
    r.Nom = 1;
    r.encode(reinterpret_cast<std::uint8_t*>(b.data()));
    return b + tail.substr(0, 7);
  }());
  // Nothing is appended to the supplier file; its tail must only leave card 4 readable and
  // correctly updated.
  writeBytes(joined(baza(), "Post2.24"), readBytes(joined(baza(), "Post2.24")) + tail);
  // One byte is no whole number and no note of the year carries an invoice, so numbering starts at
  // 1.
  writeBytes(joined(baza(), "FakturP.24"), "\x05");
  PriemNakl n = note(4, {line(9, 1, 2, 3, 1)});
  PriemParam p;
  p.lineDatRascPost = "20.03.2024";
  ASSERT_TRUE(post(n, p));
  EXPECT_EQ(n.line(1).Part, 3);
  // Exactly three records: the new one covers the tail completely and doesn't land after it.
  EXPECT_EQ(readBytes(joined(baza(), "Sklad4.dat")).size(), 3u * 145);
  EXPECT_EQ(sklad().at(2).Tow, 9);
  EXPECT_EQ(readBytes(joined(mes(), "Prix5.Sod")).size(), 2u * 95);
  EXPECT_EQ(month<rec::NaklSod>("Prix5.Sod").at(1).Tow, 9);
  EXPECT_EQ(readBytes(joined(baza(), "RascPost.dat")).size(), 2u * 20);
  EXPECT_EQ(get<rec::RascSrok>(baza(), "RascPost.dat").at(1).Nom, 2);
  EXPECT_EQ(faktur(), 1);
  // 100 from the card plus 1 x 2.
  EXPECT_EQ(get<rec::Kontragent>(baza(), "Post2.24").at(3).Saldo, money(102));
}

TEST_F(PostingTest, AMonthFolderGoneMeanwhileLeavesNothingWritten) {
  // An emptied batch outside the month folder gives the posting something it could reuse, so a
  // partial write would show up here.
  put(baza(), "Sklad4.dat", std::vector<rec::Partija>{batch(1, 1, 0)});
  // The base itself stays; only the folder for the month's files disappears, after the setup and
  // before the posting.
  fixtures::Db::remove(mes());
  const Picture before = pic();
  PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3)});
  const receipt::EndPriemResult r = post(n);
  EXPECT_FALSE(r);
  EXPECT_TRUE(tells(r, "Возникает ошибка в модуле EndPriem. Err="));
  EXPECT_EQ(messages(), 0u);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  EXPECT_EQ(n.line(1).Part, 0);
}

TEST_F(PostingTest, AFailedWriteUndoesThePostingAndKeepsTheNote) {
  PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
  PriemParam p;
  // Payment and settlement date are both given, so the posting touches many files and the fifth
  // write falls in the middle of it.
  p.lineScetOpl = 1;
  p.lineRascet = true;
  p.lineDatRascPost = "20.03.2024";
  // Cash for the immediate payment, laid down before the picture is taken.
  put(baza(), std::string(kMonth) + "/Dwig.dwg", cashInHand(100));
  const Picture before = pic();
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  // Set after the lock is taken, so that it strikes during the posting.
  fs::fault::failAt(5);
  const receipt::EndPriemResult r = receipt::EndPriem(lock, n, p);
  EXPECT_FALSE(r);
  fs::fault::reset();
  // EndPriem gives up the lock on failure as well, although the object still exists; otherwise the
  // retry below could not take it.
  EXPECT_FALSE(lock.held());
  // The failure is returned for the window to show, after a beep; the posting shows nothing.
  EXPECT_EQ(messages(), 0u);
  EXPECT_EQ(s.journal().beeps, 0);
  ASSERT_TRUE(r.notice);
  // The beep is only requested in the notice: the journal above counts none from the posting
  // itself.
  EXPECT_TRUE(r.notice->beep);
  EXPECT_EQ(r.notice->icon, ui::Icon::None);
  const std::string& text = r.notice->text;
  EXPECT_TRUE(text.starts_with("Возникает ошибка в модуле EndPriem. Err=")) << text;
  EXPECT_TRUE(text.ends_with(" Сообщите программисту!")) << text;
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  EXPECT_EQ(n.line(1).Part, 0);
  EXPECT_EQ(n.KolStr(), 2);
  // The same note posts whole afterwards.
  EXPECT_TRUE(post(n, p));
  EXPECT_EQ(n.line(1).Part, 1);
  // One header, and batch 1 for the first line: the undone attempt left no record behind and used
  // up no number.
  EXPECT_EQ(month<rec::NaklSha>("Prix3.Sha").size(), 1u);
}

// A full disk at any write of the receipt: the note is kept and nothing is written; the
// error names the file, and a failure of the commit itself (the last write before the
// receipt goes through) says it was the device's.
TEST_F(PostingTest, AFullDiskNamesTheFileAndAFailedCommitSaysSo) {
  const std::string full = joined(mes(), "Prix3.Sha");
  // The two texts allowed: one for a write along the way, the other, with the device's words in
  // front, for the commit.
  const std::string written = receipt::endPriemError("Диск заполнен: " + full);
  const std::string committed = receipt::endPriemError("Ошибка ввода-вывода устройства: Диск заполнен: " + full);
  std::string last;
  bool posted = false;
  // Pass k stops the k-th write. When k exceeds the number of writes the receipt goes through and
  // the loop ends; the bound of 200 keeps it finite if that never happens.
  for (long k = 1; k < 200 && !posted; ++k) {
    SCOPED_TRACE(k);
    // A new note for each pass. The files are as they were after each failure, so each pass goes
    // through the same writes.
    PriemNakl n = note(4, {line(1, 2, 3.333, 4, 3)});
    const Picture before = pic();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    // Throwing from the handler turns the stop into a full-disk error that EndPriem catches and
    // reports.
    fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
    fs::fault::killAt(k);
    const receipt::EndPriemResult r = receipt::EndPriem(lock, n, PriemParam{});
    fs::fault::reset();
    // The handler refers to a local string, so it must be removed before the test ends.
    fs::fault::setStopHandler({});
    if (r) {
      posted = true;
      break;
    }
    ASSERT_TRUE(r.notice);
    // Overwritten on each failed pass, so after the loop it holds the error of the last write
    // before success.
    last = r.notice->text;
    EXPECT_TRUE(last == written || last == committed) << last;
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_EQ(n.line(1).Part, 0);
  }
  ASSERT_TRUE(posted);
  // That last write is the commit, so its text must be the one that speaks of the device.
  EXPECT_EQ(last, committed);
}

}  // namespace
}  // namespace receipt_test
