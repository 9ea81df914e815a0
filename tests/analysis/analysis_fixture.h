#pragma once
// The analysis hub on a database folder in a temporary directory, on 15 March 2005
// (BazaDat.ini holds that day), with two warehouses and the headless window system;
// builders of the records the hub and its windows read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace analysis::test {

using fixtures::money;
using ui::test::User;

inline rec::Kontragent card(std::int16_t kod, std::string naz, double nacenWal = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.NazPoln = naz;
  k.NacenWal = money(nacenWal);
  return k;
}
inline rec::TowGrup grup(std::int16_t kod, std::string naz, double nacenWal = 0) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = std::move(naz);
  g.NacenWal = money(nacenWal);
  return g;
}
inline rec::TowKat kat(std::int16_t kod, std::int16_t grp, std::string naz, double nacenWal = 0) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grp;
  k.Naz = std::move(naz);
  k.NacenWal = money(nacenWal);
  return k;
}
inline rec::Towar towar(std::int32_t kod, std::int16_t kt, std::string naz, std::int16_t limit = 0, double zenOtp = 0,
                        double nacenWal = 0) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kt;
  t.Naz = std::move(naz);
  t.Limit = limit;
  t.ZenOtp = money(zenOtp);
  t.NacenWal = money(nacenWal);
  return t;
}
inline rec::Partija batch(std::int16_t kod, std::int32_t tow, std::int16_t skl, double ostatok, double rezerv = 0) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = tow;
  p.Skl = skl;
  p.Ostatok = money(ostatok);
  p.Rezerv = money(rezerv);
  return p;
}

// Rights given to the logged-in user.
using Rights = std::function<void(rec::Polzovatel&)>;
inline void allRights(rec::Polzovatel& u) {
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) u.prava(k) = true;
}

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override { connect(base::dateSerial(2005, 3, 15)); }
  void TearDown() override { base::resetDecimalSeparator(); }

  void connect(double date) {
    today = date;
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    base::setDecimalSeparator('.');
    core::Globals& g = core::g();
    g.Sklady.resize(3);
    const char* names[] = {"", "Основной  ", "Магазин"};
    for (int i = 1; i <= 2; ++i) {
      g.Sklady[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i);
      g.Sklady[static_cast<std::size_t>(i)].Naz = names[i];
    }
    g.KolSklad = 2;
    g.TekUser = {};
    g.TekUser.Kod = 2;
  }

  // Opens the hub for a user with `rights`, as the main window does.
  Prosm4& open(const Rights& rights = allRights) {
    core::g().TekUser = {};
    rights(core::g().TekUser);
    Prosm4& h = ui::form<Prosm4>();
    h.show();
    return h;
  }

  static std::vector<std::string> items(const ui::ListLike& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }

  // Damages the first batch of the stock with remainder `ostatok` and the goods card «Рис»
  // (record 2) by `damageRice`, and expects the two warnings naming them as negative,
  // each with `effect` after it.
  void damageBatchAndRice(double ostatok, const std::function<void(rec::Towar&)>& damageRice,
                          const std::string& effect) {
    std::vector<rec::Partija> batches = db.get<rec::Partija>("\\Sklad4.dat");
    batches[0].Ostatok = money(ostatok);
    db.put<rec::Partija>("\\Sklad4.dat", batches);
    std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.05");
    damageRice(goods[1]);
    db.put<rec::Towar>("\\Towar6.05", goods);
    const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. " + effect;
    s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::skladFile() + ": партия 1" +
                                negative) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::g().PathTowar +
                                ": товар «Рис» (запись № 2)" + negative),
               ui::MsgResult::Ok);
  }

  // Every file of the database folder with its bytes (the program folder holds the
  // workstation's own settings, which the previews keep).
  std::map<std::string, std::string> bazaFiles() const {
    std::map<std::string, std::string> out;
    for (auto& [name, bytes] : db.snapshot())
      if (name.rfind("baza", 0) == 0) out.emplace(name, bytes);
    return out;
  }

  double today = 0;
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
  ScopedReportWindows windows;
};

}  // namespace analysis::test
