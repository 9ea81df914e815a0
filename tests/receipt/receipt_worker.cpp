// A workstation that finishes one receipt in a process of its own, so that the tests
// can make it fail or die at any write and run two at once.
//
//   receipt_worker full <db> <program folder> none|fail|kill <k>
//       continues unfinished receipt 5 of the full database, adds a line and posts it
//       (paid at once, with a settlement date);
//   receipt_worker zakaz <db> <program folder> none|kill <k>
//       posts a receipt against order 12 of the order database (A 6 and B 5);
//   receipt_worker two <db> <program folder> <supplier> <go file>
//       posts a two-line receipt of the supplier once <go file> exists.
//
// The finishing question is answered Yes, the busy question Retry, every other box OK.
// The program folder receives messages.txt (one line per box other than the finishing
// question) and result.txt: "<posted 0|1> <writes> <note kept 0|1>".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/globals.h"
#include "core/lock.h"
#include "platform/fs/fault.h"
#include "platform/ui/app.h"
#include "platform/ui/headless/harness.h"
#include "receipt/post.h"
#include "receipt/priem_tow.h"
#include "tests/fixtures/worker_main.h"
#include "tests/fixtures/worker_screen.h"
#include "tests/receipt/support.h"

namespace {

bool sameNote(const receipt::PriemNakl& a, const receipt::PriemNakl& b) {
  if (a.KolStr() != b.KolStr() || a.SumPrix != b.SumPrix || a.Wrem.Nom != b.Wrem.Nom || a.Sha.raw != b.Sha.raw)
    return false;
  for (int i = 1; i <= a.KolStr(); ++i)
    if (a.line(i).Part != b.line(i).Part || a.line(i).Kol != b.line(i).Kol) return false;
  return true;
}

int run(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: receipt_worker full|two <db> <program folder> ...\n");
    return 5;
  }
  const std::string scenario = argv[1], db = argv[2], prog = argv[3];
  // A patient user; the messages are written down.
  fixtures::WorkerScreen answers([log = prog + "/messages.txt"](const ui::MsgBoxRequest& r) {
    switch (r.buttons) {
      case ui::Buttons::YesNoCancel:
      case ui::Buttons::YesNo: return ui::MsgResult::Yes;
      case ui::Buttons::RetryCancel: return ui::MsgResult::Retry;
      default: break;
    }
    fixtures::writeBox(log, r.text);
    return ui::MsgResult::Ok;
  });
  ui::app().setBackend(&answers);
  receipt_test::connect(db, prog);

  receipt::PriemNakl note;
  receipt::PriemParam par;
  if (scenario == "full") {
    note = receipt_test::fullNote();
    par = receipt_test::fullParam();
    const std::string mode = argv[4];
    const long k = std::atol(argv[5]);
    fs::fault::reset();
    if (mode == "fail") fs::fault::failAt(k);
    if (mode == "kill") fs::fault::killAt(k);
  } else if (scenario == "zakaz") {
    core::g().TekOper = rec::KodOper::PriemZakaz;
    note = receipt_test::zakazNote(
        {receipt_test::line(1, 6, 2.345, 3, 2.345), receipt_test::line(2, 5, 3.5, 4, 3.5)});
    const std::string mode = argv[4];
    const long k = std::atol(argv[5]);
    fs::fault::reset();
    if (mode == "kill") fs::fault::killAt(k);
  } else if (scenario == "two") {
    const auto post = static_cast<std::int16_t>(std::atoi(argv[4]));
    note.Post = post;
    note.DataDok = receipt_test::workDate();
    note.addLine(receipt_test::line(post, 2, 10 * post, 15 * post, 9 * post));
    note.addLine(receipt_test::line(post + 10, 3, post, 2 * post, post));
    std::ofstream(prog + "/ready") << "1";
    while (!std::filesystem::exists(argv[5])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::fault::reset();
  } else {
    return 5;
  }
  const receipt::PriemNakl before = note;
  const bool posted = receipt::FinishPriem(note, par);
  const long writes = fs::fault::writes();
  fs::fault::reset();
  const bool kept = posted ? note.KolStr() == 0 : sameNote(note, before);
  std::ofstream(prog + "/result.txt") << (posted ? 1 : 0) << " " << writes << " " << (kept ? 1 : 0) << "\n";
  ui::app().setBackend(nullptr);
  return 0;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
