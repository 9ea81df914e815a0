// A write that fails inside a posting reaches its caller: the statistics helpers throw,
// the posting is undone whole, the caller shows its message and keeps what its window
// holds; a posting whose failure was passed over is not committed by release().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/stat.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using ui::test::textHas;

rec::NaklSod line(std::int32_t tow, double kol) {
  rec::NaklSod n;
  n.Tow = tow;
  n.Kol = money(kol);
  n.ZenPrix = money(2);
  return n;
}

const char kFailed[] = "Не удалось провести документ.";

// What a window holds while it posts.
struct Window {
  rec::Kontragent card;
  std::vector<rec::StatTow> chain;
};

// A supplier delivery as the note postings make it: the card re-read and its saldo
// raised, the lines recorded in the statistics. `passOver` makes the caller pass over a
// failed statistics step (the fault these postings had).
bool postDelivery(Window& w, const std::vector<rec::NaklSod>& lines, bool passOver) {
  core::PostingLock lock;
  if (!lock.take()) return false;
  rec::Kontragent card = w.card;
  try {
    const fs::RecordFile<rec::Kontragent> cards(core::dbFile("\\Post2.24"));
    rec::Kontragent stored = cards.read(card.Kod);
    stored.Saldo += money(10);
    cards.write(card.Kod, stored);
    card.Saldo = stored.Saldo;
    try {
      core::StatAddDoc(2, card, lines, core::g().PathPost);
    } catch (const base::VbError&) {
      if (!passOver) throw;
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    ui::msgBox(std::string(kFailed) + "\r" + e.what(), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  if (!lock.release()) {
    ui::msgBox(std::string(kFailed) + "\r" + lock.error(), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  w.card = card;
  return true;
}

// Removes the window's first statistics row under the lock.
bool deleteFirstRow(Window& w) {
  core::PostingLock lock;
  if (!lock.take()) return false;
  rec::Kontragent card = w.card;
  rec::StatTow row = w.chain.at(0);
  try {
    core::DelStat(card, 2, row);
  } catch (const base::VbError& e) {
    lock.abandon();
    ui::msgBox(std::string(kFailed) + "\r" + e.what(), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  if (!lock.release()) {
    ui::msgBox(std::string(kFailed) + "\r" + lock.error(), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  w.card = card;
  w.chain.erase(w.chain.begin());
  return true;
}

class PostingFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(45366);
    core::setSleepHook([](int) {});
    fixtures::Db::makeDir(db.path("Stat"));
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    std::vector<rec::Kontragent> cards(2);
    for (int i = 0; i < 2; ++i) cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
    cards[1].NazKr = "Поставщик";
    db.put<rec::Kontragent>("Post2.24", cards);
    w.card = cards[1];
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
  }

  // Runs `post` with the k-th write failing for k = 1, 2, … until it goes through;
  // every failed run shows the caller's message and leaves the files and the window as
  // they were. Returns the number of failed runs.
  template <class Post>
  int failEveryWrite(Post post) {
    int failedRuns = 0;
    for (long k = 1;; ++k) {
      if (k > 60) {
        ADD_FAILURE() << "the posting never went through";
        return failedRuns;
      }
      const auto before = db.snapshot();
      const Window kept = w;
      std::string told;
      h.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
        told = r.text;
        return ui::MsgResult::Ok;
      });
      fs::fault::failAt(k);
      const bool posted = post();
      fs::fault::reset();
      h.forgetScripts();
      if (posted) {
        EXPECT_TRUE(told.empty()) << "write " << k;
        return failedRuns;
      }
      ++failedRuns;
      EXPECT_EQ(told.rfind(kFailed, 0), 0u) << "write " << k << ": " << told;
      EXPECT_EQ(db.snapshot(), before) << "write " << k;
      EXPECT_EQ(w.card.StatHead, kept.card.StatHead) << "write " << k;
      EXPECT_EQ(w.card.Saldo, kept.card.Saldo) << "write " << k;
      EXPECT_EQ(w.chain.size(), kept.chain.size()) << "write " << k;
      EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    }
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
  Window w;
};

TEST_F(PostingFailure, AStatisticsWriteThatFailsUndoesThePostingAndTellsTheCaller) {
  // A first chain (card head written), then rows added to it, then a head row removed.
  EXPECT_GT(failEveryWrite([&] { return postDelivery(w, {line(5, 1), line(6, 2)}, false); }), 2);
  EXPECT_EQ(w.card.StatHead, 1);
  EXPECT_EQ(w.card.Saldo, money(10));
  EXPECT_GT(failEveryWrite([&] { return postDelivery(w, {line(6, 1), line(7, 1)}, false); }), 2);
  EXPECT_EQ(w.card.Saldo, money(20));
  core::ZagrStat(w.card, 2, w.chain);
  ASSERT_EQ(w.chain.size(), 3u);
  EXPECT_GT(failEveryWrite([&] { return deleteFirstRow(w); }), 2);
  const rec::Kontragent stored = db.get<rec::Kontragent>("Post2.24").at(1);
  EXPECT_EQ(stored.StatHead, 2);
  EXPECT_EQ(stored.Saldo, money(20));
  EXPECT_EQ(w.card.StatHead, 2);
  EXPECT_EQ(w.chain.size(), 2u);
}

TEST_F(PostingFailure, AFailurePassedOverIsNotCommitted) {
  EXPECT_GT(failEveryWrite([&] { return postDelivery(w, {line(5, 1), line(6, 2)}, true); }), 2);
  const rec::Kontragent stored = db.get<rec::Kontragent>("Post2.24").at(1);
  EXPECT_EQ(stored.Saldo, money(10));
  EXPECT_EQ(stored.StatHead, 1);
}

}  // namespace
