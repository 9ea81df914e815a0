#pragma once
// The act records of the month folder and the revaluation act of a dispatch.
//
// An act is one header (AktSha, its number = its record number) and its lines (AktSod,
// appended, linked to the header by AktSod.NomAkt), numbered anew every month:
//   Ocen2.Sha / Ocen3.Sod   revaluation acts (line kind 2)
//   Akt2.Sha  / Akt3.Sod    warehouse-transfer acts (line kind 3)
// A new act takes the header file's whole records + 1, under the posting lock.
//
// What each writer stores:
//   writer                      files         Kontr        NomDok             Txt                  journal entry (operation)
//   dispatch posting            Ocen2/Ocen3   client       dispatch note      "Скидка " (sum < 0),  21: "Дооценка при отпуске" 41/42
//                                                                             else "Накидка"           or "Скидка при отпуске" 42/41
//   dispatch of a client order  Ocen2/Ocen3   client       its document       "Скидка " (sum < 0),  21, texts and accounts as the
//                                                                             else "Накидка "          dispatch
//   client return               Ocen2/Ocen3   client       the return's       "Возврат"            21: "Дооценка при возврате" 41/42
//                                                          receipt note                                (sum > 0), else "Уценка при
//                                                                                                      возврате" 42/41
//   revaluation of stock        Ocen2/Ocen3   0            0                  "Уценка"/"Дооценка"  21, text as the label: "Уценка"
//                                                                                                      42/41, "Дооценка" 41/42
//   warehouse transfer          Akt2/Akt3     source       the act's own      "с <src> на <dst>"   20, accounts 0 and 0,
//                                             warehouse    number                                  "С <src> на <dst> склад"
// Data is the working date of the posting; Sum the signed revaluation sum (negative = a
// discount), for a transfer the value of the goods moved. In a line: ZenStar the old
// sale price (a transfer: the purchase price), ZenNow the new (a dispatch: the client
// price; a transfer: the sale price), ZenNowWal only the stock revaluation's price in
// conventional units, Skl2 the target warehouse of a transfer, else Skl.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/records/dispatch07.h"

namespace dispatch {

// The act files of a month folder are named in core/files.h; these names stay for the
// callers that spell them dispatch::.

inline constexpr std::int16_t kVidAktPereocen = 2;
inline constexpr std::int16_t kVidAktPeremes = 3;
inline constexpr std::int16_t kOperPereocen = 21;
inline constexpr std::int16_t kOperPeremes = 20;

// The revaluation line of a waybill line sold at `zenNow` from a batch whose sale price is
// `zenStar`: kind 2, the batch's supplier and warehouse (Skl2 = Skl).
rec::AktSod pereocLine(std::int16_t post, std::int16_t skl, std::int32_t tow, rec::Cy zenStar, rec::Cy zenNow,
                       rec::Cy kol);
// The signed revaluation sum of act lines: the sum of round2((ZenNow - ZenStar) x Kol).
rec::Cy pereocSum(const std::vector<rec::AktSod>& lines);

// The next act number of a header file: its whole records + 1. Throws base::VbError(6)
// past 32 767 (a 16-bit number cannot hold it), before anything is written.
std::int16_t nextAktNom(const std::string& shaFile);

// What a revaluation act says: its header's text for a sum below 0 and for any other,
// and its journal entry's text for a sum above 0 and for any other.
struct PereocTexts {
  std::string_view txtDown, txtUp;
  std::string_view vurnUp, vurnDown;
};
inline constexpr PereocTexts kPereocOtp{"Скидка ", "Накидка", "Дооценка при отпуске", "Скидка при отпуске"};
inline constexpr PereocTexts kPereocWozw{"Возврат", "Возврат", "Дооценка при возврате", "Уценка при возврате"};

// Writes a revaluation act: the header in Ocen2.Sha at the next act number (Kontr =
// `kontr`, Data = WorkDate, NomDok = `nomDok`, Sum = `sum` with its sign, Txt of
// `texts` by the sign), the lines appended to Ocen3.Sod with the act's number, one
// journal entry of operation 21 numbered with the act for the absolute sum (above 0:
// 41/42, else 42/41, with the text of `texts`) and the same in the month's and the
// day's turnover. Runs inside the caller's posting lock, with at least one line
// (std::invalid_argument otherwise); returns the act number. Throws base::VbError when
// a write fails, so the caller's posting is undone whole.
std::int16_t writePereocAct(const std::vector<rec::AktSod>& lines, rec::Cy sum, float nomDok, std::int16_t kontr,
                            const PereocTexts& texts);

// The revaluation act of a dispatch (ZapPereocen): header in Ocen2.Sha (Kontr = TekKli,
// Data = WorkDate, NomDok = `nomNakl`, Sum = `sumPereoc`, Txt "Скидка " below 0, else
// "Накидка"), the lines appended to Ocen3.Sod with the act's number, one journal entry
// of operation 21 for the absolute sum (above 0: "Дооценка при отпуске", 41/42; else
// "Скидка при отпуске", 42/41) and the same in the month's and the day's turnover.
// Runs inside the caller's posting lock, with at least one line; returns the act number.
// Throws base::VbError when a write fails, so the caller's posting is undone whole.
std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, rec::Cy sumPereoc, float nomNakl);
// The same for the client `kontr` (the dispatch of a client order names its order's client).
std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, rec::Cy sumPereoc, float nomNakl,
                         std::int16_t kontr);

// The message of a failed revaluation write.
inline constexpr char kZapPereocenError[] = "Ошибка записи переоценки при отпуске товаров. Сообщите программисту!";

}  // namespace dispatch
