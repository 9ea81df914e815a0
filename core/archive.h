#pragma once
// The monthly sales archive (Skl2.Arh of the month folder) and the loader of the
// composition of composite goods (Sostaw4.dat of the database folder).
#include <cstdint>
#include <vector>

#include "core/notice.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"

namespace core {

// Appends one row with the figures of a sold-out batch and the working date to the
// archive of the month, and returns what to tell: a notice "Ошибка при записи в архив
// продаж. Сообщите программисту!" (with a beep) for each failing step; a month holds at
// most 32 767 rows (the row number is 16-bit), beyond that nothing is written and it is
// told twice. The calling posting goes on in every case and its window tells them.
std::vector<Notice> AppendArhiv(const rec::Partija& batch);

// The composition rows of one product in record order; product 0 gives every record,
// free slots included. At most 32 767 rows; a missing or unreadable file gives none.
void ZagrSostaw(std::int32_t product, std::vector<rec::Sostaw>& rows);

inline constexpr std::int64_t kMaxArchiveRows = 32767;

}  // namespace core
