#include "core/reserve.h"

#include <algorithm>
#include <stdexcept>

#include "core/lock.h"
#include "core/notes.h"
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

// The checked sum and difference of the stock file's amounts: a result outside the
// money range is told as an overflow of that file.
Cy plus(Cy a, Cy b, const fs::RecordFile<rec::Partija>& f) {
  try {
    return a + b;
  } catch (const base::VbError&) {
    throw base::VbError(6, f.path());
  }
}
Cy minus(Cy a, Cy b, const fs::RecordFile<rec::Partija>& f) {
  try {
    return a - b;
  } catch (const base::VbError&) {
    throw base::VbError(6, f.path());
  }
}

bool sameBatch(const rec::Partija& p, const BatchRef& ref) {
  return p.Tow == ref.tow && p.Skl == ref.skl && (!ref.post || p.Post == *ref.post);
}

// One hold around `body`, which fills `r` and answers whether the hold is to be
// committed. A failed write or commit makes r Failed with its reason.
template <class Result, class Body>
Result underHold(Body body) {
  Result r;
  PostingLock lock;
  if (!lock.take()) {
    r.what = Reserved::NoLock;
    return r;
  }
  try {
    if (!body(r)) {
      lock.abandon();
      return r;
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    r.what = Reserved::Failed;
    r.reason = e.what();
    return r;
  }
  if (!lock.release()) {
    r.what = Reserved::Failed;
    r.reason = lock.error();
  }
  return r;
}

// The common part of a reservation and a change: the batch re-read and checked, `held`
// of it given back, q (or what is free, when the callback takes it) taken, the batch
// written and the rows journalled.
ReserveResult change(const BatchRef& ref, Cy held, Cy q, const AskRemainder& ask) {
  return underHold<ReserveResult>([&](ReserveResult& r) {
    ReserveRows rows;
    // A record beyond the file reads as zeros: no goods, nothing free, never written.
    if (ref.batch < 1) throw base::VbError(63, rows.stock().path());
    rec::Partija p = rows.stock().read(ref.batch);
    r.batch = p;
    if (!sameBatch(p, ref)) {
      r.what = Reserved::Changed;
      return false;
    }
    // What other documents hold stays theirs.
    const auto& f = rows.stock();
    const Cy others = held.ticks > 0 ? std::max(Cy{}, minus(p.Rezerv, held, f)) : p.Rezerv;
    const Cy free = minus(p.Ostatok, others, f);
    r.what = Reserved::Done;
    if (q > free) {
      // Nothing is free only when the others hold all there is; a remainder below the
      // least quantity is still a remainder, and the question offers it.
      if (free.ticks <= 0) {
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
    // A reservation taken stays whole, a remainder below the least quantity included;
    // only a change down to none clears what is left below it.
    const Cy total = plus(others, q, f);
    p.Rezerv = q.ticks > 0 ? total : cutBelowLeast(total);
    rows.stock().write(ref.batch, p);
    if (held.ticks > 0) rows.keep(ref.batch, -held);
    rows.keep(ref.batch, q);
    rows.journal();
    r.batch = p;
    r.quantity = q;
    return true;
  });
}

ReleaseResult releaseAll(const std::vector<WremRow>& held, bool leave) {
  return underHold<ReleaseResult>([&](ReleaseResult& r) {
    ReserveRows rows;
    const std::int64_t n = rows.stock().count();
    for (const WremRow& h : held) {
      if (h.batch < 1 || h.batch > n || h.quantity.ticks <= 0) continue;
      rec::Partija p = rows.stock().read(h.batch);
      rows.give(h.batch, p, h.quantity);
      r.written.emplace_back(h.batch, p);
    }
    // A document left settles the journal instead of adding rows to it.
    if (leave)
      SettleWrem();
    else
      rows.journal();
    r.what = Reserved::Done;
    return true;
  });
}

}  // namespace

Cy cutBelowLeast(Cy v) { return v < kLeastQuantity ? Cy{} : v; }

Cy leftAfter(Cy v, Cy q) { return cutBelowLeast(v - q); }

void useUpReserve(rec::Partija& batch, Cy q) { batch.Rezerv = leftAfter(batch.Rezerv, q); }

void takeReserved(rec::Partija& batch, Cy q) {
  batch.Ostatok = leftAfter(batch.Ostatok, q);
  useUpReserve(batch, q);
}

ReserveResult reserveBatch(const BatchRef& ref, Cy q, const AskRemainder& ask) { return change(ref, Cy{}, q, ask); }

ReserveResult changeReserve(const BatchRef& ref, Cy held, Cy q, const AskRemainder& ask) {
  return change(ref, held, q, ask);
}

ReserveResult releaseBatch(std::int32_t b, Cy held) {
  if (held.ticks <= 0) {
    ReserveResult r;
    r.what = Reserved::Done;
    return r;
  }
  return underHold<ReserveResult>([&](ReserveResult& r) {
    ReserveRows rows;
    rec::Partija p = readBatch(rows.stock(), b);
    rows.give(b, p, held);
    rows.journal();
    r.what = Reserved::Done;
    r.batch = p;
    return true;
  });
}

ReleaseResult releaseBatches(const std::vector<WremRow>& held) { return releaseAll(held, false); }

ReleaseResult leaveBatches(const std::vector<WremRow>& held) { return releaseAll(held, true); }

ReserveRows::ReserveRows() : stock_(stockFile()) {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("a reservation outside a posting");
}

void ReserveRows::take(std::int32_t b, rec::Partija& batch, Cy q) {
  batch.Rezerv = plus(batch.Rezerv, q, stock_);
  stock_.write(b, batch);
  rows_.push_back({b, q});
}

void ReserveRows::give(std::int32_t b, rec::Partija& batch, Cy q) {
  batch.Rezerv = cutBelowLeast(minus(batch.Rezerv, q, stock_));
  stock_.write(b, batch);
  rows_.push_back({b, -q});
}

void ReserveRows::keep(std::int32_t b, Cy q) { rows_.push_back({b, q}); }

void ReserveRows::journal() {
  ZapWrem(rows_);
  rows_.clear();
}

}  // namespace core
