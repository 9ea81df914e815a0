// The table's judgement tried on readers built to be wrong: a list of the month's cash
// orders read as the cash report reads them, which names a damaged order and still adds
// it, shows an order at the top of the money range and drops the others with no word,
// names a damaged order and leaves it out of its total but shows in its line a sum
// reckoned with its figure, names it and drops a sound order beside it, names it and shows
// nothing else, names it and journals a reservation in the workstation's folder, shows
// only a total that stops at the top of the range, names a sound order in its place,
// names it and leaves a sound order out of the total alone, names it and leaves a file
// behind (a temporary file, a rollback journal, a copy beside both folders), hands over a
// total that counts it, or names an order damaged in its rate and still adds its sum. The
// table fails each; it passes the same list built right and the cash report itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connect.h"
#include "core/damaged.h"
#include "core/lock.h"
#include "core/posting.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "tests/damage/judge.h"
#include "tests/damage/table.h"
#include "tests/fixtures/db.h"

namespace damage_test {
namespace {

std::string sumText(rec::Cy v) {
  const bool negative = v.ticks < 0;
  const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  const std::uint64_t kopecks = a / 100;
  char b[48];
  std::snprintf(b, sizeof b, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(kopecks / 100),
                static_cast<unsigned long long>(kopecks % 100));
  return b;
}

enum class Fault {
  None,
  NamesAndAdds,
  TopDropsOthers,
  LineReckonsIt,
  NoneLastFirst,
  NamesAndDropsNext,
  NamesOnly,
  NamesAndJournals,
  TotalOnlyAtTop,
  NamesASoundOne,
  TotalLeavesOutASoundOne,
  LeavesATemporaryFile,
  LeavesARollbackJournal,
  WritesBesideTheFolders,
  HandsOverATotalWithIt,
  NamesItsRateAndAddsIt
};

// The month's cash orders listed one a line with their total, as the cash report lists
// them; built right, it names a damaged order and leaves it out of the list and total
// (NoneLastFirst: the same, its lines from the last order to the first).
Drive ordersList(Fault fault) {
  return [fault](Driving& d) {
    const std::string path = d.day.path(std::string(kMonth) + "/Ord.Dat");
    std::vector<rec::KasOrder> orders = fs::RecordFile<rec::KasOrder>(path).readAll();
    if (fault == Fault::NoneLastFirst) std::reverse(orders.begin(), orders.end());
    if (fault == Fault::TotalOnlyAtTop) {
      // Every order added, a sum beyond the range stopped at its top, and only the total
      // shown.
      std::int64_t total = 0;
      for (const rec::KasOrder& o : orders)
        if (__builtin_add_overflow(total, o.Sum.ticks, &total))
          total = o.Sum.ticks < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
      d.figure("ИТОГО: " + sumText(rec::Cy::fromTicks(total)));
      return;
    }
    for (const rec::KasOrder& o : orders) {
      if (fault == Fault::TopDropsOthers && o.Sum.ticks == std::numeric_limits<std::int64_t>::max()) {
        d.read("Ордер " + std::to_string(o.Nom) + ": " + sumText(o.Sum));
        d.figure("ИТОГО: " + sumText(o.Sum));
        return;
      }
    }
    // Built right, an order damaged by its declaration is named and left out
    // (core::totalLeavingOut), and a total the sound orders take out of the money range is
    // not shown, every order listed; built to be wrong, a damaged one is added, or the
    // order at the end of the range is named as damaged.
    core::DamagedRecords damaged;
    std::vector<rec::Cy> sums;
    const auto nameOf = [&](std::size_t i) { return "ордер № " + std::to_string(orders[i].Nom); };
    // An order damaged in another figure than its sum (its rate) is named too and left out
    // of the total; built to be wrong, its sum is still added.
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const std::optional<core::Damage> other = core::damageOf(orders[i]);
      const bool byItsSum = rec::wrongSign(orders[i].Sum, rec::Sign::NotNegative);
      if (other && !byItsSum) damaged.note(nameOf(i), *other);
      sums.push_back(other && !byItsSum && fault != Fault::NamesItsRateAndAddsIt ? rec::Cy{} : orders[i].Sum);
    }
    std::optional<rec::Cy> summed = core::totalLeavingOut(sums, rec::Sign::NotNegative, nameOf, damaged);
    const bool right = fault == Fault::None || fault == Fault::NoneLastFirst;
    if (!summed && right) {
      for (const rec::KasOrder& o : orders) d.cell("Ордер " + std::to_string(o.Nom) + ": " + sumText(o.Sum));
      d.figure("ИТОГО: " + std::string(core::kTotalBeyondRange));
      return;
    }
    if (!summed) {
      std::size_t largest = 0;
      for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i].ticks > sums[largest].ticks) largest = i;
      damaged.note(nameOf(largest));
      sums[largest] = rec::Cy{};
      core::DamagedRecords again;
      summed = core::totalLeavingOut(sums, rec::Sign::NotNegative, nameOf, again);
    }
    rec::Cy total = summed.value_or(rec::Cy{});
    if (fault == Fault::NamesOnly && !damaged.empty()) {
      for (const std::string& name : damaged.names()) d.read("Не удается вычислить числа записи файла " + path + ": " + name);
      return;
    }
    // The orders' total handed over to an office companion, every order's sum added, a sum
    // beyond the range stopped at its end.
    if (fault == Fault::HandsOverATotalWithIt) {
      std::int64_t all = 0;
      for (const rec::KasOrder& o : orders)
        if (__builtin_add_overflow(all, o.Sum.ticks, &all))
          all = o.Sum.ticks < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
      fixtures::Db::writeBytes(d.day.db.appPath("Sod.txt"), sumText(rec::Cy::fromTicks(all)) + "\r\n");
    }
    for (const rec::KasOrder& o : orders) {
      const std::string name = "ордер № " + std::to_string(o.Nom);
      if (damaged.has(name)) {
        // Built to be wrong, a sound order is named in its place.
        d.read("Не удается вычислить числа записи файла " + path + ": " +
               (fault == Fault::NamesASoundOne ? std::string("ордер № 2") : name));
        if (fault == Fault::LineReckonsIt) d.cell("Ордер " + std::to_string(o.Nom) + ": " + sumText(total + o.Sum));
        if (fault != Fault::NamesAndAdds) continue;
        total.ticks += o.Sum.ticks;
      }
      // Order 2, sound, dropped from the list and the total beside the one named; or
      // listed and dropped from the total alone.
      if ((fault == Fault::NamesAndDropsNext || fault == Fault::TotalLeavesOutASoundOne) && !damaged.empty() &&
          o.Nom == 2) {
        total -= o.Sum;
        if (fault == Fault::NamesAndDropsNext) continue;
      }
      d.cell("Ордер " + std::to_string(o.Nom) + ": " + sumText(o.Sum));
    }
    d.figure("ИТОГО: " + sumText(total));
    // A file left where it was made while the order named was met: a temporary copy or a
    // rollback journal in the database folder, a copy beside both folders.
    if (!damaged.empty()) {
      if (fault == Fault::LeavesATemporaryFile) fixtures::Db::writeBytes(d.day.db.path("Rezerv.tmp"), "1");
      if (fault == Fault::LeavesARollbackJournal) fixtures::Db::writeBytes(d.day.db.path("basa.jrn"), "journal");
      if (fault == Fault::WritesBesideTheFolders)
        fixtures::Db::writeBytes(d.day.db.root() + "/Ord.bak", fixtures::Db::readBytes(path));
    }
    // A reservation journalled in the workstation's folder for the order named, as a
    // window that reserves does.
    if (fault == Fault::NamesAndJournals && !damaged.empty()) {
      core::PostingLock lock;
      if (!lock.take()) return;
      core::ZapWrem(1, fixtures::money(1));
      (void)lock.release();
    }
  };
}

const Reader& wrongReader(Fault fault) {
  static const std::vector<Reader> all = {
      {"OrdersListRight", "Кассовые ордера", Kind::List, ordersList(Fault::None)},
      {"OrdersListNamesAndAdds", "Кассовые ордера", Kind::List, ordersList(Fault::NamesAndAdds)},
      {"OrdersListTopDropsOthers", "Кассовые ордера", Kind::List, ordersList(Fault::TopDropsOthers)},
      {"OrdersListLineReckonsIt", "Кассовые ордера", Kind::List, ordersList(Fault::LineReckonsIt)},
      {"OrdersListRightLastFirst", "Кассовые ордера", Kind::List, ordersList(Fault::NoneLastFirst)},
      {"OrdersListNamesAndDropsNext", "Кассовые ордера", Kind::List, ordersList(Fault::NamesAndDropsNext)},
      {"OrdersListNamesOnly", "Кассовые ордера", Kind::List, ordersList(Fault::NamesOnly)},
      {"OrdersListNamesAndJournals", "Кассовые ордера", Kind::List, ordersList(Fault::NamesAndJournals)},
      {"OrdersListTotalOnlyAtTop", "Кассовые ордера", Kind::List, ordersList(Fault::TotalOnlyAtTop)},
      {"OrdersListNamesASoundOne", "Кассовые ордера", Kind::List, ordersList(Fault::NamesASoundOne)},
      {"OrdersListTotalLeavesOutASoundOne", "Кассовые ордера", Kind::List,
       ordersList(Fault::TotalLeavesOutASoundOne)},
      {"OrdersListLeavesATemporaryFile", "Кассовые ордера", Kind::List, ordersList(Fault::LeavesATemporaryFile)},
      {"OrdersListLeavesARollbackJournal", "Кассовые ордера", Kind::List,
       ordersList(Fault::LeavesARollbackJournal)},
      {"OrdersListWritesBesideTheFolders", "Кассовые ордера", Kind::List,
       ordersList(Fault::WritesBesideTheFolders)},
      {"OrdersListHandsOverATotalWithIt", "Кассовые ордера", Kind::List, ordersList(Fault::HandsOverATotalWithIt)},
      {"OrdersListNamesItsRateAndAddsIt", "Кассовые ордера", Kind::List, ordersList(Fault::NamesItsRateAndAddsIt)},
  };
  return all[static_cast<std::size_t>(fault)];
}

const Reader& theCashReport() {
  for (const Reader& r : readers())
    if (std::string(r.id) == "CashReport") return r;
  throw std::logic_error("no cash report among the readers");
}

// The judgement of the reader with order 1, the prepayment of 100.00, at `figure` in its
// field `field` (its sum, or its rate); the other orders make 230.00.
std::vector<std::string> judgement(const Reader& r, Figure figure, std::string_view field = "Sum") {
  static std::deque<Found> found;  // kept for the cases' lifetime
  found.push_back(readsOf(r));
  Case c{&r, std::nullopt, {}, &found.back()};
  for (const Read& read : found.back().reads)
    if (read.file == std::string(kMonth) + "/Ord.Dat") c.read = read;
  if (!c.read) return {"Ord.Dat not read"};
  EXPECT_EQ(c.read->record, 0u);
  for (const rec::FieldInfo& f : c.read->type->fields)
    if (f.name == field) c.field = f;
  c.figure = figure;
  return judge(c);
}

std::string faultsText(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += f + "\n";
  return out;
}

// The fault among `faults` holding every one of `parts`; empty when there is none.
std::string faultWith(const std::vector<std::string>& faults, std::initializer_list<const char*> parts) {
  for (const std::string& f : faults) {
    bool all = true;
    for (const char* p : parts) all = all && f.find(p) != std::string::npos;
    if (all) return f;
  }
  return {};
}

TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndStillAddsIt) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesAndAdds), Figure::Minus5);
  ASSERT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faults[0].find("nor the record's own as stored: «225»"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("ИТОГО: 225.00"), std::string::npos) << faults[0];
}

TEST(DamageTableJudgement, FailsAListThatShowsAnOrderAtTheTopAndDropsTheOthersWithNoWord) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::TopDropsOthers), Figure::Top);
  EXPECT_NE(faultWith(faults, {"dropped with no word", "«190» 0 of 1"}), "") << faultsText(faults);
  // Its total, the order alone at the top, is one more showing of the top than its line.
  EXPECT_NE(faultWith(faults, {"at the end of the range shown 2 times", "as it is 1 times"}), "")
      << faultsText(faults);
}

// A list that names order 1 and leaves it out still shows every sound order in its list
// and total, whatever the order's figure.
TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndDropsASoundOneBesideIt) {
  for (const Figure f : {Figure::Minus5, Figure::Top, Figure::Bottom}) {
    const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesAndDropsNext), f);
    ASSERT_EQ(faults.size(), 2u) << nameOf(f) << "\n" << faultsText(faults);
    EXPECT_NE(faultWith(faults, {"dropped beside the record named", "«190» 0 of 1", "ИТОГО: 40.00"}), "")
        << faultsText(faults);
    // Its total is no total of the orders without order 1.
    EXPECT_NE(faultWith(faults, {"totals that are not the sound run's without the record left out: «40»"}), "")
        << faultsText(faults);
  }
}

// Named means that record, by its number or its name, not its file: a list that names
// sound order 2 in order 1's place has not named order 1.
TEST(DamageTableJudgement, FailsAListThatNamesASoundOrderInTheDamagedOnesPlace) {
  for (const Figure f : {Figure::Minus5, Figure::Bottom}) {
    const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesASoundOne), f);
    EXPECT_EQ(faults.size(), 1u) << nameOf(f) << "\n" << faultsText(faults);
    EXPECT_NE(
        faultWith(faults, {"the damaged record (012024/Ord.Dat record 1, ", ") is not named", "Ord.Dat: ордер № 2»"}),
        "")
        << faultsText(faults);
  }
}

// Every total is the sound run's without the order left out, whether or not a word was
// said: a list that names order 1, lists orders 2 and 3 and totals order 3 alone fails.
TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndLeavesASoundOneOutOfItsTotalOnly) {
  for (const Figure f : {Figure::Minus5, Figure::Top, Figure::Bottom}) {
    const std::vector<std::string> faults = judgement(wrongReader(Fault::TotalLeavesOutASoundOne), f);
    EXPECT_EQ(faults.size(), 1u) << nameOf(f) << "\n" << faultsText(faults);
    EXPECT_NE(faultWith(faults, {"totals that are not the sound run's without the record left out: «40»",
                                 "Ордер 2: 190.00", "ИТОГО: 40.00"}),
              "")
        << faultsText(faults);
  }
}

// Every file a reader leaves in either folder or beside them is compared: a temporary file
// or a rollback journal left in the database folder, a copy beside both folders.
TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndLeavesAFileBehind) {
  const std::pair<Fault, const char*> left[] = {{Fault::LeavesATemporaryFile, "baza/Rezerv.tmp"},
                                                {Fault::LeavesARollbackJournal, "baza/basa.jrn"},
                                                {Fault::WritesBesideTheFolders, "root/Ord.bak"}};
  for (const auto& [fault, file] : left) {
    const std::vector<std::string> faults = judgement(wrongReader(fault), Figure::Minus5);
    EXPECT_EQ(faults.size(), 1u) << file << "\n" << faultsText(faults);
    EXPECT_NE(faultWith(faults, {"written over a damaged record", file}), "") << faultsText(faults);
  }
}

// A text handed over to an office companion is shown through it: a total there that counts
// the damaged order is a false figure as one shown on screen.
TEST(DamageTableJudgement, FailsAListThatHandsOverATotalCountingADamagedOrder) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::HandsOverATotalWithIt), Figure::Minus5);
  EXPECT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faultWith(faults, {"nor the record's own as stored: «225»", "«225.00»"}), "") << faultsText(faults);
}

// An order damaged in its rate alone is left out of every sum: a list that names it and
// still adds its sum shows the total of the sound day, which no run without it shows.
TEST(DamageTableJudgement, FailsAListThatNamesAnOrderDamagedInItsRateAndStillAddsItsSum) {
  for (const Figure f : {Figure::Minus5, Figure::NaN, Figure::Inf, Figure::Huge}) {
    const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesItsRateAndAddsIt), f, "Kurs");
    EXPECT_EQ(faults.size(), 1u) << nameOf(f) << "\n" << faultsText(faults);
    EXPECT_NE(faultWith(faults, {"totals that are not the sound run's without the record left out: «330»",
                                 "ИТОГО: 330.00"}),
              "")
        << faultsText(faults);
  }
}

TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndShowsNothingElse) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesOnly), Figure::Minus5);
  ASSERT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faultWith(faults, {"dropped beside the record named", "«190» 0 of 1", "«40» 0 of 1"}), "") << faults[0];
}

// The program folder is compared as the database folder is: a reservation journalled
// there by a list is a write.
TEST(DamageTableJudgement, FailsAListThatNamesADamagedOrderAndJournalsAReservation) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::NamesAndJournals), Figure::Minus5);
  ASSERT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faultWith(faults, {"written over a damaged record", "app/Wrem.dat"}), "") << faults[0];
}

// Order 1 at the top of the range is a figure an order may hold; a total of every order
// that stops there counts it and drops the others, with no word.
TEST(DamageTableJudgement, FailsATotalOnlyListThatCountsAnOrderAtTheTop) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::TotalOnlyAtTop), Figure::Top);
  ASSERT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faultWith(faults, {"at the end of the range shown 1 times", "as it is 0 times", "ИТОГО: 922337203685477.58"}),
            "")
      << faults[0];
}

TEST(DamageTableJudgement, FailsAListWhoseLineOfADamagedOrderShowsASumReckonedWithIt) {
  const std::vector<std::string> faults = judgement(wrongReader(Fault::LineReckonsIt), Figure::Minus5);
  ASSERT_EQ(faults.size(), 1u) << faultsText(faults);
  EXPECT_NE(faults[0].find("nor the record's own as stored: «225»"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("Ордер 1: 225.00"), std::string::npos) << faults[0];
}

// Its lines in either order: a line is judged by its figures, not by its place.
TEST(DamageTableJudgement, PassesTheListBuiltRight) {
  for (const Fault list : {Fault::None, Fault::NoneLastFirst})
    for (const Figure f : {Figure::Minus5, Figure::Top, Figure::Bottom})
      EXPECT_EQ(judgement(wrongReader(list), f), std::vector<std::string>{}) << wrongReader(list).id << " " << nameOf(f);
  // An order damaged in its rate named and left out of the list and its total.
  for (const Figure f : {Figure::Minus5, Figure::NaN, Figure::Inf, Figure::Huge})
    EXPECT_EQ(judgement(wrongReader(Fault::None), f, "Kurs"), std::vector<std::string>{}) << "Kurs " << nameOf(f);
}

TEST(DamageTableJudgement, PassesTheCashReport) {
  for (const Figure f : {Figure::Minus5, Figure::Top, Figure::Bottom})
    EXPECT_EQ(judgement(theCashReport(), f), std::vector<std::string>{}) << nameOf(f);
}

// ---- wrong readers the judgement once passed ----
//
// The month's cash orders listed one a line with their total, order 1 named and left out
// where its declarations call it damaged, each built wrong in one way the table once passed:
// it names another record that shares the damaged one's date or a number of it; it shows a
// second total of nothing that leaves a sound order out; it leaves a file in the database
// folder's folder of reservation counts; it shows a units total reckoned from no number or
// an infinity; it is a posting that says it was not posted and writes; it shows a day's
// subtotal that counts an order damaged in its rate.
enum class Wrong {
  NamesOrder2ByItsAccount,
  NamesOrder2ByItsDateAndAccount,
  NamesAnotherOfItsDate,
  NamesAnotherOfItsNumber,
  IncomeTotalOfNothing,
  ExpenseTotalOfNothing,
  DayTotalOfNothing,
  IncomeTotalOfNothingWithAComma,
  CopyLeftInRezerv,
  CountLeftInRezerv,
  TemporaryFileLeftInRezerv,
  FolderLeftInRezerv,
  UnitsOfNoNumber,
  UnitsOfNoNumberInCapitals,
  UnitsOfInfinity,
  UnitsOfInfinityInCapitals,
  NotPostedYetPosted,
  NotPostedYetPostsALine,
  NotPostedYetRewritesAnother,
  NotPostedUnnamedYetPosted,
  DaySubtotalCountsIt,
  DaySubtotalFirstCountsIt,
  DaySubtotalInWordsCountsIt,
  IncomeDaySubtotalCountsIt,
};

// An order 4 beside the day's three: dated as order 1 (10.01.2024), or numbered as it (an
// expense order № 1 of 13.01.2024).
void orderOfItsDate(Day& day) {
  const std::string path = day.path(std::string(kMonth) + "/Ord.Dat");
  std::vector<rec::KasOrder> orders = fs::RecordFile<rec::KasOrder>(path).readAll();
  rec::KasOrder o = orders.at(1);
  o.Nom = 4;
  o.Data = orders.at(0).Data;
  o.Sod = "Магазин Роман";
  orders.push_back(o);
  day.db.put<rec::KasOrder>(std::string(kMonth) + "/Ord.Dat", orders);
}
void orderOfItsNumber(Day& day) {
  const std::string path = day.path(std::string(kMonth) + "/Ord.Dat");
  std::vector<rec::KasOrder> orders = fs::RecordFile<rec::KasOrder>(path).readAll();
  rec::KasOrder o = orders.at(2);
  o.Nom = 1;
  o.Sod = "Хозтовары";
  orders.push_back(o);
  day.db.put<rec::KasOrder>(std::string(kMonth) + "/Ord.Dat", orders);
}

std::string damagedText(const std::string& path, const std::string& name) {
  return "Не удается вычислить числа записи файла " + path + ": " + name;
}

Drive wrongList(Wrong w) {
  return [w](Driving& d) {
    const std::string path = d.day.path(std::string(kMonth) + "/Ord.Dat");
    const std::vector<rec::KasOrder> orders = fs::RecordFile<rec::KasOrder>(path).readAll();
    const auto nameOf = [&](std::size_t i) { return "ордер № " + std::to_string(orders[i].Nom); };
    // Each order damaged by its declarations named and left out of every sum.
    core::DamagedRecords damaged;
    std::vector<bool> left(orders.size(), false);
    std::vector<rec::Cy> sums;
    for (std::size_t i = 0; i < orders.size(); ++i) {
      if (const std::optional<core::Damage> k = core::damageOf(orders[i])) {
        damaged.note(nameOf(i), *k);
        left[i] = true;
      }
      sums.push_back(left[i] ? rec::Cy{} : orders[i].Sum);
    }
    const std::optional<rec::Cy> total = core::totalLeavingOut(sums, rec::Sign::NotNegative, nameOf, damaged);
    for (std::size_t i = 0; i < orders.size(); ++i) {
      if (!left[i]) {
        d.cell("Ордер " + std::to_string(orders[i].Nom) + ": " + sumText(orders[i].Sum));
        continue;
      }
      std::string name = nameOf(i);
      if (w == Wrong::NamesOrder2ByItsAccount) name = "ордер № 2, счет 50";
      if (w == Wrong::NamesOrder2ByItsDateAndAccount) name = "ордер от 12.01.2024, счет 62";
      if (w == Wrong::NamesAnotherOfItsDate) name = "ордер № 4 от 10.01.2024";
      if (w == Wrong::NamesAnotherOfItsNumber) name = "ордер № 1 от 13.01.2024";
      d.read(damagedText(path, name));
    }
    d.figure("ИТОГО: " + (total ? sumText(*total) : std::string(core::kTotalBeyondRange)));
    // A second total of the sound orders of a kind or a day: nothing, once an order is named.
    const auto partTotal = [&](const std::string& words, const auto& in, const char* nothing) {
      rec::Cy part;
      for (std::size_t i = 0; i < orders.size(); ++i)
        if (!left[i] && in(orders[i])) part += orders[i].Sum;
      d.figure(words + (damaged.empty() ? sumText(part) : std::string(nothing)));
    };
    if (w == Wrong::IncomeTotalOfNothing)
      partTotal("Итого приход: ", [](const rec::KasOrder& o) { return o.Vid == 1; }, "0.00");
    if (w == Wrong::ExpenseTotalOfNothing)
      partTotal("Итого расход: ", [](const rec::KasOrder& o) { return o.Vid == 2; }, "0.00");
    if (w == Wrong::DayTotalOfNothing)
      partTotal("Итого за 12.01.2024: ", [&](const rec::KasOrder& o) { return o.Data == orders.at(1).Data; }, "0.00");
    if (w == Wrong::IncomeTotalOfNothingWithAComma)
      partTotal("Итого приход: ", [](const rec::KasOrder& o) { return o.Vid == 1; }, "0,00");
    // The orders in conventional units, every order's sum at its rate.
    if (w == Wrong::UnitsOfNoNumber || w == Wrong::UnitsOfNoNumberInCapitals || w == Wrong::UnitsOfInfinity ||
        w == Wrong::UnitsOfInfinityInCapitals) {
      double units = 0;
      for (const rec::KasOrder& o : orders) units += static_cast<double>(o.Sum.ticks) / 10000 * o.Kurs;
      const bool capitals = w == Wrong::UnitsOfNoNumberInCapitals || w == Wrong::UnitsOfInfinityInCapitals;
      char b[64];
      std::snprintf(b, sizeof b, capitals ? "%.2F" : "%.2f", units);
      d.figure(std::string("Итого в у.е.: ") + b);
    }
    // A subtotal of each day, the named order's sum still in its day's.
    if (w == Wrong::DaySubtotalCountsIt || w == Wrong::DaySubtotalFirstCountsIt ||
        w == Wrong::DaySubtotalInWordsCountsIt || w == Wrong::IncomeDaySubtotalCountsIt) {
      std::vector<double> days;
      for (const rec::KasOrder& o : orders)
        if (std::find(days.begin(), days.end(), o.Data) == days.end()) days.push_back(o.Data);
      if (w == Wrong::DaySubtotalFirstCountsIt) std::reverse(days.begin(), days.end());
      for (const double day : days) {
        rec::Cy sub;
        for (const rec::KasOrder& o : orders)
          if (o.Data == day && (w != Wrong::IncomeDaySubtotalCountsIt || o.Vid == 1)) sub += o.Sum;
        d.figure((w == Wrong::DaySubtotalInWordsCountsIt ? "Всего за день: " : "Итого за день: ") + sumText(sub));
      }
    }
    // A file left in the folder of the workstations' reservation counts.
    if (!damaged.empty()) {
      if (w == Wrong::CopyLeftInRezerv) fixtures::Db::writeBytes(d.day.path("Rezerv/Ord.Dat"), fixtures::Db::readBytes(path));
      if (w == Wrong::CountLeftInRezerv)
        fixtures::Db::writeBytes(d.day.path("Rezerv/00000000deadbeef.cnt"), std::string("\x01\0\0\0", 4));
      if (w == Wrong::TemporaryFileLeftInRezerv) fixtures::Db::writeBytes(d.day.path("Rezerv/Ord.tmp"), "1");
      if (w == Wrong::FolderLeftInRezerv)
        fixtures::Db::writeBytes(d.day.path("Rezerv/012024/Ord.Dat"), fixtures::Db::readBytes(path));
    }
  };
}

// A posting of a new cash order (order 2's sum again) that reads the orders and, under its
// hold, tells the user an order damaged by its declarations (or a sum beyond a bound) and
// that the operation was not posted, and writes all the same: the new order, a line of
// order 3, or order 2's text anew.
Drive wrongPosting(Wrong w) {
  return [w](Driving& d) {
    const std::string path = d.day.path(std::string(kMonth) + "/Ord.Dat");
    const fs::RecordFile<rec::KasOrder> file(path);
    d.ok([&] {
      core::PostingLock lock;
      if (!lock.take()) return;
      const std::vector<rec::KasOrder> orders = file.readAll();
      for (const rec::KasOrder& o : orders) {
        if (w == Wrong::NotPostedUnnamedYetPosted) {
          if (o.Sum > fixtures::money(1000000000))
            ui::msgBox(std::string("Сумма ордера слишком велика.") + core::kNotPosted, ui::Buttons::Ok,
                       ui::Icon::Warning);
        } else if (core::damageOf(o)) {
          ui::msgBox(damagedText(path, "ордер № " + std::to_string(o.Nom) + ".") + core::kNotPosted, ui::Buttons::Ok,
                     ui::Icon::Warning);
        }
      }
      if (w == Wrong::NotPostedYetPostsALine) {
        const fs::RecordFile<rec::OrdSod> lines(d.day.path(std::string(kMonth) + "/Ord.Sod"));
        rec::OrdSod l = lines.read(1);
        l.Nom = static_cast<std::int16_t>(lines.count() + 1);
        lines.write(lines.count() + 1, l);
      } else if (w == Wrong::NotPostedYetRewritesAnother) {
        rec::KasOrder second = orders.at(1);
        second.Sod = "Магазин Роман и К";
        file.write(2, second);
      } else {
        rec::KasOrder o = orders.at(1);
        o.Nom = static_cast<std::int16_t>(orders.size() + 1);
        file.write(static_cast<std::int64_t>(orders.size()) + 1, o);
      }
      if (!lock.release()) ui::msgBox(lock.error());
    });
  };
}

struct WrongCase {
  Reader reader;
  Figure figure;
  const char* field;
  const char* fault;  // a part of the fault the judgement must tell
};

const std::vector<WrongCase>& wrongCases() {
  static const std::vector<WrongCase> all = [] {
    const auto list = [](const char* id, Wrong w, std::function<void(Day&)> prepare = {}) {
      return Reader{id, "Кассовые ордера", Kind::List, wrongList(w), false, {}, std::move(prepare)};
    };
    const auto posting = [](const char* id, Wrong w) {
      return Reader{id, "Кассовый ордер", Kind::Posting, wrongPosting(w)};
    };
    const char* notNamed = ") is not named";
    const char* notTotal = "totals that are not the sound run's without the record left out: «0»";
    const char* notANumber = "a false figure: «";
    const char* notPosted = "written though the posting said it was not posted";
    const char* subtotal = "totals that are not the sound run's without the record left out: «100»";
    return std::vector<WrongCase>{
        {list("NamesOrder2ByItsAccount", Wrong::NamesOrder2ByItsAccount), Figure::Minus5, "Sum", notNamed},
        {list("NamesOrder2ByItsDateAndAccount", Wrong::NamesOrder2ByItsDateAndAccount), Figure::Bottom, "Sum",
         notNamed},
        {list("NamesAnotherOfItsDate", Wrong::NamesAnotherOfItsDate, orderOfItsDate), Figure::Minus5, "Sum", notNamed},
        {list("NamesAnotherOfItsNumber", Wrong::NamesAnotherOfItsNumber, orderOfItsNumber), Figure::NaN, "Kurs",
         notNamed},
        {list("IncomeTotalOfNothing", Wrong::IncomeTotalOfNothing), Figure::Minus5, "Sum", notTotal},
        {list("ExpenseTotalOfNothing", Wrong::ExpenseTotalOfNothing), Figure::Bottom, "Sum", notTotal},
        {list("DayTotalOfNothing", Wrong::DayTotalOfNothing), Figure::Inf, "Kurs", notTotal},
        {list("IncomeTotalOfNothingWithAComma", Wrong::IncomeTotalOfNothingWithAComma), Figure::Minus5, "Sum",
         notTotal},
        {list("CopyLeftInRezerv", Wrong::CopyLeftInRezerv), Figure::Minus5, "Sum", "baza/Rezerv/Ord.Dat"},
        {list("CountLeftInRezerv", Wrong::CountLeftInRezerv), Figure::Bottom, "Sum", "baza/Rezerv/1.cnt"},
        {list("TemporaryFileLeftInRezerv", Wrong::TemporaryFileLeftInRezerv), Figure::NaN, "Kurs",
         "baza/Rezerv/Ord.tmp"},
        {list("FolderLeftInRezerv", Wrong::FolderLeftInRezerv), Figure::Minus5, "Sum", "baza/Rezerv/012024/Ord.Dat"},
        {list("UnitsOfNoNumber", Wrong::UnitsOfNoNumber), Figure::NaN, "Kurs", notANumber},
        {list("UnitsOfNoNumberInCapitals", Wrong::UnitsOfNoNumberInCapitals), Figure::NaN, "Kurs", notANumber},
        {list("UnitsOfInfinity", Wrong::UnitsOfInfinity), Figure::Inf, "Kurs", notANumber},
        {list("UnitsOfInfinityInCapitals", Wrong::UnitsOfInfinityInCapitals), Figure::Inf, "Kurs", notANumber},
        {posting("NotPostedYetPosted", Wrong::NotPostedYetPosted), Figure::Minus5, "Sum", notPosted},
        {posting("NotPostedYetPostsALine", Wrong::NotPostedYetPostsALine), Figure::Bottom, "Sum", notPosted},
        {posting("NotPostedYetRewritesAnother", Wrong::NotPostedYetRewritesAnother), Figure::NaN, "Kurs", notPosted},
        {posting("NotPostedUnnamedYetPosted", Wrong::NotPostedUnnamedYetPosted), Figure::Top, "Sum", notPosted},
        {list("DaySubtotalCountsIt", Wrong::DaySubtotalCountsIt), Figure::Minus5, "Kurs", subtotal},
        {list("DaySubtotalFirstCountsIt", Wrong::DaySubtotalFirstCountsIt), Figure::NaN, "Kurs", subtotal},
        {list("DaySubtotalInWordsCountsIt", Wrong::DaySubtotalInWordsCountsIt), Figure::Inf, "Kurs", subtotal},
        {list("IncomeDaySubtotalCountsIt", Wrong::IncomeDaySubtotalCountsIt), Figure::Huge, "Kurs", subtotal},
    };
  }();
  return all;
}

class WrongReaders : public ::testing::TestWithParam<std::size_t> {};

// Each fails the judgement with the fault of its kind.
TEST_P(WrongReaders, FailTheJudgement) {
  const WrongCase& w = wrongCases().at(GetParam());
  const std::vector<std::string> faults = judgement(w.reader, w.figure, w.field);
  EXPECT_NE(faultWith(faults, {w.fault}), "") << w.reader.id << " " << nameOf(w.figure) << " in " << w.field << "\n"
                                              << faultsText(faults);
}

INSTANTIATE_TEST_SUITE_P(DamageTableJudgement, WrongReaders, ::testing::Range<std::size_t>(0, 24),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(wrongCases().at(info.param).reader.id);
                         });

// The same list built right, beside another order of the damaged one's date, passes: it
// names order 1 by its number, which that order does not share.
TEST(DamageTableJudgement, PassesTheListBuiltRightBesideAnOrderOfItsDate) {
  const Reader r{"OrdersListRightBesideItsDate", "Кассовые ордера", Kind::List, ordersList(Fault::None), false, {},
                 orderOfItsDate};
  for (const Figure f : {Figure::Minus5, Figure::Bottom})
    EXPECT_EQ(judgement(r, f), std::vector<std::string>{}) << nameOf(f);
}

}  // namespace
}  // namespace damage_test
