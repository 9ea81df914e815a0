#include "tests/damage/judge.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "core/globals.h"
#include "core/posting.h"
#include "core/records/codec.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "tests/fixtures/snapshot.h"

namespace damage_test {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

struct Number {
  bool negative = false;
  std::size_t digits = 0;  // before the point
  bool fraction = false;   // it has digits after its point
  bool date = false;       // a date's day and month ("15.01" of "15.01.2024")
  bool glued = false;      // digits glued to a word ("6.24" of "Towar6.24")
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
    n.glued = start > 0 && isLetter(s[start - 1]);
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
      n.fraction = true;
      while (i < s.size() && isDigit(s[i])) ++i;
      n.date = i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1]);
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

// "nan", "inf", "infinity" (any letter case, any sign) standing as a word, or "∞": how a
// figure reckoned from no number or an infinity is printed.
std::optional<std::string> notANumber(const std::string& t) {
  if (const std::size_t at = t.find("\xE2\x88\x9E"); at != std::string::npos) return "∞";
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < t.size();) {
    if (!isLetter(t[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::string word;
    while (i < t.size() && (isLetter(t[i]) || isDigit(t[i]))) word += lower(t[i++]);
    if ((start > 0 && isDigit(t[start - 1])) || (i < t.size() && (t[i] & 0x80) != 0)) continue;
    if (word == "nan" || word == "inf" || word == "infinity") return t.substr(start, i - start);
  }
  return std::nullopt;
}

// The first false figure: one of ten digits or more among the figures or in a box (the
// firm's codes aside), a negative one among the figures of a reader whose figures are
// never below zero. (A list may show a damaged record's own figures in its row.)
std::optional<std::string> falseFigure(const Shown& shown, bool signedFigures) {
  for (const auto* texts : {&shown.figures, &shown.messages})
    for (const std::string& t : *texts)
      for (const Number& n : numbersIn(t))
        if (n.digits >= 10 && !firmCode(n.text)) return "«" + n.text + "» in «" + t + "»";
  // A figure reckoned from no number or from an infinity, as a program prints one.
  for (const auto* texts : {&shown.figures, &shown.messages})
    for (const std::string& t : *texts)
      if (const auto n = notANumber(t)) return "«" + *n + "» in «" + t + "»";
  if (!signedFigures)
    for (const std::string& t : shown.figures)
      for (const Number& n : numbersIn(t))
        if (n.negative) return "«" + n.text + "» in «" + t + "»";
  return std::nullopt;
}

using fixtures::differences;

// The words that end a posting's refusal (core::kNotPosted, without its blank and stop).
const std::string kNotPostedWords = std::string(core::kNotPosted).substr(1, std::strlen(core::kNotPosted) - 2);

// A file of a Read by its name among Day::data()'s.
std::string dataKey(const std::string& file) { return file.rfind("app/", 0) == 0 ? file : "baza/" + file; }

// The workstation's journal of reservations among Day::data()'s files: its rows, what it
// names, and the journals set aside.
const std::string kJournal = "app/Wrem.dat";
// The database folder's count of a journal's committed rows, as Day::data names it.
bool isReservationCount(const std::string& name) {
  return name.rfind("baza/Rezerv/", 0) == 0 && name.size() > 16 && name.compare(name.size() - 4, 4, ".cnt") == 0 &&
         name.find('/', 12) == std::string::npos;
}
template <class Files>
void dropJournal(Files& files) {
  for (auto it = files.begin(); it != files.end();)
    it = it->first == kJournal || it->first == "app/WremBaza.set" || it->first.rfind("app/Wrem/", 0) == 0 ||
                 isReservationCount(it->first)
             ? files.erase(it)
             : std::next(it);
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "\n  «" + s + "»";
  return out;
}

std::string slug(std::string_view s) {
  std::string out;
  for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// ---- the record named ----

// What a record is told by, as the reader's words name records: its number in its file
// ("запись № 3"), a whole number of its own (an order's, a note's or a batch's number, a
// goods card's code: "ордер № 1", "партия 2"), a text of its own (a name: "клиент
// «Волков»"), or a date of its own ("курс от 10.01.2024").
struct Identity {
  std::int64_t number = 0;  // its number in the file, from 1
  std::set<std::int64_t> numbers;
  std::set<std::string> texts, dates;
};

Identity identityOf(const DataFile& type, const std::string& record, std::size_t index) {
  Identity id;
  id.number = static_cast<std::int64_t>(index) + 1;
  const auto* p = reinterpret_cast<const std::uint8_t*>(record.data());
  for (const rec::FieldInfo& f : type.fields) {
    if (f.offset + f.width > record.size()) continue;
    const std::size_t w = f.kind == "u8" ? 1 : f.kind == "i16" ? 2 : f.kind == "i32" || f.kind == "f32" ? 4 : 8;
    for (std::size_t e = 0; e + w <= f.width && f.kind != "text" && f.kind != "bytes"; e += w) {
      const std::uint8_t* at = p + f.offset + e;
      std::int64_t n = 0;
      if (f.kind == "u8") n = at[0];
      if (f.kind == "i16") n = rec::getI16(at);
      if (f.kind == "i32") n = rec::getI32(at);
      if (n != 0) id.numbers.insert(n);
      if (f.kind == "f64" || f.kind == "f32") {
        const double v = f.kind == "f64" ? rec::getF64(at) : static_cast<double>(rec::getF32(at));
        if (std::isfinite(v) && v >= 1 && v < 2958466) {
          try {
            id.dates.insert(base::formatDate(v, "dd.mm.yyyy"));
          } catch (const base::VbError&) {
          }
        }
      }
    }
    if (f.kind == "text") {
      std::string t = base::cp1251ToUtf8(record.substr(f.offset, f.width));
      t.erase(std::find(t.begin(), t.end(), '\0'), t.end());
      t = base::trim(t);
      if (t.empty()) continue;
      if (std::all_of(t.begin(), t.end(), isDigit) && t.size() < 18)
        id.numbers.insert(std::stoll(t));
      else
        id.texts.insert(t);
    }
  }
  id.numbers.erase(0);
  return id;
}

// How many of the things the record is told by (Identity) `text`, which holds the record's
// file, names: a number told as a record's number in its file ("запись № 3") names that
// record alone; another whole number (not a figure's part, not a date's) names the record
// that holds it; a text of the record quoted, or one of three letters or more as it is; a
// date of it. Each counts once.
int namedBy(std::string text, const std::string& path, const Identity& id) {
  for (std::size_t at; !path.empty() && (at = text.find(path)) != std::string::npos;)
    text.replace(at, path.size(), " ");
  int n = 0;
  for (const std::string& d : id.dates)
    if (text.find(d) != std::string::npos) ++n;
  for (const std::string& t : id.texts) {
    const bool letters = std::any_of(t.begin(), t.end(), [](char c) { return isLetter(c) || (c & 0x80) != 0; });
    if (text.find("«" + t + "»") != std::string::npos ||
        (letters && base::charCount(t) >= 3 && text.find(t) != std::string::npos))
      ++n;
  }
  std::set<std::int64_t> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (!isDigit(text[i]) || (i > 0 && (isDigit(text[i - 1]) || isLetter(text[i - 1]) || text[i - 1] == '.' ||
                                        text[i - 1] == ','))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // (A figure's whole part, a date's day.)
    if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && isDigit(text[i + 1])) continue;
    if (i - start > 17) continue;
    const std::int64_t v = std::stoll(text.substr(start, i - start));
    // Told as a record's number: "запись № 3", "(записи № 3)".
    std::string before = text.substr(0, start);
    while (!before.empty() && before.back() == ' ') before.pop_back();
    const bool sign = before.size() >= 3 && before.compare(before.size() - 3, 3, "№") == 0;
    if (sign) before.resize(before.size() - 3);
    while (!before.empty() && before.back() == ' ') before.pop_back();
    bool asRecord = false;
    for (const char* w : {"запись", "записи", "Запись", "Записи", "записью"})
      asRecord = asRecord || (sign && before.size() >= std::strlen(w) &&
                              before.compare(before.size() - std::strlen(w), std::strlen(w), w) == 0);
    if (asRecord ? v == id.number : id.numbers.count(v) > 0) numbers.insert(asRecord ? -v : v);
  }
  return n + static_cast<int>(numbers.size());
}

// Whether `text`, which holds the record's file, names the record (namedBy).
bool namesRecord(const std::string& text, const std::string& path, const Identity& id) {
  return namedBy(text, path, id) > 0;
}

// Whether `text` names the record of `id` and no other record of its file (`file`, its
// records of `type`) better: a text that names another record sharing the damaged one's
// date, a number or a text of it names that other record, not the damaged one. A record
// named as well as another (by what both hold alone) is named.
bool namesRecordAmongOthers(const std::string& text, const std::string& path, const Identity& id,
                            const DataFile& type, const std::string& file) {
  const int own = namedBy(text, path, id);
  if (own == 0) return false;
  const std::size_t size = type.recordSize;
  for (std::size_t n = type.header; (n + 1) * size <= file.size(); ++n) {
    if (static_cast<std::int64_t>(n) + 1 == id.number) continue;
    const std::string other = file.substr(n * size, size);
    if (std::all_of(other.begin(), other.end(), [](char c) { return c == 0; })) continue;
    if (namedBy(text, path, identityOf(type, other, n)) > own) return false;
  }
  return true;
}

// ---- the damage ----

// Writes the figure into every element of the field of the record, in its bytes.
std::optional<std::string> damage(Day& day, const Read& read, const rec::FieldInfo& field, Figure figure) {
  const std::string path = day.path(read.file);
  std::string bytes = fixtures::Db::readBytes(path);
  const std::size_t at = read.record * read.type->recordSize + field.offset;
  if (at + field.width > bytes.size()) return read.file + " has no record " + std::to_string(read.record + 1);
  const auto put = [&](std::size_t from, std::uint64_t v, std::size_t width) {
    for (std::size_t k = 0; k < width; ++k) bytes[from + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  double real = 0;
  switch (figure) {
    case Figure::Minus5: real = -5; break;
    case Figure::NaN: real = std::numeric_limits<double>::quiet_NaN(); break;
    case Figure::Inf: real = std::numeric_limits<double>::infinity(); break;
    case Figure::Huge: real = 1e30; break;
    default: break;
  }
  if (field.kind == "cy") {
    const std::int64_t ticks = figure == Figure::Top      ? std::numeric_limits<std::int64_t>::max()
                               : figure == Figure::Bottom ? std::numeric_limits<std::int64_t>::min()
                                                          : -50000;
    for (std::size_t e = 0; e + 8 <= field.width; e += 8) put(at + e, static_cast<std::uint64_t>(ticks), 8);
  } else if (field.kind == "f32") {
    const float f = static_cast<float>(real);
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    for (std::size_t e = 0; e + 4 <= field.width; e += 4) put(at + e, v, 4);
  } else {
    std::uint64_t v = 0;
    std::memcpy(&v, &real, 8);
    for (std::size_t e = 0; e + 8 <= field.width; e += 8) put(at + e, v, 8);
  }
  fixtures::Db::writeBytes(path, bytes);
  return std::nullopt;
}

std::optional<core::Damage> damageOfRecord(Day& day, const Read& read) {
  const std::string bytes = fixtures::Db::readBytes(day.path(read.file));
  const std::size_t at = read.record * read.type->recordSize;
  if (at + read.type->recordSize > bytes.size()) return std::nullopt;
  return read.type->damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// ---- the record left out ----

// The figures of field `f` of a record as it is stored, each as a list may show it:
// whole, or to one to four places, cut or rounded; into `out`.
void fieldFigures(const rec::FieldInfo& f, const std::string& record, std::set<std::string>& out) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(record.data());
  // A figure of `ticks` ten-thousandths, to `places` places, cut and rounded half up.
  const auto add = [&](bool negative, std::uint64_t ticks) {
    std::uint64_t unit = 10000;
    for (int places = 0; places <= 4; ++places, unit /= 10) {
      for (const std::uint64_t units : {ticks / unit, (ticks + unit / 2) / unit}) {
        const std::uint64_t scale = 10000 / unit;
        char b[64];
        std::snprintf(b, sizeof b, "%s%llu.%0*llu", negative ? "-" : "", static_cast<unsigned long long>(units / scale),
                      places, static_cast<unsigned long long>(places ? units % scale : 0));
        out.insert(valueOf(b));
      }
    }
  };
  if (f.offset + f.width > record.size()) return;
  if (f.kind == "cy") {
    for (std::size_t e = 0; e + 8 <= f.width; e += 8) {
      const std::int64_t t = rec::getI64(p + f.offset + e);
      add(t < 0, t < 0 ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t));
    }
  } else if (f.kind == "f32" || f.kind == "f64") {
    const std::size_t w = f.kind == "f32" ? 4 : 8;
    for (std::size_t e = 0; e + w <= f.width; e += w) {
      const double v = w == 4 ? static_cast<double>(rec::getF32(p + f.offset + e)) : rec::getF64(p + f.offset + e);
      if (!std::isfinite(v)) continue;
      if (std::fabs(v) < 1e14) {
        add(v < 0, static_cast<std::uint64_t>(std::llround(std::fabs(v) * 10000)));
        continue;
      }
      // A large one as a number is shown, to its first fifteen digits.
      char b[64];
      std::snprintf(b, sizeof b, "%.14e", std::fabs(v));
      std::string digits = std::string(1, b[0]) + std::string(b + 2, 14);
      digits.resize(static_cast<std::size_t>(std::atoi(std::strchr(b, 'e') + 1)) + 1, '0');
      out.insert(valueOf((v < 0 ? "-" : "") + digits));
    }
  }
}

// The figures of a record as it is stored, every field's (fieldFigures).
std::set<std::string> storedFigures(const DataFile& type, const std::string& record) {
  std::set<std::string> out;
  for (const rec::FieldInfo& f : type.fields) fieldFigures(f, record, out);
  return out;
}

// How many of the figures in `numbers` are one of `values`.
int countOf(const Numbers& numbers, const std::set<std::string>& values) {
  int n = 0;
  for (const std::string& v : values)
    if (const auto it = numbers.find(v); it != numbers.end()) n += it->second;
  return n;
}

const std::string kCell = "cell:", kFigure = "figure:", kShape = "shape:";

// Whether a value kept among a left-out run's figures is a figure of its texts, not one of
// its cells' or figures' own (kCell, kFigure), nor the shape of its figures (kShape).
bool plain(const std::string& value) {
  return value.rfind(kCell, 0) != 0 && value.rfind(kFigure, 0) != 0 && value.rfind(kShape, 0) != 0;
}

// A figure's value (as Numbers keeps it) in ten-thousandths; figures of more places are
// cut.
std::int64_t ticksOf(const std::string& value) {
  const bool negative = !value.empty() && value[0] == '-';
  std::int64_t whole = 0, fraction = 0;
  std::size_t i = negative ? 1 : 0, places = 0;
  for (; i < value.size() && isDigit(value[i]) && whole < 100000000000000; ++i) whole = whole * 10 + (value[i] - '0');
  if (i < value.size() && value[i] == '.')
    for (++i; i < value.size() && isDigit(value[i]) && places < 4; ++i, ++places)
      fraction = fraction * 10 + (value[i] - '0');
  for (; places < 4; ++places) fraction *= 10;
  const std::int64_t t = whole * 10000 + fraction;
  return negative ? -t : t;
}

// The figures that must be true among a run's texts (totals, printouts, amounts offered:
// Shown::figures), each by its value.
Numbers figureNumbersOf(const Day& day, const Shown& shown) {
  Shown figures;
  figures.texts = shown.figures;
  return numbersOf(day, figures);
}

// How the left-out run leaves the record out: its figures at nothing (it adds nothing to
// any sum, its lines show nothing), or the whole record blank (no order, note or card
// there: a list of them goes on to the next, a note's lines go with their note); the
// file's last record is cut off instead, which leaves it out exactly (a rate of nothing
// is no rate, where the rate before it is the current one without the damaged record).
enum class LeftOut { Figures, Blank };

// The reader driven over the day with the record left out as `how` says, at the moment
// the case damages it: what it shows with the record left out, as a reader that leaves a
// damaged record out shows it.
Numbers leftOutRun(const Case& c, LeftOut how) {
  const Reader& r = *c.reader;
  Day day;
  if (r.prepare) r.prepare(day);
  Shown shown;
  Driving d(day, shown);
  const auto zero = [&] {
    const std::string path = day.path(c.read->file);
    std::string bytes = fixtures::Db::readBytes(path);
    const std::size_t at = c.read->record * c.read->type->recordSize;
    if (how == LeftOut::Blank && at + 2 * c.read->type->recordSize > bytes.size() && at < bytes.size()) {
      bytes.resize(at);
      fixtures::Db::writeBytes(path, bytes);
      return;
    }
    for (const rec::FieldInfo& f : c.read->type->fields)
      if ((how == LeftOut::Blank || damagedFigure(f)) && at + f.offset + f.width <= bytes.size())
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + f.offset), f.width, '\0');
    fixtures::Db::writeBytes(path, bytes);
  };
  if (c.when == When::AtStart) {
    zero();
  } else {
    d.beforeOk = zero;
  }
  // What the harness finds amiss in this run (a control a drive meant for the damaged
  // record cannot reach with it left out) is no fault of the case.
  ::testing::TestPartResultArray ignored;
  {
    const ::testing::ScopedFakeTestPartResultReporter quiet(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
    run(r, d);
  }
  Numbers out = numbersOf(day, shown);
  for (const auto& [value, n] : cellNumbersOf(day, shown)) out[kCell + value] = n;
  for (const auto& [value, n] : figureNumbersOf(day, shown)) out[kFigure + value] = n;
  out[kShape + std::to_string(figureShape(day, shown))] = 1;
  return out;
}

// The figures of a left-out run's list lines and grid cells, kept among its figures by
// their values after kCell; and those of its figures that must be true, after kFigure.
Numbers keptAfter(const Numbers& run, const std::string& prefix) {
  Numbers out;
  for (const auto& [value, n] : run)
    if (value.rfind(prefix, 0) == 0) out[value.substr(prefix.size())] = n;
  return out;
}
Numbers cellsOf(const Numbers& run) { return keptAfter(run, kCell); }
Numbers totalsOf(const Numbers& run) { return keptAfter(run, kFigure); }

// The left-out run of a reader and record is the same for every figure of every field
// damaged in it: the first shard to need it drives it and keeps it beside the program
// (<program>.leftout/<reader, file, record and moment>, stamped as the reads are), the
// others read it from there.
Numbers leftOutNumbers(const Case& c, LeftOut how) {
  static std::map<std::string, Numbers> known;
  const std::string key = std::string(c.reader->id) + "__" + slug(c.read->file) + "_" +
                          std::to_string(c.read->record + 1) + (c.when == When::BeforeOk ? "_beforeOk" : "") +
                          (how == LeftOut::Blank ? "_blank" : "");
  if (const auto it = known.find(key); it != known.end()) return it->second;
  const std::string exe = programPath(), stamp = programStamp();
  if (exe.empty() || stamp.empty()) return known[key] = leftOutRun(c, how);
  std::error_code ec;
  std::filesystem::create_directories(exe + ".leftout", ec);
  const std::string path = exe + ".leftout/" + key;
  const int lock = ::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  Numbers out;
  bool kept = false;
  {
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line) && line == stamp) {
      while (std::getline(in, line)) {
        if (line == "end") {
          kept = true;
          break;
        }
        std::istringstream l(line);
        int n = 0;
        std::string value;
        l >> n >> value;
        out[value] = n;
      }
    }
  }
  if (!kept) {
    out = leftOutRun(c, how);
    const std::string tmp = path + "." + std::to_string(::getpid());
    {
      std::ofstream o(tmp);
      o << stamp << "\n";
      for (const auto& [value, n] : out) o << n << " " << value << "\n";
      o << "end\n";
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
  }
  if (lock >= 0) ::close(lock);
  return known[key] = out;
}

}  // namespace

std::string valueOf(std::string_view t) {
  bool negative = false, inFraction = false, any = false;
  std::string whole, fraction;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '-') {
      negative = true;
      ++i;
    } else if (t.compare(i, 3, "\xE2\x88\x92") == 0) {
      negative = true;
      i += 3;
    } else if (isDigit(t[i])) {
      (inFraction ? fraction : whole) += t[i++];
      any = true;
    } else {
      inFraction = inFraction || t[i] == '.' || t[i] == ',';
      ++i;
    }
  }
  if (!any) return {};
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = fraction.empty() ? whole : whole + "." + fraction;
  return negative && out != "0" ? "-" + out : out;
}

Numbers cellNumbersOf(const Day& day, const Shown& shown) {
  Shown cells;
  cells.texts = shown.cells;
  return numbersOf(day, cells);
}

Numbers numbersOf(const Day& day, const Shown& shown) {
  Numbers out;
  const std::string& root = day.db.root();
  for (std::string t : shown.texts) {
    for (std::size_t at; !root.empty() && (at = t.find(root)) != std::string::npos;) t.replace(at, root.size(), "<>");
    for (const Number& n : numbersIn(t))
      if (n.fraction && !n.date && !n.glued) ++out[valueOf(n.text)];
  }
  return out;
}

std::vector<Figure> figuresOf(const rec::FieldInfo& field) {
  if (field.kind == "cy") {
    if (field.sign == rec::Sign::NotNegative) return {Figure::Top, Figure::Bottom, Figure::Minus5};
    return {Figure::Top, Figure::Bottom};
  }
  if (damagedFigure(field)) return {Figure::Minus5, Figure::NaN, Figure::Inf, Figure::Huge};
  return {};
}

const char* nameOf(Figure f) {
  switch (f) {
    case Figure::Top: return "Top";
    case Figure::Bottom: return "Bottom";
    case Figure::Minus5: return "Minus5";
    case Figure::NaN: return "NaN";
    case Figure::Inf: return "Inf";
    case Figure::Huge: return "Huge";
  }
  return "";
}

std::vector<std::string> judge(const Case& c) {
  std::vector<std::string> faults;
  const auto fault = [&](std::string what) { faults.push_back(std::move(what)); };
  const Reader& r = *c.reader;

  // What the damaged run showed and did, taken before its day is left: the left-out run
  // below drives a day of its own.
  Shown shown;
  std::string told;
  Numbers numbers, figures, totals;  // of every text; of the figures, boxes and list cells; of the figures
  std::optional<core::Damage> damaged;
  std::string soundBytes, damagedBytes;  // the record's bytes as the sound day holds them and as damaged
  bool asSound = false, named = false;
  std::string root;  // the day's temporary folder, left out of the texts
  {
    Day day;
    root = day.db.root();
    if (r.prepare) r.prepare(day);
    Driving d(day, shown);
    const std::string path = c.read ? day.path(c.read->file) : std::string();
    const auto recordBytes = [&] {
      const std::size_t size = c.read->type->recordSize;
      return fixtures::Db::readBytes(path).substr(c.read->record * size, size);
    };
    std::optional<std::string> noDamage;
    std::string fileAtDamage;  // the damaged record's file as the case damaged it
    const auto damageNow = [&] {
      soundBytes = recordBytes();
      noDamage = damage(day, *c.read, c.field, c.figure);
      fileAtDamage = fixtures::Db::readBytes(path);
      damaged = damageOfRecord(day, *c.read);
      damagedBytes = recordBytes();
    };
    if (c.read && c.when == When::AtStart) damageNow();
    if (noDamage) return {*noDamage};
    std::map<std::string, std::string> before = day.data(), after;
    const std::map<std::string, std::string> settingsBefore = day.settings();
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
    // A posting whose sound run settles the workstation's journal of reservations (the
    // start's and the end's give-back) keeps it, or a part of it, for the next start when
    // it cannot give a reservation back: the journal is its own to write. Any other reader
    // leaves it as the sound run does.
    const bool ownJournal = c.read && c.sound && before.count(kJournal) &&
                            (!c.sound->files.count(kJournal) || c.read->file == kJournal ||
                             c.sound->files.at(kJournal) != fnv(before.at(kJournal)));
    if (ownJournal) {
      dropJournal(before);
      dropJournal(after);
    }
    const std::vector<std::string> written = differences(before, after);
    told = joined(shown.texts);
    numbers = numbersOf(day, shown);
    Shown asFigures;
    asFigures.texts = shown.figures;
    asFigures.texts.insert(asFigures.texts.end(), shown.messages.begin(), shown.messages.end());
    asFigures.texts.insert(asFigures.texts.end(), shown.cells.begin(), shown.cells.end());
    figures = numbersOf(day, asFigures);
    totals = figureNumbersOf(day, shown);

    if (const auto e = unhandled(shown, path)) fault("an unhandled error: " + *e + "\nshown:" + told);
    // A posting that tells the user it was not posted writes nothing (what it took of its
    // workstation's journal of reservations aside, as above).
    if (c.read && (r.kind == Kind::Posting || r.kind == Kind::Opening) && !written.empty() &&
        std::any_of(shown.messages.begin(), shown.messages.end(),
                    [](const std::string& m) { return m.find(kNotPostedWords) != std::string::npos; }))
      fault("written though the posting said it was not posted:" + joined(written) + "\nshown:" + told);
    // The workstation's settings a window keeps as the user leaves it: as the run found
    // them or as the sound run leaves them, never reckoned from the damaged record.
    if (c.read && c.sound) {
      const std::map<std::string, std::string> settingsAfter = day.settings();
      std::set<std::string> names;
      for (const auto* m : {&settingsBefore, &settingsAfter})
        for (const auto& [name, bytes] : *m) names.insert(name);
      std::string otherwise;
      for (const std::string& name : names) {
        const auto b = settingsBefore.find(name), a = settingsAfter.find(name);
        const auto s = c.sound->settings.find(name);
        const bool asFound = (b == settingsBefore.end()) == (a == settingsAfter.end()) &&
                             (a == settingsAfter.end() || a->second == b->second);
        const bool asSoundRun = (s == c.sound->settings.end()) == (a == settingsAfter.end()) &&
                                (a == settingsAfter.end() || fnv(a->second) == s->second);
        if (!asFound && !asSoundRun) otherwise += "\n  " + name;
      }
      if (!otherwise.empty())
        fault("the workstation's settings left as neither the run found them nor the sound run leaves them:" +
              otherwise + "\nshown:" + told);
    }
    // What the run left in the database folder as the sound run leaves it: every file as
    // the sound run leaves it, the damaged one with its damaged record untouched (the
    // reader wrote other records of it, such as a note appended to the notes' file).
    bool writesAsSound = false;
    if (c.read && c.sound) {
      const std::string key = dataKey(c.read->file);
      // (The files as the drive left them: those taken after the run, or taken now where
      // they were taken just after the posting's "Ok".)
      std::map<std::string, std::uint64_t> now = afterTaken ? filesHash(day) : filesHash(after);
      std::map<std::string, std::uint64_t> sound = c.sound->files;
      if (ownJournal) {
        dropJournal(now);
        dropJournal(sound);
      }
      // (A file of the workstation's settings is no data: Day::data.)
      if (after.count(key) || key.rfind("baza/", 0) == 0) {
        std::string bytes = after.count(key) ? after.at(key) : std::string();
        const std::size_t at = c.read->record * c.read->type->recordSize;
        if (at + damagedBytes.size() <= bytes.size() && bytes.compare(at, damagedBytes.size(), damagedBytes) == 0) {
          bytes.replace(at, soundBytes.size(), soundBytes);
          now[key] = fnv(bytes);
        } else {
          now[key] = 0;  // written over
        }
      }
      writesAsSound = now == sound;
    }
    // A damaged run that showed every text the sound run showed and wrote as it wrote did
    // not reckon with the damaged figure (a goods card read for its name): there is nothing
    // to name.
    asSound = writesAsSound && textsHash(day, shown) == c.sound->texts;
    // A record its declarations do not call damaged holds figures the program may take: a
    // figure at either end of the money range where its field may take either sign, at the
    // top where it may only be zero or more. What is reckoned from it may then be that large
    // and take that sign, so the false figures are looked for over damaged records only, and
    // over a record the reader itself named: what it shows then must not be reckoned from it.
    const bool soundRecord = c.read && ((!damaged && !has(shown.texts, path)) || asSound);
    if (const auto f = soundRecord ? std::nullopt : falseFigure(shown, r.signedFigures))
      fault("a false figure: " + *f + "\nshown:" + told);

    // DAMAGE_TABLE_SHOW=1 prints what each case showed, for writing a drive.
    if (std::getenv("DAMAGE_TABLE_SHOW")) std::cout << "shown:" << told << "\nfigures:" << joined(shown.figures) << "\n";
    if (!c.read) {
      // The sound day: every file read of a known record type, nothing named, something
      // read, a posting posted.
      if (!c.unknown.empty())
        fault("files read of a record type the table does not know (tests/damage/files.cpp):" + joined(c.unknown));
      if (has(shown.texts, "Не удается вычислить")) fault("the sound day names a record\nshown:" + told);
      if (r.kind == Kind::Posting || r.kind == Kind::Opening) {
        if (!shown.reachedOk) fault("the drive did not reach the posting's Ok");
        if (written.empty()) fault("the sound posting wrote nothing\nshown:" + told);
      } else {
        if (shown.figures.empty()) fault("no figure was read");
        if (!written.empty()) fault("written by a reader that is no posting:" + joined(written) + "\nshown:" + told);
      }
      return faults;
    }
    if (c.when == When::BeforeOk && !shown.reachedOk) fault("the drive did not reach the posting's Ok");
    // Named: a text that holds the record's file names that record, by its number or its
    // name (namesRecord), not only its file.
    const Identity identity = identityOf(*c.read->type, soundBytes, c.read->record);
    for (const std::string& t : shown.texts)
      named = named || (t.find(path) != std::string::npos &&
                        namesRecordAmongOthers(t, path, identity, *c.read->type, fileAtDamage));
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
      if (!named)
        fault("the damaged record (" + c.read->file + " record " + std::to_string(c.read->record + 1) + ", " +
              (*damaged == core::Damage::Negative ? "a negative figure" : "out of the range") +
              ") is not named\nshown:" + told);
      // A posting may write what it writes on the sound day (another document than the
      // damaged one's), never over the damaged record nor from it.
      const bool putsRight =
          r.putsRight && (r.putsRightIn.empty() || std::find(r.putsRightIn.begin(), r.putsRightIn.end(),
                                                             c.read->file) != r.putsRightIn.end());
      if (r.kind != Kind::Opening && !writesAsSound && !putsRight && !written.empty())
        fault("written over a damaged record:" + joined(written) + "\nshown:" + told);
      // One that puts it right leaves it sound, deleted, or as it was, and carries it into
      // no other record of its file.
      if (putsRight) {
        const std::string key = dataKey(c.read->file);
        const std::string bytes = after.count(key) ? after.at(key) : std::string();
        const std::size_t size = c.read->type->recordSize;
        for (std::size_t at = c.read->type->header * size; at + size <= bytes.size(); at += size) {
          if (bytes.compare(at, size, damagedBytes) == 0) continue;
          // The damaged record put right in some of its figures, the others left as read.
          if (at == c.read->record * size &&
              c.read->type->damagedOnlyAsRead(reinterpret_cast<const std::uint8_t*>(bytes.data() + at),
                                              reinterpret_cast<const std::uint8_t*>(damagedBytes.data())))
            continue;
          if (c.read->type->damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)))
            fault("record " + std::to_string(at / size + 1) + " of " + c.read->file + " is damaged after the run\nshown:" +
                  told);
        }
      }
    } else if (damaged || r.kind == Kind::Opening) {
      // As on the sound day; an opening's carried figures are among its figures.
    } else if (r.kind != Kind::Posting) {
      if (!written.empty()) fault("written by a reader that is no posting:" + joined(written) + "\nshown:" + told);
    } else {
      // A record its declarations do not call damaged may be posted; one the posting
      // itself named (a sum of it left the range) is not. A list the window fills again
      // after its "Ok" names what it leaves out of its total, which is no refusal.
      const auto& m = h.journal().messages;
      const auto byList = [](const std::string& t) {
        for (const core::DamagedRecords::Effect& e :
             {core::kLeftOutOfTotal, core::kLeftOutOfList, core::kLeftOutOfStock})
          if (t.find(e.one) != std::string::npos || t.find(e.many) != std::string::npos) return true;
        // A list's own word for a row shown without its sums ("… и не вошла в …").
        return t.find("не вошла") != std::string::npos || t.find("не вошли") != std::string::npos;
      };
      bool refused = false;
      for (std::size_t i = shown.okFirst; i < shown.okEnd && i < m.size(); ++i)
        refused = refused || (m[i].text.find(path) != std::string::npos && !byList(m[i].text));
      if (refused && !written.empty())
        fault("written though the posting named it:" + joined(written) + "\nshown:" + told);
    }
  }
  if (asSound) return faults;

  // Left out, not only named. A record the reader names or its declarations call damaged
  // is left out: every figure that must be true (a total, a printed figure, an amount
  // offered, a box's) and every figure of a list's line or a grid's cell is one the sound
  // run shows, or a run with the record left out shows (its figures all zero: its lines
  // at nothing, its figures out of every sum; or the record blank: no order, note or card
  // there), or one of the record's own figures as it is stored (a list may show them in
  // its row), or nothing. A sum that took the damaged figure in, or a figure reckoned from
  // it, is none of these. A figure is judged by its value, not by its place: a list that
  // leaves the record out shows the rows after it one place up (and a row chosen by its
  // place is then another record's), so a cell is held to every figure those runs show
  // wherever they show it, and sound rows pass in any order and place. And a reader goes
  // on over the other records whether or not it names the record: every figure both the
  // sound run and the run with the record's figures at nothing show, but the record's
  // own, it shows as often (a reader that shows the record at the top and drops the sound
  // rows beside it with no word fails, and so does a list or a book that names it and drops
  // them). A posting, a printout or a view of one document that names the record may
  // refuse the document whole.
  const bool leftOut = damaged || named;
  // A reader that names another record (an order line whose sum the figure took out of
  // the range) or refuses a figure as too large, or as one that would take a sound record
  // out of the range ("… вышли бы за допустимые пределы"), said a word.
  const bool word = named || has(shown.texts, "Не удается вычислить") || has(shown.texts, "поврежд") ||
                    has(shown.texts, "Слишком большое число") || has(shown.texts, "бы за допустимые пределы");
  const Numbers zero = leftOutNumbers(c, LeftOut::Figures);
  if (leftOut) {
    const std::set<std::string> own = storedFigures(*c.read->type, damagedBytes);
    std::vector<std::string> foreignValues;
    for (const auto& [value, n] : figures)
      if (value != "0" && !c.sound->numbers.count(value) && !zero.count(value) && !own.count(value))
        foreignValues.push_back(value);
    // The record left out whole is driven only for a case the other runs cannot tell.
    std::string foreign;
    if (!foreignValues.empty()) {
      const Numbers blank = leftOutNumbers(c, LeftOut::Blank);
      for (const std::string& value : foreignValues)
        if (!blank.count(value)) foreign += " «" + value + "»";
    }
    if (!foreign.empty())
      fault("figures neither the sound run nor the run with the record left out shows, nor the record's own as "
            "stored:" + foreign + "\nshown:" + told);
    // And every total is the sound run's without the record left out, whether or not a
    // word was said: each figure that must be true (a total, a printed figure, an amount
    // offered, a text handed over) is one a run with the record left out shows among its
    // own such figures, or one of the record's own as stored (its line), or nothing; or one
    // the sound run shows where no left-out run went the sound run's way (showed the same
    // texts, other figures in them) without it: a figure the user typed, which a left-out
    // run never came to.
    // A list that leaves out the record's document (its order) with the record may show
    // the left-out total less that document's line, a line that names the record as the
    // reader's words do. A total that took the record in (its sum beside a damaged rate)
    // or left a sound record out beside it, though that record's line is shown, is none of
    // these, even where the same figure is shown elsewhere (a line's). An opening carries
    // the sound figures of the record it names, and a posting that puts the record right
    // shows it on its card: neither is held to a left-out total.
    const bool putsRightHere =
        r.putsRight && (r.putsRightIn.empty() || std::find(r.putsRightIn.begin(), r.putsRightIn.end(),
                                                           c.read->file) != r.putsRightIn.end());
    // (A sound record named only in the words of what a posting would do with it, "… вышли
    // бы за допустимые пределы", is not called damaged: what was shown of it before the
    // refusal stands.)
    const bool calledDamaged = damaged || has(shown.texts, "Не удается вычислить");
    std::vector<std::string> untrue;
    const Numbers zeroTotals = totalsOf(zero);
    if (r.kind != Kind::Opening && !putsRightHere && calledDamaged)
      for (const auto& [value, n] : totals)
        if (value != "0" && !own.count(value) && !zeroTotals.count(value)) untrue.push_back(value);
    // The record's own figure stands in a list's, a book's or a view's total only on the
    // record's own line, a text that names it: elsewhere (a day's subtotal of the record
    // alone) it is a sum that counted the record.
    if ((r.kind == Kind::List || r.kind == Kind::Book || r.kind == Kind::View) && !putsRightHere && calledDamaged) {
      const Identity identity = identityOf(*c.read->type, soundBytes, c.read->record);
      for (const std::string& t : shown.figures) {
        if (namesRecord(t, {}, identity)) continue;
        std::string tt = t;
        for (std::size_t at; !root.empty() && (at = tt.find(root)) != std::string::npos;) tt.replace(at, root.size(), "<>");
        for (const Number& n : numbersIn(tt)) {
          if (!n.fraction || n.date || n.glued) continue;
          const std::string value = valueOf(n.text);
          if (value != "0" && own.count(value) && !zeroTotals.count(value) &&
              std::find(untrue.begin(), untrue.end(), value) == untrue.end())
            untrue.push_back(value);
        }
      }
    }
    std::string notTotals;
    // A list's total of nothing is held as any other: shown more often than the sound run or
    // a run with the record left out shows it, it left a sound record out (a second total
    // that drops what the first counts), unless it is a left-out total less the record's
    // document (below). (A book or a printout leaves a damaged document out whole, and a
    // column only it filled totals nothing.)
    if (r.kind == Kind::List && !putsRightHere && calledDamaged) {
      const auto nothing = [](const Numbers& run) {
        const auto it = run.find("0");
        return it == run.end() ? 0 : it->second;
      };
      const int shownNothing = nothing(totals);
      if (shownNothing > std::max(nothing(zeroTotals), nothing(c.sound->totals)) &&
          shownNothing > nothing(totalsOf(leftOutNumbers(c, LeftOut::Blank))))
        untrue.push_back("0");
    }
    if (!untrue.empty()) {
      const Numbers blank = leftOutNumbers(c, LeftOut::Blank), blankTotals = totalsOf(blank);
      const auto sameWay = [&](const Numbers& run) {
        return run.count(kShape + std::to_string(c.sound->figureShape)) > 0;
      };
      const bool soundWay = sameWay(zero) || sameWay(blank);
      // The lines that name the record, by their figures (not the record's own: its line),
      // and the left-out totals.
      std::vector<std::int64_t> lines, leftOutTotals;
      const Identity identity = identityOf(*c.read->type, soundBytes, c.read->record);
      for (const std::string& line : shown.cells)
        if (namesRecord(line, {}, identity))
          for (const Number& n : numbersIn(line))
            if (n.fraction && !n.date && !n.glued && !own.count(valueOf(n.text)))
              lines.push_back(ticksOf(valueOf(n.text)));
      for (const Numbers* run : {&zeroTotals, &blankTotals})
        for (const auto& [value, n] : *run) leftOutTotals.push_back(ticksOf(value));
      for (const std::string& value : untrue) {
        // (A total of nothing is held by how often it is shown, above.)
        const bool nothing = value == "0";
        if (!nothing && (blankTotals.count(value) || foreign.find(" «" + value + "»") != std::string::npos)) continue;
        if (!nothing && c.sound->totals.count(value) && !soundWay) continue;
        bool lessItsDocument = false;
        for (const std::int64_t t : leftOutTotals)
          for (const std::int64_t line : lines) lessItsDocument = lessItsDocument || t - line == ticksOf(value);
        if (!lessItsDocument) notTotals += " «" + value + "»";
      }
    }
    if (!notTotals.empty())
      fault("totals that are not the sound run's without the record left out:" + notTotals + "\nshown:" + told);
  }
  // A list or a book that names the record may leave it out with its figures at nothing
  // or whole (a note with its lines): it is held to either left-out run, in the figures of
  // its lines and cells.
  const bool list = r.kind == Kind::List || r.kind == Kind::Book;
  if (!word || list) {
    const std::set<std::string> own = storedFigures(*c.read->type, soundBytes);
    // A reader that says no word is held to every figure; one that names the record to
    // the figures of the list's lines and cells (its totals are held above).
    const auto droppedOf = [&](const Numbers& run) {
      std::string out;
      const Numbers leftOut = word ? cellsOf(run) : run;
      for (const auto& [value, n] : word ? c.sound->cells : c.sound->numbers) {
        if (value == "0" || own.count(value)) continue;
        const auto z = leftOut.find(value);
        const int want = z == leftOut.end() ? 0 : std::min(n, z->second);
        const auto got = numbers.find(value);
        const int have = got == numbers.end() ? 0 : got->second;
        if (have < want) out += " «" + value + "» " + std::to_string(have) + " of " + std::to_string(want);
      }
      return out;
    };
    std::string dropped = droppedOf(zero);
    if (!dropped.empty() && word && droppedOf(leftOutNumbers(c, LeftOut::Blank)).empty()) dropped.clear();
    if (!dropped.empty())
      fault(std::string("figures of the other records dropped ") +
            (word ? "beside the record named:" : "with no word:") + dropped + "\nshown:" + told);
  }
  // A money figure at an end of the range, which a record may hold, is shown with no word
  // only where the reader showed the record's figure as it is: no sum the other records
  // enter can be at the end of the range (no real figure comes near it), so one shown
  // there more often, in place of a figure the record enters (one the run with the
  // record at nothing shows and the sound run does not: the others' part of a sum), stopped
  // at the end or dropped the others. The end is held to the times the sound run showed
  // the record's figure less the times the run with it at nothing still showed that figure
  // (another record's or a sum's that is the same).
  if (!word && (c.figure == Figure::Top || c.figure == Figure::Bottom) && c.field.kind == "cy" &&
      c.field.width == 8 && soundBytes.size() >= c.field.offset + 8 &&
      rec::getI64(reinterpret_cast<const std::uint8_t*>(soundBytes.data()) + c.field.offset) != 0) {
    std::set<std::string> end, was;
    fieldFigures(c.field, damagedBytes, end);
    fieldFigures(c.field, soundBytes, was);
    was.erase("0");
    // The end to all four of its places is the record's figure as stored, shown as it is
    // (where its sound figure was shown whole, "50", which the figures do not count); a sum
    // is shown as money, to two places at most.
    for (auto it = end.begin(); it != end.end();) {
      const std::size_t point = it->find('.');
      it = point != std::string::npos && it->size() - point - 1 > 2 ? end.erase(it) : std::next(it);
    }
    const int shownEnd = countOf(numbers, end);
    const int asItself = std::max(0, countOf(c.sound->numbers, was) - countOf(zero, was));
    // The others' part: a figure the record enters that the run without the record at all
    // shows too, gone, and the sum it stands in for in the sound run gone as well (a figure
    // the damaged field does not enter is shown as in the sound run).
    bool othersGone = false, sumGone = false;
    if (shownEnd > asItself) {
      const std::set<std::string> own = storedFigures(*c.read->type, soundBytes);
      for (const auto& [value, n] : c.sound->numbers)
        sumGone = sumGone || (value != "0" && !own.count(value) && !zero.count(value) && !numbers.count(value));
      for (const auto& [value, n] : zero)
        othersGone = othersGone || (sumGone && value != "0" && plain(value) &&
                                    !c.sound->numbers.count(value) && !numbers.count(value) &&
                                    leftOutNumbers(c, LeftOut::Blank).count(value));
    }
    if (othersGone)
      fault("the record's figure at the end of the range shown " + std::to_string(shownEnd) +
            " times where the sound run showed its figure as it is " + std::to_string(asItself) +
            " times: a sum stopped at the end of the range or left the other records out, with no word\nshown:" +
            told);
  }
  return faults;
}

}  // namespace damage_test
