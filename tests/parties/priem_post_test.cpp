// The counterpart card through the ParamKartKli protocol: new cards and their numbers,
// edits that keep what postings wrote meanwhile, the input rules of the boxes, and
// saves that are refused or fail.
#include "parties/priem_post_window.h"

#include <sys/stat.h>

#include "core/as_read.h"
#include "parties/skidki.h"
#include "tests/parties/parties_fixture.h"

namespace parties::test {
namespace {

class PriemPostTest : public PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    kartKliSlots() = {};
  }
  const double kLastYear = base::dateSerial(2023, 5, 20);
  void cardWindow(std::function<void(FrmPriemPost&, User&)> script) { s.onModal<FrmPriemPost>(std::move(script)); }
};

TEST_F(PriemPostTest, NewClientTakesTheReusableNumberAndTheTagCarriesIt) {
  putKli({card(1, "Первый", today), card(2, "Удален", kLastYear, kLastYear), card(3, "Третий", today)});
  cardWindow([](FrmPriemPost& c, User& u) {
    EXPECT_EQ(c.caption(), "Ввод нового клиента");
    EXPECT_TRUE(c.framSkid.visible());
    EXPECT_TRUE(c.Text1[0].hasFocus());
    u.type(c.Text1[0], "ООО Ромашка\r");  // Enter copies the short name into the empty full name
    EXPECT_TRUE(c.Text1[10].hasFocus());
    EXPECT_EQ(c.Text1[10].text(), "ООО Ромашка");
    u.key(c.Text1[10], ui::Key::End);
    u.type(c.Text1[10], " и партнеры\r");
    EXPECT_TRUE(c.Text1[1].hasFocus());
    u.type(c.Text1[3], "0445253450123456789");  // 19 characters: "БИК" keeps 15
    u.type(c.Text1[5], rep("7", 31));            // "ИНН" keeps 30
    // The boxes take no more than their fields store: what is shown is what is stored.
    EXPECT_EQ(c.Text1[3].text(), "044525345012345");
    EXPECT_EQ(c.Text1[5].text(), rep("7", 30));
    u.type(c.Text1[9], "примечание\r");        // Enter leaves the note for "Записать"
    EXPECT_TRUE(c.cmdSave.hasFocus());
    u.click(c.chkSkidG);
    u.click(c.cmdSave);
  });
  // The opener reads the tag the card leaves.
  kartKliSlots().tag = "-2";
  ui::form<FrmPriemPost>().showModal();
  EXPECT_EQ(kartKliSlots().tag, "2");
  ui::unload<FrmPriemPost>();

  const rec::Kontragent k = kliFile()[1];
  EXPECT_EQ(k.Kod, 2);
  EXPECT_EQ(k.NazKr, "ООО Ромашка");
  EXPECT_EQ(k.NazPoln, "ООО Ромашка и партнеры");
  EXPECT_EQ(k.Bik, "044525345012345");
  EXPECT_EQ(k.Inn, rep("7", 30));
  EXPECT_EQ(k.Prim, "примечание");
  EXPECT_EQ(k.DataOper, today);
  EXPECT_EQ(k.DataUdal, 0);
  EXPECT_EQ(k.Saldo, money(0));
  EXPECT_TRUE(k.BezSkidG.isTrue());
  EXPECT_EQ(k.BezSkidR.v, 0);
  EXPECT_EQ(kliFile().size(), 3u);

  // The typed opener answers the code and clears the tag.
  cardWindow([](FrmPriemPost& c, User& u) {
    EXPECT_EQ(c.caption(), "Ввод нового поставщика");
    EXPECT_FALSE(c.framSkid.visible());
    EXPECT_EQ(c.height(), FrmPriemPost::kShortHeight);
    EXPECT_EQ(c.cmdSave.top(), FrmPriemPost::kShortButtonsTop);
    u.type(c.Text1[0], "Поставщик\r");
    u.click(c.cmdSave);
  });
  EXPECT_EQ(ParamKartKliNew(Party::Supplier), 1);
  EXPECT_EQ(kartKliSlots().tag, "");
  EXPECT_EQ(postFile().at(0).NazKr, "Поставщик");
}

TEST_F(PriemPostTest, RefusedSavesWriteNothingAndKeepTheWindow) {
  putKli({card(1, "Первый", today)});
  const auto before = db.snapshot();
  cardWindow([&](FrmPriemPost& c, User& u) {
    // Both names blank: the short name is told first.
    u.type(c.Text1[0], "   ");
    u.type(c.Text1[10], "  ");
    s.onMsgBox(ui::test::textIs("Не введено краткое наименование!") && ui::test::iconIs(ui::Icon::Error) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(c.cmdSave);
    EXPECT_TRUE(c.isShown());
    c.Text1[0].setText("Клиент");
    s.onMsgBox(ui::test::textIs("Не введено полное наименование!"), ui::MsgResult::Ok);
    u.click(c.cmdSave);
    EXPECT_TRUE(c.isShown());
    // A text the files cannot store.
    c.Text1[10].setText("Клиент ☺");
    s.onMsgBox(textHas("нельзя сохранить"), ui::MsgResult::Ok);
    u.click(c.cmdSave);
    EXPECT_TRUE(c.isShown());
    // The posting lock refused.
    c.Text1[10].setText("Клиент полное");
    {
      BusyDatabase busy(*this);
      u.click(c.cmdSave);
    }
    EXPECT_TRUE(c.isShown());
    EXPECT_EQ(db.snapshot(), before);
    u.click(c.cmdCancel);
  });
  EXPECT_EQ(ParamKartKliNew(Party::Client), 0);
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(PriemPostTest, EditKeepsWhatAnotherWorkstationPostedAfterTheLoad) {
  rec::Kontragent k = card(2, "Старое", kLastYear);
  k.Saldo = money(100);
  k.Bank = "  Банк  ";
  k.BezSkidG = true;
  putPost({card(1, "Первый", today), k});
  cardWindow([&](FrmPriemPost& c, User& u) {
    EXPECT_EQ(c.caption(), "Редактирование данных поставщика");
    EXPECT_FALSE(c.framSkid.visible());
    EXPECT_EQ(c.Text1[0].text(), "Старое");
    EXPECT_EQ(c.Text1[4].text(), "Банк");
    // Another workstation posts a receipt and a sale while the card is open.
    rec::Kontragent meanwhile = k;
    meanwhile.Saldo = money(900);
    meanwhile.SumProd = money(300);
    meanwhile.NacenWal = money(12.5);
    meanwhile.DataOper = today;
    putPost({card(1, "Первый", today), meanwhile});
    c.Text1[0].setText("Новое");
    u.click(c.cmdSave);
  });
  const std::string tagBefore = "P";
  ParamKartKliEdit(Party::Supplier, 2);
  EXPECT_EQ(kartKliSlots().tag, tagBefore);
  const rec::Kontragent now = postFile()[1];
  EXPECT_EQ(now.NazKr, "Новое");
  EXPECT_EQ(now.Bank, "Банк");
  EXPECT_EQ(now.Saldo, money(900));
  EXPECT_EQ(now.SumProd, money(300));
  EXPECT_EQ(now.NacenWal, money(12.5));
  EXPECT_EQ(now.DataOper, today);
  EXPECT_EQ(now.Kod, 2);
}

TEST_F(PriemPostTest, AnOddQuoteKeepsTheFocusUntilItIsClosed) {
  cardWindow([&](FrmPriemPost& c, User& u) {
    u.type(c.Text1[0], "ООО \"Рога");
    s.onMsgBox(ui::test::textIs("В этой строке отсутствуют закрывающие двойные кавычки: \"") &&
                   ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    u.type(c.Text1[0], "\t");
    EXPECT_TRUE(c.Text1[0].hasFocus());
    EXPECT_EQ(c.Text1[0].text(), "ООО \"Рога");
    u.type(c.Text1[0], "\"\t");
    EXPECT_TRUE(c.Text1[10].hasFocus());
    u.click(c.cmdCancel);
  });
  EXPECT_EQ(ParamKartKliNew(Party::Client), 0);
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

TEST_F(PriemPostTest, OneTimeSwitchRepairedUnderTheLockKeepsASaldoPostedMeanwhile) {
  rec::Kontragent k = card(1, "Клиент", today);
  k.BezSkidR = rec::Bool16::fromRaw(1);
  k.BezSkidG = true;
  k.Saldo = money(50);
  putKli({k});
  // Another workstation holds the lock when the card opens and posts a dispatch.
  rec::Kontragent posted = k;
  posted.Saldo = money(750);
  BusyDatabase busy(*this, [&] { putKli({posted}); });
  cardWindow([](FrmPriemPost& c, User& u) {
    EXPECT_EQ(c.caption(), "Редактирование данных клиента");
    EXPECT_FALSE(c.chkSkidR.checked());
    EXPECT_TRUE(c.chkSkidG.checked());
    u.click(c.cmdCancel);
  });
  ParamKartKliEdit(Party::Client, 1);
  const rec::Kontragent now = kliFile()[0];
  EXPECT_EQ(now.BezSkidR.v, 0);
  EXPECT_TRUE(now.BezSkidG.isTrue());
  EXPECT_EQ(now.Saldo, money(750));
}

TEST_F(PriemPostTest, AnEditOfACardTheFileDoesNotHoldIsRefused) {
  putKli({card(1, "Клиент", today)});
  const auto before = db.snapshot();
  cardWindow([&](FrmPriemPost& c, User& u) {
    EXPECT_EQ(c.Text1[0].text(), "");
    u.type(c.Text1[0], "Имя\r");
    s.onMsgBox(textHas("Не удалось записать карточку"), ui::MsgResult::Ok);
    u.click(c.cmdSave);
    EXPECT_TRUE(c.isShown());
    u.click(c.cmdCancel);
  });
  ParamKartKliEdit(Party::Client, 5);
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(PriemPostTest, TheSettingsButtonOpensTheDiscountTables) {
  s.onModal<Skidki>([](Skidki& w, User& u) {
    EXPECT_EQ(w.caption(), "Скидки для клиентов");
    u.click(w.cmdClose);
  });
  cardWindow([](FrmPriemPost& c, User& u) {
    u.click(c.cmdSkid);
    EXPECT_TRUE(c.isShown());
    u.click(c.cmdCancel);
  });
  ParamKartKliNew(Party::Client);
}

TEST_F(PriemPostTest, ThereIsNoNumberForA30000thCard) {
  std::vector<rec::Kontragent> cards(kMaxKontrKod);
  for (int i = 0; i < kMaxKontrKod; ++i) cards[i] = card(static_cast<std::int16_t>(i + 1), "К", today);
  putKli(cards);
  cardWindow([&](FrmPriemPost& c, User& u) {
    u.type(c.Text1[0], "Лишний\r");
    s.onMsgBox(textHas("29999"), ui::MsgResult::Ok);
    u.click(c.cmdSave);
    EXPECT_TRUE(c.isShown());
    u.click(c.cmdCancel);
  });
  EXPECT_EQ(ParamKartKliNew(Party::Client), 0);
  EXPECT_EQ(kliFile().size(), static_cast<std::size_t>(kMaxKontrKod));
}

// A card file the workstation may not write: the save is told as failed, the window
// stays open and the tag keeps the mode.
TEST_F(PriemPostTest, AReadOnlyCardFileKeepsTheWindowAndTheTag) {
  putKli({card(1, "Первый", today)});
  asUnprivileged([&] {
    ASSERT_EQ(::chmod(db.path("Klient2.24").c_str(), 0444), 0);
    const std::string before = fixtures::Db::readBytes(db.path("Klient2.24"));
    cardWindow([&](FrmPriemPost& c, User& u) {
      u.type(c.Text1[0], "Второй\r");
      s.onMsgBox(textHas("Не удалось записать карточку"), ui::MsgResult::Ok);
      u.click(c.cmdSave);
      EXPECT_TRUE(c.isShown());
      EXPECT_EQ(kartKliSlots().tag, "-2");
      u.click(c.cmdCancel);
    });
    kartKliSlots().tag = "-2";
    ui::form<FrmPriemPost>().showModal();
    EXPECT_EQ(kartKliSlots().tag, "-2");
    ui::unload<FrmPriemPost>();
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Klient2.24")), before);
    EXPECT_FALSE(fixtures::Db::exists(db.path("basa.jrn")));
    ASSERT_EQ(s.journal().messages.size(), 1u);
    EXPECT_NE(s.journal().messages[0].text.find("Не удалось записать карточку"), std::string::npos);
  });
}

// Another workstation's write put between the opening of the card and its save: a field
// of the card (the address), a switch, the card deleted, another card under its number.
// The save is refused naming the card, the other's write stays byte for byte and the
// window stays with what the user typed. A posting's saldo meanwhile is kept by the save
// (EditKeepsWhatAnotherWorkstationPostedAfterTheLoad).
TEST_F(PriemPostTest, AnEditOfAnotherWorkstationWhileTheCardIsOpenIsKept) {
  struct Meanwhile {
    const char* what;
    std::function<void(std::vector<rec::Kontragent>&)> act;
  };
  const Meanwhile cases[] = {
      {"a new address", [](std::vector<rec::Kontragent>& all) { all[1].Adres = "Их адрес"; }},
      {"a switch", [](std::vector<rec::Kontragent>& all) { all[1].BezSkidG = true; }},
      {"deleted", [&](std::vector<rec::Kontragent>& all) { all[1].DataUdal = today; }},
      {"another card under its number", [&](std::vector<rec::Kontragent>& all) { all[1] = card(2, "Другой", today); }},
  };
  for (const Meanwhile& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    putKli({card(1, "Первый", today), card(2, "Старое", kLastYear)});
    std::map<std::string, std::string> theirs;
    cardWindow([&](FrmPriemPost& w, User& u) {
      std::vector<rec::Kontragent> all = kliFile();
      c.act(all);
      putKli(all);
      theirs = db.snapshot();
      u.type(w.Text1[9], "наше");
      int told = 0;
      s.onMsgBox(textIs(core::changedMeanwhileText("клиент «Старое» (запись № 2)")), [&](const ui::MsgBoxRequest&) {
        ++told;
        return ui::MsgResult::Ok;
      });
      u.click(w.cmdSave);
      EXPECT_EQ(told, 1);
      EXPECT_TRUE(w.isShown());
      EXPECT_EQ(w.Text1[9].text(), "наше");
      EXPECT_EQ(db.snapshot(), theirs);
      u.click(w.cmdCancel);
    });
    ParamKartKliEdit(Party::Client, 2);
    EXPECT_EQ(db.snapshot(), theirs);
    TearDown();
  }
}

}  // namespace
}  // namespace parties::test
