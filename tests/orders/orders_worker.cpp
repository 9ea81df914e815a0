// A workstation dispatching client order 7 from warehouse 2 in a process of its own, so
// that the tests can race two of them and end one at any write.
//
//   orders_worker <db> <program folder> none|kill|fail <k> [<go file>]
//       waits for <go file> when given, then dispatches; every question is answered Yes,
//       every other box OK. The program folder receives messages.txt (title and text of
//       each box) and result.txt (the outcome's number) once the dispatch has returned.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/globals.h"
#include "core/lock.h"
#include "orders/dispatch_order.h"
#include "platform/fs/fault.h"
#include "platform/ui/app.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless/harness.h"
#include "tests/orders/worker_connect.h"

namespace {

class Answers : public ui::Backend {
 public:
  explicit Answers(std::string log) : log_(std::move(log)) {}
  void attach(ui::Control&) override {}
  void update(ui::Control&, ui::Prop) override {}
  void detach(ui::Control&) override {}
  void runModal(ui::Form&) override {}
  ui::MsgResult messageBox(const ui::MsgBoxRequest& r) override {
    std::string text = r.title + "|" + r.text;
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    std::ofstream(log_, std::ios::app) << text << "\n";
    switch (r.buttons) {
      case ui::Buttons::YesNo: return ui::MsgResult::Yes;
      case ui::Buttons::RetryCancel: return ui::MsgResult::Retry;
      default: return ui::MsgResult::Ok;
    }
  }
  std::optional<std::string> inputBox(const ui::InputBoxRequest&) override { return std::nullopt; }
  ui::Menu* popupMenu(ui::Form&, ui::Menu&, ui::Twips, ui::Twips) override { return nullptr; }
  void doEvents() override {}
  void beep() override {}
  void setPointer(ui::Pointer) override {}
  ui::Size screenSize() const override { return {15360, 11520}; }
  const ui::FontMetrics& metrics() const override { return ui::test::headlessMetrics(); }

 private:
  std::string log_;
};

int run(int argc, char** argv) {
  if (argc < 5) return 5;
  const std::string db = argv[1], prog = argv[2], mode = argv[3];
  Answers answers(prog + "/messages.txt");
  ui::app().setBackend(&answers);
  orders_test::connectWorker(db, prog);
  if (argc > 5)
    while (!std::filesystem::exists(argv[5])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fs::fault::reset();
  if (mode == "kill") fs::fault::killAt(std::atol(argv[4]));
  if (mode == "fail") fs::fault::failAt(std::atol(argv[4]));
  const orders::DispatchOutcome o = orders::NaklScet(7, 2);
  fs::fault::reset();
  std::ofstream(prog + "/result.txt") << static_cast<int>(o) << "\n";
  ui::app().setBackend(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orders_worker: %s\n", e.what());
    return 5;
  }
}
