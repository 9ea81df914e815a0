// Every write of a record checks it as it will be stored with the check its readers make
// (core::damageOf): through each way of writing a record file (write, append, rewrite),
// every money figure of every record type at the top and the bottom of the money range,
// and at -5.00, is either stored and read back sound or refused with nothing written; a
// sound figure is stored; a record written back as it was read is written as it is,
// damaged or not.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "platform/fs/record_file.h"
#include "tests/core/records/all_records.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/records.h"

namespace {

template <class T>
class WriteCheck : public ::testing::Test {};
TYPED_TEST_SUITE(WriteCheck, rec::test::AllRecords);

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();

// A record of type T made in memory (its stored bytes blank, as a new record's are) whose
// figures are those of a sound record with `ticks` put into money figure `at` (every
// element of an array).
template <class T>
T withFigure(const rec::FieldInfo& at, std::int64_t ticks) {
  std::uint8_t b[T::kSize] = {};
  for (std::size_t off = at.offset; off + 8 <= at.offset + at.width; off += 8) rec::putI64(b + off, ticks);
  T r = T::decode(b);
  r.raw = {};
  return r;
}

enum class Way { Write, Append, Rewrite };

template <class T>
void store(const std::string& path, Way way, const T& r) {
  const fs::RecordFile<T> f(path);
  switch (way) {
    case Way::Write: f.write(2, r); break;
    case Way::Append: f.append(r); break;
    case Way::Rewrite: f.rewrite({T{}, r}); break;
  }
}

TYPED_TEST(WriteCheck, AFigureAtEitherEndOfTheRangeIsStoredSoundOrRefused) {
  using T = TypeParam;
  fixtures::TempDir dir;
  const std::string path = dir.path() + "/f.dat";
  int stored = 0, refused = 0;
  for (const rec::FieldInfo& field : rec::fieldTable<T>()) {
    if (field.kind != "cy") continue;
    for (const std::int64_t ticks : {kTop, kBottom, std::int64_t{-50000}, std::int64_t{10000}}) {
      const T r = withFigure<T>(field, ticks);
      for (const Way way : {Way::Write, Way::Append, Way::Rewrite}) {
        SCOPED_TRACE(std::string(field.name) + " " + std::to_string(ticks) + " way " +
                     std::to_string(static_cast<int>(way)));
        fixtures::putRecords<T>(path, {T{}});
        const std::string before = fixtures::Db::readBytes(path);
        try {
          store(path, way, r);
        } catch (const fs::DamagedWrite& e) {
          ++refused;
          // Refused only what its readers would call damaged, by the same figure.
          const std::optional<rec::WrongFigure> w = rec::wrongFigure(r);
          ASSERT_TRUE(w);
          EXPECT_EQ(e.figure(), w->name);
          EXPECT_EQ(e.negative(), w->negative);
          EXPECT_EQ(e.record(), 2);
          EXPECT_EQ(e.number(), 6);
          EXPECT_EQ(e.text(), "Запись № 2 файла " + path + " не записана: число «" + std::string(w->name) + "» в ней " +
                                  (w->negative ? "было бы отрицательным там, где его не может быть"
                                               : "вышло бы за допустимые пределы") +
                                  ", запись была бы повреждена.");
          EXPECT_EQ(fixtures::Db::readBytes(path), before);  // nothing written
          continue;
        }
        ++stored;
        const std::vector<T> back = fixtures::getRecords<T>(path);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_TRUE(core::reckons(back[1]));
        std::uint8_t b[T::kSize];
        r.encode(b);
        EXPECT_EQ(std::memcmp(back[1].raw.data(), b, T::kSize), 0);
        // A sound figure is always stored.
        if (ticks == 10000) {
          EXPECT_TRUE(core::reckons(r));
        }
      }
    }
  }
  if (stored + refused > 0) {
    EXPECT_GT(stored, 0);
  }
}

// A record written back with the bytes it was read from adds no damage: a whole-file
// rewrite carrying a damaged record untouched, or a record left as read, is written as it
// is; the same record changed elsewhere is refused.
TYPED_TEST(WriteCheck, ARecordWrittenBackAsReadIsWrittenAsItIs) {
  using T = TypeParam;
  fixtures::TempDir dir;
  const std::string path = dir.path() + "/f.dat";
  for (const rec::FieldInfo& field : rec::fieldTable<T>()) {
    if (field.kind != "cy") continue;
    for (const std::int64_t ticks : {kTop, kBottom, std::int64_t{-50000}}) {
      T damaged = withFigure<T>(field, ticks);
      if (core::reckons(damaged)) continue;
      SCOPED_TRACE(std::string(field.name) + " " + std::to_string(ticks));
      fixtures::putRecords<T>(path, {T{}, damaged});
      const std::string before = fixtures::Db::readBytes(path);
      const fs::RecordFile<T> f(path);
      f.rewrite(f.readAll());
      f.write(2, f.read(2));
      f.append(f.read(2));
      std::string want = before + before.substr(T::kSize);
      EXPECT_EQ(fixtures::Db::readBytes(path), want);
      // Made anew with the same figures, it is refused.
      damaged.raw = {};
      EXPECT_THROW(f.write(2, damaged), fs::DamagedWrite);
      EXPECT_EQ(fixtures::Db::readBytes(path), want);
    }
  }
}

}  // namespace
