#pragma once
// A small dispatch database: groups, categories, goods, batches of two warehouses and a
// client, the global state pointed at it (in the tests and in the worker processes),
// and builders of the records.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/records.h"

namespace dispatch_test {

using rec::Cy;

using fixtures::money;
double workDate();

rec::Partija batch(std::int16_t kod, std::int16_t skl, std::int32_t tow, double ostatok, double rezerv = 0,
                   double zenOtp = 10, double zenPrix = 8);
rec::Towar towar(std::int32_t kod, std::int16_t kat, const std::string& naz, double kolUpak = 0);
rec::TowKat kateg(std::int16_t kod, std::int16_t grup, const std::string& naz);
rec::TowGrup grup(std::int16_t kod, const std::string& naz);

// Full path of a name ("\Sklad4.dat") in a folder.
using fixtures::joined;

// Writes records whole / reads them back (no code under test involved).
template <class T>
void put(const std::string& fullPath, const std::vector<T>& rows);
template <class T>
std::vector<T> get(const std::string& fullPath);
inline void writeBytes(const std::string& fullPath, const std::string& bytes) { fixtures::Db::writeBytes(fullPath, bytes); }
inline std::string readBytes(const std::string& fullPath) { return fixtures::Db::readBytes(fullPath); }

// The database every case starts from: groups 1 "Продукты" and 2 "Напитки";
// categories 1 "Крупы" (group 1), 2 "Соки" (group 2), 3 "*Старая" (group 1, deleted);
// goods 1 "Гречка" (category 1), 2 "Сок яблочный" (2), 3 "Рис" (1, packs of 10);
// client 1 "Клиент"; no batches (the cases put their own).
void makeDatabase(const std::string& baza);
// What a posting needs besides: BazaDat.ini on the working date, the month's turnover
// rows, suppliers 1 "Поставщик 1" and 2 "Поставщик 2".
void preparePosting(const std::string& baza);
void putBatches(const std::string& baza, const std::vector<rec::Partija>& rows);
std::vector<rec::Partija> batches(const std::string& baza);

// Points the global state at the database and the program folder: a user with every
// right, client 1, minimum markup `procMin`, the rate 30.
void connect(const std::string& baza, const std::string& app, std::int16_t procMin = 0);

}  // namespace dispatch_test
