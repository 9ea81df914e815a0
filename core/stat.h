#pragma once
// The goods statistics of clients and suppliers: per counterpart a chain of StatTow rows
// (one per goods) linked both ways, its head in Kontragent.StatHead, in
// Stat\KliSta2.dat (kind 1, clients) or Stat\PosSta2.dat (any other kind, suppliers).
// Freed rows are reused through the file's free-record list.
//
// The readers (ZagrStat, ZagrStatKod) beep when the file cannot be read and leave the
// list as it was.
// The writers (StatAdd, StatAddDoc, StatSub, DelStat) run inside the caller's posting
// lock and throw base::VbError when a file cannot be read or written: the posting has
// then failed, and the caller abandons it and tells the user (core/lock.h). The chain's
// head is taken from the counterpart's card as stored now, and a new head is written
// into that stored card alone (only StatHead changes; the saldo and markups another
// workstation posted meanwhile stay) and into the caller's copy.
// Every walk along a chain is bounded: it stops after as many steps
// as the file has records, at a link outside the file, at a freed row, and at a row of
// another counterpart.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"

namespace core {

// The counterpart's chain in chain order (left as it was when StatHead is 0).
void ZagrStat(const rec::Kontragent& kontr, std::int16_t kind, std::vector<rec::StatTow>& rows);
// Every row of the kind's file for one goods, in record order (one per counterpart).
void ZagrStatKod(std::int16_t kind, std::vector<rec::StatTow>& rows, std::int32_t tow);
// Records order lines (quantity on order, order date and price). `kontr` is the
// counterpart's card in `kontrFile` (at its code); its StatHead is brought up to date.
void StatAdd(std::int16_t kind, rec::Kontragent& kontr, const std::vector<rec::ZakSod>& lines,
             const std::string& kontrFile);
// Records note lines (delivered or bought quantity, delivery date, periodicity). Nothing
// for the production pseudo-counterpart (code 0).
void StatAddDoc(std::int16_t kind, rec::Kontragent& kontr, const std::vector<rec::NaklSod>& lines,
                const std::string& kontrFile);
// Takes order lines off the quantities on order of the chain starting at `head`. A
// quantity that falls below 0.001 becomes 0; for a delivery (a dispatch or a receipt by
// order) the goods' date of last delivery then becomes the working date, while a
// deletion or an edit of an order (`delivery` false) leaves that date alone.
void StatSub(std::int16_t kind, std::int32_t head, const std::vector<rec::ZakSod>& lines, bool delivery = true);
// The writers above refuse a posting (core::Refused, nothing carried) when a row they
// would change cannot be reckoned with (a quantity or price below zero) or would leave the
// money range, naming the row by its record ("запись № 5") of the statistics file.
//
// A posting's pre-flight check of the rows the writers would change: throws
// core::DamagedRecord naming the first row of the chain that starts at `head` (a
// counterpart's Kontragent.StatHead) whose goods is one of `tows` and that cannot be
// reckoned with. A file that cannot be read throws as the writers' reads would.
void requireStatReckons(std::int16_t kind, std::int32_t head, const std::set<std::int32_t>& tows);
// Unlinks one row from the counterpart's chain, frees its record and clears the row
// (left as it was when the procedure fails).
void DelStat(rec::Kontragent& kontr, std::int16_t kind, rec::StatTow& row);

}  // namespace core
