// The appenders of a posting: journal entries (Vurn.vur) and account-card entries
// (Kli.Krt, Post.Krt).
#include "parties/vurn.h"

#include <cstring>
#include <stdexcept>

#include "core/krt.h"
#include "core/records/hub05.h"
#include "platform/base/error.h"
#include "tests/parties/parties_fixture.h"

namespace parties::test {
namespace {

// Fixture for the append tests. SetUp adds a month folder and a known rate to the database of
// PartiesTest; a test then builds entries with entry(), appends them inside posted() and checks
// the result through journalFile() or the raw bytes.
class AppendTest : public PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    // The folder name is month and year, 012024, which matches the date 15.01.2024 that entry()
    // gives, so the appended entries land here.
    fixtures::Db::makeDir(db.path("012024"));
    // entry() leaves Kurs unset; the tests expect this rate in the stored records, so the
    // appenders take it from the global state.
    core::g().TekKurs.Kurs = money(92.3456);
  }
  // Nom and NomDok stay at their defaults, so a test about document numbers has to set them
  // itself.
  static rec::VurnOper entry(std::int16_t oper, double sum, std::string sod) {
    rec::VurnOper e;
    e.Oper = oper;
    e.Data = base::dateSerial(2024, 1, 15);
    e.Dt = 62;
    e.Kt = 80;
    e.Sum = money(sum);
    e.Sod = std::move(sod);
    return e;
  }
  std::vector<rec::VurnOper> journalFile() { return db.get<rec::VurnOper>("\\012024\\Vurn.vur"); }
  // Runs `post` inside a posting lock.
  static void posted(const std::function<void()>& post) {
    // A failed ASSERT returns from this function alone: if the lock is not taken, post() is
    // skipped but the calling test goes on to its own checks.
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    post();
    ASSERT_TRUE(lock.release());
  }
};

TEST_F(AppendTest, FirstEntryOfAMonthIsRecordOneOfANewJournal) {
  std::int64_t n = 0;
  // VurnNom::Own numbers an entry by its record. With no journal yet, the entry becomes record 1,
  // so both the result and Nom are 1.
  posted([&] { n = AppendVurn({entry(rec::KodOper::SaldoKli, 600, "Клиент")}, VurnNom::Own); });
  EXPECT_EQ(n, 1);
  const auto j = journalFile();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].Nom, 1);
  EXPECT_EQ(j[0].Oper, 19);
  EXPECT_EQ(j[0].Kurs, 92.3456f);
  EXPECT_EQ(j[0].Polz, 3);
  EXPECT_EQ(j[0].NomDok, 0.0f);
  EXPECT_EQ(j[0].Sum, money(600));
}

TEST_F(AppendTest, AJournalSpelledVurnVurIsTheSameFile) {
  db.put<rec::VurnOper>("\\012024\\Vurn.Vur", {entry(0, 1, "А"), entry(0, 2, "Б")});
  posted([] { AppendVurn({entry(rec::KodOper::SaldoKli, 3, "В")}, VurnNom::Own); });
  // Where the file system tells case apart, opening the literal name would start a second journal
  // here. The entry must instead become record 3 of the existing file.
  EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Vurn.vur")));
  const auto j = db.get<rec::VurnOper>("\\012024\\Vurn.Vur");
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[2].Nom, 3);
  EXPECT_EQ(j[2].Sod, "В");
}

TEST_F(AppendTest, TextIsCutOrPaddedTo28Characters) {
  // 20 + 15 = 35 characters, so the cut at 28 keeps the 20 Ж and 8 of the 15 д.
  const std::string name35 = rep("Ж", 20) + rep("д", 15);
  const std::string name28 = rep("Я", 28);
  posted([&] { AppendVurn({entry(19, 1, name35), entry(19, 1, name28), entry(19, 1, "Кор")}, VurnNom::Own); });
  const std::string bytes = fixtures::Db::readBytes(db.path("012024/Vurn.vur"));
  // A record takes 64 bytes and its text sits at offset 32. The checks below read raw bytes
  // because the file holds one Windows-1251 byte per character, while the strings here are UTF-8.
  ASSERT_EQ(bytes.size(), 3u * 64);
  EXPECT_EQ(bytes.substr(32, 28), std::string(20, '\xC6') + std::string(8, '\xE4'));
  EXPECT_EQ(bytes.substr(64 + 32, 28), std::string(28, '\xDF'));
  // Short text is filled up with spaces, not zero bytes: 3 letters + 25 spaces = 28.
  EXPECT_EQ(bytes.substr(128 + 32, 28), std::string("\xCA\xEE\xF0") + std::string(25, ' '));
}

TEST_F(AppendTest, EntriesOfOnePostingAreConsecutiveWithTheirDocumentsNumbers) {
  db.put<rec::VurnOper>("\\012024\\Vurn.vur", {entry(0, 1, "А")});
  // A torn tail left by a writer that died is overwritten.
  const std::string path = db.path("012024/Vurn.vur");
  // The file is now 64 + 20 = 84 bytes, which is one whole record, so the next entry has to start
  // at offset 64.
  fixtures::Db::writeBytes(path, fixtures::Db::readBytes(path) + std::string(20, 'x'));
  rec::VurnOper goods = entry(rec::KodOper::Otpusk, 1000, "Клиент");
  goods.Nom = 17;
  goods.NomDok = 17;
  rec::VurnOper markup = goods;
  markup.Sum = money(200);
  markup.Sod = " Торговая наценка";
  std::int64_t first = 0;
  // Without VurnNom::Own both entries keep Nom 17, while the result is still the record number of
  // the first one, 2.
  posted([&] { first = AppendVurn({goods, markup}); });
  EXPECT_EQ(first, 2);
  const auto j = journalFile();
  ASSERT_EQ(j.size(), 3u);
  // 3 * 64 = 192 bytes; appending after the torn tail would give 84 + 128 = 212 and shift the new
  // records off their boundaries.
  EXPECT_EQ(fixtures::Db::readBytes(path).size(), 3u * 64);
  for (int i : {1, 2}) {
    EXPECT_EQ(j[i].Nom, 17);
    EXPECT_EQ(j[i].NomDok, 17.0f);
  }
  EXPECT_EQ(j[2].Sod, " Торговая наценка");
}

TEST_F(AppendTest, AccountCardEntriesGoToTheFileOfTheirKind) {
  db.put<rec::KrtOper>("\\012024\\Kli.Krt", {rec::KrtOper{}, rec::KrtOper{}});
  rec::KrtOper e;
  e.Kontr = 4;
  e.NomDok = 12;
  e.Data = today;
  e.Vid = rec::VidKrtOper::RascetNal;
  e.Sum = money(600);
  e.SumSeb = money(600);
  std::int64_t kli = 0, post = 0;
  posted([&] {
    // The first argument picks the file: 1 is Kli.Krt, where two records make this the third, and
    // 0 is Post.Krt, which does not exist yet and so starts at 1.
    kli = core::AppendKrt(1, e);
    post = core::AppendKrt(0, e);
  });
  EXPECT_EQ(kli, 3);
  EXPECT_EQ(post, 1);
  const auto k = db.get<rec::KrtOper>("\\012024\\Kli.Krt");
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[2].Kontr, 4);
  EXPECT_EQ(k[2].Kurs, 92.3456f);
  EXPECT_EQ(k[2].Vid, 3);
  EXPECT_EQ(db.get<rec::KrtOper>("\\012024\\Post.Krt").size(), 1u);
}

TEST_F(AppendTest, AppendersRefuseToRunOutsideThePostingLock) {
  EXPECT_THROW(AppendVurn({entry(19, 1, "А")}), std::logic_error);
  EXPECT_THROW(core::AppendKrt(1, rec::KrtOper{}), std::logic_error);
  // The refusal must come before the file is opened for writing, or an empty file would be left
  // behind.
  EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Vurn.vur")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Kli.Krt")));
}

// Entries numbered by their record stop at 32 767: the append that would pass it is
// refused before its first entry, and the journal stays as it was.
TEST_F(AppendTest, AnEntryNumberPast32767IsRefusedBeforeAnyWrite) {
  struct Case {
    std::size_t stored, appended;
    bool written;
  };
  // The last number needed is stored + appended. 32766 + 1 = 32767 still fits; 32766 + 2 = 32768
  // is refused whole, although its first entry would fit.
  for (const Case& c : {Case{32766, 1, true}, Case{32766, 2, false}, Case{32767, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.appended));
    db.put<rec::VurnOper>("\\012024\\Vurn.vur", std::vector<rec::VurnOper>(c.stored));
    const std::string before = fixtures::Db::readBytes(db.path("012024/Vurn.vur"));
    // The lock is taken by hand, not through posted(), because a refusal leaves by an exception
    // and the lock then has to end with abandon() instead of release().
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    try {
      AppendVurn(std::vector<rec::VurnOper>(c.appended, entry(rec::KodOper::SaldoKli, 1, "Клиент")), VurnNom::Own);
      // Reached when nothing was thrown, so a case that should be refused fails here; the handler
      // has the opposite check.
      EXPECT_TRUE(c.written);
      ASSERT_TRUE(lock.release());
      EXPECT_EQ(journalFile().back().Nom, 32767);
    } catch (const base::VbError& e) {
      EXPECT_FALSE(c.written);
      EXPECT_EQ(e.number(), 6);
      EXPECT_NE(std::string(e.what()).find("В журнале операций этого месяца уже 32767 записей."), std::string::npos)
          << e.what();
      lock.abandon();
      EXPECT_EQ(fixtures::Db::readBytes(db.path("012024/Vurn.vur")), before);
    }
  }
  // Entries that carry their document's number are not numbered by their record.
  db.put<rec::VurnOper>("\\012024\\Vurn.vur", std::vector<rec::VurnOper>(32767));
  rec::VurnOper goods = entry(rec::KodOper::Otpusk, 5, "Клиент");
  goods.Nom = 17;
  // The limit is on Nom, not on the number of records: the entry goes in as record 32768 with Nom
  // 17.
  posted([&] { EXPECT_EQ(AppendVurn({goods}), 32768); });
  EXPECT_EQ(journalFile().back().Nom, 17);
}

}  // namespace
}  // namespace parties::test
