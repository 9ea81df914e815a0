#include "core/reserve.h"

#include <algorithm>
#include <stdexcept>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/posting.h"
#include "core/records/money_text.h"
#include "platform/base/error.h"

namespace core {

using rec::Cy;

namespace {

fs::RecordFile<rec::Partija> stockFile() { return fs::RecordFile<rec::Partija>(skladFile(), fs::Count::Floor); }

// Batch b, which must be a record of the file (63: a bad record number, with the file).
rec::Partija readBatch(const fs::RecordFile<rec::Partija>& f, std::int32_t b) {
  if (b < 1 || b > f.count()) throw base::VbError(63, f.path());
  return f.read(b);
}

// The checked sum and difference of the amounts of batch `code` of the stock file: a
// result outside the money range is told as that batch's damage (core::DamagedRecord).
Cy plus(Cy a, Cy b, const fs::RecordFile<rec::Partija>& f, std::int64_t code) {
  return reckonWith(f.path(), batchName(code), [&] { return a + b; });
}
Cy minus(Cy a, Cy b, const fs::RecordFile<rec::Partija>& f, std::int64_t code) {
  return reckonWith(f.path(), batchName(code), [&] { return a - b; });
}

bool sameBatch(const rec::Partija& p, const BatchRef& ref) {
  return p.Tow == ref.tow && p.Skl == ref.skl && (!ref.post || p.Post == *ref.post);
}

// One hold in the posting frame: `check` reads and decides (false: nothing to write, the
// hold is undone), `write` writes. The outcome of `r` is the check's; a failed read,
// write or commit makes it Failed with its reason, a lock not taken NoLock.
template <class Result, class Check, class Write>
Result underHold(Check check, Write write) {
  Result r;
  const PostingOutcome out = runPosting(
      std::string(),
      [&]() -> std::optional<Notice> {
        if (!check(r)) return Notice{};
        return std::nullopt;
      },
      [&] { write(r); });
  switch (out.kind) {
    case PostingOutcome::Kind::Stored:
      break;
    case PostingOutcome::Kind::Refused:
      // The check's own refusal answers in `r`; a damaged record met is told by its reason.
      if (out.reason.empty()) break;
      [[fallthrough]];
    case PostingOutcome::Kind::Failed:
      r.what = Reserved::Failed;
      r.reason = out.reason;
      break;
    case PostingOutcome::Kind::NoLock:
      r.what = Reserved::NoLock;
      break;
  }
  return r;
}

// The common part of a reservation and a change: the batch re-read and checked, `held`
// of it given back, q (or what is free, when the callback takes it) taken, the batch
// written and the rows journalled.
ReserveResult change(const BatchRef& ref, Cy held, Cy q, const AskRemainder& ask, BelowLeast belowLeast) {
  std::optional<ReserveRows> rows;
  rec::Partija p;
  return underHold<ReserveResult>(
      [&](ReserveResult& r) {
        rows.emplace();
        // A record beyond the file reads as zeros: no goods, nothing free, never written.
        if (ref.batch < 1) throw base::VbError(63, rows->stock().path());
        p = rows->stock().read(ref.batch);
        r.batch = p;
        if (!sameBatch(p, ref) || (held.ticks > 0 && !rows->stillHolds(ref.batch, p))) {
          r.what = Reserved::Changed;
          return false;
        }
        // A batch damaged since the window looked at it is refused as read: nothing reserved.
        if (!batchReckons(p, g().TekKurs.Kurs.toDouble())) {
          r.what = Reserved::Damaged;
          return false;
        }
        // What other documents hold stays theirs.
        const auto& f = rows->stock();
        const Cy others = held.ticks > 0 ? std::max(Cy{}, minus(p.Rezerv, held, f, ref.batch)) : p.Rezerv;
        const Cy free = minus(p.Ostatok, others, f, ref.batch);
        r.what = Reserved::Done;
        if (q > free) {
          // Nothing is free when the others hold all there is; a remainder below the
          // least quantity is still a remainder, and the question offers it, unless the
          // document takes none such.
          const Cy least = belowLeast == BelowLeast::Nothing ? kLeastQuantity : Cy::fromTicks(1);
          if (free < least) {
            r.what = Reserved::NothingFree;
            return false;
          }
          // Asked while the lock is held: the other workstations wait for the answer.
          if (!ask || !ask(free)) {
            r.what = Reserved::Declined;
            return false;
          }
          q = free;
          r.what = Reserved::Partial;
        }
        p.Rezerv = plus(others, q, f, ref.batch);
        r.quantity = q;
        return true;
      },
      [&](ReserveResult& r) {
        rows->stock().write(ref.batch, p);
        if (held.ticks > 0) rows->keep(ref.batch, p, -held);
        rows->keep(ref.batch, p, q);
        rows->journal();
        r.batch = p;
      });
}

ReleaseResult releaseAll(const std::vector<WremRow>& held, bool leave) {
  // A document that holds nothing is left without a hold when there is no journal to
  // settle.
  const bool holdsNothing =
      std::none_of(held.begin(), held.end(), [](const WremRow& h) { return h.quantity.ticks > 0; });
  if (holdsNothing && (!leave || !WremInPlace())) {
    ReleaseResult r;
    r.what = Reserved::Done;
    return r;
  }
  const auto nothingToCheck = [](ReleaseResult&) { return true; };
  const auto write = [&](ReleaseResult& r) {
    ReserveRows rows;
    const std::int64_t n = rows.stock().count();
    for (const WremRow& h : held) {
      if (h.batch < 1 || h.batch > n || h.quantity.ticks <= 0) continue;
      rec::Partija p = rows.stock().read(h.batch);
      if (leave && std::find(r.damaged.begin(), r.damaged.end(), h.batch) != r.damaged.end()) continue;
      try {
        if (rows.give(h.batch, p, h.quantity)) r.written.emplace_back(h.batch, p);
      } catch (const DamagedRecord&) {
        // Leaving never stops at a damaged batch: it stays as it is and is named as it
        // is damaged, the rest are given back. give() throws before it writes anything.
        if (!leave) throw;
        r.damaged.push_back(h.batch);
        r.damages.push_back(damageOf(p).value_or(Damage::Range));
      }
    }
    // A document left settles the journal instead of adding rows to it.
    if (leave)
      SettleWrem();
    else
      rows.journal();
    r.what = Reserved::Done;
  };
  return underHold<ReleaseResult>(nothingToCheck, write);
}

}  // namespace

void takeStock(rec::Partija& batch, Cy q, Cy reserved) {
  reckonWith(skladFile(), batchName(batch.Kod), [&] {
    batch.Ostatok = batch.Ostatok - q;
    batch.Rezerv = std::max(Cy{}, batch.Rezerv - reserved);
  });
  dropRemainderBelowLeast(batch);
}

void takeReserved(rec::Partija& batch, Cy q) { takeStock(batch, q, q); }

void useUpReserve(rec::Partija& batch, Cy q) { batch.Rezerv = std::max(Cy{}, batch.Rezerv - q); }

std::string quantityText(Cy q) {
  static const rec::MoneyFormat kEveryDigit("");
  return kEveryDigit(q);
}

std::string onlyLeftText(std::int64_t batch, Cy remainder) {
  return "в партии " + std::to_string(batch) + " осталось только " + quantityText(remainder) + ".";
}

ReserveResult reserveBatch(const BatchRef& ref, Cy q, const AskRemainder& ask, BelowLeast belowLeast) {
  return change(ref, Cy{}, q, ask, belowLeast);
}

ReserveResult changeReserve(const BatchRef& ref, Cy held, Cy q, const AskRemainder& ask) {
  return change(ref, held, q, ask, BelowLeast::Offered);
}

ReserveResult releaseBatch(std::int32_t b, Cy held) {
  if (held.ticks <= 0) {
    ReserveResult r;
    r.what = Reserved::Done;
    return r;
  }
  const auto nothingToCheck = [](ReserveResult&) { return true; };
  const auto write = [&](ReserveResult& r) {
    ReserveRows rows;
    rec::Partija p = readBatch(rows.stock(), b);
    if (rows.give(b, p, held)) rows.journal();
    r.what = Reserved::Done;
    r.batch = p;
  };
  return underHold<ReserveResult>(nothingToCheck, write);
}

ReleaseResult releaseBatches(const std::vector<WremRow>& held) { return releaseAll(held, false); }

ReleaseResult leaveBatches(const std::vector<WremRow>& held) { return releaseAll(held, true); }

std::optional<Notice> damagedLeft(const ReleaseResult& r, const std::string& title) {
  if (r.damaged.empty()) return std::nullopt;
  DamagedRecords d;
  for (std::size_t i = 0; i < r.damaged.size(); ++i)
    d.note(batchName(r.damaged[i]), i < r.damages.size() ? r.damages[i] : Damage::Range);
  return Notice{d.text(skladFile(), kReserveKept), ui::Icon::Warning, title};
}

std::string clearedOnCardText(const std::vector<std::int32_t>& batches) {
  if (batches.empty()) return {};
  if (batches.size() == 1) return "Резерв партии " + std::to_string(batches[0]) + " уже снят на её карточке.";
  std::string list;
  for (const std::int32_t b : batches) list += (list.empty() ? "" : ", ") + std::to_string(b);
  return "Резервы партий " + list + " уже сняты на их карточках.";
}

std::optional<Damage> ReserveRows::refusal(const rec::Partija& batch, Cy q) {
  if (q.ticks < 0) return Damage::Negative;
  if (const std::optional<Damage> d = damageOf(batch)) return d;
  return std::nullopt;
}

ReserveRows::ReserveRows() : stock_(stockFile()) {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("резервирование вне проводки");
}

void ReserveRows::take(std::int32_t b, rec::Partija& batch, Cy q) {
  batch.Rezerv = plus(batch.Rezerv, q, stock_, b);
  stock_.write(b, batch);
  rows_.push_back({b, q, markOf(batch)});
}

bool ReserveRows::give(std::int32_t b, rec::Partija& batch, Cy q) {
  if (q.ticks < 0) throw DamagedRecord(stock_.path(), batchName(b), Damage::Negative);
  // Nothing is written to a batch whose figures cannot be reckoned with.
  if (const std::optional<Damage> d = damageOf(batch)) throw DamagedRecord(stock_.path(), batchName(b), *d);
  if (!stillHolds(b, batch)) return false;
  batch.Rezerv = std::max(Cy{}, minus(batch.Rezerv, q, stock_, b));
  dropRemainderBelowLeast(batch);
  stock_.write(b, batch);
  rows_.push_back({b, -q, markOf(batch)});
  return true;
}

void ReserveRows::keep(std::int32_t b, Cy q) {
  std::optional<BatchMark> mark;
  if (b >= 1 && b <= stock_.count()) mark = markOf(stock_.read(b));
  rows_.push_back({b, q, mark});
}

void ReserveRows::keep(std::int32_t b, const rec::Partija& batch, Cy q) { rows_.push_back({b, q, markOf(batch)}); }

bool ReserveRows::stillHolds(std::int32_t b, const rec::Partija& batch) {
  if (!marks_) marks_ = JournalMarks();
  const auto it = marks_->find(b);
  return it == marks_->end() || it->second == markOf(batch);
}

void ReserveRows::journal() {
  ZapWrem(rows_);
  rows_.clear();
}

}  // namespace core
