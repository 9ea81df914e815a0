// Groups and categories added, renamed and deleted from the receipt window, driven as
// its user does.
#include <gtest/gtest.h>

#include "core/forms/wwod.h"
#include "core/records/goods03.h"
#include "goods/findpost.h"
#include "goods/wwodtow.h"
#include "platform/base/text.h"
#include "platform/fs/lock.h"
#include "tests/receipt/window_fixture.h"

namespace receipt_test {
namespace {

// Each test prepares the catalogue files, scripts the dialogs to come, clicks through the receipt
// window inside the lambda given to open(), and reads the files again through kat() and grup(). A
// script has to be set before the click that raises its dialog, and each lambda ends with leave().
class KatalogTest : public WindowTest {
 public:
  // The base SetUp goes first because Kateg.24 is read back here and extended, not written from
  // nothing.
  void SetUp() override {
    WindowTest::SetUp();
    putGoods({tow(1, 1, "Вода", 0, 15)});
    // Category 4 of group 1 holds no goods and has an 18-character name.
    std::vector<rec::TowKat> kat = get<rec::TowKat>(baza(), "Kateg.24");
    // Appended as the fourth record with code 4: a category's code is its place in the file
    // counted from 1, so the tests find this one as kat()[3].
    rec::TowKat k;
    k.Kod = 4;
    k.Grup = 1;
    k.Naz = "Соки и нектары 1лт";
    // A markup other than zero lets the deletion test see that marking the name leaves it alone.
    k.NacenWal = money(7);
    kat.push_back(k);
    put(baza(), "Kateg.24", kat);
  }
  // Scripts the name dialog for a click still to come. The reply is captured by value because the
  // handler runs after this method has returned. With an empty reply nothing is typed after
  // Delete, and the dialog is still confirmed.
  void answer(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& u) {
      u.key(f.Text1, ui::Key::Delete);
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }
  // Picks an entry by the code in its item data, so the tests don't depend on the order of a list.
  // A missing code is recorded as a failure, but the caller goes on with the earlier choice.
  static void choose(User& u, ui::ComboBox& c, std::int32_t kod) {
    for (int i = 0; i < c.listCount(); ++i)
      if (c.itemData(i) == kod) {
        u.select(c, i);
        return;
      }
    ADD_FAILURE() << "no entry of code " << kod;
  }
  std::vector<rec::TowKat> kat() const { return get<rec::TowKat>(baza(), "Kateg.24"); }
  std::vector<rec::TowGrup> grup() const { return get<rec::TowGrup>(baza(), "Grup.24"); }
};

TEST_F(KatalogTest, GroupsMayRepeatANameAndARenameKeepsTheMarkup) {
  std::vector<rec::TowGrup> g = grup();
  // Group 2 gets its markup before the window opens, so that the rename below can show it kept.
  g[1].NacenWal = money(12);
  put(baza(), "Grup.24", g);
  open([&](PriemTow& w, User& u) {
    answer("Продукты");
    u.click(w.cmdNewGru);
    // ASSERT guards the index used next. Inside the lambda it returns from the lambda alone, so
    // leave() is then skipped.
    ASSERT_EQ(grup().size(), 3u);
    EXPECT_EQ(grup()[2].Kod, 3);
    EXPECT_EQ(grup()[2].Naz, "Продукты");
    EXPECT_EQ(w.cboGrup.itemData(w.cboGrup.listIndex()), 3);
    // The new group is chosen at once, and categories can be added to it although it has none yet.
    EXPECT_TRUE(w.cmdWwodKat.enabled());

    choose(u, w.cboGrup, 2);
    answer("Тара и упаковка");
    u.click(w.cmdRedGru);
    EXPECT_EQ(grup()[1].Naz, "Тара и упаковка");
    EXPECT_EQ(grup()[1].NacenWal, money(12));
    EXPECT_EQ(w.cboGrup.itemData(w.cboGrup.listIndex()), 2);
    leave(w, u);
  });
}

// Both rows run on the same files. The refused one adds nothing, so the second also starts from
// four categories and its new one gets code 5.
TEST_F(KatalogTest, NewCategories) {
  struct Row {
    const char* name;
    std::int16_t grup;
    const char* reply;
    const char* refusal;  // nullptr = stored
    const char* stored;
  } rows[] = {
      {"another group's name, other case and blanks", 2, " напитки ",
       "Наименование такой категории уже есть в товарной группе Продукты", nullptr},
      {"22 characters keep 18", 2, "Минеральная вода газ.", nullptr, "Минеральная вода г"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<rec::TowKat> before = kat();
    // Emptied for each row, so that the single message expected below belongs to this row.
    s.clearJournal();
    open([&](PriemTow& w, User& u) {
      // The search for a repeated name goes beyond the chosen group: group 2 is chosen here, and
      // the refusal names the group that holds the other category.
      choose(u, w.cboGrup, r.grup);
      answer(r.reply);
      if (r.refusal) s.onMsgBox(textIs(r.refusal), ui::MsgResult::Ok);
      u.click(w.cmdWwodKat);
      if (r.refusal) {
        EXPECT_EQ(messages(), 1u);
        EXPECT_EQ(kat().size(), before.size());
      } else {
        ASSERT_EQ(kat().size(), before.size() + 1);
        const rec::TowKat k = kat().back();
        // The code is the number of records after the append, which keeps code and place in the
        // file equal.
        EXPECT_EQ(k.Kod, static_cast<std::int16_t>(before.size() + 1));
        EXPECT_EQ(k.Grup, r.grup);
        EXPECT_EQ(k.Naz, r.stored);
        EXPECT_EQ(w.cboKat.itemData(w.cboKat.listIndex()), k.Kod);
      }
      leave(w, u);
    });
  }
}

TEST_F(KatalogTest, DeletingAnEmptyCategoryMarksItsName) {
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    choose(u, w.cboKat, 1);
    EXPECT_FALSE(w.cmdDelKat.visible());  // it lists "Вода"
    choose(u, w.cboKat, 4);
    ASSERT_TRUE(w.cmdDelKat.visible());
    // The same click is answered twice, first with Cancel, to show that the name is written only
    // after the user agrees.
    s.onMsgBox(textHas("Удалить категорию?"), ui::MsgResult::Cancel);
    u.click(w.cmdDelKat);
    EXPECT_EQ(kat()[3].Naz, "Соки и нектары 1лт");
    s.onMsgBox(textHas("Удалить категорию?"), ui::MsgResult::Ok);
    u.click(w.cmdDelKat);
    // The record stays in its place, so later codes don't shift. The asterisk goes in front and
    // the name is held to 18 characters, which pushes out the final "т".
    EXPECT_EQ(kat()[3].Naz, "*Соки и нектары 1л");
    EXPECT_EQ(kat()[3].NacenWal, money(7));
    EXPECT_FALSE(w.cmdDelKat.visible());
    leave(w, u);
  });
}

// The category panel: opened on the chosen category, it moves it to another group and
// mends its name; the markup stays, the list of the group loses a category moved away.
TEST_F(KatalogTest, CategoryPanelMovesAndRenames) {
  std::vector<rec::TowKat> k0 = kat();
  k0[1].NacenWal = money(5);
  put(baza(), "Kateg.24", k0);
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    EXPECT_FALSE(w.cmdRedKat.enabled());  // "    Все категории" chosen
    choose(u, w.cboKat, 2);
    ASSERT_TRUE(w.cmdRedKat.enabled());
    u.click(w.cmdRedKat);
    // The grid is disabled while the category panel is open; the tests use this as the sign of an
    // open or closed panel.
    EXPECT_FALSE(w.panelGrid.enabled());
    EXPECT_EQ(w.txtRedKat.text(), "Чай");
    // An index of -1 would mean no group was preselected, and the lookup on the next line needs a
    // valid one.
    ASSERT_GE(w.cboKatRedGrup.listIndex(), 0);
    EXPECT_EQ(w.cboKatRedGrup.itemData(w.cboKatRedGrup.listIndex()), 1);
    EXPECT_EQ(w.cboKatRedGrup.listCount(), 2);
    // The warning comes with the first focus only.
    s.onMsgBox(textIs("Внимание! Используйте редактирование только для исправления ошибок в наименовании "
                      "категорий!") &&
                   ui::test::titleIs("Предупреждение"),
               ui::MsgResult::Ok);
    u.click(w.txtRedKat);
    EXPECT_EQ(messages(), 1u);
    // Focus leaves the box and comes back; a second warning would raise the count above 1.
    u.click(w.cboKatRedGrup);
    u.click(w.txtRedKat);
    EXPECT_EQ(messages(), 1u);
    // Without the selection the new text would be added to "Чай" instead of replacing it.
    w.txtRedKat.selectAll();
    u.type(w.txtRedKat, "Чай листовой");
    choose(u, w.cboKatRedGrup, 2);
    u.click(w.Command1);
    EXPECT_TRUE(w.panelGrid.enabled());
    // The move changes the group field in the same record, so the category keeps index 1 and code
    // 2.
    const rec::TowKat k = kat()[1];
    EXPECT_EQ(k.Grup, 2);
    EXPECT_EQ(k.Naz, "Чай листовой");
    EXPECT_EQ(k.NacenWal, money(5));
    for (int i = 0; i < w.cboKat.listCount(); ++i) EXPECT_NE(w.cboKat.itemData(i), 2);
    choose(u, w.cboGrup, 2);
    choose(u, w.cboKat, 2);
    EXPECT_EQ(w.TekKat, 2);
    leave(w, u);
  });
}

TEST_F(KatalogTest, CategoryPanelQuotesCancelAndARefusedLock) {
  const std::vector<rec::TowKat> before = kat();
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    choose(u, w.cboKat, 1);
    s.onMsgBox(textHas("Используйте редактирование"), ui::MsgResult::Ok);
    u.click(w.cmdRedKat);
    u.click(w.txtRedKat);
    w.txtRedKat.selectAll();
    // One double quote inside the name leaves the count odd.
    u.type(w.txtRedKat, "Вода \"Родник");
    // Leaving the box with an odd number of double quotes brings the focus back.
    s.onMsgBox(textIs("В этой строке отсутствуют закрывающие двойные кавычки: \"") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(w.cboKatRedGrup);
    EXPECT_EQ(w.activeControl(), &w.txtRedKat);
    // Closed, the quotes let the focus go; "Отказаться" writes nothing.
    u.type(w.txtRedKat, "\"");
    u.click(w.Command2);
    // Two messages in all: the warning at the first focus and the one about the open quotes.
    // Leaving the box with the quotes closed adds none.
    EXPECT_EQ(messages(), 2u);
    EXPECT_TRUE(w.panelGrid.enabled());
    EXPECT_EQ(kat()[0].Naz, before[0].Naz);
    // A refused lock keeps the panel open and writes nothing.
    u.click(w.cmdRedKat);
    w.txtRedKat.selectAll();
    u.type(w.txtRedKat, "Вода питьевая");
    {
      // The lock lives only in this block. Its release at the closing brace is what lets the
      // second click on Command1 succeed with the text already typed.
      fs::ExclusiveLock holder;
      ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
      s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
      u.click(w.Command1);
    }
    EXPECT_FALSE(w.panelGrid.enabled());
    EXPECT_EQ(kat()[0].Naz, before[0].Naz);
    u.click(w.Command1);
    EXPECT_TRUE(w.panelGrid.enabled());
    EXPECT_EQ(kat()[0].Naz, "Вода питьевая");
    EXPECT_EQ(kat()[0].Grup, 1);
    leave(w, u);
  });
}

// New goods through the goods card: a cancelled card changes nothing; a saved one is
// read back, listed in the chosen category's layout and selected.
TEST_F(KatalogTest, NewGoodsThroughTheCard) {
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    EXPECT_FALSE(w.cmdWwodTow.enabled());  // "    Все категории"
    choose(u, w.cboKat, 1);
    ASSERT_TRUE(w.cmdWwodTow.enabled());
    // This script serves the first card only; the second card gets its own below.
    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) { cu.click(c.cmdOtkazNewTow); });
    u.click(w.cmdWwodTow);
    EXPECT_EQ(get<rec::Towar>(baza(), "Towar6.24").size(), 1u);
    EXPECT_EQ(w.lstTow.listCount(), 1);

    // Stays 0 if the card opens with no category chosen, so the check for 1 also covers that case.
    std::int32_t cardKat = 0;
    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      if (c.Combo1.listIndex() >= 0) cardKat = c.Combo1.itemData(c.Combo1.listIndex());
      cu.type(c.txtWwodNaz, "Морс клюквенный");
      cu.click(c.cmdZapTow);
    });
    u.click(w.cmdWwodTow);
    EXPECT_EQ(cardKat, 1);
    ASSERT_EQ(get<rec::Towar>(baza(), "Towar6.24").size(), 2u);
    // The new goods take code 2, the number of records after the append.
    EXPECT_EQ(w.TekTow, 2);
    ASSERT_EQ(w.lstTow.listCount(), 2);
    ASSERT_EQ(rowOf(w, 2), w.lstTow.listIndex());
    // With a category chosen, a row starts with the goods' name alone, fitted to 40 columns. The
    // length is taken from the fitted text because substr counts bytes and Cyrillic letters take
    // more than one.
    EXPECT_EQ(w.lstTow.list(w.lstTow.listIndex()).substr(0, base::fitWidth("Морс клюквенный", 40).size()),
              base::fitWidth("Морс клюквенный", 40));
    EXPECT_EQ(w.labListCount.caption(), "2");
    EXPECT_EQ(w.activeControl(), &w.lstTow);
    // The new goods can be taken into the note at once.
    pick(w, u, 2);
    EXPECT_FALSE(w.panelGrid.enabled());
    leave(w, u);
  });
}

// Edited goods: the row is rewritten in place; goods moved to another category send the
// category list back to all categories of the group; a cancelled card changes nothing.
TEST_F(KatalogTest, EditedGoodsThroughTheCard) {
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    choose(u, w.cboKat, 1);
    ASSERT_EQ(rowOf(w, 1), 0);
    u.select(w.lstTow, 0);
    ASSERT_TRUE(w.cmdRedTow.enabled());
    const std::string before = w.lstTow.list(0);
    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) { cu.click(c.cmdOtkazNewTow); });
    u.click(w.cmdRedTow);
    EXPECT_EQ(w.lstTow.list(0), before);

    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      // Set inside the card's handler, ahead of the click on cmdZapTow that raises the question.
      s.onMsgBox(textHas("Наименование этого товара может быть уже использовано"), ui::MsgResult::Ok);
      retype(cu, c.txtWwodNaz, "Вода питьевая");
      cu.click(c.cmdZapTow);
    });
    u.click(w.cmdRedTow);
    EXPECT_EQ(card(1).Naz, "Вода питьевая");
    ASSERT_EQ(w.lstTow.listCount(), 1);
    EXPECT_EQ(w.lstTow.list(0).substr(0, base::fitWidth("Вода питьевая", 40).size()),
              base::fitWidth("Вода питьевая", 40));
    EXPECT_EQ(w.labListCount.caption(), "1");

    // The row is chosen again before the next edit, since the list was rewritten by the previous
    // one.
    u.select(w.lstTow, 0);
    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      // The card's entries are category names padded to 18, so the text to select is padded as
      // well.
      cu.select(c.Combo1, base::padRight("Чай", 18));
      cu.click(c.cmdZapTow);
    });
    u.click(w.cmdRedTow);
    EXPECT_EQ(card(1).Kat, 2);
    // Code 0 stands for all categories of the group. Left on category 1, the list would no longer
    // hold the moved goods.
    EXPECT_EQ(w.TekKat, 0);
    const int i = rowOf(w, 1);
    ASSERT_GE(i, 0);
    // In the list of all categories the category's name comes before the goods' name, and the two
    // together are fitted to 46 columns.
    const std::string row46 = base::fitWidth("Чай Вода питьевая", 46);
    EXPECT_EQ(w.lstTow.list(i).substr(0, row46.size()), row46);
    leave(w, u);
  });
}

// The card offers deletion only to the administrator for goods without stock; goods it
// deleted leave the list.
TEST_F(KatalogTest, GoodsDeletedThroughTheCardLeaveTheList) {
  struct Row {
    const char* name;
    std::int16_t klass;
    bool offered;
  } rows[] = {{"an ordinary user", 2, false}, {"the administrator", 1, true}};
  // The user class is global, so it is kept here and put back after the loop for the tests that
  // follow.
  const std::int16_t klass = core::g().UserKlass;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    core::g().UserKlass = r.klass;
    open([&](PriemTow& w, User& u) {
      choose(u, w.cboGrup, 1);
      choose(u, w.cboKat, 1);
      u.select(w.lstTow, 0);
      // Starts as the opposite of what is expected, so the check fails if the card never opens.
      bool offered = !r.offered;
      s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
        offered = c.cmdDelTow.visible();
        if (!offered) {
          cu.click(c.cmdOtkazNewTow);
          return;
        }
        s.onMsgBox(textHas("Удалить наименование товара?"), ui::MsgResult::Ok);
        cu.click(c.cmdDelTow);
      });
      u.click(w.cmdRedTow);
      EXPECT_EQ(offered, r.offered);
      if (r.offered) {
        // As with categories, deletion marks the name and keeps the record, which card(1) can
        // still read.
        EXPECT_EQ(card(1).Naz, "*Вода");
        EXPECT_EQ(w.lstTow.listCount(), 0);
        EXPECT_EQ(w.labListCount.caption(), "0");
      } else {
        EXPECT_EQ(card(1).Naz, "Вода");
        EXPECT_EQ(w.lstTow.listCount(), 1);
      }
      leave(w, u);
    });
  }
  core::g().UserKlass = klass;
}

// The suppliers window opens for the chosen goods with its printed name, and not at
// all while no goods is chosen.
TEST_F(KatalogTest, SuppliersOfTheChosenGoods) {
  open([&](PriemTow& w, User& u) {
    choose(u, w.cboGrup, 1);
    choose(u, w.cboKat, 1);
    u.click(w.cmdFindPost);  // an unscripted window would fail the test
    u.select(w.lstTow, 0);
    // The values are copied out because the window can be looked at only while its handler runs.
    std::string heading, tag;
    s.onModal<goods::FindPostTowarow>([&](goods::FindPostTowarow& f, User& fu) {
      heading = f.labTow.caption();
      tag = f.tag;
      fu.click(f.cmdCloseFind);
    });
    u.click(w.cmdFindPost);
    // The printed name is the category followed by the goods, and the tag holds the goods' code as
    // text.
    EXPECT_EQ(heading, "Напитки Вода");
    EXPECT_EQ(tag, "1");
    leave(w, u);
  });
}

}  // namespace
}  // namespace receipt_test
