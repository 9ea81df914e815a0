#pragma once
// A database folder in a temp dir with the global state pointed at it (5 March 2024),
// an instant posting-lock wait and the headless window system; order records built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/orders14.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace orders_test {

using fixtures::money;

inline rec::ZakSha header(std::int16_t nom, std::int16_t kontr, double sum, double opl = 0, std::int16_t flag = 1) {
  rec::ZakSha h;
  h.Nom = nom;
  h.Data = base::dateSerial(2024, 2, 20);
  h.Kontr = kontr;
  h.Sum = money(sum);
  h.Opl = money(opl);
  h.Flag = flag;
  return h;
}

inline rec::ZakSod line(std::int16_t nom, std::int16_t kontr, std::int32_t tow, double kol, double zen,
                        std::int16_t flag = 1) {
  rec::ZakSod l;
  l.NomZak = nom;
  l.Tow = tow;
  l.Kol = money(kol);
  l.Zen = money(zen);
  l.Flag = flag;
  l.Kontr = kontr;
  return l;
}

class OrdersTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 3, 5));
    core::setSleepHook([](int) {});
    base::setDecimalSeparator('.');
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }
  std::string bytes(const char* name) const { return fixtures::Db::readBytes(db.path(name)); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
};

}  // namespace orders_test
