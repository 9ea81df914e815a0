#include "reports/post_korr.h"

#include <algorithm>

#include "core/files.h"
#include "core/globals.h"
#include "core/notice.h"
#include "core/period.h"
#include "core/records/hub05.h"
#include "core/vurn.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "reports/oborot_sheet.h"

namespace reports {

namespace {

constexpr char kNotDone[] = " Корректировка не проведена.";

core::Notice refusal(std::string text) { return core::Notice{std::move(text), ui::Icon::Warning, kKorrTitle}; }

}  // namespace

KorrPlan planKorr(core::PostingLock& lock, const KorrDoc& doc) {
  KorrPlan plan;
  // Another workstation may have carried the working date on since this one started.
  if (!core::WorkDateMatches()) {
    plan.notice = refusal("Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день." +
                          std::string(kNotDone) + " Запустите программу заново.");
  } else {
    // The rows afresh, under the lock.
    try {
      plan.file = fs::readList<rec::Oborot>(core::dwigFile(doc.pathOtc));
      if (plan.file.empty()) plan.file.resize(1);
      if ((*plan.file[0].sch(doc.schet))[doc.kind] != doc.shown)
        plan.notice = refusal("Значение счета изменено на другом компьютере. Повторите корректировку.");
      // The correction's journal entry is numbered within 16 bits: a full month refuses
      // it before the new value is asked.
      else if (!core::VurnHasRoom(1, doc.pathOtc))
        plan.notice = refusal(core::kVurnFullText + std::string(kNotDone));
    } catch (const fs::Unreadable& e) {
      plan.notice = refusal(e.message() + "." + kNotDone);
    }
  }
  if (plan.notice) lock.abandon();
  return plan;
}

std::optional<core::Notice> postKorr(core::PostingLock& lock, const KorrDoc& doc, const KorrPlan& plan,
                                     rec::Cy value) {
  std::string error;
  try {
    postCorrection(doc.pathOtc, plan.file, doc.schet, doc.kind, value);
    if (!lock.release()) error = lock.error();
  } catch (const base::VbError& e) {
    error = e.what();
  }
  if (error.empty()) return std::nullopt;
  lock.abandon();
  return refusal(std::string(core::kNotSaved) + "\r" + error);
}

std::string correctionTitle(std::int16_t schet, std::size_t kind) {
  const char* const kTitles[] = {"Корр.нач.сальдо счета ", "Корр.дебета счета ", "Корр. кредита счета "};
  return kTitles[std::min<std::size_t>(kind, 2)] + std::to_string(schet);
}

void postCorrection(const std::string& pathOtc, const std::vector<rec::Oborot>& file, std::int16_t schet,
                    std::size_t kind, rec::Cy value) {
  const core::Globals& g = core::g();
  const rec::Oborot month0 = file.empty() ? rec::Oborot{} : file[0];
  const rec::Cy delta = value - (*month0.sch(schet))[kind];
  fs::RecordFile<rec::Oborot> out(core::dwigFile(pathOtc));
  rec::Oborot month = month0;
  (*month.sch(schet))[kind] = value;
  if (kind == 0) {
    // Every stored day opens with the corrected opening plus the same turnover.
    for (std::size_t d = 1; d < file.size(); ++d) {
      if (allZero(file[d])) continue;
      rec::Oborot day = file[d];
      (*day.sch(schet))[0] = (*day.sch(schet))[0] + delta;
      out.write(static_cast<std::int64_t>(d) + 1, day);
    }
  } else {
    const std::size_t d = static_cast<std::size_t>(g.TekDen);
    rec::Oborot day = d < file.size() && !allZero(file[d]) ? file[d] : sheetRow(file, static_cast<int>(d));
    (*day.sch(schet))[kind] = (*day.sch(schet))[kind] + delta;
    out.write(static_cast<std::int64_t>(d) + 1, day);
  }
  out.write(1, month);

  core::AppendVurn({core::VurnEntry(rec::KodOper::KorrSchet, 0, kind == 1 ? schet : std::int16_t{0},
                                    kind == 2 ? schet : std::int16_t{0}, delta, correctionTitle(schet, kind))},
                   core::VurnNom::Own, pathOtc);
}

}  // namespace reports
