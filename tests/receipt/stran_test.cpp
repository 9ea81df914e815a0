// The country panel of the receipt window: choosing, adding and renaming countries of
// origin, driven through the window as its user does.
#include <gtest/gtest.h>

#include "core/as_read.h"
#include "core/forms/wwod.h"
#include "core/records/core01.h"
#include "receipt/stran.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/receipt/window_fixture.h"

namespace receipt_test {
namespace {

class StranTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    putGoods({tow(1, 1, "Вода", 0, 15)});
    std::vector<std::string> names = {"Китай", "Россия", "Перу"};
    for (int i = 4; i <= 12; ++i) names.push_back("Страна " + std::to_string(i));
    putCountries(names);
  }
  void putCountries(const std::vector<std::string>& names) {
    std::vector<rec::SprNaz> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
      rec::SprNaz r;
      r.Kod = static_cast<std::int16_t>(i + 1);
      r.Naz = names[i];
      rows.push_back(r);
    }
    put(baza(), "Stran.dat", rows);
  }
  std::vector<rec::SprNaz> countries() const { return get<rec::SprNaz>(baza(), "Stran.dat"); }
  // The next input dialog: `reply` typed over its default and confirmed.
  void answer(const std::string& reply, std::string* deflt = nullptr) {
    s.onModal<core::FrmWwod1>([reply, deflt](core::FrmWwod1& f, User& u) {
      if (deflt) *deflt = f.Text1.text();
      u.key(f.Text1, ui::Key::Delete);
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }
  // A new line of goods 1 with the country panel open.
  static void openPanel(PriemTow& w, User& u) {
    pick(w, u, 1);
    u.click(w.cmdVid);
    u.click(w.cmdWybStran[1]);
    ASSERT_TRUE(w.framStran.visible());
  }
  static std::string selected(const PriemTow& w) {
    const int i = w.cboStran.listIndex();
    return i < 0 ? std::string("(none)") : w.cboStran.list(i);
  }
};

TEST_F(StranTest, ChooseAddAndRename) {
  open([&](PriemTow& w, User& u) {
    openPanel(w, u);
    // A new line without a country takes "Россия".
    EXPECT_EQ(w.labStran.caption(), "Россия");
    EXPECT_EQ(w.labStran.tag, "2");

    struct Row {
      const char* name;
      bool add;               // add, or rename the selected row
      const char* reply;
      const char* refusal;    // nullptr = written
      std::int16_t code;      // the code written or selected
    } rows[] = {
        {"the same name twice", true, "Китай", "Такая страна уже введена!", 1},
        {"another letter case is new", true, "китай", nullptr, 13},
        {"blanks only", true, "   ", nullptr, 0},
        {"renamed to its own name", false, "китай", "Такая страна уже введена!", 13},
        {"renamed", false, "Китай (КНР)", nullptr, 13},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      const std::vector<rec::SprNaz> before = countries();
      s.clearJournal();
      answer(r.reply);
      if (r.refusal) s.onMsgBox(textIs(r.refusal), ui::MsgResult::Ok);
      u.click(r.add ? w.cmdAddStr : w.cmdEditStr);
      const std::vector<rec::SprNaz> after = countries();
      if (r.refusal || r.code == 0) {
        EXPECT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) EXPECT_EQ(after[i].raw, before[i].raw);
        EXPECT_EQ(messages(), r.refusal ? 1u : 0u);
        if (r.refusal) {
          EXPECT_EQ(w.cboStran.itemData(w.cboStran.listIndex()), r.code);
        }
        continue;
      }
      ASSERT_GE(after.size(), static_cast<std::size_t>(r.code));
      EXPECT_EQ(after[static_cast<std::size_t>(r.code - 1)].Kod, r.code);
      EXPECT_EQ(after[static_cast<std::size_t>(r.code - 1)].Naz, r.reply);
      EXPECT_EQ(w.cboStran.itemData(w.cboStran.listIndex()), r.code);
      EXPECT_EQ(selected(w), r.reply);
      EXPECT_EQ(after.size(), 13u);
    }
    // The row chosen goes to the line.
    u.select(w.cboStran, w.cboStran.listIndex());
    EXPECT_EQ(w.labStran.caption(), "Китай (КНР)");
    EXPECT_EQ(w.labStran.tag, "13");
    leave(w, u);
  });
}

TEST_F(StranTest, ACountryAddedElsewhereKeepsItsCode) {
  open([&](PriemTow& w, User& u) {
    openPanel(w, u);
    // Another workstation adds country 13 after this window loaded twelve.
    std::vector<rec::SprNaz> rows = countries();
    rec::SprNaz other;
    other.Kod = 13;
    other.Naz = "Чили";
    rows.push_back(other);
    put(baza(), "Stran.dat", rows);
    answer("Бразилия");
    u.click(w.cmdAddStr);
    const std::vector<rec::SprNaz> after = countries();
    ASSERT_EQ(after.size(), 14u);
    EXPECT_EQ(after[12].Naz, "Чили");
    EXPECT_EQ(after[13].Kod, 14);
    EXPECT_EQ(after[13].Naz, "Бразилия");
    EXPECT_EQ(w.cboStran.itemData(w.cboStran.listIndex()), 14);
    leave(w, u);
  });
}

// Another workstation renames the country between this window's reading of the list and
// its rename: refused in the one wording, the other's name kept byte for byte and shown.
TEST_F(StranTest, ACountryRenamedOnAnotherWorkstationIsNotWrittenOver) {
  open([&](PriemTow& w, User& u) {
    openPanel(w, u);
    u.select(w.cboStran, "Китай");
    std::string afterOther;
    fixtures::Meanwhile other([&] {
      std::vector<rec::SprNaz> rows = countries();
      rows[0].Naz = "КНР";
      put(baza(), "Stran.dat", rows);
      afterOther = readBytes(joined(baza(), "Stran.dat"));
    });
    answer("Китай (КНР)");
    s.onMsgBox(textIs(core::changedMeanwhileText("страна «Китай»")) && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(w.cmdEditStr);
    EXPECT_TRUE(other.done());
    EXPECT_EQ(readBytes(joined(baza(), "Stran.dat")), afterOther);
    EXPECT_EQ(selected(w), "КНР");
    EXPECT_EQ(w.cboStran.itemData(w.cboStran.listIndex()), 1);
    leave(w, u);
  });
}

TEST_F(StranTest, ANameTheFileCannotStoreIsRefused) {
  // The text boxes take no such character; the dictionary refuses it all the same.
  const std::string before = readBytes(joined(baza(), "Stran.dat"));
  const receipt::StranOtvet o = receipt::addStran("Страна ☕");
  EXPECT_EQ(o.itog, receipt::StranItog::BadText);
  EXPECT_EQ(receipt::renameStran(1, countries().at(0), "Китай ☕").itog, receipt::StranItog::BadText);
  // A country the file no longer holds is refused as changed meanwhile.
  rec::SprNaz gone;
  gone.Kod = 40;
  gone.Naz = "Атлантида";
  EXPECT_EQ(receipt::renameStran(40, gone, "Китай").itog, receipt::StranItog::Changed);
  EXPECT_EQ(readBytes(joined(baza(), "Stran.dat")), before);
}

TEST_F(StranTest, KeepOpenSurvivesReopening) {
  open([&](PriemTow& w, User& u) {
    EXPECT_FALSE(w.chkStr.checked());
    openPanel(w, u);
    u.click(w.chkStr);
    leave(w, u);
  });
  open([&](PriemTow& w, User& u) {
    EXPECT_TRUE(w.chkStr.checked());
    openPanel(w, u);
    // With "Не закрывать" the panel stays in front after the line is dropped.
    u.click(w.cmdOtkazTowar1);
    EXPECT_TRUE(w.framStran.visible());
    leave(w, u);
  });
}

}  // namespace
}  // namespace receipt_test
