#pragma once
// A database folder on 5 March 2024 (BazaDat.ini holds that day) with a month row of
// cash 1 000.00 and bank 5 000.00, client 1 and supplier 1, a rate of 30.5, an instant
// posting-lock wait and the headless window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "money/posting.h"
#include "money/window_common.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "core/records/money13.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace money::test {

using fixtures::money;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::User;

inline rec::Kontragent card(std::int16_t kod, std::string naz, double saldo = 0, double sumProd = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.NazPoln = naz;
  k.Adres = "г. Тверь, ул. Речная, 1";
  k.Saldo = money(saldo);
  k.SumProd = sumProd == 0 ? rec::Cy{} : money(sumProd);
  return k;
}

inline rec::RascSrok rasc(std::int16_t nom, std::int16_t kontr, double sum) {
  rec::RascSrok r;
  r.Nom = nom;
  r.Kontr = kontr;
  r.Data = base::dateSerial(2024, 3, 20);
  r.Sum = money(sum);
  return r;
}

// The money posting of `d` under a posting lock taken here.
inline PostResult postLocked(const MoneyDoc& d) {
  core::PostingLock lock;
  if (!lock.take()) {
    ADD_FAILURE() << "the posting lock was not taken";
    return {};
  }
  return MoneyPosting(lock, d);
}

// True when the posting told a notice whose text holds `part`.
inline bool told(const PostResult& r, const std::string& part) {
  return r.notice && r.notice->text.find(part) != std::string::npos;
}

class MoneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    fixtures::Db::makeDir(db.path("032024"));
    base::setDecimalSeparator('.');
    core::setSleepHook([](int) {});
    core::Globals& g = core::g();
    g.TekUser.Kod = 2;
    g.Razdel.clear();  // the separator is taken afresh from the workstation's settings
    g.TekKurs.Kurs = money(30.5);
    std::vector<rec::Oborot> rows(32);
    rows[0].Sch50[0] = money(1000);
    rows[0].Sch51[0] = money(5000);
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
    putKli({card(1, "Иванов И.И.", 2000), card(2, "Петров П.П.", 300)});
    putPost({card(1, "ООО Альфа", 500, 800), card(2, "ООО Бета", 100, 0)});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  void putKli(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Klient2.24", rows); }
  void putPost(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Post2.24", rows); }

  std::vector<rec::KasOrder> orders() const { return db.get<rec::KasOrder>("\\032024\\Ord.Dat"); }
  std::vector<rec::VurnOper> vurn() const { return db.get<rec::VurnOper>("\\032024\\Vurn.vur"); }
  std::vector<rec::Oborot> dwig() const { return db.get<rec::Oborot>("\\032024\\Dwig.dwg"); }
  rec::Kontragent kli(int kod) const { return db.get<rec::Kontragent>("\\Klient2.24").at(kod - 1); }
  rec::Kontragent post(int kod) const { return db.get<rec::Kontragent>("\\Post2.24").at(kod - 1); }

  // The lock taken and given back once, so that its file is part of every snapshot.
  void touchLock() {
    core::PostingLock l;
    ASSERT_TRUE(l.take());
    ASSERT_TRUE(l.release());
  }

  const double today = base::dateSerial(2024, 3, 5);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace money::test
