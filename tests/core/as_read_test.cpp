// The one check of what a window read in an earlier hold: every record, file and stored
// note kept as read is compared with the files under the hold that writes, the first one
// that no longer reads as read refuses in the one wording, and inside the posting frame
// the refusal undoes what the posting wrote before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// Records picked by a key are held to what they are, not to where they stand in their
// file. Two orders are read: order 7 of client 1 as the orders read it
// (core::readOrderAsRead: its header by number, its lines by number and client), and
// order 6 of party 2 picked here by number and party, header and lines alike. Each is found
// again wherever a rewrite has put it: another order taken out before it, stored again at
// the end, or the order itself moved, is no change of it, and neither is a change of
// another order (another party's order of the same number, the counter). Its header or a
// line of it changed, taken out or added, its lines in another order, another order put
// under its number, or the lines file deleted, is named; the other order reads as read.
TEST_F(AsReadTest, PickedOrderRecordsAreHeldToWhatTheyAreNotToWhereTheyStand) {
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
    l.Zen = money(10);
    return l;
  };
  // Record 1 counts the numbers (its Nom is 7 too); then order 4 of party 1, order 7 of
  // party 1, order 6 of party 2 and order 6 of party 3. Among the lines, one of order 7
  // of party 2 (a line no order 7 header of party 2 holds), which order 7 of client 1
  // does not pick.
  const std::vector<rec::ZakSha> heads = {header(7, 0, 0), header(4, 1, 30), header(7, 1, 50), header(6, 2, 20),
                                          header(6, 3, 30)};
  const std::vector<rec::ZakSod> lines = {line(7, 1, 1, 2), line(4, 1, 1, 3), line(6, 2, 1, 2), line(7, 1, 2, 3),
                                          line(6, 3, 1, 3), line(7, 2, 3, 1), line(6, 2, 2, 4)};
  const std::string headFile = core::dbFile("\\ZakazKli.Sha"), lineFile = core::dbFile("\\ZakKli3.Sod");
  const auto sixOfTwo = [](bool head) {
    return [head](std::int64_t n, const std::uint8_t* p) {
      return head ? n >= 2 && rec::ZakSha::decode(p).Nom == 6 && rec::ZakSha::decode(p).Kontr == 2
                  : rec::ZakSod::decode(p).NomZak == 6 && rec::ZakSod::decode(p).Kontr == 2;
    };
  };
  using H = std::vector<rec::ZakSha>;
  using L = std::vector<rec::ZakSod>;
  struct Case {
    const char* name;
    std::function<void(H&, L&)> meanwhile;
    const char* seven;  // what order 7 of client 1 names; nullptr: it reads as read
    const char* six;    // the same for order 6 of party 2
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](H&, L&) {}, nullptr, nullptr},
      {"order 4 taken out before them",
       [](H& h, L& l) {
         h.erase(h.begin() + 1);
         l.erase(l.begin() + 1);
       },
       nullptr, nullptr},
      {"order 4 stored again, moved to the end",
       [](H& h, L& l) {
         std::rotate(h.begin() + 1, h.begin() + 2, h.end());
         std::rotate(l.begin() + 1, l.begin() + 2, l.end());
       },
       nullptr, nullptr},
      {"order 6 of party 2 itself moved to the end",
       [](H& h, L& l) {
         std::swap(h[3], h[4]);
         std::stable_partition(l.begin(), l.end(), [](const rec::ZakSod& x) { return x.NomZak != 6 || x.Kontr != 2; });
       },
       nullptr, nullptr},
      {"the counter moved on", [](H& h, L&) { h[0].Nom = 8; }, nullptr, nullptr},
      {"party 2's line of number 7 changed", [](H&, L& l) { l[5].Kol = money(9); }, nullptr, nullptr},
      {"party 3's order of number 6 changed",
       [](H& h, L& l) {
         h[4].Sum = money(31);
         l[4].Kol = money(9);
       },
       nullptr, nullptr},
      {"order 7's header paid", [](H& h, L&) { h[2].Opl = money(5); }, "заказ № 7", nullptr},
      {"order 7's header taken out", [](H& h, L&) { h.erase(h.begin() + 2); }, "заказ № 7", nullptr},
      {"another order under number 7", [&](H& h, L&) { h[2] = header(7, 2, 50); }, "заказ № 7", nullptr},
      {"order 7's second line changed", [](H&, L& l) { l[3].Kol = money(4); }, "строка 2 заказа № 7", nullptr},
      {"order 7's first line taken out", [](H&, L& l) { l.erase(l.begin()); }, "строка 1 заказа № 7", nullptr},
      {"a line added to order 7", [&](H&, L& l) { l.push_back(line(7, 1, 4, 1)); }, "строка 3 заказа № 7", nullptr},
      {"order 7's lines in another order", [](H&, L& l) { std::swap(l[0], l[3]); }, "строка 1 заказа № 7", nullptr},
      {"order 6's header sum", [](H& h, L&) { h[3].Sum = money(21); }, nullptr, "заказ № 6"},
      {"order 6's header cut out", [](H& h, L&) { h.erase(h.begin() + 3); }, nullptr, "заказ № 6"},
      {"order 6's second line quantity", [](H&, L& l) { l[6].Kol = money(5); }, nullptr, "строка 2 заказа № 6"},
      {"order 6's second line cut out", [](H&, L& l) { l.erase(l.begin() + 6); }, nullptr, "строка 2 заказа № 6"},
      {"a line added to order 6", [&](H&, L& l) { l.push_back(line(6, 2, 3, 1)); }, nullptr, "строка 3 заказа № 6"},
      {"the lines file deleted", [](H&, L& l) { l.clear(); }, "строка 1 заказа № 7", "строка 1 заказа № 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::ZakSha>("ZakazKli.Sha", heads);
    db.put<rec::ZakSod>("ZakKli3.Sod", lines);
    core::AsRead seven;
    core::readOrderAsRead(seven, core::OrderKind::Client, 7, 1);
    core::AsRead six;
    EXPECT_EQ(six.readPicked(headFile, rec::ZakSha::kSize, sixOfTwo(true), [](std::size_t) { return core::orderName(6); })
                  .size(),
              1U);
    EXPECT_EQ(six.readPicked(lineFile, rec::ZakSod::kSize, sixOfTwo(false),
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
    for (const auto& [read, named] : {std::pair{&seven, c.seven}, std::pair{&six, c.six}}) {
      SCOPED_TRACE(read == &seven ? "order 7 of client 1" : "order 6 of party 2");
      const std::optional<core::Notice> told = core::changedMeanwhile(*read);
      if (!named) {
        EXPECT_FALSE(told) << told->text;
        continue;
      }
      ASSERT_TRUE(told);
      EXPECT_EQ(told->text, core::changedMeanwhileText(named));
    }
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

// A record held as read but for what postings move of it (rec::ownHold, declared with the
// record's fields): those figures moved elsewhere leave it as read, unless the window
// writes one of them itself and asks to hold it; every other field, and the record
// gone, is named.
TEST_F(AsReadTest, AHeldRecordLeavesOutWhatPostingsMoveUnlessTheWindowWritesIt) {
  struct Case {
    const char* name;
    std::function<void(rec::Kontragent&)> meanwhile;
    std::vector<std::string_view> writes;
    bool named;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](rec::Kontragent&) {}, {}, false},
      {"the saldo moved", [](rec::Kontragent& k) { k.Saldo = money(250); }, {}, false},
      {"every figure postings move", [](rec::Kontragent& k) {
         k.DataOper = 45000;
         k.Sum359 = money(3);
         k.SumProd = money(4);
         k.Saldo = money(5);
         k.NacenWal = money(6);
         k.StatHead = 7;
       }, {}, false},
      {"the saldo moved, the window writes it", [](rec::Kontragent& k) { k.Saldo = money(250); }, {"Saldo"}, true},
      {"the sum sold moved, the window writes the saldo", [](rec::Kontragent& k) { k.SumProd = money(1); }, {"Saldo"},
       false},
      {"another name", [](rec::Kontragent& k) { k.NazKr = "Иной"; }, {}, true},
      {"deleted", [](rec::Kontragent& k) { k.DataUdal = 45000; }, {}, true},
      {"a reserved byte", [](rec::Kontragent& k) { k.Rez441 = 1; }, {}, true},
      {"freed", [](rec::Kontragent& k) { k = rec::Kontragent{}; }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putCards(2);
    const rec::Kontragent asRead = db.get<rec::Kontragent>(kCards)[1];
    core::AsRead read;
    read.held(cards(), 2, asRead, kCard, c.writes);
    std::vector<rec::Kontragent> cs = db.get<rec::Kontragent>(kCards);
    c.meanwhile(cs[1]);
    db.put<rec::Kontragent>(kCards, cs);
    const std::optional<core::Notice> told = core::changedMeanwhile(read);
    EXPECT_EQ(told.has_value(), c.named);
    if (told) {
      EXPECT_EQ(told->text, core::changedMeanwhileText(kCard));
    }
  }
  // The card cut off the file is named too; a name that is no field is a programming error.
  {
    putCards(2);
    core::AsRead read;
    read.held(cards(), 2, db.get<rec::Kontragent>(kCards)[1], kCard);
    putCards(1);
    EXPECT_TRUE(core::changedMeanwhile(read));
  }
  core::AsRead read;
  EXPECT_THROW(read.held(cards(), 2, db.get<rec::Kontragent>(kCards)[0], kCard, {"Сальдо"}), std::logic_error);
}

}  // namespace
