// The receipt window driven as its user drives it: the line panel's pricing on a point
// and a comma workstation, the accept button, lines and totals, the goods card's last
// prices, the opening and the goods list.
#include <gtest/gtest.h>

#include "core/damaged.h"
#include "core/files.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "platform/base/text.h"
#include "platform/fs/lock.h"
#include "tests/receipt/window_fixture.h"

namespace receipt_test {
namespace {

// Texts as the workstation with separator `sep` shows them.
std::string sep(std::string s, char c) {
  for (char& ch : s)
    if (ch == '.') ch = c;
  return s;
}

class PricingTest : public WindowTest, public ::testing::WithParamInterface<char> {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    base::setDecimalSeparator(GetParam());
  }
  std::string t(const std::string& s) const { return sep(s, GetParam()); }
};

TEST_P(PricingTest, PricesOfTheLinePanel) {
  putGoods({tow(1, 1, "Вода", 0, 0, 18), tow(2, 1, "Сок", 0, 0, 10), tow(3, 2, "Чай черный", 0, 0, 0),
            tow(4, 1, "Набор", 0, 0, 0), tow(5, 1, "Сахар", 0, 20), tow(6, 1, "Соль", 0, 1.25),
            tow(7, 1, "Перец", 12.3456, 30)});
  // Goods 4 is made of 0.5 of goods 5 and 3 of goods 6.
  {
    std::vector<rec::Towar> g = get<rec::Towar>(baza(), "Towar6.24");
    g[3].Sost = true;
    putGoods(g);
    std::vector<rec::Sostaw> sost(2);
    sost[0].Nom = 1, sost[0].Tow = 4, sost[0].Ingr = 5, sost[0].Kol = 0.5;
    sost[1].Nom = 2, sost[1].Tow = 4, sost[1].Ingr = 6, sost[1].Kol = 3;
    put(baza(), "Sostaw4.dat", sost);
  }
  open([&](PriemTow& w, User& u) {
    // Supplier 100.00 with VAT 18 and "+НДС": 118.00, quantity 2 gives 236.00.
    pick(w, u, 1);
    u.click(w.chkNDS);
    retype(u, w.txtZenPost, t("100"));
    EXPECT_EQ(w.txtZenPrix.text(), t("118.00"));
    EXPECT_EQ(w.TekZenPrix, money(118));
    retype(u, w.txtKol1P, "2");
    EXPECT_EQ(w.labSum01.caption(), t("236.00"));
    // 10.01 at VAT 10: 11.01.
    u.click(w.cmdOtkazTowar1);
    pick(w, u, 2);
    retype(u, w.txtZenPost, t("10.01"));
    EXPECT_EQ(w.txtZenPrix.text(), t("11.01"));
    u.click(w.chkNDS);  // off again: the receipt price is the supplier price
    EXPECT_EQ(w.TekZenPrix, money(10.01));
    EXPECT_FALSE(w.txtZenPrix.enabled());
    // 118.00 at markup 25: 147.5, the markup label 25.0; 0.99 at 15: 1.14.
    u.click(w.cmdOtkazTowar1);
    pick(w, u, 3);
    u.click(w.chkRasc);
    retype(u, w.txtProcRasc, "25");
    retype(u, w.txtZenPost, t("118"));
    EXPECT_EQ(w.txtZenOtp.text(), t("147.5"));
    EXPECT_EQ(w.labProcNacen.caption(), t("25.0"));
    retype(u, w.txtProcRasc, "15");
    retype(u, w.txtZenPost, t("0.99"));
    EXPECT_EQ(w.txtZenOtp.text(), t("1.14"));
    EXPECT_EQ(w.TekZenOtp, money(1.14));
    // Setting a box to the text it holds runs no rule: the typed sale price stays when
    // the supplier price box is left unchanged.
    retype(u, w.txtZenOtp, t("200"));
    u.click(w.txtZenPost);
    u.click(w.txtKol1P);
    EXPECT_EQ(w.txtZenOtp.text(), t("200"));
    // Unchecking "Расчет цены" puts the card's sale price back.
    u.click(w.chkRasc);
    EXPECT_EQ(w.TekZenOtp, money(0));
    u.click(w.cmdOtkazTowar1);
    // A composite goods without a last receipt price: 0.5 x 20.00 + 3 x 1.25.
    pick(w, u, 4);
    EXPECT_EQ(w.txtZenPost.text(), t("13.75"));
    EXPECT_EQ(w.TekZenPost, money(13.75));
    u.click(w.cmdOtkazTowar1);
    // A default of 12.3456 is cut to 12.34.
    pick(w, u, 7);
    EXPECT_EQ(w.txtZenPost.text(), t("12.34"));
    EXPECT_EQ(w.TekZenPost, money(12.34));
    leave(w, u);
  });
}

TEST_P(PricingTest, WithoutMarkupTheSalePriceFollowsTheReceiptPrice) {
  putGoods({tow(1, 1, "Вода", 10, 20, 18)});
  par.linePereoc = true;
  open([&](PriemTow& w, User& u) {
    EXPECT_FALSE(w.chkRasc.enabled());
    EXPECT_FALSE(w.chkNDS.enabled());
    pick(w, u, 1);
    // The default supplier price is the card's sale price.
    EXPECT_EQ(w.txtZenPost.text(), t("20.00"));
    retype(u, w.txtZenPost, t("15.5"));
    EXPECT_EQ(w.txtZenOtp.text(), t("15.50"));
    EXPECT_EQ(w.TekZenOtp, money(15.5));
    leave(w, u);
  });
}

INSTANTIATE_TEST_SUITE_P(Separators, PricingTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? std::string("point") : std::string("comma"); });

TEST_F(WindowTest, AcceptButtonNeedsAQuantityAndNoNegativePrice) {
  putGoods({tow(1, 1, "Вода", 0, 0, 18)});
  struct Row {
    const char* kol;
    const char* post;
    const char* prix;  // typed into the receipt price with "+НДС" ticked; nullptr = not
    const char* otp;
    bool enabled;
  } rows[] = {
      {"2", "118", nullptr, "147.5", true},
      {"-2", "", nullptr, "", false},
      {"-2", "118", "-118", "147.5", false},
      {"0", "118", nullptr, "147.5", false},
      {"0.0001", "118", nullptr, "147.5", false},
      {"2", "118", "-1", "147.5", false},
  };
  open([&](PriemTow& w, User& u) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.kol) + " " + r.post);
      pick(w, u, 1);
      if (w.chkNDS.checked() != (r.prix != nullptr)) u.click(w.chkNDS);
      // The quantity last: a negative quantity times a negative receipt price must not
      // pass for a positive line.
      retype(u, w.txtZenPost, r.post);
      if (r.prix) retype(u, w.txtZenPrix, r.prix);
      retype(u, w.txtZenOtp, r.otp);
      retype(u, w.txtKol1P, r.kol);
      EXPECT_EQ(w.cmdPrinjatTow1.enabled(), r.enabled);
      u.click(w.cmdOtkazTowar1);
    }
    EXPECT_EQ(w.Nakl.KolStr(), 0);
    leave(w, u);
  });
}

// A number too large to store, typed into a box of the line panel, is refused aloud when
// the box is left: a message, the box emptied; "Записать" stays disabled.
TEST_F(WindowTest, ANumberTooLargeToStoreIsRefusedAloud) {
  putGoods({tow(1, 1, "Вода", 0, 0, 18)});
  open([&](PriemTow& w, User& u) {
    pick(w, u, 1);
    retype(u, w.txtKol1P, "2");
    retype(u, w.txtZenPost, "12345678901234567890");
    s.onMsgBox(textIs("Слишком большое число! Значение не записано.") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(w.txtZenOtp);
    EXPECT_EQ(w.TekZenPost, Cy{});
    EXPECT_FALSE(w.cmdPrinjatTow1.enabled());
    retype(u, w.txtZenOtp, "99999999999999999999");
    s.onMsgBox(textIs("Слишком большое число! Значение не записано."), ui::MsgResult::Ok);
    u.click(w.txtKol1P);
    EXPECT_EQ(w.txtZenOtp.text(), "");
    u.click(w.cmdOtkazTowar1);
    leave(w, u);
  });
}

// A quantity and prices that each fit but whose line sum does not: no false sum is shown
// while typing, and the box left is refused aloud, as a number too large to store.
TEST_F(WindowTest, ALineSumTooLargeToStoreIsRefusedAloud) {
  putGoods({tow(1, 1, "Вода", 0, 0, 18)});
  using Box = ui::TextBox PriemTow::*;
  struct Case {
    const char* what;
    std::vector<std::pair<Box, std::string>> typed;  // the last box typed is the one refused
    const char* sum01;                               // the line sums while the last box is typed
    const char* sumSkl1;
    Box next;                  // the box clicked to leave it
    const char* refusedText;   // the refused box afterwards
  };
  const Case cases[] = {
      {"supplier price",
       {{&PriemTow::txtKol1P, "2"}, {&PriemTow::txtZenOtp, "10"}, {&PriemTow::txtZenPost, "900000000000000"}},
       "", "20.00", &PriemTow::txtZenOtp, "0.00"},
      {"quantity",
       {{&PriemTow::txtZenPost, "100"}, {&PriemTow::txtZenOtp, "150"}, {&PriemTow::txtKol1P, "10000000000000"}},
       "", "", &PriemTow::txtZenOtp, ""},
      {"sale price",
       {{&PriemTow::txtKol1P, "2"}, {&PriemTow::txtZenPost, "10"}, {&PriemTow::txtZenOtp, "900000000000000"}},
       "20.00", "", &PriemTow::txtKol1P, ""},
  };
  open([&](PriemTow& w, User& u) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      pick(w, u, 1);
      if (w.chkNDS.checked()) u.click(w.chkNDS);
      for (const auto& [box, text] : c.typed) retype(u, w.*box, text);
      EXPECT_EQ(w.labSum01.caption(), c.sum01);
      EXPECT_EQ(w.labSumSkl1.caption(), c.sumSkl1);
      EXPECT_FALSE(w.cmdPrinjatTow1.enabled());
      int told = 0;
      s.onMsgBox(textIs("Слишком большое число! Значение не записано.") && ui::test::titleIs("Внимание!"),
                 [&](const ui::MsgBoxRequest&) {
                   ++told;
                   return ui::MsgResult::Ok;
                 });
      u.click(w.*c.next);
      EXPECT_EQ(told, 1);
      EXPECT_EQ((w.*c.typed.back().first).text(), c.refusedText);
      EXPECT_NE(w.labSum01.caption(), "");
      EXPECT_NE(w.labSumSkl1.caption(), "");
      EXPECT_FALSE(w.cmdPrinjatTow1.enabled());
      u.click(w.cmdOtkazTowar1);
    }
    EXPECT_EQ(w.Nakl.KolStr(), 0);
    leave(w, u);
  });
}

// Prices typed key by key into the line panel are kept to the kopeck across the money
// range, and the line list shows every figure whole or marked, never run together.
TEST_F(WindowTest, TypedPricesAreKeptAsTyped) {
  putGoods({tow(1, 1, "Вода", 0, 0, 0)});
  struct Case {
    std::string typed;
    std::int64_t ticks;
    std::string row;  // the line list's figures after the name column
  };
  const std::vector<Case> cases = {
      {"128.62", 1286200, "      1.    128.62         128.62"},
      {"600000000000.06", 6000000000000600, "      1. 60000000\u2026  600000000000\u2026"},
      {"922337203685477.58", 9223372036854775800, "      1. 92233720\u2026 9223372036854\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open([&](PriemTow& w, User& u) {
      enterLine(w, u, 1, "1", c.typed, c.typed);
      ASSERT_EQ(w.Nakl.KolStr(), 1);
      const Cy price = Cy::fromTicks(c.ticks);
      EXPECT_EQ(w.Nakl.line(1).ZenPost, price);
      EXPECT_EQ(w.Nakl.line(1).ZenPrix, price);
      EXPECT_EQ(w.Nakl.line(1).ZenOtp, price);
      const std::string row = w.ListPrin.list(0);
      EXPECT_EQ(base::charCount(row), receipt::kListPrinWidth);
      EXPECT_EQ(base::mid(row, 33), c.row);
      leave(w, u);
    });
  }
}

TEST_F(WindowTest, LinesAndTotals) {
  putGoods({tow(1, 1, "Вода", 0, 0, 0), tow(2, 1, "Сок", 0, 0, 0, 12)});
  open([&](PriemTow& w, User& u) {
    // Three lines of 0.333 at 0.10: each line sum 0.03, the total 0.09.
    for (int i = 0; i < 3; ++i) enterLine(w, u, 1, "0.333", "0.10", "0.20");
    EXPECT_EQ(w.Nakl.KolStr(), 3);
    EXPECT_EQ(w.labSumPrix_.caption(), "0.09");
    EXPECT_TRUE(w.cmdEndPriem.enabled());
    EXPECT_EQ(w.ListPrin.listIndex(), 2);
    EXPECT_EQ(base::charCount(w.ListPrin.list(2)), receipt::kListPrinWidth);
    // A receipt price above the sale price on a new line, answered No: nothing added,
    // the main area usable, the panel still holding its values.
    pick(w, u, 1);
    retype(u, w.txtKol1P, "1");
    retype(u, w.txtZenPost, "150");
    retype(u, w.txtZenOtp, "120");
    s.onMsgBox(textHas("Цена приема выше цены отпуска!"), ui::MsgResult::No);
    u.click(w.cmdPrinjatTow1);
    EXPECT_EQ(w.Nakl.KolStr(), 3);
    EXPECT_EQ(w.labSumPrix_.caption(), "0.09");
    EXPECT_TRUE(w.panelGrid.enabled());
    EXPECT_EQ(w.txtZenPost.text(), "150.00");
    EXPECT_TRUE(w.lstTow.hasFocus());
    u.click(w.cmdOtkazTowar1);
    // Line 2 edited to quantity 3 at 118.00: written without a question even with the
    // receipt price above the sale price; the rows are rebuilt with none selected.
    u.select(w.ListPrin, 1);
    u.dblClick(w.ListPrin);
    EXPECT_TRUE(w.cmdUdal1.inSight());
    EXPECT_EQ(w.TekKol, money(0.333));
    retype(u, w.txtKol1P, "3");
    retype(u, w.txtZenPost, "118");
    retype(u, w.txtZenOtp, "100");
    u.click(w.cmdPrinjatTow1);
    EXPECT_EQ(w.Nakl.line(2).Kol, money(3));
    EXPECT_EQ(w.Nakl.SumPrix, money(0.03 + 354 + 0.03));
    EXPECT_EQ(w.labSumPrix_.caption(), "354.06");
    EXPECT_EQ(w.ListPrin.listIndex(), -1);
    // Line 2 of 3 deleted: the former line 3 becomes line 2.
    u.select(w.ListPrin, 1);
    u.dblClick(w.ListPrin);
    s.onMsgBox(textHas("Удалить товар из накладной?"), ui::MsgResult::Ok);
    u.click(w.cmdUdal1);
    EXPECT_EQ(w.Nakl.KolStr(), 2);
    EXPECT_EQ(w.ListPrin.listCount(), 2);
    EXPECT_EQ(w.ListPrin.list(1).substr(0, 2), "2 ");
    EXPECT_EQ(w.labSumPrix_.caption(), "0.06");
    // Pack size 12 and quantity 30 opened for editing: 2 packs.
    pick(w, u, 2);
    retype(u, w.txtKolUp1, "3");
    EXPECT_EQ(w.txtKol1P.text(), "36");
    retype(u, w.txtKol1P, "30");
    retype(u, w.txtZenPost, "1");
    retype(u, w.txtZenOtp, "2");
    u.click(w.cmdPrinjatTow1);
    u.select(w.ListPrin, 2);
    u.dblClick(w.ListPrin);
    EXPECT_EQ(w.txtKolUp1.text(), "2");
    EXPECT_EQ(w.txtKol1P.text(), "30");
    u.click(w.cmdOtkazTowar1);
    // Deleting every line disables "Закончить прием".
    for (int i = 0; i < 3; ++i) {
      u.select(w.ListPrin, 0);
      u.dblClick(w.ListPrin);
      s.onMsgBox(textHas("Удалить товар"), ui::MsgResult::Ok);
      u.click(w.cmdUdal1);
    }
    EXPECT_EQ(w.Nakl.KolStr(), 0);
    EXPECT_FALSE(w.cmdEndPriem.enabled());
    leave(w, u);
  });
}

// Lines each worth 500 000 000 000 000.00: the receipt's totals of two would leave the
// money range. The second such line, and a line edited to that worth beside it, are
// refused in the total words: the window keeps its lines and totals, the panel stays as
// the user left it, and the goods card takes no price of the refused line.
TEST_F(WindowTest, ALineThatWouldTakeTheTotalsOutOfTheRangeIsRefusedInTheTotalWords) {
  putGoods({tow(1, 1, "Вода", 0, 0, 0), tow(2, 1, "Сок", 0, 0, 0)});
  const std::string half = "500000000000000";
  const auto beyond = [&](int& told) {
    s.onMsgBox(textIs("Итоги не вычислены: они вышли бы за допустимые пределы.") && ui::test::titleIs("Внимание!"),
               [&](const ui::MsgBoxRequest&) {
                 ++told;
                 return ui::MsgResult::Ok;
               });
  };
  open([&](PriemTow& w, User& u) {
    enterLine(w, u, 1, "1", "1", "2");
    enterLine(w, u, 2, "1", half, half);
    ASSERT_EQ(w.Nakl.KolStr(), 2);
    const Cy sumPost = w.Nakl.SumPost, sumOtp = w.Nakl.SumOtp;
    const std::string shown = w.labSumPrix_.caption();
    int told = 0;
    // A third line of that worth.
    beyond(told);
    enterLine(w, u, 2, "1", half, "500000000000001");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(w.Nakl.KolStr(), 2);
    EXPECT_EQ(w.ListPrin.listCount(), 2);
    EXPECT_EQ(w.Nakl.SumPost, sumPost);
    EXPECT_EQ(w.Nakl.SumOtp, sumOtp);
    EXPECT_EQ(w.labSumPrix_.caption(), shown);
    EXPECT_FALSE(w.panelGrid.enabled());
    EXPECT_EQ(w.txtZenOtp.text(), "500000000000001");
    EXPECT_EQ(card(2).ZenOtp, money(500000000000000.0));
    u.click(w.cmdOtkazTowar1);
    // Line 1 edited to that worth.
    u.select(w.ListPrin, 0);
    u.dblClick(w.ListPrin);
    retype(u, w.txtZenPost, half);
    retype(u, w.txtZenOtp, half);
    beyond(told);
    u.click(w.cmdPrinjatTow1);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(w.Nakl.line(1).ZenPost, money(1));
    EXPECT_EQ(w.Nakl.SumPost, sumPost);
    EXPECT_EQ(w.Nakl.SumOtp, sumOtp);
    EXPECT_EQ(card(1).ZenOtp, money(2));
    EXPECT_FALSE(w.panelGrid.enabled());
    u.click(w.cmdOtkazTowar1);
    leave(w, u);
  });
}

TEST_F(WindowTest, LastPricesGoIntoTheCardAsStoredNow) {
  putGoods({tow(1, 1, "Вода", 5, 9, 0), tow(2, 1, "Сок", 0, 0, 0)});
  open([&](PriemTow& w, User& u) {
    // Another workstation's dispatch adds markup to the card after the window opened.
    std::vector<rec::Towar> g = get<rec::Towar>(baza(), "Towar6.24");
    g[0].NacenWal = money(77);
    putGoods(g);
    enterLine(w, u, 1, "2", "10", "15");
    rec::Towar c = card(1);
    EXPECT_EQ(c.ZenPrix, money(10));
    EXPECT_EQ(c.ZenOtp, money(15));
    EXPECT_EQ(c.NacenWal, money(77));
    // An edit changes only the receipt price.
    u.select(w.ListPrin, 0);
    u.dblClick(w.ListPrin);
    retype(u, w.txtZenPost, "11");
    retype(u, w.txtZenOtp, "19");
    u.click(w.cmdPrinjatTow1);
    c = card(1);
    EXPECT_EQ(c.ZenPrix, money(11));
    EXPECT_EQ(c.ZenOtp, money(15));
    EXPECT_EQ(c.NacenWal, money(77));
    // A refused lock writes nothing and keeps the line.
    fs::ExclusiveLock other;
    ASSERT_EQ(other.tryLock(joined(baza(), "basa.out")), 0);
    const std::string before = readBytes(joined(baza(), "Towar6.24"));
    s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    enterLine(w, u, 2, "1", "3", "4");
    EXPECT_EQ(readBytes(joined(baza(), "Towar6.24")), before);
    EXPECT_EQ(w.Nakl.KolStr(), 2);
    other.unlock();
    leave(w, u);
  });
}

// The last prices go into the goods card under the line's own hold, held to the card as
// the window read it: another workstation that deleted it (a name beginning with "*"),
// renamed it or changed its pack size meanwhile (put in at this one's take of the lock)
// refuses the line, new or edited, in the one wording of a change made meanwhile. Nothing
// is written, the card stays as the other left it, the note keeps its lines as they were
// and the panel what the user typed; accepting again is refused the same way. Markup
// added meanwhile by a dispatch is no change of what the window offered: the line is taken.
TEST_F(WindowTest, ALineWhoseGoodsCardChangedMeanwhileIsRefused) {
  struct Case {
    const char* what;
    bool edit;  // the line edited, else a new one
    std::function<void(rec::Towar&)> other;
    bool refused;
  };
  const auto deleted = [](rec::Towar& t) { t.Naz = "*" + t.Naz; };
  const std::vector<Case> cases = {
      {"a new line, the card deleted", false, deleted, true},
      {"a new line, the card renamed", false, [](rec::Towar& t) { t.Naz = "Вода питьевая"; }, true},
      {"a new line, its pack size changed", false, [](rec::Towar& t) { t.KolUpak = money(6); }, true},
      {"an edited line, the card deleted", true, deleted, true},
      {"a new line, markup added", false, [](rec::Towar& t) { t.NacenWal = money(77); }, false},
      {"an edited line, markup added", true, [](rec::Towar& t) { t.NacenWal = money(77); }, false},
  };
  const std::string told =
      "Тем временем на другом рабочем месте изменено или удалено: товар № 1 «Вода». Здесь ничего не записано: "
      "откройте снова и повторите изменение.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    putCatalogue();
    putGoods({tow(1, 1, "Вода", 5, 9, 0, 12), tow(2, 1, "Сок", 0, 0, 0)});
    open([&](PriemTow& w, User& u) {
      if (c.edit) enterLine(w, u, 1, "2", "10", "15");
      const int lines = w.Nakl.KolStr();
      Meanwhile other;
      std::string theirs;
      other.atNextTake([&] {
        std::vector<rec::Towar> g = get<rec::Towar>(baza(), "Towar6.24");
        c.other(g[0]);
        putGoods(g);
        theirs = readBytes(joined(baza(), "Towar6.24"));
      });
      if (c.edit) {
        u.select(w.ListPrin, 0);
        u.dblClick(w.ListPrin);
      } else {
        pick(w, u, 1);
      }
      retype(u, w.txtKol1P, "3");
      retype(u, w.txtZenPost, "11");
      retype(u, w.txtZenOtp, "19");
      if (!c.refused) {
        u.click(w.cmdPrinjatTow1);
        ASSERT_TRUE(other.done());
        EXPECT_EQ(messages(), 0u);
        EXPECT_EQ(w.Nakl.KolStr(), 1);
        EXPECT_EQ(w.Nakl.line(1).Kol, money(3));
        const rec::Towar now = card(1);
        EXPECT_EQ(now.ZenPrix, money(11));
        EXPECT_EQ(now.ZenOtp, c.edit ? money(15) : money(19));
        EXPECT_EQ(now.NacenWal, money(77));
        leave(w, u);
        return;
      }
      for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        s.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
        u.click(w.cmdPrinjatTow1);
        ASSERT_TRUE(other.done());
        EXPECT_EQ(readBytes(joined(baza(), "Towar6.24")), theirs);
        EXPECT_EQ(w.Nakl.KolStr(), lines);
        EXPECT_EQ(w.ListPrin.listCount(), lines);
        if (c.edit) {
          EXPECT_EQ(w.Nakl.line(1).Kol, money(2));
          EXPECT_EQ(w.Nakl.line(1).ZenPost, money(10));
        }
        EXPECT_FALSE(w.panelGrid.enabled()) << "the panel stays in front";
        EXPECT_EQ(w.txtKol1P.text(), "3");
        EXPECT_EQ(w.txtZenOtp.text(), "19");
      }
      EXPECT_EQ(messages(), 2u);
      u.click(w.cmdOtkazTowar1);
      EXPECT_EQ(w.Nakl.KolStr(), lines);
      EXPECT_EQ(readBytes(joined(baza(), "Towar6.24")), theirs);
      leave(w, u);
    });
  }
}

// The last prices of a line cannot go into a goods card that cannot be reckoned with as
// stored when the line is accepted: the line, new or edited, is refused naming the card,
// whether the card was damaged as the window listed it or since, and whether or not the
// prices typed would have covered the damaged figure. Nothing is written, the card keeps
// its bytes, the note its lines and the panel what the user typed; accepting again is
// refused the same way, and leaving the panel stores nothing. Once another workstation
// puts the card right the line is taken.
TEST_F(WindowTest, ALineOfADamagedGoodsCardIsRefusedNamingTheCard) {
  struct Case {
    const char* what;
    bool edit;         // the line edited, else a new one
    bool sinceListed;  // damaged after the window listed it, else as listed
    std::function<void(rec::Towar&)> damage;
    bool putRight;  // another workstation then puts the card right
  };
  const auto negativePack = [](rec::Towar& t) { t.KolUpak = money(-1); };
  const auto negativeSale = [](rec::Towar& t) { t.ZenOtp = money(-5); };
  const auto negativePurchase = [](rec::Towar& t) { t.ZenPrix = money(-2); };
  const std::vector<Case> cases = {
      {"a new line, a negative pack quantity as listed", false, false, negativePack, false},
      {"a new line, a negative sale price as listed, which the line would write over", false, false, negativeSale,
       true},
      {"a new line, a negative pack quantity since listed", false, true, negativePack, false},
      {"a new line, a negative purchase price since listed", false, true, negativePurchase, true},
      {"an edited line, a negative sale price since it was taken", true, true, negativeSale, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    putCatalogue();
    const rec::Towar sound = tow(1, 1, "Вода", 5, 9, 0, 12);
    rec::Towar damaged = sound;
    c.damage(damaged);
    putGoods({c.sinceListed ? sound : damaged, tow(2, 1, "Сок")});
    s.clearJournal();
    if (!c.sinceListed) s.onMsgBox(textHas("Она показана в списке без цены."), ui::MsgResult::Ok);
    const std::string told =
        core::damagedText(goods::towarFile().path(), "товар № 1 «Вода»",
                          c.edit ? "Цены строки не записаны в карточку товара, строка не изменена."
                                 : "Цены строки не записаны в карточку товара, строка не принята.",
                          core::Damage::Negative);
    open([&](PriemTow& w, User& u) {
      if (c.edit) enterLine(w, u, 1, "2", "10", "15");
      const int lines = w.Nakl.KolStr();
      if (c.sinceListed) putGoods({damaged, tow(2, 1, "Сок")});
      const std::string bytes = readBytes(joined(baza(), "Towar6.24"));
      if (c.edit) {
        u.select(w.ListPrin, 0);
        u.dblClick(w.ListPrin);
      } else {
        pick(w, u, 1);
      }
      retype(u, w.txtKol1P, "3");
      retype(u, w.txtZenPost, "11");
      retype(u, w.txtZenOtp, "19");
      for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        s.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
        u.click(w.cmdPrinjatTow1);
        EXPECT_EQ(readBytes(joined(baza(), "Towar6.24")), bytes);
        EXPECT_EQ(w.Nakl.KolStr(), lines);
        EXPECT_EQ(w.ListPrin.listCount(), lines);
        if (c.edit) {
          EXPECT_EQ(w.Nakl.line(1).Kol, money(2));
          EXPECT_EQ(w.Nakl.line(1).ZenPost, money(10));
        }
        EXPECT_FALSE(w.panelGrid.enabled()) << "the panel stays in front";
        EXPECT_EQ(w.txtKol1P.text(), "3");
        EXPECT_EQ(w.txtZenPost.text(), "11.00");
        EXPECT_EQ(w.txtZenOtp.text(), "19");
      }
      EXPECT_EQ(messages(), c.sinceListed ? 2u : 3u);
      if (!c.putRight) {
        u.click(w.cmdOtkazTowar1);
        EXPECT_EQ(w.Nakl.KolStr(), lines);
        EXPECT_EQ(readBytes(joined(baza(), "Towar6.24")), bytes);
        leave(w, u);
        return;
      }
      rec::Towar right = damaged;
      right.ZenOtp = sound.ZenOtp;
      right.ZenPrix = sound.ZenPrix;
      putGoods({right, tow(2, 1, "Сок")});
      u.click(w.cmdPrinjatTow1);
      EXPECT_EQ(messages(), c.sinceListed ? 2u : 3u);
      EXPECT_EQ(w.Nakl.KolStr(), 1);
      EXPECT_EQ(w.Nakl.line(1).Kol, money(3));
      const rec::Towar now = card(1);
      EXPECT_EQ(now.ZenPrix, money(11));
      EXPECT_EQ(now.ZenOtp, c.edit ? money(9) : money(19));
      leave(w, u);
    });
  }
}

TEST_F(WindowTest, OpeningAndTheGoodsList) {
  putGoods({tow(1, 1, "Вода", 0, 12.5), tow(2, 2, "Зеленый", 0, 3), tow(3, 1, "*Удаленный", 0, 1),
            tow(4, 1, "вишневый сок", 0, 1)});
  std::vector<rec::Partija> sklad{batch(1, 1, 5), batch(2, 1, 7), batch(3, 99, 4), batch(4, 3, 0)};
  sklad[1].Skl = 2;
  put(baza(), "Sklad4.dat", sklad);
  par.frmDatDok = "20-02-2024";  // last month: the note takes the working date
  par.lineNSkl = 0;              // warehouse 1
  core::g().TekPost = 2;
  core::g().UserKlass = 1;
  open([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.Nakl.DataDok, workDate());
    EXPECT_EQ(w.Nakl.Skl, 1);
    EXPECT_EQ(w.caption(), "Прием от поставщика Второй на 1-й склад");
    // All groups and categories: category and name in 46, the stock in 5.
    const int voda = rowOf(w, 1);
    ASSERT_GE(voda, 0);
    EXPECT_EQ(w.lstTow.list(voda), base::padRight("Напитки Вода", 46) + "   12");
    EXPECT_EQ(base::charCount(w.lstTow.list(voda)), 51u);
    // Deleted goods are not listed; a batch of an unknown goods code is passed over.
    EXPECT_EQ(rowOf(w, 3), -1);
    EXPECT_EQ(w.labListCount.caption(), "3");
    // Name search wraps, an empty text steps to the next row, a miss beeps.
    u.select(w.lstTow, 2);
    retype(u, w.txtFind, "ВОДА");
    u.click(w.cmdFindTow);
    EXPECT_EQ(w.lstTow.listIndex(), voda);
    retype(u, w.txtFind, "");
    u.click(w.cmdFindTow);
    EXPECT_EQ(w.lstTow.listIndex(), voda + 1);
    const int beeps = s.journal().beeps;
    retype(u, w.txtFind, "нет такого");
    u.click(w.cmdFindTow);
    EXPECT_EQ(w.lstTow.listIndex(), voda + 1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    // Code search takes the leading number.
    u.click(w.Option3D2);
    retype(u, w.txtFind, "4abc");
    u.click(w.cmdFindTow);
    EXPECT_EQ(w.lstTow.itemData(w.lstTow.listIndex()), 4);
    // A letter typed in the list jumps to the first row beginning with it, either case.
    u.type(w.lstTow, "ч");
    EXPECT_EQ(w.lstTow.listIndex(), 2);
    // Goods without stock offer deletion to the administrator, goods in stock do not.
    u.select(w.lstTow, rowOf(w, 4));
    EXPECT_EQ(goods::kartTowSlots().labTowTag, "-1");
    u.select(w.lstTow, voda);
    EXPECT_EQ(goods::kartTowSlots().labTowTag, "0");
    // The warehouse toggle: stock of warehouse 1 alone.
    u.click(w.cmdSkl);
    EXPECT_EQ(w.cmdSkl.caption(), "На складе №1");
    EXPECT_EQ(w.lstTow.list(rowOf(w, 1)), base::padRight("Напитки Вода", 46) + "    5");
    // The category chosen: the name in 40, the sale price in 6, a blank, the stock in 5.
    u.select(w.cboKat, "Напитки           ");
    EXPECT_EQ(w.lstTow.list(rowOf(w, 1)), base::padRight("Вода", 40) + "  12.5" + " " + "    5");
    EXPECT_EQ(base::charCount(w.lstTow.list(rowOf(w, 1))), 52u);
    // Deleted goods shown on request, and never offering deletion.
    u.click(w.chkShowDel);
    ASSERT_GE(rowOf(w, 3), 0);
    u.select(w.lstTow, rowOf(w, 3));
    EXPECT_EQ(goods::kartTowSlots().labTowTag, "0");
    // The deleted goods cannot be opened.
    s.onMsgBox(textHas("помечено на удаление"), ui::MsgResult::Ok);
    u.type(w.lstTow, "\r");
    EXPECT_TRUE(w.panelGrid.enabled());
    // The frame's close box is refused while the note has a line, with a word why.
    enterLine(w, u, 1, "1", "1", "2");
    s.onMsgBox(textHas("В накладной есть строки, окно не закрыто"), ui::MsgResult::Ok);
    u.closeBox(w);
    EXPECT_TRUE(w.isLoaded());
    leave(w, u);
  });
}

TEST_F(WindowTest, CaptionOfAReceiptByOrder) {
  putGoods({tow(1, 1, "Вода")});
  core::g().TekPost = 2;
  par.lineZakPost = 15;
  par.lineNSkl = 2;
  open([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.caption(), "Прием от поставщика Второй на 2-й склад по заказу № 15");
    EXPECT_EQ(w.Nakl.Zakaz, 15);
    leave(w, u);
  });
  EXPECT_EQ(par.lineZakPost, 0);
}

TEST_F(WindowTest, ExtraFieldsOfALine) {
  putGoods({tow(1, 1, "Вода", 0, 0, 0)});
  open([&](PriemTow& w, User& u) {
    struct Row {
      const char* srok;
      double date;
    } rows[] = {{"31-02-2024", 0}, {"15-06-2006", base::dateSerial(2006, 6, 15)}};
    for (const Row& r : rows) {
      pick(w, u, 1);
      if (!w.SSFrame2.visible()) u.click(w.cmdVid);
      EXPECT_EQ(w.cmdVid.caption(), "><");
      retype(u, w.txtKol1P, "1");
      retype(u, w.txtZenPost, "1");
      retype(u, w.txtZenOtp, "2");
      retype(u, w.txtStel1, "4");
      retype(u, w.txtMest1, "99999");  // beyond a 16-bit field: left as it was
      retype(u, w.txtSrok1, r.srok);
      retype(u, w.txtNGruzTam2, "10130010/150306/0001234");
      u.click(w.cmdPrinjatTow1);
      const receipt::PriemStr& l = w.Nakl.line(w.Nakl.KolStr());
      EXPECT_EQ(l.SrokGodn, r.date) << r.srok;
      EXPECT_EQ(l.Stel, 4);
      EXPECT_EQ(l.Mest, 0);
      EXPECT_EQ(base::trim(l.TamDekl), "10130010/150306/0001234");
    }
    leave(w, u);
  });
}

// The label that reads `text` among the controls of `box`; null when none does.
const ui::Label* captionLabel(const ui::Container& box, const std::string& text) {
  for (const ui::Control* c : box.descendants())
    if (c->kind() == ui::Kind::Label && static_cast<const ui::Label*>(c)->caption() == text)
      return static_cast<const ui::Label*>(c);
  return nullptr;
}

TEST_F(WindowTest, LinePanelShowsACaptionOverEachField) {
  putGoods({tow(1, 1, "Вода", 0, 0, 0)});
  open([&](PriemTow& w, User& u) {
    pick(w, u, 1);
    u.click(w.cmdVid);
    ASSERT_TRUE(w.SSFrame2.visible());
    // Each field with the caption the user reads over it.
    struct Row {
      const char* caption;
      const ui::Control& field;
    } rows[] = {
        {"Единица измерения", w.labEdS1},
        {"Кол-во в упаковке", w.labUp1},
        {"Кол-во упаковок", w.txtKolUp1},
        {"Кол-во всего", w.txtKol1P},
        {" Цена прихода", w.txtZenPost},
        {"Цена с НДС", w.txtZenPrix},
        {"Нац. %", w.txtProcRasc},
        {"Цена отпуска", w.txtZenOtp},
        {"Сумма по цене прихода", w.labSum01},
        {" Торговая  наценка %", w.labProcNacen},
        {"Сумма по цене отпуска", w.labSumSkl1},
        {"Стеллаж", w.txtStel1},
        {"Полка", w.txtPol1},
        {"Место", w.txtMest1},
        {"Дата оконч. срока хранения (годности)", w.txtSrok1},
        {"№ груз. тамож. декларации", w.txtNGruzTam2},
    };
    for (const Row& r : rows) {
      const ui::Label* l = captionLabel(*r.field.parent(), r.caption);
      ASSERT_NE(l, nullptr) << "no caption \"" << r.caption << "\"";
      EXPECT_TRUE(l->inSight()) << r.caption;
      // Right over its field: starting at its left edge, ending above its top.
      EXPECT_EQ(l->left(), r.field.left()) << r.caption;
      EXPECT_LE(l->top() + l->height(), r.field.top()) << r.caption;
      EXPECT_GE(l->top() + l->height(), r.field.top() - 120) << r.caption;
    }
    // The group and category head the panel, clear of every control in it.
    EXPECT_EQ(w.panZen0Tow1.caption(), "Продукты: Напитки");
    for (const ui::Control* c : w.panZen0Tow1.children()) {
      if (c->effectiveVisible() && c != &w.SSFrame2) {
        EXPECT_GE(c->top(), 300) << c->fullName() << " covers the heading";
      }
    }
    u.click(w.cmdOtkazTowar1);
    leave(w, u);
  });
}

TEST_F(WindowTest, ThirtyThousandGoodsHaveNoAllGroupsEntry) {
  std::vector<rec::Towar> many;
  for (std::int32_t k = 1; k <= 30000; ++k) many.push_back(tow(k, 2, "Т" + std::to_string(k)));
  putGoods(many);
  open([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.cboGrup.findLine(PriemTow::kVseGrup), -1);
    leave(w, u);
  });
  putGoods({tow(1, 1, "Вода")});
  open([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.cboGrup.list(0), PriemTow::kVseGrup);
    leave(w, u);
  });
}

TEST_F(WindowTest, ACountryOrStockFileThatCannotBeReadIsTold) {
  putGoods({tow(1, 1, "Вода", 0, 1)});
  for (const char* name : {"Stran.dat", "Sklad4.dat"}) {
    SCOPED_TRACE(name);
    const std::string path = joined(baza(), name);
    fixtures::Db::remove(path);
    fixtures::Db::makeDir(path);  // a folder in place of the file: there, and unreadable
    s.onMsgBox(textHas("Не удается прочитать файл " + path + ": ") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      EXPECT_EQ(w.KolTow(), 1);
      if (std::string(name) == "Stran.dat") EXPECT_EQ(w.cboStran.listCount(), 1);  // the empty entry only
      else EXPECT_EQ(w.OstTow[1], money(0));
      leave(w, u);
    });
    fixtures::Db::remove(path);
  }
}

// The groups, the categories, the goods and the units: a file that is there and cannot
// be read is told, and the window opens with what it has.
TEST_F(WindowTest, ACatalogueFileThatCannotBeReadIsTold) {
  putGoods({tow(1, 1, "Вода", 0, 1)});
  for (const char* name : {"Grup.24", "Kateg.24", "Towar6.24"}) {
    SCOPED_TRACE(name);
    const std::string path = joined(baza(), name);
    const std::string bytes = readBytes(path);
    fixtures::Db::remove(path);
    fixtures::Db::makeDir(path);  // a folder in place of the file: there, and unreadable
    s.clearJournal();
    s.onMsgBox(textHas("Не удается прочитать файл " + path + ": ") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      if (std::string(name) == "Towar6.24") {
        EXPECT_EQ(w.KolTow(), 0);
      }
      leave(w, u);
    });
    s.forgetScripts();
    std::size_t told = 0;
    for (const auto& m : s.journal().messages) told += m.text.find("Не удается прочитать файл " + path) == 0;
    EXPECT_GE(told, 1u);
    fixtures::Db::remove(path);
    writeBytes(path, bytes);
  }
}

TEST_F(WindowTest, DamagedFilesNeverStopTheWindow) {
  // A torn goods file, a category code beyond the table, an empty unit file and a
  // stock file with a torn tail.
  std::string goodsBytes;
  {
    putGoods({tow(1, 77, "Вода", 0, 1), tow(2, 1, "Сок", 0, 1)});
    goodsBytes = readBytes(joined(baza(), "Towar6.24"));
    writeBytes(joined(baza(), "Towar6.24"), goodsBytes + "xyz");
  }
  writeBytes(joined(baza(), "EdIzm.dat"), "");
  put(baza(), "Sklad4.dat", std::vector<rec::Partija>{batch(1, 2, 3), batch(2, -5, 1), batch(3, 40000, 1)});
  writeBytes(joined(baza(), "Sklad4.dat"), readBytes(joined(baza(), "Sklad4.dat")) + "torn");
  open([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.KolTow(), 2);
    EXPECT_EQ(w.OstTow[2], money(3));
    ASSERT_GE(rowOf(w, 1), 0);
    pick(w, u, 1);
    EXPECT_EQ(w.labEdS1.caption(), "шт");
    leave(w, u);
  });
  // The empty unit file read as unit 1 "шт" and was left as it was.
  EXPECT_EQ(readBytes(joined(baza(), "EdIzm.dat")), "");
}

// A batch whose figures cannot be reckoned with gives its goods no stock and no price:
// it is named once in an opening, the goods' stock is that of the other batches.
TEST_F(WindowTest, ADamagedBatchIsLeftOutOfTheStockAndNamedOnce) {
  const rec::Cy top = rec::Cy::fromTicks(INT64_MAX - 7);
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::Partija>&)> damage;
    std::string named;  // "" : none
    core::Damage how = core::Damage::Range;
    double stock;       // goods 1's stock on every warehouse
  } cases[] = {
      {"a negative remainder", [](auto& b) { b[0].Ostatok = money(-4); }, "партия 1", core::Damage::Negative, 2},
      {"a sale price whose sum leaves the range", [&](auto& b) { b[0].ZenOtp = top; }, "партия 1",
       core::Damage::Range, 2},
      {"sound", [](auto&) {}, "", core::Damage::Range, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    putCatalogue();
    putGoods({tow(1, 1, "Вода")});
    std::vector<rec::Partija> b{batch(1, 1, 3), batch(2, 1, 2)};
    b[0].ZenOtp = money(99);
    c.damage(b);
    put(baza(), "Sklad4.dat", b);
    s.clearJournal();
    if (!c.named.empty())
      s.onMsgBox(textIs(core::damagedText(core::skladFile(), c.named, core::kLeftOutOfStock.one, c.how)) &&
                     ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      EXPECT_EQ(w.OstTow[1], money(c.stock));
      // The sale price the catalogue lacks comes from a sound batch only.
      if (c.stock < 100) {
        EXPECT_EQ(w.Sp.TowMas[0].ZenOtp, money(c.named.empty() ? 99 : 12));
      }
      // The stock of one warehouse and of all again: nothing named twice.
      u.click(w.cmdSkl);
      u.click(w.cmdSkl);
      EXPECT_EQ(w.OstTow[1], money(c.stock));
      leave(w, u);
    });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), c.named.empty() ? 0u : 1u);
  }
}

// Each goods item's stock is the sum of its own batches wherever they lie in the stock
// file, on every warehouse and on the note's warehouse alone.
TEST_F(WindowTest, EachGoodsStockSumsItsOwnBatchesWhereverTheyLie) {
  putGoods({tow(1, 1, "Вода"), tow(2, 1, "Сок"), tow(3, 1, "Чай")});
  std::vector<rec::Partija> b{batch(1, 1, 5),   batch(2, 2, 7), batch(3, 1, 4),
                              batch(4, 3, 1),   batch(5, 2, 2), batch(6, 1, 0.5)};
  b[1].Skl = b[2].Skl = 2;
  put(baza(), "Sklad4.dat", b);
  open([&](PriemTow& w, User& u) {
    ASSERT_EQ(w.OstTow.size(), 4u);
    EXPECT_EQ(w.OstTow[1], money(9.5));
    EXPECT_EQ(w.OstTow[2], money(9));
    EXPECT_EQ(w.OstTow[3], money(1));
    u.click(w.cmdSkl);
    EXPECT_EQ(w.cmdSkl.caption(), "На складе №1");
    EXPECT_EQ(w.OstTow[1], money(5.5));
    EXPECT_EQ(w.OstTow[2], money(2));
    EXPECT_EQ(w.OstTow[3], money(1));
    leave(w, u);
  });
}

// Sound batches whose remainders sum beyond the money range name none of them: the goods'
// stock is not shown (its column holds the total words, cut and marked), and the price
// the catalogue lacks comes from them as from any batch. A damaged batch beside them is
// still named and left out.
TEST_F(WindowTest, SoundBatchesWhoseStockLeavesTheRangeNameNoBatch) {
  const std::string stockColumn = base::figureColumn(core::kTotalBeyondRange, 5);
  for (const bool damagedBeside : {false, true}) {
    SCOPED_TRACE(damagedBeside ? "and a damaged batch" : "two sound batches");
    reset();
    putCatalogue();
    putGoods({tow(1, 1, "Вода"), tow(2, 1, "Сок")});
    std::vector<rec::Partija> b{batch(1, 1, 0), batch(2, 1, 0), batch(3, 2, 4)};
    for (std::size_t i = 0; i < 2; ++i) {
      b[i].Ostatok = b[i].KolPrix = money(500000000000000);
      b[i].ZenPrix = b[i].ZenOtp = money(1);
    }
    if (damagedBeside) {
      b.push_back(batch(4, 1, 3));
      b.back().Ostatok = money(-4);
    }
    put(baza(), "Sklad4.dat", b);
    s.clearJournal();
    if (damagedBeside)
      s.onMsgBox(textIs(core::damagedText(core::skladFile(), "партия 4", core::kLeftOutOfStock.one,
                                          core::Damage::Negative)),
                 ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      EXPECT_EQ(w.OstTow[2], money(4));
      EXPECT_EQ(w.Sp.TowMas[0].ZenOtp, money(1));
      const std::string voda = base::padRight("Вода", 40) + "    1." + " " + stockColumn;
      u.select(w.cboKat, "Напитки           ");
      EXPECT_EQ(w.lstTow.list(rowOf(w, 1)), voda);
      EXPECT_EQ(w.lstTow.list(rowOf(w, 2)), base::padRight("Сок", 40) + "   12." + " " + "    4");
      // The goods chosen: its stock's words read whole over the list; another's, none.
      u.select(w.lstTow, rowOf(w, 1));
      EXPECT_EQ(w.lstTow.toolTipText(), core::kTotalBeyondRange);
      u.select(w.lstTow, rowOf(w, 2));
      EXPECT_EQ(w.lstTow.toolTipText(), "");
      // The stock of one warehouse and of all again: nothing named, still not shown.
      u.click(w.cmdSkl);
      u.click(w.cmdSkl);
      u.select(w.cboKat, "Напитки           ");
      EXPECT_EQ(w.lstTow.list(rowOf(w, 1)), voda);
      leave(w, u);
    });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), damagedBeside ? 1u : 0u);
  }
}

// A goods item whose figures cannot be reckoned with is named once in an opening and
// listed without a price; its line starts without a price of it, nor of its batches.
TEST_F(WindowTest, ADamagedGoodsItemIsListedWithoutAPriceAndNamedOnce) {
  struct Case {
    const char* name;
    std::function<void(rec::Towar&)> damage;
    core::Damage how;
  } cases[] = {
      {"a negative sale price", [](rec::Towar& t) { t.ZenOtp = money(-5); }, core::Damage::Negative},
      {"a negative pack quantity", [](rec::Towar& t) { t.KolUpak = money(-1); }, core::Damage::Negative},
      {"sound", [](rec::Towar&) {}, core::Damage::Range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool sound = std::string(c.name) == "sound";
    reset();
    putCatalogue();
    rec::Towar voda = tow(1, 1, "Вода", 9, 11);
    c.damage(voda);
    putGoods({voda, tow(2, 1, "Сок", 6, 7)});
    put(baza(), "Sklad4.dat", std::vector<rec::Partija>{batch(1, 1, 3)});
    s.clearJournal();
    if (!sound)
      s.onMsgBox(textIs(core::damagedText(goods::towarFile().path(), "товар № 1 «Вода»",
                                          "Она показана в списке без цены.", c.how)) &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      u.select(w.cboKat, "Напитки           ");
      EXPECT_EQ(w.lstTow.list(rowOf(w, 1)),
                base::padRight("Вода", 40) + (sound ? "   11." : std::string(6, ' ')) + " " + "    3");
      EXPECT_EQ(w.lstTow.list(rowOf(w, 2)), base::padRight("Сок", 40) + "    7." + " " + "    0");
      pick(w, u, 1);
      EXPECT_EQ(w.txtZenOtp.text(), sound ? "11.00" : "0.00");
      u.click(w.cmdOtkazTowar1);
      leave(w, u);
    });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), sound ? 0u : 1u);
  }
}

// What the window meets as it opens (a damaged goods card, a damaged batch, a file that
// cannot be read) is told once the window is shown, so that the warning stands over the
// list it speaks of rather than over the window the receipt was opened from; each is
// told once, in the order met, and the window then opens as before.
TEST_F(WindowTest, TheWarningsOfTheOpeningAreToldOverTheShownWindow) {
  struct Case {
    const char* what;
    std::function<void()> put;
    std::vector<std::string> told;  // the start of each warning, in order
  };
  const std::string unreadable = "Не удается прочитать файл " + joined(baza(), "Stran.dat") + ": ";
  const std::vector<Case> cases = {
      {"a damaged goods card",
       [&] {
         rec::Towar t = tow(1, 1, "Вода", 9, 11);
         t.KolUpak = money(-1);
         putGoods({t, tow(2, 1, "Сок")});
       },
       {"Не удается вычислить числа записи файла " + goods::towarFile().path() + ": товар № 1 «Вода»"}},
      {"a damaged batch and a file that cannot be read",
       [&] {
         putGoods({tow(1, 1, "Вода")});
         rec::Partija b = batch(1, 1, 3);
         b.Ostatok = money(-4);
         put(baza(), "Sklad4.dat", std::vector<rec::Partija>{b});
         fixtures::Db::remove(joined(baza(), "Stran.dat"));
         fixtures::Db::makeDir(joined(baza(), "Stran.dat"));
       },
       {unreadable, "Не удается вычислить числа записи файла " + core::skladFile() + ": партия 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    putCatalogue();
    c.put();
    s.clearJournal();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < c.told.size(); ++i)
      s.onMsgBox(textHas(c.told[i]), [&](const ui::MsgBoxRequest& r) {
        EXPECT_TRUE(ui::isLoaded<PriemTow>() && ui::form<PriemTow>().isShown()) << r.text;
        seen.push_back(r.text);
        return ui::MsgResult::Ok;
      });
    open([&](PriemTow& w, User& u) {
      EXPECT_EQ(seen.size(), c.told.size());
      leave(w, u);
    });
    s.forgetScripts();
    EXPECT_EQ(messages(), c.told.size());
    fixtures::Db::remove(joined(baza(), "Stran.dat"));
  }
}

// A composite item is offered its ingredients' sale prices by their quantities; a
// composition row or an ingredient that cannot be reckoned with is named and no price
// is offered, nor is a price its sound rows would take out of the money range.
TEST_F(WindowTest, ACompositeItemOfADamagedRowOrIngredientIsOfferedNoPrice) {
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::Sostaw>&, std::vector<rec::Towar>&)> damage;
    std::string told;  // "" : the price is offered
  } cases[] = {
      {"a row of a negative quantity", [](auto& r, auto&) { r[1].Kol = -3; },
       core::damagedText(core::sostawFile(), "запись № 2", "Цена поставщика составного товара не предложена.",
                         core::Damage::Negative)},
      {"an ingredient of a negative price", [](auto&, auto& g) { g[4].ZenPrix = money(-1); },
       core::damagedText(goods::towarFile().path(), "товар № 5 «Сахар»",
                         "Цена поставщика составного товара не предложена.", core::Damage::Negative)},
      // Sound rows whose parts sum beyond the money range name no row: the price is not
      // offered, told in the total words.
      {"sound rows whose parts sum beyond the range",
       [](auto& r, auto&) {
         r[0].Kol = 3e13;  // 600 000 000 000 000.00
         r[1].Kol = 3e14;  // 375 000 000 000 000.00
       },
       core::totalsBeyondText("Цена поставщика составного товара не предложена.")},
      {"a sound row whose part alone leaves the range", [](auto& r, auto&) { r[1].Kol = 1e15; },
       core::totalsBeyondText("Цена поставщика составного товара не предложена.")},
      {"sound", [](auto&, auto&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    putCatalogue();
    std::vector<rec::Towar> g{tow(1, 1, "Вода"), tow(2, 1, "Сок"), tow(3, 1, "Чай"), tow(4, 1, "Набор"),
                              tow(5, 1, "Сахар", 0, 20), tow(6, 1, "Соль", 0, 1.25)};
    g[3].Sost = true;
    std::vector<rec::Sostaw> sost(2);
    sost[0].Nom = 1, sost[0].Tow = 4, sost[0].Ingr = 5, sost[0].Kol = 0.5;
    sost[1].Nom = 2, sost[1].Tow = 4, sost[1].Ingr = 6, sost[1].Kol = 3;
    c.damage(sost, g);
    putGoods(g);
    put(baza(), "Sostaw4.dat", sost);
    s.clearJournal();
    // The damaged ingredient is named once as the window opens.
    if (c.told.find("Сахар") != std::string::npos)
      s.onMsgBox(textHas("Она показана в списке без цены."), ui::MsgResult::Ok);
    open([&](PriemTow& w, User& u) {
      if (!c.told.empty())
        s.onMsgBox(textIs(c.told) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      pick(w, u, 4);
      EXPECT_EQ(w.txtZenPost.text(), c.told.empty() ? "13.75" : "");
      u.click(w.cmdOtkazTowar1);
      leave(w, u);
    });
    s.forgetScripts();
  }
}

}  // namespace
}  // namespace receipt_test
