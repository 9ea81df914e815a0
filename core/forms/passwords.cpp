#include "core/forms/passwords.h"

#include <sodium.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "core/as_read.h"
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

// The setting of the hash (Argon2id, one lane): 19 MiB and two passes, the lowest that
// keeps a stolen password file as costly to try against as the common recommendation asks,
// at a third of the memory and time of a login at 64 MiB. Each hash string states its own
// setting, so a hash stored at another one is still checked, and stored again at this one.
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19u * 1024u * 1024u;

unsigned long long gOps = kOpsLimit;
std::size_t gMem = kMemLimit;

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

// The password file's bytes: user code → hash. Lines that do not read are dropped.
std::map<int, std::string> parseHashes(std::string_view text) {
  std::map<int, std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line(text.substr(at, end - at));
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

// The password file: user code → hash. nullopt when the file is there but cannot be read;
// a missing file reads as empty.
std::optional<std::map<int, std::string>> readHashes(const std::string& folder) {
  const std::string path = passwordFile(folder);
  const auto text = fs::readFile(path);
  if (!text) {
    if (fs::exists(path)) return std::nullopt;
    return std::map<int, std::string>{};
  }
  return parseHashes(*text);
}

void writeHashes(const std::string& folder, const std::map<int, std::string>& hashes) {
  std::string text;
  for (const auto& [kod, hash] : hashes) text += std::to_string(kod) + "\t" + hash + "\n";
  fs::writeFileAtomic(passwordFile(folder), text);
}

bool markedHashed(const rec::Polzovatel& u) { return storedField(u.Parol) == kHashedMark; }

// The hash of `password` at the current setting, with its salt and setting.
std::string hashPassword(std::string_view password) {
  initSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), gOps, gMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw base::VbError(7, "не хватает памяти для свертки пароля");
  std::string out(hash);
  sodium_memzero(hash, sizeof hash);
  return out;
}

// Puts `hash` as user `kod`'s line of the password file, the other lines as they read now.
// Answers the line replaced. A file that cannot be read is not written over: the other
// users' passwords are in it.
std::optional<std::string> storeHash(const std::string& folder, std::int16_t kod, const std::string& hash) {
  auto hashes = readHashes(folder);
  if (!hashes) throw base::VbError(70, passwordFile(folder));
  std::optional<std::string> replaced;
  if (const auto it = hashes->find(kod); it != hashes->end()) replaced = it->second;
  (*hashes)[kod] = hash;
  writeHashes(folder, *hashes);
  return replaced;
}

// User `kod`'s line of the password file's bytes (nullopt for a missing file or no line).
AsRead::Take lineOf(std::int16_t kod) {
  return [kod](const std::optional<AsRead::Bytes>& file) -> std::optional<AsRead::Bytes> {
    if (!file) return std::nullopt;
    const auto hashes = parseHashes(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    const auto it = hashes.find(kod);
    if (it == hashes.end()) return std::nullopt;
    return AsRead::Bytes(it->second.begin(), it->second.end());
  };
}

// The user's record and password line as the login checked them, stored again under the
// posting lock with `hash` (the password just checked, at the current setting): an
// old-style password converted (the line written, the record marked), a hash of another
// setting replaced. The lock's taking rolls back first what a writer that died left
// half-done, so the line lands in the file as it stands after that, never in a half-written
// one that is then rolled back. Nothing is stored when the record or the line no longer
// reads as checked (another workstation changed the user meanwhile): the next login tries
// again. True when stored (`u` then as written).
bool storeAgain(const std::string& folder, std::int16_t kod, rec::Polzovatel& u,
                const std::optional<std::string>& checkedLine, const std::string& hash) {
  PostingLock lock;
  if (!lock.take()) return false;
  UserFileLock userLock(folder);
  if (!userLock.take()) return false;
  AsRead read;
  read.record(userFile(folder), kod, u, "пользователь");
  read.part(passwordFile(folder), lineOf(kod),
            checkedLine ? std::optional<AsRead::Bytes>(AsRead::Bytes(checkedLine->begin(), checkedLine->end()))
                        : std::nullopt,
            "пароль пользователя");
  if (read.firstChanged()) return false;
  storeHash(folder, kod, hash);
  rec::Polzovatel current = u;
  if (!markedHashed(current)) {
    current.Parol = kHashedMark;
    const fs::RecordFile<rec::Polzovatel> file(userFile(folder));
    file.write(kod, current);
    current = file.read(kod);
  }
  if (!lock.release()) return false;
  u = current;
  return true;
}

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
  gOps = kOpsLimit;
  gMem = kMemLimit;
}

std::optional<std::string> storePassword(const std::string& folder, std::int16_t kod, std::string_view password,
                                         rec::Polzovatel& u) {
  const std::optional<std::string> replaced = storeHash(folder, kod, hashPassword(password));
  u.Parol = kHashedMark;
  return replaced;
}

std::optional<std::map<int, std::string>> passwordLines(const std::string& folder) { return readHashes(folder); }

void holdPassword(AsRead& read, const std::string& folder, std::int16_t kod, const std::optional<std::string>& line,
                  std::string what) {
  read.part(passwordFile(folder), lineOf(kod),
            line ? std::optional<AsRead::Bytes>(AsRead::Bytes(line->begin(), line->end())) : std::nullopt,
            std::move(what));
}

bool checkPassword(const std::string& folder, std::int16_t kod, rec::Polzovatel& u, std::string_view typed) {
  if (kod < 1) return false;
  std::optional<std::string> checked;  // the line the password was checked against
  if (markedHashed(u)) {
    initSodium();
    const auto hashes = readHashes(folder);
    if (!hashes) return false;
    const auto it = hashes->find(kod);
    if (it == hashes->end()) return false;
    if (crypto_pwhash_str_verify(it->second.c_str(), typed.data(), typed.size()) != 0) return false;
    if (crypto_pwhash_str_needs_rehash(it->second.c_str(), gOps, gMem) == 0) return true;
    checked = it->second;
  } else {
    if (unscramble(u.Parol) != typed) return false;
    // The old way: the user's line of the password file, if any, is replaced.
    if (const auto hashes = readHashes(folder)) {
      if (const auto it = hashes->find(kod); it != hashes->end()) checked = it->second;
    } else {
      return true;  // not written over: the other users' passwords are in it
    }
  }
  // Stored again at the current setting; a store that fails leaves the password as it was
  // (it logged in) and is tried again at the next login. The hash is made before the lock
  // is taken, so the other workstations wait only for the write.
  try {
    storeAgain(folder, kod, u, checked, hashPassword(typed));
  } catch (const base::VbError&) {
  }
  return true;
}

}  // namespace core
