// The goods card: new, edit and delete through the ParamKartTow protocol, units,
// rights, the window position, and saves that fail.
#include "goods/wwodtow.h"

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/forms/common.h"
#include "tests/fixtures/other_workstation.h"
#include "tests/goods/catalogue/catalogue_fixture.h"

namespace goods::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

class WwodTowTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    putGrup({grup(1, "Напитки")});
    std::vector<rec::TowKat> cats;
    for (int i = 1; i <= 7; ++i) cats.push_back(kat(static_cast<std::int16_t>(i), 1, "Кат " + std::to_string(i)));
    putKat(cats);
    kartTowSlots() = {};
  }
  void card(std::function<void(WwodTow&, User&)> script) { s.onModal<WwodTow>(std::move(script)); }
};

TEST_F(WwodTowTest, NewItemGetsFileLengthCodeAndAnswersSaved) {
  std::vector<rec::Towar> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back(tow(i, 1, "Т" + std::to_string(i)));
  putTow(rows);
  card([](WwodTow& c, User& u) {
    EXPECT_EQ(c.panelRedTow.caption(), "Ввод нового товара");
    EXPECT_FALSE(c.Combo1.enabled());
    EXPECT_EQ(c.labGrup.caption(), "Напитки");
    EXPECT_EQ(c.textNds.text(), "20");  // the general rate of the working date
    EXPECT_TRUE(c.chkPrice.checked());
    EXPECT_EQ(c.cboEdS.text(), "шт");  // the unit file was empty
    EXPECT_FALSE(c.cmdDelTow.visible());
    EXPECT_TRUE(c.txtWwodNaz.hasFocus());
    u.type(c.txtWwodNaz, "Советское");
    u.type(c.txtZenTow, "12.5");
    u.click(c.cmdZapTow);
  });
  const KartTowResult r = ParamKartTowNew(7);
  EXPECT_EQ(r.otvet, KartOtvet::Saved);
  EXPECT_EQ(r.kod, 5);
  EXPECT_EQ(r.kat, 7);
  EXPECT_EQ(kartTowSlots().labTowCaption, "5");
  EXPECT_EQ(kartTowSlots().labOkCaption, "-1");
  const auto file = towFile();
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[4].Kod, 5);
  EXPECT_EQ(file[4].Kat, 7);
  EXPECT_EQ(file[4].Naz, "Советское");
  EXPECT_EQ(file[4].ZenOtp, money(12.5));
  EXPECT_EQ(file[4].Nds, 20);
  EXPECT_EQ(file[4].EdIzm, 1);
  EXPECT_TRUE(file[4].Price.isTrue());
  EXPECT_EQ(db.get<rec::SprNaz>("\\EdIzm.dat")[0].Naz, "шт");
}

// A name past 40 characters is not cut in silence: each character the box refuses
// beeps; the price box and the waste rate beep at a letter.
TEST_F(WwodTowTest, TheCardRefusesAloudWhatItCannotTake) {
  putTow({tow(1, 1, "Т1")});
  const std::string name40 = "Вода минеральная газированная лечебная 1";  // 40 characters
  ASSERT_EQ(base::charCount(name40), 40u);
  card([&](WwodTow& c, User& u) {
    u.type(c.txtWwodNaz, name40 + "ЛЛ");
    EXPECT_EQ(c.txtWwodNaz.text(), name40);
    EXPECT_EQ(s.journal().beeps, 2);
    u.type(c.txtZenTow, "1x2");
    EXPECT_EQ(c.txtZenTow.text(), "12");
    EXPECT_EQ(s.journal().beeps, 3);
    u.dragSelect(c.txtOtxod, 0, static_cast<int>(c.txtOtxod.text().size()));
    u.type(c.txtOtxod, "02c");
    EXPECT_EQ(c.txtOtxod.text(), "02");
    EXPECT_EQ(s.journal().beeps, 4);
    u.click(c.cmdZapTow);
  });
  EXPECT_EQ(ParamKartTowNew(1).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[1].Naz, name40);
  EXPECT_EQ(towFile()[1].Otxod, 2);
}

// A new item is offered the general VAT rate of the working date, and saved with it.
TEST_F(WwodTowTest, NewItemIsOfferedTheVatRateOfTheWorkingDate) {
  const struct {
    int y, m, d;
    const char* nds;
  } cases[] = {{2003, 12, 31, "20"}, {2004, 1, 1, "18"}, {2018, 12, 31, "18"}, {2019, 1, 1, "20"}, {2024, 1, 15, "20"},
               {2025, 12, 31, "20"}, {2026, 1, 1, "22"}, {2026, 12, 14, "22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nds + std::string(" on ") + std::to_string(c.y));
    putTow({tow(1, 1, "Т1")});
    core::g().WorkDate = base::dateSerial(c.y, c.m, c.d);
    card([&](WwodTow& w, User& u) {
      EXPECT_EQ(w.textNds.text(), c.nds);
      u.type(w.txtWwodNaz, "Новый");
      u.click(w.cmdZapTow);
    });
    ASSERT_EQ(ParamKartTowNew(7).otvet, KartOtvet::Saved);
    ASSERT_EQ(towFile().size(), 2u);
    EXPECT_EQ(std::to_string(towFile()[1].Nds), c.nds);
  }
}

// A VAT rate outside 0–99 is refused with a message; the card stays open with the
// rate to correct, and nothing is written until it fits.
// A stored card keeps its rate when the general rate has changed: the card of an item
// at 20 edited on the first day of 22 % shows and saves 20.
TEST_F(WwodTowTest, AStoredCardKeepsItsRateAfterTheGeneralRateChanged) {
  rec::Towar t = tow(1, 1, "Старое");
  t.Nds = 20;
  putTow({t});
  core::g().WorkDate = base::dateSerial(2026, 1, 1);
  card([](WwodTow& w, User& u) {
    EXPECT_EQ(w.textNds.text(), "20");
    u.type(w.txtZenTow, "15");
    u.click(w.cmdZapTow);
  });
  ASSERT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[0].Nds, 20);
}

TEST_F(WwodTowTest, AVatRateOutsideZeroToNinetyNineIsRefused) {
  putTow({tow(1, 1, "Т1")});
  card([&](WwodTow& w, User& u) {
    const auto before = db.snapshot();  // the opening gave the empty unit file its "шт"
    u.type(w.txtWwodNaz, "Новый");
    for (const char* typed : {"1820", "100"}) {
      SCOPED_TRACE(typed);
      u.dragSelect(w.textNds, 0, static_cast<int>(w.textNds.text().size()));
      u.type(w.textNds, typed);
      ASSERT_EQ(w.textNds.text(), typed);
      s.onMsgBox(textIs("Недопустимая ставка НДС! Введите целое число от 0 до 99.") && titleIs("Внимание!") &&
                     iconIs(ui::Icon::Error),
                 ui::MsgResult::Ok);
      u.click(w.cmdZapTow);
      EXPECT_TRUE(w.visible());
      EXPECT_TRUE(w.textNds.hasFocus());
      EXPECT_EQ(db.snapshot(), before);
    }
    u.dragSelect(w.textNds, 0, static_cast<int>(w.textNds.text().size()));
    u.type(w.textNds, "99");
    u.click(w.cmdZapTow);
  });
  ASSERT_EQ(ParamKartTowNew(7).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[1].Nds, 99);

  // An existing item, and 0 (no VAT) is a rate.
  card([&](WwodTow& w, User& u) {
    u.type(w.textNds, "0");
    u.click(w.cmdZapTow);
  });
  ASSERT_EQ(ParamKartTowEdit(2).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[1].Nds, 0);
  card([&](WwodTow& w, User& u) {
    u.type(w.textNds, "555");
    s.onMsgBox(textIs("Недопустимая ставка НДС! Введите целое число от 0 до 99."), ui::MsgResult::Ok);
    u.click(w.cmdZapTow);
    u.click(w.cmdOtkazNewTow);
  });
  EXPECT_EQ(ParamKartTowEdit(2).otvet, KartOtvet::Cancelled);
  EXPECT_EQ(towFile()[1].Nds, 0);
}

TEST_F(WwodTowTest, EditKeepsTheCodeAndWhatPostingsWroteMeanwhile) {
  rec::Towar t = tow(1, 2, "Старое", 10);
  t.EdIzm = 0;  // read as unit 1
  putTow({t, tow(2, 2, "Другое")});
  db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт"), unit(2, "кг")});
  card([&](WwodTow& c, User& u) {
    EXPECT_EQ(c.panelRedTow.caption(), "Редактирование товара");
    EXPECT_EQ(c.cboEdS.text(), "шт");
    EXPECT_EQ(c.labGrup.caption(), "Напитки");
    EXPECT_TRUE(c.txtZenTow.hasFocus());
    // Another workstation posts a sale and a receipt while the card is open.
    rec::Towar meanwhile = t;
    meanwhile.NacenWal = money(4);
    meanwhile.ZenPrix = money(6);
    putTow({meanwhile, tow(2, 2, "Другое")});
    u.type(c.txtZenTow, "15");
    u.click(c.cmdZapTow);
  });
  const KartTowResult r = ParamKartTowEdit(1);
  EXPECT_EQ(r.otvet, KartOtvet::Saved);
  EXPECT_EQ(r.kod, 1);
  const auto file = towFile();
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0].Kod, 1);
  EXPECT_EQ(file[0].ZenOtp, money(15));
  EXPECT_EQ(file[0].NacenWal, money(4));
  EXPECT_EQ(file[0].ZenPrix, money(6));
  EXPECT_EQ(file[0].EdIzm, 1);
}

TEST_F(WwodTowTest, DeletionMarksTheNameAndClearsTheLimit) {
  rec::Towar t = tow(1, 1, rep("Ж", 40));
  t.Limit = 9;
  putTow({t});
  card([](WwodTow& c, User& u) {
    ASSERT_TRUE(c.cmdDelTow.visible());
    u.click(c.cmdDelTow);
  });
  s.onMsgBox(textHas("Удалить наименование товара?") && ui::test::titleIs("Удаление из справочника: " + rep("Ж", 40)),
             ui::MsgResult::Ok);
  const KartTowResult r = ParamKartTowEdit(1, true);
  EXPECT_EQ(r.otvet, KartOtvet::Deleted);
  EXPECT_EQ(kartTowSlots().labOkTag, "True");
  EXPECT_EQ(kartTowSlots().labTowCaption, "1");
  const auto file = towFile();
  EXPECT_EQ(file[0].Naz, "*" + rep("Ж", 39));
  EXPECT_EQ(file[0].Limit, 0);
}

TEST_F(WwodTowTest, DeleteIsOfferedOnlyByTheOpeningThatAskedForIt) {
  putTow({tow(1, 1, "Т")});
  // An opener working on the slots themselves, as the receipt window does.
  auto openWithSlots = [&](bool expectDelete) {
    kartTowSlots().labTowCaption = "1";
    card([expectDelete](WwodTow& c, User& u) {
      EXPECT_EQ(c.cmdDelTow.visible(), expectDelete);
      u.click(c.cmdOtkazNewTow);
    });
    ui::form<WwodTow>().showModal();
    ui::unload<WwodTow>();
  };
  kartTowSlots().labTowTag = "-1";
  openWithSlots(true);
  // The request was consumed: the next opening that does not ask sees no "Удалить".
  EXPECT_EQ(kartTowSlots().labTowTag, "0");
  openWithSlots(false);
}

// The card of an item that cannot be reckoned with names it as it opens and shows its
// figures as stored; cancelled, it writes nothing.
TEST_F(WwodTowTest, TheCardOfADamagedItemNamesIt) {
  rec::Towar t = tow(1, 1, "Т", 10);
  t.ZenPrix = money(-5);
  putTow({t});
  const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
  s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                              ": товар № 1 «Т» — в ней отрицательное число там, где его не может быть, запись "
                              "повреждена.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  card([](WwodTow& c, User& u) { u.click(c.cmdOtkazNewTow); });
  EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Cancelled);
  EXPECT_EQ(s.journal().messages.size(), 1u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
}

// Saving the card of a damaged item would carry its damaged figures on unless each one on
// the card is typed anew: the save is refused naming the item, nothing is written and the
// card stays open. A damaged figure that is not on the card does not help it; nor does a
// price typed without the right to revalue, which leaves the price as shown.
TEST_F(WwodTowTest, TheSaveOfADamagedItemIsRefusedByNameUnlessItsFiguresAreTypedAnew) {
  struct Case {
    const char* name;
    double zenOtp, kolUpak, zenPrix;
    const char *price, *pack;  // typed into the boxes (nullptr: not typed)
    bool revalue;
  };
  const Case cases[] = {
      {"the price not typed", -5, 2, 3, nullptr, nullptr, true},
      {"the units in a pack not typed", 7, -2, 3, "8", nullptr, true},
      {"the price typed, the units in a pack not", -5, -2, 3, "8", nullptr, true},
      {"the price typed, the purchase price damaged too", -5, -2, -1, "8", nullptr, true},
      {"the price typed without the right to revalue", -5, 2, 3, "8", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Towar t = tow(1, 1, "Т", c.zenOtp);
    t.KolUpak = money(c.kolUpak);
    t.ZenPrix = money(c.zenPrix);
    putTow({t});
    core::g().TekUser.TOper[1] = c.revalue;
    const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
    s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Towar6.24") + ": товар № 1 «Т»"),
               ui::MsgResult::Ok);
    s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Towar6.24") + ": товар № 1 «Т»") &&
                   textHas("Операция не проведена."),
               ui::MsgResult::Ok);
    card([&](WwodTow& w, User& wu) {
      if (c.price && w.txtZenTow.enabled()) wu.type(w.txtZenTow, c.price);
      if (!c.price) wu.type(w.txtLimit, "5");
      if (c.pack) wu.type(w.txtUpKol, c.pack);
      wu.click(w.cmdZapTow);
      EXPECT_TRUE(w.isShown());
      wu.click(w.cmdOtkazNewTow);
    });
    const std::size_t told = s.journal().messages.size();
    EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Cancelled);
    EXPECT_EQ(s.journal().messages.size() - told, 2u);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
  }
}

// A damaged item is put right on its card: once each damaged figure on the card is typed
// anew the card saves, and a damaged figure the card does not show (the purchase price) is
// set as a new card sets it (0, or a composite item's cost price) and named in the card's
// message. Whatever else the item holds stays as stored.
TEST_F(WwodTowTest, ADamagedItemIsPutRightByTypingItsFiguresAnew) {
  const std::string zero = core::forms::moneyText(rec::Cy{});
  const std::string opening = "Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                              ": товар № 1 «Т» — в ней отрицательное число там, где его не может быть, запись "
                              "повреждена.";
  const std::string purchase = opening + " Число «Последняя цена прихода» на карточке не показано: оно записано, как "
                                         "у нового товара, — " + zero + ". Товар записан.";
  struct Case {
    const char* name;
    double zenOtp, kolUpak, zenPrix;
    const char *price, *pack;  // typed (nullptr: not typed)
    double savedZenOtp, savedKolUpak;
    bool named;  // the purchase price named as set anew
  };
  const Case cases[] = {
      {"the price typed", -5, 2, 3, "7", nullptr, 7, 2, false},
      {"the price typed as 0", -5, 2, 3, "0", nullptr, 0, 2, false},
      {"the units in a pack typed", 7, -2, 3, nullptr, "6", 7, 6, false},
      {"the purchase price alone damaged", 7, 2, -5, nullptr, nullptr, 7, 2, true},
      {"every figure damaged, both typed", -5, -2, -1, "8,5", "12", 8.5, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Towar t = tow(1, 1, "Т", c.zenOtp);
    t.KolUpak = money(c.kolUpak);
    t.ZenPrix = money(c.zenPrix);
    t.NacenWal = money(-12.5);  // a markup may take either sign
    t.Limit = 3;
    t.raw[64] = 0x5a;  // a reserved byte is written back as read
    putTow({t});
    s.onMsgBox(ui::test::textIs(opening), ui::MsgResult::Ok);
    if (c.named) s.onMsgBox(ui::test::textIs(purchase) && ui::test::iconIs(ui::Icon::Info), ui::MsgResult::Ok);
    card([&](WwodTow& w, User& wu) {
      if (c.price) wu.type(w.txtZenTow, c.price);
      if (c.pack) wu.type(w.txtUpKol, c.pack);
      wu.click(w.cmdZapTow);
    });
    const std::size_t told = s.journal().messages.size();
    EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Saved);
    EXPECT_EQ(s.journal().messages.size() - told, c.named ? 2u : 1u);
    const rec::Towar r = towFile()[0];
    EXPECT_FALSE(core::damageOf(r));
    EXPECT_EQ(r.ZenOtp, money(c.savedZenOtp));
    EXPECT_EQ(r.KolUpak, money(c.savedKolUpak));
    EXPECT_EQ(r.ZenPrix, c.zenPrix < 0 ? rec::Cy{} : money(c.zenPrix));
    EXPECT_EQ(r.NacenWal, money(-12.5));
    EXPECT_EQ(r.Limit, 3);
    EXPECT_EQ(r.raw[64], 0x5a);
  }
}

TEST_F(WwodTowTest, CancelEmptiesTheAnswer) {
  kartTowSlots().labOkCaption = "-1";
  card([](WwodTow& c, User& u) { u.click(c.cmdOtkazNewTow); });
  const KartTowResult r = ParamKartTowNew(3);
  EXPECT_EQ(r.otvet, KartOtvet::Cancelled);
  EXPECT_EQ(kartTowSlots().labTowCaption, "");
  EXPECT_EQ(kartTowSlots().labOkCaption, "");
  EXPECT_EQ(kartTowSlots().labOkTag, "");
  EXPECT_TRUE(towFile().empty());
}

TEST_F(WwodTowTest, PriceAndCompositionNeedTheRightToRevalue) {
  putTow({tow(1, 1, "Т", 10)});
  core::g().TekUser.TOper[1] = false;
  card([](WwodTow& c, User& u) {
    EXPECT_FALSE(c.txtZenTow.enabled());
    EXPECT_FALSE(c.chkSost.enabled());
    EXPECT_FALSE(c.cmdAddIngr.enabled());
    EXPECT_TRUE(c.txtLimit.enabled());
    c.txtZenTow.setText("1");  // whatever the box holds, the price is only shown
    u.type(c.txtLimit, "4");
    u.click(c.cmdZapTow);
  });
  ASSERT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[0].ZenOtp, money(10));
  EXPECT_EQ(towFile()[0].Limit, 4);
  // A new item needs no right.
  card([](WwodTow& c, User& u) {
    EXPECT_TRUE(c.txtZenTow.enabled());
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
}

TEST_F(WwodTowTest, WindowPositionIsKeptBetweenOpenings) {
  card([](WwodTow& c, User& u) {
    c.move(1500, 900);
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
  const auto pos = fs::RecordFile<rec::WwodTowPos>(db.appPath("WwodTow.cnf")).readAll();
  ASSERT_EQ(pos.size(), 2u);
  EXPECT_EQ(pos[0].Znach, 900);
  EXPECT_EQ(pos[1].Znach, 1500);
  card([](WwodTow& c, User& u) {
    EXPECT_EQ(c.top(), 900);
    EXPECT_EQ(c.left(), 1500);
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
}

TEST_F(WwodTowTest, RefusedSavesKeepTheCardOpen) {
  putTow({tow(1, 1, "Т")});
  card([&](WwodTow& c, User& u) {
    // An empty name is refused.
    c.txtWwodNaz.setText("");
    c.cmdZapTow.setEnabled(true);
    s.onMsgBox(textHas("Введите наименование товара!"), ui::MsgResult::Ok);
    s.onMsgBox(textHas("Внимание! Наименование этого товара"), ui::MsgResult::Ok);  // focus back to the name
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    c.txtWwodNaz.setText("Имя");
    // The lock refused: nothing written, still open.
    {
      BusyDatabase busy(*this);
      u.click(c.cmdZapTow);
    }
    EXPECT_TRUE(c.isShown());
    // A failed write is told and the card stays.
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать товар"), ui::MsgResult::Ok);
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    u.click(c.cmdOtkazNewTow);
  });
  EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Cancelled);
  EXPECT_EQ(towFile()[0].Naz, "Т");
}

TEST_F(WwodTowTest, MessagesAndPromptsAreWordedAsTheCardShowsThem) {
  using ui::test::iconIs;
  using ui::test::textIs;
  using ui::test::titleIs;
  putTow({tow(1, 1, "Старое")});
  db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт")});
  const std::string renameWarning =
      "    Внимание! Наименование этого товара может быть уже использовано в накладных и в архиве продаж! "
      "Допустимо только исправление ошибок в названии товара!";
  card([&](WwodTow& c, User& u) {
    // The name of an item in use: warned each time it takes the focus (four blanks first).
    s.onMsgBox(textIs(renameWarning) && titleIs("Предупреждение") && iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    u.type(c.txtWwodNaz, "\"");
    s.onMsgBox(textIs("В наименовании отсутствуют закрывающие двойные кавычки: \"") && titleIs("Внимание!") &&
                   iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    s.onMsgBox(textIs(renameWarning), ui::MsgResult::Ok);  // the focus is put back into the name
    u.click(c.txtZenTow);
    u.key(c.txtWwodNaz, ui::Key::Back);
    u.click(c.txtZenTow);
    // The unit dictionary's questions.
    u.click(c.cmdEd);
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& wu) {
      EXPECT_EQ(w.caption(), "Ввод новой единицы измерения");
      EXPECT_EQ(w.Label1.caption(), "Введите наименование новой единицы измерения:");
      EXPECT_EQ(w.Text1.maxLength(), 30);
      wu.click(w.Command2);
    });
    u.click(c.cmdAddEd);
    u.select(c.lstEd, 0);
    s.onInputBox([](const ui::InputBoxRequest& r) {
      EXPECT_EQ(r.prompt, "Отредактируйте наименование единицы измерения");
      EXPECT_EQ(r.title, "Редактирование");
      EXPECT_EQ(r.deflt, "шт");
      return std::optional<std::string>();
    });
    u.click(c.cmdEditEd);
    u.click(c.cmdCancelAddEd);
    // The deletion's question.
    s.onMsgBox(textIs("Внимание! Удаляйте наименование товара только в том случае, если с этим товаром Вы больше "
                      "никогда не будете работать или он снят с производства! \rУдалить наименование товара?") &&
                   titleIs("Удаление из справочника: Старое") && iconIs(ui::Icon::Question),
               [](const ui::MsgBoxRequest& r) {
                 EXPECT_EQ(r.buttons, ui::Buttons::OkCancel);
                 return ui::MsgResult::Cancel;
               });
    u.click(c.cmdDelTow);
    u.click(c.cmdOtkazNewTow);
  });
  EXPECT_EQ(ParamKartTowEdit(1, true).otvet, KartOtvet::Cancelled);
}

TEST_F(WwodTowTest, ASaveWhoseCommitFailsIsToldAndTheCardStaysOpen) {
  putTow({tow(1, 1, "Т", 10)});
  fixtures::Db::writeBytes(db.path("basa.out"), "");
  card([&](WwodTow& c, User& u) {
    u.type(c.txtZenTow, "77");
    // Each write of the save in turn fails, the commit's own among them.
    for (long k = 1; c.isShown(); ++k) {
      ASSERT_LE(k, 20);
      const auto before = db.snapshot();
      fs::fault::failAt(k);
      s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
      u.click(c.cmdZapTow);
      fs::fault::reset();
      s.forgetScripts();
      if (!c.isShown()) break;
      EXPECT_NE(s.journal().messages.back().text.find("Не удалось записать товар"), std::string::npos) << "write " << k;
      EXPECT_EQ(db.snapshot(), before) << "write " << k;
      EXPECT_EQ(c.txtZenTow.text(), "77") << "write " << k;
      EXPECT_EQ(kartTowSlots().labOkCaption, "") << "write " << k;
    }
  });
  EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Saved);
  EXPECT_EQ(towFile()[0].ZenOtp, money(77));
}

TEST_F(WwodTowTest, UnitsAreAddedAndRenamed) {
  db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт")});
  card([&](WwodTow& c, User& u) {
    u.click(c.cmdEd);
    EXPECT_TRUE(c.panEdIzm.visible());
    answerWwod("кг");
    u.click(c.cmdAddEd);
    EXPECT_EQ(c.cboEdS.listCount(), 2);
    EXPECT_EQ(c.cboEdS.text(), "шт");  // the new unit is not selected
    u.select(c.lstEd, 1);
    s.onInputBox(std::optional<std::string>("литр"));
    u.click(c.cmdEditEd);
    EXPECT_EQ(c.lstEd.list(1), "литр");
    u.click(c.cmdCancelAddEd);
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
  const auto units = db.get<rec::SprNaz>("\\EdIzm.dat");
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1].Kod, 2);
  EXPECT_EQ(units[1].Naz, "литр");
}

// Two workstations add a unit at the same moment: the other holds the lock with unit 2
// taken. This card's unit waits for the lock and goes after it; both are kept, and the
// lists show the dictionary as stored.
TEST_F(WwodTowTest, AUnitAddedWhileAnotherWorkstationAddsOneGoesAfterIt) {
  db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт")});
  card([&](WwodTow& c, User& u) {
    u.click(c.cmdEd);
    answerWwod("кг");
    {
      fixtures::OtherWorkstation other(db, s, [&] {
        db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт"), unit(2, "л")});
      });
      u.click(c.cmdAddEd);
    }
    ASSERT_EQ(c.lstEd.listCount(), 3);
    EXPECT_EQ(c.lstEd.list(1), "л");
    EXPECT_EQ(c.lstEd.list(2), "кг");
    EXPECT_EQ(c.cboEdS.text(), "шт");
    u.click(c.cmdCancelAddEd);
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
  const auto units = db.get<rec::SprNaz>("\\EdIzm.dat");
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[1].Naz, "л");
  EXPECT_EQ(units[2].Kod, 3);
  EXPECT_EQ(units[2].Naz, "кг");
}

// A unit is stored under the posting lock: while another workstation holds it and the
// user gives up waiting, nothing is written and the lists stay as they were.
TEST_F(WwodTowTest, AUnitIsNotStoredWhileTheLockIsRefused) {
  db.put<rec::SprNaz>("\\EdIzm.dat", {unit(1, "шт")});
  const std::string before = fixtures::Db::readBytes(db.path("EdIzm.dat"));
  card([&](WwodTow& c, User& u) {
    u.click(c.cmdEd);
    {
      BusyDatabase busy(*this);
      answerWwod("кг");
      u.click(c.cmdAddEd);
    }
    {
      BusyDatabase busy(*this);
      u.select(c.lstEd, 0);
      s.onInputBox(std::optional<std::string>("штука"));
      u.click(c.cmdEditEd);
    }
    ASSERT_EQ(c.lstEd.listCount(), 1);
    EXPECT_EQ(c.lstEd.list(0), "шт");
    u.click(c.cmdCancelAddEd);
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), before);
}

TEST_F(WwodTowTest, OddQuotesInTheNameBringTheFocusBack) {
  card([&](WwodTow& c, User& u) {
    u.type(c.txtWwodNaz, "\"Вино");
    s.onMsgBox(textHas("В наименовании отсутствуют закрывающие двойные кавычки"), ui::MsgResult::Ok);
    u.click(c.txtZenTow);
    EXPECT_TRUE(c.txtWwodNaz.hasFocus());
    u.type(c.txtWwodNaz, "\"");
    u.click(c.cmdOtkazNewTow);
  });
  ParamKartTowNew(1);
}

}  // namespace
}  // namespace goods::test

namespace goods::test {
namespace {

// A unit, category or goods file that is there and cannot be read (a folder in its place)
// is told by name when the card opens, never shown as an empty list without a word.
TEST_F(WwodTowTest, AnUnreadableListFileIsToldByName) {
  for (const char* file : {"EdIzm.dat", "Kateg.24", "Towar6.24"}) {
    SCOPED_TRACE(file);
    fixtures::Db::remove(db.path(file));
    fixtures::Db::makeDir(db.path(file));
    s.onMsgBox(ui::test::textHas("Не удается прочитать файл ") && ui::test::textHas(file) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    card([](WwodTow& c, User& u) { u.click(c.cmdOtkazNewTow); });
    ParamKartTowNew(1);
    EXPECT_EQ(s.journal().messages.size(), 1u);
    s.clearJournal();
    ui::collectUnloadedForms();
    fixtures::Db::remove(db.path(file));
  }
}

// Another workstation's write put between the opening of the card and its save: the
// item renamed (a field no total holds), its sale price changed, the item deleted, or
// another item under its code. The save is refused naming the item, the other's write
// stays byte for byte and the card stays open with what the user typed.
TEST_F(WwodTowTest, AWriteOfAnotherWorkstationWhileTheCardIsOpenIsKept) {
  struct Meanwhile {
    const char* what;
    std::function<void(std::vector<rec::Towar>&)> act;
  };
  const Meanwhile cases[] = {
      {"renamed", [](std::vector<rec::Towar>& all) { all[0].Naz = "Их имя"; }},
      {"a new sale price", [](std::vector<rec::Towar>& all) { all[0].ZenOtp = money(12); }},
      {"a new place", [](std::vector<rec::Towar>& all) { all[0].Stel = 4; }},
      {"deleted", [](std::vector<rec::Towar>& all) { all.resize(0); }},
      {"another item under its code", [](std::vector<rec::Towar>& all) { all[0] = tow(1, 3, "Другой", 7); }},
  };
  for (const Meanwhile& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    putTow({tow(1, 2, "Старое", 10), tow(2, 2, "Другое")});
    std::map<std::string, std::string> theirs;
    card([&](WwodTow& w, User& u) {
      std::vector<rec::Towar> all = towFile();
      c.act(all);
      putTow(all);
      theirs = db.snapshot();
      w.txtLimit.setText("");
      u.type(w.txtLimit, "5");
      int told = 0;
      s.onMsgBox(textIs(core::changedMeanwhileText("товар № 1 «Старое»")), [&](const ui::MsgBoxRequest&) {
        ++told;
        return ui::MsgResult::Ok;
      });
      u.click(w.cmdZapTow);
      EXPECT_EQ(told, 1);
      EXPECT_TRUE(w.isShown());
      EXPECT_EQ(w.txtLimit.text(), "5");
      EXPECT_EQ(db.snapshot(), theirs);
      u.click(w.cmdOtkazNewTow);
    });
    EXPECT_EQ(ParamKartTowEdit(1).otvet, KartOtvet::Cancelled);
    EXPECT_EQ(db.snapshot().at("baza/Towar6.24"), theirs.at("baza/Towar6.24"));
    TearDown();
  }
}

}  // namespace
}  // namespace goods::test
