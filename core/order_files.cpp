/*
 * Works on a header file and its line file as one pair held in memory: read() loads both, the
 * finding and changing methods touch only the two vectors, and write() puts both back.
 * TakeOrderNumber takes a shorter way and writes just the counter record, leaving the new header
 * to its caller. The later functions hand an order's records to AsRead, for comparison with what a
 * window saw, and check orders for damaged records. Index 0 of the headers is the counter, so
 * searches for an order begin at index 1, while lines begin at index 0.
 */
#include "core/order_files.h"

#include <algorithm>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

std::string shortName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string fullText(const std::string& file) {
  return "Файл заказов " + shortName(file) + " заполнен: в нем не может быть больше " +
         std::to_string(kMaxOrderRecords) + " записей.";
}

std::string noNumberText() {
  return "Нет свободного номера заказа: номер заказа не может быть больше " + std::to_string(kMaxOrderNumber) + ".";
}

// The copy an earlier program made of an order file while rewriting it ("ZakazKli.Sh_").
// The rewrite here goes through a fresh copy of its own, so one found is a left-over of
// an interrupted run.
void removeStaleCopy(const std::string& copy) {
  if (fs::exists(copy)) fs::removeFile(copy);
}

}  // namespace

std::string headerFile(OrderKind kind) {
  return kind == OrderKind::Client ? zakazKliFile() : zakazPosFile();
}

std::string lineFile(OrderKind kind) {
  return kind == OrderKind::Client ? zakKliSodFile() : zakPosSodFile();
}

std::string orderNotFoundText(std::int32_t nom) {
  return "Заказ № " + std::to_string(nom) + " не найден (уже отпущен или удален).";
}

OrderFiles OrderFiles::read(OrderKind kind) {
  OrderFiles f;
  f.kind = kind;
  f.headers = fs::readList<rec::ZakSha>(headerFile(kind));
  f.lines = fs::readList<rec::ZakSod>(lineFile(kind));
  f.headersRead = f.headers.size();
  f.linesRead = f.lines.size();
  return f;
}

std::optional<std::size_t> OrderFiles::findHeader(std::int16_t nom) const {
  // Starts past the counter: its Nom is the last number issued, so from index 0 the newest order
  // would be found at the counter instead of at its own header.
  for (std::size_t i = 1; i < headers.size(); ++i)
    if (headers[i].Nom == nom) return i;
  return std::nullopt;
}

std::vector<std::size_t> OrderFiles::linesOf(std::int16_t nom, std::optional<std::int16_t> party) const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].NomZak == nom && (!party || lines[i].Kontr == *party)) out.push_back(i);
  return out;
}

std::int32_t OrderFiles::freeNumber() const {
  // One pass over both files marks the numbers in use; the first unmarked number above
  // the counter is what the restarting scan over the headers arrives at, lines counted too
  // so that no new order adopts lines left without a header.
  std::vector<bool> used(static_cast<std::size_t>(kMaxOrderNumber) + 2, false);
  // Only positive numbers are marked, since a negative one would index outside the vector. The
  // counter is left out here because the search below starts above it anyway.
  for (std::size_t i = 1; i < headers.size(); ++i)
    if (headers[i].Nom > 0) used[static_cast<std::size_t>(headers[i].Nom)] = true;
  for (const rec::ZakSod& l : lines)
    if (l.NomZak > 0) used[static_cast<std::size_t>(l.NomZak)] = true;
  const std::int32_t counter = headers.empty() ? 0 : headers[0].Nom;
  for (std::int32_t c = std::max<std::int32_t>(counter, 0) + 1; c <= kMaxOrderNumber; ++c)
    if (!used[static_cast<std::size_t>(c)]) return c;
  return 0;
}

std::int16_t OrderFiles::addOrder(rec::ZakSha header, const std::vector<rec::ZakSod>& orderLines) {
  const std::int32_t nom = freeNumber();
  if (nom == 0) throw OrderRefused(noNumberText());
  // The size after the addition, counting the counter record even when the file is still empty: 0
  // or 1 records give 2, 5 give 6. This and the checks around it come before the first change, so
  // a refusal leaves the snapshot as it was.
  const std::size_t headerCount = std::max<std::size_t>(headers.size(), 1) + 1;
  if (static_cast<std::int64_t>(headerCount) > kMaxOrderRecords) throw OrderRefused(fullText(headerFile(kind)));
  if (static_cast<std::int64_t>(lines.size() + orderLines.size()) > kMaxOrderRecords)
    throw OrderRefused(fullText(lineFile(kind)));
  // Taken before append(), after which headers.back() would be the new order itself. With one
  // record or none there is no last header, so the old counter or a zero record serves as the
  // base.
  rec::ZakSha counter = headers.size() > 1 ? headers.back() : (headers.empty() ? rec::ZakSha{} : headers[0]);
  counter.Nom = static_cast<std::int16_t>(nom);
  if (headers.empty()) headers.emplace_back();
  headers[0] = counter;
  header.Nom = static_cast<std::int16_t>(nom);
  // The new number is stamped on a copy of the lines; whatever NomZak the caller put in them is
  // overwritten.
  std::vector<rec::ZakSod> own = orderLines;
  for (rec::ZakSod& l : own) l.NomZak = static_cast<std::int16_t>(nom);
  append(header, own);
  return static_cast<std::int16_t>(nom);
}

void OrderFiles::removeOrder(std::int16_t nom, std::optional<std::int16_t> party) {
  // The size check keeps begin() + 1 valid for an empty list. Starting there also protects the
  // counter, which carries the same number as the order just issued.
  if (headers.size() > 1)
    headers.erase(std::remove_if(headers.begin() + 1, headers.end(), [&](const rec::ZakSha& h) { return h.Nom == nom; }),
                  headers.end());
  // The party narrows only the lines. Headers go by number alone, so with a party given, lines of
  // the same number and another party stay behind without a header.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const rec::ZakSod& l) { return l.NomZak == nom && (!party || l.Kontr == *party); }),
              lines.end());
}

void OrderFiles::append(const rec::ZakSha& header, const std::vector<rec::ZakSod>& orderLines) {
  if (headers.empty()) headers.emplace_back();  // record 1 of an empty file reads as zeros
  headers.push_back(header);
  lines.insert(lines.end(), orderLines.begin(), orderLines.end());
}

void OrderFiles::checkLimits() const {
  // Refuses only when both hold: over the limit and larger than when read. A file read with 32800
  // records may be written back with 32800 or fewer, but not 32801; one read with 32767 may not
  // reach 32768.
  const auto grows = [](std::size_t now, std::size_t read) {
    return static_cast<std::int64_t>(now) > kMaxOrderRecords && now > read;
  };
  if (grows(headers.size(), headersRead)) throw OrderRefused(fullText(headerFile(kind)));
  if (grows(lines.size(), linesRead)) throw OrderRefused(fullText(lineFile(kind)));
}

void OrderFiles::write() const {
  if (!core::PostingLock::heldByThisProgram())
    throw std::logic_error("файлы заказа записаны без блокировки базы");
  // Both files are checked before either is rewritten, so a line file past its limit cannot be
  // discovered after the headers have been replaced.
  checkLimits();
  fs::RecordFile<rec::ZakSha>(headerFile(kind)).rewrite(headers);
  fs::RecordFile<rec::ZakSod>(lineFile(kind)).rewrite(lines);
  removeStaleCopy(kind == OrderKind::Client ? core::zakazKliTmpFile() : core::zakazPosTmpFile());
  removeStaleCopy(kind == OrderKind::Client ? core::zakKliSodTmpFile() : core::zakPosSodTmpFile());
}

NewOrderNumber TakeOrderNumber(OrderKind kind) {
  if (!core::PostingLock::heldByThisProgram())
    throw std::logic_error("заказ пронумерован без блокировки базы");
  OrderFiles f = OrderFiles::read(kind);
  const std::int32_t nom = f.freeNumber();
  if (nom == 0) throw OrderRefused(noNumberText());
  const std::int64_t n = static_cast<std::int64_t>(f.headers.size());
  // The counter write below creates record 1 in an empty file, so the header then goes to record
  // 2; with 3 records it goes to record 4. The caller has to write it under the same lock, or
  // another numbering could be given the same record.
  const std::int64_t at = std::max<std::int64_t>(n, 1) + 1;
  if (at > kMaxOrderRecords) throw OrderRefused(fullText(headerFile(kind)));
  // The same choice of base record as in addOrder, so both ways of numbering leave the same
  // counter.
  rec::ZakSha counter = n > 1 ? f.headers.back() : (n == 1 ? f.headers[0] : rec::ZakSha{});
  counter.Nom = static_cast<std::int16_t>(nom);
  fs::RecordFile<rec::ZakSha>(headerFile(kind)).write(1, counter);
  return {static_cast<std::int16_t>(nom), at};
}

std::string orderName(std::int32_t nom) { return "заказ № " + std::to_string(nom); }

std::string orderLineName(std::size_t n, std::int32_t nom) {
  return "строка " + std::to_string(n) + " заказа № " + std::to_string(nom);
}

namespace {

// The header of order `nom`: a record from 2 on carrying the number.
AsRead::Pick orderHeader(std::int16_t nom) {
  // n is the record number counted from 1, so n >= 2 passes over the counter. The number is
  // captured by value because the returned function outlives this call.
  return [nom](std::int64_t n, const std::uint8_t* b) { return n >= 2 && rec::ZakSha::decode(b).Nom == nom; };
}

// A line of order `nom`, with a party of that party.
AsRead::Pick orderLine(std::int16_t nom, std::optional<std::int16_t> party) {
  return [nom, party](std::int64_t, const std::uint8_t* b) {
    const rec::ZakSod l = rec::ZakSod::decode(b);
    return l.NomZak == nom && (!party || l.Kontr == *party);
  };
}

void keepHeader(AsRead& read, OrderKind kind, std::int16_t nom) {
  // The name ignores the position it is given, so several headers with one number are all told by
  // the same name.
  read.readPicked(headerFile(kind), rec::ZakSha::kSize, orderHeader(nom), [nom](std::size_t) { return orderName(nom); });
}

}  // namespace

void keepOrderAsRead(AsRead& read, OrderKind kind, std::int16_t nom, std::optional<std::int16_t> party,
                     std::span<const rec::ZakSod> lines) {
  keepHeader(read, kind, nom);
  std::vector<AsRead::Bytes> bytes;
  bytes.reserve(lines.size());
  // The lines go in as their raw bytes, not encoded anew from the fields, so the later comparison
  // is with the stored records themselves.
  for (const rec::ZakSod& l : lines) bytes.emplace_back(l.raw.begin(), l.raw.end());
  read.picked(lineFile(kind), rec::ZakSod::kSize, orderLine(nom, party), std::move(bytes),
              [nom](std::size_t n) { return orderLineName(n, nom); });
}

void readOrderAsRead(AsRead& read, OrderKind kind, std::int16_t nom, std::optional<std::int16_t> party) {
  keepHeader(read, kind, nom);
  // Picks lines by the same rule as keepOrderAsRead; here they come from the file as it is now,
  // not from the caller.
  read.readPicked(lineFile(kind), rec::ZakSod::kSize, orderLine(nom, party),
                  [nom](std::size_t n) { return orderLineName(n, nom); });
}

void keepShownOrderAsRead(AsRead& read, OrderKind kind, const rec::ZakSha& header,
                          const std::vector<std::string_view>& writes) {
  const std::int16_t nom = header.Nom;
  const std::int16_t party = header.Kontr;
  AsRead::Bytes bytes(rec::ZakSha::kSize);
  header.encode(bytes.data());
  // The header bytes come from the caller, so a change made since the window read it still shows.
  // The party is part of the pick: a header whose party has changed no longer counts as this
  // order's.
  read.picked(
      headerFile(kind), rec::ZakSha::kSize,
      [nom, party](std::int64_t n, const std::uint8_t* b) {
        if (n < 2) return false;
        const rec::ZakSha h = rec::ZakSha::decode(b);
        return h.Nom == nom && h.Kontr == party;
      },
      {std::move(bytes)}, [nom](std::size_t) { return orderName(nom); },
      AsRead::heldFields(rec::fieldTable<rec::ZakSha>(), writes));
  // No written fields are named for the lines, since this kind of write changes the header only.
  read.readPicked(lineFile(kind), rec::ZakSod::kSize, orderLine(nom, party),
                  [nom](std::size_t n) { return orderLineName(n, nom); },
                  AsRead::heldFields(rec::fieldTable<rec::ZakSod>(), {}));
}

void requireOrderReckons(const std::string& headerFile, const rec::ZakSha& header, const std::string& lineFile,
                         std::span<const rec::ZakSod> lines) {
  requireReckons(headerFile, orderName(header.Nom), header);
  // i + 1 is the line's place within the order only if the caller passes that order's lines alone
  // and in file order.
  for (std::size_t i = 0; i < lines.size(); ++i) requireReckons(lineFile, orderLineName(i + 1, header.Nom), lines[i]);
}

std::map<OrderKey, DamagedOrderLine> damagedOrderLines(std::span<const rec::ZakSod> lines, bool byParty,
                                                       std::size_t first) {
  std::map<OrderKey, DamagedOrderLine> out;
  std::map<OrderKey, std::size_t> place;  // lines met so far of each order
  for (std::size_t i = first; i < lines.size(); ++i) {
    const rec::ZakSod& l = lines[i];
    const OrderKey key{l.NomZak, byParty ? l.Kontr : std::int16_t{0}};
    const std::size_t n = ++place[key];
    if (out.count(key) != 0) continue;
    if (const std::optional<Damage> d = damageOf(l)) out.emplace(key, DamagedOrderLine{orderLineName(n, l.NomZak), *d});
  }
  return out;
}

}  // namespace core
