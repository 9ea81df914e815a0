#pragma once
// One case of the table of damaged records and its judgement: the reader driven over the
// day with one figure of one record damaged, and what it showed and wrote held to what
// it must (damage_test.cpp tells what).
#include <optional>
#include <string>
#include <vector>

#include "tests/damage/table.h"

namespace damage_test {

// The figure a field is damaged with: a money field at the top or the bottom of the money
// range or, declared zero or more, at -5.00; a floating-point field declared zero or more
// at -5, at no number, at infinity or at 1e30.
enum class Figure { Top, Bottom, Minus5, NaN, Inf, Huge };

struct Case {
  const Reader* reader = nullptr;
  std::optional<Read> read;          // none: the sound day
  std::vector<std::string> unknown;  // the sound day's: files read of no known record type
  const Found* sound = nullptr;      // what the reader read and showed on the sound day
  rec::FieldInfo field{};
  Figure figure = Figure::Top;
  When when = When::AtStart;
};

// The figures a field is damaged with (Figure), by its kind and sign.
std::vector<Figure> figuresOf(const rec::FieldInfo& field);
const char* nameOf(Figure f);

// Drives the case and tells each fault found, none when it passes.
std::vector<std::string> judge(const Case& c);

}  // namespace damage_test
