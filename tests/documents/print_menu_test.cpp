// The journal's menu "Печать": which producer each note goes to with which cards, the
// two option panels, the entries without a note, and the act of completed work.
#include <functional>
#include <optional>

#include "core/records/hub05.h"
#include "platform/base/date.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nas.h"
#include "tests/documents/print_fixture.h"
#include "tests/fixtures/companion.h"

namespace documents::test {
namespace {

using ui::test::textHas;

double d(int m, int day) { return base::dateSerial(2005, m, day); }

std::vector<rec::NaklSod> linesOf(std::int32_t nom, int n) {
  std::vector<rec::NaklSod> l;
  for (int i = 0; i < n; ++i) l.push_back(line(nom, 1, 1, 2, 3));
  return l;
}

class MenuTest : public PrintTest {
 protected:
  // The office companion that makes the Word documents, installed unless a test takes it
  // away.
  std::optional<fixtures::CompanionStub> word;

  void SetUp() override {
    PrintTest::SetUp();
    word.emplace("Dorvix8");
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                         {head(1, 1, d(1, 2), 1, "S99", 99, 297), head(2, 1, d(1, 3), 2, "S100", 100, 300),
                          head(3, 3, d(1, 4), 30002, "WO", 150, 0), head(4, 2, d(1, 5), 2, "RET", 3, 3),
                          head(5, 1, d(1, 6), 0, "PROD", 1, 3), head(6, 1, d(1, 7), 9, "NOCARD", 1, 3)});
    std::vector<rec::NaklSod> r;
    for (const auto& [nom, n] : std::vector<std::pair<int, int>>{{1, 99}, {2, 100}, {3, 150}, {4, 1}, {5, 1}, {6, 1}}) {
      const auto l = linesOf(nom, n);
      r.insert(r.end(), l.begin(), l.end());
    }
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", r);
    db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 1, d(1, 2), 1, "P1", 3, 3), head(2, 2, d(1, 3), 2, "P2", 3, 3),
                                                 head(3, 1, d(1, 4), 0, "P3", 3, 3), head(4, 1, d(1, 5), 30002, "P4", 3, 3)});
    std::vector<rec::NaklSod> p;
    for (int nom = 1; nom <= 4; ++nom) p.push_back(line(nom, 1, 1, 2, 3));
    db.put<rec::NaklSod>("\\012005\\Prix5.Sod", p);
  }
};

// Each note of both journals through the waybill, the VAT invoice (internal editor), the
// goods waybill and the invoice for payment: the producer, its settings and the cards.
TEST_F(MenuTest, RoutingAndCardsByFamilyKindAndCode) {
  struct Case {
    int family, index;
    const char* doc;          // waybill producer; "act" for the write-off act
    int lines;
    const char* docCard;      // the one card of the waybill (sender or receiver)
    const char *post, *kli;   // the two cards of the other documents
  };
  const std::vector<Case> cases = {
      {1, 0, "PrintNakl", 99, "Клиент Один", "", "Клиент Один"},
      {1, 1, "PrintNaklList", 100, "Магазин Роман", "", "Магазин Роман"},
      {1, 2, "act", 150, "", "", ""},
      {1, 3, "PrintNakl", 1, "Заря", "Заря", "Заря"},
      {1, 4, "PrintNakl", 1, "Производство", "", "Производство"},
      {1, 5, "PrintNakl", 1, "", "", ""},
      {0, 0, "PrintNakl", 1, "Поставщик Ромашка", "Поставщик Ромашка", ""},
      {0, 1, "PrintNakl", 1, "Магазин Роман", "Магазин Роман", "Магазин Роман"},
      {0, 2, "PrintNakl", 1, "Производство", "Производство", ""},
      {0, 3, "PrintNakl", 1, "", "", ""},
  };
  ScopedProducers rec(recorder());
  for (const int family : {1, 0}) {
    openJournal(family, [&](FrmDoc5& f, User& uu) {
      uu.menu(f.mnuPrintScet);
      uu.click(f.optRed[0]);  // the internal editor
      uu.click(f.cmdCancelPrintF);
      for (const Case& c : cases) {
        if (c.family != family) continue;
        SCOPED_TRACE(std::to_string(family) + "/" + std::to_string(c.index));
        calls.clear();
        uu.select(f.Combo1, c.index);
        core::g().RasxDoc = 7;  // the waybill sets it by the family
        if (std::string(c.doc) == "act") {
          std::string tag;
          const std::string text = preview(uu, f.mnuPrintDoc, &tag);
          EXPECT_EQ(tag, "2");
          EXPECT_NE(text.find("АКТ СПИСАНИЯ № WO от 04-01-2005"), std::string::npos);
          EXPECT_TRUE(calls.empty());
          EXPECT_FALSE(f.mnuPrintScet.enabled());
        } else {
          uu.menu(f.mnuPrintDoc);
          ASSERT_EQ(calls.size(), 1u);
          EXPECT_EQ(calls[0].producer, c.doc);
          EXPECT_EQ(calls[0].settings, family ? "PrintRas.con" : "PrintPri.con");
          EXPECT_EQ(calls[0].rasxDoc, family);
          EXPECT_EQ(calls[0].lines, c.lines);
          EXPECT_EQ(family ? calls[0].card2 : calls[0].card1, c.docCard);
          EXPECT_EQ(family ? calls[0].card1 : calls[0].card2, "");
          uu.menu(f.mnuPrintScet);
          uu.click(f.cmdPrintF);
          ASSERT_EQ(calls.size(), 2u);
          EXPECT_EQ(calls[1].producer, "PrintScetFakt");
          EXPECT_EQ(calls[1].card1, c.post);
          EXPECT_EQ(calls[1].card2, c.kli);
          calls.erase(calls.begin(), calls.begin() + 2);
        }
        uu.menu(f.mnuPrintTowNakl);
        uu.click(f.cmdPrintTowNakl);
        uu.menu(f.mnuPrintScetZak);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].producer, "PrintTowNaklWord");
        EXPECT_EQ(calls[0].card1, c.post);
        EXPECT_EQ(calls[0].card2, c.kli);
        EXPECT_EQ(calls[0].lines, c.lines);
        EXPECT_EQ(calls[1].producer, "PrintScetDocWord");
        EXPECT_EQ(calls[1].card2, c.kli);
      }
    });
  }
}

// The waybill itself: 99 lines in the text preview (kind 21), 100 in the list preview
// (kind 27); without its settings file the settings window comes first and writes it.
TEST_F(MenuTest, WaybillGoesToTheTextOrTheListPreview) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("PrintRas.con")));
    uu.select(f.Combo1, 0);
    s.onModal<printing::PrintNas>([](printing::PrintNas& p, User& pu) { pu.click(p.Command3D1); });
    std::string tag;
    preview(uu, f.mnuPrintDoc, &tag);
    EXPECT_EQ(tag, "21");
    EXPECT_TRUE(fixtures::Db::exists(db.appPath("PrintRas.con")));
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("PrintPri.con")));
    uu.select(f.Combo1, 1);
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& pu) {
      EXPECT_EQ(p.List1.tag, "27");
      pu.menu(p.mnuEnd);
    });
    uu.menu(f.mnuPrintDoc);
  });
}

TEST_F(MenuTest, InvoicePanelTemplatesAndVatMode) {
  ScopedProducers rec(recorder());
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    EXPECT_FALSE(f.panFaktur.visible());
    uu.menu(f.mnuPrintScet);
    ASSERT_TRUE(f.panFaktur.visible());
    // Word is chosen on a fresh workstation: the template list is shown.
    EXPECT_TRUE(f.cboShabl.visible());
    ASSERT_EQ(f.cboShabl.listCount(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.cboShabl.list(i).find('5'), std::string::npos) << f.cboShabl.list(i);
    uu.click(f.optRed[0]);
    EXPECT_FALSE(f.cboShabl.visible());
    uu.click(f.optRed[1]);
    EXPECT_TRUE(f.cboShabl.visible());
    uu.select(f.cboShabl, 5);
    uu.click(f.chkNDS);
    uu.click(f.cmdPrintF);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].producer, "PrintScetFaktWord");
    EXPECT_EQ(calls[0].templ, "ScetFak6.odt");
    EXPECT_EQ(calls[0].vat, 2);
    EXPECT_EQ(calls[0].lines, 99);
    EXPECT_FALSE(f.panFaktur.visible());
    // "Отказаться" only hides the panel.
    uu.menu(f.mnuPrintScet);
    uu.click(f.cmdCancelPrintF);
    EXPECT_FALSE(f.panFaktur.visible());
    uu.menu(f.mnuPrintTowNakl);
    uu.click(f.cmdCancelPrintTowNakl);
    EXPECT_FALSE(f.panTowNakl.visible());
    EXPECT_EQ(calls.size(), 1u);
    // The goods waybill: "Без НДС" gives mode 2, clear mode 1; returns from chkWozwrat.
    uu.click(f.chkWozwrat);
    for (const std::int16_t vat : {std::int16_t{1}, std::int16_t{2}}) {
      uu.menu(f.mnuPrintTowNakl);
      if (vat == 2) uu.click(f.chkNDSTowNakl);
      uu.click(f.cmdPrintTowNakl);
      EXPECT_EQ(calls.back().producer, "PrintTowNaklWord");
      EXPECT_EQ(calls.back().vat, vat);
      EXPECT_TRUE(calls.back().returns);
    }
    // The settings window with the family of the journal.
    uu.menu(f.mnuNastrPrint);
    EXPECT_EQ(calls.back().producer, "PrintNas");
    EXPECT_EQ(calls.back().rasxDoc, 1);
  });
  // The choices changed stay for the next opening.
  openJournal(1, [&](FrmDoc5& f, User&) {
    EXPECT_TRUE(f.optRed[1].value());
    EXPECT_EQ(f.chkNDS.value(), 1);
    EXPECT_EQ(f.chkNDSTowNakl.value(), 1);
    EXPECT_EQ(f.chkWozwrat.value(), 1);
  });
}

// Without the office companion the Word ways are not offered: the goods waybill and the
// invoice for payment stay disabled, and the VAT invoice goes to the internal editor even
// where the workstation remembers Word; installed, all of them are offered again.
TEST_F(MenuTest, WordWaysOnlyWithTheCompanionInstalled) {
  word.reset();
  ScopedProducers rec(recorder());
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    EXPECT_TRUE(f.mnuPrintScet.enabled());
    EXPECT_TRUE(f.mnuPrintDoc.enabled());
    EXPECT_FALSE(f.mnuPrintTowNakl.enabled());
    EXPECT_FALSE(f.mnuPrintScetZak.enabled());
    EXPECT_TRUE(f.optRed[1].value());  // a fresh workstation remembers Word
    uu.menu(f.mnuPrintScet);
    EXPECT_FALSE(f.optRed[1].enabled());
    EXPECT_TRUE(f.optRed[0].value());
    EXPECT_FALSE(f.cboShabl.visible());
    uu.click(f.cmdPrintF);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].producer, "PrintScetFakt");
  });
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Sod.txt")));

  word.emplace("Dorvix8");
  calls.clear();
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    EXPECT_TRUE(f.mnuPrintTowNakl.enabled());
    EXPECT_TRUE(f.mnuPrintScetZak.enabled());
    uu.menu(f.mnuPrintScet);
    EXPECT_TRUE(f.optRed[1].enabled());
    uu.click(f.optRed[1]);
    EXPECT_TRUE(f.cboShabl.visible());
    uu.click(f.cmdPrintF);
    uu.menu(f.mnuPrintTowNakl);
    uu.click(f.cmdPrintTowNakl);
    uu.menu(f.mnuPrintScetZak);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].producer, "PrintScetFaktWord");
    EXPECT_EQ(calls[1].producer, "PrintTowNaklWord");
    EXPECT_EQ(calls[2].producer, "PrintScetDocWord");
  });
}

// The real producers: a missing template is their message, and the goods waybill's
// panel is hidden all the same; nothing is written.
TEST_F(MenuTest, MissingTemplateIsTheProducersMessageAndThePanelCloses) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    uu.menu(f.mnuPrintTowNakl);
    s.onMsgBox(textHas("Не найден файл шаблона "), ui::MsgResult::Ok);
    uu.click(f.cmdPrintTowNakl);
    EXPECT_FALSE(f.panTowNakl.visible());
    uu.menu(f.mnuPrintScet);
    s.onMsgBox(textHas("ScetFak.odt"), ui::MsgResult::Ok);
    uu.click(f.cmdPrintF);
    EXPECT_FALSE(f.panFaktur.visible());
  });
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Sod.txt")));
}

// The VAT invoice printed from the journal carries the invoice number of a note that has
// one; a return, a note marked "Непроводная" and a return from a client are no invoices
// and print no number (a blank to fill in), never their note number.
TEST_F(MenuTest, OnlyANoteWithAnInvoiceNumberPrintsOne) {
  auto rasx = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  rasx[0].NomFaktur = 42;                  // S99: a sale
  rasx[1].Neprow = rec::Bool16(true);     // S100: marked "Непроводная", no number
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", rasx);
  print::RecordingPrinter printer{11000, 15000};
  print::ScopedProgramPrinter installed{printer};
  struct Case {
    int family, index;
    std::string heading;  // the invoice's first line
    std::string name;     // the printed document's name begins so
    const char* noteNumber;
  };
  const std::string blank = "  СЧЕТ-ФАКТУРА № _______ от ";
  const std::vector<Case> cases = {
      {1, 0, "  СЧЕТ-ФАКТУРА № 42 от 02-01-2005", "Счет-фактура № 42 от ", "S99"},
      {1, 1, blank + "03-01-2005", "Счет-фактура от ", "S100"},
      {1, 3, blank + "05-01-2005", "Счет-фактура от ", "RET"},
      {0, 1, blank + "03-01-2005", "Счет-фактура от ", "P2"},
  };
  for (const int family : {1, 0}) {
    openJournal(family, [&](FrmDoc5& f, User& uu) {
      for (const Case& c : cases) {
        if (c.family != family) continue;
        SCOPED_TRACE(c.noteNumber);
        uu.select(f.Combo1, c.index);
        uu.menu(f.mnuPrintScet);
        uu.click(f.optRed[0]);  // the internal editor
        s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
          pu.menu(p.mnuPrint);
          pu.click(p.cmdPrint);
          pu.menu(p.mnuEnd);
        });
        const std::size_t before = printer.documents().size();
        uu.click(f.cmdPrintF);
        ASSERT_EQ(printer.documents().size(), before + 1);
        const print::PrintedDocument& d = printer.documents().back();
        EXPECT_EQ(d.name.rfind(c.name, 0), 0u) << d.name;
        const std::vector<print::DrawOp> runs = print::textRuns(d.ops);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(base::rtrim(runs[0].text), c.heading);
        EXPECT_EQ(print::joinedText(d.ops).find(c.noteNumber), std::string::npos);
      }
    });
  }
}

// The act of completed work: the dispatch journal only, with the client at the note's
// code; every note entry is disabled while no note is current.
// A note one of whose lines is damaged is printed nowhere: every entry of the menu names
// the line with its month file, hands nothing to a producer and shows no preview; the
// sound notes still print.
TEST_F(MenuTest, ANoteWithADamagedLineIsPrintedNowhere) {
  std::vector<rec::NaklSha> heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  heads.push_back(head(7, 1, d(1, 8), 1, "DMG", 2, 3));
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
  std::vector<rec::NaklSod> l = db.get<rec::NaklSod>("\\012005\\Rasx5.Sod");
  rec::NaklSod bad = line(7, 1, 1, 2, 3);
  bad.Kol = money(-1);
  l.push_back(line(7, 1, 1, 2, 3));
  l.push_back(bad);
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
  const auto before = bazaFiles();
  const std::string refused = "Не удается вычислить числа записи файла " + db.path("012005/Rasx5.Sod") +
                              ": строка 2 накладной № DMG от 08.01.2005 — в ней отрицательное число там, где его не "
                              "может быть, запись повреждена. Документ не напечатан.";
  ScopedProducers rec(recorder());
  // The note opens current: its view names the line first.
  s.onMsgBox(textHas("Она показана, но не вошла в итоги накладной"), ui::MsgResult::Ok);
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    ASSERT_EQ(base::trim(base::left(f.Combo1.list(f.Combo1.listIndex()), 6)), "DMG");
    const std::vector<std::pair<const char*, std::function<void()>>> entries = {
        {"waybill", [&] { uu.menu(f.mnuPrintDoc); }},
        {"VAT invoice",
         [&] {
           uu.menu(f.mnuPrintScet);
           uu.click(f.optRed[0]);
           uu.click(f.cmdPrintF);
         }},
        {"VAT invoice in Word",
         [&] {
           uu.menu(f.mnuPrintScet);
           uu.click(f.optRed[1]);
           uu.click(f.cmdPrintF);
         }},
        {"sales receipt", [&] { uu.menu(f.mnuTowChek); }},
        {"note for the client", [&] { uu.menu(f.mnuPrintNaklKl); }},
        {"goods waybill",
         [&] {
           uu.menu(f.mnuPrintTowNakl);
           uu.click(f.cmdPrintTowNakl);
         }},
        {"act of work", [&] { uu.menu(f.mnuPrintAkt); }},
        {"invoice for payment", [&] { uu.menu(f.mnuPrintScetZak); }},
        {"note with its markup", [&] { uu.menu(f.mnuPrintNakl); }},
    };
    for (const auto& [what, run] : entries) {
      SCOPED_TRACE(what);
      s.clearJournal();
      s.onMsgBox(ui::test::textIs(refused) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
      run();
      EXPECT_EQ(s.journal().messages.size(), 1u);
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_FALSE(f.panFaktur.visible());
    EXPECT_FALSE(f.panTowNakl.visible());
    uu.select(f.Combo1, 0);
    uu.menu(f.mnuPrintDoc);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].producer, "PrintNakl");
  });
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(MenuTest, ActOfWorkAndEntriesWithoutANote) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    ASSERT_TRUE(f.mnuPrintAkt.enabled());
    std::string tag;
    const std::string text = preview(uu, f.mnuPrintAkt, &tag);
    EXPECT_EQ(tag, "20");
    EXPECT_NE(text.find("АКТ ВЫПОЛНЕННЫХ РАБОТ № S99 от 02-01-2005"), std::string::npos);
    EXPECT_NE(text.find("ЗАКАЗЧИК: Клиент Один"), std::string::npos);
    EXPECT_TRUE(f.mnuSert.enabled());  // the certificate list of the note
    EXPECT_TRUE(f.mnuZen.enabled());  // the note's price tags
  });
  openJournal(0, [&](FrmDoc5& f, User&) {
    EXPECT_TRUE(f.TekNakl > 0);
    EXPECT_FALSE(f.mnuPrintAkt.enabled());
    EXPECT_TRUE(f.mnuPrintDoc.enabled());
  });
  // A period without notes: no current note, every note entry disabled.
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {});
  openJournal(1, [&](FrmDoc5& f, User&) {
    EXPECT_EQ(f.TekNakl, 0);
    for (ui::Menu* m : {&f.mnuPrintDoc, &f.mnuPrintScet, &f.mnuTowChek, &f.mnuPrintNaklKl, &f.mnuPrintTowNakl,
                        &f.mnuPrintAkt, &f.mnuPrintScetZak, &f.mnuSert})
      EXPECT_FALSE(m->enabled()) << m->caption();
    EXPECT_TRUE(f.mnuNastrPrint.enabled());
  });
}

}  // namespace
}  // namespace documents::test
