// The hub's printouts: the list print and the temporary note.
#include "operations/hub_print.h"

#include <cmath>
#include <optional>

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "operations/hub_rows.h"
#include "operations/post_lists.h"
#include "operations/xoz_oper.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "printing/orders/dogovor.h"
#include "printing/orders/order_text.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"
#include "printing/waybill/print_nakl.h"
#include "printing/word/obmen_word.h"
#include "printing/word/trade_word.h"
#include "platform/ui/msgbox.h"

namespace operations {
namespace {

// The width of the note's rules. Each rule follows two blanks, so it ends at column 82, and
// centredLine adds 5 to this width before halving.
constexpr int kWidth = 80;
// The columns a goods name gets on one printed line. After the 11 characters of number and code it
// ends at column 54, where the figures begin.
constexpr std::int16_t kNameWidth = 43;
constexpr int kListPreviewRows = 500;

const char* const kHeadPrix = "ВРЕМЕННАЯ ПРИХОДНАЯ НАКЛАДНАЯ № ";
const char* const kHeadRasx = "ВРЕМЕННАЯ РАСХОДНАЯ НАКЛАДНАЯ № ";
const char* const kColumns =
    "№       Код, наименование товара                     Кол-во     Цена      Сумма";

// Codes count from 1 and the vector from 0, so code 1 is table[0]. Zero, a negative code or one
// past the end gives null, which the caller must test. The pointer goes into `table` and holds
// only while that vector is unchanged.
template <class T>
const T* byCode(const std::vector<T>& table, std::int64_t code) {
  return code >= 1 && code <= static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(code - 1)]
                                                                       : nullptr;
}

// The line number "####." in 3 characters: from 100 on its first 3.
std::string lineNumber(std::size_t i) {
  // Item 7 gives " 7.", 42 gives "42.", 100 gives "100" without its point, and 1234 gives "123".
  // The fixed 3 characters keep the columns after it in place.
  const std::string t = std::to_string(i) + ".";
  return t.size() < 3 ? base::padLeft(t, 3) : t.substr(0, 3);
}

}  // namespace

std::string spisLine(int i, const std::string& row) { return base::padLeft(std::to_string(i) + ".", 6) + row; }

std::string centredLine(const std::string& text) {
  // A text of 40 characters gives 22.5 and so 22 blanks; one of 42 gives 21.5 and also 22. A text
  // longer than the 85 gives no positive pad, and the test below keeps a negative value from being
  // cast to an unsigned size.
  const double pad = base::roundHalfEven((kWidth + 5 - static_cast<double>(base::charCount(text))) / 2.0, 0);
  return std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + text;
}

std::string vremNaklText(const VremNakl& n) {
  const std::string crlf = "\r\n";
  // What follows "от" in the heading is the first 36 characters of the chosen row, not the
  // header's own date field.
  const std::string d = base::trim(base::left(n.rowText, 36));
  const std::string h = std::string(n.receipt ? kHeadPrix : kHeadRasx) + std::to_string(n.nom) + " от " + d;
  // The total is the one stored in the header, SumSeb for a receipt and SumDok for a dispatch
  // note. The line sums below are never added up, so they have no effect on it.
  const rec::Cy total = n.receipt ? n.head.SumSeb : n.head.SumDok;
  std::string out;
  out += centredLine(h) + crlf;
  out += "  " + std::string(kWidth, '=') + crlf;
  out += std::string("  ") + kColumns + crlf;
  out += "  " + std::string(kWidth, '=') + crlf;
  for (std::size_t i = 0; i < n.lines.size(); ++i) {
    const rec::NaklSod& l = n.lines[i];
    // A goods code outside the table leaves both pointers null. The line is still printed with its
    // code and figures, only without a name.
    const rec::Towar* t = byCode(n.towar, l.Tow);
    const rec::TowKat* k = t ? byCode(n.kateg, t->Kat) : nullptr;
    std::string name = (k ? base::trim(k->Naz) : std::string()) + " " + (t ? base::trim(t->Naz) : std::string());
    const rec::Cy price = n.receipt ? l.ZenPrix : l.ZenOtp;
    rec::Cy sum;
    // The product is formed in double and rounded to 2 decimals: 1.5 at 10.50 gives 15.75. If it
    // cannot be converted to Cy, `sum` keeps its initial zero.
    if (const std::optional<rec::Cy> p = rec::Cy::tryFromDouble(price.toDouble() * l.Kol.toDouble()))
      sum = rec::OkrugCy(*p, 2);
    // The quantity, price and sum after the name, each in its figure column: a figure
    // wider than its column is cut and marked, never run into the one before.
    const auto withNumbers = [&](std::string line) {
      base::appendFigure(line, rec::amountInPattern(l.Kol, "0.###"), 7);
      base::appendFigure(line, detail::kSumText(price), 10);
      base::appendFigure(line, detail::kSumText(sum), 10);
      return line;
    };
    // The lead takes 11 characters: blank, number in 3, blank, code in 5, blank. The continuation
    // line below starts with the same 11 blanks, so both parts of a split name stand under each
    // other.
    const std::string lead = " " + lineNumber(i + 1) + " " + base::padRight(std::to_string(l.Tow), 5) + " ";
    std::string first, second(kNameWidth, ' ');
    printing::SplitName(name, first, second, kNameWidth);
    // The figures are printed once, on the last line of the name: beside the first part if the
    // rest is blank, otherwise beside the second.
    if (base::trim(second).empty()) {
      out += withNumbers(lead + first) + crlf;
    } else {
      out += lead + first + crlf;
      out += withNumbers(std::string(11, ' ') + second) + crlf;
    }
  }
  out += "  " + std::string(kWidth, '-') + crlf;
  out += centredLine("Итого на сумму " + detail::kSumText(total) + " " + n.walRub) + crlf;
  return out;
}

// ---------------------------------------------------------------------------
// The hub's commands

void XozOper::cmdPrintSpis_Click() {
  try {
    const int n = cboPost.listCount();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) lines.push_back(spisLine(i + 1, cboPost.list(i)));
    const std::string name = print::documentTitle("Список контрагентов", {}, core::g().WorkDate);
    // With 499 rows the list is still joined into one text; from 500 on the lines themselves are
    // moved to the list preview. `lines` is spent after the move, hence the return.
    if (n >= kListPreviewRows) {
      printing::showListPreview(rec::VidPech::SpisKontrList, name, std::move(lines), 11);
      return;
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    if (!printing::showTextPreview(rec::VidPech::SpisKontr, name, text, 11.25))
      ui::msgBox("Список не помещается в окно печати (более 65000 знаков).", ui::Buttons::Ok, ui::Icon::Warning,
                 "Внимание!");
  } catch (const base::VbError&) {
    // The list print ends silently on any failure.
  }
}

// Gathers the chosen row's number and text, the two tables, the note's lines and its header into a
// VremNakl, checks them, and only then builds and shows the text. Any operation other than
// PriemOtlozh is taken as a dispatch note.
void XozOper::PrintVremNakl() {
  const int sel = cboPost.listIndex();
  if (sel < 0) return;
  const core::Globals& g = core::g();
  VremNakl n;
  n.receipt = g.TekOper == rec::KodOper::PriemOtlozh;
  n.nom = cboPost.itemData(sel);
  n.rowText = cboPost.list(sel);
  using core::forms::trySilently;
  // A table or the note's lines that cannot be read are told; nothing is printed.
  try {
    n.kateg = fs::readList<rec::TowKat>(fs::resolve(g.PathKateg));
    n.towar = fs::readList<rec::Towar>(fs::resolve(g.PathTowar));
    n.lines = fs::readList<rec::NaklSod>(otlLinesFile(n.receipt, n.nom));
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
    return;
  }
  // The header is record 1 of a file separate from the lines. The printed total and the date in
  // the document's title come from it.
  trySilently([&] {
    n.head = fs::RecordFile<rec::NaklSha>(otlHeadFile(n.receipt, n.nom), fs::Count::Floor).read(1);
  });
  // The header and each line through the record check: one that cannot be reckoned
  // with is named, and nothing is printed.
  try {
    // The check throws at the first damaged record, so only that one is named. Lines are named
    // from 1, one more than their index.
    core::requireReckons(otlHeadFile(n.receipt, n.nom), core::recordName(1), n.head);
    for (std::size_t i = 0; i < n.lines.size(); ++i)
      core::requireReckons(otlLinesFile(n.receipt, n.nom), core::recordName(static_cast<std::int64_t>(i + 1)),
                           n.lines[i]);
  } catch (const core::DamagedRecord& e) {
    ui::msgBox(e.text() + " Накладная не напечатана.", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  // Entry 1 is the main firm, so the list needs at least two entries. Otherwise the currency name
  // stays empty and the total is printed without it.
  if (g.FirmRekw.size() > 1) n.walRub = base::trim(g.FirmRekw[1].WalRub);
  const std::string text = vremNaklText(n);
  const std::string name = print::documentTitle(n.receipt ? "Временная приходная накладная"
                                                          : "Временная расходная накладная",
                                                std::to_string(n.nom), n.head.Data);
  if (!printing::showTextPreview(rec::VidPech::NaklWremen, name, text, 11.25))
    ui::msgBox(printing::kNaklTooLong, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

// The current operation picks the printout. The tests run in order and the first match wins; an
// operation that fits none of them prints nothing.
void XozOper::cmdPrintScet_Click() {
  const std::int16_t op = core::g().TekOper;
  if (op == rec::KodOper::PriemOtlozh || op == rec::KodOper::OtpuskOtlozh)
    PrintVremNakl();
  else if (rascList() && (op == rec::KodOper::WyrKli || op == rec::KodOper::RascetPost))
    DelRasc();
  else if (orderList())
    PrintOrder();
}

bool XozOper::orderList() const {
  const std::int16_t op = core::g().TekOper;
  return op == rec::KodOper::PriemZakaz || op == rec::KodOper::OplZakaz || op == rec::KodOper::WozwOplZakaz ||
         op == rec::KodOper::OtpuskZakaz;
}

// Looks the party up by the code in TekZakaz, so the chosen order must already be there. The
// result may be null, and PrintOrder then hands on an empty card.
const rec::Kontragent* XozOper::orderParty() const {
  return core::g().TekOper == rec::KodOper::PriemZakaz ? kartPost(TekZakaz.Kontr) : kartKli(TekZakaz.Kontr);
}

void XozOper::PrintOrder() {
  const int row = cboPost.listIndex();
  if (row < 0) {
    ui::app().beep();
    return;
  }
  // Set before the check below, which is not passed the number. The file given to it must match
  // the operation, as supplier and client orders are in different files.
  NomZakaz = static_cast<std::int16_t>(cboPost.itemData(row));
  // An order the list named (damaged in itself, or its sum beyond any total) is named
  // again: no figure of it is printed.
  const bool supplier = core::g().TekOper == rec::KodOper::PriemZakaz;
  if (!orderTakeable(supplier ? core::zakazPosFile() : core::zakazKliFile(), "Внимание!", "Документ не напечатан."))
    return;
  const rec::Kontragent* card = orderParty();
  printing::PrintDogovor(NomZakaz, card ? *card : rec::Kontragent{}, core::g().TekOper);
}

// Unlike PrintOrder, this takes NomZakaz as it stands and does not look at the selected row. The
// order read here serves the damage check only; the header handed to the word processor is
// TekZakaz.
void XozOper::PrintOrderWord() {
  if (NomZakaz <= 0) {
    ui::app().beep();
    return;
  }
  std::vector<rec::TowKat> categories;
  std::vector<rec::Towar> goods;
  std::optional<printing::StoredOrder> order;
  try {
    categories = printing::readCategories();
    goods = printing::readGoods();
    order = printing::readOrder(NomZakaz, false);
  } catch (const printing::ReadRefused& e) {
    ui::msgBox(e.message, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  // An order whose header or a line cannot be reckoned with is named; nothing is
  // handed to the word processor.
  if (order)
    if (const std::optional<std::string> damaged = printing::orderDamage(*order, "Документ не напечатан.")) {
      ui::msgBox(*damaged, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      return;
    }
  const rec::Kontragent* card = kartKli(TekZakaz.Kontr);
  printing::PrintScetZakazWord(card ? *card : rec::Kontragent{}, categories, goods, TekZakaz);
}

}  // namespace operations
