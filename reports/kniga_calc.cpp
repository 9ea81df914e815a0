#include "reports/kniga_calc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/files.h"
#include "core/records/goods03.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "core/records/parties04.h"
#include "core/records/printing09.h"
#include "core/records/receipt06.h"
#include "core/vat.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "reports/rows.h"

namespace reports {
namespace {

using rec::Cy;

const std::string kRuleEq(108, '=');
const std::string kRuleMinus(108, '-');

const char* const kHeadProdNds[6] = {
    "    |         |                   |            |           |_________________В том числе___________________",
    " №  |  Дата   |                   |            |   Всего   |    продажи, облагаемые налогом по ставке      ",
    "п.п.| и номер |   Наименование    |    ИНН     |  продаж,  |________18%________|________10%________|       ",
    "    |расходной|    покупателя     | покупателя |  включая  |стоимость|         |стоимость|         | 0 про-",
    "    |накладной|                   |            |    НДС    | продаж  |  сумма  | продаж  |  сумма  | центов",
    "    |         |                   |            |           | без НДС |   НДС   | без НДС |   НДС   |       "};
const char* const kHeadPokNds[6] = {
    "    |         |                   |            |           |_________________В том числе_____________________",
    " №  |  Дата   |                   |            |   Всего   |    покупки, облагаемые налогом по ставке    ",
    "п.п.| и номер |   Наименование    |    ИНН     |  покупок, |________18%________|________10%________|       ",
    "    |приходной|     продавца      | поставщика |  включая  |стоимость|         |стоимость|         | 0 про-",
    "    |накладной|                   |            |    НДС    | покупок |  сумма  | покупок |  сумма  | центов",
    "    |         |                   |            |           | без НДС |   НДС   | без НДС |   НДС   |       "};
const char* const kHeadNacenTop = "    |         |                   |            |           |         |         |";
const char* const kHeadNacen2 = " №  |  Дата   |                   |            |   Сумма   |  Сумма  |  Сумма  |";
const char* const kHeadNacen3 = "п.п.| и номер |   Наименование    |    ИНН     |  по цене  | по цене |торговой |      Примечание";
const char* const kHeadNacenProd4 = "    |расходной|    покупателя     | покупателя |  покупки  | продажи | наценки |";
const char* const kHeadNacenPok4 = "    |приходной|     продавца      | поставщика |  покупки  | продажи | наценки |";
const char* const kHeadNacen5 = "    |накладной|                   |            |           |         |         |";

// A sum of money values for the widths of the columns only: a result beyond the money
// range stays at the range's end instead of wrapping.
Cy satAdd(Cy a, Cy b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a.ticks, b.ticks, &r))
    r = b.ticks > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return Cy::fromTicks(r);
}

// Record k (1-based) of a file read whole, or nullptr when k lies outside it.
template <class T>
const T* recordOf(const std::vector<T>& records, std::int64_t k) {
  return k >= 1 && k <= static_cast<std::int64_t>(records.size()) ? &records[static_cast<std::size_t>(k - 1)] : nullptr;
}

// The bytes of a stored text as its decoding keeps them: the blanks and NUL bytes it
// ends with left out.
std::string_view storedText(const std::uint8_t* p, std::size_t n) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// The buyer's or seller's name and INN/KPP of the book lines, made once per card: the
// card file is read piece by piece keeping only the stored bytes of those two texts, and
// a card's are decoded when a note first names it (a month's notes name the same cards
// again and again), into one buffer for every card's texts. The name is cut to its
// column; the INN/KPP is kept whole, without its trailing blanks.
class CardColumns {
 public:
  struct Columns {
    std::string_view naz;  // 19 characters
    std::string_view inn;  // the whole text, trailing blanks removed
    std::size_t nazLength = 0, nazUsed = 0;  // its characters, and without trailing blanks
    std::size_t innLength = 0;
  };
  explicit CardColumns(const std::string& path) {
    std::size_t cards = 0;
    fs::eachListed(
        path, rec::Kontragent::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) {
            const std::uint8_t* r = records + j * rec::Kontragent::kSize;
            bytes_.insert(bytes_.end(), r + kNazKr.offset, r + kNazKr.offset + kNazKr.width);
            bytes_.insert(bytes_.end(), r + kInn.offset, r + kInn.offset + kInn.width);
          }
          cards += count;
        },
        [&](std::size_t count) { bytes_.reserve(count * kKept); });
    made_.resize(cards + 2);
    // Room for every card's texts, two bytes a character of its name.
    text_.reserve(cards * (2 * 19 + kInn.width));
    none_ = cards + 1;
    made_[0] = columns("Производство", " ");  // code 0
    made_[none_] = columns("", "");
  }
  // The card of code `kod` (a code no card has: blank columns). Its texts stay valid while
  // no card is looked up for the first time: a caller that keeps them looks every card up
  // first (ready()), then reads them (columns()).
  std::size_t ready(std::int64_t kod) {
    if (kod < 0 || kod > static_cast<std::int64_t>(none_)) return none_;
    const auto k = static_cast<std::size_t>(kod);
    if (k != none_ && !made_[k].made) {
      const std::uint8_t* r = bytes_.data() + (k - 1) * kKept;
      made_[k] = storedColumns(r, r + kNazKr.width);
    }
    return k;
  }
  Columns columns(std::size_t card) const {
    const Made& m = made_[card];
    const std::string_view text(text_);
    return {text.substr(m.at, m.nazSize), text.substr(m.at + m.nazSize, m.innSize), m.nazLength, m.nazUsed, m.innLength};
  }

 private:
  // A card's columns: its two texts one after the other in text_ from `at` on.
  struct Made {
    std::size_t at = 0;
    std::uint32_t nazSize = 0, innSize = 0;
    std::uint32_t nazLength = 0, nazUsed = 0, innLength = 0;
    bool made = false;
  };
  static constexpr rec::FieldInfo kNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
  static constexpr rec::FieldInfo kInn = rec::fieldOf<rec::Kontragent>("Inn");
  static constexpr std::size_t kKept = kNazKr.width + kInn.width;  // the bytes kept of a card
  // The columns of a card made from its stored Windows-1251 bytes, one byte a character:
  // the texts as decoded (their trailing blanks and NUL bytes left out), the name cut or
  // padded to its 19 characters, the widths counted in bytes.
  Made storedColumns(const std::uint8_t* nazKr, const std::uint8_t* inn) {
    const std::string_view naz = storedText(nazKr, kNazKr.width).substr(0, 19), innKpp = storedText(inn, kInn.width);
    Made m;
    m.at = text_.size();
    base::appendUtf8Of1251(text_, naz);
    text_.append(19 - naz.size(), ' ');
    m.nazSize = static_cast<std::uint32_t>(text_.size() - m.at);
    m.nazLength = 19;
    const std::size_t used = naz.find_last_not_of(' ');
    m.nazUsed = used == std::string_view::npos ? 0 : static_cast<std::uint32_t>(used + 1);
    base::appendUtf8Of1251(text_, innKpp);
    m.innSize = static_cast<std::uint32_t>(text_.size() - m.at - m.nazSize);
    m.innLength = static_cast<std::uint32_t>(innKpp.size());
    m.made = true;
    return m;
  }
  Made columns(std::string_view naz, std::string_view inn) {
    const std::string nazText = base::fitWidth(naz, 19), innText = base::rtrim(inn);
    Made m;
    m.at = text_.size();
    text_ += nazText;
    text_ += innText;
    m.nazSize = static_cast<std::uint32_t>(nazText.size());
    m.innSize = static_cast<std::uint32_t>(innText.size());
    m.nazLength = static_cast<std::uint32_t>(base::charCount(nazText));
    m.nazUsed = static_cast<std::uint32_t>(base::charCount(base::rtrim(nazText)));
    m.innLength = static_cast<std::uint32_t>(base::charCount(innText));
    m.made = true;
    return m;
  }
  std::vector<std::uint8_t> bytes_;
  std::string text_;        // the texts of the cards made
  std::vector<Made> made_;  // by code; the last for a code no card has
  std::size_t none_ = 0;
};

// Where the headings of the book's form end each column: the character (counted from 0)
// of the bar after it. The bar after money cell c stands at 59 + 10 × c.
constexpr std::size_t kNomPPBar = 4, kDataNomBar = 14, kNazBar = 34, kInnBar = 47, kMoneyBar = 59;

// How many characters the columns of `cols` add to the form's.
std::size_t extraOf(const KnigaColumns& cols, std::size_t cells) {
  const KnigaColumns form;
  std::size_t extra = (cols.nomPP - form.nomPP) + (cols.dataNom - form.dataNom) + (cols.naz - form.naz) + (cols.inn - form.inn);
  for (std::size_t c = 0; c < cells; ++c) extra += cols.money[c] - form.money[c];
  return extra;
}

// A heading line of the form with its columns widened to `cols`: a column's extra
// characters go before the bar that ends its heading. A heading that spans several
// columns (a group's title, the rate group's rule) widens at its own end, before the next
// bar or at the end of the line, in its own fill: "_" after "_", a blank otherwise.
std::string widened(std::string_view line, const KnigaColumns& cols, std::size_t cells) {
  const KnigaColumns form;
  std::u32string s = base::toU32(line);
  const auto insert = [&s](std::size_t at, std::size_t extra) {
    if (extra == 0) return;
    std::size_t j = std::min(at, s.size());
    while (j < s.size() && s[j] != U'|') ++j;
    s.insert(j, extra, j > 0 && s[j - 1] == U'_' ? U'_' : U' ');
  };
  // From the right, so that the places further left stay where the form has them.
  for (std::size_t c = cells; c-- > 0;) insert(kMoneyBar + 10 * c, cols.money[c] - form.money[c]);
  insert(kInnBar, cols.inn - form.inn);
  insert(kNazBar, cols.naz - form.naz);
  insert(kDataNomBar, cols.dataNom - form.dataNom);
  insert(kNomPPBar, cols.nomPP - form.nomPP);
  return base::fromU32(s);
}

// "dd-mm" of a note date; five blanks for a date no calendar holds.
std::string noteDay(double date) {
  if (!(date >= -657434 && date < 2958466)) return std::string(5, ' ');  // years 100 to 9999
  try {
    const base::Ymd d = base::toYmd(date);
    if (d.d < 1 || d.d > 31 || d.m < 1 || d.m > 12) return std::string(5, ' ');
    const char s[5] = {static_cast<char>('0' + d.d / 10), static_cast<char>('0' + d.d % 10), '-',
                       static_cast<char>('0' + d.m / 10), static_cast<char>('0' + d.m % 10)};
    return std::string(s, 5);
  } catch (const base::VbError&) {
    return std::string(5, ' ');
  }
}

// OkrugCy(v, 2); a value already in whole cents is its own rounding.
Cy okrug2(Cy v) { return v.ticks % 100 == 0 ? v : rec::OkrugCy(v, 2); }

// The five accumulators of a note in the VAT layouts, kept wider than the money range:
// a sum of sound lines beyond it is no damage, only a figure the book cannot show.
struct Acc {
  __int128 sum18 = 0, nds18 = 0, sum10 = 0, nds10 = 0, sum0 = 0;
};

// S × r ÷ (100 + r) at four decimals, halves to even, for any S of the money range: S is
// split as q × (100 + r) + rest with q even, so that q × r, a whole even number of ticks,
// leaves the rounding of the rest's share as it would be of the whole, and no product
// passes the range.
Cy vatPart(Cy s, int r) {
  const Cy rate = Cy::fromTicks(std::int64_t{r} * Cy::kScale), whole = Cy::fromTicks(std::int64_t{100 + r} * Cy::kScale);
  std::int64_t q = s.ticks / (100 + r);
  q -= q % 2;
  const Cy rest = Cy::fromTicks(s.ticks - q * (100 + r));
  return Cy::fromTicks(q * r) + rec::divCy(rec::mulCy(rest, rate), whole);
}

// Adds one line of value S at rate r to the note's accumulators. Rates 10 and 18 split
// S as the books always have (net from S ÷ (100 + r) × 100 at four decimals, the VAT as
// the rest, each rounded to cents); any higher rate reckons the VAT first,
// OkrugCy(S × r ÷ (100 + r), 2), and the net as S less it, so that a line always adds up.
// A line whose own split leaves the money range throws base::VbError 6 and leaves `acc`
// as it was.
void addLine(Acc& acc, Cy s, int r) {
  if (r == 10 || r == 18) {
    const Cy n = Cy::fromDouble(s.toDouble() / (r + 100) * 100);
    const Cy net = okrug2(n);
    const Cy vat = okrug2(s - n);
    if (r == 10) {
      acc.sum10 += net.ticks;
      acc.nds10 += vat.ticks;
    } else {
      acc.sum18 += net.ticks;
      acc.nds18 += vat.ticks;
    }
  } else if (r > 18) {
    const Cy vat = okrug2(vatPart(s, r));
    const Cy net = s - vat;
    acc.sum18 += net.ticks;
    acc.nds18 += vat.ticks;
  } else {
    acc.sum0 += s.ticks;
  }
}

// A wide sum as a money value; none when it lies beyond the money range.
std::optional<Cy> moneyOf(__int128 v) {
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return Cy::fromTicks(static_cast<std::int64_t>(v));
}

// The third heading line with the upper VAT group named by the rates its lines were
// reckoned at ("20%", "20/22%", ...); a group without lines is named by the general rate
// of the book's month.
std::string rateHeading(const char* line, const std::set<int>& rates, int generalRate) {
  std::string label;
  for (int r : rates) label += (label.empty() ? "" : "/") + std::to_string(r);
  if (label.empty()) label = std::to_string(generalRate);
  label += "%";
  const std::size_t width = 19;  // "________18%________"
  if (label.size() + 2 > width) return line;
  const std::size_t left = (width - label.size()) / 2;
  const std::string cell = std::string(left, '_') + label + std::string(width - left - label.size(), '_');
  std::string s = line;
  const std::size_t at = s.find("________18%________");
  if (at != std::string::npos) s.replace(at, width, cell);
  return s;
}

}  // namespace

std::int16_t knigaPrintKind(KnigaBook book, KnigaLayout layout) {
  if (book == KnigaBook::Pok) return layout == KnigaLayout::Nds ? rec::VidPech::KnigaPokNds : rec::VidPech::KnigaPokNacen;
  return layout == KnigaLayout::Nds ? rec::VidPech::KnigaProdNds : rec::VidPech::KnigaProdNacen;
}

std::string knigaName(KnigaBook book) { return book == KnigaBook::Prod ? "КНИГА ПРОДАЖ" : "КНИГА ПОКУПОК"; }

std::optional<KnigaLayout> knigaLayoutOfKind(std::int16_t kind) {
  if (kind == rec::VidPech::KnigaPokNds || kind == rec::VidPech::KnigaProdNds) return KnigaLayout::Nds;
  if (kind == rec::VidPech::KnigaPokNacen || kind == rec::VidPech::KnigaProdNacen) return KnigaLayout::Nacen;
  return std::nullopt;
}

namespace {
const rec::MoneyFormat& cellFormat() {
  static const rec::MoneyFormat kCell("0.00");
  return kCell;
}

// Appends the money cell of `v`: the amount right-aligned in `width` characters, wider
// when the amount is.
void appendMoneyCell(std::string& line, Cy v, std::size_t width = 10) {
  const std::size_t at = line.size();
  cellFormat().append(line, v);
  const std::size_t n = line.size() - at;
  if (n < width) line.insert(at, width - n, ' ');
}

// The characters of a money cell's amount.
std::size_t moneyLength(Cy v) {
  thread_local std::string s;
  s.clear();
  cellFormat().append(s, v);
  return base::charCount(s);
}
}  // namespace

std::string knigaMoneyCell(Cy v) {
  std::string s;
  appendMoneyCell(s, v);
  return s;
}

std::string knigaTotalsLine(const KnigaSums& totals, KnigaLayout layout, const KnigaColumns& columns,
                            const std::array<bool, 6>& beyond) {
  // "ВСЕГО    " ends where the INN/KPP column ends.
  const std::size_t lead = columns.nomPP + 1 + columns.dataNom + columns.naz + columns.inn - 9;
  std::string s = std::string(lead, ' ') + "ВСЕГО    ";
  const std::size_t cells = layout == KnigaLayout::Nds ? 6 : 3;
  bool any = false;
  for (std::size_t c = 0; c < cells; ++c) {
    if (beyond[c]) {
      s.append(columns.money[c], ' ');
      any = true;
    } else {
      appendMoneyCell(s, totals[c], columns.money[c]);
    }
  }
  if (any) s += "  " + std::string(core::kTotalBeyondRange);
  return s;
}

std::string knigaPeriod(int mes, int god) {
  static const char* const names[13] = {"",         "январь ",  "февраль ", "март ",    "апрель ",
                                        "май ",     "июнь ",    "июль ",    "август ",  "сентябрь ",
                                        "октябрь ", "ноябрь ",  "декабрь "};
  const char* name = mes >= 1 && mes <= 12 ? names[mes] : "";
  return " за " + std::string(name) + std::to_string(god) + " г.";
}

std::string knigaHeaderFile(KnigaBook book, const std::string& pathMes) {
  return book == KnigaBook::Prod ? core::rasx3File(pathMes) : core::prix3File(pathMes);
}

std::string knigaLineFile(KnigaBook book, const std::string& pathMes) {
  return book == KnigaBook::Prod ? core::rasx5File(pathMes) : core::prix5File(pathMes);
}

namespace {

// A note the book takes: the fields its line shows and reckons with, kept from its
// header's stored bytes (a month's thousands of headers are walked more than once).
struct Note {
  static constexpr rec::FieldInfo kNomDokTxt = rec::fieldOf<rec::NaklSha>("NomDokTxt");
  rec::VbDate Data = 0;
  Cy SumSeb, SumDok;
  std::int16_t Nom = 0, Kontr = 0, NomFaktur = 0;
  std::array<std::uint8_t, kNomDokTxt.width> nomDokTxt{};  // as stored

  // `figures` decoded from the header stored at `stored` (rec::decodeFigures).
  Note(const rec::NaklSha& figures, const std::uint8_t* stored)
      : Data(figures.Data), SumSeb(figures.SumSeb), SumDok(figures.SumDok), Nom(figures.Nom), Kontr(figures.Kontr),
        NomFaktur(figures.NomFaktur) {
    std::memcpy(nomDokTxt.data(), stored + kNomDokTxt.offset, nomDokTxt.size());
  }
  // The note's document number as its header decodes it.
  std::string NomDokTxt() const { return rec::getStr(nomDokTxt.data(), nomDokTxt.size()); }
  // Its stored Windows-1251 bytes as the decoding keeps them.
  std::string_view nomDokStored() const { return storedText(nomDokTxt.data(), nomDokTxt.size()); }
};

// A note as the user knows it after the word "накладная": "№ 12 от 05.03.2024", its
// document number (its record number when it has none) and its date when it is one.
std::string noteRef(const Note& h) {
  std::string nom = base::trim(h.NomDokTxt());
  if (nom.empty()) nom = std::to_string(h.Nom);
  std::string s = "№ " + nom;
  const std::string day = noteDay(h.Data);
  if (day != std::string(5, ' ')) s += " от " + base::formatDate(h.Data, "dd.mm.yyyy");
  return s;
}

// The line that tells, after a book's totals, which notes it left out.
std::string leftOutLine(const std::vector<std::string>& refs) {
  std::string list;
  for (const std::string& r : refs) list += (list.empty() ? "" : ", ") + r;
  if (refs.size() == 1) return "Книга неполная: в нее не вошла накладная " + list + " — ее числа повреждены.";
  return "Книга неполная: в нее не вошли накладные " + list + " — их числа повреждены.";
}

}  // namespace

KnigaListing buildKniga(const KnigaInput& in) {
  KnigaDamaged damaged;
  return buildKniga(in, damaged);
}

KnigaListing buildKniga(const KnigaInput& in, KnigaDamaged& damaged) {
  const bool prod = in.book == KnigaBook::Prod;
  const bool nds = in.layout == KnigaLayout::Nds;
  damaged.headers.clear();
  damaged.lines.clear();

  // The tables, read whole once.
  // The VAT rate of every goods code (element 0 for code 1): the goods file read whole,
  // only the rates kept.
  std::vector<std::int16_t> rates;
  if (nds) {
    constexpr rec::FieldInfo kNds = rec::fieldOf<rec::Towar>("Nds");
    fs::eachListed(
        in.pathTowar, rec::Towar::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) rates.push_back(rec::getI16(records + j * rec::Towar::kSize + kNds.offset));
        },
        [&](std::size_t count) { rates.reserve(count); });
  }
  CardColumns kontr(in.pathKontr);

  // The notes taken, in the order of the header file: the header file read piece by
  // piece, a note's figures decoded and checked only when it is taken, and only what its
  // line shows kept. A note that cannot be reckoned with is left out of the book whole:
  // its header or a line fails the record check, or a line's own value leaves the money
  // range.
  std::vector<Note> notes;
  std::vector<bool> leftOut(1, false);  // by note, from 1
  {
    constexpr std::size_t kSkl = rec::fieldOf<rec::NaklSha>("Skl").offset, kNeprow = rec::fieldOf<rec::NaklSha>("Neprow").offset,
                          kVid = rec::fieldOf<rec::NaklSha>("Vid").offset;
    static_assert(rec::fieldOf<rec::NaklSha>("Skl").kind == "i16" && rec::fieldOf<rec::NaklSha>("Vid").kind == "i16");
    fs::eachListed(
        knigaHeaderFile(in.book, in.pathMes), rec::NaklSha::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) {
            const std::uint8_t* p = records + j * rec::NaklSha::kSize;
            const std::int16_t vid = rec::getI16(p + kVid);
            if (in.SklKnigi != 0 && rec::getI16(p + kSkl) != in.SklKnigi) continue;
            if (rec::getI16(p + kNeprow) == -1) continue;
            if (!prod && !(vid == 1 || vid > 3)) continue;
            if (vid < 0 || vid > 6 || !in.FiltrVid[static_cast<std::size_t>(vid)]) continue;
            const rec::NaklSha figures = rec::decodeFigures<rec::NaklSha>(p);
            const Note& n = notes.emplace_back(figures, p);
            const std::optional<core::Damage> d = core::damageOf(figures);
            leftOut.push_back(d.has_value());
            if (d) damaged.headers.note("накладная " + noteRef(n), *d);
          }
        },
        [&](std::size_t count) {
          notes.reserve(count);
          leftOut.reserve(count + 1);
        });
  }
  const std::size_t k = notes.size();
  const auto noteOverflows = [&](std::size_t i) {
    leftOut[i] = true;
    damaged.headers.note("накладная " + noteRef(notes[i - 1]));
  };

  // VAT layouts: the month's lines read once, each added to the note it belongs to.
  std::vector<Acc> acc;
  // The rates of the lines in the upper VAT group, with the note of each (a rate repeated
  // by the next line of the same note is kept once).
  std::vector<std::pair<std::size_t, int>> upperOf;
  if (nds) {
    acc.assign(k + 1, Acc{});
    // The notes taken under each number, in the order of the header file. Postings append
    // a note's lines together, so the n-th stretch of lines of a number belongs to the n-th
    // note of that number; stretches beyond the last such note stay with it.
    struct Holders {
      std::vector<std::size_t> notes;
      std::size_t next = 0;  // the note the next stretch of lines goes to
      std::size_t current = 0;
    };
    std::unordered_map<std::int32_t, Holders> byNom;
    byNom.reserve(k * 2);
    for (std::size_t i = 1; i <= k; ++i) byNom[notes[i - 1].Nom].notes.push_back(i);
    std::vector<std::int32_t> linesOf(k + 1, 0);  // the lines met of each note
    std::optional<std::int32_t> prevNom;
    // Each line decoded for its figures only (its customs text is not shown), as it is read.
    const auto line = [&](const rec::NaklSod& l) {
      const bool newStretch = !prevNom || *prevNom != l.NomDok;
      prevNom = l.NomDok;
      const auto it = byNom.find(l.NomDok);
      if (it == byNom.end()) return;
      Holders& h = it->second;
      if (newStretch) h.current = h.notes[std::min(h.next++, h.notes.size() - 1)];
      const std::size_t i = h.current;
      const std::int32_t n = ++linesOf[i];
      if (leftOut[i]) return;
      if (const std::optional<core::Damage> d = core::damageOf(l)) {
        damaged.lines.note("строка " + std::to_string(n) + " накладной " + noteRef(notes[i - 1]), *d);
        leftOut[i] = true;
        return;
      }
      int r = 0;
      if (!in.BezNds)
        if (const std::int16_t* t = recordOf(rates, l.Tow)) r = *t;
      try {
        addLine(acc[i], okrug2(rec::mulCy(l.Kol, prod ? l.ZenOtp : l.ZenPrix)), r);
        if (r >= 18 && (upperOf.empty() || upperOf.back() != std::pair<std::size_t, int>{i, r}))
          upperOf.emplace_back(i, r);
      } catch (const base::VbError& e) {
        if (e.number() != 6) throw;
        noteOverflows(i);
      }
    };
    fs::eachListed(knigaLineFile(in.book, in.pathMes), rec::NaklSod::kSize,
                   [&](const std::uint8_t* records, std::size_t count) {
                     for (std::size_t j = 0; j < count; ++j)
                       line(rec::decodeFigures<rec::NaklSod>(records + j * rec::NaklSod::kSize));
                   });
  }

  // Each note's row: its money cells, and those whose sum leaves the money range (the
  // note's sound lines in one VAT group, or its markup). Such a cell cannot be shown; the
  // note is sound and stays in the book, and a total of its column is not shown either.
  struct Row {
    KnigaSums sums{};
    std::array<bool, 6> beyond{};
  };
  const auto rowOf = [&](std::size_t i) -> Row {
    const Note& h = notes[i - 1];
    Row row;
    const auto put = [&row](std::size_t c, __int128 v) {
      const std::optional<Cy> m = moneyOf(v);
      row.sums[c] = m.value_or(Cy{});
      row.beyond[c] = !m;
    };
    if (nds) {
      const Acc& a = acc[i];
      row.sums[0] = prod ? h.SumDok : h.SumSeb;
      put(1, a.sum18);
      put(2, a.nds18);
      put(3, a.sum10);
      put(4, a.nds10);
      put(5, a.sum0);
    } else {
      row.sums[0] = h.SumSeb;
      row.sums[1] = h.SumDok;
      put(2, static_cast<__int128>(h.SumDok.ticks) - h.SumSeb.ticks);
    }
    return row;
  };
  std::vector<std::string> leftOutRefs;
  std::size_t m = 0;  // the notes of the book
  for (std::size_t i = 1; i <= k; ++i) {
    if (leftOut[i])
      leftOutRefs.push_back(noteRef(notes[i - 1]));
    else
      ++m;
  }
  std::set<int> upperRates;  // the rates of the book's lines in the upper VAT group
  for (const auto& [i, rate] : upperOf)
    if (!leftOut[i]) upperRates.insert(rate);

  KnigaListing out;
  out.SumNakl.assign(m + 1, KnigaSums{});
  out.beyondNakl.assign(m + 1, std::array<bool, 6>{});

  // The rows' fields and sums, and the widths of the columns that hold them.
  const std::size_t cells = nds ? 6 : 3;
  KnigaColumns& cols = out.columns;
  const std::size_t kDigits = std::to_string(m).size();
  cols.nomPP = std::max(cols.nomPP, kDigits);
  // A renumbering recount writes a row's position after "dd-mm ", a blank after it.
  cols.dataNom = std::max(cols.dataNom, 6 + kDigits + 1);
  // Each row's day and number, written one after another: row p's ends at
  // rowTexts[p].dataEnd, its characters counted; and the card it names.
  struct RowTexts {
    std::size_t dataEnd = 0, dataLength = 0, card = 0;
  };
  std::vector<RowTexts> rowTexts(m + 1);
  std::string dataTexts;
  dataTexts.reserve(m * 16);
  KnigaSums highest{}, lowest{};
  // The book's totals, summed as the rows are made: a sound month is summed at once;
  // only when a sum leaves the range, or a row has a cell beyond it, are the rows summed
  // over the one rule of such sums after.
  KnigaSums totals{};
  std::array<bool, 6> beyond{};  // the totals the sound notes would take out of the money range
  bool spilled = false;
  double lastDate = 0;
  std::string lastDay;
  for (std::size_t i = 1, p = 0; i <= k; ++i) {
    if (leftOut[i]) continue;
    ++p;
    const Note& h = notes[i - 1];
    const Row r = rowOf(i);
    KnigaSums& row = out.SumNakl[p];
    row = r.sums;
    out.beyondNakl[p] = r.beyond;
    for (std::size_t c = 0; c < row.size() && !spilled; ++c)
      spilled = r.beyond[c] || __builtin_add_overflow(totals[c].ticks, row[c].ticks, &totals[c].ticks);
    // The day, a blank and the number whole, the column widening for the longest: in the
    // VAT layouts the note's invoice, where it has one, under its own number, the note's
    // otherwise; in the markup layouts the note's document number.
    // The notes of a day stand together: a day's "dd-mm" is made once.
    if (p == 1 || h.Data != lastDate) {
      lastDate = h.Data;
      lastDay = noteDay(h.Data);
    }
    dataTexts += lastDay;
    dataTexts += ' ';
    // Its characters: the day's five, the blank and the number's, one a digit or a sign,
    // or one a stored byte.
    std::size_t numberLength;
    if (nds) {
      char digits[8];
      const std::int16_t nom = h.NomFaktur >= 1 ? h.NomFaktur : h.Nom;
      char* const end = std::to_chars(digits, digits + sizeof digits, nom).ptr;
      dataTexts.append(digits, end);
      numberLength = static_cast<std::size_t>(end - digits);
    } else {
      const std::string_view stored = h.nomDokStored();
      // Digits and Latin letters are their own UTF-8.
      if (std::ranges::all_of(stored, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        dataTexts += stored;
      else
        base::appendUtf8Of1251(dataTexts, stored);
      numberLength = stored.size();
    }
    RowTexts& t = rowTexts[p];
    t.dataEnd = dataTexts.size();
    t.dataLength = 5 + 1 + numberLength;
    cols.dataNom = std::max(cols.dataNom, t.dataLength + 1);
    t.card = kontr.ready(h.Kontr);
    const CardColumns::Columns card = kontr.columns(t.card);
    cols.naz = std::max(cols.naz, card.nazUsed + 1);
    cols.inn = std::max(cols.inn, card.innLength);
    for (std::size_t c = 0; c < cells; ++c) {
      if (row[c] > Cy{}) highest[c] = satAdd(highest[c], row[c]);
      if (row[c] < Cy{}) lowest[c] = satAdd(lowest[c], row[c]);
    }
  }
  // Whatever rows the user keeps, their totals lie between the sum of the column's
  // negative values and the sum of its positive ones, and so does every single amount of
  // the column: an amount's text is no longer than that of any amount of its sign further
  // from zero, so the cells that hold both sums, a blank before each, hold every row's.
  for (std::size_t c = 0; c < cells; ++c)
    cols.money[c] = std::max({cols.money[c], moneyLength(highest[c]) + 1, moneyLength(lowest[c]) + 1});
  const std::size_t extra = extraOf(cols, cells);
  if (spilled) {
    std::vector<std::optional<KnigaSums>> rows(out.SumNakl.begin() + 1, out.SumNakl.end());
    std::array<bool, 6> rowBeyond{};
    for (std::size_t p = 1; p <= m; ++p)
      for (std::size_t c = 0; c < 6; ++c) rowBeyond[c] = rowBeyond[c] || out.beyondNakl[p][c];
    const core::RangedSums<6> summed = core::sumLeavingOut(rows);
    totals = summed.sum;
    for (std::size_t c = 0; c < 6; ++c) {
      beyond[c] = summed.beyond[c] || rowBeyond[c];
      if (beyond[c]) totals[c] = Cy{};
    }
  }

  // Title, rules and headings.
  out.lines.reserve(m + 13);
  out.lines.push_back(knigaName(in.book) + in.PeriodKnigi + " " + base::trim(in.firmNaz));
  const std::string ruleEq = kRuleEq + std::string(extra, '=');
  out.lines.push_back(ruleEq);
  if (nds) {
    const char* const* head = prod ? kHeadProdNds : kHeadPokNds;
    for (std::size_t n = 0; n < 6; ++n)
      out.lines.push_back(
          widened(n == 2 ? rateHeading(head[n], upperRates, core::VatRateOn(in.monthStart)) : head[n], cols, cells));
  } else {
    for (const char* line : {kHeadNacenTop, kHeadNacen2, kHeadNacen3, prod ? kHeadNacenProd4 : kHeadNacenPok4, kHeadNacen5,
                             kHeadNacenTop})
      out.lines.push_back(widened(line, cols, cells));
  }
  out.lines.push_back(ruleEq);
  out.itemData.reserve(m + 13);
  out.itemData.assign(out.lines.size(), 0);

  // One line per note, written straight into a string of its own size: the fields and
  // the amounts in their columns.
  const std::size_t moneyWidth =
      std::accumulate(cols.money.begin(), cols.money.begin() + static_cast<std::ptrdiff_t>(cells), std::size_t{0});
  // In the VAT layouts a cell of the breakdown without an amount stays blank. A cell
  // beyond the money range stays blank, the row ending with the words.
  const auto shown = [nds](const KnigaSums& row, const std::array<bool, 6>& beyond, std::size_t c) {
    return !beyond[c] && (c == 0 || !nds || row[c] != Cy{});
  };
  // A line is made in its whole size in blanks and its fields and amounts put at their
  // places; an amount that no cell could hold (one written from its double) has the line
  // appended field after field instead.
  for (std::size_t i = 1; i <= m; ++i) {
    const RowTexts& t = rowTexts[i];
    const std::size_t dataAt = rowTexts[i - 1].dataEnd;
    const CardColumns::Columns card = kontr.columns(t.card);
    const KnigaSums& row = out.SumNakl[i];
    const std::array<bool, 6>& rowBeyond = out.beyondNakl[i];
    const bool anyBeyond = std::ranges::find(rowBeyond, true) != rowBeyond.end();
    const std::string_view data = std::string_view(dataTexts).substr(dataAt, t.dataEnd - dataAt);
    char digits[24];
    const auto len = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, i).ptr - digits);
    const std::string_view beyondWords = anyBeyond ? core::kTotalBeyondRange : std::string_view();
    // The line's bytes: its columns' characters, one byte each but in the texts.
    const std::size_t nomPP = std::max(cols.nomPP, len), dataNom = cols.dataNom + (data.size() - t.dataLength),
                      naz = cols.naz + (card.naz.size() - card.nazLength),
                      inn = cols.inn + (card.inn.size() - card.innLength);
    const std::size_t cellsAt = nomPP + 1 + dataNom + naz + inn;
    std::string& line = out.lines.emplace_back(
        cellsAt + moneyWidth + (nds ? 0 : 2) + (anyBeyond ? (nds ? 2 : 0) + beyondWords.size() : 0), ' ');
    char* const l = line.data();
    std::memcpy(l + nomPP - len, digits, len);  // right-aligned, as fieldNumber
    std::memcpy(l + nomPP + 1, data.data(), data.size());
    std::memcpy(l + nomPP + 1 + dataNom, card.naz.data(), card.naz.size());
    std::memcpy(l + nomPP + 1 + dataNom + naz, card.inn.data(), card.inn.size());
    std::size_t cellEnd = cellsAt;
    bool placed = true;
    for (std::size_t c = 0; c < cells && placed; ++c) {
      cellEnd += cols.money[c];
      if (!shown(row, rowBeyond, c)) continue;
      char room[base::NumberPattern::kFigureRoom];
      const std::string_view figure = cellFormat().figureText(room, row[c]);
      placed = figure.data() && figure.size() < cols.money[c];
      if (placed) std::memcpy(l + cellEnd - figure.size(), figure.data(), figure.size());
    }
    if (!placed) {
      line.resize(cellsAt);
      for (std::size_t c = 0; c < cells; ++c) {
        if (shown(row, rowBeyond, c))
          cellFormat().appendFigure(line, 0, row[c], cols.money[c]);
        else
          line.append(cols.money[c], ' ');
      }
      if (!nds) line += "  ";
      if (anyBeyond && nds) line += "  ";
      line += beyondWords;
    } else if (anyBeyond) {
      std::memcpy(line.data() + line.size() - beyondWords.size(), beyondWords.data(), beyondWords.size());
    }
    out.itemData.push_back(static_cast<std::int32_t>(i));
  }

  out.lines.push_back(kRuleMinus + std::string(extra, '-'));
  out.lines.push_back(knigaTotalsLine(totals, in.layout, cols, beyond));
  if (!leftOutRefs.empty()) out.lines.push_back(leftOutLine(leftOutRefs));
  out.lines.emplace_back("Главный бухгалтер");
  out.trailer = leftOutRefs.empty() ? 3 : 4;
  out.itemData.resize(out.lines.size(), 0);
  return out;
}

}  // namespace reports

namespace reports {
KnigaSums knigaAdd(const KnigaSums& a, const KnigaSums& b) {
  KnigaSums r{};
  for (std::size_t c = 0; c < r.size(); ++c) r[c] = satAdd(a[c], b[c]);
  return r;
}
}  // namespace reports
