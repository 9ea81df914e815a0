/*
 * Lays out the cash receipt order and the cash payment order as fixed-width text, collected line
 * by line in a vector that joinLines turns into one string, and passes it to the text preview. The
 * three ways to print a receipt order differ only in where the VAT parts come from: reckoned from
 * the goods lines paid for, given by the caller, or looked up for a stored order. All three end in
 * prixOrderTextOf and showPrixOrder. Both forms take the firm from printingFirm while the text is
 * built, so the current firm must be set before. The frames line up only while each piece keeps
 * its width in characters.
 */
#include "printing/orders/kas_orders.h"

#include <vector>

#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "core/vat.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "printing/orders/order_text.h"

namespace printing {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }
std::string under(std::size_t n) { return std::string(n, '_'); }

// The amount in words of a cash order: SumPropis at the rate 1, trimmed.
std::string wordsOf(rec::Cy sum) { return base::trim(core::SumPropis(sum, 1)); }

// "В том числе 22% НДС: 18,03 руб.": the VAT an order states, one text per rate; no
// parts, the general rate of the order's day.
std::vector<std::string> vatTexts(const rec::KasOrder& k, std::span<const core::VatPart> parts) {
  // The parts are held in a vector of their own, because a span over the result of DayVat would
  // outlive it before the loop below reads it.
  const std::vector<core::VatPart> stated =
      parts.empty() ? core::DayVat(k.Sum, k.Data) : std::vector<core::VatPart>(parts.begin(), parts.end());
  std::vector<std::string> out;
  for (const core::VatPart& p : stated)
    out.push_back("В том числе " + std::to_string(p.rate) + "% НДС: " + rec::amountInPattern(p.nds, "0.00") + " руб.");
  return out;
}

// "Сумма: 1 234 руб. 50 коп." of the receipt: the amount rounded to kopecks by the money
// writer, as the table writes it, so that kopecks rounding up carry into the roubles.
std::string receiptAmount(rec::Cy sum, const rec::Rekvisit& f) {
  const std::string t = rec::amountInPattern(sum, "#,##0.00");
  // Counting from the end works for any length of the rouble part: "0.05" has 4 characters, so sep
  // is 1, the roubles are "0" and the kopecks "05".
  const std::size_t sep = t.size() - 3;  // the decimal separator before the two kopeck digits
  // No blank is put between a figure and its unit, and only the units' trailing blanks are cut, so
  // a blank between them has to come from the start of WalRub and WalKop.
  return "Сумма: " + t.substr(0, sep) + base::rtrim(f.WalRub) + " " + t.substr(sep + 1) + base::rtrim(f.WalKop);
}

}  // namespace

std::vector<PaidLine> paidLines(std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods) {
  return core::PaidLines(lines, goods);
}

std::vector<PaidLine> paidLines(std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods) {
  return core::PaidLines(lines, goods);
}

std::string prixOrderText(const rec::KasOrder& k, std::span<const PaidLine> paid) {
  // The parts from PaymentVat are a temporary that lives until this call returns, which is enough:
  // the text comes back by value and keeps no view of them.
  return prixOrderTextOf(k, core::PaymentVat(k.Sum, paid));
}

std::string prixOrderTextOf(const rec::KasOrder& k, std::span<const core::VatPart> vatParts) {
  const rec::Rekvisit& f = printingFirm();
  // Fitted to 34 characters first, so that the fixed positions taken from it below are there even
  // when the stored text is short.
  const std::string sod = base::fitWidth(k.Sod, 34);
  const std::string mark = base::left(sod, 1);
  std::string basis1 = "Основание: за товары, купленные", basis2 = "за наличный расчет", payer = sod;
  // A marked text is cut by position: 1 character of mark, 5 of order number, 28 of payer, 34
  // together. "`00123Иванов" gives the basis "предоплата", "заказа № 00123" and the payer
  // "Иванов"; with "~" the basis is "доплата". Without a mark the whole text is the payer and the
  // basis is a cash purchase of goods.
  if (mark == "`" || mark == "~") {
    basis1 = mark == "`" ? "Основание: предоплата" : "Основание: доплата";
    basis2 = (mark == "`" ? "заказа № " : "за заказ № ") + base::mid(sod, 2, 5);
    payer = base::fitWidth(base::mid(sod, 7, 28), 34);
  }
  // Only the value -1 makes the firm a VAT payer; with any other value both halves of the form
  // print the line that VAT is not charged.
  const bool nds = f.NdsPlat.v == -1;
  const std::string date = base::formatDate(k.Data, "dd-mm-yyyy");
  const std::string words = wordsOf(k.Sum);
  // The same words are divided twice, since the receipt's side has 36 characters a line and the
  // order's body 60.
  const auto [r1, r2] = divideWords(words, 36);
  const auto [b1, b2] = divideWords(words, 60);
  const std::string podr = base::trim(f.NazPodr);
  // The trimmed name is for centring, where trailing blanks would shift it; the padded one is for
  // the left side, where 45 or 53 characters must be there to keep the bars after them in place.
  const std::string podrStored = base::fitWidth(f.NazPodr, 100);
  const std::string line36 = under(36);

  std::vector<std::string> l;
  l.push_back("   ");
  // In the frame lines the order's side takes 70 characters and a blank, which puts the cut mark
  // at character 72, the same place as after col() further down. Here that is 55 blanks, 15
  // characters of cell and the blank.
  l.push_back(blanks(55) + " |    Код     | ." + centredIn(podr, 36));
  l.push_back(blanks(42) + "Форма по ОКУД |0310001     | . " + std::string(36, '-'));
  l.push_back("   " + base::left(podrStored, 45) + "по ОКПО |" + base::fitWidth(f.Okpo, 12) + "| ." +
              "          К В И Т А Н Ц И Я");
  l.push_back("   " + base::left(podrStored, 53) + "|            | ." + "       к приходному кассовому");
  l.push_back(blanks(44) + "|   Номер   |   Дата     | . " + "ордеру № " + std::to_string(k.Nom));
  l.push_back(blanks(44) + "| документа |составления | . " + "от " + date);
  l.push_back("           ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР         |" + centredNumber(k.Nom) + "| " + date + " | ." +
              " Принято от ");
  l.push_back(blanks(4) + under(65) + "  . " + base::trim(payer));
  l.push_back("   |     |             Кредит               |           |            | . " + line36);
  l.push_back("   |     |----------------------------------|           |    Код     | . " + basis1);
  l.push_back("   |Дебет| код струк- |корреспонди-|  код   |  Сумма,   |  целевого  | . " + basis2);
  l.push_back("   |     |турного под-|рующий счет,|аналитич| руб., коп.| назначения | . " + line36);
  l.push_back("   |     | разделения |   субсчет  | учета  |           |            | . " + line36);
  l.push_back("   |-----|------------|------------|--------|-----------|------------| . " + receiptAmount(k.Sum, f));
  // The amount in its framed cell: whole up to the cell's width, a wider one cut and marked.
  l.push_back("   |     |            |            |        |" + base::framedFigure(rec::amountInPattern(k.Sum, "0.00"), 11) +
              "|            | . " + r1);
  l.push_back("   |_____|____________|____________|________|___________|____________| . " + r2);

  // The order's body: a column of 71 characters, the cut mark, the receipt's side.
  auto col = [](const std::string& s) { return base::fitWidth(s, 71); };
  // For a firm that pays no VAT the list stays empty: vat[0] is read only under nds, and the loops
  // that start at 1 then do nothing.
  const std::vector<std::string> vat = nds ? vatTexts(k, vatParts) : std::vector<std::string>{};
  const std::string glBuh = base::fitWidth(f.GlBuh, 20), kassir = base::fitWidth(f.Kassir, 20);
  l.push_back(col("") + ". ");
  l.push_back(col("   Принято от " + payer) + (nds ? ". " + vat[0] : ". НДС не облагается, используется УСН "));
  // A second rate and any further one on lines of their own below the first.
  for (std::size_t i = 1; i < vat.size(); ++i) l.push_back(col("") + ". " + vat[i]);
  l.push_back(col("   " + basis1 + " " + basis2) + ". " + line36);
  // The label takes 10 characters, so with 60 of words the line comes to 70 and fits the 71 of
  // col() uncut.
  l.push_back(col("   Сумма: " + b1) + ". ");
  l.push_back(col("   " + b2) + ". ");
  l.push_back(col(nds ? "   " + vat[0] : "   НДС не облагается, используется УСН ") + ". " + "М.П.(штампа)");
  // The order's body repeats the further rates that the receipt's side has already listed, so each
  // added rate lengthens the form by two lines.
  for (std::size_t i = 1; i < vat.size(); ++i) l.push_back(col("   " + vat[i]) + ". ");
  l.push_back(col("") + ". ");
  l.push_back(col("   Приложение " + under(55)) + ". " + "Гл.бухгалтер " + under(23));
  l.push_back(col("") + ". " + glBuh);
  l.push_back(col("   Главный бухгалтер ____________________ " + glBuh) + ". ");
  l.push_back(col("") + ". " + "Кассир       " + under(23));
  l.push_back(col("   Получил кассир _______________________ " + kassir) + ". " + kassir);
  l.push_back(col("") + ".");
  // The closing cut line spans both sides: 71 characters of the order, 2 of the cut mark and its
  // blank, 36 of the receipt.
  l.push_back(std::string(109, '.'));
  return joinLines(l);
}

namespace {
// The common last step of the three receipt order printers, so that kind, title and type size are
// the same whichever way the VAT was found.
void showPrixOrder(const rec::KasOrder& k, const std::string& text) {
  showDocument(rec::VidPech::PrixOrder, print::documentTitle("Приходный кассовый ордер", std::to_string(k.Nom), k.Data),
               text, 8.25);
}
}  // namespace

void PrintPrixOrder(const rec::KasOrder& k, std::span<const PaidLine> paid) { showPrixOrder(k, prixOrderText(k, paid)); }

void PrintPrixOrderOf(const rec::KasOrder& k, std::span<const core::VatPart> vat) {
  showPrixOrder(k, prixOrderTextOf(k, vat));
}

void PrintStoredPrixOrder(const rec::KasOrder& k, const std::string& month) {
  // The parts are found by month folder and order number, not reckoned anew from the sum. If none
  // come back, prixOrderTextOf falls back to the general rate of the order's day.
  showPrixOrder(k, prixOrderTextOf(k, core::OrderVat(month, k.Nom)));
}

std::string rasxOrderText(const rec::KasOrder& k) {
  const rec::Rekvisit& f = printingFirm();
  // The label of the sum line takes 14 characters, so 90 of words make 104 and stay within the 105
  // of field().
  const auto [w1, w2] = divideWords(wordsOf(k.Sum), 90);
  auto field = [](const std::string& s) { return base::fitWidth(s, 105); };
  const std::string date = base::formatDate(k.Data, "dd-mm-yyyy");

  std::vector<std::string> l;
  l.push_back(blanks(91) + "  ____________");
  l.push_back(blanks(91) + " |    Код     |");
  l.push_back(blanks(78) + "Форма по ОКУД |  0310002   |");
  // The bar before the code cell stands at character 93 in this and the neighbouring lines: 3
  // blanks, 81 of name and 8 of "по ОКПО " come before it. A change to one width has to be made up
  // in the same line.
  l.push_back("   " + base::fitWidth(f.Naz, 81) + "по ОКПО |" + base::fitWidth(f.Okpo, 12) + "|");
  l.push_back("   " + base::fitWidth(f.NazPodr, 81) + blanks(8) + "|____________|");
  l.push_back(blanks(80) + " ________________________");
  l.push_back(blanks(80) + "|   Номер   |   Дата     |");
  l.push_back(blanks(80) + "| документа |составления |");
  l.push_back(blanks(80) + "|-----------|------------|");
  // The title has 24 characters, so with 28 blanks on either side the frame begins after 80, as in
  // the lines above and below it.
  l.push_back(blanks(28) + "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР" + blanks(28) + "|" + centredNumber(k.Nom) + "| " + date + " |");
  l.push_back(blanks(80) + "|___________|____________|");
  l.push_back(blanks(4) + under(101));
  l.push_back("   |     |                           Дебет                           |                |            |     |");
  l.push_back("   |-----|-----------------------------------------------------------|                |Код целевого|     |");
  l.push_back("   |     |код структурного|корреспондирующий|код аналитичес-| Кредит |Сумма, руб.,коп.| назначения |     |");
  l.push_back("   |     |  подразделения |  счет, субсчет  |   кого учета  |        |                |            |     |");
  l.push_back("   |-----|----------------|-----------------|---------------|--------|----------------|------------|-----|");
  // The amount right-aligned two blanks before the bar of its cell, taking the blanks
  // before it when wider: a figure wider than them is cut and marked.
  l.push_back("   |     |                |                 |               |        |" +
              base::framedFigure(rec::amountInPattern(k.Sum, "0.00"), 14) + "  |            |     |");
  l.push_back("   |_____|________________|_________________|_______________|________|________________|____________|_____|");
  l.push_back(field(""));
  // The text is printed as stored, cut or filled to 34 characters; the marks "`" and "~" are given
  // a meaning only in the receipt order.
  l.push_back(field("   Выдать     " + base::fitWidth(k.Sod, 34)));
  l.push_back(field("   Основание  " + under(91)));
  l.push_back(field("   Сумма      " + w1));
  // The second line of words appears only when the first could not hold them all, so the form is
  // one line longer for a long amount.
  if (!base::trim(w2).empty()) l.push_back(field("   " + w2));
  l.push_back(field("   Приложение " + under(91)));
  l.push_back(field(""));
  l.push_back(field("   Руководитель организации             ____________________ " + base::fitWidth(f.Ruk, 20)));
  l.push_back(field(""));
  l.push_back(field("   Главный бухгалтер                    ____________________ " + base::fitWidth(f.GlBuh, 20)));
  l.push_back(field(""));
  l.push_back(field("   Получил " + under(94)));
  l.push_back("");
  l.push_back(field("   " + under(86) + " руб. _____ коп."));
  l.push_back("");
  l.push_back(field("   \"" + under(5) + "\"" + under(21) + blanks(40) + "Подпись " + under(26)));
  l.push_back("");
  l.push_back(field("   Выдал кассир                         ____________________ " + base::fitWidth(f.Kassir, 20)));
  l.push_back(field(""));
  l.push_back("");
  l.push_back("");
  l.push_back(std::string(105, '.'));
  return joinLines(l);
}

void PrintRasxOrder(const rec::KasOrder& k) {
  showDocument(rec::VidPech::RasxOrder, print::documentTitle("Расходный кассовый ордер", std::to_string(k.Nom), k.Data),
               rasxOrderText(k), 9);
}

}  // namespace printing
