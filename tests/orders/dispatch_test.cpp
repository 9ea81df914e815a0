// The dispatch of a whole client order: batches given to the order's lines, the posting
// with its revaluation act, and the settlement of the order.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/records/core01.h"
#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/order_files.h"
#include "dispatch/wozw_kli_post.h"
#include "orders/dispatch_order_post.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "tests/orders/dispatch_fixture.h"

namespace orders_test {
namespace {

using orders::DispatchOutcome;
using rec::Cy;
using ui::MsgResult;

using Lines = std::vector<std::pair<std::int16_t, Cy>>;

TEST_F(DispatchTest, AllocationTable) {
  struct Case {
    const char* name;
    std::vector<rec::Partija> batches;
    std::vector<std::pair<std::int32_t, std::pair<double, double>>> lines;
    bool paid;
    std::int16_t kontr;
    std::vector<Box> boxes;
    DispatchOutcome outcome;
    Lines taken;
    std::int16_t vid;
  };
  const Box noStock{"нет нужных товаров на складе №2", MsgResult::Ok};
  const Box priceNo{"различается!", MsgResult::No};
  const Box partialNo{kPartial.part, MsgResult::No};
  const Box unpaidNo{kUnpaid.part, MsgResult::No};
  const std::vector<Case> cases = {
      {"free 3 and 4 against 5", {batch(1, 2, 1, 3, 15), batch(2, 2, 1, 4, 15)}, {{1, {5, 15}}}, true, 3,
       {kConfirm}, DispatchOutcome::Posted, {{1, money(3)}, {2, money(2)}}, 5},
      {"free 3 against 5", {batch(1, 2, 1, 3, 15)}, {{1, {5, 15}}}, true, 3, {kPartial, kConfirm},
       DispatchOutcome::Posted, {{1, money(3)}}, 5},
      {"partial refused", {batch(1, 2, 1, 3, 15)}, {{1, {5, 15}}}, true, 3, {partialNo}, DispatchOutcome::Stopped, {}, 0},
      {"all reserved", {batch(1, 2, 1, 3, 15, 5, 1, 3)}, {{1, {5, 15}}}, true, 3, {noStock}, DispatchOutcome::NoStock,
       {}, 0},
      {"no lines", {batch(1, 2, 1, 3, 15)}, {}, true, 3, {noStock}, DispatchOutcome::NoStock, {}, 0},
      {"warehouse 1 never taken", {batch(1, 1, 1, 10, 15), batch(2, 2, 1, 5, 15)}, {{1, {5, 15}}}, true, 3,
       {kConfirm}, DispatchOutcome::Posted, {{2, money(5)}}, 5},
      {"another price, Yes", {batch(1, 2, 1, 2, 15), batch(2, 2, 1, 10, 18)}, {{1, {5, 15}}}, true, 3,
       {kPrice, kConfirm}, DispatchOutcome::Posted, {{1, money(2)}, {2, money(3)}}, 5},
      {"another price, No", {batch(1, 2, 1, 2, 15), batch(2, 2, 1, 10, 18), batch(3, 2, 2, 10, 7)},
       {{1, {5, 15}}, {2, {1, 7}}}, true, 3, {priceNo, kPartial, kConfirm}, DispatchOutcome::Posted,
       {{1, money(2)}}, 5},
      {"unpaid, Yes", {batch(1, 2, 1, 5, 15)}, {{1, {5, 15}}}, false, 3, {kUnpaid, kConfirm},
       DispatchOutcome::Posted, {{1, money(5)}}, 4},
      {"unpaid, No", {batch(1, 2, 1, 5, 15)}, {{1, {5, 15}}}, false, 3, {unpaidNo}, DispatchOutcome::Stopped, {}, 0},
      {"production unasked", {batch(1, 2, 1, 5, 15)}, {{1, {5, 15}}}, false, 0, {kConfirm}, DispatchOutcome::Posted,
       {{1, money(5)}}, 4},
      {"two lines of A share one batch", {batch(1, 2, 1, 5, 15)}, {{1, {4, 15}}, {1, {4, 15}}}, true, 3,
       {kPartial, kConfirm}, DispatchOutcome::Posted, {{1, money(4)}, {1, money(1)}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path(kMonth));
    fixtures::Db::makeDir(db.path(kMonth));
    db.put<rec::Partija>("\\Sklad4.dat", c.batches);
    order(c.kontr, c.lines, c.paid);
    const auto before = files();
    EXPECT_EQ(run(c.boxes), c.outcome);
    if (c.outcome != DispatchOutcome::Posted) {
      EXPECT_EQ(files(), before);
      continue;
    }
    EXPECT_EQ(noteLines(), c.taken);
    ASSERT_EQ(month<rec::NaklSha>("\\Rasx3.Sha").size(), 1u);
    EXPECT_EQ(month<rec::NaklSha>("\\Rasx3.Sha")[0].Vid, c.vid);
    Cy left;
    for (const rec::Partija& p : db.get<rec::Partija>("\\Sklad4.dat")) left += p.Ostatok;
    Cy had, took;
    for (const rec::Partija& p : c.batches) had += p.Ostatok;
    for (const auto& [part, kol] : c.taken) took += kol;
    EXPECT_EQ(left, had - took);
  }
}

TEST_F(DispatchTest, MissingOrderIsNamedAndNothingWritten) {
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
  order(3, {{1, {5, 15}}}, true);
  const auto before = files();
  EXPECT_EQ(run({{core::changedMeanwhileText("заказ № 6"), MsgResult::Ok}}, 6), DispatchOutcome::NotFound);
  EXPECT_EQ(files(), before);
}

TEST_F(DispatchTest, PreflightRefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"rate 0", [] { core::g().TekKurs.Kurs = Cy{}; }, "Курс условной единицы"},
      {"working date carried on", [this] { fixtures::Db::writeBytes(db.path("\\BazaDat.ini"), "45000\r\n"); },
       "Рабочая дата базы данных изменилась"},
      {"supplier beyond the file", [this] { db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15, 5, 9)}); },
       "Поставщика с кодом 9 нет"},
      {"goods beyond the catalogue", [this] { db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
                                              db.put<rec::Towar>("\\Towar6.24", {}); },
       "Товара с кодом 1 нет"},
      {"journal full",
       [this] { db.put<rec::VurnOper>(std::string(kMonth) + "\\Vurn.vur", std::vector<rec::VurnOper>(32765)); },
       "не может быть больше 32767"},
      // The reason ends its own sentence before the dispatch's.
      {"an invoice counter that cannot be read", [this] { fixtures::Db::makeDir(db.path("\\FakturR.24")); },
       "Не удается прочитать файл " + db.path("\\FakturR.24") + ": " + base::errorText(75) +
           ". Отпуск по заказу не проведен."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(3, {{1, {5, 15}}}, true);
    c.spoil();
    const auto before = files();
    EXPECT_EQ(run({{c.message, MsgResult::Ok}}), DispatchOutcome::Refused);
    EXPECT_EQ(files(), before);
  }
}

// A goods, category or group card whose markup the sale would take out of the money
// range refuses the dispatch: the card, sound as read, is named by its file, its name and
// its record with what the sale would do to it, and nothing is written.
TEST_F(DispatchTest, ACardsMarkupOutOfRangeIsNamedAndNothingWritten) {
  const Cy top = Cy::fromTicks(INT64_MAX - 10);
  struct Case {
    const char* name;
    const char* file;
    const char* card;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"the goods card", "Towar6.24", "товар «Зеленый»",
       [&] {
         auto t = db.get<rec::Towar>("\\Towar6.24");
         t.at(0).NacenWal = top;
         db.put<rec::Towar>("\\Towar6.24", t);
       }},
      {"the category card", "Kateg.24", "категория «Чай»",
       [&] {
         auto k = db.get<rec::TowKat>("\\Kateg.24");
         k.at(0).NacenWal = top;
         db.put<rec::TowKat>("\\Kateg.24", k);
       }},
      {"the group card", "Grup.24", "группа «Напитки»",
       [&] {
         auto g = db.get<rec::TowGrup>("\\Grup.24");
         g.at(0).NacenWal = top;
         db.put<rec::TowGrup>("\\Grup.24", g);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(3, {{1, {5, 15}}}, true);
    c.damage();
    const auto before = files();
    // The card reckons as read: it is named by what the dispatch would add, not as damaged.
    const std::string told = "С этой операцией числа записи файла " + db.path(c.file) + ": " + c.card +
                             " (запись № 1) вышли бы за допустимые пределы. Операция не проведена.";
    EXPECT_EQ(run({kConfirm, {told, MsgResult::Ok}}), DispatchOutcome::Refused);
    ASSERT_EQ(s.journal().messages.size(), 2u);
    EXPECT_EQ(s.journal().messages[1].text, told);
    EXPECT_EQ(s.journal().messages[1].title, orders::kDispatchTitle);
    EXPECT_EQ(files(), before);
  }
}

// The order and the batches as the dispatch reads them under the lock, damaged after the
// hub checked the order too: an order line of price -20.00 or of quantity -3, or beyond
// any sum, a header whose sum is -5.00 or at the bottom of the range or whose payment is
// -1.00, a batch of the ordered goods whose price is negative. The dispatch is refused
// naming the record before any question (an unpaid order is not asked about), and
// nothing is written.
TEST_F(DispatchTest, ADamagedOrderOrBatchIsNamedAndNothingWritten) {
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена.";
  const std::string range = " — они выходят за допустимые пределы, запись повреждена.";
  struct Case {
    const char* name;
    std::function<void()> damage;  // on the sound order 7 of client 3, two lines, unpaid
    std::string named;             // file and record
  };
  const auto lines = [this](std::function<void(std::vector<rec::ZakSod>&)> f) {
    return [this, f] {
      auto v = db.get<rec::ZakSod>("\\ZakKli3.Sod");
      f(v);
      db.put<rec::ZakSod>("\\ZakKli3.Sod", v);
    };
  };
  const auto head = [this](std::function<void(rec::ZakSha&)> f) {
    return [this, f] {
      auto v = db.get<rec::ZakSha>("\\ZakazKli.Sha");
      f(v.at(2));
      db.put<rec::ZakSha>("\\ZakazKli.Sha", v);
    };
  };
  // Record 2 of ZakKli3.Sod is the order's first line, record 3 its second.
  const Case cases[] = {
      {"a line of price -20.00", lines([](auto& v) { v.at(2).Zen = money(-20); }),
       "ZakKli3.Sod: строка 2 заказа № 7" + negative},
      {"a line of quantity -3", lines([](auto& v) { v.at(1).Kol = money(-3); }),
       "ZakKli3.Sod: строка 1 заказа № 7" + negative},
      {"a line beyond any sum", lines([](auto& v) { v.at(2).Kol = money(1e9); v.at(2).Zen = money(1e9); }),
       "ZakKli3.Sod: строка 2 заказа № 7" + range},
      {"a sum of -5.00", head([](rec::ZakSha& z) { z.Sum = money(-5); }), "ZakazKli.Sha: заказ № 7" + negative},
      {"a sum at the bottom of the range",
       head([](rec::ZakSha& z) { z.Sum = Cy::fromTicks(std::numeric_limits<std::int64_t>::min()); }),
       "ZakazKli.Sha: заказ № 7" + negative},
      {"a payment of -1.00", head([](rec::ZakSha& z) { z.Opl = money(-1); }), "ZakazKli.Sha: заказ № 7" + negative},
      {"a batch of the goods at a negative price",
       [this] { db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15), batch(2, 2, 2, 5, -7)}); },
       "Sklad4.dat: партия 2" + negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15), batch(2, 2, 2, 5, 7), batch(3, 1, 1, 5, -1)});
    order(3, {{1, {5, 15}}, {2, {2, 7}}}, false);
    c.damage();
    const auto before = files();
    const std::string told = "Не удается вычислить числа записи файла " + db.path(c.named) + " Отпуск по заказу не проведен.";
    EXPECT_EQ(run({{told, MsgResult::Ok}}), DispatchOutcome::Refused);
    ASSERT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(s.journal().messages[0].text, told);
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// The client's card the sale writes, its saldo at the bottom of the money range (no
// size, nothing reckoned from it): the dispatch is refused naming the card, and nothing
// is written.
TEST_F(DispatchTest, AClientCardItCannotReckonWithIsNamedAndNothingWritten) {
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
  order(3, {{1, {5, 15}}}, true);
  auto cards = db.get<rec::Kontragent>("\\Klient2.24");
  cards.at(2).Saldo = Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  db.put<rec::Kontragent>("\\Klient2.24", cards);
  const auto before = files();
  const std::string told = "Не удается вычислить числа записи файла " + db.path("Klient2.24") + ": клиент «" +
                           kClient3 +
                           "» (запись № 3) — они выходят за допустимые пределы, запись повреждена. Отпуск по "
                           "заказу не проведен.";
  EXPECT_EQ(run({{told, MsgResult::Ok}}), DispatchOutcome::Refused);
  ASSERT_EQ(s.journal().messages.size(), 1u);
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

TEST_F(DispatchTest, GoldenPosting) {
  // Client 3, paid in full, cash: A 2 at 10.00 from a batch at 8.00 (bought at 5.00), B 3
  // at 20.00 from a batch at its price with 3.0005 in it (bought at 12.00).
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 2, 8, 5), batch(2, 2, 2, 3.0005, 20, 12)});
  order(3, {{1, {2, 10}}, {2, {3, 20}}}, true);
  EXPECT_EQ(run({kPrice, kConfirm}), DispatchOutcome::Posted);

  const auto sha = month<rec::NaklSha>("\\Rasx3.Sha");
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Vid, rec::VidNakl::Nal);
  EXPECT_EQ(sha[0].Kontr, 3);
  EXPECT_EQ(sha[0].NomDokTxt, "1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sha[0].raw.data()) + 14, 6), "1     ");
  EXPECT_EQ(sha[0].SumSeb, money(46));
  EXPECT_EQ(sha[0].SumDok, money(80));
  EXPECT_EQ(sha[0].SumSkl, money(76));
  EXPECT_EQ(sha[0].SumPost, money(46));
  EXPECT_EQ(sha[0].Skl, 2);
  const auto sod = month<rec::NaklSod>("\\Rasx5.Sod");
  ASSERT_EQ(sod.size(), 2u);
  EXPECT_EQ(sod[0].NomDok, 1);
  EXPECT_EQ(sod[0].ZenPost, money(5));
  EXPECT_EQ(sod[0].ZenOtp, money(10));
  EXPECT_EQ(sod[0].ZenSkl, money(8));
  EXPECT_EQ(sod[1].ZenPost, money(12));

  // Turnover: the note's five cells and the act's two, in the month and the day row.
  for (int r : {1, 6}) {
    SCOPED_TRACE(r);
    const rec::Oborot o = dwig(r);
    EXPECT_EQ(o.Sch62[1], money(80));
    EXPECT_EQ(o.Sch41[2], money(80));
    EXPECT_EQ(o.Sch42[1], money(34));
    EXPECT_EQ(o.Sch46[1], money(46));
    EXPECT_EQ(o.Sch46[2], money(80));
    EXPECT_EQ(o.Sch41[1], money(4));
    EXPECT_EQ(o.Sch42[2], money(4));
    EXPECT_EQ(o.Sch20[1], money(0));
  }

  // Journal: the act's entry, then the goods and the markup.
  const auto v = month<rec::VurnOper>("\\Vurn.vur");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].Oper, 21);
  EXPECT_EQ(v[1].Oper, 11);
  EXPECT_EQ(v[1].Dt, 62);
  EXPECT_EQ(v[1].Kt, 41);
  EXPECT_EQ(v[1].Sum, money(46));
  EXPECT_EQ(v[1].Sod, base::left("Заказ №7 " + kClient3, 28));
  EXPECT_EQ(v[1].Nom, 1);
  EXPECT_EQ(v[1].Polz, 3);
  EXPECT_EQ(v[2].Sod, "Торговая наценка");
  EXPECT_EQ(v[2].Sum, money(34));

  // Supplier 1 sold both lines; markups in conventional units at the rate 2.
  const auto post = db.get<rec::Kontragent>("\\Post2.24");
  EXPECT_EQ(post[0].SumProd, money(46));
  EXPECT_EQ(post[0].NacenWal, money(17));
  EXPECT_EQ(post[1].SumProd, money(0));
  EXPECT_EQ(db.get<rec::Towar>("\\Towar6.24")[0].NacenWal, money(5));
  EXPECT_EQ(db.get<rec::Towar>("\\Towar6.24")[1].NacenWal, money(12));
  EXPECT_EQ(db.get<rec::TowKat>("\\Kateg.24")[0].NacenWal, money(17));
  EXPECT_EQ(db.get<rec::TowGrup>("\\Grup.24")[0].NacenWal, money(17));

  // The client's debt on the card as stored, and the account-card entry.
  const auto kli = db.get<rec::Kontragent>("\\Klient2.24");
  EXPECT_EQ(kli[2].Saldo, money(180));
  EXPECT_EQ(kli[2].NacenWal, money(17));
  const auto krt = month<rec::KrtOper>("\\Kli.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 3);
  EXPECT_EQ(krt[0].Vid, rec::VidKrtOper::Towar);
  EXPECT_EQ(krt[0].Sum, money(80));
  EXPECT_EQ(krt[0].SumSeb, money(46));

  // Both batches sold out (0.0005 left is none) and archived.
  const auto sklad = db.get<rec::Partija>("\\Sklad4.dat");
  EXPECT_EQ(sklad[0].Ostatok, money(0));
  EXPECT_EQ(sklad[1].Ostatok, money(0));
  EXPECT_EQ(sklad[0].SumOtp, money(20));
  EXPECT_EQ(sklad[0].NacenReal, money(10));
  EXPECT_EQ(sklad[0].ZenOtp, money(8));
  EXPECT_EQ(month<rec::ArhProd>("\\Skl2.Arh").size(), 2u);

  // The order delivered in full is gone; the others stay in their order.
  const auto zak = db.get<rec::ZakSha>("\\ZakazKli.Sha");
  ASSERT_EQ(zak.size(), 3u);
  EXPECT_EQ(zak[0].Nom, 9);
  EXPECT_EQ(zak[1].Nom, 5);
  EXPECT_EQ(zak[2].Nom, 8);
  EXPECT_EQ(db.get<rec::ZakSod>("\\ZakKli3.Sod").size(), 2u);
}

TEST_F(DispatchTest, KindsAndProduction) {
  struct Case {
    const char* name;
    std::int16_t kontr;
    bool paid;
    std::int16_t flag;
    std::vector<Box> boxes;
    std::int16_t vid, oper, dt;
    std::string sod;
  };
  const std::vector<Case> cases = {
      {"consignment", 3, false, 1, {kUnpaid, kConfirm}, 4, 10, 62, base::left("Заказ №7 " + kClient3, 28)},
      {"cash", 3, true, 1, {kConfirm}, 5, 11, 62, base::left("Заказ №7 " + kClient3, 28)},
      {"cashless", 3, true, 0, {kConfirm}, 6, 12, 62, base::left("Заказ №7 " + kClient3, 28)},
      {"production", 0, true, 1, {kConfirm}, 4, 10, 20, "Заказ №7 Производство"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(c.kontr, {{1, {5, 15}}}, c.paid, c.flag);
    EXPECT_EQ(run(c.boxes), DispatchOutcome::Posted);
    EXPECT_EQ(month<rec::NaklSha>("\\Rasx3.Sha").at(0).Vid, c.vid);
    const auto v = month<rec::VurnOper>("\\Vurn.vur");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].Oper, c.oper);
    EXPECT_EQ(v[0].Dt, c.dt);
    EXPECT_EQ(v[0].Sod, c.sod);
    const rec::Oborot o = dwig(6);
    EXPECT_EQ(c.dt == 20 ? o.Sch20[1] : o.Sch62[1], money(75));
    const auto krt = month<rec::KrtOper>("\\Kli.Krt");
    ASSERT_EQ(krt.size(), 1u);
    EXPECT_EQ(krt[0].Kontr, c.kontr);
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[2].Saldo, money(c.kontr == 3 ? 175 : 100));
  }
}

TEST_F(DispatchTest, RevaluationActTable) {
  struct Case {
    const char* name;
    std::vector<rec::Partija> batches;
    std::vector<std::pair<std::int32_t, std::pair<double, double>>> lines;
    double sum;
    std::string txt;
    std::int16_t dt, kt;
    std::string sod;
    double abs;
    std::size_t actLines;
  };
  const std::vector<Case> cases = {
      {"above", {batch(1, 2, 1, 2, 8)}, {{1, {2, 10}}}, 4, "Накидка", 41, 42, "Дооценка при отпуске", 4, 1},
      {"below", {batch(1, 2, 1, 2, 8)}, {{1, {2, 6}}}, -4, "Скидка", 42, 41, "Скидка при отпуске", 4, 1},
      {"cancelling", {batch(1, 2, 1, 2, 8), batch(2, 2, 2, 2, 8)}, {{1, {2, 10}}, {2, {2, 6}}}, 0, "Накидка", 42, 41,
       "Скидка при отпуске", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", c.batches);
    order(3, c.lines, true);
    EXPECT_EQ(run({kPrice, kConfirm}), DispatchOutcome::Posted);
    const auto sha = month<rec::AktSha>("\\Ocen2.Sha");
    ASSERT_EQ(sha.size(), 1u);
    EXPECT_EQ(sha[0].Sum, money(c.sum));
    EXPECT_EQ(sha[0].Txt, c.txt);
    EXPECT_EQ(sha[0].Kontr, 3);
    EXPECT_EQ(sha[0].NomDok, 1.0f);
    const auto sod = month<rec::AktSod>("\\Ocen3.Sod");
    ASSERT_EQ(sod.size(), c.actLines);
    for (const rec::AktSod& a : sod) {
      EXPECT_EQ(a.NomAkt, 1);
      EXPECT_EQ(a.VidAkt, 2);
      EXPECT_EQ(a.Skl, 2);
      EXPECT_EQ(a.Skl2, 2);
      EXPECT_EQ(a.ZenStar, money(8));
    }
    const auto v = month<rec::VurnOper>("\\Vurn.vur");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].Oper, 21);
    EXPECT_EQ(v[0].Dt, c.dt);
    EXPECT_EQ(v[0].Kt, c.kt);
    EXPECT_EQ(v[0].Sod, c.sod);
    EXPECT_EQ(v[0].Sum, money(c.abs));
    for (int r : {1, 6}) {
      const rec::Oborot o = dwig(r);
      // 41 debit and 42 credit come from the act alone.
      EXPECT_EQ(o.Sch41[1], money(c.sum > 0 ? c.sum : 0));
      EXPECT_EQ(o.Sch42[2], money(c.sum > 0 ? c.sum : 0));
    }
  }
}

// Each line's revaluation reckons with its sound batch, but the act's sum of the two (the
// batches at 300 and 450 thousand milliard, the order at 1.00) would leave the money
// range: the dispatch is refused in the words of the totals, naming no batch and no write
// error, before any byte stays written. With the second batch at 10 thousand milliard the
// same dispatch is posted with the act's whole sum.
TEST_F(DispatchTest, ARevaluationSumBeyondTheRangeRefusesTheDispatchInTheTotalWords) {
  struct Case {
    const char* name;
    double second;  // the second batch's sale price
    bool refused;
  };
  const Case cases[] = {{"beyond the range", 4.5e14, true}, {"within it", 1e13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 2, 3e14, 1e13), batch(2, 2, 1, 2, c.second, 1e13)});
    order(3, {{1, {4, 1}}}, true);
    const auto before = files();
    if (c.refused) {
      const std::string told = "Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена.";
      EXPECT_EQ(run({kPrice, kConfirm, {told, MsgResult::Ok}}), DispatchOutcome::Refused);
      ASSERT_EQ(s.journal().messages.size(), 3u);
      EXPECT_EQ(s.journal().messages[2].text, told);
      EXPECT_EQ(s.journal().messages[2].title, orders::kDispatchTitle);
      EXPECT_EQ(s.journal().messages[2].icon, ui::Icon::Warning);
      EXPECT_EQ(files(), before);
    } else {
      EXPECT_EQ(run({kPrice, kConfirm}), DispatchOutcome::Posted);
      const auto sha = month<rec::AktSha>("\\Ocen2.Sha");
      ASSERT_EQ(sha.size(), 1u);
      EXPECT_EQ(sha[0].Sum, money(-620000000000000) + money(4));
    }
  }
}

TEST_F(DispatchTest, SettlementTable) {
  struct Case {
    const char* name;
    std::vector<rec::Partija> batches;
    std::vector<std::pair<std::int32_t, std::pair<double, double>>> lines;
    bool paid;
    std::vector<Box> boxes;
    std::vector<std::pair<std::int32_t, double>> left;  // the remainder's lines; none = order gone
    double sum, opl;
    double kolZak;  // goods A on order for client 3 afterwards
  };
  const std::vector<Case> cases = {
      {"full", {batch(1, 2, 1, 10, 15)}, {{1, {10, 15}}}, true, {kConfirm}, {}, 0, 0, 0},
      {"6 of 10, unpaid", {batch(1, 2, 1, 6, 15)}, {{1, {10, 15}}}, false, {kPartial, kUnpaid, kConfirm}, {{1, 4}},
       60, 0, 4},
      {"6 of 10, paid", {batch(1, 2, 1, 6, 15)}, {{1, {10, 15}}}, true, {kPartial, kConfirm}, {{1, 4}}, 60, 60, 4},
      {"first of two items", {batch(1, 2, 1, 6, 15)}, {{1, {6, 15}}, {2, {3, 7}}}, true, {kPartial, kConfirm},
       {{2, 3}}, 21, 21, 4},
      {"two batches cover a line", {batch(1, 2, 1, 4, 15), batch(2, 2, 1, 6, 15)}, {{1, {10, 15}}}, true,
       {kConfirm}, {}, 0, 0, 0},
      {"split rounding, a line short", {batch(1, 2, 1, 1, 0.125), batch(2, 2, 1, 1, 0.125)},
       {{1, {2, 0.125}}, {2, {1, 0.01}}}, true, {kPartial, kConfirm}, {{2, 1}}, 0.01, 0.01, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", c.batches);
    order(3, c.lines, c.paid);
    const std::string record1 = bytes("\\ZakazKli.Sha").substr(0, rec::ZakSha::kSize);
    EXPECT_EQ(run(c.boxes), DispatchOutcome::Posted);
    EXPECT_EQ(bytes("\\ZakazKli.Sha").substr(0, rec::ZakSha::kSize), record1);
    const auto sha = db.get<rec::ZakSha>("\\ZakazKli.Sha");
    const auto sod = db.get<rec::ZakSod>("\\ZakKli3.Sod");
    std::vector<std::int16_t> noms;
    for (std::size_t i = 1; i < sha.size(); ++i) noms.push_back(sha[i].Nom);
    std::vector<std::pair<std::int32_t, double>> left;
    for (const rec::ZakSod& l : sod)
      if (l.NomZak == 7) left.emplace_back(l.Tow, l.Kol.toDouble());
    EXPECT_EQ(left, c.left);
    if (c.left.empty()) {
      EXPECT_EQ(noms, (std::vector<std::int16_t>{5, 8}));
    } else {
      EXPECT_EQ(noms, (std::vector<std::int16_t>{5, 8, 7}));
      EXPECT_EQ(sha.back().Sum, money(c.sum));
      EXPECT_EQ(sha.back().Opl, money(c.opl));
      EXPECT_EQ(sha.back().Kontr, 3);
      EXPECT_EQ(sod.back().NomZak, 7);  // the remainder's lines come last
    }
    EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\KliSta2.dat").at(0).KolZak, money(c.kolZak));
  }
}

rec::FakturNom fakturNom(std::int16_t n) {
  rec::FakturNom f;
  f.Nom = n;
  return f;
}

// The note of an order dispatch prints its VAT invoice under a number of the year's one
// invoice numbering, the one the dispatch note takes: never the note's own number, which
// a dispatch note's invoice of the same month may carry already.
TEST_F(DispatchTest, TheNoteTakesTheNextInvoiceNumber) {
  struct Case {
    const char* name;
    std::vector<rec::FakturNom> counter;  // FakturR.24 before
    std::int16_t expected;
  };
  const std::vector<Case> cases = {
      {"no invoice yet", {}, 1},
      {"a dispatch note took invoice 1", {fakturNom(1)}, 2},
      {"invoice 41 given last", {fakturNom(41)}, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (!c.counter.empty()) db.put<rec::FakturNom>("\\FakturR.24", c.counter);
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(3, {{1, {5, 15}}}, true);
    ASSERT_EQ(run({kConfirm}), DispatchOutcome::Posted);
    const auto sha = month<rec::NaklSha>("\\Rasx3.Sha");
    ASSERT_EQ(sha.size(), 1u);
    EXPECT_EQ(sha[0].Nom, 1);
    EXPECT_EQ(sha[0].NomFaktur, c.expected);
    EXPECT_FALSE(sha[0].Neprow.isTrue());
    const auto counter = db.get<rec::FakturNom>("\\FakturR.24");
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(counter[0].Nom, c.expected);
  }
}

// A counter torn by outside damage, behind the year's sales notes, is restored from them:
// the dispatch takes the number after their highest and the user is told.
TEST_F(DispatchTest, ATornCounterIsRestoredFromTheYearsNotes) {
  rec::NaklSha earlier;
  earlier.Nom = 1;
  earlier.NomFaktur = 41;
  db.put<rec::NaklSha>("\\012024\\Rasx3.Sha", {earlier});
  fixtures::Db::writeBytes(db.path("FakturR.24"), std::string("\x05", 1));
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
  order(3, {{1, {5, 15}}}, true);
  ASSERT_EQ(run({kConfirm, {"поврежден, а в накладных года уже есть номер 41. Он восстановлен по накладным года: "
                            "накладной дан номер счета-фактуры 42.",
                            MsgResult::Ok}}),
            DispatchOutcome::Posted);
  const auto sha = month<rec::NaklSha>("\\Rasx3.Sha");
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].NomFaktur, 42);
  EXPECT_EQ(db.get<rec::FakturNom>("\\FakturR.24").at(0).Nom, 42);
}

// With the invoice numbering at its last number, the dispatch is refused and writes
// nothing; when a sales note of the year carries the last number, whatever the counter
// holds, the refusal names that note.
TEST_F(DispatchTest, AFullInvoiceNumberingRefusesTheDispatch) {
  struct Case {
    const char* what;
    std::int16_t counter;
    std::int16_t noteFaktur;  // the invoice number of a January sales note
    std::string told;
  };
  const Case cases[] = {
      {"the counter at 32767", 32767, 0,
       "Номер счета-фактуры превысил бы 32767: счетчик выданных счетов-фактур " + db.path("FakturR.24") +
           " дошел до 32767. Счетчик получает номер, который кнопка \"№ счет-фактуры >\" журнала накладных дает "
           "накладной года: окно \"Контроль и анализ\", закладка \"Товарные документы\", кнопка \"Расходные\". "
           "Отпуск по заказу не проведен."},
      {"a note at 32767, the counter lowered", 5, 32767,
       "Номер счета-фактуры превысил бы 32767: номер 32767 уже дан счету-фактуре расходной накладной № 3 от "
       "10.01.2024 (файл "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    db.put<rec::FakturNom>("\\FakturR.24", {fakturNom(c.counter)});
    rec::NaklSha note;
    note.Nom = 3;
    note.NomDokTxt = "3";
    note.Data = base::dateSerial(2024, 1, 10);
    note.NomFaktur = c.noteFaktur;
    db.put<rec::NaklSha>("\\012024\\Rasx3.Sha", {rec::NaklSha{}, rec::NaklSha{}, note});
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(3, {{1, {5, 15}}}, true);
    const auto before = files();
    EXPECT_EQ(run({{c.told, MsgResult::Ok}}), DispatchOutcome::Refused);
    if (c.noteFaktur != 0) {
      const std::string& told = s.journal().messages.at(0).text;
      EXPECT_NE(told.find(db.path("012024/Rasx3.Sha") + ", запись 3). Номер счета-фактуры накладной меняет кнопка "
                                                        "\"№ счет-фактуры >\" журнала накладных"),
                std::string::npos)
          << told;
      EXPECT_TRUE(told.ends_with("кнопка \"Расходные\". Отпуск по заказу не проведен.")) << told;
    }
    EXPECT_EQ(files(), before);
  }
}

// A production order buys nothing: its dispatch draws no VAT invoice number, and a
// numbering at its last number does not stop it.
TEST_F(DispatchTest, AProductionOrderDrawsNoInvoiceNumber) {
  for (const std::int16_t last : {std::int16_t{41}, std::int16_t{32767}}) {
    SCOPED_TRACE(last);
    SetUp();
    db.put<rec::FakturNom>("\\FakturR.24", {fakturNom(last)});
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 15)});
    order(0, {{1, {5, 15}}}, true);
    ASSERT_EQ(run({kConfirm}), DispatchOutcome::Posted);
    const auto sha = month<rec::NaklSha>("\\Rasx3.Sha");
    ASSERT_EQ(sha.size(), 1u);
    EXPECT_EQ(sha[0].Kontr, 0);
    EXPECT_EQ(sha[0].NomFaktur, 0);
    EXPECT_EQ(db.get<rec::FakturNom>("\\FakturR.24").at(0).Nom, last);
  }
}

// The markup of a dispatch in conventional units is the exact quotient by the rate, the
// one the client return takes back: at the rate 0.32 a markup of 0.47 is 1.4688 (1.46875,
// the half to even), and a whole return of the note leaves the goods, category and group
// markup at exactly 0.
TEST_F(DispatchTest, AWholeReturnOfTheNoteTakesTheMarkupBackToZero) {
  core::g().TekKurs.Kurs = money(0.32);
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 5, 5.47, 5)});
  order(3, {{1, {1, 5.47}}}, true);
  ASSERT_EQ(run({kConfirm}), DispatchOutcome::Posted);
  EXPECT_EQ(db.get<rec::Towar>("\\Towar6.24")[0].NacenWal, money(1.4688));
  EXPECT_EQ(db.get<rec::TowKat>("\\Kateg.24")[0].NacenWal, money(1.4688));
  EXPECT_EQ(db.get<rec::TowGrup>("\\Grup.24")[0].NacenWal, money(1.4688));

  dispatch::WozwNakl n;
  n.kli = 3;
  n.nazKr = kClient3;
  n.papkaMes = db.path(kMonth);
  n.sha = month<rec::NaklSha>("\\Rasx3.Sha").at(0);
  n.sod = month<rec::NaklSod>("\\Rasx5.Sod");
  for (std::size_t i = 0; i < n.sod.size(); ++i) {
    n.recNo.push_back(static_cast<std::int64_t>(i) + 1);
    n.wozw.push_back(n.sod[i].Kol);
  }
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  dispatch::WozwProvod out;
  ASSERT_EQ(dispatch::ZapWozw(lock, n, out).what, dispatch::WozwResult::Posted);
  EXPECT_EQ(db.get<rec::Towar>("\\Towar6.24")[0].NacenWal, Cy{});
  EXPECT_EQ(db.get<rec::TowKat>("\\Kateg.24")[0].NacenWal, Cy{});
  EXPECT_EQ(db.get<rec::TowGrup>("\\Grup.24")[0].NacenWal, Cy{});
}

}  // namespace
}  // namespace orders_test
