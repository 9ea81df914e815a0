// The goods chooser of the certificate window: its group, category and goods lists with
// the certificate marks, the search, and the goods card opened from it.
#include "platform/base/text.h"
#include "tests/certificates/cert_fixture.h"

namespace certificates::test {
namespace {

using Chooser = CertTest;

std::string line57(const std::string& text, char mark) { return base::fitWidth(text, 57) + mark; }

TEST_F(Chooser, EmptyCatalogueListsOnlyTheAllEntriesAndCreatesNothing) {
  putSert({sert(1, "A1")});
  SprSert& w = openChooser();
  EXPECT_EQ(lines(w.cboGrup), (std::vector<std::string>{"    Все группы"}));
  EXPECT_EQ(lines(w.cboKat), (std::vector<std::string>{"    Все категории"}));
  EXPECT_EQ(selected(w.cboGrup), "    Все группы");
  EXPECT_EQ(selected(w.cboKat), "    Все категории");
  EXPECT_EQ(w.ListTow.listCount(), 0);
  EXPECT_EQ(w.labListCount.caption(), "0");
  for (ui::Button* b : {&w.cmdRedGru, &w.cmdWwodKat, &w.cmdRedKat, &w.cmdWwodTow, &w.cmdRedTow, &w.cmdWyb})
    EXPECT_FALSE(b->enabled()) << b->name();
  EXPECT_TRUE(w.cmdNewGru.enabled());
  for (const char* f : {"Grup.04", "Kateg.04", "Towar6.04", "TowSert2.dat"}) EXPECT_FALSE(has(f)) << f;
}

TEST_F(Chooser, ThirtyThousandGoodsListOneGroupAtATime) {
  putSert({sert(1, "A1")});
  putGrup({grup(1, "Бакалея"), grup(2, "Аптека")});
  putKat({kat(1, 1, "Крупа"), kat(2, 2, "Бинт")});
  std::vector<rec::Towar> many;
  for (int i = 1; i <= 30000; ++i) many.push_back(tow(i, i % 2 == 0 ? 2 : 1, "Т" + std::to_string(i)));
  putTow(many);
  SprSert& w = openChooser();
  EXPECT_EQ(lines(w.cboGrup), (std::vector<std::string>{base::padRight("Аптека", 22), base::padRight("Бакалея", 22)}));
  EXPECT_EQ(w.TekGrup, 2);
  EXPECT_TRUE(w.cmdRedGru.enabled());
  EXPECT_TRUE(w.cmdWwodKat.enabled());
  EXPECT_EQ(w.ListTow.listCount(), 15000);
  EXPECT_EQ(w.labListCount.caption(), "15000");
  EXPECT_EQ(lineOf(w.ListTow, 1), "");
  EXPECT_EQ(lineOf(w.ListTow, 2), line57("Бинт Т2", '-'));
}

TEST_F(Chooser, ListsFollowDeletionMarksCodesBeyondTheFilesAndLinks) {
  putSert({sert(1, "A1"), sert(2, "A2")});
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вода"), kat(2, 1, "*Старое"), kat(3, 1, "Минеральная вода 1")});
  const std::string name40 = "Очень длинное наименование товара для ст";
  putTow({tow(1, 1, "Родник"), tow(2, 2, "Живой"), tow(3, 9, "Сирота"), tow(4, 1, "*Снят"), tow(5, 3, name40)});
  // Goods 1: two live links and a free slot after them; a link to goods beyond the file.
  putLinks({link(1, 1, 1), link(2, 2, 1), link(3, 0, 0), link(4, 1, 99)});
  SprSert& w = openChooser();

  struct Expect {
    std::int32_t kod;
    std::string line;  // "" not listed
  };
  const std::vector<Expect> all = {
      {1, line57("Вода Родник", '+')},
      {2, line57("*Старое Живой", '-')},  // a live item of a deleted category
      {3, line57(" Сирота", '-')},        // its category lies beyond the file
      {4, ""},                            // deleted items hidden
      {5, "Минеральная вода 1 " + base::left(name40, 38) + "-"},  // cut at 57
  };
  for (const Expect& e : all) EXPECT_EQ(lineOf(w.ListTow, e.kod), e.line) << e.kod;
  for (int j = 0; j < w.ListTow.listCount(); ++j) EXPECT_EQ(base::charCount(w.ListTow.list(j)), 58u);
  EXPECT_EQ(lines(w.cboKat),
            (std::vector<std::string>{"    Все категории", base::padRight("Вода", 18), "Минеральная вода 1"}));

  // One group: the item without its category is not in it.
  u.select(w.cboGrup, base::padRight("Напитки", 22));
  EXPECT_EQ(lineOf(w.ListTow, 3), "");
  EXPECT_NE(lineOf(w.ListTow, 1), "");

  // Deleted entries shown: the deleted category can be edited, not given new goods.
  u.click(w.chkShowDel);
  EXPECT_NE(lineOf(w.ListTow, 4), "");
  u.select(w.cboKat, base::padRight("*Старое", 18));
  EXPECT_EQ(w.TekKat, 2);
  EXPECT_FALSE(w.cmdWwodTow.enabled());
  EXPECT_TRUE(w.cmdRedKat.enabled());
  EXPECT_EQ(lines(w.ListTow), (std::vector<std::string>{line57("*Старое Живой", '-')}));
  u.select(w.cboKat, base::padRight("Вода", 18));
  EXPECT_TRUE(w.cmdWwodTow.enabled());
}

TEST_F(Chooser, SearchByNameByCodeAndWhileTyping) {
  putSert({sert(1, "A1")});
  putCatalogue();
  SprSert& w = openChooser();
  // Sorted: 0 "Вода Ключ" (4), 1 "Вода Родник" (1), 2 "Молоко Домик" (3), 3 "Соки Яблочный" (2).
  ASSERT_EQ(w.ListTow.listCount(), 4);
  struct Step {
    std::string text;
    int from;   // selected line before "Искать" (-1 none)
    int found;  // selected line after
    bool beep;
  };
  const std::vector<Step> byName = {
      {"вода", -1, 0, false}, {"вода", 0, 1, false}, {"вода", 1, 0, false},  // wraps to the top
      {"", 2, 3, false},      {"", 3, 0, false},                              // empty text: the next line
      {"ябл", 3, 3, false},                                                   // only the line itself
      {"кефир", 1, 1, true},
  };
  for (const Step& st : byName) {
    SCOPED_TRACE(st.text + " from " + std::to_string(st.from));
    w.ListTow.setListIndex(st.from);
    retype(w.txtFind, st.text);
    w.ListTow.setListIndex(st.from);
    const int before = beeps();
    u.click(w.cmdFindTow);
    EXPECT_EQ(w.ListTow.listIndex(), st.found);
    EXPECT_EQ(beeps() - before, st.beep ? 1 : 0);
  }
  // The found line is chosen as by a click.
  EXPECT_EQ(w.TekTow, 1);
  EXPECT_TRUE(w.cmdWyb.enabled());

  u.click(w.Option3D2);
  const std::vector<Step> byCode = {{"3abc", 0, 2, false}, {"abc", 2, 2, true}, {"77", 2, 2, true}};
  for (const Step& st : byCode) {
    SCOPED_TRACE(st.text);
    retype(w.txtFind, st.text);
    const int before = beeps();
    u.key(w.txtFind, ui::Key::Enter);  // Enter searches as "Искать" does
    EXPECT_EQ(w.ListTow.listIndex(), st.found);
    EXPECT_EQ(beeps() - before, st.beep ? 1 : 0);
  }
  EXPECT_EQ(w.txtFind.text(), "77");

  // Typing: a number moves nothing, letters select the first line holding them.
  u.select(w.ListTow, 3);
  retype(w.txtFind, "12");
  EXPECT_EQ(w.ListTow.listIndex(), 3);
  retype(w.txtFind, "мол");
  EXPECT_EQ(w.ListTow.listIndex(), 2);
  EXPECT_EQ(w.TekTow, 3);
  // A letter typed in the list: the first line beginning with it, in either case.
  u.type(w.ListTow, "с");
  EXPECT_EQ(w.ListTow.listIndex(), 3);
  u.type(w.ListTow, "В");
  EXPECT_EQ(w.ListTow.listIndex(), 0);
  u.type(w.ListTow, "ж");
  EXPECT_EQ(w.ListTow.listIndex(), 0);
}

// The goods card as the chooser opens it: `script` fills it in.
using CardScript = std::function<void(goods::WwodTow&, User&)>;

TEST_F(Chooser, NewGoodsItemFromTheCard) {
  putSert({sert(1, "A1")});
  putGrup({grup(1, "Напитки")});
  std::vector<rec::TowKat> kats;
  for (int i = 1; i <= 12; ++i) kats.push_back(kat(static_cast<std::int16_t>(i), 1, "Кат" + std::to_string(i)));
  putKat(kats);
  putTow({tow(1, 12, "Первый")});
  putLinks({link(1, 1, 1)});
  SprSert& w = openChooser();
  u.select(w.cboKat, base::padRight("Кат12", 18));
  ASSERT_TRUE(w.cmdWwodTow.enabled());

  // Cancelled: nothing but the count.
  bool offeredDelete = true;
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
    offeredDelete = c.cmdDelTow.visible();
    cu.click(c.cmdOtkazNewTow);
  });
  u.click(w.cmdWwodTow);
  EXPECT_FALSE(offeredDelete);
  EXPECT_EQ(lines(w.ListTow), (std::vector<std::string>{line57("Кат12 Первый", '+')}));
  EXPECT_EQ(towFile().size(), 1u);

  // Saved: the regular line with "-", selected and chosen.
  std::int16_t cardKat = 0;
  bool comboEnabled = true;
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
    comboEnabled = c.Combo1.enabled();
    if (c.Combo1.listIndex() >= 0) cardKat = static_cast<std::int16_t>(c.Combo1.itemData(c.Combo1.listIndex()));
    cu.type(c.txtWwodNaz, "Второй");
    cu.click(c.cmdZapTow);
  });
  u.click(w.cmdWwodTow);
  EXPECT_EQ(cardKat, 12);
  EXPECT_FALSE(comboEnabled);
  ASSERT_EQ(towFile().size(), 2u);
  EXPECT_EQ(w.TekTow, 2);
  EXPECT_EQ(lines(w.ListTow), (std::vector<std::string>{line57("Кат12 Второй", '-'), line57("Кат12 Первый", '+')}));
  EXPECT_EQ(selected(w.ListTow), line57("Кат12 Второй", '-'));
  EXPECT_EQ(w.labListCount.caption(), "2");
  EXPECT_TRUE(w.cmdWyb.enabled());
  // Linked at once.
  u.click(w.cmdWyb);
  ASSERT_EQ(linkFile().size(), 2u);
  EXPECT_EQ(linkFile()[1].Tow, 2);
}

TEST_F(Chooser, EditedGoodsItemLinesAndTheMarkThatSurvives) {
  putSert({sert(1, "A1")});
  putCatalogue();
  putLinks({link(1, 1, 1), link(2, 1, 3)});
  SprSert& w = openChooser();
  // The certificate's goods: "Вода Родник" (1), "Молоко Домик" (3).
  ASSERT_EQ(lines(w.lstTowSert), (std::vector<std::string>{"Вода Родник", "Молоко Домик"}));

  // An edit started from the certificate's goods updates that item's line, not the
  // selected one, and offers no deletion whatever an earlier opener asked.
  clickTow(w, 4);
  const std::string line4 = selected(w.ListTow);
  u.click(w.cmdClosePanTow);
  goods::kartTowSlots().labTowTag = "-1";
  bool offeredDelete = true;
  std::string opened;
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
    offeredDelete = c.cmdDelTow.visible();
    opened = c.txtWwodNaz.text();
    s.onMsgBox(textHas("Наименование этого товара может быть уже использовано"), ui::MsgResult::Ok);
    retype(c.txtWwodNaz, "Домик 3,2%");
    cu.click(c.cmdZapTow);
  });
  u.select(w.lstTowSert, "Молоко Домик");
  u.dblClick(w.lstTowSert);
  EXPECT_EQ(opened, "Домик");
  EXPECT_FALSE(offeredDelete);
  EXPECT_EQ(towFile()[2].Naz, "Домик 3,2%");
  EXPECT_EQ(lineOf(w.ListTow, 3), base::fitWidth("Молоко Домик 3,2%", 46));
  EXPECT_EQ(lineOf(w.ListTow, 4), line4);
  EXPECT_EQ(w.activeControl(), &w.lstTowSert);
  u.click(w.cmdOtborTow);

  // An edit of a linked item keeps its category: its line is rewritten without mark;
  // the mark comes back with the next fill of the list.
  clickTow(w, 1);
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
    s.onMsgBox(textHas("Наименование этого товара может быть уже использовано"), ui::MsgResult::Ok);
    retype(c.txtWwodNaz, "Родник новый");
    cu.click(c.cmdZapTow);
  });
  u.click(w.cmdRedTow);
  EXPECT_EQ(lineOf(w.ListTow, 1), base::fitWidth("Вода Родник новый", 46));
  u.click(w.chkShowDel);
  EXPECT_EQ(lineOf(w.ListTow, 1), line57("Вода Родник новый", '+'));

  // Another category: the lists are filled again with "    Все категории".
  u.select(w.cboKat, base::padRight("Вода", 18));
  clickTow(w, 4);
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
    cu.select(c.Combo1, base::padRight("Соки", 18));
    cu.click(c.cmdZapTow);
  });
  u.click(w.cmdRedTow);
  EXPECT_EQ(towFile()[3].Kat, 2);
  EXPECT_EQ(selected(w.cboKat), "    Все категории");
  EXPECT_EQ(lineOf(w.ListTow, 4), line57("Соки Ключ", '-'));
  EXPECT_EQ(w.labListCount.caption(), "4");

  // Cancelled: no line changes.
  const std::vector<std::string> before = lines(w.ListTow);
  clickTow(w, 2);
  s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) { cu.click(c.cmdOtkazNewTow); });
  u.click(w.cmdRedTow);
  EXPECT_EQ(lines(w.ListTow), before);
}

}  // namespace
}  // namespace certificates::test
