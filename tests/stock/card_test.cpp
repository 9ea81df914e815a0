// The batch card of the stock window: its boxes, the save under the posting lock
// against a second workstation, the storage place, the rounding and the countries.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/lock.h"
#include "platform/fs/fault.h"
#include "goods/towar.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/fixtures/paths.h"
#include "stock/card_post.h"
#include "tests/stock/fixture.h"
#include "tests/fixtures/worker_wait.h"

namespace stock::test {
namespace {

using ui::MsgResult;
using ui::test::textHas;
using ui::test::textIs;

pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(STOCK_WORKER_PATH, args); }

class CardTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    prog = db.path("");
    worker = db.path("\\w");
    std::filesystem::create_directories(worker);
    rec::Partija p = batch(5, 1, 10);
    p.Rezerv = money(2);
    p.TamDekl = "12345";
    std::vector<rec::Partija> all = batches(4);
    all.push_back(p);
    db.put<rec::Partija>("\\Sklad4.dat", all);
    std::vector<rec::SprNaz> stran;
    for (int i = 1; i <= 12; ++i) stran.push_back(naz(static_cast<std::int16_t>(i), "Страна " + std::to_string(i)));
    db.put<rec::SprNaz>("\\Stran.dat", stran);
  }
  int runWorker(std::vector<std::string> args) {
    args.insert(args.begin() + 1, {db.path(""), worker});
    return fixtures::waitWorker(startWorker(args)).exitCode;
  }
  rec::Partija stored(int kod) { return db.get<rec::Partija>("\\Sklad4.dat")[static_cast<std::size_t>(kod - 1)]; }
  // The grid row that shows batch `kod` on the first page, clicked.
  void fill(FrmPrais& f, User& fu, int kod) {
    for (int r = 1; r < f.Grid.rows() - 1; ++r)
      if (f.MasPart[static_cast<std::size_t>(f.PageRows[static_cast<std::size_t>(r)])].Kod == kod) {
        if (!fu.whyUnreachable(f.Grid).empty()) fu.click(f.cmdEndShowTow);
        fu.gridClick(f.Grid, r, 3);
        fu.gridDblClick(f.Grid, r, 3);
        return;
      }
    ADD_FAILURE() << "batch " << kod << " not on the page";
  }
  void retype(User& fu, ui::TextBox& box, const std::string& text) {
    fu.click(box);
    box.selectAll();
    if (text.empty()) {
      fu.key(box, ui::Key::Delete);
    } else {
      fu.type(box, text);
    }
  }
  void answerWwod(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& w, User& wu) {
      wu.key(w.Text1, ui::Key::Delete);
      if (!reply.empty()) wu.type(w.Text1, reply);
      wu.click(w.Command1);
    });
  }
  void warned() { s.onMsgBox(textHas("Резерв используется"), MsgResult::Ok); }
  std::string prog, worker;
};

TEST_F(CardTest, TheSaveKeepsWhatAnotherWorkstationPosted) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    EXPECT_EQ(f.Label2[7].caption(), "10");
    EXPECT_FALSE(f.cmdSave.enabled());
    // B dispatches 3 and reserves 1; A saves a declaration.
    ASSERT_EQ(runWorker({"batch", "5", "3", "1"}), 0);
    retype(fu, f.txtGTD, "ДЕКЛ-1");
    fu.click(f.cmdSave);
    rec::Partija p = stored(5);
    EXPECT_EQ(p.Ostatok, money(7));
    EXPECT_EQ(p.Rezerv, money(3));
    EXPECT_EQ(base::trim(p.TamDekl), "ДЕКЛ-1");
    EXPECT_EQ(f.MasPart[static_cast<std::size_t>(f.TekPart)].Ostatok, money(7));
    // B reserves one more; A's reserve 0 typed over the 3 it shows is refused, and the
    // card keeps what A typed.
    ASSERT_EQ(runWorker({"batch", "5", "0", "1"}), 0);
    warned();
    retype(fu, f.txtReserv, "0");
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).Rezerv, money(4));
    EXPECT_EQ(f.txtReserv.text(), "0");
    // Opened again, the card shows the stored reserve; typed over it, it is written.
    fill(f, fu, 5);
    EXPECT_EQ(f.txtReserv.text(), "4");
    retype(fu, f.txtReserv, "0");
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).Rezerv, money(0));
    EXPECT_EQ(stored(5).Ostatok, money(7));
    // B refills slot 5 with goods 77: A writes nothing.
    ASSERT_EQ(runWorker({"refill", "5", "77"}), 0);
    const auto before = db.snapshot();
    retype(fu, f.txtGTD, "ДРУГАЯ");
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_EQ(db.snapshot(), before);
  });
}

TEST_F(CardTest, ThePriceInConventionalUnitsIsWrittenOnlyWhenEdited) {
  auto revalue = [&](float wal, double zen) {
    std::vector<rec::Partija> all = db.get<rec::Partija>("\\Sklad4.dat");
    all[4].ZenOtpWal = wal;
    all[4].ZenOtp = money(zen);
    db.put<rec::Partija>("\\Sklad4.dat", all);
  };
  revalue(5, 10);
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    EXPECT_EQ(f.txtZenDoll.text(), "5,00");
    // A declaration saved: the price in conventional units the card shows stays.
    retype(fu, f.txtGTD, "ДЕКЛ-5");
    fu.click(f.cmdSave);
    EXPECT_FLOAT_EQ(stored(5).ZenOtpWal, 5.0f);
    EXPECT_EQ(stored(5).ZenOtp, money(10));
    EXPECT_EQ(base::trim(stored(5).TamDekl), "ДЕКЛ-5");
    // Revalued elsewhere; A's price typed over the one it shows is refused.
    revalue(9, 18);
    retype(fu, f.txtZenDoll, "6");
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_FLOAT_EQ(stored(5).ZenOtpWal, 9.0f);
    EXPECT_EQ(f.txtZenDoll.text(), "6");
    // Opened again, the card shows the stored price; typed over it, it is written.
    fill(f, fu, 5);
    EXPECT_EQ(f.txtZenDoll.text(), "9,00");
    retype(fu, f.txtZenDoll, "6");
    fu.click(f.cmdSave);
    EXPECT_FLOAT_EQ(stored(5).ZenOtpWal, 6.0f);
    EXPECT_EQ(stored(5).ZenOtp, money(18));
  });
}

TEST_F(CardTest, ASelectionSendsTheCardBack) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    retype(fu, f.txtGTD, "ДЕКЛ-3");
    EXPECT_TRUE(f.cmdSave.enabled());
    fu.click(f.cmdEndShowTow);
    fu.menu(f.mnuFiltr);
    fu.click(f.cmdFiltr);
    EXPECT_EQ(f.TekPart, 0);
    EXPECT_FALSE(f.cmdSave.enabled());
    fu.gridClick(f.Grid, 1, 3);  // a batch clicked anew shows its own values
    EXPECT_EQ(f.txtGTD.text(), base::trim(f.MasPart[static_cast<std::size_t>(f.TekPart)].TamDekl));
  });
}

TEST_F(CardTest, ABatchGoneFromTheFileIsNotWritten) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    retype(fu, f.txtGTD, "ДЕКЛ-4");
    std::vector<rec::Partija> four = db.get<rec::Partija>("\\Sklad4.dat");
    four.resize(4);
    db.put<rec::Partija>("\\Sklad4.dat", four);
    const auto before = db.snapshot().at("baza/Sklad4.dat");
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_EQ(db.snapshot().at("baza/Sklad4.dat"), before);
  });
}

TEST_F(CardTest, ACancelledLockReadsAndWritesNothing) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    retype(fu, f.txtGTD, "ДЕКЛ-2");
    const std::string go = worker + "/go";
    const pid_t pid = startWorker({"hold", db.path(""), worker, go});
    while (!std::filesystem::exists(worker + "/ready")) ::usleep(1000);
    const auto before = db.snapshot().at("baza/Sklad4.dat");
    s.onMsgBox(ui::test::anyBox(), MsgResult::Cancel);
    fu.click(f.cmdSave);
    std::ofstream(go) << "1";
    EXPECT_EQ(fixtures::waitWorker(pid).exitCode, 0);
    EXPECT_EQ(db.snapshot().at("baza/Sklad4.dat"), before);
    EXPECT_TRUE(f.cmdSave.enabled());
  });
}

TEST_F(CardTest, BoxesFilterTheirTexts) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    // Enter right after the fill saves nothing.
    const auto before = db.snapshot();
    fu.click(f.txtZenDoll);
    fu.key(f.txtZenDoll, ui::Key::Enter);
    EXPECT_EQ(db.snapshot(), before);
    struct Case {
      ui::TextBox* box;
      const char* typed;
      const char* shown;
    };
    const std::vector<Case> cases = {
        {&f.txtZenDoll, "1a2,345", "12,34"}, {&f.txtZenDoll, "-5", "5"},
        {&f.txtReserv, "x1,2345", "1,234"},  {&f.txtReserv, "-3", "3"},
    };
    bool first = true;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      if (c.box == &f.txtReserv && first) {
        warned();  // once per opening
        first = false;
      }
      retype(fu, *c.box, c.typed);
      EXPECT_EQ(c.box->text(), c.shown);
    }
    // Enter after an edit saves.
    retype(fu, f.txtZenDoll, "7,5");
    fu.key(f.txtZenDoll, ui::Key::Enter);
    EXPECT_FLOAT_EQ(stored(5).ZenOtpWal, 7.5f);
    EXPECT_EQ(stored(5).Rezerv, money(3));
    EXPECT_FALSE(f.cmdSave.enabled());
  });
}

TEST_F(CardTest, DeclarationRules) {
  rec::Partija full = batch(6);
  full.TamDekl = "1234567890123456789012345";
  std::vector<rec::Partija> all = db.get<rec::Partija>("\\Sklad4.dat");
  all.push_back(full);
  db.put<rec::Partija>("\\Sklad4.dat", all);
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    fu.type(f.txtGTD, "");
    fu.click(f.txtGTD);
    fu.key(f.txtGTD, ui::Key::End);
    fu.type(f.txtGTD, " ");
    EXPECT_FALSE(f.cmdSave.enabled()) << "a trailing blank alone";
    fu.key(f.txtGTD, ui::Key::Tab);
    EXPECT_TRUE(f.cmdSave.enabled()) << "leaving the five stored characters";
    fill(f, fu, 6);
    fu.click(f.txtGTD);
    fu.key(f.txtGTD, ui::Key::Tab);
    EXPECT_FALSE(f.cmdSave.enabled()) << "25 characters untouched";
  });
}

TEST_F(CardTest, SellByDateAndPlace) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    retype(fu, f.txtSrok1, "20-06-2006");
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).SrokGodn, base::dateSerial(2006, 6, 20));
    retype(fu, f.txtSrok1, "31-02-2006");
    const auto before = db.snapshot();
    s.onMsgBox(textHas("дата"), MsgResult::Ok);
    fu.click(f.cmdSave);
    EXPECT_EQ(db.snapshot(), before) << "a refused date keeps the stored one";
    EXPECT_TRUE(f.cmdSave.enabled());
    retype(fu, f.txtSrok1, "");
    retype(fu, f.txtStel1, "12abc");
    retype(fu, f.txtPol1, "70000");
    s.onMsgBox(textIs("Записать в справочник товаров это место хранения как основное?"), MsgResult::No);
    const auto towBefore = db.snapshot().at("baza/Towar6.06");
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).SrokGodn, 0);
    EXPECT_EQ(stored(5).Stel, 12);
    EXPECT_EQ(stored(5).Pol, 0) << "a value beyond 16 bits keeps the stored one";
    EXPECT_EQ(db.snapshot().at("baza/Towar6.06"), towBefore);
    EXPECT_EQ(f.Grid.cell(5, 24), "12");
    // Yes: only the goods item's place changes.
    retype(fu, f.txtMest1, "3");
    s.onMsgBox(textIs("Записать в справочник товаров это место хранения как основное?"), MsgResult::Yes);
    fu.click(f.cmdSave);
    const std::string after = db.snapshot().at("baza/Towar6.06");
    ASSERT_EQ(after.size(), towBefore.size());
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i < 92 || i > 97) {
        EXPECT_EQ(after[i], towBefore[i]) << "byte " << i;
      }
    EXPECT_EQ(db.get<rec::Towar>("\\Towar6.06")[0].Stel, 12);
    EXPECT_EQ(db.get<rec::Towar>("\\Towar6.06")[0].Mest, 3);
  });
}

TEST_F(CardTest, TheAdministratorRoundsTheRemainder) {
  struct Case {
    double ost;
    std::int16_t klass;
    const char* label;
    double want;
  };
  const std::vector<Case> cases = {{5.1235, 1, "5,124", 5.124},
                                   {2.0004, 0, "2,", 2},
                                   {5.1235, 2, "", 5.1235},
                                   {1234567890123.4567, 1, "1234567890123,457", 1234567890123.457}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ost);
    core::g().UserKlass = c.klass;
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, c.ost)});
    openStock({}, [&](FrmPrais& f, User& fu) {
      fill(f, fu, 1);
      if (c.klass <= 1) s.onMsgBox(textIs("Округлить остаток до 3-х знаков после точки?"), MsgResult::Yes);
      fu.dblClick(f.Label2[7]);
      if (*c.label) {
        EXPECT_EQ(f.Label2[7].caption(), c.label);
      }
    });
    EXPECT_EQ(stored(1).Ostatok, money(c.want));
  }
}

// An amount beyond the 15 digits a double holds shows its own digits, where the text of its
// double cut them ("12345678901234,20").
TEST_F(CardTest, ALargeMarkupShowsItsOwnDigits) {
  rec::Partija p = batch(1, 1, 1);
  p.ZenPrix = rec::Cy::fromTicks(123456789012342500);  // 12 345 678 901 234.25
  p.ZenOtp = rec::Cy::fromTicks(246913578024685000);   // twice that
  db.put<rec::Partija>("\\Sklad4.dat", {p});
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 1);
    EXPECT_EQ(f.Label2[18].caption(), "12345678901234,25");  // the markup left
  });
}

// A damaged batch's card shows the batch's own figures as stored and nothing reckoned
// from them (no figure of the batch shown before stays), and names the batch once in the
// opening; its save and the rounding of its remainder refuse it under the lock, naming
// it, and write nothing, as the save does for a batch damaged in the file after its card
// was filled. Each way a batch is damaged for the card: a negative price, a rate that is
// no figure. A sale price at the top that only the window's totals cannot hold reads
// sound (its declaration admits it), and so does a batch whose markup over its receipt
// only the card reckons beyond the range: its card shows its reckoned figures and names
// nothing.
TEST_F(CardTest, ADamagedBatchIsNamedReckonedWithNowhereAndNotWrittenOver) {
  const std::string shown =
      "Карточка показывает ее числа как они записаны, без сумм; из изменений в ней записывается только резерв "
      "(«Отложено»).";
  struct Case {
    const char* name;
    std::function<void(rec::Partija&)> damage;
    core::Damage how;
    bool leftOutOfTotals;  // the window names it as it opens
    bool byItself;         // damaged without the other batches (not only by a total it leaves the range)
  };
  const std::vector<Case> cases = {
      {"sale price -5.00",
       [](rec::Partija& p) {
         p.ZenOtp = money(-5);  // the markup over a receipt of 10 reckoned as -1 050,00
         p.KolPrix = money(10);
         p.Ostatok = money(10);
       },
       core::Damage::Negative, true, true},
      {"sale price at the top",
       [](rec::Partija& p) { p.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 7); },
       core::Damage::Range, true, false},
      {"the markup over the receipt beyond the range",
       [](rec::Partija& p) {
         p.ZenPrix = money(1);
         p.ZenOtp = money(100);
         p.KolPrix = money(1e13);
       },
       core::Damage::Range, false, false},
      // A rate is above zero and an amount by its declaration; the card shows no figure
      // for one that is none.
      {"purchase rate not a number", [](rec::Partija& p) { p.KursPrix = std::numeric_limits<float>::quiet_NaN(); },
       core::Damage::Negative, true, true},
      {"purchase rate infinite", [](rec::Partija& p) { p.KursPrix = std::numeric_limits<float>::infinity(); },
       core::Damage::Range, true, true},
  };
  const std::vector<int> reckoned = {4, 12, 14, 18, 19};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Partija> all = db.get<rec::Partija>("\\Sklad4.dat");
    all[2] = batch(3);
    c.damage(all[2]);
    all[3] = batch(4);
    db.put<rec::Partija>("\\Sklad4.dat", all);
    if (!c.byItself) {  // sound
      s.clearJournal();
      openStock({}, [&](FrmPrais& f, User& fu) {
        fill(f, fu, 3);
        for (const int i : reckoned) EXPECT_NE(f.Label2[i].caption(), "") << "field " << i;
      });
      EXPECT_TRUE(s.journal().messages.empty());
      continue;
    }
    if (c.leftOutOfTotals) s.onMsgBox(textHas("партия 3") && textHas("не вошла в итог"), MsgResult::Ok);
    openStock({}, [&](FrmPrais& f, User& fu) {
      fill(f, fu, 5);
      for (const int i : reckoned) EXPECT_NE(f.Label2[i].caption(), "") << "field " << i << " of a sound batch";
      s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", shown, c.how)) &&
                     ui::test::titleIs("Внимание!"),
                 MsgResult::Ok);
      fill(f, fu, 3);
      EXPECT_EQ(f.Label2[8].caption(), "3");
      EXPECT_EQ(f.Label2[13].caption(), core::forms::moneyText(all[2].ZenOtp)) << "its own figure as stored";
      if (!std::isfinite(all[2].KursPrix)) {
        EXPECT_EQ(f.Label2[16].caption(), "") << "a rate that is no figure";
      }
      for (const int i : reckoned) EXPECT_EQ(f.Label2[i].caption(), "") << "field " << i;
      // Shown again in the same opening, it is not named again.
      const std::size_t told = s.journal().messages.size();
      fill(f, fu, 5);
      fill(f, fu, 3);
      EXPECT_EQ(s.journal().messages.size(), told);
      // Its save is refused, naming it.
      retype(fu, f.txtGTD, "ДЕКЛ-9");
      const auto before = db.snapshot();
      s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", "Ничего не записано.", c.how)),
                 MsgResult::Ok);
      fu.click(f.cmdSave);
      EXPECT_EQ(db.snapshot(), before);
      // The administrator's rounding of its remainder asks nothing and is refused alike.
      s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", "Ничего не записано.", c.how)),
                 MsgResult::Ok);
      fu.dblClick(f.Label2[7]);
      EXPECT_EQ(db.snapshot(), before);
      EXPECT_EQ(f.Label2[7].caption(), core::forms::moneyText(all[2].Ostatok));
      // A batch damaged in the file after its card was filled is refused under the lock:
      // it changed since the card read it.
      if (!c.byItself) return;
      fill(f, fu, 4);
      std::vector<rec::Partija> now = db.get<rec::Partija>("\\Sklad4.dat");
      c.damage(now[3]);
      db.put<rec::Partija>("\\Sklad4.dat", now);
      retype(fu, f.txtGTD, "ДЕКЛ-8");
      const auto damaged = db.snapshot();
      s.onMsgBox(textIs(core::changedMeanwhileText("партия 4")), MsgResult::Ok);
      fu.click(f.cmdSave);
      EXPECT_EQ(db.snapshot(), damaged);
    });
  }
}

// A damaged batch whose damaged figures are ones the card edits (its reserve, its price in
// conventional units) is put right on its card: the card says so as it comes forward, and
// once the user has typed each damaged figure anew the save writes the batch, which reckons
// as stored; whatever else the batch holds stays as it was. Until then, or when a figure
// the card does not edit is damaged too, the save is refused naming it, as the rounding
// of its remainder is, unless the reserve was typed anew: that alone is written, the
// damaged figures kept as read, and the user told so.
TEST_F(CardTest, ADamagedBatchIsPutRightByTypingItsFiguresAnew) {
  const std::string putsRight =
      "Карточка показывает ее числа как они записаны, без сумм; изменения в ней записываются, когда заново введены ее "
      "поврежденные числа («В у.е.», «Отложено»).";
  const std::string notWritten =
      "Карточка показывает ее числа как они записаны, без сумм; из изменений в ней записывается только резерв "
      "(«Отложено»).";
  struct Case {
    const char* name;
    std::function<void(rec::Partija&)> damage;
    core::Damage how;
    bool mayPutRight;             // what the card says as it comes forward
    const char *reserve, *price;  // typed into "Отложено" and "В у.е." (nullptr: not typed)
    bool saved;
    double rezerv, zenOtpWal;  // as stored when saved
    // Not put right, its reserve alone written: a reserve held by no document is cleared
    // on a batch damaged where the card cannot put it right, the damage kept as read.
    bool reserveOnly = false;
  };
  const std::vector<Case> cases = {
      {"a negative reserve cleared", [](rec::Partija& p) { p.Rezerv = money(-1); }, core::Damage::Negative, true, "0",
       nullptr, true, 0, 4.4},
      {"a negative price typed anew", [](rec::Partija& p) { p.ZenOtpWal = -2; }, core::Damage::Negative, true, nullptr,
       "3", true, 2, 3},
      {"a price beyond any sum typed anew", [](rec::Partija& p) { p.ZenOtpWal = 1e30f; }, core::Damage::Range, true,
       nullptr, "3,5", true, 2, 3.5},
      {"a reserve held by no document cleared with the negative price typed anew",
       [](rec::Partija& p) { p.ZenOtpWal = -2; }, core::Damage::Negative, true, "0", "3", true, 0, 3},
      {"the reserve typed, the negative price not",
       [](rec::Partija& p) {
         p.Rezerv = money(-1);
         p.ZenOtpWal = -2;
       },
       core::Damage::Negative, true, "0", nullptr, false, 0, 0, true},
      {"nothing typed", [](rec::Partija& p) { p.Rezerv = money(-1); }, core::Damage::Negative, true, nullptr, nullptr,
       false, 0, 0},
      {"the reserve typed, the purchase price negative",
       [](rec::Partija& p) {
         p.Rezerv = money(-1);
         p.ZenPrix = money(-5);
       },
       core::Damage::Negative, false, "0", nullptr, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Partija> all = batches(4);
    all[2].Rezerv = money(2);
    all[2].ZenOtpWal = 4.4f;
    all[2].TamDekl = "ДЕКЛ-0";
    all[2].raw[30] = 0x5a;  // a reserved byte is written back as read
    c.damage(all[2]);
    db.put<rec::Partija>("\\Sklad4.dat", all);
    s.onMsgBox(textHas("партия 3") && textHas("не вошла в итог"), MsgResult::Ok);
    openStock({}, [&](FrmPrais& f, User& fu) {
      s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", c.mayPutRight ? putsRight : notWritten,
                                          c.how)),
                 MsgResult::Ok);
      fill(f, fu, 3);
      if (c.reserve) {
        warned();
        retype(fu, f.txtReserv, c.reserve);
      }
      if (c.price) retype(fu, f.txtZenDoll, c.price);
      retype(fu, f.txtGTD, "ДЕКЛ-9");
      const auto before = db.snapshot();
      if (c.reserveOnly) {
        s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3",
                                            "Записан только резерв («Отложено»); остальные изменения карточки не "
                                            "записаны.",
                                            c.how)) &&
                       ui::test::iconIs(ui::Icon::Info),
                   MsgResult::Ok);
        fu.click(f.cmdSave);
        const rec::Partija p = stored(3);
        EXPECT_TRUE(cardDamage(p, f.Kurs));  // its damaged figures kept as they were
        rec::Partija expected = all[2];
        expected.Rezerv = rec::Cy{};
        std::array<std::uint8_t, rec::Partija::kSize> want{}, got{};
        expected.encode(want.data());
        p.encode(got.data());
        EXPECT_EQ(got, want) << "nothing but the reserve changes";
        EXPECT_EQ(base::trim(f.txtGTD.text()), "ДЕКЛ-0");  // the card shows the batch as stored
        EXPECT_FALSE(f.cmdSave.enabled());
        // The rounding of its remainder still writes nothing.
        const auto saved = db.snapshot();
        s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", "Ничего не записано.", c.how)),
                   MsgResult::Ok);
        fu.dblClick(f.Label2[7]);
        EXPECT_EQ(db.snapshot(), saved);
        return;
      }
      if (!c.saved) {
        s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", "Ничего не записано.", c.how)),
                   MsgResult::Ok);
        fu.click(f.cmdSave);
        EXPECT_EQ(db.snapshot(), before);
        // Nor does the rounding of its remainder write it.
        s.onMsgBox(textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3", "Ничего не записано.", c.how)),
                   MsgResult::Ok);
        fu.dblClick(f.Label2[7]);
        EXPECT_EQ(db.snapshot(), before);
        return;
      }
      fu.click(f.cmdSave);
      const rec::Partija p = stored(3);
      EXPECT_FALSE(cardDamage(p, f.Kurs));
      EXPECT_EQ(p.Rezerv, money(c.rezerv));
      EXPECT_FLOAT_EQ(p.ZenOtpWal, static_cast<float>(c.zenOtpWal));
      EXPECT_EQ(base::trim(p.TamDekl), "ДЕКЛ-9");
      rec::Partija expected = all[2];
      expected.Rezerv = p.Rezerv;
      expected.ZenOtpWal = p.ZenOtpWal;
      expected.TamDekl = p.TamDekl;
      std::array<std::uint8_t, rec::Partija::kSize> want{}, got{};
      expected.encode(want.data());
      p.encode(got.data());
      EXPECT_EQ(got, want) << "nothing else of the batch changes";
      EXPECT_FALSE(f.cmdSave.enabled());
      // The card takes it as sound now: a rounding asks before it rounds.
      s.onMsgBox(textHas("Округлить остаток до 3-х знаков после точки?"), MsgResult::No);
      fu.dblClick(f.Label2[7]);
    });
  }
}

// A sound batch whose markup over its receipt (received × (sale − purchase price)) leaves
// the money range is no damaged one: its card names nothing, shows the total words in that
// field and its other figures reckoned, saves as any sound batch (its bytes but the typed
// declaration as read) and asks before it rounds.
TEST_F(CardTest, ASoundBatchWhoseMarkupOverItsReceiptLeavesTheRangeIsNamedNowhereAndSaved) {
  std::vector<rec::Partija> all = batches(4);
  all[2].ZenPrix = money(1);
  all[2].ZenOtp = money(100);
  all[2].KolPrix = money(1e13);
  all[2].TamDekl = "ДЕКЛ-0";
  all[2].raw[30] = 0x5a;  // a reserved byte is written back as read
  db.put<rec::Partija>("\\Sklad4.dat", all);
  s.clearJournal();
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 3);
    // The total words, whole in the field's tip, marked where the field cuts them.
    EXPECT_EQ(f.Label2[14].toolTipText(), core::kTotalBeyondRange);
    const std::string shown = f.Label2[14].caption();
    const std::string words(core::kTotalBeyondRange);
    EXPECT_TRUE(shown == words || (shown.ends_with("…") && words.starts_with(shown.substr(0, shown.size() - 3))))
        << shown;
    EXPECT_EQ(f.Label2[12].toolTipText(), "");
    EXPECT_EQ(f.Label2[12].caption(), "10 000 000 000 000,00");
    EXPECT_EQ(f.Label2[18].caption(), "99,00");
    for (const int i : {4, 19}) EXPECT_NE(f.Label2[i].caption(), "") << "field " << i;
    retype(fu, f.txtGTD, "ДЕКЛ-9");
    fu.click(f.cmdSave);
    rec::Partija expected = all[2];
    expected.TamDekl = base::fitWidth("ДЕКЛ-9", 25);
    std::array<std::uint8_t, rec::Partija::kSize> want{}, got{};
    expected.encode(want.data());
    stored(3).encode(got.data());
    EXPECT_EQ(got, want) << "the declaration alone changes";
    EXPECT_FALSE(f.cmdSave.enabled());
    s.onMsgBox(textHas("Округлить остаток до 3-х знаков после точки?"), MsgResult::No);
    fu.dblClick(f.Label2[7]);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u) << "only the rounding asks";
}

// The save of a sound batch whose receipt at its purchase price leaves the money range
// writes the card's values as for any sound batch; the batch is not damaged for the card.
TEST_F(CardTest, ASoundBatchWhoseReceiptSumLeavesTheRangeIsSaved) {
  std::vector<rec::Partija> all = batches(4);
  all[2].KolPrix = money(1e13);  // × 100.00
  db.put<rec::Partija>("\\Sklad4.dat", all);
  const rec::Partija p = stored(3);
  EXPECT_FALSE(cardDamage(p, 25));
  BatchCard card;
  card.sklad = db.path("\\Sklad4.dat");
  card.filled = p;
  card.tamDekl = base::fitWidth("ДЕКЛ-9", 25);
  card.kurs = 25;
  const BatchSave o = SaveBatchCard(card);
  EXPECT_TRUE(o.posting.stored());
  EXPECT_EQ(o.refusal, BatchSave::Refusal::None);
  EXPECT_FALSE(o.posting.notice.has_value());
  rec::Partija expected = all[2];
  expected.TamDekl = card.tamDekl;
  std::array<std::uint8_t, rec::Partija::kSize> want{}, got{};
  expected.encode(want.data());
  stored(3).encode(got.data());
  EXPECT_EQ(got, want);
}

TEST_F(CardTest, AMonthEndViewSavesIntoThatMonth) {
  rec::Partija p = batch(1);
  db.put<rec::Partija>("\\112005\\Sklad4.dat", {p});
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Прошлогодний")});
  const auto open = [&](const std::function<void(FrmPrais&, User&)>& inside) {
    openStock(
        [&](analysis::Prosm4& h) {
          h.LabMes.setCaption("11");
          h.LabGod.setCaption("2005");
        },
        inside);
  };
  open([&](FrmPrais& f, User& fu) {
    fill(f, fu, 1);
    retype(fu, f.txtStel1, "4");
    s.onMsgBox(textIs("Записать в справочник товаров это место хранения как основное?"), MsgResult::Yes);
    fu.click(f.cmdSave);
  });
  EXPECT_EQ(db.get<rec::Partija>("\\112005\\Sklad4.dat")[0].Stel, 4);
  EXPECT_EQ(db.get<rec::Towar>("\\Towar6.05")[0].Stel, 4);
  EXPECT_EQ(stored(1).Stel, 0);
  // A failed write: a message, the file as it was, the save still offered.
  open([&](FrmPrais& f, User& fu) {
    fill(f, fu, 1);
    retype(fu, f.txtStel1, "9");
    const auto before = db.snapshot();
    fs::fault::reset();
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Изменения не сохранены"), MsgResult::Ok);
    fu.click(f.cmdSave);
    fs::fault::reset();
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_TRUE(f.cmdSave.enabled());
    EXPECT_EQ(f.Grid.cell(1, 24), "4");
  });
}

TEST_F(CardTest, Countries) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    answerWwod("Италия");
    fu.click(f.cmdAddStran);
    EXPECT_EQ(f.cboStran1.listIndex(), 13);
    answerWwod("Италия");
    fu.click(f.cmdAddStran);
    EXPECT_EQ(f.cboStran1.listIndex(), 14);
    std::vector<rec::SprNaz> st = db.get<rec::SprNaz>("\\Stran.dat");
    ASSERT_EQ(st.size(), 14u);
    EXPECT_EQ(base::trim(st[12].Naz), "Италия");
    EXPECT_EQ(base::trim(st[13].Naz), "Италия");
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).Stran, 14);
    // Another workstation adds a country meanwhile.
    std::ofstream(worker + "/go") << "1";
    ASSERT_EQ(runWorker({"stran", "Чехия", worker + "/go"}), 0);
    // A rename to the same text asks nothing (an unexpected box fails the test).
    fu.select(f.cboStran1, 3);
    fu.click(f.cboStran1);
    f.cboStran1.selectAll();
    fu.type(f.cboStran1, "Страна 3");
    fu.key(f.cboStran1, ui::Key::Tab);
    // Another text: OK writes it and rebuilds the list with the other country.
    fu.click(f.cboStran1);
    f.cboStran1.selectAll();
    fu.type(f.cboStran1, "Франция");
    s.onMsgBox(textIs("Записать изменения в справочник стран-производителей?"), MsgResult::Ok);
    fu.key(f.cboStran1, ui::Key::Tab);
    EXPECT_EQ(f.cboStran1.listIndex(), 3);
    ASSERT_EQ(f.cboStran1.listCount(), 16);
    EXPECT_EQ(f.cboStran1.list(15), "Чехия");
    EXPECT_EQ(base::trim(db.get<rec::SprNaz>("\\Stran.dat")[2].Naz), "Франция");
    // A name typed and the change declined: no entry chosen, the stored code stays.
    fu.click(f.cboStran1);
    f.cboStran1.selectAll();
    fu.type(f.cboStran1, "Нечто");
    s.onMsgBox(textIs("Записать изменения в справочник стран-производителей?"), MsgResult::Cancel);
    fu.key(f.cboStran1, ui::Key::Tab);
    EXPECT_EQ(f.cboStran1.listIndex(), -1);
    retype(fu, f.txtGTD, "Д");
    fu.click(f.cmdSave);
    EXPECT_EQ(stored(5).Stran, 14);
  });
}

TEST_F(CardTest, TwoWorkstationsAddCountriesAtOnce) {
  const std::string go = worker + "/go";
  std::vector<pid_t> pids;
  std::vector<std::string> dirs;
  for (const char* name : {"Италия", "Испания"}) {
    const std::string dir = worker + "/" + std::to_string(pids.size());
    std::filesystem::create_directories(dir);
    pids.push_back(startWorker({"stran", db.path(""), dir, name, go}));
    dirs.push_back(dir);
  }
  for (const std::string& d : dirs)
    while (!std::filesystem::exists(d + "/ready")) ::usleep(1000);
  std::ofstream(go) << "1";
  std::vector<int> codes;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    EXPECT_EQ(fixtures::waitWorker(pids[i]).exitCode, 0);
    int k = 0;
    std::ifstream(dirs[i] + "/result.txt") >> k;
    codes.push_back(k);
  }
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<int>{13, 14}));
  const std::vector<rec::SprNaz> st = db.get<rec::SprNaz>("\\Stran.dat");
  ASSERT_EQ(st.size(), 14u);
  EXPECT_NE(base::trim(st[12].Naz), base::trim(st[13].Naz)) << "both names kept";
}

}  // namespace
}  // namespace stock::test

namespace stock::test {
namespace {

// A country file that is there and cannot be read (a folder in its place) is told by
// name when the window opens, once; the card's country list stays empty.
TEST_F(CardTest, AnUnreadableCountryFileIsToldByName) {
  fixtures::Db::remove(db.path("Stran.dat"));
  fixtures::Db::makeDir(db.path("Stran.dat"));
  std::vector<std::string> told;
  s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
    EXPECT_EQ(r.title, "Внимание!");
    told.push_back(r.text);
    return MsgResult::Ok;
  });
  openStock({}, [&](FrmPrais& f, User& fu) {
    fill(f, fu, 5);
    EXPECT_EQ(f.cboStran1.listCount(), 1);  // the empty entry only
  });
  s.forgetScripts();
  EXPECT_EQ(told, std::vector<std::string>{"Не удается прочитать файл " + db.path("Stran.dat") +
                                           ": Ошибка доступа к пути или файлу"});
}

// Another workstation's write put between the fill of the card and its save: a figure
// the card shows, a field no total holds, the batch deleted, another batch under its
// number. The save is refused naming the batch, the other's write stays byte for byte,
// and what the user typed stays on the card.
TEST_F(CardTest, AWriteOfAnotherWorkstationBetweenTheFillAndTheSaveIsKept) {
  struct Meanwhile {
    const char* what;
    std::function<void(std::vector<rec::Partija>&)> act;
  };
  const Meanwhile cases[] = {
      {"a price the card shows", [](std::vector<rec::Partija>& all) { all[4].ZenOtp = money(120); }},
      {"a declaration", [](std::vector<rec::Partija>& all) { all[4].TamDekl = "ИХ-ДЕКЛ"; }},
      {"a sell-by date", [](std::vector<rec::Partija>& all) { all[4].SrokGodn = base::dateSerial(2007, 1, 1); }},
      {"the batch deleted", [](std::vector<rec::Partija>& all) { all.resize(4); }},
      {"another batch under its number", [](std::vector<rec::Partija>& all) { all[4] = batch(5, 3, 4); }},
  };
  for (const Meanwhile& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    openStock({}, [&](FrmPrais& f, User& fu) {
      fill(f, fu, 5);
      std::vector<rec::Partija> all = db.get<rec::Partija>("\\Sklad4.dat");
      c.act(all);
      db.put<rec::Partija>("\\Sklad4.dat", all);
      const auto theirs = db.snapshot();
      retype(fu, f.txtGTD, "НАША");
      retype(fu, f.txtStel1, "7");
      int told = 0;
      s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), [&](const ui::MsgBoxRequest&) {
        ++told;
        return MsgResult::Ok;
      });
      fu.click(f.cmdSave);
      EXPECT_EQ(told, 1);
      EXPECT_EQ(db.snapshot(), theirs);
      EXPECT_EQ(f.TekPart, 5);
      EXPECT_EQ(f.txtGTD.text(), "НАША");
      EXPECT_EQ(f.txtStel1.text(), "7");
      EXPECT_TRUE(f.cmdSave.enabled());
    });
    TearDown();
  }
}

// A partial transfer or revaluation of the batch on another workstation between the fill
// of the card and its save moves what the card does not write: the received quantity and
// the remainder of the batch, the units going to a new batch of their own. The save is
// stored over it, the other's figures kept; a field the card writes, changed meanwhile,
// still refuses it.
TEST_F(CardTest, APartialTransferOrRevaluationElsewhereIsNoChangeToTheCard) {
  // 3 of batch 5's free units split off into batch 6, on warehouse `skl` at price `zenOtp`.
  const auto split = [](std::int16_t skl, double zenOtp) {
    return [=](std::vector<rec::Partija>& all) {
      rec::Partija neu = all[4];
      all[4].KolPrix -= money(3);
      all[4].Ostatok -= money(3);
      neu.Kod = 6;
      neu.Skl = skl;
      neu.ZenOtp = money(zenOtp);
      neu.KolPrix = money(3);
      neu.Ostatok = money(3);
      neu.Rezerv = rec::Cy{};
      all.push_back(neu);
    };
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<rec::Partija>&)> act;
    bool refused;
  };
  const Case cases[] = {
      {"3 transferred to warehouse 2", split(2, 110), false},
      {"3 revalued to 130.00", split(1, 130), false},
      {"its rack set", [](std::vector<rec::Partija>& all) { all[4].Stel = 9; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<rec::Partija> theirs;
    openStock({}, [&](FrmPrais& f, User& fu) {
      fill(f, fu, 5);
      theirs = db.get<rec::Partija>("\\Sklad4.dat");
      c.act(theirs);
      db.put<rec::Partija>("\\Sklad4.dat", theirs);
      const auto before = db.snapshot();
      retype(fu, f.txtGTD, "НАША");
      int told = 0;
      if (c.refused)
        s.onMsgBox(textIs(core::changedMeanwhileText("партия 5")), [&](const ui::MsgBoxRequest&) {
          ++told;
          return MsgResult::Ok;
        });
      fu.click(f.cmdSave);
      EXPECT_EQ(told, c.refused ? 1 : 0);
      if (c.refused) {
        EXPECT_EQ(db.snapshot(), before);
      }
    });
    if (!c.refused) {
      const std::vector<rec::Partija> now = db.get<rec::Partija>("\\Sklad4.dat");
      ASSERT_EQ(now.size(), 6u);
      EXPECT_EQ(base::trim(now[4].TamDekl), "НАША");
      EXPECT_EQ(now[4].KolPrix, money(7));
      EXPECT_EQ(now[4].Ostatok, money(7));
      EXPECT_EQ(now[4].Rezerv, money(2));
      EXPECT_EQ(now[5].Skl, theirs[5].Skl);
      EXPECT_EQ(now[5].ZenOtp, theirs[5].ZenOtp);
      EXPECT_EQ(now[5].KolPrix, money(3));
    }
    TearDown();
  }
}

// The storage place written into the goods item as its main one is written only over the
// item as the stock window read it: another workstation that set the item's place or
// renamed it between the batch's save and the place's keeps its write, and the user is
// told in the one wording; a purchase price a receipt moved meanwhile is no change.
TEST_F(CardTest, TheMainPlaceIsNotWrittenOverAnotherWorkstationsWrite) {
  struct Case {
    const char* what;
    std::function<void(rec::Towar&)> act;
    bool refused;
  };
  const Case cases[] = {
      {"its place set",
       [](rec::Towar& t) {
         t.Stel = 40;
         t.Mest = 41;
       },
       true},
      {"renamed", [](rec::Towar& t) { t.Naz = "Иное имя"; }, true},
      {"its purchase price moved by a receipt", [](rec::Towar& t) { t.ZenPrix = money(77); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string name = goods::towarName(db.get<rec::Towar>("\\Towar6.06").at(0));
    std::string theirs;
    openStock({}, [&](FrmPrais& f, User& fu) {
      fill(f, fu, 5);
      retype(fu, f.txtMest1, "3");
      fixtures::Meanwhile meanwhile;
      s.onMsgBox(textIs("Записать в справочник товаров это место хранения как основное?"), [&](const ui::MsgBoxRequest&) {
        // The batch is saved; the other workstation writes the item before the place is.
        meanwhile.atNextTake([&] {
          std::vector<rec::Towar> all = db.get<rec::Towar>("\\Towar6.06");
          c.act(all.at(0));
          db.put<rec::Towar>("\\Towar6.06", all);
          theirs = db.snapshot().at("baza/Towar6.06");
        });
        return MsgResult::Yes;
      });
      int told = 0;
      if (c.refused)
        s.onMsgBox(textIs(core::changedMeanwhileText(name)) && ui::test::titleIs("Внимание!"), [&](const ui::MsgBoxRequest&) {
          ++told;
          return MsgResult::Ok;
        });
      fu.click(f.cmdSave);
      EXPECT_TRUE(meanwhile.done());
      EXPECT_EQ(stored(5).Mest, 3) << "the batch's own save stands";
      EXPECT_EQ(told, c.refused ? 1 : 0);
      const rec::Towar now = db.get<rec::Towar>("\\Towar6.06").at(0);
      if (c.refused) {
        EXPECT_EQ(db.snapshot().at("baza/Towar6.06"), theirs);
      } else {
        EXPECT_EQ(now.Mest, 3);
        EXPECT_EQ(now.ZenPrix, money(77));
      }
    });
    TearDown();
  }
}

}  // namespace
}  // namespace stock::test
