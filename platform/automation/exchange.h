#pragma once
// The two exchange files that the main program hands to its office companions:
// Sod.txt (one value a line, read by the template fillers) and Price.txt (tab-separated
// rows, read by the price-list program). Both are Windows-1251 with CR LF line ends and
// are written through a temporary file renamed into place, so a companion that reads
// one never sees it half-written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/text_file.h"

namespace office {

// A value for Sod.txt made safe for its format: CR, LF and tab become a blank, the
// grave accent (the cell separator of a table column) becomes an apostrophe, other
// control characters are dropped. A "~" stays as it is: the lines of the file are
// separated by CR LF, so a "~" inside a value splits nothing.
std::string cleanSodValue(std::string_view value);

// The content of Sod.txt, built value by value in the order of the template's markers.
class SodText {
 public:
  // One value, one line.
  void value(std::string_view text);
  // One table column as one line: its cells (one per document line) joined by the
  // grave accent. A column with no cells still gives its (empty) line, so the number
  // of lines, and with it every later marker, never shifts.
  void column(const std::vector<std::string>& cells);

  // The lines as written (UTF-8, cleaned).
  const std::vector<std::string>& lines() const { return lines_; }

  // The file's bytes: every line in Windows-1251 followed by CR LF; with
  // `finalEmptyLine` one more CR LF, which the companion reads as one more, empty
  // value. Characters with no Windows-1251 form become "?".
  std::string bytes(bool finalEmptyLine) const;
  // Writes the file atomically; throws base::VbError on failure.
  void write(std::string_view path, bool finalEmptyLine) const;

 private:
  std::vector<std::string> lines_;
};

// The values of a Sod.txt as a companion reads them: lines in file order, decoded to
// UTF-8, each without its line end (CR LF, LF or a lone CR). A file that ends with a
// line end has no further value after it; so "a CR LF CR LF" gives "a" and "".
std::vector<std::string> parseSod(std::string_view bytes);
// The same lines of the file (the file layer's text-line read); nullopt when the file is
// missing or cannot be read.
std::optional<std::vector<std::string>> readSod(std::string_view path);

// A cell for Price.txt made safe for its format: tab, CR and LF become a blank, other
// control characters are dropped. Quotes stay literal: the reader knows no qualifier.
std::string cleanPriceCell(std::string_view cell);

// The content of Price.txt, line by line.
class PriceText {
 public:
  // A title line: one cell, no tab.
  void title(std::string_view text);
  // A header or item line: every cell followed by a tab.
  void row(const std::vector<std::string>& cells);
  // A heading or total line: a tab, then one cell (so it lands in column B), no closing tab.
  void heading(std::string_view text);

  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Windows-1251, every line followed by CR LF; unmappable characters become "?".
  std::string bytes() const;
  void write(std::string_view path) const;

 private:
  std::vector<std::string> lines_;
};

// The rows of a Price.txt as the price-list program takes them apart: lines split on
// tab characters only, no text qualifier (quotes are ordinary characters), decoded to
// UTF-8. A tab at the end of a line closes its last cell and opens no new one; a line
// that begins with a tab has an empty first cell. Empty lines give empty rows.
std::vector<std::vector<std::string>> parsePriceText(std::string_view bytes);
std::optional<std::vector<std::vector<std::string>>> readPriceText(std::string_view path);

}  // namespace office
