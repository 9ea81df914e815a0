#include "core/vat.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/money13.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/ui/app.h"

namespace core {
namespace {

using rec::Cy;

// The year in which each general rate after the first took effect, on 1 January, in order.
constexpr int kChangeYears[] = {2004, 2019, 2026};

Cy kopecks(double v) { return rec::OkrugCy(Cy::fromDouble(v), 2); }

// The VAT held in `s` (with VAT) at rate r: s ÷ (1 + r/100) × r/100.
double vatIn(double s, int r) { return s / (1 + r / 100.0) * r / 100; }

// The rate of goods code `code` in a table indexed by code; 0 outside it.
int rateIn(std::span<const rec::Towar> goods, std::int64_t code) {
  return code >= 1 && static_cast<std::uint64_t>(code) < goods.size() ? goods[static_cast<std::size_t>(code)].Nds : 0;
}

// The rate of each goods code, read from a goods file record by record, once per code.
class FileRates {
 public:
  explicit FileRates(const std::string& path) : file_(path) {}
  int of(std::int64_t code) {
    if (code < 1) return 0;
    const auto it = rates_.find(code);
    if (it != rates_.end()) return it->second;
    const int r = code <= file_.count() ? file_.read(code).Nds : 0;
    rates_.emplace(code, r);
    return r;
  }

 private:
  fs::RecordFile<rec::Towar> file_;
  std::map<std::int64_t, int> rates_;
};

template <class Line, class Price, class Rate>
std::vector<PaidLine> paidLinesOf(std::span<const Line> lines, Price price, Rate rate) {
  std::vector<PaidLine> out;
  out.reserve(lines.size());
  for (const Line& l : lines) out.push_back({l.Kol, price(l), rate(l.Tow)});
  return out;
}

Cy noteZen(const rec::NaklSod& l) { return l.ZenOtp; }
Cy orderZen(const rec::ZakSod& l) { return l.Zen; }

// StavNds.dat: the year and the general rate the goods cards were last brought to.
struct Brought {
  int year = 0;
  int rate = 0;
};

// The record, or nullopt when the file is missing, cannot be read or holds anything but
// two whole numbers.
std::optional<Brought> readBrought() {
  const auto lines = fs::readTextLines(stavNdsFile());
  if (!lines || lines->empty()) return std::nullopt;
  Brought b;
  char tail = 0;
  if (std::sscanf(lines->front().c_str(), " %d %d %c", &b.year, &b.rate, &tail) != 2) return std::nullopt;
  return b;
}

// What the user is told of the cards moved on to the general rate that took effect on `since`.
Notice movedNotice(double since, int from, int to, std::size_t count) {
  return Notice{"С " + base::shortDate(since) + " общая ставка НДС - " + std::to_string(to) + "%. Ставка НДС " +
                    std::to_string(from) + "% заменена на " + std::to_string(to) +
                    "% в карточках товаров: " + std::to_string(count) + ".",
                ui::Icon::Info, "Ставка НДС"};
}

}  // namespace

std::optional<double> VatRateSince(double date) {
  std::optional<double> since;
  for (int y : kChangeYears)
    if (const double c = base::dateSerial(y, 1, 1); date >= c) since = c;
  return since;
}

std::vector<PaidLine> PaidLines(std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods) {
  return paidLinesOf(lines, noteZen, [&](std::int64_t code) { return rateIn(goods, code); });
}

std::vector<PaidLine> PaidLines(std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods) {
  return paidLinesOf(lines, orderZen, [&](std::int64_t code) { return rateIn(goods, code); });
}

std::vector<PaidLine> PaidLines(std::span<const rec::NaklSod> lines, const std::string& towarPath) {
  FileRates rates(towarPath);
  return paidLinesOf(lines, noteZen, [&](std::int64_t code) { return rates.of(code); });
}

std::vector<PaidLine> PaidLines(std::span<const rec::ZakSod> lines, const std::string& towarPath) {
  FileRates rates(towarPath);
  return paidLinesOf(lines, orderZen, [&](std::int64_t code) { return rates.of(code); });
}

std::vector<VatPart> PaymentVat(Cy sum, std::span<const PaidLine> lines) {
  std::map<int, Cy> byRate;
  Cy total;
  for (const PaidLine& l : lines) {
    const int r = std::max(l.rate, 0);
    const double s = l.kol.toDouble() * l.zen.toDouble();
    total += kopecks(s);
    byRate[r] += kopecks(vatIn(s, r));
  }
  if (total.ticks <= 0) return {};
  // Goods without VAT add no part of their own beside goods with it.
  if (byRate.size() > 1) byRate.erase(0);
  std::vector<VatPart> out;
  for (const auto& [r, vat] : byRate)
    out.push_back({r, sum == total ? vat : kopecks(vat.toDouble() * (sum.toDouble() / total.toDouble()))});
  return out;
}

std::vector<VatPart> DayVat(Cy sum, double date) {
  const int r = VatRateOn(date);
  return {{r, kopecks(vatIn(sum.toDouble(), r))}};
}

void AppendOrderVat(std::int16_t orderNom, std::span<const VatPart> parts) {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("НДС ордера записан вне блокировки базы");
  if (parts.empty()) return;
  const fs::RecordFile<rec::OrdNds> f(ordNdsFile());
  std::int64_t n = f.count();
  for (const VatPart& p : parts) {
    rec::OrdNds r;
    r.NomOrder = orderNom;
    r.Stavka = static_cast<std::int16_t>(std::clamp(p.rate, -32768, 32767));
    r.Nds = p.nds;
    f.write(++n, r);
  }
}

std::vector<VatPart> OrderVat(const std::string& month, std::int16_t orderNom) {
  std::vector<VatPart> out;
  for (const rec::OrdNds& r : fs::readList<rec::OrdNds>(ordNdsFile(month)))
    if (r.NomOrder == orderNom) out.push_back({r.Stavka, r.Nds});
  return out;
}

std::optional<Notice> BringGoodsToGeneralRate(std::optional<int> carriedFrom) {
  const Globals& s = g();
  const int year = base::year(s.WorkDate);
  const std::optional<Brought> brought = readBrought();
  // Brought in a later year already: never moved back.
  if (brought && brought->year > year) return std::nullopt;
  // The rate the cards of the working year's goods file hold where they hold the general one.
  int from = 0;
  if (carriedFrom)
    from = VatRateOn(base::dateSerial(*carriedFrom, 12, 31));
  else if (brought && brought->year == year)
    return std::nullopt;  // brought already (another start, another workstation)
  else if (brought)
    from = brought->rate;
  else
    from = VatRateOn(base::dateSerial(year - 1, 12, 31));
  const int to = VatRateOn(s.WorkDate);
  if (from == to) return std::nullopt;

  // Only the cards that change are written, each in its own record. A goods file that
  // cannot be read is passed over (a beep): nothing is recorded, and the next start of the
  // program moves the cards on.
  const fs::RecordFile<rec::Towar> towar(fs::resolve(s.PathTowar));
  std::vector<rec::Towar> cards;
  try {
    cards = towar.readAll();
  } catch (const base::VbError&) {
    ui::app().beep();
    return std::nullopt;
  }
  std::size_t moved = 0;
  for (std::size_t k = 0; k < cards.size(); ++k) {
    if (cards[k].Nds != from) continue;
    cards[k].Nds = static_cast<std::int16_t>(to);
    towar.write(static_cast<std::int64_t>(k + 1), cards[k]);
    ++moved;
  }
  fs::writeTextLines(stavNdsFile(), {" " + std::to_string(year) + " " + std::to_string(to) + " "});
  if (moved == 0) return std::nullopt;
  return movedNotice(VatRateSince(s.WorkDate).value_or(s.WorkDate), from, to, moved);
}

}  // namespace core
