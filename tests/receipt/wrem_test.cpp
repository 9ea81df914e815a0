// Unfinished receipts: the number a store takes, what it stores and what a load gives
// back, a continued receipt replaced or posted, and the finishing question of the
// receipt window that leads to the posting or the store.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/fs/lock.h"
#include "receipt/numbering.h"
#include "tests/receipt/receipt_fixture.h"

namespace receipt_test {
namespace {

using receipt::PriemNakl;
using receipt::PriemParam;

// The helpers write and read the two files of a stored receipt directly, past the code under test,
// so a test can set up or check a state that the store itself did not produce.
class WremTest : public ReceiptTest {
 public:
  // A stored receipt n of supplier 1 with one line.
  void putWrem(int n, int lines = 1) {
    // The receipt's number n lives in the file names alone; inside, header and lines carry
    // document number 1, just as a real store writes them.
    rec::NaklSha h;
    h.Nom = 1;
    h.Kontr = 1;
    put<rec::NaklSha>(baza(), "PrixTemp.h" + std::to_string(n), {h});
    std::vector<rec::NaklSod> d(static_cast<std::size_t>(lines));
    for (auto& l : d) {
      l.NomDok = 1;
      l.Tow = 1;
      l.Kol = money(1);
    }
    put(baza(), "PrixTmp2.S" + std::to_string(n), d);
  }
  // Looks at the header only. A line file without its header does not count as a stored receipt.
  bool hasWrem(int n) const { return fixtures::Db::exists(joined(baza(), "PrixTemp.h" + std::to_string(n))); }
  std::vector<rec::NaklSod> wremLines(int n) const { return get<rec::NaklSod>(baza(), "PrixTmp2.S" + std::to_string(n)); }
  // Throws if the header file holds no record, so call it after a store that succeeded.
  rec::NaklSha wremSha(int n) const { return get<rec::NaklSha>(baza(), "PrixTemp.h" + std::to_string(n)).at(0); }
};

TEST_F(WremTest, AStoreTakesTheFirstFreeNumber) {
  struct Case {
    const char* what;
    std::vector<int> taken;
    int expected;
  };
  // With 1, 2 and 4 taken the gap at 3 is filled rather than 5 appended. In the last case number 1
  // still counts as free, because the header decides.
  const std::vector<Case> cases = {
      {"none stored", {}, 1},
      {"1, 2 and 4 stored", {1, 2, 4}, 3},
      {"a line file left without its header", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (int n : c.taken) putWrem(n);
    // The word "left" in the label selects this setup, so rewording the label would turn the case
    // into a plain repeat of the first one.
    if (c.taken.empty() && std::string(c.what).find("left") != std::string::npos) {
      put(baza(), "PrixTmp2.S1", std::vector<rec::NaklSod>(5));  // a stale tail of 5 lines
    }
    PriemNakl n = note(2, {line(1, 1, 1, 1, 1), line(2, 1, 1, 1, 1)});
    ASSERT_TRUE(store(n));
    EXPECT_TRUE(hasWrem(c.expected));
    // The note has two lines, so in the stale case the old five must be cut to two; overwriting
    // the first two records would leave three foreign ones behind.
    EXPECT_EQ(wremLines(c.expected).size(), 2u);
    // After the store the note holds the very bytes of the stored header.
    EXPECT_EQ(n.Sha.raw, wremSha(c.expected).raw);
  }
}

// The refusal comes back as a notice in the outcome and is not shown by the store itself, hence
// messages() stays 0. The note keeps its line, so nothing typed is lost.
TEST_F(WremTest, AllNinetyNineTakenStoresNothing) {
  for (int n = 1; n <= 99; ++n) putWrem(n);
  const Picture before = pic();
  PriemNakl n = note(2, {line(1, 1, 1, 1, 1)});
  const receipt::WremStoreOutcome r = storeOutcome(n);
  EXPECT_EQ(r.what, receipt::WremStoreResult::NoNumber);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, "Внимание! Число незакрытых накладных превышает максимум (99 шт.)");
  EXPECT_EQ(r.notice->title, "Сохранение накладной");
  EXPECT_EQ(r.notice->icon, ui::Icon::None);
  EXPECT_FALSE(r.notice->beep);
  EXPECT_EQ(messages(), 0u);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  EXPECT_EQ(n.KolStr(), 1);
}

TEST_F(WremTest, StoredHeaderAndLines) {
  // The fraction 0.75 is 18:00. The stored date must be the whole day without it.
  s.setNow(base::dateSerial(2024, 3, 6) + 0.75);  // the computer's date, not the working date
  PriemNakl n = note(3, {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)});
  n.Skl = 2;
  n.line(1).SrokGodn = base::dateSerial(2006, 6, 15);
  // A warehouse price that differs from the sale price of 6.5. The stored line must carry 6.5, and
  // the warehouse total follows it: 2 * 4 + 6.5 = 14.5.
  n.line(2).ZenSkl = money(6.1);
  // A batch number left on the line must be stored as 0, since a batch is assigned by the posting.
  n.line(1).Part = 9;
  PriemParam p;
  p.lineRascet = true;
  // The blanks around the number are trimmed first and six characters are kept, so "Д-0012345"
  // becomes "Д-0012".
  p.lineNDok = " Д-0012345 ";
  p.chkNeprow = true;
  p.PlusNds = true;
  ASSERT_TRUE(store(n, p));
  const rec::NaklSha h = wremSha(1);
  EXPECT_EQ(h.Nom, 1);
  EXPECT_EQ(h.Vid, 1);
  EXPECT_EQ(h.Data, base::dateSerial(2024, 3, 6));
  EXPECT_EQ(h.Kontr, 3);
  EXPECT_EQ(h.NomDokTxt, "Д-0012");
  EXPECT_TRUE(h.Neprow.isTrue());
  // An unfinished receipt has no invoice number yet, and the field carries the PlusNds choice
  // instead: -1 for on, 0 for off.
  EXPECT_EQ(h.NomFaktur, -1);
  // Sums over both lines: at supplier prices 2 * 3 + 4.5 = 10.5; at purchase prices 2 * 3.333 =
  // 6.666, rounded to 6.67, plus 5 = 11.67.
  EXPECT_EQ(h.SumPost, money(10.5));
  EXPECT_EQ(h.SumSeb, money(11.67));
  EXPECT_EQ(h.SumDok, money(14.5));
  EXPECT_EQ(h.SumSkl, money(14.5));
  EXPECT_EQ(h.Skl, 2);
  EXPECT_EQ(h.Kurs, 2.0f);
  const auto d = wremLines(1);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].NomDok, 1);
  EXPECT_EQ(d[0].Part, 0);
  EXPECT_EQ(d[0].Post, 3);
  EXPECT_EQ(d[0].ZenPost, money(3));
  EXPECT_EQ(d[0].ZenPrix, money(3.333));
  EXPECT_EQ(d[0].ZenOtp, money(4));
  EXPECT_EQ(d[0].ZenSkl, money(4));
  EXPECT_EQ(d[1].ZenSkl, money(6.5));
  // The stored line keeps its shelf-life date in KolWozw as a day number, and 0 stands for no
  // date, as on the second line.
  EXPECT_EQ(d[0].KolWozw, Cy::fromDouble(base::dateSerial(2006, 6, 15)));
  EXPECT_EQ(d[1].KolWozw, money(0));
  EXPECT_EQ(d[0].Stel, 2);
  EXPECT_EQ(d[0].Stran, 7);
  EXPECT_EQ(d[0].TamDekl, "10130010/050324/0001234");
  // Nothing else in the database: a store posts nothing.
  EXPECT_FALSE(fixtures::Db::exists(joined(baza(), "Sklad4.dat")));
  EXPECT_FALSE(fixtures::Db::exists(joined(mes(), "Prix3.Sha")));
}

TEST_F(WremTest, ALoadGivesTheNoteBack) {
  // Chosen for rounding and lookup: 0.333 * 0.1 = 0.0333 becomes 0.03 in the sums, and goods 40
  // are outside the catalogue copy, so they load without a pack size.
  PriemNakl n = note(3, {line(1, 2, 3.333, 4, 3), line(2, 0.333, 0.1, 0.1, 0.1), line(40, 1, 5, 6.5, 4.5)});
  n.line(1).SrokGodn = base::dateSerial(2006, 6, 15);
  PriemParam p;
  p.chkNeprow = true;
  p.PlusNds = true;
  ASSERT_TRUE(store(n, p));

  PriemNakl back;
  // The load fills the note through its reference and returns what the window shows: the list
  // texts, the total labels and the check box.
  const receipt::WremLoad w = receipt::ZagrPriemWrem(back, 1, spravka());
  EXPECT_EQ(messages(), 0u);
  EXPECT_TRUE(w.chkNeprow);
  ASSERT_EQ(back.KolStr(), 3);
  EXPECT_EQ(back.line(1).SrokGodn, base::dateSerial(2006, 6, 15));
  EXPECT_EQ(back.line(2).SrokGodn, 0);
  EXPECT_EQ(back.line(1).ZenSkl, money(4));  // the warehouse price 0 came back as the sale price
  EXPECT_EQ(back.line(1).KolUpak, money(6));  // the pack size of the catalogue now
  EXPECT_EQ(back.line(3).KolUpak, money(0));  // goods outside the catalogue copy
  EXPECT_EQ(back.line(1).Part, 0);
  EXPECT_EQ(back.line(1).TamDekl, "10130010/050324/0001234");
  EXPECT_EQ(back.SumPost, n.SumPost);
  // Each line is rounded before it is added: 6.67 + 0.03 + 5 = 11.70. The sale total is built the
  // same way, 8 + 0.03 + 6.5 = 14.53.
  EXPECT_EQ(back.SumPrix, money(11.70));
  EXPECT_EQ(back.SumOtp, n.SumOtp);
  EXPECT_EQ(back.Nacen, n.SumOtp - n.SumPrix);
  ASSERT_EQ(w.ListPrin.size(), 3u);
  // Columns of 32, 8, 10 and 15 characters. The price is shown as 3.33, but the amount comes from
  // the full 3.333: 6.67, where 2 * 3.33 would give 6.66.
  EXPECT_EQ(w.ListPrin[0], base::padRight("1 Кофе Товар 1", 32) + base::padLeft("2.", 8) + base::padLeft("3.33", 10) +
                               base::padLeft("6.67", 15));
  // Positions count from 1, so 41 skips the name and quantity columns, 32 + 8 = 40 characters.
  EXPECT_EQ(base::mid(w.ListPrin[1], 41), base::padLeft("0.10", 10) + base::padLeft("0.03", 15));
  EXPECT_EQ(w.labSumPrix_, "11.70");
  EXPECT_EQ(w.labSumProd_, "14.53");
  // The note remembers which stored receipt it came from. The store below therefore replaces
  // number 1 and takes no second number.
  EXPECT_EQ(back.Wrem.Nom, 1);

  // Stored again with the window's default "+НДС": nothing of the old state remains.
  ASSERT_TRUE(store(back));
  EXPECT_EQ(wremSha(1).NomFaktur, 0);
  EXPECT_FALSE(hasWrem(2));

  // Posted, the loaded line carries the sale price as its warehouse price.
  PriemNakl again;
  // Loaded into a fresh note, so the posting works from the stored files alone. Once posted, both
  // files must be gone, or the same goods could be received again.
  receipt::ZagrPriemWrem(again, 1, spravka());
  again.Post = 3;
  again.DataDok = workDate();
  ASSERT_TRUE(post(again));
  EXPECT_EQ(get<rec::NaklSod>(baza(), std::string(kMonth) + "/Prix5.Sod").at(0).ZenSkl, money(4));
  EXPECT_FALSE(hasWrem(1));
  EXPECT_FALSE(fixtures::Db::exists(joined(baza(), "PrixTmp2.S1")));
}

// Missing files are answered by a beep without a message. The load must also not create the files
// it looked for, or number 7 would turn into an empty stored receipt.
TEST_F(WremTest, ALoadOfMissingFilesBeepsAndAddsNothing) {
  const Picture before = pic();
  PriemNakl n;
  const receipt::WremLoad w = receipt::ZagrPriemWrem(n, 7, spravka());
  EXPECT_EQ(n.KolStr(), 0);
  EXPECT_TRUE(w.ListPrin.empty());
  EXPECT_EQ(s.journal().beeps, 1);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  EXPECT_FALSE(hasWrem(7));
  EXPECT_FALSE(fixtures::Db::exists(joined(baza(), "PrixTmp2.S7")));
}

TEST_F(WremTest, StoredLinesThatCannotBeReadAreTold) {
  putWrem(5, 2);
  const std::string lines = joined(baza(), "PrixTmp2.S5");
  fixtures::Db::remove(lines);
  // A folder makes reading fail even for a privileged user, whom file permissions would not stop.
  fixtures::Db::makeDir(lines);  // a folder in place of the file: there, and unreadable
  // The expected text ends in ": " because the reason that follows comes from the system. This
  // failure gets a message in place of the beep used for missing files.
  s.onMsgBox(ui::test::textHas("Не удается прочитать файл " + lines + ": "), ui::MsgResult::Ok);
  PriemNakl n;
  const receipt::WremLoad w = receipt::ZagrPriemWrem(n, 5, spravka());
  EXPECT_EQ(n.KolStr(), 0);
  EXPECT_TRUE(w.ListPrin.empty());
  EXPECT_EQ(s.journal().beeps, 0);
}

TEST_F(WremTest, AContinuedReceiptKeepsItsNumberAndLosesItsStaleTail) {
  putWrem(5, 6);
  PriemNakl n;
  receipt::ZagrPriemWrem(n, 5, spravka());
  n.Post = 1;
  ASSERT_EQ(n.KolStr(), 6);
  for (int i = 6; i >= 3; --i) n.deleteLine(i);
  ASSERT_TRUE(store(n));
  EXPECT_FALSE(hasWrem(1));
  EXPECT_EQ(wremLines(5).size(), 2u);
  // A line record takes 95 bytes, so the file must shrink from 6 * 95 = 570 to 190 bytes. The size
  // on disk shows the tail is cut off, not just ignored by the reader.
  EXPECT_EQ(readBytes(joined(baza(), "PrixTmp2.S5")).size(), 2u * 95);
  // Stored again after the first store: it is still the receipt this window holds.
  n.addLine(line(9, 1, 1, 1, 1));
  // The file now has two lines where the load saw six. Had the note kept the loaded state, this
  // second store would be refused as changed by someone else.
  ASSERT_TRUE(store(n)) << "the store renews what the note remembers";
  EXPECT_EQ(wremLines(5).size(), 3u);
}

// A continued receipt that another workstation changed (a field no total holds too),
// replaced or removed since it was loaded: neither posted nor stored over, the other's
// files kept byte for byte. The note keeps its lines and stays held to the receipt as it
// was read: posting or storing it again is refused the same way, so its goods are never
// received, nor stored, twice.
TEST_F(WremTest, AContinuedReceiptChangedMeanwhileIsRefused) {
  // The change in meanwhile runs between load and first attempt, and post selects that attempt.
  // named is what the notice must name: a line if one differs, otherwise the whole receipt, which
  // is the default.
  struct Case {
    const char* what;
    std::function<void(WremTest&)> meanwhile;
    bool post;
    const char* named = "незаконченная приходная накладная № 5";
  };
  // Another workstation continued receipt 5 and stored it again with a shelf-life date,
  // or a customs declaration, on line 1: neither changes a total nor a length.
  const auto dated = [](WremTest& t) {
    std::vector<rec::NaklSod> d = t.wremLines(5);
    d[0].KolWozw = money(45370);
    put(t.baza(), "PrixTmp2.S5", d);
  };
  const auto declared = [](WremTest& t) {
    std::vector<rec::NaklSod> d = t.wremLines(5);
    d[1].TamDekl = "10130010/150324/0001234";
    put(t.baza(), "PrixTmp2.S5", d);
  };
  const std::vector<Case> cases = {
      {"a line added, posting", [](WremTest& t) { t.putWrem(5, 3); }, true,
       "незаконченная приходная накладная № 5, строка 3"},
      {"a line added, storing", [](WremTest& t) { t.putWrem(5, 3); }, false,
       "незаконченная приходная накладная № 5, строка 3"},
      {"a shelf-life date on line 1, posting", dated, true, "незаконченная приходная накладная № 5, строка 1"},
      {"a shelf-life date on line 1, storing", dated, false, "незаконченная приходная накладная № 5, строка 1"},
      {"a customs declaration on line 2, storing", declared, false, "незаконченная приходная накладная № 5, строка 2"},
      {"header replaced, posting",
       [](WremTest& t) {
         rec::NaklSha h;
         h.Nom = 1;
         h.Kontr = 2;
         put<rec::NaklSha>(t.baza(), "PrixTemp.h5", {h});
       },
       true},
      {"removed, storing",
       [](WremTest& t) {
         fixtures::Db::remove(joined(t.baza(), "PrixTemp.h5"));
         fixtures::Db::remove(joined(t.baza(), "PrixTmp2.S5"));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    putWrem(5, 2);
    PriemNakl n;
    receipt::ZagrPriemWrem(n, 5, spravka());
    n.Post = 1;
    n.DataDok = workDate();
    c.meanwhile(*this);
    // Taken after the other workstation's change, so an equal picture later means that its version
    // survived, not the one loaded here.
    const Picture before = pic();
    const std::string gone = "Тем временем на другом рабочем месте изменено или удалено: " + std::string(c.named) +
                             ". Здесь ничего не записано: откройте снова и повторите изменение.";
    if (c.post) {
      const receipt::EndPriemResult r = post(n);
      EXPECT_FALSE(r);
      ASSERT_TRUE(r.notice);
      EXPECT_EQ(r.notice->text, gone);
      EXPECT_EQ(messages(), 0u);
    } else {
      const receipt::WremStoreOutcome r = storeOutcome(n);
      EXPECT_EQ(r.what, receipt::WremStoreResult::Changed);
      ASSERT_TRUE(r.notice);
      EXPECT_EQ(r.notice->text, gone);
      EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
      EXPECT_EQ(r.notice->title, "Внимание!");
      EXPECT_EQ(messages(), 0u);
    }
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_EQ(n.KolStr(), 2);
    EXPECT_EQ(n.Wrem.Nom, 5);
    // Tried again, posted and stored, in either order: refused the same way each time.
    for (const bool again : {c.post, !c.post, c.post}) {
      SCOPED_TRACE(again ? "posted again" : "stored again");
      if (again) {
        const receipt::EndPriemResult r = post(n);
        EXPECT_FALSE(r);
        ASSERT_TRUE(r.notice);
        EXPECT_EQ(r.notice->text, gone);
      } else {
        const receipt::WremStoreOutcome r = storeOutcome(n);
        EXPECT_EQ(r.what, receipt::WremStoreResult::Changed);
        ASSERT_TRUE(r.notice);
        EXPECT_EQ(r.notice->text, gone);
      }
      EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
      // A refused store must not fall back to a free number either, as that would leave the same
      // goods in two stored receipts.
      EXPECT_FALSE(hasWrem(1));
      EXPECT_EQ(n.KolStr(), 2);
    }
    EXPECT_EQ(messages(), 0u);
  }
}

TEST_F(WremTest, AFailedStoreKeepsTheNoteAndWritesNothing) {
  putWrem(5, 4);
  PriemNakl n;
  receipt::ZagrPriemWrem(n, 5, spravka());
  n.Post = 1;
  n.deleteLine(4);
  const Picture before = pic();
  for (long k = 1; k <= 2; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    // Declared inside the loop so that the lock is released before the next round takes it again.
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    // Armed after the lock is taken, so k counts from the first write of the store. Both rounds
    // must end with the old files whole, even when the second write fails after the first has
    // succeeded.
    fs::fault::failAt(k);
    const receipt::WremStoreOutcome r = receipt::EndPriemWrem(lock, n, {});
    // Disarmed before the checks, so the fault cannot spill over into later writes.
    fs::fault::reset();
    EXPECT_EQ(r.what, receipt::WremStoreResult::Failed);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text.rfind("Ошибка в модуле EndPriemWrem. Err=", 0), 0u);
    EXPECT_NE(r.notice->text.find(" Сообщите программисту!"), std::string::npos);
    EXPECT_EQ(r.notice->icon, ui::Icon::None);
    EXPECT_EQ(r.notice->title, "");
    EXPECT_TRUE(r.notice->beep);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_EQ(n.KolStr(), 3);
    EXPECT_EQ(n.Wrem.Nom, 5);
  }
  // The failed attempts must leave the remembered state as it was, so the same note can now
  // replace receipt 5, with three lines instead of four.
  EXPECT_TRUE(store(n));
  EXPECT_EQ(wremLines(5).size(), 3u);
}

// ---- the finishing of the receipt window ----

class FinishTest : public WremTest {
 public:
  const char* kQuestion =
      "         Закончить прием?\rДа - принять товар на склад\rНет - сохранить накладую для окончания в другой "
      "раз\rОтмена - продолжить прием";
  // Must be called before FinishPriem, which asks at once. The reply applies only if text, title
  // and icon all match.
  void answer(ui::MsgResult a) {
    s.onMsgBox(textIs(kQuestion) && ui::test::titleIs("Прием товаров") && ui::test::iconIs(ui::Icon::Question), a);
  }
};

// A note without lines has nothing to post or store, so the question is skipped and true lets the
// window close.
TEST_F(FinishTest, WithoutLinesTheWindowSimplyCloses) {
  PriemNakl n;
  EXPECT_TRUE(receipt::FinishPriem(n, {}));
  EXPECT_EQ(messages(), 0u);
}

// Yes posts, No stores and Cancel does neither. The return value tells the window whether to
// close, and a saved note comes back empty so that it cannot be saved twice.
TEST_F(FinishTest, TheThreeAnswers) {
  struct Case {
    ui::MsgResult answer;
    bool closes;
    const char* written;  // the file that must exist afterwards, "" for none
  };
  const std::vector<Case> cases = {
      {ui::MsgResult::Yes, true, "032024/Prix3.Sha"},
      {ui::MsgResult::No, true, "PrixTemp.h1"},
      {ui::MsgResult::Cancel, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::toString(c.answer));
    reset();
    const Picture before = pic();
    PriemNakl n = note(2, {line(1, 1, 1, 1, 1)});
    answer(c.answer);
    EXPECT_EQ(receipt::FinishPriem(n, {}), c.closes);
    EXPECT_EQ(messages(), 1u);
    EXPECT_EQ(n.KolStr(), c.closes ? 0 : 1);
    // An empty name stands for Cancel, where the database must be unchanged.
    if (*c.written) {
      EXPECT_TRUE(fixtures::Db::exists(joined(baza(), c.written)));
    } else {
      EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    }
    // Holds for each answer: the lock must be free once FinishPriem returns, or other workstations
    // would stay shut out.
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(FinishTest, AReceiptByOrderAsksOnlyWhetherToFinish) {
  // The current operation is global state and selects the question. A receipt by order offers no
  // storing for later, so No simply keeps the window open with its lines.
  core::g().TekOper = rec::KodOper::PriemZakaz;
  PriemNakl n = note(2, {line(1, 1, 1, 1, 1)});
  s.onMsgBox(textIs("Закончить прием товаров?") && ui::test::titleIs("Прием по заказу"), ui::MsgResult::No);
  EXPECT_FALSE(receipt::FinishPriem(n, {}));
  EXPECT_EQ(n.KolStr(), 1);
  EXPECT_FALSE(fixtures::Db::exists(joined(mes(), "Prix3.Sha")));
}

TEST_F(FinishTest, TheWindowStaysWhenNothingWasSaved) {
  struct Case {
    const char* what;
    ui::MsgResult answer;
    std::function<void(FinishTest&)> setup;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"the posting refused", ui::MsgResult::Yes, [](FinishTest&) { core::g().TekKurs.Kurs = money(0); }, "Курс"},
      {"the posting failed", ui::MsgResult::Yes, [](FinishTest&) { fs::fault::failAt(3); },
       "Возникает ошибка в модуле EndPriem"},
      {"the store failed", ui::MsgResult::No, [](FinishTest&) { fs::fault::failAt(1); },
       "Ошибка в модуле EndPriemWrem"},
      {"no number free", ui::MsgResult::No,
       [](FinishTest& t) {
         for (int k = 1; k <= 99; ++k) t.putWrem(k);
       },
       "99 шт."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    connect(baza(), db.app());
    // The setup comes last: reset and connect would otherwise use up the armed fault or wipe the
    // 99 stored receipts.
    c.setup(*this);
    const Picture before = pic();
    PriemNakl n = note(2, {line(1, 1, 1, 1, 1)});
    answer(c.answer);
    s.onMsgBox(textHas(c.message), ui::MsgResult::Ok);
    EXPECT_FALSE(receipt::FinishPriem(n, {}));
    fs::fault::reset();
    // The finishing question and one report of what went wrong. The note keeps its line, so the
    // user can try again.
    EXPECT_EQ(messages(), 2u);
    EXPECT_EQ(n.KolStr(), 1);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(FinishTest, ARefusedLockWritesNothing) {
  fs::ExclusiveLock other;
  // A result of 0 means the lock was obtained. Holding basa.out plays the other workstation and
  // lasts until the end of the test.
  ASSERT_EQ(other.tryLock(joined(baza(), "basa.out")), 0);
  const Picture before = pic();
  PriemNakl n = note(2, {line(1, 1, 1, 1, 1)});
  answer(ui::MsgResult::Yes);
  // Cancel gives up waiting for the lock. Although the first answer was Yes, the window must stay
  // open with its line.
  s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  EXPECT_FALSE(receipt::FinishPriem(n, {}));
  EXPECT_EQ(n.KolStr(), 1);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
}

}  // namespace
}  // namespace receipt_test
