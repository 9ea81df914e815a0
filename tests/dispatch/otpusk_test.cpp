// The dispatch window: its batch list, the quantity panel with its prices and rights,
// the reservation of lines, their editing and deletion, leaving without saving, and
// the search, sort and price filter of the list.
#include <algorithm>
#include <limits>
#include <random>
#include <optional>
#include <set>
#include <tuple>

#include "core/as_read.h"
#include "core/mem.h"
#include "core/oper_windows.h"
#include "core/records/money_text.h"
#include "core/records/parties04.h"
#include "core/records/settings02.h"
#include "core/records/hub05.h"
#include "dispatch/register.h"
#include "parties/skidki.h"
#include "tests/dispatch/dispatch_fixture.h"
#include "tests/fixtures/batch_damage.h"
#include "tests/fixtures/random_names.h"

namespace dispatch_test {
namespace {

std::string pad(const std::string& name, const std::string& qty) {
  return base::fitWidth(name, 46) + base::padLeft(qty, 11);
}

// ---------------------------------------------------------------------------
// The batch list

TEST_F(DispatchTest, BatchListShowsTheWarehousesBatchesThatHoldGoods) {
  // A category of 18 letters, a blank and goods of 40: 59 characters, cut to 46.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "Ж";
  put<rec::TowKat>(joined(db.baza(), "Kateg.24"), {kateg(1, 1, "Крупы"), kateg(2, 2, "Соки"), kateg(3, 1, "*Старая"),
                                                    kateg(4, 1, "Очень длинная кат.")});
  put<rec::Towar>(joined(db.baza(), "Towar6.24"),
                  {towar(1, 1, "Гречка"), towar(2, 2, "Сок яблочный"), towar(3, 1, "Рис", 10), towar(4, 4, longName)});
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 2, 1, 5), batch(3, 1, 2, 0), batch(4, 1, 2, 4, 4),
                         batch(5, 1, 3, 7.5, 0.25), batch(6, 1, 4, 1234.5)});
  window([&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(f.caption(), "ОТПУСК ТОВАРОВ со склада № 1 КОМУ: Клиент на реализацию");
    // Other warehouse (2) and remainder 0 (3) not listed; fully reserved (4) listed with 0.
    std::vector<std::string> expected = {pad("Крупы Гречка", "5."), pad("Крупы Рис", "7.25"),
                                         pad("Очень длинная кат. " + longName, "1234.5"), pad("Соки Сок яблочный", "0.")};
    EXPECT_EQ(rows(f.List1), expected);
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 5, 6, 4}));
    EXPECT_EQ(f.labCount.caption(), "4");
    // A name longer than its field is cut: the quantity starts at character 47.
    EXPECT_EQ(base::mid(f.List1.list(2), 47), "     1234.5");
    // The first row is selected and its details shown.
    EXPECT_EQ(f.List1.listIndex(), 0);
    EXPECT_EQ(f.Label2[10].caption(), "1");
    EXPECT_EQ(f.Label2[8].caption(), "Крупы\rГречка");
  });
}

TEST_F(DispatchTest, BatchRowsShowFreeQuantitiesAsTheWorkstationFormatsThem) {
  // Free quantities (remainder less reserve) in ten-thousandths: halves of the third
  // decimal, amounts that show as zero, long ones and one beyond 15 digits. The remainder
  // is the free quantity at least, so that no reserve is negative; the prices are 1, so
  // that the remainder's sums stay within the money range. A batch reserved beyond its
  // remainder (a free quantity below zero, batches 10 to 12) is damaged: named and not
  // listed.
  const std::int64_t free[] = {1, 4, 5, 10, 15, 12345, 12344, 10000, 99995, -4, -5, -12345,
                               123456789012345, 999999999999999, 1234567890123456789};
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "Ж";
  put<rec::TowKat>(joined(db.baza(), "Kateg.24"), {kateg(1, 1, "Крупы"), kateg(2, 2, "Очень длинная кат.")});
  put<rec::Towar>(joined(db.baza(), "Towar6.24"), {towar(1, 1, "Гречка"), towar(2, 2, longName)});
  std::vector<rec::Partija> batches;
  for (std::size_t i = 0; i < std::size(free); ++i) {
    rec::Partija p = batch(static_cast<std::int16_t>(i + 1), 1, i % 2 ? 2 : 1, 1, 0, 1, 1);
    p.Ostatok = p.KolPrix = rec::Cy::fromTicks(std::max(p.Ostatok.ticks, free[i]));
    p.Rezerv = rec::Cy::fromTicks(p.Ostatok.ticks - free[i]);
    batches.push_back(p);
  }
  putBatches(db.baza(), batches);
  for (const char sep : {',', '.'}) {
    SCOPED_TRACE(sep);
    base::setDecimalSeparator(sep);
    s.onMsgBox(textHas("партия 10, партия 11, партия 12 — в них отрицательные числа там, где их не может быть, "
                       "записи повреждены. Они не показаны в списке, остальные показаны."),
               ui::MsgResult::Ok);
    window([&](frmOtpuskTow& f, User& u) {
      for (const bool byName : {false, true}) {
        if (byName) u.click(f.cmdSort);
        for (const rec::Partija& p : batches) {
          const int r = rowOf(f, p.Kod);
          if (p.Ostatok < p.Rezerv) {
            EXPECT_EQ(r, -1) << p.Kod;
            continue;
          }
          ASSERT_GE(r, 0);
          const std::string kat = p.Tow == 1 ? "Крупы" : "Очень длинная кат.", naz = p.Tow == 1 ? "Гречка" : longName;
          const std::string qty = rec::MoneyFormat("0.###")(p.Ostatok - p.Rezerv);
          // A quantity wider than its column takes the blanks of the name's column where
          // they leave room, otherwise it is cut and marked: never cut to false digits.
          std::string row = base::fitWidth(byName ? naz + " " + kat : kat + " " + naz, 46);
          base::appendFigure(row, qty, 11);
          EXPECT_EQ(f.List1.list(r), row) << p.Kod;
        }
      }
    });
  }
}

TEST_F(DispatchTest, NameFirstOrderAndTheGroupAndCategoryFilters) {
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 3), batch(3, 1, 3, 2)});
  window([&](frmOtpuskTow& f, User& u) {
    // Deleted categories are offered; "all categories" comes first.
    EXPECT_EQ(rows(f.cboKat), (std::vector<std::string>{"    Все категории", "*Старая           ",
                                                          "Крупы             ", "Соки              "}));
    EXPECT_EQ(rows(f.cboGrup), (std::vector<std::string>{"    Все товарные группы", "Напитки               ",
                                                           "Продукты              "}));
    u.select(f.cboGrup, "Продукты              ");
    EXPECT_EQ(f.FiltrGrup, 1);
    EXPECT_EQ(rows(f.cboKat),
              (std::vector<std::string>{"    Все категории", "*Старая           ", "Крупы             "}));
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 3}));
    u.select(f.cboGrup, "Напитки               ");
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{2}));
    u.select(f.cboGrup, "    Все товарные группы");
    u.select(f.cboKat, "Крупы             ");
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 3}));
    u.select(f.cboKat, "    Все категории");
    // Goods name first after the first press, category first again after the second.
    u.click(f.cmdSort);
    EXPECT_EQ(f.cmdSort.caption(), "Сортировать по категориям");
    EXPECT_EQ(rows(f.List1), (std::vector<std::string>{pad("Гречка Крупы", "5."), pad("Рис Крупы", "2."),
                                                         pad("Сок яблочный Соки", "3.")}));
    u.click(f.cmdSort);
    EXPECT_EQ(f.cmdSort.caption(), "Сортировать по наименованиям");
    EXPECT_EQ(f.VidSort, 2);
    EXPECT_EQ(base::left(f.List1.list(0), 12), "Крупы Гречка");
  });
}

// The list's order is the order of its lines as texts (collation, lines that compare
// equal in batch order), in both orders of the names, whatever the names hold: letter
// case, Latin and Cyrillic, Ё, names that differ only in blanks, long names cut, equal
// lines, and a quantity wider than its column.
TEST_F(DispatchTest, BatchesAreListedInTheOrderOfTheirLines) {
  put<rec::TowKat>(joined(db.baza(), "Kateg.24"), {kateg(1, 1, "Вино"), kateg(2, 1, "вино"), kateg(3, 1, "Wine"),
                                                    kateg(4, 1, "  Ёлки "), kateg(5, 1, "Елки")});
  const std::vector<std::string> pieces = {"Чай", "чай", "ЧАЙ", "Ёж", "ёж", "Еж", "tea", "Tea", " ",  "  ",
                                           "-",   "1",   "10",  "№",  "«",  "я",  "Я",   "z",   "€",  "Очень длинное наименование"};
  std::mt19937 rng(7);
  std::vector<rec::Towar> goods;
  for (std::int32_t i = 1; i <= 120; ++i)
    goods.push_back(towar(i, static_cast<std::int16_t>(i % 6 + 1), fixtures::randomName(rng, pieces, {"Чай", "чай", " Чай"})));
  put<rec::Towar>(joined(db.baza(), "Towar6.24"), goods);
  goods = get<rec::Towar>(joined(db.baza(), "Towar6.24"));  // the names as stored (cut to their field)
  const std::vector<std::pair<double, std::string>> quantities = {{5, "5."}, {7.25, "7.25"}, {1234.5, "1234.5"},
                                                                  {123456789012.5, "123456789012.5"}};
  std::vector<rec::Partija> all;
  for (std::int16_t b = 1; b <= 400; ++b)
    all.push_back(batch(b, 1, static_cast<std::int32_t>(rng() % 120 + 1), quantities[rng() % quantities.size()].first));
  putBatches(db.baza(), all);
  const auto expected = [&](bool nameFirst) {
    std::vector<std::pair<std::string, std::int32_t>> want;
    for (const rec::Partija& p : all) {
      const rec::Towar& t = goods[static_cast<std::size_t>(p.Tow - 1)];
      const std::vector<std::string> kat = {"Вино", "вино", "Wine", "Ёлки", "Елки"};
      const std::string katNaz = t.Kat <= 5 ? kat[static_cast<std::size_t>(t.Kat - 1)] : "";
      const std::string towNaz = base::trim(t.Naz);
      std::string row = base::fitWidth(nameFirst ? towNaz + " " + katNaz : katNaz + " " + towNaz, 46);
      for (const auto& [q, text] : quantities)
        if (p.Ostatok == money(q)) base::appendFigure(row, text, 11);
      want.emplace_back(row, p.Kod);
    }
    std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return base::collate(a.first, b.first) < 0; });
    return want;
  };
  const auto check = [](const frmOtpuskTow& f, const std::vector<std::pair<std::string, std::int32_t>>& want) {
    ASSERT_EQ(f.List1.listCount(), static_cast<int>(want.size()));
    for (int i = 0; i < f.List1.listCount(); ++i) {
      EXPECT_EQ(f.List1.itemData(i), want[static_cast<std::size_t>(i)].second) << i;
      EXPECT_EQ(f.List1.list(i), want[static_cast<std::size_t>(i)].first) << i;
    }
  };
  window([&](frmOtpuskTow& f, User& u) {
    check(f, expected(false));
    u.click(f.cmdSort);
    check(f, expected(true));
  });
}

TEST_F(DispatchTest, ClientBelowCodeOneIsProductionWithoutDiscountsAndCashSale) {
  // A step at 0 would give every client 10 %; production is offered nothing.
  rec::SkidPorog step;
  step.Nom = 1;
  step.Proc = 10;
  put<rec::SkidPorog>(parties::skidFile(parties::SkidTable::G), {step});
  core::g().TekKli = 0;
  window(
      [&](frmOtpuskTow& f, User&) {
        EXPECT_EQ(f.caption(), "ОТПУСК ТОВАРОВ со склада № 1 КОМУ: Производство за наличный расчет");
        EXPECT_EQ(core::g().TekOper, 111);
        EXPECT_EQ(f.txtProc.text(), "");
      },
      0, true);
}

TEST_F(DispatchTest, CumulativeDiscountNamesTheNoteItWasReckonedWithout) {
  // Steps at 0 (2 %) and 100 (10 %); last month the client bought 150.00 by a note that
  // cannot be reckoned with (its cost below zero): the discount is offered without it.
  rec::SkidPorog low, high;
  low.Nom = 1;
  low.Proc = 2;
  high.Nom = 2;
  high.Porog = money(100);
  high.Proc = 10;
  put<rec::SkidPorog>(parties::skidFile(parties::SkidTable::G), {low, high});
  rec::NaklSha note;
  note.Vid = rec::VidNakl::Realiz;
  note.Kontr = 1;
  note.NomDokTxt = "7";
  note.Data = base::dateSerial(2023, 12, 20);
  note.SumDok = money(150);
  note.SumSeb = money(-1);
  put<rec::NaklSha>(db.path("122023/Rasx3.Sha"), {note});
  s.onMsgBox(textHas("вычислена без нее."), ui::MsgResult::Ok);
  s.onMsgBox(textHas("положена скидка 2.0 %."), ui::MsgResult::Yes);
  window([&](frmOtpuskTow& f, User&) { EXPECT_EQ(f.txtProc.text(), "-2.0"); });
  const auto& m = s.journal().messages;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "Не удается вычислить числа записи файла " + db.path("122023/Rasx3.Sha") +
                           ": накладная № 7 от 20.12.2023 — в ней отрицательное число там, где его не может быть, "
                           "запись повреждена. Накопительная скидка клиента вычислена без нее.");
  EXPECT_EQ(m[0].title, "Внимание!");
  EXPECT_NE(m[1].text.find("положена скидка 2.0 %."), std::string::npos);
}

// ---------------------------------------------------------------------------
// Opening the panel and the minimum markup

TEST_F(DispatchTest, PanelOpeningAppliesTheMinimumMarkupOncePerWindow) {
  core::g().FirmRekw[1].ProcMin = 5;
  rec::SkidPorog step;
  step.Nom = 1;
  step.Proc = 10;
  put<rec::SkidPorog>(parties::skidFile(parties::SkidTable::G), {step});
  rec::Partija low = batch(1, 1, 1, 10, 0, 104.9, 100);  // markup 4.9
  rec::Partija ok = batch(2, 1, 2, 10, 0, 105, 100);     // markup 5.0
  rec::Partija low2 = batch(3, 1, 1, 10, 0, 104.9, 100);
  low.ZenOtpWal = 3.5f;
  putBatches(db.baza(), {low, ok, low2});
  s.onMsgBox(textHas("положена скидка 10.0 %."), ui::MsgResult::Yes);
  window([&](frmOtpuskTow& f, User& u) {
    EXPECT_EQ(f.txtProc.text(), "-10.0");
    // Markup 4.9 with the discount pre-filled: warned, batch price, price locked.
    s.onMsgBox(textHas("ниже 5% (настройка"), ui::MsgResult::Ok);
    open(f, 1);
    EXPECT_TRUE(panelOpen(f));
    EXPECT_EQ(f.labProc.caption(), "4.9");
    EXPECT_EQ(f.txtZen2.text(), "104.9");
    EXPECT_FALSE(f.PravoPereoc);
    const int beeps = s.journal().beeps;
    u.click(f.txtZen2);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_FALSE(f.txtZen2.hasFocus());
    u.click(f.cmdCancelSav);
    // The same rule again: no second warning (an unscripted box would fail here).
    open(f, 3);
    EXPECT_EQ(f.txtZen2.text(), "104.9");
    u.click(f.cmdCancelSav);
    // Markup 5.0: the discount stays and the price may be typed.
    open(f, 2);
    EXPECT_EQ(f.txtZen2.text(), "94.5");
    EXPECT_TRUE(f.PravoPereoc);
    u.click(f.cmdCancelSav);
    // Conventional-unit pricing is never refused: 3.5 at 30 less 10 %.
    u.select(f.List1, rowOf(f, 1));
    u.click(f.chkPoKursu);
    open(f, 1);
    EXPECT_EQ(f.txtZen2.text(), "94.50");
    u.click(f.cmdCancelSav);
  });
}

TEST_F(DispatchTest, PanelReadsTheBatchAgainBeforeOpening) {
  putBatches(db.baza(), {batch(1, 1, 1, 10), batch(2, 1, 1, 10), batch(3, 1, 3, 9.6), batch(4, 1, 3, 9.4)});
  window([&](frmOtpuskTow& f, User& u) {
    // Reserved elsewhere since the list was filled: the row shows 0, a beep, the user
    // told why, no panel.
    putBatches(db.baza(), {batch(1, 1, 1, 10, 10), batch(2, 1, 1, 10), batch(3, 1, 3, 9.6), batch(4, 1, 3, 9.4)});
    const int beeps = s.journal().beeps;
    s.onMsgBox(textIs("Вас опередили и товара в этой партии не осталось!") && titleIs("Внимание!"), ui::MsgResult::Ok);
    open(f, 1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_FALSE(panelOpen(f));
    EXPECT_EQ(f.List1.list(rowOf(f, 1)), pad("Крупы Гречка", "0."));
    // The slot was sold out and refilled with juice: refused, the row shows the juice.
    putBatches(db.baza(), {batch(1, 1, 1, 10, 10), batch(2, 1, 2, 6), batch(3, 1, 3, 9.6), batch(4, 1, 3, 9.4)});
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 2")) && titleIs("Внимание!"), ui::MsgResult::Ok);
    open(f, 2);
    EXPECT_FALSE(panelOpen(f));
    EXPECT_EQ(f.List1.list(rowOf(f, 2)), pad("Соки Сок яблочный", "6."));
    // Packs of 10: 9.6 free rounds to 10, one whole pack → the packs field.
    open(f, 3);
    EXPECT_TRUE(f.txtKolUp.hasFocus());
    u.click(f.cmdCancelSav);
    open(f, 4);
    EXPECT_TRUE(f.txtKol.hasFocus());
    u.click(f.cmdCancelSav);
  });
  EXPECT_EQ(rezerv(2), money(0));
}

// The batches read again since the list was filled are listed, sorted, searched and
// filtered as read last, not as they were at the opening; the others as at the opening.
TEST_F(DispatchTest, TheListFilledAgainShowsTheBatchesAsReadLast) {
  putBatches(db.baza(), {batch(1, 1, 1, 10), batch(2, 1, 1, 10), batch(3, 1, 3, 4, 0, 7)});
  window([&](frmOtpuskTow& f, User& u) {
    putBatches(db.baza(), {batch(1, 1, 1, 10, 10), batch(2, 1, 2, 6, 0, 9), batch(3, 1, 3, 2, 0, 7)});
    s.onMsgBox(textIs("Вас опередили и товара в этой партии не осталось!"), ui::MsgResult::Ok);
    open(f, 1);
    s.onMsgBox(textIs(core::changedMeanwhileText("партия 2")), ui::MsgResult::Ok);
    open(f, 2);
    ASSERT_FALSE(panelOpen(f));
    // Names first: batch 3, not read again, keeps the remainder of the opening.
    u.click(f.cmdSort);
    EXPECT_EQ(rows(f.List1), (std::vector<std::string>{pad("Гречка Крупы", "0."), pad("Рис Крупы", "4."),
                                                       pad("Сок яблочный Соки", "6.")}));
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 3, 2}));
    // Goods code 2 is batch 2's goods now.
    u.key(f.List1, ui::Key::F4);
    u.type(f.txtFind, "2");
    u.key(f.txtFind, ui::Key::Enter);
    EXPECT_EQ(f.List1.itemData(f.List1.listIndex()), 2);
    // Its sale price is 9 now.
    u.type(f.txtOtborZen, "9");
    u.click(f.cmdZen);
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{2}));
    // Its goods' category is Соки now.
    u.select(f.cboGrup, "Напитки               ");
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{2}));
  });
}

// ---------------------------------------------------------------------------
// The quantity panel

// A quantity and a price typed key by key into the quantity panel go into the line to
// the last digit, across the money range.
TEST_F(DispatchTest, TypedQuantityAndPriceAreKeptAsTyped) {
  put<rec::Towar>(joined(db.baza(), "Towar6.24"), {towar(1, 1, "Гречка")});
  rec::Partija b = batch(1, 1, 1, 0, 0, 0.01, 0.01);
  b.Ostatok = Cy::fromTicks(9223372036854775800);
  putBatches(db.baza(), {b});
  struct Case {
    std::string kol, zen;
    std::int64_t kolTicks, zenTicks;
  };
  const std::vector<Case> cases = {
      {"128.62", "128.62", 1286200, 1286200},
      {"1", "600000000000.06", 10000, 6000000000000600},
      {"600000000000.06", "0.01", 6000000000000600, 100},
      {"1", "922337203685477.58", 10000, 9223372036854775800},
      {"922337203685477.58", "0.01", 9223372036854775800, 100},
  };
  window([&](frmOtpuskTow& f, User& u) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.kol + " x " + c.zen);
      take(f, 1, c.kol, c.zen);
      ASSERT_EQ(f.Nakl.KolStrok(), 1);
      EXPECT_EQ(f.Nakl.lines[0].Kol, Cy::fromTicks(c.kolTicks));
      EXPECT_EQ(f.Nakl.lines[0].Zen, Cy::fromTicks(c.zenTicks));
      u.gridDblClick(f.Grid, 1, 2);
      s.onMsgBox(textIs("Удалить этот товар из накладной?"), ui::MsgResult::Yes);
      u.click(f.cmdDelTowNakl);
      ASSERT_EQ(f.Nakl.KolStrok(), 0);
    }
    u.click(f.cmdCancelOtp);
  });
}

TEST_F(DispatchTest, QuantityPanelLimitsAndPrices) {
  put<rec::Towar>(joined(db.baza(), "Towar6.24"), {towar(1, 1, "Гречка"), towar(2, 1, "Упаковки", 12)});
  rec::Partija wal = batch(6, 1, 1, 10, 0, 100);
  wal.ZenOtpWal = 2.5f;
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 100), batch(2, 1, 2, 30), batch(3, 1, 2, 23.5), batch(4, 1, 2, 22.5),
                         batch(5, 1, 1, 8), wal});
  window([&](frmOtpuskTow& f, User& u) {
    // Above "Можно отпустить": beep, the maximum, and the user told why.
    open(f, 1);
    s.onMsgBox(textIs("Можно отпустить не больше 5: количество уменьшено до 5.") && titleIs("Внимание!"),
               ui::MsgResult::Ok);
    retype(f.txtKol, "7");
    EXPECT_EQ(f.txtKol.text(), "5");
    // -10 % on 100.00 and +5 %.
    s.onMsgBox(textHas("скидок не будет"), ui::MsgResult::Ok);  // leaving a negative percent
    retype(f.txtProc, "-10");
    EXPECT_EQ(f.txtZen2.text(), "90.00");
    u.click(f.txtKol);
    retype(f.txtProc, "5");
    EXPECT_EQ(f.txtZen2.text(), "105.00");
    EXPECT_EQ(f.labSum1.caption(), "525.00");
    EXPECT_TRUE(f.cmdSavPrin.enabled());
    // Quantity 0 or price 0: "Ok" stays disabled, Enter in the price only beeps.
    retype(f.txtKol, "0");
    EXPECT_FALSE(f.cmdSavPrin.enabled());
    retype(f.txtKol, "2");
    retype(f.txtZen2, "0");
    EXPECT_FALSE(f.cmdSavPrin.enabled());
    const int beeps = s.journal().beeps;
    u.key(f.txtZen2, ui::Key::Enter);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    retype(f.txtProc, "0");
    u.click(f.cmdCancelSav);
    // Packs of 12: 30 free → 2, 23.5 (24) → 2, 22.5 (22) → 1; the quantity is then
    // held to what is free.
    for (const auto& [b, most, qty] : std::vector<std::tuple<int, const char*, const char*>>{
             {2, "2", "24"}, {3, "2", "23.5"}, {4, "1", "12"}}) {
      SCOPED_TRACE(b);
      open(f, b);
      // 2 packs of 12 are more than 23.5: the quantity is held to it, with a word.
      if (b == 3) s.onMsgBox(textHas("количество уменьшено до 23.5"), ui::MsgResult::Ok);
      retype(f.txtKolUp, "5");
      EXPECT_EQ(f.txtKolUp.text(), most);
      EXPECT_EQ(f.txtKol.text(), qty);
      u.click(f.cmdCancelSav);
    }
    // Conventional units: 2.5 at the rate 30, less 10 %.
    u.select(f.List1, rowOf(f, 6));
    u.click(f.chkPoKursu);
    open(f, 6);
    retype(f.txtProc, "-10");
    EXPECT_EQ(f.txtZen2.text(), "67.50");
    s.onMsgBox(textHas("скидок не будет"), ui::MsgResult::Ok);
    u.click(f.txtKol);
    retype(f.txtProc, "0");
    u.click(f.cmdCancelSav);
    u.click(f.chkPoKursu);
    // Editing a line of 5 with 3 more free: up to 8.
    take(f, 5, "5");
    ASSERT_EQ(f.Nakl.KolStrok(), 1);
    u.gridDblClick(f.Grid, 1, 2);
    EXPECT_EQ(f.txtKol.text(), "5");
    EXPECT_EQ(f.labKol1.caption(), "8.");
    EXPECT_TRUE(f.cmdDelTowNakl.visible());
    s.onMsgBox(textIs("Можно отпустить не больше 8: количество уменьшено до 8."), ui::MsgResult::Ok);
    retype(f.txtKol, "9");
    EXPECT_EQ(f.txtKol.text(), "8");
    u.click(f.cmdCancelSav);
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(rezerv(5), money(0));
}

// The packs box follows a total the user edits: the whole packs it holds (both rounded
// to whole numbers first), empty with an empty total.
TEST_F(DispatchTest, ThePacksFollowTheEditedTotal) {
  put<rec::Towar>(joined(db.baza(), "Towar6.24"), {towar(1, 1, "Гречка"), towar(2, 1, "Упаковки", 12)});
  putBatches(db.baza(), {batch(1, 1, 2, 30)});
  window([&](frmOtpuskTow& f, User& u) {
    open(f, 1);
    // Two whole packs are free: the focus opens in the packs box.
    EXPECT_TRUE(f.txtKolUp.hasFocus());
    u.type(f.txtKolUp, "1");
    EXPECT_EQ(f.txtKol.text(), "12");
    const struct {
      const char* total;
      const char* packs;
    } cases[] = {{"24", "2"}, {"30", "2"}, {"11.5", "1"}, {"5", "0"}, {"36", "2"}, {"", ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.total);
      u.click(f.txtKol);
      f.txtKol.selectAll();
      u.key(f.txtKol, ui::Key::Delete);
      // More than is free is cut to what is free, and said so.
      if (std::string(c.total) == "36")
        s.onMsgBox(textIs("Можно отпустить не больше 30: количество уменьшено до 30."), ui::MsgResult::Ok);
      u.type(f.txtKol, c.total);
      EXPECT_EQ(f.txtKolUp.text(), c.packs);
    }
    // The total typed stays as typed (held to what is free only).
    u.click(f.txtKol);
    f.txtKol.selectAll();
    u.type(f.txtKol, "25");
    EXPECT_EQ(f.txtKol.text(), "25");
    EXPECT_EQ(f.txtKolUp.text(), "2");
    u.click(f.cmdCancelSav);
  });
}

TEST_F(DispatchTest, WithoutTheRepricingRightOnlyTheQuantityIsEntered) {
  core::g().TekUser.TOper[1] = false;
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 100)});
  window([&](frmOtpuskTow& f, User& u) {
    EXPECT_FALSE(f.chkPoKursu.enabled());
    open(f, 1);
    int beeps = s.journal().beeps;
    u.click(f.txtProc);
    EXPECT_TRUE(f.txtKol.hasFocus());
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    // The price refuses the focus too: to "Ok" when it can be pressed.
    u.type(f.txtKol, "2");
    u.click(f.txtZen2);
    EXPECT_TRUE(f.cmdSavPrin.hasFocus());
    u.click(f.cmdCancelSav);
  });
}

TEST_F(DispatchTest, NegativeQuantitiesAndPricesNeverReachTheStock) {
  putBatches(db.baza(), {batch(1, 1, 1, 5, 1, 100)});
  window([&](frmOtpuskTow& f, User& u) {
    open(f, 1);
    // Pasted text arrives without key strokes: "-3" and -150 %.
    f.txtKol.setText("-3");
    const int beeps = s.journal().beeps;
    f.txtProc.setText("-150");
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_EQ(f.txtProc.text(), "-99.9");
    EXPECT_EQ(f.txtZen2.text(), "0.10");
    EXPECT_FALSE(f.cmdSavPrin.enabled());
    EXPECT_EQ(f.labNeOk.caption(), "Количество не может быть отрицательным: строку нельзя сохранить.");
    // A pasted negative price would make the sum positive: "Ok" stays grey and says why,
    // and no sum is shown.
    f.txtZen2.setText("-5");
    EXPECT_FALSE(f.cmdSavPrin.enabled());
    EXPECT_EQ(f.labNeOk.caption(), "Цена не может быть отрицательной: строку нельзя сохранить.");
    EXPECT_EQ(f.labSum1.caption(), "");
    const int before = s.journal().beeps;
    u.key(f.txtZen2, ui::Key::Enter);
    EXPECT_EQ(s.journal().beeps, before + 1);
    EXPECT_EQ(f.Nakl.KolStrok(), 0);
  });
  EXPECT_EQ(rezerv(1), money(1));
  EXPECT_TRUE(journal().empty());
}

// ---------------------------------------------------------------------------
// Reservations

TEST_F(DispatchTest, ReservationMeetsTheChecksOnTheRecordReadUnderTheLock) {
  struct Case {
    const char* what;
    double rezervMeanwhile;         // reserved by another workstation after the panel opened
    std::optional<ui::MsgResult> answer;  // to "Отпустить под остаток?"
    bool operedili;
    double rezervAfter;
    const char* lineQty;  // "" = no line
    const char* title = "Осталось только 3";  // of the remainder question
  };
  const std::vector<Case> cases = {
      {"less free, Yes takes what is left", 7, ui::MsgResult::Yes, false, 10, "3."},
      {"less free, No changes nothing", 7, ui::MsgResult::No, false, 7, ""},
      {"nothing free", 10, std::nullopt, true, 10, ""},
      {"enough free", 5, std::nullopt, false, 10, "5."},
      // A remainder below the least quantity is still a remainder: the question offers it.
      {"less than the least free, Yes takes it", 9.9995, ui::MsgResult::Yes, false, 10, "0.001",
       "Осталось только 0.0005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    putBatches(db.baza(), {batch(1, 1, 1, 10)});
    window([&](frmOtpuskTow& f, User& u) {
      open(f, 1);
      retype(f.txtKol, "5");
      putBatches(db.baza(), {batch(1, 1, 1, 10, c.rezervMeanwhile)});
      if (c.answer)
        s.onMsgBox(textHas("Отпустить под остаток?") && titleIs(c.title), *c.answer);
      if (c.operedili) s.onMsgBox(textHas("Вас опередили"), ui::MsgResult::Ok);
      u.click(f.cmdSavPrin);
      EXPECT_FALSE(panelOpen(f));
      if (*c.lineQty) {
        ASSERT_EQ(f.Nakl.KolStrok(), 1);
        EXPECT_EQ(gridRow(f, 1)[3], c.lineQty);
        EXPECT_TRUE(f.cmdEndOtp.enabled());
      } else {
        EXPECT_EQ(f.Nakl.KolStrok(), 0);
        EXPECT_EQ(gridRow(f, 1), std::vector<std::string>(7, ""));
        EXPECT_FALSE(f.cmdEndOtp.enabled());
      }
      // The window is left with the lock and the journal settled.
      if (f.Nakl.KolStrok() > 0) {
        EXPECT_EQ(rezerv(1), money(c.rezervAfter));
        const Cy got = money(c.rezervAfter - c.rezervMeanwhile);
        EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, got}}));
        s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
        u.click(f.cmdCancelOtp);
        EXPECT_EQ(rezerv(1), money(c.rezervMeanwhile));
        EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
      } else {
        EXPECT_EQ(rezerv(1), money(c.rezervAfter));
        EXPECT_TRUE(journal().empty());
      }
    });
  }
}

TEST_F(DispatchTest, LinesOfOneBatchKeepTheirOwnQuantities) {
  putBatches(db.baza(), {batch(1, 1, 1, 10, 0, 1), batch(2, 1, 2, 10, 1, 10)});
  window([&](frmOtpuskTow& f, User& u) {
    // 0.333 twice at 1.00: one row of 0.666 and 0.67; the total adds 0.33 twice.
    take(f, 1, "0.333");
    take(f, 1, "0.333");
    ASSERT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(gridRow(f, 1), (std::vector<std::string>{"1", "1", "Крупы Гречка", "0.666", "1.", "0.67", "1"}));
    EXPECT_EQ(f.Itog[2], money(0.66));
    EXPECT_EQ(f.labSumOtp.caption(), "0.66");
    // Batch 2 at its price, at another price, and at its price again: the first row
    // grows by the new quantity only.
    take(f, 2, "2");
    take(f, 2, "3", "12");
    take(f, 2, "1");
    ASSERT_EQ(f.Nakl.KolStrok(), 3);
    EXPECT_EQ(gridRow(f, 2)[3], "3.");
    EXPECT_EQ(gridRow(f, 3)[3], "3.");
    EXPECT_EQ(gridRow(f, 3)[4], "12.");
    EXPECT_EQ(rezerv(2), money(7));
    EXPECT_EQ(f.KolOtlog[2], money(6));
    // Deleting the row at 12 gives back its 3 only; the rows below are renumbered.
    u.gridClick(f.Grid, 3, 2);
    u.gridDblClick(f.Grid, 3, 2);
    s.onMsgBox(textHas("Удалить этот товар из накладной?"), ui::MsgResult::Yes);
    u.click(f.cmdDelTowNakl);
    EXPECT_EQ(f.Nakl.KolStrok(), 2);
    EXPECT_EQ(rezerv(2), money(4));
    EXPECT_EQ(f.KolOtlog[2], money(3));
    EXPECT_EQ(f.Itog[2], money(0.66 + 30));
    EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(0.333)},
                                                                   {1, money(0.333)},
                                                                   {2, money(2)},
                                                                   {2, money(3)},
                                                                   {2, money(1)},
                                                                   {2, money(-3)}}));
    // Leaving releases every row under one hold and removes the journal.
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(rezerv(1), money(0));
  EXPECT_EQ(rezerv(2), money(1));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
}

TEST_F(DispatchTest, AnEditIsOneHoldAndARefusedOneChangesNothing) {
  putBatches(db.baza(), {batch(1, 1, 1, 10, 0, 10)});
  window([&](frmOtpuskTow& f, User& u) {
    take(f, 1, "2");
    // 2 → 4 at 11: one row with the new values; the file moves by the difference.
    u.gridDblClick(f.Grid, 1, 2);
    retype(f.txtKol, "4");
    retype(f.txtZen2, "11");
    u.click(f.cmdSavPrin);
    EXPECT_EQ(gridRow(f, 1), (std::vector<std::string>{"1", "1", "Крупы Гречка", "4.", "11.", "44.", "1"}));
    EXPECT_EQ(rezerv(1), money(4));
    EXPECT_EQ(f.Itog[2], money(44));
    EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(2)}, {1, money(-2)}, {1, money(4)}}));
    // 4 → 5 while another workstation has taken all but 0.5: the question is answered
    // No, the row keeps 4 and 4 stay reserved.
    u.gridDblClick(f.Grid, 1, 2);
    retype(f.txtKol, "5");
    putBatches(db.baza(), {batch(1, 1, 1, 10, 9.5, 10)});
    s.onMsgBox(titleIs("Осталось только 4.5"), ui::MsgResult::No);
    u.click(f.cmdSavPrin);
    EXPECT_EQ(gridRow(f, 1)[3], "4.");
    EXPECT_EQ(rezerv(1), money(9.5));
    EXPECT_EQ(journal().size(), 3u);
    // A delete whose lock is cancelled keeps the row and its reservation.
    u.gridDblClick(f.Grid, 1, 2);
    {
      fs::ExclusiveLock holder;
      ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
      s.onMsgBox(textHas("Удалить этот товар"), ui::MsgResult::Yes);
      s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
      u.click(f.cmdDelTowNakl);
    }
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(rezerv(1), money(9.5));
    // Leaving with the lock cancelled keeps the window and the reservations.
    {
      fs::ExclusiveLock holder;
      ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
      u.click(f.cmdCancelOtp);
    }
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(rezerv(1), money(9.5));
    // The frame's close of a waybill with lines asks as "Отказаться" does: No keeps the
    // window and the reservations, Yes gives them back.
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::No);
    u.closeBox(f);
    s.forgetScripts();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(rezerv(1), money(9.5));
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.closeBox(f);
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_EQ(rezerv(1), money(5.5));
}

TEST_F(DispatchTest, LeavingAnEmptyWaybillSettlesAStrayJournal) {
  putBatches(db.baza(), {batch(1, 1, 1, 10)});
  window([&](frmOtpuskTow& f, User& u) {
    take(f, 1, "2");
    // The line is forgotten as if the window had died: the journal stays behind.
    f.Nakl.lines.clear();
    u.click(f.cmdCancelOtp);  // no question for an empty waybill
  });
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
}

// ---------------------------------------------------------------------------
// Search, sort and the price filter

TEST_F(DispatchTest, SearchSortAndPriceFilter) {
  put<rec::Towar>(joined(db.baza(), "Towar6.24"),
                  {towar(1, 1, "Гречка ЯДРИЦА"), towar(2, 2, "Сок яблочный"), towar(3, 1, "Рис")});
  putBatches(db.baza(), {batch(1, 1, 1, 5, 0, 12.3), batch(2, 1, 2, 3, 0, 12.3), batch(3, 1, 3, 2, 0, 7),
                         batch(4, 1, 1, 6, 0, 12.31), batch(5, 1, 2, 1), batch(6, 1, 2, 1), batch(7, 1, 2, 1),
                         batch(8, 1, 2, 1), batch(9, 1, 2, 1), batch(10, 1, 2, 1), batch(11, 1, 2, 1),
                         batch(12, 1, 3, 9)});
  window([&](frmOtpuskTow& f, User& u) {
    auto selected = [&] { return f.List1.itemData(f.List1.listIndex()); };
    // Lower case finds capitals; the next press wraps to the first match from the top.
    u.key(f.List1, ui::Key::F2);
    EXPECT_TRUE(f.txtFind.hasFocus());
    u.type(f.txtFind, "ядрица");
    u.key(f.txtFind, ui::Key::Enter);  // from the row after the first: batch 4
    EXPECT_EQ(selected(), 4);
    EXPECT_TRUE(f.List1.hasFocus());
    u.click(f.cmdFind);
    EXPECT_EQ(selected(), 1);
    u.click(f.cmdFind);
    EXPECT_EQ(selected(), 4);
    const int beeps = s.journal().beeps;
    retype(f.txtFind, "нет такого");
    u.click(f.cmdFind);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_EQ(selected(), 4);
    // Batch code: "12abc" is batch 12.
    u.key(f.List1, ui::Key::F3);
    u.type(f.txtFind, "12abc");
    u.key(f.List1, ui::Key::F5);
    EXPECT_EQ(selected(), 12);
    // Goods code: steps through the batches of goods 3 and wraps.
    u.key(f.List1, ui::Key::F4);
    u.type(f.txtFind, "3");
    u.key(f.txtFind, ui::Key::Enter);
    const std::int32_t first = selected();
    u.click(f.cmdFind);
    const std::int32_t second = selected();
    EXPECT_EQ(std::set<std::int32_t>({first, second}), std::set<std::int32_t>({3, 12}));
    u.click(f.cmdFind);
    EXPECT_EQ(selected(), first);
    // Sorting keeps the selected batch.
    u.select(f.List1, rowOf(f, 2));
    u.click(f.cmdSort);
    EXPECT_EQ(selected(), 2);
    // Price 12.30 keeps only the batches at exactly 12.30.
    u.type(f.txtOtborZen, "12.30");
    u.click(f.cmdZen);
    const std::vector<std::int32_t> left = items(f.List1);
    EXPECT_EQ(std::set<std::int32_t>(left.begin(), left.end()), std::set<std::int32_t>({1, 2}));
    EXPECT_EQ(f.cmdZen.caption(), "Весь список");
    EXPECT_FALSE(f.txtOtborZen.visible());
    EXPECT_EQ(f.labCount.caption(), "2");
    // A group change drops the filter.
    u.select(f.cboGrup, "Продукты              ");
    u.select(f.cboGrup, "    Все товарные группы");
    EXPECT_EQ(f.List1.listCount(), 12);
    EXPECT_EQ(f.cmdZen.caption(), "Начать отбор");
    EXPECT_TRUE(f.txtOtborZen.visible());
    // "Весь список" with an empty field rebuilds the whole list; a price nobody has
    // leaves it empty.
    u.type(f.txtOtborZen, "99");
    u.click(f.cmdZen);
    EXPECT_EQ(f.List1.listCount(), 0);
    EXPECT_EQ(f.labCount.caption(), "0");
    u.click(f.cmdZen);
    EXPECT_EQ(f.List1.listCount(), 12);
  });
}

TEST_F(DispatchTest, BatchPanelStateIsKeptForTheWorkstation) {
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  window([&](frmOtpuskTow& f, User& u) {
    const int h = f.panTow.height();
    u.click(f.cmdPanTow);
    EXPECT_EQ(f.panTow.height(), h + 2730);
    EXPECT_EQ(f.cmdPanTow.caption(), "><");
    // The grown panel names every field it shows, the storage place included.
    struct Row {
      int caption;
      const char* text;
      const ui::Label& value;
    } rows[] = {{14, "Стеллаж", f.labStel}, {15, "Полка", f.labPol}, {16, "Место", f.labMest}};
    for (const Row& r : rows) {
      EXPECT_EQ(f.Label1[r.caption].caption(), r.text);
      EXPECT_TRUE(f.Label1[r.caption].inSight()) << r.text;
      EXPECT_EQ(f.Label1[r.caption].top(), r.value.top()) << r.text;
      EXPECT_LE(f.Label1[r.caption].left() + f.Label1[r.caption].width(), r.value.left()) << r.text;
    }
  });
  EXPECT_EQ(core::ReadMem(rec::NomMem::PanPart), -1);
  window([&](frmOtpuskTow& f, User&) { EXPECT_EQ(f.cmdPanTow.caption(), "><"); });
  // Without the right to see receipts the panel never opens.
  core::g().TekUser.PrDoc[0] = false;
  window([&](frmOtpuskTow& f, User& u) {
    EXPECT_EQ(f.cmdPanTow.caption(), "<>");
    EXPECT_NE(u.whyUnreachable(f.cmdPanTow), "");
  });
}

}  // namespace
}  // namespace dispatch_test

namespace dispatch_test {
namespace {

TEST_F(DispatchTest, TornFilesAndCodesBeyondTheTablesNeverStopTheWindow) {
  // A batch of goods 99 (beyond the goods file), goods 4 of category 77 (beyond the
  // categories), and torn tails on the stock, goods and category files.
  put<rec::Towar>(joined(db.baza(), "Towar6.24"),
                  {towar(1, 1, "Гречка"), towar(2, 2, "Сок яблочный"), towar(3, 1, "Рис"), towar(4, 77, "Мука")});
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 99, 3), batch(3, 1, 4, 2)});
  for (const char* file : {"Sklad4.dat", "Towar6.24", "Kateg.24"}) {
    const std::string path = joined(db.baza(), file);
    writeBytes(path, readBytes(path) + std::string(17, '\x7f'));
  }
  window([&](frmOtpuskTow& f, User& u) {
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_EQ(f.List1.list(0), pad(" ", "3."));
    EXPECT_EQ(f.List1.list(1), pad(" Мука", "2."));
    u.select(f.cboGrup, "Продукты              ");
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
    u.select(f.cboGrup, "    Все товарные группы");
    // A line of the batch of unknown goods is taken like any other.
    take(f, 2, "1");
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(rezerv(2), money(1));
    // Text typed into the search and the price filter is only ever a number or text.
    u.key(f.List1, ui::Key::F3);
    u.type(f.txtFind, "x9y");
    u.key(f.txtFind, ui::Key::Enter);
    u.type(f.txtOtborZen, "1a,2.3-4");
    EXPECT_EQ(f.txtOtborZen.text(), "1.23");
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(rezerv(2), money(0));
}

TEST_F(DispatchTest, AStockOrDiscountFileThatCannotBeReadIsTold) {
  const auto unreadable = [&](const std::string& name) {
    const std::string path = joined(db.baza(), name);
    fixtures::Db::remove(path);
    fixtures::Db::makeDir(path);  // a folder in place of the file: there, and unreadable
    return textHas("Не удается прочитать файл " + path + ": ") && titleIs("Внимание!");
  };
  // The one-time discount steps: told; the window opens with its batches.
  putBatches(db.baza(), {batch(1, 1, 1, 5)});
  s.onMsgBox(unreadable("SkidR.dat"), ui::MsgResult::Ok);
  window([&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(f.TabSkidR.empty());
  });
  // The stock: told, and the window does not open on an empty warehouse.
  s.onMsgBox(unreadable("Sklad4.dat"), ui::MsgResult::Ok);
  dispatch::otpuskVhod() = {1, false, "", 0};
  ui::form<frmOtpuskTow>().showModal();
  EXPECT_FALSE(ui::isLoaded<frmOtpuskTow>());
  EXPECT_EQ(s.journal().messages.size(), 2u);
}

TEST_F(DispatchTest, ListKeysAndTheGridShowTheirBatch) {
  putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 3), batch(3, 1, 3, 2)});
  window([&](frmOtpuskTow& f, User& u) {
    // A letter selects the first row that begins with it, in either case.
    u.type(f.List1, "с");
    EXPECT_EQ(f.List1.itemData(f.List1.listIndex()), 2);
    // A digit starts a search by code in the search field.
    u.type(f.List1, "3");
    EXPECT_TRUE(f.txtFind.hasFocus());
    EXPECT_EQ(f.txtFind.text(), "3");
    u.key(f.txtFind, ui::Key::Enter);
    // "Отпустить" opens the selected batch; Esc puts the panel back.
    u.select(f.List1, rowOf(f, 1));
    u.click(f.cmdWybTow);
    EXPECT_TRUE(panelOpen(f));
    u.key(f.txtKol, ui::Key::Escape);
    EXPECT_FALSE(panelOpen(f));
    take(f, 1, "1");
    // A click on a line shows its batch and selects it in the list.
    u.select(f.List1, rowOf(f, 3));
    u.gridClick(f.Grid, 1, 3);
    EXPECT_EQ(f.TekPart, 1);
    EXPECT_EQ(f.Label2[10].caption(), "1");
    EXPECT_EQ(f.List1.itemData(f.List1.listIndex()), 1);
    // The header does nothing.
    u.gridClick(f.Grid, 0, 3);
    EXPECT_EQ(f.TekPart, 1);
    s.onMsgBox(titleIs("Дополнительная информация") && textHas("тары в накладной последней"), ui::MsgResult::Ok);
    u.click(f.cmdHelp);
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
}

}  // namespace
}  // namespace dispatch_test


namespace dispatch_test {
namespace {

TEST(DispatchRegistry, TheDialogAndTheWindowAreOfferedToTheHub) {
  core::ScopedOperWindows scoped;
  EXPECT_FALSE(core::operationAvailable(10));
  EXPECT_FALSE(core::operationAvailable(15));
  dispatch::registerOperWindows();
  EXPECT_NE(core::findOperWindow("frmOtpuskTow"), nullptr);
  EXPECT_NE(core::findOperWindow("frmNastrOtp"), nullptr);
  EXPECT_TRUE(core::operationAvailable(10));
  // The continuation of a stored note opens the same window.
  EXPECT_TRUE(core::operationAvailable(15));
}

// A batch whose figures cannot be reckoned is left out of the list and named once; the
// rest are listed and can be taken. Each way one of its figures is damaged (the table of
// batch damages: beyond the money range, or negative where it may not be) and its markup
// in percent beyond the range. One damaged after the list was read is named as not
// taken when the user chooses it.
TEST_F(DispatchTest, ADamagedBatchIsLeftOutAndNamedAndTheRestAreListed) {
  std::vector<fixtures::BatchDamage> cases(std::begin(fixtures::kBatchDamages), std::end(fixtures::kBatchDamages));
  cases.push_back({"markup", [](rec::Partija& p) {
                     p.ZenPrix = Cy::fromTicks(1);
                     p.ZenOtp = money(100000000000);
                     p.Ostatok = p.KolPrix = Cy::fromTicks(1);
                   }});
  for (const fixtures::BatchDamage& c : cases) {
    SCOPED_TRACE(c.name);
    const auto damaged = [&](rec::Partija p) {
      c.apply(p);
      return p;
    };
    const core::Damage how = c.negative ? core::Damage::Negative : core::Damage::Range;
    putBatches(db.baza(), {batch(1, 1, 1, 5), damaged(batch(2, 1, 2, 5)), batch(3, 1, 3, 7.5, 0.25)});
    const std::string file = joined(db.baza(), "Sklad4.dat");
    s.onMsgBox(textIs(core::damagedText(file, "партия 2", "Она не показана в списке, остальные показаны.", how)) &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    const std::size_t told = s.journal().messages.size();
    window([&](frmOtpuskTow& f, User&) {
      EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 3}));
      EXPECT_EQ(f.labCount.caption(), "2");
      // Filtered again: the same batch is not told twice.
      u.select(f.cboGrup, "Продукты              ");
      u.select(f.cboGrup, "    Все товарные группы");
      EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1, 3}));
      // A batch damaged since the window opened: choosing it beeps, drops its row and
      // says it was not taken, and no panel is left with a blank sum and "Ok" greyed.
      putBatches(db.baza(), {batch(1, 1, 1, 5), damaged(batch(2, 1, 2, 5)), damaged(batch(3, 1, 3, 7.5))});
      s.onMsgBox(textIs(core::damagedText(file, "партия 3", "Она не взята в накладную и убрана из списка.", how)) &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      const int beeps = s.journal().beeps;
      open(f, 3);
      EXPECT_FALSE(panelOpen(f));
      EXPECT_GT(s.journal().beeps, beeps);
      EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
      EXPECT_EQ(f.labCount.caption(), "1");
      // Listed again, it is not named a second time.
      u.select(f.cboGrup, "Продукты              ");
      u.select(f.cboGrup, "    Все товарные группы");
      EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
      // The good batch is taken as ever.
      take(f, 1, "2");
      EXPECT_EQ(f.Nakl.KolStrok(), 1);
      EXPECT_EQ(rezerv(1), money(2));
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
    });
    EXPECT_EQ(s.journal().messages.size(), told + 3u);
    s.forgetScripts();
  }
}

// A batch damaged between the list and "Ok" (after its panel was opened): the
// reservation reads it again under the lock and refuses it. The user is told it was not
// taken (for a line being edited: that the line stays as it was), its row leaves the
// list, and nothing is reserved, journalled or written; no "Переполнение" escapes.
// Each way a batch is damaged.
TEST_F(DispatchTest, ABatchDamagedBeforeOkIsRefusedUnderTheLockAndNothingIsReserved) {
  const std::string file = joined(db.baza(), "Sklad4.dat");
  for (const fixtures::BatchDamage& c : fixtures::kBatchDamages) {
    SCOPED_TRACE(c.name);
    const core::Damage how = c.negative ? core::Damage::Negative : core::Damage::Range;
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
    window([&](frmOtpuskTow& f, User&) {
      take(f, 1, "2");
      ASSERT_EQ(f.Nakl.KolStrok(), 1);
      const Cy itog = f.Itog[2];
      // A new line of batch 2.
      open(f, 2);
      ASSERT_TRUE(panelOpen(f));
      retype(f.txtKol, "3");
      rec::Partija two = batch(2, 1, 2, 5);
      c.apply(two);
      putBatches(db.baza(), {batches(db.baza()).at(0), two});
      auto before = db.snapshot();
      s.onMsgBox(textIs(core::damagedText(file, "партия 2", "Она не взята в накладную и убрана из списка.", how)) &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      u.click(f.cmdSavPrin);
      EXPECT_FALSE(panelOpen(f));
      EXPECT_EQ(f.Nakl.KolStrok(), 1);
      EXPECT_EQ(f.Itog[2], itog);
      EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
      EXPECT_EQ(db.snapshot(), before);
      // The line of batch 1 being edited.
      u.gridDblClick(f.Grid, 1, 2);
      ASSERT_TRUE(panelOpen(f));
      retype(f.txtKol, "4");
      rec::Partija one = batches(db.baza()).at(0);
      c.apply(one);
      putBatches(db.baza(), {one, two});
      before = db.snapshot();
      s.onMsgBox(textIs(core::damagedText(file, "партия 1",
                                          "Строка накладной с ней не изменена, партия убрана из списка.", how)) &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      u.click(f.cmdSavPrin);
      EXPECT_FALSE(panelOpen(f));
      ASSERT_EQ(f.Nakl.KolStrok(), 1);
      EXPECT_EQ(gridRow(f, 1)[3], "2.");
      EXPECT_EQ(f.Itog[2], itog);
      EXPECT_TRUE(items(f.List1).empty());
      EXPECT_EQ(db.snapshot(), before);
      EXPECT_EQ(journal(), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(2)}}));
    });
    s.forgetScripts();
    s.clearJournal();
  }
}

// A line the waybill's sums cannot hold: "Ok" is greyed and the panel says why under the
// sum, which shows nothing false; Enter only beeps, and nothing is reserved or added. The
// line being edited is counted once.
TEST_F(DispatchTest, ALineTheWaybillsSumsCannotHoldGreysOkAndSaysWhy) {
  const std::string price = "Цена выходит за допустимые пределы: строку нельзя сохранить.";
  const std::string line = "Сумма строки выходит за допустимые пределы: строку нельзя сохранить.";
  const std::string total = "Сумма накладной с этой строкой выходит за допустимые пределы: строку нельзя сохранить.";
  struct Case {
    const char* name;
    bool edit;   // the line of batch 1 edited instead of a new one of it
    bool other;  // a line of batch 2 of 1 at 10 in the waybill
    std::string qty, price, sum, why;
  } cases[] = {
      {"a price just over the range", false, false, "1", "922337203685477.59", "", price},
      {"a price far over the range", false, true, "1", "99999999999999999999", "", price},
      // A line at the very top of the range: the waybill's sum with the line before it is not.
      {"a price at the top of the range", false, false, "1", "922337203685477.58", "922 337 203 685 477.58", total},
      {"quantity times price over the range", false, false, "2", "461168601842738.8", "", line},
      {"a sum near the top beside other lines", false, true, "1", "922337203685476.97", "922 337 203 685 476.97",
       total},
      {"a sum near the top as the edited line alone", true, false, "1", "922337203685476.97",
       "922 337 203 685 476.97", ""},
      {"the edited line near the top with another", true, true, "1", "922337203685476.97",
       "922 337 203 685 476.97", total},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), {batch(1, 1, 1, 5), batch(2, 1, 2, 5)});
    window([&](frmOtpuskTow& f, User& u) {
      take(f, 1, "1");
      if (c.other) take(f, 2, "1");
      const std::size_t lines = static_cast<std::size_t>(f.Nakl.KolStrok());
      const Cy itog = f.Itog[2];
      if (c.edit) {
        u.gridDblClick(f.Grid, 1, 2);
      } else {
        open(f, 1);
      }
      ASSERT_TRUE(panelOpen(f));
      retype(f.txtKol, c.qty);
      retype(f.txtZen2, c.price);
      EXPECT_EQ(f.labSum1.caption(), c.sum);
      EXPECT_EQ(f.labNeOk.caption(), c.why);
      EXPECT_EQ(f.cmdSavPrin.enabled(), c.why.empty());
      if (!c.why.empty()) {
        EXPECT_TRUE(f.labNeOk.visible());
        const int beeps = s.journal().beeps;
        u.key(f.txtZen2, ui::Key::Enter);
        EXPECT_EQ(s.journal().beeps, beeps + 1);
        EXPECT_TRUE(panelOpen(f));
        EXPECT_EQ(static_cast<std::size_t>(f.Nakl.KolStrok()), lines);
        EXPECT_EQ(f.Itog[2], itog);
        EXPECT_EQ(rezerv(1), money(1));
      }
      u.click(f.cmdCancelSav);
      EXPECT_EQ(f.labNeOk.caption(), "");
      s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
    });
    s.forgetScripts();
    EXPECT_EQ(rezerv(1), Cy{});
  }
}

// Large figures that stay within the money range are no damage: such a batch is listed
// and a line taken from it shows its sum.
TEST_F(DispatchTest, ABatchOfLargeSoundFiguresIsListedAndTaken) {
  rec::Partija big = batch(1, 1, 1, 100000, 0, 9000000000, 8000000000);
  big.ZenOtpWal = 300000000.f;
  putBatches(db.baza(), {big});
  window([&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
    take(f, 1, "3");
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    EXPECT_EQ(f.labSumOtp.caption(), "27 000 000 000.00");
    s.onMsgBox(textHas("прекратить отпуск"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace dispatch_test
