#pragma once
// The working date of the database (BazaDat.ini), the period opening at the start of
// the main window and the openings of a new year, month and day.
#include <cstdint>
#include <string>

namespace core {

// Runs once while the main window loads, under the posting lock from its first step to
// its last: refuses a start while Period.dat exists or when the computer's date lies
// before the stored working date, asks (closing mode with prompt) whether the previous
// year or month is to be closed, sets TekDen, PathMes and the yearly paths, reads TekKurs
// and the warehouses, opens the year, month and day when they are not open yet, copies
// Sklad4.dat into the month folder and stores the working date. Ends the program in the
// refusal cases and on Cancel.
void OpenPeriod();

// Ends the program unless BazaDat.ini of the database holds this run's WorkDate.
void CheckWorkDate();

// The same question without ending anything: true while BazaDat.ini of the database
// holds this run's WorkDate. False when another workstation has carried the working
// date on since this one started, or the file is missing, unreadable or holds no day
// number. For the checks a posting makes under the posting lock before its first write
// (a refusal writes nothing and tells the user to start the program again). Shows
// nothing and writes nothing.
bool WorkDateMatches();

// Creates this year's Grup, Kateg, Towar6, Post2 and Klient2 files from the latest
// earlier year's (record by record, codes kept, markup totals and negative pack sizes
// reset) and zeroes the last order numbers. Each file is replaced whole; Towar6.YY, whose
// absence starts the year opening, is written last, and only when every other step
// succeeded, so an interrupted opening is done again at the next start.
void OpenYear();

// Creates the month folder PathMes: the turnover file carried from the latest earlier
// month, the opening entries of every supplier and client card, the day opening and the
// month-end stock copy into that earlier month's folder. Built in a temporary folder that
// is renamed into place last. newYearFlag -1 closes 80 into 00 (the year was opened in the
// same period opening).
void OpenMonth(std::int16_t newYearFlag);

// "mmyyyy" of a date.
std::string monthFolderName(double date);

inline constexpr char kBazaDatFile[] = "\\BazaDat.ini";
inline constexpr char kPeriodFile[] = "\\Period.dat";

}  // namespace core
