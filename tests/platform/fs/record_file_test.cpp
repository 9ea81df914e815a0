#include "platform/fs/record_file.h"

#include <sys/stat.h>

#include <cstring>
#include <random>

#include "platform/base/error.h"
#include "temp_dir.h"

namespace {

using RecordFileTest = fs_test::TempDir;

// A small record of the shape the record codecs have.
struct Rec {
  static constexpr std::size_t kSize = 8;
  std::uint8_t raw[kSize] = {};
  std::int32_t a = 0;
  static Rec decode(const std::uint8_t* b) {
    Rec r;
    std::memcpy(r.raw, b, kSize);
    r.a = static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    return r;
  }
  void encode(std::uint8_t* b) const {
    std::memcpy(b, raw, kSize);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(a) >> (8 * i));
  }
};

Rec withA(std::int32_t a) {
  Rec r;
  r.a = a;
  return r;
}

TEST_F(RecordFileTest, CountRoundsAsTheCallerSays) {
  struct Case {
    std::size_t length;
    std::int64_t nearest, floor;
  } cases[] = {
      {0, 0, 0},          {3 * 56 + 40, 4, 3}, {3 * 56 + 20, 3, 3}, {3 * 56, 3, 3},
      {3 * 56 + 28, 4, 3}, {2 * 56 + 28, 2, 2}, {27, 0, 0},          {29, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    put("f.dat", std::string(c.length, 'x'));
    EXPECT_EQ(fs::RawRecordFile(at("f.dat"), 56, fs::Count::Nearest).count(), c.nearest);
    EXPECT_EQ(fs::RawRecordFile(at("f.dat"), 56, fs::Count::Floor).count(), c.floor);
  }
}

TEST_F(RecordFileTest, OpeningAMissingFileCreatesItEmpty) {
  const fs::RecordFile<Rec> f(at("New.dat"));
  EXPECT_FALSE(f.exists());
  EXPECT_EQ(f.count(), 0);
  EXPECT_EQ(f.read(3).a, 0);
  EXPECT_TRUE(f.exists());
  EXPECT_EQ(get("New.dat"), "");
  EXPECT_TRUE(fs::RecordFile<Rec>(at("Other.dat")).readAll().empty());
  EXPECT_EQ(entries(), 2u);
  // A missing folder is not created.
  try {
    fs::RecordFile<Rec>(at("no/x.dat")).read(1);
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 76);
  }
}

TEST_F(RecordFileTest, ReadsAndWritesPastTheEnd) {
  const fs::RecordFile<Rec> f(at("Font.dat"));
  f.write(22, withA(7));
  EXPECT_EQ(f.length(), 22 * 8);
  EXPECT_EQ(f.count(), 22);
  for (int n = 1; n <= 21; ++n) {
    const Rec r = f.read(n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.raw), 8), std::string(8, '\0')) << n;
  }
  EXPECT_EQ(f.read(22).a, 7);
  EXPECT_EQ(f.read(23).a, 0);
  EXPECT_EQ(f.read(1000000).a, 0);
  EXPECT_EQ(f.append(withA(9)), 23);
  EXPECT_EQ(f.read(23).a, 9);
  EXPECT_EQ(f.readAll().size(), 23u);
}

TEST_F(RecordFileTest, BadRecordNumbersAreRefused) {
  const fs::RecordFile<Rec> f(at("x.dat"));
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
    try {
      f.write(n, withA(1));
      FAIL() << n;
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 63);
    }
    EXPECT_THROW(f.read(n), base::VbError);
  }
  EXPECT_EQ(f.length(), 0);
}

TEST_F(RecordFileTest, ATornTrailingRecord) {
  // 2 whole records and 6 of 8 bytes: counted and padded by Nearest, dropped by Floor.
  put("t.dat", std::string("\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0\x03\0\0\0\xAA\xBB", 22));
  const auto nearest = fs::RecordFile<Rec>(at("t.dat"), fs::Count::Nearest).readAll();
  ASSERT_EQ(nearest.size(), 3u);
  EXPECT_EQ(nearest[2].a, 3);
  EXPECT_EQ(nearest[2].raw[5], 0xBB);
  EXPECT_EQ(nearest[2].raw[6], 0);
  EXPECT_EQ(fs::RecordFile<Rec>(at("t.dat"), fs::Count::Floor).readAll().size(), 2u);
  // Appending under Floor overwrites the torn bytes; under Nearest it follows them.
  EXPECT_EQ(fs::RecordFile<Rec>(at("t.dat"), fs::Count::Floor).append(withA(4)), 3);
  EXPECT_EQ(get("t.dat").size(), 24u);
  put("u.dat", std::string(22, '\x01'));
  EXPECT_EQ(fs::RecordFile<Rec>(at("u.dat"), fs::Count::Nearest).append(withA(4)), 4);
  EXPECT_EQ(get("u.dat").size(), 32u);
  EXPECT_EQ(get("u.dat").substr(22, 2), std::string(2, '\0'));
}

TEST_F(RecordFileTest, RewriteReplacesTheWholeFileAndLeavesNoTemporary) {
  const fs::RecordFile<Rec> f(at("Curs.dat"));
  for (int i = 1; i <= 5; ++i) f.append(withA(i));
  ::chmod(at("Curs.dat").c_str(), 0640);
  Rec keep = f.read(2);
  keep.raw[7] = 0x5A;  // an unknown byte survives the round trip
  f.rewrite({keep, f.read(4)});
  const auto all = f.readAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].a, 2);
  EXPECT_EQ(all[0].raw[7], 0x5A);
  EXPECT_EQ(all[1].a, 4);
  EXPECT_EQ(entries(), 1u);
  struct stat st {};
  ::stat(at("Curs.dat").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  f.rewrite({});
  EXPECT_EQ(f.length(), 0);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(RecordFileTest, ACaseVariantOfTheNameOpensTheSameFile) {
  fs::RecordFile<Rec>(at("Towar6.26")).append(withA(5));
  EXPECT_EQ(fs::RecordFile<Rec>(at("TOWAR6.26")).read(1).a, 5);
  fs::RecordFile<Rec>(at("towar6.26")).write(2, withA(6));
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(fs::RecordFile<Rec>(at("Towar6.26")).count(), 2);
}

TEST_F(RecordFileTest, FilesOfAnyLengthAndContentReadWithoutACrash) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 60; ++round) {
    std::string bytes(rng() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    put("junk.dat", bytes);
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{56}, std::size_t{523}}) {
      for (fs::Count rule : {fs::Count::Nearest, fs::Count::Floor}) {
        const fs::RawRecordFile f(at("junk.dat"), size, rule);
        const auto all = f.readAll();
        EXPECT_EQ(all.size(), static_cast<std::size_t>(f.count()) * size);
        std::vector<std::uint8_t> one(size);
        for (std::int64_t n = 1; n <= f.count() + 1; ++n) f.read(n, one.data());
      }
    }
  }
}

TEST_F(RecordFileTest, AFolderInPlaceOfTheFileIsAnError) {
  ::mkdir(at("d.dat").c_str(), 0777);
  try {
    fs::RecordFile<Rec>(at("d.dat")).readAll();
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 75);
  }
}

}  // namespace
