#include "core/stat.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "core/globals.h"
#include "core/damaged.h"
#include "core/lock.h"
#include "core/markup.h"
#include "core/reserve.h"
#include "core/step.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"

namespace core {
namespace {

using rec::Cy;
using rec::StatTow;
using StatFile = fs::RecordFile<StatTow>;

const std::string& statPath(std::int16_t kind) { return kind == 1 ? g().PathKliSta : g().PathPosSta; }
const std::string& kontrPath(std::int16_t kind) { return kind == 1 ? g().PathKli : g().PathPost; }

StatFile openStat(std::int16_t kind) { return StatFile(fs::resolve(statPath(kind))); }

// The free-record list's stem: the statistics file's path without ".dat".
std::string stemOf(const std::string& path) { return path.size() > 4 ? path.substr(0, path.size() - 4) : path; }

// Runs `change` on `row`, a row of `f` about to be written: a row that cannot be
// reckoned with (a quantity or price below zero), or whose figure `change` takes out of
// the money range, refuses the posting, named (core::changeCard): nothing is carried
// from a damaged row.
template <class F>
void changeRow(const StatFile& f, StatTow& row, F&& change) {
  changeCard(f.path(), recordName(row.Nom), row, change);
}

template <class F>
void step(F f, std::source_location at = std::source_location::current()) {
  skipFailing(f, Skippable::Workstation, OnSkip::Beep, at);
}

bool inFile(std::int64_t n, std::int64_t count) { return n >= 1 && n <= count; }

// A row that belongs to a live chain of `owner`.
bool ownRow(const StatTow& r, std::int64_t nom, std::int16_t owner) {
  return r.Tow != 0 && r.Nom == nom && r.Kontr == owner;
}

// The chain from `head` in chain order. `owner` < 0 takes the owner from the head row.
// The walk ends at a link out of the file, at a row of no chain or of another owner,
// and at a row already visited (a damaged chain that loops).
std::vector<StatTow> walk(const StatFile& f, std::int64_t count, std::int32_t head, int owner) {
  std::vector<StatTow> out;
  std::unordered_set<std::int64_t> visited;
  std::int64_t link = head;
  while (inFile(link, count) && visited.insert(link).second) {
    const StatTow r = f.read(link);
    if (owner < 0) owner = r.Kontr;
    if (!ownRow(r, link, static_cast<std::int16_t>(owner))) break;
    out.push_back(r);
    link = r.Next;
  }
  return out;
}

// A record number for a new row: a free one from the list when it really is free,
// otherwise the next after the end of the file.
std::int32_t takeNumber(const StatFile& f, const std::string& stem, std::int64_t& kept) {
  for (;;) {
    const std::int32_t n = GetDelRec(stem);
    if (n == 0) break;
    if (inFile(n, kept) && f.read(n).Tow == 0) return n;
    // A stale entry (out of the file or a row in use) is dropped.
  }
  if (kept >= std::numeric_limits<std::int32_t>::max()) throw base::VbError(6, "файл статистики заполнен");
  return static_cast<std::int32_t>(++kept);
}

struct Line {
  std::int32_t tow;
  Cy kol;
  Cy price;
};

// The counterpart's chain head as stored now. Under the lock the card is read afresh,
// since another workstation may have started or shortened the chain since the
// caller read it; the caller's copy gets that head too. A card of a code below 1 (the
// production pseudo-counterpart) lives only in the caller's copy.
std::int32_t storedHead(rec::Kontragent& kontr, const std::string& kontrFile) {
  if (kontr.Kod < 1) return kontr.StatHead;
  const fs::RecordFile<rec::Kontragent> cards(fs::resolve(kontrFile));
  if (kontr.Kod > cards.count()) throw base::VbError(63, cards.path());
  kontr.StatHead = cards.read(kontr.Kod).StatHead;
  return kontr.StatHead;
}

// Writes a new chain head into the counterpart's card: the card is read afresh and only
// its StatHead changes, so the saldo and markups that another workstation posted since
// the caller read the card stay. The caller's copy gets the new head too.
void writeHead(rec::Kontragent& kontr, const std::string& kontrFile, std::int32_t head) {
  if (kontr.Kod >= 1) {
    const fs::RecordFile<rec::Kontragent> cards(fs::resolve(kontrFile));
    if (kontr.Kod > cards.count()) throw base::VbError(63, cards.path());
    rec::Kontragent card = cards.read(kontr.Kod);
    // A card that cannot be reckoned with is named and refuses the posting: nothing is
    // written over it, not even its chain head.
    requireReckons(cards.path(), recordName(kontr.Kod), card);
    card.StatHead = head;
    cards.write(kontr.Kod, card);
  }
  kontr.StatHead = head;
}

void addLines(std::int16_t kind, rec::Kontragent& kontr, const std::vector<Line>& lines, const std::string& kontrFile,
              bool document) {
  if (lines.empty()) return;  // nothing to record (no chain is started for no goods)
  const Globals& s = g();
  const StatFile f = openStat(kind);
  const std::string stem = stemOf(f.path());
  std::int64_t kept = f.count();
  const std::int32_t head = storedHead(kontr, kontrFile);
  std::vector<StatTow> rows;
  if (head != 0) rows = walk(f, kept, head, kontr.Kod);

  if (rows.empty()) {
    // A first chain (or a head that leads nowhere): a new first row for line 1.
    const std::int32_t n = takeNumber(f, stem, kept);
    StatTow first;
    first.Nom = n;
    first.Tow = lines.front().tow;
    first.Kontr = kontr.Kod;
    f.write(n, first);
    writeHead(kontr, kontrFile, n);
    rows.push_back(first);
  }

  for (const Line& line : lines) {
    StatTow* row = nullptr;
    for (StatTow& r : rows)
      if (r.Tow == line.tow) {
        row = &r;
        break;
      }
    if (row) {
      changeRow(f, *row, [&] {
        if (document) {
          if (row->KolZak.ticks == 0) row->ZenZak = line.price;
          if (row->DataPosl == 0) {
            row->Period = 10;
          } else {
            try {
              row->Period = base::cint((s.WorkDate - row->DataPosl + row->Period) / 2 + 1);
            } catch (const base::VbError&) {
              ui::app().beep();  // a periodicity beyond 16 bits stays as it was
            }
          }
          row->DataPosl = s.WorkDate;
          row->KolObsh = row->KolObsh + line.kol;
        } else {
          row->DataZak = s.WorkDate;
          row->ZenZak = line.price;
          row->KolZak = row->KolZak + line.kol;
        }
      });
      f.write(row->Nom, *row);
      continue;
    }
    const std::int32_t n = takeNumber(f, stem, kept);
    StatTow& last = rows.back();
    if (last.Nom > 0) {
      last.Next = n;
      f.write(last.Nom, last);
    }
    StatTow r;
    r.Nom = n;
    r.Tow = line.tow;
    r.Prev = last.Nom;
    r.Next = 0;
    r.Kontr = kontr.Kod;
    r.ZenZak = line.price;
    if (document) {
      r.DataPosl = s.WorkDate;
      r.Period = 10;
      r.KolObsh = line.kol;
    } else {
      r.DataZak = s.WorkDate;
      r.KolZak = line.kol;
    }
    f.write(n, r);
    rows.push_back(r);
  }
}

}  // namespace

void ZagrStat(const rec::Kontragent& kontr, std::int16_t kind, std::vector<rec::StatTow>& rows) {
  if (kontr.StatHead == 0) return;
  step([&] {
    const StatFile f = openStat(kind);
    rows = walk(f, f.count(), kontr.StatHead, kontr.Kod);
  });
}

void ZagrStatKod(std::int16_t kind, std::vector<rec::StatTow>& rows, std::int32_t tow) {
  if (tow == 0) return;  // freed rows carry goods 0; they belong to nobody
  step([&] {
    for (const StatTow& r : openStat(kind).readAll())
      if (r.Tow == tow) rows.push_back(r);
  });
}

void StatAdd(std::int16_t kind, rec::Kontragent& kontr, const std::vector<rec::ZakSod>& lines,
             const std::string& kontrFile) {
  std::vector<Line> l;
  l.reserve(lines.size());
  for (const rec::ZakSod& z : lines) l.push_back({z.Tow, z.Kol, z.Zen});
  addLines(kind, kontr, l, kontrFile, false);
}

void StatAddDoc(std::int16_t kind, rec::Kontragent& kontr, const std::vector<rec::NaklSod>& lines,
                const std::string& kontrFile) {
  if (kontr.Kod == 0) return;  // production
  std::vector<Line> l;
  l.reserve(lines.size());
  for (const rec::NaklSod& n : lines) l.push_back({n.Tow, n.Kol, kind == 1 ? n.ZenOtp : n.ZenPrix});
  addLines(kind, kontr, l, kontrFile, true);
}

void StatSub(std::int16_t kind, std::int32_t head, const std::vector<rec::ZakSod>& lines, bool delivery) {
  if (head == 0) return;
  const StatFile f = openStat(kind);
  std::vector<StatTow> rows = walk(f, f.count(), head, -1);
  for (StatTow& row : rows)
    for (const rec::ZakSod& line : lines) {
      if (line.Tow != row.Tow) continue;
      changeRow(f, row, [&] {
        row.KolZak = row.KolZak - line.Kol;
        if (row.KolZak < kLeastQuantity) {
          row.KolZak = Cy{};
          if (delivery) row.DataPosl = g().WorkDate;
        }
      });
      f.write(row.Nom, row);
    }
}

void requireStatReckons(std::int16_t kind, std::int32_t head, const std::set<std::int32_t>& tows) {
  if (head == 0 || tows.empty()) return;
  const StatFile f = openStat(kind);
  for (const StatTow& r : walk(f, f.count(), head, -1))
    if (tows.count(r.Tow) != 0) requireReckons(f.path(), recordName(r.Nom), r);
}

void DelStat(rec::Kontragent& kontr, std::int16_t kind, rec::StatTow& row) {
  const std::int32_t head = storedHead(kontr, kontrPath(kind));
  if (head == 0) return;
  const StatFile f = openStat(kind);
  const std::int64_t count = f.count();
  const std::int32_t nom = row.Nom;
  if (!inFile(nom, count)) return;
  // The links as stored now: a caller deleting several rows holds copies whose links
  // earlier deletions have changed.
  const StatTow stored = f.read(nom);
  if (ownRow(stored, nom, kontr.Kod)) {
    const std::int32_t next = inFile(stored.Next, count) ? stored.Next : 0;
    const std::int32_t prev = inFile(stored.Prev, count) ? stored.Prev : 0;
    auto relink = [&](std::int32_t n, auto change) {
      if (n == 0) return;
      StatTow r = f.read(n);
      if (!ownRow(r, n, kontr.Kod)) return;
      change(r);
      f.write(n, r);
    };
    if (nom == head) {
      writeHead(kontr, kontrPath(kind), next);
      relink(next, [](StatTow& r) { r.Prev = 0; });
    } else {
      relink(prev, [&](StatTow& r) { r.Next = next; });
      relink(next, [&](StatTow& r) { r.Prev = prev; });
    }
    StatTow cleared;
    cleared.Nom = nom;
    f.write(nom, cleared);
    AddDelRec(stemOf(f.path()), nom);
  }
  row = StatTow{};
  row.Nom = nom;
}

}  // namespace core
