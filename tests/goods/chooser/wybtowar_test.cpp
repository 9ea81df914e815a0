#include "goods/wybtowar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forms/wwod.h"
#include "goods/grkat.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "tests/goods/chooser/support.h"

namespace {

using choosertest::Fixture;
using choosertest::grup;
using choosertest::kat;
using choosertest::line;
using choosertest::lines;
using choosertest::tow;
using goods::ParamWybTow;
using goods::WybTowar;
using ui::test::User;
using Lines = std::vector<std::string>;

std::string g22(const std::string& s) { return base::padRight(s, 22); }
std::string k18(const std::string& s) { return base::padRight(s, 18); }

int indexOfData(const ui::ListLike& list, std::int32_t data) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.itemData(i) == data) return i;
  return -1;
}

class Chooser : public Fixture {
 protected:
  // The catalogue of putCatalogue with five goods: a deleted one (3), one of the
  // deleted category (4) and one whose category names no record (5).
  void putGoods() const {
    putCatalogue();
    putTow({tow(1, 1, "Красное", 100.5), tow(2, 2, "Гречка", 50), tow(3, 1, "*Белое", 1), tow(4, 3, "Сок", 2),
            tow(5, 999, "Без категории", 3)});
  }
};

TEST_F(Chooser, WithoutPresetListsEveryGroupAndNoDeletedItem) {
  putGoods();
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    EXPECT_EQ(f.caption(), "Выбор товаров");
    EXPECT_EQ(lines(f.cboGrup), (Lines{"    Все группы", g22("Бакалея"), g22("Напитки")}));
    EXPECT_EQ(f.cboGrup.text(), "    Все группы");
    EXPECT_EQ(lines(f.cboKat), (Lines{"    Все категории", k18("Вино"), k18("Крупа")}));
    EXPECT_EQ(f.cboKat.text(), "    Все категории");
    EXPECT_EQ(lines(f.ListTow), (Lines{line(" Без категории", "3,00"), line("*Старое Сок", "2,00"),
                                       line("Вино Красное", "100,50"), line("Крупа Гречка", "50,00")}));
    EXPECT_EQ(f.ListTow.font().name, "Courier New");
    EXPECT_EQ(f.labListCount.caption(), "4");
    EXPECT_FALSE(f.cmdWyb.visible());
    EXPECT_FALSE(f.cmdWwodTow.enabled());
    EXPECT_FALSE(f.cmdRedTow.enabled());
    EXPECT_FALSE(f.cmdRedGru.enabled());
    EXPECT_TRUE(f.optFindNaz[1].value());

    // A group narrows the categories (deleted ones left out) and the goods.
    u.select(f.cboGrup, 2);
    EXPECT_EQ(lines(f.cboKat), (Lines{"    Все категории", k18("Вино")}));
    EXPECT_EQ(lines(f.ListTow), (Lines{line("*Старое Сок", "2,00"), line("Вино Красное", "100,50")}));
    EXPECT_TRUE(f.cmdRedGru.enabled());
    EXPECT_FALSE(f.cmdWwodTow.enabled());
    u.select(f.cboKat, 1);
    EXPECT_EQ(lines(f.ListTow), (Lines{line("Вино Красное", "100,50")}));
    EXPECT_TRUE(f.cmdWwodTow.enabled());
    u.click(f.cmdCancelIngr);
  });
  EXPECT_EQ(ParamWybTow(0), 0);
  EXPECT_EQ(h.journal().beeps, 0);
  EXPECT_FALSE(ui::isLoaded<WybTowar>());
}

TEST_F(Chooser, PresetItemIsSelectedOnceWithItsGroup) {
  putGoods();
  struct Case {
    std::int32_t preset;
    std::string group;     // group entry selected
    std::string selected;  // goods line selected ("" = none)
    int beeps;
  };
  const Case cases[] = {
      {2, g22("Бакалея"), line("Крупа Гречка", "50,00"), 0},
      {3, g22("Напитки"), "", 1},                                  // a deleted item
      {5, "    Все группы", line(" Без категории", "3,00"), 0},   // its category names no record
      {99, "    Все группы", "", 1},                              // beyond the goods file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    h.clearJournal();
    h.onModal<WybTowar>([&](WybTowar& f, User& u) {
      EXPECT_EQ(f.cboGrup.text(), c.group);
      EXPECT_EQ(f.cboKat.text(), "    Все категории");
      EXPECT_EQ(f.ListTow.text(), c.selected);
      EXPECT_EQ(f.cmdWyb.visible(), !c.selected.empty());
      EXPECT_EQ(h.journal().beeps, c.beeps);
      if (c.selected.empty())
        u.click(f.cmdCancelIngr);
      else
        u.click(f.cmdWyb);
    });
    EXPECT_EQ(ParamWybTow(c.preset), c.selected.empty() ? 0 : c.preset);
  }
}

TEST_F(Chooser, ChosenLineAnswersItsCodeAndTheCloseBoxAnswersNothing) {
  putGoods();
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.ListTow, 2);
    EXPECT_TRUE(f.cmdWyb.visible());
    EXPECT_TRUE(f.cmdRedTow.enabled());
    EXPECT_EQ(f.TekKodTow, 1);
    u.click(f.cmdWyb);
  });
  EXPECT_EQ(ParamWybTow(0), 1);

  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    EXPECT_TRUE(f.cmdWyb.visible());  // the preset line is selected
    u.closeBox(f);
  });
  EXPECT_EQ(ParamWybTow(2), 0);
}

TEST_F(Chooser, AllGroupsEntryOnlyBelow32000Goods) {
  putGrup({grup(1, "Яблоки"), grup(2, "Абрикосы")});
  putKat({kat(1, 1, "Сорт"), kat(2, 2, "Сушёные")});
  for (std::int32_t n : {31999, 32000}) {
    SCOPED_TRACE(n);
    std::vector<rec::Towar> all;
    all.reserve(static_cast<std::size_t>(n));
    all.push_back(tow(1, 2, "Курага", 10));
    for (std::int32_t i = 2; i <= n; ++i) all.push_back(tow(i, 1, "Яблоко " + std::to_string(i), 1));
    putTow(all);
    const bool allGroups = n < 32000;
    h.onModal<WybTowar>([&](WybTowar& f, User& u) {
      EXPECT_EQ(indexOfData(f.cboGrup, 0) >= 0, allGroups);
      EXPECT_EQ(f.cboGrup.text(), allGroups ? "    Все группы" : g22("Абрикосы"));
      EXPECT_EQ(f.ListTow.listCount(), allGroups ? n : 1);
      u.click(f.cmdCancelIngr);
    });
    EXPECT_EQ(ParamWybTow(0), 0);
  }
}

TEST_F(Chooser, NameSearchGoesOnFromTheSelectedLineAndWraps) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5), tow(2, 1, "Розовое", 77), tow(3, 2, "Гречка", 50), tow(4, 2, "Рис", 100)});
  // Lines: 0 "Вино Красное 100,50", 1 "Вино Розовое 77,00", 2 "Крупа Гречка 50,00",
  // 3 "Крупа Рис 100,00".
  struct Case {
    int before;
    std::string text;
    int after;
    int beeps;
  };
  const Case cases[] = {
      {-1, "крупа", 2, 0},  // from the top, letter case ignored
      {2, "КРУПА", 3, 0},   // the next one after the selected line
      {3, "крупа", 2, 0},   // after the last line, from the top
      {3, "рис", 3, 0},     // the selected line itself when nothing else matches
      {0, "100,5", 0, 0},   // the price column is searched too
      {-1, "розовое" + std::string(41, ' ') + "77,0", 1, 0},  // from the name into the price
      {-1, "00 ", -1, 1},   // a price is followed by nothing
      {1, "чай", 1, 1},     // nothing: a beep, the selection stays
      {1, "", 2, 0},        // every line holds the empty text
  };
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    ASSERT_EQ(f.ListTow.listCount(), 4);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text + " from " + std::to_string(c.before));
      const int beeps = h.journal().beeps;
      f.ListTow.setListIndex(c.before);
      f.txtFind.setText(c.text);
      u.click(f.cmdFindTow);
      EXPECT_EQ(f.ListTow.listIndex(), c.after);
      EXPECT_EQ(h.journal().beeps - beeps, c.beeps);
    }
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
}

TEST_F(Chooser, NameSearchIgnoresTheCaseOfEveryLetterOfTheList) {
  putCatalogue();
  putTow({tow(1, 1, "Ёлка №5 abc"), tow(2, 1, "ґрунт"), tow(3, 2, "Чай Ў-тип"), tow(4, 2, "Прочее")});
  // Lines: 0 "Вино Ёлка №5 abc", 1 "Вино ґрунт", 2 "Крупа Прочее", 3 "Крупа Чай Ў-тип".
  struct Case {
    std::string text;
    int found;  // -1: a beep
  };
  const Case cases[] = {{"ёлка", 0}, {"ЁЛКА", 0}, {"№5 ABC", 0}, {"Ґрунт", 1}, {"ЧАЙ ў-ТИП", 3},
                        {"прочее", 2}, {"№6", -1},  {"елка", -1}};
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    ASSERT_EQ(f.ListTow.listCount(), 4);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const int beeps = h.journal().beeps;
      f.ListTow.setListIndex(-1);
      f.txtFind.setText(c.text);
      u.click(f.cmdFindTow);
      EXPECT_EQ(f.ListTow.listIndex(), c.found);
      EXPECT_EQ(h.journal().beeps - beeps, c.found < 0 ? 1 : 0);
    }
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
}

TEST_F(Chooser, CodeSearchLooksOnlyInTheListShown) {
  putCatalogue();
  putTow({tow(1, 1, "Красное", 100.5), tow(2, 2, "Гречка", 50), tow(3, 1, "Белое", 60)});
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    u.select(f.cboGrup, indexOfData(f.cboGrup, 1));  // "Напитки": goods 1 and 3
    u.click(f.optFindNaz[0]);
    for (const char* text : {"2", "", "абв"}) {  // another group's item; no number = code 0
      SCOPED_TRACE(text);
      const int beeps = h.journal().beeps;
      f.txtFind.setText(text);
      u.click(f.cmdFindTow);
      EXPECT_EQ(f.ListTow.listIndex(), -1);
      EXPECT_EQ(h.journal().beeps - beeps, 1);
    }
    // A digit typed in the list goes on in the search box; Enter searches there and
    // gives the focus back to the list.
    u.type(f.ListTow, "3");
    EXPECT_EQ(f.activeControl(), &f.txtFind);
    EXPECT_EQ(f.txtFind.text(), "3");
    u.key(f.txtFind, ui::Key::Enter);
    EXPECT_EQ(f.activeControl(), &f.ListTow);
    EXPECT_EQ(f.ListTow.text(), line("Вино Белое", "60,00"));
    EXPECT_EQ(f.labProcOtx.caption(), "0");
    // A letter selects the first line that begins with it.
    u.type(f.ListTow, "в");
    EXPECT_EQ(f.ListTow.listIndex(), 0);
    u.click(f.cmdWyb);
  });
  EXPECT_EQ(ParamWybTow(0), 3);
}

TEST_F(Chooser, EmptyGroupFileLeavesTheListsEmpty) {
  putTow({tow(1, 1, "Красное", 1)});
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    EXPECT_EQ(f.cboGrup.listCount(), 0);
    EXPECT_EQ(f.ListTow.listCount(), 0);
    // Nothing chosen: no button that works on a group, category or goods line.
    for (const ui::Button* b : {&f.cmdRedGru, &f.cmdWwodKat, &f.cmdRedKat, &f.cmdWwodTow, &f.cmdRedTow}) {
      SCOPED_TRACE(b->name());
      EXPECT_FALSE(b->enabled());
    }
    EXPECT_TRUE(f.cmdNewGru.enabled());
    u.click(f.cmdCancelIngr);
  });
  EXPECT_EQ(ParamWybTow(1), 0);
}

TEST_F(Chooser, DamagedFilesAreReadWithoutACrash) {
  std::mt19937 rnd(7);
  auto noise = [&](std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rnd() & 0xFF);
    return s;
  };
  fixtures::Db::writeBytes(db.path("Towar6.24"), noise(100 * 300 + 37));
  fixtures::Db::writeBytes(db.path("Grup.24"), noise(32 * 5 + 3));
  fixtures::Db::writeBytes(db.path("Kateg.24"), noise(32 * 40 + 9));
  // The goods that cannot be reckoned with are named as they are listed.
  for (int i = 0; i < 100; ++i) h.onMsgBox(ui::test::textHas("Не удается вычислить числа"), ui::MsgResult::Ok);
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    for (int i = 0; i < f.cboGrup.listCount(); ++i) {
      f.cboGrup.setListIndex(i);
      EXPECT_EQ(f.labListCount.caption(), std::to_string(f.ListTow.listCount()));
    }
    if (f.ListTow.listCount() > 0) u.select(f.ListTow, 0);
    u.click(f.cmdCancelIngr);
  });
  EXPECT_EQ(ParamWybTow(12), 0);
  h.forgetScripts();
}

// A goods item that cannot be reckoned with (a price below zero, at the bottom of the
// money range, a pack quantity below zero) is listed without its price and named once
// while the chooser is open, whatever group or category is chosen after.
TEST_F(Chooser, ADamagedItemIsListedWithoutItsPriceAndNamedOnce) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    void (*damage)(rec::Towar&);
  };
  const Case cases[] = {
      {"sale price -5,00", [](rec::Towar& t) { t.ZenOtp = fixtures::money(-5); }},
      {"purchase price at the bottom", [](rec::Towar& t) { t.ZenPrix = rec::Cy::fromTicks(kMin); }},
      {"pack quantity -1", [](rec::Towar& t) { t.KolUpak = fixtures::money(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putCatalogue();
    rec::Towar bad = tow(2, 2, "Гречка", 50);
    c.damage(bad);
    putTow({tow(1, 1, "Красное", 100.5), bad});
    const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
    h.clearJournal();
    h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                                ": товар № 2 «Гречка» — в ней отрицательное число там, где его не может быть, запись "
                                "повреждена. Она показана в списке без цены.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    h.onModal<WybTowar>([](WybTowar& f, User& u) {
      EXPECT_EQ(lines(f.ListTow), (Lines{line("Вино Красное", "100,50"), base::padRight("Крупа Гречка", 46)}));
      u.select(f.cboGrup, 1);
      u.select(f.cboGrup, 0);
      u.click(f.cmdCancelIngr);
    });
    EXPECT_EQ(ParamWybTow(0), 0);
    EXPECT_EQ(h.journal().messages.size(), 1u);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
  }
}

// The group and category upkeep inside the chooser.
TEST_F(Chooser, RenamingAGroupAsksAgainWhileAQuoteIsOpen) {
  putGoods();
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    EXPECT_EQ(f.Text1.text(), "Напитки");
    f.Text1.setText("Вина \"Крым");
    u.click(f.Command1);
  });
  h.onMsgBox(ui::test::textIs("В этой строке отсутствуют закрывающие двойные кавычки: \""), ui::MsgResult::Ok);
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    f.Text1.setText("Вина \"Крым\"");
    u.click(f.Command1);
  });
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.cboGrup, indexOfData(f.cboGrup, 1));
    u.click(f.cmdRedGru);
    EXPECT_EQ(f.cboGrup.text(), "Вина \"Крым\"");
    EXPECT_EQ(f.TekGrup, 1);
    EXPECT_EQ(lines(f.cboKat), (Lines{"    Все категории", k18("Вино")}));
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
  EXPECT_EQ(db.get<rec::TowGrup>("Grup.24").at(0).Naz, "Вина \"Крым\"");
}

TEST_F(Chooser, EditPanelDisablesTheWindowAndSavesTheCategory) {
  putGoods();
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.cboKat, indexOfData(f.cboKat, 1));  // "Вино" of group 1
    u.click(f.cmdRedKat);
    EXPECT_FALSE(f.panIngr.enabled());
    EXPECT_EQ(f.txtRedKat.text(), "Вино");
    EXPECT_EQ(f.cboKatRedGrup.text(), g22("Напитки"));
    EXPECT_FALSE(f.cmdDelKat.visible());  // the category lists goods
    u.select(f.cboKatRedGrup, indexOfData(f.cboKatRedGrup, 2));
    f.txtRedKat.setText("Вино сухое");
    u.click(f.Command1);
    EXPECT_TRUE(f.panIngr.enabled());
    EXPECT_EQ(f.cboKat.text(), "    Все категории");
    EXPECT_EQ(lines(f.cboKat), (Lines{"    Все категории", k18("Вино сухое"), k18("Крупа")}));
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
  const auto k = db.get<rec::TowKat>("Kateg.24");
  EXPECT_EQ(k.at(0).Naz, "Вино сухое");
  EXPECT_EQ(k.at(0).Grup, 2);
}

TEST_F(Chooser, CategoryWithoutGoodsCanBeDeletedFromThePanel) {
  putGoods();
  putKat({kat(1, 1, "Вино"), kat(2, 2, "Крупа"), kat(3, 1, "*Старое"), kat(4, 1, "Пусто")});
  h.onMsgBox(ui::test::textHas("Удалить категорию?"), ui::MsgResult::Ok);
  h.onModal<WybTowar>([](WybTowar& f, User& u) {
    u.select(f.cboKat, indexOfData(f.cboKat, 4));
    EXPECT_EQ(f.ListTow.listCount(), 0);
    u.click(f.cmdRedKat);
    ASSERT_TRUE(f.cmdDelKat.visible());
    u.click(f.cmdDelKat);
    EXPECT_EQ(indexOfData(f.cboKat, 4), -1);
    EXPECT_FALSE(f.cmdDelKat.visible());
    EXPECT_TRUE(f.panIngr.enabled());
    EXPECT_FALSE(f.cmdWwodTow.enabled());
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
  EXPECT_EQ(db.get<rec::TowKat>("Kateg.24").at(3).Naz, "*Пусто");
}

TEST_F(Chooser, ClosedEditPanelIsNeitherSeenNorUsed) {
  putGoods();
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    u.select(f.cboKat, indexOfData(f.cboKat, 1));  // "Вино"
    // Tab goes round the window without reaching the panel behind the main panel.
    for (int i = 0; i < 30; ++i) {
      u.key(*f.activeControl(), ui::Key::Tab);
      ASSERT_NE(f.activeControl(), nullptr);
      EXPECT_NE(f.activeControl()->parent(), &f.panRedKat) << f.activeControl()->fullName();
      EXPECT_NE(f.activeControl()->parent(), &f.fraRedGrup) << f.activeControl()->fullName();
    }
    EXPECT_NE(u.whyUnreachable(f.Command1).find("covered by panIngr"), std::string::npos);
    // Saved with the mouse: the focus does not stay on the button the panel hides.
    u.click(f.cmdRedKat);
    f.txtRedKat.setText("Вино сухое");
    u.click(f.Command1);
    ASSERT_NE(f.activeControl(), nullptr);
    EXPECT_NE(f.activeControl(), &f.Command1);
    EXPECT_TRUE(f.activeControl()->inSight());
    // Another category chosen, Enter where the focus is renames nothing.
    u.select(f.cboKat, indexOfData(f.cboKat, 2));  // "Крупа"
    u.key(*f.activeControl(), ui::Key::Enter);
    EXPECT_TRUE(f.panIngr.enabled());  // the panel did not open either
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
  const auto k = db.get<rec::TowKat>("Kateg.24");
  EXPECT_EQ(k.at(0).Naz, "Вино сухое");
  EXPECT_EQ(k.at(1).Naz, "Крупа");
}

TEST_F(Chooser, AGroupChosenWhileTheListFillsListsOnlyThatGroup) {
  // 2 500 goods of group 1 make the fill let window events run (every 1 000); the
  // user chooses group 2 meanwhile.
  putCatalogue();
  std::vector<rec::Towar> all;
  for (std::int32_t i = 1; i <= 2500; ++i) all.push_back(tow(i, 1, "Вино " + std::to_string(i), 1));
  for (std::int32_t i = 2501; i <= 2503; ++i) all.push_back(tow(i, 2, "Крупа " + std::to_string(i), 2));
  putTow(all);
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    int nested = 0;
    h.onDoEvents([&] {
      ++nested;
      u.select(f.cboGrup, indexOfData(f.cboGrup, 2));
    });
    u.select(f.cboGrup, indexOfData(f.cboGrup, 1));
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(f.cboGrup.text(), g22("Бакалея"));
    EXPECT_EQ(lines(f.ListTow), (Lines{line("Крупа Крупа 2501", "2,00"), line("Крупа Крупа 2502", "2,00"),
                                       line("Крупа Крупа 2503", "2,00")}));
    EXPECT_EQ(f.labListCount.caption(), "3");
    EXPECT_FALSE(f.filling());
    u.click(f.cmdCancelIngr);
  });
  ParamWybTow(0);
}

}  // namespace

namespace {

// The line the workstation's own formatting gives an item: category and name in 46
// characters, the sale price by the "0.00" pattern right-aligned in 12.
// The price as the workstation writes "0.00": the general formatter up to 15 significant
// digits; past them the amount's own digits, which its double has lost.
std::string priceText(rec::Cy zen) {
  const std::int64_t t = zen.ticks;
  if (t > -1'000'000'000'000'000 && t < 1'000'000'000'000'000) return base::format(zen.toDouble(), "0.00");
  const std::uint64_t kop = ((t < 0 ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t)) + 50) / 100;
  const std::string frac = std::to_string(kop % 100);
  return (t < 0 ? "-" : "") + std::to_string(kop / 100) + base::decimalSeparator() + (frac.size() < 2 ? "0" : "") + frac;
}

std::string formattedLine(const std::string& kat, const std::string& naz, rec::Cy zen) {
  const std::string name = base::fitWidth(base::trim(kat) + " " + base::trim(naz), 46);
  // A price below zero is damage: the line has no price.
  return zen.ticks < 0 ? name : name + base::padLeft(priceText(zen), 12);
}

// The chooser opened and closed again: it lists `want` (line, goods code) in the order of
// the collation, ties in the order given. The lines as listed.
Lines expectListedInOrder(ui::test::Harness& h, std::vector<std::pair<std::string, std::int32_t>> want) {
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return base::collate(a.first, b.first) < 0; });
  Lines shown;
  h.onModal<WybTowar>([&](WybTowar& f, User& u) {
    shown = lines(f.ListTow);
    EXPECT_EQ(f.ListTow.listCount(), static_cast<int>(want.size()));
    for (int i = 0; i < f.ListTow.listCount() && i < static_cast<int>(want.size()); ++i) {
      EXPECT_EQ(f.ListTow.itemData(i), want[static_cast<std::size_t>(i)].second) << i;
      EXPECT_EQ(f.ListTow.list(i), want[static_cast<std::size_t>(i)].first) << i;
    }
    u.click(f.cmdCancelIngr);
  });
  EXPECT_EQ(ParamWybTow(0), 0);
  return shown;
}

TEST_F(Chooser, GoodsLinesShowPricesAndNamesAsTheWorkstationFormatsThem) {
  // Prices in ten-thousandths: halves, amounts that round to zero either side, long and
  // negative ones (damaged: named and listed without a price), and one beyond 15 digits.
  const std::int64_t ticks[] = {0,        1,          49,          50,           -49,        -50,
                                12345,    12350,      -12350,      999950,       1005000,    -1,
                                99999999, 1234567890, 12345678901, 999999999999999, 1234567890123456789};
  const std::string names[] = {"Гречка", "Очень длинное наименование товара для проверки обрезки",
                               "Mixed Латиница", "", "  Ёлка №1 «ёж»  "};
  putCatalogue();
  std::vector<rec::Towar> goods;
  for (std::size_t i = 0; i < std::size(ticks); ++i) {
    rec::Towar t = tow(static_cast<std::int32_t>(i + 1), i % 2 ? 1 : 999, names[i % std::size(names)]);
    t.ZenOtp = rec::Cy::fromTicks(ticks[i]);
    goods.push_back(t);
  }
  putTow(goods);
  goods = this->goods();  // the names as stored (cut to their field)
  for (const char sep : {',', '.'}) {
    SCOPED_TRACE(sep);
    base::setDecimalSeparator(sep);
    h.onMsgBox(ui::test::textHas("Не удается вычислить числа записей файла " + db.path("Towar6.24") + ": товар № 5 "),
               ui::MsgResult::Ok);
    h.onModal<WybTowar>([&](WybTowar& f, User& u) {
      ASSERT_EQ(f.ListTow.listCount(), static_cast<int>(goods.size()));
      for (const rec::Towar& t : goods) {
        const int i = indexOfData(f.ListTow, t.Kod);
        ASSERT_GE(i, 0);
        EXPECT_EQ(f.ListTow.list(i), formattedLine(t.Kat == 1 ? "Вино" : "", t.Naz, t.ZenOtp)) << t.ZenOtp.ticks;
      }
      u.click(f.cmdCancelIngr);
    });
    EXPECT_EQ(ParamWybTow(0), 0);
  }
}

// The list's order is the order of its lines as texts (collation, lines that compare
// equal in record order), whatever the names hold: letter case, Latin and Cyrillic, Ё,
// names that differ only in blanks, long names cut, equal lines, items without a price.
TEST_F(Chooser, GoodsAreListedInTheOrderOfTheirLines) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "вино"), kat(3, 1, "Wine"), kat(4, 1, "  Ёлки "), kat(5, 1, "Елки")});
  const std::vector<std::string> pieces = {"Чай", "чай", "ЧАЙ", "Ёж", "ёж", "Еж", "tea", "Tea", " ",  "  ",
                                           "-",   "1",   "10",  "№",  "«",  "я",  "Я",   "z",   "€",  "Очень длинное наименование"};
  const double prices[] = {0, 1.5, 10, 100.5, -1};  // below zero: damaged, listed without a price
  std::vector<rec::Towar> all;
  std::uint32_t seed = 11;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (std::int32_t i = 1; i <= 500; ++i) {
    std::string naz;
    for (std::uint32_t k = 0, n = 1 + next(3); k < n; ++k) naz += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
    const std::uint32_t katKod = next(7);  // 6: a category that names no entry
    rec::Towar t = tow(i, static_cast<std::int16_t>(katKod == 6 ? 999 : katKod + 1), naz);
    t.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(prices[next(5)] * 10000));
    all.push_back(t);
  }
  putTow(all);
  all = goods();  // the names as stored (cut to their field)
  const std::vector<std::string> katNames = {"", "Вино", "вино", "Wine", "  Ёлки ", "Елки"};
  std::vector<std::pair<std::string, std::int32_t>> want;
  for (const rec::Towar& t : all)
    if (t.Naz.empty() || t.Naz[0] != '*')
      want.emplace_back(formattedLine(t.Kat < 6 ? katNames[static_cast<std::size_t>(t.Kat)] : "", t.Naz, t.ZenOtp), t.Kod);
  h.onMsgBox(ui::test::textHas("Не удается вычислить"), ui::MsgResult::Ok);
  expectListedInOrder(h, want);
}

// The order of the lines is made once per goods table and taken over by the next
// opening over the same table: every change of the table between two openings shows in
// the order, also one that keeps the file's size (a name, a price, a category renamed,
// an item deleted or damaged), and so does another decimal separator.
TEST_F(Chooser, EveryChangeOfTheTableBetweenOpeningsShowsInTheOrder) {
  putGrup({grup(1, "Напитки")});
  std::vector<rec::TowKat> kats = {kat(1, 1, "Вино"), kat(2, 1, "Сок")};
  putKat(kats);
  putTow({tow(1, 1, "Груша", 10), tow(2, 1, "Груша", 9), tow(3, 2, "Яблоко", 5), tow(4, 2, "Апельсин", 5),
          tow(5, 1, "Слива", 3), tow(6, 2, "Банан", 2)});
  const auto changeItem = [this](std::size_t i, const std::function<void(rec::Towar&)>& change) {
    std::vector<rec::Towar> all = goods();
    change(all.at(i));
    putTow(all);
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the first opening", [] {}},
      {"nothing", [] {}},
      {"a name", [&] { changeItem(2, [](rec::Towar& t) { t.Naz = "Абрикос"; }); }},
      {"a price", [&] { changeItem(1, [](rec::Towar& t) { t.ZenOtp = rec::Cy::fromTicks(110000); }); }},
      {"a category renamed",
       [&] {
         kats[1].Naz = "Арбуз";
         putKat(kats);
       }},
      {"an item deleted", [&] { changeItem(4, [](rec::Towar& t) { t.Naz = "*Слива"; }); }},
      {"an item damaged", [&] { changeItem(5, [](rec::Towar& t) { t.ZenOtp = rec::Cy::fromTicks(-1); }); }},
      {"the decimal separator", [] { base::setDecimalSeparator('.'); }},
      {"a letter's case", [&] { changeItem(0, [](rec::Towar& t) { t.Naz = "груша"; }); }},
      {"nothing", [] {}},
  };
  Lines before;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    std::vector<std::pair<std::string, std::int32_t>> want;
    bool damaged = false;
    for (const rec::Towar& t : goods()) {
      if (!t.Naz.empty() && t.Naz[0] == '*') continue;
      want.emplace_back(formattedLine(kats.at(static_cast<std::size_t>(t.Kat - 1)).Naz, t.Naz, t.ZenOtp), t.Kod);
      damaged = damaged || t.ZenOtp.ticks < 0;
    }
    if (damaged) h.onMsgBox(ui::test::textHas("Не удается вычислить"), ui::MsgResult::Ok);
    const Lines shown = expectListedInOrder(h, want);
    // A change is one the list shows; with none, the list is the one shown before.
    if (std::string_view(c.what) == "nothing")
      EXPECT_EQ(shown, before);
    else
      EXPECT_NE(shown, before);
    before = shown;
  }
}

}  // namespace
