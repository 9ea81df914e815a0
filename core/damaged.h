#pragma once
// Records whose figures cannot be reckoned: a sum or difference of their amounts leaves
// the money range, or a figure that may only be zero or more is negative (only outside
// damage stores such amounts). A window that meets one lists the rest, leaves that one
// out of its sums and names it; totals without it say they are incomplete.
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/notice.h"
#include "core/records/receipt06.h"
#include "platform/base/error.h"
#include "platform/fs/record_file.h"

namespace core {

// The sign a figure may take, declared with its record's fields (core/records).
using rec::Sign;
using rec::wrongSign;

// How a damaged record is damaged: a figure leaves the money range (alone or reckoned
// with the record's others), or a figure that may only be zero or more is negative.
enum class Damage : std::uint8_t { Range, Negative };

// How `r` is damaged, by its figures' declarations (rec::wrongFigure); none when every
// figure can be reckoned with. The one check of a record read from a file, wherever it
// is read: a list leaves a record that fails it out of its totals and names it, a
// posting, a printout or a view refuses it naming it.
template <class T>
std::optional<Damage> damageOf(const T& r) {
  const std::optional<rec::WrongFigure> w = rec::wrongFigure(r);
  if (!w) return std::nullopt;
  return w->negative ? Damage::Negative : Damage::Range;
}
template <class T>
bool reckons(const T& r) {
  return !rec::wrongFigure(r);
}

// The free quantity of a batch: its remainder less its reservations. None when the
// difference leaves the money range: the batch is damaged.
std::optional<rec::Cy> freeQuantity(const rec::Partija& p);

// The name a damaged batch is told by: "партия 17".
std::string batchName(std::int64_t kod);
// The name a damaged record is told by when its file names it by its number (a card, a
// note's line): "запись № 3".
std::string recordName(std::int64_t nom);
// The name a note of a month's note headers is told by: "накладная № 12 от 03.01.2024"
// (without its date when the stored date is no date).
std::string noteName(const rec::NaklSha& h);

// Whether a window can reckon every figure of a batch it would take a line from: its
// free quantity, the sums of its whole remainder at its sale and purchase prices and
// their difference, its markup over the purchase price, and its sale price in
// conventional units at `rate`. A batch that fails is damaged: listed nowhere, named.
bool batchReckons(const rec::Partija& p, double rate);

// The damaged records a window met in one reading of a file, by the names the user
// reads them by ("партия 17", "накладная № 5"), each once, in the order met.
class DamagedRecords {
 public:
  // Forgets the records of the last reading (what was told stays remembered).
  void clear() {
    names_.clear();
    damages_.clear();
  }
  // Notes the record `name`, damaged as `damage` says.
  void note(const std::string& name, Damage damage = Damage::Range);
  // Notes the record `name` when `r` is damaged (damageOf); true when it is not.
  template <class T>
  bool noteUnlessReckons(const std::string& name, const T& r) {
    const std::optional<Damage> d = damageOf(r);
    if (d) note(name, *d);
    return !d;
  }
  bool empty() const { return names_.empty(); }
  bool has(const std::string& name) const;
  const std::vector<std::string>& names() const { return names_; }

  // What the window did without the records, said of one and of several.
  struct Effect {
    std::string_view one, many;
  };
  // The text naming the records of `file` (empty: of no one file) and what the window
  // did without them: "Не удается вычислить числа записи файла <file>: партия 17 — они
  // выходят за допустимые пределы, запись повреждена. <effect>"; for records with a
  // negative figure that may only be zero or more, "… — в ней отрицательное число там,
  // где его не может быть, запись повреждена. <effect>".
  std::string text(const std::string& file, const Effect& effect) const;
  // The warning to show for this reading, under `title`, naming the records of `file`
  // noted now that this object has not told before; none when there is no such record.
  // Each damaged record is thus named once in the life of the object, whatever readings
  // follow (a list filled again for another filter names none twice): a window that
  // holds the object for one opening names each record once per opening.
  std::optional<Notice> news(const std::string& file, const Effect& effect, const std::string& title);

 private:
  std::vector<std::string> names_;
  std::vector<Damage> damages_;  // of names_, one each
  std::set<std::pair<std::string, std::string>> told_;  // (file, name) of every record told
};

// Whether batch `p` is sold out: a sound batch with nothing left (a remainder of zero).
// No list of the stock shows it. A negative remainder is no sold-out batch but a damaged
// one (its remainder may only be zero or more): it is named wherever it is read.
bool soldOut(const rec::Partija& p);

// Whether a list of batches to take lines from lists batch `p`, record `kod` of the stock
// file, one that passed the list's own choice (its warehouse, its supplier): not when it is
// sold out (soldOut), nor when it is damaged (batchReckons at `rate`, or reserved beyond
// its remainder: a free quantity below zero), which is noted in `damaged` by its name
// (batchName) to be told, whatever its remainder and the list's filters of goods.
bool listsBatch(const rec::Partija& p, std::int64_t kod, double rate, DamagedRecords& damaged);

// Throws DamagedRecord(file, name) when one of `figures`, each of which may only be zero
// or more, is negative: the record cannot be reckoned with.
void requireNotNegative(const std::string& file, const std::string& name, std::initializer_list<rec::Cy> figures);

// Column sums over records, leaving out the damaged ones: a record without amounts (none:
// they could not be had, its declarations call it damaged or its figures cannot be
// reckoned) and one with a negative amount in a column whose figures may only be zero or
// more (signs[k] Sign::NotNegative). Those alone: a record sound as read is never called
// damaged, however large its figures. `leftOut` holds the indices of the records left
// out, in ascending order. When the sum of a column over the sound records leaves the
// money range, beyond[k] says so and sum[k] is 0: that total cannot be shown, and is
// shown as kTotalBeyondRange (shownTotal), with every sound record still listed.
template <std::size_t K>
struct RangedSums {
  std::array<rec::Cy, K> sum{};
  std::vector<std::size_t> leftOut;
  std::array<bool, K> beyond{};
  // The sum of column k; none when it would leave the money range.
  std::optional<rec::Cy> total(std::size_t k) const {
    return beyond[k] ? std::nullopt : std::optional<rec::Cy>(sum[k]);
  }
  // Whether some column's sum would leave the money range.
  bool anyBeyond() const {
    for (const bool b : beyond)
      if (b) return true;
    return false;
  }
};

// What a total shows in place of its figure when the sum of the sound records it adds up
// would leave the money range: no record is damaged, the total cannot be shown.
inline constexpr std::string_view kTotalBeyondRange = "Итог не показан: он вышел бы за допустимые пределы.";

// The words of a reading or a posting refused because a sum of its sound records would
// leave the money range: "Итоги не вычислены: они вышли бы за допустимые пределы."
// and `effect` after it. No record is called damaged.
std::string totalsBeyondText(std::string_view effect = {});

// The text of a total: format(sum) or, when it would leave the money range, kTotalBeyondRange.
template <class Format>
std::string shownTotal(const std::optional<rec::Cy>& total, Format&& format) {
  return total ? std::string(format(*total)) : std::string(kTotalBeyondRange);
}

// The column sums of sumLeavingOut made in one pass, record by record, as a list reads
// them: no table of every record's amounts is held. Each record is told once, in the
// order of its index (add, leaveOut); sums() gives what sumLeavingOut gives over the same
// records in the same order, left out and beyond alike.
template <std::size_t K>
class SumsLeavingOut {
 public:
  // Columns whose figures may take either sign.
  SumsLeavingOut() { signs_.fill(Sign::Either); }
  // Columns whose figures may take signs[k] (Sign::NotNegative: a negative one is damaged).
  explicit SumsLeavingOut(const std::array<Sign, K>& signs) : signs_(signs) {}

  // The next record, of amounts `a`: summed, or left out when one of them has a sign its
  // column does not allow. True when it was summed.
  bool add(const std::array<rec::Cy, K>& a) {
    for (std::size_t k = 0; k < K; ++k)
      if (wrongSign(a[k], signs_[k])) {
        leaveOut();
        return false;
      }
    for (std::size_t k = 0; k < K; ++k) whole_[k] += a[k].ticks;
    ++count_;
    return true;
  }
  // The next record: none, its amounts could not be had, is left out.
  bool add(const std::optional<std::array<rec::Cy, K>>& a) {
    if (a) return add(*a);
    leaveOut();
    return false;
  }
  // The next record, damaged: left out.
  void leaveOut() { leftOut_.push_back(count_++); }

  // The records told so far.
  std::size_t count() const { return count_; }
  // The sums of the records told so far.
  RangedSums<K> sums() const {
    RangedSums<K> r;
    r.leftOut = leftOut_;
    for (std::size_t k = 0; k < K; ++k) {
      r.beyond[k] = whole_[k] > std::numeric_limits<std::int64_t>::max() || whole_[k] < std::numeric_limits<std::int64_t>::min();
      if (!r.beyond[k]) r.sum[k] = rec::Cy::fromTicks(static_cast<std::int64_t>(whole_[k]));
    }
    return r;
  }

 private:
  std::array<Sign, K> signs_;
  // Exact: 2^64 records of the largest amount stay within 128 bits.
  std::array<__int128, K> whole_{};
  std::size_t count_ = 0;
  std::vector<std::size_t> leftOut_;
};

template <std::size_t K>
RangedSums<K> sumLeavingOut(const std::vector<std::optional<std::array<rec::Cy, K>>>& amounts,
                            const std::type_identity_t<std::array<Sign, K>>& signs) {
  SumsLeavingOut<K> s(signs);
  for (const std::optional<std::array<rec::Cy, K>>& a : amounts) s.add(a);
  return s.sums();
}
// The same over columns whose figures may take either sign.
template <std::size_t K>
RangedSums<K> sumLeavingOut(const std::vector<std::optional<std::array<rec::Cy, K>>>& amounts) {
  std::array<Sign, K> either;
  either.fill(Sign::Either);
  return sumLeavingOut(amounts, either);
}

// The total of one column of amounts leaving out the damaged records (sumLeavingOut);
// the names of those left out, nameOf(index), are noted in `damaged`. The amounts may
// take either sign. None when the total would leave the money range (kTotalBeyondRange).
std::optional<rec::Cy> totalLeavingOut(const std::vector<rec::Cy>& amounts, const std::function<std::string(std::size_t)>& nameOf,
                        DamagedRecords& damaged);
// The same for amounts that may take `sign`: with Sign::NotNegative a negative one is
// damaged, left out and noted.
std::optional<rec::Cy> totalLeavingOut(const std::vector<rec::Cy>& amounts, Sign sign,
                        const std::function<std::string(std::size_t)>& nameOf, DamagedRecords& damaged);

// What a list says of the damaged records it left out of its total: they stay listed,
// their own amounts shown.
inline constexpr DamagedRecords::Effect kLeftOutOfTotal{"Она показана в списке, но не вошла в итог: итог неполный.",
                                                        "Они показаны в списке, но не вошли в итог: итог неполный."};

// What a list window says of the damaged records it left out.
inline constexpr DamagedRecords::Effect kLeftOutOfList{"Она не показана в списке, остальные показаны.",
                                                      "Они не показаны в списке, остальные показаны."};

// The reason of an error as the user reads it: a workstation error's own words (a write
// refused as damaging its record by that record's words alone), an index
// out of range as the workstation's error 9.
std::string reasonOf(const std::exception& e);
// The warning of a window that could not be opened: "Окно не открыто.", the reason on a
// line of its own.
Notice notOpened(const std::string& reason, const std::string& title = "Внимание!");

// The text naming one damaged record `name` of `file`, as DamagedRecords::text says it.
std::string damagedText(const std::string& file, const std::string& name, std::string_view effect = {},
                        Damage damage = Damage::Range);

// The text naming a document that cannot be reckoned with: its header `headName` of
// `headFile` when `head` says it is damaged, then its damaged `lines` of `lineFile`, each
// with `effect` after the last name; none when the header and every line are sound.
std::optional<std::string> damagedDocumentText(const std::string& headFile, const std::string& headName,
                                               std::optional<Damage> head, const std::string& lineFile,
                                               const DamagedRecords& lines, std::string_view effect);

// The text naming the records of `file` that sumLeavingOut left out, each by
// nameOf(index), with `effect` after it; none when every record could be reckoned.
template <std::size_t K>
std::optional<std::string> leftOutText(const RangedSums<K>& sums, const std::function<std::string(std::size_t)>& nameOf,
                                       const std::string& file, std::string_view effect) {
  if (sums.leftOut.empty()) return std::nullopt;
  DamagedRecords d;
  for (const std::size_t i : sums.leftOut) d.note(nameOf(i));
  return d.text(file, {effect, effect});
}

// A sum of a stored record's figures that left the money range, told with the record's
// name: base::VbError 6 whose text is "Переполнение: " and damagedText(file, name).
class DamagedRecord : public base::VbError {
 public:
  DamagedRecord(const std::string& file, const std::string& name, Damage damage = Damage::Range);
  // damagedText(file, name): the record named, without the overflow's word.
  const std::string& text() const { return text_; }

 protected:
  explicit DamagedRecord(std::string text);

 private:
  std::string text_;
};

// The words of a change that would take a figure of record `name` of `file`, sound as
// read, out of the money range: "С этой операцией числа записи файла <file>: <name>
// вышли бы за допустимые пределы." With the figure's name: "… число «сальдо» записи
// файла <file>: <name> вышло бы за допустимые пределы." (negative where it may only be
// zero or more: "было бы отрицательным там, где его не может быть"; without the figure's
// name: "… одно из чисел записи … было бы отрицательным …"). Nothing calls the record
// damaged: it is what the user typed or did that is refused.
std::string outOfRangeText(const std::string& file, const std::string& name, std::string_view figure = {},
                           bool negative = false);

// The opening of the refusal of a figure the user typed, with which figures of sound
// records would leave the money range: "Значение <value> не внесено в <where>", the value
// as a text box shows it (no grouping, no trailing zero decimals, the workstation's
// decimal separator). The caller goes on with what the value would do and what was not
// done; nothing is called damaged.
std::string notEnteredText(rec::Cy value, std::string_view where);

// A posting's change that would take a sound record out of the money range (the record as
// read reckons, the change does not): refused as DamagedRecord is, wherever that is
// caught, but told in outOfRangeText's words.
class WouldLeaveRange : public DamagedRecord {
 public:
  WouldLeaveRange(const std::string& file, const std::string& name);
};

// The words of a write refused by the write check (fs::DamagedWrite): of a record sound
// as read, what the write would have done to it in the words of every refusal of what the
// user did (outOfRangeText): the record as the user knows it ("клиент «Волков» (запись №
// 1)", "партия 17", "итоги месяца (запись № 1)", else "запись № 3") and the figure by its
// name ("сальдо", "остаток счета 50 на конец месяца"; a figure the user knows by no name
// of its own is told as the record's numbers); of a record damaged already as read, the
// record named as damaged (damagedText), as any reader names it.
std::string writeRefusalText(const fs::DamagedWrite& e);

// A sum a posting adds up of the figures of sound records (what its lines revalue, sell or
// return, what it carries to a card or a turnover row) that would leave the money range:
// no record is damaged, the posting is refused in the total words (totalsBeyondText),
// naming none of them, wherever it is caught as DamagedRecord (the posting frame tells it
// with " Операция не проведена.").
class SumBeyondRange : public DamagedRecord {
 public:
  SumBeyondRange();
};

// Runs `reckon`; a result outside the money range (base::VbError 6) is thrown on as what
// `beyond` throws. A record named already inside (DamagedRecord) and a write refused
// (fs::DamagedWrite) pass as they are: the innermost record is the one to name.
template <class F, class Beyond>
decltype(auto) reckonOrThrow(F&& reckon, Beyond&& beyond) {
  try {
    return reckon();
  } catch (const DamagedRecord&) {
    throw;
  } catch (const fs::DamagedWrite&) {
    throw;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    beyond();
    throw;  // `beyond` always throws
  }
}

// The one rule of a posting's sums: `sum` += `term`, or SumBeyondRange when the sum would
// leave the money range (nothing of it is kept then).
void addToSum(rec::Cy& sum, rec::Cy term);

// Runs `reckon`, which reckons a posting's sum of the figures of sound records; a result
// outside the money range (base::VbError 6) is thrown on as SumBeyondRange. A record
// named inside (a line's own figure, reckonWith) passes as it is.
template <class F>
decltype(auto) reckonSum(F&& reckon) {
  return reckonOrThrow(std::forward<F>(reckon), [] { throw SumBeyondRange(); });
}

// Throws DamagedRecord(file, name) naming how `r` is damaged when it cannot be reckoned
// with (damageOf): a posting's pre-flight, a printout and a view call it on every record
// they read before they take a figure of it.
template <class T>
void requireReckons(const std::string& file, const std::string& name, const T& r) {
  if (const std::optional<Damage> d = damageOf(r)) throw DamagedRecord(file, name, *d);
}

// Runs `reckon`, which reckons with the figures of record `name` of `file`; a result
// outside the money range (base::VbError 6) is thrown on as DamagedRecord naming that
// record. A record named already inside passes as it is: the innermost record is the one
// whose figure left the range. A posting whose pre-flight or writes reckon this way is
// refused or undone by the posting frame with the record named.
template <class F>
decltype(auto) reckonWith(const std::string& file, const std::string& name, F&& reckon) {
  return reckonOrThrow(std::forward<F>(reckon), [&] { throw DamagedRecord(file, name); });
}

// What a window says of the damaged batches it left out of the goods' stock.
inline constexpr DamagedRecords::Effect kLeftOutOfStock{"Она не вошла в остатки товаров, остальные партии учтены.",
                                                       "Они не вошли в остатки товаров, остальные партии учтены."};

// Runs `reckon`, which changes `asRead`, record `name` of `file` as it was read, by what a
// posting adds to it: a record damaged as read is named as damaged (DamagedRecord), and a
// result outside the money range of a record sound as read refuses the change
// (WouldLeaveRange): the record stays sound, the figures brought to it are refused.
template <class T, class F>
decltype(auto) reckonWith(const std::string& file, const std::string& name, const T& asRead, F&& reckon) {
  requireReckons(file, name, asRead);
  return reckonOrThrow(std::forward<F>(reckon), [&] { throw WouldLeaveRange(file, name); });
}

// Runs `reckon`; a result outside the money range (base::VbError 6) notes `name` as
// damaged in `d` and gives false. Other errors pass through.
template <class F>
bool reckonOrNote(DamagedRecords& d, const std::string& name, F&& reckon) {
  try {
    reckon();
    return true;
  } catch (const fs::DamagedWrite&) {
    throw;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    d.note(name);
    return false;
  }
}

}  // namespace core
