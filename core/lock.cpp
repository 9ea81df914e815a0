#include "core/lock.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"

namespace core {
namespace {

bool gHeld = false;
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

std::int32_t getI32(const std::uint8_t* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}
void putI32(std::uint8_t* b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The entries of a free-record list, whole records only (a torn tail is no entry).
std::vector<std::int32_t> readList(const fs::RawRecordFile& f) {
  const std::vector<std::uint8_t> bytes = f.readAll();
  std::vector<std::int32_t> out;
  for (std::size_t off = 0; off + 4 <= bytes.size(); off += 4) out.push_back(getI32(bytes.data() + off));
  return out;
}

}  // namespace

PostingLock::~PostingLock() { release(); }

bool PostingLock::heldByThisProgram() { return gHeld; }

bool PostingLock::take() {
  if (gHeld) throw std::logic_error("posting lock taken twice");
  const std::string path = fs::resolve(fs::join(g().PathBaza, "\\basa.out"));
  int failures = 0;
  for (;;) {
    const int err = lock_.tryLock(path);
    if (err == 0) {
      gHeld = true;
      return true;
    }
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
}

void PostingLock::release() {
  if (!lock_.held()) return;
  lock_.unlock();
  gHeld = false;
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
    const fs::RawRecordFile list(fs::resolve(stem + ".Del"), 4, fs::Count::Floor);
    for (const std::int32_t e : readList(list))
      if (e == nom) return;
    std::uint8_t b[4];
    putI32(b, nom);
    list.write(list.count() + 1, b);
  } catch (const base::VbError& e) {
    if (unreachable(e.number())) databaseUnavailable();
  }
}

std::int32_t GetDelRec(const std::string& stem) {
  try {
    const std::string listPath = fs::resolve(stem + ".Del");
    const fs::RawRecordFile list(listPath, 4, fs::Count::Floor);
    if (!list.exists()) list.create();
    const std::vector<std::int32_t> entries = readList(list);
    if (entries.empty()) return 0;
    // The rest goes to a copy written whole (so a stale copy left by an interrupted
    // pop contributes nothing), then replaces the list in one rename.
    std::string rest;
    rest.reserve((entries.size() - 1) * 4);
    for (std::size_t i = 1; i < entries.size(); ++i) {
      std::uint8_t b[4];
      putI32(b, entries[i]);
      rest.append(reinterpret_cast<const char*>(b), 4);
    }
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
