// A workstation that reserves, releases and settles batches of Sklad4.dat as the
// reserving windows do (see wrem_ops.h).
//
// ops (each one hold):
//   reserve:B=Q[,B=Q…]  Rezerv += Q per batch, one journal row each
//   release:B=Q[,B=Q…]  Rezerv -= Q (not below 0), one journal row (B, -Q) each
//   leave:B=Q[,B=Q…]    a window left without saving: Rezerv -= Q, the journal settled
//   post:B=Q[,B=Q…]     a posting: Ostatok and Rezerv -= Q, a row (B, Q) appended to
//                       Doc.dat, the journal settled
//   store:B=Q[,B=Q…]    a note stored for later: its lines (B, Q) appended to Note.dat,
//                       the journal settled (the note keeps its reservations)
//   resume              the stored note taken back into the window: a journal row per
//                       line, Note.dat removed
//   take:B=Q[,B=Q…]     Q of batch B reserved through core::reserveBatch, a hold per batch
//   alter:B=Q>R         the document's Q of batch B changed to R (core::changeReserve)
//   give:B=Q[,B=Q…]     Q of batch B released through core::releaseBatch
//   recover             the start-up recovery
//   end                 the program's end: what the journal still holds given back
//   random:<ms>:<seed>  random reservations, releases, leaves and postings for <ms>
//                       milliseconds (without end when <ms> is 0)
//
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wrem_ops.h"

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/reserve.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/atomic_file.h"
#include "tests/fixtures/worker.h"
#include "platform/ui/app.h"
#include "platform/ui/backend.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/recording_canvas.h"

namespace journal_test {
namespace {

// Answers every question without a person.
class Unattended : public ui::Backend {
 public:
  void attach(ui::Control&) override {}
  void update(ui::Control&, ui::Prop) override {}
  void detach(ui::Control&) override {}
  void runModal(ui::Form&) override { throw std::logic_error("no windows here"); }
  ui::MsgResult messageBox(const ui::MsgBoxRequest& r) override {
    std::fprintf(stderr, "message: %s\n", r.text.c_str());
    switch (r.buttons) {
      case ui::Buttons::RetryCancel: return ui::MsgResult::Retry;
      case ui::Buttons::YesNo:
      case ui::Buttons::YesNoCancel: return ui::MsgResult::Yes;
      default: return ui::MsgResult::Ok;
    }
  }
  std::optional<std::string> inputBox(const ui::InputBoxRequest&) override { return std::nullopt; }
  ui::Menu* popupMenu(ui::Form&, ui::Menu&, ui::Twips, ui::Twips) override { return nullptr; }
  void doEvents() override {}
  void beep() override {}
  void setPointer(ui::Pointer) override {}
  ui::Size screenSize() const override { return {12000, 9000}; }
  const ui::FontMetrics& metrics() const override { return metrics_; }

 private:
  ui::ApproxMetrics metrics_;
};

struct NotSaved {};

using Lines = std::vector<std::pair<std::int32_t, std::int64_t>>;

rec::Cy units(std::int64_t q) { return rec::Cy::fromTicks(q * 10000); }

Lines parseLines(const std::string& text) {
  Lines out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const auto eq = item.find('=');
    out.emplace_back(std::stoi(item.substr(0, eq)), std::stoll(item.substr(eq + 1)));
  }
  return out;
}

fs::RecordFile<rec::Partija> sklad() { return fs::RecordFile<rec::Partija>(core::dbFile("\\Sklad4.dat")); }
fs::RecordFile<rec::WremRezerv> lineFile(const char* name) { return fs::RecordFile<rec::WremRezerv>(core::dbFile(name)); }

// One hold: `body` under the posting lock, committed by release().
template <class Body>
void hold(Body body) {
  core::PostingLock lock;
  if (!lock.take()) throw NotSaved{};
  try {
    body();
  } catch (const base::VbError&) {
    lock.abandon();
    throw NotSaved{};
  }
  if (!lock.release()) throw NotSaved{};
}

void changeRezerv(std::int32_t b, std::int64_t q, std::int64_t ostatok = 0) {
  const auto f = sklad();
  rec::Partija p = f.read(b);
  std::int64_t r = p.Rezerv.ticks + q * 10000;
  p.Rezerv = rec::Cy::fromTicks(r < 0 ? 0 : r);
  p.Ostatok = rec::Cy::fromTicks(p.Ostatok.ticks + ostatok * 10000);
  f.write(b, p);
}

void journalled(std::int32_t b, std::int64_t q) {
  core::ZapWrem(b, units(q));
}

void reserve(const Lines& lines) {
  hold([&] {
    for (const auto& [b, q] : lines) {
      changeRezerv(b, q);
      journalled(b, q);
    }
  });
}
void release(const Lines& lines) {
  hold([&] {
    for (const auto& [b, q] : lines) {
      changeRezerv(b, -q);
      journalled(b, -q);
    }
  });
}
void leave(const Lines& lines) {
  hold([&] {
    for (const auto& [b, q] : lines) changeRezerv(b, -q);
    core::SettleWrem();
  });
}
void post(const Lines& lines) {
  hold([&] {
    for (const auto& [b, q] : lines) {
      changeRezerv(b, -q, -q);
      rec::WremRezerv d;
      d.Part = b;
      d.Kol = units(q);
      lineFile("\\Doc.dat").append(d);
    }
    core::SettleWrem();
  });
}
void store(const Lines& lines) {
  hold([&] {
    for (const auto& [b, q] : lines) {
      rec::WremRezerv d;
      d.Part = b;
      d.Kol = units(q);
      lineFile("\\Note.dat").append(d);
    }
    core::SettleWrem();
  });
}
// Reservations journalled as the program did before journals had an identity: the rows
// appended to Wrem.dat at once, WremBaza.set naming the database alone, no count.
void legacy(const Lines& lines) {
  hold([&] {
    fs::writeFileAtomic(core::appFile(core::kWremOwnerFile), core::g().PathBaza + "\n");
    const fs::RecordFile<rec::WremRezerv> journal(core::appFile(core::kWremFile));
    for (const auto& [b, q] : lines) {
      changeRezerv(b, q);
      rec::WremRezerv row;
      row.Part = b;
      row.Kol = units(q);
      journal.append(row);
    }
  });
}

void resume() {
  hold([&] {
    const auto note = lineFile("\\Note.dat");
    for (const rec::WremRezerv& l : note.readAll())
      core::ZapWrem(l.Part, l.Kol);
    fs::removeFile(note.path());
  });
}

// Through the reservation service, as the windows reserve.
core::BatchRef ref(std::int32_t b) { return {b, 99 + b, 0, std::nullopt}; }
void served(const core::ReserveResult& r) {
  if (!r.ok()) throw NotSaved{};
}
void take(const Lines& lines) {
  for (const auto& [b, q] : lines) served(core::reserveBatch(ref(b), units(q), [](rec::Cy) { return true; }));
}
void give(const Lines& lines) {
  for (const auto& [b, q] : lines) served(core::releaseBatch(b, units(q)));
}
void alter(const std::string& arg) {
  const auto eq = arg.find('='), gt = arg.find('>');
  const std::int32_t b = std::stoi(arg.substr(0, eq));
  const std::int64_t held = std::stoll(arg.substr(eq + 1, gt - eq - 1)), q = std::stoll(arg.substr(gt + 1));
  served(core::changeReserve(ref(b), units(held), units(q), [](rec::Cy) { return true; }));
}

// Random work of one window: reservations and releases, now and then a leave or a
// posting of everything held.
void randomWork(long ms, unsigned seed) {
  std::mt19937 rng(seed);
  const std::int64_t batches = sklad().count();
  std::map<std::int32_t, std::int64_t> held;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (ms == 0 || std::chrono::steady_clock::now() < until) {
    const unsigned dice = rng() % 20;
    Lines all(held.begin(), held.end());
    try {
      if (dice < 10 || held.empty()) {
        const auto b = static_cast<std::int32_t>(1 + rng() % static_cast<unsigned>(batches));
        const std::int64_t q = 1 + rng() % 5;
        reserve({{b, q}});
        held[b] += q;
      } else if (dice < 17) {
        auto it = held.begin();
        std::advance(it, static_cast<long>(rng() % held.size()));
        const std::int64_t q = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(it->second));
        release({{it->first, q}});
        if ((it->second -= q) == 0) held.erase(it);
      } else if (dice < 19) {
        leave(all);
        held.clear();
      } else {
        post(all);
        held.clear();
      }
    } catch (const NotSaved&) {
      // nothing changed; the window goes on
    }
  }
}

}  // namespace

int runWorkstation(const std::string& db, const std::string& prog, long killAt, const std::vector<std::string>& ops) {
  static Unattended backend;
  ui::app().setBackend(&backend);
  core::Globals& g = core::g();
  g.PathBaza = db;
  g.PathApp = prog;
  core::setSleepHook([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  fs::fault::reset();
  if (killAt > 0) fs::fault::killAt(killAt);
  try {
    for (const std::string& op : ops) {
      const auto colon = op.find(':');
      const std::string name = op.substr(0, colon);
      const std::string arg = colon == std::string::npos ? "" : op.substr(colon + 1);
      if (name == "reserve") reserve(parseLines(arg));
      else if (name == "release") release(parseLines(arg));
      else if (name == "leave") leave(parseLines(arg));
      else if (name == "post") post(parseLines(arg));
      else if (name == "store") store(parseLines(arg));
      else if (name == "resume") resume();
      else if (name == "legacy") legacy(parseLines(arg));
      else if (name == "take") take(parseLines(arg));
      else if (name == "give") give(parseLines(arg));
      else if (name == "alter") alter(arg);
      else if (name == "recover") core::RecoverReservations();
      else if (name == "end") core::SettleWremAtEnd();
      else if (name == "random") {
        const auto second = arg.find(':');
        randomWork(std::atol(arg.substr(0, second).c_str()),
                   static_cast<unsigned>(std::atol(arg.substr(second + 1).c_str())));
      } else {
        std::fprintf(stderr, "unknown op %s\n", op.c_str());
        return 5;
      }
    }
  } catch (const NotSaved&) {
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workstation: %s\n", e.what());
    return 5;
  }
  return 0;
}

pid_t startWorkstation(const std::string& db, const std::string& prog, long killAt, const std::vector<std::string>& ops) {
  return fixtures::forkWorker([&] { return runWorkstation(db, prog, killAt, ops); });
}

}  // namespace journal_test
