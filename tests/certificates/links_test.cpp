// The goods of a certificate: links added from the chooser and removed from the
// certificate's list, the certificates of a goods item with the clean-up of broken links,
// the jump to a certificate, and links raced by other workstations.
#include <chrono>
#include <set>
#include <thread>

#include "core/as_read.h"
#include "platform/base/text.h"
#include "tests/certificates/cert_fixture.h"
#include "tests/fixtures/meanwhile.h"

namespace certificates::test {
namespace {

using Links = CertTest;

// The tests lay record files in a test database, open the certificate window, drive it with
// simulated clicks and keys, and read the link file back from disk. Whole files are compared as
// slots, freed ones included, so an expectation shows which record was written as well as what was
// stored. Message boxes are queued with their answers before the act that raises them. Other
// workstations are played by worker processes, or by a callback that runs in the middle of the
// window's own operation.
constexpr const char* kStarred =
    "Наименование товара помечено на удаление! Для восстановления сотрите '*' в названии товара (режим "
    "редактирования).";
constexpr const char* kPresent = "Этот товар уже есть в этом сертификате!";

// One link record reduced to its own number, its certificate and its goods item. A freed record
// keeps its number and has zeros in the other two, as in {3, 0, 0}.
struct Slot {
  std::int32_t nom, sert, tow;
  bool operator==(const Slot&) const = default;
};
// Nothing is filtered or sorted, so the position in the result is the position in the file and
// free records stay visible.
std::vector<Slot> slots(const std::vector<rec::TowSert>& v) {
  std::vector<Slot> out;
  for (const rec::TowSert& t : v) out.push_back({t.Nom, t.Sert, t.Tow});
  return out;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Slot;
// without it a failed comparison prints raw bytes.
void PrintTo(const Slot& s, std::ostream* os) { *os << "(" << s.nom << "," << s.sert << "," << s.tow << ")"; }

// Makes the certificate on row r of the table current, with the chooser closed.
void chooseRow(User& u, SprSert& w, int r) {
  // The table's frame is disabled while the chooser is open, so the chooser has to be closed
  // before a row can be clicked.
  if (!w.frmTabl.enabled()) u.click(w.cmdClosePanTow);
  u.gridClick(w.Grid, r, 2);
}

// Three additions to certificate 1 append records 1 to 3, since no slot is free. Then one removal
// frees record 3, and an addition to certificate 2 fills it.
TEST_F(Links, AddingTakesTheFirstFreeSlotOrAppends) {
  putSert({sert(1, "A1"), sert(2, "A2")});
  putCatalogue();
  SprSert& w = openChooser();
  // The first link in a missing file: record 1.
  clickTow(w, 1);
  u.click(w.cmdWyb);
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}}));
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник"}));
  // The last character of a goods line is its mark: '+' once the link is stored, '-' when an
  // addition did not go through.
  EXPECT_EQ(lineOf(w.ListTow, 1).back(), '+');
  // Double click and Enter add too; the chooser stays open.
  clickTow(w, 3);
  u.dblClick(w.ListTow);
  clickTow(w, 4);
  u.key(w.ListTow, ui::Key::Enter);
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 1, 3}, {3, 1, 4}}));
  // The list is ordered by name, not by record: goods 4, stored last in record 3, comes first.
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Ключ", "Вода Родник", "Молоко Домик"}));

  // The same item again: refused; in another certificate: stored.
  clickTow(w, 1);
  // A repeat is judged by certificate and goods together. Goods 1 already stands with certificate
  // 1 in record 1, so it is refused here, yet it is accepted for certificate 2 below.
  s.onMsgBox(textIs(kPresent) && titleIs("Сообщение"), ui::MsgResult::Ok);
  u.click(w.cmdWyb);
  EXPECT_EQ(linkFile().size(), 3u);

  // Removing the link of record 3 frees it; the next addition, to another certificate,
  // takes it again.
  u.click(w.cmdClosePanTow);
  s.onMsgBox(textIs("Удалить этот товар из сертификата?") && titleIs("Внимание!"), ui::MsgResult::Yes);
  u.select(w.lstTowSert, "Вода Ключ");
  u.key(w.lstTowSert, ui::Key::Delete);
  // Removal zeroes the certificate and goods but leaves the record in place, so the file does not
  // shrink and no other link moves.
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 1, 3}, {3, 0, 0}}));
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник", "Молоко Домик"}));
  chooseRow(u, w, 2);
  EXPECT_EQ(w.TekSert, 2);
  EXPECT_EQ(w.lstTowSert.listCount(), 0);
  u.click(w.cmdOtborTow);
  clickTow(w, 1);
  u.click(w.cmdWyb);
  // Record 3 is refilled under its old number; a fourth record would mean that the free slot was
  // overlooked.
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 1, 3}, {3, 2, 1}}));
}

// Three ways an addition can fail are tried in turn: goods marked as deleted, a lock that is
// refused and a write error. After each one the file is checked, and after the last two also the
// list and the mark.
TEST_F(Links, RefusedAdditionsAndRemovalsStoreNothing) {
  putSert({sert(1, "A1")});
  putCatalogue();
  putTow({tow(1, 1, "Родник"), tow(2, 1, "*Снят")});
  SprSert& w = openChooser();
  // Item 2 has a starred name, and the box is ticked before it is picked in the chooser.
  u.click(w.chkShowDel);
  clickTow(w, 2);
  s.onMsgBox(textIs(kStarred) && titleIs("Сообщение"), ui::MsgResult::Ok);
  const int before = beeps();
  u.click(w.cmdWyb);
  EXPECT_EQ(beeps() - before, 1);
  EXPECT_FALSE(has("TowSert2.dat"));

  // A refused lock: nothing stored, no line, no mark.
  clickTow(w, 1);
  {
    // The braces end the busy state before the checks and before the next addition, which must get
    // past the lock to reach the failing write.
    BusyDatabase busy(*this);
    u.click(w.cmdWyb);
  }
  EXPECT_FALSE(has("TowSert2.dat"));
  EXPECT_EQ(w.lstTowSert.listCount(), 0);
  EXPECT_EQ(lineOf(w.ListTow, 1).back(), '-');

  // A write that fails: a message, no line, no mark.
  fs::fault::failAt(1);
  s.onMsgBox(textHas("товары сертификата"), ui::MsgResult::Ok);
  u.click(w.cmdWyb);
  // Reset at once, because the addition further down has to succeed.
  fs::fault::reset();
  // Here the check is for no records, not for a missing file as above, so a file created before
  // the write failed is tolerated.
  EXPECT_TRUE(linkFile().empty());
  EXPECT_EQ(w.lstTowSert.listCount(), 0);
  EXPECT_EQ(lineOf(w.ListTow, 1).back(), '-');

  // Delete without a selected line removes nothing, whatever the answer.
  u.click(w.cmdWyb);
  u.click(w.cmdClosePanTow);
  ASSERT_EQ(w.lstTowSert.listCount(), 1);
  w.lstTowSert.setListIndex(-1);
  // The question is asked even with no line selected, so an answer is queued on each pass; Yes
  // must leave the link alone just as No does.
  for (const ui::MsgResult a : {ui::MsgResult::Yes, ui::MsgResult::No}) {
    s.onMsgBox(textIs("Удалить этот товар из сертификата?"), a);
    u.key(w.lstTowSert, ui::Key::Delete);
  }
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}}));
}

TEST_F(Links, CertificatesOfAGoodsItemAndTheCleanUpOfBrokenLinks) {
  // The beeps are those from the click on goods 1 alone, and the slots are the whole file after
  // it, so links of other goods are checked too.
  struct Case {
    std::string name;
    std::vector<rec::TowSert> links;
    std::vector<std::string> listed;
    int beeps;
    std::vector<Slot> after;
  };
  // With links to 7, 7 and 2, record 2 repeats the first one listed and is freed with a beep; with
  // 2, 7 and 7 the repeat is of a later one and both stay. Certificates 0 and 9 do not exist among
  // seven, so their links to goods 1 are freed silently, while {4, 9, 2} belongs to goods 2 and is
  // not touched. A wrong record number only beeps.
  const std::vector<Case> cases = {
      {"repeat of the first", {link(1, 7, 1), link(2, 7, 1), link(3, 2, 1)}, {" 7", " 2"}, 1,
       {{1, 7, 1}, {2, 0, 0}, {3, 2, 1}}},
      {"repeat of a later one", {link(1, 2, 1), link(2, 7, 1), link(3, 7, 1)}, {" 2", " 7", " 7"}, 0,
       {{1, 2, 1}, {2, 7, 1}, {3, 7, 1}}},
      {"certificate 0 or beyond the file", {link(1, 0, 1), link(2, 9, 1), link(3, 3, 1), link(4, 9, 2)}, {" 3"}, 0,
       {{1, 0, 0}, {2, 0, 0}, {3, 3, 1}, {4, 9, 2}}},
      {"a slot with a wrong number", {link(5, 3, 2), link(2, 4, 1)}, {" 4"}, 1, {{5, 3, 2}, {2, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putSert(numbered(7));
    putCatalogue();
    putLinks(c.links);
    SprSert& w = openChooser();
    const int before = beeps();
    clickTow(w, 1);
    EXPECT_EQ(lines(w.lstKodSert), c.listed);
    EXPECT_EQ(beeps() - before, c.beeps);
    EXPECT_EQ(slots(linkFile()), c.after);
    u.click(w.cmdClosePanTow);
    // The window is closed and collected so that the next case opens a fresh one on its own files.
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

// The window opened when there were three certificates. The clean-up must go by the file as it is
// now: measured against the old count, certificate 4 would lie beyond the end and its good link
// would be freed.
TEST_F(Links, CertificateAppendedElsewhereKeepsItsLink) {
  putSert(numbered(3));
  putCatalogue();
  SprSert& w = openChooser();
  ASSERT_EQ(runWorker({"new", db.baza(), "Б-4"}).exitCode, 0);
  // The worker takes the certificate first and the goods second, so "4", "1" becomes {1, 4, 1}.
  ASSERT_EQ(runWorker({"link", db.baza(), db.path("Towar6.04"), "4", "1"}).exitCode, 0);
  clickTow(w, 1);
  EXPECT_EQ(lines(w.lstKodSert), (std::vector<std::string>{" 4"}));
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 4, 1}}));
}

TEST_F(Links, JumpToTheLastCertificateThenLinkToIt) {
  putSert(numbered(40));
  putCatalogue();
  putLinks({link(1, 40, 1)});
  SprSert& w = openChooser();
  clickTow(w, 1);
  ASSERT_EQ(lines(w.lstKodSert), (std::vector<std::string>{" 40"}));
  // Choosing a line jumps to that certificate. A page holds 16 rows, so the last page of 40 starts
  // at 25 and certificate 40 lands in row 40 - 25 + 1 = 16.
  u.select(w.lstKodSert, 0);
  EXPECT_EQ(w.TekSert, 40);
  EXPECT_EQ(w.VScroll1.value(), w.VScroll1.max());
  EXPECT_EQ(w.Grid.row(), 16);
  EXPECT_EQ(w.Grid.cell(16, 1), "40");
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник"}));
  clickTow(w, 2);
  u.click(w.cmdWyb);
  // The second link also carries certificate 40: the jump changed the certificate to which the
  // chooser adds.
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 40, 1}, {2, 40, 2}}));
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник", "Соки Яблочный"}));
}

TEST_F(Links, AddingNeedsACertificateWithANumber) {
  putSert({sert(1, "A1"), sert(2, "")});
  putCatalogue();
  SprSert& w = open();
  EXPECT_TRUE(w.cmdOtborTow.enabled());
  u.gridClick(w.Grid, 2, 2);
  // The row can still be made current; only the button for adding goods is closed to it.
  EXPECT_EQ(w.TekSert, 2);
  EXPECT_FALSE(w.cmdOtborTow.enabled());
  u.gridClick(w.Grid, 1, 2);
  EXPECT_TRUE(w.cmdOtborTow.enabled());
}

// ---- other workstations ----

TEST_F(Links, RemovedSlotReusedElsewhereIsKept) {
  putSert({sert(1, "A1"), sert(2, "A2")});
  putCatalogue();
  putLinks({link(1, 1, 1), link(2, 1, 2)});
  SprSert& w = open();
  ASSERT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник", "Соки Яблочный"}));
  ASSERT_EQ(runWorker({"unlink", db.baza(), "2"}).exitCode, 0);
  ASSERT_EQ(runWorker({"link", db.baza(), db.path("Towar6.04"), "2", "3"}).exitCode, 0);
  // Confirms that the other link really took the freed record 2; otherwise the removal below would
  // not meet a reused slot.
  ASSERT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 2, 3}}));
  s.onMsgBox(textIs("Удалить этот товар из сертификата?"), ui::MsgResult::Yes);
  // The refusal comes after the Yes, and it names the goods and certificate as the window listed
  // them, not what the slot holds now.
  s.onMsgBox(textIs(core::changedMeanwhileText("товар «Соки Яблочный» сертификата № A1")) && titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.select(w.lstTowSert, "Соки Яблочный");
  u.key(w.lstTowSert, ui::Key::Delete);
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 2, 3}}));
  // The line goes from the list although this window wrote nothing, because certificate 1 no
  // longer has that link.
  EXPECT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник"}));
}

TEST_F(Links, TwoWorkstationsAddingTheSameGoodsStoreOneLink) {
  putSert({sert(1, "A1")});
  putCatalogue();
  fs::ExclusiveLock gate;
  // Holding this lock keeps both workers waiting, so that they compete for it when it is released.
  ASSERT_EQ(gate.tryLock(db.path("basa.out")), 0);
  const std::vector<std::string> args{"link", db.baza(), db.path("Towar6.04"), "1", "1"};
  const pid_t a = startWorker(args);
  const pid_t b = startWorker(args);
  // Time for both processes to reach the lock. If one is late the result is the same, only with
  // less of a race.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  gate.unlock();
  // Either worker may win, so the exit codes are compared without order: 0 for the one that stored
  // the link, 7 for the one that found it there.
  EXPECT_EQ((std::multiset<int>{waitWorker(a).exitCode, waitWorker(b).exitCode}), (std::multiset<int>{0, 7}));
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}}));
}

TEST_F(Links, AddingToACertificateDeletedElsewhereIsRefused) {
  putSert({sert(1, "A1"), sert(2, "A2")});
  putCatalogue();
  putLinks({link(1, 2, 1)});
  SprSert& w = openChooser();
  ASSERT_EQ(runWorker({"delete", db.baza(), "1", "A1"}).exitCode, 0);
  clickTow(w, 3);
  s.onMsgBox(textIs(core::changedMeanwhileText("сертификат № A1")) && titleIs("Внимание!"), ui::MsgResult::Ok);
  u.click(w.cmdWyb);
  EXPECT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 2, 1}}));
  EXPECT_EQ(w.lstTowSert.listCount(), 0);
  // After the refusal the window shows the certificate as gone: no goods can be added to it, and
  // the table is enabled again in place of the chooser.
  EXPECT_FALSE(w.cmdOtborTow.enabled());
  EXPECT_TRUE(w.frmTabl.enabled());
}

// Another workstation's act put between the window's read of the certificate and its
// goods and the hold that adds or removes a link: the certificate or the slot is held,
// whole, to what the window read. Changed in any field, deleted, or another put in its
// place: nothing is written, the other's write stays byte for byte, and the one refusal
// names what changed.
TEST_F(Links, AChangeOfLinksIsHeldToTheCertificateAndTheSlotAsRead) {
  // The act is the other workstation's write, and the last field is the text that the refusal must
  // contain.
  struct Case {
    const char* name;
    bool adding;  // else the removal of "Соки Яблочный"
    std::function<void()> act;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"adding: the certificate's sheet number and expiry changed", true,
       [&] {
         // The number A01 stays the same, so a check of the number alone would let this change
         // through.
         std::vector<rec::Sertif> theirs = numbered(2);
         theirs[0].NomList = "Их лист";
         theirs[0].DataSrok = date(1, 1, 2030);
         putSert(theirs);
       },
       "сертификат № A01"},
      {"adding: the certificate deleted", true,
       [&] { ASSERT_EQ(runWorker({"delete", db.baza(), "1", "A01"}).exitCode, 0); }, "сертификат № A01"},
      {"adding: the certificate deleted and another stored in its record", true,
       [&] {
         ASSERT_EQ(runWorker({"delete", db.baza(), "1", "A01"}).exitCode, 0);
         // The new certificate occupies record 1 again, so it is not enough to check that the
         // record is in use.
         ASSERT_EQ(runWorker({"new", db.baza(), "C-NEW"}).exitCode, 0);
       },
       "сертификат № A01"},
      {"removing: the slot linked to another goods item", false,
       [&] { putLinks({link(1, 1, 1), link(2, 1, 4), link(3, 2, 3)}); },
       "товар «Соки Яблочный» сертификата № A01"},
      {"removing: the slot freed", false, [&] { ASSERT_EQ(runWorker({"unlink", db.baza(), "2"}).exitCode, 0); },
       "товар «Соки Яблочный» сертификата № A01"},
      {"removing: the slot freed and taken by another certificate's link", false,
       [&] {
         ASSERT_EQ(runWorker({"unlink", db.baza(), "2"}).exitCode, 0);
         ASSERT_EQ(runWorker({"link", db.baza(), db.path("Towar6.04"), "2", "4"}).exitCode, 0);
         ASSERT_EQ(slots(linkFile()), (std::vector<Slot>{{1, 1, 1}, {2, 2, 4}, {3, 2, 3}}));
       },
       "товар «Соки Яблочный» сертификата № A01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putSert(numbered(2));
    putCatalogue();
    putLinks({link(1, 1, 1), link(2, 1, 2), link(3, 2, 3)});
    SprSert& w = c.adding ? openChooser() : open();
    ASSERT_EQ(w.TekSert, 1);
    ASSERT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник", "Соки Яблочный"}));
    std::string sertAfter, linksAfter;
    {
      const fixtures::Meanwhile other([&] {
        // An ASSERT that fails inside the act leaves only that lambda, so the files are still
        // copied and the case runs on.
        c.act();
        // Copied right after the other's write, so the comparison below shows anything this window
        // wrote afterwards.
        sertAfter = bytes("Sertif2.dat");
        linksAfter = bytes("TowSert2.dat");
      });
      if (!c.adding) s.onMsgBox(textIs("Удалить этот товар из сертификата?"), ui::MsgResult::Yes);
      s.onMsgBox(textIs(core::changedMeanwhileText(c.named)) && titleIs("Внимание!"), ui::MsgResult::Ok);
      if (c.adding) {
        clickTow(w, 4);
        u.click(w.cmdWyb);
      } else {
        u.select(w.lstTowSert, "Соки Яблочный");
        u.key(w.lstTowSert, ui::Key::Delete);
      }
      // Shows that the act did run during the operation, so the refusal was tested against a real
      // change.
      EXPECT_TRUE(other.done());
    }
    EXPECT_EQ(bytes("Sertif2.dat"), sertAfter);
    EXPECT_EQ(bytes("TowSert2.dat"), linksAfter);
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

}  // namespace
}  // namespace certificates::test
