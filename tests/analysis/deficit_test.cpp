// The deficit list as the user gets it in the list preview from the hub's button,
// whole lines asserted, over one database: stock against the minimum, the warehouse
// and supplier filters, long names, supplier links of every kind and damaged records.
#include <algorithm>
#include <limits>

#include "analysis/prosm4.h"
#include "core/files.h"
#include "core/shared.h"
#include "goods/towar.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/analysis/analysis_fixture.h"

namespace analysis::test {
namespace {

rec::StatTow link(std::int32_t nom, std::int32_t tow, std::int16_t kontr, double dataPosl, double kolZak,
                  double dataZak, double zen) {
  rec::StatTow s;
  s.Nom = nom;
  s.Tow = tow;
  s.Kontr = kontr;
  s.DataPosl = dataPosl;
  s.KolZak = money(kolZak);
  s.DataZak = dataZak;
  s.ZenZak = money(zen);
  return s;
}

std::string dots(std::string_view s, std::size_t w = 45) {
  std::string out(s);
  while (base::charCount(out) < w) out += '.';
  return out;
}

const std::string k11(11, ' ');
const std::string kHead[] = {
    std::string(80, '-'),
    " №    Код   НАИМЕНОВАНИЕ ТОВАРА                          ЛИМИТ ОСТАТ. ЦЕНА_ПРОД.",
    "п.п  товара       (ПОСТАВЩИК      Дата покуп.|Кол-во и дата заказа| Цена_покуп.)",
    std::string(80, '-'),
};

class DeficitTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея"), grup(2, "Напитки"), grup(3, "Пустая")});
    db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа"), kat(2, 2, "Соки")});
    db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка", 5, 10), towar(2, 1, "Рис", 5, 12.5),
                                       towar(3, 1, "Пшено", 0), towar(4, 2, "Сок яблочный", 3),
                                       towar(5, 1, "Овсянка хлопья быстрого приготовления XL", 2)});
    db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень"), card(2, "Альфа")});
    // Гречка: 5 in warehouse 1 (equal to its minimum); Рис: 3 reserved in 1 and 1 in 2;
    // Пшено: none, minimum 0; a batch of a goods code beyond the goods file.
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 1, 5), batch(2, 2, 1, 3, 3), batch(3, 2, 2, 1),
                                          batch(4, 99, 1, 100)});
    // A torn last record.
    fixtures::Db::writeBytes(db.path("Sklad4.dat"), fixtures::Db::readBytes(db.path("Sklad4.dat")) +
                                                         std::string(50, '\x01'));
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat",
                         {link(1, 2, 1, base::dateSerial(2005, 2, 1), 10.25, base::dateSerial(2005, 3, 10), 8.1255),
                          link(2, 2, 0, 0, 0, 0, 7), link(3, 0, 1, base::dateSerial(2005, 1, 1), 0, 0, 1),
                          link(4, 99, 1, base::dateSerial(2005, 1, 1), 0, 0, 1),
                          link(5, 4, 2, base::dateSerial(2004, 12, 31), 0, 0, 20),
                          link(6, 1, 1, base::dateSerial(2005, 1, 5), 0, 0, 9)});
  }

  // The lines the preview shows after the button, with the hub set up by `setup`.
  std::vector<std::string> run(const std::function<void(Prosm4&)>& setup = {}) {
    Prosm4& h = open();
    if (setup) setup(h);
    std::vector<std::string> lines;
    std::string kind;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& f, User& fu) {
      lines = items(f.List1);
      kind = f.List1.tag;
      fu.closeBox(f);
    });
    u.click(h.Label4[0]);
    u.click(h.cmdDeficit);
    EXPECT_EQ(kind, "9");
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
    ui::unload<Prosm4>();
    return lines;
  }

  static std::vector<std::string> heading(const std::string& first) {
    std::vector<std::string> v{first};
    v.insert(v.end(), std::begin(kHead), std::end(kHead));
    return v;
  }
};

const std::string kAll = std::string(26, ' ') + "СПИСОК ДЕФИЦИТА ПО ВСЕМ СКЛАДАМ";
const std::string kOat1 = "1    5     " + base::padRight("Крупа Овсянка хлопья быстрого приготовления", 45);
const std::string kOat2 = k11 + dots("XL") + "    2    0        0.00";
const std::string kRis = "    2     " + dots("Крупа Рис") + "    5    4       12.50";
const std::string kYasen = k11 + base::fitWidth("Ясень", 24) + "01-02-2005" + "     10.25" + " 10-03-2005" + "      8.1255";
const std::string kProd = k11 + base::fitWidth("Производство", 24) + std::string(10, ' ') + std::string(21, ' ') +
                          "        7.00";
const std::string kSok = "    4     " + dots("Соки Сок яблочный") + "    3    0        0.00";
const std::string kAlfa = k11 + base::fitWidth("Альфа", 24) + "31-12-2004" + std::string(21, ' ') + "       20.00";

TEST_F(DeficitTest, EveryWarehouse) {
  const auto before = bazaFiles();
  std::vector<std::string> want = heading(kAll);
  want.insert(want.end(), {kOat1, kOat2, "2" + kRis, kYasen, kProd, "3" + kSok, kAlfa});
  EXPECT_EQ(run(), want);
  EXPECT_EQ(bazaFiles(), before);  // nothing written, nothing created
}

// The items stand in the order the Shell sort of their printed names gives (by
// Windows-1251 byte, letter case mattering), equal names where that sort leaves them:
// names that differ in case, in Ё, in Latin and Cyrillic letters and only in blanks,
// many of them repeated, over categories of equal and differing names.
TEST_F(DeficitTest, ItemsStandAsTheShellSortOfTheirPrintedNames) {
  const std::vector<std::string> names = {"Сок", "сок", "Сок ", "  Сок", "Сок  яблочный", "Сок яблочный", "Ёж", "ёж",
                                          "Еж", "Sok", "sok", "Сок", "Сок яблочный", "Я", "а", "", "Сок"};
  std::vector<rec::TowKat> kats = {kat(1, 1, "Соки"), kat(2, 1, "соки"), kat(3, 1, "Соки ")};
  std::vector<rec::Towar> goods;
  std::vector<core::SortKey> keys(1);
  std::vector<std::int32_t> index(1);
  for (std::size_t i = 0; i < 60; ++i) {
    const auto kod = static_cast<std::int32_t>(i + 1);
    const auto kt = static_cast<std::int16_t>(i * 7 % 4);  // category 0: none
    const std::string& naz = names[i * 5 % names.size()];
    goods.push_back(towar(kod, kt, naz, 1));
    keys.emplace_back(goods::printedName(kt >= 1 ? kats[static_cast<std::size_t>(kt - 1)].Naz : "", naz));
    index.push_back(kod);
  }
  db.put<rec::TowKat>("\\Kateg.05", kats);
  db.put<rec::Towar>("\\Towar6.05", goods);
  db.put<rec::Partija>("\\Sklad4.dat", {});
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {});
  core::SortVarUp(keys, 60, index);
  const std::vector<std::int32_t> want(index.begin() + 1, index.end());
  const std::vector<std::string> lines = run();
  std::vector<std::int32_t> got;
  for (std::size_t l = 5; l < lines.size(); ++l) got.push_back(std::stoi(lines[l].substr(5, 5)));
  EXPECT_EQ(got, want);
}

TEST_F(DeficitTest, FiltersOfTheHub) {
  struct Case {
    const char* name;
    std::function<void(Prosm4&)> setup;
    std::vector<std::string> lines;
  };
  std::vector<std::string> skl2 = heading(std::string(26, ' ') + "СПИСОК ДЕФИЦИТА ПО СКЛАДУ № 2");
  // In warehouse 2 only one unit of Рис counts, and Гречка has none.
  skl2.insert(skl2.end(), {"1    1     " + dots("Крупа Гречка") + "    5    0       10.00",
                           k11 + base::fitWidth("Ясень", 24) + "05-01-2005" + std::string(21, ' ') + "        9.00", "2    5     " + base::padRight("Крупа Овсянка хлопья быстрого приготовления", 45),
                           kOat2, "3    2     " + dots("Крупа Рис") + "    5    1       12.50", kYasen, kProd,
                           "4" + kSok, kAlfa});
  std::vector<std::string> alfa = heading(kAll);
  alfa.insert(alfa.end(), {kOat1, kOat2, "2" + kRis, "3" + kSok, kAlfa});
  std::vector<std::string> drinks = heading(kAll);
  drinks.insert(drinks.end(), {"1" + kSok, kAlfa});
  const std::vector<Case> cases = {
      {"warehouse 2", [this](Prosm4& h) {
         u.spinUp(h.Spin5);
         u.spinUp(h.Spin5);
       },
       skl2},
      {"supplier Альфа", [this](Prosm4& h) { u.select(h.cboPost, base::fitWidth("Альфа", 35)); }, alfa},
      {"group Напитки", [this](Prosm4& h) { u.select(h.cboGrup, base::fitWidth("Напитки", 22)); }, drinks},
      {"category Соки", [this](Prosm4& h) { u.select(h.cboKat, base::fitWidth("Соки", 18)); }, drinks},
      {"an empty group", [this](Prosm4& h) { u.select(h.cboGrup, base::fitWidth("Пустая", 22)); }, heading(kAll)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.setup), c.lines);
  }
}

TEST_F(DeficitTest, MissingFilesGiveTheHeadingOrStockZero) {
  fixtures::Db::remove(db.path("Sklad4.dat"));
  fixtures::Db::remove(db.path("Stat"));
  const auto before = bazaFiles();
  std::vector<std::string> want = heading(kAll);
  // Without batches every item with a minimum is short, none has a supplier line.
  want.insert(want.end(), {"1    1     " + dots("Крупа Гречка") + "    5    0       10.00",
                           "2    5     " + base::padRight("Крупа Овсянка хлопья быстрого приготовления", 45), kOat2,
                           "3    2     " + dots("Крупа Рис") + "    5    0       12.50", "4" + kSok});
  EXPECT_EQ(run(), want);
  EXPECT_EQ(bazaFiles(), before);
  fixtures::Db::remove(db.path("Towar6.05"));
  const auto without = bazaFiles();
  EXPECT_EQ(run(), heading(kAll));
  EXPECT_EQ(bazaFiles(), without);
}

// A stock or supplier links file that is there and cannot be read counts as none: the
// list is the one without it, the stock's failure beeped, the links' passed over.
TEST_F(DeficitTest, AStockOrLinksFileThatCannotBeReadCountsAsNone) {
  struct Row {
    const char* what;
    int beeps;
  };
  const std::vector<std::string> whole = run();
  for (const Row& r : {Row{"stock", 1}, Row{"links", 0}}) {
    SCOPED_TRACE(r.what);
    const std::string path = std::string_view(r.what) == "stock" ? core::skladFile() : core::g().PathPosSta;
    const std::string bytes = fixtures::Db::readBytes(path);
    fixtures::Db::remove(path);
    const std::vector<std::string> without = run();
    EXPECT_NE(without, whole);
    fixtures::Db::makeDir(path);
    s.clearJournal();
    EXPECT_EQ(run(), without);
    EXPECT_EQ(s.journal().beeps, r.beeps);
    EXPECT_TRUE(s.journal().messages.empty());
    fixtures::Db::remove(path);
    fixtures::Db::writeBytes(path, bytes);
  }
  EXPECT_EQ(run(), whole);
}

// The figures in their columns: stock with decimals, quantities to three decimals
// (halves up), prices with two to four decimals, and figures wider than their column cut
// to its width.
TEST_F(DeficitTest, FiguresInTheirColumns) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "А", 5, 1.5), towar(2, 1, "Б", 1, 12.125),
                                       towar(3, 1, "В", 2000, 123456789.0001)});
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 1, 2.75), batch(2, 2, 1, 0.5), batch(3, 3, 1, 1234.5678)});
  const double posl = base::dateSerial(2005, 2, 1), zak = base::dateSerial(2005, 3, 10);
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {link(1, 1, 1, 0, 1.0005, zak, 0.0001), link(2, 2, 2, posl, 3, zak, 5),
                                                 link(3, 3, 1, posl, 123456789.25, zak, 5)});
  std::vector<std::string> want = heading(kAll);
  want.insert(want.end(),
              {"1    1     " + dots("Крупа А") + "    5 2.75        1.50",
               k11 + base::fitWidth("Ясень", 24) + std::string(10, ' ') + "     1.001" + " 10-03-2005" + "      0.0001",
               "2    2     " + dots("Крупа Б") + "    1  0.5      12.125",
               k11 + base::fitWidth("Альфа", 24) + "01-02-2005" + "        3." + " 10-03-2005" + "        5.00",
               // A figure too long for its column is cut and marked, never run into the
               // column before it nor shown as another figure.
               "3    3     " + dots("Крупа В") + " 2000 123…  123456789…",
               k11 + base::fitWidth("Ясень", 24) + "01-02-2005" + " 12345678…" + " 10-03-2005" + "        5.00"});
  EXPECT_EQ(run(), want);
}

// A batch that cannot be reckoned with is not counted in its goods' stock, and a goods
// card that cannot be is not listed: both are named before the list is shown.
TEST_F(DeficitTest, ADamagedBatchOrCardIsLeftOutAndNamed) {
  // Гречка's only batch, and Рис.
  damageBatchAndRice(
      -5, [](rec::Towar& t) { t.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min()); },
      "Она не учтена в списке дефицита: список неполный.");
  const std::vector<std::string> lines = run();
  const auto listed = [&](const std::string& name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_TRUE(listed(dots("Крупа Гречка") + "    5    0       10.00"));
  EXPECT_FALSE(listed("Крупа Рис"));
  EXPECT_TRUE(listed("Соки Сок яблочный"));
}

// A supplier link whose figures cannot be reckoned with shows no supplier line: the
// others of its goods stay, and it is named before the list is shown.
TEST_F(DeficitTest, ADamagedSupplierLinkShowsNoLineAndIsNamed) {
  struct Row {
    const char* what;
    std::function<void(rec::StatTow&)> damage;
    const char* how;
  };
  const Row rows[] = {
      {"a negative price", [](rec::StatTow& s) { s.ZenZak = money(-5); }, "в ней отрицательное число там, где его не может быть"},
      {"a negative quantity ordered", [](rec::StatTow& s) { s.KolZak = money(-5); },
       "в ней отрицательное число там, где его не может быть"},
      {"a price at the bottom of the range",
       [](rec::StatTow& s) { s.ZenZak = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min()); },
       "в ней отрицательное число там, где его не может быть"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<rec::StatTow> links = db.get<rec::StatTow>("\\Stat\\PosSta2.dat");
    const std::vector<rec::StatTow> sound = links;
    r.damage(links[0]);  // Рис from Ясень
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", links);
    s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::g().PathPosSta + ": запись № 1 — " +
                                r.how + ", запись повреждена. Она не учтена в списке дефицита: список неполный.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    std::vector<std::string> want = heading(kAll);
    want.insert(want.end(), {kOat1, kOat2, "2" + kRis, kProd, "3" + kSok, kAlfa});
    EXPECT_EQ(run(), want);
    EXPECT_EQ(s.journal().messages.size(), 1u);
    s.clearJournal();
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", sound);
  }
}

}  // namespace
}  // namespace analysis::test
