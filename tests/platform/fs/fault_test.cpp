/*
 * Checks the counter under the file-writing calls: a data write advances it by one, and a chosen
 * write can be made to throw or to stop the process. That state is shared by the whole process, so
 * the fixture clears it around each test. The tests then read the folder to see what reached the
 * disk.
 */
#include "platform/fs/fault.h"

#include <unistd.h>

#include <cstring>

#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/atomic_file.h"
#include "temp_dir.h"
#include "tests/fixtures/worker_wait.h"

namespace {

class Fault : public fs_test::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    // A handler may refer to a test's locals, such as stops below, so it must not outlive the
    // test.
    fs::fault::setStopHandler({});
    TempDir::TearDown();
  }
};

TEST_F(Fault, EveryDataWriteCounts) {
  const std::uint8_t rec[4] = {1, 2, 3, 4};
  const fs::RawRecordFile f(at("a.dat"), 4);
  // Order matters: copy reads the b made by atomic, rename takes c, remove takes d.
  struct Step {
    const char* what;
    std::function<void()> op;
  } steps[] = {
      {"write", [&] { f.write(1, rec); }},
      {"append", [&] { f.append(rec); }},
      {"rewrite", [&] { f.rewrite({1, 2, 3, 4}); }},
      {"atomic", [&] { fs::writeFileAtomic(at("b"), "x"); }},
      {"copy", [&] { fs::copyFile(at("b"), at("c")); }},
      {"rename", [&] { fs::renameOver(at("c"), at("d")); }},
      {"remove", [&] { fs::removeFile(at("d")); }},
  };
  long n = 0;
  for (const Step& s : steps) {
    s.op();
    EXPECT_EQ(fs::fault::writes(), ++n) << s.what;
  }
  f.readAll();
  std::uint8_t out[4];
  f.read(1, out);
  EXPECT_EQ(fs::fault::writes(), n);
}

TEST_F(Fault, TheChosenWriteFailsAndWritesNothing) {
  const std::uint8_t one[4] = {1, 1, 1, 1}, two[4] = {2, 2, 2, 2};
  const fs::RawRecordFile f(at("a.dat"), 4);
  // Counted from this call: record 1 lands, record 2 throws, and record 3 lands past a gap of four
  // zero bytes.
  fs::fault::failAt(2);
  f.write(1, one);
  try {
    f.write(2, two);
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 57);
  }
  f.write(3, two);  // only once
  EXPECT_EQ(get("a.dat"), std::string(4, '\1') + std::string(4, '\0') + std::string(4, '\2'));

  fs::fault::failAt(1);
  EXPECT_THROW(fs::writeFileAtomic(at("a.dat"), "gone"), base::VbError);
  EXPECT_EQ(get("a.dat").size(), 12u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Fault, TheChosenWriteStopsTheProgram) {
  int stops = 0;
  fs::fault::setStopHandler([&] { ++stops; });
  fs::fault::killAt(2);
  fs::writeFileAtomic(at("x"), "1");
  EXPECT_EQ(stops, 0);
  // The handler returns, so this write still lands and x holds "2" when the worker starts.
  fs::writeFileAtomic(at("x"), "2");
  EXPECT_EQ(stops, 1);

  // By default the process is killed before the write lands.
  const fixtures::Outcome o = fixtures::waitWorker(fixtures::forkWorker([&] {
    // The forked child inherits the counting handler; an empty one brings back the real kill.
    fs::fault::setStopHandler({});
    fs::fault::reset();
    fs::fault::killAt(1);
    fs::writeFileAtomic(at("x"), "3");
    return 0;
  }));
  EXPECT_EQ(o.signal, SIGKILL);
  EXPECT_EQ(get("x"), "2");
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
