/*
 * Checks reading a whole file into a list of fixed-size records, for each state the path can be
 * in. Missing and empty files read as no records, a partial record at the end is ignored, and a
 * folder in the file's place throws Unreadable. Each case goes through both readList, which can
 * put empty elements in front, and appendList, which adds to rows the caller already has.
 */
#include "platform/fs/read_list.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using ReadListTest = fs_test::TempDir;

// The smallest record the templates accept here: a size, a decode and an encode. kSize must stay
// equal to the size of `a`, because both copies move that many bytes.
struct Rec {
  static constexpr std::size_t kSize = 4;
  std::int32_t a = 0;
  static Rec decode(const std::uint8_t* b) {
    Rec r;
    std::memcpy(&r.a, b, kSize);
    return r;
  }
  void encode(std::uint8_t* b) const { std::memcpy(b, &a, kSize); }
};

// Writes the integers in the machine's own byte order, which is also how Rec::decode reads them.
std::string bytesOf(std::initializer_list<std::int32_t> values) {
  std::string s;
  for (std::int32_t v : values) s.append(reinterpret_cast<const char*>(&v), sizeof v);
  return s;
}

std::vector<std::int32_t> valuesOf(const std::vector<Rec>& rows) {
  std::vector<std::int32_t> out;
  for (const Rec& r : rows) out.push_back(r.a);
  return out;
}

// The one whole-file read: what each state of the file on disk reads as, with and
// without empty lead elements, and that a read never creates the file.
TEST_F(ReadListTest, EachStateOfTheFileReadsByTheOnePolicy) {
  enum class State { Missing, MissingFolder, Empty, Whole, TornTail, FolderInItsPlace };
  struct Case {
    const char* what;
    State state;
    std::size_t lead;
    std::vector<std::int32_t> rows;  // expected, lead elements (0) included
    bool unreadable;
  } cases[] = {
      {"missing file", State::Missing, 0, {}, false},
      {"missing file, lead 1", State::Missing, 1, {0}, false},
      {"missing folder", State::MissingFolder, 0, {}, false},
      {"missing folder, lead 2", State::MissingFolder, 2, {0, 0}, false},
      {"empty file", State::Empty, 0, {}, false},
      {"whole records", State::Whole, 0, {7, 8, 9}, false},
      {"whole records, lead 1", State::Whole, 1, {0, 7, 8, 9}, false},
      {"torn tail dropped", State::TornTail, 0, {7, 8}, false},
      {"torn tail dropped, lead 1", State::TornTail, 1, {0, 7, 8}, false},
      {"folder in the place of the file", State::FolderInItsPlace, 0, {}, true},
      {"folder in the place of the file, lead 1", State::FolderInItsPlace, 1, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so a file or folder left by the previous one cannot
    // change its result.
    std::filesystem::remove_all(at("m"));
    std::filesystem::create_directory(at("m"));
    std::string path = at("m/list.dat");
    switch (c.state) {
      case State::Missing: break;
      case State::MissingFolder: path = at("nofolder/list.dat"); break;
      case State::Empty: put("m/list.dat", ""); break;
      case State::Whole: put("m/list.dat", bytesOf({7, 8, 9})); break;
      // Two records of 4 bytes plus 2 stray bytes make 10, and the 2 bytes are too few for a third
      // record.
      case State::TornTail: put("m/list.dat", bytesOf({7, 8}) + "\x01\x02"); break;
      case State::FolderInItsPlace: std::filesystem::create_directory(path); break;
    }
    if (c.unreadable) {
      try {
        fs::readList<Rec>(path, c.lead);
        ADD_FAILURE() << "read as a list";
      } catch (const fs::Unreadable& e) {
        EXPECT_EQ(e.path(), path);
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with this prefix.
        EXPECT_EQ(e.message().rfind("Не удается прочитать файл " + path + ": ", 0), 0u) << e.message();
        EXPECT_GT(e.message().size(), ("Не удается прочитать файл " + path + ": ").size()) << "no reason given";
        EXPECT_STREQ(e.what(), e.message().c_str());
      }
      // appendList leaves what the caller held as it was.
      std::vector<Rec> held(2);
      held[0].a = 1;
      held[1].a = 2;
      EXPECT_THROW(fs::appendList(path, held), fs::Unreadable);
      EXPECT_EQ(valuesOf(held), (std::vector<std::int32_t>{1, 2}));
      continue;
    }
    EXPECT_EQ(valuesOf(fs::readList<Rec>(path, c.lead)), c.rows);
    std::vector<Rec> held(1);
    held[0].a = 5;
    fs::appendList(path, held);
    std::vector<std::int32_t> appended{5};
    // appendList takes no lead, so the expected rows skip the lead elements. With lead 1 and rows
    // {0, 7, 8}, the list that held 5 becomes {5, 7, 8}; for a missing file it stays {5}.
    appended.insert(appended.end(), c.rows.begin() + static_cast<std::ptrdiff_t>(c.lead), c.rows.end());
    EXPECT_EQ(valuesOf(held), appended);
    if (c.state == State::Missing || c.state == State::MissingFolder) {
      EXPECT_FALSE(std::filesystem::exists(path)) << "the read made the file";
    }
    if (c.state == State::TornTail) {
      // All 10 bytes must still be there: the read ignores the tail but does not shorten the file.
      EXPECT_EQ(get("m/list.dat").size(), 10u) << "the torn tail was cut off the disk";
    }
  }
}

}  // namespace
