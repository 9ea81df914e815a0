#pragma once
// The working date of the database (BazaDat.ini), the period opening at the start of
// the main window and the openings of a new year, month and day.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/notice.h"
#include "core/records/settings02.h"

namespace core {

// Runs once while the main window loads, under the posting lock from its first step to
// its last: refuses a start while Period.dat exists or when the computer's date lies
// before the stored working date, asks (closing mode with prompt) whether the previous
// year or month is to be closed, sets TekDen, PathMes and the yearly paths, reads TekKurs
// and the warehouses, opens the year, month and day when they are not open yet, copies
// Sklad4.dat into the month folder and stores the working date. Ends the program in the
// refusal cases and on Cancel.
// The marker, the year, month and day openings and the stored date are written as one
// posting: all of it or, when a file cannot be written, none of it, and the start ends
// with a message naming that file. The Stat folder, the warehouse list and the stock
// copies are written after that posting and passed over (a beep) when they fail. A
// BazaDat.ini that cannot be read or holds no plain day number counts as missing. No
// error ends the program without a message.
// In the same posting the goods cards follow the general VAT rate of the working year
// (core::BringGoodsToGeneralRate); what to tell of the cards that changed is returned for
// the main window to show.
// What the year and month openings could not carry is written with the posting into
// Perenos.txt and shown once the lock is given back, then the file is removed: a start
// that stopped before showing it (a kill, a power cut) leaves it for the next start to
// show. Temporary copies of the stock copies that a stopped start left in the month
// folders the opening writes are removed.
std::optional<Notice> OpenPeriod();

// The current rate of the conventional unit: the last record of Curs.dat that can be
// reckoned with (core::reckons: its declaration holds a rate above zero and short of the
// top of the money range), read from the end. The damaged records after it are noted in
// `passedOver` by their numbers (recordName). None when the file holds no such record
// (missing, empty or damaged throughout). Throws base::VbError when the file cannot be
// read. The one reader of the current rate: the start and the period opening take it.
std::optional<rec::Kurs> readCurrentRate(DamagedRecords& passedOver);

// Why the program cannot go on with its database: nothing when BazaDat.ini of the
// database holds this run's WorkDate. A missing or unreachable folder, and a file that is
// missing, unreadable or holds no date, give "Внимание! Не найдена база данных.
// Обратитесь к администратору сети."; another date gives the date message. The window
// that asks shows the notice and ends the program (core::forms::checkWorkDate).
std::optional<Notice> WorkDateRefusal();

// The same question without ending anything: true while BazaDat.ini of the database
// holds this run's WorkDate. False when another workstation has carried the working
// date on since this one started, or the file is missing, unreadable or holds no day
// number. For the checks a posting makes under the posting lock before its first write
// (a refusal writes nothing and tells the user to start the program again). Shows
// nothing and writes nothing.
bool WorkDateMatches();

// What a year opening did.
struct YearOpened {
  bool newYear = false;                // the year begins: none of its files held anything
  std::vector<std::string> recreated;  // files of a year in use found missing and made again
};

// Makes this year's Grup, Kateg, Towar6, Post2 and Klient2 files that are missing (or
// empty) from the latest earlier year's (record by record, codes kept, markup totals and
// negative pack sizes reset); a file of the year that holds anything is never
// overwritten. Only when the year begins (not `yearInUse` and none of its files holds
// anything) are the last order numbers zeroed. Towar6.YY, whose absence starts the year
// opening, is made last. A last year's file that cannot be read counts as missing.
// Failing steps beep.
YearOpened OpenYear(bool yearInUse = false);

// Creates the month folder PathMes: the turnover file carried from the latest earlier
// month (zero when that month's file is missing or unreadable), the opening
// entries of every supplier and client card, the day opening and the month-end stock copy
// into that earlier month's folder. newYearFlag -1 closes 80 into 00 (the year was opened
// in the same period opening). Failing steps beep. An account with a damaged cell in the
// earlier month row (one at either end of the money range, or cells whose carry leaves
// it) opens at zero; the row and the accounts are named in a warning, with what the user
// can do. The opening entries are written at the current rate TekKurs, or without a rate
// (0) when there is none that can be reckoned with.
void OpenMonth(std::int16_t newYearFlag);

// The latest month folder "mmyyyy" of the database folder `pathBaza` before the month
// of `date` (resolved), or nullopt when there is none: the folder whose month-end stock
// copy holds the stock at the start of that month (OpenMonth writes the copy into the
// latest earlier month folder, whatever months lie between without a folder).
std::optional<std::string> latestEarlierMonthFolder(const std::string& pathBaza, double date);

// "mmyyyy" of a date.
std::string monthFolderName(double date);

}  // namespace core
