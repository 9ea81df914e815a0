// The receipt parameters dialog, and a whole receipt from the dialog to the posted or
// stored note, driven through the test driver.
#include <gtest/gtest.h>

#include <limits>

#include "core/damaged.h"
#include "core/files.h"
#include "core/oper_windows.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "operations/post_lists.h"
#include "operations/xoz_oper.h"
#include "platform/base/text.h"
#include "platform/base/date.h"
#include "platform/fs/fault.h"
#include "receipt/numbering.h"
#include "receipt/windows.h"
#include "tests/receipt/window_fixture.h"

namespace receipt_test {
namespace {

using receipt::NastrPri;

class DialogTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    core::g().TekPost = 2;
  }
  bool dialog(std::function<void(NastrPri&, User&)> script, const std::string& row = "Второй", std::int32_t data = 2) {
    s.onModal<NastrPri>(std::move(script));
    return receipt::runNastrPri(par, row, data);
  }
};

TEST_F(DialogTest, DocumentDateChecks) {
  struct Row {
    const char* text;
    const char* message;  // nullptr = accepted
  } rows[] = {
      {"31-12-2023", NastrPri::kPast},  {"06-03-2024", NastrPri::kFuture}, {"32-01-2005", NastrPri::kFormat},
      {"", NastrPri::kPast},            {"01-01-2024", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    s.clearJournal();
    dialog([&](NastrPri& f, User& u) {
      retype(u, f.txtDataDok, r.text);
      if (r.message) s.onMsgBox(textIs(r.message), ui::MsgResult::Ok);
      u.click(f.txtNDok);
      EXPECT_EQ(f.txtDataDok.hasFocus(), r.message != nullptr);
      u.closeBox(f);
    });
    EXPECT_EQ(messages(), r.message ? 1u : 0u);
  }
}

TEST_F(DialogTest, BeginChecksTheDatesAgain) {
  // A refused date, then "Начать": the click lands after the refusal, and is refused
  // once more; the hub gets no answer.
  const bool answered = dialog([&](NastrPri& f, User& u) {
    retype(u, f.txtDataDok, "32-01-2005");
    s.onMsgBox(textIs(NastrPri::kFormat), ui::MsgResult::Ok);
    s.onMsgBox(textIs(NastrPri::kFormat), ui::MsgResult::Ok);
    u.click(f.Command3D1);
    EXPECT_TRUE(f.isLoaded());
    u.closeBox(f);
  });
  EXPECT_FALSE(answered);
  EXPECT_EQ(par.frmDatDok, "");
  // A bad settlement date typed and "Начать" pressed at once.
  const bool again = dialog([&](NastrPri& f, User& u) {
    retype(u, f.txtDatRasc, "31.02.2024");
    s.onMsgBox(textIs(NastrPri::kFormat), ui::MsgResult::Ok);
    s.onMsgBox(textIs(NastrPri::kFormat), ui::MsgResult::Ok);
    u.click(f.Command3D1);
    u.closeBox(f);
  });
  EXPECT_FALSE(again);
}

TEST_F(DialogTest, AnswerOfBeginAndCancel) {
  // The month holds three notes: the next number is 4.
  put(mes(), "Prix3.Sha", std::vector<rec::NaklSha>(3));
  core::g().TekSklad = 2;
  EXPECT_TRUE(dialog([&](NastrPri& f, User& u) {
    EXPECT_EQ(f.txtNDok.text(), "4");
    EXPECT_EQ(f.txtDataDok.text(), "05-03-2024");
    EXPECT_EQ(f.labSkl.caption(), "2");
    EXPECT_TRUE(f.ChecTranz.enabled());
    // Way 2 with payment at once, then way 0: nothing of the payment stays.
    u.click(f.optVidRasc[2]);
    EXPECT_EQ(f.chkOpl.caption(), "Провести по банку");
    u.click(f.chkOpl);
    EXPECT_FALSE(f.txtProwod[0].text().empty());
    u.click(f.optVidRasc[0]);
    EXPECT_FALSE(f.fram.visible());
    retype(u, f.txtDatRasc, "20,03,2024");
    EXPECT_EQ(f.txtDatRasc.text(), "20.03.2024");
    u.click(f.chkPereoc);
    u.click(f.Command3D1);
  }));
  EXPECT_EQ(par.frmDatDok, "05-03-2024");
  EXPECT_EQ(par.lineNDok, "4");
  EXPECT_EQ(par.lineScetOpl, 0);
  EXPECT_FALSE(par.lineRascet);
  EXPECT_EQ(par.lineDatOpl, "");
  EXPECT_EQ(par.lineDatRascPost, "20.03.2024");
  EXPECT_TRUE(par.linePereoc);
  EXPECT_EQ(par.lineNSkl, 2);
  EXPECT_EQ(par.lineTransit, 0);
  // Closed by its frame after that answer: the cancel column, never the old answer.
  par.lineRascet = true;
  par.lineTransit = 3;
  EXPECT_FALSE(dialog([&](NastrPri& f, User& u) { u.closeBox(f); }));
  EXPECT_EQ(par.frmDatDok, "");
  EXPECT_EQ(par.lineNDok, "");
  EXPECT_FALSE(par.lineRascet);
  EXPECT_EQ(par.lineTransit, 0);
  EXPECT_FALSE(par.linePereoc);
  EXPECT_EQ(par.lineNSkl, 0);
  // "Отказаться" the same.
  EXPECT_FALSE(dialog([&](NastrPri& f, User& u) { u.click(f.Command3D2); }));
  EXPECT_EQ(par.frmDatDok, "");
}

// A receipt by order names the hub's order row by its first 40 characters: a cut in the
// blanks before the order's sum shows the same words as ever, a cut inside the sum marks
// what it keeps of it "…", never showing a shorter sum.
TEST_F(DialogTest, TheOrderRowIsCutWithItsSumWholeOrMarked) {
  core::g().TekOper = rec::KodOper::PriemZakaz;
  // The order row as the hub lists it: number, date, supplier, sum.
  const auto row = [](std::string_view sum) {
    std::string r = "0007 15-01 " + base::fitWidth("Второй", 27);
    base::appendFigure(r, sum, 12);
    return r;
  };
  const struct {
    const char* sum;
    std::string shown;
  } cases[] = {
      {"1500.00", "0007 15-01 Второй"},
      {"12345678.50", "0007 15-01 Второй" + std::string(22, ' ') + "1…"},
      {"123456789.50", "0007 15-01 Второй" + std::string(21, ' ') + "12…"},
      {"600000398517.39", "0007 15-01 Второй" + std::string(18, ' ') + "60000…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sum);
    s.onMsgBox(textHas("рекомендуется использовать склад"), ui::MsgResult::Ok);
    EXPECT_FALSE(dialog([&](NastrPri& f, User& u) {
      EXPECT_EQ(f.Label2.caption(), c.shown);
      u.click(f.Command3D2);
    }, row(c.sum), 7));
  }
}

TEST_F(DialogTest, WarehousesWrapAndAContinuedReceiptKeepsItsWarehouse) {
  core::g().TekSklad = 4;
  dialog([&](NastrPri& f, User& u) {
    u.spinUp(f.SpinSkl);
    EXPECT_EQ(f.labSkl.caption(), "1");
    EXPECT_EQ(core::g().TekSklad, 1);
    u.spinDown(f.SpinSkl);
    EXPECT_EQ(f.labSkl.caption(), "4");
    EXPECT_EQ(f.labNazSkl.caption(), " Склад 4");
    u.closeBox(f);
  });
  rec::NaklSha h;
  h.Nom = 1;
  h.Skl = 3;
  h.Kontr = 0;
  put(baza(), "PrixTemp.h7", std::vector<rec::NaklSha>{h});
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  EXPECT_TRUE(dialog(
      [&](NastrPri& f, User& u) {
        EXPECT_EQ(f.labSkl.caption(), "3");
        // Production: the document fields are hidden.
        EXPECT_FALSE(f.SSFrame1.visible());
        EXPECT_TRUE(f.Label7.inSight());
        u.click(f.Command3D1);
      },
      "Производство", 7));
  EXPECT_EQ(par.lineNSkl, 3);
  EXPECT_EQ(par.frmDatDok, "05-03-2024");
}

TEST_F(DialogTest, NoClientsForATransit) {
  dialog([&](NastrPri& f, User& u) {
    // The transit sale is not offered yet; its list is built all the same.
    f.ChecTranz.setEnabled(true);
    s.onMsgBox(textIs("Нет клиентов!") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(f.ChecTranz);
    EXPECT_FALSE(f.ChecTranz.checked());
    EXPECT_EQ(f.Label4.caption(), "На склад");
    u.closeBox(f);
  });
}

TEST_F(DialogTest, AClientFileThatCannotBeReadIsToldAndNoTransitIsOffered) {
  const std::string kli = joined(baza(), "Klient2.24");
  fixtures::Db::remove(kli);
  fixtures::Db::makeDir(kli);  // a folder in place of the file: there, and unreadable
  dialog([&](NastrPri& f, User& u) {
    f.ChecTranz.setEnabled(true);
    s.onMsgBox(textHas("Не удается прочитать файл " + kli + ": ") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(f.ChecTranz);
    EXPECT_FALSE(f.ChecTranz.checked());
    EXPECT_EQ(f.Label4.caption(), "На склад");
    u.closeBox(f);
  });
}

// ---------------------------------------------------------------------------
// A whole receipt through the hub's registered windows.

class EndToEndTest : public DialogTest {
 public:
  void SetUp() override {
    DialogTest::SetUp();
    SetUpCatalogue();
    core::g().TekPost = 2;
    core::g().TekSklad = 1;
  }
  // Two lines typed key by key: 3 packs of 12 at 10.00, and 2 at 100.00 with "+НДС".
  void twoLines(PriemTow& w, User& u) {
    pick(w, u, 1);
    EXPECT_TRUE(w.txtKolUp1.hasFocus());
    u.type(w.txtKolUp1, "3\r");
    EXPECT_EQ(w.txtKol1P.text(), "36");
    EXPECT_TRUE(w.txtKol1P.hasFocus());
    u.type(w.txtKol1P, "\r");
    u.type(w.txtZenPost, "10\r");
    EXPECT_TRUE(w.cmdPrinjatTow1.hasFocus());
    u.click(w.cmdPrinjatTow1);
    pick(w, u, 2);
    u.click(w.chkNDS);
    u.type(w.txtKol1P, "2\r");
    u.type(w.txtZenPost, "100\r");
    EXPECT_EQ(w.txtZenPrix.text(), "110.00");
    retype(u, w.txtZenOtp, "150");
    u.click(w.cmdPrinjatTow1);
    EXPECT_EQ(w.Nakl.KolStr(), 2);
    EXPECT_EQ(w.labSumPrix_.caption(), "580.00");
  }
  // The hub's start button: the dialog, then the window, as registered.
  void start(std::function<void(NastrPri&, User&)> d, std::function<void(PriemTow&, User&)> w,
             const std::string& row = "Второй", std::int32_t data = 2) {
    s.onModal<NastrPri>(std::move(d));
    if (receipt::runNastrPri(par, row, data)) open(std::move(w), data);
  }
  static void begin(NastrPri& f, User& u) { u.click(f.Command3D1); }
  // What the hub hands to the receipt's windows: the parameters and the chosen row of its
  // list.
  core::OperHubView hub(const std::string& row, std::int32_t data) {
    core::OperHubView v(par);
    v.rowChosen = true;
    v.rowText = row;
    v.rowData = data;
    return v;
  }
  // The hub's start button: each registered window of the operation in turn, with the
  // chosen row of the hub's list.
  void viaHub(std::function<void(NastrPri&, User&)> d, std::function<void(PriemTow&, User&)> w,
              const std::string& row, std::int32_t data) {
    core::OperHubView h = hub(row, data);
    s.onModal<NastrPri>(std::move(d));
    s.onModal<PriemTow>(std::move(w));
    for (std::string_view name : core::operWindowsFor(core::g().TekOper)) {
      const core::OperWindow* open = core::findOperWindow(name);
      ASSERT_NE(open, nullptr) << name;
      (*open)(h);
      if (name == "NastrPri" && !par.receiptConfirmed()) break;
    }
  }
  void SetUpCatalogue() {
    putCatalogue();
    putGoods({tow(1, 1, "Вода", 0, 15, 18, 12), tow(2, 1, "Сок", 0, 0, 10)});
  }
};

TEST_F(EndToEndTest, PostedStoredContinuedAndCancelled) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  EXPECT_TRUE(core::operationAvailable(rec::KodOper::PriemPost));
  EXPECT_TRUE(core::operationAvailable(rec::KodOper::PriemOtlozh));

  // "Да": the note is posted and the window closes.
  viaHub(
      begin,
      [&](PriemTow& w, User& u) {
        EXPECT_EQ(w.Nakl.Post, 2);
        twoLines(w, u);
        s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
        u.click(w.cmdEndPriem);
        EXPECT_FALSE(w.isLoaded());
      },
      base::padRight("Второй", 35) + "         0.00", 2);
  const std::vector<rec::NaklSha> sha = get<rec::NaklSha>(mes(), "Prix3.Sha");
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].SumSeb, money(580));
  EXPECT_EQ(sha[0].Kontr, 2);
  const std::vector<rec::NaklSod> sod = get<rec::NaklSod>(mes(), "Prix5.Sod");
  ASSERT_EQ(sod.size(), 2u);
  EXPECT_EQ(sod[0].Kol, money(36));
  EXPECT_EQ(sod[1].ZenPrix, money(110));
  EXPECT_EQ(get<rec::Partija>(baza(), "Sklad4.dat").size(), 2u);

  // "Нет": stored as unfinished receipt 1, the window closes.
  reset();
  SetUpCatalogue();
  start(begin, [&](PriemTow& w, User& u) {
    twoLines(w, u);
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::No);
    u.click(w.cmdEndPriem);
    EXPECT_FALSE(w.isLoaded());
  });
  ASSERT_TRUE(fixtures::Db::exists(core::prixTempFile(1)));
  EXPECT_EQ(get<rec::NaklSha>(mes(), "Prix3.Sha").size(), 0u);

  // Continued (code 4): the lines come back with "+НДС" off; posted, its files go.
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  viaHub(
      [&](NastrPri& f, User& u) {
        EXPECT_EQ(f.Label2.caption(), "Второй");
        u.click(f.Command3D1);
      },
      [&](PriemTow& w, User& u) {
        EXPECT_EQ(w.Nakl.KolStr(), 2);
        EXPECT_EQ(w.ListPrin.listCount(), 2);
        EXPECT_EQ(w.ListPrin.listIndex(), 1);
        EXPECT_FALSE(w.chkNDS.checked());
        EXPECT_EQ(w.labSumPrix_.caption(), "580.00");
        EXPECT_EQ(w.caption(), "Прием товаров по незакрытой накладной на 1-й склад");
        s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
        u.click(w.cmdEndPriem);
      },
      "Второй", 1);
  // The receipt against order 7: the dialog without the transit, then the window with the
  // order's lines; posted, the order is gone from the order files.
  {
    std::vector<rec::ZakSha> sha(2);
    sha[0].Nom = 7;
    sha[1].Nom = 7;
    sha[1].Kontr = 2;
    sha[1].Sum = money(55);
    put(baza(), "ZakazPos.Sha", sha);
    std::vector<rec::ZakSod> sod(2);
    sod[0].NomZak = 7;
    sod[0].Tow = 1;
    sod[0].Kol = money(3);
    sod[0].Zen = money(15);
    sod[1].NomZak = 7;
    sod[1].Tow = 2;
    sod[1].Kol = money(2);
    sod[1].Zen = money(5);
    put(baza(), "ZakPos3.Sod", sod);
  }
  core::g().TekOper = rec::KodOper::PriemZakaz;
  core::OperHubView h = hub("Второй", 1);
  s.onMsgBox(textHas("рекомендуется использовать склад"), ui::MsgResult::Ok);
  s.onModal<NastrPri>([&](NastrPri& f, User& u) {
    EXPECT_FALSE(f.ChecTranz.enabled());
    u.click(f.Command3D1);
  });
  (*core::findOperWindow("NastrPri"))(h);
  ASSERT_TRUE(par.receiptConfirmed());
  par.lineZakPost = 7;
  s.onModal<PriemTow>([&](PriemTow& w, User& u) {
    EXPECT_EQ(w.Nakl.Zakaz, 7);
    ASSERT_EQ(w.Nakl.KolStr(), 2);
    EXPECT_EQ(w.Nakl.line(1).Tow, 1);
    EXPECT_EQ(w.Nakl.line(1).ZenPrix, money(15));
    EXPECT_EQ(w.Nakl.line(1).ZenOtp, money(15));  // the goods' sale price
    EXPECT_EQ(w.Nakl.line(1).KolUpak, money(12));
    EXPECT_EQ(w.Nakl.line(2).Kol, money(2));
    EXPECT_EQ(w.ListPrin.listCount(), 2);
    EXPECT_EQ(w.ListPrin.listIndex(), 1);
    EXPECT_EQ(w.labSumPrix_.caption(), "55.00");
    EXPECT_TRUE(w.cmdEndPriem.enabled());
    s.onMsgBox(textIs("Закончить прием товаров?"), ui::MsgResult::Yes);
    u.click(w.cmdEndPriem);
    EXPECT_FALSE(w.isLoaded());
  });
  (*core::findOperWindow("PriemTowZak"))(h);
  EXPECT_EQ(get<rec::ZakSha>(baza(), "ZakazPos.Sha").size(), 1u);
  EXPECT_EQ(get<rec::ZakSod>(baza(), "ZakPos3.Sod").size(), 0u);
  EXPECT_EQ(get<rec::NaklSha>(mes(), "Prix3.Sha").size(), 2u);
  EXPECT_TRUE(core::operationAvailable(rec::KodOper::PriemZakaz));

  // Cancel of the finishing question, then abandoning: nothing written.
  core::g().TekOper = rec::KodOper::PriemPost;
  const Picture before = pic();
  start(begin, [&](PriemTow& w, User& u) {
    enterLine(w, u, 2, "1", "5", "6");
    const Picture afterLine = pic();
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Cancel);
    u.click(w.cmdEndPriem);
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(differences(afterLine, pic()), std::vector<std::string>{});
    s.onMsgBox(textHas("прекратить прием"), ui::MsgResult::No);
    u.click(w.cmdOtkazPriem);
    EXPECT_EQ(w.Nakl.KolStr(), 1);
    s.onMsgBox(textHas("прекратить прием"), ui::MsgResult::Yes);
    u.click(w.cmdOtkazPriem);
  });
  // Only the goods card's last prices changed.
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{"Towar6.24"});
}

// A line written keeps its prices in the goods card; a failed write of the card is undone
// and told, and the line stays in the note.
// A stored receipt that another workstation posted or deleted while the hub listed it is
// never opened empty: continuing it ("Начать", the dialog confirmed) tells so in the one
// wording, opens no receipt window, and the hub lists the stored receipts again without it.
TEST_F(EndToEndTest, AStoredReceiptGoneMeanwhileIsToldAndTheHubListsItsReceiptsAgain) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  const auto storeOne = [&] {
    start(begin, [&](PriemTow& w, User& u) {
      twoLines(w, u);
      s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::No);
      u.click(w.cmdEndPriem);
    });
  };
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // the other workstation's act
  };
  const Case cases[] = {
      {"posted: its files gone",
       [] {
         fixtures::Db::remove(core::prixTempFile(1));
         fixtures::Db::remove(core::prixTmpSodFile(1));
       }},
      {"deleted from the other's hub",
       [] {
         core::PostingLock lock;
         ASSERT_TRUE(lock.take());
         const core::StoredNote listed = core::readStoredNote(1, true);
         const rec::NaklSha shown = rec::NaklSha::decode(listed.head.data());
         EXPECT_FALSE(operations::PostDelOtlNakl(lock, true, 1, shown, listed, "Незакрытая накладная").notice);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    SetUpCatalogue();
    core::g().TekOper = rec::KodOper::PriemPost;
    storeOne();
    storeOne();
    ASSERT_TRUE(fixtures::Db::exists(core::prixTempFile(2)));
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
    operations::XozOper& hub = ui::form<operations::XozOper>();
    hub.show();
    User& u = s.user();
    u.click(hub.Label4[0]);
    u.click(hub.optPrixTow[4]);
    ASSERT_EQ(hub.cboPost.listCount(), 2);
    for (int i = 0; i < hub.cboPost.listCount(); ++i)
      if (hub.cboPost.itemData(i) == 1) u.select(hub.cboPost, i);
    c.meanwhile();
    const Picture before = pic();
    s.onModal<NastrPri>(begin);
    s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: незаконченная приходная "
                      "накладная № 1. Здесь ничего не записано: откройте снова и повторите изменение."),
               ui::MsgResult::Ok);
    u.click(hub.cmdOper);
    EXPECT_FALSE(ui::isLoaded<PriemTow>());
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    ASSERT_EQ(hub.cboPost.listCount(), 1);
    EXPECT_EQ(hub.cboPost.itemData(0), 2);
    hub.unload();
  }
}

TEST_F(EndToEndTest, AFailedWriteOfTheCardsPricesIsToldAndUndone) {
  start(begin, [&](PriemTow& w, User& u) {
    const Picture before = pic();
    s.onMsgBox(textHas("Ошибка записи в базу данных!") && ui::test::titleIs("Прием товаров"), ui::MsgResult::Ok);
    fs::fault::failAt(1);
    enterLine(w, u, 2, "1", "5", "6");
    fs::fault::reset();
    EXPECT_EQ(w.Nakl.KolStr(), 1);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    // The next line's prices are stored.
    enterLine(w, u, 2, "2", "7", "9");
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{"Towar6.24"});
    EXPECT_EQ(get<rec::Towar>(baza(), "Towar6.24")[1].ZenOtp, money(9));
    leave(w, u);
  });
}

// The posting refuses (a rate of 0); the window shows why and keeps its lines.
TEST_F(EndToEndTest, ARefusedPostingShowsWhyAndKeepsTheWindow) {
  start(begin, [&](PriemTow& w, User& u) {
    enterLine(w, u, 2, "1", "5", "6");
    core::g().TekKurs.Kurs = money(0);
    const Picture before = pic();
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
    s.onMsgBox(textHas("Курс") && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    u.click(w.cmdEndPriem);
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(w.Nakl.KolStr(), 1);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    leave(w, u);
  });
}

// "Куплен за налич. расчет" and "Провести по кассе": the cash desk pays the note at once
// out of what it holds. Holding less, the posting is refused with the expense's words and
// the window stays with its line; holding enough, the note is posted.
TEST_F(EndToEndTest, APaymentAtOnceTheCashDeskDoesNotCoverIsRefused) {
  const auto paidInCash = [](NastrPri& f, User& u) {
    u.click(f.optVidRasc[1]);
    u.click(f.chkOpl);
    u.click(f.Command3D1);
  };
  put(mes(), "Dwig.dwg", cashInHand(4.99, 1000));
  start(paidInCash, [&](PriemTow& w, User& u) {
    enterLine(w, u, 2, "1", "5", "6");
    const Picture before = pic();
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
    s.onMsgBox(textIs("Сумма превышает остаток!") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(w.cmdEndPriem);
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(w.Nakl.KolStr(), 1);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    // Another workstation's takings fill the desk meanwhile: the same note posts.
    put(mes(), "Dwig.dwg", cashInHand(5));
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
    u.click(w.cmdEndPriem);
    EXPECT_FALSE(w.isLoaded());
  });
  const std::vector<rec::KasOrder> ord = get<rec::KasOrder>(mes(), "Ord.Dat");
  ASSERT_EQ(ord.size(), 1u);
  EXPECT_EQ(ord[0].Kt, 50);
  EXPECT_EQ(ord[0].Sum, money(5));
}

TEST_F(EndToEndTest, AFailedPostingKeepsTheWindowAndItsLines) {
  start(begin, [&](PriemTow& w, User& u) {
    enterLine(w, u, 2, "1", "5", "6");
    const Picture before = pic();
    s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
    s.onMsgBox(textHas("Возникает ошибка в модуле EndPriem"), ui::MsgResult::Ok);
    fs::fault::failAt(3);
    u.click(w.cmdEndPriem);
    fs::fault::reset();
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(w.Nakl.KolStr(), 1);
    EXPECT_EQ(w.ListPrin.listCount(), 1);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    leave(w, u);
  });
}

// The supplier's card or a turnover row of the month, sound as read, whose figure the
// receipt would take out of the money range refuses the posting naming its file and record
// and what the receipt would do to it ("… вышли бы за допустимые пределы. Операция не
// проведена.", a warning), never calling it damaged nor with the module's error for the
// programmer; nothing is written and the window keeps its line.
TEST_F(EndToEndTest, ASupplierCardOrTurnoverRowTheReceiptWouldTakeOutOfTheRangeRefusesItNamingIt) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const std::string wouldLeave = " вышли бы за допустимые пределы. Операция не проведена.";
  const std::string day = std::to_string(core::g().TekDen);
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string named;  // the file and the record
  } cases[] = {
      {"the supplier's card",
       [&] {
         auto cards = suppliers();
         cards[1].Saldo = top;
         put(baza(), "Post2.24", cards);
       },
       joined(baza(), "Post2.24") + ": поставщик «Второй» (запись № 2)"},
      {"the month's turnover row",
       [&] {
         auto rows = cashInHand(0);
         rows[0].Sch41[rec::OborotCell::Debet] = top;
         put(mes(), "Dwig.dwg", rows);
       },
       joined(mes(), "Dwig.dwg") + ": итоги месяца (запись № 1)"},
      {"the working day's turnover row",
       [&] {
         auto rows = cashInHand(0);
         rows.at(static_cast<std::size_t>(core::g().TekDen)).Sch60[rec::OborotCell::Kredit] = top;
         put(mes(), "Dwig.dwg", rows);
       },
       joined(mes(), "Dwig.dwg") + ": день " + day + " (запись № " + std::to_string(core::g().TekDen + 1) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(mes(), "Dwig.dwg", cashInHand(0));
    put(baza(), "Post2.24", suppliers());
    start(begin, [&](PriemTow& w, User& u) {
      enterLine(w, u, 2, "1", "5", "6");
      c.damage();
      const Picture before = pic();
      s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
      s.onMsgBox(textIs("С этой операцией числа записи файла " + c.named + wouldLeave) &&
                     ui::test::titleIs("Прием товаров") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.click(w.cmdEndPriem);
      s.forgetScripts();
      EXPECT_TRUE(w.isLoaded());
      EXPECT_EQ(w.Nakl.KolStr(), 1);
      EXPECT_EQ(w.ListPrin.listCount(), 1);
      EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
      leave(w, u);
    });
  }
}

// What a case names when sound lines take the totals out of the money range, and the
// refusal's words then: no record is named.
const std::string kTotalsBeyond = "totals";
const std::string kTotalsBeyondText = "Итоги не вычислены: они вышли бы за допустимые пределы.";

// A stored receipt is reckoned before it is continued: a line whose figures leave the
// money range or are negative where they may not be, and a header of a negative sum are
// named with the receipt's file and record; nothing is loaded, the window does not open
// and the receipt stays stored byte for byte. Sound lines whose total alone leaves the
// range are named nowhere: the refusal says the totals could not be reckoned. A sound
// one is continued as ever.
// The header of stored unfinished receipt № 6: supplier 2, warehouse 1.
rec::NaklSha receiptHeader() {
  rec::NaklSha h;
  h.Nom = 1;
  h.Kontr = 2;
  h.Skl = 1;
  return h;
}

// A line of goods `tow` of a stored receipt: `kol` at `bought` (its receipt price too) and
// `sale` (its warehouse price too).
rec::NaklSod storedLine(std::int32_t tow, Cy kol, Cy bought, Cy sale) {
  rec::NaklSod l;
  l.Tow = tow;
  l.Kol = kol;
  l.ZenPost = l.ZenPrix = bought;
  l.ZenOtp = l.ZenSkl = sale;
  return l;
}

// Stored unfinished receipt № 6 in `folder`: header `h` and `lines`.
void putStoredReceipt(const std::string& folder, const rec::NaklSha& h, const std::vector<rec::NaklSod>& lines) {
  put(folder, "PrixTemp.h6", std::vector<rec::NaklSha>{h});
  put(folder, "PrixTmp2.S6", lines);
}

TEST_F(EndToEndTest, AStoredReceiptWithALineThatCannotBeReckonedIsNamedAndStaysStored) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  const Cy top = Cy::fromTicks(INT64_MAX - 7);
  const auto negative = core::Damage::Negative;
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::NaklSod>&)> damage;
    std::string named;  // "" : continued
    core::Damage how = core::Damage::Range;
    std::function<void(rec::NaklSha&)> header = {};  // damages the header instead, named in its own file
  } cases[] = {
      {"a negative quantity", [](auto& l) { l[1].Kol = money(-2); }, "запись № 2", negative},
      {"a negative receipt price", [](auto& l) { l[0].ZenPrix = money(-5); }, "запись № 1", negative},
      {"a negative sale price", [](auto& l) { l[1].ZenOtp = money(-5); }, "запись № 2", negative},
      {"a header of a negative sum", [](auto&) {}, "запись № 1", negative,
       [](rec::NaklSha& h) { h.SumPost = money(-40); }},
      {"a sale price whose sum leaves the range", [&](auto& l) { l[1].ZenOtp = top; }, "запись № 2"},
      {"a receipt price", [&](auto& l) { l[0].ZenPrix = top; }, "запись № 1"},
      // Its sum rounds down to kopecks and stays in the range: the line reads sound, and
      // only the note's total at supplier prices leaves the range.
      {"a supplier price at the top, whose total leaves the range",
       [&](auto& l) {
         l[0].Kol = money(1);
         l[0].ZenPost = Cy::fromTicks(INT64_MAX);
       },
       kTotalsBeyond},
      {"two sound lines whose total leaves the range",
       [&](auto& l) {
         l[0].ZenPost = l[0].ZenPrix = l[1].ZenPost = l[1].ZenPrix = money(100000000000000);
         l[0].ZenOtp = money(300000000000000);
         l[1].ZenOtp = money(200000000000000);
       },
       kTotalsBeyond},
      {"a negative receipt price whose markup would leave the range",
       [&](auto& l) {
         l[1].Kol = money(1);
         l[1].ZenPrix = money(-500000000000000);
         l[1].ZenOtp = money(500000000000000);
       },
       "запись № 2", negative},
      {"sound", [](auto&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::NaklSha h = receiptHeader();
    if (c.header) c.header(h);
    std::vector<rec::NaklSod> lines = {storedLine(1, money(2), money(10), money(15)),
                                       storedLine(2, money(2), money(10), money(15))};
    c.damage(lines);
    putStoredReceipt(baza(), h, lines);
    const Picture before = pic();
    const std::string file = joined(baza(), c.header ? "PrixTemp.h6" : "PrixTmp2.S6");
    bool opened = false;
    if (!c.named.empty())
      s.onMsgBox(textIs((c.named == kTotalsBeyond ? kTotalsBeyondText : core::damagedText(file, c.named, {}, c.how)) +
                        " Незаконченная накладная № 6 не продолжена, она сохранена без изменений.") &&
                     ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    viaHub(begin,
           [&](PriemTow& w, User&) {
             opened = true;
             EXPECT_EQ(w.Nakl.KolStr(), 2);
             w.hide();
           },
           "Второй", 6);
    s.forgetScripts();
    EXPECT_EQ(opened, c.named.empty());
    if (!c.named.empty()) {
      EXPECT_EQ(s.journal().messages.size(), shown + 1);
    }
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    ui::unload<PriemTow>();
  }
}

// What the posting reckons of a stored receipt's line decides, not only the line's own
// figures: a line whose batch's markup in percent leaves the range is named with the
// receipt's file and record before it is continued; the receipt stays stored byte for
// byte. A sound line whose sums the month's turnover, sound too, cannot take on top of
// what it holds is damaged nowhere, whichever figure is the larger: the receipt is
// continued, and its posting tells what it would do to the turnover.
TEST_F(EndToEndTest, AStoredReceiptWhoseLineThePostingCannotReckonIsNamedAndStaysStored) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  const Cy top = Cy::fromTicks(INT64_MAX);
  struct Case {
    const char* name;
    Cy zenPrix, zenOtp, held;  // the line's prices, what the turnover's goods debit holds
    bool named;
  } cases[] = {
      {"prices at the top over a month that received goods", top, top, money(100), false},
      {"prices at the top over an empty month", top, top, Cy{}, false},
      {"a sale price at the top, its markup in percent beyond the range", money(10), top, Cy{}, true},
      {"a markup in percent beyond the range", Cy::fromTicks(1), money(1000000000000), Cy{}, true},
      {"a sound line over a turnover near the top", money(10), money(15), top - money(1), false},
      {"a sound line", money(10), money(15), money(100), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Oborot> dwig = cashInHand(100);
    dwig[0].Sch41[rec::OborotCell::Debet] = c.held;
    put(mes(), "Dwig.dwg", dwig);
    putStoredReceipt(baza(), receiptHeader(), {storedLine(1, money(1), c.zenPrix, c.zenOtp)});
    const Picture before = pic();
    // A sound line is never called damaged: its figures would leave the range.
    if (c.named)
      s.onMsgBox(textIs("С этой операцией числа записи файла " + joined(baza(), "PrixTmp2.S6") +
                        ": запись № 1 вышли бы за допустимые пределы. Незаконченная накладная № 6 не продолжена, "
                        "она сохранена без изменений.") &&
                     ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    bool opened = false;
    viaHub(begin,
           [&](PriemTow& w, User&) {
             opened = true;
             EXPECT_EQ(w.Nakl.KolStr(), 1);
             w.hide();
           },
           "Второй", 6);
    s.forgetScripts();
    EXPECT_EQ(opened, !c.named);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    ui::unload<PriemTow>();
  }
}

// A stored receipt whose sound line is at the very top of the money range, over a month
// whose goods debit holds 100.00: continued with its line, never called damaged; its
// posting is refused by what it would do to the month's turnover row, sound too ("С этой
// операцией числа записи файла …Dwig.dwg: итоги месяца (запись № 1) вышли бы за
// допустимые пределы. Операция не проведена."), nothing is written and the receipt stays
// stored. A line damaged as read is still named (the tables above).
TEST_F(EndToEndTest, AContinuedReceiptAtTheTopOfTheRangeIsRefusedByTheTurnoverItWouldLeaveNotNamedDamaged) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  const Cy top = Cy::fromTicks(INT64_MAX);
  std::vector<rec::Oborot> dwig = cashInHand(100);
  dwig[0].Sch41[rec::OborotCell::Debet] = money(100);
  put(mes(), "Dwig.dwg", dwig);
  // The supplier owed nothing: his card takes the receipt's sum.
  auto cards = suppliers();
  cards[1].Saldo = Cy{};
  put(baza(), "Post2.24", cards);
  putStoredReceipt(baza(), receiptHeader(), {storedLine(1, money(1), top, top)});
  const Picture before = pic();
  const std::size_t shown = s.journal().messages.size();
  bool opened = false;
  viaHub(begin,
         [&](PriemTow& w, User& u) {
           opened = true;
           // Nothing was told on opening: no record is damaged.
           EXPECT_EQ(s.journal().messages.size(), shown);
           EXPECT_EQ(w.Nakl.KolStr(), 1);
           s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
           s.onMsgBox(textIs("С этой операцией числа записи файла " + joined(mes(), "Dwig.dwg") +
                             ": итоги месяца (запись № 1) вышли бы за допустимые пределы. Операция не проведена.") &&
                          ui::test::titleIs("Прием товаров") && ui::test::iconIs(ui::Icon::Warning),
                      ui::MsgResult::Ok);
           u.click(w.cmdEndPriem);
           s.forgetScripts();
           EXPECT_TRUE(w.isLoaded());
           EXPECT_EQ(w.Nakl.KolStr(), 1);
           for (const auto& m : s.journal().messages) EXPECT_EQ(m.text.find("повреждена"), std::string::npos) << m.text;
           w.hide();
         },
         "Второй", 6);
  EXPECT_TRUE(opened);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  ui::unload<PriemTow>();
}

// Stored unfinished receipt № 6 of supplier 2 to warehouse 1 in `folder`: two lines of
// goods 1, 3 at 10.00 bought and 15.00 sale; the lines as stored.
std::vector<rec::NaklSod> putStoredReceipt6(const std::string& folder) {
  std::vector<rec::NaklSod> lines(2, storedLine(1, money(3), money(10), money(15)));
  putStoredReceipt(folder, receiptHeader(), lines);
  return lines;
}

// Two workstations continue stored receipt 6. While this one has it open, the other
// stores it again with a shelf-life date on line 1, a field no total holds. Finishing
// here, posted ("Да") or stored ("Нет"), is refused naming the line: the other's files
// stay byte for byte, nothing is posted, and the window stays open with its lines.
TEST_F(EndToEndTest, AContinuedReceiptAnotherWorkstationStoredMeanwhileIsNeverWrittenOver) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  for (const ui::MsgResult answer : {ui::MsgResult::Yes, ui::MsgResult::No}) {
    SCOPED_TRACE(answer == ui::MsgResult::Yes ? "posted" : "stored");
    const std::vector<rec::NaklSod> lines = putStoredReceipt6(baza());
    bool opened = false;
    viaHub(begin,
           [&](PriemTow& w, User& u) {
             opened = true;
             ASSERT_EQ(w.Nakl.KolStr(), 2);
             // The other workstation: the date typed on line 1, answered "Нет".
             std::vector<rec::NaklSod> theirs = get<rec::NaklSod>(baza(), "PrixTmp2.S6");
             theirs[0].KolWozw = money(45370);
             put(baza(), "PrixTmp2.S6", theirs);
             const Picture before = pic();
             s.onMsgBox(textHas("Закончить прием?"), answer);
             s.onMsgBox(textIs("Тем временем на другом рабочем месте изменено или удалено: незаконченная приходная "
                               "накладная № 6, строка 1. Здесь ничего не записано: откройте снова и повторите "
                               "изменение.") &&
                            ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                        ui::MsgResult::Ok);
             u.click(w.cmdEndPriem);
             EXPECT_TRUE(w.isLoaded());
             EXPECT_EQ(w.Nakl.KolStr(), 2);
             EXPECT_EQ(w.ListPrin.listCount(), 2);
             EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
             EXPECT_EQ(get<rec::NaklSod>(baza(), "PrixTmp2.S6").at(0).KolWozw, money(45370));
             w.hide();
           },
           "Второй", 6);
    s.forgetScripts();
    EXPECT_TRUE(opened);
    ui::unload<PriemTow>();
  }
}

// Two workstations continue stored receipt 6. Between this one's load and its posting,
// the other stores it again with a shelf-life date on line 1 (put in at this one's take
// of the lock). This one is refused, and every finishing tried again in this window,
// posted or stored, is refused the same way: its lines are never received beside the
// other's stored receipt, nor stored as a second one. Nothing is written and the other's
// files stay byte for byte. The user leaves the window and opens the receipt again: it
// now holds the other's date, and posts with it.
TEST_F(EndToEndTest, AContinuedReceiptRefusedAsChangedMeanwhileIsRefusedAgainUntilOpenedAgain) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  core::g().TekOper = rec::KodOper::PriemOtlozh;
  const std::vector<rec::NaklSod> lines = putStoredReceipt6(baza());
  const double dated = base::dateSerial(2024, 3, 20);
  const std::string gone =
      "Тем временем на другом рабочем месте изменено или удалено: незаконченная приходная накладная № 6, строка 1. "
      "Здесь ничего не записано: откройте снова и повторите изменение.";
  Meanwhile other;
  Picture before;
  bool opened = false;
  viaHub(begin,
         [&](PriemTow& w, User& u) {
           opened = true;
           ASSERT_EQ(w.Nakl.KolStr(), 2);
           other.atNextTake([&] {
             std::vector<rec::NaklSod> theirs = get<rec::NaklSod>(baza(), "PrixTmp2.S6");
             theirs[0].KolWozw = Cy::fromDouble(dated);
             put(baza(), "PrixTmp2.S6", theirs);
             before = pic();
           });
           for (const ui::MsgResult answer :
                {ui::MsgResult::Yes, ui::MsgResult::Yes, ui::MsgResult::No, ui::MsgResult::Yes}) {
             SCOPED_TRACE(answer == ui::MsgResult::Yes ? "posted" : "stored");
             s.onMsgBox(textHas("Закончить прием?"), answer);
             s.onMsgBox(textIs(gone) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                        ui::MsgResult::Ok);
             u.click(w.cmdEndPriem);
             EXPECT_TRUE(w.isLoaded());
             EXPECT_EQ(w.Nakl.KolStr(), 2);
             EXPECT_EQ(w.ListPrin.listCount(), 2);
             ASSERT_TRUE(other.done()) << "the other workstation acted at the take";
             EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
           }
           EXPECT_FALSE(fixtures::Db::exists(core::prixTempFile(1)));
           EXPECT_EQ(get<rec::NaklSha>(mes(), "Prix3.Sha").size(), 0u);
           s.onMsgBox(textHas("прекратить прием товаров"), ui::MsgResult::Yes);
           u.click(w.cmdOtkazPriem);
           EXPECT_FALSE(w.isLoaded());
         },
         "Второй", 6);
  EXPECT_TRUE(opened);
  EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  // Opened again: the other's date is on line 1, and the receipt posts with it, once.
  opened = false;
  viaHub(begin,
         [&](PriemTow& w, User& u) {
           opened = true;
           ASSERT_EQ(w.Nakl.KolStr(), 2);
           EXPECT_EQ(w.Nakl.line(1).SrokGodn, dated);
           s.onMsgBox(textHas("Закончить прием?"), ui::MsgResult::Yes);
           u.click(w.cmdEndPriem);
           EXPECT_FALSE(w.isLoaded());
         },
         "Второй", 6);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(fixtures::Db::exists(core::prixTempFile(6)));
  ASSERT_EQ(get<rec::NaklSha>(mes(), "Prix3.Sha").size(), 1u);
  const std::vector<rec::Partija> batches = get<rec::Partija>(baza(), "Sklad4.dat");
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].SrokGodn, dated);
  EXPECT_EQ(batches[1].SrokGodn, 0);
}

// A supplier order is reckoned before its lines are taken into the receipt: a line of a
// negative quantity or price (told as a negative figure), or whose figures leave the
// money range, is named with the order's lines file and the order's number; nothing is
// loaded, the window does not open and the order files stay byte for byte. Sound lines
// whose total alone leaves the range are named nowhere: the refusal says the totals could
// not be reckoned.
TEST_F(EndToEndTest, AnOrderWithALineThatCannotBeReckonedIsNamedAndNoReceiptBegins) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  const Cy top = Cy::fromTicks(INT64_MAX - 7);
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::ZakSod>&)> damage;
    std::string named;  // "" : the receipt begins
    core::Damage how = core::Damage::Range;
  } cases[] = {
      {"a negative quantity", [](auto& l) { l[1].Kol = money(-2); }, "строка 2 заказа № 7", core::Damage::Negative},
      {"a negative price", [](auto& l) { l[0].Zen = money(-15); }, "строка 1 заказа № 7", core::Damage::Negative},
      {"a price whose sum leaves the range", [&](auto& l) { l[0].Zen = top; }, "строка 1 заказа № 7"},
      {"two sound lines whose total leaves the range",
       [](auto& l) {
         l[0].Kol = l[1].Kol = money(1);
         l[0].Zen = money(500000000000000);
         l[1].Zen = money(450000000000000);
       },
       kTotalsBeyond},
      {"sound", [](auto&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::ZakSha> sha(2);
    sha[0].Nom = 7;
    sha[1].Nom = 7;
    sha[1].Kontr = 2;
    sha[1].Sum = money(55);
    put(baza(), "ZakazPos.Sha", sha);
    std::vector<rec::ZakSod> sod(2);
    for (std::size_t i = 0; i < sod.size(); ++i) {
      sod[i].NomZak = 7;
      sod[i].Tow = static_cast<std::int32_t>(i + 1);
      sod[i].Kol = money(3);
      sod[i].Zen = money(5);
    }
    c.damage(sod);
    put(baza(), "ZakPos3.Sod", sod);
    core::g().TekOper = rec::KodOper::PriemZakaz;
    core::OperHubView h = hub("Второй", 1);
    s.onMsgBox(textHas("рекомендуется использовать склад"), ui::MsgResult::Ok);
    s.onModal<NastrPri>(begin);
    (*core::findOperWindow("NastrPri"))(h);
    ASSERT_TRUE(par.receiptConfirmed());
    par.lineZakPost = 7;
    const Picture before = pic();
    if (!c.named.empty())
      s.onMsgBox(textIs((c.named == kTotalsBeyond ? kTotalsBeyondText
                                                  : core::damagedText(joined(baza(), "ZakPos3.Sod"), c.named, {}, c.how)) +
                        " Прием товаров по заказу № 7 не начат, заказ сохранен без изменений.") &&
                     ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
    const std::size_t shown = s.journal().messages.size();
    bool opened = false;
    s.onModal<PriemTow>([&](PriemTow& w, User&) {
      opened = true;
      EXPECT_EQ(w.Nakl.KolStr(), 2);
      w.hide();
    });
    (*core::findOperWindow("PriemTowZak"))(h);
    s.forgetScripts();
    EXPECT_EQ(opened, c.named.empty());
    EXPECT_EQ(s.journal().messages.size(), shown + (c.named.empty() ? 0 : 1));
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    ui::unload<PriemTow>();
  }
}

// The order's lines take their sale price and pack size from their goods cards: a card
// that cannot be reckoned with (a negative sale price, a pack size at the bottom of the
// range) gives none, so the order is named by that card and no receipt begins.
TEST_F(EndToEndTest, AnOrderWhoseGoodsCardCannotBeReckonedIsNamedAndNoReceiptBegins) {
  core::ScopedOperWindows scoped;
  receipt::registerOperWindows();
  struct Case {
    const char* name;
    std::function<void(rec::Towar&)> damage;
  } cases[] = {
      {"a negative sale price", [](rec::Towar& t) { t.ZenOtp = money(-5); }},
      {"a pack size at the bottom of the range", [](rec::Towar& t) { t.KolUpak = Cy::fromTicks(INT64_MIN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::ZakSha> sha(2);
    sha[0].Nom = 7;
    sha[1].Nom = 7;
    sha[1].Kontr = 2;
    sha[1].Sum = money(30);
    put(baza(), "ZakazPos.Sha", sha);
    std::vector<rec::ZakSod> sod(2);
    for (std::size_t i = 0; i < sod.size(); ++i) {
      sod[i].NomZak = 7;
      sod[i].Tow = static_cast<std::int32_t>(i + 1);
      sod[i].Kol = money(3);
      sod[i].Zen = money(5);
    }
    put(baza(), "ZakPos3.Sod", sod);
    std::vector<rec::Towar> goods = get<rec::Towar>(baza(), "Towar6.24");
    ASSERT_EQ(goods.size(), 2u);
    const rec::Towar sound = goods[0];
    c.damage(goods[0]);
    put(baza(), "Towar6.24", goods);
    core::g().TekOper = rec::KodOper::PriemZakaz;
    core::OperHubView h = hub("Второй", 1);
    s.onMsgBox(textHas("рекомендуется использовать склад"), ui::MsgResult::Ok);
    s.onModal<NastrPri>(begin);
    (*core::findOperWindow("NastrPri"))(h);
    ASSERT_TRUE(par.receiptConfirmed());
    par.lineZakPost = 7;
    const Picture before = pic();
    s.onMsgBox(textHas("Она показана в списке без цены."), ui::MsgResult::Ok);
    s.onMsgBox(textHas(joined(baza(), "Towar6.24")) &&
                   textHas(" Прием товаров по заказу № 7 не начат, заказ сохранен без изменений.") &&
                   ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    bool opened = false;
    s.onModal<PriemTow>([&](PriemTow& w, User&) {
      opened = true;
      w.hide();
    });
    (*core::findOperWindow("PriemTowZak"))(h);
    s.forgetScripts();
    EXPECT_FALSE(opened);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
    ui::unload<PriemTow>();
    goods[0] = sound;
    put(baza(), "Towar6.24", goods);
  }
}

}  // namespace
}  // namespace receipt_test
