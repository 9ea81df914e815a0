// Groups and categories kept from the goods chooser: new and renamed groups, new
// categories with their duplicate test, and the category editor.
#include "platform/base/text.h"
#include "tests/certificates/cert_fixture.h"

namespace certificates::test {
namespace {

using Catalogue = CertTest;

constexpr const char* kDuplicate = "Наименование такой категории уже есть в справочнике!";
constexpr const char* kWarning =
    "Внимание! Используйте редактирование только для исправления ошибок в наименовании и восстановления "
    "удаленных категорий!";

std::string g22(const std::string& s) { return base::padRight(s, 22); }
std::string k18(const std::string& s) { return base::padRight(s, 18); }

TEST_F(Catalogue, GroupsAddedAndRenamed) {
  putSert({sert(1, "A1")});
  putCatalogue();
  SprSert& w = openChooser();
  // A name that exists: a second group with the next code.
  std::string deflt = "?";
  answerWwod("Напитки", &deflt);
  u.click(w.cmdNewGru);
  EXPECT_EQ(deflt, "");
  ASSERT_EQ(grupFile().size(), 3u);
  EXPECT_EQ(grupFile()[2].Kod, 3);
  EXPECT_EQ(grupFile()[2].Naz, "Напитки");
  EXPECT_EQ(w.TekGrup, 3);
  EXPECT_EQ(selected(w.cboKat), "    Все категории");

  // Renamed: the markup another workstation wrote meanwhile stays.
  u.select(w.cboGrup, g22("Напитки"));
  ASSERT_EQ(w.TekGrup, 1);
  std::vector<rec::TowGrup> now = grupFile();
  now[0].NacenWal = fixtures::money(123.45);
  putGrup(now);
  answerWwod("Напитки и соки", &deflt);
  u.click(w.cmdRedGru);
  EXPECT_EQ(deflt, "Напитки");
  EXPECT_EQ(grupFile()[0].Naz, "Напитки и соки");
  EXPECT_EQ(grupFile()[0].NacenWal, fixtures::money(123.45));
  EXPECT_EQ(selected(w.cboGrup), g22("Напитки и соки"));
  EXPECT_EQ(w.TekGrup, 1);

  // Cancelled or blank replies write nothing.
  const std::string before = bytes("Grup.04");
  for (const std::string reply : {"..", "   ", " .. "}) {
    answerWwod(reply);
    u.click(w.cmdNewGru);
    answerWwod(reply);
    u.click(w.cmdRedGru);
  }
  EXPECT_EQ(bytes("Grup.04"), before);
}

TEST_F(Catalogue, NewCategoryDuplicateTest) {
  putSert({sert(1, "A1")});
  putGrup({grup(1, "Напитки"), grup(2, "Молочные")});
  putKat({kat(1, 2, "Напитки"), kat(2, 2, "*Соки"), kat(3, 1, "Абвгдежзиклмнопрст")});
  struct Case {
    std::string reply;
    bool stored;
    std::string naz;  // as stored
  };
  const std::vector<Case> cases = {
      {" напитки ", false, ""},                   // another group's category, case and blanks aside
      {"Абвгдежзиклмнопрстуфхц", false, ""},      // 22 characters: the first 18 are taken
      {"..", false, ""},
      {"    ", false, ""},
      {"соки", true, "соки"},                     // only a deleted category has the name
      {"Минеральная вода газ", true, "Минеральная вода г"},
  };
  SprSert& w = openChooser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    u.select(w.cboGrup, g22("Напитки"));
    const std::size_t n = katFile().size();
    if (!c.stored && !base::trim(c.reply).empty() && base::trim(c.reply) != "..")
      s.onMsgBox(textIs(kDuplicate) && titleIs("Внимание!"), ui::MsgResult::Ok);
    answerWwod(c.reply);
    u.click(w.cmdWwodKat);
    if (!c.stored) {
      EXPECT_EQ(katFile().size(), n);
      continue;
    }
    ASSERT_EQ(katFile().size(), n + 1);
    const rec::TowKat k = katFile().back();
    EXPECT_EQ(k.Naz, c.naz);
    EXPECT_EQ(k.Grup, 1);
    EXPECT_EQ(k.Kod, static_cast<std::int16_t>(n + 1));
    // The new category selected, ready for its first goods item.
    EXPECT_EQ(w.TekKat, k.Kod);
    EXPECT_TRUE(w.cmdWwodTow.enabled());
    EXPECT_TRUE(w.cmdRedKat.enabled());
    EXPECT_EQ(w.activeControl(), &w.cmdWwodTow);
  }
}

TEST_F(Catalogue, NewCategoryWithThirtyThousandGoodsSelectsItsGroup) {
  putSert({sert(1, "A1")});
  putGrup({grup(1, "Бакалея"), grup(2, "Аптека")});
  putKat({kat(1, 1, "Крупа"), kat(2, 2, "Бинт")});
  std::vector<rec::Towar> many;
  for (int i = 1; i <= 30000; ++i) many.push_back(tow(i, 1, "Т" + std::to_string(i)));
  putTow(many);
  SprSert& w = openChooser();
  ASSERT_EQ(w.TekGrup, 2);  // "Аптека" sorts first
  u.select(w.cboGrup, g22("Бакалея"));
  answerWwod("Макароны");
  u.click(w.cmdWwodKat);
  EXPECT_EQ(w.TekGrup, 1);
  EXPECT_EQ(selected(w.cboKat), k18("Макароны"));
  EXPECT_EQ(w.TekKat, 3);
  EXPECT_TRUE(w.cmdWwodTow.enabled());
  EXPECT_EQ(w.ListTow.listCount(), 0);
}

TEST_F(Catalogue, CategoryEditorWritesTheCategoryItWasOpenedFor) {
  putSert({sert(1, "A1")});
  putCatalogue();
  std::vector<rec::TowKat> k = katFile();
  k[0].NacenWal = fixtures::money(7);
  putKat(k);
  SprSert& w = openChooser();
  u.select(w.cboGrup, g22("Напитки"));
  u.select(w.cboKat, k18("Вода"));
  u.click(w.cmdRedKat);
  EXPECT_TRUE(u.whyUnreachable(w.txtRedKat).empty());
  EXPECT_EQ(w.txtRedKat.text(), "Вода");
  EXPECT_EQ(selected(w.cboKatRedGrup), g22("Напитки"));
  // Another category selected while the editor is open.
  u.select(w.cboKat, k18("Соки"));
  s.onMsgBox(textIs(kWarning) && titleIs("Предупреждение"), ui::MsgResult::Ok);
  retype(w.txtRedKat, "Вода питьевая");
  u.click(w.Command1);
  EXPECT_EQ(katFile()[0].Naz, "Вода питьевая");
  EXPECT_EQ(katFile()[0].NacenWal, fixtures::money(7));
  EXPECT_EQ(katFile()[1].Naz, "Соки");
  EXPECT_FALSE(u.whyUnreachable(w.txtRedKat).empty());
  EXPECT_EQ(selected(w.cboKat), "    Все категории");
  const std::vector<std::string> kats = lines(w.cboKat);
  EXPECT_NE(std::find(kats.begin(), kats.end(), k18("Вода питьевая")), kats.end());

  // Into another group: it leaves this group's list; the warning is not shown again.
  u.select(w.cboKat, k18("Соки"));
  u.click(w.cmdRedKat);
  u.click(w.txtRedKat);
  u.select(w.cboKatRedGrup, g22("Молочные"));
  u.click(w.Command1);
  EXPECT_EQ(katFile()[1].Grup, 2);
  EXPECT_EQ(lines(w.cboKat), (std::vector<std::string>{"    Все категории", k18("Вода питьевая")}));
  EXPECT_EQ(lineOf(w.ListTow, 2), "");

  // A refused lock: nothing written, the editor stays open; "Отказаться" closes it.
  u.select(w.cboKat, k18("Вода питьевая"));
  u.click(w.cmdRedKat);
  retype(w.txtRedKat, "Вода");
  {
    BusyDatabase busy(*this);
    u.click(w.Command1);
  }
  EXPECT_EQ(katFile()[0].Naz, "Вода питьевая");
  EXPECT_TRUE(u.whyUnreachable(w.txtRedKat).empty());
  u.click(w.Command2);
  EXPECT_FALSE(u.whyUnreachable(w.txtRedKat).empty());
  EXPECT_EQ(katFile()[0].Naz, "Вода питьевая");

  // The warning is due again in the next lifetime of the window.
  u.click(w.cmdClosePanTow);
  SprSert& again = reopen();
  u.click(again.cmdOtborTow);
  u.select(again.cboGrup, g22("Напитки"));
  u.select(again.cboKat, k18("Вода питьевая"));
  u.click(again.cmdRedKat);
  s.onMsgBox(textIs(kWarning), ui::MsgResult::Ok);
  u.click(again.txtRedKat);
  const std::vector<std::string> told = messages();
  EXPECT_EQ(std::count(told.begin(), told.end(), kWarning), 2);
}

TEST_F(Catalogue, RemovingTheStarRestoresACategory) {
  putSert({sert(1, "A1")});
  putCatalogue();
  putKat({kat(1, 1, "Вода"), kat(2, 1, "*Соки"), kat(3, 2, "Молоко")});
  SprSert& w = openChooser();
  u.select(w.cboGrup, g22("Напитки"));
  u.click(w.chkShowDel);
  u.select(w.cboKat, k18("*Соки"));
  EXPECT_FALSE(w.cmdWwodTow.enabled());
  u.click(w.cmdRedKat);
  s.onMsgBox(textIs(kWarning), ui::MsgResult::Ok);
  retype(w.txtRedKat, "Соки");
  u.click(w.Command1);
  EXPECT_EQ(katFile()[1].Naz, "Соки");
  u.click(w.chkShowDel);
  u.select(w.cboKat, k18("Соки"));
  EXPECT_TRUE(w.cmdWwodTow.enabled());

  // An empty name is stored as the catalogue stores it: blanks.
  u.click(w.cmdRedKat);
  retype(w.txtRedKat, "");
  u.click(w.Command1);
  EXPECT_EQ(katFile()[1].Naz, "");
  EXPECT_EQ(bytes("Kateg.04").substr(32 + 4, 18), std::string(18, ' '));
}

}  // namespace
}  // namespace certificates::test
