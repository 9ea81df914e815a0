// The waybill as text and as list items: column variants, rows, totals, the party
// blocks, the list form's differences and what PrintNakl shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nakl.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

// Builds waybills from small tables held in memory and compares the resulting lines with exact
// expected text. A test adds note lines to the fixture's tables, adjusts the settings, then calls
// args(), which takes over the tables as they stand, so lines have to be added before it. Most
// tests pass that to buildNakl and read the returned document; those for PrintNakl and
// PrintNaklList also write the settings to the file args() names and script the message boxes and
// windows first. The firm's own details live in the global state, which SetUp fills and some tests
// change further.
rec::Cy cy(double v) { return rec::Cy::fromDouble(v); }

// Reference tables are indexed by code, and element 0 stays a blank placeholder. Goods 1 and 3
// fall in category 1 (group 1, food); goods 2 and 4 fall in category 2, whose group is named
// "тара", and rows of that kind get the container heading in the printout.
struct Tables {
  std::vector<rec::TowGrup> groups;
  std::vector<rec::TowKat> kats;
  std::vector<rec::Towar> goods;
  std::vector<rec::NaklSod> lines;
  Tables() {
    groups.resize(3);
    groups[1].Naz = "Продукты";
    groups[2].Naz = "тара";
    kats.resize(3);
    kats[1].Grup = 1;
    kats[1].Naz = "Крупа";
    kats[2].Grup = 2;
    kats[2].Naz = "Ящик";
    goods.resize(5);
    // The code is both the index and the Kod field, so the two agree. A pack size of 0 is the
    // default here; tests that look at pack counts set KolUpak themselves.
    auto item = [&](int k, int kat, const char* naz, int nds, double pack) {
      goods[k].Kod = k;
      goods[k].Kat = static_cast<std::int16_t>(kat);
      goods[k].Naz = naz;
      goods[k].Nds = static_cast<std::int16_t>(nds);
      goods[k].KolUpak = cy(pack);
    };
    item(1, 1, "Рис", 0, 0);
    item(2, 2, "деревянный", 0, 0);
    item(3, 1, "Гречка", 0, 0);
    item(4, 2, "пластиковый", 0, 0);
  }
  // Adds one line to the note with this key. buildNakl picks out lines by key, so a line with a
  // key other than args()'s 7 acts as a foreign one. Prices come in the order receipt, then sale;
  // the last argument is the quantity returned.
  void line(std::int32_t key, std::int32_t tow, double kol, double prix, double otp, double wozw = 0) {
    rec::NaklSod l;
    l.NomDok = key;
    l.Tow = tow;
    l.Kol = cy(kol);
    l.ZenPrix = cy(prix);
    l.ZenOtp = cy(otp);
    l.KolWozw = cy(wozw);
    lines.push_back(l);
  }
};

// The smallest useful set: sale prices only, the sale total and the VAT total at sale prices. With
// the VAT total on, the line about the simplified taxation stays away from a dispatch, so tests
// wanting that line switch Itogo[4] off.
rec::NastrNakl settings() {
  rec::NastrNakl s;
  s.NamDoc = "НАКЛАДНАЯ";
  s.Zen2 = true;
  s.Itogo[2] = true;
  s.Itogo[4] = true;
  s.Itog2 = "Итого";
  s.Mem = "";
  return s;
}

// A table row: " ", a number cell of digits, " ".
bool isRow(const std::string& l) {
  // The length check comes first because l[7] is read next. The eight leading positions of a row
  // are plain ASCII, so byte offsets are right here even though the name after them is Cyrillic.
  if (l.size() < 9 || l[0] != ' ' || l[7] != ' ') return false;
  const std::string cell = l.substr(1, 6);
  // An all-blank cell is turned down, which keeps out the container heading, the centred totals
  // and the second item of a long name in the list form. For "      1 Крупа" the cell is "     1"
  // and passes.
  return cell.find_first_not_of(' ') != std::string::npos && cell.find_first_not_of(" 0123456789") == std::string::npos;
}

class WaybillTest : public PrintingTest {
 protected:
  // The base fixture is set up first, then firm 1 is filled in. The ruble and kopeck words set
  // here are the ones the expected totals contain, and no KPP is given, so a test that needs one
  // sets it.
  void SetUp() override {
    PrintingTest::SetUp();
    auto& f = core::g().FirmRekw[1];
    f.Naz = "ООО Фирма";
    f.Adres = "Город";
    f.WalRub = "руб.";
    f.WalKop = "коп.";
    f.Inn = "7701";
    f.Bank = "Банк";
    f.Bik = "0445";
    f.RSchet = "4070";
    f.KorSchet = "3010";
    f.Okonh = "71";
    f.Okpo = "12";
  }
  // Family 1 is a dispatch and family 0 a receipt; each has its own settings file. buildNakl is
  // handed its settings directly, so the path matters only to tests that go through PrintNakl or
  // PrintNaklList. The key 7 selects the lines, while the printed number is the separate text
  // "15".
  NaklArgs args(std::int16_t family = 1, std::int16_t vid = 1) {
    NaklArgs a;
    a.settingsPath = db.appPath(family ? "PrintRas.con" : "PrintPri.con");
    a.header.Nom = 7;
    a.key = 7;
    a.header.Vid = vid;
    a.header.Data = base::dateSerial(2024, 1, 15);
    a.header.NomDokTxt = "15";
    a.header.Kurs = 1;
    a.family = family;
    a.lines = t.lines;
    a.goods = t.goods;
    a.categories = t.kats;
    a.groups = t.groups;
    a.receiver.NazPoln = "Клиент";
    a.receiver.Adres = "Улица";
    a.sender.NazPoln = "Поставщик";
    a.sender.Adres = "Склад";
    return a;
  }
  // Returns a pointer into the document's own lines, or null if no line starts with the prefix. It
  // must not outlive the document: where a temporary document is passed, the result is only
  // compared with null within the same expression.
  static const std::string* find(const NaklDoc& d, const std::string& prefix) {
    for (const auto& l : d.lines)
      if (l.rfind(prefix, 0) == 0) return &l;
    return nullptr;
  }
  Tables t;
};

// The choice of variant depends on whether both price columns are shown, not on which single one
// is. The last four cases therefore run with Zen1 off and on and must give the same layout both
// times. Lengths are counted in characters, since the Cyrillic heads take more bytes than places.
TEST(NaklColumns, EightVariantsAndTheListHead) {
  struct Case {
    bool both, mest, upak;
    double size;
    int w;
    std::size_t head;
  } cases[] = {{true, true, true, 9, 115, 110},   {true, true, false, 9, 107, 102},
               {true, false, true, 9, 108, 103},  {true, false, false, 9, 101, 93},
               {false, true, true, 10, 93, 88},   {false, true, false, 11, 86, 80},
               {false, false, true, 10, 86, 80},  {false, false, false, 11.25, 78, 71}};
  for (const Case& c : cases) {
    for (bool zen1 : {false, true}) {
      // Both prices already imply Zen1, so the pass with zen1 false would only repeat the other
      // one.
      if (c.both && !zen1) continue;
      rec::NastrNakl s;
      s.Zen1 = c.both || zen1;
      s.Zen2 = c.both;
      s.Mest = c.mest;
      s.Upak = c.upak;
      const NaklColumns v = naklColumns(s, NaklForm::Text);
      EXPECT_EQ(v.fontSize, c.size);
      EXPECT_EQ(v.width, c.w);
      EXPECT_EQ(base::charCount(v.head), c.head);
      // The list form has its own head in just one variant, both prices without places and packs:
      // 95 characters against 93 in the text form.
      const std::size_t listHead = c.both && !c.mest && !c.upak ? 95 : c.head;
      EXPECT_EQ(base::charCount(naklColumns(s, NaklForm::List).head), listHead);
    }
  }
}

// Fixes the rounding of totals. Each line is 0.125 × 12.35 = 1.54375, shown as 1,54, and the total
// is 3 × 1.54 = 4.62. Adding the unrounded sums would give 4.63. The line of note 9 takes neither
// a row nor a number, and the same goods entered twice stay two rows.
TEST_F(WaybillTest, WholeTextOfASmallDispatch) {
  t.line(7, 1, 0.125, 10, 12.35);
  t.line(7, 3, 0.125, 10, 12.35);
  t.line(9, 3, 5, 1, 1);  // another note
  t.line(7, 1, 0.125, 10, 12.35);
  rec::NastrNakl s = settings();
  // With the VAT total off, this firm's dispatch shows the simplified taxation line in its place,
  // which the expected text includes.
  s.Itogo[4] = false;
  const NaklDoc d = buildNakl(args(), s, NaklForm::Text);
  const std::string eq = "  " + std::string(78, '=');
  // The dash takes several bytes in UTF-8, so the rule is built by appending; the repeat
  // constructor of std::string takes a single char, which is enough for the "=" rule above.
  std::string dashes = "  ";
  for (int i = 0; i < 78; ++i) dashes += "\u2014";
  // The heading lines are centred over 83 places, five more than the table's 78: (83 - 9) / 2 = 37
  // blanks before the title, and an empty third line becomes 42 blanks (41.5 rounded to even).
  // Totals are centred over 78: the 19 characters of "Итого: 4руб. 62коп." give 29.5, rounded to
  // 30.
  const std::vector<std::string> want = {
      std::string(37, ' ') + "НАКЛАДНАЯ",
      std::string(35, ' ') + "от 15-01-2024",
      std::string(42, ' '),
      "  От кого: " + base::padRight("ООО Фирма", 100),
      "           " + base::padRight("Город", 100),
      "  Кому:    Клиент",
      "           Улица",
      eq,
      "     №      Наименование товара                     Кол-во     Цена      Сумма",
      eq,
      "      1 Крупа Рис................................  0,125     12,35        1,54",
      "      2 Крупа Гречка.............................  0,125     12,35        1,54",
      "      3 Крупа Рис................................  0,125     12,35        1,54",
      dashes,
      std::string(30, ' ') + "Итого: 4руб. 62коп.",
      std::string(21, ' ') + "НДС не облагается. Используется УСН.",
      "",
      "",
      "",
      " "};
  EXPECT_EQ(d.lines, want);
  EXPECT_FALSE(d.refused);
  EXPECT_FALSE(d.priceWarning);
  EXPECT_TRUE(d.missingGoods.empty());
}

// Three independent parts: row numbering with the container heading, the effect of counting
// returns, and sorting. Numbers follow the position among the note's lines, so a line that is left
// out leaves a gap.
TEST_F(WaybillTest, RowsContainersReturnsAndSort) {
  t.line(7, 2, 1, 1, 2);   // container
  t.line(7, 1, 0, 1, 2);   // zero quantity: left out, its number kept
  t.line(7, 3, 2, 1, 2, 2);  // fully returned when returns count
  t.line(7, 4, 1, 1, 2);   // container, apart from the first
  {
    const NaklDoc d = buildNakl(args(), settings(), NaklForm::Text);
    int tara = 0;
    std::vector<std::string> numbers;
    for (const auto& l : d.lines) {
      if (l == "        ТАРА:") ++tara;
      if (isRow(l))
        numbers.push_back(base::trim(l.substr(1, 6)));
    }
    // The two container lines are split by other goods, yet the heading appears once.
    EXPECT_EQ(tara, 1);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_FALSE(d.returnsSeen);
    ASSERT_NE(find(d, "      1 Ящик деревянный"), nullptr);
    EXPECT_NE(find(d, "      1 Ящик деревянный"), &d.lines.front());
  }
  {
    NaklArgs a = args();
    a.withReturns = true;
    const NaklDoc d = buildNakl(a, settings(), NaklForm::Text);
    EXPECT_TRUE(d.returnsSeen);
    EXPECT_EQ(find(d, "      3 Крупа Гречка"), nullptr);
  }
  {
    // Sorted by category name and goods name joined without a blank.
    Tables u;
    // The names are chosen so the two ways of joining disagree. Joined directly, "АБВ" comes
    // before "АБГ", which puts goods 2 first. With a blank between, "А БГ" would come before "АБ
    // В", as a blank sorts below letters.
    u.kats[1].Naz = "А";
    u.goods[1].Naz = "БГ";
    u.kats[2].Naz = "АБ";
    u.goods[2].Naz = "В";
    u.line(7, 1, 1, 1, 1);
    u.line(7, 2, 1, 1, 1);
    NaklArgs a = args();
    a.lines = u.lines;
    a.goods = u.goods;
    a.categories = u.kats;
    rec::NastrNakl s = settings();
    s.Sort = true;
    const NaklDoc d = buildNakl(a, s, NaklForm::Text);
    const std::string* first = find(d, "      1 ");
    ASSERT_NE(first, nullptr);
    // The number 1 goes to goods 2, entered second: with sorting on, numbers are given after the
    // sort.
    EXPECT_EQ(first->rfind("      1 АБ В", 0), 0u) << *first;
  }
}

// Covers the markup and discount lines, the choice of currency words, and then the helpers
// amountText and centred directly. The line costs 12.50 on receipt and sells for 0, so the markup
// is -12.50, or -12.50 / 12.50 = -100%.
TEST_F(WaybillTest, AmountsDiscountsMarkupAndRates) {
  t.line(7, 1, 1, 12.5, 0);
  struct Case {
    // The sign selects the outcome: a negative amount prints the discount sentence with the sign
    // dropped, zero prints no line, and a positive amount leaves a line of blanks. A null want
    // stands for the case without a line.
    double discount;
    const char* want;  // the discount line trimmed, "-" none, "" a blank line
  } cases[] = {{-1234.50, "Клиенту была предоставлена скидка на сумму 1234руб. 50коп."}, {0, nullptr}, {10, ""}};
  rec::NastrNakl s = settings();
  s.Itogo[3] = true;
  for (const Case& c : cases) {
    NaklArgs a = args();
    a.discount = cy(c.discount);
    const NaklDoc d = buildNakl(a, s, NaklForm::Text);
    // The markup line: sold under cost, and on a receipt total of 12.50.
    const std::string* mk = nullptr;
    for (const auto& l : d.lines)
      if (l.find("Сумма торговой наценки") != std::string::npos) mk = &l;
    // Has to stop the test on failure, because the pointer is dereferenced and used for arithmetic
    // just below.
    ASSERT_NE(mk, nullptr);
    EXPECT_EQ(base::trim(*mk), "Сумма торговой наценки: (-100,00%)  -12руб. 50коп.");
    // Lines after the markup and before the two empty footer lines.
    std::size_t i = static_cast<std::size_t>(mk - d.lines.data()) + 1;
    if (!c.want) {
      EXPECT_EQ(d.lines[i], "");
      EXPECT_EQ(d.lines[i + 1], "");
      EXPECT_EQ(d.lines[i + 2], "");
    } else if (*c.want == 0) {
      // Not an empty string: the empty text still goes through centring, and 78 / 2 = 39 blanks
      // remain. That is how this case differs from having no discount line at all.
      EXPECT_EQ(d.lines[i], std::string(39, ' '));
      EXPECT_EQ(d.lines[i + 1], "");
    } else {
      EXPECT_EQ(base::trim(d.lines[i]), c.want);
    }
  }
  {
    // No receipt total: the percentage is left out, the amount kept.
    Tables u;
    // A receipt price of 0 would make the percentage a division by zero; the amount 3 - 0 = 3.00
    // can still be shown.
    u.line(7, 1, 1, 0, 3);
    NaklArgs a = args();
    a.lines = u.lines;
    const NaklDoc d = buildNakl(a, s, NaklForm::Text);
    bool seen = false;
    for (const auto& l : d.lines)
      if (base::trim(l) == "Сумма торговой наценки: 3руб. 00коп.") seen = true;
    EXPECT_TRUE(seen);
  }
  {
    // Conventional units: rate exactly 1 keeps the national words; rate 0 is refused.
    NaklArgs a = args();
    // The sale total is 0 in all three cases, so only the wording and the refusal depend on the
    // rate. The indents differ because centring follows the text length: 19 characters give 30
    // blanks and 16 give 31.
    a.currency = 2;
    a.header.Kurs = 1;
    EXPECT_NE(find(buildNakl(a, s, NaklForm::Text), std::string(30, ' ') + "Итого: 0руб. 00коп."), nullptr);
    a.header.Kurs = 2;
    EXPECT_NE(find(buildNakl(a, s, NaklForm::Text), std::string(31, ' ') + "Итого: 0.00 у.е."), nullptr);
    a.header.Kurs = 0;
    const NaklDoc d = buildNakl(a, s, NaklForm::Text);
    // The reason is read only after this check, since an optional without a value must not be
    // dereferenced. A refused document carries no lines either.
    ASSERT_TRUE(d.refused);
    EXPECT_EQ(*d.refused, kZeroRate);
    EXPECT_TRUE(d.lines.empty());
  }
  // The minus must survive even though the whole part is 0 and carries no sign of its own.
  EXPECT_EQ(amountText(cy(-0.5), 1), "-0руб. 50коп.");
  EXPECT_EQ(amountText(cy(7), 3), "7.00 у.е.");
  // Amounts not yet rounded to the kopeck round, the kopecks carrying into the whole part.
  EXPECT_EQ(amountText(rec::Cy::fromTicks(9960), 1), "1руб. 00коп.");
  // A tick is one ten-thousandth: 123449 is 12.3449 and rounds down to 12.34, while 123450 is
  // exactly half a kopeck over and goes up to 12.35. An amount of -49 ticks rounds to zero and
  // loses its minus.
  EXPECT_EQ(amountText(rec::Cy::fromTicks(12'3449), 1), "12руб. 34коп.");
  EXPECT_EQ(amountText(rec::Cy::fromTicks(12'3450), 2), "12.35 у.е.");
  EXPECT_EQ(amountText(rec::Cy::fromTicks(-49), 1), "0руб. 00коп.");
  // Text wider than the given width is returned whole, neither cut nor padded.
  EXPECT_EQ(centred(std::string(10, 'x'), 6), std::string(10, 'x'));
  EXPECT_EQ(centred("ab", 7), "  ab");  // (7 - 2) / 2 = 2.5 → 2
  EXPECT_EQ(centred("ab", 9), "    ab");  // 3.5 → 4
}

// The note "НДС не облагается. Используется УСН." stands in for a VAT total left off only
// at a firm that pays no VAT; a VAT payer's waybill with that total off says nothing of
// VAT there, in either form, for a receipt and a dispatch alike.
// A note whose header or one of whose lines cannot be reckoned with is refused, naming
// them, in both forms; lines of other notes play no part.
TEST_F(WaybillTest, ADamagedNoteOrLineIsRefused) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; what they change,
    // they receive as arguments.
    void (*damage)(NaklArgs&, Tables&);
    const char* told;  // nullptr: printed
  };
  const Case cases[] = {
      {"a line sold at the top of the range", [](NaklArgs&, Tables& t) { t.lines[1].ZenOtp = rec::Cy::fromTicks(kMax); },
       "Не удается вычислить числа записи: строка 2 накладной № 15 от 15.01.2024 — они выходят за допустимые пределы, "
       "запись повреждена. Документ не напечатан."},
      {"a line of quantity -5", [](NaklArgs&, Tables& t) { t.lines[1].Kol = cy(-5); },
       "Не удается вычислить числа записи: строка 2 накладной № 15 от 15.01.2024 — в ней отрицательное число там, где "
       "его не может быть, запись повреждена. Документ не напечатан."},
      {"the note's sum at the bottom",
       [](NaklArgs& a, Tables&) { a.header.SumDok = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min()); },
       "Не удается вычислить числа записи: накладная № 15 от 15.01.2024 — в ней отрицательное число там, где его не "
       "может быть, запись повреждена. Документ не напечатан."},
      {"another note's line", [](NaklArgs&, Tables& t) { t.lines[2].Kol = cy(-5); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.lines.clear();
    t.line(7, 1, 1, 10, 12);
    t.line(7, 3, 2, 10, 12);
    t.line(8, 3, 1, 1, 1);
    NaklArgs a = args();
    c.damage(a, t);
    // args() took the lines before the damage was done, so they are handed over again; otherwise
    // the cases that damage a line might not reach buildNakl.
    a.lines = t.lines;
    for (const NaklForm form : {NaklForm::Text, NaklForm::List}) {
      const NaklDoc d = buildNakl(a, settings(), form);
      // Comes before the dereference below, and also catches a refusal in the case that must
      // print.
      ASSERT_EQ(d.refused.has_value(), c.told != nullptr);
      if (c.told) {
        EXPECT_EQ(*d.refused, c.told);
        EXPECT_TRUE(d.lines.empty());
      }
    }
  }
}

// Sound lines sold near the top of the money range whose sums add up beyond it: every
// line is printed, a total beyond the range is shown as the total words (without its
// amount in words or a markup percentage), the totals in range as usual. A line damaged
// as read beside them still refuses the note, named.
TEST_F(WaybillTest, TotalsOfSoundLinesBeyondTheRangeAreNotShown) {
  const std::string words(core::kTotalBeyondRange);
  rec::NastrNakl s = settings();
  s.Zen1 = true;
  s.Itogo[0] = true;
  s.Itog1 = "По цене прихода";
  s.Itogo[3] = true;
  // The amounts in words are switched on as well, so that the check for lines opening with a
  // bracket at the end has something to rule out.
  s.Sum[2] = true;
  s.Sum[3] = true;
  for (const bool damagedBeside : {false, true}) {
    SCOPED_TRACE(damagedBeside ? "and a damaged line" : "sound lines only");
    t.lines.clear();
    t.line(7, 1, 1, 10, 0);
    t.line(7, 3, 1, 10, 0);
    // At quantity 1 each line holds 5·10^18 ticks, which fits a 64-bit integer (about 9.22·10^18),
    // but two of them make 10^19 and do not. The damaged line is added after this loop, so its
    // negative quantity is the only thing wrong with it.
    for (rec::NaklSod& l : t.lines) l.ZenOtp = rec::Cy::fromTicks(5'000'000'000'000'000'000);  // 500 000 000 000 000
    if (damagedBeside) t.line(7, 3, -1, 1, 1);
    NaklArgs a = args();
    a.lines = t.lines;
    for (const NaklForm form : {NaklForm::Text, NaklForm::List}) {
      const NaklDoc d = buildNakl(a, s, form);
      ASSERT_EQ(d.refused.has_value(), damagedBeside);
      if (damagedBeside) {
        EXPECT_NE(d.refused->find("строка 3 накладной № 15 от 15.01.2024"), std::string::npos) << *d.refused;
        continue;
      }
      EXPECT_EQ(std::count_if(d.lines.begin(), d.lines.end(), isRow), 2);
      // The totals: the lines after the last row that say what they total.
      const auto last = std::find_if(d.lines.rbegin(), d.lines.rend(), isRow).base();
      std::vector<std::string> totals;
      for (auto l = last; l != d.lines.end(); ++l)
        if (l->find(": ") != std::string::npos) totals.push_back(base::trim(*l));
      EXPECT_EQ(totals, (std::vector<std::string>{"По цене прихода: 20руб. 00коп.", "Итого: " + words,
                                                  "В том числе НДС: 0руб. 00коп.",
                                                  "Сумма торговой наценки: " + words}));
      // rfind with position 0 tests only the start of the line; a result of 0 would mean it opens
      // with a bracket, as an amount in words does.
      for (auto l = last; l != d.lines.end(); ++l) EXPECT_NE(base::trim(*l).rfind('(', 0), 0u) << *l;  // no words
    }
  }
}

// Runs all sixteen combinations of payer, family, VAT total and form. Exactly one VAT total is on
// each time and must appear once, whoever the firm is and even though the goods carry no VAT.
TEST_F(WaybillTest, OnlyAFirmThatPaysNoVatIsSaidToUseTheSimplifiedTaxation) {
  const std::string usn = "НДС не облагается. Используется УСН.";
  t.line(7, 1, 2, 300, 390);
  for (bool payer : {false, true})
    for (std::int16_t family : {0, 1})
      for (bool receiptVat : {true, false})
        for (NaklForm form : {NaklForm::Text, NaklForm::List}) {
          SCOPED_TRACE(std::string(payer ? "VAT payer" : "no VAT") + (family ? " dispatch" : " receipt") +
                       (receiptVat ? ", VAT at receipt prices" : ", VAT at sale prices") +
                       (form == NaklForm::List ? ", list" : ", text"));
          core::g().FirmRekw[1].NdsPlat = payer;
          // One of the two VAT totals printed, the other left off.
          rec::NastrNakl s = settings();
          s.Itogo[1] = receiptVat;
          s.Itogo[4] = !receiptVat;
          const NaklDoc d = buildNakl(args(family), s, form);
          int usnLines = 0, vatLines = 0;
          for (const auto& l : d.lines) {
            if (base::trim(l) == usn) ++usnLines;
            if (base::trim(l).rfind("В том числе НДС:", 0) == 0) ++vatLines;
          }
          EXPECT_EQ(vatLines, 1);
          // Which total matters depends on the family: the receipt looks at the one at receipt
          // prices, the dispatch at the one at sale prices. A dispatch with only the receipt VAT
          // shown has its own total off, so a firm paying no VAT gets the sentence.
          const bool ownTotalOff = family == 0 ? !receiptVat : receiptVat;
          EXPECT_EQ(usnLines, !payer && ownTotalOff ? 1 : 0);
        }
}

// Checks who stands on which side and which requisites follow. A receipt runs from the supplier to
// the firm, or to the warehouse if internal; a dispatch runs from the firm to the client. In the
// dispatch of kind 2, Post is off and the firm's bank lines are missing, while Kli is on and the
// client's are present.
TEST_F(WaybillTest, PartyBlocks) {
  auto& f = core::g().FirmRekw[1];
  // Two entries, so that index 1, the warehouse number the header gets below, exists; entry 0
  // stays blank.
  core::g().Sklady.assign(2, rec::SprNaz{});
  core::g().Sklady[1].Naz = "Склад 1";
  struct Case {
    const char* name;
    std::int16_t family, vid;
    bool wnutr, post, kli;
    const char* kpp;
    std::vector<std::string> want;
  };
  const std::string firmNaz = base::padRight("ООО Фирма", 100), firmAdr = base::padRight("Город", 100);
  // Spacing is part of what is compared and is not uniform between the blocks: the firm's "БИК:"
  // has no blank after it, and the client's account reads "Р/счет: К2" for kind 1 but "Р/счет :К2"
  // for kind 2. A KPP is joined to the INN by a slash, and without one the slash goes too.
  const std::vector<Case> cases = {
      {"internal receipt", 0, 1, true, true, true, "", {"  От кого: " + firmNaz, "  Кому: " + base::padRight("Склад 1", 30)}},
      {"external receipt, plain", 0, 1, false, false, false, "",
       {"  От кого: Поставщик", "           Склад", "  Кому:    " + firmNaz, "           " + firmAdr}},
      {"external receipt, requisites", 0, 1, false, true, true, "",
       {"  От кого: Поставщик", "           Склад", "           БАНК: ПБанк  БИК: " + base::padRight("П1", 15),
        "           Р/счет: П2  Кор.счет: " + base::padRight("П3", 20),
        "           ИНН: П4  Код по ОКОНХ: П5  Код по ОКПО: П6", "  Кому:    " + firmNaz, "           " + firmAdr,
        "           БАНК: Банк  БИК:" + base::padRight("0445", 13),
        "           Р/счет: 4070  Кор.счет: " + base::padRight("3010", 20),
        "           ИНН: 7701  Код по ОКОНХ: 71  Код по ОКПО: " + base::padRight("12", 12)}},
      {"dispatch, firm with KPP", 1, 1, false, true, true, "7702",
       {"  От кого: " + firmNaz, "           " + firmAdr, "           БАНК: Банк БИК:" + base::padRight("0445", 13),
        "           Р/счет: 4070  Кор.счет: " + base::padRight("3010", 20),
        "           ИНН: 7701/7702  Код по ОКОНХ: 71  Код по ОКПО: " + base::padRight("12", 12),
        "  Кому:    Клиент", "           Улица", "           БАНК: КБанк  БИК: " + base::padRight("К1", 15),
        "           Р/счет: К2  Кор.счет: " + base::padRight("К3", 20),
        "           ИНН: К4  Код по ОКОНХ: К5 Код по ОКПО: " + base::padRight("К6", 15)}},
      {"dispatch of kind 2", 1, 2, false, false, true, "",
       {"  От кого: " + firmNaz, "           " + firmAdr, "  Кому:    Клиент", "           Улица",
        "           БАНК: КБанк  БИК: " + base::padRight("К1", 15),
        "           Р/счет :К2  Кор.счет: " + base::padRight("К3", 20),
        "           ИНН: К4  Код по ОКОНХ: К5  Код по ОКПО: " + base::padRight("К6", 15)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Kpp = c.kpp;
    NaklArgs a = args(c.family, c.vid);
    a.header.Skl = 1;
    a.sender.Bank = "ПБанк";
    a.sender.Bik = "П1";
    a.sender.RSchet = "П2";
    a.sender.KorSchet = "П3";
    a.sender.Inn = "П4";
    a.sender.Okonh = "П5";
    a.sender.Okpo = "П6";
    a.receiver.Bank = "КБанк";
    a.receiver.Bik = "К1";
    a.receiver.RSchet = "К2";
    a.receiver.KorSchet = "К3";
    a.receiver.Inn = "К4";
    a.receiver.Okonh = "К5";
    a.receiver.Okpo = "К6";
    rec::NastrNakl s = settings();
    s.Wnutr = c.wnutr;
    s.Post = c.post;
    s.Kli = c.kli;
    const NaklDoc d = buildNakl(a, s, NaklForm::Text);
    // In the text form the party block starts at index 3, after the title, the date and the third
    // heading line, which is there even when blank.
    const std::vector<std::string> got(d.lines.begin() + 3, d.lines.begin() + 3 + static_cast<long>(c.want.size()));
    EXPECT_EQ(got, c.want);
    // The table's rule must follow at once, which shows that the block has no lines beyond the
    // expected ones.
    EXPECT_EQ(d.lines[3 + c.want.size()].substr(0, 4), "  ==");
  }
}

// Pack counts are cut down, not rounded: 30 / 12 = 2.5 gives 2 and 2.5 / 1.5 = 1.67 gives 1. A
// pack size below 1 gives 0 packs, where plain division of 3 by 0.5 would give 6.
TEST_F(WaybillTest, ListForm) {
  // Packs: 0.5 and 0.9 give 0; 12 with q 30 gives 2; 1.5 with q 2.5 gives 1.
  t.goods[1].KolUpak = cy(0.5);
  t.goods[3].KolUpak = cy(0.9);
  t.goods[2].KolUpak = cy(12);
  t.goods[4].KolUpak = cy(1.5);
  t.goods[4].Naz = "очень длинное название пластикового ящика для овощей";
  t.line(7, 1, 3, 1, 1);
  t.line(7, 3, 3, 1, 1);
  t.line(7, 2, 30, 1, 1);
  t.line(7, 4, 2.5, 1, 1);
  t.line(7, 1, 12, 1, 1);
  rec::NastrNakl s = settings();
  s.Upak = true;
  s.Zen2 = false;
  // Unlike the text form, the list has no third heading line unless there is something to say:
  // kind 2 gets the return remark, and for kinds 1 and 4 the parties follow the date directly.
  for (std::int16_t vid : {1, 2, 4}) {
    const NaklDoc d = buildNakl(args(1, vid), s, NaklForm::List);
    EXPECT_EQ(d.lines[0], std::string(41, ' ') + "НАКЛАДНАЯ");
    EXPECT_EQ(d.lines[1], std::string(39, ' ') + "от 15-01-2024");
    if (vid == 2)
      EXPECT_EQ(d.lines[2], std::string(37, ' ') + "(Возврат товаров)");
    else
      EXPECT_EQ(d.lines[2].rfind("  От кого:", 0), 0u);
  }
  const NaklDoc d = buildNakl(args(), s, NaklForm::List);
  std::vector<std::string> rows;
  for (const auto& l : d.lines)
    if (isRow(l)) rows.push_back(l);
  ASSERT_GE(rows.size(), 5u);
  // Cells after the number and the 41-character name: pack size, packs, quantity.
  auto tail = [](const std::string& l) { return base::mid(l, 50); };
  EXPECT_EQ(tail(rows[0]), "  0,5    0      3");
  EXPECT_EQ(tail(rows[1]), "  0,9    0      3");
  EXPECT_EQ(tail(rows[2]), "   12    2     30");
  // The long name takes two items; the numbers stand in the same columns on the second.
  EXPECT_EQ(rows[3].rfind("      4 Ящик очень длинное название", 0), 0u) << rows[3];
  const std::string& second = d.lines[static_cast<std::size_t>(&rows[3] - rows.data())];
  (void)second;
  bool found = false;
  // The second item has a blank number cell, so isRow leaves it out of rows; it is reached by
  // finding the first item in the document and stepping one on.
  for (std::size_t i = 0; i + 1 < d.lines.size(); ++i)
    if (d.lines[i] == rows[3]) {
      EXPECT_EQ(d.lines[i + 1].substr(0, 8), "        ");
      EXPECT_EQ(tail(d.lines[i + 1]), "  1,5    1    2,5");
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(tail(rows.back()), "  0,5    0     12");
  // Neither signature: a blank item, then the note item (empty with an empty note).
  ASSERT_GE(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[d.lines.size() - 2], " ");
  EXPECT_EQ(d.lines.back(), "");
  // The price warning: the list form for kind 2 only, the text form for the others.
  s.Zen1 = true;
  EXPECT_TRUE(buildNakl(args(1, 2), s, NaklForm::List).priceWarning);
  EXPECT_FALSE(buildNakl(args(1, 1), s, NaklForm::List).priceWarning);
  EXPECT_FALSE(buildNakl(args(1, 2), s, NaklForm::Text).priceWarning);
  EXPECT_TRUE(buildNakl(args(1, 1), s, NaklForm::Text).priceWarning);
  EXPECT_FALSE(buildNakl(args(0, 1), s, NaklForm::Text).priceWarning);
  // The journal's routing.
  EXPECT_FALSE(naklGoesToList(99));
  EXPECT_TRUE(naklGoesToList(100));
}

// Code 40 lies outside the goods table, so the code itself is printed as the name. Goods 3 exist
// but their category 99 does not, so the name appears without one. Both codes are reported, in the
// order of the lines, and the rows are still printed.
TEST_F(WaybillTest, UnknownCodesWarnAndTooLongIsRefused) {
  t.line(7, 1, 1, 1, 5);
  t.line(7, 40, 1, 1, 7);  // no such goods
  t.goods[3].Kat = 99;     // no such category
  t.line(7, 3, 1, 1, 1);
  writeNastrNakl(db.appPath("PrintRas.con"), settings());
  NaklArgs a = args();
  // Here s is the fixture's user-interface script. The answers are registered before PrintNakl
  // runs, since the message box and the window come up during the call.
  s.onMsgBox(textIs("Товары с кодами 40, 3 не найдены в справочнике. Проверьте документ.") && titleIs("Проверьте!"),
             ui::MsgResult::Ok);
  std::string text;
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    text = f.Text1.text();
    EXPECT_EQ(f.Text1.tag, "21");
    u.menu(f.mnuEnd);
  });
  PrintNakl(a);
  // Matching the line ends on both sides proves that the whole row is as expected, with nothing
  // before or after it.
  EXPECT_NE(text.find("\r\n      2 40.......................................     1,      7,00        7,00\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n      3 Гречка...................................     1,      1,00        1,00\r\n"), std::string::npos);

  // 1200 rows do not fit: refused, nothing shown.
  Tables big;
  // All rows use goods 1, which are known, so no warning about codes is due and the only message
  // scripted is the one about length.
  for (int i = 0; i < 1200; ++i) big.line(7, 1, 1, 1, 1);
  a.lines = big.lines;
  s.onMsgBox(textIs(kNaklTooLong) && titleIs("Внимание!"), ui::MsgResult::Ok);
  PrintNakl(a);
  // The list form takes them all.
  std::size_t items = 0;
  s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
    items = static_cast<std::size_t>(f.List1.listCount());
    EXPECT_EQ(f.List1.tag, "27");
    u.menu(f.mnuEnd);
  });
  PrintNaklList(a);
  // More items than lines, because the heading, parties and totals take items too.
  EXPECT_GT(items, 1200u);
}

// The printout is filed under its own name (the title of the settings, the number and
// the date), never under a line of its table.
TEST_F(WaybillTest, PrintedUnderItsTitleNumberAndDate) {
  t.line(7, 1, 2, 3, 5);
  struct Case {
    const char* what;
    bool withNumber;
    bool list;
    std::string name;
  } cases[] = {
      {"text, numbered", true, false, "НАКЛАДНАЯ № 15 от 15.01.2024"},
      {"list, numbered", true, true, "НАКЛАДНАЯ № 15 от 15.01.2024"},
      {"text, the number left out of the title", false, false, "НАКЛАДНАЯ № 15 от 15.01.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Named st because a local called s would hide the fixture's script, which is needed below.
    rec::NastrNakl st = settings();
    st.DocN = c.withNumber;
    writeNastrNakl(db.appPath("PrintRas.con"), st);
    // Documents from earlier passes stay in the printer's list, so the check is for one more than
    // before rather than for one.
    const std::size_t before = printer.documents().size();
    if (c.list) {
      s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
        u.menu(f.mnuPrint);
        u.click(f.cmdPrint);
        u.menu(f.mnuEnd);
      });
      PrintNaklList(args());
    } else {
      s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
        u.menu(f.mnuPrint);
        u.click(f.cmdPrint);
        u.menu(f.mnuEnd);
      });
      PrintNakl(args());
    }
    ASSERT_EQ(printer.documents().size(), before + 1);
    EXPECT_EQ(printer.documents().back().name, c.name);
  }
}


// A waybill with every column, in both forms, as printed before its figure columns took
// the figure rule: byte for byte the same text.
const std::vector<std::string> kEveryColumnText = {
    "                                                        НАКЛАДНАЯ",
    "                                                      от 15-01-2024",
    "                                                            ",
    "  От кого: ООО Фирма                                                                                           ",
    "           Город                                                                                               ",
    "  Кому:    Клиент",
    "           Улица",
    "  ===================================================================================================================",
    "     №      Наименование товара                   В уп. Упак. Кол.     Цена1      Сумма1     Цена2      Сумма2  Место",
    "  ===================================================================================================================",
    "      1 Крупа Рис................................  0,5    0     3,     10,50       31,50     12,35       37,05  0 0 0",
    "      2 Крупа Гречка.............................   12    2    30,      1,25       37,50      1,50       45,00  0 0 0",
    "        ТАРА:",
    "      3 Ящик деревянный..........................    0    0     1,      1,00        1,00      2,00        2,00  0 0 0",
    "      4 Ящик пластиковый.........................    0    0    2,5 1234,5678     3086,42   2000,00     5000,00  0 0 0",
    "  ———————————————————————————————————————————————————————————————————————————————————————————————————————————————————",
    "                                      Итого по цене прихода: 3156руб. 42коп.",
    "                                           В том числе тара: 3087руб. 42коп.",
    "                                              Итого: 5084руб. 05коп.",
    "                                           В том числе тара: 5002руб. 00коп.",
    "                                             В том числе НДС: 0руб. 00коп.",
    "",
    "",
    "",
    " ",
};
// Apart from the figures, which agree, the list differs in three ways: the blank third heading
// line is missing, whole quantities have no trailing comma ("3" for "3,"), and the end is a blank
// item and an empty one.
const std::vector<std::string> kEveryColumnList = {
    "                                                        НАКЛАДНАЯ",
    "                                                      от 15-01-2024",
    "  От кого: ООО Фирма                                                                                           ",
    "           Город                                                                                               ",
    "  Кому:    Клиент",
    "           Улица",
    "  ===================================================================================================================",
    "     №      Наименование товара                   В уп. Упак. Кол.     Цена1      Сумма1     Цена2      Сумма2  Место",
    "  ===================================================================================================================",
    "      1 Крупа Рис................................  0,5    0      3     10,50       31,50     12,35       37,05  0 0 0",
    "      2 Крупа Гречка.............................   12    2     30      1,25       37,50      1,50       45,00  0 0 0",
    "        ТАРА:",
    "      3 Ящик деревянный..........................    0    0      1      1,00        1,00      2,00        2,00  0 0 0",
    "      4 Ящик пластиковый.........................    0    0    2,5 1234,5678     3086,42   2000,00     5000,00  0 0 0",
    "  ———————————————————————————————————————————————————————————————————————————————————————————————————————————————————",
    "                                      Итого по цене прихода: 3156руб. 42коп.",
    "                                           В том числе тара: 3087руб. 42коп.",
    "                                              Итого: 5084руб. 05коп.",
    "                                           В том числе тара: 5002руб. 00коп.",
    "                                             В том числе НДС: 0руб. 00коп.",
    " ",
    "",
};

// Both prices, packs and places together select the widest variant, 115 places. Itogo[0] adds the
// total at receipt prices under the name in Itog1.
rec::NastrNakl everyColumn() {
  rec::NastrNakl s = settings();
  s.Upak = true;
  s.Zen1 = true;
  s.Mest = true;
  s.Itogo[0] = true;
  s.Itog1 = "Итого по цене прихода";
  return s;
}

TEST_F(WaybillTest, SoundFiguresKeepTheirText) {
  t.goods[1].KolUpak = cy(0.5);
  t.goods[3].KolUpak = cy(12);
  t.line(7, 1, 3, 10.5, 12.35);
  t.line(7, 3, 30, 1.25, 1.5);
  t.line(7, 2, 1, 1, 2);
  t.line(7, 4, 2.5, 1234.5678, 2000);
  EXPECT_EQ(buildNakl(args(), everyColumn(), NaklForm::Text).lines, kEveryColumnText);
  EXPECT_EQ(buildNakl(args(), everyColumn(), NaklForm::List).lines, kEveryColumnList);
}

// A figure wider than its column, up to the top of the money range, is cut and marked
// where it is cut, never run into the column before it: the columns after it keep their
// places.
TEST_F(WaybillTest, AFigureWiderThanItsColumnIsCutWithAMark) {
  t.line(7, 1, 1, 1, 1);
  t.line(7, 1, 1234567.125, 1, 2);
  t.line(7, 3, 1, 1, 99999999999.99);
  t.line(7, 3, 0.001, 0, 0);
  // Set in ticks because a double cannot hold this many digits exactly. The quantity of 0.001
  // keeps the line's sum well inside the range, so the note is not refused.
  t.lines.back().ZenOtp = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  const std::string rice = "Крупа Рис" + std::string(32, '.'), buckwheat = "Крупа Гречка" + std::string(29, '.');
  for (NaklForm form : {NaklForm::Text, NaklForm::List}) {
    SCOPED_TRACE(form == NaklForm::Text ? "text" : "list");
    const NaklDoc d = buildNakl(args(), everyColumn(), form);
    ASSERT_FALSE(d.refused) << *d.refused;
    // The forms differ only in whole quantities, where the text form keeps the decimal comma;
    // 0,001 looks the same in both.
    const std::string one = form == NaklForm::Text ? "     1," : "      1";
    std::vector<std::string> rows;
    for (const auto& l : d.lines)
      if (isRow(l)) rows.push_back(l);
    ASSERT_EQ(rows.size(), 4u);
    // Only the display is cut. The sums come from the full quantity: 1234567.125 × 2 = 2469134.25,
    // although the quantity column shows just five digits and the mark.
    EXPECT_EQ(rows[1], "      2 " + rice + "    0    0 12345\u2026      1,00  1234567,13      2,00  2469134,25  0 0 0");
    EXPECT_EQ(rows[2], "      3 " + buckwheat + "    0    0" + one + "      1,00        1,00 99999999\u2026 9999999999\u2026  0 0 0");
    EXPECT_EQ(rows[3], "      4 " + buckwheat + "    0    0  0,001      0,00        0,00 92233720\u2026 9223372036\u2026  0 0 0");
    // Compared in characters, since the mark is one place wide but several bytes long.
    for (const auto& r : rows) EXPECT_EQ(base::charCount(r), base::charCount(rows[0])) << r;
  }
}

}  // namespace
}  // namespace printing::test
