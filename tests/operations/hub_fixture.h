#pragma once
// The operations hub on a database folder in a temporary directory, on 15 January 2024
// (BazaDat.ini holds that day), with three warehouses, an instant posting-lock wait and
// the headless window system; builders of counterpart cards and of users' rights.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace operations::test {

using fixtures::money;
using ui::test::textHas;
using ui::test::User;

inline rec::Kontragent card(std::int16_t kod, std::string naz, double saldo = 0, double dataUdal = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.NazPoln = naz;
  k.Saldo = money(saldo);
  k.DataUdal = dataUdal;
  return k;
}

// Rights given to the logged-in user.
using Rights = std::function<void(rec::Polzovatel&)>;
inline void allRights(rec::Polzovatel& u) {
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) u.prava(k) = true;
}

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    base::setDecimalSeparator('.');
    core::setSleepHook([](int) {});
    core::Globals& g = core::g();
    g.Sklady.resize(4);
    const char* names[] = {"", "Основной  ", "Магазин", "Заказы"};
    for (int i = 1; i <= 3; ++i) {
      g.Sklady[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i);
      g.Sklady[static_cast<std::size_t>(i)].Naz = names[i];
    }
    g.KolSklad = 3;
    g.TekUser.Kod = 2;
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  void putKli(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Klient2.24", rows); }
  void putPost(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Post2.24", rows); }

  // Opens the hub for a user with `rights`, as the main window does.
  XozOper& open(const Rights& rights = allRights) {
    rights(core::g().TekUser);
    XozOper& h = ui::form<XozOper>();
    h.show();
    return h;
  }

  // The rows of the list panel as shown.
  static std::vector<std::string> rows(const XozOper& h) {
    std::vector<std::string> out;
    for (int r = 0; r < h.cboPost.listCount(); ++r) out.push_back(h.cboPost.list(r));
    return out;
  }
  // The text of the selected row, "" when none.
  static std::string selected(const XozOper& h) { return h.cboPost.text(); }

  const double today = base::dateSerial(2024, 1, 15);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace operations::test
