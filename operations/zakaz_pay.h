#pragma once
// The postings of a client order's payment and of the refund of what was paid on it,
// each one posting under the posting lock: the cash or bank order, the month's and the
// day's turnover, the journal entry, the client's card, the entry of the client's
// account card and the paid sum of the order header. The order header is read again
// inside the lock; what limits the payment and what the refund returns come from it.
#include <cstdint>
#include <string>

#include "core/records/codec.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"

namespace operations {

struct ZakazPosting {
  std::int16_t nom = 0;    // the order's number
  std::int16_t kontr = 0;  // its client
  std::string nazKr;       // the client's short name, for the texts
  rec::Cy amount;          // paid (payment) or what the hub showed as paid (refund)
  bool cash = true;        // through the cash desk (else the bank account)
};

enum class ZakazPost {
  Saved,
  Cancelled,  // the user gave up waiting for the lock: nothing written
  Gone,       // the order is no longer in the file: nothing written
  Changed,    // the order's paid sum changed elsewhere and the amount no longer fits
  Refused,    // the month's cash orders or journal are full: nothing written; `error` says which
  Failed,     // a write failed: nothing written; `error` tells why
};

struct ZakazPostResult {
  ZakazPost result = ZakazPost::Cancelled;
  rec::ZakSha order;      // the header as read inside the lock (as written when saved)
  rec::Kontragent card;   // the client's card as written when saved
  std::string error;
};

// Payment of `p.amount` on order `p.nom` of client `p.kontr`: refused (Changed) when it
// exceeds the debt the order has inside the lock; Gone when the file no longer holds an
// order of that number and client; Refused when the month holds 32 767 cash orders or
// journal entries already.
ZakazPostResult PostOplZakaz(const ZakazPosting& p);
// Refund of everything paid on order `p.nom` of client `p.kontr`: refused (Changed)
// unless the order still holds `p.amount` as paid.
ZakazPostResult PostWozwOplZakaz(const ZakazPosting& p);

}  // namespace operations
