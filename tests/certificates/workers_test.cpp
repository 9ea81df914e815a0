// Several workstations on one database folder, and stores that fail or die half-way.
#include <chrono>
#include <set>
#include <thread>

#include "core/as_read.h"
#include "tests/certificates/cert_fixture.h"

namespace certificates::test {
namespace {

using Workers = CertTest;

// The test holds the posting lock while both workers start, so that they race for it.
std::pair<Outcome, Outcome> race(const fixtures::Db& db, const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
  fs::ExclusiveLock gate;
  EXPECT_EQ(gate.tryLock(db.path("basa.out")), 0);
  const pid_t pa = startWorker(a);
  const pid_t pb = startWorker(b);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  gate.unlock();
  return {waitWorker(pa), waitWorker(pb)};
}

TEST_F(Workers, TwoNewCertificatesAtOnceTakeTheFreeRecordAndTheNextOne) {
  putSert({sert(1, "A"), sert(2, ""), sert(3, "C"), sert(4, "D"), sert(5, "E")});
  const auto [a, b] = race(db, {"new", db.baza(), "X1"}, {"new", db.baza(), "X2"});
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_EQ(b.exitCode, 0);
  const std::vector<rec::Sertif> rows = sertFile();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ((std::set<std::string>{rows[1].Nom, rows[5].Nom}), (std::set<std::string>{"X1", "X2"}));
  EXPECT_EQ(rows[1].Kod, 2);
  EXPECT_EQ(rows[5].Kod, 6);
}

TEST_F(Workers, TheSameNumberAtOnceIsStoredOnce) {
  putSert({sert(1, "A")});
  const auto [a, b] = race(db, {"new", db.baza(), "X"}, {"new", db.baza(), " x "});
  EXPECT_EQ((std::multiset<int>{a.exitCode, b.exitCode}), (std::multiset<int>{0, 7}));
  const std::vector<rec::Sertif> rows = sertFile();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(nomKey(rows[1].Nom), "X");
}

TEST_F(Workers, NumberStoredElsewhereSinceTheLoadIsRefused) {
  putDictionaries();
  putSert({sert(1, "A")});
  SprSert& w = open();
  ASSERT_EQ(runWorker({"new", db.baza(), "Б-7"}).exitCode, 0);
  u.click(w.cmdNewSert);
  u.type(w.txtNom, "б-7");
  s.onMsgBox(textIs("Такой сертификат уже есть! Код 2"), ui::MsgResult::Ok);
  u.click(w.cmdZapSert);
  EXPECT_TRUE(cardOpen(w));
  EXPECT_EQ(sertFile().size(), 2u);
}

TEST_F(Workers, CertificateDeletedAndReusedElsewhereIsNeitherEditedNorDeleted) {
  enum class Action { Edit, Delete };
  for (const Action action : {Action::Edit, Action::Delete}) {
    SCOPED_TRACE(action == Action::Edit ? "edit" : "delete");
    putDictionaries();
    putSert(numbered(5));
    putLinks({link(1, 3, 70)});
    SprSert& w = open();
    u.gridDblClick(w.Grid, 3, 2);
    ASSERT_EQ(w.TekSert, 3);
    // B deletes certificate 3, C stores a new one there and links goods to it.
    ASSERT_EQ(runWorker({"delete", db.baza(), "3", "A03"}).exitCode, 0);
    ASSERT_EQ(runWorker({"new", db.baza(), "C-NEW"}).exitCode, 0);
    putLinks({link(1, 3, 77), link(2, 3, 78)});
    const std::string sertBefore = bytes("Sertif2.dat");
    const std::string linksBefore = bytes("TowSert2.dat");

    if (action == Action::Edit) retype(w.txtNom, "A03-edited");
    if (action == Action::Delete) s.onMsgBox(textIs("Удалить сертификат?"), ui::MsgResult::Yes);
    s.onMsgBox(textIs(core::changedMeanwhileText("сертификат № A03")) && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(action == Action::Edit ? w.cmdZapSert : w.cmdDelSert);
    EXPECT_EQ(bytes("Sertif2.dat"), sertBefore);
    EXPECT_EQ(bytes("TowSert2.dat"), linksBefore);
    EXPECT_FALSE(cardOpen(w));
    // The table was loaded again: it shows C's certificate.
    EXPECT_EQ(w.MasSert[3].Nom, "C-NEW");
    EXPECT_EQ(w.Grid.cell(3, 2), "C-NEW");
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

// Another workstation changes a field of the certificate the card shows other than its
// number (its sheet number, its expiry date) while the card is open: neither an edit nor
// the deletion writes over it; each is refused naming the certificate.
TEST_F(Workers, CertificateChangedElsewhereInAFieldBesidesItsNumberIsKept) {
  enum class Action { Edit, Delete };
  for (const Action action : {Action::Edit, Action::Delete}) {
    SCOPED_TRACE(action == Action::Edit ? "edit" : "delete");
    putDictionaries();
    putSert(numbered(5));
    putLinks({link(1, 3, 70)});
    SprSert& w = open();
    u.gridDblClick(w.Grid, 3, 2);
    ASSERT_EQ(w.TekSert, 3);
    std::vector<rec::Sertif> theirs = numbered(5);
    theirs[2].NomList = "Их лист";
    theirs[2].DataSrok = base::dateSerial(2030, 1, 1);
    putSert(theirs);
    const std::string sertBefore = bytes("Sertif2.dat");
    const std::string linksBefore = bytes("TowSert2.dat");
    if (action == Action::Edit) retype(w.txtNom, "A03-edited");
    if (action == Action::Delete) s.onMsgBox(textIs("Удалить сертификат?"), ui::MsgResult::Yes);
    s.onMsgBox(textIs(core::changedMeanwhileText("сертификат № A03")), ui::MsgResult::Ok);
    u.click(action == Action::Edit ? w.cmdZapSert : w.cmdDelSert);
    EXPECT_EQ(bytes("Sertif2.dat"), sertBefore);
    EXPECT_EQ(bytes("TowSert2.dat"), linksBefore);
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

// ---------------------------------------------------------------------------
// Failed and interrupted stores

struct Store {
  const char* what;
  std::vector<rec::Sertif> sertif;
  std::vector<rec::TowSert> links;
};

// Deleting certificate 2 (three links), and a new certificate in the free record 2 that
// two links still name.
const Store kDelete{"delete",
                    {sert(1, "A01"), sert(2, "A02"), sert(3, "A03")},
                    {link(1, 2, 10), link(2, 1, 11), link(3, 2, 12), link(4, 2, 13)}};
const Store kNew{"new", {sert(1, "A01"), sert(2, ""), sert(3, "A03")}, {link(1, 2, 10), link(2, 1, 11), link(3, 2, 12)}};

class Faults : public CertTest, public ::testing::WithParamInterface<const Store*> {
 protected:
  void putStore() {
    putDictionaries();
    putSert(GetParam()->sertif);
    putLinks(GetParam()->links);
  }
  bool deleting() const { return GetParam() == &kDelete; }
  std::pair<std::string, std::string> files() const { return {bytes("Sertif2.dat"), bytes("TowSert2.dat")}; }

  // The store as the user starts it in the window; the card is open when it returns.
  void prepare(SprSert& w) {
    if (deleting()) {
      u.gridDblClick(w.Grid, 2, 2);
    } else {
      u.click(w.cmdNewSert);
      u.type(w.txtNom, "NEW");
    }
  }
  // Stores; a store expected to fail ends with the message that nothing was written.
  void press(SprSert& w, bool fails = false) {
    if (deleting()) s.onMsgBox(textIs("Удалить сертификат?"), ui::MsgResult::Yes);
    if (fails) s.onMsgBox(textHas("Не удалось записать сертификат") && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(deleting() ? w.cmdDelSert : w.cmdZapSert);
  }
  std::vector<std::string> workerArgs() const {
    if (deleting()) return {"delete", db.baza(), "2", "A02"};
    return {"new", db.baza(), "NEW"};
  }
};

TEST_P(Faults, AFailedWriteLeavesEveryFileAsItWas) {
  // A store that goes through, to count its writes and see what it leaves.
  putStore();
  const auto before = files();
  SprSert& w = open();
  prepare(w);
  fs::fault::reset();
  press(w);
  const long writes = fs::fault::writes();
  const auto after = files();
  ASSERT_NE(after, before);
  ASSERT_GT(writes, 2);
  u.click(w.cmdEnd);
  ui::collectUnloadedForms();

  putStore();
  SprSert& again = open();
  prepare(again);
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE(k);
    fs::fault::reset();
    fs::fault::failAt(k);
    press(again, true);
    fs::fault::reset();
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(has("basa.jrn"));
    EXPECT_TRUE(cardOpen(again));
    EXPECT_EQ(again.MasSert[2].Nom, GetParam()->sertif[1].Nom);
    EXPECT_EQ(again.KolSert, 3);
  }
  // With the fault gone the same card stores as before.
  press(again);
  EXPECT_EQ(files(), after);
}

TEST_P(Faults, ADeathHalfWayIsUndoneByTheNextTakerOfTheLock) {
  putStore();
  const auto before = files();
  ASSERT_EQ(runWorker(workerArgs()).exitCode, 0);
  const auto after = files();
  ASSERT_NE(after, before);
  int killed = 0;
  for (long k = 1; k <= 200; ++k) {
    SCOPED_TRACE(k);
    putStore();
    std::vector<std::string> args = workerArgs();
    args.push_back("kill");
    args.push_back(std::to_string(k));
    const Outcome o = runWorker(args);
    if (o.signal == 0) {
      EXPECT_EQ(o.exitCode, 0);
      EXPECT_EQ(files(), after);
      break;
    }
    ++killed;
    {
      core::PostingLock next;
      ASSERT_TRUE(next.take());
      ASSERT_TRUE(next.release());
    }
    const auto now = files();
    EXPECT_TRUE(now == before || now == after);
    EXPECT_FALSE(has("basa.jrn"));
  }
  EXPECT_GT(killed, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, Faults, ::testing::Values(&kDelete, &kNew),
                         [](const auto& info) { return std::string(info.param->what) == "delete" ? "Delete" : "New"; });

}  // namespace
}  // namespace certificates::test
