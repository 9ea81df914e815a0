// The hub's lists beside the counterparts: settlement-due dates, unfinished notes and
// orders, with the deletion of a settlement row or an unfinished note.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include "core/damaged.h"
#include "core/notice.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "parties/priem_post_window.h"
#include "platform/base/text.h"
#include "printing/preview/frm_pr_nak.h"
#include "operations/hub_rows.h"
#include "tests/operations/hub_fixture.h"

namespace operations::test {
namespace {

using ui::test::textIs;
using ui::test::titleIs;

rec::RascSrok rasc(std::int16_t nom, std::int16_t kontr, double data, double sum) {
  rec::RascSrok r;
  r.Nom = nom;
  r.Kontr = kontr;
  r.Data = data;
  r.Sum = money(sum);
  return r;
}

std::string rascRow(const std::string& dm, const std::string& naz, const std::string& sum, std::size_t w) {
  return dm + "  " + base::padRight(naz, 32) + base::padLeft(sum, w);
}

rec::Partija batch(std::int16_t kod, std::int32_t tow, double rezerv) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = tow;
  p.Skl = 1;
  p.Rezerv = money(rezerv);
  p.Ostatok = money(100);
  return p;
}

rec::NaklSod line(std::int16_t part, std::int32_t tow, double kol) {
  rec::NaklSod l;
  l.Part = part;
  l.Tow = tow;
  l.Kol = money(kol);
  return l;
}

rec::NaklSha head(double data, std::int16_t kontr, double sumSeb, double sumDok) {
  rec::NaklSha h;
  h.Data = data;
  h.Kontr = kontr;
  h.SumSeb = money(sumSeb);
  h.SumDok = money(sumDok);
  return h;
}

rec::ZakSha order(std::int16_t nom, std::int16_t kontr, double sum, double opl, std::int16_t flag, double data) {
  rec::ZakSha z;
  z.Nom = nom;
  z.Kontr = kontr;
  z.Sum = money(sum);
  z.Opl = money(opl);
  z.Flag = flag;
  z.Data = data;
  return z;
}

class ListsTest : public HubTest {
 protected:
  // The hub on the money-receipt tab, takings from a client.
  XozOper& takings() {
    XozOper& h = open();
    u.click(h.Label4[3]);
    EXPECT_EQ(core::g().TekOper, 30);
    return h;
  }
  // The hub with the saved dispatch notes listed.
  XozOper& dispatchNotes() {
    XozOper& h = open();
    u.click(h.Label4[1]);
    u.click(h.optVidRasxTow1[5]);
    EXPECT_EQ(core::g().TekOper, 15);
    return h;
  }
  // The files of both folders, without the lock file and the posting journal's files.
  std::map<std::string, std::string> files() const {
    auto f = db.snapshot();
    std::erase_if(f, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    return f;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (const auto& m : s.journal().messages) v.push_back(m.text);
    return v;
  }
  const double feb10 = base::dateSerial(2024, 2, 10);
  const double mar5 = base::dateSerial(2024, 3, 5);
};

TEST_F(ListsTest, SettlementDatesListedByTheirTextAndDeleted) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, feb10, 100), rasc(0, 2, feb10, 5), rasc(3, 2, mar5, 50.5),
                                         rasc(4, 9, mar5, 7)});
  XozOper& h = takings();
  u.click(h.chkDatRasc);
  // Ordered by the row text: 5 March comes before 10 February. The row of a client the
  // table does not hold is left out but counts in the total; a free record counts nowhere.
  EXPECT_EQ(rows(h), (std::vector<std::string>{rascRow("05-03", "Антонов", "50.50", 11),
                                                rascRow("10-02", "Волков", "100.00", 11)}));
  EXPECT_EQ(h.labListCount.caption(), "2");
  EXPECT_EQ(h.labSum.caption(), "157.50");
  EXPECT_EQ(h.Label1.caption(), "Сумма к расчету");
  EXPECT_EQ(core::g().TekKli, 2);
  EXPECT_EQ(h.labPostSaldo.caption(), "50.50");
  EXPECT_EQ(h.cmdPrintScet.caption(), "Удалить");
  EXPECT_TRUE(h.cmdKorrPost.enabled());

  const std::string before = fixtures::Db::readBytes(db.path("RascKli.dat"));
  s.onMsgBox(textIs("Удалить запись из списка 'Расчет по дате'?") && titleIs("Удаление"), ui::MsgResult::No);
  u.click(h.cmdPrintScet);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("RascKli.dat")), before);

  s.onMsgBox(textIs("Удалить запись из списка 'Расчет по дате'?"), ui::MsgResult::Yes);
  u.click(h.cmdPrintScet);
  const auto file = db.get<rec::RascSrok>("\\RascKli.dat");
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[2].Nom, 0);  // free for the next writer, the rest as it was
  EXPECT_EQ(file[2].Kontr, 2);
  EXPECT_EQ(file[2].Sum, money(50.5));
  EXPECT_EQ(file[0].Nom, 1);
  EXPECT_EQ(rows(h), (std::vector<std::string>{rascRow("10-02", "Волков", "100.00", 11)}));
  EXPECT_EQ(core::g().TekKli, 1);

  // Cleared, the box brings the clients back.
  u.click(h.chkDatRasc);
  EXPECT_EQ(h.panPost.caption(), "Клиенты");
  EXPECT_EQ(rows(h).size(), 2u);
}

// The card of the row's client is edited from the date list, which stays a date list.
TEST_F(ListsTest, CardEditedFromTheDateList) {
  parties::kartKliSlots() = {};
  putKli({card(1, "Волков"), card(2, "Антонов")});
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 2, feb10, 100)});
  XozOper& h = takings();
  u.click(h.chkDatRasc);
  ASSERT_EQ(core::g().TekKli, 2);
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    user.key(c.Text1[0], ui::Key::End);
    user.type(c.Text1[0], "а");
    user.click(c.cmdSave);
  });
  u.click(h.cmdKorrPost);
  EXPECT_EQ(rows(h), (std::vector<std::string>{rascRow("10-02", "Антонова", "100.00", 11)}));
  EXPECT_EQ(h.cboPost.itemData(0), 1);
  EXPECT_EQ(h.cmdPrintScet.caption(), "Удалить");
}

TEST_F(ListsTest, SupplierDatesAndAFileOfFreeRecords) {
  putPost({card(1, "Зерно")});
  db.put<rec::RascSrok>("\\RascPost.dat", {rasc(1, 1, feb10, 12.5)});
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(0, 1, feb10, 12.5), rasc(0, 1, feb10, 3)});
  putKli({card(1, "Волков")});
  XozOper& h = open();
  u.click(h.Label4[4]);
  EXPECT_EQ(core::g().TekOper, 40);
  u.click(h.chkDatRasc);
  EXPECT_EQ(rows(h), (std::vector<std::string>{rascRow("10-02", "Зерно", "12.50", 12)}));
  EXPECT_EQ(core::g().TekPost, 1);

  // Another option clears the box; the takings list every record free.
  u.click(h.Label4[3]);
  u.click(h.chkDatRasc);
  EXPECT_TRUE(rows(h).empty());
  EXPECT_EQ(h.labSum.caption(), "0.00");
  EXPECT_FALSE(h.cmdKorrPost.enabled());
  EXPECT_FALSE(h.cmdPrintScet.visible());
}

TEST_F(ListsTest, SettlementRowChangedElsewhereIsNotDeleted) {
  putKli({card(1, "Волков")});
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, feb10, 100)});
  XozOper& h = takings();
  u.click(h.chkDatRasc);
  // Settled elsewhere and the record taken by a new posting since the list was read.
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, mar5, 40)});
  const std::string reused = fixtures::Db::readBytes(db.path("RascKli.dat"));
  s.onMsgBox(textIs("Удалить запись из списка 'Расчет по дате'?"), ui::MsgResult::Yes);
  s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: запись № 1 списка «Расчет по дате». "
                    "Здесь ничего не записано: откройте снова и повторите изменение.") &&
                 titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(h.cmdPrintScet);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("RascKli.dat")), reused);
  EXPECT_EQ(rows(h), (std::vector<std::string>{rascRow("05-03", "Волков", "40.00", 11)}));
}

TEST_F(ListsTest, UnfinishedNotesAreListedByNumber) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  putPost({card(1, "Зерно")});
  db.put<rec::NaklSha>("\\RasxTemp.h1", {head(feb10, 1, 0, 10)});
  db.put<rec::NaklSha>("\\RasxTemp.h3", {head(mar5, 0, 0, 2.5)});
  db.put<rec::NaklSha>("\\RASXTEMP.H7", {head(base::dateSerial(2024, 1, 2), 9, 0, 1)});
  db.put<rec::NaklSha>("\\RasxTemp.h07", {head(feb10, 1, 0, 99)});  // no note's name
  db.put<rec::NaklSha>("\\PrixTemp.h2", {head(feb10, 1, 30, 0)});
  fixtures::Db::writeBytes(db.path("PrixTemp.h5"), "torn");  // of no whole record
  XozOper& h = dispatchNotes();
  EXPECT_EQ(h.panPost.caption(), "Отложенные накладные  ");
  const std::string dash(10, ' ');
  EXPECT_EQ(rows(h), (std::vector<std::string>{
                         "02-01-24  " + base::padRight("", 29) + base::padLeft("1.00", 10),
                         "05-03-24  " + base::padRight("Производство", 29) + base::padLeft("2.50", 10),
                         "10-02-24  " + base::padRight("Волков", 29) + base::padLeft("10.00", 10)}));
  std::vector<std::int32_t> items;
  for (int r = 0; r < h.cboPost.listCount(); ++r) items.push_back(h.cboPost.itemData(r));
  EXPECT_EQ(items, (std::vector<std::int32_t>{7, 3, 1}));
  EXPECT_EQ(h.labSum.caption(), "13.50");
  EXPECT_EQ(h.cmdWwodPost.caption(), "Удалить");
  EXPECT_TRUE(h.cmdWwodPost.visible());
  EXPECT_TRUE(h.cmdPrintScet.enabled());
  EXPECT_FALSE(h.cmdKorrPost.visible());
  EXPECT_FALSE(h.Label1.visible());

  u.click(h.Label4[0]);
  u.click(h.optPrixTow[4]);
  // A header file of no whole record reads as an empty header.
  EXPECT_EQ(rows(h), (std::vector<std::string>{base::padRight("Зерно", 29) + dash + base::padLeft("30.00", 10),
                                                base::padRight("Производство", 29) + dash + base::padLeft("0.00", 10)}));
  fixtures::Db::remove(db.path("PrixTemp.h2"));
  fixtures::Db::remove(db.path("PrixTemp.h5"));
  u.click(h.optPrixTow[0]);
  u.click(h.optPrixTow[4]);
  EXPECT_TRUE(rows(h).empty());
  EXPECT_FALSE(h.cmdWwodPost.visible());
  EXPECT_FALSE(h.cmdPrintScet.visible());
}

// Note and order files of any content list without harm.
TEST_F(ListsTest, FilesOfAnyContentCrashNothing) {
  putKli({card(1, "Волков")});
  const std::string junk(400, '\xFF');
  fixtures::Db::writeBytes(db.path("RasxTemp.h2"), junk);
  fixtures::Db::writeBytes(db.path("RasxTmp2.S2"), junk);
  fixtures::Db::writeBytes(db.path("ZakazKli.Sha"), junk);
  std::string dates;
  for (double d : {1e300, -1e300, 3e6}) dates.append(reinterpret_cast<const char*>(&d), sizeof d);
  fixtures::Db::writeBytes(db.path("RasxTemp.h3"), std::string(4, '\0') + dates.substr(0, 8) + std::string(50, '\0'));
  fixtures::Db::writeBytes(db.path("RascKli.dat"), std::string("\x01\x00\x01\x00", 4) + dates.substr(8, 8) + std::string(8, '\x7F'));
  // The junk note's and the junk order's sums read negative: each is named as damaged,
  // and the junk note is named again, not printed, when it is viewed.
  s.onMsgBox(textHas("RasxTemp.h2: запись № 1 — в ней отрицательное число там, где его не может быть, запись "
                     "повреждена. Она показана в списке"),
             ui::MsgResult::Ok);
  s.onMsgBox(textHas("RasxTemp.h2: запись № 1 — в ней отрицательное число там, где его не может быть, запись "
                     "повреждена. Накладная не напечатана."),
             ui::MsgResult::Ok);
  s.onMsgBox(textHas("ZakazKli.Sha: заказ № -1 — в ней отрицательное число там, где его не может быть"),
             ui::MsgResult::Ok);
  XozOper& h = dispatchNotes();
  EXPECT_EQ(rows(h).size(), 2u);
  ASSERT_EQ(h.cboPost.itemData(h.cboPost.listIndex()), 2);
  u.click(h.cmdPrintScet);
  u.click(h.Label4[3]);
  u.click(h.chkDatRasc);
  EXPECT_EQ(rows(h).size(), 1u);
  u.click(h.optVidPrixSr[2]);
  EXPECT_GE(rows(h).size(), 1u);
}

TEST_F(ListsTest, DeletingADispatchNoteGivesBackItsReservations) {
  struct Case {
    const char* name;
    std::vector<rec::NaklSod> lines;
    std::vector<rec::Partija> batches;
    std::vector<double> after;
    std::string told;  // the damaged batch named after the deletion, if any
  };
  const std::vector<Case> cases = {
      {"two lines of one batch release in turn", {line(1, 5, 2), line(1, 5, 3)}, {batch(1, 5, 7)}, {2}, {}},
      {"other goods now: nothing; the rest releases",
       {line(2, 5, 1), line(3, 6, 3), line(1, 5, 2)},
       {batch(1, 5, 7), batch(2, 8, 5), batch(3, 6, 3)},
       {5, 5, 0}, {}},
      {"a ten-thousandth that another note holds stays", {line(1, 5, 2)}, {batch(1, 5, 2.0004)}, {0.0004}, {}},
      {"batch numbers outside the stock file", {line(0, 5, 1), line(9, 5, 1), line(-3, 5, 1)}, {batch(1, 5, 4)}, {4}, {}},
  };
  putKli({card(1, "Волков")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Partija>("\\Sklad4.dat", c.batches);
    db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
    db.put<rec::NaklSod>("\\RasxTmp2.S4", c.lines);
    XozOper& h = dispatchNotes();
    const std::string title = "Незакрытая накладная " + base::left(rows(h)[0], 30);
    s.onMsgBox(textIs("Удалить накладную?") && titleIs(title), ui::MsgResult::Yes);
    if (!c.told.empty()) s.onMsgBox(textHas(c.told) && titleIs(title), ui::MsgResult::Ok);
    const std::size_t told = s.journal().messages.size();
    u.click(h.cmdWwodPost);
    EXPECT_EQ(s.journal().messages.size(), told + (c.told.empty() ? 1 : 2));
    const auto batches = db.get<rec::Partija>("\\Sklad4.dat");
    std::vector<double> got;
    for (const auto& b : batches) got.push_back(b.Rezerv.toDouble());
    EXPECT_EQ(got, c.after);
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTemp.h4")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTmp2.S4")));
    EXPECT_TRUE(rows(h).empty());
    h.unload();
  }
}

// A line its batch cannot give back (a negative quantity would raise the reservation)
// is named and gives nothing back: its batch stays as it is, the sound line gives its
// reservation back, and the note is deleted.
TEST_F(ListsTest, ADispatchNoteWithALineItsBatchCannotGiveBackIsDeletedLeavingThatBatch) {
  struct Case {
    const char* name;
    rec::Cy kol;  // of the second line, on batch 2 holding 1 reserved
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a quantity of -2", money(-2), "в ней отрицательное число там, где его не может быть"},
  };
  putKli({card(1, "Волков")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 5, 7), batch(2, 5, 1)});
    db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
    rec::NaklSod damaged = line(2, 5, 0);
    damaged.Kol = c.kol;
    db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 2), damaged});
    XozOper& h = dispatchNotes();
    const std::string title = "Незакрытая накладная " + base::left(rows(h)[0], 30);
    s.onMsgBox(textIs("Удалить накладную?") && titleIs(title), ui::MsgResult::Yes);
    s.onMsgBox(textIs("Накладная удалена.\rНе удается вычислить числа записи файла " + db.path("RasxTmp2.S4") +
                      ": запись № 2 (партия 2) — " + c.why +
                      ", запись повреждена. Резерв по этой строке не снят: снимите его на карточке партии "
                      "(«Отложено»).") &&
                   titleIs(title),
               ui::MsgResult::Ok);
    u.click(h.cmdWwodPost);
    const std::vector<rec::Partija> after = db.get<rec::Partija>("\\Sklad4.dat");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].Rezerv, money(5));
    EXPECT_EQ(after[1].Rezerv, money(1));
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTemp.h4")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTmp2.S4")));
    EXPECT_TRUE(rows(h).empty());
    s.forgetScripts();
    h.unload();
  }
}

// A batch whose reservation the administrator lowered on its card below what the note's
// lines hold (more than the batch holds in reserve, up to the top of the range) is no
// damage: the deletion gives back what each batch still holds, never below 0, deletes
// the note and says where the reservation was already cleared. Nothing is named damaged.
TEST_F(ListsTest, ADispatchNoteWhoseReserveWasClearedOnTheBatchCardIsDeleted) {
  struct Case {
    const char* name;
    std::vector<rec::NaklSod> lines;
    std::vector<rec::Partija> batches;
    std::vector<double> after;
    std::string told;
  };
  rec::NaklSod top = line(2, 5, 0);
  top.Kol = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const std::vector<Case> cases = {
      {"the reserve cleared", {line(1, 5, 2), line(2, 5, 1)}, {batch(1, 5, 7), batch(2, 5, 0)}, {5, 0},
       "Накладная удалена. Резерв партии 2 уже снят на её карточке."},
      {"lowered below the line", {line(1, 5, 2), line(2, 5, 3)}, {batch(1, 5, 7), batch(2, 5, 1)}, {5, 0},
       "Накладная удалена. Резерв партии 2 уже снят на её карточке."},
      {"two lines of one batch, the second beyond what is left", {line(1, 5, 2), line(1, 5, 3)}, {batch(1, 5, 4)},
       {0}, "Накладная удалена. Резерв партии 1 уже снят на её карточке."},
      {"a quantity at the top of the range", {line(1, 5, 2), top}, {batch(1, 5, 7), batch(2, 5, 1)}, {5, 0},
       "Накладная удалена. Резерв партии 2 уже снят на её карточке."},
      {"both batches", {line(1, 5, 2), line(2, 5, 1)}, {batch(1, 5, 0), batch(2, 5, 0)}, {0, 0},
       "Накладная удалена. Резервы партий 1, 2 уже сняты на их карточках."},
  };
  putKli({card(1, "Волков")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Partija>("\\Sklad4.dat", c.batches);
    db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
    db.put<rec::NaklSod>("\\RasxTmp2.S4", c.lines);
    XozOper& h = dispatchNotes();
    const std::string title = "Незакрытая накладная " + base::left(rows(h)[0], 30);
    s.onMsgBox(textIs("Удалить накладную?") && titleIs(title), ui::MsgResult::Yes);
    s.onMsgBox(textIs(c.told) && titleIs(title) && ui::test::iconIs(ui::Icon::Info), ui::MsgResult::Ok);
    const std::size_t told = s.journal().messages.size();
    u.click(h.cmdWwodPost);
    EXPECT_EQ(s.journal().messages.size(), told + 2);
    std::vector<double> got;
    for (const auto& b : db.get<rec::Partija>("\\Sklad4.dat")) got.push_back(b.Rezerv.toDouble());
    EXPECT_EQ(got, c.after);
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTemp.h4")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTmp2.S4")));
    EXPECT_TRUE(rows(h).empty());
    s.forgetScripts();
    h.unload();
  }
}

// A damaged note is deleted: its damaged header goes with it. A line damaged only in a
// price (negative, or its sum beyond the money range) still holds a sound quantity and
// gives its reservation back; a line of a damaged batch (a damaged reservation), a line
// of a negative quantity and a line whose sums leave the range with more than its batch
// holds reserved give nothing back, and what they hold stays where it is,
// named with where to clear it (the batch's card); every sound line gives its
// reservation back. The deletion names each damaged record by its file, with what it did.
TEST_F(ListsTest, ADamagedNoteIsDeletedGivingBackEveryReserveOfSoundFigures) {
  const std::string negative = "в ней отрицательное число там, где его не может быть, запись повреждена.";
  const std::string range = "они выходят за допустимые пределы, запись повреждена.";
  const std::string onCard = " Резерв по этой строке не снят: снимите его на карточке партии («Отложено»).";
  struct Case {
    const char* name;
    bool receipt;
    std::function<void(rec::NaklSha&, std::vector<rec::NaklSod>&, std::vector<rec::Partija>&)> damage;
    std::string told;
    std::vector<rec::Cy> rezerv;  // the batches' reservations after the deletion
    bool listed = false;          // the header is damaged: the list names it first
  };
  const rec::Cy damagedRezerv = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1);
  const std::vector<Case> cases = {
      {"a dispatch note's header", false, [](auto& h, auto&, auto&) { h.SumDok = money(-5); },
       "Не удается вычислить числа записи файла " + db.path("RasxTemp.h4") + ": запись № 1 — " + negative,
       {money(5), money(0)}, true},
      {"a dispatch note's line price", false, [](auto&, auto& l, auto&) { l[1].ZenOtp = money(-5); },
       "Не удается вычислить числа записи файла " + db.path("RasxTmp2.S4") + ": запись № 2 (партия 2) — " +
           negative + " Строка удалена вместе с накладной, резерв по ней снят.",
       {money(5), money(0)}},
      {"a dispatch note's line price whose sum leaves the range", false,
       [](auto&, auto& l, auto& b) {
         l[1].Kol = money(2);
         l[1].ZenSkl = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
         b[1].Rezerv = money(2);
       },
       "Не удается вычислить числа записи файла " + db.path("RasxTmp2.S4") + ": запись № 2 (партия 2) — " + range +
           " Строка удалена вместе с накладной, резерв по ней снят.",
       {money(5), money(0)}},
      {"two lines' prices", false,
       [](auto&, auto& l, auto&) {
         l[0].ZenPrix = money(-5);
         l[1].ZenOtp = money(-5);
       },
       "Не удается вычислить числа записей файла " + db.path("RasxTmp2.S4") +
           ": запись № 1 (партия 1), запись № 2 (партия 2) — в них отрицательные числа там, где их не может быть, "
           "записи повреждены. Строки удалены вместе с накладной, резерв по ним снят.",
       {money(5), money(0)}},
      // Its quantity set from outside so that its sums leave the range, beyond what the
      // batch holds reserved (1 of this note, 2 of others): the batch keeps all 3.
      {"a dispatch note's line quantity whose sums leave the range", false,
       [](auto&, auto& l, auto& b) {
         l[1].Kol = money(100000000000000.0);
         l[1].ZenOtp = money(10);
         b[1].Rezerv = money(3);
       },
       "Не удается вычислить числа записи файла " + db.path("RasxTmp2.S4") + ": запись № 2 (партия 2) — " + range +
           onCard,
       {money(5), money(3)}},
      {"a dispatch note's line quantity", false, [](auto&, auto& l, auto&) { l[0].Kol = money(-5); },
       "Не удается вычислить числа записи файла " + db.path("RasxTmp2.S4") + ": запись № 1 (партия 1) — " +
           negative + onCard,
       {money(7), money(0)}},
      {"the batch of a line", false, [&](auto&, auto&, auto& b) { b[1].Rezerv = damagedRezerv; },
       "Не удается вычислить числа записи файла " + db.path("Sklad4.dat") + ": партия 2 — " + negative +
           " Резерв в этой партии не снят: снимите его на карточке партии («Отложено»).",
       {money(5), damagedRezerv}},
      {"a receipt's header", true, [](auto& h, auto&, auto&) { h.SumSeb = money(-5); },
       "Не удается вычислить числа записи файла " + db.path("PrixTemp.h4") + ": запись № 1 — " + negative,
       {money(7), money(1)}, true},
      {"a receipt's line quantity", true, [](auto&, auto& l, auto&) { l[0].Kol = money(-5); },
       "Не удается вычислить числа записи файла " + db.path("PrixTmp2.S4") + ": запись № 1 — " + negative +
           " Строка удалена вместе с накладной.",
       {money(7), money(1)}},
  };
  putKli({card(1, "Волков")});
  putPost({card(1, "Ромашка")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::NaklSha h = head(feb10, 1, 8, 10);
    std::vector<rec::NaklSod> lines = {line(1, 5, 2), line(2, 5, 1)};
    std::vector<rec::Partija> batches = {batch(1, 5, 7), batch(2, 5, 1)};
    c.damage(h, lines, batches);
    db.put<rec::Partija>("\\Sklad4.dat", batches);
    db.put<rec::NaklSha>(c.receipt ? "\\PrixTemp.h4" : "\\RasxTemp.h4", {h});
    db.put<rec::NaklSod>(c.receipt ? "\\PrixTmp2.S4" : "\\RasxTmp2.S4", lines);
    if (c.listed) s.onMsgBox(textHas("Она показана в списке"), ui::MsgResult::Ok);
    XozOper& x = open();
    if (c.receipt) {
      u.click(x.Label4[0]);
      u.click(x.optPrixTow[4]);
    } else {
      u.click(x.Label4[1]);
      u.click(x.optVidRasxTow1[5]);
    }
    ASSERT_EQ(rows(x).size(), 1u);
    s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
    s.onMsgBox(textIs("Накладная удалена.\r" + c.told) && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    u.click(x.cmdWwodPost);
    EXPECT_EQ(s.journal().messages.size(), shown + 2);
    EXPECT_FALSE(fixtures::Db::exists(db.path(c.receipt ? "PrixTemp.h4" : "RasxTemp.h4")));
    EXPECT_FALSE(fixtures::Db::exists(db.path(c.receipt ? "PrixTmp2.S4" : "RasxTmp2.S4")));
    const std::vector<rec::Partija> after = db.get<rec::Partija>("\\Sklad4.dat");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].Rezerv, c.rezerv[0]);
    EXPECT_EQ(after[1].Rezerv, c.rezerv[1]);
    EXPECT_TRUE(rows(x).empty());
    s.forgetScripts();
    x.unload();
  }
}

TEST_F(ListsTest, ADispatchNoteNotDeletedKeepsEverything) {
  putKli({card(1, "Волков")});
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  std::optional<fs::ExclusiveLock> other;
  const std::vector<Case> cases = {
      {"No", [&] { s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::No); }},
      {"the lock given up",
       [&] {
         s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
         other.emplace();
         ASSERT_EQ(other->tryLock(db.path("basa.out")), 0);
         s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
       }},
      {"continued elsewhere and saved anew under its number",
       [&] {
         db.put<rec::NaklSha>("\\RasxTemp.h4", {head(mar5, 1, 0, 10)});
         s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
         s.onMsgBox(textHas("изменено или удалено: временная накладная № 4."), ui::MsgResult::Ok);
       }},
      {"saved anew under its number of the same date, client and sum",
       [&] {
         rec::NaklSha other = head(feb10, 1, 0, 10);
         other.SumSkl = money(9);
         db.put<rec::NaklSha>("\\RasxTemp.h4", {other});
         db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 1)});
         s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
         s.onMsgBox(textHas("изменено или удалено: временная накладная № 4."), ui::MsgResult::Ok);
       }},
      // Told in the one wording of a change made meanwhile, naming the line: the lines are
      // the note's as much as its header.
      {"saved anew under its number with the same header and other lines",
       [&] {
         db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 1)});
         s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
         s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: временная накладная № 4, "
                           "строка 1. Здесь ничего не записано: откройте снова и повторите изменение.") &&
                        ui::test::iconIs(ui::Icon::Warning) && titleIs("Внимание!"),
                    ui::MsgResult::Ok);
       }},
      {"saved anew under its number with the same header and one line more",
       [&] {
         db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 2), line(1, 5, 1)});
         s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
         s.onMsgBox(textHas("изменено или удалено: временная накладная № 4, строка 2."), ui::MsgResult::Ok);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 5, 7)});
    db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
    db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 2)});
    XozOper& h = dispatchNotes();
    c.arrange();
    const auto before = files();
    u.click(h.cmdWwodPost);
    other.reset();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(rows(h).size(), 1u);
    h.unload();
  }
}

// Whichever write of the deletion fails (a note file that cannot be deleted among
// them), the batches and both files stay as they were.
TEST_F(ListsTest, AFailedDeletionReleasesNothing) {
  putKli({card(1, "Волков")});
  bool failed = false, done = false;
  for (long k = 1; !done && k < 40; ++k) {
    SCOPED_TRACE(k);
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 5, 7), batch(2, 5, 3)});
    db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
    db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 2), line(2, 5, 1)});
    XozOper& h = dispatchNotes();
    const auto before = files();
    s.onMsgBox(textIs("Удалить накладную?"), [k](const ui::MsgBoxRequest&) {
      fs::fault::failAt(k);
      return ui::MsgResult::Yes;
    });
    s.onMsgBox(textHas("Изменения не сохранены"), ui::MsgResult::Ok);
    u.click(h.cmdWwodPost);
    const long writes = fs::fault::writes();
    fs::fault::reset();
    s.forgetScripts();
    if (k > writes) done = true;
    if (!fixtures::Db::exists(db.path("RasxTemp.h4"))) {
      // Committed: the whole deletion, whatever failed after the commit.
      EXPECT_FALSE(fixtures::Db::exists(db.path("RasxTmp2.S4")));
      EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[0].Rezerv, money(5));
      EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[1].Rezerv, money(2));
      EXPECT_TRUE(rows(h).empty());
    } else {
      failed = true;
      auto after = files();
      EXPECT_EQ(after, before);
      EXPECT_EQ(rows(h).size(), 1u);
    }
    h.unload();
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(done);
}

// A deletion that fails on a full disk says why, with the file, as every posting does.
TEST_F(ListsTest, AFailedDeletionTellsWhy) {
  putKli({card(1, "Волков")});
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 5, 7)});
  db.put<rec::NaklSha>("\\RasxTemp.h4", {head(feb10, 1, 0, 10)});
  db.put<rec::NaklSod>("\\RasxTmp2.S4", {line(1, 5, 2)});
  XozOper& h = dispatchNotes();
  const auto before = files();
  const std::string full = db.path("some.file");
  s.onMsgBox(textIs("Удалить накладную?"), [&](const ui::MsgBoxRequest&) {
    fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
    fs::fault::killAt(1);
    return ui::MsgResult::Yes;
  });
  s.onMsgBox(textIs(core::notSavedText("Диск заполнен: " + full)) && titleIs("Внимание!"), ui::MsgResult::Ok);
  u.click(h.cmdWwodPost);
  fs::fault::reset();
  fs::fault::setStopHandler({});
  EXPECT_EQ(files(), before);
  EXPECT_EQ(rows(h).size(), 1u);
  h.unload();
}

TEST_F(ListsTest, DeletingAReceiptNoteRemovesBothFiles) {
  putPost({card(1, "Зерно")});
  db.put<rec::NaklSha>("\\PrixTemp.h2", {head(feb10, 1, 30, 0)});
  db.put<rec::NaklSod>("\\PrixTmp2.S2", {line(0, 5, 2)});
  db.put<rec::NaklSha>("\\PrixTemp.h3", {head(feb10, 1, 40, 0)});  // its lines already gone
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 5, 7)});
  XozOper& h = open();
  u.click(h.optPrixTow[4]);
  s.onMsgBox(textIs("Удалить накладную?") && titleIs("Незакрытая накладная"), ui::MsgResult::Yes);
  u.click(h.cmdWwodPost);
  EXPECT_FALSE(fixtures::Db::exists(db.path("PrixTemp.h2")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("PrixTmp2.S2")));
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[0].Rezerv, money(7));  // a receipt reserves nothing
  s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
  u.click(h.cmdWwodPost);
  EXPECT_FALSE(fixtures::Db::exists(db.path("PrixTemp.h3")));
  EXPECT_TRUE(rows(h).empty());
}

// A receipt note stored anew under its number since it was listed, of the same header and
// other lines, is another note: it is not deleted, and the list is read again.
TEST_F(ListsTest, AReceiptNoteWithOtherLinesSinceItWasListedIsNotDeleted) {
  putPost({card(1, "Зерно")});
  db.put<rec::NaklSha>("\\PrixTemp.h2", {head(feb10, 1, 30, 0)});
  db.put<rec::NaklSod>("\\PrixTmp2.S2", {line(0, 5, 2)});
  XozOper& h = open();
  u.click(h.optPrixTow[4]);
  db.put<rec::NaklSod>("\\PrixTmp2.S2", {line(0, 6, 2)});
  const auto before = files();
  s.onMsgBox(textIs("Удалить накладную?"), ui::MsgResult::Yes);
  s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: незаконченная приходная накладная № "
                    "2, строка 1. Здесь ничего не записано: откройте снова и повторите изменение.") &&
                 titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(h.cmdWwodPost);
  s.forgetScripts();
  EXPECT_EQ(files(), before);
  EXPECT_EQ(rows(h).size(), 1u);
  h.unload();
}

TEST_F(ListsTest, OrderLists) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  putPost({card(1, "Зерно")});
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {order(12, 0, 0, 0, 0, 0), order(3, 1, 1000, 400, 1, feb10),
                                         order(11, 0, 50, 0, 0, mar5), order(7, 2, 200, 0, 0, mar5),
                                         order(9, 44, 5, 0, 0, mar5)});
  db.put<rec::ZakSha>("\\ZakazPos.Sha", {order(4, 0, 0, 0, 0, 0), order(1, 1, 300, 0, 1, feb10),
                                         order(2, 1, 70, 0, 0, feb10)});
  const auto kli = [](const char* nom, const char* date, const std::string& naz, const char* sum) {
    return std::string(nom) + " " + date + " " + base::padRight(naz, 27) + base::padLeft(sum, 12);
  };
  XozOper& h = open();
  u.click(h.Label4[3]);
  u.click(h.optVidPrixSr[2]);
  EXPECT_EQ(core::g().TekOper, 32);
  // Client 0's orders are not paid for here.
  EXPECT_EQ(rows(h), (std::vector<std::string>{kli("0003", "10-02-24", "Волков", "1000.00"),
                                                kli("0007", "05-03-24", "Антонов", "200.00"),
                                                kli("0009", "05-03-24", "код 44", "5.00")}));
  EXPECT_EQ(h.panPost.caption(), "Заказы клиентов  ");
  EXPECT_EQ(h.labSum.caption(), "1205.00");
  // A cash order: paid in cash, and the cash options chosen; the operation stays.
  u.click(h.optWidRascPrix[1]);
  u.select(h.cboPost, 1);
  u.select(h.cboPost, 0);
  EXPECT_EQ(h.NomZakaz, 3);
  EXPECT_EQ(h.Label1.caption(), "Оплачено наличными");
  EXPECT_EQ(h.labPostSaldo.caption(), "400.00");
  EXPECT_TRUE(h.optWidRascPrix[0].value());
  EXPECT_TRUE(h.optWidRascRasx[0].value());
  EXPECT_EQ(core::g().TekOper, 32);
  EXPECT_FALSE(h.cmdKorrPost.visible());
  EXPECT_FALSE(h.cmdWwodPost.visible());
  u.select(h.cboPost, 1);
  EXPECT_EQ(h.Label1.caption(), "Оплачено перечисл.");
  EXPECT_TRUE(h.optWidRascPrix[1].value());

  // "Отпуск по заказам" dispatches client 0's orders too.
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[1]);
  EXPECT_EQ(core::g().TekOper, 62);
  EXPECT_EQ(rows(h).size(), 4u);
  EXPECT_EQ(rows(h)[3], kli("0011", "05-03-24", "код 0", "50.00"));

  // Supplier orders: only those sent.
  u.click(h.Label4[0]);
  u.click(h.optPrixTow[1]);
  EXPECT_EQ(rows(h), (std::vector<std::string>{"0001 10-02 " + base::padRight("Зерно", 27) + base::padLeft("300.00", 12)}));
  EXPECT_EQ(h.panPost.caption(), "Заказы поставщикам  ");
  EXPECT_EQ(h.Label1.caption(), "Сумма заказа");
  EXPECT_EQ(h.labPostSaldo.caption(), "300.00");
  EXPECT_EQ(core::g().TekPost, 1);

  // Only the counter record: nothing to choose.
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {order(12, 0, 0, 0, 0, 0)});
  u.click(h.Label4[4]);
  u.click(h.optVidRasxSr[4]);
  EXPECT_EQ(core::g().TekOper, 44);
  EXPECT_TRUE(rows(h).empty());
  EXPECT_EQ(h.labPostSaldo.caption(), "");
  EXPECT_FALSE(h.cmdPrintScet.enabled());
  EXPECT_EQ(h.NomZakaz, 0);
}

// A name that fills its column and an amount wider than its own: the amount is shown
// whole with a blank before it where the name's column leaves room, otherwise cut and
// marked where it is cut; never run into the name. The client and supplier lists too.
TEST_F(ListsTest, AWideAmountIsNeverRunIntoTheNameBeforeIt) {
  const std::string naz = "Торговый дом Волков и сынов";  // 27 characters
  ASSERT_EQ(base::charCount(naz), 27u);
  const std::string wide = "Торговый дом Волков и сыновья и ком";  // 35 characters, the card's field
  ASSERT_EQ(base::charCount(wide), 35u);
  putKli({card(1, naz), card(2, wide, 3000000000000.5)});
  putPost({card(1, naz), card(2, wide, -123456789012.5)});
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {order(12, 0, 0, 0, 0, 0), order(3, 1, 300000000, 0, 0, feb10)});
  db.put<rec::ZakSha>("\\ZakazPos.Sha", {order(4, 0, 0, 0, 0, 0), order(1, 1, 300000000, 0, 1, feb10)});
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, feb10, 300000000)});
  db.put<rec::NaklSha>("\\RasxTemp.h1", {head(feb10, 1, 0, 300000000)});
  XozOper& h = open();
  struct Case {
    const char* list;
    std::function<void()> show;
    std::string row;
  };
  const Case cases[] = {
      {"client orders", [&] { u.click(h.Label4[3]); u.click(h.optVidPrixSr[2]); },
       "0003 10-02-24 " + naz + "  300000000\u2026"},
      {"supplier orders", [&] { u.click(h.Label4[0]); u.click(h.optPrixTow[1]); },
       "0001 10-02 " + naz + "  300000000\u2026"},
      {"unfinished notes", [&] { u.click(h.Label4[1]); u.click(h.optVidRasxTow1[5]); },
       "10-02-24  " + naz + "   30000000\u2026"},
      {"clients", [&] { u.click(h.Label4[3]); }, wide + " 3000000000000\u2026"},
      {"suppliers", [&] { u.click(h.Label4[4]); }, wide + " -123456789012\u2026"},
      // The name's blanks leave room: the amount whole, ending where its column ends.
      {"settlement dates", [&] { u.click(h.Label4[3]); u.click(h.chkDatRasc); },
       "10-02  " + naz + "    300000000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    c.show();
    const std::vector<std::string> listed = rows(h);
    EXPECT_NE(std::find(listed.begin(), listed.end(), c.row), listed.end()) << ::testing::PrintToString(listed);
  }
}

// A record whose amount is negative where the list's figures may only be zero or more (an
// order's sum, a note's sum, an amount due; only outside damage stores such an amount),
// first, in the middle or last among good ones: it stays listed, is left out of the total,
// which counts every good one, and is named once. A negative saldo of a card is a figure
// like any other: counted, not named. One whose amount takes the total out of the money
// range reads sound (its declaration admits it): listed, named nowhere, the total not shown.
TEST_F(ListsTest, ADamagedRecordIsLeftOutOfTheListTotalAndNamed) {
  const rec::Cy huge = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const std::vector<double> good = {10, 20.5, 5};
  using Amounts = std::vector<rec::Cy>;
  struct Case {
    const char* list;
    std::function<void(const Amounts&)> put;   // the records in file order
    std::function<void(XozOper&)> show;        // the hub open: shows the list
    std::string file;                          // as the warning names it ("" none)
    std::function<std::string(int)> name;      // of the record at (0-based) position i
    bool either = false;                       // its figures may take either sign
    std::function<std::string(int)> fileOf = {};  // the file of the record at i, one file each
  };
  const auto rascRows = [](const Amounts& a) {
    std::vector<rec::RascSrok> v;
    for (std::size_t i = 0; i < a.size(); ++i) {
      v.push_back(rasc(static_cast<std::int16_t>(i + 1), 1, base::dateSerial(2024, 2, static_cast<int>(i) + 1), 0));
      v.back().Sum = a[i];
    }
    return v;
  };
  const auto orders = [](const Amounts& a, std::int16_t flag) {
    std::vector<rec::ZakSha> v = {order(static_cast<std::int16_t>(a.size()), 0, 0, 0, 0, 0)};  // the counter
    for (std::size_t i = 0; i < a.size(); ++i) {
      v.push_back(order(static_cast<std::int16_t>(i + 1), 1, 0, 0, flag, base::dateSerial(2024, 2, 1)));
      v.back().Sum = a[i];
    }
    return v;
  };
  const auto notes = [&](const Amounts& a, bool receipt) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      rec::NaklSha h = head(base::dateSerial(2024, 2, static_cast<int>(i) + 1), 1, 0, 0);
      (receipt ? h.SumSeb : h.SumDok) = a[i];
      db.put<rec::NaklSha>((receipt ? "\\PrixTemp.h" : "\\RasxTemp.h") + std::to_string(i + 1), {h});
    }
  };
  const auto cards = [](const Amounts& a) {
    std::vector<rec::Kontragent> v;
    for (std::size_t i = 0; i < a.size(); ++i) {
      v.push_back(card(static_cast<std::int16_t>(i + 1), "Фирма " + std::to_string(i + 1)));
      v.back().Saldo = a[i];
    }
    return v;
  };
  const auto numbered = [](std::string what) {
    return [what](int i) { return what + std::to_string(i + 1); };
  };
  const auto cardName = [](int i) { return "код " + std::to_string(i + 1) + " (Фирма " + std::to_string(i + 1) + ")"; };
  const Case cases[] = {
      {"client dates", [&](const Amounts& a) { db.put<rec::RascSrok>("\\RascKli.dat", rascRows(a)); },
       [&](XozOper& h) {
         u.click(h.Label4[3]);
         u.click(h.chkDatRasc);
       },
       db.path("RascKli.dat"), numbered("запись № ")},
      {"supplier dates", [&](const Amounts& a) { db.put<rec::RascSrok>("\\RascPost.dat", rascRows(a)); },
       [&](XozOper& h) {
         u.click(h.Label4[4]);
         u.click(h.chkDatRasc);
       },
       db.path("RascPost.dat"), numbered("запись № ")},
      {"unfinished dispatch notes", [&](const Amounts& a) { notes(a, false); },
       [&](XozOper& h) {
         u.click(h.Label4[1]);
         u.click(h.optVidRasxTow1[5]);
       },
       "", [](int) { return std::string("запись № 1"); }, false,
       [&](int i) { return db.path("RasxTemp.h" + std::to_string(i + 1)); }},
      {"unfinished receipts", [&](const Amounts& a) { notes(a, true); },
       [&](XozOper& h) {
         u.click(h.Label4[0]);
         u.click(h.optPrixTow[4]);
       },
       "", [](int) { return std::string("запись № 1"); }, false,
       [&](int i) { return db.path("PrixTemp.h" + std::to_string(i + 1)); }},
      {"client orders", [&](const Amounts& a) { db.put<rec::ZakSha>("\\ZakazKli.Sha", orders(a, 0)); },
       [&](XozOper& h) {
         u.click(h.Label4[3]);
         u.click(h.optVidPrixSr[2]);
       },
       db.path("ZakazKli.Sha"), numbered("заказ № ")},
      {"supplier orders", [&](const Amounts& a) { db.put<rec::ZakSha>("\\ZakazPos.Sha", orders(a, 1)); },
       [&](XozOper& h) {
         u.click(h.Label4[0]);
         u.click(h.optPrixTow[1]);
       },
       db.path("ZakazPos.Sha"), numbered("заказ № ")},
      {"suppliers", [&](const Amounts& a) { putPost(cards(a)); }, [&](XozOper& h) { u.click(h.Label4[4]); },
       db.path("Post2.24"), cardName, true},
      {"clients", [&](const Amounts& a) { putKli(cards(a)); }, [&](XozOper& h) { u.click(h.Label4[3]); },
       db.path("Klient2.24"), cardName, true},
  };
  for (const Case& c : cases) {
    for (const bool negative : {false, true}) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{1}, good.size()}) {
        SCOPED_TRACE(std::string(c.list) + (negative ? ", negative" : ", out of the range") + " at " +
                     std::to_string(at));
        const bool named = negative && !c.either;
        const std::string total = !negative ? std::string(core::kTotalBeyondRange) : named ? "35.50" : "28.25";
        Amounts amounts;
        for (const double g : good) amounts.push_back(money(g));
        amounts.insert(amounts.begin() + static_cast<std::ptrdiff_t>(at), negative ? money(-7.25) : huge);
        putKli(cards({money(0)}));
        putPost(cards({money(0)}));
        c.put(amounts);
        const std::string file = c.fileOf ? c.fileOf(static_cast<int>(at)) : c.file;
        const std::string warning = "Не удается вычислить числа записи" + (file.empty() ? "" : " файла " + file) +
                                    ": " + c.name(static_cast<int>(at)) +
                                    (negative ? " — в ней отрицательное число там, где его не может быть, "
                                              : " — они выходят за допустимые пределы, ") +
                                    "запись повреждена. Она показана в списке, но не вошла в итог: итог неполный.";
        s.clearJournal();
        if (named) s.onMsgBox(textIs(warning) && titleIs("Внимание!"), ui::MsgResult::Ok);
        XozOper& h = open();
        c.show(h);
        std::vector<std::string> shown = rows(h);
        EXPECT_EQ(shown.size(), amounts.size());
        for (const double g : good) {
          const std::string amount = " " + detail::kSumText(money(g));
          EXPECT_EQ(std::ranges::count_if(shown, [&](const std::string& r) { return r.ends_with(amount); }), 1) << g;
        }
        EXPECT_EQ(h.labSum.caption(), total);
        EXPECT_EQ(std::ranges::count(messages(), warning), named ? 1 : 0);
        c.show(h);  // read again: the same record is not told twice
        EXPECT_EQ(h.labSum.caption(), total);
        EXPECT_EQ(std::ranges::count(messages(), warning), named ? 1 : 0);
        ui::unload<XozOper>();
        s.forgetScripts();
        for (const char* f : {"RascKli.dat", "RascPost.dat", "ZakazKli.Sha", "ZakazPos.Sha", "RasxTemp.h1", "RasxTemp.h2",
                              "RasxTemp.h3", "RasxTemp.h4", "PrixTemp.h1", "PrixTemp.h2", "PrixTemp.h3", "PrixTemp.h4"})
          fixtures::Db::remove(db.path(f));
      }
    }
  }
}

// A saldo may take either sign, but one at the bottom of the money range has no size and
// no opposite: the client and supplier lists name its card once, show its row without the
// figure, leave it out of the total and show no saldo when it is chosen.
TEST_F(ListsTest, ASaldoAtTheBottomOfTheRangeIsNamedAndNotShown) {
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  for (const bool clients : {true, false}) {
    SCOPED_TRACE(clients ? "clients" : "suppliers");
    std::vector<rec::Kontragent> cards = {card(1, "Волков"), card(2, "Заря", 10)};
    cards[0].Saldo = bottom;
    putKli(clients ? cards : std::vector<rec::Kontragent>{card(1, "Ромашка")});
    putPost(clients ? std::vector<rec::Kontragent>{card(1, "Ромашка")} : cards);
    const std::string warning = "Не удается вычислить числа записи файла " +
                                db.path(clients ? "Klient2.24" : "Post2.24") +
                                ": код 1 (Волков) — они выходят за допустимые пределы, запись повреждена. Она "
                                "показана в списке, но не вошла в итог: итог неполный.";
    s.clearJournal();
    s.onMsgBox(textIs(warning) && titleIs("Внимание!"), ui::MsgResult::Ok);
    XozOper& h = open();
    u.click(h.Label4[clients ? 3 : 4]);
    const std::vector<std::string> shown = rows(h);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(base::trim(shown[0]), "Волков");
    EXPECT_EQ(shown[1], XozOper::partyRow(cards[1]));
    EXPECT_EQ(h.labSum.caption(), "10.00");
    u.select(h.cboPost, 1);
    u.select(h.cboPost, 0);
    if (clients) {
      EXPECT_EQ(h.labPostSaldo.caption(), "");  // a supplier's shows its sales
    }
    EXPECT_EQ(std::ranges::count(messages(), warning), 1);
    ui::unload<XozOper>();
    s.forgetScripts();
  }
}

// A list file that is there and cannot be read is told, never listed as empty.
TEST_F(ListsTest, AListFileThatCannotBeReadIsTold) {
  putKli({card(1, "Волков")});
  struct Case {
    const char* file;
    std::function<void(XozOper&)> show;
  } cases[] = {
      {"RascKli.dat", [&](XozOper& h) { u.click(h.chkDatRasc); }},
      {"ZakazKli.Sha", [&](XozOper& h) { u.click(h.optVidPrixSr[2]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fixtures::Db::remove(db.path(c.file));
    fixtures::Db::makeDir(db.path(c.file));  // a folder in place of the file: there, and unreadable
    XozOper& h = takings();
    s.onMsgBox(ui::test::textIs("Не удается прочитать файл " + db.path(c.file) + ": " + base::errorText(75)) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    c.show(h);
    EXPECT_TRUE(rows(h).empty());
    ui::unload<XozOper>();
    fixtures::Db::remove(db.path(c.file));
  }
  // The lines of an unfinished note: told, nothing printed.
  db.put<rec::NaklSha>("\\RasxTemp.h1", {head(feb10, 1, 0, 10)});
  fixtures::Db::makeDir(db.path("RasxTmp2.S1"));
  XozOper& h = dispatchNotes();
  ASSERT_EQ(rows(h).size(), 1u);
  s.onMsgBox(ui::test::textIs("Не удается прочитать файл " + db.path("RasxTmp2.S1") + ": " + base::errorText(75)),
             ui::MsgResult::Ok);
  u.click(h.cmdPrintScet);  // no preview: the harness fails on a window nobody expects
}

}  // namespace
}  // namespace operations::test
