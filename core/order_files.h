#pragma once
// The order files of the database folder, one pair per kind of order:
//   client orders    ZakazKli.Sha (headers) and ZakKli3.Sod (lines)
//   supplier orders  ZakazPos.Sha (headers) and ZakPos3.Sod (lines)
// Record 1 of a header file is the numbering counter (only its Nom means something: the
// last number issued); the headers begin at record 2. A line belongs to the order whose
// number it carries; the dispatch and the order windows also require the line's party to
// be the header's. Every file holds at most 32 767 records (record numbers are 16-bit).
//
// OrderFiles is a snapshot of one pair, read whole in one read per file. Every change is
// made on the snapshot and written back with write(): each file is replaced whole through
// a copy created empty (fs::RecordFile::rewrite), inside the caller's core::PostingLock,
// so a failed write or a crash leaves either the old pair or the new one. Records the
// change does not touch are written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/posting.h"
#include "core/records/orders14.h"

namespace core {

class AsRead;

enum class OrderKind { Client, Supplier };

std::string headerFile(OrderKind kind);  // ZakazKli.Sha / ZakazPos.Sha of the database folder
std::string lineFile(OrderKind kind);    // ZakKli3.Sod / ZakPos3.Sod of the database folder

inline constexpr std::int64_t kMaxOrderRecords = 32767;
inline constexpr std::int32_t kMaxOrderNumber = 32767;

// The title under which the orders' refusals are told.
inline constexpr char kOrdersTitle[] = "Заказы";

// A refused change of the orders as it is told: a beep and the warning under the orders'
// title.
inline Notice orderRefusal(const std::string& text) { return Notice{text, ui::Icon::Warning, kOrdersTitle, true}; }

// A change refused before anything is written (a number or a file past its limit); what()
// is the text the user is shown. Met inside a posting frame it is that posting's refusal
// (orderRefusal).
class OrderRefused : public Refused {
 public:
  explicit OrderRefused(const std::string& text) : Refused(orderRefusal(text)) {}
};

struct OrderFiles {
  OrderKind kind = OrderKind::Client;
  // Every whole record of the header file: [0] is record 1 (the counter), [i] record i + 1.
  // A missing or empty file gives an empty list (record 1 then reads as zeros).
  std::vector<rec::ZakSha> headers;
  // Every whole record of the line file, in file order.
  std::vector<rec::ZakSod> lines;
  // The record counts as read: a file already past the limit may be rewritten no larger.
  std::size_t headersRead = 0;
  std::size_t linesRead = 0;

  // Reads both files of the kind by fs::readList (no lock needed to read; under the lock
  // for a change); a file that is there and cannot be read throws fs::Unreadable.
  static OrderFiles read(OrderKind kind);

  // The index in `headers` of the first header from record 2 on with number `nom`.
  std::optional<std::size_t> findHeader(std::int16_t nom) const;
  // The indexes in `lines` of the lines of order `nom`, in file order; with a party, only
  // the lines carrying that party's code as well.
  std::vector<std::size_t> linesOf(std::int16_t nom, std::optional<std::int16_t> party = std::nullopt) const;

  // The number a new order gets: the smallest number above the counter held by no header
  // and no line. 0 when none is left below 32 768.
  std::int32_t freeNumber() const;

  // Numbers a new order: the counter (record 1) takes the new number, its other fields
  // those of the last header (record 1 as it was when there is none), and the new header
  // is appended. Returns its number. Throws OrderRefused when no number or no record is
  // left (nothing changed).
  std::int16_t addOrder(rec::ZakSha header, const std::vector<rec::ZakSod>& orderLines);

  // Takes order `nom` out: every header with that number (record 1 stays) and its lines
  // (with a party, only that party's lines). The other records keep their order.
  void removeOrder(std::int16_t nom, std::optional<std::int16_t> party = std::nullopt);

  // Appends a header and lines at the ends of the files (a remainder re-filed last).
  void append(const rec::ZakSha& header, const std::vector<rec::ZakSod>& orderLines);

  // Throws OrderRefused when a file would grow past 32 767 records.
  void checkLimits() const;

  // Writes both files whole (see above). Must run inside this program's posting lock
  // (std::logic_error otherwise); throws OrderRefused past the limits before writing and
  // base::VbError when a write fails (the posting is then undone whole).
  void write() const;
};

// The numbering of a new order of the kind (TakeOrderNumber): under the caller's posting
// lock, reads the pair again, writes the counter and returns the number and the record the
// caller writes the new header to (the record count before numbering + 1, record 2 for an
// empty file). Throws OrderRefused (nothing written) when no number or record is left.
struct NewOrderNumber {
  std::int16_t nom = 0;
  std::int64_t headerRecord = 0;
};
NewOrderNumber TakeOrderNumber(OrderKind kind);

// Order `nom` of the kind kept in `read` as a window read it, for the write of a later hold
// to hold it to (core::changedMeanwhile): its header (every record from 2 on carrying the
// number), read now, and its lines `lines` as the window read them, or read now (every
// line carrying the number and, with a party, that party's code). Held to what they are,
// not to where they are in the files: another order taken out before them is no change.
// Named as "заказ № 5" and "строка 2 заказа № 5". A file that cannot be read throws
// base::VbError.
void keepOrderAsRead(AsRead& read, OrderKind kind, std::int16_t nom, std::optional<std::int16_t> party,
                     std::span<const rec::ZakSod> lines);
void readOrderAsRead(AsRead& read, OrderKind kind, std::int16_t nom, std::optional<std::int16_t> party = std::nullopt);
// The order whose header a window showed (`header`, as it read it: its fields as stored)
// kept in `read` for a write that changes only figures of its header: that header, found
// by its number and its party and held to every field but the figures postings move under
// their own hold (rec::ownHold: its sum and paid sum) other than those the window writes
// from what it showed (`writes`, declared names: a refund gives back the paid sum "Opl"
// shown); and its lines (of that party) read now, held to every field but a line's
// quantity. Named as keepOrderAsRead names them. A file that cannot be read throws
// base::VbError.
void keepShownOrderAsRead(AsRead& read, OrderKind kind, const rec::ZakSha& header,
                          const std::vector<std::string_view>& writes);

// "Заказ № N не найден (уже отпущен или удален)." The words of an order a window chose
// in its list and no longer finds when it shows or prints it: nothing is written. A write
// refused because the order it read is gone says so in the one wording
// (core::changedMeanwhileNotice naming orderName).
std::string orderNotFoundText(std::int32_t nom);

// The name an order is told by: "заказ № 5".
std::string orderName(std::int32_t nom);
// The name a line of an order is told by: "строка 2 заказа № 5", `n` its place among the
// order's lines from 1, as the orders window numbers them.
std::string orderLineName(std::size_t n, std::int32_t nom);

// The one check of an order read to be reckoned with, paid, dispatched or printed: its
// header (a record of `headerFile`) and then each of its lines (records of `lineFile`,
// the order's lines in file order) through core::requireReckons. Throws DamagedRecord
// naming the first that cannot be reckoned with: "заказ № 5", or "строка 2 заказа № 5"
// of the line file. An order's sum and payment, and its lines' quantities, prices and
// sums are zero or more (their records declare it).
void requireOrderReckons(const std::string& headerFile, const rec::ZakSha& header, const std::string& lineFile,
                         std::span<const rec::ZakSod> lines);

// The first line of each order that cannot be reckoned with (core::damageOf), as the
// lists of orders tell it: its name (orderLineName, by its place among the order's lines)
// and how it is damaged. `lines` are the records of a line file in file order (an element
// 0 before them, with `first` 1, is passed over). An order's lines are its by number and,
// with `byParty`, its party (`Kontr`); the key is (number, party), the party 0 without
// `byParty`.
struct DamagedOrderLine {
  std::string name;
  Damage damage = Damage::Range;
};
using OrderKey = std::pair<std::int16_t, std::int16_t>;
std::map<OrderKey, DamagedOrderLine> damagedOrderLines(std::span<const rec::ZakSod> lines, bool byParty,
                                                       std::size_t first = 0);
// The key of an order's header among damagedOrderLines(…, byParty).
inline OrderKey orderKey(const rec::ZakSha& h, bool byParty) { return {h.Nom, byParty ? h.Kontr : std::int16_t{0}}; }

// What a list of orders says of the orders it left out of its total for a damaged line,
// which it names: the order stays listed.
inline constexpr DamagedRecords::Effect kOrderLeftOutOfTotal{
    "Ее заказ показан в списке, но не вошел в итог: итог неполный.",
    "Их заказы показаны в списке, но не вошли в итог: итог неполный."};

}  // namespace core
