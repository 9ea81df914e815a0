/*
 * Builds and reads the bytes of two line-based Windows-1251 exchange files. Text is cleaned as
 * each line is added, so the stored lines hold no stray line breaks or tabs and encodeLines can
 * add line ends without checking. Writing hands the finished bytes to an atomic file write. The
 * reading side goes through the file layer's line functions, and the price parser cuts and decodes
 * the cells itself.
 */
#include "platform/automation/exchange.h"

#include <algorithm>

#include "platform/automation/text_clean.h"
#include "platform/base/cp1251.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/text_file.h"

namespace office {

namespace {

using detail::appendUtf8;
using detail::isControl;
using detail::nextCodePoint;

// Line breaks and tabs become a blank, other control characters go; `grave` is what
// a grave accent becomes (itself, or an apostrophe where it would be a separator).
std::string clean(std::string_view text, char32_t grave) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // nextCodePoint moves pos forward, so the branch that drops a character can continue without
    // an increment of its own.
    char32_t cp = nextCodePoint(text, pos);
    if (cp == '\r' || cp == '\n' || cp == '\t') {
      out += ' ';
    } else if (isControl(cp)) {
      continue;
    } else if (cp == '`') {
      appendUtf8(out, grave);
    } else {
      appendUtf8(out, cp);
    }
  }
  return out;
}

std::string encodeLines(const std::vector<std::string>& lines, bool finalEmptyLine) {
  std::string out;
  for (const auto& line : lines) {
    out += base::utf8ToCp1251Lossy(line);
    out += "\r\n";
  }
  if (finalEmptyLine) out += "\r\n";
  return out;
}

}  // namespace

std::string cleanSodValue(std::string_view value) { return clean(value, U'\''); }

void SodText::value(std::string_view text) { lines_.push_back(cleanSodValue(text)); }

void SodText::column(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '`';
    // Cleaning each cell before joining leaves the separators as the only grave accents in the
    // line: the cells "a`b" and "c" give "a'b`c".
    line += cleanSodValue(cells[i]);
  }
  lines_.push_back(std::move(line));
}

std::string SodText::bytes(bool finalEmptyLine) const { return encodeLines(lines_, finalEmptyLine); }

void SodText::write(std::string_view path, bool finalEmptyLine) const {
  fs::writeFileAtomic(path, bytes(finalEmptyLine));
}

// Sod.txt is a text file of the file layer: one value a line.
std::vector<std::string> parseSod(std::string_view bytes) { return fs::decodeTextLines(bytes); }

std::optional<std::vector<std::string>> readSod(std::string_view path) { return fs::readTextLines(path); }

// Tabs separate the cells in this format, so a grave accent is ordinary text and stays.
std::string cleanPriceCell(std::string_view cell) { return clean(cell, U'`'); }

void PriceText::title(std::string_view text) { lines_.push_back(cleanPriceCell(text)); }

void PriceText::row(const std::vector<std::string>& cells) {
  std::string line;
  for (const auto& c : cells) {
    line += cleanPriceCell(c);
    line += '\t';
  }
  lines_.push_back(std::move(line));
}

void PriceText::heading(std::string_view text) {
  std::string line = "\t";
  line += cleanPriceCell(text);
  lines_.push_back(std::move(line));
}

std::string PriceText::bytes() const { return encodeLines(lines_, false); }

void PriceText::write(std::string_view path) const { fs::writeFileAtomic(path, bytes()); }

std::vector<std::vector<std::string>> parsePriceText(std::string_view bytes) {
  std::vector<std::vector<std::string>> rows;
  // One more than the number of line feeds, for a last line without a line end; this only reserves
  // room.
  rows.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  // A tab is the same byte in Windows-1251 and in UTF-8: the cells are cut before they
  // are decoded.
  fs::eachTextLine(bytes, [&](std::string_view line) {
    std::vector<std::string>& cells = rows.emplace_back();
    cells.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1);
    std::size_t start = 0;
    // Testing against the size keeps a closing tab from opening a cell: "a", tab, "b", tab leaves
    // start at 4, the line's length, and gives two cells.
    while (start < line.size()) {
      const auto tab = line.find('\t', start);
      if (tab == std::string_view::npos) {
        cells.push_back(base::cp1251ToUtf8(line.substr(start)));
        break;
      }
      cells.push_back(base::cp1251ToUtf8(line.substr(start, tab - start)));
      start = tab + 1;
    }
  });
  return rows;
}

std::optional<std::vector<std::vector<std::string>>> readPriceText(std::string_view path) {
  auto bytes = fs::readFile(path);
  if (!bytes) return std::nullopt;
  return parsePriceText(*bytes);
}

}  // namespace office
