#pragma once
// A note handed to a printout is checked as every reader checks a record it reads
// (core::damageOf): a printout of a note whose header or one of whose lines cannot be
// reckoned with names them and prints nothing. The caller holds the records in memory:
// the files they were read from are not named.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/damaged.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace printing {

// What a printout says after the records it refused.
inline constexpr std::string_view kNotPrinted = "Документ не напечатан.";

// The text naming note `h` when it is damaged, and each damaged line among `lines`
// (those whose NomDok is `key`, or every one without a key), numbered within the note,
// with `effect` after them; none when the note and its lines are sound.
inline std::optional<std::string> damagedNote(const rec::NaklSha& h, std::span<const rec::NaklSod> lines,
                                              std::optional<std::int32_t> key, std::string_view effect = kNotPrinted) {
  const std::string numDate = "№ " + base::trim(h.NomDokTxt) + " от " + base::formatDate(h.Data, "dd.mm.yyyy");
  core::DamagedRecords d;
  if (const std::optional<core::Damage> dh = core::damageOf(h)) d.note("накладная " + numDate, *dh);
  std::int32_t n = 0;
  for (const rec::NaklSod& l : lines) {
    if (key && l.NomDok != *key) continue;
    ++n;
    if (const std::optional<core::Damage> dl = core::damageOf(l))
      d.note("строка " + std::to_string(n) + " накладной " + numDate, *dl);
  }
  if (d.empty()) return std::nullopt;
  return d.text({}, {effect, effect});
}

}  // namespace printing
