// The note of a sale and the markup in conventional units: money goes to conventional
// units by the exact quotient, the markup follows the goods' chain as stored, and the
// one writer of a sale's note writes its header, lines, markup and cards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/markup.h"
#include "core/posting.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/sale_note.h"
#include "core/stat.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using rec::Cy;
using Kind = core::PostingOutcome::Kind;

rec::NaklSod line(std::int16_t post, std::int32_t tow, double kol, double prix, double otp, double skl) {
  rec::NaklSod d;
  d.Part = 5;
  d.Post = post;
  d.Tow = tow;
  d.ZenPost = money(prix);
  d.ZenPrix = money(prix);
  d.ZenOtp = money(otp);
  d.ZenSkl = money(skl);
  d.Kol = money(kol);
  return d;
}

// A database of 15 March 2024 at the rate 0.32: group 1; categories 1 (group 1) and 2
// (group 9, missing); goods 1 and 2 (category 1), 3 (category 2) and 4 (category 7,
// missing); suppliers 1 and 2; clients 1 and 2.
class SaleNote : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 3, 15));
    core::setSleepHook([](int) {});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    fixtures::Db::makeDir(db.path("032024"));
    core::g().TekKurs.Kurs = money(0.32);
    rec::TowGrup g;
    g.Kod = 1;
    db.put<rec::TowGrup>("Grup.24", {g});
    std::vector<rec::TowKat> k(2);
    k[0].Kod = 1;
    k[0].Grup = 1;
    k[1].Kod = 2;
    k[1].Grup = 9;
    db.put<rec::TowKat>("Kateg.24", k);
    std::vector<rec::Towar> t(4);
    const std::int16_t kat[] = {1, 1, 2, 7};
    for (int i = 0; i < 4; ++i) {
      t[i].Kod = i + 1;
      t[i].Kat = kat[i];
    }
    db.put<rec::Towar>("Towar6.24", t);
    std::vector<rec::Kontragent> cards(2);
    for (int i = 0; i < 2; ++i) {
      cards[i].Kod = static_cast<std::int16_t>(i + 1);
      cards[i].Saldo = money(100);
    }
    db.put<rec::Kontragent>("Post2.24", cards);
    db.put<rec::Kontragent>("Klient2.24", cards);
  }
  void TearDown() override { core::setSleepHook({}); }

  // Runs `writes` as one posting.
  core::PostingOutcome post(const std::function<void()>& writes) {
    return core::runPosting("Проводка", {}, writes);
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST(MoneyInConventionalUnits, IsTheExactQuotientWithHalvesToEven) {
  struct Case {
    double amount, rate, wal;
  } cases[] = {
      {0.47, 0.32, 1.4688},   // 1.46875, the half to even: a double quotient gives 1.4687
      {-0.47, 0.32, -1.4688},
      {1.25, 0.32, 3.9062},   // 3.90625
      {1.00, 3, 0.3333},
      {2.00, 3, 0.6667},
      {0.0003, 2, 0.0002},    // 0.00015, the half to even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(core::inWal(money(c.amount), money(c.rate)), money(c.wal));
  }
  EXPECT_EQ(core::markupWal(money(6.25), money(5), money(1), money(0.32)), money(3.9062));
  EXPECT_EQ(core::markupWal(money(5), money(6.25), money(1), money(0.32)), money(-3.9062));
}

TEST_F(SaleNote, TheMarkupFollowsTheGoodsChainAsStored) {
  const core::PostingOutcome out = post([] {
    core::AddMarkup({{1, money(1.5)}, {1, money(0.5)}, {3, money(3)}, {4, money(4)}, {99, money(5)}, {2, money(0)}});
  });
  ASSERT_EQ(out.kind, Kind::Stored);
  const auto t = db.get<rec::Towar>("Towar6.24");
  const auto k = db.get<rec::TowKat>("Kateg.24");
  const auto g = db.get<rec::TowGrup>("Grup.24");
  // Goods 1: two lines added up, into its category 1 and group 1.
  EXPECT_EQ(t[0].NacenWal, money(2));
  EXPECT_EQ(k[0].NacenWal, money(2));
  EXPECT_EQ(g[0].NacenWal, money(2));
  // Goods 3: its category 2, whose group 9 is missing.
  EXPECT_EQ(t[2].NacenWal, money(3));
  EXPECT_EQ(k[1].NacenWal, money(3));
  // Goods 4: its category 7 is missing, so the goods item alone; goods 99 is not there.
  EXPECT_EQ(t[3].NacenWal, money(4));
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].NacenWal, Cy{});

  // Taken back line by line, every figure is exactly as it was.
  ASSERT_EQ(post([] {
              core::AddMarkup({{1, money(-1.5)}, {3, money(-3)}, {1, money(-0.5)}, {4, money(-4)}});
            }).kind,
            Kind::Stored);
  for (const rec::Towar& r : db.get<rec::Towar>("Towar6.24")) EXPECT_EQ(r.NacenWal, Cy{});
  for (const rec::TowKat& r : db.get<rec::TowKat>("Kateg.24")) EXPECT_EQ(r.NacenWal, Cy{});
  EXPECT_EQ(db.get<rec::TowGrup>("Grup.24").at(0).NacenWal, Cy{});
}

// A card whose markup a sale would take past the top of the money range, or a return
// past its bottom, or one with a negative figure where it may only be zero or more, is
// damaged: the posting is refused naming the card by its file, its name and its record,
// under the posting's title, and nothing is written.
TEST_F(SaleNote, ADamagedCardRefusesThePostingNamingTheCard) {
  struct Case {
    const char* name;
    const char* file;
    bool sale;      // otherwise a return
    bool negative;  // a negative price on the goods card rather than a markup at an end of the range
    const char* card;
  };
  const Case cases[] = {
      {"the goods card, a sale", "Towar6.24", true, false, "товар «Гречка» (запись № 1)"},
      {"the category card, a sale", "Kateg.24", true, false, "категория «Крупа» (запись № 1)"},
      {"the group card, a sale", "Grup.24", true, false, "группа «Бакалея» (запись № 1)"},
      {"the goods card, a return", "Towar6.24", false, false, "товар «Гречка» (запись № 1)"},
      {"the category card, a return", "Kateg.24", false, false, "категория «Крупа» (запись № 1)"},
      {"the group card, a return", "Grup.24", false, false, "группа «Бакалея» (запись № 1)"},
      {"a goods card of a negative price", "Towar6.24", true, true, "товар «Гречка» (запись № 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const Cy end = Cy::fromTicks(c.sale ? INT64_MAX - 10 : INT64_MIN + 10);
    const std::string file(c.file);
    auto t = db.get<rec::Towar>("Towar6.24");
    t.at(0).Naz = "Гречка";
    auto k = db.get<rec::TowKat>("Kateg.24");
    k.at(0).Naz = "Крупа";
    auto g = db.get<rec::TowGrup>("Grup.24");
    g.at(0).Naz = "Бакалея";
    if (c.negative)
      t.at(0).ZenOtp = money(-1);
    else if (file == "Towar6.24")
      t.at(0).NacenWal = end;
    else if (file == "Kateg.24")
      k.at(0).NacenWal = end;
    else
      g.at(0).NacenWal = end;
    db.put<rec::Towar>("Towar6.24", t);
    db.put<rec::TowKat>("Kateg.24", k);
    db.put<rec::TowGrup>("Grup.24", g);
    const auto before = db.snapshot();
    // Goods 1, of category 1 in group 1, and goods 3 of another category.
    const Cy wal = money(c.sale ? 2 : -2);
    const core::PostingOutcome out = post([&] { core::AddMarkup({{3, wal}, {1, wal}}); });
    EXPECT_EQ(out.kind, Kind::Refused);
    ASSERT_TRUE(out.notice);
    // A card damaged as read is named as damaged; a sound one whose markup the posting
    // would take beyond the range is not: the posting is refused by what it adds.
    EXPECT_EQ(out.notice->text,
              c.negative ? "Не удается вычислить числа записи файла " + db.path(file) + ": " + c.card +
                               " — в ней отрицательное число там, где его не может быть, запись повреждена. Операция "
                               "не проведена."
                         : "С этой операцией числа записи файла " + db.path(file) + ": " + c.card +
                               " вышли бы за допустимые пределы. Операция не проведена.");
    EXPECT_EQ(out.notice->title, "Проводка");
    EXPECT_EQ(out.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(db.snapshot(), before);
  }
}

TEST_F(SaleNote, TheWriterWritesTheNoteItsMarkupAndTheCards) {
  struct Case {
    const char* name;
    std::int16_t kontr;
    bool onCredit;
    core::WalMarkup walMarkup;
    double supplier1Wal, clientWal;
  };
  // A dispatch: supplier 1 gets its lines' markups each in kopecks (3.91 and 1.04), the
  // client 3.58 / 0.32. The transit sale: both get the lines' quotients to four decimals
  // (3.9062, 1.0406 and 6.25 for supplier 2's line), and supplier 2's card is written
  // though its goods sold for nothing at purchase prices.
  const Case cases[] = {
      {"on credit", 1, true, core::WalMarkup::Rounded, 4.95, 11.1875},
      {"paid at once", 1, false, core::WalMarkup::Rounded, 4.95, 11.1875},
      {"production", 0, true, core::WalMarkup::Rounded, 4.95, 0},
      {"transit sale", 1, true, core::WalMarkup::LineQuotients, 4.9468, 11.1968},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string kliBefore = fixtures::Db::readBytes(db.path("Klient2.24"));
    const std::string post2Before = fixtures::Db::readBytes(db.path("Post2.24")).substr(rec::Kontragent::kSize);
    core::SaleNote note;
    note.nom = 7;
    note.vid = rec::VidNakl::Realiz;
    note.data = base::dateSerial(2024, 3, 3);
    note.kontr = c.kontr;
    note.skl = 2;
    note.nomFaktur = 41;
    note.onCredit = c.onCredit;
    note.walMarkup = c.walMarkup;
    // Supplier 1: 6.25 for 5.00 and 0.333 at 4.00 for 3.00; supplier 2 at a purchase
    // price of 0.
    note.lines = {line(1, 1, 1, 5, 6.25, 6), line(1, 2, 0.333, 3, 4, 4), line(2, 1, 2, 0, 1, 1)};
    core::SaleWritten w;
    ASSERT_EQ(post([&] { w = core::WriteSaleNote(note); }).kind, Kind::Stored);

    // The sums of the lines' kopecks.
    EXPECT_EQ(w.sums.post, money(6));
    EXPECT_EQ(w.sums.seb, money(6));
    EXPECT_EQ(w.sums.dok, money(9.58));
    EXPECT_EQ(w.sums.skl, money(9.33));
    EXPECT_EQ(w.sums.markup, money(3.58));
    const auto sha = db.get<rec::NaklSha>("032024/Rasx3.Sha");
    ASSERT_EQ(sha.size(), 7u);
    EXPECT_EQ(sha[6].Nom, 7);
    EXPECT_EQ(sha[6].Vid, 4);
    EXPECT_EQ(sha[6].Data, note.data);
    EXPECT_EQ(sha[6].Kontr, c.kontr);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Rasx3.Sha")).substr(6 * 62 + 14, 6), "7     ");
    EXPECT_EQ(sha[6].NomFaktur, 41);
    EXPECT_EQ(sha[6].SumDok, money(9.58));
    EXPECT_EQ(sha[6].SumSkl, money(9.33));
    EXPECT_EQ(sha[6].Skl, 2);
    EXPECT_EQ(sha[6].Kurs, 0.32f);
    const auto sod = db.get<rec::NaklSod>("032024/Rasx5.Sod");
    ASSERT_EQ(sod.size(), 3u);
    for (const rec::NaklSod& d : sod) EXPECT_EQ(d.NomDok, 7);
    EXPECT_EQ(sod[1].Kol, money(0.333));

    // The markup of each line at the exact quotient: 1.25 / 0.32 and 2 / 0.32 for goods
    // 1, 0.333 / 0.32 for goods 2, into their category and group.
    EXPECT_EQ(db.get<rec::Towar>("Towar6.24").at(0).NacenWal, money(3.9062 + 6.25));
    EXPECT_EQ(db.get<rec::Towar>("Towar6.24").at(1).NacenWal, money(1.0406));
    EXPECT_EQ(db.get<rec::TowGrup>("Grup.24").at(0).NacenWal, money(11.1968));

    // Supplier 1: its purchase value and the lines' markup. Supplier 2 sold nothing at
    // purchase prices: a dispatch does not write it.
    const auto post = db.get<rec::Kontragent>("Post2.24");
    EXPECT_EQ(post[0].SumProd, money(6));
    EXPECT_EQ(post[0].NacenWal, money(c.supplier1Wal));
    if (c.walMarkup == core::WalMarkup::Rounded) {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Post2.24")).substr(rec::Kontragent::kSize), post2Before);
      EXPECT_EQ(w.suppliers.size(), 1u);
    } else {
      EXPECT_EQ(post[1].SumProd, money(0));
      EXPECT_EQ(post[1].NacenWal, money(6.25));
      EXPECT_EQ(post[1].Saldo, money(100));
      EXPECT_EQ(w.suppliers.size(), 2u);
    }

    // The client's card, and the account-card entry dated with the note.
    if (c.kontr > 0) {
      const rec::Kontragent kli = db.get<rec::Kontragent>("Klient2.24").at(0);
      EXPECT_EQ(kli.Saldo, money(c.onCredit ? 109.58 : 100));
      EXPECT_EQ(kli.NacenWal, money(c.clientWal));
      EXPECT_EQ(kli.DataOper, core::g().WorkDate);
      EXPECT_EQ(w.client.Saldo, kli.Saldo);
    } else {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Klient2.24")), kliBefore);
    }
    const auto krt = db.get<rec::KrtOper>("032024/Kli.Krt");
    ASSERT_EQ(krt.size(), 1u);
    EXPECT_EQ(krt[0].Kontr, c.kontr);
    EXPECT_EQ(krt[0].NomDok, 7.0f);
    EXPECT_EQ(krt[0].Data, note.data);
    EXPECT_EQ(krt[0].Vid, rec::VidKrtOper::Towar);
    EXPECT_EQ(krt[0].SumSeb, money(6));
    EXPECT_EQ(krt[0].Sum, money(9.58));
    fixtures::Db::remove(db.path("032024"));
  }
}

TEST_F(SaleNote, AClientWithoutACardOrASumOutOfRangeWritesNothing) {
  struct Case {
    const char* name;
    std::int16_t kontr;
    double zenOtp;
    Cy clientSaldo;
    Cy supplierSumProd;
    const char* refusal;  // the card named in the refusal; nullptr: the posting fails
  };
  const Case cases[] = {
      {"no card 5", 5, 10, money(100), money(0), nullptr},
      {"the client's saldo leaves the money range", 1, 10, Cy::fromTicks(INT64_MAX - 10), money(0),
       "Klient2.24: клиент «Иванов И.И.» (запись № 1)"},
      {"the supplier's sales leave the money range", 1, 10, money(100), Cy::fromTicks(INT64_MAX - 10),
       "Post2.24: поставщик «ООО Альфа» (запись № 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Kontragent kli;
    kli.Kod = 1;
    kli.NazKr = "Иванов И.И.";
    kli.Saldo = c.clientSaldo;
    db.put<rec::Kontragent>("Klient2.24", {kli});
    rec::Kontragent post1;
    post1.Kod = 1;
    post1.NazKr = "ООО Альфа";
    post1.SumProd = c.supplierSumProd;
    db.put<rec::Kontragent>("Post2.24", {post1});
    const auto before = db.snapshot();
    core::SaleNote note;
    note.nom = 1;
    note.kontr = c.kontr;
    note.lines = {line(1, 1, 1, 5, c.zenOtp, c.zenOtp)};
    const core::PostingOutcome out = post([&] { core::WriteSaleNote(note); });
    EXPECT_EQ(out.kind, c.refusal ? Kind::Refused : Kind::Failed);
    if (c.refusal) {
      ASSERT_TRUE(out.notice);
      // The sound card is named by what the sale would do to it, never as damaged.
      EXPECT_NE(out.notice->text.find(std::string(c.refusal) + " вышли бы за допустимые пределы. Операция не проведена."),
                std::string::npos)
          << out.notice->text;
      EXPECT_EQ(out.notice->text.find("повреждена"), std::string::npos) << out.notice->text;
    }
    EXPECT_EQ(db.snapshot(), before);
  }
}

// A counterpart card whose saldo is at the bottom of the money range cannot be reckoned
// with (the saldo has no opposite): no writer writes onto it. The sale's writer and the
// statistics' refuse the posting naming the card, and a card a writer would store with
// its saldo taken down to the bottom is refused by the check of every write; nothing is
// written.
TEST_F(SaleNote, NoWriterWritesOntoACardWhoseSaldoIsAtTheBottom) {
  const Cy bottom = Cy::fromTicks(INT64_MIN);
  struct Case {
    const char* name;
    const char* file;  // the card's file
    Cy saldo;          // the card's saldo as stored
    std::function<void()> writes;
    const char* refusal;  // the refusal's text before "Операция не проведена.", the file's path put before
  };
  const auto sale = [](std::int16_t kontr, bool onCredit) {
    return [=] {
      core::SaleNote note;
      note.nom = 7;
      note.vid = rec::VidNakl::Realiz;
      note.data = base::dateSerial(2024, 3, 3);
      note.kontr = kontr;
      note.onCredit = onCredit;
      note.lines = {line(1, 1, 1, 5, 6.25, 6)};
      core::WriteSaleNote(note);
    };
  };
  rec::ZakSod order;
  order.Tow = 1;
  order.Kol = money(2);
  order.Zen = money(6.25);
  const auto stat = [&](bool document) {
    return [=] {
      rec::Kontragent k = fs::RecordFile<rec::Kontragent>(fs::resolve(core::g().PathKli)).read(1);
      if (document)
        core::StatAddDoc(1, k, {line(1, 1, 1, 5, 6.25, 6)}, core::g().PathKli);
      else
        core::StatAdd(1, k, {order}, core::g().PathKli);
    };
  };
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. ";
  const Case cases[] = {
      {"the sale's writer, the client's card of a sale on credit", "Klient2.24", bottom, sale(1, true),
       ": клиент «Иванов И.И.» (запись № 1)"},
      {"the sale's writer, the client's card of a sale paid at once", "Klient2.24", bottom, sale(1, false),
       ": клиент «Иванов И.И.» (запись № 1)"},
      {"the sale's writer, the supplier's card", "Post2.24", bottom, sale(0, true),
       ": поставщик «ООО Альфа» (запись № 1)"},
      {"the statistics of a note, a new chain's head", "Klient2.24", bottom, stat(true), ": запись № 1"},
      {"the statistics of an order, a new chain's head", "Klient2.24", bottom, stat(false), ": запись № 1"},
      {"a card stored with its saldo taken down to the bottom", "Klient2.24", bottom + money(100),
       [] {
         const fs::RecordFile<rec::Kontragent> f(fs::resolve(core::g().PathKli));
         rec::Kontragent k = f.read(1);
         k.Saldo -= money(100);
         f.write(1, k);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fixtures::Db::makeDir(db.path("Stat"));
    rec::Kontragent kli;
    kli.Kod = 1;
    kli.NazKr = "Иванов И.И.";
    kli.Saldo = std::string(c.file) == "Klient2.24" ? c.saldo : money(100);
    db.put<rec::Kontragent>("Klient2.24", {kli});
    rec::Kontragent post1;
    post1.Kod = 1;
    post1.NazKr = "ООО Альфа";
    post1.Saldo = std::string(c.file) == "Post2.24" ? c.saldo : money(100);
    db.put<rec::Kontragent>("Post2.24", {post1});
    const auto before = db.snapshot();
    const core::PostingOutcome out = post(c.writes);
    EXPECT_EQ(out.kind, Kind::Refused);
    const std::string path = db.path(c.file);
    EXPECT_EQ(out.notice ? out.notice->text : std::string(),
              c.refusal ? "Не удается вычислить числа записи файла " + path + c.refusal + range + "Операция не проведена."
                        : "С этой операцией число «сальдо» записи файла " + path +
                              ": клиент «Иванов И.И.» (запись № 1) вышло бы за допустимые пределы. Операция не "
                              "проведена.");
    EXPECT_EQ(db.snapshot(), before);
    fixtures::Db::remove(db.path("032024"));
  }
}

}  // namespace
