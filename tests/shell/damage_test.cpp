// Damaged data files never crash the start-up, the login, the main window or the
// catalogue windows, and never make them write over a file that no user action wrote.
//
// One database is built per case: two firms, a rate, warehouses, units, groups,
// categories and goods of the year, a month in use, a user with a password, the list of
// databases. One of its files is then damaged in one of the usual ways and the program
// is started as its user starts it (the login, the main window, then the catalogue and
// the goods chooser), answering every question the safe way. Each case runs in a child
// process under an unprivileged account, so an unreadable file is unreadable and a crash
// of the case is seen as one.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/connect.h"
#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/passwords.h"
#include "core/forms/startup.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/records/settings02.h"
#include "core/shared.h"
#include "goods/sprtow.h"
#include "goods/wwodtow.h"
#include "goods/wybtowar.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/text_file.h"
#include "platform/ui/headless/harness.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/unprivileged.h"

namespace {

using fixtures::Db;
using fixtures::money;
using ui::test::User;

enum class Damage { CutToNothing, CutInARecord, RandomBytes, FolderInItsPlace, Deleted, Unreadable };
const Damage kDamages[] = {Damage::CutToNothing, Damage::CutInARecord, Damage::RandomBytes,
                           Damage::FolderInItsPlace, Damage::Deleted, Damage::Unreadable};

const char* damageName(Damage d) {
  switch (d) {
    case Damage::CutToNothing: return "cut to nothing";
    case Damage::CutInARecord: return "cut in a record";
    case Damage::RandomBytes: return "random bytes";
    case Damage::FolderInItsPlace: return "a folder in its place";
    case Damage::Deleted: return "deleted";
    case Damage::Unreadable: return "unreadable";
  }
  return "";
}

// Which start the file matters to.
enum class Start {
  SameMonth,     // a start in a month worked in already
  MonthOpening,  // the first start of the month (the earlier month's files are read)
  YearOpening,   // the first start of the year (last year's files are read)
  AfterACrash,   // the crash journal of the workstation is there
};

struct DataFile {
  const char* name;    // "app/…" in the program folder, "baza/…" in the database folder
  std::size_t record;  // record length; 0 for a text file
  Start start;
  // Files a start may write when this one was cut to nothing or deleted (the start
  // makes them anew).
  std::vector<const char*> remade;
  // The user is asked for a record of this file when it holds none that serves (the
  // rate): the record is added after the whole records there, which stay.
  bool userAdds = false;
};

void PrintTo(const DataFile& f, std::ostream* os) { *os << f.name; }

const DataFile kFiles[] = {
    {"app/Baza.set", 0, Start::SameMonth, {}},
    {"app/PathDire.dat", rec::BazaPath::kSize, Start::SameMonth, {}},
    {"app/CopyBaze.dat", rec::NastrCopy::kSize, Start::SameMonth, {}},
    {"app/Wrem.dat", rec::WremRezerv::kSize, Start::AfterACrash, {}},
    {"baza/BazaDat.ini", 0, Start::SameMonth, {}},
    {"baza/User2.dat", rec::Polzovatel::kSize, Start::SameMonth, {"baza/User2.pwd"}},  // a new administrator
    {"baza/User2.pwd", 0, Start::SameMonth, {}},
    {"baza/Rekw2.dat", rec::Rekvisit::kSize, Start::SameMonth, {}},
    {"baza/Curs.dat", rec::Kurs::kSize, Start::SameMonth, {}, true},
    {"baza/Otd.dat", rec::SprNaz::kSize, Start::SameMonth, {}},
    {"baza/EdIzm.dat", rec::SprNaz::kSize, Start::SameMonth, {}},
    {"baza/Grup.24", rec::TowGrup::kSize, Start::SameMonth, {}},
    {"baza/Kateg.24", rec::TowKat::kSize, Start::SameMonth, {}},
    {"baza/Towar6.24", rec::Towar::kSize, Start::SameMonth, {}},
    {"baza/Sklad4.dat", rec::Partija::kSize, Start::SameMonth, {}},
    {"baza/012024/Dwig.dwg", rec::Oborot::kSize, Start::SameMonth, {}},
    {"baza/122023/Dwig.dwg", rec::Oborot::kSize, Start::MonthOpening, {}},
    {"baza/Post2.24", rec::Kontragent::kSize, Start::MonthOpening, {}},
    {"baza/Klient2.24", rec::Kontragent::kSize, Start::MonthOpening, {}},
    {"baza/Towar6.23", rec::Towar::kSize, Start::YearOpening, {}},
    {"baza/Post2.23", rec::Kontragent::kSize, Start::YearOpening, {}},
    {"baza/ZakazKli.Sha", rec::ZakSha::kSize, Start::YearOpening, {}},
};

// Files every start writes (the chosen database, the working date, the day's opening,
// the month's stock copy) and the locks.
const std::set<std::string> kWrittenByAStart = {"app/Baza.set",          "app/Vantorel.lck", "baza/BazaDat.ini",
                                                "baza/012024/Dwig.dwg",  "baza/basa.out",    "baza/012024/Sklad4.dat",
                                                "baza/User2.lck"};

constexpr double kToday = 45306;  // 15 January 2024, the harness clock's day
const char kPassword[] = "пароль1";

rec::TowGrup grup(std::int16_t kod, const char* naz) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = naz;
  return g;
}
rec::TowKat kat(std::int16_t kod, std::int16_t grup, const char* naz) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grup;
  k.Naz = naz;
  return k;
}
rec::Towar tow(std::int32_t kod, std::int16_t kat, const char* naz, double zen) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.Naz = naz;
  t.EdIzm = 1;
  t.ZenOtp = money(zen);
  t.Price = true;
  return t;
}
rec::Kontragent card(std::int16_t kod, const char* naz, double saldo) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.Saldo = money(saldo);
  return k;
}
rec::SprNaz naz(std::int16_t kod, const char* n) {
  rec::SprNaz r;
  r.Kod = kod;
  r.Naz = n;
  return r;
}

// A database as a workstation leaves it after work on the day before (or, for the
// openings, at the end of December).
void buildDatabase(const Db& db, Start start) {
  fs::writeTextLines(db.appPath("Baza.set"), {db.baza()});
  rec::BazaPath entry;
  entry.Kod = 1;
  entry.Naz = "Магазин";
  entry.Path = db.baza();
  db.put<rec::BazaPath>("../app/PathDire.dat", {entry});
  rec::NastrCopy copy;
  copy.Avto = 0;
  copy.Papka = db.root() + "/Копия";
  rec::blankEmptyTexts(copy);
  db.put<rec::NastrCopy>("../app/CopyBaze.dat", {copy});

  rec::Polzovatel admin;
  admin.Kod = 1;
  core::setUserName(admin, core::kAdminName);
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) admin.prava(k) = true;
  core::storePassword(db.baza(), 1, kPassword, admin);
  db.put<rec::Polzovatel>("User2.dat", {admin});

  db.put<rec::Rekvisit>("Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
  rec::Kurs rate;
  rate.Data = kToday - 20;
  rate.Kurs = money(30);
  db.put<rec::Kurs>("Curs.dat", {rate});
  db.put<rec::SprNaz>("Otd.dat", {naz(1, "Центральный"), naz(2, "Второй")});
  db.put<rec::SprNaz>("EdIzm.dat", {naz(1, "шт"), naz(2, "кг")});
  const std::vector<rec::TowGrup> groups = {grup(1, "Напитки"), grup(2, "Бакалея")};
  const std::vector<rec::TowKat> cats = {kat(1, 1, "Вино"), kat(2, 2, "Крупа"), kat(3, 1, "*Старое")};
  const std::vector<rec::Towar> goods = {tow(1, 1, "Мускат", 12.5), tow(2, 2, "Рис", 3), tow(3, 1, "Херес", 20)};
  const std::vector<rec::Kontragent> suppliers = {card(1, "Поставщик", 150), card(2, "Завод", -40)};
  const std::vector<rec::Kontragent> clients = {card(1, "Клиент", 60)};
  std::vector<rec::Partija> stock(4);
  for (std::size_t i = 0; i < stock.size(); ++i) {
    stock[i].Kod = static_cast<std::int32_t>(i + 1);
    stock[i].Tow = static_cast<std::int32_t>(i % 3 + 1);
    stock[i].Ostatok = money(5);
    stock[i].Rezerv = money(2);
  }
  db.put<rec::Partija>("Sklad4.dat", stock);
  rec::ZakSha head;
  head.Nom = 17;
  db.put<rec::ZakSha>("ZakazKli.Sha", {head});

  rec::Oborot dec;
  dec.Sch41 = {money(100), money(50), money(20)};
  dec.Sch80 = {money(7), money(0), money(3)};
  std::vector<rec::Oborot> decRows(32);
  decRows[0] = dec;
  db.put<rec::Oborot>("122023/Dwig.dwg", decRows);
  db.put<rec::Partija>("122023/Sklad4.dat", stock);

  if (start == Start::YearOpening) {
    db.put<rec::TowGrup>("Grup.23", groups);
    db.put<rec::TowKat>("Kateg.23", cats);
    db.put<rec::Towar>("Towar6.23", goods);
    db.put<rec::Kontragent>("Post2.23", suppliers);
    db.put<rec::Kontragent>("Klient2.23", clients);
  } else {
    db.put<rec::TowGrup>("Grup.24", groups);
    db.put<rec::TowKat>("Kateg.24", cats);
    db.put<rec::Towar>("Towar6.24", goods);
    db.put<rec::Kontragent>("Post2.24", suppliers);
    db.put<rec::Kontragent>("Klient2.24", clients);
  }
  if (start == Start::SameMonth || start == Start::AfterACrash) {
    std::vector<rec::Oborot> jan(32);
    jan[0] = dec;
    db.put<rec::Oborot>("012024/Dwig.dwg", jan);
    db.put<rec::KrtOper>("012024/Post.Krt", std::vector<rec::KrtOper>(2));
    db.put<rec::KrtOper>("012024/Kli.Krt", std::vector<rec::KrtOper>(1));
    db.put<rec::Partija>("012024/Sklad4.dat", stock);
    Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(kToday - 1)) + " "});
  } else {
    Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(kToday - 17)) + " "});
  }
  if (start == Start::AfterACrash) {
    rec::WremRezerv a, b;
    a.Part = 2;
    a.Kol = money(1);
    b.Part = 3;
    b.Kol = money(2);
    db.put<rec::WremRezerv>("../app/Wrem.dat", {a, b});
    Db::writeBytes(db.appPath("WremBaza.set"), db.baza() + "\n");
  }
}

std::string fullPath(const Db& db, const std::string& name) { return db.root() + "/" + name; }

void damage(const Db& db, const DataFile& f, Damage d) {
  const std::string p = fullPath(db, f.name);
  const std::string bytes = Db::readBytes(p);
  switch (d) {
    case Damage::CutToNothing:
      Db::writeBytes(p, "");
      break;
    case Damage::CutInARecord: {
      std::size_t n = bytes.size() / 2;
      if (f.record != 0 && bytes.size() >= f.record) n = bytes.size() - f.record + f.record / 2;
      Db::writeBytes(p, bytes.substr(0, n));
      break;
    }
    case Damage::RandomBytes: {
      std::string noise(std::max<std::size_t>(bytes.size(), 64), '\0');
      std::uint32_t x = 0x9E3779B9u ^ static_cast<std::uint32_t>(std::hash<std::string>{}(f.name));
      for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 7);
      }
      Db::writeBytes(p, noise);
      break;
    }
    case Damage::FolderInItsPlace:
      Db::remove(p);
      Db::makeDir(p + "/inside");
      break;
    case Damage::Deleted:
      Db::remove(p);
      break;
    case Damage::Unreadable:
      break;  // made so in the child, which its permissions then hold
  }
}

mode_t modeOf(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The answer a careful user gives to any question: "Отмена" where there is one (the
// closing prompts, the busy database), "Нет" to a Yes/No question, otherwise OK.
ui::MsgResult carefulAnswer(const ui::MsgBoxRequest& r) {
  switch (r.buttons) {
    case ui::Buttons::OkCancel:
    case ui::Buttons::YesNoCancel:
    case ui::Buttons::RetryCancel:
      return ui::MsgResult::Cancel;
    case ui::Buttons::YesNo:
      return ui::MsgResult::No;
    case ui::Buttons::Ok:
      break;
  }
  return ui::MsgResult::Ok;
}

// Windows the run went through (to check that an undamaged database is gone through whole).
struct Reached {
  bool login = false, mainWindow = false, catalogue = false, card = false, chooser = false;
};
Reached gReached;

// The start of the program as its user goes through it, ending wherever the program ends.
void runTheProgram(ui::test::Harness& h) {
  gReached = {};
  for (int i = 0; i < 40; ++i) h.onMsgBox(ui::test::anyBox(), carefulAnswer);
  for (int i = 0; i < 12; ++i)
    h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
      u.type(f.Text1, "30");  // a rate
      u.click(f.Command1);
    });
  // The administrator's password when one is asked for, typed twice.
  for (int i = 0; i < 2; ++i)
    h.onModal<core::FrmParolWwod>([](core::FrmParolWwod& f, User& u) {
      u.type(f.Text1, kPassword);
      u.type(f.Text2, kPassword);
      u.click(f.Command1);
    });
  for (int i = 0; i < 4; ++i)
    h.onModal<core::BazaConnect>([](core::BazaConnect& f, User& u) { u.click(f.cmdCancel); });
  h.onModal<core::Parol>([](core::Parol& f, User& u) {
    gReached.login = true;
    if (f.Combo1.listCount() == 0) {
      u.click(f.Command3D2);
      return;
    }
    u.select(f.Combo1, 0);
    u.type(f.Text1, kPassword);
    u.key(f.Text1, ui::Key::Enter);
    if (f.isLoaded() && f.isShown()) u.click(f.Command3D2);
  });
  for (int i = 0; i < 2; ++i)
    h.onModal<shell::FrmRekvisit>([](shell::FrmRekvisit& f, User& u) { u.click(f.Command2); });

  core::Main([] { ui::form<shell::MDIForm1>().show(); });
  shell::MDIForm1& w = ui::form<shell::MDIForm1>();
  gReached.mainWindow = w.isLoaded();

  // The goods catalogue from the main window's menu: every group, every category, the
  // card of the first goods line.
  h.onModal<goods::SprTow>([&](goods::SprTow& f, User& u) {
    gReached.catalogue = true;
    for (int i = 0; i < f.cboGrup.listCount(); ++i) {
      u.select(f.cboGrup, i);
      for (int k = 0; k < f.cboKat.listCount(); ++k) u.select(f.cboKat, k);
    }
    if (f.Grid.rows() > 1 && !f.Grid.cell(1, 1).empty()) {
      h.onModal<goods::WwodTow>([](goods::WwodTow& c, User& cu) {
        gReached.card = true;
        cu.click(c.cmdOtkazNewTow);
      });
      u.gridDblClick(f.Grid, 1, 1);
    }
    if (f.isLoaded() && f.isShown()) u.closeBox(f);
  });
  h.onPopup("Товары");
  ui::test::User& u = h.user();
  u.click(w.cmdRekv);

  // The goods chooser: every group and category, then away.
  h.onModal<goods::WybTowar>([](goods::WybTowar& f, User& cu) {
    gReached.chooser = true;
    for (int i = 0; i < f.cboGrup.listCount(); ++i) cu.select(f.cboGrup, i);
    for (int k = 0; k < f.cboKat.listCount(); ++k) cu.select(f.cboKat, k);
    cu.click(f.cmdCancelIngr);
  });
  goods::ParamWybTow(0);
}

class DamagedFile : public ::testing::TestWithParam<DataFile> {
 protected:
  DamagedFile() {
    core::setPasswordCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    core::setSleepHook([](int) {});
    base::setDecimalSeparator(',');
  }
  ~DamagedFile() override {
    core::resetPasswordCost();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }
};

// The run itself, on a database without damage: every window is reached, nothing asked.
TEST_F(DamagedFile, AnUndamagedDatabaseIsGoneThroughWhole) {
  for (const Start start : {Start::SameMonth, Start::MonthOpening, Start::YearOpening, Start::AfterACrash}) {
    Db db;
    buildDatabase(db, start);
    core::ScopedGlobals globals;
    core::g().PathApp = db.app();
    ui::test::Harness h;
    runTheProgram(h);
    EXPECT_TRUE(gReached.login && gReached.mainWindow && gReached.catalogue && gReached.card && gReached.chooser);
    int unexpected = 0;
    for (const auto& m : h.journal().messages)
      unexpected += m.text.find("восстановлена") == std::string::npos ? 1 : 0;  // the crash recovery's report
    EXPECT_EQ(unexpected, 0) << (h.journal().messages.empty() ? "" : h.journal().messages.front().text);
    EXPECT_EQ(core::g().UserKlass, 1);
    h.forgetScripts();
    ui::discardAllForms();
  }
}

TEST_P(DamagedFile, NeverCrashesTheStartAndIsNeverWrittenOver) {
  const DataFile& file = GetParam();
  for (const Damage d : kDamages) {
    const std::string what = std::string(file.name) + ", " + damageName(d);
    SCOPED_TRACE(what);
    Db db;
    buildDatabase(db, file.start);
    damage(db, file, d);
    const std::string damaged = fullPath(db, file.name);
    const std::map<std::string, std::string> before = db.snapshot();

    fixtures::runUnprivileged(db.root(), [&] {
      if (d == Damage::Unreadable) {
        ASSERT_EQ(::chmod(damaged.c_str(), 0), 0);
      }
      core::ScopedGlobals globals;
      core::g().PathApp = db.app();
      ui::test::Harness h;
      try {
        runTheProgram(h);
      } catch (const ui::ProgramEnd&) {
        // the program ended (with its message) on the way
      }
      h.forgetScripts();
      ui::discardAllForms();
    });

    // Nothing that was there is written over, but what every start writes; a file cut
    // to nothing may be made anew.
    std::set<std::string> mayChange = kWrittenByAStart;
    if (d == Damage::CutToNothing) mayChange.insert(file.name);
    if (d == Damage::CutToNothing || d == Damage::Deleted) mayChange.insert(file.remade.begin(), file.remade.end());
    if (file.start == Start::AfterACrash) {  // the recovery gives back the reservations
      for (const char* n : {"app/Wrem.dat", "app/WremBaza.set", "baza/Sklad4.dat"}) mayChange.insert(n);
    }
    if (file.start == Start::MonthOpening || file.start == Start::YearOpening)
      mayChange.insert("baza/122023/Sklad4.dat");  // the closing stock of December
    if (file.start == Start::YearOpening) mayChange.insert("baza/ZakazKli.Sha");  // the order numbers start again
    const std::map<std::string, std::string> after = db.snapshot();
    for (const auto& [name, bytes] : before) {
      if (mayChange.count(name) || name.starts_with("baza/basa.jrn")) continue;
      if (file.start == Start::AfterACrash && name.starts_with("app/Wrem.dat/")) {
        // A reservation journal that cannot be trusted is set aside whole, never deleted.
        const std::string rest = name.substr(std::string("app/Wrem.dat").size());
        bool kept = false;
        for (const auto& [aside, b] : after) kept = kept || (aside.starts_with("app/Wrem/") && aside.ends_with(rest) && b == bytes);
        EXPECT_TRUE(kept) << name << " was neither kept nor set aside";
        continue;
      }
      const auto it = after.find(name);
      if (it == after.end()) {
        ADD_FAILURE() << name << " was removed";
        continue;
      }
      if (file.userAdds && name == file.name) {
        const std::size_t whole = bytes.size() / file.record * file.record;
        EXPECT_TRUE(it->second.compare(0, whole, bytes, 0, whole) == 0) << name << ": a whole record was written over";
        continue;
      }
      EXPECT_TRUE(it->second == bytes) << name << " was written over (" << bytes.size() << " bytes before, "
                                       << it->second.size() << " after)";
    }
    if (d == Damage::Unreadable && !mayChange.count(file.name)) {
      EXPECT_EQ(modeOf(damaged), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, DamagedFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<DataFile>& info) {
                           std::string n;
                           for (const char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
