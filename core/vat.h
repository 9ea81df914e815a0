#pragma once
// The general VAT rate of a day: the rate a document reckons its VAT at and the rate a
// new goods item is given.
#include "platform/base/date.h"

namespace core {

// The general VAT rate, in percent, in force on `date`: 20 up to 31 December 2003, 18
// from 1 January 2004 to 31 December 2018, 20 from 1 January 2019 to 31 December 2025,
// 22 from 1 January 2026. The reduced rate of 10 is not a general rate and stays as the
// goods cards hold it.
inline int VatRateOn(double date) {
  if (date < base::dateSerial(2004, 1, 1)) return 20;
  if (date < base::dateSerial(2019, 1, 1)) return 18;
  if (date < base::dateSerial(2026, 1, 1)) return 20;
  return 22;
}

}  // namespace core
