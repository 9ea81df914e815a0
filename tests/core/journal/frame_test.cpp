// The posting frame inside one program: what a posting sees, what the disk holds, and
// how failures end.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/journal.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/journal_format.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/spread_read.h"
#include "platform/fs/text_file.h"
#include "posting.h"
#include "tests/fixtures/worker_wait.h"
#include "support.h"

namespace journal_test {
namespace {

const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

using PostingFrame = Folders;

TEST_F(PostingFrame, RecordsWaitForTheCommitAndThePostingReadsThemMeanwhile) {
  put("a.dat", record('0') + record('1'));
  const fs::RawRecordFile a(at("a.dat"), kRec);
  core::PostingFrame frame;
  frame.begin(db);
  a.write(2, bytes(record('X')));
  EXPECT_EQ(a.append(bytes(record('Y'))), 3);
  a.write(5, bytes(record('Z')));  // leaves record 4 as zeros

  EXPECT_EQ(get("a.dat"), record('0') + record('1'));  // nothing on disk yet
  std::uint8_t got[kRec];
  a.read(2, got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), kRec), record('X'));
  a.read(9, got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), kRec), std::string(kRec, '\0'));
  const std::string expected = record('0') + record('X') + record('Y') + std::string(kRec, '\0') + record('Z');
  EXPECT_EQ(a.count(), 5);
  EXPECT_EQ(fs::fileLength(at("a.dat")), 80);
  const auto all = a.readAll();
  EXPECT_EQ(std::string(all.begin(), all.end()), expected);
  EXPECT_EQ(fs::readFile(at("a.dat")), expected);

  frame.commit();
  EXPECT_EQ(get("a.dat"), expected);
  EXPECT_FALSE(has("basa.jrn"));
  EXPECT_FALSE(frame.active());
}

// A record file made during the posting leaves the records held for the others held: a
// posting given up (or ended before its commit) has written none of them, and another
// workstation reading meanwhile sees none.
TEST_F(PostingFrame, ARecordFileMadeMeanwhileLeavesTheHeldRecordsUnwritten) {
  put("a.dat", record('0'));
  const fs::RawRecordFile a(at("a.dat"), kRec), n(at("n.dat"), kRec);
  core::PostingFrame frame;
  frame.begin(db);
  a.write(1, bytes(record('X')));
  n.write(1, bytes(record('N')));
  EXPECT_TRUE(has("n.dat"));
  EXPECT_EQ(get("a.dat"), record('0'));
  frame.rollback();
  EXPECT_EQ(get("a.dat"), record('0'));
  EXPECT_FALSE(has("n.dat"));
  EXPECT_FALSE(has("basa.jrn"));
}

TEST_F(PostingFrame, RollbackAndTheDestructorUndoEveryKindOfChange) {
  makeDatabase(db);
  const auto before = picture(db);
  {
    core::PostingFrame frame;
    frame.begin(db);
    post(db, prog);
    frame.rollback();
    EXPECT_FALSE(frame.active());
  }
  EXPECT_EQ(picture(db), before);
  {
    core::PostingFrame frame;
    frame.begin(db);
    post(db, prog);
  }
  EXPECT_EQ(picture(db), before);
  // Wrem.dat in the program folder is not the database's: its rows stay.
  EXPECT_EQ(std::filesystem::file_size(prog + "/Wrem.dat"), 24u);
}

TEST_F(PostingFrame, AFailureThatTheCallerPassesOverStillRollsBackAtTheCommit) {
  put("a.dat", record('0'));
  const fs::RawRecordFile a(at("a.dat"), kRec);
  core::PostingFrame frame;
  frame.begin(db);
  a.write(1, bytes(record('X')));
  fs::fault::failAt(1);
  EXPECT_THROW(fs::writeFileAtomic(at("b.txt"), "b"), base::VbError);
  EXPECT_TRUE(frame.failed());
  EXPECT_THROW(a.write(1, bytes(record('Y'))), base::VbError);  // later writes are refused
  EXPECT_THROW(frame.commit(), base::VbError);
  EXPECT_EQ(get("a.dat"), record('0'));
  EXPECT_FALSE(has("b.txt"));
  EXPECT_FALSE(has("basa.jrn"));
}

TEST_F(PostingFrame, RemovingAFileThatIsNotThereIsNoFailure) {
  put("a.dat", record('0'));
  core::PostingFrame frame;
  frame.begin(db);
  fs::RawRecordFile(at("a.dat"), kRec).write(1, bytes(record('X')));
  EXPECT_THROW(fs::removeFile(at("PrixTemp.h7")), base::VbError);
  EXPECT_THROW(fs::renameOver(at("none"), at("a.dat")), base::VbError);
  EXPECT_FALSE(frame.failed());
  frame.commit();
  EXPECT_EQ(get("a.dat"), record('X'));
}

TEST_F(PostingFrame, OneImagePerRangeAndOneFsyncedAppendForAllRecords) {
  put("a.dat", record('0') + record('1'));
  put("b.dat", record('2'));
  put("c.dat", "c");
  const fs::RawRecordFile a(at("a.dat"), kRec), b(at("b.dat"), kRec);
  core::PostingFrame frame;
  frame.begin(db);
  a.write(1, bytes(record('X')));
  a.write(1, bytes(record('Y')));
  a.write(3, bytes(record('Z')));  // an append: the old length covers it
  b.write(1, bytes(record('W')));
  EXPECT_FALSE(has("basa.jrn"));
  fs::removeFile(at("c.dat"));  // a file operation writes what is held first
  const auto parsed = fs::journal::parse(get("basa.jrn"));
  ASSERT_EQ(parsed.entries.size(), 5u);
  using K = fs::journal::Kind;
  const struct {
    K kind;
    const char* path;
    std::int64_t value;
    std::string bytes;
  } want[] = {{K::Length, "a.dat", 32, ""}, {K::Image, "a.dat", 0, record('0')}, {K::Length, "b.dat", 16, ""},
              {K::Image, "b.dat", 0, record('2')}, {K::Kept, "c.dat", 0, ""}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed.entries[i].kind, want[i].kind);
    EXPECT_EQ(parsed.entries[i].path, want[i].path);
    EXPECT_EQ(parsed.entries[i].value, want[i].value);
    EXPECT_EQ(parsed.entries[i].bytes, want[i].bytes);
  }
  EXPECT_EQ(parsed.entries[4].kept, "basa.jrn.1");
  EXPECT_EQ(get("a.dat"), record('Y') + record('1') + record('Z'));
  frame.commit();
  EXPECT_FALSE(has("basa.jrn.1"));
  EXPECT_FALSE(has("c.dat"));
}

// A before-image is what the range held when the posting began, whatever the posting
// read of the file meanwhile: records it holds unwritten (read as it holds them), records
// read again after it wrote them, a file replaced after it was read. Each posting is made
// to write what it holds (a file removed), and undone: the file is as it was.
TEST_F(PostingFrame, BeforeImagesAreWhatTheFileHeldWhateverThePostingRead) {
  const std::string old = record('0') + record('1') + record('2') + record('3');
  const fs::RawRecordFile a(at("a.dat"), kRec);
  const auto picked = [&](const std::vector<std::int64_t>& wanted) {
    const auto got = a.readPicked(wanted);
    return std::string(got.bytes.begin(), got.bytes.end());
  };
  const auto flush = [&](const char* name) {
    put(name, "x");
    fs::removeFile(at(name));
  };
  using K = fs::journal::Kind;
  const struct Case {
    const char* name;
    std::function<void()> posting;
    std::string written;  // a.dat after the posting wrote it
    std::vector<std::pair<std::int64_t, std::string>> images;  // of a.dat, in the journal
  } cases[] = {
      {"records held, read, written",
       [&] {
         a.write(1, bytes(record('X')));
         EXPECT_EQ(picked({1, 2}), record('X') + record('1'));
         a.write(2, bytes(record('Y')));
         flush("c.dat");
       },
       record('X') + record('Y') + record('2') + record('3'),
       {{0, record('0') + record('1')}}},
      {"read, written, read again, written",
       [&] {
         EXPECT_EQ(picked({1, 3}), record('0') + record('2'));
         a.write(1, bytes(record('X')));
         flush("c.dat");
         EXPECT_EQ(picked({1, 3}), record('X') + record('2'));
         a.write(1, bytes(record('Z')));
         a.write(3, bytes(record('W')));
         flush("d.dat");
       },
       record('Z') + record('1') + record('W') + record('3'),
       {{0, record('0')}, {32, record('2')}}},
      {"read, then replaced and written",
       [&] {
         EXPECT_EQ(picked({2}), record('1'));
         a.rewrite(std::vector<std::uint8_t>(4 * kRec, 'R'));
         a.write(2, bytes(record('X')));
         flush("c.dat");
       },
       record('R') + record('X') + record('R') + record('R'),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("a.dat", old);
    core::PostingFrame frame;
    frame.begin(db);
    c.posting();
    EXPECT_EQ(get("a.dat"), c.written);
    std::vector<std::pair<std::int64_t, std::string>> images;
    for (const fs::journal::Entry& e : fs::journal::parse(get("basa.jrn")).entries)
      if (e.kind == K::Image && e.path == "a.dat") images.emplace_back(e.value, e.bytes);
    EXPECT_EQ(images, c.images);
    frame.rollback();
    EXPECT_EQ(get("a.dat"), old);
  }
}

// A posting of several files is made durable in one pass: the journal once, each file
// once, each folder once (and the folder again for the journal's removal), never a
// round of flushes per file. The posting sees its replacements meanwhile; the disk holds
// none of them before the commit.
// Records written without being read first have their before-images read from the disk
// when the posting writes them, all of a file in one go (through the kernel's ring and
// without it): neighbours as one image, records a page or more apart and closer ones
// each with its own, none past the old end. Undone, the file is as it was.
TEST_F(PostingFrame, BeforeImagesOfRecordsNotReadAreReadFromTheDisk) {
  std::string old;
  for (int i = 0; i < 1000; ++i) old += record(static_cast<char>('!' + i % 90));
  const auto held = [&](std::int64_t n) { return old.substr(static_cast<std::size_t>(n - 1) * kRec, kRec); };
  using K = fs::journal::Kind;
  for (const bool ring : {true, false}) {
    SCOPED_TRACE(ring ? "the ring" : "no ring");
    fs::detail::useRing(ring);
    put("a.dat", old);
    const fs::RawRecordFile a(at("a.dat"), kRec);
    core::PostingFrame frame;
    frame.begin(db);
    for (const std::int64_t n : {2, 3, 300, 310, 1000, 1002}) a.write(n, bytes(record('X')));
    put("c.dat", "c");
    fs::removeFile(at("c.dat"));  // the held records are written
    const auto parsed = fs::journal::parse(get("basa.jrn"));
    const struct {
      K kind;
      std::int64_t value;
      std::string bytes;
    } want[] = {{K::Length, 16000, ""},
                {K::Image, 16, held(2) + held(3)},
                {K::Image, 299 * 16, held(300)},
                {K::Image, 309 * 16, held(310)},
                {K::Image, 999 * 16, held(1000)},
                {K::Kept, 0, ""}};
    ASSERT_EQ(parsed.entries.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(parsed.entries[i].kind, want[i].kind);
      EXPECT_EQ(parsed.entries[i].value, want[i].value);
      EXPECT_EQ(parsed.entries[i].bytes, want[i].bytes);
    }
    frame.rollback();
    EXPECT_EQ(get("a.dat"), old);
  }
  fs::detail::useRing(true);
}

TEST_F(PostingFrame, SeveralFilesAreFlushedInOnePass) {
  makeDatabase(db);
  std::filesystem::create_directory(db + "/m");
  const auto before = picture(db);
  core::PostingFrame frame;
  frame.begin(db);
  fs::fault::reset();
  replaceSeveral(db);
  EXPECT_EQ(get("g.ini"), "old=1\r\n");
  EXPECT_FALSE(has("n1.txt"));
  frame.commit();
  const long files = 5, folders = 2;  // g.ini, e.dat, n1.txt, m/n2.txt, a.dat; the folder and m
  EXPECT_LE(fs::fault::syncs(), 2 * files + folders);
  auto after = picture(db);
  EXPECT_EQ(after["g.ini"], "new=3\r\n");
  EXPECT_EQ(after["e.dat"], record('U') + record('T') + record('W'));
  EXPECT_EQ(after["n1.txt"], "one");
  EXPECT_EQ(after["m/n2.txt"], "two");
  EXPECT_EQ(after["a.dat"].substr(0, kRec), record('Q'));
  for (const char* n : {"g.ini", "e.dat", "n1.txt", "m/n2.txt", "a.dat"}) after.erase(n);
  for (const char* n : {"g.ini", "e.dat", "a.dat"}) after[n] = before.at(n);
  EXPECT_EQ(after, before);  // nothing else: no journal, kept copy or temporary file left
}

// A folder looked at during the posting shows the names it made, not its temporary files.
TEST_F(PostingFrame, AListingShowsTheReplacementsInPlace) {
  makeDatabase(db);
  std::filesystem::create_directory(db + "/m");
  core::PostingFrame frame;
  frame.begin(db);
  replaceSeveral(db);
  auto names = fs::listDirectory(db + "/m");
  EXPECT_EQ(names, std::vector<std::string>{"n2.txt"});
  EXPECT_EQ(get("m/n2.txt"), "two");
  frame.rollback();
  EXPECT_TRUE(fs::listDirectory(db + "/m").empty());
  EXPECT_EQ(get("g.ini"), "old=1\r\n");
  EXPECT_FALSE(has("n1.txt"));
}

TEST_F(PostingFrame, APostingThatWritesNothingLeavesNoJournal) {
  put("a.dat", record('0'));
  core::PostingFrame frame;
  frame.begin(db);
  std::uint8_t got[kRec];
  fs::RawRecordFile(at("a.dat"), kRec).read(1, got);
  fs::RawRecordFile(prog + "/Wrem.dat", 12).append(bytes(std::string(12, 'w')));
  EXPECT_FALSE(has("basa.jrn"));
  frame.commit();
  EXPECT_FALSE(has("basa.jrn"));
  EXPECT_TRUE(std::filesystem::exists(prog + "/Wrem.dat"));
}

TEST_F(PostingFrame, OneFrameAtATime) {
  core::PostingFrame frame, second;
  frame.begin(db);
  EXPECT_THROW(second.begin(db), std::logic_error);
  EXPECT_THROW(frame.begin(db), std::logic_error);
  EXPECT_THROW(core::recoverHotJournal(db), std::logic_error);
  frame.commit();
  second.begin(db);  // free again
  second.rollback();
  EXPECT_THROW(second.commit(), std::logic_error);
}

TEST_F(PostingFrame, AMissingDatabaseFolderIsReported) {
  core::PostingFrame frame;
  try {
    frame.begin(db + "/gone");
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 76);
  }
  EXPECT_FALSE(frame.active());
}

TEST_F(PostingFrame, TheProgramFolderHoldsOneRunningProgram) {
  core::ProgramFolderLock first, second;
  EXPECT_EQ(first.take(prog), 0);
  EXPECT_EQ(second.take(prog), 70);  // the same program, a second time
  const pid_t child = fixtures::forkWorker([&] { return core::ProgramFolderLock().take(prog); });
  EXPECT_EQ(fixtures::waitWorker(child).exitCode, 70);
  first.release();
  EXPECT_EQ(second.take(prog), 0);
  EXPECT_EQ(core::ProgramFolderLock().take(prog + "/gone"), 76);
}

}  // namespace
}  // namespace journal_test
