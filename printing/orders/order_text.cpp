/*
 * Holds what the order and cash documents share: the firm to print, centring and dividing of text,
 * reading of the database files, the goods table and the hand-over to the preview. The firm and
 * some file paths come from the program's globals, which must be filled before. The readers throw
 * ReadRefused for a file that cannot be read, whereas an order that is not there comes back as
 * nullopt and a damaged one as a message. The goods table is built in two passes, first all
 * figures and column widths, then the heading and rows. Widths are counted in characters, not
 * bytes, wherever text may be Cyrillic.
 */
#include "printing/orders/order_text.h"

#include <algorithm>
#include <cmath>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/order_files.h"
#include "core/records/money_text.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"

namespace printing {
namespace {

// The file's records by the one whole-file read (`lead` empty elements first); a file
// that cannot be read is refused with its message.
template <class T>
std::vector<T> readRefusing(const std::string& path, std::size_t lead = 0) {
  // The reader reports trouble through `note` and not by an exception; an empty note means
  // success. Throwing here keeps a caller from taking the rows of a failed read for the whole
  // file.
  std::string note;
  std::vector<T> rows = fs::readListNoting<T>(path, note, lead);
  if (!note.empty()) throw ReadRefused{note};
  return rows;
}

// Takes a string and not a char, because the em dash it is used for is several bytes long.
std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Inserts `n` blanks into `line` at character position `pos`.
void insertBlanks(std::string& line, std::size_t pos, std::size_t n) {
  if (n == 0) return;
  // The line is widened to whole characters first, since a byte position could fall inside a
  // Cyrillic letter. A position past the end puts the blanks at the end, as substr would throw
  // there without the min.
  const std::u32string u = base::toU32(line);
  line = base::fromU32(u.substr(0, pos)) + std::string(n, ' ') + base::fromU32(u.substr(std::min(pos, u.size())));
}

}  // namespace

const rec::Rekvisit& printingFirm() {
  // Static, because the function returns a reference. Element 0 of the list counts as no firm, so
  // a current firm of 0 gives this empty record too.
  static const rec::Rekvisit kNone{};
  const auto& g = core::g();
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size()) return g.FirmRekw[g.TekFirm];
  return kNone;
}

std::size_t centringBlanks(std::size_t len, double width) {
  // The length is made a double before subtracting, so a text wider than the field gives a
  // negative number and no blanks instead of wrapping round. In a width of 11, 4 characters give
  // 3.5, rounded to 4, and 6 give 2.5, rounded to 2.
  const double n = base::roundHalfEven((width - static_cast<double>(len)) / 2, 0);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string centredIn(const std::string& text, double width) {
  return std::string(centringBlanks(base::charCount(text), width), ' ') + text;
}

std::string centredNumber(std::int64_t n) {
  // The sign is dropped. 1234 becomes 4 blanks, the digits and 3 blanks, 11 in all.
  const std::string digits = std::to_string(n < 0 ? -n : n);
  return base::padRight(std::string(centringBlanks(digits.size(), 11), ' ') + digits, 11);
}

std::pair<std::string, std::string> divideWords(const std::string& words, std::size_t w) {
  const std::u32string u = base::toU32(words);
  if (u.size() <= w) return {words, {}};
  // Searches backwards for the last blank and drops it: "пять рублей" at width 6 gives "пять" and
  // "рублей". The count stops at 1, so the unsigned p never passes below zero.
  for (std::size_t p = w; p >= 1; --p) {
    if (u[p - 1] == U' ') return {base::fromU32(u.substr(0, p - 1)), base::fromU32(u.substr(p))};
  }
  return {};
}

// One empty element is put in front, so that a category or goods code is directly the index of its
// record.
std::vector<rec::TowKat> readCategories() { return readRefusing<rec::TowKat>(fs::resolve(core::g().PathKateg), 1); }
std::vector<rec::Towar> readGoods() { return readRefusing<rec::Towar>(fs::resolve(core::g().PathTowar), 1); }

std::optional<StoredOrder> readOrder(std::int16_t nom, bool supplierOrder) {
  const std::string sha = supplierOrder ? core::zakazPosFile() : core::zakazKliFile();
  const std::string sod = supplierOrder ? core::zakPosSodFile() : core::zakKliSodFile();
  const std::vector<rec::ZakSha> heads = readRefusing<rec::ZakSha>(sha);
  // Record 1 holds the numbering counter and is never compared.
  auto it = heads.size() > 1 ? std::find_if(heads.begin() + 1, heads.end(), [&](const rec::ZakSha& h) { return h.Nom == nom; })
                             : heads.end();
  // Leaves before the line file is read, so an unknown number costs only the header file.
  if (it == heads.end()) return std::nullopt;
  StoredOrder o;
  o.header = *it;
  o.headerFile = sha;
  o.lineFile = sod;
  for (auto& l : readRefusing<rec::ZakSod>(sod))
    if (l.NomZak == nom) o.lines.push_back(std::move(l));
  return o;
}

std::optional<std::string> orderDamage(const StoredOrder& o, std::string_view effect) {
  try {
    // Only DamagedRecord becomes a message; any other exception goes on to the caller.
    core::requireOrderReckons(o.headerFile, o.header, o.lineFile, o.lines);
    return std::nullopt;
  } catch (const core::DamagedRecord& e) {
    return e.text() + " " + std::string(effect);
  }
}

std::string orderGoneMessage(std::int16_t nom) {
  return "Заказ № " + std::to_string(nom) + " не найден (уже отпущен или удален).";
}

std::string printedGoodsName(std::int32_t tow, std::span<const rec::Towar> goods,
                             std::span<const rec::TowKat> categories) {
  if (tow < 1 || static_cast<std::size_t>(tow) >= goods.size()) return {};
  const rec::Towar& t = goods[static_cast<std::size_t>(tow)];
  std::string kat;
  // A category code outside the table only leaves the category name empty; the goods name is still
  // printed after the joining blank.
  if (t.Kat >= 1 && static_cast<std::size_t>(t.Kat) < categories.size())
    kat = base::trim(categories[static_cast<std::size_t>(t.Kat)].Naz);
  return kat + " " + base::trim(t.Naz);
}

GoodsTable goodsTable(std::span<const TableLine> lines, std::span<const rec::Towar> goods,
                      std::span<const rec::TowKat> categories, const std::string& head, VatRule rule) {
  GoodsTable t;
  // The figures of every line first: the columns widen for the widest number.
  struct Figures {
    std::string no, code, kol, zen, sum;
  };
  std::vector<Figures> figs;
  figs.reserve(lines.size());
  // The least widths. With the blank before the name and its 46 characters they make the 87 of the
  // heading: 3 + 5 + 1 + 46 + 8 + 12 + 12.
  std::size_t wNo = 3, wCode = 5, wKol = 8, wZen = 12, wSum = 12;
  std::int64_t n = 0;
  for (const TableLine& l : lines) {
    ++n;
    // Rounded before it is added, so the total agrees with the line sums as printed.
    const rec::Cy amount = rec::OkrugCy(rec::mulCy(l.kol, l.zen), 2);
    t.total += amount;
    double r = 0;
    if (l.tow >= 1 && static_cast<std::size_t>(l.tow) < goods.size()) r = goods[static_cast<std::size_t>(l.tow)].Nds;
    // The VAT starts from the unrounded product and is rounded once per line. Goods outside the
    // table count at rate 0. At 22% a product of 122 holds 22 of VAT by either rule; the rules
    // differ only in the order of the floating-point steps, which can tip a rounding.
    const double s = l.kol.toDouble() * l.zen.toDouble();
    const double v = rule == VatRule::Order ? s / (1 + r / 100) * r / 100 : r * (s / (r / 100 + 1)) / 100;
    t.vat += rec::OkrugCy(rec::Cy::fromDouble(v), 2);
    Figures f{base::format(static_cast<double>(n), "###"), std::to_string(l.tow), rec::amountInPattern(l.kol, "0.###"),
              rec::amountInPattern(l.zen, "0.00"), rec::amountInPattern(amount, "0.00")};
    wNo = std::max(wNo, f.no.size());
    wCode = std::max(wCode, f.code.size());
    // A figure column holds its widest figure and the blank that parts it from the
    // column before.
    wKol = std::max(wKol, base::charCount(f.kol) + 1);
    wZen = std::max(wZen, base::charCount(f.zen) + 1);
    wSum = std::max(wSum, base::charCount(f.sum) + 1);
    figs.push_back(std::move(f));
  }
  // No difference can fall below zero, as the widths start at these values and only grow. A sum of
  // 1234567890.00 has 13 characters, so wSum is 14, dSum 2 and the table 89 wide.
  const std::size_t dNo = wNo - 3, dCode = wCode - 5, dKol = wKol - 8, dZen = wZen - 12, dSum = wSum - 12;
  t.width = 87 + dNo + dCode + dKol + dZen + dSum;

  // The heading: a left-aligned title keeps its place in its widened column, a
  // right-aligned one moves with its column's right edge. The positions are those of
  // the 87-character heading; inserting from the right keeps the earlier ones valid.
  std::string h = head;
  const std::u32string hu = base::toU32(head);
  auto titleStart = [&](std::u32string_view title) { return hu.find(title); };
  const std::size_t posSum = titleStart(U"Сумма"), posZen = titleStart(U"Цена"), posKol = titleStart(U"Кол-во");
  if (posSum != std::u32string::npos) insertBlanks(h, posSum, dSum);
  if (posZen != std::u32string::npos) insertBlanks(h, posZen, dZen);
  if (posKol != std::u32string::npos) insertBlanks(h, posKol, dKol);
  insertBlanks(h, 8, dCode);  // after the code's column
  insertBlanks(h, 3, dNo);    // after the row number's column

  const std::string margin = "  ";
  t.head = {margin + std::string(t.width, '='), margin + h, margin + std::string(t.width, '=')};
  // Margin, number, code and one blank, 11 characters at the least widths, so the second part of a
  // name stands under the first.
  const std::size_t nameIndent = 2 + wNo + wCode + 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Figures& f = figs[i];
    std::string name = printedGoodsName(lines[i].tow, goods, categories);
    std::string first, second(46, ' ');
    SplitName(name, first, second, 46);
    std::string row = margin + base::padRight(f.no, wNo) + base::padRight(f.code, wCode) + " " + first;
    // The figures go on the last line of the name: when there is a second part, the first is
    // stored without figures and the row begins again.
    if (!base::trim(second).empty()) {
      t.rows.push_back(std::move(row));
      row = std::string(nameIndent, ' ') + second;
    }
    row += base::figureColumn(f.kol, wKol) + base::figureColumn(f.zen, wZen) + base::figureColumn(f.sum, wSum);
    t.rows.push_back(std::move(row));
  }
  t.dashes = margin + repeat("—", t.width);
  return t;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

void showDocument(std::int16_t kind, const std::string& name, const std::string& text, double size,
                  const std::string& contractClient) {
  // A false from the preview is told to the user and not passed on, so the caller cannot tell
  // whether the document was shown.
  if (!showTextPreview(kind, name, text, size, false, contractClient))
    ui::msgBox(kDocTooLong, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

}  // namespace printing
