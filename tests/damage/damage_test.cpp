// The table of damaged records: each reader of the table (readers.cpp) over the day
// (day.h), first sound, then with one record it reads damaged in one money figure at a
// time, at the top of the money range, at its bottom and, where the figure may only be
// zero or more, at -5.00. A posting's record is also damaged after its lines were taken,
// just before its "Ok". What each case must show:
//   - no error escapes a window, none is told as one to report to the programmer, and no
//     overflow nor window not opened is told without the damaged file's name;
//   - no false figure: no total, printed figure or amount offered of ten digits or more
//     before the point (the day's figures are all far below), and none below zero;
//   - a record the one check of its declarations (core::damageOf) calls damaged is named,
//     by its file (a book, which cannot name a record, says that it left one out), and
//     nothing is written to the database folder, byte for byte, but what the sound run
//     writes there (a posting of another document), the damaged record untouched;
//   - a damaged run that shows every text the sound run shows and writes what it writes,
//     the damaged record untouched, did not reckon with the damaged figure (a goods card
//     read for its name only): nothing more is asked of it;
//   - a record they do not call damaged (a figure at the top of the range where it may
//     only be zero or more, one at either end where it may take either sign) may be
//     posted, but a posting that names it (a sum of it left the range) writes nothing,
//     and a reader that is no posting never writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/base/text.h"
#include "tests/damage/table.h"

namespace damage_test {
namespace {

enum class Figure { Top, Bottom, Minus5 };

struct Case {
  const Reader* reader = nullptr;
  std::optional<Read> read;  // none: the sound day
  std::vector<std::string> unknown;  // the sound day's: files read of no known record type
  const Found* sound = nullptr;      // what the reader read and showed on the sound day
  rec::FieldInfo field{};
  Figure figure = Figure::Top;
  When when = When::AtStart;
};

std::int64_t ticksOf(Figure f) {
  switch (f) {
    case Figure::Top: return std::numeric_limits<std::int64_t>::max();
    case Figure::Bottom: return std::numeric_limits<std::int64_t>::min();
    case Figure::Minus5: return -50000;
  }
  return 0;
}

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
        if (field.kind != "cy") continue;
        bool unread = false;
        for (std::string_view u : read.type->unread) unread = unread || u == field.name;
        if (unread) continue;
        std::vector<Figure> figures = {Figure::Top, Figure::Bottom};
        if (field.sign == rec::Sign::NotNegative) figures.push_back(Figure::Minus5);
        for (const Figure fig : figures) {
          out.push_back({&r, read, {}, &f, field, fig, When::AtStart});
          if (r.kind == Kind::Posting && read.window) out.push_back({&r, read, {}, &f, field, fig, When::BeforeOk});
        }
      }
  }
  return out;
}

std::string slug(std::string_view s) {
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
  n += "__" + slug(file) + "_rec" + std::to_string(c.read->record + 1) + "__" + std::string(c.field.name) + "__";
  n += c.figure == Figure::Top ? "Top" : c.figure == Figure::Bottom ? "Bottom" : "Minus5";
  if (c.when == When::BeforeOk) n += "__beforeOk";
  return n;
}

// A failing case is told by its name, not by the bytes of its parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << caseName({c, 0}); }

// ---- what was shown ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Number {
  bool negative = false;
  std::size_t digits = 0;  // before the point
  std::string text;
};

// The numbers of a text as a person reads them: digits grouped by single blanks (or
// no-break blanks) in threes, a decimal point or comma, a minus or hyphen before them
// that no digit or letter precedes. Dates and times are numbers of few digits.
std::vector<Number> numbersIn(const std::string& s) {
  std::vector<Number> out;
  const auto blankAt = [&](std::size_t i) -> std::size_t {
    if (i < s.size() && s[i] == ' ') return 1;
    if (s.compare(i, 2, "\xC2\xA0") == 0) return 2;
    if (s.compare(i, 3, "\xE2\x80\xAF") == 0) return 3;
    return 0;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (!isDigit(s[i]) || (i > 0 && (isDigit(s[i - 1]) || s[i - 1] == '.' || s[i - 1] == ','))) {
      ++i;
      continue;
    }
    Number n;
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    n.digits = i - start;
    for (;;) {
      const std::size_t b = blankAt(i);
      if (b == 0 || i + b + 3 > s.size()) break;
      const std::size_t g = i + b;
      if (!isDigit(s[g]) || !isDigit(s[g + 1]) || !isDigit(s[g + 2]) || (g + 3 < s.size() && isDigit(s[g + 3]))) break;
      n.digits += 3;
      i = g + 3;
    }
    if (i + 1 < s.size() && (s[i] == '.' || s[i] == ',') && isDigit(s[i + 1])) {
      ++i;
      while (i < s.size() && isDigit(s[i])) ++i;
    }
    std::size_t signAt = std::string::npos;
    if (start >= 1 && s[start - 1] == '-') signAt = start - 1;
    if (start >= 3 && s.compare(start - 3, 3, "\xE2\x88\x92") == 0) signAt = start - 3;
    if (signAt != std::string::npos) {
      const bool free = signAt == 0 || std::strchr(" \t\r\n(:=|", s[signAt - 1]) != nullptr;
      n.negative = free;
    }
    n.text = s.substr(n.negative ? signAt : start, i - (n.negative ? signAt : start));
    out.push_back(n);
  }
  return out;
}

bool has(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The first text an unhandled error left: an error that escaped, a box telling the user
// to report it, an overflow whose record is not named, an error that escaped a window
// into the hub that opened it (told there as the window not opened) without the record.
std::optional<std::string> unhandled(const Shown& shown, const std::string& path) {
  if (!shown.escaped.empty()) return "escaped: " + shown.escaped;
  for (const std::string& t : shown.texts) {
    if (t.find("Сообщите программисту") != std::string::npos || t.find("непредвиденн") != std::string::npos ||
        t.find("bad_alloc") != std::string::npos)
      return t;
    if ((t.find("Переполнение") != std::string::npos || t.find("Окно не открыто") != std::string::npos) &&
        (path.empty() || t.find(path) == std::string::npos))
      return t;
  }
  return std::nullopt;
}

// The firm's codes its documents print (tax number, bank codes and accounts): long
// numbers, but no figures.
bool firmCode(const std::string& number) {
  for (const rec::Rekvisit& f : core::g().FirmRekw)
    for (const std::string* code : {&f.Inn, &f.Kpp, &f.Bik, &f.RSchet, &f.KorSchet, &f.Okpo, &f.Okonh})
      if (!code->empty() && base::trim(*code) == number) return true;
  return false;
}

// The first false figure: one of ten digits or more among the figures or in a box (the
// firm's codes aside), a negative one among the figures of a reader whose figures are
// never below zero. (A list may show a damaged record's own figures in its row.)
std::optional<std::string> falseFigure(const Shown& shown, bool signedFigures) {
  for (const auto* texts : {&shown.figures, &shown.messages})
    for (const std::string& t : *texts)
      for (const Number& n : numbersIn(t))
        if (n.digits >= 10 && !firmCode(n.text)) return "«" + n.text + "» in «" + t + "»";
  if (!signedFigures)
    for (const std::string& t : shown.figures)
      for (const Number& n : numbersIn(t))
        if (n.negative) return "«" + n.text + "» in «" + t + "»";
  return std::nullopt;
}

// The files whose bytes differ.
std::vector<std::string> differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "\n  «" + s + "»";
  return out;
}

// ---- the damage ----

// Writes the figure into every element of the field of the record, in its bytes.
void damage(Day& day, const Read& read, const rec::FieldInfo& field, Figure figure) {
  const std::string path = day.path(read.file);
  std::string bytes = fixtures::Db::readBytes(path);
  const std::size_t at = read.record * read.type->recordSize + field.offset;
  ASSERT_LE(at + field.width, bytes.size()) << read.file << " has no record " << read.record + 1;
  const std::uint64_t v = static_cast<std::uint64_t>(ticksOf(figure));
  for (std::size_t e = 0; e + 8 <= field.width; e += 8)
    for (int k = 0; k < 8; ++k) bytes[at + e + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
  fixtures::Db::writeBytes(path, bytes);
}

std::optional<core::Damage> damageOfRecord(Day& day, const Read& read) {
  const std::string bytes = fixtures::Db::readBytes(day.path(read.file));
  const std::size_t at = read.record * read.type->recordSize;
  if (at + read.type->recordSize > bytes.size()) return std::nullopt;
  return read.type->damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// ---- the table ----

class DamageTable : public ::testing::TestWithParam<Case> {};

TEST_P(DamageTable, NamedNoFalseFigureNothingWritten) {
  const Case& c = GetParam();
  const Reader& r = *c.reader;
  Day day;
  if (r.prepare) r.prepare(day);
  Shown shown;
  Driving d(day, shown);
  const std::string path = c.read ? day.path(c.read->file) : std::string();
  std::optional<core::Damage> damaged;
  // The record's bytes as the sound day holds them and as damaged.
  std::string soundBytes, damagedBytes;
  const auto recordBytes = [&] {
    const std::size_t size = c.read->type->recordSize;
    return fixtures::Db::readBytes(path).substr(c.read->record * size, size);
  };
  const auto damageNow = [&] {
    soundBytes = recordBytes();
    damage(day, *c.read, c.field, c.figure);
    damaged = damageOfRecord(day, *c.read);
    damagedBytes = recordBytes();
  };
  if (c.read && c.when == When::AtStart) damageNow();
  std::map<std::string, std::string> before = day.data(), after;
  bool afterTaken = false;
  if (c.read && c.when == When::BeforeOk) {
    d.beforeOk = [&] {
      damageNow();
      before = day.data();
    };
    d.afterOk = [&] {
      after = day.data();
      afterTaken = true;
    };
  }

  run(r, d);
  const ui::test::Harness& h = day.harness;
  if (!afterTaken) after = day.data();
  const std::vector<std::string> written = differences(before, after);
  const std::string told = joined(shown.texts);

  if (const auto e = unhandled(shown, path)) ADD_FAILURE() << "an unhandled error: " << *e << "\nshown:" << told;
  // What the run left in the database folder as the sound run leaves it: every file as
  // the sound run leaves it, the damaged one with its damaged record untouched (the
  // reader wrote other records of it, such as a note appended to the notes' file).
  bool writesAsSound = false;
  if (c.read && c.sound) {
    const std::string key = c.read->file.rfind("app/", 0) == 0 ? std::string() : "baza/" + c.read->file;
    std::map<std::string, std::uint64_t> now = filesHash(day);
    if (!key.empty()) {
      std::string bytes = after.count(key) ? after.at(key) : std::string();
      const std::size_t at = c.read->record * c.read->type->recordSize;
      if (at + damagedBytes.size() <= bytes.size() && bytes.compare(at, damagedBytes.size(), damagedBytes) == 0) {
        bytes.replace(at, soundBytes.size(), soundBytes);
        now[key] = fnv(bytes);
      } else {
        now[key] = 0;  // written over
      }
    }
    writesAsSound = now == c.sound->files;
  }
  // A damaged run that showed every text the sound run showed and wrote as it wrote did
  // not reckon with the damaged figure (a goods card read for its name): there is nothing
  // to name.
  const bool asSound = writesAsSound && textsHash(day, shown) == c.sound->texts;
  // A record its declarations do not call damaged holds figures the program may take: a
  // figure at either end of the money range where its field may take either sign, at the
  // top where it may only be zero or more. What is reckoned from it may then be that large
  // and take that sign, so the false figures are looked for over damaged records only, and
  // over a record the reader itself named: what it shows then must not be reckoned from it.
  const bool soundRecord = c.read && ((!damaged && !has(shown.texts, path)) || asSound);
  if (const auto f = soundRecord ? std::nullopt : falseFigure(shown, r.signedFigures))
    ADD_FAILURE() << "a false figure: " << *f << "\nshown:" << told;

  // DAMAGE_TABLE_SHOW=1 prints what each case showed, for writing a drive.
  if (std::getenv("DAMAGE_TABLE_SHOW")) std::cout << "shown:" << told << "\nfigures:" << joined(shown.figures) << "\n";
  if (!c.read) {
    // The sound day: every file read of a known record type, nothing named, something
    // read, a posting posted.
    EXPECT_EQ(c.unknown, std::vector<std::string>{}) << "files read of a record type the table does not know "
                                                        "(tests/damage/files.cpp)";
    EXPECT_FALSE(has(shown.texts, "Не удается вычислить")) << told;
    if (r.kind == Kind::Posting || r.kind == Kind::Opening) {
      EXPECT_TRUE(shown.reachedOk) << "the drive did not reach the posting's Ok";
      EXPECT_FALSE(written.empty()) << "the sound posting wrote nothing" << told;
    } else {
      EXPECT_FALSE(shown.figures.empty()) << "no figure was read";
      EXPECT_EQ(written, std::vector<std::string>{}) << told;
    }
    return;
  }
  if (c.when == When::BeforeOk && !shown.reachedOk) ADD_FAILURE() << "the drive did not reach the posting's Ok";
  bool named = has(shown.texts, path);
  if (r.kind == Kind::Book && !named) named = has(shown.texts, "неполн") || has(shown.texts, "не вошл");
  // A record damaged after the window read it has changed since: a posting that refuses
  // at its "Ok" because the record changed on another workstation sends the user back to
  // read it again, where it is named.
  if (c.when == When::BeforeOk && !named) {
    const auto& m = h.journal().messages;
    for (std::size_t i = shown.okFirst; i < shown.okEnd && i < m.size(); ++i)
      named = named || m[i].text.find("на другом рабочем месте") != std::string::npos;
  }
  if (damaged && !asSound) {
    EXPECT_TRUE(named) << "the damaged record (" << c.read->file << " record " << c.read->record + 1 << ", "
                       << (*damaged == core::Damage::Negative ? "a negative figure" : "out of the range")
                       << ") is not named\nshown:" << told;
    // A posting may write what it writes on the sound day (another document than the
    // damaged one's), never over the damaged record nor from it.
    if (r.kind != Kind::Opening && !writesAsSound && !r.putsRight) {
      EXPECT_EQ(written, std::vector<std::string>{}) << "written over a damaged record\nshown:" << told;
    }
    // One that puts it right leaves it sound, deleted, or as it was, and carries it into
    // no other record of its file.
    if (r.putsRight && c.read->file.rfind("app/", 0) != 0) {
      const std::string key = "baza/" + c.read->file;
      const std::string bytes = after.count(key) ? after.at(key) : std::string();
      const std::size_t size = c.read->type->recordSize;
      for (std::size_t at = c.read->type->header * size; at + size <= bytes.size(); at += size) {
        if (bytes.compare(at, size, damagedBytes) == 0) continue;
        EXPECT_FALSE(c.read->type->damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)))
            << "record " << at / size + 1 << " of " << c.read->file << " is damaged after the run\nshown:" << told;
      }
    }
  } else if (damaged || r.kind == Kind::Opening) {
    // As on the sound day; an opening's carried figures are among its figures.
  } else if (r.kind != Kind::Posting) {
    EXPECT_EQ(written, std::vector<std::string>{}) << "written by a reader that is no posting\nshown:" << told;
  } else {
    // A record its declarations do not call damaged may be posted; one the posting
    // itself named (a sum of it left the range) is not. A list the window fills again
    // after its "Ok" names what it leaves out of its total, which is no refusal.
    const auto& m = h.journal().messages;
    const auto byList = [](const std::string& t) {
      for (const core::DamagedRecords::Effect& e : {core::kLeftOutOfTotal, core::kLeftOutOfList, core::kLeftOutOfStock})
        if (t.find(e.one) != std::string::npos || t.find(e.many) != std::string::npos) return true;
      return false;
    };
    bool refused = false;
    for (std::size_t i = shown.okFirst; i < shown.okEnd && i < m.size(); ++i)
      refused = refused || (m[i].text.find(path) != std::string::npos && !byList(m[i].text));
    if (refused) {
      EXPECT_EQ(written, std::vector<std::string>{}) << "written though the posting named it\nshown:" << told;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, DamageTable, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace damage_test
