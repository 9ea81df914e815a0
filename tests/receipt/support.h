#pragma once
// Test databases of the goods receipt, shared by the tests and the worker program: the
// global state of a workstation on 5 March 2024 (rate 2, user 3), record builders, the
// database of the full posting (payment at once, a settlement date, continued receipt
// 5, a batch slot reused) and pictures of a folder.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "receipt/nakl.h"
#include "receipt/post.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/records.h"
#include "tests/fixtures/snapshot.h"

namespace receipt_test {

using rec::Cy;

using fixtures::joined;
using fixtures::money;
double workDate();  // 5 March 2024
inline constexpr char kMonth[] = "032024";

// Points the global state at a database folder and a program folder on workDate():
// paths of the year 2024 and the month 032024, TekDen 5, rate 2, user 3, TekOper 0.
void connect(const std::string& baza, const std::string& app);

// Writes records whole into a file of a folder ("\" or "/" separated name).
template <class T>
void put(const std::string& folder, std::string_view name, const std::vector<T>& rows);
// Reads the whole records of a file (none when it is missing).
template <class T>
std::vector<T> get(const std::string& folder, std::string_view name);

// BazaDat.ini naming `date` as the working date.
void putWorkDate(const std::string& baza, double date);
// An empty month folder and BazaDat.ini on workDate(), the lock file and the
// statistics folder: a database nothing was posted into this month.
void makeEmptyDatabase(const std::string& baza);

// The month's Dwig.dwg (32 rows) whose month row opens with `cash` in the cash desk and
// `bank` on the bank account.
std::vector<rec::Oborot> cashInHand(double cash, double bank = 0);

rec::Partija batch(std::int16_t kod, std::int32_t tow, double ostatok);
rec::Kontragent supplier(std::int16_t kod, const std::string& naz);
// Suppliers 1 to 4, supplier 4 named `naz4`.
std::vector<rec::Kontragent> suppliers(const std::string& naz4 = "ООО \"Четвертый\"");
receipt::PriemStr line(std::int32_t tow, double kol, double zenPrix, double zenOtp, double zenPost);

// The database of the full posting: six batches with batch 2 free (reserved bytes not
// zero), two notes and three lines in the month, invoice counter 41, four suppliers,
// settlement rows 1 used and 2 free, the month's turnover (100 in the cash desk),
// journal, orders and account entries, and unfinished receipt 5 of supplier 4 with two
// lines.
void makeFullDatabase(const std::string& baza);
// The hub's parameters of the full posting: paid at once in cash with a payment date,
// a settlement date.
receipt::PriemParam fullParam();
// The catalogue the receipt window holds: goods 1 to 12 in categories 1 and 2.
receipt::Spravka spravka();
// The note of the full posting as the window holds it: receipt 5 continued (loaded)
// from supplier 4, dated the 3rd, and a third line added.
receipt::PriemNakl fullNote();

// The supplier orders of the order cases: ZakazPos.Sha with the counter 15 and orders 11,
// 12 and 13 (order 12 of supplier 2: goods 1 ("A") 10 at 2.345 and goods 2 ("B") 5 at 3.50,
// its lines between lines of the others), and supplier 2's statistics chain: goods 1 with
// 30 on order, goods 2 with 5.
void makeZakazDatabase(const std::string& baza);
inline constexpr std::int16_t kZakaz = 12;
// The receipt against order 12 of supplier 2 with the lines given (TekOper must be 1).
receipt::PriemNakl zakazNote(std::vector<receipt::PriemStr> lines);

// Every file under `folder` with its bytes, keyed by the path relative to it.
using Picture = std::map<std::string, std::string>;
Picture picture(const std::string& folder);
// The names whose bytes differ between two pictures (added, removed or changed).
using fixtures::differences;

inline void writeBytes(const std::string& fullPath, const std::string& bytes) { fixtures::Db::writeBytes(fullPath, bytes); }
inline std::string readBytes(const std::string& fullPath) { return fixtures::Db::readBytes(fullPath); }

template <class T>
void put(const std::string& folder, std::string_view name, const std::vector<T>& rows) {
  fixtures::putRecords(joined(folder, name), rows);
}

template <class T>
std::vector<T> get(const std::string& folder, std::string_view name) {
  return fixtures::getRecords<T>(joined(folder, name));
}

}  // namespace receipt_test
