#include "core/forms/passwords.h"

#include <sodium.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "core/files.h"
#include "core/lock.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/ui/msgbox.h"

namespace core {
namespace {

// The password field's mark: a byte that no typed character scrambles to (0x98
// has no character in Windows-1251), so it never reads as an old-style password.
constexpr char kHashedMark[] = "\xA4";

unsigned long long gOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t gMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void initSodium() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw base::VbError(7, "не удалось запустить библиотеку паролей");
}

std::string trimBlanks(std::string bytes) {
  const auto b = bytes.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = bytes.find_last_not_of(' ');
  return bytes.substr(b, e - b + 1);
}

// The stored bytes of a field, NULs read as blanks, trimmed.
std::string storedField(std::string bytes) {
  for (char& c : bytes)
    if (c == '\0') c = ' ';
  return trimBlanks(std::move(bytes));
}

std::string unscramble(const std::string& field) {
  std::string bytes = storedField(field);
  return base::cp1251ToUtf8(ShifrBytes(bytes));
}

// The password file: user code → hash. Lines that do not read are dropped. nullopt when
// the file is there but cannot be read; a missing file reads as empty.
std::optional<std::map<int, std::string>> readHashes(const std::string& folder) {
  std::map<int, std::string> out;
  const std::string path = passwordFile(folder);
  const auto text = fs::readFile(path);
  if (!text) {
    if (fs::exists(path)) return std::nullopt;
    return out;
  }
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > 6) continue;
    int kod = 0;
    bool digits = true;
    for (std::size_t i = 0; i < tab; ++i) {
      if (line[i] < '0' || line[i] > '9') digits = false;
      else kod = kod * 10 + (line[i] - '0');
    }
    const std::string hash = line.substr(tab + 1);
    if (!digits || kod < 1 || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) continue;
    out[kod] = hash;
  }
  return out;
}

void writeHashes(const std::string& folder, const std::map<int, std::string>& hashes) {
  std::string text;
  for (const auto& [kod, hash] : hashes) text += std::to_string(kod) + "\t" + hash + "\n";
  fs::writeFileAtomic(passwordFile(folder), text);
}

bool markedHashed(const rec::Polzovatel& u) { return storedField(u.Parol) == kHashedMark; }

}  // namespace

std::string userName(const rec::Polzovatel& u) { return unscramble(u.Imja); }

void setUserName(rec::Polzovatel& u, std::string_view name) {
  std::string bytes = base::utf8ToCp1251Lossy(base::left(base::trim(name), 15));
  u.Imja = ShifrBytes(bytes);
}

bool hasPassword(const rec::Polzovatel& u) { return !storedField(u.Parol).empty(); }

void clearPassword(rec::Polzovatel& u) { u.Parol.clear(); }

std::vector<rec::Polzovatel> readUsers(const std::string& folder) {
  const fs::RecordFile<rec::Polzovatel> file(userFile(folder));
  if (!file.exists()) return {};
  return file.readAll();
}

bool usersMayBeCreated(const std::string& folder) {
  const std::string path = userFile(folder);
  return !fs::exists(path) || fs::fileLength(path) == 0;
}

void warnNoUsers(const std::string& folder) {
  ui::msgBox("Файл пользователей " + userFile(folder) +
                 " поврежден: в нем нет ни одного пользователя, которого можно прочитать. Вход в программу "
                 "невозможен. Восстановите этот файл из резервной копии базы данных.",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

std::string damagedPasswordFile(const std::string& folder, std::int16_t kod, const rec::Polzovatel& u) {
  if (!markedHashed(u)) return {};
  const std::string path = passwordFile(folder);
  const auto hashes = readHashes(folder);
  if (!hashes) return path;
  const auto it = hashes->find(kod);
  if (it == hashes->end()) return path;
  initSodium();
  // -1: not a hash string this library can check at all.
  if (crypto_pwhash_str_needs_rehash(it->second.c_str(), gOps, gMem) == -1) return path;
  return {};
}

void warnDamagedPasswords(const std::string& file) {
  ui::msgBox("Файл паролей " + file +
                 " поврежден или не читается: пароль этого пользователя проверить невозможно. Администратор может "
                 "восстановить этот файл из резервной копии базы данных.",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

bool UserFileLock::take() {
  const std::string path = userLockFile(folder_);
  for (int i = 0; i < 300; ++i) {
    const int rc = lock_.tryLock(path);
    if (rc == 0) return true;
    if (rc != 70) return false;  // not busy: the folder cannot be reached
    sleepMs(kLockRetryPauseMs);
  }
  return false;
}

void setPasswordCost(unsigned long long opsLimit, std::size_t memLimit) {
  gOps = opsLimit;
  gMem = memLimit;
}

void resetPasswordCost() {
  gOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  gMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

std::optional<std::string> storePassword(const std::string& folder, std::int16_t kod, std::string_view password,
                                         rec::Polzovatel& u) {
  initSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), gOps, gMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw base::VbError(7, "не хватает памяти для свертки пароля");
  // A file that cannot be read is not written over: the other users' passwords are in it.
  auto hashes = readHashes(folder);
  if (!hashes) throw base::VbError(70, passwordFile(folder));
  std::optional<std::string> replaced;
  if (const auto it = hashes->find(kod); it != hashes->end()) replaced = it->second;
  (*hashes)[kod] = hash;
  writeHashes(folder, *hashes);
  u.Parol = kHashedMark;
  return replaced;
}

bool checkPassword(const std::string& folder, std::int16_t kod, rec::Polzovatel& u, std::string_view typed) {
  if (kod < 1) return false;
  if (markedHashed(u)) {
    initSodium();
    const auto hashes = readHashes(folder);
    if (!hashes) return false;
    const auto it = hashes->find(kod);
    if (it == hashes->end()) return false;
    return crypto_pwhash_str_verify(it->second.c_str(), typed.data(), typed.size()) == 0;
  }
  if (unscramble(u.Parol) != typed) return false;

  // The old way: convert now. The record is re-read so that nothing another
  // workstation wrote meanwhile is overwritten.
  try {
    UserFileLock lock(folder);
    if (!lock.take()) return true;
    const fs::RecordFile<rec::Polzovatel> file(userFile(folder));
    rec::Polzovatel current = file.read(kod);
    if (current.Kod != u.Kod || storedField(current.Parol) != storedField(u.Parol)) return true;
    storePassword(folder, kod, typed, current);
    file.write(kod, current);
    u = current;
  } catch (const base::VbError&) {
  }
  return true;
}

}  // namespace core
