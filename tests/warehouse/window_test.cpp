#include "core/oper_windows.h"
#include "core/as_read.h"
#include "tests/warehouse/fixture.h"
#include "warehouse/register.h"

namespace warehouse_test {
namespace {

TEST_F(WarehouseTest, ListOfTheWarehouseAndItsFilters) {
  open(22, [&](Pereocen& f) {
    // Other warehouse, remainder 0: not listed; 0.0004, deleted goods, goods of a deleted
    // category and goods beyond the file: listed.
    EXPECT_EQ(listed(f), (std::set<int>{1, 2, 6, 7, 8, 9, 10}));
    const std::string l2 = f.lstTow.list(lineOf(f, 2));
    EXPECT_EQ(base::charCount(l2), 68u);
    EXPECT_EQ(l2, base::fitWidth("Крупы Гречка", 46) + base::padLeft("12,00", 12) + base::padLeft("5,", 10));
    EXPECT_EQ(f.lstTow.list(lineOf(f, 9)), std::string(46, ' ') + base::padLeft("10,00", 12) + base::padLeft("1,", 10));
    EXPECT_EQ(base::right(f.lstTow.list(lineOf(f, 6)), 10), base::padLeft("0,", 10));

    // The deleted category is never offered.
    std::vector<std::string> kats;
    for (int i = 0; i < f.cboKat.listCount(); ++i) kats.push_back(f.cboKat.list(i));
    EXPECT_EQ(kats, (std::vector<std::string>{"    Все категории", base::fitWidth("Крупы", 18),
                                              base::fitWidth("Молоко", 18)}));
    u.select(f.cboGrup, base::fitWidth("Бакалея", 22));
    EXPECT_EQ(listed(f), (std::set<int>{2, 6}));
    u.select(f.cboGrup, base::fitWidth("Молочные", 22));
    EXPECT_EQ(f.cboKat.listCount(), 2);  // "Молоко" and the heading, not "*Старое"
    EXPECT_EQ(listed(f), (std::set<int>{1, 7, 8, 10}));
    u.select(f.cboKat, base::fitWidth("Молоко", 18));
    EXPECT_EQ(listed(f), (std::set<int>{1, 7, 10}));
    // The panel of the chosen batch.
    pick(f, 1);
    EXPECT_EQ(f.panInf.caption(), "Молочные Код товара 1");
    EXPECT_EQ(f.Label2[5].caption(), "Поставщик-1");
    EXPECT_EQ(f.Label2[7].caption(), "10");
    EXPECT_EQ(f.Label2[11].caption(), "4,00");
    EXPECT_EQ(f.Label2[9].caption(), "10,00");
    leave(f);
  });
  open(22, [&](Pereocen& f) {
    EXPECT_EQ(listed(f), (std::set<int>{2}));
    leave(f);
  }, 2, /*post*/ 2);
}

TEST(WarehouseRegistry, TheHubCanStartTheThreeOperations) {
  core::ScopedOperWindows scoped;
  for (int code : {20, 21, 22}) EXPECT_FALSE(core::operationAvailable(code));
  warehouse::registerOperWindows();
  for (int code : {20, 21, 22}) {
    EXPECT_TRUE(core::operationAvailable(code));
    EXPECT_EQ(core::operWindowsFor(code), std::vector<std::string_view>{"Pereocen"});
  }
  EXPECT_NE(core::findOperWindow("Pereocen"), nullptr);
}

TEST_F(WarehouseTest, CaptionsAndGridsOfTheThreeOperations) {
  struct Case {
    std::int16_t oper;
    std::string caption;
    int cols;
  } cases[] = {
      {20, "Перемещение товаров с 1 (Основной) на 2 склад (Второй)", 3},
      {21, "Переоценка товаров на складе № 1 (Основной)", 5},
      {22, "Списание товаров со склада № 1 (Основной)", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oper);
    open(c.oper, [&](Pereocen& f) {
      EXPECT_EQ(f.caption(), c.caption);
      EXPECT_EQ(f.Grid.cols(), c.cols);
      EXPECT_EQ(f.Grid.rows(), 2);
      EXPECT_TRUE(f.Grid.colHidden(0));
      EXPECT_FALSE(f.cmdEnd.enabled());
      EXPECT_EQ(f.mnuSpis.visible(), true);
      leave(f);
    });
  }
}

TEST_F(WarehouseTest, TransferTargetsThatCannotBeStoredCloseTheWindowAtLoad) {
  core::g().KolSklad = 200;
  core::g().Sklady.resize(201);
  struct Case {
    std::int16_t from, to;
  } cases[] = {{1, 0}, {1, 1}, {1, 201}, {1, -3}, {10, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    h.onMsgBox(ui::test::titleIs("Операции на складах"), ui::MsgResult::Ok);
    warehouse::showPereocen({20, c.from, c.to, 0});
    EXPECT_FALSE(ui::isLoaded<Pereocen>());
    EXPECT_EQ(fixtures::Db::exists(db.appPath("Wrem.dat")), false);
  }
  // "с 10 на 99" fits in 10 characters and opens.
  open(20, [&](Pereocen& f) { leave(f); }, 99, 0, 10);
}

TEST_F(WarehouseTest, ATableThatCannotBeReadIsToldAndTheWindowDoesNotOpen) {
  // A folder in place of the file: there, and no account can read it.
  for (const char* name : {"Sklad4.dat", "Towar6.24", "Kateg.24", "Grup.24", "Post2.24"}) {
    SCOPED_TRACE(name);
    fresh();
    fixtures::Db::remove(db.path(name));
    fixtures::Db::makeDir(db.path(name));
    h.onMsgBox(textHas("Не удается прочитать файл " + db.path(name) + ": ") &&
                   ui::test::titleIs("Операции на складах"),
               ui::MsgResult::Ok);
    warehouse::showPereocen({22, 1, 2, 0});
    EXPECT_FALSE(ui::isLoaded<Pereocen>());
    EXPECT_FALSE(wremExists());
  }
  // A missing stock file is an empty warehouse: the window opens with no batches.
  fresh();
  fixtures::Db::remove(db.path("Sklad4.dat"));
  open(22, [&](Pereocen& f) {
    EXPECT_EQ(f.lstTow.listCount(), 0);
    leave(f);
  });
}

TEST_F(WarehouseTest, ARateOfZeroRefusesTheRevaluationEntry) {
  core::g().TekKurs.Kurs = Cy{};
  open(21, [&](Pereocen& f) {
    h.onMsgBox(textHas("Курс условной единицы"), ui::MsgResult::Ok);
    enter(f, 1);
    EXPECT_EQ(f.KolStr(), 0);
    leave(f);
  });
  EXPECT_EQ(stock(1).Rezerv, Cy{});
}

TEST_F(WarehouseTest, Searches) {
  open(22, [&](Pereocen& f) {
    // List order: "Крупы Гречка"(2), "Крупы Рис"(6), "Молоко Молоко…"(1), "Молоко Молоко…"(10), ...
    pick(f, 10);
    // Name search for a text found only above the selection: found after wrapping.
    u.click(f.optFindNaz);
    u.click(f.txtFind);
    u.type(f.txtFind, "гречка");
    u.click(f.cmdFind);
    EXPECT_EQ(f.lstTow.itemData(f.lstTow.listIndex()), 2);
    EXPECT_EQ(f.TekPart, 2);
    // Empty text: the next line.
    u.click(f.txtFind);
    u.key(f.txtFind, ui::Key::Delete);
    const int before = f.lstTow.listIndex();
    u.click(f.cmdFind);
    EXPECT_EQ(f.lstTow.listIndex(), before + 1);
    // Batch code not listed: a beep; listed: found from the top.
    u.click(f.optFindPart);
    u.type(f.txtFind, "3");
    int b0 = beeps();
    u.click(f.cmdFind);
    EXPECT_EQ(beeps(), b0 + 1);
    u.key(f.txtFind, ui::Key::Back);
    u.type(f.txtFind, "10");
    u.key(f.txtFind, ui::Key::Enter);
    EXPECT_EQ(f.TekPart, 10);
    // Goods code, wrapping from the line after the selection.
    u.click(f.optFindKodTow);
    u.key(f.txtFind, ui::Key::Back);
    u.key(f.txtFind, ui::Key::Back);
    u.type(f.txtFind, "1");
    u.click(f.cmdFind);
    EXPECT_EQ(f.TekPart, 1);
    // F2..F5 are seen before the controls.
    u.key(f.lstTow, ui::Key::F3);
    EXPECT_TRUE(f.optFindPart.value());
    EXPECT_TRUE(f.txtFind.hasFocus());
    u.key(f.txtFind, ui::Key::F2);
    EXPECT_TRUE(f.optFindNaz.value());
    u.key(f.txtFind, ui::Key::F4);
    EXPECT_TRUE(f.optFindKodTow.value());
    u.key(f.txtFind, ui::Key::End);
    while (!f.txtFind.text().empty()) u.key(f.txtFind, ui::Key::Back);
    u.type(f.txtFind, "2");
    u.key(f.txtFind, ui::Key::F5);
    EXPECT_EQ(f.TekPart, 2);
    EXPECT_TRUE(f.lstTow.hasFocus());
    leave(f);
  });
}

TEST_F(WarehouseTest, IncrementalSearchIsAQuietCaseSensitivePattern) {
  struct Case {
    const char* typed;
    int want;  // batch selected, 0 = the selection stays
  } cases[] = {
      // Lines: 9 (no name), 8 "*Старое Кефир", 2 "Крупы Гречка", 6 "Крупы Рис",
      // 7 "Молоко *Сливки", 1 and 10 (in this order) "Молоко Молоко пастеризованное".
      {"Молоко", 7}, {"молоко", 0}, {"пастер", 1}, {"Рис", 6}, {"*к?", 2}, {"#", 0} /* no digit in the names */, {"[", 0}, {"Гре[ч]", 2},
      {"[!К]упы Гр", 2}, {"Кефир[", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open(22, [&](Pereocen& f) {
      pick(f, 10);
      const int b0 = beeps();
      u.click(f.txtFind);
      // Typed where the keyboard has the characters, pasted where it has not ("#", "*", "[").
      if (std::string(c.typed).find_first_of("#*[!?") == std::string::npos)
        u.type(f.txtFind, c.typed);
      else
        f.txtFind.setText(c.typed);
      EXPECT_EQ(f.TekPart, c.want ? c.want : 10);
      EXPECT_EQ(beeps(), b0);
      leave(f);
    });
  }
}

TEST_F(WarehouseTest, SameGoodsAtDifferentPrices) {
  struct Case {
    std::vector<double> prices;  // batches of goods 1, plus goods 2 with one batch
    std::set<int> left;
  } cases[] = {
      {{10, 12}, {1, 2}},
      {{10, 10}, {}},
      {{10, 12, 15}, {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<rec::Partija> b;
    for (std::size_t i = 0; i < c.prices.size(); ++i)
      b.push_back(batch(static_cast<std::int16_t>(i + 1), 1, 5, c.prices[i]));
    b.push_back(batch(static_cast<std::int16_t>(b.size() + 1), 2, 5));
    putStock(b);
    open(22, [&](Pereocen& f) {
      u.menu(f.mnuSpis);
      EXPECT_EQ(listed(f), c.left);
      leave(f);
    });
  }
}

TEST_F(WarehouseTest, LineEntry) {
  struct Case {
    std::int16_t oper;
    double ostatok, rezerv;
    std::string price;   // revaluation only
    std::string typed;
    std::string box;     // expected box ("" none) and its answer
    ui::MsgResult answer;
    double reserved;     // 0: nothing
    bool beep;
  } cases[] = {
      {20, 10, 0, "", "0,001", "", ui::MsgResult::Ok, 0, true},
      {21, 10, 0, "11", "0,001", "", ui::MsgResult::Ok, 0.001, false},
      {22, 10, 0, "", "0,001", "", ui::MsgResult::Ok, 0.001, false},
      {20, 10, 5, "", "8", "Переместить?", ui::MsgResult::Ok, 5, false},
      {20, 10, 5, "", "8", "Переместить?", ui::MsgResult::Cancel, 0, false},
      {22, 10, 5, "", "8", "Списать?", ui::MsgResult::Ok, 5, false},
      {20, 10, 9.9995, "", "1", "", ui::MsgResult::Ok, 0, true},
      {21, 10, 5, "11", "8", "Переоценить остаток?", ui::MsgResult::Yes, 5, false},
      {21, 10, 5, "11", "8", "Переоценить остаток?", ui::MsgResult::No, 0, false},
      // A remainder below the least quantity is still a remainder: the question offers it.
      {21, 10, 9.9995, "11", "0,001", "Переоценить остаток?", ui::MsgResult::Yes, 0.0005, false},
      {21, 10, 0, "10", "", "", ui::MsgResult::Ok, 0, true},   // the current price: beep
      {21, 10, 0, "0", "", "", ui::MsgResult::Ok, 0, false},   // 0: nothing at all
      {22, 10, 0, "", "0", "", ui::MsgResult::Ok, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oper) + " free " + std::to_string(c.ostatok - c.rezerv) + " typed " + c.typed);
    rec::Partija b = batch(1, 1, c.ostatok);
    b.Rezerv = money(c.rezerv);
    putStock({b});
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    fixtures::Db::remove(db.appPath("WremBaza.set"));
    open(c.oper, [&](Pereocen& f) {
      if (c.oper == 21) wwod(c.price);
      if (!c.typed.empty()) wwod(c.typed);
      if (!c.box.empty()) h.onMsgBox(textHas(c.box), c.answer);
      const int b0 = beeps();
      enter(f, 1);
      EXPECT_EQ(beeps() - b0, c.beep ? 1 : 0);
      EXPECT_EQ(f.KolStr(), c.reserved > 0 ? 1 : 0);
      EXPECT_EQ(stock(1).Rezerv, money(c.rezerv + c.reserved));
      EXPECT_EQ(wrem().size(), c.reserved > 0 ? 1u : 0u);
      if (c.reserved > 0) {
        EXPECT_EQ(wrem()[0].Kol, money(c.reserved));
        EXPECT_EQ(f.Str[0].kol(), money(c.reserved));
        EXPECT_TRUE(f.cmdEnd.enabled());
      }
      leave(f);
    });
    EXPECT_EQ(stock(1).Rezerv, money(c.rezerv));  // the cancel gave it back
    EXPECT_FALSE(wremExists());
  }
}

// The revaluation's price and quantity boxes hold the widest figure of the money range:
// twelve digits and two decimals typed key by key are taken whole, never cut to the
// digits a narrower box kept.
TEST_F(WarehouseTest, TheRevaluationBoxesTakeEveryDigitTyped) {
  const rec::Cy typed = rec::Cy::fromTicks(6000000000000600);  // 600 000 000 000.06
  struct Case {
    const char* what;
    std::string price, qty;
    rec::Cy zenNow, kol;
  } cases[] = {
      {"price", "600000000000,06", "1", typed, money(1)},
      {"quantity", "11", "600000000000,06", money(11), typed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putStock({batch(1, 1, 700000000000)});
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    open(21, [&](Pereocen& f) {
      wwod(c.price);
      wwod(c.qty);
      enter(f, 1);
      ASSERT_EQ(f.KolStr(), 1);
      EXPECT_EQ(f.Str[0].akt.ZenNow, c.zenNow);
      EXPECT_EQ(f.Str[0].akt.Kol, c.kol);
      EXPECT_EQ(stock(1).Rezerv, c.kol);
      leave(f);
    });
  }
}

TEST_F(WarehouseTest, ARevaluationEnteredTwiceKeepsOneLineAtTheLatestPrice) {
  open(21, [&](Pereocen& f) {
    std::string deflt;
    wwod("12", &deflt);
    wwod("2");
    enter(f, 1);
    EXPECT_EQ(deflt, "10,00");  // 5.00 in conventional units at 2.00
    wwod("13");
    wwod("3");
    enter(f, 1);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Str[0].akt.Kol, money(5));
    EXPECT_EQ(f.Str[0].akt.ZenNow, money(13));
    EXPECT_EQ(f.Str[0].akt.ZenNowWal, money(6.5));
    EXPECT_EQ(f.SumOper, money(15));
    EXPECT_EQ(f.labSumOper.caption(), "15,00");
    EXPECT_EQ(f.Grid.cell(1, 4), "5");
    EXPECT_EQ(f.Grid.cell(1, 3), "13,00");
    EXPECT_EQ(wrem().size(), 2u);
    EXPECT_EQ(stock(1).Rezerv, money(5));
    leave(f);
  });
}

TEST_F(WarehouseTest, ABatchTakenOrRefilledMeanwhileIsRefused) {
  struct Case {
    const char* what;
    std::function<void(rec::Partija&)> change;
    std::string box;
    ui::MsgResult answer;
    double reserved;
    const char* title = "";  // the remainder question's
  } cases[] = {
      {"all reserved elsewhere", [](rec::Partija& p) { p.Rezerv = p.Ostatok; },
       "Вас опередили и товара в этой партии не осталось!", ui::MsgResult::Ok, 0},
      {"3 reserved elsewhere", [](rec::Partija& p) { p.Rezerv = money(3); }, "Переоценить остаток?",
       ui::MsgResult::Yes, 7, "Осталось только 7"},
      {"all but 0.0005 reserved elsewhere", [](rec::Partija& p) { p.Rezerv = money(9.9995); },
       "Переоценить остаток?", ui::MsgResult::Yes, 0.0005, "Осталось только 0,0005"},
      // The batch is no longer the one listed: the one wording of a change made meanwhile.
      {"refilled with other goods", [](rec::Partija& p) { p.Tow = 2; }, core::changedMeanwhileText("партия 1"),
       ui::MsgResult::Ok, 0},
      {"moved to another warehouse", [](rec::Partija& p) { p.Skl = 3; }, core::changedMeanwhileText("партия 1"),
       ui::MsgResult::Ok, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putStock({batch(1, 1, 10)});
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    open(21, [&](Pereocen& f) {
      wwod("11");
      // The change lands while the user types the quantity, after the first look.
      h.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
        rec::Partija p = stock(1);
        c.change(p);
        db.put("Sklad4.dat", std::vector<rec::Partija>{p});
        uu.key(w.Text1, ui::Key::Delete);
        uu.type(w.Text1, "8");
        uu.click(w.Command1);
      });
      if (c.box == "Переоценить остаток?")
        h.onMsgBox(ui::test::titleIs(c.title) && textIs(c.box), c.answer);
      else
        h.onMsgBox(textIs(c.box), c.answer);
      enter(f, 1);
      EXPECT_EQ(f.KolStr(), c.reserved > 0 ? 1 : 0);
      EXPECT_EQ(wrem().size(), c.reserved > 0 ? 1u : 0u);
      const rec::Partija p = stock(1);
      EXPECT_LE(p.Rezerv, p.Ostatok);
      if (c.reserved > 0) {
        EXPECT_EQ(p.Rezerv, money(10));
        EXPECT_EQ(f.Str[0].reserved, money(c.reserved));
      }
      if (p.Skl != 1) {
        EXPECT_EQ(lineOf(f, 1), -1);  // no longer a batch of this warehouse
      } else if (p.Tow == 2) {
        ASSERT_GE(lineOf(f, 1), 0);
        EXPECT_NE(f.lstTow.list(lineOf(f, 1)).find("Гречка"), std::string::npos);  // the row refreshed
      }
      leave(f);
    });
  }
}

TEST_F(WarehouseTest, DeleteReleasesOnlyTheLinesReservation) {
  open(22, [&](Pereocen& f) {
    wwod("4");
    enter(f, 1);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.labSumOper.caption(), "40,00");
    h.onMsgBox(ui::test::titleIs("Удаление") && textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    u.gridDblClick(f.Grid, 1, 1);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_EQ(f.Grid.rows(), 2);
    EXPECT_EQ(f.Grid.cell(1, 0), "");
    EXPECT_EQ(f.labSumOper.caption(), "0,00");
    EXPECT_FALSE(f.cmdEnd.enabled());
    EXPECT_EQ(stock(1).Rezerv, Cy{});
    // Its release gave back the journal's last reservation: the journal is settled.
    EXPECT_FALSE(wremExists());
    leave(f);  // no line: closes without a question
  });
}

TEST_F(WarehouseTest, AReleaseThatCannotBeStoredKeepsTheLine) {
  open(22, [&](Pereocen& f) {
    wwod("4");
    enter(f, 1);
    h.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    h.onMsgBox(textHas("Ошибка записи в базу данных"), ui::MsgResult::Ok);
    fs::fault::failAt(1);
    u.gridDblClick(f.Grid, 1, 1);
    fs::fault::reset();
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Grid.cell(1, 0), "1");
    EXPECT_EQ(stock(1).Rezerv, money(4));
    EXPECT_EQ(wrem().size(), 1u);
    EXPECT_EQ(h.journal().messages.size(), 2u);
    leave(f);
  });
  EXPECT_EQ(stock(1).Rezerv, Cy{});
}

TEST_F(WarehouseTest, CancelReleasesEachBatchOnceAndKeepsOthersReservations) {
  rec::Partija b1 = batch(1, 1, 10), b2 = batch(2, 2, 5, 12, 2);
  b1.Rezerv = money(2);  // another document's
  putStock({b1, b2});
  open(20, [&](Pereocen& f) {
    wwod("3");
    enter(f, 1);
    wwod("1");
    enter(f, 2);
    wwod("1");
    enter(f, 2);
    EXPECT_EQ(stock(1).Rezerv, money(5));
    EXPECT_EQ(stock(2).Rezerv, money(2));
    h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::No);
    u.click(f.cmdClose);
    EXPECT_TRUE(f.isShown());
    leave(f);
  });
  EXPECT_EQ(stock(1).Rezerv, money(2));
  EXPECT_EQ(stock(2).Rezerv, Cy{});
  EXPECT_FALSE(wremExists());
  // A crash journal the cancel settled is given back nothing at the next start.
  ASSERT_TRUE(core::RecoverReservations());
  EXPECT_EQ(stock(1).Rezerv, money(2));
}

}  // namespace
}  // namespace warehouse_test
