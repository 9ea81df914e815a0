// The table's judgement tried on windows built to be wrong: a stock batch read with no hold
// and written in a later one, its sale price raised by 5.00. Built right, the write compares
// the batch under its hold with what it read and refuses, telling the user, when another
// workstation changed, freed or replaced it; or it reckons the price anew on the batch as it
// is under the hold (which keeps a change, but writes over a batch freed or replaced). Built wrong, it writes the batch as read over the other's change
// with no word, or refuses without telling. The table fails each wrong one in the cases
// they are wrong in and passes the right ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/as_read.h"
#include "core/files.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/order_files.h"
#include "core/forms/passwords.h"
#include "core/records/certs20.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/fs/tree.h"
#include "platform/ui/msgbox.h"
#include "tests/damage/drives.h"
#include "tests/damage/drives_orders.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

// Every case of a point and act, one a field raced (racedFields), judged as one: it
// applies where any does, and fails with the first fault of any.
Verdict judged(const Reader& r, const Sound& sound, const Point& p, Act a) {
  Verdict all;
  all.applies = false;
  for (const std::string& field : racedFields(sound, p, a)) {
    Verdict v = judgeCase(r, sound, p, a, field);
    all.act += (all.act.empty() ? "" : "; ") + v.act;
    all.applies = all.applies || v.applies;
    all.faults.insert(all.faults.end(), v.faults.begin(), v.faults.end());
  }
  return all;
}

enum class Build {
  Compares,
  RefusesOverWhatItDoesNotHold,
  ReckonsAnew,
  WritesOver,
  RefusesSilently,
  RefusesInOwnWords,
  RefusesAfterWriting,
  RefusesInTheSystemsWords,
  RefusesInTheSystemsWordsAfterWriting
};

constexpr char kBatches[] = "Sklad4.dat";

// Whether batch `now` differs from `read` in what a window that writes its sale price holds
// (core::AsRead::held): every field but the figures postings move.
bool heldChanged(const rec::Partija& now, const rec::Partija& read) {
  for (const auto& [offset, width] : core::AsRead::heldFields(rec::fieldTable<rec::Partija>(), {"ZenOtp"}))
    if (!std::equal(now.raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    now.raw.begin() + static_cast<std::ptrdiff_t>(offset + width),
                    read.raw.begin() + static_cast<std::ptrdiff_t>(offset)))
      return true;
  return false;
}

damage_test::Drive batchPrice(Build build) {
  return [build](damage_test::Driving& d) {
    const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
    const rec::Partija read = file.read(1);  // the window's batch, read with no hold
    core::PostingLock lock;
    if (!lock.take()) return;
    const rec::Partija now = file.read(1);
    const bool afterWriting =
        build == Build::RefusesAfterWriting || build == Build::RefusesInTheSystemsWordsAfterWriting;
    if (afterWriting) {
      // Batch 2's date of the last dispatch set first, the batch held to what was read after.
      rec::Partija second = file.read(2);
      second.DataOtp = second.DataOtp + 1;
      file.write(2, second);
    }
    // Built to hold every byte of the batch (AsRead::held with no figure left to postings),
    // the window refuses after any posting of the batch.
    const bool changed = build == Build::RefusesOverWhatItDoesNotHold ? now.raw != read.raw : heldChanged(now, read);
    if (build != Build::ReckonsAnew && build != Build::WritesOver && changed) {
      if (build == Build::RefusesInOwnWords)
        ui::msgBox("Партия изменена на другом рабочем месте.", ui::Buttons::Ok, ui::Icon::Error);
      else if (build == Build::RefusesInTheSystemsWords || build == Build::RefusesInTheSystemsWordsAfterWriting)
        ui::msgBox(core::kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      else if (build != Build::RefusesSilently)
        ui::msgBox(core::changedMeanwhileText("партия № 1"), ui::Buttons::Ok, ui::Icon::Warning);
      if (afterWriting) {
        if (!lock.release()) ui::msgBox(lock.error());
      } else {
        lock.abandon();
      }
      return;
    }
    // The batch as it is under the hold, its price set from the one shown (held, so the
    // same); built to be wrong, the batch as read written back.
    rec::Partija written = build == Build::WritesOver ? read : now;
    written.ZenOtp = (build == Build::ReckonsAnew ? now.ZenOtp : read.ZenOtp) + fixtures::money(5);
    file.write(1, written);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

Reader readerOf(Build b) {
  return {"Batch", "Карточка партии", damage_test::Kind::Posting, batchPrice(b)};
}

struct Expected {
  Build build;
  std::array<bool, 4> fails;  // by Act, in the order of kActs
};

class RaceJudge : public ::testing::TestWithParam<Expected> {};

TEST_P(RaceJudge, FailsTheWrongWindowsInTheirCases) {
  const Reader r = readerOf(GetParam().build);
  const Sound sound = findRaces(r);
  ASSERT_EQ(sound.points.size(), 1u);
  const Point& p = sound.points[0];
  EXPECT_EQ(p.file, kBatches);
  EXPECT_EQ(p.record, 1u);
  EXPECT_EQ(p.hold, 1);
  for (std::size_t i = 0; i < std::size(kActs); ++i) {
    const Verdict v = judged(r, sound, p, kActs[i]);
    EXPECT_TRUE(v.applies) << nameOf(kActs[i]);
    EXPECT_EQ(!v.faults.empty(), GetParam().fails[i])
        << nameOf(kActs[i]) << " (" << v.act << "): " << (v.faults.empty() ? "no fault" : v.faults.front());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RaceJudge,
    ::testing::Values(Expected{Build::Compares, {false, false, false, false}},
                      // A remainder or a reserve another workstation's posting moved is
                      // nothing the window holds: refused over it, the user is turned away
                      // for nothing.
                      Expected{Build::RefusesOverWhatItDoesNotHold, {true, false, false, false}},
                      // A price the hold reckons anew keeps a changed batch, but a freed or
                      // replaced one is written over.
                      Expected{Build::ReckonsAnew, {false, false, true, true}},
                      Expected{Build::WritesOver, {true, true, true, true}},
                      Expected{Build::RefusesSilently, {true, true, true, true}},
                      // A refusal only in the one wording, and only with nothing written.
                      Expected{Build::RefusesInOwnWords, {true, true, true, true}},
                      Expected{Build::RefusesAfterWriting, {true, true, true, true}},
                      // The system's own words of a race declared beside the one wording
                      // refuse as it does, only with nothing written.
                      Expected{Build::RefusesInTheSystemsWords, {false, false, false, false}},
                      Expected{Build::RefusesInTheSystemsWordsAfterWriting, {true, true, true, true}}),
    [](const ::testing::TestParamInfo<Expected>& info) {
      switch (info.param.build) {
        case Build::Compares: return "Compares";
        case Build::RefusesOverWhatItDoesNotHold: return "RefusesOverWhatItDoesNotHold";
        case Build::ReckonsAnew: return "ReckonsAnew";
        case Build::WritesOver: return "WritesOver";
        case Build::RefusesSilently: return "RefusesSilently";
        case Build::RefusesInOwnWords: return "RefusesInOwnWords";
        case Build::RefusesAfterWriting: return "RefusesAfterWriting";
        case Build::RefusesInTheSystemsWords: return "RefusesInTheSystemsWords";
        case Build::RefusesInTheSystemsWordsAfterWriting: return "RefusesInTheSystemsWordsAfterWriting";
      }
      return "";
    });

// A batch read with no hold and written in a later one as it is under the hold, its sale
// price set to the user's own figure (5.00 above the one shown). Declared the user's own
// for the dispatch window (usersOwnFigures), the price written over another workstation's
// is the window's; for any other reader it is a figure set over the other's. A batch freed
// or replaced meanwhile is written over by both.
damage_test::Drive ownPriceSet() {
  return [](damage_test::Driving& d) {
    const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
    const rec::Partija read = file.read(1);
    core::PostingLock lock;
    if (!lock.take()) return;
    rec::Partija written = file.read(1);
    written.ZenOtp = read.ZenOtp + fixtures::money(5);
    file.write(1, written);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, AUsersOwnFigureIsTheWindowsOnlyWhereDeclared) {
  for (const char* id : {"Dispatch", "Batch"}) {
    const bool declared = std::string_view(id) == "Dispatch";
    const Reader r{id, "Карточка партии", damage_test::Kind::Posting, ownPriceSet()};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u) << id;
    const Point& p = sound.points[0];
    // The sale price changed meanwhile: the window's own where declared. Another figure
    // changed is kept by both; a batch freed or replaced is written over by both.
    const Verdict price = judgeCase(r, sound, p, Act::Figure, "ZenOtp");
    EXPECT_EQ(!price.faults.empty(), !declared) << id << ": " << (price.faults.empty() ? "no fault" : price.faults[0]);
    const Verdict other = judgeCase(r, sound, p, Act::Figure, "ZenPrix");
    EXPECT_TRUE(other.faults.empty()) << id << ": " << (other.faults.empty() ? "" : other.faults[0]);
    EXPECT_FALSE(judged(r, sound, p, Act::Deleted).faults.empty()) << id;
    EXPECT_FALSE(judged(r, sound, p, Act::Replaced).faults.empty()) << id;
  }
}

// A batch read with no hold and written in a later hold, refused in the one wording where
// another workstation changed it meanwhile; its user then goes on, and the window writes
// again in a hold of its own (as a window gives back its reservations on leaving). Built
// right, that later write leaves the other's act as it is (batch 2's date of the last
// dispatch set); built wrong, it writes batch 1 back as the window read it. The refusal
// passes only where what follows it keeps every byte of the other's act.
damage_test::Drive refusesThenGoesOn(bool overTheAct) {
  return [overTheAct](damage_test::Driving& d) {
    const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
    const rec::Partija read = file.read(1);
    {
      core::PostingLock lock;
      if (!lock.take()) return;
      rec::Partija now = file.read(1);
      if (!heldChanged(now, read)) {
        now.ZenOtp = now.ZenOtp + fixtures::money(5);
        file.write(1, now);
        if (!lock.release()) ui::msgBox(lock.error());
        return;
      }
      ui::msgBox(core::changedMeanwhileText("партия 1"), ui::Buttons::Ok, ui::Icon::Warning);
      lock.abandon();
    }
    core::PostingLock lock;
    if (!lock.take()) return;
    if (overTheAct) {
      file.write(1, read);
    } else {
      rec::Partija second = file.read(2);
      second.DataOtp = second.DataOtp + 1;
      file.write(2, second);
    }
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, WhatFollowsARefusalKeepsTheOtherWorkstationsAct) {
  for (const bool overTheAct : {false, true}) {
    const Reader r{"Batch", "Карточка партии", damage_test::Kind::Posting, refusesThenGoesOn(overTheAct)};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u) << overTheAct;
    for (const Act a : kActs) {
      const Verdict v = judged(r, sound, sound.points[0], a);
      EXPECT_TRUE(v.applies) << nameOf(a);
      EXPECT_EQ(!v.faults.empty(), overTheAct) << (overTheAct ? "over the act, " : "keeps it, ") << nameOf(a) << ": "
                                               << (v.faults.empty() ? "no fault" : v.faults.front());
    }
  }
}

// A stored receipt note read whole with no hold and taken (its files removed, as a posting
// of it does) in a later one. Built right, the take compares the note under its hold with
// what it read and refuses, telling the user; built wrong, it takes the note whatever
// another workstation stored in it meanwhile. The table fails the wrong one where the note
// was changed or another stored under its number, and passes both where it was deleted
// (the wrong one, finding no note, has nothing to take).
damage_test::Drive noteTaken(bool compares) {
  return [compares](damage_test::Driving&) {
    const core::StoredNote read = core::readStoredNote(1, true);
    core::PostingLock lock;
    if (!lock.take()) return;
    const core::StoredNote now = core::readStoredNote(1, true);
    if (!now.exists || (compares && now != read)) {
      ui::msgBox(core::changedMeanwhileText(core::storedNoteName(1, true)), ui::Buttons::Ok, ui::Icon::Error);
      lock.abandon();
      return;
    }
    fs::removeFile(core::prixTempFile(1));
    fs::removeFile(core::prixTmpSodFile(1));
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, StoredNoteTakenOverAnotherWorkstationsChange) {
  for (const bool compares : {true, false}) {
    const Reader r{"Note", "Прием по незакрытой накладной", damage_test::Kind::Posting, noteTaken(compares), false, {},
                   damage_test::drives::storedReceiptNote};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 2u) << compares;  // the header and the lines, both removed
    for (const Point& p : sound.points) {
      EXPECT_TRUE(p.whole) << nameOf(p);
      for (const Act a : kActs) {
        const Verdict v = judged(r, sound, p, a);
        EXPECT_TRUE(v.applies) << nameOf(p) << " " << nameOf(a);
        const bool fails = !compares && a != Act::Deleted;
        EXPECT_EQ(!v.faults.empty(), fails) << (compares ? "compares, " : "takes it, ") << nameOf(p) << " "
                                            << nameOf(a) << ": " << (v.faults.empty() ? "no fault" : v.faults.front());
      }
    }
  }
}

// A goods group read with no hold and renamed in a later one, the record read afresh under
// the hold and its name set as typed. Built right, the rename first holds the name to the
// one it read and refuses, telling the user; built wrong, it sets its name over the one
// another workstation set meanwhile. Only the wrong one fails, and only where the other
// renamed the group: a figure moved meanwhile is read afresh by both.
damage_test::Drive groupRenamed(bool compares) {
  return [compares](damage_test::Driving& d) {
    const fs::RecordFile<rec::TowGrup> file(d.day.path("Grup.24"));
    const rec::TowGrup read = file.read(1);
    core::PostingLock lock;
    if (!lock.take()) return;
    rec::TowGrup now = file.read(1);
    if (compares && now.Naz != read.Naz) {
      ui::msgBox(core::changedMeanwhileText("товарная группа"), ui::Buttons::Ok, ui::Icon::Warning);
      lock.abandon();
      return;
    }
    now.Naz = "Бакалея";
    file.write(1, now);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, NameSetOverAnotherWorkstationsName) {
  for (const bool compares : {true, false}) {
    const Reader r{"Group", "Товарная группа", damage_test::Kind::Posting, groupRenamed(compares)};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u) << compares;
    const Point& p = sound.points[0];
    EXPECT_EQ(p.file, "Grup.24");
    for (const Act a : kActs) {
      const Verdict v = judged(r, sound, p, a);
      EXPECT_EQ(v.applies, a == Act::Figure || a == Act::Text) << nameOf(a) << ": " << v.act;
      const bool fails = !compares && a == Act::Text;
      EXPECT_EQ(!v.faults.empty(), fails) << (compares ? "compares, " : "sets its name, ") << nameOf(a) << ": "
                                          << (v.faults.empty() ? "no fault" : v.faults.front());
    }
  }
}

// Supplier order 7 (its header record 2 of ZakazPos.Sha, before order 8's; its lines the
// first two of ZakPos3.Sod) read with no hold and deleted in a later one, its header and
// lines cut out of their files as the orders window deletes an order. A deletion writes
// every field of what it removes, the figures postings move (the order's sum and paid sum,
// a line's quantity) too. Built right, the deletion holds every byte of the order as read
// and refuses in the one wording where another workstation changed any of it; built wrong,
// it holds the order as a window that writes none of those figures would (the record's
// declaration, AsRead::held) and deletes an order whose figure moved meanwhile. Only the
// wrong one fails, and only where such a figure moved.
damage_test::Drive orderDeleted(bool wholeOrder) {
  return [wholeOrder](damage_test::Driving&) {
    const core::OrderKind kind = core::OrderKind::Supplier;
    // Order 7's records of a file of `Rec` records, in file order, each as the window holds it.
    const auto order7 = [&]<class Rec>(const std::vector<Rec>& all, std::size_t first, auto of) {
      std::vector<std::string> out;
      const core::AsRead::Fields held = core::AsRead::heldFields(rec::fieldTable<Rec>(), {});
      for (std::size_t i = first; i < all.size(); ++i) {
        if (of(all[i]) != 7) continue;
        std::string bytes;
        for (const auto& [offset, width] : held) bytes.append(reinterpret_cast<const char*>(all[i].raw.data()) + offset, width);
        out.push_back(wholeOrder ? std::string(all[i].raw.begin(), all[i].raw.end()) : bytes);
      }
      return out;
    };
    const auto asHeld = [&] {
      return std::pair{order7(fs::readList<rec::ZakSha>(core::headerFile(kind)), 1, [](const rec::ZakSha& h) { return h.Nom; }),
                       order7(fs::readList<rec::ZakSod>(core::lineFile(kind)), 0, [](const rec::ZakSod& l) { return l.NomZak; })};
    };
    const auto read = asHeld();
    core::PostingLock lock;
    if (!lock.take()) return;
    if (asHeld() != read) {
      ui::msgBox(core::changedMeanwhileText(core::orderName(7)), ui::Buttons::Ok, ui::Icon::Warning);
      lock.abandon();
      return;
    }
    core::OrderFiles f = core::OrderFiles::read(kind);
    f.removeOrder(7);
    f.write();
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, ADeletionHoldsEveryFieldOfWhatItRemoves) {
  for (const bool wholeOrder : {true, false}) {
    const Reader r{"OrderDelete", "Заказы: удаление заказа поставщику", damage_test::Kind::Posting, orderDeleted(wholeOrder),
                   false, {}, damage_test::drives::supplierOrders};
    const Sound sound = findRaces(r);
    const auto point = [&](const std::string& file, std::size_t record) -> const Point* {
      for (const Point& p : sound.points)
        if (p.file == file && p.record == record) return &p;
      return nullptr;
    };
    // The header before another order's, and a line before the other lines: a record cut out
    // of the middle of its file.
    for (const auto& [file, record, field] : {std::tuple{"ZakazPos.Sha", 2, "Opl"}, std::tuple{"ZakazPos.Sha", 2, "Sum"},
                                               std::tuple{"ZakPos3.Sod", 1, "Kol"}}) {
      const Point* p = point(file, static_cast<std::size_t>(record));
      ASSERT_NE(p, nullptr) << file << " record " << record;
      EXPECT_TRUE(p->actedOn) << nameOf(*p);
      const Verdict v = judgeCase(r, sound, *p, Act::Figure, field);
      EXPECT_TRUE(v.applies) << nameOf(*p) << " " << field << ": " << v.act;
      EXPECT_EQ(!v.faults.empty(), !wholeOrder) << (wholeOrder ? "holds every byte, " : "holds the declaration, ")
                                                << nameOf(*p) << " " << field << ": "
                                                << (v.faults.empty() ? "no fault" : v.faults.front());
    }
  }
}

// Supplier order 7 (header record 2) read with no hold and its date set a day later in a
// later hold, the order files rewritten whole; order 8 (header record 3, its sum 300.00
// that of its lines) is carried. Built right, the write takes order 8 as it is under the
// hold, its sum reckoned anew from its lines as every posting that writes it does; built
// wrong, it writes order 8 back as it read it. Another workstation's sum of order 8 set
// otherwise with its lines left is reckoned anew by both, which loses nothing; its date set
// otherwise is lost by the wrong one only.
damage_test::Drive ordersRewritten(bool takesThemAsTheyAre) {
  return [takesThemAsTheyAre](damage_test::Driving&) {
    const core::OrderKind kind = core::OrderKind::Supplier;
    const core::OrderFiles read = core::OrderFiles::read(kind);
    core::PostingLock lock;
    if (!lock.take()) return;
    core::OrderFiles f = takesThemAsTheyAre ? core::OrderFiles::read(kind) : read;
    for (std::size_t i = 1; i < f.headers.size(); ++i) {
      rec::ZakSha& h = f.headers[i];
      if (h.Nom == 7) h.Data = h.Data + 1;
      if (h.Nom != 8 || !takesThemAsTheyAre) continue;
      rec::Cy sum;
      for (const std::size_t l : f.linesOf(h.Nom, h.Kontr)) sum += rec::round2(rec::mulCy(f.lines[l].Kol, f.lines[l].Zen));
      h.Sum = sum;
    }
    f.write();
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, AnOrderCarriedWithItsSumReckonedFromItsLinesLosesNothing) {
  for (const bool takesThemAsTheyAre : {true, false}) {
    const Reader r{"OrderDate", "Заказы: дата заказа поставщику", damage_test::Kind::Posting,
                   ordersRewritten(takesThemAsTheyAre), false, {}, damage_test::drives::supplierOrders};
    const Sound sound = findRaces(r);
    const Point* carried = nullptr;
    for (const Point& p : sound.points)
      if (p.file == "ZakazPos.Sha" && p.record == 3) carried = &p;
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->actedOn);
    const Verdict sum = judgeCase(r, sound, *carried, Act::Figure, "Sum");
    EXPECT_TRUE(sum.applies) << sum.act;
    EXPECT_TRUE(sum.faults.empty()) << takesThemAsTheyAre << ": " << (sum.faults.empty() ? "" : sum.faults.front());
    const Verdict date = judgeCase(r, sound, *carried, Act::Text, "Data");
    EXPECT_TRUE(date.applies) << date.act;
    EXPECT_EQ(!date.faults.empty(), !takesThemAsTheyAre)
        << (takesThemAsTheyAre ? "takes them as they are: " : "writes them as read: ")
        << (date.faults.empty() ? "no fault" : date.faults.front());
  }
}

// A goods link added to certificate 1 in the free slot the window read with no hold (slot
// 2, its own number and two zeros, as a removal leaves it). Built right, the link looks for
// a free slot afresh under its hold; built wrong, it takes the slot it read free. The slot
// holds nothing another workstation could change under the window: only another link put in
// it applies, and only the wrong one, writing over that link, fails.
damage_test::Drive linkAdded(bool looksAfresh) {
  return [looksAfresh](damage_test::Driving& d) {
    const fs::RecordFile<rec::TowSert> file(d.day.path("TowSert2.dat"));
    const auto freeIn = [](const std::vector<rec::TowSert>& links) {
      for (std::size_t k = 0; k < links.size(); ++k)
        if (links[k].Sert == 0) return static_cast<std::int64_t>(k + 1);
      return static_cast<std::int64_t>(links.size() + 1);
    };
    std::int64_t at = freeIn(fs::readList<rec::TowSert>(file.path()));
    core::PostingLock lock;
    if (!lock.take()) return;
    if (looksAfresh) at = freeIn(fs::readList<rec::TowSert>(file.path()));
    rec::TowSert t;
    t.Nom = static_cast<std::int32_t>(at);
    t.Sert = 1;
    t.Tow = 3;
    file.write(at, t);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

void linksWithAFreeSlot(damage_test::Day& day) {
  rec::TowSert used, free;
  used.Nom = 1, used.Sert = 1, used.Tow = 1;
  free.Nom = 2;
  day.db.put<rec::TowSert>("TowSert2.dat", {used, free});
}

TEST(RaceJudge, LinkPutInAFreeSlotAnotherWorkstationTook) {
  for (const bool looksAfresh : {true, false}) {
    const Reader r{"Link", "Сертификаты: добавление товара", damage_test::Kind::Posting, linkAdded(looksAfresh), false,
                   {}, linksWithAFreeSlot};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u) << looksAfresh;
    const Point& p = sound.points[0];
    EXPECT_EQ(p.file, "TowSert2.dat");
    EXPECT_EQ(p.record, 2u);
    EXPECT_FALSE(p.holdsData);
    for (const Act a : kActs) {
      const Verdict v = judged(r, sound, p, a);
      EXPECT_EQ(v.applies, a == Act::Replaced) << nameOf(a) << ": " << v.act;
      const bool fails = !looksAfresh && a == Act::Replaced;
      EXPECT_EQ(!v.faults.empty(), fails) << (looksAfresh ? "looks afresh, " : "takes the slot read, ") << nameOf(a)
                                          << ": " << (v.faults.empty() ? "no fault" : v.faults.front());
    }
  }
}

// A batch read and its sale price raised by 5.00 with the lock never taken: another
// workstation may write the same file at the same time, whatever this one read. The table
// reports the write by itself; the same write under the lock is no fault of that kind.
TEST(RaceJudge, WriteWithTheLockNotHeld) {
  for (const bool locked : {true, false}) {
    const Reader r{"Batch", "Карточка партии", damage_test::Kind::Posting, [locked](damage_test::Driving& d) {
                     const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
                     core::PostingLock lock;
                     if (locked && !lock.take()) return;
                     rec::Partija t = file.read(1);
                     t.ZenOtp = t.ZenOtp + fixtures::money(5);
                     file.write(1, t);
                     if (locked && !lock.release()) ui::msgBox(lock.error());
                   }};
    const Sound sound = findRaces(r);
    EXPECT_EQ(sound.unheld.empty(), locked) << (sound.unheld.empty() ? "" : sound.unheld.front());
  }
}

// The batches read whole as bytes (fs::readFile) with no hold, batch 1's sale price raised by
// 5.00 from those bytes in a later hold. The read is seen as any record read: the batch is a
// race point, and the write from the bytes read fails where another workstation changed it.
TEST(RaceJudge, WholeFileReadOfBytes) {
  const Reader r{"Batch", "Карточка партии", damage_test::Kind::Posting, [](damage_test::Driving& d) {
                   const std::string bytes = fs::readFile(d.day.path(kBatches)).value_or(std::string());
                   if (bytes.size() < rec::Partija::kSize) return;
                   rec::Partija read = rec::Partija::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
                   core::PostingLock lock;
                   if (!lock.take()) return;
                   read.ZenOtp = read.ZenOtp + fixtures::money(5);
                   fs::RecordFile<rec::Partija>(d.day.path(kBatches)).write(1, read);
                   if (!lock.release()) ui::msgBox(lock.error());
                 }};
  const Sound sound = findRaces(r);
  ASSERT_EQ(sound.points.size(), 1u);
  EXPECT_EQ(sound.points[0].file, kBatches);
  EXPECT_EQ(sound.points[0].record, 1u);
  for (const Act a : kActs)
    EXPECT_FALSE(judged(r, sound, sound.points[0], a).faults.empty()) << nameOf(a);
}

// One unit of batch 1 moved under the hold into a new batch 4 at batch 1's sale price: built
// right, the price is batch 1's as it is under the hold; built wrong, the one the window
// showed before it (as a revaluation's act books the old price it showed). A third build sets
// batch 1's price to the one typed, 55.00, over the price another workstation set meanwhile.
// Two more set batch 1's price in conventional units (at a rate of two) reckoned from its
// sale price: right, as it is under the hold; wrong, as the window showed it (a figure
// reckoned from the raced price, as a sum from a price). Raced in batch 1's sale price, only
// the right ones pass.
enum class Priced { AsItIs, AsShown, AsTyped, InUnitsAsItIs, InUnitsAsShown };

damage_test::Drive batchSplit(Priced how) {
  return [how](damage_test::Driving& d) {
    const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
    const rec::Partija read = file.read(1);  // its price shown
    core::PostingLock lock;
    if (!lock.take()) return;
    rec::Partija now = file.read(1);
    if (how == Priced::AsTyped) {
      now.ZenOtp = fixtures::money(55);
      file.write(1, now);
    } else if (how == Priced::InUnitsAsItIs || how == Priced::InUnitsAsShown) {
      const rec::Cy price = how == Priced::InUnitsAsItIs ? now.ZenOtp : read.ZenOtp;
      now.ZenOtpWal = static_cast<float>(static_cast<double>(price.ticks) / 20000.0);
      file.write(1, now);
    } else {
      rec::Partija part = now;
      part.ZenOtp = how == Priced::AsItIs ? now.ZenOtp : read.ZenOtp;
      part.KolPrix = part.Ostatok = fixtures::money(1);
      now.Ostatok = now.Ostatok - fixtures::money(1);
      file.write(1, now);
      file.write(4, part);
    }
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, FigureWrittenFromWhatTheWindowShowed) {
  for (const Priced how :
       {Priced::AsItIs, Priced::AsShown, Priced::AsTyped, Priced::InUnitsAsItIs, Priced::InUnitsAsShown}) {
    const Reader r{"Batch", "Карточка партии", damage_test::Kind::Posting, batchSplit(how)};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u);
    const Verdict v = judgeCase(r, sound, sound.points[0], Act::Figure, "ZenOtp");
    ASSERT_TRUE(v.applies) << v.act;
    EXPECT_EQ(!v.faults.empty(), how != Priced::AsItIs && how != Priced::InUnitsAsItIs)
        << static_cast<int>(how) << ": " << (v.faults.empty() ? "no fault" : v.faults.front());
  }
}

// The batches read whole with no hold and rewritten whole in a later one, batch 1's sale
// price raised by 5.00. Built right, the file is read again under the hold and held to what
// was read (refused in the one wording); built wrong, it is rewritten from what was read.
// Each batch the write carries is raced, not only the one it changes: the wrong one fails
// in batch 2 too.
damage_test::Drive batchesRewritten(bool compares) {
  return [compares](damage_test::Driving& d) {
    const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
    std::vector<rec::Partija> read = file.readAll();
    if (read.empty()) return;
    core::PostingLock lock;
    if (!lock.take()) return;
    if (compares) {
      const std::vector<rec::Partija> now = file.readAll();
      bool same = now.size() == read.size();
      for (std::size_t i = 0; same && i < now.size(); ++i) same = !heldChanged(now[i], read[i]);
      if (same) read = now;  // the figures postings move as they are now
      if (!same) {
        ui::msgBox(core::changedMeanwhileText("партии"), ui::Buttons::Ok, ui::Icon::Warning);
        lock.abandon();
        return;
      }
    }
    read[0].ZenOtp = read[0].ZenOtp + fixtures::money(5);
    file.rewrite(read);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, FileRewrittenWholeRacesEveryRecordItCarries) {
  for (const bool compares : {true, false}) {
    const Reader r{"Batches", "Партии", damage_test::Kind::Posting, batchesRewritten(compares)};
    const Sound sound = findRaces(r);
    const Point* second = nullptr;
    for (const Point& p : sound.points)
      if (p.file == kBatches && p.record == 2) second = &p;
    ASSERT_NE(second, nullptr) << compares;
    EXPECT_FALSE(second->actedOn);
    for (const Act a : {Act::Figure, Act::Text}) {
      const Verdict v = judged(r, sound, *second, a);
      EXPECT_EQ(!v.faults.empty(), !compares) << nameOf(a) << ": " << (v.faults.empty() ? "no fault" : v.faults.front());
    }
  }
}

// A record file created, a folder made or a folder copied in the database folder: each a
// write of the shared folder as any record written, made under the lock or told by itself.
// Built wrong, it is made with the lock not held (the settings file of the price tags made
// empty for their first use before the lock is taken, its record written under it).
enum class Made { RecordFile, Folder, Copy };

TEST(RaceJudge, FileFolderOrCopyMadeWithTheLockNotHeld) {
  for (const Made made : {Made::RecordFile, Made::Folder, Made::Copy})
    for (const bool locked : {true, false}) {
      const Reader r{"Made", "Настройки ценников", damage_test::Kind::Posting, [made, locked](damage_test::Driving& d) {
                       core::PostingLock lock;
                       if (locked && !lock.take()) return;
                       switch (made) {
                         case Made::RecordFile: fs::RawRecordFile(d.day.path("Konfig3.dat"), 50).create(); break;
                         case Made::Folder: fs::makeDirectory(d.day.path("Arhiv")); break;
                         case Made::Copy: fs::copyTree(d.day.path("012024"), d.day.path("Arhiv")); break;
                       }
                       if (locked && !lock.release()) ui::msgBox(lock.error());
                       // What the window then writes into it, under the lock.
                       core::PostingLock again;
                       if (!again.take()) return;
                       const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
                       file.write(1, file.read(1));
                       if (!again.release()) ui::msgBox(again.error());
                     }};
      const auto removed = [](damage_test::Day& day) {
        fixtures::Db::remove(day.path("Konfig3.dat"));
        fixtures::Db::remove(day.path("Arhiv"));
      };
      Reader prepared = r;
      prepared.prepare = removed;
      const Sound sound = findRaces(prepared);
      EXPECT_EQ(sound.unheld.empty(), locked)
          << static_cast<int>(made) << (locked ? " locked: " : " not locked: ")
          << (sound.unheld.empty() ? "nothing told" : sound.unheld.front());
    }
}

// User 2 read with no hold and its first right turned and written in a later hold. Built
// right, the window holds the whole user as read (its rights, name and password) and
// refuses, telling the user, where another administrator changed it meanwhile; built
// wrong, it holds the user's code alone and writes the rights as it read them over the
// other's. The rights are raced as any field the window writes, flags as they are.
void adminAndPetrov(damage_test::Day& day) {
  std::vector<rec::Polzovatel> users;
  for (const std::int16_t kod : {1, 2}) {
    rec::Polzovatel u;
    u.Kod = kod;
    core::setUserName(u, kod == 1 ? core::kAdminName : "Петров");
    u.Parol = "1";
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) u.prava(k) = true;
    rec::blankEmptyTexts(u);
    users.push_back(u);
  }
  day.db.put<rec::Polzovatel>("User2.dat", users);
}

damage_test::Drive userRight(bool holdsOnlyTheCode) {
  return [holdsOnlyTheCode](damage_test::Driving& d) {
    const fs::RecordFile<rec::Polzovatel> file(d.day.path("User2.dat"));
    rec::Polzovatel read = file.read(2);
    core::PostingLock lock;
    if (!lock.take()) return;
    const rec::Polzovatel now = file.read(2);
    const bool changed = holdsOnlyTheCode ? now.Kod != read.Kod : now.raw != read.raw;
    if (changed) {
      ui::msgBox(core::changedMeanwhileText("пользователь «Петров»"), ui::Buttons::Ok, ui::Icon::Warning);
      lock.abandon();
      return;
    }
    read.prava(0) = !read.prava(0);
    file.write(2, read);
    if (!lock.release()) ui::msgBox(lock.error());
  };
}

TEST(RaceJudge, UsersRightsRacedAsAnyFieldTheWindowWrites) {
  for (const bool onlyTheCode : {false, true}) {
    const Reader r{"Users", "Ввод пользователей", damage_test::Kind::Posting, userRight(onlyTheCode), false, {},
                   adminAndPetrov};
    const Sound sound = findRaces(r);
    ASSERT_EQ(sound.points.size(), 1u) << onlyTheCode;
    const Point& p = sound.points[0];
    EXPECT_EQ(p.file, "User2.dat");
    const std::vector<std::string> fields = racedFields(sound, p, Act::Text);
    EXPECT_NE(std::find(fields.begin(), fields.end(), "TPrix"), fields.end());
    const Verdict v = judged(r, sound, p, Act::Text);
    EXPECT_TRUE(v.applies) << v.act;
    EXPECT_EQ(!v.faults.empty(), onlyTheCode) << (onlyTheCode ? "the code alone: " : "the whole user: ")
                                              << (v.faults.empty() ? "no fault" : v.faults.front());
  }
}

// A window that reads and writes in one hold races with nobody: no point.
TEST(RaceJudge, OneHoldNoPoint) {
  const Reader r{"Batch", "Карточка партии", damage_test::Kind::Posting, [](damage_test::Driving& d) {
                   const fs::RecordFile<rec::Partija> file(d.day.path(kBatches));
                   core::PostingLock lock;
                   if (!lock.take()) return;
                   rec::Partija t = file.read(1);
                   t.ZenOtp = t.ZenOtp + fixtures::money(5);
                   file.write(1, t);
                   if (!lock.release()) ui::msgBox(lock.error());
                 }};
  const Sound sound = findRaces(r);
  EXPECT_TRUE(sound.points.empty());
  EXPECT_EQ(sound.takes, 1);
}

}  // namespace
}  // namespace races_test
