// The posting frame: a refusal, a failed write, a money sum out of range and a failed
// commit each leave the database as it was and answer their notice; a posting that
// went through is committed; the lock is given back in every case.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/posting.h"
#include "core/files.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "core/records/parties04.h"
#include "core/turnover.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using Kind = core::PostingOutcome::Kind;
constexpr std::size_t kRows = core::kDwigRows;

class Posting : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 3, 15));
    core::setSleepHook([](int) {});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    std::vector<rec::Kontragent> cards(2);
    for (int i = 0; i < 2; ++i) cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
    cards[1].Saldo = money(100);
    db.put<rec::Kontragent>("Post2.24", cards);
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
  }


 public:
  // Raises card 2's saldo by `add` and then writes card 1: two writes of one posting.
  void twoWrites(rec::Cy add) {
    const fs::RecordFile<rec::Kontragent> cards(core::dbFile("\\Post2.24"));
    rec::Kontragent c = cards.read(2);
    c.Saldo += add;
    cards.write(2, c);
    rec::Kontragent first = cards.read(1);
    first.Saldo += add;
    cards.write(1, first);
  }

 protected:
  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(Posting, WritesAreCommittedAndNothingIsTold) {
  const core::PostingOutcome out = core::runPosting("Проводка", [] { return std::nullopt; }, [&] { twoWrites(money(5)); });
  EXPECT_EQ(out.kind, Kind::Stored);
  EXPECT_FALSE(out.notice);
  EXPECT_EQ(db.get<rec::Kontragent>("Post2.24").at(1).Saldo, money(105));
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

TEST_F(Posting, EveryWayOfNotStoringWritesNothingAndTellsWhy) {
  struct Case {
    const char* name;
    std::function<std::optional<core::Notice>()> preflight;
    std::function<void(Posting&)> writes;
    long fullAt;  // the write that finds the disk full; 0: none
    Kind kind;
    std::string text;  // the notice's text
  };
  const rec::Cy huge = rec::Cy::fromTicks(INT64_MAX - 10);
  const std::string full = db.path("Post2.24");
  const std::vector<Case> cases = {
      {"refused before writing", [] { return core::Notice{"Нельзя.", ui::Icon::Warning, "Внимание!"}; },
       [](Posting& p) { p.twoWrites(money(5)); }, 0, Kind::Refused, "Нельзя."},
      {"refused after a write",
       [] { return std::nullopt; },
       [](Posting& p) {
         p.twoWrites(money(5));
         throw core::Refused({"Запись изменилась.", ui::Icon::Warning, "Внимание!"});
       },
       0, Kind::Refused, "Запись изменилась."},
      {"the second write fails", [] { return std::nullopt; }, [](Posting& p) { p.twoWrites(money(5)); }, 2,
       Kind::Failed, core::notSavedText("Диск заполнен: " + full)},
      {"a sum leaves the money range", [] { return std::nullopt; }, [huge](Posting& p) { p.twoWrites(huge); }, 0,
       Kind::Refused, "Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена."},
      {"a product leaves the money range",
       [] { return std::nullopt; },
       [huge](Posting& p) {
         p.twoWrites(money(5));
         (void)rec::mulCy(huge, money(2));
       },
       0, Kind::Refused, "Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена."},
      {"another overflow is no sum", [] { return std::nullopt; },
       [](Posting& p) {
         p.twoWrites(money(5));
         throw base::VbError(6);
       },
       0, Kind::Failed, core::notSavedText("Переполнение")},
      {"the commit fails", [] { return std::nullopt; }, [](Posting& p) { p.twoWrites(money(5)); }, 3, Kind::Failed,
       core::notSavedText("Ошибка ввода-вывода устройства: Диск заполнен: " + full)},
      {"a write would store a damaged record",
       [] { return std::nullopt; },
       [](Posting& p) {
         p.twoWrites(money(5));
         rec::Partija b;
         b.Ostatok = money(-5);
         fs::RecordFile<rec::Partija>(core::dbFile("\\Sklad4.dat")).write(1, b);
       },
       0, Kind::Refused,
       "С этой операцией число «остаток» записи файла " + core::dbFile("\\Sklad4.dat") +
           ": партия 1 было бы отрицательным там, где его не может быть. Операция не проведена."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = db.snapshot();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
    if (c.fullAt) fs::fault::killAt(c.fullAt);
    const core::PostingOutcome out = core::runPosting(lock, "Проводка", c.preflight, [&] { c.writes(*this); });
    fs::fault::reset();
    fs::fault::setStopHandler({});
    EXPECT_EQ(out.kind, c.kind);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, c.text);
    if (c.kind == Kind::Failed) {
      EXPECT_EQ(out.notice->title, "Проводка");
      EXPECT_EQ(out.notice->icon, ui::Icon::Error);
      EXPECT_FALSE(out.reason.empty());
    }
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(Posting, APostingsOwnFailureWordsAreUsed) {
  fs::fault::failAt(1);
  const core::PostingOutcome out = core::runPosting(
      "Проводка", {}, [&] { twoWrites(money(5)); },
      [](const std::string& reason) { return core::Notice{"Своё: " + reason, ui::Icon::None, "", true}; });
  EXPECT_EQ(out.kind, Kind::Failed);
  ASSERT_TRUE(out.notice);
  EXPECT_EQ(out.notice->text.rfind("Своё: ", 0), 0u);
  EXPECT_TRUE(out.notice->beep);
}

TEST_F(Posting, ThePreflightRefusesWhenAnotherWorkstationCarriedTheDateOn) {
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(base::dateSerial(2024, 3, 16)))});
  const std::optional<std::string> r = core::workDateRefusal(core::kNotPosted);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r,
            "Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день. Операция не "
            "проведена. Запустите программу заново.");
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(base::dateSerial(2024, 3, 15)))});
  EXPECT_FALSE(core::workDateRefusal(core::kNotPosted));
}

// A record the posting meets that cannot be reckoned with is told as a refusal naming its
// file and record (" Операция не проведена.", a warning under the posting's title), never
// as a failed write, whether the pre-flight or a write met it; nothing stays written.
// A record damaged as read is named as damaged; a sound one that the posting's sums would
// take out of the range is not: the posting is refused by what it adds, the record named.
TEST_F(Posting, ARecordThatCannotBeReckonedWithRefusesThePostingNamingIt) {
  std::vector<rec::Oborot> rows(kRows);
  db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
  rows[0].Sch41[rec::OborotCell::Debet] = rec::Cy::fromTicks(INT64_MAX - 10);
  std::vector<rec::Oborot> dayTop(kRows);
  dayTop[15].Sch60[rec::OborotCell::Kredit] = rec::Cy::fromTicks(INT64_MAX - 10);
  std::vector<rec::Oborot> damagedMonth(kRows);
  damagedMonth[0].Sch41[rec::OborotCell::Debet] = rec::Cy::fromTicks(INT64_MAX);
  const std::string dwig = db.path("032024/Dwig.dwg");
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. Операция не проведена.";
  const std::string beyond = " вышли бы за допустимые пределы. Операция не проведена.";
  struct Case {
    const char* name;
    std::vector<rec::Oborot> turnover;
    std::function<std::optional<core::Notice>()> preflight;
    std::string text;
  };
  const Case cases[] = {
      {"the month's sound row, a cell the posting takes beyond the range", rows, [] { return std::nullopt; },
       "С этой операцией числа записи файла " + dwig + ": итоги месяца (запись № 1)" + beyond},
      {"the day's sound row, a cell the posting takes beyond the range", dayTop, [] { return std::nullopt; },
       "С этой операцией числа записи файла " + dwig + ": день 15 (запись № 16)" + beyond},
      {"the month's row damaged as read", damagedMonth, [] { return std::nullopt; },
       "Не удается вычислить числа записи файла " + dwig + ": итоги месяца (запись № 1)" + range},
      {"a record met by the pre-flight", std::vector<rec::Oborot>(kRows),
       [&]() -> std::optional<core::Notice> { throw core::DamagedRecord(dwig, "итоги месяца (запись № 1)"); },
       "Не удается вычислить числа записи файла " + dwig + ": итоги месяца (запись № 1)" + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", c.turnover);
    const auto before = db.snapshot();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    const core::PostingOutcome out = core::runPosting(lock, "Проводка", c.preflight, [&] {
      twoWrites(money(5));
      core::PostTurnover(rec::Schet::Sch41, rec::Schet::Sch60, money(5));
    });
    EXPECT_EQ(out.kind, Kind::Refused);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, c.text);
    EXPECT_EQ(out.notice->title, "Проводка");
    EXPECT_EQ(out.notice->icon, ui::Icon::Warning);
    EXPECT_NE(out.reason.find(dwig), std::string::npos) << out.reason;  // told apart from a check's refusal
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// The write check of a record tells how the record stood as read: one damaged already
// (a negative Sum359 on the card) is named as damaged, not as made negative by the
// posting; a sound one is refused by the figure the write would take out of the range.
TEST_F(Posting, AWriteRefusalSaysWhetherTheRecordWasSoundAsRead) {
  const std::string post = db.path("Post2.24");
  struct Case {
    const char* name;
    std::function<void(rec::Kontragent&)> card2;
    rec::Cy add;
    std::string text;
  };
  const Case cases[] = {
      {"a card damaged as read", [](rec::Kontragent& k) { k.Sum359 = money(-5); }, money(5),
       "Не удается вычислить числа записи файла " + post +
           ": запись № 2 — в ней отрицательное число там, где его не может быть, запись повреждена. Операция не "
           "проведена."},
      {"a sound card the write would take to the bottom",
       [](rec::Kontragent& k) { k.Saldo = rec::Cy::fromTicks(INT64_MIN + 50000); }, money(-5),
       "С этой операцией число «сальдо» записи файла " + post +
           ": поставщик (запись № 2) вышло бы за допустимые пределы. Операция не проведена."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Kontragent> cards = db.get<rec::Kontragent>("Post2.24");
    cards[1] = rec::Kontragent{};
    cards[1].Kod = 2;
    c.card2(cards[1]);
    db.put<rec::Kontragent>("Post2.24", cards);
    const auto before = db.snapshot();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    const core::PostingOutcome out =
        core::runPosting(lock, "Проводка", [] { return std::nullopt; }, [&] { twoWrites(c.add); });
    EXPECT_EQ(out.kind, Kind::Refused);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, c.text);
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// A write the write check refuses of a record sound as read is told as every refusal of
// what the user did is told: the record as the user knows it (the card by its name, the
// batch, the turnover row by its day), the figure by its name, never by its code; a
// record of a file the user knows by no name of its own by its number, and a figure with
// no name of its own as the record's numbers. Nothing is written.
TEST_F(Posting, AWriteRefusalNamesTheRecordAndTheFigureAsTheUserKnowsThem) {
  const rec::Cy bottom = rec::Cy::fromTicks(INT64_MIN);
  const std::string range = " вышло бы за допустимые пределы. Операция не проведена.";
  const std::string negative = " было бы отрицательным там, где его не может быть. Операция не проведена.";
  // The turnover rows of March with row `row` set so.
  const auto turnover = [&](std::size_t row, const std::function<void(rec::Oborot&)>& set) {
    std::vector<rec::Oborot> rows(kRows);
    set(rows[row]);
    db.put<rec::Oborot>("032024/Dwig.dwg", rows);
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // the files as read
    std::function<void()> writes;   // the posting's writes
    std::string text;
  };
  const Case cases[] = {
      {"a client's saldo taken to the bottom of the range",
       [&] {
         rec::Kontragent k;
         k.Kod = 1;
         k.NazKr = "Волков";
         k.Saldo = bottom + money(50);
         db.put<rec::Kontragent>("Klient2.24", {k});
       },
       [] {
         const fs::RecordFile<rec::Kontragent> f(core::klientFile("24"));
         rec::Kontragent c = f.read(1);
         c.Saldo -= money(50);
         f.write(1, c);
       },
       "С этой операцией число «сальдо» записи файла " + db.path("Klient2.24") + ": клиент «Волков» (запись № 1)" +
           range},
      {"a batch's reservation taken below zero",
       [&] {
         std::vector<rec::Partija> b(3);
         b[2].Kod = 3;
         b[2].Ostatok = money(5);
         db.put<rec::Partija>("Sklad4.dat", b);
       },
       [] {
         const fs::RecordFile<rec::Partija> f(core::skladFile());
         rec::Partija c = f.read(3);
         c.Rezerv = money(-1);
         f.write(3, c);
       },
       "С этой операцией число «отложено» записи файла " + db.path("Sklad4.dat") + ": партия 3" + negative},
      {"the month's cash balance taken below the range",
       [&] { turnover(0, [&](rec::Oborot& r) { r.Sch50[rec::OborotCell::Nach] = bottom + money(50); }); },
       [] { core::PostTurnover(rec::Schet::Sch60, rec::Schet::Sch50, money(100)); },
       "С этой операцией число «остаток счета 50 на конец месяца» записи файла " + db.path("032024/Dwig.dwg") +
           ": итоги месяца (запись № 1)" + range},
      {"a day's debit turnover taken beyond the range",
       [&] {
         turnover(15, [](rec::Oborot& r) {
           r.Sch41[rec::OborotCell::Debet] = money(500000000000000);
           r.Sch62[rec::OborotCell::Debet] = money(400000000000000);
         });
       },
       [] { core::PostTurnover(rec::Schet::Sch62, rec::Schet::Sch46, money(30000000000000)); },
       "С этой операцией число «итог оборота по дебету» записи файла " + db.path("032024/Dwig.dwg") +
           ": день 15 (запись № 16)" + range},
      {"a note's line of a negative quantity",
       [&] { db.put<rec::NaklSod>("032024/Rasx5.Sod", {}); },
       [] {
         rec::NaklSod l;
         l.Kol = money(-1);
         fs::RecordFile<rec::NaklSod>(core::rasx5File()).write(1, l);
       },
       "С этой операцией одно из чисел записи файла " + db.path("032024/Rasx5.Sod") + ": запись № 1" + negative},
      // An order, its line, a cash order and a note's header by the numbers the user knows.
      {"an order's payment below zero",
       [&] { db.put<rec::ZakSha>("ZakazKli.Sha", {}); },
       [] {
         rec::ZakSha h;
         h.Nom = 7;
         h.Opl = money(-1);
         fs::RecordFile<rec::ZakSha>(core::zakazKliFile()).write(2, h);
       },
       "С этой операцией одно из чисел записи файла " + db.path("ZakazKli.Sha") + ": заказ № 7 (запись № 2)" +
           negative},
      {"an order line's quantity below zero",
       [&] { db.put<rec::ZakSod>("ZakPos3.Sod", {}); },
       [] {
         rec::ZakSod l;
         l.NomZak = 21;
         l.Kol = money(-1);
         fs::RecordFile<rec::ZakSod>(core::zakPosSodFile()).write(3, l);
       },
       "С этой операцией одно из чисел записи файла " + db.path("ZakPos3.Sod") +
           ": строка заказа № 21 (запись № 3)" + negative},
      {"a cash order's sum below zero",
       [&] { db.put<rec::KasOrder>("032024/Ord.Dat", {}); },
       [] {
         rec::KasOrder o;
         o.Nom = 1;
         o.Sum = money(-1);
         fs::RecordFile<rec::KasOrder>(core::ordFile()).write(1, o);
       },
       "С этой операцией одно из чисел записи файла " + db.path("032024/Ord.Dat") + ": ордер № 1 (запись № 1)" +
           negative},
      {"a note's header sum below zero",
       [&] { db.put<rec::NaklSha>("032024/Rasx3.Sha", {}); },
       [] {
         rec::NaklSha h;
         h.Nom = 1;
         h.NomDokTxt = "12";
         h.Data = base::dateSerial(2024, 3, 5);
         h.SumDok = money(-1);
         fs::RecordFile<rec::NaklSha>(core::rasx3File()).write(1, h);
       },
       "С этой операцией одно из чисел записи файла " + db.path("032024/Rasx3.Sha") +
           ": накладная № 12 от 05.03.2024 (запись № 1)" + negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const auto before = db.snapshot();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    const core::PostingOutcome out = core::runPosting(lock, "Проводка", [] { return std::nullopt; }, c.writes);
    EXPECT_EQ(out.kind, Kind::Refused);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, c.text);
    EXPECT_EQ(out.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(db.snapshot(), before);
  }
}

}  // namespace
