#pragma once
// The deficit list: every goods item of the working year whose counted stock is below
// its minimum stock, within the hub's filters, sorted by printed name, each followed by
// the suppliers that have a statistics link for it. The list is built as the lines of
// the list preview (print kind 9); nothing is written.
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/parties04.h"
#include "platform/base/lines.h"

namespace analysis {

struct DeficitFilter {
  std::int16_t nomSkl = 0;   // warehouse; 0 = every warehouse
  std::int16_t kodGrup = 0;  // goods group; 0 = all
  std::int16_t kodKat = 0;   // category; 0 = all
  std::int16_t kodPost = 0;  // supplier whose lines are shown; 0 = every supplier
};

// The lines of the list: the five heading lines, then the items in deficit with their
// supplier lines. `masPost` holds the supplier cards by code (element 0 unused). Reads
// the categories, goods, stock batches and supplier links of the database of
// core::g(); a missing file reads as empty, a stored code without a record is passed
// over.
// A batch counted or a goods card listed that cannot be reckoned with (core::damageOf),
// or a batch whose remainder takes its goods' stock out of the money range, is left out
// and noted in `damaged` (the batches of the stock file) or `damagedCards` (the goods
// cards); a supplier link that cannot be reckoned with shows no line and is noted in
// `damagedLinks` (the supplier statistics, by record number); each cleared first.
base::TextLines deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost,
                             core::DamagedRecords& damaged, core::DamagedRecords& damagedCards,
                             core::DamagedRecords& damagedLinks);
base::TextLines deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost);

// What the hub says of the batches and cards the list left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfDeficit{"Она не учтена в списке дефицита: список неполный.",
                                                               "Они не учтены в списке дефицита: список неполный."};

}  // namespace analysis
