#pragma once
// The rules every reader and writer of the goods file keeps: the printed name, the
// deletion mark, the unit read as 1 when 0, the code of a new item, and the bulk
// loaders of the goods file and the unit dictionary.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "platform/fs/record_file.h"

namespace goods {



inline constexpr std::size_t kTowNazLen = 40;  // characters of a goods item's own name
inline constexpr std::size_t kEdIzmNazLen = 30;

// True for an item whose name begins with "*".
bool towDeleted(const rec::Towar& t);
// The printed name: the category's name trimmed, one blank, the item's name trimmed.
std::string printedName(const std::string& katNaz, const std::string& towNaz);
// The name a damaged goods item is told by: "товар № 12 «Чай Зеленый»".
std::string towarName(const rec::Towar& t);
// Marks the item deleted: "*" before its name, cut to 40 characters, and Limit 0.
void markDeleted(rec::Towar& t);
// The unit code as readers take it (0 is read as 1).
std::int16_t edIzmOf(const rec::Towar& t);
// True for a unit of weight: its name contains the lower-case letters "кг".
bool weightUnit(const std::string& unitName);

// Towar6.YY of the working year (PathTowar).
fs::RecordFile<rec::Towar> towarFile();
// Every record of Towar6.YY in one read, indexed by record number (element 0 is an
// empty record). A torn last record is left out; a missing file reads as empty. A file
// that is there and cannot be read lists nothing as well; its message ("Не удается
// прочитать файл …: …") goes to `unreadable` when given, for the window to tell.
std::vector<rec::Towar> loadTowar(std::string* unreadable = nullptr);
// The code a new item gets from the file as it is now: its record count + 1.
std::int64_t newTowarKod(const fs::RecordFile<rec::Towar>& f);

// EdIzm.dat of the database folder.
fs::RecordFile<rec::SprNaz> edIzmFile();
// The unit 1 an empty dictionary reads as and is given: code 1, "шт".
rec::SprNaz defaultUnit();
// Inside a store of the catalogue, the posting lock held: gives a unit dictionary that
// holds no unit its unit 1 "шт", the unit every reader already takes it for (loadEdIzm),
// so that the unit a goods item or a new unit is stored with names a record of the file.
// Answers whether it wrote. No window writes the dictionary when it only opens.
bool storeDefaultUnit();
// The units indexed by code (element 0 empty), as EdIzm.dat holds them; a dictionary with
// no unit (empty or missing) reads as the one unit 1 "шт". Writes and creates nothing, so
// a window that only shows units may call it. A file that cannot be read lists none, its
// message going to `unreadable` when given.
std::vector<rec::SprNaz> loadEdIzm(std::string* unreadable = nullptr);

}  // namespace goods
