#pragma once
// The stores of the goods catalogue's small dictionaries (groups, categories, units of
// measure): each one posting with the lock taken there (core::runStore), the file
// re-read under the lock, and the window's copy changed only once the store is saved.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/as_read.h"
#include "core/records/goods03.h"
#include "core/records/layout.h"
#include "core/store_posting.h"
#include "goods/catalogue_answer.h"
#include "platform/fs/read_list.h"
#include "platform/base/text.h"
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

// A record as it reads back once written, its bytes too: the window's copy holds it so,
// for the next change of it to be held to what is stored (rewriteRecord).
template <class T>
T asStored(const T& r) {
  std::array<std::uint8_t, T::kSize> b{};
  r.encode(b.data());
  return T::decode(b.data());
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
        r = asStored(r);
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

// What the user is told a record of the dictionary is: "товарная группа «Крупы»".
template <class T>
std::string recordWhat(const T& r) {
  const std::string naz = "«" + base::trim(r.Naz) + "»";
  if constexpr (std::is_same_v<T, rec::TowGrup>) return "товарная группа " + naz;
  else if constexpr (std::is_same_v<T, rec::TowKat>) return "категория товаров " + naz;
  else return "единица измерения " + naz;
}

// Under the lock: reads record `kod` afresh (so the markup that other workstations'
// postings wrote stays), lets `change` alter it, writes it back and, once saved, puts
// it in the window's copy. The record must still be as the window's copy holds it in
// all but the figures postings move (declared rec::ownHold; core::changedMeanwhile):
// renamed, marked deleted or moved to another group by another workstation meanwhile,
// nothing is written and the answer is Changed with the words to tell.
template <class T, class Change>
Otvet rewriteRecord(const fs::RecordFile<T>& f, std::int16_t kod, std::vector<T>& spis, std::int16_t& kol,
                    Change change) {
  T r;
  std::string changed;
  const Otvet o = posted(
      [&]() -> std::optional<Itog> {
        // A record the window holds is checked first: cut from the file meanwhile, it is
        // named as changed, in the one wording.
        if (kod >= 1 && static_cast<std::size_t>(kod) < spis.size()) {
          const T& shown = spis[static_cast<std::size_t>(kod)];
          core::AsRead read;
          read.held(f.path(), kod, shown, recordWhat(shown));
          if (const std::optional<core::Notice> n = core::changedMeanwhile(read)) {
            changed = n->text;
            return Itog::Changed;
          }
        }
        if (kod < 1 || kod > f.count()) return Itog::NotFound;
        return std::nullopt;
      },
      [&] {
        r = f.read(kod);
        change(r);
        f.write(kod, r);
        r = asStored(r);
        return done(r);
      });
  if (o.itog == Itog::Changed) {
    Otvet refused = o;
    refused.message = changed;
    return refused;
  }
  if (o.itog == Itog::Done) {
    if (static_cast<std::size_t>(kod) >= spis.size()) spis.resize(static_cast<std::size_t>(kod) + 1);
    spis[static_cast<std::size_t>(kod)] = r;
    kol = std::max(kol, kod);
  }
  return o;
}

}  // namespace goods::store
