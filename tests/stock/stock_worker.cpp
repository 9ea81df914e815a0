// A second workstation for the batch card's tests, in a process of its own:
//
//   stock_worker batch <db> <program folder> <kod> <dispatched> <reserved>
//       under the posting lock lowers the remainder of batch <kod> by <dispatched>
//       and raises its reserve by <reserved>, as a dispatch does;
//   stock_worker refill <db> <program folder> <kod> <goods>
//       under the lock gives slot <kod> to a new receipt of goods <goods>;
//   stock_worker hold <db> <program folder> <go file>
//       takes the lock, writes <program folder>/ready and keeps the lock until <go file>
//       exists;
//   stock_worker stran <db> <program folder> <name> <go file>
//       writes ready, waits for <go file>, then adds country <name>; result.txt gets
//       the code it took.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/receipt06.h"
#include "goods/stran.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/worker_main.h"
#include "tests/fixtures/worker_screen.h"

namespace {

void waitFor(const std::string& file) {
  while (!std::filesystem::exists(file)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int run(int argc, char** argv) {
  if (argc < 5) return 5;
  const std::string scenario = argv[1], db = argv[2], prog = argv[3];
  fixtures::WorkerScreen answers([](const ui::MsgBoxRequest& r) {
    return r.buttons == ui::Buttons::RetryCancel ? ui::MsgResult::Retry : ui::MsgResult::Ok;  // a patient user
  });
  ui::app().setBackend(&answers);
  core::Globals& g = core::g();
  g.PathBaza = db;
  g.PathApp = prog;
  const std::string sklad = core::skladFile();
  int rc = 0;
  if (scenario == "batch" || scenario == "refill") {
    core::PostingLock lock;
    if (!lock.take()) return 3;
    const fs::RecordFile<rec::Partija> f(sklad);
    const long kod = std::atol(argv[4]);
    rec::Partija p = f.read(kod);
    if (scenario == "batch") {
      p.Ostatok -= rec::Cy::fromDouble(std::atof(argv[5]));
      p.Rezerv += rec::Cy::fromDouble(std::atof(argv[6]));
    } else {
      p.Tow = std::atoi(argv[5]);
      p.DataPrix += 1;
    }
    f.write(kod, p);
    rc = lock.release() ? 0 : 4;
  } else if (scenario == "hold") {
    core::PostingLock lock;
    if (!lock.take()) return 3;
    std::ofstream(prog + "/ready") << "1";
    waitFor(argv[4]);
    rc = lock.release() ? 0 : 4;
  } else if (scenario == "stran") {
    std::ofstream(prog + "/ready") << "1";
    waitFor(argv[5]);
    const goods::StranOtvet o = goods::addStran(argv[4]);
    std::ofstream(prog + "/result.txt") << (o.itog == goods::StranItog::Done ? o.Kod : -1) << "\n";
  } else {
    rc = 5;
  }
  ui::app().setBackend(nullptr);
  return rc;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
