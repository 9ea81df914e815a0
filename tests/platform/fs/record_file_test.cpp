#include "platform/fs/record_file.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/spread_read.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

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

TEST_F(RecordFileTest, CountIsTheFloorOfLengthBySize) {
  struct Case {
    std::size_t length, size;
    std::int64_t count;
  } cases[] = {
      {0, 56, 0},  {27, 56, 0},          {29, 56, 0},          {55, 56, 0},          {56, 56, 1},
      {3 * 56, 56, 3}, {3 * 56 + 20, 56, 3}, {3 * 56 + 28, 56, 3}, {3 * 56 + 55, 56, 3}, {5, 1, 5},
      {24, 12, 2}, {35, 12, 2},          {36, 12, 3},          {3, 4, 0},            {9, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes of " + std::to_string(c.size));
    put("f.dat", std::string(c.length, 'x'));
    const fs::RawRecordFile f(at("f.dat"), c.size);
    EXPECT_EQ(f.count(), c.count);
    EXPECT_EQ(f.readAll().size(), static_cast<std::size_t>(c.count) * c.size);
    // The next append lands right after the last whole record, over a torn tail.
    std::vector<std::uint8_t> rec(c.size, 0x5A);
    EXPECT_EQ(f.append(rec.data()), c.count + 1);
    EXPECT_EQ(get("f.dat").size(), std::max<std::size_t>(c.length, (c.count + 1) * c.size));
    EXPECT_EQ(get("f.dat").substr(c.count * c.size, c.size), std::string(c.size, '\x5A'));
  }
}

TEST_F(RecordFileTest, ReadingAMissingFileCreatesNothing) {
  const fs::RecordFile<Rec> f(at("Towar6.26"));
  EXPECT_FALSE(f.exists());
  EXPECT_EQ(f.count(), 0);
  EXPECT_EQ(f.length(), 0);
  EXPECT_EQ(f.read(3).a, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.read(1).raw), 8), std::string(8, '\0'));
  EXPECT_TRUE(f.readAll().empty());
  std::uint8_t raw[8];
  fs::RawRecordFile(at("Other.dat"), 8).read(1, raw);
  EXPECT_TRUE(fs::RawRecordFile(at("Other.dat"), 8).readAll().empty());
  EXPECT_FALSE(f.exists());
  EXPECT_EQ(entries(), 0u);
  // A missing folder is no missing file: the database cannot be reached.
  for (auto read : {+[](const std::string& p) { fs::RecordFile<Rec>(p).read(1); },
                    +[](const std::string& p) { fs::RecordFile<Rec>(p).readAll(); }}) {
    try {
      read(at("no/x.dat"));
      FAIL();
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 76);
    }
  }
  EXPECT_EQ(entries(), 0u);
}

// Read piece by piece, a file gives the records of the whole read, in order, whatever
// the pieces: records that do not divide the buffer, a record larger than it, a torn
// tail, a missing file.
TEST_F(RecordFileTest, ReadEachGivesTheRecordsOfTheWholeRead) {
  struct Case {
    std::size_t size, records, torn;
  } cases[] = {{8, 0, 0},       {8, 3, 5},     {8, 100000, 0}, {1000, 700, 999},
               {296, 32767, 100}, {300000, 3, 7}, {7, 1, 0}};
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records of " + std::to_string(c.size) + " + " + std::to_string(c.torn));
    std::string bytes(c.size * c.records + c.torn, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    put("f.dat", bytes);
    const fs::RawRecordFile f(at("f.dat"), c.size);
    std::string pieces;
    std::size_t sized = 99, calls = 0;
    f.readEach(
        [&](const std::uint8_t* r, std::size_t n) {
          EXPECT_GT(n, 0u);
          pieces.append(reinterpret_cast<const char*>(r), n * c.size);
          ++calls;
        },
        [&](std::size_t n) { sized = n; });
    EXPECT_EQ(sized, c.records);
    EXPECT_EQ(pieces, bytes.substr(0, c.size * c.records));
    const std::vector<std::uint8_t> whole = f.readAll();
    EXPECT_EQ(pieces, std::string(whole.begin(), whole.end()));
    if (c.size * c.records > (std::size_t{1} << 20)) {
      EXPECT_GT(calls, 1u);  // read in pieces indeed
    }
  }
  // Decoded records equal those read one by one.
  put("r.dat", std::string(8 * 40000, '\0'));
  const fs::RecordFile<Rec> r(at("r.dat"));
  for (std::int32_t i = 1; i <= 40000; i += 3999) r.write(i, withA(i));
  const std::vector<Rec> all = r.readAll();
  ASSERT_EQ(all.size(), 40000u);
  for (std::int32_t i = 1; i <= 40000; i += 3999) EXPECT_EQ(all[static_cast<std::size_t>(i - 1)].a, i);
  EXPECT_EQ(all[1].a, 0);
  // A missing file: no piece, zero records, nothing created; a missing folder throws.
  bool piece = false;
  std::size_t sized = 99;
  fs::RawRecordFile(at("none.dat"), 8).readEach([&](const std::uint8_t*, std::size_t) { piece = true; },
                                               [&](std::size_t n) { sized = n; });
  EXPECT_FALSE(piece);
  EXPECT_EQ(sized, 0u);
  EXPECT_FALSE(fs::RawRecordFile(at("none.dat"), 8).exists());
  try {
    fs::RawRecordFile(at("no/x.dat"), 8).readEach([](const std::uint8_t*, std::size_t) {});
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 76);
  }
}

// The wanted records and the file's count, read in one go: neighbours, far apart (gaps
// longer than the buffer between them), more than one call's worth of buffers, past the
// end, in a torn trailing record, a missing file. The same through the kernel's ring and
// without it: records a page or more apart each read on its own, closer ones together,
// more of them than the ring takes at once.
TEST_F(RecordFileTest, ReadPickedGivesTheWantedRecordsAndTheCount) {
  struct Case {
    const char* name;
    std::size_t size, records, torn;
    std::vector<std::int64_t> wanted;
    std::size_t within;  // how many of `wanted` the file holds
  };
  std::vector<std::int64_t> many;  // 700 records apart from each other: 1 400 buffers
  for (std::int64_t n = 1; n <= 1400; n += 2) many.push_back(n);
  std::vector<std::int64_t> spread;  // 600 records 8 000 bytes apart, the last with its neighbour
  for (std::int64_t n = 1; n <= 600000; n += 1000) spread.push_back(n);
  spread.push_back(599002);
  const Case cases[] = {
      {"one in the middle", 8, 10, 0, {5}, 1},
      {"first, neighbours and last", 8, 10, 0, {1, 4, 5, 6, 10}, 5},
      {"far apart", 145, 30000, 0, {2, 15000, 29999}, 3},
      {"many", 16, 1500, 0, many, 700},
      {"past the end left out", 8, 10, 0, {3, 10, 11, 400}, 2},
      {"a torn trailing record is none", 8, 10, 5, {10, 11}, 1},
      {"none wanted", 8, 10, 0, {}, 0},
      {"an empty file", 8, 0, 3, {1}, 0},
      {"a page apart and less", 100, 200, 0, {1, 41, 81, 82, 124, 200}, 6},
      {"more than the ring takes at once", 8, 600000, 0, spread, 601},
      {"the last past a torn end", 8, 599001, 7, spread, 600},
  };
  std::mt19937 gen(11);
  for (const bool ring : {true, false}) {
    fs::detail::useRing(ring);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ring ? ", the ring" : ", no ring"));
      std::string bytes(c.size * c.records + c.torn, '\0');
      for (char& b : bytes) b = static_cast<char>(gen());
      put("f.dat", bytes);
      const fs::RawRecordFile::Picked got = fs::RawRecordFile(at("f.dat"), c.size).readPicked(c.wanted);
      EXPECT_EQ(got.count, static_cast<std::int64_t>(c.records));
      std::string want;
      for (std::size_t i = 0; i < c.within; ++i) want += bytes.substr(static_cast<std::size_t>(c.wanted[i] - 1) * c.size, c.size);
      EXPECT_EQ(std::string(got.bytes.begin(), got.bytes.end()), want);
    }
  }
  fs::detail::useRing(true);
  // A missing file holds none and is not created; wanted numbers must be 1 or more and
  // ascending, each once.
  const fs::RawRecordFile none(at("none.dat"), 8);
  const fs::RawRecordFile::Picked empty = none.readPicked({1, 2});
  EXPECT_EQ(empty.count, 0);
  EXPECT_TRUE(empty.bytes.empty());
  EXPECT_FALSE(none.exists());
  put("f.dat", std::string(80, 'x'));
  const fs::RawRecordFile f(at("f.dat"), 8);
  try {
    f.readPicked({0, 2});
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 63);
  }
  EXPECT_THROW(f.readPicked({2, 2}), std::invalid_argument);
  EXPECT_THROW(f.readPicked({3, 2}), std::invalid_argument);
}

// The reads a test observes: every record read, by file, first record and count; a
// write is no read, a missing file reads nothing.
struct SeenRead {
  std::string path;
  std::size_t size;
  std::int64_t first, count;
  bool whole;
  bool operator==(const SeenRead&) const = default;
};
std::vector<SeenRead> seenReads;

TEST_F(RecordFileTest, AnObserverIsToldEveryRecordRead) {
  put("f.dat", std::string(8 * 3 + 5, 'x'));
  const fs::RecordFile<Rec> f(at("f.dat"));
  seenReads.clear();
  fs::setReadObserver([](const std::string& path, std::size_t size, std::int64_t first, std::int64_t count,
                         bool whole) { seenReads.push_back({path, size, first, count, whole}); });
  f.read(2);
  f.readAll();
  f.raw().readAll();
  f.write(1, withA(1));
  f.append(withA(2));
  fs::RecordFile<Rec>(at("none.dat")).readAll();
  f.raw().readPicked({1, 3, 5});  // the fifth is past the end
  fs::setReadObserver(nullptr);
  f.read(3);
  const std::string p = at("f.dat");
  EXPECT_EQ(seenReads, (std::vector<SeenRead>{{p, 8, 2, 1, false},
                                              {p, 8, 1, 3, true},
                                              {p, 8, 1, 3, true},
                                              {p, 8, 1, 1, false},
                                              {p, 8, 3, 1, false}}));
}

TEST_F(RecordFileTest, WritersCreateWhatTheyWrite) {
  struct Case {
    const char* name;
    void (*write)(const fs::RecordFile<Rec>&);
    std::size_t length;
  } cases[] = {
      {"write", [](const fs::RecordFile<Rec>& f) { f.write(2, withA(1)); }, 16},
      {"append", [](const fs::RecordFile<Rec>& f) { f.append(withA(1)); }, 8},
      {"rewrite", [](const fs::RecordFile<Rec>& f) { f.rewrite({withA(1), withA(2), withA(3)}); }, 24},
      {"create", [](const fs::RecordFile<Rec>& f) { f.create(); }, 0},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ".dat";
    const fs::RecordFile<Rec> f(at(name));
    c.write(f);
    EXPECT_TRUE(f.exists()) << c.name;
    EXPECT_EQ(get(name).size(), c.length) << c.name;
  }
}

// Runs `check` as a user that owns none of the test's files: in a child process under
// the unprivileged uid 65534 when the tests run as root (the superuser may write any
// file), in this process otherwise. The answer is what `check` returned.
int asOtherUser(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(RecordFileTest, AFileThatCanBeReadButNotWrittenReadsAsAnyOther) {
  put("Towar6.26", std::string("\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 16));
  ::chmod(at("Towar6.26").c_str(), 0444);
  ::chmod(dir.c_str(), 0755);
  const std::string path = at("Towar6.26");
  const int got = asOtherUser([&] {
    int fails = 0;
    const fs::RecordFile<Rec> f(path);
    try {
      if (f.count() != 2) fails |= 1;
      if (f.readAll().size() != 2 || f.read(2).a != 2) fails |= 2;
      f.create();  // there already: nothing to do, no write needed
    } catch (const base::VbError&) {
      fails |= 4;
    }
    try {
      f.write(1, withA(9));  // a save that cannot write says so
      fails |= 8;
    } catch (const base::VbError& e) {
      if (e.number() != 70) fails |= 16;
    }
    return fails;
  });
  EXPECT_EQ(got, 0);
  EXPECT_EQ(get("Towar6.26").size(), 16u);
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

// A code looked up in a file gives its record only when the file holds that number: no
// record for a number outside it (nor for a missing file, which stays missing), unlike
// read(), which reads past the end as zeros.
TEST_F(RecordFileTest, ReadIfHeldGivesOnlyTheRecordsTheFileHolds) {
  const fs::RecordFile<Rec> missing(at("none.dat"));
  EXPECT_FALSE(missing.readIfHeld(1));
  EXPECT_EQ(entries(), 0u);
  const fs::RecordFile<Rec> f(at("Kateg.26"));
  f.write(1, withA(11));
  f.write(2, withA(12));
  put("Kateg.26", get("Kateg.26") + "abc");  // a torn tail is no record
  struct Case {
    std::int64_t n;
    std::optional<std::int32_t> a;
  } cases[] = {{1, 11}, {2, 12}, {0, std::nullopt}, {-1, std::nullopt}, {3, std::nullopt},
               {std::numeric_limits<std::int64_t>::max(), std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<Rec> r = f.readIfHeld(c.n);
    ASSERT_EQ(r.has_value(), c.a.has_value()) << c.n;
    if (r) {
      EXPECT_EQ(r->a, *c.a) << c.n;
    }
  }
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
      const fs::RawRecordFile f(at("junk.dat"), size);
      const auto all = f.readAll();
      EXPECT_EQ(all.size(), static_cast<std::size_t>(f.count()) * size);
      EXPECT_EQ(f.count(), static_cast<std::int64_t>(bytes.size() / size));
      std::vector<std::uint8_t> one(size);
      for (std::int64_t n = 1; n <= f.count() + 1; ++n) f.read(n, one.data());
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

namespace {

// A record whose figure `a` may only be zero or more, with the check of the record codecs.
struct Checked {
  static constexpr std::size_t kSize = 4;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t a = 0;
  struct Figure {
    std::string_view name;
    bool negative;
  };
  static Checked decode(const std::uint8_t* b) {
    Checked r;
    std::memcpy(r.raw.data(), b, kSize);
    std::memcpy(&r.a, b, kSize);
    return r;
  }
  void encode(std::uint8_t* b) const { std::memcpy(b, &a, kSize); }
  std::optional<Figure> damagedFigure() const {
    if (a < 0) return Figure{"a", true};
    return std::nullopt;
  }
};

Checked checked(std::int32_t a) {
  Checked r;
  r.a = a;
  return r;
}

// Every way of writing refuses a record its check calls damaged before any byte is
// written (a rewrite leaves no temporary copy either), and writes one written back with
// the bytes it was read from as it is.
TEST_F(RecordFileTest, AWriteRefusesARecordItWouldStoreDamaged) {
  const fs::RecordFile<Checked> f(at("c.dat"));
  f.rewrite({checked(1), checked(2)});
  const std::string before = get("c.dat");
  const std::function<void()> ways[] = {
      [&] { f.write(2, checked(-1)); },
      [&] { f.append(checked(-1)); },
      [&] { f.rewrite({checked(3), checked(-1)}); },
  };
  for (std::size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(i);
    try {
      ways[i]();
      ADD_FAILURE() << "stored";
    } catch (const fs::DamagedWrite& e) {
      EXPECT_EQ(e.record(), i == 1 ? 3 : 2);
      EXPECT_EQ(e.figure(), "a");
      EXPECT_TRUE(e.negative());
      EXPECT_EQ(e.path(), at("c.dat"));
      EXPECT_EQ(e.number(), 6);
      EXPECT_EQ(e.text(), "Запись № " + std::to_string(e.record()) + " файла " + at("c.dat") +
                              " не записана: число «a» в ней было бы отрицательным там, где его не может быть, запись "
                              "была бы повреждена.");
    }
    EXPECT_EQ(get("c.dat"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
  }
  // Stored damaged by other means, it is written back as read.
  put("c.dat", before.substr(0, 4) + std::string("\xff\xff\xff\xff", 4));
  const std::string damaged = get("c.dat");
  f.rewrite(f.readAll());
  f.write(2, f.read(2));
  EXPECT_EQ(get("c.dat"), damaged);
  f.write(2, checked(7));
  EXPECT_EQ(f.read(2).a, 7);
}

}  // namespace
