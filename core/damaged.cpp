#include "core/damaged.h"

#include <algorithm>
#include <stdexcept>

#include "core/records/codec.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace core {

std::optional<rec::Cy> freeQuantity(const rec::Partija& p) {
  try {
    return p.Ostatok - p.Rezerv;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

std::optional<rec::Cy> totalLeavingOut(const std::vector<rec::Cy>& amounts, Sign sign,
                        const std::function<std::string(std::size_t)>& nameOf, DamagedRecords& damaged) {
  std::vector<std::optional<std::array<rec::Cy, 1>>> columns;
  columns.reserve(amounts.size());
  for (const rec::Cy a : amounts) columns.push_back(std::array<rec::Cy, 1>{a});
  const RangedSums<1> r = sumLeavingOut(columns, {sign});
  for (const std::size_t i : r.leftOut) damaged.note(nameOf(i));
  return r.total(0);
}

std::optional<rec::Cy> totalLeavingOut(const std::vector<rec::Cy>& amounts, const std::function<std::string(std::size_t)>& nameOf,
                        DamagedRecords& damaged) {
  return totalLeavingOut(amounts, Sign::Either, nameOf, damaged);
}

std::string totalsBeyondText(std::string_view effect) {
  std::string t = "Итоги не вычислены: они вышли бы за допустимые пределы.";
  if (!effect.empty()) t += " " + std::string(effect);
  return t;
}

void requireNotNegative(const std::string& file, const std::string& name, std::initializer_list<rec::Cy> figures) {
  for (const rec::Cy v : figures)
    if (wrongSign(v, Sign::NotNegative)) throw DamagedRecord(file, name, Damage::Negative);
}

std::string reasonOf(const std::exception& e) {
  if (const auto* w = dynamic_cast<const fs::DamagedWrite*>(&e)) return writeRefusalText(*w);
  if (dynamic_cast<const base::VbError*>(&e)) return e.what();
  if (dynamic_cast<const std::out_of_range*>(&e)) return base::errorText(9);
  return base::errorText(51);
}

Notice notOpened(const std::string& reason, const std::string& title) {
  return Notice{"Окно не открыто.\r" + reason, ui::Icon::Error, title};
}

std::string batchName(std::int64_t kod) { return "партия " + std::to_string(kod); }

std::string recordName(std::int64_t nom) { return "запись № " + std::to_string(nom); }

std::string noteName(const rec::NaklSha& h) {
  std::string name = "накладная № " + base::trim(h.NomDokTxt);
  if (h.Data >= -657434 && h.Data < 2958466) {
    try {
      name += " от " + base::formatDate(h.Data, "dd.mm.yyyy");
    } catch (const base::VbError&) {
    }
  }
  return name;
}

bool batchReckons(const rec::Partija& p, double rate) {
  if (!reckons(p)) return false;
  // The price in conventional units is reckoned in floating point at the day's rate and
  // shown as an amount: it must be one.
  return rec::Cy::tryFromDouble(static_cast<double>(p.ZenOtpWal) * rate).has_value();
}

bool soldOut(const rec::Partija& p) { return p.Ostatok.ticks <= 0 && reckons(p); }

namespace {

// Whether the batch holds more reserved than it has left: its free quantity is below
// zero, which it may never be (a reservation takes only what is free).
bool reservedBeyondRemainder(const rec::Partija& p) {
  const std::optional<rec::Cy> free = freeQuantity(p);
  return free && free->ticks < 0;
}

}  // namespace

bool listsBatch(const rec::Partija& p, std::int64_t kod, double rate, DamagedRecords& damaged) {
  if (batchReckons(p, rate) && reservedBeyondRemainder(p)) {
    damaged.note(batchName(kod), Damage::Negative);
    return false;
  }
  if (soldOut(p)) return false;
  if (batchReckons(p, rate)) return true;
  damaged.note(batchName(kod), damageOf(p).value_or(Damage::Range));
  return false;
}

std::string damagedText(const std::string& file, const std::string& name, std::string_view effect, Damage damage) {
  DamagedRecords d;
  d.note(name, damage);
  return d.text(file, {effect, effect});
}

std::optional<std::string> damagedDocumentText(const std::string& headFile, const std::string& headName,
                                               std::optional<Damage> head, const std::string& lineFile,
                                               const DamagedRecords& lines, std::string_view effect) {
  if (!head && lines.empty()) return std::nullopt;
  std::string text;
  if (head) text = damagedText(headFile, headName, lines.empty() ? effect : "", *head);
  if (!lines.empty()) {
    if (!text.empty()) text += "\r";
    text += lines.text(lineFile, {effect, effect});
  }
  return text;
}

DamagedRecord::DamagedRecord(const std::string& file, const std::string& name, Damage damage)
    : base::VbError(6, damagedText(file, name, {}, damage)), text_(damagedText(file, name, {}, damage)) {}

DamagedRecord::DamagedRecord(std::string text) : base::VbError(6, text), text_(std::move(text)) {}

std::string outOfRangeText(const std::string& file, const std::string& name, std::string_view figure, bool negative) {
  const std::string record = "записи" + (file.empty() ? std::string() : " файла " + file) + ": " + name;
  if (figure.empty()) return "С этой операцией числа " + record + " вышли бы за допустимые пределы.";
  return "С этой операцией число «" + std::string(figure) + "» " + record +
         (negative ? " было бы отрицательным там, где его не может быть." : " вышло бы за допустимые пределы.");
}

std::string notEnteredText(rec::Cy value, std::string_view where) {
  static const rec::MoneyFormat kPlain("");
  return "Значение " + kPlain(value) + " не внесено в " + std::string(where);
}

WouldLeaveRange::WouldLeaveRange(const std::string& file, const std::string& name)
    : DamagedRecord(outOfRangeText(file, name)) {}

std::string writeRefusalText(const fs::DamagedWrite& e) {
  switch (e.asRead()) {
    case fs::DamagedWrite::AsRead::Sound: return e.text();
    case fs::DamagedWrite::AsRead::Negative: return damagedText(e.path(), recordName(e.record()), {}, Damage::Negative);
    case fs::DamagedWrite::AsRead::Range: break;
  }
  return damagedText(e.path(), recordName(e.record()), {}, Damage::Range);
}

void DamagedRecords::note(const std::string& name, Damage damage) {
  const auto at = std::find(names_.begin(), names_.end(), name);
  if (at != names_.end()) {
    // A record damaged both ways is told by its range.
    if (damage == Damage::Range) damages_[static_cast<std::size_t>(at - names_.begin())] = Damage::Range;
    return;
  }
  names_.push_back(name);
  damages_.push_back(damage);
}

bool DamagedRecords::has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::string DamagedRecords::text(const std::string& file, const Effect& effect) const {
  std::string list;
  for (const std::string& n : names_) list += (list.empty() ? "" : ", ") + n;
  const bool one = names_.size() == 1;
  const bool negative = std::all_of(damages_.begin(), damages_.end(), [](Damage d) { return d == Damage::Negative; });
  const bool range = std::all_of(damages_.begin(), damages_.end(), [](Damage d) { return d == Damage::Range; });
  std::string why;
  if (range)
    why = " — они выходят за допустимые пределы, ";
  else if (negative)
    why = one ? " — в ней отрицательное число там, где его не может быть, "
              : " — в них отрицательные числа там, где их не может быть, ";
  else
    why = " — их числа выходят за допустимые пределы или отрицательны там, где не могут быть отрицательными, ";
  std::string t = std::string("Не удается вычислить числа ") + (one ? "записи" : "записей") +
                  (file.empty() ? std::string() : " файла " + file) + ": " + list + why +
                  (one ? "запись повреждена." : "записи повреждены.");
  const std::string_view e = one ? effect.one : effect.many;
  if (!e.empty()) t += " " + std::string(e);
  return t;
}

std::optional<Notice> DamagedRecords::news(const std::string& file, const Effect& effect, const std::string& title) {
  DamagedRecords fresh;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (told_.emplace(file, names_[i]).second) fresh.note(names_[i], damages_[i]);
  if (fresh.empty()) return std::nullopt;
  return Notice{fresh.text(file, effect), ui::Icon::Warning, title};
}

}  // namespace core
