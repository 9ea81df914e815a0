#pragma once
// Helpers shared by the catalogue windows: file names in the database and program
// folders, and the plain number texts the goods card shows.
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/codec.h"

namespace goods {

// File names in the program folder are those of every window.
using core::appFile;

// A full path (PathGrup, PathTowar…) resolved against the disk.
std::string resolved(const std::string& path);

// The guards of steps that may fail and the message of a failed save are those of
// all windows.
using core::forms::reportSaveFailure;
using core::forms::tryOrBeep;
using core::forms::trySilently;

// Money as the windows show it.
using core::forms::moneyText;

// The number a text begins with, read with the workstation's decimal separator (the
// other mark is taken too); nullopt when the text is not a number.
std::optional<double> readNumber(std::string_view text);
// The same number as money, every typed digit kept; nullopt when the text is not a
// number or lies beyond the money range.
std::optional<rec::Cy> readMoney(std::string_view text);

// The VAT rate a goods card offers a new item: the general rate of the working date.
int newItemNds();
// A goods card takes a VAT rate of 0 to 99 percent. Returns true when `rate` (as the
// card filtered it) fits; otherwise tells so and returns false.
bool ndsOrWarn(double rate);

}  // namespace goods
