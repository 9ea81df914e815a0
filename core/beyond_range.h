#pragma once
// A window's step that reckons sums of sound records' figures and tells a sum leaving the
// money range in the total words.
#include <functional>
#include <string>

namespace core {

// Runs `step`, a window's step that reckons sums of sound records' figures (a line's
// totals, what a loaded waybill adds). A sum leaving the money range (rec::MoneyOverflow),
// wherever the step reckons it, is told in the total words (totalsBeyondText) under
// `title`, the step is left where it met it and false comes back; the window goes on as
// it was before the step. The posting frame (core::runPosting) tells one met in a posting
// the same way.
bool reckonedWithinRange(const std::function<void()>& step, const std::string& title = "Внимание!");

}  // namespace core
