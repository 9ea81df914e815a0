/*
 * Keeps the lines of a receipt note in step with its running totals, and formats rows and totals
 * for display. Additions, changes and deletions go through account, which works out the new totals
 * from rounded line sums before storing them, so an overflow cannot leave one total moved and
 * another not. lineSum serves the totals, lineAmounts and the sum column of a row alike. Spravka
 * turns the codes of a line into catalogue records for the row text.
 */
#include "receipt/nakl.h"

#include <limits>

#include "core/records/money_overflow.h"
#include "core/records/money_text.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace receipt {

Cy lineSum(Cy kol, Cy price) { return rec::round2Checked(rec::mulCy(kol, price)); }

std::optional<std::array<Cy, 4>> lineAmounts(Cy kol, Cy zenPost, Cy zenPrix, Cy zenOtp) {
  try {
    const Cy prix = lineSum(kol, zenPrix), otp = lineSum(kol, zenOtp);
    return std::array<Cy, 4>{lineSum(kol, zenPost), prix, otp, otp - prix};
  } catch (const base::VbError& e) {
    // Number 6 is the overflow, answered with no value; other errors go on to the caller. The
    // markup subtraction stands inside the try as well.
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

void PriemNakl::account(const PriemStr& s, int sign) {
  const Cy post = lineSum(s.Kol, s.ZenPost);
  const Cy prix = lineSum(s.Kol, s.ZenPrix);
  const Cy otp = lineSum(s.Kol, s.ZenOtp);
  // Every total is reckoned before any is kept: one leaving the money range
  // (rec::MoneyOverflow) leaves the totals as they were.
  const auto moved = [sign](Cy total, Cy by) { return sign > 0 ? total + by : total - by; };
  const Cy sumPost = moved(SumPost, post), sumPrix = moved(SumPrix, prix), sumOtp = moved(SumOtp, otp);
  const Cy nacen = sumOtp - sumPrix;
  SumPost = sumPost;
  SumPrix = sumPrix;
  SumOtp = sumOtp;
  Nacen = nacen;
}

int PriemNakl::addLine(const PriemStr& s) {
  // Comes before the line is stored: if it throws, neither the lines nor the totals have changed.
  account(s, +1);
  Str.push_back(s);
  return KolStr();
}

void PriemNakl::changeLine(int i, const PriemStr& s) {
  PriemStr& old = line(i);
  const std::array<Cy, 4> before{SumPost, SumPrix, SumOtp, Nacen};
  // Stands outside the try because a throwing account has stored nothing. When a line goes from 3
  // to 5 pieces at receipt price 2.00, SumPrix loses 6.00 here and gains 10.00 below.
  account(old, -1);
  try {
    account(s, +1);
  } catch (const rec::MoneyOverflow&) {
    // The line stays as it was, and so do the totals.
    SumPost = before[0];
    SumPrix = before[1];
    SumOtp = before[2];
    Nacen = before[3];
    throw;
  }
  old = s;
}

void PriemNakl::deleteLine(int i) {
  // The sums are taken from the line itself, so they must leave before it is erased. A bad index
  // throws in line() with nothing changed.
  account(line(i), -1);
  Str.erase(Str.begin() + (i - 1));
}

void PriemNakl::clear() {
  Str.clear();
  RedStr = 0;
  SumPost = SumPrix = SumOtp = Nacen = Cy{};
}

const rec::Towar* Spravka::tow(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) > TowMas.size()) return nullptr;
  return &TowMas[static_cast<std::size_t>(kod) - 1];
}

const rec::TowKat* Spravka::kat(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) > KatMas.size()) return nullptr;
  return &KatMas[static_cast<std::size_t>(kod) - 1];
}

namespace {

struct Patterns {
  const char* price;
  const char* sum;
  const char* total;
};

Patterns patternsOf(RowFormat f) {
  switch (f) {
    case RowFormat::Added: return {"0.00", "0.00##", "#,##0.00##"};
    case RowFormat::Edited: return {"0.00##", "0.00##", "#,##0.00##"};
    case RowFormat::Rebuilt: break;
  }
  return {"0.00", "0.00", "#,##0.00"};
}

}  // namespace

std::string ListPrinRow(int i, const PriemStr& s, std::string_view katNaz, std::string_view towNaz, RowFormat f) {
  const Patterns p = patternsOf(f);
  std::string name = std::to_string(i) + " " + base::trim(katNaz) + " " + base::trim(towNaz);
  std::string row = base::fitWidth(name, 32);
  base::appendFigure(row, rec::amountInPattern(s.Kol, "0.###"), 8);
  base::appendFigure(row, rec::amountInPattern(s.ZenPrix, p.price), 10);
  base::appendFigure(row, rec::amountInPattern(lineSum(s.Kol, s.ZenPrix), p.sum), 15);
  return row;
}

std::string ListPrinRow(int i, const PriemStr& s, const Spravka& sp, RowFormat f) {
  std::string katNaz, towNaz;
  if (const rec::Towar* t = sp.tow(s.Tow)) {
    towNaz = t->Naz;
    if (const rec::TowKat* k = sp.kat(t->Kat)) katNaz = k->Naz;
  }
  return ListPrinRow(i, s, katNaz, towNaz, f);
}

std::string totalText(Cy total, RowFormat f) { return rec::amountInPattern(total, patternsOf(f).total); }

}  // namespace receipt
