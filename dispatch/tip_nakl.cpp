/*
 * Keeps the list of typical waybills with their contents files and turns contents into
 * reservations on stock batches. Adding, renaming, deleting and saving each run in a posting of
 * their own, and those that change an existing waybill first compare the files with the AsRead the
 * caller got from tipAsRead. reserveTipow opens no posting and must be called inside one, so that
 * the batches and the journal rows are kept or undone together. stockByGoods only reads, for
 * display.
 */
#include "dispatch/tip_nakl.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/connect.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/posting.h"
#include "core/records/layout.h"
#include "core/reserve.h"
#include "goods/towar.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace dispatch {

using rec::Cy;

namespace {

// The fields of a Partija record read from the stock file's bytes.
constexpr std::size_t kSkl = rec::fieldOf<rec::Partija>("Skl").offset;
constexpr std::size_t kTow = rec::fieldOf<rec::Partija>("Tow").offset;
constexpr std::size_t kOstatok = rec::fieldOf<rec::Partija>("Ostatok").offset;
// The scans below take these fields straight from the record bytes with getI16, getI32 and getI64,
// so a changed field type has to stop the build here instead of misreading the stock.
static_assert(rec::fieldOf<rec::Partija>("Skl").kind == "i16" && rec::fieldOf<rec::Partija>("Tow").kind == "i32" &&
              rec::fieldOf<rec::Partija>("Ostatok").kind == "cy");

// The stock file's whole records by the one rule of a whole-file read: missing reads as
// empty, a file that is there and cannot be read throws fs::Unreadable.
std::vector<std::uint8_t> readSklad() { return fs::readRawList(core::skladFile(), rec::Partija::kSize); }

}  // namespace

std::string tipSodFile(std::int32_t code) { return core::tipNaklSodFile(std::to_string(code)); }

std::vector<rec::TipNaklSod> readTipSod(const std::string& path, core::DamagedRecords& damaged) {
  std::vector<rec::TipNaklSod> out = fs::readList<rec::TipNaklSod>(path);
  std::int64_t nom = 0;
  std::erase_if(out, [&](const rec::TipNaklSod& r) {
    // The number advances for dropped records too, so a damaged record is named by its place in
    // the file. A record that reckons but holds less than the least quantity is dropped without
    // being noted.
    return !damaged.noteUnlessReckons(core::recordName(++nom), r) || r.Kol < core::kLeastQuantity;
  });
  return out;
}

TipLoad reserveTipow(const std::vector<rec::TipNaklSod>& lines, std::int16_t skl) {
  TipLoad out;
  const std::vector<std::uint8_t> bytes = readSklad();
  const std::size_t n = bytes.size() / rec::Partija::kSize;
  // The batches of the warehouse indexed by goods once, for the goods wanted only.
  std::unordered_map<std::int32_t, std::vector<std::int64_t>> byTow;
  for (const rec::TipNaklSod& l : lines) byTow.try_emplace(l.Tow);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint8_t* r = bytes.data() + j * rec::Partija::kSize;
    if (rec::getI16(r + kSkl) != skl) continue;
    const auto it = byTow.find(rec::getI32(r + kTow));
    // A batch code is its record number counted from 1, so index 0 is batch 1; batchOf takes the 1
    // off again.
    if (it != byTow.end()) it->second.push_back(static_cast<std::int64_t>(j) + 1);
  }
  // The batches as changed by this load, by code.
  std::unordered_map<std::int64_t, rec::Partija> table;
  // A batch is decoded on first use and then kept, so a later line of the same goods sees what
  // earlier lines reserved. Reading `bytes` again would show the stock as it was before the load
  // and give the same quantity out twice.
  const auto batchOf = [&](std::int64_t code) -> rec::Partija& {
    auto it = table.find(code);
    if (it == table.end())
      it = table.emplace(code, rec::Partija::decode(bytes.data() + static_cast<std::size_t>(code - 1) * rec::Partija::kSize))
               .first;
    return it->second;
  };
  core::ReserveRows rows;
  for (const rec::TipNaklSod& l : lines) {
    Cy need = l.Kol;
    struct Cand {
      std::int64_t code;
      Cy free;
    };
    std::vector<Cand> cands;
    for (const std::int64_t code : byTow[l.Tow]) {
      const rec::Partija& b = batchOf(code);
      // A line is taken at the batch's sale price: a batch whose figures the window
      // cannot reckon gives none.
      const std::optional<Cy> free = core::freeQuantity(b);
      if (!free || !core::batchReckons(b, core::g().TekKurs.Kurs.toDouble())) {
        // When damageOf finds nothing wrong in the batch itself, the failure lies in reckoning
        // with it, and it is noted as out of range.
        out.damaged.note(core::batchName(code), core::damageOf(b).value_or(core::Damage::Range));
        continue;
      }
      // A batch with no positive free quantity is not damaged, so it is passed over without a
      // note.
      if (free->ticks > 0) cands.push_back({code, *free});
    }
    // The stable sort leaves batches of equal free quantity in file order, so the same stock
    // always gives the same choice.
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.free < b.free; });
    for (const Cand& c : cands) {
      if (need.ticks <= 0) break;
      Cy q;
      // With 10 needed and 3, 4 and 8 free, the first two batches are emptied and leave 7, then 3
      // to find; the third gives those 3 and the need drops to zero, which ends the loop.
      if (c.free < need) {
        q = c.free;
        need = rec::OkrugCy(need - c.free, 3);
      } else {
        q = need;
        need = Cy{};
      }
      rec::Partija& b = batchOf(c.code);
      // The batch in the table is changed first and copied into `taken` afterwards, so the caller
      // receives it with the reservation already raised.
      rows.take(static_cast<std::int32_t>(c.code), b, q);
      out.taken.push_back({b, q});
    }
    // A line that could not be filled keeps what it got; the flag leaves it to the caller what to
    // do about the rest.
    if (need.ticks > 0) out.shortLine = true;
  }
  // Every reservation of the load journalled in one go, in the hold that made them.
  rows.journal();
  return out;
}

std::string tipNoGoodsText(const std::string& file, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  if (names.size() == 1)
    return "В записи файла " + file + ": " + list +
           " — код товара, которого нет в справочнике товаров, запись повреждена. " + std::string(core::kLeftOutOfStock.one);
  return "В записях файла " + file + ": " + list +
         " — коды товаров, которых нет в справочнике товаров, записи повреждены. " + std::string(core::kLeftOutOfStock.many);
}

std::vector<std::optional<Cy>> stockByGoods(std::int16_t skl, std::size_t minSize, core::DamagedRecords& damaged,
                             core::DamagedRecords& noGoods) {
  // One element per goods code the catalogue holds: a batch of a code beyond it belongs
  // to no goods item and is named, never a reason to size the table by its code.
  const std::int64_t goodsCount = goods::towarFile().count();
  // Goods codes serve directly as indexes, hence the extra element: 500 goods need indexes 0 to
  // 500. A negative count is raised to 0 before the cast, which would turn it into a huge size.
  // Elements start at zero, so goods without batches show no stock, as distinct from a total that
  // cannot be shown.
  std::vector<std::optional<Cy>> out(std::max(minSize, static_cast<std::size_t>(std::max<std::int64_t>(goodsCount, 0)) + 1),
                                     Cy{});
  const double rate = core::g().TekKurs.Kurs.toDouble();
  const std::vector<std::uint8_t> bytes = readSklad();
  // The sound batches of the warehouse with a remainder, by goods: a batch whose figures
  // cannot be reckoned (core::batchReckons) adds nothing and is named.
  std::map<std::int32_t, std::vector<std::pair<std::int64_t, Cy>>> byTow;
  for (std::size_t off = 0; off + rec::Partija::kSize <= bytes.size(); off += rec::Partija::kSize) {
    const std::uint8_t* r = bytes.data() + off;
    // Empty batches go before decoding and checking, so damage in a batch with no remainder is not
    // reported here.
    if (rec::getI16(r + kSkl) != skl || rec::getI64(r + kOstatok) == 0) continue;
    const auto code = static_cast<std::int64_t>(off / rec::Partija::kSize) + 1;
    const rec::Partija p = rec::Partija::decode(r);
    // This test protects the index used below and comes before the damage check, so a batch is
    // noted in one of the two lists, not in both.
    if (p.Tow < 0 || static_cast<std::size_t>(p.Tow) >= out.size()) {
      noGoods.note(core::batchName(code));
      continue;
    }
    if (!core::batchReckons(p, rate)) {
      damaged.note(core::batchName(code), core::damageOf(p).value_or(core::Damage::Range));
      continue;
    }
    byTow[p.Tow].push_back({code, p.Ostatok});
  }
  // Each goods item's remainders summed; a sum beyond the money range is none.
  for (const auto& [tow, batches] : byTow) {
    // sumLeavingOut adds up rows of figures, so each remainder is wrapped as a row of one and
    // total(0) reads that single column.
    std::vector<std::optional<std::array<Cy, 1>>> amounts;
    amounts.reserve(batches.size());
    for (const auto& b : batches) amounts.push_back(std::array<Cy, 1>{b.second});
    out[static_cast<std::size_t>(tow)] = core::sumLeavingOut(amounts).total(0);
  }
  return out;
}

namespace {

core::FailureNotice tipFailure() {
  return [](const std::string& reason) { return core::saveFailure(kTipWhat, reason); };
}

}  // namespace

TipAdded addTipNakl(const std::string& naz) {
  TipAdded out;
  const core::PostingOutcome r = core::runPosting(
      "", {},
      [&] {
        // The list is read inside the hold, so two windows adding at the same time cannot pick the
        // same record.
        const std::vector<rec::SprNaz> all = fs::readList<rec::SprNaz>(core::tipNaklFile());
        std::int64_t k = static_cast<std::int64_t>(all.size()) + 1;
        // With stored codes 1, 0, 3 the new waybill takes record 2; with no zero among them it
        // would take record 4.
        for (std::size_t i = 0; i < all.size(); ++i)
          if (all[i].Kod == 0) {
            k = static_cast<std::int64_t>(i) + 1;
            break;
          }
        // The code must fit the 16-bit field. Throwing here makes the posting fail before anything
        // is written.
        if (k > core::kMaxNom) throw base::VbError(6, core::tipNaklFile());
        rec::SprNaz r;
        r.Kod = static_cast<std::int16_t>(k);
        r.Naz = naz;
        const fs::RecordFile<rec::SprNaz> f(core::tipNaklFile(), fs::Count::Floor);
        f.write(k, r);
        // A freed code starts without contents.
        if (fs::exists(tipSodFile(r.Kod))) fs::removeFile(tipSodFile(r.Kod));
        out.code = r.Kod;
        // Read back so that the caller holds the record exactly as the file does; later writes are
        // checked against that copy.
        out.stored = f.read(k);
      },
      tipFailure());
  // The code was set before the outcome of the posting was known, so it is cleared here: callers
  // take 0 to mean that nothing was added.
  if (!r.stored()) out.code = 0;
  out.notice = r.notice;
  return out;
}

namespace {

std::string tipName(const rec::SprNaz& listed) { return "типовая накладная «" + base::trim(listed.Naz) + "»"; }

}  // namespace

core::AsRead tipAsRead(const rec::SprNaz& listed) {
  core::AsRead read;
  read.record(core::tipNaklFile(), listed.Kod, listed, tipName(listed));
  return read;
}

// Adds the contents file to the check of the list record, for writes that would destroy contents:
// a change in either one refuses them.
core::AsRead tipAsRead(const rec::SprNaz& listed, const std::optional<core::AsRead::Bytes>& contents) {
  core::AsRead read = tipAsRead(listed);
  read.file(tipSodFile(listed.Kod), contents, tipName(listed));
  return read;
}

// The AsRead here serves only as a reader and is discarded. The caller keeps the bytes and hands
// them to tipAsRead when it comes to write, so no name for a message is needed.
std::optional<core::AsRead::Bytes> readTipSodAsShown(std::int32_t code) {
  core::AsRead read;
  return read.readFile(tipSodFile(code), {});
}

TipRenamed renameTipNakl(std::int16_t code, const core::AsRead& read, const std::string& naz) {
  TipRenamed out;
  out.posting = core::runPosting(
      "Внимание!", [&] { return core::changedMeanwhile(read); },
      [&] {
        rec::SprNaz r;
        r.Kod = code;
        r.Naz = naz;
        const fs::RecordFile<rec::SprNaz> f(core::tipNaklFile(), fs::Count::Floor);
        f.write(code, r);
        out.stored = f.read(code);
      },
      tipFailure());
  return out;
}

core::PostingOutcome deleteTipNakl(std::int16_t code, const core::AsRead& read) {
  return core::runPosting(
      "Внимание!", [&] { return core::changedMeanwhile(read); },
      [&] {
        if (fs::exists(tipSodFile(code))) fs::removeFile(tipSodFile(code));
        rec::SprNaz r;
        // Code 0 marks the record as free for addTipNakl. The record stays in place because the
        // codes of those after it are their record numbers.
        r.Kod = 0;
        r.Naz = " ";
        fs::RecordFile<rec::SprNaz>(core::tipNaklFile(), fs::Count::Floor).write(code, r);
      },
      tipFailure());
}

core::PostingOutcome saveTipSod(std::int16_t code, const core::AsRead& read, const std::vector<rec::TipNaklSod>& items) {
  std::vector<rec::TipNaklSod> merged;
  // Goods 7 with 2, goods 9 with 1 and goods 7 with 3 become goods 7 with 5 and goods 9 with 1.
  // The search is linear, which preserves the order of first appearance.
  for (const rec::TipNaklSod& it : items) {
    if (it.Tow <= 0) continue;
    auto m = std::find_if(merged.begin(), merged.end(), [&](const rec::TipNaklSod& r) { return r.Tow == it.Tow; });
    if (m == merged.end())
      merged.push_back(it);
    else
      m->Kol += it.Kol;
  }
  // Filtered only after the summing, so quantities of one goods that cancel out leave no record.
  std::erase_if(merged, [](const rec::TipNaklSod& r) { return r.Kol.ticks <= 0; });
  return core::runPosting(
      "Внимание!", [&] { return core::changedMeanwhile(read); },
      [&] {
        const fs::RecordFile<rec::TipNaklSod> f(tipSodFile(code), fs::Count::Floor);
        f.rewrite(merged);
      },
      tipFailure());
}

}  // namespace dispatch
