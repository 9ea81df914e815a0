#pragma once
// A database folder and a program folder in a temporary directory, the global state
// pointed at them on 15 January 2024, an instant posting-lock wait and the headless
// window system; builders of counterpart cards and discount steps, a second
// workstation that holds the posting lock, and a run as an unprivileged user.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/parties04.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace parties::test {

using fixtures::money;
using ui::test::textHas;
using ui::test::User;

// `s` repeated n times.
inline std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

inline rec::Kontragent card(std::int16_t kod, std::string naz, double dataOper = 0, double dataUdal = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.NazPoln = naz + " полное";
  k.DataOper = dataOper;
  k.DataUdal = dataUdal;
  return k;
}

inline rec::SkidPorog step(std::int16_t nom, double porog, float proc) {
  rec::SkidPorog s;
  s.Nom = nom;
  s.Porog = money(porog);
  s.Proc = proc;
  return s;
}

class PartiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    base::setDecimalSeparator('.');
    core::TestRazdel();
    core::setSleepHook([](int) {});
    core::g().TekKurs.Kurs = money(2);
    core::g().TekUser.Kod = 3;
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  void putKli(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Klient2.24", rows); }
  void putPost(const std::vector<rec::Kontragent>& rows) { db.put<rec::Kontragent>("\\Post2.24", rows); }
  std::vector<rec::Kontragent> kliFile() { return db.get<rec::Kontragent>("\\Klient2.24"); }
  std::vector<rec::Kontragent> postFile() { return db.get<rec::Kontragent>("\\Post2.24"); }

  // Another workstation holds the posting lock while the object lives; the busy
  // question that comes is answered by `answer` (Cancel by default).
  struct BusyDatabase {
    explicit BusyDatabase(PartiesTest& t) {
      if (holder.tryLock(t.db.path("basa.out")) != 0) ADD_FAILURE() << "the lock could not be taken";
      t.s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    }
    BusyDatabase(PartiesTest& t, std::function<void()> meanwhile) {
      if (holder.tryLock(t.db.path("basa.out")) != 0) ADD_FAILURE() << "the lock could not be taken";
      t.s.onMsgBox(textHas("База данных занята"), [this, meanwhile](const ui::MsgBoxRequest&) {
        meanwhile();
        holder.unlock();
        return ui::MsgResult::Retry;
      });
    }
    fs::ExclusiveLock holder;
  };

  // Runs `body` in a child process; as root the child first gives the whole temporary
  // tree to an unprivileged user and becomes that user, so that file permissions hold.
  // The child's checks are reported there; the test fails when any of them failed.
  void asUnprivileged(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        namespace sfs = std::filesystem;
        ok = ::chown(db.root().c_str(), kNobody, kNobody) == 0;
        for (const auto& e : sfs::recursive_directory_iterator(db.root()))
          ok = ok && ::lchown(e.path().c_str(), kNobody, kNobody) == 0;
        ok = ok && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
      }
      if (ok) {
        try {
          body();
        } catch (...) {
          ok = false;
        }
      }
      ok = ok && !::testing::Test::HasFailure();
      std::fflush(nullptr);
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged run failed (see its output)";
  }

  const double today = base::dateSerial(2024, 1, 15);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace parties::test
