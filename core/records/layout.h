#pragma once
// The field tables of the record types and the codec built from them.
//
// A record type T lists its fields once, in T::layout(): a tuple of field
// descriptors, each naming the field, its byte offset and (through the member's
// type, or explicitly for texts) its width. From that one list come
//   - rec::fieldTable<T>()  the constexpr table {name, offset, width}, checked by
//                           static_assert to run contiguously from 0 to T::kSize;
//   - rec::decodeRecord<T>  which keeps the bytes in T::raw and reads every field;
//   - rec::encodeRecord<T>  which writes T::raw, then every field over it, so bytes
//                           no field covers (reserved areas) are written as read;
//   - rec::wrongFigure<T>   which says whether the record's figures can be reckoned
//                           with: a figure declared Sign::NotNegative (a price, a
//                           quantity, a sum) must be zero or more, and every figure the
//                           record reckons of its own (T::reckoned(): a line's quantity
//                           times its price, a batch's remainder times its price) must
//                           lie in the money range with its declared sign.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/records/codec.h"
#include "platform/base/error.h"

namespace rec {

// The sign a figure may take. One that may only be zero or more (a price, a quantity,
// an order's sum or payment) is damaged when it is negative: only outside damage stores
// such a figure. One that may take either sign (a card's saldo, a markup) is taken as
// it is.
enum class Sign : std::uint8_t { Either, NotNegative };

// Whether `v`, a figure that may take `sign`, is damaged by its sign. A floating-point
// figure that may only be zero or more is damaged when it is not a number too.
template <class M>
constexpr bool wrongSign(M v, Sign sign) {
  if (sign == Sign::Either) return false;
  if constexpr (std::is_same_v<M, Cy>) {
    return v.ticks < 0;
  } else if constexpr (std::is_floating_point_v<M>) {
    return !(v >= 0);
  } else if constexpr (std::is_arithmetic_v<M>) {
    return v < 0;
  } else {
    return false;  // a flag has no sign
  }
}

// A figure of a record found damaged: the field or reckoned figure named in its
// record's declaration, and whether it is damaged by its sign (negative where it may
// only be zero or more) or by its range (it leaves the money range).
struct WrongFigure {
  std::string_view name;
  bool negative = false;
};

// A rate of the conventional unit, wherever a record stores it (the rate history, a
// note, a journal entry, a card entry, a cash order, a batch, a sold-out batch): units
// of national currency for one unit, which money is divided by into units and units
// multiplied by into money. A rate is above zero and an amount short of the top of the money range: a negative one (or
// not a number) is damaged by its sign, one infinite, beyond the money range or at its
// top by its range. A rate of zero divides nothing: the rate history holds only rates
// set, so there it is damaged by its range; a record written while no rate was set (by a
// database's earliest code, or an opening before the first rate) holds 0 for none, which
// its readers take as no rate (ZeroRate::None).
enum class ZeroRate : std::uint8_t { Damaged, None };

struct FieldInfo {
  std::string_view name;  // empty for a reserved area
  std::size_t offset;
  std::size_t width;      // bytes, the whole array for an array field
  std::string_view kind;  // "u8", "i16", "i32", "f32", "f64", "cy", "b16", "text", "bytes",
                          // "" for a reserved area; of the elements for an array field
  Sign sign = Sign::Either;  // the sign a number field's figures may take
  // A figure written under a hold of its own (rec::ownHold): postings move it, reckoning it
  // anew from what it is then, so a window that showed it does not hold it to what it read.
  bool ownHold = false;
};

namespace detail {

// Scalar codecs by member type.
template <class M, class = void>
struct Scalar;
template <>
struct Scalar<std::uint8_t> {
  static constexpr std::string_view kKind = "u8";
  static constexpr std::size_t kWidth = 1;
  static std::uint8_t get(const std::uint8_t* p) { return p[0]; }
  static void put(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
};
template <>
struct Scalar<std::int16_t> {
  static constexpr std::string_view kKind = "i16";
  static constexpr std::size_t kWidth = 2;
  static std::int16_t get(const std::uint8_t* p) { return getI16(p); }
  static void put(std::uint8_t* p, std::int16_t v) { putI16(p, v); }
};
template <>
struct Scalar<std::int32_t> {
  static constexpr std::string_view kKind = "i32";
  static constexpr std::size_t kWidth = 4;
  static std::int32_t get(const std::uint8_t* p) { return getI32(p); }
  static void put(std::uint8_t* p, std::int32_t v) { putI32(p, v); }
};
template <>
struct Scalar<float> {
  static constexpr std::string_view kKind = "f32";
  static constexpr std::size_t kWidth = 4;
  static float get(const std::uint8_t* p) { return getF32(p); }
  static void put(std::uint8_t* p, float v) { putF32(p, v); }
};
template <>
struct Scalar<double> {
  static constexpr std::string_view kKind = "f64";
  static constexpr std::size_t kWidth = 8;
  static double get(const std::uint8_t* p) { return getF64(p); }
  static void put(std::uint8_t* p, double v) { putF64(p, v); }
};
template <>
struct Scalar<Cy> {
  static constexpr std::string_view kKind = "cy";
  static constexpr std::size_t kWidth = 8;
  static Cy get(const std::uint8_t* p) { return Cy::fromTicks(getI64(p)); }
  static void put(std::uint8_t* p, Cy v) { putI64(p, v.ticks); }
};
template <>
struct Scalar<Bool16> {
  static constexpr std::string_view kKind = "b16";
  static constexpr std::size_t kWidth = 2;
  static Bool16 get(const std::uint8_t* p) { return Bool16::fromRaw(getI16(p)); }
  static void put(std::uint8_t* p, Bool16 v) { putI16(p, v.v); }
};

// A number (integer, float, date, money or flag).
template <class T, class M>
struct NumField {
  std::string_view name;
  std::size_t offset;
  M T::*member;
  Sign sign = Sign::Either;
  bool ownHold = false;
  constexpr FieldInfo info() const { return {name, offset, Scalar<M>::kWidth, Scalar<M>::kKind, sign, ownHold}; }
  void get(T& r, const std::uint8_t* p) const { r.*member = Scalar<M>::get(p + offset); }
  void put(const T& r, std::uint8_t* p) const { Scalar<M>::put(p + offset, r.*member); }
  void blankIfEmpty(T&) const {}
  std::optional<WrongFigure> wrong(const T& r) const {
    if (wrongSign(r.*member, sign)) return WrongFigure{name, true};
    return std::nullopt;
  }
};


// A rate stored as money is out of range at the top of the money range; one stored as a
// floating value where it is no amount (Cy::holds: not a number, infinite or beyond the
// range; none rounds to the top of the range, whose neighbours as doubles lie 1 024 ticks
// apart).
template <class M>
bool rateOutOfRange(M v, ZeroRate zero) {
  if constexpr (std::is_same_v<M, Cy>) {
    if (v.ticks == std::numeric_limits<std::int64_t>::max()) return true;
    return v.ticks == 0 && zero == ZeroRate::Damaged;
  } else {
    if (v == 0) return zero == ZeroRate::Damaged;
    return !Cy::holds(static_cast<double>(v));
  }
}

// A rate: a number field held above zero (NumField with Sign::NotNegative), which adds
// only the range: a rate infinite, beyond the money range or at its top is damaged, and
// one of zero as `zero` says.
template <class T, class M>
struct RateField : NumField<T, M> {
  ZeroRate zero;
  std::optional<WrongFigure> wrong(const T& r) const {
    if (auto w = NumField<T, M>::wrong(r)) return w;
    if (rateOutOfRange(r.*(this->member), zero)) return WrongFigure{this->name, false};
    return std::nullopt;
  }
};

// An array of numbers, stored from element `first` to the last (element 0 of an
// array that the system indexes from 1 is held in memory but not stored).
template <class T, class M, std::size_t N>
struct ArrayField {
  std::string_view name;
  std::size_t offset;
  std::array<M, N> T::*member;
  std::size_t first;
  Sign sign = Sign::Either;
  bool ownHold = false;
  constexpr FieldInfo info() const {
    return {name, offset, (N - first) * Scalar<M>::kWidth, Scalar<M>::kKind, sign, ownHold};
  }
  std::optional<WrongFigure> wrong(const T& r) const {
    for (std::size_t i = first; i < N; ++i)
      if (wrongSign((r.*member)[i], sign)) return WrongFigure{name, true};
    return std::nullopt;
  }
  void get(T& r, const std::uint8_t* p) const {
    for (std::size_t i = first; i < N; ++i) (r.*member)[i] = Scalar<M>::get(p + offset + (i - first) * Scalar<M>::kWidth);
  }
  void put(const T& r, std::uint8_t* p) const {
    for (std::size_t i = first; i < N; ++i) Scalar<M>::put(p + offset + (i - first) * Scalar<M>::kWidth, (r.*member)[i]);
  }
  void blankIfEmpty(T&) const {}
};

// A text of fixed width.
template <class T>
struct TextField {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  std::string T::*member;
  constexpr FieldInfo info() const { return {name, offset, width, "text"}; }
  void get(T& r, const std::uint8_t* p) const { r.*member = getStr(p + offset, width); }
  void put(const T& r, std::uint8_t* p) const { putStr(p + offset, width, r.*member); }
  void blankIfEmpty(T& r) const {
    if ((r.*member).empty()) std::memset(r.raw.data() + offset, ' ', width);
  }
};

// An array of texts of one width each.
template <class T, std::size_t N>
struct TextArrayField {
  std::string_view name;
  std::size_t offset;
  std::size_t each;
  std::array<std::string, N> T::*member;
  constexpr FieldInfo info() const { return {name, offset, N * each, "text"}; }
  void get(T& r, const std::uint8_t* p) const {
    for (std::size_t i = 0; i < N; ++i) (r.*member)[i] = getStr(p + offset + i * each, each);
  }
  void put(const T& r, std::uint8_t* p) const {
    for (std::size_t i = 0; i < N; ++i) putStr(p + offset + i * each, each, (r.*member)[i]);
  }
  void blankIfEmpty(T& r) const {
    for (std::size_t i = 0; i < N; ++i)
      if ((r.*member)[i].empty()) std::memset(r.raw.data() + offset + i * each, ' ', each);
  }
};

// Bytes kept as stored (no code page conversion, no trimming).
template <class T>
struct BytesField {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  std::string T::*member;
  constexpr FieldInfo info() const { return {name, offset, width, "bytes"}; }
  void get(T& r, const std::uint8_t* p) const { r.*member = getBytes(p + offset, width); }
  void put(const T& r, std::uint8_t* p) const { putBytes(p + offset, width, r.*member); }
  // Byte strings keep their stored bytes: one of nothing but blanks and NULs is empty.
  void blankIfEmpty(T& r) const {
    if ((r.*member).find_first_not_of(std::string_view(" \0", 2)) != std::string::npos) return;
    (r.*member).clear();
    std::memset(r.raw.data() + offset, ' ', width);
  }
};

// Bytes that no field covers: they live in T::raw only.
struct Reserved {
  std::size_t offset;
  std::size_t width;
  constexpr FieldInfo info() const { return {{}, offset, width, {}}; }
  template <class T>
  void get(T&, const std::uint8_t*) const {}
  template <class T>
  void put(const T&, std::uint8_t*) const {}
  template <class T>
  void blankIfEmpty(T&) const {}
};

}  // namespace detail

// Field descriptors for T::layout(). A number field may declare its sign (Sign::Either
// when it does not).
template <class T, class M>
constexpr detail::NumField<T, M> num(std::string_view name, std::size_t offset, M T::*member,
                                     Sign sign = Sign::Either) {
  return {name, offset, member, sign};
}
// A rate of the conventional unit (detail::RateField): the one declaration of every
// stored rate. `zero` says what a rate of 0 is there.
template <class T, class M>
constexpr detail::RateField<T, M> rate(std::string_view name, std::size_t offset, M T::*member, ZeroRate zero) {
  return {{name, offset, member, Sign::NotNegative}, zero};
}
template <class T, class M, std::size_t N>
constexpr detail::ArrayField<T, M, N> arr(std::string_view name, std::size_t offset, std::array<M, N> T::*member,
                                          std::size_t first = 0, Sign sign = Sign::Either) {
  return {name, offset, member, first, sign};
}

// A figure a record reckons of its own, for T::reckoned(): `reckon` gives it from the
// record (throwing base::VbError 6 where it leaves the money range), `sign` is the sign
// it may take.
//
// `plainlySound`, when given, tells from the record's stored integers, where they settle
// it, that the figure is sound (within the money range, of its declared sign) without
// reckoning it, so that judging thousands of records reckons few: true only where
// `reckon` would give a figure of its sign; false leaves the judging to `reckon`.
template <class T>
struct Reckoned {
  std::string_view name;
  Cy (*reckon)(const T&);
  Sign sign = Sign::Either;
  bool (*plainlySound)(const T&) = nullptr;
};

namespace detail {

// Figure `f` of `r` when it cannot be reckoned with: beyond the money range, or of a sign
// its declaration does not allow.
template <class T>
std::optional<WrongFigure> wrongReckoned(const Reckoned<T>& f, const T& r) {
  if (f.plainlySound && f.plainlySound(r)) return std::nullopt;
  try {
    if (wrongSign(f.reckon(r), f.sign)) return WrongFigure{f.name, true};
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return WrongFigure{f.name, false};
  }
  return std::nullopt;
}

inline std::uint64_t magnitude(std::int64_t t) {
  return t < 0 ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t);
}

}  // namespace detail

// A line's sum: quantity times price, rounded half up to kopecks; base::VbError 6 where
// it leaves the money range.
inline Cy sumAtPrice(Cy kol, Cy zen) { return round2Checked(mulCy(kol, zen)); }
// A sale price's markup over a purchase price in percent, reckoned in double precision
// as the windows show it; 0 for a purchase price of 0 (no markup can be told);
// base::VbError 6 where it leaves the money range.
inline Cy markupPercent(Cy sale, Cy purchase) {
  if (purchase.ticks == 0) return Cy{};
  return Cy::fromDouble(sale.toDouble() / purchase.toDouble() * 100 - 100);
}
// Whether markupPercent(sale, purchase) plainly gives a figure, told from the two prices'
// ticks: a purchase price of 0 gives 0, and a sale price below 2^32 times the purchase
// price a markup below 5·10^11 percent, far inside the money range whatever the double
// rounding of the quotient. False: only reckoning it tells.
inline bool markupPercentPlainlyInRange(Cy sale, Cy purchase) {
  return purchase.ticks == 0 || (detail::magnitude(sale.ticks) >> 32) < detail::magnitude(purchase.ticks);
}
// Whether sumAtPrice(kol, zen) is plainly a sum of zero or more, told from the ticks: both
// are zero or more and their product stays within 64 bits, so that the sum lies far
// inside the money range. False: only reckoning it tells.
inline bool sumAtPricePlainlyNotNegative(Cy kol, Cy zen) {
  std::int64_t product = 0;
  return kol.ticks >= 0 && zen.ticks >= 0 && !__builtin_mul_overflow(kol.ticks, zen.ticks, &product);
}
// Whether sumAtPrice(kol, zen) plainly lies in the money range, of either sign: the
// product of the ticks stays within 64 bits.
inline bool sumAtPricePlainlyInRange(Cy kol, Cy zen) {
  std::int64_t product = 0;
  return !__builtin_mul_overflow(kol.ticks, zen.ticks, &product);
}
// Whether sumAtPrice(kol, a) - sumAtPrice(kol, b) plainly lies in the money range: both
// products of the ticks stay within 64 bits, so that each sum is below 10^15 ticks and
// their difference far inside the range.
inline bool sumsAtPricesPlainlyDifferInRange(Cy kol, Cy a, Cy b) {
  return sumAtPricePlainlyInRange(kol, a) && sumAtPricePlainlyInRange(kol, b);
}
template <class T>
constexpr detail::TextField<T> text(std::string_view name, std::size_t offset, std::size_t width,
                                    std::string T::*member) {
  return {name, offset, width, member};
}
template <class T, std::size_t N>
constexpr detail::TextArrayField<T, N> texts(std::string_view name, std::size_t offset, std::size_t each,
                                             std::array<std::string, N> T::*member) {
  return {name, offset, each, member};
}
template <class T>
constexpr detail::BytesField<T> bytes(std::string_view name, std::size_t offset, std::size_t width,
                                      std::string T::*member) {
  return {name, offset, width, member};
}
constexpr detail::Reserved reserved(std::size_t offset, std::size_t width) { return {offset, width}; }

// A number field (num, rate, arr) written under a hold of its own: postings move it (a
// batch's remainder and what was sold of it, a card's saldo, a goods item's purchase
// price), each reading it again under its hold and reckoning it anew from what it is
// then; or the one window that sets it does so holding it alone (the requisites'
// minimum markup). A window that showed the record leaves it out of what it holds to
// what it read (core::AsRead::held), unless the window itself writes it. Declared once,
// with the field, as its sign is:
//   ownHold(num("Ostatok", 58, &Partija::Ostatok, Sign::NotNegative))
template <class D>
constexpr D ownHold(D d) {
  d.ownHold = true;
  return d;
}

template <class T>
inline constexpr auto kLayout = T::layout();

// The field table of T: name, offset and width of every field, reserved areas
// included (with an empty name), in byte order.
template <class T>
constexpr auto fieldTable() {
  return std::apply([](const auto&... d) { return std::array<FieldInfo, sizeof...(d)>{d.info()...}; }, kLayout<T>);
}

// True when the fields of T run from byte 0 to T::kSize without gap or overlap.
template <class T>
constexpr bool layoutIsContiguous() {
  constexpr auto table = fieldTable<T>();
  std::size_t at = 0;
  for (const FieldInfo& f : table) {
    if (f.offset != at || f.width == 0) return false;
    at += f.width;
  }
  return at == T::kSize;
}

// The entry of the field table with this name (the first one when names repeat);
// a name that T does not have fails to compile where a constant is required.
template <class T>
constexpr FieldInfo fieldOf(std::string_view name) {
  for (const FieldInfo& f : fieldTable<T>())
    if (f.name == name) return f;
  throw "no such field";  // not a constant expression: reported at compile time
}

// The first figure of `r` that cannot be reckoned with: a field whose value has a sign
// its declaration does not allow, or else a figure of T::reckoned() that leaves the
// money range or has a sign its declaration does not allow. None when every figure
// can be reckoned with. Only base::VbError 6 is taken as a figure out of range.
template <class T>
std::optional<WrongFigure> wrongFigure(const T& r) {
  std::optional<WrongFigure> w;
  const auto look = [&](const auto& d) {
    if constexpr (requires { d.wrong(r); }) {
      if (!w) w = d.wrong(r);
    }
  };
  std::apply([&](const auto&... d) { (look(d), ...); }, kLayout<T>);
  if (w) return w;
  if constexpr (requires { T::reckoned(); }) {
    for (const Reckoned<T>& f : T::reckoned())
      if (auto wrong = detail::wrongReckoned(f, r)) return wrong;
  }
  return std::nullopt;
}

// Whether every figure of `r` that cannot be reckoned with could not be in `read` either
// (the record as it was read): a write of `r` over `read` damages no figure anew. A
// record put right one damaged figure at a time is written so while others stay as read.
template <class T>
bool damagedOnlyAsRead(const T& r, const T& read) {
  bool anew = false;
  const auto look = [&](const auto& d) {
    if constexpr (requires { d.wrong(r); }) {
      if (!anew && d.wrong(r) && !d.wrong(read)) anew = true;
    }
  };
  std::apply([&](const auto&... d) { (look(d), ...); }, kLayout<T>);
  if constexpr (requires { T::reckoned(); }) {
    for (const Reckoned<T>& f : T::reckoned())
      if (!anew && detail::wrongReckoned(f, r) && !detail::wrongReckoned(f, read)) anew = true;
  }
  return !anew;
}

template <class T>
T decodeRecord(const std::uint8_t* p) {
  T r;
  std::memcpy(r.raw.data(), p, T::kSize);
  std::apply([&](const auto&... d) { (d.get(r, p), ...); }, kLayout<T>);
  return r;
}

// The figures of the record stored at `p`: its number fields read, its texts and bytes
// left empty (and T::raw blank). What rec::wrongFigure looks at, for a reader that judges
// every record of a file and needs the texts of few (a list of thousands of cards).
template <class T>
T decodeFigures(const std::uint8_t* p) {
  T r;
  const auto get = [&](const auto& d) {
    if constexpr (requires { d.wrong(r); }) d.get(r, p);
  };
  std::apply([&](const auto&... d) { (get(d), ...); }, kLayout<T>);
  return r;
}

template <class T>
void encodeRecord(const T& r, std::uint8_t* p) {
  std::memcpy(p, r.raw.data(), T::kSize);
  std::apply([&](const auto&... d) { (d.put(r, p), ...); }, kLayout<T>);
}

// Makes every empty text (and byte string) of `r` stored as blanks: the stored bytes of
// such a field become blanks, so the record writes a blank-padded field where it would
// otherwise keep NUL bytes (a record made in memory, or read from a field never filled).
// Writers call it on a record whose texts were typed by the user, since an empty text
// typed is stored as blanks, never as NUL bytes.
template <class T>
void blankEmptyTexts(T& r) {
  std::apply([&](const auto&... d) { (d.blankIfEmpty(r), ...); }, kLayout<T>);
}

}  // namespace rec

// Declares the record contract of fs::RecordFile for a type whose layout() is defined,
// with the check every write of it makes before any byte is written (damagedFigure:
// rec::wrongFigure, the one check of its readers). (The elaborated "struct T" keeps the
// type reachable in a record that has a field of its own name, as Kurs.Kurs.)
#define VANTOREL_RECORD_CODEC(T)                                                                   \
  static struct T decode(const std::uint8_t* p) { return ::rec::decodeRecord<struct T>(p); } \
  void encode(std::uint8_t* p) const { ::rec::encodeRecord<struct T>(*this, p); }            \
  std::optional<::rec::WrongFigure> damagedFigure() const { return ::rec::wrongFigure<struct T>(*this); } \
  bool damagedOnlyAsRead() const { return ::rec::damagedOnlyAsRead<struct T>(*this, decode(raw.data())); }
