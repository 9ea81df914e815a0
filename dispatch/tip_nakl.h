#pragma once
// Typical waybills: the list TipNakl.dat in the database folder (SprNaz records, code =
// record number, 0 = a free record) and the contents of typical waybill c in TipNakl.<c>
// (TipNaklSod records: goods code and quantity), with the loading of a typical waybill
// into an empty dispatch waybill.
//
// Loading is one posting (core::runPosting): Sklad4.dat is read once, its batches indexed
// by goods, and for every record of the contents the batches of the dispatch warehouse
// with free stock are taken smallest free quantity first; each batch taken is written
// back with its new reservation (checked against the money range), and all the
// reservations are journalled in Wrem.dat together (core::ReserveRows) in the same hold.
// A write that fails undoes the whole load.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/posting.h"
#include "core/notice.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/receipt06.h"

namespace dispatch {

// The contents file of typical waybill `code` (core::tipNaklSodFile).
std::string tipSodFile(std::int32_t code);

// The contents of a typical waybill as stored, records with a quantity below 0.001
// skipped. A record that cannot be reckoned with (core::damageOf: a negative quantity) is
// left out too and noted in `damaged` by its name (core::recordName), to be told: a
// damaged or hand-made file never reserves a negative quantity. A missing file has no
// contents.
std::vector<rec::TipNaklSod> readTipSod(const std::string& path, core::DamagedRecords& damaged);

// One batch taken by a loading: the batch as written (its reservation raised by q).
struct TipTaken {
  rec::Partija batch;
  rec::Cy q;
};
struct TipLoad {
  std::vector<TipTaken> taken;  // in the order of the contents, smallest free first
  bool shortLine = false;       // some goods could not be taken whole
  core::DamagedRecords damaged;  // batches of the goods whose figures cannot be reckoned (core::batchReckons): not taken
};

// Reserves the contents `lines` from the batches of warehouse `skl` inside the caller's
// hold of the posting lock. Throws base::VbError with the reason and the file when a
// write of the batches or of the journal fails (the caller abandons the hold).
TipLoad reserveTipow(const std::vector<rec::TipNaklSod>& lines, std::int16_t skl);

// The stock of every goods item in warehouse `skl` (remainders, reservations not taken
// off), index = goods code, sized to hold every code of the catalogue and `minSize`
// elements at least. A batch whose figures cannot be reckoned (core::batchReckons) is left
// out and noted in `damaged`; one whose goods code names no goods item of the catalogue is
// left out and noted in `noGoods` (tipNoGoodsText). None for a goods item whose sound
// remainders would sum beyond the money range (core::kTotalBeyondRange is shown).
std::vector<std::optional<rec::Cy>> stockByGoods(std::int16_t skl, std::size_t minSize, core::DamagedRecords& damaged,
                                  core::DamagedRecords& noGoods);
// The text naming the batches of the stock file `file` whose goods code names no goods
// item of the catalogue, by their names (core::batchName), and what the stock column did
// without them.
std::string tipNoGoodsText(const std::string& file, const std::vector<std::string>& names);

// What a failed write of the typical waybills names: "Не удалось записать типовая
// накладная." (core::saveFailure).
inline constexpr char kTipWhat[] = "типовая накладная";

// Adding a typical waybill: its code, 0 when nothing was added (the lock was refused,
// or the write failed and `notice` tells why), and its record as stored.
struct TipAdded {
  std::int16_t code = 0;
  std::optional<core::Notice> notice;
  rec::SprNaz stored;
};
// Adds a typical waybill named `naz` in a posting of its own: it takes the first free
// record, else the one after the last; its contents file is removed.
TipAdded addTipNakl(const std::string& naz);

// A typical waybill as the window read it, for the one check under the hold of a write
// that changes it: its record of the list as listed (`listed`, its code = record number)
// and, for a write that takes the contents as shown, its contents file as read when the
// window showed them (`contents`, nullopt: there was none).
core::AsRead tipAsRead(const rec::SprNaz& listed);
core::AsRead tipAsRead(const rec::SprNaz& listed, const std::optional<core::AsRead::Bytes>& contents);
// The contents file of typical waybill `code` as it reads now (nullopt: missing), to be
// kept before the window reads its lines to show them. A file that cannot be read throws
// base::VbError.
std::optional<core::AsRead::Bytes> readTipSodAsShown(std::int32_t code);

// Each write below is one posting (core::runPosting) with the lock taken there: while
// everything of `read` reads as the window read it, it writes; otherwise it is refused
// in the one wording naming the waybill (core::changedMeanwhile) and nothing is written.
// A failure is told by `notice` as "Не удалось записать типовая накладная." with its reason.

// Renames typical waybill `code`; `stored` gets its record as written.
struct TipRenamed {
  core::PostingOutcome posting;
  rec::SprNaz stored;
};
TipRenamed renameTipNakl(std::int16_t code, const core::AsRead& read, const std::string& naz);
// Deletes typical waybill `code`: its contents file and its name (the record becomes
// free), both or neither.
core::PostingOutcome deleteTipNakl(std::int16_t code, const core::AsRead& read);
// Replaces the contents of typical waybill `code` with `items` (goods code, quantity):
// one record per goods, in the order of their first line, quantities summed; records
// with no quantity left out.
core::PostingOutcome saveTipSod(std::int16_t code, const core::AsRead& read, const std::vector<rec::TipNaklSod>& items);

}  // namespace dispatch
