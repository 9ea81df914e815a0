// The supplier-return window: its list, the reserved lines, removal and cancel, and the
// posting of the return note with the write-back into the receipt lines.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/notice.h"
#include "core/oper_windows.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/parties04.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/register.h"
#include "warehouse/post_wozw.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {
namespace {

using warehouse::WozwPost;

class WozwTest : public WarehouseTest {
 protected:
  void openW(std::int16_t post, std::int16_t skl, std::function<void(WozwPost&)> script) {
    openReturn(std::move(script), skl, post);
  }
  static std::set<int> listedW(const WozwPost& f) {
    std::set<int> out;
    for (int i = 0; i < f.List1.listCount(); ++i) out.insert(f.List1.itemData(i));
    return out;
  }
  static int lineOfW(const WozwPost& f, int b) {
    for (int i = 0; i < f.List1.listCount(); ++i)
      if (f.List1.itemData(i) == b) return i;
    return -1;
  }
  // Double click on the batch's line, the quantity typed in the dialog.
  void enterW(WozwPost& f, int b, const std::string& q) {
    const int i = lineOfW(f, b);
    ASSERT_GE(i, 0) << "batch " << b << " not listed";
    u.select(f.List1, i);
    wwod(q);
    u.dblClick(f.List1);
  }
  void removeRow(WozwPost& f, int row) {
    h.onMsgBox(textHas("Удалить строку из списка?") && ui::test::titleIs("Удаление"), ui::MsgResult::Yes);
    u.gridDblClick(f.Grid, row, 1);
  }
  void leaveW(WozwPost& f) {
    if (f.KolStr() > 0) h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
    u.click(f.cmdClose);
  }
  void finishW(WozwPost& f) {
    h.onMsgBox(textIs("Закончить возврат товаров?") && ui::test::titleIs("Операции на складах"), ui::MsgResult::Yes);
    u.click(f.cmdEnd);
  }
  template <class T>
  std::vector<T> month(const std::string& folder, const char* name) const {
    return db.get<T>(folder + "\\" + name);
  }

  // Supplier 4 with a long name and a balance of 100; batch 11 (goods 2, 0.333 left at
  // 1.00/1.50) and batch 12 (goods 1, 2.0004 left at 5.00/6.00), both from receipt note 5
  // of February; seven notes of March already.
  void golden() {
    std::vector<rec::Kontragent> post(4);
    for (int i = 0; i < 4; ++i) post[i].Kod = static_cast<std::int16_t>(i + 1);
    post[0].NazKr = "Поставщик-1";
    post[1].NazKr = "Поставщик-2";
    post[3].NazKr = "Торговый дом Северные продукты";
    post[3].Saldo = money(100);
    db.put("Post2.24", post);
    auto b = stock();
    rec::Partija b11 = batch(11, 2, 0.333, 1.5, 4);
    b11.ZenPrix = money(1);
    b11.NomDok = 5;
    rec::Partija b12 = batch(12, 1, 2.0004, 6, 4);
    b12.ZenPrix = money(5);
    b12.NomDok = 5;
    b.push_back(b11);
    b.push_back(b12);
    putStock(b);
    std::vector<rec::NaklSha> sha(7);
    for (int i = 0; i < 7; ++i) sha[i].Nom = static_cast<std::int16_t>(i + 1);
    db.put("032024\\Rasx3.Sha", sha);
    db.put("032024\\Rasx5.Sod", std::vector<rec::NaklSod>(3));
  }
  static rec::NaklSod prixLine(std::int32_t nom, std::int32_t tow, std::int16_t post, double zenPrix) {
    rec::NaklSod l;
    l.NomDok = nom;
    l.Tow = tow;
    l.Post = post;
    l.ZenPrix = money(zenPrix);
    l.Kol = money(10);
    return l;
  }
};

TEST_F(WozwTest, TheListShowsTheSuppliersBatchesOfTheWarehouse) {
  // Batch 10 is fully reserved: listed with nothing free.
  auto b = stock();
  b[9].Rezerv = money(4);
  putStock(b);
  const struct {
    std::int16_t post, skl;
    std::set<int> listed;
  } cases[] = {
      {1, 1, {1, 6, 7, 8, 9, 10}},  // remainder 0 and -1 left out, 0.0004 and unknown goods kept
      {2, 1, {2}},
      {2, 2, {}},  // no batch of this supplier there
      {1, 9, {}},  // a warehouse that does not exist
      {0, 1, {}},  // production: no batch of it
      {-3, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("supplier " + std::to_string(c.post) + ", warehouse " + std::to_string(c.skl));
    openW(c.post, c.skl, [&](WozwPost& f) {
      EXPECT_EQ(listedW(f), c.listed);
      EXPECT_FALSE(f.cmdEnd.enabled());
      leaveW(f);
    });
  }
  openW(1, 1, [&](WozwPost& f) {
    EXPECT_EQ(f.caption(), "Возврат товаров поставщику: Поставщик-1");
    const std::string line = f.List1.list(lineOfW(f, 1));
    EXPECT_EQ(base::charCount(line), 63u);
    EXPECT_EQ(line, base::padRight("Молоко Молоко пастеризованное", 46) + "     10," + "    10,00");
    // The deleted category is offered.
    bool deleted = false;
    for (int i = 0; i < f.cboKat.listCount(); ++i) deleted |= base::trim(f.cboKat.list(i)) == "*Старое";
    EXPECT_TRUE(deleted);
    // Nothing free: the double click only beeps, no dialog, nothing reserved.
    const int beeps0 = beeps();
    u.select(f.List1, lineOfW(f, 10));
    u.dblClick(f.List1);
    EXPECT_EQ(beeps(), beeps0 + 1);
    EXPECT_EQ(f.KolStr(), 0);
    leaveW(f);
  });
  openW(0, 1, [&](WozwPost& f) {
    EXPECT_EQ(f.caption(), "Возврат товаров поставщику: Производство");
    leaveW(f);
  });
  EXPECT_EQ(stock(10).Rezerv, money(4));
}

TEST_F(WozwTest, EnteredQuantitiesAreReservedAndJournalled) {
  const struct {
    const char* typed;
    ui::MsgResult answer;  // to the question when more than is free was typed
    double reserved;
  } cases[] = {
      {"3", ui::MsgResult::Ok, 3}, {"8", ui::MsgResult::Ok, 5}, {"8", ui::MsgResult::Cancel, 0},
      {"0", ui::MsgResult::Ok, 0}, {"", ui::MsgResult::Ok, 0},  {"abc", ui::MsgResult::Ok, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed ") + c.typed);
    fresh();
    openW(2, 1, [&](WozwPost& f) {
      bool asked = false;
      if (std::string(c.typed) == "8") {
        h.onMsgBox(textIs("Остаток на складе - 5\rВозвратить?") && ui::test::titleIs("Гречка"),
                   [&](const ui::MsgBoxRequest&) {
                     asked = true;
                     EXPECT_FALSE(core::PostingLock::heldByThisProgram()) << "asked before the lock";
                     return c.answer;
                   });
      }
      enterW(f, 2, c.typed);
      if (std::string(c.typed) == "8") {
        EXPECT_TRUE(asked);
      }
      EXPECT_EQ(stock(2).Rezerv, money(c.reserved));
      if (c.reserved > 0) {
        ASSERT_EQ(f.KolStr(), 1);
        EXPECT_EQ(f.MasStrWozw[0].Kol, money(c.reserved));
        EXPECT_EQ(f.Grid.cellView(1, 2), core::forms::moneyText(money(c.reserved)));
        EXPECT_TRUE(f.cmdEnd.enabled());
        ASSERT_EQ(wrem().size(), 1u);
        EXPECT_EQ(wrem()[0].Part, 2);
        EXPECT_EQ(wrem()[0].Kol, money(c.reserved));
      } else {
        EXPECT_EQ(f.KolStr(), 0);
        EXPECT_FALSE(f.cmdEnd.enabled());
        EXPECT_TRUE(wrem().empty());
      }
      leaveW(f);
    });
    EXPECT_EQ(stock(2).Rezerv, Cy{});
    EXPECT_FALSE(wremExists());
  }
}

// A quantity the dialog cannot take is refused aloud: letters beep as typed, a negative
// or too small quantity gets a message; nothing is reserved either way.
TEST_F(WozwTest, ARefusedQuantityIsNeverRefusedInSilence) {
  const struct {
    const char* typed;
    const char* message;  // nullptr = none
    int beeps;
  } cases[] = {
      {"-5", "Количество -5 не принято: возвращаемое количество должно быть не меньше 0,001", 0},
      {"0.0005", "Количество 0,0005 не принято", 0},
      {"x", nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed ") + c.typed);
    fresh();
    openW(2, 1, [&](WozwPost& f) {
      if (c.message) h.onMsgBox(textHas(c.message) && ui::test::titleIs("Возврат товаров"), ui::MsgResult::Ok);
      const int beeps0 = beeps();
      enterW(f, 2, c.typed);
      EXPECT_EQ(beeps() - beeps0, c.beeps);
      EXPECT_EQ(stock(2).Rezerv, Cy{});
      EXPECT_EQ(f.KolStr(), 0);
      EXPECT_TRUE(wrem().empty());
      leaveW(f);
    });
  }
}

TEST_F(WozwTest, OneBatchTwiceMakesOneLineAndRemovalReleasesTheLinesQuantity) {
  auto b = stock();
  b[0].Rezerv = money(1);  // held by another document
  putStock(b);
  openW(1, 1, [&](WozwPost& f) {
    enterW(f, 1, "3");
    enterW(f, 1, "2,5");
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Grid.rows(), 2);
    EXPECT_EQ(f.MasStrWozw[0].Kol, money(5.5));
    EXPECT_EQ(f.ItogPrix, money(44));
    EXPECT_EQ(f.ItogOtp, money(55));
    EXPECT_EQ(f.labSum[0].caption(), "44,00");
    EXPECT_EQ(f.labSum[1].caption(), "55,00");
    EXPECT_EQ(stock(1).Rezerv, money(6.5));
    // The close box does nothing while lines exist.
    u.closeBox(f);
    EXPECT_TRUE(f.isShown());
    // The grid text is not what is released: the line's own quantity is.
    f.Grid.setCell(1, 2, "1");
    removeRow(f, 1);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_EQ(f.Grid.rows(), 2);
    EXPECT_EQ(f.Grid.cellView(1, 1), "");
    EXPECT_FALSE(f.cmdEnd.enabled());
    EXPECT_EQ(f.labSum[0].caption(), "0,00");
    EXPECT_EQ(stock(1).Rezerv, money(1));
    // Its release gave back the journal's last reservation: the journal is settled.
    EXPECT_FALSE(wremExists());
    leaveW(f);  // empty: closes without a question
    EXPECT_FALSE(f.isShown());
  });
  EXPECT_EQ(stock(1).Rezerv, money(1));
}

TEST_F(WozwTest, AFailedReleaseKeepsTheLine) {
  openW(1, 1, [&](WozwPost& f) {
    enterW(f, 1, "3");
    h.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    // The one failure message of a reservation: the sentence and the reason with its file.
    const std::string full = db.path("Sklad4.dat");
    h.onMsgBox(textIs(core::notSavedText("Диск заполнен: " + full)) && ui::test::titleIs("Удаление"),
               ui::MsgResult::Ok);
    fs::fault::reset();
    fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
    fs::fault::killAt(1);
    u.gridDblClick(f.Grid, 1, 1);
    fs::fault::reset();
    fs::fault::setStopHandler({});
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(stock(1).Rezerv, money(3));
    EXPECT_EQ(wrem().size(), 1u);
    leaveW(f);
  });
  EXPECT_EQ(stock(1).Rezerv, Cy{});
}

TEST_F(WozwTest, ABatchRefilledWithOtherGoodsIsRefusedAtEntryAndAtPosting) {
  openW(1, 1, [&](WozwPost& f) {
    // The slot was sold out and refilled with other goods since the window loaded.
    auto b = stock();
    b[9] = batch(10, 2, 4, 12, 1);
    putStock(b);
    h.onMsgBox(textIs(core::changedMeanwhileText("партия 10")), ui::MsgResult::Ok);
    const int i = lineOfW(f, 10);
    u.select(f.List1, i);
    u.dblClick(f.List1);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_EQ(stock(10).Rezerv, Cy{});
    // A line entered, then its batch changed before the posting.
    enterW(f, 1, "2");
    auto c = stock();
    c[0].Skl = 2;
    putStock(c);
    const auto before = db.snapshot();
    h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
    h.onMsgBox(textIs(core::changedMeanwhileText("партия 1")), ui::MsgResult::Ok);
    u.click(f.cmdEnd);
    EXPECT_TRUE(f.isShown());
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(db.snapshot(), before);
    leaveW(f);
  });
}

TEST_F(WozwTest, ThePostingWritesTheReturnNote) {
  golden();
  const std::string sha = fixtures::Db::readBytes(db.path("032024\\Rasx3.Sha"));
  openW(4, 1, [&](WozwPost& f) {
    EXPECT_EQ(listedW(f), (std::set<int>{11, 12}));
    enterW(f, 11, "0,333");
    enterW(f, 12, "2");
    EXPECT_EQ(f.ItogPrix, money(10.33));
    EXPECT_EQ(f.ItogOtp, money(12.5));  // 0.333 x 1.50 = 0.4995 -> 0.50
    finishW(f);
    EXPECT_FALSE(f.isShown());
  });
  EXPECT_FALSE(wremExists());
  // The note continues the month's numbering.
  const auto heads = month<rec::NaklSha>("032024", "Rasx3.Sha");
  ASSERT_EQ(heads.size(), 8u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024\\Rasx3.Sha")).substr(0, sha.size()), sha);
  const rec::NaklSha& n = heads[7];
  EXPECT_EQ(n.Nom, 8);
  EXPECT_EQ(n.Vid, 2);
  EXPECT_EQ(n.Data, workDate());
  EXPECT_EQ(n.Kontr, 4);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024\\Rasx3.Sha")).substr(7 * 62 + 14, 6), "8     ");
  EXPECT_EQ(n.SumPost, money(10.33));
  EXPECT_EQ(n.SumSeb, money(10.33));
  EXPECT_EQ(n.SumDok, money(12.5));
  EXPECT_EQ(n.SumSkl, money(12.5));
  EXPECT_EQ(n.Skl, 1);
  EXPECT_FLOAT_EQ(n.Kurs, 2.0f);
  const auto lines = month<rec::NaklSod>("032024", "Rasx5.Sod");
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(lines[i].NomDok, 8);
    EXPECT_EQ(lines[i].Stran, 7);
    EXPECT_EQ(base::trim(lines[i].TamDekl), "10130000/010224/0001");
  }
  EXPECT_EQ(lines[3].Part, 11);
  EXPECT_EQ(lines[3].Kol, money(0.333));
  EXPECT_EQ(lines[3].ZenPost, money(1));
  EXPECT_EQ(lines[3].ZenPrix, money(1));
  EXPECT_EQ(lines[3].ZenOtp, money(1.5));
  EXPECT_EQ(lines[3].ZenSkl, money(1.5));
  EXPECT_EQ(lines[4].Part, 12);
  EXPECT_EQ(lines[4].Kol, money(2));
  // Journal.
  const auto vurn = month<rec::VurnOper>("032024", "Vurn.vur");
  ASSERT_EQ(vurn.size(), 2u);
  EXPECT_EQ(vurn[0].Nom, 8);
  EXPECT_FLOAT_EQ(vurn[0].NomDok, 8.0f);
  EXPECT_EQ(vurn[0].Oper, 13);
  EXPECT_EQ(vurn[0].Dt, 60);
  EXPECT_EQ(vurn[0].Kt, 41);
  EXPECT_EQ(vurn[0].Sum, money(10.33));
  EXPECT_EQ(base::trim(vurn[0].Sod), "Торговый дом Северные продук");
  EXPECT_EQ(vurn[0].Polz, 3);
  EXPECT_EQ(vurn[1].Nom, 8);
  EXPECT_EQ(vurn[1].Dt, 42);
  EXPECT_EQ(vurn[1].Kt, 41);
  EXPECT_EQ(vurn[1].Sum, money(2.17));
  EXPECT_EQ(base::trim(vurn[1].Sod), "Списание наценки");
  // Supplier card and account card.
  const auto card = db.get<rec::Kontragent>("Post2.24")[3];
  EXPECT_EQ(card.Saldo, money(89.67));
  EXPECT_EQ(card.DataOper, workDate());
  const auto krt = month<rec::KrtOper>("032024", "Post.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 4);
  EXPECT_EQ(krt[0].Vid, 2);
  EXPECT_FLOAT_EQ(krt[0].NomDok, 8.0f);
  EXPECT_EQ(krt[0].SumSeb, money(10.33));
  EXPECT_EQ(krt[0].Sum, money(10.33));
  // Turnover in the month row and the working day's row only.
  const auto dwig = month<rec::Oborot>("032024", "Dwig.dwg");
  for (std::size_t r = 0; r < dwig.size(); ++r) {
    SCOPED_TRACE("turnover row " + std::to_string(r + 1));
    const bool posted = r == 0 || r == 5;
    EXPECT_EQ(dwig[r].Sch41[2], posted ? money(12.5) : Cy{});
    EXPECT_EQ(dwig[r].Sch42[1], posted ? money(2.17) : Cy{});
    EXPECT_EQ(dwig[r].Sch60[1], posted ? money(10.33) : Cy{});
    EXPECT_EQ(dwig[r].Sch20[1], Cy{});
  }
  // Both batches emptied (0.0004 left counts as nothing) and archived once each.
  for (int b : {11, 12}) {
    EXPECT_EQ(stock(b).Ostatok, Cy{});
    EXPECT_EQ(stock(b).Rezerv, Cy{});
    EXPECT_EQ(stock(b).DataOtp, workDate());
  }
  EXPECT_EQ(month<rec::ArhProd>("032024", "Skl2.Arh").size(), 2u);
}

TEST_F(WozwTest, AReturnFromProductionGoesTo20) {
  auto b = stock();
  b.push_back(batch(11, 2, 5, 12, 0));
  putStock(b);
  const std::string post2 = fixtures::Db::readBytes(db.path("Post2.24"));
  openW(0, 1, [&](WozwPost& f) {
    enterW(f, 11, "1");
    const int beeps0 = beeps();
    finishW(f);
    EXPECT_EQ(beeps(), beeps0 + 1);  // a return from production sounds
    EXPECT_FALSE(f.isShown());
    EXPECT_EQ(f.TekNomDok, 1);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Post2.24")), post2);
  const auto vurn = month<rec::VurnOper>("032024", "Vurn.vur");
  ASSERT_EQ(vurn.size(), 2u);
  EXPECT_EQ(vurn[0].Dt, 20);
  EXPECT_EQ(base::trim(vurn[0].Sod), "Производство");
  const auto dwig = month<rec::Oborot>("032024", "Dwig.dwg");
  EXPECT_EQ(dwig[0].Sch20[1], money(8));
  EXPECT_EQ(dwig[0].Sch60[1], Cy{});
  EXPECT_EQ(dwig[5].Sch20[1], money(8));
  const auto krt = month<rec::KrtOper>("032024", "Post.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 0);
  EXPECT_EQ(stock(11).Ostatok, money(4));
  EXPECT_EQ(month<rec::ArhProd>("032024", "Skl2.Arh").size(), 0u);
}

// Where the returned quantity lands among the receipt lines of the batch's month.
TEST_F(WozwTest, TheReturnedQuantityGoesToTheBatchsReceiptLine) {
  // Batches 11 and 12: goods 2, supplier 2, price 8, receipt note 5 of February.
  const struct {
    const char* what;
    std::vector<rec::NaklSod> lines;  // Prix5.Sod of February; empty: no file
    bool folder;
    std::vector<double> kolWozw;  // expected KolWozw per line
  } cases[] = {
      {"own note before an earlier match", {prixLine(3, 2, 2, 8), prixLine(5, 1, 2, 8), prixLine(5, 2, 2, 8)}, true,
       {0, 0, 3}},
      {"no own-note line: the month's first match", {prixLine(4, 2, 1, 8), prixLine(3, 2, 2, 8), prixLine(6, 2, 2, 8)},
       true, {0, 3, 0}},
      {"no match", {prixLine(5, 2, 2, 9), prixLine(5, 3, 2, 8)}, true, {0, 0}},
      {"receipt month missing", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    auto b = stock();
    rec::Partija b11 = batch(11, 2, 4, 12, 2), b12 = batch(12, 2, 4, 12, 2);
    b11.NomDok = b12.NomDok = 5;
    b.push_back(b11);
    b.push_back(b12);
    putStock(b);
    if (c.folder) {
      fixtures::Db::makeDir(db.path("022024"));
      if (!c.lines.empty()) db.put("022024\\Prix5.Sod", c.lines);
    }
    const std::string before = c.folder ? fixtures::Db::readBytes(db.path("022024\\Prix5.Sod")) : "";
    openW(2, 1, [&](WozwPost& f) {
      enterW(f, 11, "1");
      enterW(f, 12, "2");
      finishW(f);
      EXPECT_FALSE(f.isShown());
    });
    EXPECT_EQ(month<rec::NaklSha>("032024", "Rasx3.Sha").size(), 1u);
    EXPECT_EQ(stock(11).Ostatok, money(3));
    if (!c.folder) {
      EXPECT_FALSE(fixtures::Db::exists(db.path("022024")));
      continue;
    }
    const auto got = month<rec::NaklSod>("022024", "Prix5.Sod");
    ASSERT_EQ(got.size(), c.kolWozw.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].KolWozw, money(c.kolWozw[i])) << "line " << i + 1;
    if (c.kolWozw == std::vector<double>{0, 0}) {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("022024\\Prix5.Sod")), before);
    }
  }
}

// The receipt line a returned quantity goes to is reckoned under the lock before
// anything is written: one that cannot be reckoned with is named by its file and record,
// the return is not posted and the window keeps its lines; so is a damaged line of the
// batch's own receipt note with its goods, which may be the batch's line with its price
// damaged. A damaged line the return does not touch changes nothing. A sound line whose
// returned quantity the return would take out of the money range is told so, not named
// damaged.
TEST_F(WozwTest, ADamagedReceiptLineOfTheReturnIsNamedAndNothingIsPosted) {
  const struct {
    const char* what;
    std::function<void(std::vector<rec::NaklSod>&)> damage;
    std::string named;  // "" : posted
    core::Damage how = core::Damage::Range;
    bool sound = false;  // a sound line the return would take out of the range: told so, not damaged
  } cases[] = {
      {"a negative returned quantity", [](auto& l) { l[2].KolWozw = money(-1); }, "запись № 3", core::Damage::Negative},
      {"a returned quantity the return takes out of the range",
       [](auto& l) { l[2].KolWozw = rec::Cy::fromTicks(INT64_MAX - 7); }, "запись № 3", core::Damage::Range, true},
      {"a negative quantity", [](auto& l) { l[2].Kol = money(-10); }, "запись № 3", core::Damage::Negative},
      {"a price whose sum leaves the range", [](auto& l) { l[2].ZenOtp = rec::Cy::fromTicks(INT64_MAX - 7); },
       "запись № 3"},
      {"another goods' line", [](auto& l) { l[1].KolWozw = money(-1); }, ""},
      // The batch's own line whose price no longer matches the batch's: it is named, not
      // passed over as if the batch had no line.
      {"the batch's line with a negative price", [](auto& l) { l[2].ZenPrix = money(-5); }, "запись № 3",
       core::Damage::Negative},
      {"the batch's line with a price at the top of the range",
       [](auto& l) { l[2].ZenPrix = rec::Cy::fromTicks(INT64_MAX); }, "запись № 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    auto b = stock();
    rec::Partija b11 = batch(11, 2, 4, 12, 2);
    b11.NomDok = 5;
    b.push_back(b11);
    putStock(b);
    fixtures::Db::makeDir(db.path("022024"));
    std::vector<rec::NaklSod> lines{prixLine(3, 2, 2, 8), prixLine(5, 1, 2, 8), prixLine(5, 2, 2, 8)};
    c.damage(lines);
    db.put("022024\\Prix5.Sod", lines);
    openW(2, 1, [&](WozwPost& f) {
      enterW(f, 11, "1");
      const auto before = db.snapshot();
      const std::size_t msgs = h.journal().messages.size();
      h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
      if (!c.named.empty())
        h.onMsgBox(textIs((c.sound ? core::outOfRangeText(db.path("022024\\Prix5.Sod"), c.named)
                                   : core::damagedText(db.path("022024\\Prix5.Sod"), c.named, {}, c.how)) +
                          " Возврат не проведен.") &&
                       ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      u.click(f.cmdEnd);
      h.forgetScripts();
      if (c.named.empty()) {
        EXPECT_FALSE(f.isShown());
        return;
      }
      EXPECT_EQ(h.journal().messages.size(), msgs + 2);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.KolStr(), 1);
      EXPECT_EQ(db.snapshot(), before);
      leaveW(f);
    });
    EXPECT_EQ(month<rec::NaklSha>("032024", "Rasx3.Sha").size(), c.named.empty() ? 1u : 0u);
    if (c.named.empty()) {
      EXPECT_EQ(month<rec::NaklSod>("022024", "Prix5.Sod")[2].KolWozw, money(1));
    }
  }
}

// The supplier's card or a turnover row of the month whose figure the return would take
// out of the money range refuses the return naming its file and record ("… Операция не
// проведена.", a warning), never as a failed write; nothing is written and the window
// keeps its line.
TEST_F(WozwTest, ADamagedSupplierCardOrTurnoverRowRefusesTheReturnNamingIt) {
  const rec::Cy top = rec::Cy::fromTicks(INT64_MAX - 10);
  const rec::Cy bottom = rec::Cy::fromTicks(INT64_MIN + 10);
  const std::string range = " вышли бы за допустимые пределы. Операция не проведена.";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string named;  // the file and the record
  } cases[] = {
      {"the supplier's card",
       [&] {
         auto post = db.get<rec::Kontragent>("Post2.24");
         post[1].Saldo = bottom;
         db.put("Post2.24", post);
       },
       db.path("Post2.24") + ": поставщик «Поставщик-2» (запись № 2)"},
      {"the month's turnover row",
       [&] {
         auto rows = month<rec::Oborot>("032024", "Dwig.dwg");
         rows.at(0).Sch41[rec::OborotCell::Kredit] = top;
         db.put("032024\\Dwig.dwg", rows);
       },
       db.path("032024\\Dwig.dwg") + ": итоги месяца (запись № 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    auto b = stock();
    rec::Partija b11 = batch(11, 2, 4, 12, 2);
    b11.NomDok = 5;
    b.push_back(b11);
    putStock(b);
    fixtures::Db::makeDir(db.path("022024"));
    db.put("022024\\Prix5.Sod", std::vector<rec::NaklSod>{prixLine(5, 2, 2, 8)});
    c.damage();
    openW(2, 1, [&](WozwPost& f) {
      enterW(f, 11, "1");
      const auto before = db.snapshot();
      h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
      h.onMsgBox(textIs("С этой операцией числа записи файла " + c.named + range) &&
                     ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.click(f.cmdEnd);
      h.forgetScripts();
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.KolStr(), 1);
      EXPECT_EQ(db.snapshot(), before);
      leaveW(f);
    });
    EXPECT_EQ(month<rec::NaklSha>("032024", "Rasx3.Sha").size(), 0u);
  }
}

// Every write of the posting, an earlier month's receipt lines included, made to fail:
// nothing changes, the window stays with its lines, one message; the cancel afterwards
// releases each reservation once.
TEST_F(WozwTest, AFailureAtAnyWriteOfThePostingLeavesEverythingAsItWas) {
  bool posted = false;
  for (long k = 1; !posted && k < 200; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    fresh();
    golden();
    fixtures::Db::makeDir(db.path("022024"));
    db.put("022024\\Prix5.Sod", std::vector<rec::NaklSod>{prixLine(5, 2, 4, 1), prixLine(5, 1, 4, 5)});
    openW(4, 1, [&](WozwPost& f) {
      enterW(f, 11, "0,333");
      enterW(f, 12, "2");
      const auto before = db.snapshot();
      const std::size_t msgs = h.journal().messages.size();
      bool failed = false;
      h.onMsgBox(textIs("Закончить возврат товаров?"), ui::MsgResult::Yes);
      // The archive row of an emptied batch tells of its own failure before the posting's.
      for (int m = 0; m < 2; ++m)
        h.onMsgBox(textHas("Ошибка"), [&](const ui::MsgBoxRequest&) {
          failed = true;
          return ui::MsgResult::Ok;
        });
      // A full disk at write k, as the file system tells it: the message names it.
      const std::string full = db.path("032024/Rasx5.Sod");
      fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
      fs::fault::killAt(k);
      u.click(f.cmdEnd);
      fs::fault::reset();
      fs::fault::setStopHandler({});
      h.forgetScripts();
      if (!failed) {
        posted = true;
        EXPECT_FALSE(f.isShown());
        return;
      }
      EXPECT_GE(h.journal().messages.size(), msgs + 2);
      EXPECT_LE(h.journal().messages.size(), msgs + 3);
      // A write names the full disk; the commit says it was the device's.
      const std::string& told = h.journal().messages.back().text;
      EXPECT_TRUE(told == core::notSavedText("Диск заполнен: " + full) ||
                  told == core::notSavedText("Ошибка ввода-вывода устройства: Диск заполнен: " + full))
          << told;
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.KolStr(), 2);
      EXPECT_EQ(db.snapshot(), before);
      leaveW(f);
    });
    if (!posted) {
      EXPECT_EQ(stock(11).Rezerv, Cy{});
      EXPECT_EQ(stock(12).Rezerv, Cy{});
      EXPECT_EQ(stock(12).Ostatok, money(2.0004));
    }
  }
  EXPECT_TRUE(posted);
  const auto prix = month<rec::NaklSod>("022024", "Prix5.Sod");
  EXPECT_EQ(prix[0].KolWozw, money(0.333));
  EXPECT_EQ(prix[1].KolWozw, money(2));
}

TEST_F(WozwTest, ATableThatCannotBeReadIsToldAndTheWindowDoesNotOpen) {
  // A folder in place of the file: there, and no account can read it.
  for (const char* name : {"Sklad4.dat", "Towar6.24", "Kateg.24", "Grup.24"}) {
    SCOPED_TRACE(name);
    fresh();
    fixtures::Db::remove(db.path(name));
    fixtures::Db::makeDir(db.path(name));
    core::g().TekOper = 13;
    h.onMsgBox(textHas("Не удается прочитать файл " + db.path(name) + ": ") &&
                   ui::test::titleIs("Возврат товаров"),
               ui::MsgResult::Ok);
    warehouse::showWozwPost({1, 1});
    EXPECT_FALSE(ui::isLoaded<WozwPost>());
    EXPECT_FALSE(wremExists());
  }
  // A missing stock file has no batches to return: the window opens empty.
  fresh();
  fixtures::Db::remove(db.path("Sklad4.dat"));
  openW(1, 1, [&](WozwPost& f) {
    EXPECT_EQ(f.List1.listCount(), 0);
    u.click(f.cmdClose);
  });
}

TEST_F(WozwTest, TheHubStartsTheReturnOnceRegistered) {
  core::ScopedOperWindows scoped;
  EXPECT_FALSE(core::operationAvailable(13));
  warehouse::registerOperWindows();
  EXPECT_TRUE(core::operationAvailable(13));
  EXPECT_NE(core::findOperWindow("WozwPost"), nullptr);
}

}  // namespace
}  // namespace warehouse_test

namespace warehouse_test {
namespace {

TEST_F(WozwTest, SearchesFindTheNextMatchingBatch) {
  // Supplier 1 in warehouse 1 lists, sorted: 9 (no name), 8 "*Старое Кефир", 6 "Крупы Рис",
  // 7 "Молоко *Сливки", 10 and 1 "Молоко Молоко пастеризованное".
  const struct {
    const char* what;
    int option;  // 0 name, 1 batch code, 2 goods code
    const char* text;
    int from;    // batch selected before
    int found;   // batch selected after; 0: a beep, the selection kept
  } cases[] = {
      {"name after the selection", 0, "молоко", 8, 7},
      {"name found only above: wraps", 0, "кефир", 6, 8},
      {"name not listed", 0, "хлеб", 6, 0},
      {"batch code", 1, "6", 1, 6},
      {"batch code not listed", 1, "2", 1, 0},
      {"goods code", 2, "5", 1, 6},
  };
  openW(1, 1, [&](WozwPost& f) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      u.select(f.List1, lineOfW(f, c.from));
      u.click(c.option == 0 ? f.optFindNaz : c.option == 1 ? f.optFindPart : f.optFindKodTow);
      u.click(f.txtFind);
      u.type(f.txtFind, std::string(f.txtFind.text().size(), '\b'));
      u.type(f.txtFind, c.text);
      const int beeps0 = beeps();
      u.click(f.cmdFind);
      EXPECT_EQ(f.List1.itemData(f.List1.listIndex()), c.found ? c.found : c.from);
      EXPECT_EQ(beeps(), beeps0 + (c.found ? 0 : 1));
    }
    leaveW(f);
  });
}

}  // namespace
}  // namespace warehouse_test

namespace warehouse_test {
namespace {

// The posting itself, handed the return as the window fills it: it shows nothing and
// answers what to tell.
class WozwPostingTest : public WarehouseTest {
 protected:
  // 1 of batch 10 (goods 1, supplier 1), or of batch 11 from production.
  // The window reserved the quantity when the line was entered.
  warehouse::WozwDoc doc(std::int16_t post) {
    auto b = stock();
    if (post == 0) b.push_back(batch(11, 1, 5, 12, 0));
    b.back().Rezerv = money(1);
    putStock(b);
    const rec::Partija p = b.back();
    warehouse::WozwDoc d;
    d.skl = 1;
    d.post = post;
    d.postNaz = post == 0 ? "Производство" : "Поставщик-1";
    rec::NaklSod l;
    l.NomDok = p.Kod;
    l.Part = p.Kod;
    l.Post = p.Post;
    l.Tow = p.Tow;
    l.ZenPost = l.ZenPrix = p.ZenPrix;
    l.ZenOtp = l.ZenSkl = p.ZenOtp;
    l.Kol = money(1);
    d.lines = {l};
    d.names = {{1, "Молоко Молоко пастеризованное"}};
    return d;
  }
  warehouse::WozwOutcome post(const warehouse::WozwDoc& d) {
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    const std::size_t boxes = h.journal().messages.size();
    const int beeps0 = beeps();
    warehouse::WozwOutcome r = warehouse::PostWozw(lock, d);
    EXPECT_EQ(h.journal().messages.size(), boxes) << "the posting shows nothing";
    EXPECT_EQ(beeps(), beeps0) << "the posting sounds nothing";
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    return r;
  }
};

TEST_F(WozwPostingTest, AReturnIsPostedAndOnlyAReturnFromProductionAsksForTheSound) {
  for (std::int16_t supplier : {std::int16_t{1}, std::int16_t{0}}) {
    SCOPED_TRACE(supplier);
    fresh();
    const warehouse::WozwOutcome r = post(doc(supplier));
    EXPECT_TRUE(r.posted);
    EXPECT_FALSE(r.notice);
    EXPECT_EQ(r.nomDok, 1);
    EXPECT_EQ(r.beep, supplier == 0);
    EXPECT_EQ(db.get<rec::NaklSha>("032024\\Rasx3.Sha").size(), 1u);
  }
}

TEST_F(WozwPostingTest, ARefusalComesBackAsTheWarningToShow) {
  const struct {
    const char* what;
    std::function<void(rec::Partija&)> change;
    std::string text;
    const char* title;
  } cases[] = {
      // No longer the batch the line was taken from: the one wording of a change made meanwhile.
      {"the batch is in another warehouse now", [](rec::Partija& p) { p.Skl = 2; },
       core::changedMeanwhileText("партия 10"), "Внимание!"},
      {"all but a fraction sold meanwhile", [](rec::Partija& p) { p.Ostatok = money(0.9995); },
       "Строка 1 (Молоко Молоко пастеризованное): в партии 10 осталось только 0,9995. Возврат не проведен.",
       "Операции на складах"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    warehouse::WozwDoc d = doc(1);
    auto b = stock();
    c.change(b[9]);
    putStock(b);
    const auto before = db.snapshot();
    const warehouse::WozwOutcome r = post(d);
    EXPECT_FALSE(r.posted);
    EXPECT_FALSE(r.beep);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, c.text);
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(r.notice->title, c.title);
    EXPECT_EQ(db.snapshot(), before);
  }
}

// Another workstation sets a price of the line's batch between the window's read and the
// posting's hold: the note would state a price the batch no longer has. Refused in the one
// wording, the other's price kept and nothing written.
TEST_F(WozwPostingTest, APriceSetOnTheBatchMeanwhileRefusesTheReturn) {
  const struct {
    const char* what;
    std::function<void(rec::Partija&)> change;
  } cases[] = {
      {"purchase price", [](rec::Partija& p) { p.ZenPrix = p.ZenPrix + money(1); }},
      {"sale price", [](rec::Partija& p) { p.ZenOtp = p.ZenOtp + money(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const warehouse::WozwDoc d = doc(1);
    std::map<std::string, std::string> theirs;
    const fixtures::Meanwhile other([&] {
      auto b = stock();
      c.change(b[9]);
      putStock(b);
      theirs = db.snapshot();
    });
    const warehouse::WozwOutcome r = post(d);
    EXPECT_TRUE(other.done());
    EXPECT_FALSE(r.posted);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, core::changedMeanwhileText("партия 10"));
    EXPECT_EQ(r.notice->title, "Внимание!");
    EXPECT_EQ(db.snapshot(), theirs);
  }
}

// A return from production made to fail at every write in turn: each failure comes back
// as the error to show with nothing stored, and the sound is asked for exactly when the
// posting got past the supplier's card before it failed.
TEST_F(WozwPostingTest, AFailureAtAnyWriteComesBackAsTheErrorToShow) {
  std::vector<bool> sounded;
  bool posted = false;
  for (long k = 1; !posted && k < 200; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    fresh();
    const warehouse::WozwDoc d = doc(0);
    const auto before = db.snapshot();
    fs::fault::failAt(k);
    const warehouse::WozwOutcome r = post(d);
    fs::fault::reset();
    if (r.posted) {
      posted = true;
      EXPECT_TRUE(r.beep);
      break;
    }
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text.rfind(core::kNotSaved, 0), 0u) << r.notice->text;
    EXPECT_EQ(r.notice->icon, ui::Icon::Error);
    EXPECT_EQ(r.notice->title, "Операции на складах");
    EXPECT_EQ(db.snapshot(), before);
    sounded.push_back(r.beep);
  }
  EXPECT_TRUE(posted);
  ASSERT_FALSE(sounded.empty());
  EXPECT_FALSE(sounded.front());
  EXPECT_TRUE(sounded.back());
  EXPECT_TRUE(std::is_sorted(sounded.begin(), sounded.end())) << "no sound before the card step, always after it";
}

// The receipt lines of the batch's month, re-read under the lock, that are there and
// cannot be read (a folder in their place): the posting is not stored and the error
// names the file.
TEST_F(WozwPostingTest, UnreadableReceiptLinesAreNotTakenForNone) {
  const warehouse::WozwDoc d = doc(1);
  const std::string sod = db.path("022024/Prix5.Sod");
  fixtures::Db::makeDir(db.path("022024"));
  fixtures::Db::makeDir(sod);
  const auto before = db.snapshot();
  const warehouse::WozwOutcome r = post(d);
  EXPECT_FALSE(r.posted);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, core::notSavedText(fs::readFailedText(sod, 75)));
  EXPECT_EQ(r.notice->icon, ui::Icon::Error);
  EXPECT_EQ(db.snapshot(), before);
}

// A batch whose free quantity cannot be reckoned (a reserve no document could hold) is
// left out of the supplier return's and the warehouse operations' lists and named; one
// damaged since the window opened leaves the list when chosen.
TEST_F(WozwTest, ADamagedBatchIsLeftOutOfTheListsAndNamed) {
  const auto damage = [&](std::initializer_list<int> codes) {
    auto b = stock();
    for (const int c : codes) b[static_cast<std::size_t>(c - 1)].Rezerv = Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1);
    putStock(b);
  };
  const std::string file = "файла " + db.path("Sklad4.dat") + ": ";
  damage({7});
  h.onMsgBox(textHas(file + "партия 7 — ") && textHas("Она не показана в списке, остальные показаны.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  openW(1, 1, [&](WozwPost& f) {
    EXPECT_EQ(listedW(f), (std::set<int>{1, 6, 8, 9, 10}));
    damage({7, 1});
    h.onMsgBox(textHas(file + "партия 1 — ") && textHas("запись повреждена. Она не взята и больше не предлагается."),
               ui::MsgResult::Ok);
    const int beeps0 = beeps();
    u.select(f.List1, lineOfW(f, 1));
    u.dblClick(f.List1);
    EXPECT_EQ(beeps(), beeps0 + 1);
    EXPECT_EQ(listedW(f), (std::set<int>{6, 8, 9, 10}));
    EXPECT_EQ(f.KolStr(), 0);
    leaveW(f);
  });
  EXPECT_EQ(h.journal().messages.size(), 2u);

  damage({1, 2, 7});
  h.onMsgBox(textHas(file + "партия 1, партия 2, партия 7 — ") && textHas("Они не показаны в списке"),
             ui::MsgResult::Ok);
  open(22, [&](Pereocen& f) {
    EXPECT_EQ(listed(f), (std::set<int>{6, 8, 9, 10}));
    // Another group and back: the same batches are not told twice.
    u.select(f.cboGrup, base::fitWidth("Бакалея", 22));
    EXPECT_EQ(listed(f), (std::set<int>{6}));
    damage({1, 2, 6, 7});
    h.onMsgBox(textHas(file + "партия 6 — "), ui::MsgResult::Ok);
    const int beeps0 = beeps();
    enter(f, 6);
    EXPECT_EQ(beeps(), beeps0 + 1);
    EXPECT_TRUE(listed(f).empty());
    EXPECT_EQ(f.KolStr(), 0);
    leave(f);
  });
  EXPECT_EQ(h.journal().messages.size(), 4u);
  for (const int b : {1, 2, 6, 7}) EXPECT_EQ(stock(b).Rezerv.ticks, std::numeric_limits<std::int64_t>::min() + 1);
}

}  // namespace
}  // namespace warehouse_test
