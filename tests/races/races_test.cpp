// The table of races (races.h): each reader of the table of damages and each extra drive
// (extra.cpp), its race points found from its sound run, each point run with the other
// workstation's four acts. A case that fails is told by its reader, point and act; a case
// whose act does not apply to the record (an empty slot has no figure) is told on the
// output, not passed over in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/damage/known_faults.h"
#include "tests/races/races.h"

namespace races_test {

std::vector<const Reader*> tableReaders() {
  std::vector<const Reader*> out;
  for (const Reader& r : damage_test::readers()) out.push_back(&r);
  for (const Reader& r : extraReaders()) out.push_back(&r);
  for (const Reader& r : partyReaders()) out.push_back(&r);
  for (const Reader& r : userListReaders()) out.push_back(&r);
  for (const Reader& r : orderPriceReaders()) out.push_back(&r);
  for (const Reader& r : certificateLinkReaders()) out.push_back(&r);
  for (const Reader& r : placeAndNumberReaders()) out.push_back(&r);
  return out;
}

namespace {

using damage_test::tellFault;

// A reader's cases in parts, each part its own test: every kParts-th case of a window that
// writes, so that the many cases of one window (a stored note's, every field of every
// record it writes) are spread over the shards. A reader that only reads is one part.
constexpr int kParts = 4;

struct Part {
  const Reader* reader;
  int part, of;
};

std::vector<Part> parts() {
  std::vector<Part> out;
  for (const Reader* r : tableReaders()) {
    const int of = r->kind == damage_test::Kind::Posting ? kParts : 1;
    for (int k = 0; k < of; ++k) out.push_back({r, k, of});
  }
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Part>& info) {
  const Part& p = info.param;
  return std::string(p.reader->id) + (p.of == 1 ? "" : "_" + std::to_string(p.part + 1) + "of" + std::to_string(p.of));
}

class RaceTable : public ::testing::TestWithParam<Part> {};

TEST_P(RaceTable, AnotherWorkstationsWriteKeptOrRefusedAndTold) {
  const Reader& r = *GetParam().reader;
  const int part = GetParam().part, of = GetParam().of;
  const Sound sound = findRaces(r);
  // What the sound run tells of the reader as a whole, in its first part.
  if (part == 0) {
    if (!sound.escaped.empty()) tellFault("races", r.id, std::string(r.id) + ": the sound run's error escaped: " + sound.escaped);
    for (const std::string& u : sound.unknown)
      tellFault("races", r.id, std::string(r.id) + ": written in a later hold than read, of no record type the table knows: " + u);
    // A drive made for a write in a later hold must reach it: a sound run that finds no race
    // point drove nothing the table can try.
    const auto madeForARace = [&](const std::vector<Reader>& drives) {
      return std::any_of(drives.begin(), drives.end(), [&](const Reader& m) { return &m == &r; });
    };
    if (madeForARace(partyReaders()) || madeForARace(certificateLinkReaders()) ||
        madeForARace(placeAndNumberReaders()) || madeForARace(userListReaders()) || madeForARace(orderPriceReaders())) {
      EXPECT_FALSE(sound.points.empty()) << r.id << ": no race point found";
    }
    for (const std::string& u : sound.unheld)
      tellFault("races", r.id,
                std::string(r.id) + ": written with the posting lock not held (the file is not last-writer-wins): " + u);
    if (sound.points.empty())
      std::cout << "race " << r.id << " | no point: reads and writes in one hold (" << sound.takes << " takes)\n";
  }
  // One line a case on the output: what the table found, for the list of races.
  int index = 0;
  for (const Point& p : sound.points)
    for (const Act a : kActs)
      for (const std::string& field : racedFields(sound, p, a)) {
        if (index++ % of != part) continue;
        const Verdict v = judgeCase(r, sound, p, a, field);
        const char* outcome = !v.applies ? "n/a" : v.faults.empty() ? "pass" : "FAIL";
        std::cout << "race " << r.id << " | " << nameOf(p) << " | " << nameOf(a) << " | " << outcome << " | " << v.act
                  << "\n";
        for (const std::string& f : v.faults) tellFault("races", r.id, std::string(r.id) + ", " + nameOf(a) + ": " + f);
      }
}

INSTANTIATE_TEST_SUITE_P(Readers, RaceTable, ::testing::ValuesIn(parts()), caseName);

}  // namespace
}  // namespace races_test
