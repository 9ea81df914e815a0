#pragma once
// An empty database of 5 March 2024 with four suppliers, the global state pointed at
// it, an instant posting-lock wait, the headless window system and the point as the
// decimal separator; posting and storing under a lock taken here.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/globals.h"
#include "core/lock.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "receipt/post.h"
#include "receipt/priem_tow.h"
#include "receipt/wrem.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/receipt/support.h"

namespace receipt_test {

using ui::test::textHas;
using ui::test::textIs;

using fixtures::Meanwhile;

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
