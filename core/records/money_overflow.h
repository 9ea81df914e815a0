#pragma once
// A sum, difference, product or quotient of money values (rec::Cy) that leaves the money
// range: base::VbError 6 ("Переполнение"), caught as that wherever an overflow is. Where
// it escapes a posting (core::runPosting) or a window's step (core::reckonedWithinRange)
// it is told in the total words (core::SumBeyondRange), never as the overflow.
#include <string>

#include "platform/base/error.h"

namespace rec {

class MoneyOverflow : public base::VbError {
 public:
  explicit MoneyOverflow(const std::string& detail = {}) : base::VbError(6, detail) {}
};

}  // namespace rec
