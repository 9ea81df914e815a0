// A workstation with the dispatch window open, in a process of its own, so that the
// tests can race two of them for one batch and end one at any write.
//
//   dispatch_worker race <db> <program folder> <batch> <quantity> Yes|No <ready file> <go file>
//       opens the panel of the batch and enters the quantity, writes <ready file>, waits
//       for <go file>, then presses "Ok"; the remainder question gets the answer given;
//   dispatch_worker waybill <db> <program folder> none|kill <k> leave|hold
//       enters 2 of batch 1, 3 of batch 2, edits the first line to 4, enters 1 of
//       batch 1 at 12.00 and then leaves without saving (leave) or just ends (hold);
//   dispatch_worker recover <db> <program folder> none|kill <k>
//       runs the start-up recovery of the reservation journal;
//   dispatch_worker post|store <db> <program folder> none|kill <k>
//       enters 2 of batch 1 and 1 of batch 2 at 12.00, then finishes the waybill:
//       posts it (post) or stores it for later (store);
//   dispatch_worker resume <db> <program folder> none|kill <k> <n>
//       opens the window to continue stored note n;
//   dispatch_worker wozw <db> <program folder> none|kill <k> <quantity>
//       opens the client return of client 1, loads the latest note of the working
//       month, returns <quantity> of its first line and finishes the return;
//   dispatch_worker tip <db> <program folder> none|kill <k>
//       opens the dispatch window and loads typical waybill 1 into it;
//   dispatch_worker tipdel <db> <program folder> none|kill <k>
//       opens the dispatch window and deletes typical waybill 1 ("Да").
//
// The busy question is answered Retry, every other box OK. The program folder receives
// messages.txt (title and text of each box) and result.txt: "<lines> <quantity of line
// 1 in ten-thousandths>" once the scenario has run to its end.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/connect.h"
#include "core/globals.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/app.h"
#include "platform/ui/headless/harness.h"
#include "tests/dispatch/support.h"
#include "tests/fixtures/worker_main.h"
#include "tests/fixtures/worker_screen.h"

namespace {

using dispatch::frmOtpuskTow;

void openBatch(frmOtpuskTow& f, std::int32_t b) {
  for (int i = 0; i < f.List1.listCount(); ++i)
    if (f.List1.itemData(i) == b) f.List1.setListIndex(i);
  f.cmdWybTow.press();
}

void enter(frmOtpuskTow& f, std::int32_t b, const std::string& qty, const std::string& price = "") {
  openBatch(f, b);
  f.txtKol.setText(qty);
  if (!price.empty()) f.txtZen2.setText(price);
  f.cmdSavPrin.press();
}

void arm(const std::string& mode, long k) {
  fs::fault::reset();
  if (mode == "kill") fs::fault::killAt(k);
}

int run(int argc, char** argv) {
  if (argc < 4) return 5;
  const std::string scenario = argv[1], db = argv[2], prog = argv[3];
  const bool no = scenario == "race" && argc > 6 && std::string(argv[6]) == "No";
  // The question of a remainder answered No in a race so told, the closing question No
  // when the note is stored; the messages are written down.
  const ui::MsgResult remainder = no ? ui::MsgResult::No : ui::MsgResult::Yes;
  const ui::MsgResult finish = scenario == "store" ? ui::MsgResult::No : ui::MsgResult::Yes;
  fixtures::WorkerScreen answers([log = prog + "/messages.txt", remainder, finish](const ui::MsgBoxRequest& r) {
    fixtures::writeBox(log, r.title + "|" + r.text);
    switch (r.buttons) {
      case ui::Buttons::YesNo:
        return r.text.find("Отпустить под остаток?") != std::string::npos ? remainder : ui::MsgResult::Yes;
      case ui::Buttons::RetryCancel: return ui::MsgResult::Retry;
      case ui::Buttons::YesNoCancel: return finish;
      default: return ui::MsgResult::Ok;
    }
  });
  ui::app().setBackend(&answers);
  dispatch_test::connect(db, prog);
  int lines = -1;
  std::int64_t qty = 0;
  long writes = 0;
  if (scenario == "recover") {
    arm(argv[4], std::atol(argv[5]));
    core::RecoverReservations();
    fs::fault::reset();
    lines = 0;
  } else if (scenario == "wozw") {
    dispatch::WozwKli& w = ui::form<dispatch::WozwKli>();
    w.load();
    w.cmdZagrNakl.press();
    w.cmdRun.press();
    if (w.KolStr() > 0) w.MasWozw[0] = rec::Cy::fromTicks(std::llround(base::val(argv[6]) * 10000));
    arm(argv[4], std::atol(argv[5]));
    w.mnuEnd.Click();
    writes = fs::fault::writes();
    fs::fault::reset();
    lines = ui::isLoaded<dispatch::WozwKli>() ? w.KolStr() : 0;
  } else if (scenario == "resume") {
    dispatch::otpuskVhod() = {1, false, "", std::atoi(argv[6])};
    arm(argv[4], std::atol(argv[5]));
    frmOtpuskTow& f = ui::form<frmOtpuskTow>();
    f.load();
    writes = fs::fault::writes();
    fs::fault::reset();
    lines = ui::isLoaded<frmOtpuskTow>() ? f.Nakl.KolStrok() : -1;
    qty = lines > 0 ? f.Nakl.lines[0].Kol.ticks : 0;
  } else {
    dispatch::otpuskVhod() = {1, false, "", 0};
    frmOtpuskTow& f = ui::form<frmOtpuskTow>();
    if (scenario == "race") {
      openBatch(f, std::atoi(argv[4]));
      f.txtKol.setText(argv[5]);
      std::ofstream(argv[7]) << "1";
      while (!std::filesystem::exists(argv[8])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      f.cmdSavPrin.press();
    } else if (scenario == "waybill") {
      arm(argv[4], std::atol(argv[5]));
      enter(f, 1, "2");
      enter(f, 2, "3");
      f.Grid.setRow(1);
      f.Grid.DblClick();
      f.txtKol.setText("4");
      f.cmdSavPrin.press();
      enter(f, 1, "1", "12");
      if (std::string(argv[6]) == "leave") f.cmdCancelOtp.press();
      fs::fault::reset();
    } else if (scenario == "tip") {
      f.cmdTipow.press();
      f.cboTipow.setListIndex(0);
      arm(argv[4], std::atol(argv[5]));
      f.cmdZagrTipow.press();
      writes = fs::fault::writes();
      fs::fault::reset();
    } else if (scenario == "tipdel") {
      f.cmdTipow.press();
      f.cboTipow.setListIndex(0);
      arm(argv[4], std::atol(argv[5]));
      f.cmdDelTipow.press();
      writes = fs::fault::writes();
      fs::fault::reset();
    } else if (scenario == "post" || scenario == "store") {
      enter(f, 1, "2");
      enter(f, 2, "1", "12");
      arm(argv[4], std::atol(argv[5]));
      f.cmdEndOtp.press();
      writes = fs::fault::writes();
      fs::fault::reset();
    } else {
      return 5;
    }
    if (ui::isLoaded<frmOtpuskTow>()) {
      lines = f.Nakl.KolStrok();
      qty = lines > 0 ? f.Nakl.lines[0].Kol.ticks : 0;
    } else {
      lines = 0;
    }
  }
  std::ofstream(prog + "/result.txt") << lines << " " << qty << "\n";
  if (writes > 0) std::ofstream(prog + "/writes.txt") << writes << "\n";
  ui::discardAllForms();
  ui::app().setBackend(nullptr);
  return 0;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
