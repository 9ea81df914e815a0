#pragma once
// Pieces shared by the order and cash documents: the printing firm, centring, the
// division of an amount in words, reading the categories, goods
// and order files, and the 87-column goods table of the contract, the invoice, the
// supplier order and the acts of completed works.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/codec.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/settings02.h"
#include "platform/print/printer.h"

namespace printing {

// The requisites of the firm printed on documents (FirmRekw at TekFirm); an empty
// record when none is loaded.
const rec::Rekvisit& printingFirm();

// The number of blanks that centre a text of `len` characters in `width`: half the
// difference, a half going to the even number; none when that is 0 or less.
std::size_t centringBlanks(std::size_t len, double width);
// `text` preceded by its centring blanks for `width`.
std::string centredIn(const std::string& text, double width);

// A document number centred in 11 characters: its digits after half of (11 − length)
// blanks, then blanks up to 11 (a longer number is printed whole).
std::string centredNumber(std::int64_t n);

// The amount in words divided at width `w`: all of it when it fits; otherwise the
// text before the last blank among the first w characters and the text after it;
// both empty when those characters hold no blank.
std::pair<std::string, std::string> divideWords(const std::string& words, std::size_t w);

// "Не удается прочитать файл <path>: <reason>": a database file that exists but
// cannot be read. Thrown as ReadRefused by the readers below.
struct ReadRefused {
  std::string message;
};

// Every record of a yearly or database file, element i = record i (element 0 empty);
// a missing file reads as empty and is not created; a file that cannot be read throws
// ReadRefused.
std::vector<rec::TowKat> readCategories();
std::vector<rec::Towar> readGoods();

// A stored order: its header and its lines in file order, and the files they were read
// from.
struct StoredOrder {
  rec::ZakSha header;
  std::vector<rec::ZakSod> lines;
  std::string headerFile, lineFile;
};
// The refusal of a document of order `o` that cannot be reckoned with: the text naming
// its damaged header or line (core::requireOrderReckons) and that `effect` was not done;
// none when every record of it can be reckoned with.
std::optional<std::string> orderDamage(const StoredOrder& o, std::string_view effect);
// The order of number `nom` from ZakazPos.Sha/ZakPos3.Sod (supplier orders) or
// ZakazKli.Sha/ZakKli3.Sod (client orders) of the database folder: the first header
// from record 2 on with that number and every line of that number. nullopt when no
// header bears the number; ReadRefused when a file cannot be read.
std::optional<StoredOrder> readOrder(std::int16_t nom, bool supplierOrder);
// "Заказ № N не найден (уже отпущен или удален)."
std::string orderGoneMessage(std::int16_t nom);

// One line of a goods table: goods code, quantity, price.
struct TableLine {
  std::int32_t tow = 0;
  rec::Cy kol;
  rec::Cy zen;
};

// The goods table of an order document or an act, rules included, each line without
// its line end. `head` is the 87-character column heading. A number never gets cut:
// its column widens for the whole table (heading and rules with it); texts are cut.
struct GoodsTable {
  std::vector<std::string> head;  // margin, "=" rule, heading, "=" rule
  std::vector<std::string> rows;  // one or two lines per table line
  std::string dashes;             // margin and the em-dash rule
  std::size_t width = 87;         // the width of the rules
  rec::Cy total;                  // the sum of the rounded line amounts
  // The lines' VAT: each line's product less the product without its goods' rate,
  // computed as `vatOf` gives it, rounded to kopecks and summed.
  rec::Cy vat;
};
enum class VatRule {
  Order,  // kol × zen / (1 + r/100) × r / 100, as the order documents compute it
  Act,    // r × (s / (r/100 + 1)) / 100, as the note act computes it
};
GoodsTable goodsTable(std::span<const TableLine> lines, std::span<const rec::Towar> goods,
                      std::span<const rec::TowKat> categories, const std::string& head, VatRule rule);

// The printed name of goods code `tow`: its category's name and its own, trimmed and
// joined by a blank; empty for a code outside the goods table.
std::string printedGoodsName(std::int32_t tow, std::span<const rec::Towar> goods,
                             std::span<const rec::TowKat> categories);

// Lines joined with CR LF after each one, the last one too.
std::string joinLines(const std::vector<std::string>& lines);

// The messages of a document too long for the text preview.
inline constexpr char kDocTooLong[] = "Документ не помещается в окно печати (более 65000 знаков).";

// Shows `text` in the text preview (kind, its name, size; `contractClient` for the
// contract); a text longer than the preview holds gets kDocTooLong instead.
void showDocument(std::int16_t kind, const std::string& name, const std::string& text, double size, const std::string& contractClient = {});

}  // namespace printing
