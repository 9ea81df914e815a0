#pragma once
// An empty database of 5 March 2024 with four suppliers, the global state pointed at
// it, an instant posting-lock wait, the headless window system and the point as the
// decimal separator; posting and storing under a lock taken here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/globals.h"
#include "core/lock.h"
#include "core/lock_hook.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "receipt/post.h"
#include "receipt/priem_tow.h"
#include "receipt/wrem.h"
#include "tests/fixtures/db.h"
#include "tests/receipt/support.h"

namespace receipt_test {

using ui::test::textHas;
using ui::test::textIs;

// Another workstation's act, put in at the start of this workstation's next take of the
// posting lock (core::setTakeHook): as though the other had held the lock, written and
// given it back just before this one tries it. Set for the life of the object; each act
// runs once, at the first take after it is set.
class Meanwhile {
 public:
  Meanwhile() { core::setTakeHook(onTake); }
  ~Meanwhile() {
    core::setTakeHook(nullptr);
    act() = {};
  }
  Meanwhile(const Meanwhile&) = delete;
  Meanwhile& operator=(const Meanwhile&) = delete;
  void atNextTake(std::function<void()> a) { act() = std::move(a); }
  // Whether the act set last has run.
  bool done() const { return !act(); }

 private:
  static std::function<void()>& act() {
    static std::function<void()> a;
    return a;
  }
  static void onTake() {
    if (act()) std::exchange(act(), {})();
  }
};

class ReceiptTest : public ::testing::Test {
 public:
  void SetUp() override {
    makeEmptyDatabase(db.baza());
    put(db.baza(), "Post2.24", suppliers());
    connect(db.baza(), db.app());
    core::setSleepHook([](int) {});
    base::setDecimalSeparator('.');
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  // Back to the empty database with its four suppliers.
  void reset() {
    fixtures::Db::remove(db.baza());
    fixtures::Db::makeDir(db.baza());
    makeEmptyDatabase(db.baza());
    put(db.baza(), "Post2.24", suppliers());
    s.clearJournal();
  }

  const std::string& baza() const { return db.baza(); }
  std::string mes() const { return db.path(kMonth); }
  Picture pic() const { return picture(db.baza()); }

  // EndPriem under a lock taken here: whether it posted, and what it has to tell.
  receipt::EndPriemResult post(receipt::PriemNakl& n, const receipt::PriemParam& p = {}) {
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    return receipt::EndPriem(lock, n, p);
  }
  // Whether what a posting returned to tell holds `part`.
  static bool tells(const receipt::EndPriemResult& r, std::string_view part) {
    return r.notice && r.notice->text.find(part) != std::string::npos;
  }
  // EndPriemWrem under a lock taken here, with what it returned to tell.
  receipt::WremStoreOutcome storeOutcome(receipt::PriemNakl& n, const receipt::PriemParam& p = {}) {
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    receipt::WremStoreOutcome r = receipt::EndPriemWrem(lock, n, p);
    EXPECT_FALSE(lock.held());
    return r;
  }
  bool store(receipt::PriemNakl& n, const receipt::PriemParam& p = {}) {
    const receipt::WremStoreOutcome r = storeOutcome(n, p);
    EXPECT_EQ(static_cast<bool>(r), !r.notice);
    return static_cast<bool>(r);
  }
  // A note of supplier `post` dated `dataDok` with the lines given.
  static receipt::PriemNakl note(std::int16_t post, std::vector<receipt::PriemStr> lines, double dataDok = workDate()) {
    receipt::PriemNakl n;
    n.Post = post;
    n.DataDok = dataDok;
    n.Skl = 1;
    for (const receipt::PriemStr& l : lines) n.addLine(l);
    return n;
  }
  std::size_t messages() const { return s.journal().messages.size(); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
};

}  // namespace receipt_test
