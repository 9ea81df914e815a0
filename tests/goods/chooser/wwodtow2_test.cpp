#include "goods/wwodtow2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "goods/wybtowar.h"
#include "platform/fs/lock.h"
#include "tests/fixtures/other_workstation.h"
#include "tests/goods/chooser/support.h"

namespace {

using choosertest::Fixture;
using choosertest::kat;
using choosertest::line;
using choosertest::lines;
using choosertest::tow;
using fixtures::money;
using goods::ParamWybTow;
using goods::WwodTow2;
using goods::WybTowar;
using ui::test::textHas;
using ui::test::User;
using Lines = std::vector<std::string>;

int indexOfData(const ui::ListLike& list, std::int32_t data) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.itemData(i) == data) return i;
  return -1;
}

class ShortCard : public Fixture {
 protected:
  // The chooser with category `kat` chosen presses "Ввод нового", then leaves.
  void enterNewIn(std::int16_t katKod) {
    h.onModal<WybTowar>([katKod](WybTowar& f, User& u) {
      u.select(f.cboKat, indexOfData(f.cboKat, katKod));
      u.click(f.cmdWwodTow);
      u.click(f.cmdCancelIngr);
    });
    ParamWybTow(0);
  }
};

TEST_F(ShortCard, NewItemTakesTheNextCodeAndTheDefaults) {
  putCatalogue();
  std::vector<rec::Towar> all;
  for (std::int32_t i = 1; i <= 250; ++i) all.push_back(tow(i, 2, "Товар " + std::to_string(i), 1));
  putTow(all);
  h.onModal<WwodTow2>([](WwodTow2& c, User& u) {
    EXPECT_EQ(c.caption(), "Ввод нового товара");  // the caption says what the card does
    EXPECT_FALSE(c.controlBox());
    EXPECT_EQ(c.panelRedTow.caption(), "Ввод нового товара");
    EXPECT_EQ(c.labKodTow.caption(), "0");
    EXPECT_FALSE(c.Combo1.enabled());
    EXPECT_EQ(c.Combo1.text(), "Вино");
    EXPECT_EQ(c.labGrup.caption(), "Напитки");
    EXPECT_EQ(c.cboEdS.text(), "шт");
    EXPECT_TRUE(c.chkPrice.checked());
    EXPECT_EQ(c.textNds.text(), "20");  // the general rate of the working date
    EXPECT_FALSE(c.panEdIzm.visible());
    EXPECT_EQ(c.activeControl(), &c.txtWwodNaz);
    EXPECT_TRUE(c.cmdZapTow.enabled());
    u.type(c.txtWwodNaz, "Мускат");
    u.type(c.txtZenTow, "12.5");
    EXPECT_EQ(c.txtZenTow.text(), "12,5");
    u.click(c.cmdZapTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.cboKat, indexOfData(f.cboKat, 1));
    EXPECT_EQ(f.ListTow.listCount(), 0);
    u.click(f.cmdWwodTow);
    EXPECT_FALSE(ui::isLoaded<WwodTow2>());
    EXPECT_EQ(lines(f.ListTow), (Lines{line("Вино Мускат", "12,50")}));
    EXPECT_EQ(f.ListTow.listIndex(), 0);
    EXPECT_TRUE(f.cmdWyb.visible());
    EXPECT_EQ(f.labListCount.caption(), "1");
    EXPECT_EQ(f.activeControl(), &f.ListTow);
    u.click(f.cmdWyb);
  });
  EXPECT_EQ(ParamWybTow(0), 251);

  const auto g = goods();
  ASSERT_EQ(g.size(), 251u);
  const rec::Towar& t = g[250];
  EXPECT_EQ(t.Kod, 251);
  EXPECT_EQ(t.Kat, 1);
  EXPECT_EQ(t.Naz, "Мускат");
  EXPECT_EQ(t.EdIzm, 1);
  EXPECT_EQ(t.ZenOtp, money(12.5));
  EXPECT_EQ(t.Nds, 20);
  EXPECT_TRUE(t.Price.isTrue());
  EXPECT_FALSE(static_cast<bool>(t.Sost));
  EXPECT_EQ(t.NacenWal, money(0));
  EXPECT_EQ(t.ZenPrix, money(0));
  EXPECT_EQ(t.KolUpak, money(0));
  EXPECT_EQ(t.Limit, 0);
  EXPECT_EQ(t.Otxod, 0);
  const auto u = units();
  ASSERT_EQ(u.size(), 1u);  // an empty dictionary got "шт"
  EXPECT_EQ(u[0].Kod, 1);
  EXPECT_EQ(u[0].Naz, "шт");
}

TEST_F(ShortCard, EditKeepsTheCompositionAndWhatOthersWroteMeanwhile) {
  putCatalogue();
  rec::Towar t1 = tow(1, 1, "Красное", 100.5);
  t1.Sost = true;
  t1.NacenWal = money(5);
  t1.ZenPrix = money(7);
  t1.Nds = 10;
  t1.Stel = 5;
  for (int i = 0; i < 4; ++i) t1.raw[64 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x11 * (i + 1));
  putTow({t1, tow(2, 2, "Гречка", 50)});

  // Four blanks open the warning.
  h.onMsgBox(ui::test::textIs("    Внимание! Наименование этого товара может быть уже использовано в накладных и в "
                              "архиве продаж! Допустимо только исправление ошибок в названии товара!") &&
                 ui::test::titleIs("Предупреждение") && ui::test::iconIs(ui::Icon::Warning),
             ui::MsgResult::Ok);
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    EXPECT_EQ(c.panelRedTow.caption(), "Редактирование товара");
    EXPECT_EQ(c.caption(), "Редактирование товара");
    EXPECT_EQ(c.labKodTow.caption(), "1");
    EXPECT_TRUE(c.Combo1.enabled());
    EXPECT_EQ(c.txtWwodNaz.text(), "Красное");
    EXPECT_EQ(c.txtZenTow.text(), "100,5");
    EXPECT_EQ(c.labZen1.caption(), "7");
    EXPECT_EQ(c.textNds.text(), "10");
    EXPECT_EQ(c.txtStel.text(), "5");
    EXPECT_EQ(c.activeControl(), &c.txtZenTow);
    u.click(c.txtWwodNaz);  // the warning on entering the name of an existing item
    u.type(c.txtZenTow, "120");
    // Meanwhile a posting on another workstation adds markup to the item.
    auto now = goods();
    now[0].NacenWal = money(9);
    putTow(now);
    u.click(c.cmdZapTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    ASSERT_EQ(f.TekKodTow, 1);
    const int at = f.ListTow.listIndex();
    u.click(f.cmdRedTow);
    EXPECT_EQ(f.ListTow.listIndex(), at);
    EXPECT_EQ(f.ListTow.text(), line("Вино Красное", "120,00"));
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(1);

  const auto g = goods();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_TRUE(g[0].Sost.isTrue());
  EXPECT_EQ(g[0].ZenOtp, money(120));
  EXPECT_EQ(g[0].NacenWal, money(9));
  EXPECT_EQ(g[0].ZenPrix, money(7));
  EXPECT_EQ(g[0].Nds, 10);
  EXPECT_EQ(g[0].Stel, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g[0].raw[64 + static_cast<std::size_t>(i)], 0x11 * (i + 1));
}

// The short card of an item that cannot be reckoned with names it as it opens; the
// chooser named it already as it listed it.
TEST_F(ShortCard, TheCardOfADamagedItemNamesIt) {
  putCatalogue();
  rec::Towar t = tow(1, 1, "Красное", 100.5);
  t.KolUpak = money(-1);
  putTow({t});
  const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
  const std::string named = "Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                            ": товар № 1 «Красное» — в ней отрицательное число там, где его не может быть, запись "
                            "повреждена.";
  h.onMsgBox(ui::test::textIs(named + " Она показана в списке без цены."), ui::MsgResult::Ok);
  h.onMsgBox(ui::test::textIs(named) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  h.onModal<WwodTow2>([](WwodTow2& c, User& u) { u.click(c.cmdOtkazNewTow); });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.click(f.cmdRedTow);
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(1);
  EXPECT_EQ(h.journal().messages.size(), 2u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
}

// The short card puts a damaged item right as the goods card does: its save is refused
// naming the item until each damaged figure on the card is typed anew; the purchase price,
// not on the card, is then set as a new card sets it and named. The rest stays as stored.
TEST_F(ShortCard, ADamagedItemIsPutRightByTypingItsFiguresAnew) {
  putCatalogue();
  rec::Towar t = tow(1, 1, "Красное", 100.5);
  t.KolUpak = money(-1);
  t.ZenPrix = money(-2);
  t.Limit = 4;
  putTow({t});
  const std::string named = "Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                            ": товар № 1 «Красное» — в ней отрицательное число там, где его не может быть, запись "
                            "повреждена.";
  h.onMsgBox(ui::test::textIs(named + " Она показана в списке без цены."), ui::MsgResult::Ok);
  h.onMsgBox(ui::test::textIs(named) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  h.onMsgBox(textHas(named) && textHas("Операция не проведена."), ui::MsgResult::Ok);
  h.onMsgBox(ui::test::textIs(named + " Число «Последняя цена прихода» на карточке не показано: оно записано, как у "
                                      "нового товара, — " + core::forms::moneyText(rec::Cy{}) + ". Товар записан.") &&
                 ui::test::iconIs(ui::Icon::Info),
             ui::MsgResult::Ok);
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    u.type(c.txtZenTow, "120");
    const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
    u.type(c.txtUpKol, "6");
    u.click(c.cmdZapTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.click(f.cmdRedTow);
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(1);
  EXPECT_EQ(h.journal().messages.size(), 4u);
  const rec::Towar r = db.get<rec::Towar>("\\Towar6.24")[0];
  EXPECT_EQ(r.ZenOtp, money(120));
  EXPECT_EQ(r.KolUpak, money(6));
  EXPECT_EQ(r.ZenPrix, rec::Cy{});
  EXPECT_EQ(r.Limit, 4);
}

// Goods another workstation added while the card was open come into the chooser, and
// the edited item's line shows what was saved, not what the chooser read before.
TEST_F(ShortCard, AnEditedItemShowsWhatWasSavedWhenGoodsWereAddedMeanwhile) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5), tow(2, 2, "Гречка", 50)});
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    u.type(c.txtZenTow, "120");
    auto now = goods();
    now.push_back(tow(3, 1, "Белое", 70));
    putTow(now);
    u.click(c.cmdZapTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    ASSERT_EQ(f.TekKodTow, 1);
    const int at = f.ListTow.listIndex();
    u.click(f.cmdRedTow);
    EXPECT_EQ(f.ListTow.listIndex(), at);
    EXPECT_EQ(f.ListTow.text(), line("Вино Красное", "120,00"));
    EXPECT_EQ(f.KolVseTow, 3);
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(1);
}

TEST_F(ShortCard, MovingAnItemToAnotherCategory) {
  struct Case {
    std::int16_t chosen;  // category chosen in the chooser (0 = all)
    bool save;            // "Записать" (else "Отказаться" after choosing the category)
    bool reloaded;        // the category list was filled again
  };
  for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, true}, Case{0, false, false}}) {
    SCOPED_TRACE(std::to_string(c.chosen) + (c.save ? " saved" : " cancelled"));
    putCatalogue();
    putTow({tow(1, 1, "Красное", 100.5), tow(2, 2, "Гречка", 50)});
    h.onModal<WwodTow2>([&](WwodTow2& card, User& u) {
      u.select(card.Combo1, indexOfData(card.Combo1, 2));
      EXPECT_EQ(card.labGrup.caption(), "Бакалея");
      u.click(c.save ? card.cmdZapTow : card.cmdOtkazNewTow);
    });
    h.onModal<WybTowar>([&](WybTowar& f, User& u) {
      u.select(f.cboKat, indexOfData(f.cboKat, c.chosen));
      u.select(f.ListTow, indexOfData(f.ListTow, 1));
      const int at = f.ListTow.listIndex();
      u.click(f.cmdRedTow);
      EXPECT_EQ(f.cboKat.text(), "    Все категории");
      const std::string katNaz = c.save ? "Крупа" : "Вино";
      if (c.reloaded) {
        EXPECT_EQ(f.ListTow.listIndex(), -1);
        EXPECT_EQ(lines(f.ListTow),
                  c.save ? (Lines{line("Крупа Гречка", "50,00"), line("Крупа Красное", "100,50")})
                         : (Lines{line("Вино Красное", "100,50"), line("Крупа Гречка", "50,00")}));
      } else {
        EXPECT_EQ(f.ListTow.listIndex(), at);  // rewritten in place
        EXPECT_EQ(f.ListTow.text(), line(katNaz + " Красное", "100,50"));
      }
      u.click(f.cmdCancelIngr);
    });
    ParamWybTow(0);
    EXPECT_EQ(goods().at(0).Kat, c.save ? 2 : 1);
  }
}

// Another workstation renames the item while the short card is open: the save is refused
// naming the item as the card read it, the other's record stays byte for byte, and the
// card stays open with what the user typed.
TEST_F(ShortCard, AnItemRenamedElsewhereWhileTheCardIsOpenIsKept) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5), tow(2, 2, "Гречка", 50)});
  std::vector<rec::Towar> theirs;
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    theirs = goods();
    theirs[0].Naz = "Их имя";
    putTow(theirs);
    theirs = goods();
    u.type(c.txtZenTow, "120");
    h.onMsgBox(ui::test::textIs(core::changedMeanwhileText("товар № 1 «Красное»")), ui::MsgResult::Ok);
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(c.txtZenTow.text(), "120");
    u.click(c.cmdOtkazNewTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    ASSERT_EQ(f.TekKodTow, 1);
    u.click(f.cmdRedTow);
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(1);
  const auto g = goods();
  ASSERT_EQ(g.size(), theirs.size());
  for (std::size_t i = 0; i < g.size(); ++i) EXPECT_EQ(g[i].raw, theirs[i].raw) << "item " << i + 1;
}

TEST_F(ShortCard, RefusedLockKeepsTheCardOpenAndWritesNothing) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5)});
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Cancel);
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    u.type(c.txtWwodNaz, "Мускат");
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(c.txtWwodNaz.text(), "Мускат");
    EXPECT_EQ(goods().size(), 1u);
    other.unlock();
    u.click(c.cmdZapTow);
  });
  enterNewIn(1);
  ASSERT_EQ(goods().size(), 2u);
  EXPECT_EQ(goods()[1].Naz, "Мускат");
}

TEST_F(ShortCard, FailedWriteSaysSoAndKeepsTheCardOpen) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5)});
  h.onMsgBox(textHas("Не удалось записать товар"), ui::MsgResult::Ok);
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    u.type(c.txtWwodNaz, "Мускат");
    // The goods file turns into something that cannot take a record.
    fixtures::Db::remove(db.path("Towar6.24"));
    fixtures::Db::makeDir(db.path("Towar6.24"));
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(ui::form<WybTowar>().labOk.caption(), "");
    u.click(c.cmdOtkazNewTow);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.cboKat, indexOfData(f.cboKat, 1));
    u.click(f.cmdWwodTow);
    EXPECT_EQ(lines(f.ListTow), (Lines{line("Вино Красное", "100,50")}));
    EXPECT_EQ(f.labTow.caption(), "");
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
}

// A VAT rate outside 0–99 is refused with a message and the card stays open; a new
// item made before 2004 is offered the 20 % of its working date.
TEST_F(ShortCard, AVatRateOutsideZeroToNinetyNineIsRefused) {
  putCatalogue();
  core::g().WorkDate = base::dateSerial(2003, 6, 2);
  h.onMsgBox(ui::test::textIs("Недопустимая ставка НДС! Введите целое число от 0 до 99.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  h.onModal<WwodTow2>([this](WwodTow2& c, User& u) {
    EXPECT_EQ(c.textNds.text(), "20");
    u.type(c.txtWwodNaz, "Мускат");
    u.dragSelect(c.textNds, 2, 2);  // the caret after the rate shown
    u.type(c.textNds, "18");
    ASSERT_EQ(c.textNds.text(), "2018");
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(c.activeControl(), &c.textNds);
    EXPECT_TRUE(goods().empty());
    u.dragSelect(c.textNds, 0, 4);
    u.type(c.textNds, "10");
    u.click(c.cmdZapTow);
  });
  enterNewIn(1);
  ASSERT_EQ(goods().size(), 1u);
  EXPECT_EQ(goods()[0].Nds, 10);
}

// The waste rate is a number: a letter typed into it is refused aloud, as in the other
// number boxes of the card, and the number typed is what is stored.
TEST_F(ShortCard, TheWasteRateRefusesLettersAloud) {
  putCatalogue();
  h.onModal<WwodTow2>([this](WwodTow2& c, User& u) {
    u.type(c.txtWwodNaz, "Мускат");
    const int before = h.journal().beeps;
    u.dragSelect(c.txtOtxod, 0, static_cast<int>(c.txtOtxod.text().size()));
    u.type(c.txtOtxod, "02c");
    EXPECT_EQ(c.txtOtxod.text(), "02");
    EXPECT_EQ(h.journal().beeps, before + 1);
    u.click(c.cmdZapTow);
  });
  enterNewIn(1);
  ASSERT_EQ(goods().size(), 1u);
  EXPECT_EQ(goods()[0].Otxod, 2);
}

TEST_F(ShortCard, NameOutsideTheFileCodePageIsRefused) {
  putCatalogue();
  h.onMsgBox(textHas("нельзя сохранить"), ui::MsgResult::Ok);
  h.onModal<WwodTow2>([](WwodTow2& c, User& u) {
    c.txtWwodNaz.setText("Чай ☕");  // pasted, not typed
    u.click(c.cmdZapTow);
    EXPECT_TRUE(c.isShown());
    u.click(c.cmdOtkazNewTow);
  });
  enterNewIn(1);
  EXPECT_TRUE(goods().empty());
}

TEST_F(ShortCard, OpenQuoteInTheNameIsReportedOnLeavingIt) {
  putCatalogue();
  struct Case {
    const char* name;
    bool odd;  // an odd number of double quotes
  };
  for (const Case& k :
       {Case{"Вино \"Крым", true}, Case{"Вино \"Крым\"", false}, Case{"Вино", false}, Case{"   ", false}}) {
    SCOPED_TRACE(k.name);
    const bool odd = k.odd;
    const std::string name = k.name;
    const bool blank = name.find_first_not_of(' ') == std::string::npos;
    // Leaving the box for the price and then for "Отказаться" tells it each time.
    for (int i = 0; odd && i < 2; ++i)
      h.onMsgBox(ui::test::textIs("В наименовании отсутствуют закрывающие двойные кавычки: \""), ui::MsgResult::Ok);
    h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
      c.txtWwodNaz.setText(name);
      EXPECT_EQ(c.cmdZapTow.enabled(), !blank);
      u.click(c.txtZenTow);
      EXPECT_EQ(c.activeControl(), odd ? static_cast<ui::Control*>(&c.txtWwodNaz) : &c.txtZenTow);
      // Leaving the box offers the save whenever it holds any text, blanks too.
      EXPECT_TRUE(c.cmdZapTow.enabled());
      u.click(c.cmdOtkazNewTow);
    });
    enterNewIn(1);
  }
}

// Two workstations add a unit at the same moment: the other holds the lock with unit 2
// taken. This card's unit waits for the lock and goes after it; both are kept and listed.
TEST_F(ShortCard, AUnitAddedWhileAnotherWorkstationAddsOneGoesAfterIt) {
  putCatalogue();
  const auto unit = [](std::int16_t kod, const char* naz) {
    rec::SprNaz e;
    e.Kod = kod;
    e.Naz = naz;
    return e;
  };
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    u.type(f.Text1, "кг");
    u.click(f.Command1);
  });
  h.onModal<WwodTow2>([&](WwodTow2& c, User& u) {
    u.click(c.cmdEd);
    {
      fixtures::OtherWorkstation other(db, h, [&] { db.put("EdIzm.dat", std::vector{unit(1, "шт"), unit(2, "л")}); });
      u.click(c.cmdAddEd);
    }
    EXPECT_EQ(lines(c.lstEd), (Lines{"шт", "л", "кг"}));
    EXPECT_EQ(lines(c.cboEdS), (Lines{"шт", "л", "кг"}));
    EXPECT_EQ(c.cboEdS.text(), "шт");
    u.click(c.cmdCancelAddEd);
    u.click(c.cmdOtkazNewTow);
  });
  enterNewIn(2);
  const auto ed = units();
  ASSERT_EQ(ed.size(), 3u);
  EXPECT_EQ(ed[1].Naz, "л");
  EXPECT_EQ(ed[2].Kod, 3);
  EXPECT_EQ(ed[2].Naz, "кг");
}

TEST_F(ShortCard, UnitsAreAddedAndRenamed) {
  putCatalogue();
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    EXPECT_EQ(f.caption(), "Ввод новой единицы измерения");
    u.type(f.Text1, "кг");
    u.click(f.Command1);
  });
  h.onInputBox(std::optional<std::string>("килограмм"));
  h.onModal<WwodTow2>([](WwodTow2& c, User& u) {
    u.click(c.cmdEd);
    EXPECT_TRUE(c.panEdIzm.visible());
    u.click(c.cmdAddEd);
    EXPECT_EQ(lines(c.lstEd), (Lines{"шт", "кг"}));
    EXPECT_EQ(lines(c.cboEdS), (Lines{"шт", "кг"}));
    EXPECT_EQ(c.cboEdS.text(), "шт");  // the new unit is not chosen
    u.select(c.lstEd, 1);
    u.click(c.cmdEditEd);
    EXPECT_EQ(lines(c.lstEd), (Lines{"шт", "килограмм"}));
    EXPECT_EQ(c.cboEdS.text(), "шт");
    u.click(c.cmdCancelAddEd);
    u.select(c.cboEdS, 1);
    u.type(c.txtWwodNaz, "Сахар");
    u.click(c.cmdZapTow);
  });
  enterNewIn(2);
  const auto ed = units();
  ASSERT_EQ(ed.size(), 2u);
  EXPECT_EQ(ed[1].Kod, 2);
  EXPECT_EQ(ed[1].Naz, "килограмм");
  ASSERT_EQ(goods().size(), 1u);
  EXPECT_EQ(goods()[0].EdIzm, 2);
  EXPECT_EQ(goods()[0].Kat, 2);
}

}  // namespace

namespace {

// A new item saved with a name of blanks: the name is stored as blanks, never as zero
// bytes.
TEST_F(ShortCard, AnEmptyNameIsStoredAsBlanks) {
  putCatalogue();
  putTow({tow(1, 2, "Товар 1", 1)});
  h.onModal<WwodTow2>([](WwodTow2& c, User& u) {
    u.type(c.txtWwodNaz, "   ");
    u.key(c.txtWwodNaz, ui::Key::Tab);  // leaving the box lets the card be saved
    u.click(c.cmdZapTow);
  });
  enterNewIn(1);
  const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
  ASSERT_EQ(bytes.size(), 2 * rec::Towar::kSize);
  EXPECT_EQ(bytes.substr(rec::Towar::kSize + 8, 40), std::string(40, ' '));
  EXPECT_EQ(goods()[1].Naz, "");
}

}  // namespace

namespace {

// A unit, group or category file that is there and cannot be read (a folder in its
// place) is told by name when the short card opens, never shown as an empty list
// without a word.
TEST_F(ShortCard, AnUnreadableListFileIsToldByName) {
  for (const char* file : {"EdIzm.dat", "Grup.24", "Kateg.24"}) {
    SCOPED_TRACE(file);
    putCatalogue();
    fixtures::Db::remove(db.path(file));
    fixtures::Db::makeDir(db.path(file));
    const std::string told = "Не удается прочитать файл " + db.path(file);
    int toldOpen = -1;
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
    h.showModal<WwodTow2>([&](WwodTow2& c, User& u) {
      toldOpen = 0;
      for (const ui::test::MsgRecord& m : h.journal().messages)
        if (m.text.rfind(told, 0) == 0 && m.title == "Внимание!") ++toldOpen;
      u.click(c.cmdOtkazNewTow);
    });
    EXPECT_EQ(toldOpen, 1);
    EXPECT_EQ(h.journal().messages.size(), 1u);
    ui::unload<WwodTow2>();
    h.forgetScripts();
    h.clearJournal();
    ui::collectUnloadedForms();
    fixtures::Db::remove(db.path(file));
  }
}

}  // namespace
