// A workstation that gives invoice numbers to a note of a test database in a process of
// its own, so that the tests can run two at once or stop one at any write.
//
//   numbering_worker one  <db> <program folder> <key> none|kill <k>
//       gives the note the proposed number once (a dispatch note of 2005);
//   numbering_worker many <db> <program folder> <key> <count> <go file>
//       once <go file> exists, gives the note `count` numbers one after the other, each
//       time proposed from the counter and asked again when the counter moved.
//
// The program folder receives result.txt: the numbers given, one a line, then the
// writes of the last numbering. Every box is answered Retry or OK.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/globals.h"
#include "documents/numbering.h"
#include "core/records/receipt06.h"
#include "platform/fs/fault.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/worker_main.h"
#include "tests/fixtures/worker_screen.h"

namespace {

// Numbers the note once with the proposal, as the journal window does with the note's
// number read just before; the number given, or 0.
std::int16_t numberOnce(const documents::NoteRef& ref) {
  const std::int16_t shown =
      fs::RecordFile<rec::NaklSha>(documents::headerFile(ref)).read(ref.number()).NomFaktur;
  for (;;) {
    const std::int16_t seen = documents::readCounter(ref.vidJurn, ref.god);
    const std::int16_t nom = documents::proposal(seen);
    const auto r = documents::writeInvoiceNumber(ref, nom, seen, shown);
    if (r == documents::WriteOutcome::Moved) continue;
    return r == documents::WriteOutcome::Written ? nom : 0;
  }
}

int run(int argc, char** argv) {
  if (argc < 6) return 5;
  const std::string mode = argv[1], prog = argv[3];
  fixtures::WorkerScreen answers([](const ui::MsgBoxRequest& r) {
    return r.buttons == ui::Buttons::RetryCancel ? ui::MsgResult::Retry : ui::MsgResult::Ok;  // a patient user
  });
  ui::app().setBackend(&answers);
  core::g().PathBaza = argv[2];
  core::g().PathApp = prog;
  documents::NoteRef ref;
  ref.vidJurn = 1;
  ref.god = 2005;
  ref.key = std::atoi(argv[4]);
  std::ofstream out(prog + "/result.txt");
  if (mode == "one") {
    fs::fault::reset();
    if (std::string(argv[5]) == "kill" && argc > 6) fs::fault::killAt(std::atol(argv[6]));
    out << numberOnce(ref) << "\n" << fs::fault::writes() << "\n";
    return 0;
  }
  if (mode == "many" && argc > 6) {
    const int count = std::atoi(argv[5]);
    while (!std::filesystem::exists(argv[6])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < count; ++i) out << numberOnce(ref) << "\n";
    return 0;
  }
  return 5;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
