// A program that posts into a test database folder under the posting lock and a
// posting frame, and can be told to fail or to die at its k-th write.
//
//   journal_worker post  <db> <program folder> none|fail|kill <k>
//   journal_worker replace <db> <program folder> none|kill <k>
//   journal_worker count <db> <postings> <id> [kill at write k]
//
// Exit status: 0 committed, 3 the posting failed and was rolled back, 4 the posting
// did not read back what it wrote, 5 anything else.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/journal.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "posting.h"
#include "tests/fixtures/worker_main.h"

namespace {

fs::ExclusiveLock takeLock(const std::string& db) {
  fs::ExclusiveLock lock;
  while (lock.tryLock(fs::join(db, "\\basa.out")) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return lock;
}

std::int64_t getI64(const std::uint8_t* b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return static_cast<std::int64_t>(v);
}
void putI64(std::uint8_t* b, std::int64_t v) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
}

// One posting of the two-process test: the counter in cnt.dat goes up by one and
// log.dat gets a record {new counter, id}; both or neither.
void countOnce(const std::string& db, int id) {
  fs::ExclusiveLock lock = takeLock(db);
  core::PostingFrame frame;
  frame.begin(db);
  const fs::RawRecordFile counter(fs::join(db, "\\cnt.dat"), 8);
  const fs::RawRecordFile log(fs::join(db, "\\log.dat"), 16);
  std::uint8_t b[16] = {};
  counter.read(1, b);
  const std::int64_t n = getI64(b) + 1;
  std::this_thread::sleep_for(std::chrono::microseconds(300));  // let the other process try the lock
  putI64(b, n);
  counter.write(1, b);
  putI64(b + 8, id);
  log.append(b);
  frame.commit();
}

int run(int argc, char** argv) {
  if (argc >= 6 && (std::strcmp(argv[1], "post") == 0 || std::strcmp(argv[1], "replace") == 0)) {
    const bool replace = std::strcmp(argv[1], "replace") == 0;
    const std::string db = argv[2], prog = argv[3], mode = argv[4];
    const long k = std::atol(argv[5]);
    fs::ExclusiveLock lock = takeLock(db);
    fs::fault::reset();
    if (mode == "fail") fs::fault::failAt(k);
    if (mode == "kill") fs::fault::killAt(k);
    try {
      core::PostingFrame frame;
      frame.begin(db);
      if (replace)
        journal_test::replaceSeveral(db);
      else
        journal_test::post(db, prog);
      frame.commit();
    } catch (const base::VbError&) {
      return 3;
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 4;
    }
    std::ofstream(prog + "/writes.txt") << fs::fault::writes();
    return 0;
  }
  if (argc >= 5 && std::strcmp(argv[1], "count") == 0) {
    const std::string db = argv[2];
    const int postings = std::atoi(argv[3]), id = std::atoi(argv[4]);
    if (argc >= 6) fs::fault::killAt(std::atol(argv[5]));
    for (int i = 0; i < postings; ++i) countOnce(db, id);
    return 0;
  }
  std::fprintf(stderr, "usage: journal_worker post|count ...\n");
  return 5;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
