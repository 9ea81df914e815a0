#pragma once
// A database folder and a program folder in a temporary directory, the global state
// pointed at them on 15 January 2024, an instant posting-lock wait, and the headless
// window system; builders of goods, categories and groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/goods03.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace goods::test {

using fixtures::money;
using ui::test::textHas;
using ui::test::User;

// `s` repeated n times.
inline std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    base::setDecimalSeparator(',');
    core::setSleepHook([](int) {});
    core::g().TekUser.TOper[1] = true;  // the right to revalue
    core::g().TekKurs.Kurs = money(2);
    core::g().FirmRekw[1].NazPodr = "  Магазин №1 ";
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  static rec::TowGrup grup(std::int16_t kod, std::string naz) {
    rec::TowGrup g;
    g.Kod = kod;
    g.Naz = std::move(naz);
    return g;
  }
  static rec::TowKat kat(std::int16_t kod, std::int16_t grupKod, std::string naz) {
    rec::TowKat k;
    k.Kod = kod;
    k.Grup = grupKod;
    k.Naz = std::move(naz);
    return k;
  }
  static rec::Towar tow(std::int32_t kod, std::int16_t katKod, std::string naz, double zenOtp = 0) {
    rec::Towar t;
    t.Kod = kod;
    t.Kat = katKod;
    t.EdIzm = 1;
    t.Naz = std::move(naz);
    t.ZenOtp = money(zenOtp);
    return t;
  }
  static rec::SprNaz unit(std::int16_t kod, std::string naz) {
    rec::SprNaz u;
    u.Kod = kod;
    u.Naz = std::move(naz);
    return u;
  }

  void putGrup(const std::vector<rec::TowGrup>& rows) { db.put<rec::TowGrup>("\\Grup.24", rows); }
  void putKat(const std::vector<rec::TowKat>& rows) { db.put<rec::TowKat>("\\Kateg.24", rows); }
  void putTow(const std::vector<rec::Towar>& rows) { db.put<rec::Towar>("\\Towar6.24", rows); }
  void putUnits(const std::vector<rec::SprNaz>& rows) { db.put<rec::SprNaz>("\\EdIzm.dat", rows); }
  std::vector<rec::TowGrup> grupFile() { return db.get<rec::TowGrup>("\\Grup.24"); }
  std::vector<rec::TowKat> katFile() { return db.get<rec::TowKat>("\\Kateg.24"); }
  std::vector<rec::Towar> towFile() { return db.get<rec::Towar>("\\Towar6.24"); }

  // The next input dialog gets `reply` typed and confirmed (".." cancels it).
  void answerWwod(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& u) {
      if (reply == "..") {
        u.click(f.Command2);
        return;
      }
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }

  // Another workstation holds the posting lock while the object lives; the busy
  // question that comes is answered Cancel.
  struct BusyDatabase {
    explicit BusyDatabase(CatalogueTest& t) {
      if (holder.tryLock(t.db.path("basa.out")) != 0) ADD_FAILURE() << "the lock could not be taken";
      t.s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    }
    fs::ExclusiveLock holder;
  };

  const double today = base::dateSerial(2024, 1, 15);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace goods::test
