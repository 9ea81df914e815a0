#pragma once
// Storing orders from the forming screen of the orders window: a client order with its
// cash prepayment and its goods added to the chosen suppliers' preliminary orders, and a
// supplier's preliminary order. Each store is one posting under the lock the window has
// taken: the order files are read under it once, every change is made on that snapshot
// and the files are written once, together with the prepayment posting and the
// statistics, all or nothing, and committed. A refusal or a failed write leaves every
// file as it was and comes back as a core::Notice for the window to show; the window
// keeps its screen and lines.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/order_files.h"
#include "core/records/codec.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"

namespace orders {

enum class StoreOutcome {
  Stored,
  Refused,  // refused (order gone or changed, a file full): nothing written
  Failed,   // a write failed: everything undone
};

// A client order as the supplier-choice panel finishes it.
struct ClientOrderDraft {
  std::int16_t party = 0;  // the client (0 = production)
  bool cash = false;       // "За наличный расчет"
  // The formed lines in screen order: Tow, Kol, Zen and Post (the supplier chosen on the
  // panel, 0 for none).
  std::vector<rec::ZakSod> lines;
  // Per line, the price agreed with its supplier (0: the client's price less 30 %).
  std::vector<rec::Cy> supplierPrices;
  rec::Cy sum;  // the forming sum
  // Editing a stored order: its number (0 for a new order).
  std::int16_t editNom = 0;
  // What the window read that the store is held to: the edited order's header and lines
  // as they were read when the order was chosen (keepEditedOrder) and the client's statistics
  // rows. Changed meanwhile, the store is refused.
  core::AsRead read;
  // The cash prepayment of a new cash order, asked by the window before the posting (0
  // for none); ignored for any other order.
  rec::Cy prepayment;
};

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::Failed;
  std::int16_t nom = 0;  // the order's number
  rec::KasOrder kas;     // the prepayment's cash order (Sum 0 when nothing was posted)
  // A refusal or a failure: what the window tells (after a beep for a refusal).
  std::optional<core::Notice> notice;
};

// Stores a new client order (numbered, prepayment posted) or the edited version of a
// stored one (same number, date, paid amount and flag; moved to the end of the files), and
// adds its goods to the suppliers' preliminary orders. One posting (core::runPosting) under
// `lock`, which the caller has taken; the lock is given back in every case. A failure is
// told by the frame's not-saved notice under the orders' title.
StoreResult StoreClientOrder(core::PostingLock& lock, const ClientOrderDraft& draft);
// The price a supplier's preliminary order gets for a goods without an agreed price: the
// client's price less 30 % of it rounded to kopecks.
rec::Cy defaultSupplierPrice(rec::Cy clientPrice);

// A supplier's formed lines: Tow, Kol and Zen in screen order. `baseNom` is the order whose
// lines were loaded onto the screen when the forming began (0 for none) and `baseLines`
// those lines as loaded; a formed goods that was loaded from the preliminary order it is
// saved into changes the stored quantity by what the user changed on the screen, so that
// quantities added meanwhile by client orders stay. The loaded lines are held to what was
// read (keepLoadedLines): one repriced, taken out or put in meanwhile refuses the store.
//
// `preliminary` holds the supplier's preliminary orders (headers) as the window read them
// when the forming began, none when it had none: the store is held to them
// (keepPreliminaryOrders), so one stored meanwhile by another workstation, taken out or
// another put under its number refuses the store instead of being written over.
struct SupplierOrderDraft {
  std::int16_t party = 0;
  std::vector<rec::ZakSod> lines;
  std::int16_t baseNom = 0;
  std::vector<rec::ZakSod> baseLines;
  std::vector<rec::ZakSha> preliminary;
};
StoreResult StoreSupplierOrder(core::PostingLock& lock, const SupplierOrderDraft& draft);

// Helpers shared with the changes and deletions of stored orders, working on a snapshot.
// The header of order `nom` of `party` (from record 2 on); nullptr when gone.
rec::ZakSha* partyHeader(core::OrderFiles& f, std::int16_t nom, std::int16_t party);
// The record check of order `nom` of `party` in snapshot `f` (core::requireOrderReckons):
// throws core::DamagedRecord naming its header or the first of its lines that cannot be
// reckoned with; nothing when the order is not there.
void requireStoredReckons(const core::OrderFiles& f, std::int16_t nom, std::int16_t party);
// Order `nom` of `party` in `f` can be reckoned with as it stands: its header and lines
// sound (requireStoredReckons) and the sum of its lines within the money range.
bool orderReckons(const core::OrderFiles& f, std::int16_t nom, std::int16_t party);
// Recomputes the sum of order `nom` of `party` from all its lines; the header goes when
// none of its lines is left. A sum beyond the money range throws core::DamagedRecord
// naming the order: as damaged, unless the order reckoned as read (`soundAsRead`, taken
// by orderReckons before the change), when it is the change that is refused
// (core::WouldLeaveRange).
void resumOrder(core::OrderFiles& f, std::int16_t nom, std::int16_t party, bool soundAsRead = false);
// The sum of an order of `lines`: each line's quantity × price rounded to kopecks, added
// up. A sum beyond the money range throws base::VbError 6.
rec::Cy orderLinesSum(const std::vector<rec::ZakSod>& lines);
// Takes a client order's lines out of the unsent preliminary orders of the suppliers
// chosen for them (each client quantity taken once, in file order); the orders `keep`
// names (number, supplier) are left as they are.
void takeFromSupplierOrders(core::OrderFiles& sup, std::vector<rec::ZakSod> clientLines,
                            const std::set<core::OrderKey>& keep = {});
// The record check of the unsent preliminary orders in `sup` of the suppliers `lines`
// were routed to (ZakSod.Post), which storing or deleting a client order changes: throws
// core::DamagedRecord naming the first that cannot be reckoned with.
void requirePreliminaryOrdersReckon(const core::OrderFiles& sup, const std::vector<rec::ZakSod>& lines);

// An order of `kind` as a window read it: its header and its lines (those carrying its
// number and party, in file order), each found again by that key wherever a rewrite of
// the files has put it (storing an order moves it to the end) and held to its bytes as
// read: for a deletion of the order, which writes every field of what it removes. Named as
// the order, or as its line by its place.
core::AsRead orderAsRead(core::OrderKind kind, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines);
// The same order held for a change that writes only some of it: every field but the
// figures postings move under their own hold (the order's sum and paid sum, a line's
// quantity: their declaration's rec::ownHold), which the change reckons with as they are
// then; and beside them what the change writes from what the window showed: the header's
// figures `headerWrites` (declared names) and, with `wholeLine`, every field of the line of
// those goods (a quantity typed over the one shown, a line taken out). Found and named as
// orderAsRead finds and names them.
core::AsRead changeAsRead(core::OrderKind kind, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines,
                          const std::vector<std::string_view>& headerWrites = {},
                          std::optional<std::int32_t> wholeLine = std::nullopt);
// Keeps in `read` only the lines of order `nom` of `party` as a window read them, found
// and named as orderAsRead finds and names them: for a write that reads the order's
// header anew (its payment is the hub's to move).
void keepOrderLines(core::AsRead& read, core::OrderKind kind, std::int16_t nom, std::int16_t party,
                    const std::vector<rec::ZakSod>& lines);

// The client order an edit stores again, as the orders window read it when the order was
// chosen: its lines, held to every byte (keepOrderLines: the edit writes each from its
// screen, its quantity too), and its header, held to every field but the figures postings
// move (the sum the store reckons from the lines it writes, the paid sum the hub's
// payments move and the store carries as it is then). Named as orderAsRead names them, a
// line before the header.
void keepEditedOrder(core::AsRead& read, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines);

// The preliminary orders (unsent, from record 2 on) of supplier `party` among `headers`, a
// header file's records in file order ([0] its counter), as the forming screen reads them.
std::vector<rec::ZakSha> preliminaryOrdersOf(const std::vector<rec::ZakSha>& headers, std::int16_t party);
// Keeps in `read` supplier `party`'s preliminary orders as the forming screen read them
// (`listed`, none when it had none), held to every field but those postings move (their
// declaration's rec::ownHold): one found now that was not read, or another under its
// number, is named as the order `found` when the window read none there, else as the
// order read.
void keepPreliminaryOrders(core::AsRead& read, std::int16_t party, const std::vector<rec::ZakSha>& listed,
                           std::int16_t found);

// Keeps in `read` the lines of supplier `party`'s preliminary order `nom` as the forming
// screen loaded them, found as keepOrderLines finds them and held to every field but the
// quantity, which client orders' postings move under their own hold: a line repriced,
// taken out or put in meanwhile is named by its place.
void keepLoadedLines(core::AsRead& read, std::int16_t nom, std::int16_t party, const std::vector<rec::ZakSod>& lines);

// Texts.
using core::kOrdersTitle;

}  // namespace orders
