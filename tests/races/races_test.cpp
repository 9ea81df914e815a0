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

#include "tests/races/races.h"

namespace races_test {
namespace {

std::vector<const Reader*> allReaders() {
  std::vector<const Reader*> out;
  for (const Reader& r : damage_test::readers()) out.push_back(&r);
  for (const Reader& r : extraReaders()) out.push_back(&r);
  for (const Reader& r : partyReaders()) out.push_back(&r);
  for (const Reader& r : orderPriceReaders()) out.push_back(&r);
  for (const Reader& r : certificateLinkReaders()) out.push_back(&r);
  return out;
}

std::string caseName(const ::testing::TestParamInfo<const Reader*>& info) { return info.param->id; }

class RaceTable : public ::testing::TestWithParam<const Reader*> {};

TEST_P(RaceTable, AnotherWorkstationsWriteKeptOrRefusedAndTold) {
  const Reader& r = *GetParam();
  const Sound sound = findRaces(r);
  if (!sound.escaped.empty()) ADD_FAILURE() << r.id << ": the sound run's error escaped: " << sound.escaped;
  for (const std::string& u : sound.unknown)
    ADD_FAILURE() << r.id << ": written in a later hold than read, of no record type the table knows: " << u;
  // A drive made for a write in a later hold must reach it: a sound run that finds no race
  // point drove nothing the table can try.
  const auto madeForARace = [&](const std::vector<Reader>& drives) {
    return std::any_of(drives.begin(), drives.end(), [&](const Reader& m) { return &m == &r; });
  };
  if (madeForARace(partyReaders()) || madeForARace(certificateLinkReaders()) || madeForARace(orderPriceReaders())) {
    EXPECT_FALSE(sound.points.empty()) << r.id << ": no race point found";
  }
  // A drive named for a figure of its own must have the other workstation change it.
  std::vector<const FigureFirst*> toReach;
  for (const FigureFirst& f : figuresFirst())
    if (std::string_view(r.id) == f.reader) toReach.push_back(&f);
  // One line a case on the output: what the table found, for the list of races.
  for (const Point& p : sound.points)
    for (const Act a : kActs) {
      const Verdict v = judgeCase(r, sound, p, a);
      if (a == Act::Figure && v.applies)
        std::erase_if(toReach, [&](const FigureFirst* f) {
          return p.file == f->file && v.act.rfind(std::string(f->field) + " ", 0) == 0;
        });
      const char* outcome = !v.applies ? "n/a" : v.faults.empty() ? "pass" : "FAIL";
      std::cout << "race " << r.id << " | " << nameOf(p) << " | " << nameOf(a) << " | " << outcome << " | " << v.act
                << "\n";
      for (const std::string& f : v.faults) ADD_FAILURE() << r.id << ", " << nameOf(a) << ": " << f;
    }
  for (const FigureFirst* f : toReach)
    ADD_FAILURE() << r.id << ": the other workstation never changed " << f->field << " of " << f->file;
  if (sound.points.empty()) std::cout << "race " << r.id << " | no point: reads and writes in one hold\n";
}

INSTANTIATE_TEST_SUITE_P(Readers, RaceTable, ::testing::ValuesIn(allReaders()), caseName);

}  // namespace
}  // namespace races_test
