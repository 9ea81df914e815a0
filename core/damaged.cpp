#include "core/damaged.h"

#include <algorithm>
#include <stdexcept>

#include "core/records/codec.h"

namespace core {

std::optional<rec::Cy> freeQuantity(const rec::Partija& p) {
  try {
    return p.Ostatok - p.Rezerv;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

rec::Cy totalLeavingOut(const std::vector<rec::Cy>& amounts, Sign sign,
                        const std::function<std::string(std::size_t)>& nameOf, DamagedRecords& damaged) {
  std::vector<std::optional<std::array<rec::Cy, 1>>> columns;
  columns.reserve(amounts.size());
  for (const rec::Cy a : amounts) columns.push_back(std::array<rec::Cy, 1>{a});
  const RangedSums<1> r = sumLeavingOut(columns, {sign});
  for (const std::size_t i : r.leftOut) damaged.note(nameOf(i));
  return r.sum[0];
}

rec::Cy totalLeavingOut(const std::vector<rec::Cy>& amounts, const std::function<std::string(std::size_t)>& nameOf,
                        DamagedRecords& damaged) {
  return totalLeavingOut(amounts, Sign::Either, nameOf, damaged);
}

void requireNotNegative(const std::string& file, const std::string& name, std::initializer_list<rec::Cy> figures) {
  for (const rec::Cy v : figures)
    if (wrongSign(v, Sign::NotNegative)) throw DamagedRecord(file, name);
}

std::string reasonOf(const std::exception& e) {
  if (dynamic_cast<const base::VbError*>(&e)) return e.what();
  if (dynamic_cast<const std::out_of_range*>(&e)) return base::errorText(9);
  return base::errorText(51);
}

Notice notOpened(const std::string& reason, const std::string& title) {
  return Notice{"Окно не открыто.\r" + reason, ui::Icon::Error, title};
}

std::string batchName(std::int64_t kod) { return "партия " + std::to_string(kod); }

std::string recordName(std::int64_t nom) { return "запись № " + std::to_string(nom); }

bool batchReckons(const rec::Partija& p, double rate) {
  if (!freeQuantity(p)) return false;
  try {
    (void)rec::round2(rec::mulCy(p.Ostatok, p.ZenOtp));
    (void)rec::round2(rec::mulCy(p.Ostatok, p.ZenPrix));
    (void)rec::round2(rec::mulCy(p.Ostatok, p.ZenOtp - p.ZenPrix));
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return false;
  }
  // The markup in percent and the price in conventional units are reckoned in floating
  // point and shown as amounts: each must be one.
  if (p.ZenPrix.ticks != 0 && !rec::Cy::tryFromDouble(p.ZenOtp.toDouble() / p.ZenPrix.toDouble() * 100 - 100))
    return false;
  return rec::Cy::tryFromDouble(static_cast<double>(p.ZenOtpWal) * rate).has_value();
}

std::string damagedText(const std::string& file, const std::string& name, std::string_view effect) {
  DamagedRecords d;
  d.note(name);
  return d.text(file, {effect, effect});
}

DamagedRecord::DamagedRecord(const std::string& file, const std::string& name)
    : base::VbError(6, damagedText(file, name)), text_(damagedText(file, name)) {}

void DamagedRecords::note(const std::string& name) {
  if (!has(name)) names_.push_back(name);
}

bool DamagedRecords::has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::string DamagedRecords::text(const std::string& file, const Effect& effect) const {
  std::string list;
  for (const std::string& n : names_) list += (list.empty() ? "" : ", ") + n;
  const bool one = names_.size() == 1;
  std::string t = std::string("Не удается вычислить числа ") + (one ? "записи" : "записей") +
                  (file.empty() ? std::string() : " файла " + file) + ": " + list + " — они выходят за допустимые пределы, " +
                  (one ? "запись повреждена." : "записи повреждены.");
  const std::string_view e = one ? effect.one : effect.many;
  if (!e.empty()) t += " " + std::string(e);
  return t;
}

std::optional<Notice> DamagedRecords::news(const std::string& file, const Effect& effect, const std::string& title) {
  DamagedRecords fresh;
  for (const std::string& n : names_)
    if (told_.emplace(file, n).second) fresh.note(n);
  if (fresh.empty()) return std::nullopt;
  return Notice{fresh.text(file, effect), ui::Icon::Warning, title};
}

}  // namespace core
