#pragma once
// Shared set-up of the start-up window tests: a database folder and a program folder,
// the global state pointed at them, a cheap password hash, and users written directly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace formtest {

// A user record as the users window writes it; `legacyPassword` is stored the old
// way (scrambled in the record).
rec::Polzovatel user(std::int16_t kod, const std::string& name, const std::string& legacyPassword = {});
// A user whose password is stored as a hash.
rec::Polzovatel hashedUser(const std::string& folder, std::int16_t kod, const std::string& name,
                           const std::string& password);

class Fixture : public ::testing::Test {
 protected:
  Fixture();
  ~Fixture() override;

  // Baza.set of the program folder: its lines as stored, or nullopt when missing.
  std::vector<std::string> bazaSet() const;
  void writeBazaSet(const std::vector<std::string>& lines) const;
  std::vector<rec::Polzovatel> users() const { return db.get<rec::Polzovatel>("User2.dat"); }
  void putUsers(const std::vector<rec::Polzovatel>& u) const { db.put<rec::Polzovatel>("User2.dat", u); }
  std::vector<rec::BazaPath> entries() const;
  void putEntries(const std::vector<rec::BazaPath>& e) const;

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// The next input dialog gets `reply` typed and accepted (nullopt: cancelled).
void answerInput(ui::test::Harness& h, std::optional<std::string> reply);
// The next password dialog gets `password` typed twice and accepted (nullopt: cancelled).
void answerPassword(ui::test::Harness& h, std::optional<std::string> password);

rec::BazaPath entry(std::int16_t kod, const std::string& name, const std::string& path);

}  // namespace formtest
