#pragma once
// The account cards of counterparts in a month (Kli.Krt, Post.Krt): the saldo of a
// card and the appender every posting uses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/core01.h"

namespace core {

// +1 for the entry types that raise the saldo (0, 1, 5, 7, 8), -1 for those that lower
// it (2, 3, 4, 6), 0 for a type that is none of them.
int krtSign(std::int16_t vid);

// The title of an entry type as the monthly summary of counterpart accounts heads its
// column; type 1 reads "Отпущен товар" for clients (kind 1) and "Принят товар" for
// suppliers (any other kind). Empty for a type that is none of 0 to 8.
std::string krtOperTitle(std::int16_t vid, std::int16_t kind);

// The saldo of counterpart `kontr` after all its entries, in file order: the type-0
// opening plus and minus the amounts of the other entries by their type. Throws
// base::VbError(6) when the sum leaves the money range (entries of a damaged file).
rec::Cy KrtSaldo(const std::vector<rec::KrtOper>& entries, std::int32_t kontr);

// The account-card file of a kind in a month folder: "\Kli.Krt" for clients (kind 1),
// "\Post.Krt" for suppliers (any other kind); the working month PathMes when
// `monthFolder` is empty. Resolved without regard to letter case.
std::string krtFile(std::int16_t kind, std::string_view monthFolder = {});

// Appends one entry to the working month's account cards of `kind` at the file's
// whole records + 1 (a torn tail is overwritten) and returns that record number.
// `Kurs` is set to the current rate TekKurs as a 32-bit float; the other fields are
// written as given. Runs inside the caller's posting lock (std::logic_error when no
// lock is held, since the number comes from the file's length); throws base::VbError
// when the entry cannot be written, so the posting is undone whole.
std::int64_t AppendKrt(std::int16_t kind, rec::KrtOper entry);

}  // namespace core
