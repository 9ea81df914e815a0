#include "reports/post_korr.h"

#include <algorithm>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/records/hub05.h"
#include "core/turnover.h"
#include "core/vurn.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "reports/oborot_sheet.h"

namespace reports {

namespace {

constexpr char kNotDone[] = " Корректировка не проведена.";

core::Notice refusal(std::string text) { return core::Notice{std::move(text), ui::Icon::Warning, kKorrTitle}; }

// The checks of a correction on the month's rows as read now (into `file`).
std::optional<core::Notice> refusalOf(const KorrDoc& doc, std::vector<rec::Oborot>& file) {
  // Another workstation may have carried the working date on since this one started.
  if (auto r = core::workDateRefusal(kNotDone)) return refusal(*r);
  try {
    file = fs::readList<rec::Oborot>(core::dwigFile(doc.pathOtc));
  } catch (const fs::Unreadable& e) {
    return refusal(e.message() + "." + kNotDone);
  }
  if (file.empty()) file.resize(1);
  // A month row whose balances cannot be reckoned with is not corrected: the correction's
  // difference, written to the journal, would be reckoned from its damaged figures. The
  // row is named.
  try {
    (void)computeSheet(file[0], 1.0);
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return refusal(core::damagedText(core::dwigFile(doc.pathOtc), core::dwigRowName(1), kNotDone + 1));
  }
  if ((*file[0].sch(doc.schet))[doc.kind] != doc.shown)
    return refusal("Значение счета изменено на другом компьютере. Повторите корректировку.");
  // The correction's journal entry is numbered within 16 bits: a full month refuses it.
  if (!core::VurnHasRoom(1, doc.pathOtc)) return refusal(core::kVurnFullText + std::string(kNotDone));
  return std::nullopt;
}

}  // namespace

std::optional<core::Notice> checkKorr(const KorrDoc& doc) {
  std::vector<rec::Oborot> file;
  return refusalOf(doc, file);
}

std::optional<core::Notice> postKorr(const KorrDoc& doc, rec::Cy value) {
  std::vector<rec::Oborot> file;  // the rows afresh, under the lock
  return core::runPosting(
             kKorrTitle, [&] { return refusalOf(doc, file); },
             [&] { postCorrection(doc.pathOtc, file, doc.schet, doc.kind, value); })
      .notice;
}

std::string correctionTitle(std::int16_t schet, std::size_t kind) {
  const char* const kTitles[] = {"Корр.нач.сальдо счета ", "Корр.дебета счета ", "Корр. кредита счета "};
  return kTitles[std::min<std::size_t>(kind, 2)] + std::to_string(schet);
}

void postCorrection(const std::string& pathOtc, const std::vector<rec::Oborot>& file, std::int16_t schet,
                    std::size_t kind, rec::Cy value) {
  const core::Globals& g = core::g();
  const rec::Oborot month0 = file.empty() ? rec::Oborot{} : file[0];
  fs::RecordFile<rec::Oborot> out(core::dwigFile(pathOtc));
  // A row whose figure the correction takes out of the money range is named.
  const rec::Cy delta =
      core::reckonWith(out.path(), core::dwigRowName(1), [&] { return value - (*month0.sch(schet))[kind]; });
  rec::Oborot month = month0;
  (*month.sch(schet))[kind] = value;
  if (kind == 0) {
    // Every stored day opens with the corrected opening plus the same turnover.
    for (std::size_t d = 1; d < file.size(); ++d) {
      if (allZero(file[d])) continue;
      rec::Oborot day = file[d];
      core::reckonWith(out.path(), core::dwigRowName(static_cast<std::int64_t>(d) + 1),
                       [&] { (*day.sch(schet))[0] = (*day.sch(schet))[0] + delta; });
      out.write(static_cast<std::int64_t>(d) + 1, day);
    }
  } else {
    const std::size_t d = static_cast<std::size_t>(g.TekDen);
    const std::string row = core::dwigRowName(static_cast<std::int64_t>(d) + 1);
    rec::Oborot day = core::reckonWith(out.path(), row, [&] {
      return d < file.size() && !allZero(file[d]) ? file[d] : sheetRow(file, static_cast<int>(d));
    });
    core::reckonWith(out.path(), row, [&] { (*day.sch(schet))[kind] = (*day.sch(schet))[kind] + delta; });
    out.write(static_cast<std::int64_t>(d) + 1, day);
  }
  out.write(1, month);

  core::AppendVurn({core::VurnEntry(rec::KodOper::KorrSchet, 0, kind == 1 ? schet : std::int16_t{0},
                                    kind == 2 ? schet : std::int16_t{0}, delta, correctionTitle(schet, kind))},
                   core::VurnNom::Own, pathOtc);
}

}  // namespace reports
