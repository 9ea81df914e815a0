#pragma once
// The turnover sheet on a database folder in a temporary directory: working date
// 9 March 2004, the hub's month March 2004 unless a test changes it, the current rate
// 12.0, an administrator logged in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "core/globals.h"
#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "core/records/settings02.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/ui/headless/harness.h"
#include "reports/oborot_sheet.h"
#include "reports/otcet.h"
#include "tests/fixtures/db.h"

namespace reports::test {

using fixtures::money;

// A turnover row from (account, cell, amount): cell 0 opening, 1 debit, 2 credit.
inline rec::Oborot oborot(std::initializer_list<std::tuple<int, int, double>> cells) {
  rec::Oborot o;
  for (const auto& [schet, k, v] : cells) (*o.sch(static_cast<std::int16_t>(schet)))[static_cast<std::size_t>(k)] = money(v);
  return o;
}
inline rec::Kurs kurs(double date, double rate) {
  rec::Kurs k;
  k.Data = date;
  k.Kurs = money(rate);
  return k;
}
// Cell k (0 opening, 1 debit, 2 credit) of an account in a row.
inline rec::Cy cell(const rec::Oborot& o, int schet, int k) {
  return (*o.sch(static_cast<std::int16_t>(schet)))[static_cast<std::size_t>(k)];
}
inline double mar(int d) { return base::dateSerial(2004, 3, d); }

class OtcetTest : public ::testing::Test {
 protected:
  fixtures::Db db;
  ui::test::Harness h;
  ui::test::User& u = h.user();
  core::ParamProsm param;

  void SetUp() override {
    db.connect(mar(9));
    base::setDecimalSeparator('.');
    core::TestRazdel();
    core::setSleepHook([](int) {});
    core::Globals& g = core::g();
    g.UserKlass = 1;
    g.TekUser.Kod = 3;
    g.TekKurs.Kurs = money(12);
    // BazaDat.ini with the working day, as the start leaves it.
    setBazaDat(mar(9));
    fixtures::Db::makeDir(db.path("\\032004"));
    param.mes = 3;
    param.god = 2004;
    param.pravoBalans = param.pravoStat = param.pravoKas = param.pravoBank = true;
    otcetSlots().param = [this] { return param; };
  }
  void TearDown() override {
    ui::unload<FrmOtcet>();
    otcetSlots() = OtcetSlots{};
    setJournalOpener(nullptr);
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }
  void setBazaDat(double day) {
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(day)) + " "});
  }
  // Opens the window as the hub does and runs `script` while it is shown.
  void open(std::function<void(FrmOtcet&, ui::test::User&)> script) {
    h.onModal<FrmOtcet>(std::move(script));
    ui::form<FrmOtcet>().showModal();
    ui::unload<FrmOtcet>();
  }
  void putDwig(const std::string& month, const std::vector<rec::Oborot>& rows) {
    db.put<rec::Oborot>("\\" + month + "\\Dwig.dwg", rows);
  }
  std::vector<rec::Oborot> dwig(const std::string& month = "032004") const {
    return db.get<rec::Oborot>("\\" + month + "\\Dwig.dwg");
  }
  std::vector<rec::VurnOper> vurn(const std::string& month = "032004") const {
    return db.get<rec::VurnOper>("\\" + month + "\\Vurn.vur");
  }
};

}  // namespace reports::test
