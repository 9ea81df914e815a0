#include "pricetags/konfig.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/as_read.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/posting.h"
#include "core/store_posting.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"

namespace pricetags {
namespace {

constexpr std::array<std::int16_t, 7> kFirstSizes = {9, 16, 16, 11, 36, 6, 6};
constexpr std::array<std::int16_t, 7> kReplacement = {9, 26, 26, 10, 40, 8, 6};

template <class T>
std::optional<T> readRecord1(const std::string& path) {
  const std::optional<std::string> bytes = fs::readFile(path);
  if (!bytes || bytes->size() < T::kSize) return std::nullopt;
  return T::decode(reinterpret_cast<const std::uint8_t*>(bytes->data()));
}

// Record 1 replaced by `k`, the bytes after it kept, written through a temporary file.
template <class T>
void writeRecord1(const std::string& path, const T& k) {
  std::string bytes = fs::readFile(path).value_or(std::string());
  if (bytes.size() < T::kSize) bytes.resize(T::kSize, '\0');
  k.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
  fs::writeFileAtomic(path, bytes);
}

// Konfig3.dat and Konfig2.dat lie in the database folder: a write of them is made under
// the posting lock, taken here unless this program holds it already. `write` answers
// nothing; a failure, or the user giving up waiting for the lock, leaves the file as it is.
void underLock(const std::function<void()>& write) {
  if (core::PostingLock::heldByThisProgram()) {
    write();
    return;
  }
  static_cast<void>(core::runPosting(std::string(), [] { return std::optional<core::Notice>(); }, write));
}

}  // namespace

rec::KonfigZen firstUseKonfig() {
  rec::KonfigZen k;
  for (int l = 0; l < 7; ++l) k.Razm[static_cast<std::size_t>(l)] = kFirstSizes[static_cast<std::size_t>(l)];
  k.Kolonok = 4;
  return k;
}

bool konfigZenPresent() { return fs::fileLength(core::konfigZenFile()) >= static_cast<std::int64_t>(rec::KonfigZen::kSize); }

void EnsureKonfigZen() {
  if (konfigZenPresent()) return;
  try {
    underLock([] {
      // Looked at again under the lock: settings another workstation wrote meanwhile stay.
      if (konfigZenPresent()) return;
      // A torn file keeps nothing worth keeping: the whole file is the first-use record.
      rec::KonfigZen k = firstUseKonfig();
      std::string bytes(rec::KonfigZen::kSize, '\0');
      k.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
      fs::writeFileAtomic(core::konfigZenFile(), bytes);
    });
  } catch (const base::VbError&) {
  }
}

rec::KonfigZen readKonfigZen() {
  EnsureKonfigZen();
  return readRecord1<rec::KonfigZen>(core::konfigZenFile()).value_or(firstUseKonfig());
}

void writeKonfigZen(const rec::KonfigZen& k) { writeRecord1(core::konfigZenFile(), k); }

std::optional<rec::KonfigZen> storedKonfigZen() {
  try {
    return readRecord1<rec::KonfigZen>(core::konfigZenFile());
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

core::PostingOutcome storeKonfigZen(const rec::KonfigZen& k, const std::optional<rec::KonfigZen>& asRead) {
  return core::runPosting(
      "Внимание!", {},
      [&] {
        core::AsRead read;
        if (asRead)
          read.record(core::konfigZenFile(), 1, *asRead, "настройки ценников");
        else
          read.record(core::konfigZenFile(), rec::KonfigZen::kSize, 1, std::nullopt, "настройки ценников");
        core::refuseIfChangedMeanwhile(read);
        writeKonfigZen(k);
      },
      core::saveFailureOf("Konfig3.dat"));
}

std::int16_t replacementSize(int line) { return kReplacement[static_cast<std::size_t>(std::clamp(line, 0, 6))]; }
std::int16_t sizeLimit(int line) { return line == 4 ? 40 : 36; }

std::int16_t loadedSize(int line, std::int16_t stored) {
  return stored < 1 || stored > sizeLimit(line) ? replacementSize(line) : stored;
}

std::int16_t usableSize(int line, std::int16_t stored) { return stored < 1 ? replacementSize(line) : stored; }

int clampKolonok(int kolonok) { return std::clamp(kolonok, 1, 8); }

int tagsPerSheet(int kolonok, bool fold) {
  static constexpr int withFold[] = {1, 8, 12, 16, 25, 30, 35, 48};
  static constexpr int without[] = {2, 10, 18, 24, 35, 48, 63, 80};
  const std::size_t i = static_cast<std::size_t>(clampKolonok(kolonok) - 1);
  return fold ? withFold[i] : without[i];
}

int tagsPerPage(int kolonok, bool fold) {
  static constexpr int withFold[] = {5, 8, 12, 16, 25, 30, 35, 48};
  static constexpr int without[] = {8, 10, 18, 24, 35, 48, 63, 80};
  const std::size_t i = static_cast<std::size_t>(clampKolonok(kolonok) - 1);
  return fold ? withFold[i] : without[i];
}

rec::KonfigOkno readKonfigOkno() { return readRecord1<rec::KonfigOkno>(core::konfigOknoFile()).value_or(rec::KonfigOkno{}); }

void writeKonfigOkno(const rec::KonfigOkno& k) {
  underLock([&] { writeRecord1(core::konfigOknoFile(), k); });
}

}  // namespace pricetags
