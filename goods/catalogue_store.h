#pragma once
// The stores of the goods catalogue's small dictionaries (groups, categories, units of
// measure): each one posting with the lock taken there (core::runStore), the file
// re-read under the lock, and the window's copy changed only once the store is saved.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/store_posting.h"
#include "goods/catalogue_answer.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace goods::store {

// Every whole record of the file (a missing file lists none), cut at 32 767 records;
// throws fs::Unreadable when the file is there and cannot be read.
template <class T>
std::vector<T> readAllCut(const fs::RecordFile<T>& f) {
  std::vector<T> rows = fs::readList<T>(f.path());
  if (rows.size() > static_cast<std::size_t>(kMaxKod)) rows.resize(kMaxKod);
  return rows;
}

// The copy indexed by code: element 0 unused, then the records.
template <class T>
std::vector<T> byCode(std::vector<T> rows) {
  rows.insert(rows.begin(), T{});
  return rows;
}

inline Otvet failed(const std::string& why) {
  Otvet o;
  o.itog = Itog::Failed;
  o.message = why;
  return o;
}

inline Otvet with(Itog i) {
  Otvet o;
  o.itog = i;
  return o;
}

// The answer of a record written: its code, name and (for a category) group.
template <class T>
Otvet done(const T& r) {
  Otvet o = with(Itog::Done);
  o.Kod = r.Kod;
  o.Naz = r.Naz;
  if constexpr (requires { r.Grup; }) o.Grup = r.Grup;
  return o;
}

// Runs a store of the catalogue as one posting with the lock taken there
// (core::runStore): `checks` reads under the lock and answers the itog of a refusal or
// nothing, `writes` writes and answers what was written. A refused lock, a refusal and a
// failure (file errors, the commit) come back as their answers with everything undone.
// The window's copy is changed by the caller, and only after a Done answer.
inline Otvet posted(const std::function<std::optional<Itog>()>& checks, const std::function<Otvet()>& writes) {
  Otvet o;
  std::optional<Itog> refused;
  const core::PostingOutcome p = core::runStore<Itog>("Внимание!", checks, [&] { o = writes(); }, refused);
  switch (p.kind) {
    case core::PostingOutcome::Kind::Stored: return o;
    case core::PostingOutcome::Kind::NoLock: return with(Itog::LockRefused);
    case core::PostingOutcome::Kind::Refused: return with(*refused);
    case core::PostingOutcome::Kind::Failed: break;
  }
  return failed(p.reason);
}

// Under the lock: re-reads the file, writes a new record (filled by `fill`) under the
// next code and, once saved, makes the fresh rows the window's copy.
template <class T, class Fill>
Otvet appendRecord(const fs::RecordFile<T>& f, std::vector<T>& spis, std::int16_t& kol, Fill fill) {
  std::vector<T> rows;
  std::int64_t n = 0;
  T r;
  const Otvet o = posted(
      [&]() -> std::optional<Itog> {
        rows = readAllCut(f);
        n = f.count();
        if (n >= kMaxKod) return Itog::Full;
        return std::nullopt;
      },
      [&] {
        r.Kod = static_cast<std::int16_t>(n + 1);
        fill(r);
        f.write(n + 1, r);
        rows.resize(static_cast<std::size_t>(n));
        rows.push_back(r);
        return done(r);
      });
  if (o.itog == Itog::Done) {
    kol = r.Kod;
    spis = byCode(std::move(rows));
  }
  return o;
}

// Under the lock: reads record `kod` afresh (so the markup that other workstations'
// postings wrote stays), lets `change` alter it, writes it back and, once saved, puts
// it in the window's copy.
template <class T, class Change>
Otvet rewriteRecord(const fs::RecordFile<T>& f, std::int16_t kod, std::vector<T>& spis, std::int16_t& kol,
                    Change change) {
  T r;
  const Otvet o = posted(
      [&]() -> std::optional<Itog> {
        if (kod < 1 || kod > f.count()) return Itog::NotFound;
        return std::nullopt;
      },
      [&] {
        r = f.read(kod);
        change(r);
        f.write(kod, r);
        return done(r);
      });
  if (o.itog == Itog::Done) {
    if (static_cast<std::size_t>(kod) >= spis.size()) spis.resize(static_cast<std::size_t>(kod) + 1);
    spis[static_cast<std::size_t>(kod)] = r;
    kol = std::max(kol, kod);
  }
  return o;
}

}  // namespace goods::store
