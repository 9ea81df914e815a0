// The table of damaged records: each reader of the table (readers.cpp) over the day
// (day.h), first sound, then with one record it reads damaged in one figure at a time:
// a money figure at the top of the money range, at its bottom and, where it may only be
// zero or more, at -5.00; a floating-point figure declared zero or more at -5, at no
// number, at infinity and at 1e30. A posting's record is also damaged after its lines
// were taken, just before its "Ok". What each case must show (judge.cpp):
//   - no error escapes a window, none is told as one to report to the programmer, and no
//     overflow nor window not opened is told without the damaged file's name;
//   - no false figure: no total, printed figure or amount offered of ten digits or more
//     before the point (the day's figures are all far below), and none below zero;
//   - a record the one check of its declarations (core::damageOf) calls damaged is named:
//     a text that holds its file names that record by its number or its name, as the
//     reader's words name records (a book, which cannot name a record, says that it left
//     one out); and nothing is written in the database folder, the program folder or
//     beside them (a temporary file or a rollback journal left is written), byte for byte,
//     but what the sound run writes there (a posting of another document), the damaged
//     record untouched; the workstation's settings are left as found or as the sound run
//     leaves them;
//   - a record damaged or named is left out, not only named: every figure shown is one
//     the sound run shows, or the run with the record's figures all zero shows (its
//     left-out run), or one of the record's own as stored; a sum that took the damaged
//     figure in is none of these; and every figure that must be true (a total, a printed
//     figure, an amount offered, a text handed over to an office companion) is one a
//     left-out run shows among its own, whether or not a word was said: a total that
//     took in a record damaged in another figure than the one summed (its rate) or left a
//     sound record out beside it is none;
//   - a list or a book, whether or not it names the record, and any reader that names
//     nothing, goes on over the other records: every figure the sound and the left-out
//     run both show, it shows as often (a reader that drops sound rows beside the record
//     fails, whatever the record's figure); a list or a book that names the record is
//     held so in the figures of its lines and cells (a total that leaves more out says
//     it is incomplete), and may leave the record out whole instead (a note with its lines);
//   - a reader that says no word shows a money figure at the end of the range no more
//     often than it showed the record's figure as it is: a sum the other records enter
//     that stopped at the end, or dropped them, fails;
//   - a damaged run that shows every text the sound run shows and writes what it writes,
//     the damaged record untouched, did not reckon with the damaged figure (a goods card
//     read for its name only): nothing more is asked of it;
//   - a record they do not call damaged (a figure at the top of the range where it may
//     only be zero or more, one at either end where it may take either sign, an infinite
//     or huge floating-point figure) may be posted, but a posting that names it (a sum of
//     it left the range) writes nothing, and a reader that is no posting never writes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/damage/judge.h"
#include "tests/damage/known_faults.h"
#include "tests/damage/table.h"

namespace damage_test {
namespace {

std::vector<Case> allCases() {
  std::vector<Case> out;
  static std::vector<Found> found;  // kept for the cases' lifetime
  found.reserve(readers().size());
  for (const Reader& r : readers()) {
    found.push_back(readsOf(r));
    const Found& f = found.back();
    out.push_back({&r, std::nullopt, f.unknown, &f});
    for (const Read& read : f.reads)
      for (const rec::FieldInfo& field : read.type->fields) {
        bool unread = false;
        for (std::string_view u : read.type->unread) unread = unread || u == field.name;
        if (unread) continue;
        for (const Figure fig : figuresOf(field)) {
          out.push_back({&r, read, {}, &f, field, fig, When::AtStart});
          if (r.kind == Kind::Posting && read.window) out.push_back({&r, read, {}, &f, field, fig, When::BeforeOk});
        }
      }
  }
  return out;
}

// The table runs in many shards, each started with GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX (cmake/Vantorel.cmake): a shard registers only its own cases, every
// n-th from its index, instead of the framework registering the whole table in every
// shard to pass most of it over (which cost each shard more than a second). The
// framework is then told no shards, and the judgement's own tests run in the first shard.
std::vector<Case> shardOf(std::vector<Case> all) {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  if (!total || !index) return all;
  char* end = nullptr;
  const long n = std::strtol(total, &end, 10);
  const bool nOk = *end == '\0';
  const long i = std::strtol(index, &end, 10);
  if (!nOk || *end != '\0' || n < 1 || i < 0 || i >= n) return all;  // the framework tells what is wrong
  std::vector<Case> out;
  for (std::size_t k = static_cast<std::size_t>(i); k < all.size(); k += static_cast<std::size_t>(n))
    out.push_back(std::move(all[k]));
  ::unsetenv("GTEST_TOTAL_SHARDS");
  ::unsetenv("GTEST_SHARD_INDEX");
  if (i != 0) {
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    GTEST_FLAG_SET(filter, filter + "DamageTableJudgement.*");
  }
  return out;
}

std::string fileSlug(std::string_view s) {
  std::string out;
  for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string n = c.reader->id;
  if (!c.read) return n + "__sound";
  // A file of the working month's folder or of the database folder by its own name;
  // another folder's (a month's end stock, the statistics, the program folder) with it.
  std::string file = c.read->file;
  if (file.rfind(std::string(kMonth) + "/", 0) == 0) file = file.substr(sizeof kMonth);
  n += "__" + fileSlug(file) + "_rec" + std::to_string(c.read->record + 1) + "__" + std::string(c.field.name) + "__";
  n += nameOf(c.figure);
  if (c.when == When::BeforeOk) n += "__beforeOk";
  return n;
}

}  // namespace

// A failing case is told by its name, not by the bytes of its parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << caseName({c, 0}); }

namespace {

class DamageTable : public ::testing::TestWithParam<Case> {};

TEST_P(DamageTable, NamedNoFalseFigureNothingWritten) {
  for (const std::string& fault : judge(GetParam())) tellFault("damage", GetParam().reader->id, fault);
}

INSTANTIATE_TEST_SUITE_P(Readers, DamageTable, ::testing::ValuesIn(shardOf(allCases())), caseName);

}  // namespace
}  // namespace damage_test
