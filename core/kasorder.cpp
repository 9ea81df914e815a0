/*
 * Builds the texts of cash and bank orders and appends the orders to the working month's file,
 * where an order's number is also its record number. OrderSod's constructor is private, so a text
 * starting with a marker comes only from prepayment or payment.
 */
#include "core/kasorder.h"

#include <stdexcept>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

std::string kasOrderName(std::int16_t nom) { return "ордер № " + std::to_string(nom); }

namespace {

constexpr std::int64_t kMaxKasOrder = 32767;  // the number is 16-bit
constexpr char kGrave = '`';
constexpr char kTilde = '~';

// The marker, 5 characters of number and up to 28 of name make 34, which is kOrdSodLen, so the
// constructor's cut costs the name nothing. Order 12 gives the marker, "12", three blanks and the
// name.
std::string marked(char marker, std::int16_t orderNom, std::string_view nazKr) {
  std::string s(1, marker);
  s += base::padRight(std::to_string(orderNom), 5);
  s += base::left(nazKr, kOrdNameLen);
  return s;
}

}  // namespace

OrderSod::OrderSod(std::string text) : text_(base::left(text, kOrdSodLen)) {}

OrderSod OrderSod::prepayment(std::int16_t orderNom, std::string_view nazKr) {
  return OrderSod(marked(kGrave, orderNom, nazKr));
}

OrderSod OrderSod::payment(std::int16_t orderNom, std::string_view nazKr) {
  return OrderSod(marked(kTilde, orderNom, nazKr));
}

OrderSod OrderSod::refund(std::int16_t orderNom, std::string_view nazKr) {
  return plain("Возвр.зак.№" + std::to_string(orderNom) + " " + std::string(nazKr));
}

OrderSod OrderSod::plain(std::string_view text) {
  std::string s(text);
  if (!s.empty() && (s.front() == kGrave || s.front() == kTilde)) s.front() = ' ';
  return OrderSod(std::move(s));
}

bool KasOrderHasRoom(std::int64_t n) {
  return fs::RecordFile<rec::KasOrder>(core::ordFile(), fs::Count::Floor).count() + n <= kMaxKasOrder;
}

std::int16_t AppendKasOrder(rec::KasOrder order, const OrderSod& sod) {
  if (!core::PostingLock::heldByThisProgram()) throw std::logic_error("кассовый ордер записан вне блокировки базы");
  const fs::RecordFile<rec::KasOrder> f(core::ordFile(), fs::Count::Floor);
  const std::int64_t n = f.count() + 1;
  // Tested while the number is still 64-bit: 32768 would not survive the cast below.
  if (n > kMaxKasOrder) throw base::VbError(6, kKasOrderFullText);
  order.Nom = static_cast<std::int16_t>(n);
  order.Sod = sod.text();
  f.write(n, order);
  return order.Nom;
}

}  // namespace core
