// Other income by article: the article dictionary kept by the window, and the posting.
#include "core/as_read.h"
#include "core/files.h"
#include "core/forms/wwod.h"
#include "core/turnover.h"
#include "money/prix_sr.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

using ui::MsgResult;

class PrixSrTest : public MoneyTest {
 protected:
  void open(bool cash, std::function<void(FrmPrixSr&, User&)> script) {
    core::g().TekOper = 33;
    HubChoice c;
    c.prixCash = cash;
    ScopedHubChoice hub(c);
    s.onModal<FrmPrixSr>(std::move(script));
    OpenPrixSr();
  }
  std::vector<rec::SprNaz> articles() const { return db.get<rec::SprNaz>("\\SredsPri.Dat"); }
  void reply(const std::string& text) {
    s.onModal<core::FrmWwod1>([text](core::FrmWwod1& w, User& u) {
      u.type(w.Text1, text);
      u.click(w.Command1);
    });
  }
};

rec::SprNaz article(std::int16_t kod, std::string naz) {
  rec::SprNaz r;
  r.Kod = kod;
  r.Naz = std::move(naz);
  return r;
}

TEST_F(PrixSrTest, AnEmptyDictionaryGetsItsFirstArticle) {
  open(true, [&](FrmPrixSr& f, User& u) {
    EXPECT_EQ(f.caption(), "Приход денежных средств в кассу");
    EXPECT_EQ(f.Label5.caption(), "Остаток в кассе");
    EXPECT_EQ(f.Label9.caption(), "1 000.00");
    EXPECT_EQ(f.cboDoxod.text(), "Штраф");
    EXPECT_EQ(f.TekStat, 1);
    // Nothing typed: "Записать" closes the window and writes nothing.
    u.click(f.Command3D1);
  });
  const auto a = articles();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Kod, 1);
  EXPECT_EQ(a[0].Naz, "Штраф");
  EXPECT_FALSE(db.exists(db.path("032024/Ord.Dat")));
}

TEST_F(PrixSrTest, ANewArticleStaysAfterCancelAndALongNameIsCut) {
  db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф")});
  const std::string name31 = "Возмещение ущерба от поставщика";  // 31 characters
  open(false, [&](FrmPrixSr& f, User& u) {
    reply(name31);
    u.click(f.Command3D3);
    EXPECT_EQ(f.cboDoxod.text(), base::left(name31, 30));
    EXPECT_EQ(f.TekStat, 2);
    EXPECT_TRUE(f.Text1.hasFocus());
    u.click(f.Command3D2);
  });
  auto a = articles();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].Kod, 2);
  EXPECT_EQ(a[1].Naz, base::left(name31, 30));

  // And the income booked to it from the bank.
  open(false, [&](FrmPrixSr& f, User& u) {
    EXPECT_EQ(f.caption(), "Приход денежных средств на р/счет");
    u.select(f.cboDoxod, 1);
    u.type(f.Text1, "250");
    s.onMsgBox(textIs("Сумма 250.00\rЗаписать приход?") && ui::test::titleIs(base::left(name31, 30)), MsgResult::Yes);
    // Income paid into the bank prints no cash receipt order (an unscripted preview fails).
    u.click(f.Command3D1);
    EXPECT_FALSE(f.visible());
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Dt, 51);
  EXPECT_EQ(o[0].Kt, 80);
  EXPECT_EQ(o[0].KasBank, 2);
  EXPECT_EQ(o[0].Kurs, 0.0f);
  EXPECT_EQ(o[0].Sod, base::left(name31, 30));
  EXPECT_EQ(vurn().at(0).Sod, base::left(name31, 28));
  EXPECT_EQ(vurn().at(0).Kurs, 30.5f);
}

TEST_F(PrixSrTest, RenamingTheChosenArticleAsksFirst) {
  for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф"), article(2, "Аренда")});
    open(true, [&](FrmPrixSr& f, User& u) {
      u.select(f.cboDoxod, 1);
      u.type(f.cboDoxod, "Аренда склада");
      s.onMsgBox(textIs("Записать изменения в справочнике?"), answer);
      u.click(f.Text1);  // leaves the box
      EXPECT_EQ(f.TekStat, 2);
      EXPECT_EQ(f.cboDoxod.text(), "Аренда склада");
      u.click(f.Command3D2);
    });
    const auto a = articles();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].Kod, 2);
    EXPECT_EQ(a[1].Naz, answer == MsgResult::Yes ? "Аренда склада" : "Аренда");
    EXPECT_EQ(a[0].Naz, "Штраф");
  }
}

// Another workstation renames the article between this window's reading of it and its
// rename: refused in the one wording, the other's name kept byte for byte, the name typed
// left in the box.
TEST_F(PrixSrTest, AnArticleRenamedOnAnotherWorkstationIsNotWrittenOver) {
  db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф"), article(2, "Аренда")});
  std::string afterOther;
  open(true, [&](FrmPrixSr& f, User& u) {
    u.select(f.cboDoxod, 1);
    fixtures::Meanwhile other([&] {
      db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф"), article(2, "Аренда офиса")});
      afterOther = fixtures::Db::readBytes(db.path("SredsPri.Dat"));
    });
    u.type(f.cboDoxod, "Аренда склада");
    s.onMsgBox(textIs("Записать изменения в справочнике?"), MsgResult::Yes);
    s.onMsgBox(textIs(core::changedMeanwhileText("статья «Аренда»")) && ui::test::titleIs("Внимание!"),
               MsgResult::Ok);
    u.click(f.Text1);  // leaves the box
    EXPECT_TRUE(other.done());
    EXPECT_EQ(f.cboDoxod.text(), "Аренда склада");
    u.click(f.Command3D2);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("SredsPri.Dat")), afterOther);
  EXPECT_EQ(articles().at(1).Naz, "Аренда офиса");
}

TEST_F(PrixSrTest, AFailedArticleWriteIsToldAndTheListStays) {
  db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф")});
  open(true, [&](FrmPrixSr& f, User& u) {
    reply("Аренда");
    s.onMsgBox(textHas("Изменения не сохранены"), MsgResult::Ok);
    fs::fault::failAt(1);
    u.click(f.Command3D3);
    fs::fault::reset();
    EXPECT_EQ(f.cboDoxod.listCount(), 1);
    EXPECT_EQ(f.TekStat, 1);
    u.click(f.Command3D2);
  });
  EXPECT_EQ(articles().size(), 1u);
}

TEST_F(PrixSrTest, TypedDateAndAnAmountBeyondTheRange) {
  db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф")});
  open(true, [&](FrmPrixSr& f, User& u) {
    f.Text1.setText("10000000000000000");  // pasted: refused as a zero amount is
    EXPECT_FALSE(f.Command3D1.enabled());
    f.Text2.setText("");
    u.type(f.Text2, "01-03-2024");
    f.Text1.setText("");
    u.type(f.Text1, "75,5");
    s.onMsgBox(textHas("Записать приход?"), MsgResult::Yes);
    // Cash income prints its cash receipt order at once.
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
      EXPECT_EQ(p.Text1.tag, "25");
      EXPECT_NE(p.Text1.text().find("ордеру № 1"), std::string::npos);
      pu.menu(p.mnuEnd);
    });
    u.click(f.Command3D1);
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Sum, money(75.5));
  EXPECT_EQ(o[0].Data, base::dateSerial(2024, 3, 1));
  EXPECT_EQ(o[0].Dt, 50);
  EXPECT_EQ(dwig()[5].Sch80[2], money(75.5));
}

// Income that would take the month's cash out of the money range is refused in the
// words of what the user typed: the month row, sound as read, is named with what the
// income would do to it, never as damaged; the box stands over the income window, which
// stays open, and nothing is written.
TEST_F(PrixSrTest, IncomeAtTheTopOfTheRangeIsRefusedByWhatWasTyped) {
  db.put<rec::SprNaz>("\\SredsPri.Dat", {article(1, "Штраф")});
  // Income of 50.00 taken into the cash desk earlier in the month.
  std::vector<rec::Oborot> rows = dwig();
  rows[0].Sch50[rec::OborotCell::Debet] = money(50);
  rows[0].Sch80[rec::OborotCell::Kredit] = money(50);
  db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
  touchLock();
  const auto before = db.snapshot();
  std::vector<std::string> refusals;
  open(true, [&](FrmPrixSr& f, User& u) {
    u.type(f.Text1, "922337203685477.58");
    s.onMsgBox(textIs("Сумма 922 337 203 685 477.58\rЗаписать приход?"), MsgResult::Yes);
    s.onMsgBox(ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning), [&](const ui::MsgBoxRequest& r) {
      refusals.push_back(r.text);
      EXPECT_TRUE(ui::app().modalStack().back() == &f && f.isShown()) << "the box is not over the income window";
      return MsgResult::Ok;
    });
    u.click(f.Command3D1);
    EXPECT_TRUE(f.isShown());
    u.click(f.Command3D2);
  });
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0], "С этой операцией числа записи файла " + core::dwigFile() + ": " + core::dwigRowName(1) +
                             " вышли бы за допустимые пределы. Операция не проведена.");
  EXPECT_EQ(refusals[0].find("повреждена"), std::string::npos);
  EXPECT_EQ(s.journal().messages.size(), 2u);
  EXPECT_EQ(db.snapshot(), before);
}

}  // namespace
}  // namespace money::test

namespace money::test {
namespace {

// An article file that is there and cannot be read (a folder in its place) is told by
// name; it is not taken for an empty dictionary, so no first article is written.
TEST_F(PrixSrTest, AnUnreadableArticleFileIsToldAndGetsNoFirstArticle) {
  fixtures::Db::makeDir(db.path("SredsPri.Dat"));
  s.onMsgBox(textHas("Не удается прочитать файл ") && textHas("SredsPri.Dat") && ui::test::titleIs("Внимание!"),
             MsgResult::Ok);
  open(true, [&](FrmPrixSr& f, User& u) {
    EXPECT_EQ(f.cboDoxod.listCount(), 0);
    u.click(f.Command3D2);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace money::test
