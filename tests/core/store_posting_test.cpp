// The stores of dictionaries and cards in the posting frame: a refusal comes back as the
// store's own answer with nothing written and nothing to tell, a failure with the notice
// naming what was not written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/store_posting.h"
#include "core/records/parties04.h"
#include "platform/base/date.h"
#include "platform/fs/fault.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using Kind = core::PostingOutcome::Kind;

enum class Answer { Stale, Full };

class StorePosting : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 3, 15));
    core::setSleepHook([](int) {});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    db.put<rec::Kontragent>("Post2.24", std::vector<rec::Kontragent>(2));
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
  }
  // Writes card 1 and then card 2.
  static void twoWrites() {
    const fs::RecordFile<rec::Kontragent> cards(core::dbFile("\\Post2.24"));
    for (std::int64_t k = 1; k <= 2; ++k) {
      rec::Kontragent c = cards.read(k);
      c.Kod = static_cast<std::int16_t>(k * 10);
      cards.write(k, c);
    }
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(StorePosting, RefusedStoredAndFailed) {
  struct Case {
    const char* name;
    std::optional<Answer> refusal;
    long failWrite;  // 0: none
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"refused", Answer::Full, 0, Kind::Refused},
      {"stored", std::nullopt, 0, Kind::Stored},
      {"a write fails", std::nullopt, 2, Kind::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Kontragent>("Post2.24", std::vector<rec::Kontragent>(2));
    const auto before = db.snapshot();
    std::optional<Answer> refused = Answer::Stale;  // left over from an earlier store
    if (c.failWrite) fs::fault::failAt(c.failWrite);
    const core::PostingOutcome out = core::runStore<Answer>(
        "Внимание!", [&] { return c.refusal; }, twoWrites, refused, core::saveFailureOf("карточку"));
    fs::fault::reset();
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(refused, c.refusal);
    if (c.kind == Kind::Stored) {
      EXPECT_FALSE(out.notice);
      EXPECT_EQ(db.get<rec::Kontragent>("Post2.24").at(1).Kod, 20);
      continue;
    }
    EXPECT_EQ(db.snapshot(), before);
    if (c.kind == Kind::Refused) {
      EXPECT_FALSE(out.notice);  // the caller tells it by its answer
    } else {
      ASSERT_TRUE(out.notice);
      EXPECT_EQ(out.notice->text.rfind("Не удалось записать карточку.\r", 0), 0u) << out.notice->text;
      EXPECT_EQ(out.notice->title, "Внимание!");
    }
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// A record the store's writes meet that cannot be reckoned with is no answer of its checks:
// the store fails, nothing written, told by the frame's notice naming the record.
TEST_F(StorePosting, ADamagedRecordTheWritesMeetFailsTheStoreNamingIt) {
  const auto before = db.snapshot();
  std::optional<Answer> refused;
  const std::string file = db.path("Post2.24");
  const core::PostingOutcome out = core::runStore<Answer>(
      "Внимание!", [] { return std::nullopt; },
      [&] {
        twoWrites();
        throw core::DamagedRecord(file, "поставщик (запись № 1)");
      },
      refused);
  EXPECT_EQ(out.kind, Kind::Failed);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(out.notice);
  EXPECT_EQ(out.notice->text, "Не удается вычислить числа записи файла " + file +
                                  ": поставщик (запись № 1) — они выходят за допустимые пределы, запись повреждена. "
                                  "Операция не проведена.");
  EXPECT_NE(out.reason.find(file), std::string::npos);
  EXPECT_EQ(db.snapshot(), before);
}

}  // namespace
