#pragma once
// A database folder and a program folder in a temporary directory, the global state
// pointed at them on 15 January 2024 (the harness clock's day), and the headless
// window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/settings02.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "shell/backup.h"
#include "shell/rekvisit.h"
#include "tests/fixtures/db.h"

namespace shell::test {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    base::setDecimalSeparator(',');
  }
  void TearDown() override {
    fs::fault::reset();
    shell::setBackupPlaces({});
    shell::setDiskFreeHook({});
    base::resetDecimalSeparator();
  }

  // A database that has been started before: both firms, one rate.
  void startedBefore(double rate = 30) {
    db.put<rec::Rekvisit>("\\Rekw2.dat", {defaultRekvisit(1), defaultRekvisit(2)});
    rec::Kurs k;
    k.Data = today;
    k.Kurs = fixtures::money(rate);
    db.put<rec::Kurs>("\\Curs.dat", {k});
  }

  static rec::Kurs kurs(double date, double rate) {
    rec::Kurs k;
    k.Data = date;
    k.Kurs = fixtures::money(rate);
    return k;
  }

  const double today = base::dateSerial(2024, 1, 15);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  ui::test::User& u = s.user();
};

}  // namespace shell::test
