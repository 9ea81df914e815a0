// The finishing of the dispatch window: the one-time discount, the posting with its
// write-off, revaluation act, turnover, markup and documents, the refusals of the
// pre-flight, the store of an unfinished note and its continuation, and the print panel.
#include <filesystem>
#include <map>

#include "core/as_read.h"
#include "core/connect.h"
#include "core/oper_windows.h"
#include "core/files.h"
#include "core/notice.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/hub05.h"
#include "core/records/settings02.h"
#include "core/vat.h"
#include "dispatch/post.h"
#include "dispatch/print_panel.h"
#include "dispatch/register.h"
#include "dispatch/wrem_otp.h"
#include "operations/xoz_oper.h"
#include "printing/orders/kas_orders.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/fs/record_file.h"
#include "tests/dispatch/dispatch_fixture.h"
#include "tests/fixtures/counter_cases.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/fixtures/snapshot.h"

namespace dispatch_test {
namespace {

namespace stdfs = std::filesystem;

rec::SkidPorog step(std::int16_t nom, double porog, float proc) {
  rec::SkidPorog s;
  s.Nom = nom;
  s.Porog = money(porog);
  s.Proc = proc;
  return s;
}

using fixtures::differences;

// Every file of a folder, by relative path, with its bytes. A kept copy of the posting
// frame (basa.jrn.<n>) that an undo left behind is not data: the next taker of the lock
// removes it.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  if (!stdfs::exists(folder)) return out;
  for (const auto& e : stdfs::recursive_directory_iterator(folder)) {
    const std::string rel = stdfs::relative(e.path(), folder).string();
    if (e.is_regular_file() && !rel.starts_with("basa.jrn.")) out[rel] = readBytes(e.path().string());
  }
  return out;
}

class PostTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    preparePosting(db.baza());
    core::g().FirmRekw[1].WalRub = " руб.   ";
  }
  std::string mes(const std::string& name) const { return joined(db.baza(), "012024/" + name); }
  std::string baza(const std::string& name) const { return joined(db.baza(), name); }
  // "Закончить отпуск" answered Yes (post) or No (store).
  void finish(frmOtpuskTow& f, ui::MsgResult answer) {
    s.onMsgBox(textHas("Закончить отпуск?") && titleIs("Отпуск товаров"), answer);
    u.click(f.cmdEndOtp);
  }
  // Opens the window to continue stored note `n`.
  void resume(int n, const std::function<void(frmOtpuskTow&, User&)>& script) {
    dispatch::otpuskVhod() = {1, false, "", n};
    s.onModal<frmOtpuskTow>([&](frmOtpuskTow& f, User& user) {
      script(f, user);
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    ui::form<frmOtpuskTow>().showModal();
    ui::unload<frmOtpuskTow>();
    dispatch::otpuskVhod() = {};
  }
};

// ---------------------------------------------------------------------------
// The one-time discount

TEST(SkidROffer, TheHighestStepReachedInFileOrderFromTheLast) {
  const std::vector<rec::SkidPorog> up = {step(1, 1000, 3), step(2, 5000, 5)};
  const std::vector<rec::SkidPorog> down = {step(1, 5000, 5), step(2, 1000, 3)};
  struct Case {
    const char* name;
    const std::vector<rec::SkidPorog>* tab;
    bool bez;
    double total;
    std::optional<std::pair<double, double>> offer;  // threshold, percent
  } cases[] = {
      {"6000 reaches 5000", &up, false, 6000, std::pair{5000.0, 5.0}},
      {"exactly 5000", &up, false, 5000, std::pair{5000.0, 5.0}},
      {"999.99 reaches nothing", &up, false, 999.99, std::nullopt},
      {"card without one-time discounts", &up, true, 6000, std::nullopt},
      {"steps stored 5000 first", &down, false, 6000, std::pair{1000.0, 3.0}},
  };
  for (const Case& c : cases) {
    const auto o = dispatch::skidROffer(*c.tab, c.bez, money(c.total));
    ASSERT_EQ(o.has_value(), c.offer.has_value()) << c.name;
    if (o) {
      EXPECT_EQ(o->porog, money(c.offer->first)) << c.name;
      EXPECT_EQ(o->proc, money(c.offer->second)) << c.name;
    }
  }
  EXPECT_EQ(dispatch::skidPrice(money(10), money(5)), money(9.5));
  EXPECT_EQ(dispatch::skidPrice(money(0.99), money(5)), money(0.94));  // 0.9405 half up
  EXPECT_EQ(dispatch::skidROfferText("Клиент   ", {money(5000), money(5)}, money(6000), " руб.   "),
            "Клиенту Клиент за покупку товаров на сумму свыше 5000 руб. положена скидка 5.0 % на сумму 300.00 руб.   "
            "\rПредоставить?");
}

TEST_F(PostTest, AnAcceptedDiscountLowersEveryPriceAndTheLockIsFreeWhileItIsAsked) {
  put<rec::SkidPorog>(parties::skidFile(parties::SkidTable::R), {step(1, 10, 3), step(2, 20, 5)});
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 10, 8), batch(2, 1, 2, 5, 0, 0.99, 0.5)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    take(f, 2, "1");
    ASSERT_EQ(f.Itog[2], money(20.99));
    s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
    s.onMsgBox(textHas("Клиенту Клиент за покупку товаров на сумму свыше 20 руб. положена скидка 5.0 % на сумму 1.0") &&
                   titleIs("Внимание!"),
               [&](const ui::MsgBoxRequest&) {
                 fs::ExclusiveLock other;
                 EXPECT_EQ(other.tryLock(db.path("basa.out")), 0) << "the lock is held while the offer is asked";
                 return ui::MsgResult::Yes;
               });
    u.click(f.cmdEndOtp);
    EXPECT_TRUE(f.panPrint.visible());
  });
  const auto sod = get<rec::NaklSod>(mes("Rasx5.Sod"));
  ASSERT_EQ(sod.size(), 2u);
  EXPECT_EQ(sod[0].ZenOtp, money(9.5));
  EXPECT_EQ(sod[1].ZenOtp, money(0.94));
  // Both rows were at their batch price: each now differs and gets an act line.
  const auto akt = get<rec::AktSod>(mes("Ocen3.Sod"));
  ASSERT_EQ(akt.size(), 2u);
  EXPECT_EQ(akt[0].ZenStar, money(10));
  EXPECT_EQ(akt[0].ZenNow, money(9.5));
  EXPECT_EQ(akt[1].ZenNow, money(0.94));
  const auto sha = get<rec::AktSha>(mes("Ocen2.Sha"));
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Sum, money(-1.05));
  EXPECT_EQ(base::trim(sha[0].Txt), "Скидка");
  EXPECT_EQ(get<rec::NaklSha>(mes("Rasx3.Sha")).at(0).SumDok, money(19.94));
}

TEST_F(PostTest, ADeclinedDiscountPostsTheGridPrices) {
  put<rec::SkidPorog>(parties::skidFile(parties::SkidTable::R), {step(1, 10, 3)});
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 10, 8)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
    s.onMsgBox(textHas("положена скидка 3.0 %"), ui::MsgResult::No);
    u.click(f.cmdEndOtp);
  });
  EXPECT_EQ(get<rec::NaklSod>(mes("Rasx5.Sod")).at(0).ZenOtp, money(10));
  EXPECT_FALSE(stdfs::exists(mes("Ocen2.Sha")) && !readBytes(mes("Ocen2.Sha")).empty());
}

// The print panel after a posting is worked from the keyboard: the focus stands on
// "Начать" and Esc is "Выход", which closes the window.
TEST_F(PostTest, EscOnThePrintPanelClosesTheWindow) {
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 10, 8)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    finish(f, ui::MsgResult::Yes);
    ASSERT_TRUE(f.panPrint.visible());
    EXPECT_TRUE(f.cmdPrint.hasFocus());
    u.key(f.cmdPrint, ui::Key::Escape);
    EXPECT_FALSE(f.isLoaded());
  });
}

// ---------------------------------------------------------------------------
// Write-off

TEST_F(PostTest, WriteOffFloorsTheRemainderAndArchivesOnlyEmptiedBatches) {
  putBatches(db.baza(), {batch(1, 1, 1, 2.0004), batch(2, 1, 2, 2.001)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    take(f, 2, "2");
    ASSERT_FALSE(journal().empty());
    finish(f, ui::MsgResult::Yes);
    EXPECT_TRUE(f.panPrint.visible());
    EXPECT_FALSE(f.Panel3D4.enabled());
    EXPECT_FALSE(f.chkKasOrder.visible());
  });
  const auto b = batches(db.baza());
  EXPECT_EQ(b[0].Ostatok, Cy{});
  EXPECT_EQ(b[1].Ostatok, money(0.001));
  EXPECT_EQ(b[0].Rezerv, Cy{});
  EXPECT_EQ(b[1].Rezerv, Cy{});
  EXPECT_EQ(b[0].DataOtp, workDate());
  EXPECT_EQ(b[0].SumOtp, money(20));
  EXPECT_EQ(b[0].NacenReal, money(4));
  const auto arh = get<rec::ArhProd>(mes("Skl2.Arh"));
  ASSERT_EQ(arh.size(), 1u);
  EXPECT_EQ(arh[0].Tow, 1);
  // The journal is settled with the posting.
  EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")));
}

// A batch whose remainder below the least quantity was sold elsewhere while the panel
// was open: the question offers what is left, and the line of it is posted.
TEST_F(PostTest, ALineTakenFromARemainderBelowTheLeastQuantityIsPosted) {
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  window([&](frmOtpuskTow& f, User&) {
    open(f, 1);
    retype(f.txtKol, "1");
    putBatches(db.baza(), {batch(1, 1, 1, 0.0005)});
    s.onMsgBox(textHas("Отпустить под остаток?") && titleIs("Осталось только 0.0005"), ui::MsgResult::Yes);
    u.click(f.cmdSavPrin);
    ASSERT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(f.Nakl.lines[0].Kol, money(0.0005));
    finish(f, ui::MsgResult::Yes);
    EXPECT_TRUE(f.panPrint.visible());
  });
  const auto b = batches(db.baza());
  EXPECT_EQ(b[0].Ostatok, Cy{});
  EXPECT_EQ(b[0].Rezerv, Cy{});
  const auto sod = get<rec::NaklSod>(mes("Rasx5.Sod"));
  ASSERT_EQ(sod.size(), 1u);
  EXPECT_EQ(sod[0].Part, 1);
  EXPECT_EQ(sod[0].Kol, money(0.0005));
  EXPECT_EQ(get<rec::ArhProd>(mes("Skl2.Arh")).size(), 1u);
  EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")));
}

// A sales archive that cannot be written undoes the posting. The posting shows nothing:
// it hands the archive's notices and its own failure to the window, which tells them in
// that order, each after a beep.
TEST_F(PostTest, ASalesArchiveThatCannotBeWrittenIsToldByTheWindow) {
  fixtures::Db::makeDir(mes("Skl2.Arh"));
  const std::string archiveError = "Ошибка при записи в архив продаж. Сообщите программисту!";

  // The posting alone.
  putBatches(db.baza(), {batch(1, 1, 1, 2, 2)});
  dispatch::OtpVhod in;
  in.lines = {dispatch::OtpStr{1, 1, "", money(2), money(10), money(20), false}};
  in.kli = 1;
  in.skl = 1;
  dispatch::OtpProvod out;
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  const int beeps = s.journal().beeps;
  const dispatch::EndOtpOutcome r = dispatch::EndOtp(lock, in, out);
  EXPECT_EQ(r.what, dispatch::EndOtpResult::Failed);
  ASSERT_TRUE(r.notice);
  EXPECT_NE(r.notice->text.find("Ошибка записи в базу данных!"), std::string::npos);
  EXPECT_TRUE(s.journal().messages.empty());
  EXPECT_EQ(s.journal().beeps, beeps);
  ASSERT_FALSE(r.told.empty());
  for (const core::Notice& n : r.told) {
    EXPECT_EQ(n.text, archiveError);
    EXPECT_EQ(n.icon, ui::Icon::None);
    EXPECT_TRUE(n.beep);
  }
  EXPECT_EQ(batches(db.baza())[0].Ostatok, money(2));

  // Through the window.
  putBatches(db.baza(), {batch(1, 1, 1, 2)});
  s.clearJournal();
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
    for (std::size_t i = 0; i < r.told.size(); ++i)
      s.onMsgBox(textIs(archiveError) && ui::test::iconIs(ui::Icon::None), ui::MsgResult::Ok);
    s.onMsgBox(textHas("Ошибка записи в базу данных!") && titleIs("Отпуск товаров"), ui::MsgResult::Ok);
    u.click(f.cmdEndOtp);
    EXPECT_FALSE(f.panPrint.visible());
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  std::vector<std::string> log;
  for (const std::string& line : s.journal().log) {
    if (line == "beep")
      log.push_back(line);
    else if (line.find(archiveError) != std::string::npos)
      log.push_back("archive");
    else if (line.find("Ошибка записи в базу данных!") != std::string::npos)
      log.push_back("failure");
  }
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < r.told.size(); ++i) {
    expected.push_back("beep");
    expected.push_back("archive");
  }
  expected.push_back("beep");
  expected.push_back("failure");
  EXPECT_EQ(log, expected);
  EXPECT_EQ(batches(db.baza())[0].Ostatok, money(2));
  EXPECT_EQ(batches(db.baza())[0].Rezerv, Cy{});
}

// A stored record whose figure the posting would take out of the money range is named:
// a batch's sales sum is reckoned before any write and refused with its line and batch;
// a turnover row of the month's Dwig.dwg (the month's row, the working day's) and the
// client's card (last: the posting's preparation leaves the cards as they are), met by
// the writes, are refused by their name, file and number, as a refusal ("… Операция не
// проведена.", a warning), never as a failed write. Nothing is written and the waybill
// stays with its reservations.
TEST_F(PostTest, ADamagedRecordsSumOutOfRangeIsNamedAndWritesNothing) {
  const std::string named = "Не удается вычислить числа записи файла ";
  const std::string damagedEnd = " — они выходят за допустимые пределы, запись повреждена.";
  // A sound record is named by what the posting would do to it, never as damaged.
  const std::string sound = "С этой операцией числа записи файла ";
  const std::string beyond = " вышли бы за допустимые пределы.";
  const std::size_t day = static_cast<std::size_t>(core::g().TekDen);
  const auto damageTurnover = [&](std::size_t row) {
    auto rows = get<rec::Oborot>(mes("Dwig.dwg"));
    rows.at(row).Sch41[rec::OborotCell::Kredit] = Cy::fromTicks(INT64_MAX - 10);
    put<rec::Oborot>(mes("Dwig.dwg"), rows);
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    ui::test::Match told;
  } cases[] = {
      {"a batch's sales sum",
       [&] {
         auto rows = batches(db.baza());
         rows[0].SumOtp = Cy::fromTicks(INT64_MAX - 10);
         putBatches(db.baza(), rows);
       },
       textIs("Строка 2 накладной: " + sound + baza("Sklad4.dat") + ": партия 1" + beyond +
              " Накладная не проведена.") &&
           titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning)},
      {"the month's turnover row", [&] { damageTurnover(0); },
       textIs(sound + mes("Dwig.dwg") + ": итоги месяца (запись № 1)" + beyond + " Операция не проведена.") &&
           titleIs("Отпуск товаров") && ui::test::iconIs(ui::Icon::Warning)},
      {"the working day's turnover row", [&] { damageTurnover(day); },
       textIs(sound + mes("Dwig.dwg") + ": день " + std::to_string(day) + " (запись № " + std::to_string(day + 1) +
              ")" + beyond + " Операция не проведена.") &&
           titleIs("Отпуск товаров") && ui::test::iconIs(ui::Icon::Warning)},
      {"the client's balance",
       [&] {
         auto cards = get<rec::Kontragent>(baza("Klient2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MAX - 10);
         put<rec::Kontragent>(baza("Klient2.24"), cards);
       },
       textIs(sound + baza("Klient2.24") + ": клиент «Клиент» (запись № 1)" + beyond +
              " Операция не проведена.") &&
           titleIs("Отпуск товаров") && ui::test::iconIs(ui::Icon::Warning)},
      // A saldo at the bottom of the money range has no size: the pre-flight names the card,
      // a supplier's the sale raises too. The client's last: its card stays damaged.
      {"the supplier's balance at the bottom of the money range",
       [&] {
         auto cards = get<rec::Kontragent>(baza("Post2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MIN);
         put<rec::Kontragent>(baza("Post2.24"), cards);
       },
       textIs(named + baza("Post2.24") + ": поставщик «Поставщик 1» (запись № 1)" + damagedEnd +
              " Накладная не проведена.") &&
           titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning)},
      {"the client's balance at the bottom of the money range",
       [&] {
         auto cards = get<rec::Kontragent>(baza("Klient2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MIN);
         put<rec::Kontragent>(baza("Klient2.24"), cards);
       },
       textIs(named + baza("Klient2.24") + ": клиент «Клиент» (запись № 1)" + damagedEnd +
              " Накладная не проведена.") &&
           titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preparePosting(db.baza());
    // Batch 1 of supplier 1, whose card the sale raises.
    rec::Partija first = batch(1, 1, 1, 5);
    first.Post = 1;
    putBatches(db.baza(), {first, batch(2, 1, 2, 5)});
    stdfs::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      take(f, 2, "1");
      take(f, 1, "2");
      c.damage();
      const auto before = snapshot(db.baza());
      const auto wrem = readBytes(db.appPath("Wrem.dat"));
      const int beeps = s.journal().beeps;
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      s.onMsgBox(c.told, ui::MsgResult::Ok);
      u.click(f.cmdEndOtp);
      s.forgetScripts();
      EXPECT_EQ(s.journal().beeps, beeps);
      EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
      EXPECT_EQ(readBytes(db.appPath("Wrem.dat")), wrem);
      EXPECT_EQ(f.Nakl.KolStrok(), 2);
      EXPECT_FALSE(f.panPrint.visible());
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
    });
    EXPECT_EQ(rezerv(1), Cy{});
  }
}

TEST_F(PostTest, ARowTheBatchNoLongerHoldsIsRefusedBeforeAnyWrite) {
  // A batch damaged elsewhere is named as damaged, not by its figures: beyond the money
  // range, or negative where it may not be (a sale note would store its negative
  // purchase sum and move the batch's markup with it).
  const std::string damaged = "Строка 1 накладной: Не удается вычислить числа записи файла " + baza("Sklad4.dat") +
                              ": партия 1 — они выходят за допустимые пределы, запись повреждена. Накладная не проведена.";
  const std::string negative = "Строка 1 накладной: Не удается вычислить числа записи файла " + baza("Sklad4.dat") +
                               ": партия 1 — в ней отрицательное число там, где его не может быть, запись повреждена. "
                               "Накладная не проведена.";
  struct Case {
    const char* name;
    std::function<void(rec::Partija&)> meanwhile;
    std::string message;
    bool leaveNamesIt = false;  // a damaged batch: leaving names it and leaves it as it is, the rest given back
    std::size_t kept = 2;       // the batches the stock file still holds
  } cases[] = {
      {"remainder sold elsewhere", [](rec::Partija& p) { p.Ostatok = money(1.5); }, "Строка 1 накладной: в партии 1 осталось только 1.5"},
      {"reservation given back elsewhere", [](rec::Partija& p) { p.Rezerv = money(1); },
       "Строка 1 накладной: в партии 1 зарезервировано только 1"},
      {"slot refilled with other goods", [](rec::Partija& p) { p.Tow = 2; }, "Строка 1 накладной: в партии 1 теперь другой товар"},
      {"reserve damaged", [](rec::Partija& p) { p.Rezerv = Cy::fromTicks(INT64_MIN + 1); }, negative, true},
      {"sale price damaged", [](rec::Partija& p) { p.ZenOtp = Cy::fromTicks(INT64_MAX - 7); }, damaged, true},
      {"purchase price -5.00", [](rec::Partija& p) { p.ZenPrix = money(-5); }, negative, true},
      {"sale price, one byte damaged", [](rec::Partija& p) { p.ZenOtp = Cy::fromTicks(-72057594037748500); }, negative,
       true},
      {"stock file cut before the second batch", [](rec::Partija&) {}, "Строка 2 накладной: партии 2 нет на складе.", false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
    stdfs::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "2");
      take(f, 2, "1");
      auto rows = batches(db.baza());
      c.meanwhile(rows[0]);
      rows.resize(c.kept);
      putBatches(db.baza(), rows);
      const Cy heldThen = rows[0].Rezerv;
      const auto before = snapshot(db.baza());
      const auto wrem = readBytes(db.appPath("Wrem.dat"));
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      s.onMsgBox(textHas(c.message), ui::MsgResult::Ok);
      u.click(f.cmdEndOtp);
      EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
      EXPECT_EQ(readBytes(db.appPath("Wrem.dat")), wrem);
      EXPECT_EQ(f.Nakl.KolStrok(), 2);
      EXPECT_FALSE(f.panPrint.visible());
      EXPECT_TRUE(f.Panel3D4.enabled());
      // Leaving the waybill afterwards gives back what it holds; a batch that cannot be
      // reckoned with is named and left as it is, and the window closes.
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      if (c.leaveNamesIt)
        s.onMsgBox(textHas(baza("Sklad4.dat") + ": партия 1 — ") && textHas("Резерв документа в ней не снят"),
                   ui::MsgResult::Ok);
      u.click(f.cmdCancelOtp);
      EXPECT_FALSE(f.isLoaded());
      if (c.leaveNamesIt) {
        EXPECT_EQ(batches(db.baza())[0].Rezerv, heldThen);
        EXPECT_EQ(rezerv(2), Cy{});
      }
    });
    s.forgetScripts();
  }
}

TEST_F(PostTest, APostingThePreflightRefusesWritesNothingWhileAStoreStaysPossible) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;
    const char* message;
  } cases[] = {
      {"the working day moved on elsewhere",
       [&] { writeBytes(baza("BazaDat.ini"), std::to_string(static_cast<long>(workDate()) + 1) + "\r\n"); },
       "Рабочая дата базы данных изменилась"},
      {"a rate of 0", [] { core::g().TekKurs.Kurs = Cy{}; }, "Курс условной единицы должен быть больше нуля"},
      {"a month of 32 767 dispatch notes",
       [&] { writeBytes(mes("Rasx3.Sha"), std::string(32767 * rec::NaklSha::kSize, '\0')); },
       "В этом месяце уже 32767 расходных накладных"},
      {"a sales note of the year given invoice number 32 767 in the journal",
       [&] {
         rec::NaklSha h;
         h.Nom = 1;
         h.NomDokTxt = "1";
         h.Data = base::dateSerial(2024, 1, 10);
         h.NomFaktur = 32767;
         put<rec::NaklSha>(mes("Rasx3.Sha"), {h});
       },
       "Номер счета-фактуры превысил бы 32767: номер 32767 уже дан счету-фактуре расходной накладной № 1 от "
       "10.01.2024 (файл "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(baza("012024"));
    for (int n = 1; n <= 2; ++n) stdfs::remove(baza("RasxTemp.h" + std::to_string(n)));
    preparePosting(db.baza());
    core::g().TekKurs.Kurs = money(30);
    putBatches(db.baza(), {batch(1, 1, 1, 5)});
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "2");
      c.meanwhile();
      const auto before = snapshot(db.baza());
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      s.onMsgBox(textHas(c.message) && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
      u.click(f.cmdEndOtp);
      EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
      EXPECT_EQ(f.Nakl.KolStrok(), 1);
      EXPECT_FALSE(f.panPrint.visible());
      // Storing it for later is still possible.
      finish(f, ui::MsgResult::No);
      EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
    EXPECT_EQ(rezerv(1), money(2));
  }
}

// ---------------------------------------------------------------------------
// Documents by kind

TEST_F(PostTest, DocumentsOfAConsignmentAndOfACashSale) {
  for (const bool nal : {false, true}) {
    SCOPED_TRACE(nal ? "cash sale" : "consignment");
    for (const char* f : {"012024", "FakturR.24", "RascKli.dat", "Stat"}) stdfs::remove_all(baza(f));
    preparePosting(db.baza());
    put<rec::NaklSha>(mes("Rasx3.Sha"), std::vector<rec::NaklSha>(16));
    rec::FakturNom fak;
    fak.Nom = 41;
    put<rec::FakturNom>(baza("FakturR.24"), {fak});
    rec::RascSrok used;
    used.Nom = 1;
    used.Kontr = 1;
    put<rec::RascSrok>(baza("RascKli.dat"), {used, rec::RascSrok{}, used});
    // Batch 1 of supplier 1 (purchase 8, sale 10) sold at 12; batch 2 of supplier 2
    // with a purchase price of 0.
    auto b2 = batch(2, 1, 2, 5, 0, 5, 0);
    b2.Post = 2;
    auto b1 = batch(1, 1, 1, 5);
    b1.Post = 1;
    putBatches(db.baza(), {b1, b2});
    const auto kliBefore = get<rec::Kontragent>(baza("Klient2.24")).at(0);
    const auto postBefore = get<rec::Kontragent>(baza("Post2.24"));
    dispatch::otpuskVhod() = {1, nal, "20-01-2024", 0};
    s.showModal<frmOtpuskTow>([&](frmOtpuskTow& f, User&) {
      take(f, 1, "3", "12");
      take(f, 2, "1");
      finish(f, ui::MsgResult::Yes);
      ASSERT_TRUE(f.panPrint.visible());
      EXPECT_EQ(f.chkKasOrder.visible(), nal);
      f.hide();
    });
    ui::unload<frmOtpuskTow>();
    // S = 36 + 5 = 41, purchase 24, markup M = 12 + 5 = 17.
    const auto h = get<rec::NaklSha>(mes("Rasx3.Sha"));
    ASSERT_EQ(h.size(), 17u);
    EXPECT_EQ(h[16].Vid, nal ? 5 : 4);
    EXPECT_EQ(readBytes(mes("Rasx3.Sha")).substr(16 * 62 + 14, 6), "17    ");
    EXPECT_EQ(h[16].NomFaktur, 42);
    EXPECT_EQ(h[16].SumDok, money(41));
    EXPECT_EQ(h[16].SumSeb, money(24));
    EXPECT_EQ(get<rec::FakturNom>(baza("FakturR.24")).at(0).Nom, 42);
    for (const int r : {0, 15}) {  // the month row and the day row
      const auto o = get<rec::Oborot>(mes("Dwig.dwg")).at(static_cast<std::size_t>(r));
      // 41 C: S; the act adds 6 to 41 D and 42 C.
      EXPECT_EQ(o.Sch41[2], money(41));
      EXPECT_EQ(o.Sch41[1], money(6));
      EXPECT_EQ(o.Sch42[1], money(17));
      EXPECT_EQ(o.Sch46[1], money(24));
      EXPECT_EQ(o.Sch46[2], money(41));
      EXPECT_EQ(o.Sch62[1], nal ? Cy{} : money(41));
      EXPECT_EQ(o.Sch50[1], nal ? money(41) : Cy{});
    }
    const auto kli = get<rec::Kontragent>(baza("Klient2.24")).at(0);
    EXPECT_EQ(kli.Saldo, nal ? kliBefore.Saldo : kliBefore.Saldo + money(41));
    const auto krt = get<rec::KrtOper>(mes("Kli.Krt"));
    const auto ord = get<rec::KasOrder>(mes("Ord.Dat"));
    if (nal) {
      ASSERT_EQ(ord.size(), 1u);
      EXPECT_EQ(ord[0].Vid, rec::VidOrder::Prixod);
      EXPECT_EQ(ord[0].Dt, 50);
      EXPECT_EQ(ord[0].Kt, 46);
      EXPECT_EQ(ord[0].Sum, money(41));
      ASSERT_EQ(krt.size(), 2u);
      EXPECT_EQ(krt[1].Vid, rec::VidKrtOper::RascetNal);
      EXPECT_EQ(krt[1].NomDok, 1.0f);
      EXPECT_EQ(krt[1].Sum, money(41));
    } else {
      EXPECT_TRUE(ord.empty());
      ASSERT_EQ(krt.size(), 1u);
    }
    EXPECT_EQ(krt[0].Vid, rec::VidKrtOper::Towar);
    EXPECT_EQ(krt[0].NomDok, 17.0f);
    EXPECT_EQ(krt[0].Sum, money(41));
    const auto v = get<rec::VurnOper>(mes("Vurn.vur"));
    ASSERT_EQ(v.size(), 3u);  // the act's entry, then the goods and the markup
    EXPECT_EQ(v[0].Oper, 21);
    for (int i : {1, 2}) {
      EXPECT_EQ(v[static_cast<std::size_t>(i)].Oper, nal ? 11 : 10);
      EXPECT_EQ(v[static_cast<std::size_t>(i)].Dt, nal ? 50 : 62);
      EXPECT_EQ(v[static_cast<std::size_t>(i)].Kt, 41);
    }
    EXPECT_EQ(v[1].Sum, money(24));
    EXPECT_EQ(v[2].Sum, money(17));
    EXPECT_EQ(base::trim(v[2].Sod), "Торговая наценка");
    // The first free settlement row.
    const auto rasc = get<rec::RascSrok>(baza("RascKli.dat"));
    ASSERT_EQ(rasc.size(), 3u);
    EXPECT_EQ(rasc[1].Nom, 2);
    EXPECT_EQ(rasc[1].Sum, money(41));
    // Supplier 1 gets its purchase value and markup; supplier 2, with purchase value 0, nothing.
    const auto post = get<rec::Kontragent>(baza("Post2.24"));
    EXPECT_EQ(post[0].SumProd, postBefore[0].SumProd + money(24));
    EXPECT_EQ(post[0].NacenWal, postBefore[0].NacenWal + money(0.4));
    EXPECT_EQ(readBytes(baza("Post2.24")).substr(450, 450), [&] {
      std::string b(450, '\0');
      postBefore[1].encode(reinterpret_cast<std::uint8_t*>(b.data()));
      return b;
    }());
    // Markup in conventional units of goods 1, its category 1 and group 1: 12 / 30.
    EXPECT_EQ(get<rec::Towar>(baza("Towar6.24")).at(0).NacenWal, money(0.4));
    EXPECT_EQ(get<rec::TowKat>(baza("Kateg.24")).at(0).NacenWal, money(0.4));
    EXPECT_EQ(get<rec::TowGrup>(baza("Grup.24")).at(0).NacenWal, money(0.4));
    for (const char* f : {"Towar6.24", "Kateg.24", "Grup.24"}) stdfs::remove(baza(f));
    makeDatabase(db.baza());
  }
}

TEST_F(PostTest, NeprowLeavesTheInvoiceCounter) {
  rec::FakturNom fak;
  fak.Nom = 41;
  put<rec::FakturNom>(baza("FakturR.24"), {fak});
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "1");
    u.click(f.chkNeprow);
    finish(f, ui::MsgResult::Yes);
  });
  EXPECT_EQ(get<rec::FakturNom>(baza("FakturR.24")).at(0).Nom, 41);
  const auto h = get<rec::NaklSha>(mes("Rasx3.Sha")).at(0);
  EXPECT_EQ(h.NomFaktur, 0);
  EXPECT_TRUE(h.Neprow.isTrue());
}

// The year's sales notes carry invoices up to 41 (the receipts up to 90, no concern of
// a sale): a counter that is torn, emptied, missing or behind them is restored from
// them and the user told; a healthy one is taken as it is, told nothing.
TEST_F(PostTest, ASaleAfterATornOrLaggingCounterTakesTheNumberAfterTheYearsNotes) {
  for (const fixtures::CounterCase& c : fixtures::counterCases()) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"012024", "FakturR.24", "RascKli.dat"}) stdfs::remove_all(baza(f));
    preparePosting(db.baza());
    rec::NaklSha numbered;
    numbered.Nom = 1;
    numbered.NomFaktur = 41;
    rec::NaklSha other = numbered;
    other.Nom = 2;
    other.NomFaktur = 7;
    put<rec::NaklSha>(mes("Rasx3.Sha"), {numbered, other});
    rec::NaklSha receipt = numbered;
    receipt.NomFaktur = 90;
    put<rec::NaklSha>(mes("Prix3.Sha"), {receipt});
    if (c.counter) writeBytes(baza("FakturR.24"), *c.counter);
    putBatches(db.baza(), {batch(1, 1, 1, 5)});
    const std::size_t shown = s.journal().messages.size();
    window([&](frmOtpuskTow& f, User&) {
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      if (c.told)
        s.onMsgBox(textHas(std::string("Счетчик выданных счетов-фактур ") + baza("FakturR.24") + " " + c.told +
                           ", а в накладных года уже есть номер 41. Он восстановлен по накладным года: накладной "
                           "дан номер счета-фактуры 42.") &&
                       titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      take(f, 1, "1");
      u.click(f.cmdEndOtp);
      ASSERT_TRUE(f.panPrint.visible());
    });
    EXPECT_EQ(s.journal().messages.size(), shown + (c.told ? 2u : 1u));
    const auto h = get<rec::NaklSha>(mes("Rasx3.Sha"));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[2].NomFaktur, c.nom);
    // The counter is written whole with the number taken.
    EXPECT_EQ(readBytes(baza("FakturR.24")), fixtures::counterBytes(c.nom));
  }
}

// ---------------------------------------------------------------------------
// Merging

TEST_F(PostTest, LinesMergeOnlyWhenSupplierAndEveryPriceAgree) {
  for (const bool samePrix : {true, false}) {
    SCOPED_TRACE(samePrix ? "equal purchase prices" : "three purchase prices");
    stdfs::remove_all(baza("012024"));
    preparePosting(db.baza());
    putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 10, 8), batch(2, 1, 1, 5, 0, 10, samePrix ? 8 : 7),
                           batch(3, 1, 1, 5, 0, 10, samePrix ? 8 : 6)});
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "1");
      take(f, 2, "2");
      take(f, 3, "3");
      finish(f, ui::MsgResult::Yes);
    });
    const auto sod = get<rec::NaklSod>(mes("Rasx5.Sod"));
    const auto h = get<rec::NaklSha>(mes("Rasx3.Sha")).at(0);
    ASSERT_EQ(sod.size(), samePrix ? 1u : 3u);
    EXPECT_EQ(sod[0].Part, 1);
    if (samePrix) {
      EXPECT_EQ(sod[0].Kol, money(6));
    }
    Cy seb, dok;
    for (const auto& l : sod) {
      seb += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenPrix), 2);
      dok += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenOtp), 2);
    }
    EXPECT_EQ(h.SumSeb, seb);
    EXPECT_EQ(h.SumDok, dok);
  }
}

// Lines of one goods item at one price merge only when the merged line's kopecks are
// the sums of theirs: the stored lines always add up to the header's totals.
TEST_F(PostTest, MergedLinesAddUpToTheHeaderToTheKopeck) {
  struct Case {
    const char* name;
    const char *q1, *q2;
    double zen, prix;
    std::size_t lines;
  };
  const Case cases[] = {
      {"thirds that would round up when merged", "0.333", "0.333", 1, 1, 2},
      {"thirds at other prices", "0.333", "0.333", 1.5, 0.5, 2},
      {"halves that add up", "0.5", "0.5", 1, 1, 1},
      {"whole quantities", "2", "3", 10, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(baza("012024"));
    preparePosting(db.baza());
    putBatches(db.baza(), {batch(1, 1, 1, 5, 0, c.zen, c.prix), batch(2, 1, 1, 5, 0, c.zen, c.prix)});
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, c.q1);
      take(f, 2, c.q2);
      finish(f, ui::MsgResult::Yes);
    });
    const auto sod = get<rec::NaklSod>(mes("Rasx5.Sod"));
    const auto h = get<rec::NaklSha>(mes("Rasx3.Sha")).at(0);
    ASSERT_EQ(sod.size(), c.lines);
    Cy post, seb, dok, skl;
    for (const auto& l : sod) {
      post += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenPost), 2);
      seb += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenPrix), 2);
      dok += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenOtp), 2);
      skl += rec::OkrugCy(rec::mulCy(l.Kol, l.ZenSkl), 2);
    }
    EXPECT_EQ(h.SumPost, post);
    EXPECT_EQ(h.SumSeb, seb);
    EXPECT_EQ(h.SumDok, dok);
    EXPECT_EQ(h.SumSkl, skl);
  }
}

TEST(MergeLines, ThreeThirdsStayApartAndAFourthWholeLineJoinsTheFirst) {
  auto line = [](double kol) {
    rec::NaklSod d;
    d.Tow = 1;
    d.ZenPost = d.ZenPrix = money(1);
    d.ZenOtp = d.ZenSkl = money(1);
    d.Kol = money(kol);
    return d;
  };
  std::vector<rec::NaklSod> lines{line(0.333), line(0.333), line(0.334), line(1)};
  dispatch::mergeLines(lines);
  EXPECT_EQ(lines[0].Kol, money(1.333));
  EXPECT_EQ(lines[1].Kol, money(0.333));
  EXPECT_EQ(lines[2].Kol, money(0.334));
  EXPECT_EQ(lines[3].Kol, Cy{});
}

// ---------------------------------------------------------------------------
// Every write failing: nothing changes, the waybill stays

TEST_F(PostTest, APostingFailingAtAnyWriteChangesNothing) {
  putBatches(db.baza(), {batch(1, 1, 1, 2), batch(2, 1, 2, 5)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");       // empties batch 1: the archive is written
    take(f, 2, "1", "12");  // revalued: the act is written
    const auto before = snapshot(db.baza());
    const auto wrem = readBytes(db.appPath("Wrem.dat"));
    for (long k = 1; k < 400; ++k) {
      fs::fault::reset();
      fs::fault::failAt(k);
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      // The sales archive reports its own failure first.
      s.onMsgBox(textHas("Ошибка"), ui::MsgResult::Ok);
      s.onMsgBox(textHas("Ошибка записи в базу данных! Изменения не сохранены."), ui::MsgResult::Ok);
      u.click(f.cmdEndOtp);
      const bool posted = f.panPrint.visible();
      s.forgetScripts();
      fs::fault::reset();
      if (posted) {
        EXPECT_EQ(get<rec::NaklSha>(mes("Rasx3.Sha")).size(), 1u);
        EXPECT_EQ(batches(db.baza())[0].Ostatok, Cy{});
        return;
      }
      ASSERT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{}) << "write " << k;
      ASSERT_EQ(readBytes(db.appPath("Wrem.dat")), wrem) << "write " << k;
      ASSERT_EQ(f.Nakl.KolStrok(), 2);
    }
    ADD_FAILURE() << "the posting never completed";
  });
}

// ---------------------------------------------------------------------------
// Unfinished notes

TEST_F(PostTest, AStoredNoteTakesTheFirstFreeNumberAndKeepsItsReservations) {
  writeBytes(baza("RasxTemp.h1"), std::string(62, ' '));
  writeBytes(baza("RasxTemp.h3"), std::string(62, ' '));
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 1, 5)});
  window(
      [&](frmOtpuskTow& f, User&) {
        take(f, 1, "1");
        take(f, 2, "2");
        finish(f, ui::MsgResult::No);
        EXPECT_FALSE(f.isLoaded());
      },
      1, true);
  const auto h = get<rec::NaklSha>(baza("RasxTemp.h2"));
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].Vid, 5);
  EXPECT_EQ(base::trim(h[0].NomDokTxt), "Времен");
  EXPECT_EQ(h[0].SumPost, h[0].SumSeb);
  EXPECT_EQ(h[0].SumDok, money(30));
  // Two batches of one goods at one price stay two lines.
  const auto l = get<rec::NaklSod>(baza("RasxTmp2.S2"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].Part, 2);
  EXPECT_EQ(l[1].Kol, money(2));
  // A restart gives nothing back: the note holds the reservations.
  EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")));
  core::RecoverReservations();
  EXPECT_EQ(rezerv(1), money(1));
  EXPECT_EQ(rezerv(2), money(2));
}

TEST_F(PostTest, NoFreeNumberStoresNothing) {
  for (int n = 1; n <= 99; ++n) writeBytes(baza("RasxTemp.h" + std::to_string(n)), std::string(62, ' '));
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "1");
    const auto before = snapshot(db.baza());
    const auto wrem = readBytes(db.appPath("Wrem.dat"));
    s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::No);
    s.onMsgBox(textHas("Внимание! Число незакрытых накладных превышает максимум (99 шт.)") &&
                   titleIs("Сохранение временной накладной"),
               ui::MsgResult::Ok);
    u.click(f.cmdEndOtp);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_EQ(readBytes(db.appPath("Wrem.dat")), wrem);
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
}

TEST_F(PostTest, AResumedNoteBecomesTheWindowsWaybillAsAConsignment) {
  putBatches(db.baza(), {batch(1, 2, 1, 10, 3, 10, 8)});
  // A cash sale stored on warehouse 2: 3 of batch 1 at 1.3333.
  rec::NaklSha h;
  h.Nom = 1;
  h.Vid = 5;
  h.Kontr = 1;
  h.Skl = 2;
  h.NomDokTxt = "Времен";
  put<rec::NaklSha>(baza("RasxTemp.h4"), {h});
  rec::NaklSod l;
  l.Part = 1;
  l.Tow = 1;
  l.ZenPost = money(8);
  l.ZenPrix = money(8);
  l.ZenOtp = money(1.3333);
  l.ZenSkl = money(10);
  l.Kol = money(3);
  put<rec::NaklSod>(baza("RasxTmp2.S4"), {l});
  resume(4, [&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(f.SklOtp, 2);
    EXPECT_EQ(f.caption(), "ОТПУСК ТОВАРОВ со склада № 2 КОМУ: Клиент на реализацию");
    EXPECT_EQ(gridRow(f, 1)[3], "3.");
    EXPECT_EQ(gridRow(f, 1)[4], "1.3333");
    EXPECT_EQ(gridRow(f, 1)[5], "3.9999");
    EXPECT_EQ(f.Itog[2], money(4));
    EXPECT_TRUE(f.cmdEndOtp.enabled());
    EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h4")));
    EXPECT_FALSE(stdfs::exists(baza("RasxTmp2.S4")));
    EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(3)}}));
    finish(f, ui::MsgResult::Yes);
  });
  const auto sha = get<rec::NaklSha>(mes("Rasx3.Sha"));
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Vid, 4);
  EXPECT_EQ(sha[0].Skl, 2);
  EXPECT_EQ(get<rec::NaklSod>(mes("Rasx5.Sod")).at(0).ZenOtp, money(1.3333));
  EXPECT_EQ(rezerv(1), Cy{});
  EXPECT_EQ(batches(db.baza())[0].Ostatok, money(7));
}

// A line of a remainder below the least quantity (taken whole at the remainder question)
// is taken over again with its note, never refused as damaged, and posted.
TEST_F(PostTest, AResumedNoteKeepsALineOfATinyRemainder) {
  putBatches(db.baza(), {batch(1, 2, 1, 10, 3, 10, 8)});
  rec::NaklSha h;
  h.Nom = 1;
  h.Vid = 4;
  h.Kontr = 1;
  h.Skl = 2;
  h.NomDokTxt = "Времен";
  put<rec::NaklSha>(baza("RasxTemp.h4"), {h});
  rec::NaklSod l;
  l.Part = 1;
  l.Tow = 1;
  l.ZenPost = money(8);
  l.ZenPrix = money(8);
  l.ZenOtp = money(10);
  l.ZenSkl = money(10);
  l.Kol = Cy::fromTicks(5);  // 0.0005
  put<rec::NaklSod>(baza("RasxTmp2.S4"), {l});
  resume(4, [&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, Cy::fromTicks(5)}}));
    finish(f, ui::MsgResult::Yes);
  });
  const auto lines = get<rec::NaklSod>(mes("Rasx5.Sod"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Kol, Cy::fromTicks(5));
  EXPECT_EQ(rezerv(1), money(3) - Cy::fromTicks(5));  // the note's own reservation used up
}

TEST_F(PostTest, ANoteGoneOrDamagedIsNotTakenOver) {
  putBatches(db.baza(), {batch(1, 1, 1, 10, 3)});
  // Taken over or deleted elsewhere since it was listed: the user is told, and the window
  // opens no waybill (none of client 0), writing nothing.
  {
    core::g().TekKli = 2;
    const auto before = snapshot(db.baza());
    s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: временная накладная № 7. Здесь "
                      "ничего не записано: откройте снова и повторите изменение.") &&
                   titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    resume(7, [&](frmOtpuskTow&, User&) { ADD_FAILURE() << "the window opens"; });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), shown + 1);
    EXPECT_EQ(core::g().TekKli, 2);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
  }
  // A header torn short and a lines file torn in a record: refused, files kept.
  writeBytes(baza("RasxTemp.h5"), std::string(20, ' '));
  rec::NaklSha h;
  h.Skl = 1;
  h.Kontr = 1;
  put<rec::NaklSha>(baza("RasxTemp.h6"), {h});
  writeBytes(baza("RasxTmp2.S6"), std::string(100, '\0'));
  for (int n : {5, 6}) {
    const auto before = snapshot(db.baza());
    s.onMsgBox(textHas("не может быть продолжена"), ui::MsgResult::Ok);
    resume(n, [&](frmOtpuskTow&, User&) { ADD_FAILURE() << "the window stays open"; });
    s.forgetScripts();
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
  }
}

// Taking over a damaged note shows nothing itself: it gives the lock back and returns
// the refusal for the window to tell, with the note's files kept.
TEST_F(PostTest, TakingOverADamagedNoteReturnsWhyAndShowsNothing) {
  writeBytes(baza("RasxTemp.h5"), std::string(20, ' '));
  const auto before = snapshot(db.baza());
  s.clearJournal();
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  dispatch::WremOtp out;
  const dispatch::ZagrWremOutcome r = dispatch::ZagrWrem(lock, 5, out);
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(r.what, dispatch::ZagrWremResult::Failed);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, "Временная накладная № 5 не может быть продолжена: нет заголовка накладной.");
  EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
  EXPECT_EQ(r.notice->title, "Внимание!");
  EXPECT_FALSE(r.notice->beep);
  EXPECT_TRUE(s.journal().messages.empty());
  EXPECT_TRUE(out.lines.empty());
  EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
}

// A stored note one of whose batches had its reservation lowered on the batch's card
// (the administrator clears it after a power cut) is no damaged note: the takeover says
// plainly why the note cannot go on and where it can be deleted, the window does not
// open, and the note stays stored byte for byte, with nothing journalled.
TEST_F(PostTest, AStoredNoteWhoseReserveWasClearedOnTheBatchCardIsToldPlainly) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, const char*>> takes;  // batch, quantity
    std::int32_t cleared;  // the batch whose reservation the card lowers
    double left;           // to this
    std::string told;
  } cases[] = {
      {"one line, its reserve cleared", {{1, "1"}}, 1, 0,
       "Строка 1 накладной: резерв партии 1 уже снят на её карточке (в ней зарезервировано только 0), накладную "
       "нельзя продолжить."},
      {"the second line's reserve lowered", {{1, "1"}, {2, "2"}}, 2, 1,
       "Строка 2 накладной: резерв партии 2 уже снят на её карточке (в ней зарезервировано только 1), накладную "
       "нельзя продолжить."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
    stdfs::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      for (const auto& [b, q] : c.takes) take(f, b, q);
      finish(f, ui::MsgResult::No);
      EXPECT_FALSE(f.isLoaded());
    });
    ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
    auto rows = batches(db.baza());
    rows.at(static_cast<std::size_t>(c.cleared - 1)).Rezerv = money(c.left);
    putBatches(db.baza(), rows);
    const auto before = snapshot(db.baza());
    s.onMsgBox(textIs(c.told +
                      " Временная накладная № 1 не продолжена, она сохранена без изменений. Её можно удалить в списке "
                      "отложенных накладных.") &&
                   titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    resume(1, [&](frmOtpuskTow&, User&) { ADD_FAILURE() << "the window opens"; });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), shown + 1);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
    stdfs::remove(baza("RasxTemp.h1"));
    stdfs::remove(baza("RasxTmp2.S1"));
  }
}

// Another workstation acts while the takeover is between its two holds: the takeover
// goes on only with the note its first hold read and reckoned. A note taken over there
// and stored anew under the same number (other lines, other reservations) is left byte
// for byte as that workstation stored it, with its batches, and the user is told; a
// note taken over and not stored anew is told gone and opens no waybill (never an empty
// one of client 0: the client chosen before stays); a note left alone is taken over. A
// note stored anew with its header as read and only a line's price changed is named by
// that line.
TEST_F(PostTest, ATakeoverTakesOnlyTheNoteItsFirstHoldReckoned) {
  const std::string changed =
      "Тем временем на другом рабочем месте изменено или удалено: временная накладная № 1. Здесь ничего не записано: "
      "откройте снова и повторите изменение.";
  const std::string changedLine =
      "Тем временем на другом рабочем месте изменено или удалено: временная накладная № 1, строка 1. Здесь ничего не "
      "записано: откройте снова и повторите изменение.";
  // A note gone is told in the same words as one changed.
  const std::string gone = changed;
  enum class Then { Left, LeftLine, Gone, Resumed };
  struct Case {
    const char* name;
    bool takenOver, storedAnew;
    Then then;
  } cases[] = {
      {"taken over and stored anew under its number", true, true, Then::Left},
      {"a line's price stored anew, the header as read", false, false, Then::LeftLine},
      {"taken over and not stored again", true, false, Then::Gone},
      {"left alone", false, false, Then::Resumed},
  };
  // The other workstation acts between the takeover's two holds: just before the second
  // take of the lock of the resume (the first reads and reckons the note).
  fixtures::Meanwhile meanwhile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::g().TekKli = 1;  // the client chosen before the takeover was asked
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
    stdfs::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "1");
      finish(f, ui::MsgResult::No);
    });
    ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
    // What the other workstation leaves: its own note № 1 of 2 of batch 2, the line of
    // batch 1 given back.
    std::map<std::string, std::string> others;
    const auto theirs = [&] {
      if (c.then == Then::LeftLine) {
        auto l = get<rec::NaklSod>(baza("RasxTmp2.S1"));
        l.at(0).ZenOtp += money(1);
        put<rec::NaklSod>(baza("RasxTmp2.S1"), l);
        others = snapshot(db.baza());
      }
      if (!c.takenOver) return;
      stdfs::remove(baza("RasxTemp.h1"));
      stdfs::remove(baza("RasxTmp2.S1"));
      auto rows = batches(db.baza());
      rows[0].Rezerv = Cy{};
      if (c.storedAnew) {
        rows[1].Rezerv = money(2);
        rec::NaklSha h;
        h.Nom = 1;
        h.Vid = 4;
        h.Kontr = 1;
        h.Skl = 1;
        h.NomDokTxt = "Времен";
        h.SumDok = money(20);
        put<rec::NaklSha>(baza("RasxTemp.h1"), {h});
        rec::NaklSod l;
        l.Part = 2;
        l.Tow = 2;
        l.ZenPost = l.ZenPrix = money(8);
        l.ZenOtp = l.ZenSkl = money(10);
        l.Kol = money(2);
        put<rec::NaklSod>(baza("RasxTmp2.S1"), {l});
      }
      putBatches(db.baza(), rows);
      others = snapshot(db.baza());
    };
    meanwhile.atNextTake([&] { meanwhile.atNextTake(theirs); });
    if (c.then != Then::Resumed)
      s.onMsgBox(textIs(c.then == Then::Left ? changed : c.then == Then::LeftLine ? changedLine : gone) &&
                     titleIs("Внимание!") &&
                     ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    bool opened = false;
    resume(1, [&](frmOtpuskTow& f, User&) {
      opened = true;
      EXPECT_EQ(f.Nakl.KolStrok(), c.then == Then::Resumed ? 1 : 0);
      if (c.then == Then::Resumed) s.onMsgBox(textHas("Временная накладная будет удалена"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
    });
    EXPECT_TRUE(meanwhile.done());
    meanwhile.atNextTake({});
    s.forgetScripts();
    EXPECT_EQ(opened, c.then == Then::Resumed);
    // The note's refusal, or the question of leaving the waybill taken over.
    EXPECT_EQ(s.journal().messages.size(), shown + 1);
    if (c.then == Then::Gone) {
      EXPECT_EQ(core::g().TekKli, 1);
    }
    if (c.then == Then::Left) {
      EXPECT_EQ(differences(snapshot(db.baza()), others), std::vector<std::string>{});
      EXPECT_EQ(rezerv(1), Cy{});
      EXPECT_EQ(rezerv(2), money(2));
      EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
    } else if (c.then == Then::LeftLine) {
      EXPECT_EQ(differences(snapshot(db.baza()), others), std::vector<std::string>{});
      EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
    } else {
      EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h1")));
      EXPECT_EQ(rezerv(1), Cy{});
      EXPECT_EQ(rezerv(2), Cy{});
    }
    stdfs::remove(baza("RasxTemp.h1"));
    stdfs::remove(baza("RasxTmp2.S1"));
  }
}

// A stored note the hub lists, continued or deleted on another workstation before the user
// starts its continuation: told in the one wording, no waybill opened, nothing written, and
// the hub lists its stored notes again, without it.
TEST_F(PostTest, ANoteGoneBeforeItsContinuationIsToldAndTheHubListsTheNotesAgain) {
  core::ScopedOperWindows windows;
  dispatch::registerOperWindows();
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
  for (const char* take2 : {"1", "2"}) {
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, take2);
      finish(f, ui::MsgResult::No);
    });
  }
  ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
  ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h2")));
  operations::XozOper& h = ui::form<operations::XozOper>();
  h.show();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[5]);
  const auto listed = [&] {
    std::vector<std::int32_t> notes;
    for (int i = 0; i < h.cboPost.listCount(); ++i) notes.push_back(h.cboPost.itemData(i));
    return notes;
  };
  ASSERT_EQ(listed(), (std::vector<std::int32_t>{1, 2}));
  u.select(h.cboPost, 0);
  // The other workstation continues note 1 after the list was read.
  stdfs::remove(baza("RasxTemp.h1"));
  stdfs::remove(baza("RasxTmp2.S1"));
  const auto theirs = snapshot(db.baza());
  s.onMsgBox(textIs(core::changedMeanwhileText("временная накладная № 1")) && titleIs("Внимание!"), ui::MsgResult::Ok);
  u.click(h.cmdOper);
  EXPECT_FALSE(ui::isLoaded<frmOtpuskTow>());
  EXPECT_EQ(differences(snapshot(db.baza()), theirs), std::vector<std::string>{});
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{2}));
  h.unload();
}

TEST_F(PostTest, AStoreAndAResumeFailingAtAnyWriteChangeNothing) {
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    take(f, 2, "1");
    const auto before = snapshot(db.baza());
    const auto wrem = readBytes(db.appPath("Wrem.dat"));
    for (long k = 1; k < 200; ++k) {
      fs::fault::reset();
      fs::fault::failAt(k);
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::No);
      s.onMsgBox(textHas("Возникает ошибка в модуле EndOtpWrem"), ui::MsgResult::Ok);
      u.click(f.cmdEndOtp);
      s.forgetScripts();
      fs::fault::reset();
      if (!f.isLoaded()) return;
      ASSERT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{}) << "write " << k;
      ASSERT_EQ(readBytes(db.appPath("Wrem.dat")), wrem) << "write " << k;
    }
    ADD_FAILURE() << "the store never completed";
  });
  ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
  const auto stored = snapshot(db.baza());
  for (long k = 1; k < 200; ++k) {
    fs::fault::reset();
    fs::fault::failAt(k);
    s.onMsgBox(textHas("Ошибка записи в базу данных"), ui::MsgResult::Ok);
    bool open = false;
    resume(1, [&](frmOtpuskTow& f, User&) {
      open = true;
      fs::fault::reset();
      EXPECT_EQ(f.Nakl.KolStrok(), 2);
    });
    s.forgetScripts();
    fs::fault::reset();
    if (open) {
      EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h1")));
      return;
    }
    ASSERT_EQ(differences(snapshot(db.baza()), stored), std::vector<std::string>{}) << "write " << k;
    // Whatever the failed resume left in the journal is never given back (a journal
    // found is told of).
    s.onMsgBox(textHas("завершен аварийно"), ui::MsgResult::Ok);
    core::RecoverReservations();
    s.forgetScripts();
    ASSERT_EQ(rezerv(1), money(2));
    ASSERT_EQ(rezerv(2), money(1));
  }
  ADD_FAILURE() << "the resume never completed";
}

// Leaving without saving that fails at any of its writes (a full disk) says why, with
// the file, and keeps the waybill, its reservations and the journal as they were.
TEST_F(PostTest, LeavingWithoutSavingThatFailsTellsWhyAndKeepsTheReservations) {
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
  const std::string full = baza("some.file");
  window([&](frmOtpuskTow& f, User&) {
    take(f, 1, "2");
    take(f, 2, "1");
    const auto before = snapshot(db.baza());
    const auto wrem = readBytes(db.appPath("Wrem.dat"));
    int failures = 0;
    for (long k = 1; f.isLoaded(); ++k) {
      SCOPED_TRACE("write " + std::to_string(k));
      ASSERT_LE(k, 40);
      fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
      fs::fault::killAt(k);
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      // A write that finds the disk full names it; so does the commit, as the device's error.
      std::string told;
      s.onMsgBox(textHas("Диск заполнен: " + full) && titleIs("Внимание!"), [&](const ui::MsgBoxRequest& r) {
        told = r.text;
        return ui::MsgResult::Ok;
      });
      u.click(f.cmdCancelOtp);
      fs::fault::reset();
      fs::fault::setStopHandler({});
      s.forgetScripts();
      if (!f.isLoaded()) break;
      ++failures;
      EXPECT_TRUE(told == core::notSavedText("Диск заполнен: " + full) ||
                  told == core::notSavedText("Ошибка ввода-вывода устройства: Диск заполнен: " + full))
          << told;
      EXPECT_EQ(f.Nakl.KolStrok(), 2);
      ASSERT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
      ASSERT_EQ(readBytes(db.appPath("Wrem.dat")), wrem);
    }
    EXPECT_GE(failures, 2);
  });
  EXPECT_EQ(rezerv(1), Cy{});
  EXPECT_EQ(rezerv(2), Cy{});
}

// A waybill whose batch was found damaged after its line was taken (the user chose the
// batch again and was told it is not taken) is not stored for later either: the line
// and the batch are named, nothing is written and the window stays with its lines.
TEST_F(PostTest, AWaybillWhoseBatchIsFoundDamagedIsNotStoredForLater) {
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
  stdfs::remove(db.appPath("Wrem.dat"));
  const std::string file = baza("Sklad4.dat");
  window([&](frmOtpuskTow& f, User&) {
    take(f, 2, "1");
    take(f, 1, "2");
    auto rows = batches(db.baza());
    rows[0].ZenPrix = money(-5);
    putBatches(db.baza(), rows);
    s.onMsgBox(textIs(core::damagedText(file, "партия 1", "Она не взята в накладную и убрана из списка.",
                                        core::Damage::Negative)),
               ui::MsgResult::Ok);
    open(f, 1);
    const auto before = snapshot(db.baza());
    const auto wrem = readBytes(db.appPath("Wrem.dat"));
    s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::No);
    s.onMsgBox(textIs("Строка 2 накладной: " + core::damagedText(file, "партия 1", "Накладная не сохранена.",
                                                                 core::Damage::Negative)) &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(f.cmdEndOtp);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_EQ(readBytes(db.appPath("Wrem.dat")), wrem);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Nakl.KolStrok(), 2);
    // Leaving gives back the sound batch's reserve; the damaged one is named and left.
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    s.onMsgBox(textHas(file + ": партия 1 — ") && textHas("Резерв документа в ней не снят"), ui::MsgResult::Ok);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h1")));
  EXPECT_EQ(rezerv(1), money(2));
  EXPECT_EQ(rezerv(2), Cy{});
}

// A stored note is reckoned before it is taken over: a line whose figures leave the money
// range or are negative where they may not be, a line of no batch, and a header whose sums
// cannot be reckoned are named with the note's file and record, and nothing is changed:
// the note stays stored byte for byte, nothing is journalled and the window does not open.
// Sound lines whose total alone leaves the range are named nowhere: the refusal says the
// totals could not be reckoned.
TEST_F(PostTest, AStoredNoteWithALineThatCannotBeReckonedIsNamedAndStaysStored) {
  const Cy top = Cy::fromTicks(INT64_MAX - 7);
  const auto none = [](rec::NaklSha&) {};
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::NaklSod>&)> damage;
    std::string named;
    core::Damage how = core::Damage::Range;
    std::function<void(rec::NaklSha&)> header = {};  // damages the header instead: named in its own file
  } cases[] = {
      {"a negative quantity", [](auto& l) { l[1].Kol = money(-2); }, "запись № 2", core::Damage::Negative},
      {"a negative purchase price", [](auto& l) { l[0].ZenPrix = money(-5); }, "запись № 1", core::Damage::Negative},
      {"a negative client price", [](auto& l) { l[1].ZenOtp = money(-5); }, "запись № 2", core::Damage::Negative},
      {"a line of no batch", [](auto& l) { l[1].Part = 0; }, "запись № 2"},
      {"a header of a negative sum", [](auto&) {}, "запись № 1", core::Damage::Negative,
       [](rec::NaklSha& h) { h.SumSeb = money(-10); }},
      {"a client price whose sum leaves the range", [&](auto& l) { l[1].ZenOtp = top; }, "запись № 2"},
      {"a warehouse price", [&](auto& l) { l[1].ZenSkl = top; }, "запись № 2"},
      {"a purchase price", [&](auto& l) { l[0].ZenPrix = top; }, "запись № 1"},
      {"a supplier price", [&](auto& l) { l[0].ZenPost = top; }, "запись № 1"},
      {"two sound lines whose total leaves the range",
       [&](auto& l) {
         l[0].Kol = l[1].Kol = money(1);
         l[0].ZenOtp = money(400000000000000);
         l[1].ZenOtp = money(600000000000000);
       },
       ""},
      {"both lines", [&](auto& l) { l[0].ZenOtp = l[1].ZenOtp = top; }, "записей"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), {batch(1, 1, 1, 10, 5, 10, 8), batch(2, 1, 2, 10, 3, 10, 8)});
    stdfs::remove(db.appPath("Wrem.dat"));
    rec::NaklSha h;
    h.Nom = 1;
    h.Vid = 4;
    h.Kontr = 1;
    h.Skl = 1;
    h.NomDokTxt = "Времен";
    (c.header ? c.header : none)(h);
    put<rec::NaklSha>(baza("RasxTemp.h4"), {h});
    std::vector<rec::NaklSod> lines(2);
    for (int i = 0; i < 2; ++i) {
      lines[i].Part = static_cast<std::int16_t>(i + 1);
      lines[i].Tow = i + 1;
      lines[i].ZenPost = lines[i].ZenPrix = money(8);
      lines[i].ZenOtp = lines[i].ZenSkl = money(10);
    }
    lines[0].Kol = money(5);
    lines[1].Kol = money(3);
    c.damage(lines);
    put<rec::NaklSod>(baza("RasxTmp2.S4"), lines);
    const auto before = snapshot(db.baza());
    const std::string file = baza(c.header ? "RasxTemp.h4" : "RasxTmp2.S4");
    const std::string told = c.named.empty() ? "Итоги не вычислены: они вышли бы за допустимые пределы."
                             : c.named == "записей"
                                 ? "Не удается вычислить числа записей файла " + file +
                                       ": запись № 1, запись № 2 — они выходят за допустимые пределы, записи повреждены."
                                 : core::damagedText(file, c.named, {}, c.how);
    s.onMsgBox(textIs(told + " Временная накладная № 4 не продолжена, она сохранена без изменений.") &&
                   titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    resume(4, [&](frmOtpuskTow&, User&) { ADD_FAILURE() << "the window opens"; });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), shown + 1);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
  }
}

// What the posting reckons of a stored line decides, not only the line's own figures: a
// line at the very top of the money range, of quantity 1, whose sum its batch cannot take
// on top of what it sold before, is named with the note's file and record before the note
// is taken over, as a sound line whose figures would leave the range (never as damaged),
// and the note stays stored byte for byte. A sound batch whose own sold sum
// the sale would take beyond the range is named by the stock file as the posting would
// name it, by what the sale would do to it: the note is not taken over then either, and it
// stays stored byte for byte.
TEST_F(PostTest, AStoredLineWhoseSaleItsBatchCannotTakeIsNamedAndTheNoteStaysStored) {
  const Cy top = Cy::fromTicks(INT64_MAX);
  struct Case {
    const char* name;
    Cy price, sold;    // the line's price, the batch's sum sold before
    std::string named;  // what the refusal says; empty: the note is taken over
  } cases[] = {
      {"a line at the top over a batch that sold before", top, money(100),
       core::outOfRangeText(baza("RasxTmp2.S4"), "запись № 1")},
      // Its sum at the top would take the month's turnover totals out of the money range.
      {"a line at the top over a batch that sold nothing", top, Cy{},
       "С этой операцией число «итог оборота по дебету» записи файла " +
           fs::RecordFile<rec::Oborot>(core::dwigFile()).path() +
           ": итоги месяца (запись № 1) вышло бы за допустимые пределы."},
      {"a sound line over a batch whose sold sum is near the top", money(10), top - money(1),
       core::lineText(1) + core::outOfRangeText(baza("Sklad4.dat"), "партия 1")},
      {"a sound line", money(10), money(100), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Partija b = batch(1, 1, 1, 10, 5, 10, 8);
    b.SumOtp = c.sold;
    b.NacenReal = c.sold.ticks != 0 ? money(20) : Cy{};
    putBatches(db.baza(), {b});
    stdfs::remove(db.appPath("Wrem.dat"));
    rec::NaklSha h;
    h.Nom = 1;
    h.Vid = 4;
    h.Kontr = 1;
    h.Skl = 1;
    h.NomDokTxt = "Времен";
    put<rec::NaklSha>(baza("RasxTemp.h4"), {h});
    rec::NaklSod l;
    l.Part = 1;
    l.Tow = 1;
    l.ZenPost = l.ZenPrix = money(8);
    l.ZenOtp = c.price;
    l.ZenSkl = money(10);
    l.Kol = money(1);
    put<rec::NaklSod>(baza("RasxTmp2.S4"), {l});
    const auto before = snapshot(db.baza());
    if (!c.named.empty())
      s.onMsgBox(textIs(c.named + " Временная накладная № 4 не продолжена, она сохранена без изменений.") &&
                     titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    bool opened = false;
    resume(4, [&](frmOtpuskTow& f, User&) {
      opened = true;
      EXPECT_EQ(f.Nakl.KolStrok(), 1);
      s.onMsgBox(textHas("Временная накладная будет удалена"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
    });
    s.forgetScripts();
    EXPECT_EQ(opened, c.named.empty());
    if (!c.named.empty()) {
      EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
      EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
    } else {
      EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h4")));
    }
    stdfs::remove(baza("RasxTemp.h4"));
    stdfs::remove(baza("RasxTmp2.S4"));
  }
}

// A stored note is taken over only when its posting could go through: a record the
// posting would reckon with and cannot (the client's card, the batch's sold sum) is named
// by its file, the window does not open and the note stays stored byte for byte, with its
// reservation, so that leaving the window cannot delete it.
TEST_F(PostTest, AStoredNoteItsPostingWouldRefuseIsNotTakenOver) {
  const std::string range = " — они выходят за допустимые пределы, запись повреждена.";
  const std::string kept = " Временная накладная № 4 не продолжена, она сохранена без изменений.";
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string told;
  } cases[] = {
      {"the client's balance",
       [&] {
         auto cards = get<rec::Kontragent>(baza("Klient2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MAX - 10);
         put<rec::Kontragent>(baza("Klient2.24"), cards);
       },
       core::outOfRangeText(baza("Klient2.24"), "клиент «Клиент» (запись № 1)") + kept},
      {"the batch's sales sum",
       [&] {
         auto rows = batches(db.baza());
         rows[0].SumOtp = Cy::fromTicks(INT64_MAX - 10);
         putBatches(db.baza(), rows);
       },
       "Строка 1 накладной: " + core::outOfRangeText(baza("Sklad4.dat"), "партия 1") + kept},
      // Last: the card stays damaged.
      {"the client's balance at the bottom of the money range",
       [&] {
         auto cards = get<rec::Kontragent>(baza("Klient2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MIN);
         put<rec::Kontragent>(baza("Klient2.24"), cards);
       },
       "Не удается вычислить числа записи файла " + baza("Klient2.24") + ": клиент «Клиент» (запись № 1)" + range +
           kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preparePosting(db.baza());
    putBatches(db.baza(), {batch(1, 1, 1, 5, 2, 10, 8)});
    stdfs::remove(db.appPath("Wrem.dat"));
    rec::NaklSha h;
    h.Nom = 1;
    h.Vid = 4;
    h.Kontr = 1;
    h.Skl = 1;
    h.NomDokTxt = "Времен";
    put<rec::NaklSha>(baza("RasxTemp.h4"), {h});
    rec::NaklSod l;
    l.Part = 1;
    l.Tow = 1;
    l.ZenPost = l.ZenPrix = money(8);
    l.ZenOtp = l.ZenSkl = money(10);
    l.Kol = money(2);
    put<rec::NaklSod>(baza("RasxTmp2.S4"), {l});
    c.damage();
    const auto before = snapshot(db.baza());
    s.onMsgBox(textIs(c.told) && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    resume(4, [&](frmOtpuskTow&, User&) { ADD_FAILURE() << "the window opens"; });
    s.forgetScripts();
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
    EXPECT_EQ(rezerv(1), money(2));
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")) && !readBytes(db.appPath("Wrem.dat")).empty());
    stdfs::remove(baza("RasxTemp.h4"));
    stdfs::remove(baza("RasxTmp2.S4"));
  }
}

// Leaving a waybill one of whose batches got a damaged reserve: "Отказаться" and the
// close box give back every other reservation, name the damaged batch, leave it as it is
// and close the window. The journal is settled: the next start gives nothing back and
// says nothing of an abnormal end.
TEST_F(PostTest, LeavingAWaybillWithADamagedReserveGivesBackTheRestAndNamesIt) {
  const Cy damaged = Cy::fromTicks(INT64_MIN + 1);
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "the close box" : "Отказаться");
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5), batch(3, 1, 3, 5, 1)});
    stdfs::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "2");
      take(f, 2, "1");
      take(f, 3, "1.5");
      take(f, 2, "2", "12");
      auto rows = batches(db.baza());
      rows[1].Rezerv = damaged;
      putBatches(db.baza(), rows);
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      s.onMsgBox(textIs("Не удается вычислить числа записи файла " + baza("Sklad4.dat") +
                        ": партия 2 — в ней отрицательное число там, где его не может быть, запись повреждена. Резерв "
                        "документа в ней не снят, остальные резервы документа сняты.") &&
                     titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      const std::size_t shown = s.journal().messages.size();
      if (closeBox)
        u.closeBox(f);
      else
        u.click(f.cmdCancelOtp);
      EXPECT_EQ(s.journal().messages.size(), shown + 2);
      EXPECT_FALSE(f.isLoaded());
    });
    s.forgetScripts();
    EXPECT_EQ(rezerv(1), Cy{});
    EXPECT_EQ(rezerv(2), damaged);
    EXPECT_EQ(rezerv(3), money(1));  // another document's
    // The journal is settled: neither it nor its count in the database folder stays.
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")));
    EXPECT_FALSE(stdfs::exists(db.appPath("WremBaza.set")));
    EXPECT_TRUE(!stdfs::exists(baza("Rezerv")) || stdfs::is_empty(baza("Rezerv")));
    // The next start: nothing to give back, nothing told (an unscripted box fails).
    const std::size_t shown = s.journal().messages.size();
    EXPECT_TRUE(core::RecoverReservations());
    EXPECT_EQ(s.journal().messages.size(), shown);
    EXPECT_EQ(rezerv(2), damaged);
  }
}

// Every way out of the dispatch window settles the workstation's reservation journal: the
// next start says nothing, gives nothing back, and every batch holds what the committed
// documents hold (the posting took its line, a stored note keeps its reservation).
TEST_F(PostTest, EveryWayOutOfTheWindowLeavesNoJournalAndTheNextStartSaysNothing) {
  const auto deleteFirst = [&](frmOtpuskTow& f) {
    u.gridClick(f.Grid, 1, 2);
    u.gridDblClick(f.Grid, 1, 2);
    s.onMsgBox(textHas("Удалить этот товар из накладной?"), ui::MsgResult::Yes);
    u.click(f.cmdDelTowNakl);
    ASSERT_EQ(f.Nakl.KolStrok(), 0);
  };
  struct Way {
    const char* name;
    std::function<void(frmOtpuskTow&)> out;  // after 2 of batch 1 were taken
    double held;                             // what batch 1 holds afterwards
  };
  const std::vector<Way> ways = {
      {"\"Отказаться\" with a line",
       [&](frmOtpuskTow& f) {
         s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
         u.click(f.cmdCancelOtp);
       },
       0},
      {"the close box with a line",
       [&](frmOtpuskTow& f) {
         s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
         u.closeBox(f);
       },
       0},
      {"the last line deleted, then \"Отказаться\"",
       [&](frmOtpuskTow& f) {
         deleteFirst(f);
         u.click(f.cmdCancelOtp);
       },
       0},
      {"the last line deleted, then the close box",
       [&](frmOtpuskTow& f) {
         deleteFirst(f);
         u.closeBox(f);
       },
       0},
      // The record of batch 1 taken by another batch meanwhile (another receipt, nothing
      // reserved): the deletion gives nothing back, and the journal still names the old
      // batch until the empty window is left.
      {"the line's batch replaced in its record, the line deleted, then the close box",
       [&](frmOtpuskTow& f) {
         auto rows = batches(db.baza());
         rows[0].NomDok = 99;
         rows[0].Rezerv = Cy{};
         putBatches(db.baza(), rows);
         deleteFirst(f);
         u.closeBox(f);
       },
       0},
      {"stored for later", [&](frmOtpuskTow& f) { finish(f, ui::MsgResult::No); }, 2},
      {"posted, then the print panel left",
       [&](frmOtpuskTow& f) {
         finish(f, ui::MsgResult::Yes);
         ASSERT_TRUE(f.panPrint.visible());
         u.key(f.cmdPrint, ui::Key::Escape);
       },
       0},
  };
  const auto nextStartSaysNothing = [&] {
    EXPECT_FALSE(stdfs::exists(db.appPath("Wrem.dat")));
    EXPECT_FALSE(stdfs::exists(db.appPath("WremBaza.set")));
    EXPECT_TRUE(!stdfs::exists(baza("Rezerv")) || stdfs::is_empty(baza("Rezerv")));
    const auto before = snapshot(db.baza());
    const std::size_t shown = s.journal().messages.size();
    EXPECT_TRUE(core::RecoverReservations());  // an unscripted box fails
    EXPECT_EQ(s.journal().messages.size(), shown);
    EXPECT_EQ(differences(snapshot(db.baza()), before), std::vector<std::string>{});
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5, 1)});  // batch 2: another document's 1
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "2");
      ASSERT_EQ(rezerv(1), money(2));
      w.out(f);
      EXPECT_FALSE(f.isLoaded());
    });
    s.forgetScripts();
    EXPECT_EQ(rezerv(1), money(w.held));
    EXPECT_EQ(rezerv(2), money(1));
    nextStartSaysNothing();
  }
  // A stored note taken over, its line deleted and the empty window closed: the note is
  // gone and so is its reservation.
  ASSERT_TRUE(stdfs::exists(baza("RasxTemp.h1")));
  putBatches(db.baza(), {batch(1, 1, 1, 5, 2), batch(2, 1, 2, 5, 1)});  // the note's 2 of batch 1
  resume(1, [&](frmOtpuskTow& f, User&) {
    ASSERT_EQ(f.Nakl.KolStrok(), 1);
    deleteFirst(f);
    u.closeBox(f);
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_FALSE(stdfs::exists(baza("RasxTemp.h1")));
  EXPECT_EQ(rezerv(1), Cy{});
  EXPECT_EQ(rezerv(2), money(1));
  nextStartSaysNothing();
}

// ---------------------------------------------------------------------------
// Print panel

TEST_F(PostTest, ThePrintPanelHandsTheTickedDocumentsToThePrinters) {
  std::vector<std::string> calls;
  printing::NaklArgs nakl;
  printing::ScetFaktArgs scet;
  printing::ScetFaktWordArgs word;
  rec::KasOrder order;
  std::vector<printing::PaidLine> paid;
  dispatch::printProducers().nakl = [&](const printing::NaklArgs& a) {
    calls.push_back("nakl");
    nakl = a;
  };
  dispatch::printProducers().prixOrder = [&](const rec::KasOrder& k, const std::vector<printing::PaidLine>& p) {
    calls.push_back("order");
    order = k;
    paid = p;
  };
  dispatch::printProducers().scetFakt = [&](const printing::ScetFaktArgs& a) {
    calls.push_back("scet");
    scet = a;
  };
  dispatch::printProducers().scetFaktWord = [&](const printing::ScetFaktWordArgs& a) {
    calls.push_back("word");
    word = a;
    return true;
  };
  dispatch::printProducers().nastr = [&] { calls.push_back("nastr " + std::to_string(core::g().RasxDoc)); };
  rec::Towar buckwheat = towar(1, 1, "Гречка");
  buckwheat.Nds = 10;
  put<rec::Towar>(baza("Towar6.24"), {buckwheat, towar(2, 2, "Сок яблочный"), towar(3, 1, "Рис", 10)});
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  window(
      [&](frmOtpuskTow& f, User&) {
        take(f, 1, "2", "11");
        finish(f, ui::MsgResult::Yes);
        ASSERT_TRUE(f.panPrint.visible());
        ASSERT_TRUE(f.chkKasOrder.visible());
        u.click(f.cmdPrint);  // the defaults: the waybill only
        EXPECT_EQ(calls, (std::vector<std::string>{"nakl"}));
        EXPECT_EQ(nakl.family, 1);
        EXPECT_EQ(nakl.key, 1);
        EXPECT_EQ(nakl.lines.size(), 1u);
        EXPECT_EQ(nakl.discount, money(2));
        EXPECT_EQ(nakl.settingsPath, db.appPath("PrintRas.con"));
        calls.clear();
        u.click(f.chkNDS);
        u.click(f.chkWord);
        u.click(f.cmdPrint);  // no invoice without "Счет-фактура"
        EXPECT_EQ(calls, (std::vector<std::string>{"nakl"}));
        calls.clear();
        u.click(f.chcPrintDoc);
        u.click(f.chkKasOrder);
        u.click(f.chcPrintFaktura);
        u.click(f.cmdPrint);
        EXPECT_EQ(calls, (std::vector<std::string>{"order", "word"}));
        EXPECT_EQ(order.Sum, money(22));
        // The cash order is handed the note's lines, each at its goods' own rate.
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].kol, money(2));
        EXPECT_EQ(paid[0].zen, money(11));
        EXPECT_EQ(paid[0].rate, 10);
        EXPECT_EQ(word.vatMode, 2);
        EXPECT_EQ(word.direction, 1);
        calls.clear();
        u.click(f.chkWord);
        u.click(f.cmdPrint);
        EXPECT_EQ(calls, (std::vector<std::string>{"order", "scet"}));
        EXPECT_EQ(scet.vatMode, 2);
        calls.clear();
        u.click(f.cmdNastrPrint);
        EXPECT_EQ(calls, (std::vector<std::string>{"nastr 1"}));
        u.click(f.cmdCancelPrint);
        EXPECT_FALSE(f.isLoaded());
      },
      1, true);
  dispatch::printProducers() = dispatch::defaultPrintProducers();
}

// A cash sale keeps with its cash order the VAT the order states, a part per rate of its
// goods: the order reprinted from the cash report reads as the print panel printed it.
TEST_F(PostTest, ACashSaleKeepsTheVatItsOrderStatesForItsReprint) {
  core::g().FirmRekw[1].NdsPlat = true;
  rec::Towar buckwheat = towar(1, 1, "Гречка");
  buckwheat.Nds = 10;
  rec::Towar juice = towar(2, 2, "Сок яблочный");
  juice.Nds = 20;
  put<rec::Towar>(baza("Towar6.24"), {buckwheat, juice, towar(3, 1, "Рис", 10)});
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
  rec::KasOrder order;
  std::vector<printing::PaidLine> paid;
  dispatch::printProducers().prixOrder = [&](const rec::KasOrder& k, const std::vector<printing::PaidLine>& p) {
    order = k;
    paid = p;
  };
  window(
      [&](frmOtpuskTow& f, User&) {
        take(f, 1, "2", "11");
        take(f, 2, "1", "12");
        finish(f, ui::MsgResult::Yes);
        ASSERT_TRUE(f.panPrint.visible());
        u.click(f.chcPrintDoc);
        u.click(f.chkKasOrder);
        u.click(f.cmdPrint);
        u.click(f.cmdCancelPrint);
      },
      1, true);
  dispatch::printProducers() = dispatch::defaultPrintProducers();
  ASSERT_EQ(order.Nom, 1);
  // 22.00 at 10 %: 2.00; 12.00 at 20 %: 2.00.
  const std::vector<core::VatPart> kept = core::OrderVat(joined(db.baza(), "012024"), order.Nom);
  EXPECT_EQ(kept, (std::vector<core::VatPart>{{10, money(2)}, {20, money(2)}}));
  EXPECT_EQ(printing::prixOrderTextOf(order, kept), printing::prixOrderText(order, paid));
}

}  // namespace
}  // namespace dispatch_test
