// The login's check of a password (core::checkPassword, as "Открыть" runs it): the hash of
// the user's password checked at the setting it states. /0: a hash at the former setting
// (64 MiB, two passes) with the program at that setting, as every login checked it before;
// /1: at the program's setting (19 MiB, two passes). The first login of a user whose hash is
// at the former setting checks it there and stores it again at the program's, under the
// posting lock: once per user.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "core/forms/passwords.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "tests/fixtures/db.h"

namespace {

constexpr char kPassword[] = "пароль-кладовщика";

// A database of one user whose password is hashed at the program's setting or at the
// former one (`former`).
struct OneUser {
  fixtures::Db db;
  rec::Polzovatel user;
  explicit OneUser(bool former) {
    core::g().PathBaza = db.baza();
    user.Kod = 1;
    core::setUserName(user, "Кладовщик");
    if (former) core::setPasswordCost(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    core::storePassword(db.baza(), 1, kPassword, user);
    core::resetPasswordCost();
    db.put<rec::Polzovatel>("User2.dat", {user});
    user = db.get<rec::Polzovatel>("User2.dat").at(0);
  }
};

void BM_LoginPasswordCheck(benchmark::State& state) {
  core::ScopedGlobals globals;
  const bool former = state.range(0) == 0;
  OneUser one(former);
  if (former) core::setPasswordCost(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
  for (auto _ : state) {
    rec::Polzovatel u = one.user;
    if (!core::checkPassword(one.db.baza(), 1, u, kPassword)) state.SkipWithError("the password was refused");
  }
  core::resetPasswordCost();
  state.SetLabel(former ? "the former setting, 64 MiB" : "the program's setting, 19 MiB");
}
BENCHMARK(BM_LoginPasswordCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FirstLoginAtTheFormerSetting(benchmark::State& state) {
  core::ScopedGlobals globals;
  OneUser one(true);
  const std::string passwords = fixtures::Db::readBytes(one.db.path("User2.pwd"));
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::Db::writeBytes(one.db.path("User2.pwd"), passwords);
    rec::Polzovatel u = one.user;
    state.ResumeTiming();
    if (!core::checkPassword(one.db.baza(), 1, u, kPassword)) state.SkipWithError("the password was refused");
  }
}
BENCHMARK(BM_FirstLoginAtTheFormerSetting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
