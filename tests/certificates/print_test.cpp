// The printout of expired certificates, read from the list preview it opens.
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/certificates/cert_fixture.h"

using namespace std::string_literals;

namespace certificates::test {
namespace {

using Print = CertTest;

// Clicks the print button, copies the lines and font out of the modal preview and compares them
// with a table spelled out in full. The helper answers the preview from a handler registered
// before the click. The second test sorts the table on screen first, to show that the printout
// goes by the file instead.
const std::string kEq = "   " + std::string(83, '=');
// The widths add up to the frame's 86 characters: 11 for the margin and code column, four times
// 16, and 11 for the date column with its bar.
const std::string kRule = "   |------|" + std::string(15, '-') + "|" + std::string(15, '-') + "|" + std::string(15, '-') +
                          "|" + std::string(15, '-') + "|" + std::string(10, '-') + "|";
const std::vector<std::string> kHead = {
    kEq,
    "   | Код  |     ЗАВОД-    |  ПОСТАВЩИК,   |   ОРГАН ПО    |  СЕРТИФИКАТ   |   СРОК   |",
    "   |сертиф|  ИЗГОТОВИТЕЛЬ |РЕГИСТР.№ ЛИСТА|СТАНДАРТИЗАЦИИ | СООТВЕТСТВИЯ  | ДЕЙСТВИЯ |",
    kEq,
};

// The flag starts as true so that the check for a plain font fails if the preview never opened.
struct Printed {
  std::vector<std::string> lines;
  std::string tag, font;
  double size = 0;
  bool bold = true;
};

// The preview is modal, so the click returns only after the handler has closed it. Everything
// needed is copied into the result while the form is still open.
Printed printOut(CertTest& t, ui::test::Harness& s, User& u, SprSert& w) {
  (void)t;
  Printed p;
  s.onModal<printing::FPrnLst>([&](printing::FPrnLst& f, User& fu) {
    for (int j = 0; j < f.List1.listCount(); ++j) p.lines.push_back(f.List1.list(j));
    p.tag = f.List1.tag;
    p.font = f.List1.font().name;
    p.size = f.List1.font().size;
    p.bold = f.List1.font().bold;
    // Closes the preview; without this the modal form would not end and the click would not come
    // back.
    fu.menu(f.mnuEnd);
  });
  u.click(w.cmdPrintS);
  return p;
}

TEST_F(Print, EmptyTableGivesTheFrameAlone) {
  SprSert& w = open();
  const Printed p = printOut(*this, s, u, w);
  std::vector<std::string> expect = kHead;
  expect.push_back(kEq);
  EXPECT_EQ(p.lines, expect);
  EXPECT_EQ(p.tag, "30");
  EXPECT_EQ(p.font, "Courier New Cyr");
  EXPECT_EQ(p.size, 9);
  EXPECT_FALSE(p.bold);
}

TEST_F(Print, ExpiredCertificatesInRecordOrder) {
  putSpr(0, {naz(1, "Postavshik"), naz(2, "ABCDEFGHIJKLMNOPQRSTUVWXY"), naz(3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234")});
  putSpr(1, {naz(1, "Zavod-izgotovitel 1234")});
  putSpr(2, {naz(1, "Organ")});
  // The working date is 10.03.2004, so the last expiry date printed is 24.03.2004. Records 1, 3,
  // 6, 7 and 8 qualify.
  putSert({
      sert(1, "N-1", "L-1", 1, 1, 1, date(1, 2, 2004), date(24, 3, 2004)),  // 14 days ahead: printed
      sert(2, "N-2", "L-2", 1, 1, 1, date(1, 2, 2004), date(25, 3, 2004)),  // 15 days: not
      sert(3, "12345678901234567890", "L-77", 1, 1, 1, 0, date(1, 1, 2004)),
      sert(4, "N-4", "L-4", 1, 1, 1, date(1, 2, 2004), 0),  // no expiry date: not
      sert(5, "", "", 0, 0, 0, 0, 0),                        // a free record
      sert(6, "N-6", "1234567890", 2, 0, 0, date(1, 3, 2004), date(10, 3, 2004)),
      sert(7, "N-7", "L-7", 0, 9, 1, 0, date(1, 3, 2004)),  // a manufacturer without an entry
      sert(8, "N-8", "L-8", 3, 0, 0, 0, date(1, 3, 2004)),  // a supplier's name of 30 characters
  });
  SprSert& w = open();
  // The table sorted by number, descending: the printout keeps the record order.
  u.click(w.cmdSort);
  u.click(w.optSort[1]);
  u.click(w.chkSort);
  u.click(w.cmdSortNac);
  // Makes sure the table really stands in another order, or the check of the record order would
  // prove nothing.
  ASSERT_EQ(w.Grid.cell(1, 1), "8");
  const Printed p = printOut(*this, s, u, w);
  std::vector<std::string> expect = kHead;
  // Each certificate takes two lines, with texts cut into pieces of 15 characters. The sheet
  // number ends the supplier's second piece: for record 6 it has 10 characters, which leaves 5 of
  // the name, "PQRST"; for record 8 "L-8" leaves 12. The issue date stands above the expiry date,
  // and a zero date prints as blanks.
  for (const std::string& l : {
           "   |     1|Zavod-izgotovit|Postavshik     |Organ          |N-1            |01.02.2004|"s,
           "   |      |el 1234        |L-1            |               |               |24.03.2004|"s,
           kRule,
           "   |     3|Zavod-izgotovit|Postavshik     |Organ          |123456789012345|          |"s,
           "   |      |el 1234        |L-77           |               |67890          |01.01.2004|"s,
           kRule,
           "   |     6|               |ABCDEFGHIJKLMNO|               |N-6            |01.03.2004|"s,
           // The rest of a long supplier's name gives way to the whole sheet number.
           "   |      |               |PQRST1234567890|               |               |10.03.2004|"s,
           kRule,
           "   |     7|               |               |Organ          |N-7            |          |"s,
           // No supplier: the sheet number entered is printed all the same.
           "   |      |               |L-7            |               |               |01.03.2004|"s,
           kRule,
           "   |     8|               |ABCDEFGHIJKLMNO|               |N-8            |          |"s,
           "   |      |               |PQRSTUVWXYZ1L-8|               |               |01.03.2004|"s,
           kRule,
       })
    expect.push_back(l);
  expect.push_back(kEq);
  EXPECT_EQ(p.lines, expect);
  // Characters are counted, not bytes, since a Cyrillic letter takes two bytes in UTF-8.
  for (const std::string& l : p.lines) EXPECT_EQ(base::charCount(l), 86u) << l;
}

}  // namespace
}  // namespace certificates::test
