#pragma once
// The bank's cash-deposit voucher: eight values in Sod.txt of the program folder for
// the office companion Vessbo, which fills its template Vessbo.odt.
#include <string>
#include <vector>

#include "core/records/codec.h"

namespace printing {

// The eight values: the working date in words, the firm's name, account and bank,
// the amount with "=" for its decimal separator, the amount in words up to the main
// firm's currency word, the kopecks, and the basis.
std::vector<std::string> wznosValues(rec::Cy amount, const std::string& basis);

// Writes the values and starts Vessbo with the template; a missing template, a
// Sod.txt that cannot be written or a companion that cannot be started is told.
// Returns true when the companion was started.
bool PrintWznosWord(rec::Cy amount, const std::string& basis);

// True when Vessbo is installed: the voucher's button is shown only then.
bool wznosAvailable();

}  // namespace printing
