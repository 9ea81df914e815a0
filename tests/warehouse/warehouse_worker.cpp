// A workstation that runs one warehouse operation in a process of its own, so that the
// tests can stop it at any write and run two at once.
//
//   warehouse_worker <db> <program folder> cancel|post20|post22 <k>
//       enters 4 of batch 1 and 2 of batch 2 (split lines), then leaves the window
//       without saving (cancel) or posts the transfer or the write-off; the process is
//       killed at its k-th write from the leave or the posting on (0: never);
//   warehouse_worker <db> <program folder> split <go file>
//       enters 1 of batch 1, waits for <go file> and posts the transfer;
//   warehouse_worker <db> <program folder> ret <k>
//       returns 4 of batch 1 and 2 of batch 10 to supplier 1 from warehouse 1, killed at
//       its k-th write from the posting on (0: never);
//   warehouse_worker <db> <program folder> ret4 0
//       returns 4 of batch 1 to supplier 1 and posts it.
//
// The program folder receives result.txt: "<closed 0|1>" once the window is gone.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/fixtures/worker_main.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/wozw_post_window.h"

namespace {

using namespace warehouse_test;

void wwod(ui::test::Harness& h, const std::string& reply) {
  h.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& u) {
    u.key(f.Text1, ui::Key::Delete);
    u.type(f.Text1, reply);
    u.click(f.Command1);
  });
}

void enter(ui::test::Harness& h, Pereocen& f, int b, const std::string& q) {
  wwod(h, q);
  for (int i = 0; i < f.lstTow.listCount(); ++i)
    if (f.lstTow.itemData(i) == b) h.user().select(f.lstTow, i);
  h.user().dblClick(f.lstTow);
}

void enterW(ui::test::Harness& h, warehouse::WozwPost& f, int b, const std::string& q) {
  wwod(h, q);
  for (int i = 0; i < f.List1.listCount(); ++i)
    if (f.List1.itemData(i) == b) h.user().select(f.List1, i);
  h.user().dblClick(f.List1);
}

int runReturn(ui::test::Harness& h, const std::string& prog, const std::string& scenario, long k) {
  core::g().TekOper = 13;
  warehouse::wozwSlots() = {1, 1};
  bool closed = false;
  h.showModal<warehouse::WozwPost>([&](warehouse::WozwPost& f, User& u) {
    enterW(h, f, 1, "4");
    if (scenario == "ret") enterW(h, f, 10, "2");
    fs::fault::reset();
    if (k > 0) fs::fault::killAt(k);
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);  // a failure's message, if any
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
    u.click(f.cmdEnd);
    closed = !f.isShown();
    h.forgetScripts();
    if (!closed) f.hide();
  });
  fs::fault::reset();
  std::ofstream(prog + "/result.txt") << (closed ? 1 : 0) << "\n";
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 5) return 5;
  const std::string db = argv[1], prog = argv[2], scenario = argv[3];
  ui::test::Harness h;
  workstation(db, prog);
  if (scenario == "ret" || scenario == "ret4") return runReturn(h, prog, scenario, std::atol(argv[4]));
  const std::int16_t oper = scenario == "post22" ? 22 : scenario == "cancel" ? 22 : 20;
  core::g().TekOper = oper;
  warehouse::pereocenSlots() = {oper, 1, 2, 0};
  bool closed = false;
  h.showModal<Pereocen>([&](Pereocen& f, User& u) {
    if (scenario == "split") {
      enter(h, f, 1, "1");
      std::ofstream(prog + "/ready") << "1";
      while (!std::filesystem::exists(argv[4])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      enter(h, f, 1, "4");
      enter(h, f, 2, "2");
      fs::fault::reset();
      if (const long k = std::atol(argv[4]); k > 0) fs::fault::killAt(k);
    }
    if (scenario == "cancel") {
      h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);
      u.click(f.cmdClose);
    } else {
      h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);
      h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);  // a failure's message, if any
      u.click(f.cmdEnd);
    }
    closed = !f.isShown();
    h.forgetScripts();
    if (!closed) f.hide();
  });
  fs::fault::reset();
  std::ofstream(prog + "/result.txt") << (closed ? 1 : 0) << "\n";
  return 0;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
