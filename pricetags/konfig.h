#pragma once
// The price-tag settings of the database (Konfig3.dat, one KonfigZen record) and the
// place of the non-standard tag window (Konfig2.dat, one KonfigOkno record). Both files
// are shared by every workstation and written under the posting lock: the settings window
// holds the tag settings to what it read, the window place is written with no check (the
// last writer wins). Every reader of the tag settings goes through EnsureKonfigZen first,
// so a missing or torn file is replaced by the first-use settings before it is read.
#include <cstdint>
#include <optional>

#include "core/posting.h"
#include "core/records/pricetags17.h"

namespace pricetags {

// The settings a database starts with: no item printed, line sizes 9, 16, 16, 11, 36,
// 6, 6, no bold or underline, no fold margin, national prices, the country from the
// receipt notes and four tags a row.
rec::KonfigZen firstUseKonfig();
// True when Konfig3.dat holds a whole record 1.
bool konfigZenPresent();
// Writes the first-use settings when Konfig3.dat is missing or shorter than one
// record. Failures are silent (the readers then work with the first-use settings).
void EnsureKonfigZen();
// Record 1 of Konfig3.dat after EnsureKonfigZen; the first-use settings when it
// cannot be read.
rec::KonfigZen readKonfigZen();
// Record 1 of Konfig3.dat as stored now; none when the file holds no whole record or
// cannot be read.
std::optional<rec::KonfigZen> storedKonfigZen();
// Writes `k` as record 1 of Konfig3.dat through a temporary file renamed into place
// (whole records after the first are kept). Throws base::VbError on failure.
void writeKonfigZen(const rec::KonfigZen& k);
// The settings window's save: `k` written as writeKonfigZen does, as one posting under
// the posting lock, only while record 1 reads as `asRead` (the settings as the window
// read them; none when it read none): otherwise refused by core::changedMeanwhile, the
// settings another workstation stored kept. A failure is told as "Не удалось записать
// Konfig3.dat." with the reason.
core::PostingOutcome storeKonfigZen(const rec::KonfigZen& k, const std::optional<rec::KonfigZen>& asRead);

// The size a line `line` (0-6) is drawn at when its stored size is below 1 or above
// its limit (36, the price line 40): 9, 26, 26, 10, 40, 8, 6.
std::int16_t replacementSize(int line);
std::int16_t sizeLimit(int line);
// The stored size as the settings window loads it: below 1 or above the limit gives
// the replacement size.
std::int16_t loadedSize(int line, std::int16_t stored);
// The stored size as the printer path and the non-standard tag use it: below 1 gives
// the replacement size, a size above the limit stays.
std::int16_t usableSize(int line, std::int16_t stored);
// Tags per row kept within 1-8.
int clampKolonok(int kolonok);
// Tags on a standard sheet as the settings window shows them (1-8 tags a row).
int tagsPerSheet(int kolonok, bool fold);
// Tags on one printed page (the printer path's own table; 1-8 tags a row).
int tagsPerPage(int kolonok, bool fold);

// Record 1 of Konfig2.dat; all zeros when it is missing or cannot be read (never
// creates the file).
rec::KonfigOkno readKonfigOkno();
// Writes `k` as record 1 of Konfig2.dat (atomic), under the posting lock. A failure, or
// the user giving up waiting for the lock, leaves the file as it was.
void writeKonfigOkno(const rec::KonfigOkno& k);

}  // namespace pricetags
