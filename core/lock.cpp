#include "core/lock.h"
#include "core/lock_hook.h"

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/step.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/base/error.h"
#include "platform/fs/hold.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/atomic_file.h"

namespace core {
namespace {

std::function<void(int)> gSleep;

const char kUnavailable[] = "База данных недоступна. Проверьте локальную сеть!";
const char kBusy[] =
    "База данных занята, подождите несколько секунд и нажмите 'Повтор'. Если к базе слишком долго нет "
    "доступа (возможно сбой по сети) - нажмите 'Отмена' для отмены операции.";

[[noreturn]] void databaseUnavailable() {
  ui::msgBox(kUnavailable, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
  ui::app().end();
}

bool unreachable(int err) { return err == 75 || err == 76; }

// The entries of a free-record list, whole records only (a torn tail is no entry).
std::vector<std::int32_t> readList(const fs::RecordFile<rec::DelNom>& f) {
  std::vector<std::int32_t> out;
  for (const rec::DelNom& d : f.readAll()) out.push_back(d.Nom);
  return out;
}

PostingLock* gHolder = nullptr;
TakeHook gTakeHook = nullptr;
// The database folder's names, resolved once for the time the lock is held: nobody else
// changes the folder meanwhile. The program folder's too (the reservation journal): only
// this program changes it, and only under the lock. Begun as soon as the lock is taken,
// so that the posting frame's start finds the folder through it; the undoing of a dead
// writer's posting drops every answer.
std::optional<fs::ResolveHold> gResolveHold;

// What follows "Ошибка ввода-вывода устройства: " in a failed commit's text: the error
// met, with its file (an error 57 says those words itself).
std::string commitFailureDetail(const base::VbError& e) {
  if (e.number() != 57) return e.what();
  const std::string text = e.what();
  const std::string lead = base::errorText(57) + ": ";
  return text.starts_with(lead) ? text.substr(lead.size()) : std::string();
}

// The text of a posting whose commit failed: "Ошибка ввода-вывода устройства: " and the
// error met, with its file ("Ошибка ввода-вывода устройства: Диск заполнен: <file>").
std::string commitFailureText(const base::VbError& e) {
  const std::string detail = commitFailureDetail(e);
  return detail.empty() ? base::errorText(57) : base::errorText(57) + ": " + detail;
}

}  // namespace

PostingLock::~PostingLock() {
  if (!lock_.held()) return;
  try {
    if (frame_.active()) frame_.rollback();
  } catch (...) {
    // The journal stays for the next taker of the lock.
  }
  unlock();
}

bool PostingLock::heldByThisProgram() { return gHolder != nullptr; }

void setTakeHook(TakeHook hook) { gTakeHook = hook; }

void PostingLock::afterCommit(std::function<void()> action) {
  if (gHolder == nullptr) throw std::logic_error("действие после записи без блокировки базы");
  gHolder->afterCommit_.push_back(std::move(action));
}

bool PostingLock::take() {
  if (gHolder != nullptr) throw std::logic_error("блокировка базы взята дважды");
  if (gTakeHook) gTakeHook();
  const std::string path = lockFile();
  int failures = 0;
  for (;;) {
    const int err = lock_.tryLock(path);
    if (err == 0) break;
    ++failures;
    if (failures > 5 && unreachable(err)) databaseUnavailable();
    if (failures > 100) {
      failures = 0;
      lock_.unlock();
      const auto answer = ui::msgBox(kBusy, ui::Buttons::RetryCancel, ui::Icon::Error,
                                      "Сообщение: " + base::errorText(err));
      if (answer != ui::MsgResult::Retry) return false;
      continue;
    }
    sleepMs(kLockRetryPauseMs);
  }
  gResolveHold.emplace(g().PathBaza, g().PathApp);
  try {
    frame_.begin(g().PathBaza);
  } catch (const fs::JournalError&) {
    gResolveHold.reset();
    lock_.unlock();
    ui::msgBox(kJournalRefused, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    return false;
  } catch (const base::VbError& e) {
    gResolveHold.reset();
    lock_.unlock();
    if (unreachable(e.number())) databaseUnavailable();
    throw;
  } catch (...) {
    gResolveHold.reset();
    throw;
  }
  error_.clear();
  afterCommit_.clear();
  gHolder = this;
  return true;
}

bool PostingLock::release() {
  if (!lock_.held()) return true;
  bool committed = false;
  try {
    // A posting committed already by commitKeepingLock() has nothing left to commit. A
    // posting in which a write failed is undone by the commit, which gives that write's
    // error again.
    if (frame_.active()) frame_.commit();
    committed = true;
  } catch (const base::VbError& e) {
    // Undone by the commit, or left for the next taker of the lock to undo.
    error_ = commitFailureText(e);
  }
  if (committed) {
    error_.clear();
    runAfterCommit();
  }
  unlock();
  return committed;
}

void PostingLock::runAfterCommit() {
  std::vector<std::function<void()>> actions;
  actions.swap(afterCommit_);
  for (auto& action : actions) skipFailing(action, Skippable::Workstation, OnSkip::Nothing);
}

void PostingLock::commitKeepingLock() {
  if (!lock_.held() || !frame_.active()) return;
  try {
    frame_.commit();
  } catch (const base::VbError& e) {
    unlock();
    throw base::VbError(57, commitFailureDetail(e));
  } catch (...) {
    unlock();
    throw;
  }
  runAfterCommit();
}

void PostingLock::abandon() {
  if (!lock_.held()) return;
  try {
    frame_.rollback();
  } catch (const base::VbError&) {
    // The journal stays for the next taker of the lock.
  }
  unlock();
}

void PostingLock::unlock() {
  if (gHolder == this) gResolveHold.reset();  // ends before the lock is given back
  lock_.unlock();
  afterCommit_.clear();
  if (gHolder == this) gHolder = nullptr;
}

void setSleepHook(std::function<void(int)> hook) { gSleep = std::move(hook); }

void sleepMs(int ms) {
  if (gSleep) {
    gSleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void AddDelRec(const std::string& stem, std::int32_t nom) {
  if (nom == 0) return;
  try {
    const fs::RecordFile<rec::DelNom> list(fs::resolve(stem + ".Del"));
    for (const std::int32_t e : readList(list))
      if (e == nom) return;
    rec::DelNom d;
    d.Nom = nom;
    list.write(list.count() + 1, d);
  } catch (const base::VbError& e) {
    if (unreachable(e.number())) databaseUnavailable();
  }
}

std::int32_t GetDelRec(const std::string& stem) {
  try {
    const std::string listPath = fs::resolve(stem + ".Del");
    const fs::RecordFile<rec::DelNom> list(listPath);
    const std::vector<std::int32_t> entries = readList(list);
    if (entries.empty()) return 0;
    // The rest goes to a copy written whole (so a stale copy left by an interrupted
    // pop contributes nothing), then replaces the list in one rename.
    std::string rest(entries.size() * rec::DelNom::kSize, '\0');
    for (std::size_t i = 1; i < entries.size(); ++i) {
      rec::DelNom d;
      d.Nom = entries[i];
      d.encode(reinterpret_cast<std::uint8_t*>(rest.data()) + (i - 1) * rec::DelNom::kSize);
    }
    rest.resize((entries.size() - 1) * rec::DelNom::kSize);
    const std::string copyPath = fs::resolve(stem + ".De_");
    fs::writeFileAtomic(copyPath, rest);
    fs::renameOver(copyPath, listPath);
    return entries.front();
  } catch (const base::VbError& e) {
    if (unreachable(e.number())) databaseUnavailable();
    return 0;
  }
}

}  // namespace core
