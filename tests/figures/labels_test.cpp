// Every figure a window shows is shown whole, or cut where its room ends and marked "…"
// there: never cut with no mark. No window nor control is listed: each reader of the table
// of damages (tests/damage/readers.cpp) is driven by its own drive over the table's day,
// its money figures made as wide as a sound day holds them, and whenever the drive reads
// what its windows show, every shown window is looked at:
//   - a label whose caption is a figure, measured against its width in its font, as the
//     window system draws it;
//   - a box the user edits, whose figure must be whole in its text and within the
//     characters the box takes (a money box takes core::kAmountChars): it scrolls its
//     text, so its width cuts nothing; a box that only shows its figure, measured against
//     its width as a label is;
//   - a grid cell that is a figure, measured against its column;
//   - a list line, whose figures must read as figures whole: a figure cut by the line's
//     columns loses its last digits or its first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/headless/harness.h"
#include "tests/damage/files.h"
#include "tests/damage/table.h"

namespace damage_test {
namespace {

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kUnit = 10000;  // ticks of one ruble

// A money field that holds a quantity (of goods, reserved, in a pack) or a rate or a
// threshold, which the day keeps as it is: a price times a quantity stays in the range.
bool keptAsIs(std::string_view field) {
  for (const std::string_view kept : {"Kol", "Ostatok", "Rezerv", "Kurs", "Porog"})
    if (field.starts_with(kept)) return true;
  return false;
}

// A money figure of a data file the day widens: its file, record and place.
struct Cell {
  std::string file;  // as Day::data names it ("baza/Sklad4.dat")
  std::size_t at;    // the figure's offset in the file
  std::size_t column;  // the field's cell, the same in every record of the file
  std::int64_t value;
  std::int64_t quantity;  // the largest quantity of its record, in whole units, at least 1
};

std::int64_t ticksAt(const std::string& bytes, std::size_t at) {
  std::int64_t v = 0;
  std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

// Every money figure of the database folder's data files but their quantities, rates
// and thresholds.
std::vector<Cell> moneyCells(const std::map<std::string, std::string>& data) {
  std::vector<Cell> out;
  for (const auto& [name, bytes] : data) {
    if (!name.starts_with("baza/")) continue;
    const DataFile* type = files::typeOf(name.substr(std::strlen("baza/")));
    if (!type || type->recordSize == 0 || bytes.size() % type->recordSize != 0) continue;
    for (std::size_t at = type->header * type->recordSize; at + type->recordSize <= bytes.size();
         at += type->recordSize) {
      std::int64_t quantity = 1;
      for (const rec::FieldInfo& f : type->fields)
        if (f.kind == "cy" && keptAsIs(f.name) && !f.name.starts_with("Kurs") && !f.name.starts_with("Porog"))
          for (std::size_t e = 0; e + 8 <= f.width; e += 8) {
            const std::int64_t q = ticksAt(bytes, at + f.offset + e);
            if (q > kUnit * quantity && q < kTop) quantity = (q + kUnit - 1) / kUnit;
          }
      std::size_t column = 0;
      for (const rec::FieldInfo& f : type->fields) {
        if (f.kind != "cy" || keptAsIs(f.name)) continue;
        for (std::size_t e = 0; e + 8 <= f.width; e += 8, ++column)
          out.push_back({name, at + f.offset + e, column, ticksAt(bytes, at + f.offset + e), quantity});
      }
    }
  }
  return out;
}

// The widest figures a sound day holds: every money figure of the day but its quantities,
// rates and thresholds times one factor, the largest with which every sum a window
// reckons of the day still reckons. A window sums a figure over the records of its file,
// each perhaps times its record's quantity, so no such sum of the widened day leaves the
// money range: the factor is the range's end over the largest of those sums. The day's
// own totals (a note's sum, a turnover row's totals) grow with their figures, so each
// record still reckons by its declarations; a factor with which one would not is halved.
std::vector<std::int64_t> widen(Day& day) {
  const std::map<std::string, std::string> data = day.data();
  const std::vector<Cell> cells = moneyCells(data);
  std::map<std::pair<std::string, std::size_t>, long double> sums;
  for (const Cell& c : cells)
    sums[{c.file, c.column}] += std::fabs(static_cast<long double>(c.value)) * static_cast<long double>(c.quantity);
  long double widest = 1;
  for (const auto& [where, sum] : sums) widest = std::max(widest, sum);
  // One less than the quotient: no rounding of it takes a figure past the range's end.
  for (std::int64_t factor = static_cast<std::int64_t>(static_cast<long double>(kTop) / widest) - 1; factor > 1;
       factor /= 2) {
    std::map<std::string, std::string> wide = data;
    for (const Cell& c : cells) {
      const std::int64_t w = c.value * factor;  // within the range: |value| is at most the widest sum
      std::memcpy(wide[c.file].data() + c.at, &w, 8);
    }
    bool sound = true;
    for (const auto& [name, bytes] : wide) {
      if (!name.starts_with("baza/") || bytes == data.at(name)) continue;
      const DataFile* type = files::typeOf(name.substr(std::strlen("baza/")));
      for (std::size_t at = type->header * type->recordSize; sound && at + type->recordSize <= bytes.size();
           at += type->recordSize)
        sound = !type->damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
    }
    if (!sound) continue;
    for (const auto& [name, bytes] : wide)
      if (bytes != data.at(name)) fixtures::Db::writeBytes(day.path(name.substr(std::strlen("baza/"))), bytes);
    std::vector<std::int64_t> out;
    for (const Cell& c : cells) out.push_back(c.value * factor);
    return out;
  }
  ADD_FAILURE() << "no factor leaves the day sound";
  return {};
}

// Whether a text is a figure: digits with their group blanks, sign, decimal mark or
// percent, perhaps marked "…" where it was cut.
bool isFigure(std::string text) {
  static const std::string kMark = "…";
  for (std::size_t at; (at = text.find(kMark)) != std::string::npos;) text.erase(at, kMark.size());
  bool digit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (!std::strchr(" ,.-+%", c))
      return false;
  }
  return digit;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a text is a money figure as a box shows one: a sign perhaps, digits perhaps in
// groups, a decimal mark and its digits; not a date.
bool isAmount(std::string_view shown) {
  const std::string trimmed = base::trim(shown);
  std::string_view text = trimmed;
  if (text.starts_with("-")) text.remove_prefix(1);
  const std::size_t mark = text.find_first_of(".,");
  if (mark == std::string_view::npos || mark == 0 || mark + 1 >= text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != mark && !(text[i] >= '0' && text[i] <= '9') && !(text[i] == ' ' && i < mark)) return false;
  return true;
}


// The figures of a text, each by its digits: digits in groups of three parted by single
// blanks after a first group of one to three, or ungrouped, then perhaps a decimal mark
// and digits; a figure followed by its cut mark "…" is left out, and so is a date or a
// time ("15.01.2024", "15-01-24", "09:00").
std::vector<std::string> figuresOf(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    std::string digits;
    const auto run = [&] {
      std::size_t n = 0;
      while (i < text.size() && isDigit(text[i])) digits += text[i++], ++n;
      return n;
    };
    const std::size_t first = run();
    // Groups of three follow a first group of up to three.
    while (first <= 3 && i + 4 <= text.size() && text[i] == ' ' && isDigit(text[i + 1]) && isDigit(text[i + 2]) &&
           isDigit(text[i + 3]) && (i + 4 == text.size() || !isDigit(text[i + 4]))) {
      ++i;
      run();
    }
    // A group cut short and marked where it was cut.
    if (std::size_t j = i + 1; i < text.size() && text[i] == ' ' && j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      if (j - i - 1 < 3 && text.substr(j).starts_with("…")) {
        i = j;
        continue;
      }
    }
    bool other = false;  // a date, a time, or a number of parts
    if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && isDigit(text[i + 1])) {
      ++i;
      run();
      other = i < text.size() && (text[i] == '.' || text[i] == '-' || text[i] == ':');
    } else {
      other = i < text.size() && (text[i] == '-' || text[i] == ':' || text[i] == '.' || text[i] == '/');
    }
    if (other) {
      while (i < text.size() && (isDigit(text[i]) || std::strchr(".-:/", text[i]))) ++i;
      continue;
    }
    if (text.substr(i).starts_with("…")) continue;
    out.push_back(std::move(digits));
  }
  return out;
}

// The money figures of the widened day as they would be shown, each by its digits to the
// kopeck, and the beginnings and ends of them a figure cut where its room ends would
// leave: a beginning that drops a digit other than zero (a figure shown in whole rubles
// drops only its zero kopecks), an end that drops the figure's first digits; each of six
// digits or more, which no other figure of a day this wide happens to be.
class StoredFigures {
 public:
  explicit StoredFigures(const std::vector<std::int64_t>& ticks) {
    for (const std::int64_t t : ticks) {
      const std::uint64_t kopecks = (t < 0 ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t)) / 100;
      if (kopecks >= 100000) whole_.insert(std::to_string(kopecks));
    }
    for (const std::string& w : whole_)
      for (std::size_t n = 6; n < w.size(); ++n) {
        if (w.find_first_not_of('0', n) != std::string::npos) cut_.insert(w.substr(0, n));
        cut_.insert(w.substr(w.size() - n));
      }
    for (const std::string& w : whole_) cut_.erase(w);
  }
  // Whether `digits`, a figure shown, is one of the day's figures cut.
  bool cut(const std::string& digits) const {
    const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string d = digits.substr(lead);
    return d.size() >= 6 && cut_.contains(d) && !whole_.contains(d);
  }

 private:
  std::set<std::string> whole_, cut_;
};

// What the look finds cut, each told once by its window, its control and its text.
class Looks {
 public:
  explicit Looks(const StoredFigures& stored) : stored_(stored) {}
  std::set<std::string> cut;

  void look() {
    const ui::FontMetrics& m = ui::app().metrics();
    for (const ui::Form* f : ui::app().loadedForms()) {
      if (!f->isLoaded() || !f->isShown()) continue;
      if (const auto* w = dynamic_cast<const core::FrmWwod1*>(f)) asked(*w);
      for (const ui::Control* c : f->descendants()) {
        if (!c->effectiveVisible()) continue;
        switch (c->kind()) {
          case ui::Kind::Label: label(*f, static_cast<const ui::Label&>(*c), m); break;
          case ui::Kind::TextBox: box(*f, static_cast<const ui::TextBox&>(*c), m); break;
          case ui::Kind::Grid: grid(*f, static_cast<const ui::Grid&>(*c)); break;
          case ui::Kind::ListBox:
          case ui::Kind::ComboBox: list(*f, static_cast<const ui::ListLike&>(*c)); break;
          default: break;
        }
      }
    }
  }

 private:
  void tell(const ui::Form& f, const ui::Control& c, const std::string& text, std::string_view why) {
    cut.insert(f.name() + "." + c.fullName() + " \"" + text + "\" " + std::string(why));
  }
  // The day's figures the text shows cut by the window's code, whatever its room.
  void figures(const ui::Form& f, const ui::Control& c, const std::string& text) {
    for (const std::string& d : figuresOf(text))
      if (stored_.cut(d)) tell(f, c, text, "cuts a figure of the day to " + d);
  }

  void label(const ui::Form& f, const ui::Label& l, const ui::FontMetrics& m) {
    if (!seen(l, l.caption(), l.width())) return;
    figures(f, l, l.caption());
    // A label that takes its text's size, or wraps it over lines, cuts nothing.
    if (l.autoSize() || l.wordWrap() || !isFigure(l.caption())) return;
    // As a window draws the text: two pixels kept for rounding, and the border's.
    const ui::Twips room = l.width() - 30 - (l.borderStyle() == ui::Label::BorderStyle::FixedSingle ? 30 : 0);
    if (m.textWidth(l.font(), l.caption()) > room) tell(f, l, l.caption(), "cut with no mark");
  }

  void box(const ui::Form& f, const ui::TextBox& b, const ui::FontMetrics& m) {
    const std::string& text = b.text();
    if (!b.passwordChar().empty() || !seen(b, text, b.width() + b.maxLength())) return;
    figures(f, b, text);
    if (b.multiLine() || !isFigure(text)) return;
    // A box the user edits holds its whole text and scrolls it under the caret, as a list
    // scrolls a line wider than itself: its width cuts nothing, but it must take the figure
    // in its characters, and an amount in as many as a money figure has.
    if (!b.locked() && b.effectiveEnabled()) {
      if (b.maxLength() > 0 &&
          (base::charCount(text) > static_cast<std::size_t>(b.maxLength()) ||
           (isAmount(text) && b.maxLength() < core::kAmountChars)))
        tell(f, b, text, "in a box of " + std::to_string(b.maxLength()) + " characters");
      return;
    }
    // A box that only shows its text shows what its width holds: two pixels kept for
    // rounding, and the frame's at each side.
    const ui::Twips room = b.width() - 30 - (b.borderStyle() != 0 ? 60 : 0);
    if (m.textWidth(b.font(), text) > room) tell(f, b, text, "cut with no mark");
  }

  // The input dialog takes as many characters as its caller gives (its hidden Label3), not
  // its box's own limit: an amount it offers in fewer than a money figure has, or a figure
  // it could not offer at all for the limit, is cut.
  void asked(const core::FrmWwod1& w) {
    const std::string& text = w.Text1.text();
    const std::string& limit = w.Label3.caption();
    if (!seen(w.Text1, text + "|" + limit + "|" + w.Label1.caption(), -1)) return;
    if (w.Label1.caption().find("Значение по умолчанию длиннее") != std::string::npos)
      tell(w, w.Text1, w.Label1.caption(), "leaves out the figure offered");
    if (isAmount(text) && std::atoi(limit.c_str()) > 0 && std::atoi(limit.c_str()) < core::kAmountChars)
      tell(w, w.Text1, text, "in a dialog of " + limit + " characters");
  }

  // A grid cell too narrow for its text is drawn cut and marked where it ends; what the
  // window's code cut is not.
  void grid(const ui::Form& f, const ui::Grid& g) {
    for (int r = 0; r < g.rows(); ++r)
      for (int c = 0; c < g.cols(); ++c) {
        if (g.colHidden(c)) continue;
        const std::string text(g.cellView(r, c));
        if (text.empty() || !seen(g, text, 0)) continue;
        figures(f, g, text);
      }
  }

  // A list line longer than its list is scrolled to, not cut.
  void list(const ui::Form& f, const ui::ListLike& l) {
    for (int i = 0; i < l.listCount(); ++i)
      if (seen(l, l.list(i), 0)) figures(f, l, l.list(i));
  }

  // Whether the text was not yet looked at in this control at this room: the drive looks
  // at the windows at every text it reads.
  bool seen(const ui::Control& c, const std::string& text, ui::Twips room) {
    return looked_.insert(std::to_string(reinterpret_cast<std::uintptr_t>(&c)) + "|" + std::to_string(room) + "|" +
                          text)
        .second;
  }
  const StoredFigures& stored_;
  std::set<std::string> looked_;
};

TEST(FigureLooks, AFigureOfTheDayCutByTheWindowsCodeIsFound) {
  // 600 000 398 517.39 and 46 395 231 572 500.00 stored.
  const StoredFigures stored({6000003985173900, 463952315725000000});
  const auto cutIn = [&](std::string_view text) {
    std::vector<std::string> out;
    for (const std::string& d : figuresOf(text))
      if (stored.cut(d)) out.push_back(d);
    return out;
  };
  EXPECT_TRUE(cutIn("Гречка   600 000 398 517.39  15.01.2024 09:00  40   46395231572500.00").empty());
  EXPECT_TRUE(cutIn("Гречка   600 000 39…  46 395 231 572 500").empty());  // marked; whole rubles
  EXPECT_TRUE(cutIn("62 41 6 495 332 420 150.00 № 000123").empty());
  EXPECT_EQ(cutIn("Гречка   600 000 398"), std::vector<std::string>{"600000398"});
  EXPECT_EQ(cutIn("600 000 398 517.3"), std::vector<std::string>{"6000003985173"});
  EXPECT_EQ(cutIn("5 231 572 500.00 шт"), std::vector<std::string>{"523157250000"});
  EXPECT_EQ(cutIn("95231572500.00"), std::vector<std::string>{"9523157250000"});
  EXPECT_TRUE(isAmount("922 337 203 685 477.58"));
  EXPECT_TRUE(isAmount("-0.01"));
  EXPECT_FALSE(isAmount("15.01.2024"));
  EXPECT_FALSE(isAmount("15-01-2024"));
  EXPECT_FALSE(isAmount("40"));
}

class BoxForm : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  BoxForm() : ui::Form("BoxForm") {
    setSize(6000, 3000);
    Text1.move(120, 120, 1200, 315);  // room for some ten digits
  }
};

TEST(FigureLooks, AnEditedBoxScrollsItsFigureAndABoxThatOnlyShowsItMustHoldIt) {
  const struct {
    const char* what;
    bool locked, enabled;
    int maxLength;
    bool cut;
  } cases[] = {
      {"edited, no limit", false, true, 0, false},
      {"edited, a money figure's characters", false, true, core::kAmountChars, false},
      {"edited, 12 characters", false, true, 12, true},
      {"locked", true, true, 0, true},
      {"disabled", false, false, 0, true},
  };
  const StoredFigures stored({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness h;
    BoxForm& f = ui::form<BoxForm>();
    f.Text1.setLocked(c.locked);
    f.Text1.setEnabled(c.enabled);
    f.Text1.setMaxLength(c.maxLength);
    f.Text1.setText("922337203685477.58");
    f.show();
    Looks looks(stored);
    looks.look();
    EXPECT_EQ(looks.cut.size(), c.cut ? 1u : 0u);
  }
}

class FigureLabels : public ::testing::TestWithParam<const Reader*> {};

TEST_P(FigureLabels, ShowEveryFigureWholeOrMarkedWhereItIsCut) {
  const Reader& r = *GetParam();
  Day day;
  if (r.prepare) r.prepare(day);
  const StoredFigures stored(widen(day));
  Shown shown;
  Driving d(day, shown);
  Looks looks(stored);
  d.onLook = [&looks] { looks.look(); };
  run(r, d);
  for (const std::string& what : looks.cut) ADD_FAILURE() << what;
}

std::vector<const Reader*> allReaders() {
  std::vector<const Reader*> out;
  for (const Reader& r : readers()) out.push_back(&r);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Readers, FigureLabels, ::testing::ValuesIn(allReaders()),
                         [](const ::testing::TestParamInfo<const Reader*>& info) { return std::string(info.param->id); });

}  // namespace
}  // namespace damage_test
