#pragma once
// Shared set-up of the chooser, short card and suppliers tests: a database of the
// year 2024 with goods, groups and categories written directly, the headless driver,
// a comma workstation, and an instant lock pace.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace choosertest {

rec::TowGrup grup(std::int16_t kod, const std::string& naz);
rec::TowKat kat(std::int16_t kod, std::int16_t grup, const std::string& naz);
rec::Towar tow(std::int32_t kod, std::int16_t kat, const std::string& naz, double zenOtp = 0);

class Fixture : public ::testing::Test {
 protected:
  Fixture();
  ~Fixture() override;

  void putGrup(const std::vector<rec::TowGrup>& r) const { db.put("Grup.24", r); }
  void putKat(const std::vector<rec::TowKat>& r) const { db.put("Kateg.24", r); }
  void putTow(const std::vector<rec::Towar>& r) const { db.put("Towar6.24", r); }
  std::vector<rec::Towar> goods() const { return db.get<rec::Towar>("Towar6.24"); }
  std::vector<rec::SprNaz> units() const { return db.get<rec::SprNaz>("EdIzm.dat"); }

  // Two groups and three categories (one deleted):
  //   group 1 "Напитки": category 1 "Вино", category 3 "*Старое";
  //   group 2 "Бакалея": category 2 "Крупа".
  void putCatalogue() const;

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// The lines of a list control, in order.
std::vector<std::string> lines(const ui::ListLike& list);
// The line an item shows in the chooser: name part in 46 characters, price in 12.
std::string line(const std::string& katAndName, const std::string& price);

}  // namespace choosertest
