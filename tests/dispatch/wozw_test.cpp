// The client return: the window's note list and quantity entry, driven as the user
// drives them, and the posting with every record it writes, its refusals and its
// all-or-nothing rule.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/oper_windows.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/hub05.h"
#include "dispatch/register.h"
#include "dispatch/wozw_kli.h"
#include "dispatch/wozw_kli_post.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "platform/ui/input.h"
#include "tests/dispatch/support.h"
#include "tests/fixtures/db.h"

namespace dispatch_test {
namespace {

using dispatch::WozwKli;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::User;

rec::NaklSha note(std::int16_t nom, std::int16_t vid, std::int16_t kontr, double data, bool neprow = false) {
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = vid;
  h.Kontr = kontr;
  h.Data = data;
  h.NomDokTxt = std::to_string(nom);
  h.Skl = 2;
  h.Neprow = neprow;
  h.SumSeb = money(80);
  h.SumDok = money(100);
  return h;
}

rec::NaklSod line(std::int32_t nomDok, std::int16_t post, std::int32_t tow, double prix, double otp, double skl,
                  double kol, double wozw = 0) {
  rec::NaklSod d;
  d.NomDok = nomDok;
  d.Part = 9;
  d.Post = post;
  d.Tow = tow;
  d.ZenPost = money(prix);
  d.ZenPrix = money(prix);
  d.ZenOtp = money(otp);
  d.ZenSkl = money(skl);
  d.Kol = money(kol);
  d.KolWozw = money(wozw);
  d.Stel = 4;
  d.Pol = 5;
  d.Mest = 6;
  d.TamDekl = "10130000/150124/0000001";
  return d;
}

class WozwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDatabase(db.baza());
    preparePosting(db.baza());
    connect(db.baza(), db.app());
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  std::string file(const std::string& name) const { return joined(db.baza(), name); }
  void notes(const std::string& month, const std::vector<rec::NaklSha>& h, const std::vector<rec::NaklSod>& l) {
    put<rec::NaklSha>(file(month + "/Rasx3.Sha"), h);
    put<rec::NaklSod>(file(month + "/Rasx5.Sod"), l);
  }

  void window(const std::function<void(WozwKli&, User&)>& script) {
    s.showModal<WozwKli>([&](WozwKli& f, User& user) {
      script(f, user);
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    ui::unload<WozwKli>();
  }
  // The next input box answered with `reply` (typed into an emptied box and confirmed).
  void answer(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& u) {
      u.key(f.Text1, ui::Key::Delete);
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }
  // Loads the list of the shown month and starts the note selected last.
  void start(WozwKli& f) {
    u.click(f.cmdZagrNakl);
    u.click(f.cmdRun);
  }
  void qty(WozwKli& f, int row, const std::string& reply) {
    u.select(f.List1, row);
    answer(reply);
    u.dblClick(f.List1);
  }
  static std::vector<std::int32_t> items(const ui::ListLike& l) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.itemData(i));
    return out;
  }
  // The files of the database without the lock and the rollback journal.
  static std::map<std::string, std::string> dataOf(std::map<std::string, std::string> all) {
    for (auto it = all.begin(); it != all.end();)
      if (it->first.ends_with("basa.jrn") || it->first.ends_with("basa.out")) it = all.erase(it);
      else ++it;
    return all;
  }
  std::map<std::string, std::string> dataFiles() const { return dataOf(db.snapshot()); }
  rec::Oborot month() const { return get<rec::Oborot>(file("012024/Dwig.dwg")).at(0); }
  rec::Oborot day() const { return get<rec::Oborot>(file("012024/Dwig.dwg")).at(15); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

// ---- the note list ----

TEST_F(WozwTest, ListsTheClientsNotesOfKinds1456AndSelectsTheLatest) {
  const double d = workDate();
  notes("012024",
        {note(1, 1, 1, d), note(2, 4, 1, d), note(3, 2, 1, d), note(4, 5, 1, d, true), note(5, 4, 30002, d),
         note(6, 4, 2, d), note(7, 6, 1, d)},
        {line(7, 1, 1, 80, 100, 100, 5), line(2, 1, 2, 10, 12, 12, 1), line(7, 0, 2, 8, 10, 10, 2)});
  window([&](WozwKli& f, User&) {
    EXPECT_EQ(f.caption(), "Возврат от клиента Клиент");
    u.click(f.cmdZagrNakl);
    EXPECT_FALSE(f.cmdZagrNakl.enabled());
    EXPECT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{1, 2, 4, 7}));
    EXPECT_EQ(f.cboNakl.listIndex(), 3);
    EXPECT_TRUE(f.cboNakl.list(2).ends_with("   Н")) << f.cboNakl.list(2);
    EXPECT_TRUE(f.cboNakl.list(3).ends_with("100.00    ")) << f.cboNakl.list(3);
    EXPECT_NE(f.cboNakl.list(3).find("Б/нал.  Клиент"), std::string::npos);
    // The grid shows the two lines of note 7 and the totals.
    ASSERT_EQ(f.Grid2.rows(), 4);
    EXPECT_EQ(f.Grid2.cell(1, 2), "Крупы Гречка");
    EXPECT_EQ(f.Grid2.cell(1, 5), "400.00");
    EXPECT_EQ(f.Grid2.cell(3, 2), "                      ИТОГО:");
    EXPECT_EQ(f.Grid2.cell(3, 7), "520.00");
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

// A line of the shown note whose figures cannot be reckoned (beyond the money range, or
// negative where they may not be) is shown without any figure, left out of the totals
// and named with its record of the lines file. A line whose sum only the totals cannot
// hold reads sound: it keeps its figures and is named nowhere, and the total it takes out
// of the range is not shown. The other lines are shown and summed.
TEST_F(WozwTest, TheNotesLineWhoseSumsCannotBeReckonedIsNamedAndLeftOutOfTheTotals) {
  const double d = workDate();
  const std::string soundTotal = "30 000 000 000 500.00";
  struct Case {
    const char* name;
    rec::NaklSod damaged;
    std::string ownSum;    // the damaged line's sum at the client price
    std::string ownPrice;  // and its client price
    const char* why = "они выходят за допустимые пределы";  // nullptr: the line reads sound
    const char* purchaseTotal = "424.00";
    bool saleTotalShown = true;
  } cases[] = {
      {"a client price whose sum leaves the range", line(7, 0, 2, 8, 1e14, 10, 20000), "", ""},
      {"a sum the total cannot hold", line(7, 0, 2, 8, 900000000000000, 10, 1), "900 000 000 000 000.00",
       "900 000 000 000 000.00", nullptr, "432.00", false},
      {"a negative client price", line(7, 0, 2, 8, -100, 10, 3), "", "",
       "в ней отрицательное число там, где его не может быть"},
      {"a negative purchase price", line(7, 0, 2, -80, 100, 10, 1), "", "",
       "в ней отрицательное число там, где его не может быть"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A note's number is its record of the headers file.
    std::vector<rec::NaklSha> sha;
    for (std::int32_t n = 1; n <= 7; ++n) sha.push_back(note(n, n == 7 ? 6 : 4, n >= 6 ? 1 : 2, d));
    notes("012024", sha,
          {line(7, 1, 1, 80, 100, 100, 5), line(2, 1, 2, 10, 12, 12, 1), c.damaged,
           line(7, 0, 3, 8, 10000000000000, 10, 3)});
    if (c.why) {
      s.onMsgBox(textIs("Не удается вычислить числа записи файла " + file("012024/Rasx5.Sod") + ": запись № 3 — " +
                        c.why + ", запись повреждена. Она показана в списке, но не вошла в итог: итог неполный.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    }
    const std::string saleTotal = c.saleTotalShown ? soundTotal : std::string(core::kTotalBeyondRange);
    window([&](WozwKli& f, User&) {
      u.click(f.cmdZagrNakl);
      ASSERT_EQ(f.Grid2.rows(), 5);
      EXPECT_EQ(f.Grid2.cell(2, 1), "2");
      EXPECT_EQ(f.Grid2.cell(2, 6), c.ownPrice);
      EXPECT_EQ(f.Grid2.cell(2, 7), c.ownSum);
      if (c.ownSum.empty()) {
        for (int col = 3; col < 10; ++col) EXPECT_EQ(f.Grid2.cell(2, col), "") << col;
      }
      EXPECT_EQ(f.Grid2.cell(4, 2), "                      ИТОГО:");
      EXPECT_EQ(f.Grid2.cell(4, 5), c.purchaseTotal);
      EXPECT_EQ(f.Grid2.cell(4, 7), saleTotal);
      // Another note and this one again: the line is not named twice in one opening.
      ASSERT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{6, 7}));
      u.select(f.cboNakl, 0);
      u.select(f.cboNakl, 1);
      EXPECT_EQ(f.Grid2.cell(4, 7), saleTotal);
    });
    EXPECT_EQ(s.journal().messages.size(), c.why ? 1u : 0u);
    s.forgetScripts();
    s.clearJournal();
  }
}

// A note whose sums cannot be reckoned (a negative sale sum) is not offered for return:
// left out of the note list and named once in the window's opening.
TEST_F(WozwTest, ANoteWhoseSumsCannotBeReckonedIsNotListed) {
  const double d = workDate();
  rec::NaklSha bad = note(2, 4, 1, d);
  bad.SumDok = money(-5);
  notes("012024", {note(1, 4, 1, d), bad}, {line(1, 0, 1, 8, 10, 10, 1), line(2, 0, 1, 8, 10, 10, 1)});
  s.onMsgBox(textIs(core::damagedText(file("012024/Rasx3.Sha"), "накладная № 2 от " + base::formatDate(d, "dd.mm.yyyy"),
                                      "Она не показана в списке, остальные показаны.", core::Damage::Negative)) &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  window([&](WozwKli& f, User&) {
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{1}));
    // Loaded again: not named twice.
    u.spinDown(f.SpinMes);
    u.spinUp(f.SpinMes);
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{1}));
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

TEST_F(WozwTest, MonthWithoutNotesAndSpinners) {
  notes("012024", {note(1, 4, 2, workDate())}, {});
  window([&](WozwKli& f, User&) {
    // A client without notes in the month: an empty list, no message.
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(f.cboNakl.listCount(), 0);
    EXPECT_TRUE(s.journal().messages.empty());
    // The month spinner does not pass the working month.
    u.spinUp(f.SpinMes);
    EXPECT_EQ(f.LabMes.caption(), "01");
    EXPECT_EQ(f.LabGod.caption(), "2024");
    // "01" down is "12" of the year before, which has no dispatch file.
    u.spinDown(f.SpinMes);
    EXPECT_EQ(f.LabMes.caption(), "12");
    EXPECT_EQ(f.LabGod.caption(), "2023");
    s.onMsgBox(textHas(WozwKli::kNoOper), ui::MsgResult::Ok);
    u.click(f.cmdZagrNakl);
    EXPECT_FALSE(f.cmdZagrNakl.enabled());
    u.spinUp(f.SpinMes);
    EXPECT_TRUE(f.cmdZagrNakl.enabled());
    // The year stops at 1997 and at the working year.
    for (int i = 0; i < 40; ++i) u.spinDown(f.SpinGod);
    EXPECT_EQ(f.LabGod.caption(), "1997");
    for (int i = 0; i < 40; ++i) u.spinUp(f.SpinGod);
    EXPECT_EQ(f.LabGod.caption(), "2024");
  });
}

TEST_F(WozwTest, SpinnerAfterLoadingClearsTheListAndKind1IsRefused) {
  notes("012024", {note(1, 1, 1, workDate()), note(2, 4, 1, workDate())},
        {line(1, 0, 1, 8, 10, 10, 1), line(2, 0, 1, 8, 10, 10, 1)});
  window([&](WozwKli& f, User&) {
    u.click(f.cmdZagrNakl);
    ASSERT_EQ(f.cboNakl.listCount(), 2);
    u.spinDown(f.SpinMes);
    EXPECT_EQ(f.cboNakl.listCount(), 0);
    EXPECT_EQ(f.Grid2.rows(), 2);
    // "Начать" with no list loaded finds no note.
    u.spinUp(f.SpinMes);
    u.click(f.cmdZagrNakl);
    u.select(f.cboNakl, 0);
    s.onMsgBox(textHas("Возврат возможен только"), ui::MsgResult::Ok);
    u.click(f.cmdRun);
    EXPECT_TRUE(f.panWozwKli.visible());
    EXPECT_EQ(f.KolStr(), 0);
  });
}

TEST_F(WozwTest, AFileThatCannotBeReadIsToldAndTheWindowShowsWhatItHas) {
  const double d = workDate();
  auto unreadable = [&](const std::string& name) {
    fixtures::Db::remove(file(name));
    fixtures::Db::makeDir(file(name));  // a folder in place of the file: there, and unreadable
    return textHas("Не удается прочитать файл " + file(name) + ": ");
  };
  // The categories: told at the opening; the notes are still listed, the goods unnamed.
  notes("012024", {note(2, 4, 1, d)}, {line(2, 1, 2, 10, 12, 12, 1)});
  s.onMsgBox(unreadable("Kateg.24"), ui::MsgResult::Ok);
  window([&](WozwKli& f, User&) {
    EXPECT_EQ(f.caption(), "Возврат от клиента Клиент");
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(f.Grid2.cell(1, 2), "");
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);

  // The month's note headers: told, no note listed.
  fixtures::Db::remove(file("Kateg.24"));
  makeDatabase(db.baza());
  notes("012024", {note(2, 4, 1, d)}, {line(2, 1, 2, 10, 12, 12, 1)});
  window([&](WozwKli& f, User&) {
    s.onMsgBox(unreadable("012024/Rasx3.Sha"), ui::MsgResult::Ok);
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(f.cboNakl.listCount(), 0);
  });

  // The month's note lines: told when the list is loaded (the notes listed, no contents)
  // and again when the note is started, which then holds no line to return.
  fixtures::Db::remove(file("012024/Rasx3.Sha"));
  notes("012024", {note(2, 4, 1, d)}, {line(2, 1, 2, 10, 12, 12, 1)});
  window([&](WozwKli& f, User&) {
    const auto told = unreadable("012024/Rasx5.Sod");
    s.onMsgBox(told, ui::MsgResult::Ok);
    u.click(f.cmdZagrNakl);
    EXPECT_EQ(items(f.cboNakl), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(f.Grid2.rows(), 2);  // the heading and the totals of no line
    s.onMsgBox(told, ui::MsgResult::Ok);
    u.click(f.cmdRun);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_EQ(f.List1.listCount(), 0);
  });
}

// ---- quantities ----

TEST_F(WozwTest, QuantityEntry) {
  notes("012024", {note(1, 5, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 5), line(1, 0, 2, 8, 10, 10, 3, 3)});
  window([&](WozwKli& f, User&) {
    start(f);
    ASSERT_EQ(f.KolStr(), 2);
    EXPECT_EQ(f.caption(), "Возврат от клиента Клиент (Товар был отпущен за нал. расчет)");
    // A line returned whole only beeps.
    const int beeps = s.journal().beeps;
    u.select(f.List1, 1);
    u.dblClick(f.List1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    // The box is titled as the window it is asked in; cancelled, the line keeps nothing.
    std::string title;
    s.onModal<core::FrmWwod1>([&title](core::FrmWwod1& w, User& user) {
      title = w.caption();
      user.click(w.Command2);
    });
    u.select(f.List1, 0);
    u.dblClick(f.List1);
    EXPECT_EQ(title, f.caption());
    EXPECT_EQ(f.MasWozw[0], Cy{});
    struct Case {
      std::string reply;
      double expect;
    } cases[] = {{"0", 0}, {"-1", 0}, {"", 0}, {"0.0004", 0}, {"5", 5}, {"2", 2}};
    for (const Case& c : cases) {
      qty(f, 0, c.reply);
      EXPECT_EQ(f.MasWozw[0], money(c.expect)) << c.reply;
    }
    EXPECT_NE(f.List1.list(0).find("  На возврат 2"), std::string::npos);
    s.onMsgBox(textHas("Можно вернуть только 5"), ui::MsgResult::Ok);
    qty(f, 0, "6");
    EXPECT_EQ(f.MasWozw[0], money(2));
    // Everything, then the question; Cancel reloads the note with the quantities cleared.
    s.onMsgBox(textHas("Со счета 50 (касса) автоматически будет списано 50"), ui::MsgResult::Cancel);
    u.menu(f.mnuAll);
    EXPECT_EQ(f.MasWozw, (std::vector<Cy>{Cy{}, Cy{}}));
  });
  EXPECT_EQ(get<rec::NaklSod>(file("012024/Rasx5.Sod")).at(0).KolWozw, Cy{});
}

// The line list's quantity and price each keep their own column: a price wider than its
// column is cut and marked, never run into the quantity before it; so are the sums of
// the note list.
TEST_F(WozwTest, TheListsFiguresKeepTheirColumns) {
  rec::NaklSha h = note(1, 5, 1, workDate());
  h.SumSeb = money(80);
  h.SumDok = money(1000000000);
  notes("012024", {h}, {line(1, 0, 1, 8, 1000000, 10, 2), line(1, 0, 2, 8, 10, 10, 3)});
  window([&](WozwKli& f, User&) {
    u.click(f.cmdZagrNakl);
    ASSERT_EQ(f.cboNakl.listCount(), 1);
    EXPECT_TRUE(f.cboNakl.list(0).ends_with("       80.00 10000000\u2026    ")) << f.cboNakl.list(0);
    u.click(f.cmdRun);
    ASSERT_EQ(f.KolStr(), 2);
    // Characters 47 on: the quantity left to return in 10 ("#,##0.###" keeps the mark of
    // a whole number), the price in 10.
    EXPECT_EQ(base::mid(f.List1.list(0), 47), "        2. 1 000 00\u2026") << f.List1.list(0);
    EXPECT_EQ(base::mid(f.List1.list(1), 47), "        3.     10.00") << f.List1.list(1);
    qty(f, 0, "2");
    EXPECT_EQ(base::mid(f.List1.list(0), 47), "        2. 1 000 00\u2026  На возврат 2") << f.List1.list(0);
  });
}

// ---- the posting ----

struct Kind {
  const char* name;
  std::int16_t vid;
  std::int16_t kli;
  bool earlier;  // the note lies in the month before
};

TEST_F(WozwTest, PostingByKind) {
  const Kind kinds[] = {{"cash", 5, 1, false}, {"cash earlier", 5, 1, true}, {"consignment", 4, 1, false},
                        {"bank", 6, 1, false}, {"production", 4, 0, false}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    fixtures::Db fresh;
    makeDatabase(fresh.baza());
    preparePosting(fresh.baza());
    connect(fresh.baza(), fresh.app());
    core::g().TekKli = k.kli;
    const std::string m = k.earlier ? "122023" : "012024";
    const double d = k.earlier ? base::dateSerial(2023, 12, 20) : workDate();
    put<rec::NaklSha>(joined(fresh.baza(), m + "/Rasx3.Sha"), {note(1, k.vid, k.kli, d)});
    put<rec::NaklSod>(joined(fresh.baza(), m + "/Rasx5.Sod"), {line(1, 1, 1, 80, 100, 100, 3)});
    rec::Kontragent kli;
    kli.Kod = 1;
    kli.NazKr = "Клиент";
    kli.Saldo = money(500);
    put<rec::Kontragent>(joined(fresh.baza(), "Klient2.24"), {kli});
    if (k.earlier)
      s.onModal<WozwKli>([&](WozwKli& f, User& user) {
        user.spinDown(f.SpinMes);
        start(f);
        qty(f, 0, "1");
        s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Ok);
        user.menu(f.mnuEnd);
        EXPECT_FALSE(f.isLoaded() && f.isShown());
      });
    else
      s.onModal<WozwKli>([&](WozwKli& f, User& user) {
        start(f);
        qty(f, 0, "1");
        s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Ok);
        user.menu(f.mnuEnd);
        EXPECT_FALSE(f.isLoaded() && f.isShown());
      });
    ui::form<WozwKli>().showModal();
    ui::unload<WozwKli>();

    const auto at = [&](const std::string& n) { return joined(fresh.baza(), n); };
    EXPECT_EQ(get<rec::NaklSod>(at(m + "/Rasx5.Sod")).at(0).KolWozw, money(1));
    const auto krt = get<rec::KrtOper>(at("012024/Kli.Krt"));
    const auto ord = get<rec::KasOrder>(at("012024/Ord.Dat"));
    const auto vurn = get<rec::VurnOper>(at("012024/Vurn.vur"));
    const auto dw = get<rec::Oborot>(at("012024/Dwig.dwg"));
    const auto card = get<rec::Kontragent>(at("Klient2.24")).at(0);
    ASSERT_GE(krt.size(), 1u);
    EXPECT_EQ(krt[0].Vid, 2);
    EXPECT_EQ(krt[0].Kontr, k.kli);
    EXPECT_EQ(krt[0].Sum, money(100));
    EXPECT_EQ(krt[0].SumSeb, money(80));
    const std::int16_t K = k.vid == 5 ? 50 : k.vid == 6 ? 51 : k.kli > 0 ? 62 : 20;
    if (k.vid == 4) {
      EXPECT_EQ(krt.size(), 1u);
      EXPECT_TRUE(ord.empty());
      EXPECT_EQ(card.Saldo, money(k.kli > 0 ? 400 : 500));
    } else {
      ASSERT_EQ(krt.size(), 2u);
      EXPECT_EQ(krt[1].Vid, k.vid == 5 ? 7 : 8);
      EXPECT_EQ(krt[1].Sum, money(100));
      EXPECT_EQ(krt[1].SumSeb, money(80));
      ASSERT_EQ(ord.size(), 1u);
      EXPECT_EQ(krt[1].NomDok, 1.0f);
      EXPECT_EQ(ord[0].Vid, 2);
      EXPECT_EQ(ord[0].Dt, 62);
      EXPECT_EQ(ord[0].Kt, K);
      EXPECT_EQ(ord[0].Sum, money(100));
      EXPECT_EQ(ord[0].Kurs, 0.0f);
      EXPECT_EQ(card.Saldo, money(500));
    }
    for (const rec::Oborot& row : {dw.at(0), dw.at(15)}) {
      EXPECT_EQ(row.Sch41[1], money(100));
      EXPECT_EQ(row.Sch42[2], money(20));
      const Cy credit = K == 50 ? row.Sch50[2] : K == 51 ? row.Sch51[2] : K == 62 ? row.Sch62[2] : row.Sch20[2];
      EXPECT_EQ(credit, money(100));
      EXPECT_EQ(row.Sch46[1], k.earlier ? Cy{} : money(20));
      EXPECT_EQ(row.Sch80[1], k.earlier ? money(20) : Cy{});
    }
    ASSERT_EQ(vurn.size(), 2u);
    EXPECT_EQ(vurn[0].Oper, 3);
    EXPECT_EQ(vurn[0].Dt, 41);
    EXPECT_EQ(vurn[0].Kt, K);
    EXPECT_EQ(vurn[0].Sum, money(80));
    EXPECT_EQ(vurn[0].WidRasc, K);
    EXPECT_EQ(vurn[1].Sum, money(20));
    EXPECT_EQ(vurn[1].WidRasc, 0);
    EXPECT_EQ(base::trim(vurn[1].Sod), "Возврат наценки");
    EXPECT_EQ(base::trim(vurn[0].Sod), std::string("Возврат: ") + (k.kli > 0 ? "Клиент" : "Производство"));
    // The markup in conventional units (20.00 at the rate 30) comes off the goods, its
    // category and group, and the supplier, who also gives up the sale at purchase price.
    const Cy u = Cy::fromTicks(-6667);
    EXPECT_EQ(get<rec::Towar>(at("Towar6.24")).at(0).NacenWal, u);
    EXPECT_EQ(get<rec::TowKat>(at("Kateg.24")).at(0).NacenWal, u);
    EXPECT_EQ(get<rec::TowGrup>(at("Grup.24")).at(0).NacenWal, u);
    EXPECT_EQ(get<rec::Kontragent>(at("Post2.24")).at(0).NacenWal, u);
    EXPECT_EQ(get<rec::Kontragent>(at("Post2.24")).at(0).SumProd, money(-80));
    // The receipt note of kind 2 in the working month.
    const auto prix = get<rec::NaklSha>(at("012024/Prix3.Sha"));
    ASSERT_EQ(prix.size(), 1u);
    EXPECT_EQ(prix[0].Vid, 2);
    EXPECT_EQ(prix[0].Kontr, k.kli);
    EXPECT_EQ(prix[0].SumSeb, money(80));
    EXPECT_EQ(prix[0].SumDok, money(100));
  }
}

TEST_F(WozwTest, BatchesAndRevaluationAct) {
  // Records 3 and 7 are exactly empty, record 2 holds 0.0001 that a note has reserved.
  std::vector<rec::Partija> sk;
  for (int i = 1; i <= 8; ++i) sk.push_back(batch(static_cast<std::int16_t>(i), 1, 1, (i == 3 || i == 7) ? 0 : 5));
  sk[1].Ostatok = sk[1].Rezerv = Cy::fromTicks(1);
  sk[2].Stel = 9;
  putBatches(db.baza(), sk);
  struct Case {
    const char* name;
    double otp1, skl1, otp2, skl2;
    double actSum;  // 0 with no act expected when both lines agree
    bool act;
    const char* text;
    std::int16_t dt;
  } cases[] = {
      {"sold below", 90, 100, 10, 10, 20, true, "Дооценка при возврате", 41},
      {"sold above", 110, 100, 10, 10, -20, true, "Уценка при возврате", 42},
      {"cancelling", 90, 100, 30, 10, 0, true, "Уценка при возврате", 42},
      {"equal", 100, 100, 10, 10, 0, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db fresh;
    makeDatabase(fresh.baza());
    preparePosting(fresh.baza());
    connect(fresh.baza(), fresh.app());
    putBatches(fresh.baza(), sk);
    const auto at = [&](const std::string& n) { return joined(fresh.baza(), n); };
    put<rec::NaklSha>(at("012024/Rasx3.Sha"), {note(1, 4, 1, workDate())});
    put<rec::NaklSod>(at("012024/Rasx5.Sod"),
                      {line(1, 1, 1, 80, c.otp1, c.skl1, 2), line(1, 0, 2, 8, c.otp2, c.skl2, 1)});
    s.onModal<WozwKli>([&](WozwKli& f, User& user) {
      start(f);
      qty(f, 0, "2");
      qty(f, 1, "1");
      s.onMsgBox(textHas("С клиента автоматически будет списано"), ui::MsgResult::Ok);
      user.menu(f.mnuEnd);
    });
    ui::form<WozwKli>().showModal();
    ui::unload<WozwKli>();

    const auto b = batches(fresh.baza());
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(b[1].Ostatok, Cy::fromTicks(1));
    const rec::Partija& n1 = b[2];
    EXPECT_EQ(n1.Kod, 3);
    EXPECT_EQ(n1.Tow, 1);
    EXPECT_EQ(n1.Skl, 2);
    EXPECT_EQ(n1.Post, 1);
    EXPECT_EQ(n1.Ostatok, money(2));
    EXPECT_EQ(n1.KolPrix, money(2));
    EXPECT_EQ(n1.ZenPrix, money(80));
    EXPECT_EQ(n1.ZenOtp, money(c.skl1));
    EXPECT_EQ(n1.Stel, 0);
    EXPECT_EQ(n1.Pol, 0);
    EXPECT_EQ(n1.Mest, 0);
    EXPECT_EQ(n1.SrokGodn, 0);
    EXPECT_EQ(n1.Rezerv, Cy{});
    EXPECT_EQ(b[6].Kod, 7);
    EXPECT_EQ(b[6].Tow, 2);
    // The receipt lines keep the dispatch line's batch code.
    const auto lines = get<rec::NaklSod>(at("012024/Prix5.Sod"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Part, 9);
    EXPECT_EQ(lines[0].Kol, money(2));
    // Supplier 1 gave up its sale; production changed nothing.
    const auto post = get<rec::Kontragent>(at("Post2.24"));
    EXPECT_EQ(post.at(0).SumProd, money(-160));
    EXPECT_EQ(post.at(1).SumProd, Cy{});

    const auto sha = get<rec::AktSha>(at("012024/Ocen2.Sha"));
    if (!c.act) {
      EXPECT_TRUE(sha.empty());
      continue;
    }
    ASSERT_EQ(sha.size(), 1u);
    EXPECT_EQ(base::trim(sha[0].Txt), "Возврат");
    EXPECT_EQ(sha[0].Sum, money(c.actSum));
    EXPECT_EQ(sha[0].NomDok, 1.0f);
    const auto sod = get<rec::AktSod>(at("012024/Ocen3.Sod"));
    ASSERT_FALSE(sod.empty());
    EXPECT_EQ(sod[0].ZenStar, money(c.otp1));
    EXPECT_EQ(sod[0].ZenNow, money(c.skl1));
    EXPECT_EQ(sod[0].Kol, money(2));
    const auto vurn = get<rec::VurnOper>(at("012024/Vurn.vur"));
    ASSERT_EQ(vurn.size(), 3u);
    EXPECT_EQ(vurn[0].Oper, 21);
    EXPECT_EQ(base::trim(vurn[0].Sod), c.text);
    EXPECT_EQ(vurn[0].Dt, c.dt);
    EXPECT_EQ(vurn[0].Sum, money(c.actSum < 0 ? -c.actSum : c.actSum));
  }
}

// Another workstation returned 4 of the 5 meanwhile: the second return of 4 is refused
// under the lock and writes nothing; the window keeps its quantity.
TEST_F(WozwTest, OverReturnRefusedUnderTheLock) {
  notes("012024", {note(1, 4, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 5)});
  window([&](WozwKli& f, User&) {
    start(f);
    qty(f, 0, "4");
    put<rec::NaklSod>(file("012024/Rasx5.Sod"), {line(1, 0, 1, 8, 10, 10, 5, 4)});
    const auto before = db.snapshot();
    s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Ok);
    s.onMsgBox(textHas("Строка 1 накладной: можно вернуть только 1"), ui::MsgResult::Ok);
    u.menu(f.mnuEnd);
    EXPECT_TRUE(f.isShown());
    EXPECT_EQ(f.MasWozw[0], money(4));
    EXPECT_EQ(dataFiles(), dataOf(before));
  });
}

// Another workstation changes the returned line meanwhile (its sale price, its customs
// declaration, which no total holds) or cuts it from the file: the return is refused naming
// the line and writes nothing; the window keeps its quantity.
TEST_F(WozwTest, ALineChangedElsewhereMeanwhileRefusesTheReturn) {
  const struct {
    const char* what;
    std::function<void(std::vector<rec::NaklSod>&)> act;
  } cases[] = {
      {"a price", [](std::vector<rec::NaklSod>& l) { l[0].ZenOtp = money(11); }},
      {"a declaration", [](std::vector<rec::NaklSod>& l) { l[0].TamDekl = "ИХ-ДЕКЛ"; }},
      {"gone", [](std::vector<rec::NaklSod>& l) { l.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notes("012024", {note(1, 4, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 5)});
    window([&](WozwKli& f, User&) {
      start(f);
      qty(f, 0, "2");
      std::vector<rec::NaklSod> lines = {line(1, 0, 1, 8, 10, 10, 5)};
      c.act(lines);
      put<rec::NaklSod>(file("012024/Rasx5.Sod"), lines);
      const auto before = db.snapshot();
      s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Ok);
      s.onMsgBox(textIs(core::changedMeanwhileText("накладная № 1, строка 1")), ui::MsgResult::Ok);
      u.menu(f.mnuEnd);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.MasWozw[0], money(2));
      EXPECT_EQ(dataFiles(), dataOf(before));
    });
  }
}

// A write that fails at any point of the return leaves every file as it was.
TEST_F(WozwTest, FailedWriteUndoesTheWholeReturn) {
  putBatches(db.baza(), {batch(1, 1, 1, 0), batch(2, 1, 1, 5)});
  notes("012024", {note(1, 5, 1, workDate())}, {line(1, 1, 1, 80, 90, 100, 5), line(1, 0, 2, 8, 10, 10, 2)});
  dispatch::WozwNakl n;
  n.kli = 1;
  n.nazKr = "Клиент";
  n.papkaMes = core::monthFolderOf(1, 2024);
  n.sha = note(1, 5, 1, workDate());
  n.sod = get<rec::NaklSod>(file("012024/Rasx5.Sod"));
  n.recNo = {1, 2};
  n.wozw = {money(2), money(1)};
  const auto before = db.snapshot();
  bool posted = false;
  for (long k = 1; k < 400 && !posted; ++k) {
    SCOPED_TRACE(k);
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    fs::fault::reset();
    fs::fault::failAt(k);
    dispatch::WozwProvod out;
    const auto r = dispatch::ZapWozw(lock, n, out);
    fs::fault::reset();
    if (r.what == dispatch::WozwResult::Posted) {
      EXPECT_FALSE(r.notice);
      posted = true;
      break;
    }
    ASSERT_EQ(r.what, dispatch::WozwResult::Failed);
    // The failure is told after a beep, as an error under "Ошибка!".
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text.rfind("Ошибка записи в базу данных! Изменения не сохранены.\r", 0), 0u);
    EXPECT_EQ(r.notice->icon, ui::Icon::Error);
    EXPECT_EQ(r.notice->title, "Ошибка!");
    EXPECT_TRUE(r.notice->beep);
    // The rollback journal is gone with the undo: the folders are as before.
    ASSERT_EQ(dataFiles(), dataOf(before));
  }
  ASSERT_TRUE(posted);
  EXPECT_EQ(get<rec::NaklSod>(file("012024/Rasx5.Sod")).at(0).KolWozw, money(2));
  EXPECT_EQ(batches(db.baza()).at(0).Ostatok, money(2));
}

// A full disk at any write of the return names the file; a failure of the commit itself
// (the last write before the return goes through) says it was the device's.
TEST_F(WozwTest, AFullDiskNamesTheFileAndAFailedCommitSaysSo) {
  notes("012024", {note(1, 5, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 5)});
  dispatch::WozwNakl n;
  n.kli = 1;
  n.nazKr = "Клиент";
  n.papkaMes = core::monthFolderOf(1, 2024);
  n.sha = note(1, 5, 1, workDate());
  n.sod = get<rec::NaklSod>(file("012024/Rasx5.Sod"));
  n.recNo = {1};
  n.wozw = {money(2)};
  const std::string full = file("012024/Prix3.Sha");
  const std::string written = core::notSavedText("Диск заполнен: " + full);
  const std::string committed = core::notSavedText("Ошибка ввода-вывода устройства: Диск заполнен: " + full);
  const auto before = dataFiles();
  std::string last;
  bool posted = false;
  for (long k = 1; k < 400 && !posted; ++k) {
    SCOPED_TRACE(k);
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
    fs::fault::killAt(k);
    dispatch::WozwProvod out;
    const auto r = dispatch::ZapWozw(lock, n, out);
    fs::fault::reset();
    fs::fault::setStopHandler({});
    if (r.what == dispatch::WozwResult::Posted) {
      posted = true;
      break;
    }
    ASSERT_TRUE(r.notice);
    last = r.notice->text;
    EXPECT_TRUE(last == written || last == committed) << last;
    ASSERT_EQ(dataFiles(), before);
  }
  ASSERT_TRUE(posted);
  EXPECT_EQ(last, committed);
}

// A line of the note whose figures cannot be reckoned (a client price of -100.00, which
// would be paid back as a negative sum; an amount at the supplier's price beyond the
// money range) is not offered for return: left out of the list and named once. "Вернуть
// весь товар" returns the sound line only: the question and the cash order hold its sum.
TEST_F(WozwTest, ALineThatCannotBeReckonedIsNotOfferedForReturn) {
  rec::NaklSod far = line(1, 0, 3, 8, 10, 10, 5000);
  far.ZenPost = money(900000000000);
  notes("012024", {note(1, 5, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 2), line(1, 0, 2, 80, -100, 10, 3), far});
  const std::string named = "Не удается вычислить числа записей файла " + file("012024/Rasx5.Sod") +
                            ": запись № 2, запись № 3 — их числа выходят за допустимые пределы или отрицательны там, "
                            "где не могут быть отрицательными, записи повреждены. ";
  // Named once in the window's opening: by the note's panel, not again by the list of
  // the return that leaves them out.
  s.onMsgBox(textIs(named + "Они показаны в списке, но не вошли в итог: итог неполный."), ui::MsgResult::Ok);
  window([&](WozwKli& f, User&) {
    start(f);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
    s.onMsgBox(textIs("Со счета 50 (касса) автоматически будет списано 20 для возврата покупателю. Закончить операцию?"),
               ui::MsgResult::Ok);
    u.menu(f.mnuAll);
    EXPECT_FALSE(f.isLoaded() && f.isShown());
  });
  EXPECT_EQ(s.journal().messages.size(), 2u);
  const auto lines = get<rec::NaklSod>(file("012024/Rasx5.Sod"));
  EXPECT_EQ(lines.at(0).KolWozw, money(2));
  EXPECT_EQ(lines.at(1).KolWozw, Cy{});
  const auto ord = get<rec::KasOrder>(file("012024/Ord.Dat"));
  ASSERT_EQ(ord.size(), 1u);
  EXPECT_EQ(ord[0].Sum, money(20));
  const auto prix = get<rec::NaklSha>(file("012024/Prix3.Sha"));
  ASSERT_EQ(prix.size(), 1u);
  EXPECT_EQ(prix[0].SumSeb, money(16));
  EXPECT_EQ(prix[0].SumDok, money(20));
}

// Totals that leave the money range (the sum of two lines that can each be reckoned) are
// told in the words of the totals, naming no line and no failed write, in the window
// before its question and in the posting's pre-flight; nothing is written and the window
// keeps its quantities. The supplier's price is the one total the note's panel does not
// show.
TEST_F(WozwTest, TotalsOutOfTheMoneyRangeAreToldInTheWordsOfTheTotals) {
  auto atSupplierPrice = [](rec::NaklSod l, double zenPost) {
    l.ZenPost = money(zenPost);
    return l;
  };
  struct Case {
    const char* name;
    std::vector<rec::NaklSod> lines;
    std::vector<Cy> wozw;
  } cases[] = {
      {"the sum of two lines",
       {atSupplierPrice(line(1, 0, 1, 8, 10, 10, 1), 500000000000000),
        atSupplierPrice(line(1, 0, 2, 8, 10, 10, 1), 500000000000000)},
       {money(1), money(1)}},
  };
  const std::string told = "Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes("012024", {note(1, 5, 1, workDate())}, c.lines);
    const auto before = dataFiles();
    window([&](WozwKli& f, User&) {
      start(f);
      ASSERT_EQ(f.KolStr(), static_cast<int>(c.lines.size()));
      // "Вернуть весь товар": every line whole, then the end of the return.
      s.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.menu(f.mnuAll);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.MasWozw, c.wozw);
    });
    EXPECT_EQ(dataFiles(), before);

    dispatch::WozwNakl n;
    n.kli = 1;
    n.nazKr = "Клиент";
    n.papkaMes = core::monthFolderOf(1, 2024);
    n.sha = note(1, 5, 1, workDate());
    n.sod = get<rec::NaklSod>(file("012024/Rasx5.Sod"));  // the lines as the window reads them
    for (std::size_t i = 0; i < c.lines.size(); ++i) n.recNo.push_back(static_cast<std::int64_t>(i) + 1);
    n.wozw = c.wozw;
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    dispatch::WozwProvod out;
    const auto r = dispatch::ZapWozw(lock, n, out);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(r.what, dispatch::WozwResult::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, told);
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_FALSE(r.notice->beep);
    EXPECT_EQ(dataFiles(), before);
  }
}

// A card the return changes or a turnover row it adds to, whose figure the return would
// take out of the money range, refuses the return naming its file and record ("…
// Операция не проведена.", a warning), never as a failed write: nothing is written and
// the window stays with its quantities. The client's card is refused by a return of every
// kind, the cash and the cashless one too, which write only its account card.
TEST_F(WozwTest, ADamagedCardOrTurnoverRowRefusesTheReturnNamingIt) {
  const Cy top = Cy::fromTicks(INT64_MAX - 10);
  const Cy bottom = Cy::fromTicks(INT64_MIN + 10);
  // A card damaged as read is named as damaged; a sound record the return would take out
  // of the range is named by what the return would do to it.
  const std::string damaged = " — они выходят за допустимые пределы, запись повреждена. Операция не проведена.";
  const std::string range = " вышли бы за допустимые пределы. Операция не проведена.";
  // The saldo at the very bottom of the range, which has no opposite.
  const auto clientAtBottom = [&] {
    auto cards = get<rec::Kontragent>(file("Klient2.24"));
    cards.at(0).Saldo = Cy::fromTicks(INT64_MIN);
    put<rec::Kontragent>(file("Klient2.24"), cards);
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string named;  // the file and the record
    std::int16_t vid = 4;
    bool damagedAsRead = false;  // the client's card: refused before the question
    std::string figure = {};  // the figure the return would take out of the range, by its name
  } cases[] = {
      {"the client's card", clientAtBottom, file("Klient2.24") + ": клиент «Клиент» (запись № 1)", 4, true},
      {"the client's card, a cash sale", clientAtBottom, file("Klient2.24") + ": клиент «Клиент» (запись № 1)", 5,
       true},
      {"the client's card, a cashless sale", clientAtBottom, file("Klient2.24") + ": клиент «Клиент» (запись № 1)",
       6, true},
      {"the supplier's card",
       [&] {
         auto cards = get<rec::Kontragent>(file("Post2.24"));
         cards.at(0).SumProd = bottom;
         put<rec::Kontragent>(file("Post2.24"), cards);
       },
       file("Post2.24") + ": поставщик «Поставщик 1» (запись № 1)"},
      {"the month's turnover row",
       [&] {
         auto rows = get<rec::Oborot>(file("012024/Dwig.dwg"));
         rows.at(0).Sch41[rec::OborotCell::Debet] = top;
         put<rec::Oborot>(file("012024/Dwig.dwg"), rows);
       },
       file("012024/Dwig.dwg") + ": итоги месяца (запись № 1)"},
      // The return of 100.00 takes the saldo to the very bottom, which has no opposite.
      {"the client's saldo 100.00 above the bottom",
       [&] {
         auto cards = get<rec::Kontragent>(file("Klient2.24"));
         cards.at(0).Saldo = Cy::fromTicks(INT64_MIN) + money(100);
         put<rec::Kontragent>(file("Klient2.24"), cards);
       },
       file("Klient2.24") + ": клиент «Клиент» (запись № 1)", 4, false, "сальдо"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDatabase(db.baza());
    preparePosting(db.baza());
    notes("012024", {note(1, c.vid, 1, workDate())}, {line(1, 1, 1, 80, 100, 100, 3)});
    c.damage();
    const auto before = dataFiles();
    window([&](WozwKli& f, User&) {
      start(f);
      qty(f, 0, "1");
      const std::vector<Cy> wozw = f.MasWozw;
      // A client's card that cannot take the return is refused before the question.
      if (!c.damagedAsRead && c.figure.empty()) s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Ok);
      s.onMsgBox(textIs(c.damagedAsRead    ? "Не удается вычислить числа записи файла " + c.named + damaged
                        : c.figure.empty() ? "С этой операцией числа записи файла " + c.named + range
                                           : "С этой операцией число «" + c.figure + "» записи файла " + c.named +
                                                 " вышло бы за допустимые пределы. Операция не проведена.") &&
                     ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.menu(f.mnuEnd);
      s.forgetScripts();
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.MasWozw, wozw);
    });
    EXPECT_EQ(dataFiles(), before);
  }
}

// A client's card that cannot take the return is refused before the question "Закончить
// операцию?", in the posting's words: a consignment return that would take the saldo
// below the bottom of the money range (by the difference itself, or to the one figure
// that has no opposite), whatever the kind a card that cannot be reckoned with. The
// window stays with its quantities; nothing is written. A card that takes it is asked.
TEST_F(WozwTest, ACardThatCannotTakeTheReturnIsRefusedBeforeTheQuestion) {
  const struct {
    const char* name;
    std::int16_t vid;
    std::int64_t saldo;  // ticks
    bool refused;
  } cases[] = {
      {"consignment, the bottom + 50.00 less 100.00", 4, INT64_MIN + 1 + 500000, true},
      {"consignment, to the bottom's end", 4, INT64_MIN + 1000000, true},
      {"cash, the saldo at the bottom's end", 5, INT64_MIN, true},
      {"cash, the bottom + 50.00 (the saldo is not moved)", 5, INT64_MIN + 1 + 500000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeDatabase(db.baza());
    preparePosting(db.baza());
    notes("012024", {note(1, c.vid, 1, workDate())}, {line(1, 1, 1, 80, 100, 100, 3)});
    auto cards = get<rec::Kontragent>(file("Klient2.24"));
    cards.at(0).Saldo = Cy::fromTicks(c.saldo);
    put<rec::Kontragent>(file("Klient2.24"), cards);
    const auto before = dataFiles();
    s.clearJournal();
    window([&](WozwKli& f, User&) {
      start(f);
      qty(f, 0, "1");
      const std::vector<Cy> wozw = f.MasWozw;
      if (c.refused && c.vid == 4) {
        // The card and its saldo the return would move named, as the write check names them.
        s.onMsgBox(textIs("С этой операцией число «сальдо» записи файла " + file("Klient2.24") +
                          ": клиент «Клиент» (запись № 1) вышло бы за допустимые пределы. Операция не проведена.") &&
                       ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      } else if (c.refused) {
        s.onMsgBox(textHas(file("Klient2.24")) && textHas("Операция не проведена.") &&
                       ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      } else {
        s.onMsgBox(textHas("Закончить операцию?"), ui::MsgResult::Cancel);
      }
      u.menu(f.mnuEnd);
      EXPECT_EQ(s.journal().messages.size(), 1u);
      EXPECT_TRUE(f.isShown());
      if (c.refused) {
        EXPECT_EQ(f.MasWozw, wozw);
      }
    });
    EXPECT_EQ(dataFiles(), before);
  }
}

TEST_F(WozwTest, PreflightRefusals) {
  notes("012024", {note(1, 4, 1, workDate())}, {line(1, 0, 1, 8, 10, 10, 5)});
  dispatch::WozwNakl n;
  n.kli = 1;
  n.papkaMes = core::monthFolderOf(1, 2024);
  n.sha = note(1, 4, 1, workDate());
  n.sod = get<rec::NaklSod>(file("012024/Rasx5.Sod"));
  n.recNo = {1};
  n.wozw = {money(1)};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string text;
  } cases[] = {
      {"rate 0", [] { core::g().TekKurs.Kurs = Cy{}; }, "Курс условной единицы"},
      {"date moved", [&] { writeBytes(file("BazaDat.ini"), "45000\r\n"); }, "Рабочая дата базы данных изменилась"},
      {"kind 1", [&] { n.sha.Vid = 1; }, "Возврат возможен только"},
      {"line gone", [&] { n.recNo = {7}; }, core::changedMeanwhileText("накладная № 1, строка 1")},
      // A line whose returned quantity no real line holds is named, not reckoned.
      {"line damaged",
       [&] {
         rec::NaklSod l = n.sod.at(0);
         l.KolWozw = Cy::fromTicks(INT64_MIN + 1);
         put<rec::NaklSod>(file("012024/Rasx5.Sod"), {l});
       },
       "Строка 1 накладной: Не удается вычислить числа записи файла " + file("012024/Rasx5.Sod") +
           ": запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. Возврат не "
           "проведен."},
      // A price damaged since the window read the line: the line changed meanwhile. One
      // damaged as read: the return would store a negative purchase sum.
      {"client price negative since",
       [&] {
         rec::NaklSod l = n.sod.at(0);
         l.ZenOtp = money(-100);
         put<rec::NaklSod>(file("012024/Rasx5.Sod"), {l});
       },
       core::changedMeanwhileText("накладная № 1, строка 1")},
      {"purchase price negative as read",
       [&] { n.sod.at(0).ZenPrix = money(-80); },
       "Строка 1 накладной: Не удается вычислить числа записи файла " + file("012024/Rasx5.Sod") +
           ": запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. Возврат не "
           "проведен."},
      {"the note's header damaged since",
       [&] {
         rec::NaklSha h = note(1, 4, 1, workDate());
         h.SumDok = money(-5);
         put<rec::NaklSha>(file("012024/Rasx3.Sha"), {h});
       },
       "Не удается вычислить числа записи файла " + file("012024/Rasx3.Sha") +
           ": накладная № 1 от 15.01.2024 — в ней отрицательное число там, где его не может быть, запись "
           "повреждена. Возврат не проведен."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto saved = n;
    const Cy kurs = core::g().TekKurs.Kurs;
    const std::string ini = readBytes(file("BazaDat.ini"));
    const std::string sod = readBytes(file("012024/Rasx5.Sod"));
    const std::string sha = readBytes(file("012024/Rasx3.Sha"));
    c.arrange();
    const auto before = db.snapshot();
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    dispatch::WozwProvod out;
    const auto r = dispatch::ZapWozw(lock, n, out);
    EXPECT_EQ(r.what, dispatch::WozwResult::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_NE(r.notice->text.find(c.text), std::string::npos) << r.notice->text;
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(r.notice->title, "Внимание!");
    EXPECT_FALSE(r.notice->beep);
    EXPECT_EQ(dataFiles(), dataOf(before));
    n = saved;
    core::g().TekKurs.Kurs = kurs;
    writeBytes(file("BazaDat.ini"), ini);
    writeBytes(file("012024/Rasx5.Sod"), sod);
    writeBytes(file("012024/Rasx3.Sha"), sha);
  }
}

// Maximised on the whole screen: the list fills the window and the note panel over it
// covers it, also after the window is made smaller or larger.
TEST_F(WozwTest, TheListAndTheNotePanelFillTheWindow) {
  notes("012024", {note(1, 4, 1, workDate())}, {});
  window([&](WozwKli& f, User&) {
    EXPECT_EQ(f.windowState(), ui::WindowState::Maximized);
    EXPECT_EQ(f.width(), ui::app().screenWidth());
    for (const ui::Twips w : {f.width(), ui::Twips{15000}, ui::Twips{30000}}) {
      if (w != f.width()) ui::input::resized(f, w, w * 3 / 4);
      const ui::Rect inner{0, 0, f.scaleWidth(), f.scaleHeight()};
      EXPECT_EQ(f.List1.rect(), inner) << w;
      EXPECT_EQ(f.panWozwKli.rect(), inner) << w;
      EXPECT_TRUE(f.panWozwKli.visible());
    }
  });
}

// The hub's operation 3 can be started once the return window is registered.
TEST(WozwHub, Operation3AvailableThroughTheRegistry) {
  core::ScopedOperWindows scoped;
  EXPECT_FALSE(core::operationAvailable(3));
  dispatch::registerOperWindows();
  EXPECT_TRUE(core::operationAvailable(3));
  EXPECT_NE(core::findOperWindow("WozwKli"), nullptr);
}

}  // namespace
}  // namespace dispatch_test
