// The one check of what a window read in an earlier hold: every record, file and stored
// note kept as read is compared with the files under the hold that writes, the first one
// that no longer reads as read refuses in the one wording, and inside the posting frame
// the refusal undoes what the posting wrote before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/order_files.h"
#include "core/posting.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using Kind = core::PostingOutcome::Kind;

const char kCards[] = "Post2.24";
const char kCard[] = "карточка поставщика «Второй»";

class AsReadTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 3, 15));
    core::setSleepHook([](int) {});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    putCards(2);
    putNote(2);
  }
  void TearDown() override { core::setSleepHook({}); }

  void putCards(int count) const {
    std::vector<rec::Kontragent> cards(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      cards[static_cast<std::size_t>(i)].NazKr = i == 1 ? "Второй" : "Первый";
      cards[static_cast<std::size_t>(i)].Saldo = money(100);
    }
    db.put<rec::Kontragent>(kCards, cards);
  }
  // Stored receipt note 1 of `lines` lines.
  void putNote(int lines) const {
    rec::NaklSha h;
    h.Nom = 1;
    h.Kontr = 1;
    db.put<rec::NaklSha>("PrixTemp.h1", {h});
    std::vector<rec::NaklSod> d(static_cast<std::size_t>(lines));
    for (auto& l : d) {
      l.NomDok = 1;
      l.Tow = 1;
      l.Kol = money(1);
    }
    db.put<rec::NaklSod>("PrixTmp2.S1", d);
  }
  std::string cards() const { return core::dbFile("\\Post2.24"); }

  // Card 2, the cards file whole, card 3 (not there) and stored receipt note 1, as read now.
  core::AsRead readAll() const {
    core::AsRead read;
    read.readRecord(cards(), rec::Kontragent::kSize, 2, kCard);
    read.readFile(core::dbFile("\\Kurs.dat"), "курс условной единицы");
    read.readRecord(cards(), rec::Kontragent::kSize, 3, "карточка поставщика с кодом 3");
    read.note(1, true, core::readStoredNote(1, true), "незаконченная приходная накладная № 1");
    return read;
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(AsReadTest, TheFirstEntryThatNoLongerReadsAsReadIsNamed) {
  struct Case {
    const char* name;
    std::function<void(AsReadTest&)> meanwhile;
    const char* named;  // nullptr: every entry reads as read
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](AsReadTest&) {}, nullptr},
      {"the same bytes written again", [](AsReadTest& t) { t.putCards(2); }, nullptr},
      {"a byte of a field no total holds",
       [](AsReadTest& t) {
         std::vector<rec::Kontragent> c = t.db.get<rec::Kontragent>(kCards);
         c[1].NazKr = "Второй!";
         t.db.put<rec::Kontragent>(kCards, c);
       },
       kCard},
      {"another card only", [](AsReadTest& t) {
         std::vector<rec::Kontragent> c = t.db.get<rec::Kontragent>(kCards);
         c[0].NazKr = "Иной";
         t.db.put<rec::Kontragent>(kCards, c);
       },
       nullptr},
      {"the file deleted", [](AsReadTest& t) { fixtures::Db::remove(t.db.path(kCards)); }, kCard},
      {"cut before the record", [](AsReadTest& t) { t.putCards(1); }, kCard},
      {"a record put where none was", [](AsReadTest& t) { t.putCards(3); }, "карточка поставщика с кодом 3"},
      {"a torn record where none was",
       [](AsReadTest& t) {
         const std::string bytes = fixtures::Db::readBytes(t.db.path(kCards));
         fixtures::Db::writeBytes(t.db.path(kCards), bytes + "x");
       },
       nullptr},
      {"a file made where none was", [](AsReadTest& t) { fixtures::Db::writeBytes(t.db.path("Kurs.dat"), ""); },
       "курс условной единицы"},
      {"a line of the note", [](AsReadTest& t) {
         std::vector<rec::NaklSod> d = t.db.get<rec::NaklSod>("PrixTmp2.S1");
         d[1].KolWozw = rec::Cy::fromTicks(45000 * 10000LL);
         t.db.put<rec::NaklSod>("PrixTmp2.S1", d);
       },
       "незаконченная приходная накладная № 1, строка 2"},
      {"a line added to the note", [](AsReadTest& t) { t.putNote(3); },
       "незаконченная приходная накладная № 1, строка 3"},
      {"the note deleted",
       [](AsReadTest& t) {
         fixtures::Db::remove(t.db.path("PrixTemp.h1"));
         fixtures::Db::remove(t.db.path("PrixTmp2.S1"));
       },
       "незаконченная приходная накладная № 1"},
      {"another note stored under its number",
       [](AsReadTest& t) {
         rec::NaklSha h;
         h.Nom = 1;
         h.Kontr = 2;
         t.db.put<rec::NaklSha>("PrixTemp.h1", {h});
       },
       "незаконченная приходная накладная № 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putCards(2);
    putNote(2);
    fixtures::Db::remove(db.path("Kurs.dat"));
    const core::AsRead read = readAll();
    c.meanwhile(*this);
    const std::optional<core::Notice> told = core::changedMeanwhile(read);
    if (!c.named) {
      EXPECT_FALSE(told) << told->text;
      continue;
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, "Тем временем на другом рабочем месте изменено или удалено: " + std::string(c.named) +
                              ". Здесь ничего не записано: откройте снова и повторите изменение.");
    EXPECT_EQ(told->title, "Внимание!");
    EXPECT_EQ(told->icon, ui::Icon::Warning);
  }
}

// An order is held to what its header and lines are, not to where they stand in the
// files: another order taken out before it is no change of it; its header or a line of it
// changed, taken out or added, or another order put under its number, is named.
TEST_F(AsReadTest, AnOrderIsHeldToWhatItIsNotToWhereItStands) {
  const auto header = [](std::int16_t nom, std::int16_t kontr, double sum) {
    rec::ZakSha h;
    h.Nom = nom;
    h.Kontr = kontr;
    h.Sum = money(sum);
    return h;
  };
  const auto line = [](std::int16_t nom, std::int16_t kontr, std::int32_t tow, double kol) {
    rec::ZakSod l;
    l.NomZak = nom;
    l.Kontr = kontr;
    l.Tow = tow;
    l.Kol = money(kol);
    l.Zen = money(10);
    return l;
  };
  // Orders 4 and 7 of client 1; record 1 counts the numbers (its Nom is 7 too).
  const std::vector<rec::ZakSha> heads = {header(7, 0, 0), header(4, 1, 30), header(7, 1, 50)};
  const std::vector<rec::ZakSod> lines = {line(7, 1, 1, 2), line(4, 1, 1, 3), line(7, 1, 2, 3), line(7, 2, 3, 1)};
  const char kSha[] = "ZakazKli.Sha";
  const char kSod[] = "ZakKli3.Sod";
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::ZakSha>&, std::vector<rec::ZakSod>&)> meanwhile;
    const char* named;  // nullptr: the order reads as read
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](auto&, auto&) {}, nullptr},
      {"order 4 taken out before it",
       [](auto& h, auto& l) {
         h.erase(h.begin() + 1);
         l.erase(l.begin() + 1);
       },
       nullptr},
      {"the counter moved on", [](auto& h, auto&) { h[0].Nom = 8; }, nullptr},
      {"another client's line of the number changed", [](auto&, auto& l) { l[3].Kol = money(9); }, nullptr},
      {"its header paid", [](auto& h, auto&) { h[2].Opl = money(5); }, "заказ № 7"},
      {"its header taken out", [](auto& h, auto&) { h.pop_back(); }, "заказ № 7"},
      {"another order under its number", [&](auto& h, auto&) { h[2] = header(7, 2, 50); }, "заказ № 7"},
      {"its second line changed", [](auto&, auto& l) { l[2].Kol = money(4); }, "строка 2 заказа № 7"},
      {"its first line taken out", [](auto&, auto& l) { l.erase(l.begin()); }, "строка 1 заказа № 7"},
      {"a line added to it", [&](auto&, auto& l) { l.push_back(line(7, 1, 4, 1)); }, "строка 3 заказа № 7"},
      {"its lines in another order", [](auto&, auto& l) { std::swap(l[0], l[2]); }, "строка 1 заказа № 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::ZakSha>(kSha, heads);
    db.put<rec::ZakSod>(kSod, lines);
    core::AsRead read;
    core::readOrderAsRead(read, core::OrderKind::Client, 7, 1);
    std::vector<rec::ZakSha> h = heads;
    std::vector<rec::ZakSod> l = lines;
    c.meanwhile(h, l);
    db.put<rec::ZakSha>(kSha, h);
    db.put<rec::ZakSod>(kSod, l);
    const std::optional<core::Notice> told = core::changedMeanwhile(read);
    if (!c.named) {
      EXPECT_FALSE(told) << told->text;
      continue;
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, core::changedMeanwhileText(c.named));
  }
}

// Inside the posting frame the check reads the frame's view, and its refusal undoes what
// the posting wrote before it.
TEST_F(AsReadTest, InThePostingFrameARefusalUndoesTheWritesBeforeIt) {
  struct Case {
    const char* name;
    bool changeMeanwhile;    // another workstation changed card 2 before this hold
    bool ownWriteToCard2;    // this posting wrote card 2 itself before the check
    bool refused;
  };
  for (const Case& c : std::vector<Case>{{"unchanged", false, false, false},
                                         {"changed meanwhile", true, false, true},
                                         {"the posting's own write seen", false, true, true}}) {
    SCOPED_TRACE(c.name);
    putCards(2);
    const core::AsRead read = readAll();
    if (c.changeMeanwhile) {
      std::vector<rec::Kontragent> cs = db.get<rec::Kontragent>(kCards);
      cs[1].NazKr = "Второй!";
      db.put<rec::Kontragent>(kCards, cs);
    }
    const std::string before = fixtures::Db::readBytes(db.path(kCards));
    const core::PostingOutcome out = core::runPosting(
        "Проводка", [] { return std::nullopt; },
        [&] {
          const fs::RecordFile<rec::Kontragent> f(cards());
          rec::Kontragent first = f.read(1);
          first.Saldo += money(5);
          f.write(1, first);
          if (c.ownWriteToCard2) {
            rec::Kontragent second = f.read(2);
            second.Saldo += money(5);
            f.write(2, second);
          }
          core::refuseIfChangedMeanwhile(read);
        });
    if (!c.refused) {
      EXPECT_EQ(out.kind, Kind::Stored);
      EXPECT_EQ(db.get<rec::Kontragent>(kCards).at(0).Saldo, money(105));
      continue;
    }
    EXPECT_EQ(out.kind, Kind::Refused);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(out.notice->text, core::changedMeanwhileText(kCard));
    EXPECT_EQ(fixtures::Db::readBytes(db.path(kCards)), before) << "nothing written";
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// Records picked by their order and party are found again wherever a rewrite of their file
// has put them: an order stored again moves to the end of the files, another party's order
// of the same number or another order's change moves nothing that matters, and only a
// change of the picked records themselves is named.
TEST_F(AsReadTest, PickedRecordsAreFoundWhereverTheFileNowPutsThem) {
  const auto header = [](std::int16_t nom, std::int16_t party, double sum) {
    rec::ZakSha h;
    h.Nom = nom;
    h.Kontr = party;
    h.Sum = money(sum);
    return h;
  };
  const auto line = [](std::int16_t nom, std::int16_t party, std::int32_t tow, double kol) {
    rec::ZakSod l;
    l.NomZak = nom;
    l.Kontr = party;
    l.Tow = tow;
    l.Kol = money(kol);
    return l;
  };
  // Order 6 of party 2 (two lines) between order 5 of party 1 and order 6 of party 3.
  const std::vector<rec::ZakSha> heads = {header(7, 0, 0), header(5, 1, 10), header(6, 2, 20), header(6, 3, 30)};
  const std::vector<rec::ZakSod> lines = {line(5, 1, 1, 1), line(6, 2, 1, 2), line(6, 3, 1, 3), line(6, 2, 2, 4)};
  const std::string headFile = core::dbFile("\\ZakazKli.Sha"), lineFile = core::dbFile("\\ZakKli3.Sod");
  const auto mine = [](bool head) {
    return [head](std::int64_t n, const std::uint8_t* p) {
      return head ? n >= 2 && rec::ZakSha::decode(p).Nom == 6 && rec::ZakSha::decode(p).Kontr == 2
                  : rec::ZakSod::decode(p).NomZak == 6 && rec::ZakSod::decode(p).Kontr == 2;
    };
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::ZakSha>&, std::vector<rec::ZakSod>&)> meanwhile;
    const char* named;  // nullptr: the order reads as read
  };
  using H = std::vector<rec::ZakSha>;
  using L = std::vector<rec::ZakSod>;
  const std::vector<Case> cases = {
      {"nothing changed", [](H&, L&) {}, nullptr},
      {"another order stored again, moved to the end",
       [](H& h, L& l) {
         std::rotate(h.begin() + 1, h.begin() + 2, h.end());
         std::rotate(l.begin(), l.begin() + 1, l.end());
       },
       nullptr},
      {"the order itself moved to the end",
       [](H& h, L& l) {
         std::swap(h[2], h[3]);
         std::stable_partition(l.begin(), l.end(), [](const rec::ZakSod& x) { return x.Kontr != 2; });
       },
       nullptr},
      {"another party's order of the same number changed", [](H& h, L& l) { h[3].Sum = money(31); l[2].Kol = money(9); },
       nullptr},
      {"another order deleted", [](H& h, L& l) { h.erase(h.begin() + 1); l.erase(l.begin()); }, nullptr},
      {"its header's sum", [](H& h, L&) { h[2].Sum = money(21); }, "заказ № 6"},
      {"its header cut out", [](H& h, L&) { h.erase(h.begin() + 2); }, "заказ № 6"},
      {"its second line's quantity", [](H&, L& l) { l[3].Kol = money(5); }, "строка 2 заказа № 6"},
      {"its second line cut out", [](H&, L& l) { l.erase(l.begin() + 3); }, "строка 2 заказа № 6"},
      {"a line added to it", [&](H&, L& l) { l.push_back(line(6, 2, 3, 1)); }, "строка 3 заказа № 6"},
      {"the lines file deleted", [](H&, L& l) { l.clear(); }, "строка 1 заказа № 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::ZakSha>("ZakazKli.Sha", heads);
    db.put<rec::ZakSod>("ZakKli3.Sod", lines);
    core::AsRead read;
    EXPECT_EQ(read.readPicked(headFile, rec::ZakSha::kSize, mine(true), [](std::size_t) { return core::orderName(6); })
                  .size(),
              1U);
    EXPECT_EQ(read.readPicked(lineFile, rec::ZakSod::kSize, mine(false),
                              [](std::size_t i) { return core::orderLineName(i, 6); })
                  .size(),
              2U);
    H h = heads;
    L l = lines;
    c.meanwhile(h, l);
    db.put<rec::ZakSha>("ZakazKli.Sha", h);
    if (l.empty())
      fixtures::Db::remove(db.path("ZakKli3.Sod"));
    else
      db.put<rec::ZakSod>("ZakKli3.Sod", l);
    const std::optional<core::Notice> told = core::changedMeanwhile(read);
    if (!c.named) {
      EXPECT_FALSE(told) << told->text;
      continue;
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, core::changedMeanwhileText(c.named));
  }
}

// A record of which only some fields are held (here a card's code and name): a figure a
// posting moves may change, what the record is may not.
TEST_F(AsReadTest, OnlyTheHeldFieldsOfARecordAreComparedAndAFreedRecordIsNamed) {
  struct Case {
    const char* name;
    std::function<void(rec::Kontragent&)> meanwhile;
    bool named;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](rec::Kontragent&) {}, false},
      {"the saldo moved", [](rec::Kontragent& k) { k.Saldo = money(250); }, false},
      {"another name", [](rec::Kontragent& k) { k.NazKr = "Иной"; }, true},
      {"freed", [](rec::Kontragent& k) { k = rec::Kontragent{}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putCards(2);
    const std::optional<core::AsRead::Bytes> bytes = core::AsRead().readRecord(cards(), rec::Kontragent::kSize, 2, kCard);
    ASSERT_TRUE(bytes);
    core::AsRead read;
    read.fields(cards(), rec::Kontragent::kSize, 2, *bytes, {{0, 2}, {2, 35}}, kCard);
    std::vector<rec::Kontragent> cs = db.get<rec::Kontragent>(kCards);
    c.meanwhile(cs[1]);
    db.put<rec::Kontragent>(kCards, cs);
    const std::optional<core::Notice> told = core::changedMeanwhile(read);
    EXPECT_EQ(told.has_value(), c.named);
    if (told) {
      EXPECT_EQ(told->text, core::changedMeanwhileText(kCard));
    }
  }
}

}  // namespace
