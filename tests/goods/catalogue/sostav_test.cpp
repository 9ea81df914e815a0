// The composition panel of the goods card: list, cost price, net weight, adding,
// changing and removing ingredients.
#include <cstdio>
#include <set>

#include "core/as_read.h"
#include "goods/wwodtow.h"
#include "goods/wybtowar.h"
#include "tests/goods/catalogue/catalogue_fixture.h"

namespace goods::test {
namespace {

// Drives the composition panel of the goods card WwodTow for item 1, whose ingredients are rows of
// Sostaw4.dat pointing at items of Towar6.24. SetUp writes the groups, categories, units and six
// items; a test adds its composition rows and hands product() a script to run inside the open
// card. Adding an ingredient opens the chooser WybTowar and then an input box, so choose() and the
// quantity have to be queued before the click. Composition changes reach the file at once and
// outlast the cancelling of the card, which is why tests read sostaw() afterwards.
class SostavTest : public CatalogueTest {
 protected:
  void SetUp() override {
    // Must come first: it connects the database that the puts below write to.
    CatalogueTest::SetUp();
    putGrup({grup(1, "Еда")});
    putKat({kat(1, 1, "Пирог"), kat(2, 1, "Мука")});
    db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт"), unit(2, "кг"), unit(3, "Кг")});
    rec::Towar product = tow(1, 1, "Яблочный", 0);
    product.Sost = true;
    rec::Towar flour = tow(2, 2, "Пшеничная", 10);
    // Otxod is a percentage added to the quantity when the cost is reckoned, but not in the net
    // weight.
    flour.Otxod = 5;
    flour.EdIzm = 2;
    // Its zero price is what brings up the box about ingredients without a price.
    rec::Towar sugar = tow(3, 2, "Сахар", 0);
    sugar.EdIzm = 2;
    // Keeps unit 1, "шт", from tow(), so it adds to the cost and not to the weight.
    rec::Towar egg = tow(4, 2, "Яйцо", 1);
    rec::Towar salt = tow(5, 2, "Соль", 2);
    salt.EdIzm = 3;  // capital К: no weight
    putTow({product, flour, sugar, egg, salt, tow(6, 2, "Свободный", 3)});
    // These slots outlive a card, so a value set by one test would otherwise reach the next.
    kartTowSlots() = {};
  }
  // Nom repeats the row's place in the file, counted from 1. Tow is the product and Ingr the
  // ingredient, both as item codes; a row of zeros is a free slot.
  static rec::Sostaw row(std::int32_t nom, std::int32_t towKod, std::int32_t ingr, double kol) {
    rec::Sostaw r;
    r.Nom = nom;
    r.Tow = towKod;
    r.Ingr = ingr;
    r.Kol = kol;
    return r;
  }
  void putSostaw(const std::vector<rec::Sostaw>& rows) { db.put<rec::Sostaw>("\\Sostaw4.dat", rows); }
  std::vector<rec::Sostaw> sostaw() { return db.get<rec::Sostaw>("\\Sostaw4.dat"); }
  // The chooser that "Добавить" opens: the user picks goods item `kod` and presses
  // "Выбрать" (0: "Отказаться").
  void choose(std::int32_t kod) {
    s.onModal<WybTowar>([kod](WybTowar& w, User& u) {
      if (kod == 0) {
        u.click(w.cmdCancelIngr);
        return;
      }
      // The item is looked up by the code in itemData, so tests do not depend on the order of the
      // list.
      for (int i = 0; i < w.ListTow.listCount(); ++i)
        if (w.ListTow.itemData(i) == kod) {
          u.select(w.ListTow, i);
          u.click(w.cmdWyb);
          return;
        }
      // The chooser is still closed after the failure, so that the modal window does not stay
      // open.
      ADD_FAILURE() << "the chooser lists no item " << kod;
      u.click(w.cmdCancelIngr);
    });
  }
  // Opens the card of the product; `script` runs inside it, then the card is cancelled.
  void product(std::function<void(WwodTow&, User&)> script) {
    s.onModal<WwodTow>([script](WwodTow& c, User& u) {
      script(c, u);
      u.click(c.cmdOtkazNewTow);
    });
    // Opens the card modally and returns once the script has run and the card is cancelled.
    ParamKartTowEdit(1);
  }
};

TEST_F(SostavTest, ListCostAndNetWeight) {
  // Row 2 belongs to product 9, so four of the five rows are listed.
  putSostaw({row(1, 1, 2, 0.25), row(2, 9, 2, 1), row(3, 1, 3, 0.05), row(4, 1, 4, 2), row(5, 1, 5, 0.2)});
  s.onMsgBox(textHas("Отсутствует цена у 1 ингредиент.:\rМука Сахар") && ui::test::titleIs("Внимание!") &&
                 ui::test::iconIs(ui::Icon::Warning),
             ui::MsgResult::Ok);
  product([&](WwodTow& c, User&) {
    EXPECT_EQ(c.width(), WwodTow::kWide);
    // The cost checked next is the sum of the parts: 2.63 + 2 + 0.4 = 5.03, with nothing from the
    // unpriced sugar.
    ASSERT_EQ(c.lstIngr.listCount(), 4);
    // 10 × (0.25 + 5 × 0.25 / 100) = 2.625 → 2.63; egg 2 × 1 = 2; salt 0.2 × 2 = 0.4
    EXPECT_EQ(c.labZenSeb.caption(), "5,03");
    // 0.25 + 0.05 = 0.3: the flour's 5 % waste is not weighed.
    EXPECT_EQ(c.labWesN.caption(), "0,300000");  // flour and sugar in "кг", salt in "Кг" does not count
    const std::string line = c.lstIngr.list(0);
    // Columns of 5, 34, 6 and 12 characters make 57. They are counted as characters because a
    // Cyrillic letter takes two bytes in UTF-8.
    EXPECT_EQ(base::charCount(line), 57u);
    EXPECT_EQ(line, "2    " + base::padRight("Мука Пшеничная", 34) + "    10" + "    0,250000");
    // While the product has ingredients the composite flag is locked and the item cannot be
    // deleted. The edit button is off because no row is selected yet.
    EXPECT_FALSE(c.chkSost.enabled());
    EXPECT_FALSE(c.cmdDelTow.visible());
    EXPECT_FALSE(c.cmdEditIngr.enabled());
  });
}

// A composition row whose quantity is below zero, or whose ingredient cannot be
// reckoned with, is listed without its price and left out of the cost and the net
// weight; each is named once while the card is open.
TEST_F(SostavTest, ADamagedRowOrIngredientIsLeftOutOfTheCostAndWeight) {
  std::vector<rec::Towar> goods = towFile();
  goods[3].ZenOtp = money(-1);  // the egg
  putTow(goods);
  putSostaw({row(1, 1, 2, 0.25), row(2, 1, 3, -0.05), row(3, 1, 4, 2), row(4, 1, 5, 0.2)});
  // Both files are kept as bytes to show at the end that reporting damage rewrites nothing.
  const std::string rows = fixtures::Db::readBytes(db.path("Sostaw4.dat"));
  const std::string items = fixtures::Db::readBytes(db.path("Towar6.24"));
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена.";
  // The sugar, its row damaged, is not told as an ingredient without a price.
  s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("Sostaw4.dat") + ": запись № 2" +
                              negative + " Она показана без цены и не вошла в вес и себестоимость: они неполные.\r" +
                              "Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                              ": товар № 4 «Яйцо»" + negative +
                              " Она показана без цены и не вошла в вес и себестоимость: они неполные."),
             ui::MsgResult::Ok);
  product([&](WwodTow& c, User&) {
    ASSERT_EQ(c.lstIngr.listCount(), 4);
    // 10 × (0.25 + 5 × 0.25 / 100) = 2.625 → 2.63; salt 0.2 × 2 = 0.4
    EXPECT_EQ(c.labZenSeb.caption(), "3,03");
    EXPECT_EQ(s.journal().messages.size(), 1u);
    // The flour alone: the sugar's -0.05 is left out with its row, and the salt's "Кг" is not
    // weighed.
    EXPECT_EQ(c.labWesN.caption(), "0,250000");
    // The price column is six blanks, while the quantity is still shown.
    EXPECT_EQ(c.lstIngr.list(2), "4    " + base::padRight("Мука Яйцо", 34) + "      " + "    2,000000");
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Sostaw4.dat")), rows);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), items);
}

TEST_F(SostavTest, AnIngredientNamingNoItemIsSkippedWithABeep) {
  // No item has code 77. The egg's row after it is still listed and costs 1 × 1.
  putSostaw({row(1, 1, 77, 1), row(2, 1, 4, 1)});
  product([&](WwodTow& c, User&) {
    EXPECT_EQ(c.lstIngr.listCount(), 1);
    EXPECT_EQ(c.labZenSeb.caption(), "1,00");
  });
  EXPECT_GT(s.journal().beeps, 0);
}

TEST_F(SostavTest, AddingTakesTheFirstFreeSlotAndRefusesRepeatsAndZero) {
  // Slot 2 is free and slot 3 belongs to product 8, so a new ingredient should land between two
  // used rows.
  putSostaw({row(1, 1, 4, 1), row(2, 0, 0, 0), row(3, 8, 6, 1)});
  product([&](WwodTow& c, User& u) {
    // The egg is already in row 1. No input box is queued, as the repeat is refused before a
    // quantity is asked.
    choose(4);
    s.onMsgBox(textHas("Этот ингредиент уже есть в составе!") && ui::test::iconIs(ui::Icon::Error), ui::MsgResult::Ok);
    u.click(c.cmdAddIngr);
    // A zero, a text that is no number and a cancelled input box all count as zero and get the
    // same message.
    for (const std::optional<std::string>& reply : {std::optional<std::string>("0"), std::optional<std::string>("много"),
                                                   std::optional<std::string>()}) {
      choose(2);
      s.onInputBox(reply);
      s.onMsgBox(textHas("Количество не может быть равно нулю!"), ui::MsgResult::Ok);
      u.click(c.cmdAddIngr);
    }
    choose(0);  // the chooser cancelled: nothing is asked
    u.click(c.cmdAddIngr);
    EXPECT_EQ(sostaw().size(), 3u);
    choose(2);
    // The title is the category and item name, and the prompt takes its unit from the flour's
    // EdIzm. The reply uses the decimal comma set by the fixture and is stored as 0.5.
    s.onInputBox([](const ui::InputBoxRequest& r) {
      EXPECT_EQ(r.title, "Мука Пшеничная");
      EXPECT_EQ(r.prompt, "Введите количество в готовом изделии (кг)");
      EXPECT_EQ(r.deflt, "1");
      return std::optional<std::string>("0,5");
    });
    u.click(c.cmdAddIngr);
    EXPECT_EQ(c.lstIngr.listCount(), 2);
  });
  // Read after the card was cancelled, so the row was written when the ingredient was added.
  const auto rows = sostaw();
  ASSERT_EQ(rows.size(), 3u);  // the free slot 2 was reused; the file did not grow
  EXPECT_EQ(rows[1].Nom, 2);
  EXPECT_EQ(rows[1].Tow, 1);
  EXPECT_EQ(rows[1].Ingr, 2);
  EXPECT_DOUBLE_EQ(rows[1].Kol, 0.5);
}

TEST_F(SostavTest, ANewItemGetsNoIngredientsBeforeItIsSaved) {
  s.onModal<WwodTow>([&](WwodTow& c, User& u) {
    // The composition frame starts to the right of the card's visible width.
    EXPECT_LT(c.scaleWidth(), c.SSFrame3.left());
    // The composition frame lies beyond the narrow card: Tab goes round without it.
    EXPECT_NE(u.whyUnreachable(c.lstIngr).find("outside"), std::string::npos);
    std::set<const ui::Control*> reached;
    // Bounded at 40 presses, as Tab goes round without end. That the cancel button is reached
    // shows the focus really moved, so the zero counts for the hidden controls mean something.
    for (int i = 0; i < 40 && c.activeControl(); ++i) {
      u.key(*c.activeControl(), ui::Key::Tab);
      reached.insert(c.activeControl());
    }
    for (const ui::Control* k : {static_cast<const ui::Control*>(&c.lstIngr), static_cast<const ui::Control*>(&c.cmdAddIngr),
                                 static_cast<const ui::Control*>(&c.cmdEditIngr), static_cast<const ui::Control*>(&c.cmdDelIngr)})
      EXPECT_EQ(reached.count(k), 0u) << k->fullName();
    EXPECT_GT(reached.count(&c.cmdOtkazNewTow), 0u);
    // Widened by the composite flag, the frame shows but adding waits for the save.
    s.onMsgBox(ui::test::textIs("Добавлять ингредиенты можно будет только после ввода(записи) товара при его "
                                "редактировании!") &&
                   ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    // Raises the box queued above, which says that ingredients can be added only once the item is
    // saved.
    u.click(c.chkSost);
    EXPECT_EQ(c.width(), WwodTow::kWide);
    EXPECT_EQ(u.whyUnreachable(c.lstIngr), "");
    EXPECT_FALSE(c.cmdAddIngr.enabled());
    u.click(c.cmdOtkazNewTow);
  });
  // Opens the card, and only here does the script queued above run.
  ParamKartTowNew(1);
  EXPECT_TRUE(sostaw().empty());
}

TEST_F(SostavTest, ARemovedSlotIsReusedAndTheFileKeepsItsLength) {
  putSostaw({row(1, 1, 4, 1), row(2, 1, 6, 2)});
  product([&](WwodTow& c, User& u) {
    u.select(c.lstIngr, 0);
    EXPECT_TRUE(c.cmdDelIngr.enabled());
    // The title of the question is the first 45 characters of the 57-character list line.
    s.onMsgBox(textHas("Удалить ингредиент из списка?") && ui::test::titleIs(base::left(c.lstIngr.list(0), 45)),
               ui::MsgResult::Yes);
    u.click(c.cmdDelIngr);
    EXPECT_EQ(c.lstIngr.listCount(), 1);
    // The salt has to take slot 1, just freed; appending it would make three rows.
    choose(5);
    s.onInputBox(std::optional<std::string>("3"));
    u.click(c.cmdAddIngr);
  });
  const auto rows = sostaw();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Ingr, 5);
  EXPECT_EQ(rows[0].Tow, 1);
}

TEST_F(SostavTest, RemovalWritesNothingWhenTheSlotWasTakenElsewhere) {
  putSostaw({row(1, 1, 4, 1)});
  product([&](WwodTow& c, User&) {
    putSostaw({row(1, 8, 6, 1)});  // another workstation freed and reused the slot
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("состав продукции, строка 1")), ui::MsgResult::Ok);
    // The row number is set and DeletIngr called directly, without the button and its question, so
    // the changed-elsewhere message is the one box expected.
    c.NomIngr = 1;
    c.DeletIngr();
  });
  EXPECT_EQ(sostaw()[0].Tow, 8);
}

// Another workstation changes the quantity of a row while the card lists it: neither a
// change of its quantity nor its removal writes over it; each is refused naming the row.
TEST_F(SostavTest, ARowChangedElsewhereIsNeitherChangedNorRemovedOver) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removal" : "quantity");
    // Written afresh in each pass, because the first leaves the other workstation's quantity 7 in
    // the file.
    putSostaw({row(1, 1, 4, 1)});
    product([&](WwodTow& c, User& u) {
      u.select(c.lstIngr, 0);
      // Product and ingredient stay the same and only the quantity differs, so a check of those
      // two codes alone would miss the change.
      putSostaw({row(1, 1, 4, 7)});
      const std::string theirs = fixtures::Db::readBytes(db.path("Sostaw4.dat"));
      // Removal asks first and finds the change after the Yes, so its question is queued before
      // the refusal.
      if (remove) s.onMsgBox(textHas("Удалить ингредиент"), ui::MsgResult::Yes);
      s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("состав продукции, строка 1")), ui::MsgResult::Ok);
      if (remove) {
        u.click(c.cmdDelIngr);
      } else {
        s.onInputBox(std::optional<std::string>("2,5"));
        u.click(c.cmdEditIngr);
      }
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Sostaw4.dat")), theirs);
    });
  }
}

TEST_F(SostavTest, RemovingTheLastIngredientEnablesTheFlagButNotTheDeleteButton) {
  putSostaw({row(1, 1, 4, 1)});
  // Set before the card opens. With this tag the delete button stays hidden even when the
  // composition is empty, though the flag is unlocked.
  kartTowSlots().labTowTag = "-1";
  product([&](WwodTow& c, User& u) {
    EXPECT_FALSE(c.cmdDelTow.visible());
    u.select(c.lstIngr, 0);
    s.onMsgBox(textHas("Удалить ингредиент"), ui::MsgResult::Yes);
    u.click(c.cmdDelIngr);
    EXPECT_TRUE(c.chkSost.enabled());
    EXPECT_FALSE(c.cmdDelTow.visible());
  });
}

TEST_F(SostavTest, ChangingAQuantityIgnoresZeroAndRewritesTheRow) {
  putSostaw({row(1, 1, 4, 1)});
  product([&](WwodTow& c, User& u) {
    u.select(c.lstIngr, 0);
    // Zero is passed over without a message here, unlike when adding. The next box still offers
    // "1", so nothing was written.
    s.onInputBox(std::optional<std::string>("0"));
    u.click(c.cmdEditIngr);
    s.onInputBox([](const ui::InputBoxRequest& r) {
      EXPECT_EQ(r.title, "(Код 4) Мука Яйцо");
      EXPECT_EQ(r.deflt, "1");
      return std::optional<std::string>("2,5");
    });
    u.click(c.cmdEditIngr);
    // The row stays selected after the change, which keeps the edit button enabled.
    EXPECT_EQ(c.lstIngr.listIndex(), 0);
    EXPECT_TRUE(c.cmdEditIngr.enabled());
  });
  EXPECT_DOUBLE_EQ(sostaw()[0].Kol, 2.5);
}

TEST_F(SostavTest, CostPriceBecomesThePurchasePriceWhenThereIsNone) {
  putSostaw({row(1, 1, 2, 0.25)});
  // Saves the card instead of using product(), which would cancel it and lose the price.
  s.onModal<WwodTow>([](WwodTow& c, User& u) { u.click(c.cmdZapTow); });
  ASSERT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Saved);
  // The flour costs 10 × (0.25 + 0.0125) = 2.625, rounded to 2.63. SetUp gives the product no
  // purchase price, so the cost is stored as one.
  EXPECT_EQ(towFile()[0].ZenPrix, money(2.63));
  EXPECT_TRUE(towFile()[0].Sost.isTrue());
}

}  // namespace
}  // namespace goods::test
