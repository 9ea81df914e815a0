#pragma once
// Helpers of the dispatch window's source files: the window's texts and widths, amounts
// as it shows and reads them, the stock file, the user's rights and the guard of a step.
#include <cstdint>
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "core/connect.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/records/codec.h"
#include "core/records/money_text.h"
#include "core/records/receipt06.h"
#include "core/reserve.h"
#include "core/step.h"
#include "dispatch/amounts.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/error.h"
#include "platform/ui/ui.h"

namespace dispatch::otp {

using rec::Cy;

inline constexpr int kNameWidth = 46;
inline constexpr int kQtyWidth = 11;
inline constexpr int kPanTowGrow = 2730;
inline constexpr int kRowHeight = 400;

using core::kOperedili;
inline constexpr char kVseGrup[] = "    Все товарные группы";
inline constexpr char kVseKat[] = "    Все категории";
inline constexpr char kNachatOtbor[] = "Начать отбор";
inline constexpr char kVesSpisok[] = "Весь список";
inline constexpr char kSortNaz[] = "Сортировать по наименованиям";
inline constexpr char kSortKat[] = "Сортировать по категориям";


// The product of two amounts as an amount (four decimals, halves to even); throws
// base::VbError(6) when it leaves the money range.
using rec::mulCy;

// The number FiltrNum left in a box's Tag, read with either decimal mark; 0 when none.
inline std::string tagText(const ui::TextBox& box) {
  std::string t = base::trim(box.tag);
  for (char& c : t)
    if (c == '.' || c == ',') c = base::decimalSeparator();
  return t;
}
inline double tagValue(const ui::TextBox& box) { return base::parseNumber(tagText(box)).value_or(0.0); }
// The same number as money, every digit kept; 0 when none or beyond the money range.
inline Cy tagCy(const ui::TextBox& box) { return rec::tryCyFromText(tagText(box)).value_or(Cy{}); }
// Whether the box holds a number beyond the money range (tagCy reads it as 0).
inline bool tagBeyondRange(const ui::TextBox& box) {
  const rec::TypedCy t = rec::cyFromText(tagText(box));
  return t.number && !t.value;
}

inline fs::RecordFile<rec::Partija> stockFile() { return fs::RecordFile<rec::Partija>(core::skladFile()); }

inline bool pravoOper() {
  const auto& t = core::g().TekUser.TOper;
  return static_cast<bool>(t[1]);
}
inline bool pravoPrDoc() { return static_cast<bool>(core::g().TekUser.PrDoc[0]); }

inline std::int16_t procMin() {
  const auto& f = core::g().FirmRekw;
  return f.size() > 1 ? f[1].ProcMin : 0;
}

inline void beep() { ui::app().beep(); }

// How a batch that cannot be reckoned (core::batchReckons) is told: by its negative
// figure where none may stand, else as one whose figures leave the money range.
inline core::Damage batchDamage(const rec::Partija& p) { return core::damageOf(p).value_or(core::Damage::Range); }

// Runs a step of the window; a failing one is passed over (the caller may beep).
inline bool step(const std::function<void()>& f, std::source_location at = std::source_location::current()) {
  return core::skipFailing(f, core::Skippable::Any, core::OnSkip::Nothing, at);
}

}  // namespace dispatch::otp
