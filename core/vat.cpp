#include "core/vat.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/kasorder.h"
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

// Each line through the record check first: a line that cannot be reckoned with is
// named by its place and no VAT is stated of it.
template <class Line, class Price, class Rate>
std::vector<PaidLine> paidLinesOf(std::span<const Line> lines, Price price, Rate rate) {
  std::vector<PaidLine> out;
  out.reserve(lines.size());
  for (const Line& l : lines) {
    requireReckons({}, "строка " + std::to_string(out.size() + 1), l);
    out.push_back({l.Kol, price(l), rate(l.Tow)});
  }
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

// Whether cash order text `sod` marks the prepayment or the payment of client order `nom`
// (core::OrderSod), or its refund.
bool paysOrder(const std::string& sod, std::int16_t nom) {
  if (sod.empty() || (sod.front() != '`' && sod.front() != '~')) return false;
  return base::trim(base::mid(sod, 2, 5)) == std::to_string(nom);
}
bool refundsOrder(const std::string& sod, std::int16_t nom) {
  const std::string head = OrderSod::refund(nom, "").text();  // ends with the blank after the number
  return (sod + " ").compare(0, head.size(), head) == 0;
}

// The VAT by rate that the payments of client order `order` stated, from its month to the
// working month after its last refund; nullopt when they do not add up to what the order
// holds as paid, or a payment kept no VAT, or a file cannot be read or a sum reckoned.
// Each payment goes through the record check before its sum is taken: one that cannot
// be reckoned with (a sum below zero) throws DamagedRecord naming it in its month's Ord.Dat.
std::optional<std::map<int, Cy>> statedOnOrder(const rec::ZakSha& order) {
  if (order.Data <= 0) return std::nullopt;  // an order without a date: no month to start from
  const double now = g().WorkDate;
  int y = base::year(order.Data), m = base::month(order.Data);
  const int lastY = base::year(now), lastM = base::month(now);
  if (y * 12 + m > lastY * 12 + lastM) return std::nullopt;
  std::map<int, Cy> stated;
  Cy paid;
  bool unknown = false;
  try {
    for (; y * 12 + m <= lastY * 12 + lastM; m == 12 ? (m = 1, ++y) : ++m) {
      // The working month is the working month's folder, whatever its spelling.
      const std::string month = y == lastY && m == lastM ? std::string() : monthFolderOf(m, y);
      const std::vector<rec::KasOrder> orders = fs::readList<rec::KasOrder>(ordFile(month));
      std::optional<std::vector<rec::OrdNds>> nds;  // read at the month's first payment
      for (const rec::KasOrder& k : orders) {
        if (refundsOrder(k.Sod, order.Nom)) {
          stated.clear();
          paid = Cy{};
          unknown = false;
          continue;
        }
        if (!paysOrder(k.Sod, order.Nom)) continue;
        requireReckons(ordFile(month), kasOrderName(k.Nom), k);
        if (!nds) nds = fs::readList<rec::OrdNds>(ordNdsFile(month));
        paid += k.Sum;
        bool kept = false;
        for (const rec::OrdNds& r : *nds)
          if (r.NomOrder == k.Nom) {
            stated[r.Stavka] += r.Nds;
            kept = true;
          }
        unknown = unknown || !kept;
      }
    }
  } catch (const DamagedRecord&) {
    throw;
  } catch (const base::VbError&) {
    return std::nullopt;
  }
  if (unknown || paid != order.Opl) return std::nullopt;
  return stated;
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
  // Each rate's VAT paid whole (the lines' VAT in kopecks, summed) and its lines' value.
  struct Rate {
    Cy vat, value;
  };
  std::map<int, Rate> byRate;
  Cy total;
  for (const PaidLine& l : lines) {
    const int r = std::max(l.rate, 0);
    const double s = l.kol.toDouble() * l.zen.toDouble();
    // The sums of the lines a payment states, through the one rule of sums.
    addToSum(total, reckonSum([&] { return kopecks(s); }));
    addToSum(byRate[r].vat, reckonSum([&] { return kopecks(vatIn(s, r)); }));
    addToSum(byRate[r].value, reckonSum([&] { return kopecks(s); }));
  }
  if (total.ticks <= 0) return {};
  // Goods without VAT add no part of their own beside goods with it.
  if (byRate.size() > 1) byRate.erase(0);
  const double share = sum.toDouble() / total.toDouble();
  std::vector<VatPart> out;
  for (const auto& [r, rate] : byRate)
    out.push_back({r, sum == total ? rate.vat : kopecks(vatIn(rate.value.toDouble() * share, r))});
  return out;
}

std::vector<VatPart> OrderPaymentVat(Cy sum, const rec::ZakSha& order, std::span<const PaidLine> lines) {
  std::vector<VatPart> own = PaymentVat(sum, lines);
  if (order.Opl.ticks <= 0 || order.Opl + sum != order.Sum) return own;
  const std::optional<std::map<int, Cy>> stated = statedOnOrder(order);
  if (!stated) return own;
  std::vector<VatPart> left = PaymentVat(order.Sum, lines);
  std::size_t matched = 0;
  try {
    for (VatPart& p : left) {
      const auto it = stated->find(p.rate);
      if (it == stated->end()) continue;
      ++matched;
      p.nds -= it->second;
      if (p.nds.ticks < 0) return own;
    }
  } catch (const base::VbError&) {
    return own;  // a stated sum out of the money range
  }
  if (matched != stated->size()) return own;
  return left;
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

GoodsBrought BringGoodsToGeneralRate() {
  const Globals& s = g();
  const int year = base::year(s.WorkDate);
  const int to = VatRateOn(s.WorkDate);
  const std::optional<double> since = VatRateSince(s.WorkDate);
  if (!since) return {};  // no general rate known before this one
  const std::optional<Brought> brought = readBrought();
  // Brought in a later year already: never moved back. Brought to this rate since it took
  // effect (by another start, another workstation): the cards stay as the user keeps them.
  if (brought && (brought->year > year || (brought->rate == to && brought->year >= base::year(*since)))) return {};
  const int from = VatRateOn(*since - 1);

  // Only the cards that change are written, each in its own record. A goods file that
  // cannot be read is passed over (a beep): nothing is recorded, and the next start of the
  // program brings the cards.
  // The cards' rates are read first (their figures only, piece by piece); a card that
  // changes is read whole and written.
  const fs::RecordFile<rec::Towar> towar(fs::resolve(s.PathTowar));
  std::vector<std::int64_t> changing;
  try {
    std::int64_t n = 0;
    towar.raw().readEach([&](const std::uint8_t* records, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        ++n;
        if (rec::decodeFigures<rec::Towar>(records + i * rec::Towar::kSize).Nds == from) changing.push_back(n);
      }
    });
  } catch (const base::VbError&) {
    ui::app().beep();
    return {};
  }
  std::size_t moved = 0;
  for (const std::int64_t n : changing) {
    rec::Towar card = towar.read(n);
    card.Nds = static_cast<std::int16_t>(to);
    towar.write(n, card);
    ++moved;
  }
  GoodsBrought out;
  out.brought = true;
  if (moved > 0) out.told = movedNotice(*since, from, to, moved);
  return out;
}

void RecordGoodsBrought() {
  const double today = g().WorkDate;
  fs::writeTextLines(stavNdsFile(),
                     {" " + std::to_string(base::year(today)) + " " + std::to_string(VatRateOn(today)) + " "});
}

}  // namespace core
