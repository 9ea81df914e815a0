#pragma once
// The hub's printouts: the list the panel shows, numbered, and the temporary note of an
// unfinished receipt or dispatch note. The builders make the text; the hub hands it to
// the previews of the printing core.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/receipt06.h"

namespace operations {

// A printed line of the list: the row number and "." right-aligned in 6, then the row.
std::string spisLine(int i, const std::string& row);

// `text` preceded by (80 + 5 - its length) / 2 blanks, halves to the even number.
std::string centredLine(const std::string& text);

// What the temporary note is printed from.
struct VremNakl {
  bool receipt = false;          // an unfinished receipt (else a dispatch note)
  std::int32_t nom = 0;          // the note's number N
  std::string rowText;           // the chosen row's text as the list shows it
  rec::NaklSha head;
  std::vector<rec::NaklSod> lines;
  std::vector<rec::Towar> towar;   // record i = goods code i
  std::vector<rec::TowKat> kateg;  // record i = category code i
  std::string walRub;              // the main firm's currency name
};

// The temporary note as text, lines ended by CR LF.
std::string vremNaklText(const VremNakl& n);

}  // namespace operations
