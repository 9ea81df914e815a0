#pragma once
// The waybill of one receipt or dispatch note, laid out by the workstation's waybill
// print settings: as one text in the text preview (PrintNakl, print kind 21) or one
// list item per line in the list preview (PrintNaklList, print kind 27). The callers
// pass what they hold in memory; nothing but the settings file is read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/printing09.h"
#include "core/records/receipt06.h"

namespace printing {

// What the caller of a waybill passes.
struct NaklArgs {
  std::string settingsPath;  // PathApp + "\PrintRas.con" or "\PrintPri.con"
  float currency = 1;        // 1 national currency; any other value conventional units
  rec::NaklSha header;
  std::int32_t key = 0;      // the note's key: lines whose NomDok equals it are printed
  std::int16_t family = 0;   // 0 receipt note, otherwise dispatch note
  std::span<const rec::NaklSod> lines;       // may hold lines of other notes
  std::span<const rec::Towar> goods;         // indexed by goods code
  std::span<const rec::TowKat> categories;   // indexed by category code
  rec::Kontragent sender;    // read for receipt notes
  rec::Cy discount;          // below zero: the client was given a discount
  rec::Kontragent receiver;  // read for dispatch notes
  bool withReturns = false;  // quantities less the quantities returned
  std::span<const rec::TowGrup> groups;      // indexed by group code
};

enum class NaklForm { Text, List };

// The waybill as built, before anything is shown.
struct NaklDoc {
  // Set when the waybill cannot be printed (a rate of 0 in conventional units, or a
  // damaged note or line: damagedNote); the message says why, nothing else holds.
  std::optional<std::string> refused;
  std::vector<std::string> lines;  // without line ends
  double fontSize = 0;
  std::int16_t width = 0;          // w of the column variant
  bool priceWarning = false;       // the receipt-price warning comes first
  bool returnsSeen = false;        // the returns message comes after the building
  std::vector<std::int32_t> missingGoods;  // goods codes whose lookups failed
};

// The column variant of the settings: font size, width w and table head.
struct NaklColumns {
  double fontSize;
  std::int16_t width;
  std::string head;
};
NaklColumns naklColumns(const rec::NastrNakl& s, NaklForm form);

// Builds the waybill with settings `s`. Reads g().FirmRekw, TekFirm and Sklady.
NaklDoc buildNakl(const NaklArgs& a, const rec::NastrNakl& s, NaklForm form);

// The amount text of `x` at `rate`: "1234руб. 50коп." with the firm's currency words
// when the rate is exactly 1, "1234.50 у.е." otherwise; a negative amount is "-" and
// the text of its absolute value.
std::string amountText(rec::Cy x, double rate);
// `text` preceded by half of (width - its length) blanks, halves to even; a text wider
// than `width` gets none.
std::string centred(const std::string& text, double width);

// The messages of the waybill.
inline constexpr char kNaklTooLong[] = "Накладная не помещается в окно печати (более 65000 знаков).";
inline constexpr char kZeroRate[] = "Курс у.е. в документе равен 0: печать в у.е. невозможна.";
// "Товары с кодами 12, 40 не найдены в справочнике. Проверьте документ."
std::string missingGoodsMessage(const std::vector<std::int32_t>& codes);

// Prints the waybill through the text preview. Opens the settings window first when
// the settings file is missing. Returns when the preview is closed (or at once, after
// its message, when the waybill is refused).
void PrintNakl(const NaklArgs& a);
// The same waybill through the list preview.
void PrintNaklList(const NaklArgs& a);
// The journal's rule: a note of 100 lines or more goes to the list preview.
bool naklGoesToList(std::int32_t lineCount);

}  // namespace printing
