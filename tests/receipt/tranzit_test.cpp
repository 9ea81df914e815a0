// The transit sale of a receipt: the dispatch note to the client and everything a sale
// writes, inside the receipt's posting.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "tests/receipt/receipt_fixture.h"

namespace receipt_test {
namespace {

class TranzitTest : public ReceiptTest {
 public:
  void SetUp() override {
    ReceiptTest::SetUp();
    catalogue();
  }
  // Groups 1 and 2; categories 1 (group 1), 2 (group 2) and 3 (group 2); goods 1 in
  // category 1, goods 2 in category 2, goods 3 in category 3; client 1 "Клиент"; the
  // issued-invoice counter at 20; a batch in stock.
  void catalogue(double nacenTow1 = 0) {
    std::vector<rec::TowGrup> g(2);
    for (int i = 0; i < 2; ++i) g[i].Kod = static_cast<std::int16_t>(i + 1);
    put(baza(), "Grup.24", g);
    std::vector<rec::TowKat> k(3);
    for (int i = 0; i < 3; ++i) k[i].Kod = static_cast<std::int16_t>(i + 1);
    k[0].Grup = 1;
    k[1].Grup = 2;
    k[2].Grup = 2;
    put(baza(), "Kateg.24", k);
    std::vector<rec::Towar> t(3);
    for (int i = 0; i < 3; ++i) {
      t[i].Kod = i + 1;
      t[i].Kat = static_cast<std::int16_t>(i + 1);
    }
    t[0].NacenWal = money(nacenTow1);
    put(baza(), "Towar6.24", t);
    rec::Kontragent kli = supplier(1, "  Клиент  ");
    put(baza(), "Klient2.24", std::vector<rec::Kontragent>{kli});
    rec::FakturNom f;
    f.Nom = 20;
    put(baza(), "FakturR.24", std::vector<rec::FakturNom>{f});
    put(baza(), "Sklad4.dat", std::vector<rec::Partija>{batch(1, 1, 3)});
  }
  // Supplier `post`'s transit receipt to client 1, dated the 3rd: goods 1 2 at 10 sold at
  // 13, goods 2 1 at 20 sold at 18.
  receipt::PriemNakl transit(std::int16_t post, bool bezNacen = false) {
    receipt::PriemNakl n = note(post, {line(1, 2, 10, bezNacen ? 10 : 13, 9), line(2, 1, 20, bezNacen ? 20 : 18, 19)},
                                base::dateSerial(2024, 3, 3));
    n.Tranzit = 1;
    n.Kli = 1;
    return n;
  }
  template <class T>
  T one(const std::string& name, std::size_t i) const {
    return get<T>(baza(), name).at(i);
  }
};

TEST_F(TranzitTest, TheSaleToTheClient) {
  const std::string sklad = readBytes(joined(baza(), "Sklad4.dat"));
  receipt::PriemNakl n = transit(2);
  ASSERT_TRUE(post(n));
  EXPECT_EQ(messages(), 0u);
  // No stock: Sklad4.dat as it was; the receipt's lines carry batch 0.
  EXPECT_EQ(readBytes(joined(baza(), "Sklad4.dat")), sklad);
  EXPECT_EQ(one<rec::NaklSod>(kMonth + std::string("/Prix5.Sod"), 0).Part, 0);

  const auto h = get<rec::NaklSha>(mes(), "Rasx3.Sha");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].Nom, 1);
  EXPECT_EQ(h[0].Vid, 4);
  EXPECT_EQ(h[0].Data, base::dateSerial(2024, 3, 3));
  EXPECT_EQ(h[0].Kontr, 1);
  EXPECT_EQ(h[0].NomDokTxt, "1");
  EXPECT_FALSE(static_cast<bool>(h[0].Neprow));
  EXPECT_EQ(h[0].NomFaktur, 21);
  EXPECT_EQ(h[0].SumPost, money(37));
  EXPECT_EQ(h[0].SumSeb, money(40));
  EXPECT_EQ(h[0].SumDok, money(44));
  EXPECT_EQ(h[0].SumSkl, money(44));
  EXPECT_EQ(h[0].Kurs, 2.0f);
  EXPECT_EQ(one<rec::FakturNom>("FakturR.24", 0).Nom, 21);

  const auto l = get<rec::NaklSod>(mes(), "Rasx5.Sod");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].NomDok, 1);
  EXPECT_EQ(l[0].Part, 0);
  EXPECT_EQ(l[0].Post, 2);
  EXPECT_EQ(l[0].ZenSkl, money(13));
  EXPECT_EQ(l[1].ZenPrix, money(20));
  EXPECT_EQ(l[1].Stran, 7);

  // The markup in conventional units (rate 2): goods 1 +3, goods 2 -1 (sold below its
  // purchase price), and so their categories and groups.
  EXPECT_EQ(one<rec::Towar>("Towar6.24", 0).NacenWal, money(3));
  EXPECT_EQ(one<rec::Towar>("Towar6.24", 1).NacenWal, money(-1));
  EXPECT_EQ(one<rec::TowKat>("Kateg.24", 0).NacenWal, money(3));
  EXPECT_EQ(one<rec::TowKat>("Kateg.24", 1).NacenWal, money(-1));
  EXPECT_EQ(one<rec::TowGrup>("Grup.24", 0).NacenWal, money(3));
  EXPECT_EQ(one<rec::TowGrup>("Grup.24", 1).NacenWal, money(-1));

  const auto arh = get<rec::ArhProd>(mes(), "Skl2.Arh");
  ASSERT_EQ(arh.size(), 2u);
  EXPECT_EQ(arh[0].Part, 0);
  EXPECT_EQ(arh[0].Post, 2);
  EXPECT_EQ(arh[0].DataOtp, workDate());
  EXPECT_EQ(arh[0].NacenReal, money(6));
  EXPECT_EQ(arh[1].NacenReal, money(-2));
  EXPECT_EQ(arh[1].SumOtp, money(18));

  const rec::Kontragent kli = one<rec::Kontragent>("Klient2.24", 0);
  EXPECT_EQ(kli.Saldo, money(100 + 44));
  EXPECT_EQ(kli.NacenWal, money(2));
  EXPECT_EQ(kli.DataOper, workDate());
  const auto krt = get<rec::KrtOper>(mes(), "Kli.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Data, base::dateSerial(2024, 3, 3));
  EXPECT_EQ(krt[0].Vid, 1);
  EXPECT_EQ(krt[0].SumSeb, money(40));
  EXPECT_EQ(krt[0].Sum, money(44));

  const auto v = get<rec::VurnOper>(mes(), "Vurn.vur");
  ASSERT_EQ(v.size(), 4u);  // the receipt's two, the sale's two
  for (std::size_t i : {std::size_t{2}, std::size_t{3}}) {
    EXPECT_EQ(v[i].Oper, 10);
    EXPECT_EQ(v[i].Nom, 1);
    EXPECT_EQ(v[i].Dt, 62);
    EXPECT_EQ(v[i].Kt, 41);
    EXPECT_EQ(v[i].Data, workDate());
  }
  EXPECT_EQ(v[2].Sum, money(40));
  EXPECT_EQ(base::trim(v[2].Sod), "Клиент");
  EXPECT_EQ(v[3].Sum, money(4));
  EXPECT_EQ(v[3].Sod, " Торговая наценка");

  // The month's turnover: the receipt's and the sale's.
  const rec::Oborot o = one<rec::Oborot>(kMonth + std::string("/Dwig.dwg"), 0);
  EXPECT_EQ(o.Sch62[1], money(44));
  EXPECT_EQ(o.Sch41[2], money(44));
  EXPECT_EQ(o.Sch42[1], money(4));
  EXPECT_EQ(o.Sch46[1], money(40));
  EXPECT_EQ(o.Sch46[2], money(44));
  EXPECT_EQ(one<rec::Oborot>(kMonth + std::string("/Dwig.dwg"), 5).Sch46[2], money(44));

  const rec::Kontragent post2 = one<rec::Kontragent>("Post2.24", 1);
  EXPECT_EQ(post2.SumProd, money(50 + 40));
  EXPECT_EQ(post2.NacenWal, money(2));
  // The client's purchase statistics got a chain.
  EXPECT_NE(kli.StatHead, 0);
}

// The stored bytes of a money field: its value x 10000 as a 64-bit little-endian integer.
std::string moneyBytes(std::int64_t ticks) {
  std::string b(8, '\0');
  for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((ticks >> (8 * i)) & 0xFF);
  return b;
}

// At the rate 3 each line's markup in conventional units is its own quotient to four
// decimals: 16 193.80 / 3 = 5 397.9333 and 1.00 / 3 = 0.3333. The supplier's and the
// client's cards get their sum, 5 398.2666, as the goods do: not the lines' kopecks
// (5 398.26) nor the quotient of the note's markup (5 398.2667).
TEST_F(TranzitTest, TheCardsGetTheSumOfTheLinesQuotients) {
  core::g().TekKurs.Kurs = money(3);
  receipt::PriemNakl n = note(2, {line(1, 1, 100, 16293.8, 90), line(2, 1, 20, 21, 19)}, base::dateSerial(2024, 3, 3));
  n.Tranzit = 1;
  n.Kli = 1;
  ASSERT_TRUE(post(n));
  EXPECT_EQ(one<rec::Towar>("Towar6.24", 0).NacenWal, money(5397.9333));
  EXPECT_EQ(one<rec::Towar>("Towar6.24", 1).NacenWal, money(0.3333));
  constexpr std::size_t kNacenWal = 383;
  const std::string post2 = readBytes(joined(baza(), "Post2.24"));
  EXPECT_EQ(post2.substr(rec::Kontragent::kSize + kNacenWal, 8), moneyBytes(53982666));
  const std::string kli = readBytes(joined(baza(), "Klient2.24"));
  EXPECT_EQ(kli.substr(kNacenWal, 8), moneyBytes(53982666));
  EXPECT_EQ(one<rec::Kontragent>("Post2.24", 1).SumProd, money(50 + 120));
}

// Both counters torn, the year's notes carrying invoices received up to 5 and issued up
// to 33: the receipt and its transit sale each take the number after their own kind's,
// and both counters are told restored, the receipt's first.
TEST_F(TranzitTest, BothTornCountersAreRestoredFromTheirOwnNotes) {
  rec::NaklSha received;
  received.Nom = 1;
  received.NomFaktur = 5;
  put(baza(), "022024/Prix3.Sha", std::vector<rec::NaklSha>{received});
  rec::NaklSha issued = received;
  issued.NomFaktur = 33;
  put(baza(), "012024/Rasx3.Sha", std::vector<rec::NaklSha>{issued});
  writeBytes(joined(baza(), "FakturP.24"), std::string("\x01", 1));
  writeBytes(joined(baza(), "FakturR.24"), std::string("\x14", 1));
  receipt::PriemNakl n = transit(2);
  const receipt::EndPriemResult r = post(n);
  ASSERT_TRUE(r.posted);
  EXPECT_EQ(get<rec::NaklSha>(mes(), "Prix3.Sha").at(0).NomFaktur, 6);
  EXPECT_EQ(get<rec::NaklSha>(mes(), "Rasx3.Sha").at(0).NomFaktur, 34);
  EXPECT_EQ(readBytes(joined(baza(), "FakturP.24")), std::string("\x06\x00", 2));
  EXPECT_EQ(readBytes(joined(baza(), "FakturR.24")), std::string("\x22\x00", 2));
  ASSERT_EQ(r.told.size(), 2u);
  EXPECT_EQ(r.told[0].text, "Счетчик полученных счетов-фактур " + joined(baza(), "FakturP.24") +
                                " поврежден, а в накладных года уже есть номер 5. Он восстановлен по накладным "
                                "года: накладной дан номер счета-фактуры 6.");
  EXPECT_EQ(r.told[1].text, "Счетчик выданных счетов-фактур " + joined(baza(), "FakturR.24") +
                                " поврежден, а в накладных года уже есть номер 33. Он восстановлен по накладным "
                                "года: накладной дан номер счета-фактуры 34.");
}

TEST_F(TranzitTest, Variants) {
  struct Case {
    const char* name;
    std::int16_t post;
    bool neprow, bezNacen;
    double nacenTow1Before;  // written by another workstation after the window opened
  };
  const std::vector<Case> cases = {
      {"Непроводная", 2, true, false, 0},
      {"Без наценки", 2, false, true, 0},
      {"production", 0, false, false, 0},
      {"markup of another workstation kept", 3, false, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    catalogue(c.nacenTow1Before);
    const std::string postBefore = readBytes(joined(baza(), "Post2.24"));
    const std::string katBefore = readBytes(joined(baza(), "Kateg.24"));
    receipt::PriemNakl n = transit(c.post, c.bezNacen);
    receipt::PriemParam p;
    p.chkNeprow = c.neprow;
    ASSERT_TRUE(post(n, p));
    const rec::NaklSha h = one<rec::NaklSha>(kMonth + std::string("/Rasx3.Sha"), 0);
    EXPECT_EQ(static_cast<bool>(h.Neprow), c.neprow);
    EXPECT_EQ(h.NomFaktur, c.neprow ? 0 : 21);
    EXPECT_EQ(one<rec::FakturNom>("FakturR.24", 0).Nom, c.neprow ? 20 : 21);
    const auto v = get<rec::VurnOper>(mes(), "Vurn.vur");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3].Sum, money(c.bezNacen ? 0 : 4));
    const double m1 = c.bezNacen ? 0 : 3;
    EXPECT_EQ(one<rec::Towar>("Towar6.24", 0).NacenWal, money(c.nacenTow1Before + m1));
    if (c.bezNacen) {
      EXPECT_EQ(readBytes(joined(baza(), "Kateg.24")), katBefore);
    }
    EXPECT_EQ(one<rec::Kontragent>("Klient2.24", 0).NacenWal, money(c.bezNacen ? 0 : 2));
    EXPECT_EQ(get<rec::NaklSod>(mes(), "Rasx5.Sod").at(0).Post, c.post);
    EXPECT_EQ(get<rec::ArhProd>(mes(), "Skl2.Arh").at(0).Post, c.post);
    if (c.post == 0) {
      EXPECT_EQ(readBytes(joined(baza(), "Post2.24")), postBefore);
    }
  }
}

TEST_F(TranzitTest, AnUnknownClientRefusesThePosting) {
  const Picture before = pic();
  receipt::PriemNakl n = transit(2);
  n.Kli = 5;
  const receipt::EndPriemResult r = post(n);
  EXPECT_FALSE(r);
  EXPECT_TRUE(tells(r, "Клиента с кодом 5"));
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
}

// A card of the sale whose markup the sale would take out of the money range refuses the
// receipt's posting with a refusal of its own naming the card by its name and what the
// sale would do to it (the card reckons as read: it is not called damaged), not with the
// module's error for the programmer; nothing is written.
TEST_F(TranzitTest, ADamagedCardRefusesThePostingNamingIt) {
  auto t = get<rec::Towar>(baza(), "Towar6.24");
  t[0].Naz = "Гречка";
  t[0].NacenWal = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  put(baza(), "Towar6.24", t);
  const Picture before = pic();
  receipt::PriemNakl n = transit(2);
  const receipt::EndPriemResult r = post(n);
  EXPECT_FALSE(r);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, "С этой операцией числа записи файла " + joined(baza(), "Towar6.24") +
                                ": товар «Гречка» (запись № 1) вышли бы за допустимые пределы. Операция не "
                                "проведена.");
  EXPECT_EQ(r.notice->title, "Прием товаров");
  EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
}

// The supplier's or the client's card, or a turnover row of the month, sound as read, whose
// figure the transit receipt would take out of the money range refuses the posting naming
// its file and record by what the receipt would do to it ("… вышли бы за допустимые
// пределы. Операция не проведена.", a warning), not with the module's error for the
// programmer; nothing is written and the note is kept as it was.
TEST_F(TranzitTest, ADamagedPartyCardOrTurnoverRowRefusesThePostingNamingIt) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const std::string range = " вышли бы за допустимые пределы. Операция не проведена.";
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string named;  // the file and the record
  } cases[] = {
      {"the supplier's card",
       [&] {
         auto cards = get<rec::Kontragent>(baza(), "Post2.24");
         cards.at(1).Saldo = top;
         put(baza(), "Post2.24", cards);
       },
       joined(baza(), "Post2.24") + ": поставщик «Второй» (запись № 2)"},
      {"the client's card",
       [&] {
         auto cards = get<rec::Kontragent>(baza(), "Klient2.24");
         cards.at(0).Saldo = top;
         put(baza(), "Klient2.24", cards);
       },
       joined(baza(), "Klient2.24") + ": клиент «Клиент» (запись № 1)"},
      {"the month's turnover row",
       [&] {
         auto rows = cashInHand(0);
         rows[0].Sch62[rec::OborotCell::Debet] = top;
         put(mes(), "Dwig.dwg", rows);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(baza(), "Post2.24", suppliers());
    catalogue();
    put(mes(), "Dwig.dwg", cashInHand(0));
    c.damage();
    const Picture before = pic();
    receipt::PriemNakl n = transit(2);
    const receipt::PriemNakl asTyped = n;
    const receipt::EndPriemResult r = post(n);
    EXPECT_FALSE(r);
    ASSERT_TRUE(r.notice);
    // A sound month row the posting's sums would take beyond the range: the write it would be.
    EXPECT_EQ(r.notice->text, c.named.empty()
                                  ? "С этой операцией число «итог оборота по дебету» записи файла " +
                                        joined(mes(), "Dwig.dwg") +
                                        ": итоги месяца (запись № 1) вышло бы за допустимые пределы. Операция не "
                                        "проведена."
                                  : "С этой операцией числа записи файла " + c.named + range);
    EXPECT_EQ(r.notice->title, "Прием товаров");
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(n.KolStr(), asTyped.KolStr());
    EXPECT_EQ(n.Sha.Nom, asTyped.Sha.Nom);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace receipt_test
