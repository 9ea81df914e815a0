// A workstation dispatching client order 7 from warehouse 2 in a process of its own, so
// that the tests can race two of them and end one at any write.
//
//   orders_worker <db> <program folder> [<task>:]none|kill|fail <k> [<go file>]
//       waits for <go file> when given, then runs the task (the dispatch of order 7 when
//       none is named); every question is answered Yes, every other box OK. The program
//       folder receives messages.txt (title and text of each box) and result.txt (the
//       outcome's number) once the task has returned. Tasks of the order storing (see
//       runTask): store, clientorder, supsave, edit, delete.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "orders/dispatch_order.h"
#include "orders/post_change.h"
#include "orders/post_store.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/worker_main.h"
#include "tests/fixtures/worker_screen.h"
#include "tests/orders/worker_connect.h"

namespace {

rec::ZakSod formed(std::int32_t tow, double kol, double zen, std::int16_t post) {
  rec::ZakSod l;
  l.Tow = tow;
  l.Kol = rec::Cy::fromDouble(kol);
  l.Zen = rec::Cy::fromDouble(zen);
  l.Post = post;
  return l;
}

// The order-storing tasks; their outcome's number.
// Runs a posting as its window does: the lock taken (9 when it is not), what the
// posting tells shown; answers the posting's outcome.
template <class Post>
int asWindow(Post post) {
  core::PostingLock lock;
  if (!lock.take()) return 9;
  const auto [outcome, notice] = post(lock);
  if (notice) core::show(*notice);
  return outcome;
}

int runTask(const std::string& task) {
  using rec::Cy;
  if (task == "store" || task == "clientorder" || task == "edit") {
    orders::ClientOrderDraft d;
    if (task == "store") {
      // A cash order of client 3 with a prepayment of 50, goods for suppliers 1 and 2.
      d.party = 3;
      d.cash = true;
      d.lines = {formed(1, 2, 100, 1), formed(2, 3, 1, 2)};
      d.sum = Cy::fromDouble(203);
    } else if (task == "clientorder") {
      // A non-cash order of client 1: 5 of goods 2 for supplier 1.
      d.party = 1;
      d.lines = {formed(2, 5, 10, 1)};
      d.sum = Cy::fromDouble(50);
    } else {
      // Order 7 of client 3 (10 of goods 1 at 15, cash) edited to 4 of goods 2.
      d.party = 3;
      d.cash = true;
      d.lines = {formed(2, 4, 5, 0)};
      d.sum = Cy::fromDouble(20);
      d.editNom = 7;
      rec::ZakSod l = formed(1, 10, 15, 0);
      l.NomZak = 7;
      l.Kontr = 3;
      l.Flag = 1;
      l.encode(l.raw.data());
      orders::keepOrderLines(d.read, core::OrderKind::Client, 7, 3, {l});
    }
    d.prepayment = Cy::fromDouble(50);
    return asWindow([&](core::PostingLock& lock) {
      const orders::StoreResult r = orders::StoreClientOrder(lock, d);
      return std::pair{static_cast<int>(r.outcome), r.notice};
    });
  }
  if (task == "supsave") {
    // Supplier 1's screen: 4 of goods 1 at 10.
    orders::SupplierOrderDraft d;
    d.party = 1;
    d.lines = {formed(1, 4, 10, 0)};
    // Its preliminary order as the screen read it when it opened.
    d.preliminary =
        orders::preliminaryOrdersOf(fs::readList<rec::ZakSha>(core::headerFile(core::OrderKind::Supplier)), 1);
    return asWindow([&](core::PostingLock& lock) {
      const orders::StoreResult r = orders::StoreSupplierOrder(lock, d);
      return std::pair{static_cast<int>(r.outcome), r.notice};
    });
  }
  if (task == "delete")
    return asWindow([&](core::PostingLock& lock) {
      // The order as the window shows it when the user deletes it.
      core::AsRead read;
      core::readOrderAsRead(read, core::OrderKind::Client, 7, 3);
      const orders::ChangeResult r = orders::DeleteClientOrder(lock, 7, 3, 1, read);
      return std::pair{static_cast<int>(r.what), r.notice};
    });
  return -1;
}

int run(int argc, char** argv) {
  if (argc < 5) return 5;
  const std::string db = argv[1], prog = argv[2];
  std::string mode = argv[3], task;
  if (const std::size_t colon = mode.find(':'); colon != std::string::npos) {
    task = mode.substr(0, colon);
    mode = mode.substr(colon + 1);
  }
  fixtures::WorkerScreen answers([log = prog + "/messages.txt"](const ui::MsgBoxRequest& r) {
    fixtures::writeBox(log, r.title + "|" + r.text);
    switch (r.buttons) {
      case ui::Buttons::YesNo: return ui::MsgResult::Yes;
      case ui::Buttons::RetryCancel: return ui::MsgResult::Retry;
      default: return ui::MsgResult::Ok;
    }
  });
  ui::app().setBackend(&answers);
  orders_test::connectWorker(db, prog);
  if (argc > 5)
    while (!std::filesystem::exists(argv[5])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fs::fault::reset();
  if (mode == "kill") fs::fault::killAt(std::atol(argv[4]));
  if (mode == "fail") fs::fault::failAt(std::atol(argv[4]));
  const int o = task.empty() ? static_cast<int>(orders::NaklScet(7, 2)) : runTask(task);
  fs::fault::reset();
  std::ofstream(prog + "/result.txt") << o << "\n";
  ui::app().setBackend(nullptr);
  return 0;
}

}  // namespace

int workerRun(int argc, char** argv) { return run(argc, argv); }
