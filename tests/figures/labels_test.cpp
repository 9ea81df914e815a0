// Every label of the windows that shows a figure shows it whole, or cut where the label
// ends and marked "…" there: never cut with no mark. The labels are not listed: each
// reader of the table of damages (tests/damage/readers.cpp) is driven by its own drive
// over the table's day, its money figures made wide, and whenever the drive reads what
// its windows show, every label of every shown window whose caption is a figure is
// measured against its width in its font, as the window system draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "tests/damage/files.h"
#include "tests/damage/table.h"

namespace damage_test {
namespace {

// Every money figure of the day but its quantities and rates times this: its prices and
// sums reach hundreds of billions and some of its totals tens of trillions, still short of
// the money range's end as a price times a quantity.
constexpr std::int64_t kWiden = 1'000'000'000;

// A money field that holds a quantity (of goods, reserved, in a pack) or a rate or a
// threshold, which the day keeps as it is: a price times a quantity stays in the range.
bool keptAsIs(std::string_view field) {
  for (const std::string_view kept : {"Kol", "Ostatok", "Rezerv", "Kurs", "Porog"})
    if (field.starts_with(kept)) return true;
  return false;
}

// Every other money field of every record of the database folder's data files multiplied
// by kWiden; a figure that would leave the money range is left as it is.
void widen(Day& day) {
  for (auto& [name, bytes] : day.data()) {
    const std::string file = name.substr(std::strlen("baza/"));
    const DataFile* type = files::typeOf(file);
    if (!type || type->recordSize == 0 || bytes.size() % type->recordSize != 0) continue;
    std::string wide = bytes;
    for (std::size_t at = type->header * type->recordSize; at + type->recordSize <= wide.size();
         at += type->recordSize)
      for (const rec::FieldInfo& f : type->fields) {
        if (f.kind != "cy" || keptAsIs(f.name)) continue;
        for (std::size_t e = 0; e + 8 <= f.width; e += 8) {
          std::int64_t v = 0;
          std::memcpy(&v, wide.data() + at + f.offset + e, 8);
          std::int64_t w = 0;
          if (__builtin_mul_overflow(v, kWiden, &w)) continue;
          std::memcpy(wide.data() + at + f.offset + e, &w, 8);
        }
      }
    if (wide != bytes) fixtures::Db::writeBytes(day.path(file), wide);
  }
}

// Whether a caption is a figure: digits with their group blanks, sign, decimal mark or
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

// The labels of the shown windows that show a figure wider than their room, each told once
// by its window, its name and its caption.
void lookAtLabels(std::set<std::string>& cut) {
  const ui::FontMetrics& m = ui::app().metrics();
  for (const ui::Form* f : ui::app().loadedForms()) {
    if (!f->isLoaded() || !f->isShown()) continue;
    for (const ui::Control* c : f->descendants()) {
      if (c->kind() != ui::Kind::Label || !c->effectiveVisible()) continue;
      const auto& l = static_cast<const ui::Label&>(*c);
      // A label that takes its text's size, or wraps it over lines, cuts nothing.
      if (l.autoSize() || l.wordWrap() || !isFigure(l.caption())) continue;
      // As a window draws the text: two pixels kept for rounding, and the border's.
      const ui::Twips room =
          l.width() - 30 - (l.borderStyle() == ui::Label::BorderStyle::FixedSingle ? 30 : 0);
      if (m.textWidth(l.font(), l.caption()) <= room) continue;
      cut.insert(f->name() + "." + l.fullName() + " \"" + l.caption() + "\"");
    }
  }
}

class FigureLabels : public ::testing::TestWithParam<const Reader*> {};

TEST_P(FigureLabels, ShowEveryFigureWholeOrMarkedWhereItIsCut) {
  const Reader& r = *GetParam();
  Day day;
  if (r.prepare) r.prepare(day);
  widen(day);
  Shown shown;
  Driving d(day, shown);
  std::set<std::string> cut;
  d.onLook = [&cut] { lookAtLabels(cut); };
  run(r, d);
  for (const std::string& label : cut) ADD_FAILURE() << "cut with no mark: " << label;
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
