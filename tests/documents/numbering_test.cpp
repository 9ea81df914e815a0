// The mark "Непроводная" and the invoice numbers of the journal window: what is written
// to the note headers and the invoice counter, and what is refused.
#include <filesystem>

#include "core/as_read.h"
#include "core/forms/wwod.h"
#include "documents/numbering.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {
namespace {

double d(int m, int day) { return base::dateSerial(2005, m, day); }

class NumberingTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator('.');
    putHeads(2005);
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {line(1, 1, 1, 2, 3), line(2, 2, 1, 4, 5)});
    setCounter("\\FakturR.05", 41);
  }
  void putHeads(int god) {
    const double y = base::dateSerial(god, 1, 1) - base::dateSerial(2005, 1, 1);
    db.put<rec::NaklSha>("\\01" + std::to_string(god) + "\\Rasx3.Sha",
                         {head(1, 1, d(1, 3) + y, 1, "A1", 2, 3), head(2, 1, d(1, 4) + y, 2, "B2", 4, 5),
                          head(3, 5, d(1, 5) + y, 1, "C3", 1, 1, 0, 1, 1, true)});
  }
  void setCounter(const std::string& file, std::int16_t v) {
    rec::FakturNom c;
    c.Nom = v;
    db.put<rec::FakturNom>(file, {c});
  }
  std::int16_t counter(const std::string& file = "\\FakturR.05") { return db.get<rec::FakturNom>(file).at(0).Nom; }
  rec::NaklSha header(int nom, const std::string& file = "\\012005\\Rasx3.Sha") {
    return db.get<rec::NaklSha>(file).at(static_cast<std::size_t>(nom - 1));
  }
  std::string bytes(const std::string& name) { return fixtures::Db::readBytes(db.path(name)); }

  // Opens the dispatch journal and chooses the note with list index `i`.
  void onNote(int i, const std::function<void(FrmDoc5&, User&)>& script) {
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      uu.select(f.Combo1, i);
      script(f, uu);
    });
  }
  // The next question is confirmed with the number it proposes.
  void answerDefault() {
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& uu) { uu.click(f.Command1); });
  }
  void answerCancel() {
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& uu) { uu.click(f.Command2); });
  }
};

TEST_F(NumberingTest, MarkWritesTheBoxStateAndNothingElse) {
  const std::string before = bytes("012005/Rasx3.Sha");
  onNote(1, [&](FrmDoc5& f, User& uu) {
    // Choosing notes set the box from them and wrote nothing.
    EXPECT_EQ(f.chkNeprow.value(), 0);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), before);
    EXPECT_TRUE(f.chkNeprow.enabled());
    uu.click(f.chkNeprow);
    EXPECT_EQ(header(2).Neprow.v, -1);
    EXPECT_EQ(f.MasNakl[2].Neprow, -1);
    const std::string l = f.Combo1.list(1);
    EXPECT_EQ(base::charCount(l), 78u);
    EXPECT_EQ(base::right(l, 1), "Н");
    EXPECT_EQ(header(2).SumDok, money(5));
    // Clearing it again gives the file back as it was.
    uu.click(f.chkNeprow);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), before);
    EXPECT_EQ(base::charCount(f.Combo1.list(1)), 78u);
    EXPECT_EQ(base::right(f.Combo1.list(1), 1), " ");
  });
}

TEST_F(NumberingTest, MarkAlreadyStoredElsewhereIsNotWrittenAgain) {
  onNote(0, [&](FrmDoc5& f, User& uu) {
    // Another workstation marks note 1 meanwhile.
    auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
    heads[0].Neprow = rec::Bool16(true);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    const std::string stored = bytes("012005/Rasx3.Sha");
    fs::fault::reset();
    uu.click(f.chkNeprow);
    EXPECT_EQ(fs::fault::writes(), 0);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), stored);
    EXPECT_EQ(f.chkNeprow.value(), 1);
    EXPECT_EQ(f.MasNakl[1].Neprow, -1);
    EXPECT_EQ(base::right(f.Combo1.list(0), 1), "Н");
  });
}

TEST_F(NumberingTest, MarkRefusedWritesNothingAndPutsTheBoxBack) {
  // The month folder gone: a message, nothing created.
  onNote(0, [&](FrmDoc5& f, User& uu) {
    fixtures::Db::remove(db.path("012005"));
    s.onMsgBox(ui::test::textIs(kNoHeader), ui::MsgResult::Ok);
    uu.click(f.chkNeprow);
    EXPECT_FALSE(fixtures::Db::exists(db.path("012005")));
    EXPECT_EQ(f.chkNeprow.value(), 0);
    EXPECT_EQ(f.MasNakl[1].Neprow, 0);
  });
  // The header record holds another note: nothing written.
  putHeads(2005);
  onNote(0, [&](FrmDoc5& f, User& uu) {
    auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
    heads[0].Nom = 9;
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    const std::string stored = bytes("012005/Rasx3.Sha");
    s.onMsgBox(ui::test::textIs(kNoHeader), ui::MsgResult::Ok);
    uu.click(f.chkNeprow);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), stored);
    EXPECT_EQ(f.chkNeprow.value(), 0);
  });
  // The lock held by another workstation and the user cancels.
  putHeads(2005);
  const std::string before = bytes("012005/Rasx3.Sha");
  onNote(0, [&](FrmDoc5& f, User& uu) {
    fs::ExclusiveLock other;
    ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
    s.onMsgBox(ui::test::textHas("База данных занята"), ui::MsgResult::Cancel);
    uu.click(f.chkNeprow);
    other.unlock();
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), before);
    EXPECT_EQ(f.chkNeprow.value(), 0);
    EXPECT_EQ(base::right(f.Combo1.list(0), 1), " ");
  });
}

TEST_F(NumberingTest, InvoiceNumberReplies) {
  struct Case {
    const char* reply;
    bool cancel;
    std::int16_t counter;  // afterwards
    std::int16_t header;   // NomFaktur of note 2 afterwards
    const char* label;
  } cases[] = {
      {nullptr, false, 42, 42, "42"},  // the proposal as offered
      {"12.5", false, 12, 12, "12"},   {"13.5", false, 14, 14, "14"}, {"0", false, 41, 0, ""},
      {"", false, 41, 0, ""},          {nullptr, true, 41, 0, ""},    {"-5", false, -5, -5, ""},
      {"99999", false, 42, 42, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : (c.cancel ? "Cancel" : "default"));
    setCounter("\\FakturR.05", 41);
    putHeads(2005);
    onNote(1, [&](FrmDoc5& f, User& uu) {
      EXPECT_TRUE(f.cmdNomF.enabled());
      if (c.cancel) {
        answerCancel();
      } else if (c.reply) {
        answerWwod(c.reply);
      } else {
        s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& u2) {
          EXPECT_EQ(w.Text1.text(), "42");
          u2.click(w.Command1);
        });
      }
      uu.click(f.cmdNomF);
      EXPECT_EQ(f.labNomF.caption(), c.label);
      EXPECT_EQ(f.MasNakl[2].NomFaktur, c.header);
    });
    EXPECT_EQ(counter(), c.counter);
    EXPECT_EQ(header(2).NomFaktur, c.header);
    EXPECT_EQ(header(1).NomFaktur, 0);
  }
}

// A note numbered on another workstation while the question was open keeps its number:
// the number confirmed here is refused in the one wording, the note and the counter stay
// as the other left them, and the window shows the other's number.
TEST_F(NumberingTest, ANumberGivenElsewhereMeanwhileIsNotWrittenOver) {
  struct Case {
    const char* name;
    const char* reply;  // none: the proposal as offered
  } cases[] = {{"a number typed", "50"}, {"the proposal", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCounter("\\FakturR.05", 41);
    putHeads(2005);
    std::string theirs;
    onNote(1, [&](FrmDoc5& f, User& uu) {
      EXPECT_EQ(f.labNomF.caption(), "");
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& u2) {
        // Another workstation gives note 2 the number 42, and the counter with it.
        auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
        heads.at(1).NomFaktur = 42;
        db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
        setCounter("\\FakturR.05", 42);
        theirs = bytes("012005/Rasx3.Sha") + bytes("FakturR.05");
        if (c.reply) {
          u2.key(w.Text1, ui::Key::Delete);
          u2.type(w.Text1, c.reply);
        }
        u2.click(w.Command1);
      });
      s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("номер счет-фактуры накладной № 2")) &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      uu.click(f.cmdNomF);
      EXPECT_EQ(f.labNomF.caption(), "42");
      EXPECT_EQ(f.MasNakl[2].NomFaktur, 42);
    });
    EXPECT_EQ(bytes("012005/Rasx3.Sha") + bytes("FakturR.05"), theirs);
  }
}

TEST_F(NumberingTest, PastYearJournalUsesItsOwnCounter) {
  putHeads(2004);
  setCounter("\\FakturR.04", 7);
  openJournal(
      1,
      [&](FrmDoc5& f, User& uu) {
        uu.select(f.Combo1, 0);
        s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& u2) {
          EXPECT_EQ(w.Text1.text(), "8");
          u2.click(w.Command1);
        });
        uu.click(f.cmdNomF);
        EXPECT_EQ(f.labNomF.caption(), "8");
      },
      [&](analysis::Prosm4& h) {
        u.spinDown(h.spinGod2);
        u.select(h.cboMes1, 0);
      });
  EXPECT_EQ(counter("\\FakturR.04"), 8);
  EXPECT_EQ(counter("\\FakturR.05"), 41);
  EXPECT_EQ(header(1, "\\012004\\Rasx3.Sha").NomFaktur, 8);
}

// A counter whose one record is torn holds no number for the journal, which stores the
// number the user confirms: the proposal is 1, and 1 is stored whole, though a note of
// the year carries 41. (A posting that draws from it restores it from the year's notes.)
TEST_F(NumberingTest, ATornCounterHoldsNoNumber) {
  fixtures::Db::writeBytes(db.path("FakturR.05"), std::string("\x05", 1));
  auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  heads.at(2).NomFaktur = 41;
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
  onNote(1, [&](FrmDoc5& f, User& uu) {
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& u2) {
      EXPECT_EQ(w.Text1.text(), "1");
      u2.click(w.Command1);
    });
    uu.click(f.cmdNomF);
    EXPECT_EQ(f.labNomF.caption(), "1");
  });
  EXPECT_EQ(bytes("FakturR.05"), std::string("\x01\x00", 2));
  EXPECT_EQ(header(2).NomFaktur, 1);
}

TEST_F(NumberingTest, RecordBeyondTheFileIsNotWritten) {
  onNote(2, [&](FrmDoc5& f, User& uu) {
    // The file lost its last record since loading.
    auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
    heads.pop_back();
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    const std::string stored = bytes("012005/Rasx3.Sha");
    answerWwod("50");
    s.onMsgBox(ui::test::textIs(kNoHeader), ui::MsgResult::Ok);
    uu.click(f.cmdNomF);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), stored);
    EXPECT_EQ(f.labNomF.caption(), "");
  });
  EXPECT_EQ(counter(), 41);
}

TEST_F(NumberingTest, AFailedWriteUndoesTheWholeNumbering) {
  // How many writes a numbering takes.
  long total = 0;
  onNote(1, [&](FrmDoc5& f, User& uu) {
    answerDefault();
    fs::fault::reset();
    uu.click(f.cmdNomF);
    total = fs::fault::writes();
  });
  ASSERT_GT(total, 0);
  for (long k = 1; k <= total; ++k) {
    SCOPED_TRACE(k);
    setCounter("\\FakturR.05", 41);
    putHeads(2005);
    const std::string before = bytes("012005/Rasx3.Sha"), counterBefore = bytes("FakturR.05");
    bool told = false;
    onNote(1, [&](FrmDoc5& f, User& uu) {
      answerDefault();
      s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
        told = r.text.starts_with("Ошибка записи в базу данных! Изменения не сохранены.\r");
        return ui::MsgResult::Ok;
      });
      fs::fault::reset();
      fs::fault::failAt(k);
      uu.click(f.cmdNomF);
      fs::fault::reset();
      EXPECT_EQ(f.labNomF.caption(), "");
      EXPECT_EQ(f.MasNakl[2].NomFaktur, 0);
    });
    EXPECT_TRUE(told);
    EXPECT_EQ(counter(), 41);
    EXPECT_EQ(header(2).NomFaktur, 0);
    EXPECT_EQ(bytes("012005/Rasx3.Sha"), before);
    EXPECT_EQ(bytes("FakturR.05"), counterBefore);
  }
}

TEST_F(NumberingTest, NoCurrentNoteNoCommands) {
  fixtures::Db::remove(db.path("012005"));
  openJournal(1, [&](FrmDoc5& f, User&) {
    EXPECT_EQ(f.TekNakl, 0);
    EXPECT_FALSE(f.cmdNomF.enabled());
    EXPECT_FALSE(f.chkNeprow.enabled());
    EXPECT_FALSE(f.mnuPrintNakl.enabled());
  });
  EXPECT_EQ(counter(), 41);
}

TEST(NumberingRules, ProposalAndReplies) {
  EXPECT_EQ(proposal(41), 42);
  EXPECT_EQ(proposal(32767), 32767);
  EXPECT_EQ(replyNumber("..", 5), std::nullopt);
  EXPECT_EQ(replyNumber("  ", 5), std::nullopt);
  EXPECT_EQ(replyNumber("0.4", 5), std::nullopt);
  EXPECT_EQ(replyNumber("-32768", 5), std::optional<std::int16_t>(-32768));
  EXPECT_EQ(replyNumber("32767.6", 5), std::optional<std::int16_t>(5));
  EXPECT_EQ(replyNumber("1e400", 5), std::optional<std::int16_t>(5));
}

}  // namespace
}  // namespace documents::test
