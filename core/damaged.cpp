/*
 * Judges stored records whose amounts cannot be reckoned with and words what the user is told
 * about them. Names and kinds of damage gather in DamagedRecords, whose text builds the sentence
 * that damagedText, damagedDocumentText, news and the DamagedRecord exception all use. A refused
 * write takes another path: its file path gives a kind of file, the kind gives the record's name
 * and the figure's label, and outOfRangeText joins them. Two wordings are kept apart throughout: a
 * record damaged as stored is called damaged, while a change or a sum that would overflow is
 * refused without blaming a record.
 */
#include "core/damaged.h"

#include <algorithm>
#include <stdexcept>

#include "core/beyond_range.h"
#include "core/files.h"
#include "core/kasorder.h"
#include "core/markup.h"
#include "core/order_files.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/money_overflow.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/turnover.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace core {

std::optional<rec::Cy> freeQuantity(const rec::Partija& p) {
  try {
    // The subtraction reports an overflow by throwing error 6. Only that number becomes "none";
    // other errors go on to the caller.
    return p.Ostatok - p.Rezerv;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

std::optional<rec::Cy> totalLeavingOut(const std::vector<rec::Cy>& amounts, Sign sign,
                        const std::function<std::string(std::size_t)>& nameOf, DamagedRecords& damaged) {
  // A one-column sum. The total builds up in 128 bits and is judged only at the end, so a running
  // sum that passes the money limit and comes back still gives its total: the largest amount, plus
  // 5, minus 5 is shown.
  SumsLeavingOut<1> s({sign});
  for (std::size_t i = 0; i < amounts.size(); ++i)
    if (!s.add(std::array<rec::Cy, 1>{amounts[i]})) damaged.note(nameOf(i));
  return s.sums().total(0);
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
  // Stops at the first negative figure. The exception names the record and not the figure, so the
  // order of the figures does not matter.
  for (const rec::Cy v : figures)
    if (wrongSign(v, Sign::NotNegative)) throw DamagedRecord(file, name, Damage::Negative);
}

std::string reasonOf(const std::exception& e) {
  // The narrower types are asked first: the VbError test further down would answer with what() for
  // whatever derives from it. A DamagedRecord has no branch of its own and is told by that test.
  // An exception of no known kind ends as error 51.
  if (const auto* w = dynamic_cast<const fs::DamagedWrite*>(&e)) return writeRefusalText(*w);
  // A sum of sound records beyond the money range, wherever it escaped: the total words.
  if (dynamic_cast<const rec::MoneyOverflow*>(&e)) return totalsBeyondText();
  if (dynamic_cast<const base::VbError*>(&e)) return e.what();
  if (dynamic_cast<const std::out_of_range*>(&e)) return base::errorText(9);
  return base::errorText(51);
}

bool reckonedWithinRange(const std::function<void()>& step, const std::string& title) {
  try {
    // Nothing is rolled back here: what the step changed before it threw stays changed, and the
    // caller learns of it only by false. Only MoneyOverflow is caught; a DamagedRecord,
    // SumBeyondRange included, passes through.
    step();
    return true;
  } catch (const rec::MoneyOverflow&) {
    show(Notice{totalsBeyondText(), ui::Icon::Warning, title});
    return false;
  }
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
      // The whole suffix is built before it is appended, so when formatDate throws, the name stays
      // "накладная № 12" with no dangling " от ". A date outside the bounds above ends the same
      // way.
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
  return rec::Cy::holds(static_cast<double>(p.ZenOtpWal) * rate);
}

bool soldOut(const rec::Partija& p) { return p.Ostatok.ticks <= 0 && reckons(p); }

namespace {

// Whether the batch holds more reserved than it has left: its free quantity is below
// zero, which it may never be (a reservation takes only what is free).
bool reservedBeyondRemainder(const rec::Partija& p) {
  // A difference that overflows gives false here, as it is damage of another kind. Remainder 5
  // with 7 reserved gives -2 and true; 5 with 5 reserved gives 0 and false.
  const std::optional<rec::Cy> free = freeQuantity(p);
  return free && free->ticks < 0;
}

}  // namespace

bool listsBatch(const rec::Partija& p, std::int64_t kod, double rate, DamagedRecords& damaged) {
  // The batch's figures judged once (a list judges thousands of batches).
  const bool sound = batchReckons(p, rate);
  // Must come before the sold-out test. A batch with remainder 0 and 3 reserved has -3 free:
  // tested the other way round it would be dropped silently as sold out instead of being named.
  if (sound && reservedBeyondRemainder(p)) {
    damaged.note(batchName(kod), Damage::Negative);
    return false;
  }
  // soldOut(p), its figures judged already when the batch is sound.
  if (p.Ostatok.ticks <= 0 && (sound || reckons(p))) return false;
  if (sound) return true;
  // damageOf sees only the record's own figures. When these are in order and just the price at the
  // day's rate is too large, it gives none, and the batch is noted as out of range.
  damaged.note(batchName(kod), damageOf(p).value_or(Damage::Range));
  return false;
}

std::string damagedText(const std::string& file, const std::string& name, std::string_view effect, Damage damage) {
  DamagedRecords d;
  d.note(name, damage);
  // Just one record is noted, so text takes effect.one; the second value only fills the pair.
  return d.text(file, {effect, effect});
}

std::optional<std::string> damagedDocumentText(const std::string& headFile, const std::string& headName,
                                               std::optional<Damage> head, const std::string& lineFile,
                                               const DamagedRecords& lines, std::string_view effect) {
  if (!head && lines.empty()) return std::nullopt;
  std::string text;
  // The effect is said once, at the end of the whole text: the header's sentence carries it only
  // when no damaged lines follow.
  if (head) text = damagedText(headFile, headName, lines.empty() ? effect : "", *head);
  if (!lines.empty()) {
    if (!text.empty()) text += "\r";
    text += lines.text(lineFile, {effect, effect});
  }
  return text;
}

DamagedRecord::DamagedRecord(const std::string& file, const std::string& name, Damage damage)
    : base::VbError(6, damagedText(file, name, {}, damage)), text_(damagedText(file, name, {}, damage)) {}

// Moving is fine here because a base is initialised before the members: VbError has had the text
// by then.
DamagedRecord::DamagedRecord(std::string text) : base::VbError(6, text), text_(std::move(text)) {}

std::string outOfRangeText(const std::string& file, const std::string& name, std::string_view figure, bool negative) {
  // The shared middle of all four sentences. For file F, "партия 17", figure "остаток" and
  // negative set, the result is "С этой операцией число «остаток» записи файла F: партия 17 было
  // бы отрицательным там, где его не может быть."
  const std::string record = "записи" + (file.empty() ? std::string() : " файла " + file) + ": " + name;
  if (figure.empty())
    return negative ? "С этой операцией одно из чисел " + record + " было бы отрицательным там, где его не может быть."
                    : "С этой операцией числа " + record + " вышли бы за допустимые пределы.";
  return "С этой операцией число «" + std::string(figure) + "» " + record +
         (negative ? " было бы отрицательным там, где его не может быть." : " вышло бы за допустимые пределы.");
}

std::string notEnteredText(rec::Cy value, std::string_view where) {
  static const rec::MoneyFormat kPlain("");
  return "Значение " + kPlain(value) + " не внесено в " + std::string(where);
}

WouldLeaveRange::WouldLeaveRange(const std::string& file, const std::string& name)
    : DamagedRecord(outOfRangeText(file, name)) {}

SumBeyondRange::SumBeyondRange() : DamagedRecord(totalsBeyondText()) {}

void addToSum(rec::Cy& sum, rec::Cy term) {
  // The addition finishes inside the lambda before the assignment starts, so a throw leaves the
  // old value in the sum.
  sum = reckonSum([&] { return sum + term; });
}

namespace {

// The files whose records the user knows by a name of their own.
enum class Kept : std::uint8_t {
  // Records of such a file are told by number alone and their figures get no label.
  Other,
  Client,
  Supplier,
  Goods,
  Category,
  Group,
  Batch,
  Turnover,
  OrderHead,
  OrderLine,
  CashOrder,
  NoteHead
};

// The name of file `path` (after its last separator), in lower case.
std::string fileNameOf(std::string_view path) {
  // Either separator counts, whichever comes last: "C:\Base/Klient2.24" gives "klient2.24". A path
  // without one is taken whole.
  const std::size_t at = path.find_last_of("\\/");
  std::string n(at == std::string_view::npos ? path : path.substr(at + 1));
  // Only Latin letters are lowered; other bytes stay as they are, so names differing in the case
  // of other letters do not match.
  for (char& c : n)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return n;
}

// Which file `path` is, by its name as core/files.h names it: a year file by its stem
// ("Klient2." and the year's two digits).
Kept keptIn(const std::string& path) {
  const std::string name = fileNameOf(path);
  // The file function called with an empty year gives the part common to the files of all years,
  // so a prefix match is enough. Files without a year are compared whole further down.
  const auto stem = [&](const std::string& of) { return name.starts_with(fileNameOf(of)); };
  if (stem(klientFile(""))) return Kept::Client;
  if (stem(postFile(""))) return Kept::Supplier;
  if (stem(towarFile(""))) return Kept::Goods;
  if (stem(katFile(""))) return Kept::Category;
  if (stem(grupFile(""))) return Kept::Group;
  if (name == fileNameOf(skladFile())) return Kept::Batch;
  if (name == fileNameOf(dwigFile())) return Kept::Turnover;
  const auto any = [&](std::initializer_list<std::string> of) {
    for (const std::string& o : of)
      if (name == fileNameOf(o)) return true;
    return false;
  };
  // The temporary files count as the same kind as the lasting ones, so their records are decoded
  // and named alike.
  if (any({zakazKliFile(), zakazPosFile(), zakazKliTmpFile(), zakazPosTmpFile()})) return Kept::OrderHead;
  if (any({zakKliSodFile(), zakPosSodFile(), zakKliSodTmpFile(), zakPosSodTmpFile()})) return Kept::OrderLine;
  if (name == fileNameOf(ordFile())) return Kept::CashOrder;
  if (any({prix3File(), rasx3File()})) return Kept::NoteHead;
  return Kept::Other;
}

// The record a write was refused for, as the other refusals name it.
std::string keptName(Kept kept, const fs::DamagedWrite& e) {
  const std::vector<std::uint8_t>& b = e.bytes();
  // decode gets a bare pointer without a length, so this comparison is what keeps it from reading
  // past the bytes. A write of any other size is named by its record number at the end.
  const auto has = [&](std::size_t size) { return b.size() == size; };
  switch (kept) {
    case Kept::Client:
      if (has(rec::Kontragent::kSize)) return clientCardName(rec::Kontragent::decode(b.data()), e.record());
      break;
    case Kept::Supplier:
      if (has(rec::Kontragent::kSize)) return supplierCardName(rec::Kontragent::decode(b.data()), e.record());
      break;
    case Kept::Goods:
      if (has(rec::Towar::kSize)) return goodsCardName(rec::Towar::decode(b.data()), e.record());
      break;
    case Kept::Category:
      if (has(rec::TowKat::kSize)) return categoryCardName(rec::TowKat::decode(b.data()), e.record());
      break;
    case Kept::Group:
      if (has(rec::TowGrup::kSize)) return groupCardName(rec::TowGrup::decode(b.data()), e.record());
      break;
    // Batches and turnover rows are named from the record number, so their bytes are not looked
    // at.
    case Kept::Batch: return batchName(e.record());
    case Kept::Turnover: return dwigRowName(e.record());
    // An order, its line, a cash order and a note's header by the numbers the user knows
    // them by, the record's own number after them.
    case Kept::OrderHead:
      if (has(rec::ZakSha::kSize))
        return orderName(rec::ZakSha::decode(b.data()).Nom) + " (" + recordName(e.record()) + ")";
      break;
    case Kept::OrderLine:
      if (has(rec::ZakSod::kSize))
        return "строка заказа № " + std::to_string(rec::ZakSod::decode(b.data()).NomZak) + " (" +
               recordName(e.record()) + ")";
      break;
    case Kept::CashOrder:
      if (has(rec::KasOrder::kSize))
        return kasOrderName(rec::KasOrder::decode(b.data()).Nom) + " (" + recordName(e.record()) + ")";
      break;
    case Kept::NoteHead:
      if (has(rec::NaklSha::kSize)) return noteName(rec::NaklSha::decode(b.data())) + " (" + recordName(e.record()) + ")";
      break;
    case Kept::Other: break;
  }
  return recordName(e.record());
}

// The accounts of the turnover row by the figure names of its balances ("SalKon50").
std::string accountOf(std::string_view figure, std::string_view prefix) {
  // The figure must begin with the prefix, as the caller checks: "SalKon50" less "SalKon" leaves
  // "50".
  return std::string(figure.substr(prefix.size()));
}

// A figure by its name as the user knows it; empty for one the user knows by no name of
// its own (told as the record's numbers).
std::string figureLabel(Kept kept, const fs::DamagedWrite& e) {
  const std::string_view f = e.figure();
  struct Label {
    std::string_view figure, label;
  };
  // A balance and its negation share one label, since the user knows them as one figure.
  static constexpr Label kCard[] = {
      {"Saldo", "сальдо"}, {"-Saldo", "сальдо"}, {"SumProd", "сумма к выплате за проданный товар"}};
  static constexpr Label kBatch[] = {
      {"Ostatok", "остаток"},
      {"Rezerv", "отложено"},
      {"KolPrix", "количество принятого"},
      {"ZenPrix", "цена прихода"},
      {"ZenOtp", "цена отпуска"},
      {"SumOtp", "сумма продаж"},
      {"Ostatok - Rezerv", "свободный остаток"},
      {"Ostatok * ZenOtp", "сумма остатка в ценах отпуска"},
      {"Ostatok * ZenPrix", "сумма остатка в ценах прихода"},
      {"Ostatok * (ZenOtp - ZenPrix)", "наценка на остаток"},
      {"ZenOtp / ZenPrix", "процент наценки"},
  };
  static constexpr Label kTurnover[] = {
      {"ItogNachDt", "итог начального сальдо по дебету"}, {"ItogNachKt", "итог начального сальдо по кредиту"},
      {"ItogDt", "итог оборота по дебету"},               {"ItogKt", "итог оборота по кредиту"},
      {"ItogKonDt", "итог конечного сальдо по дебету"},   {"ItogKonKt", "итог конечного сальдо по кредиту"},
  };
  const auto find = [&](const auto& table) -> std::string {
    for (const Label& l : table)
      if (l.figure == f) return std::string(l.label);
    // An empty label is no error: outOfRangeText then speaks of the record's numbers in general.
    return {};
  };
  switch (kept) {
    case Kept::Client:
    case Kept::Supplier: return find(kCard);
    case Kept::Batch: return find(kBatch);
    case Kept::Turnover: {
      // Record 1 of the turnover file holds the month's totals, the others are days. So "SalKon50"
      // reads "остаток счета 50 на конец месяца" in record 1 and "остаток счета 50 на конец дня"
      // in record 4.
      const std::string_view when = e.record() == 1 ? " на конец месяца" : " на конец дня";
      if (f.starts_with("SalKon")) return "остаток счета " + accountOf(f, "SalKon") + std::string(when);
      if (f == "Perenos80") return "остаток счета 80, переносимый на следующий месяц";
      return find(kTurnover);
    }
    case Kept::Goods:
    case Kept::Category:
    case Kept::Group:
    case Kept::OrderHead:
    case Kept::OrderLine:
    case Kept::CashOrder:
    case Kept::NoteHead:
    case Kept::Other: break;
  }
  return {};
}

}  // namespace

std::string writeRefusalText(const fs::DamagedWrite& e) {
  // What the record was before the write decides the wording. If it was sound, the change is
  // refused and the figure named; if it was already damaged, the record itself is named as
  // damaged, by its number only.
  switch (e.asRead()) {
    case fs::DamagedWrite::AsRead::Sound: {
      const Kept kept = keptIn(e.path());
      return outOfRangeText(e.path(), keptName(kept, e), figureLabel(kept, e), e.negative());
    }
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
  // all_of is true over nothing, so text needs at least one noted record; damagedDocumentText and
  // news ask empty() first.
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
