// The certificate list of a note: the cells of each certificate by the supplier option,
// the separators, the title lines, the settings read without creating a file, and the
// list opened from the document journal's print menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/records/certs20.h"
#include "core/records/printing09.h"
#include "core/records/settings02.h"
#include "documents/sert_list.h"
#include "printing/preview/f_prn_lst.h"
#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {
namespace {

// Checks fixed-width report text by exact position, so a change of one column width or one line
// moves many expectations. Small helpers build records, the fixture puts them in tables whose slot
// 0 is an empty record, and the rendered lines are cut back into cells for comparison. The later
// tests leave memory for real files: settings bytes, a links file that fails to read, and a whole
// run from the menu to the shown list.
double d(int y, int m, int day) { return base::dateSerial(y, m, day); }

rec::Sertif sert(std::int32_t kod, std::int16_t post, std::string list, std::int16_t zawod, std::string nom,
                 std::int16_t organ, double wyd, double srok) {
  rec::Sertif s;
  s.Kod = kod;
  s.Post = post;
  s.NomList = std::move(list);
  s.Zawod = zawod;
  s.Nom = std::move(nom);
  s.Organ = organ;
  s.DataWyd = wyd;
  s.DataSrok = srok;
  return s;
}

// Ties goods `tow` to certificate `sertKod`; the tests keep each certificate at the index equal to
// its `Kod`.
rec::TowSert link(std::int32_t nom, std::int32_t sertKod, std::int32_t tow) {
  rec::TowSert l;
  l.Nom = nom;
  l.Sert = sertKod;
  l.Tow = tow;
  return l;
}

rec::SprNaz spr(std::int16_t kod, std::string naz) {
  rec::SprNaz s;
  s.Kod = kod;
  s.Naz = std::move(naz);
  return s;
}

// The six cells of a table line (between its bars).
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::size_t p = line.find('|');
  // Each closing bar also opens the next cell, so "|a|b|" gives "a" and "b". The indent before the
  // first bar is dropped, and a line without bars gives an empty result.
  while (p != std::string::npos) {
    const std::size_t q = line.find('|', p + 1);
    if (q == std::string::npos) break;
    out.push_back(line.substr(p + 1, q - p - 1));
    p = q;
  }
  return out;
}

class SertTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    t.MasKat = {rec::TowKat{}, analysis::test::kat(1, 1, "Чай")};
    t.MasTow = {rec::Towar{}, analysis::test::towar(1, 1, "Зеленый байховый листовой")};
    t.MasPost = {rec::Kontragent{}, analysis::test::card(1, "Ромашка"), analysis::test::card(2, "Заря")};
    t.MasZawod = {rec::SprNaz{}, spr(1, "Завод Чайный Краснодарский")};
    t.MasOrgan = {rec::SprNaz{}, spr(1, "Ростест Москва")};
    t.MasPostSer = {rec::SprNaz{}, spr(1, "ООО Сертификат Поставка")};
    firm.Naz = "ООО Вантарель";
    firm.NazPodr = "Склад";
    // The outer blanks are deliberate: the footer is expected to show the address without them.
    firm.AdresPodr = " ул. Садовая, 1 ";
    NaklStr l;
    l.Tow = 1;
    // The line's supplier is 2 while the full certificate below carries `Post` 1, so a mix-up of
    // the two sources shows as a wrong name.
    l.Post = 2;
    lines.push_back(l);
  }

  std::vector<std::string> list(std::int16_t postSert, const std::vector<rec::Sertif>& s,
                                const std::vector<rec::TowSert>& links) {
    return sertListLines("Список", postSert, t, lines, s, links, firm);
  }

  JournalTables t;
  // Starts with one unused element, so the line added by `SetUp` stands at index 1.
  std::vector<NaklStr> lines{1};
  rec::Rekvisit firm;
};

TEST_F(SertTest, SupplierCellsFollowTheOption) {
  const rec::Sertif full = sert(1, 1, "Л-123", 1, "ABCDEFGHIJKLMNOPQRST", 1, d(2005, 1, 10), d(2006, 1, 9));
  // Has a list number but no supplier code: under option 0 the number must stay out too, leaving
  // both cells blank.
  const rec::Sertif noPost = sert(1, 0, "Л-123", 0, "N1", 0, 0, d(2006, 1, 9));
  struct Case {
    std::int16_t option;
    rec::Sertif s;
    std::string post1, post2;
  };
  // Option 0 runs the certificate's own supplier name and the list number together and cuts at 15
  // characters: 23 + 5 = 28, so 15 go above and 13 below, padded. Option 1 puts the supplier of
  // the note's line above the number, and option 2 leaves the upper cell blank.
  const Case cases[] = {
      {0, full, "ООО Сертификат ", "ПоставкаЛ-123  "},
      {0, noPost, std::string(15, ' '), std::string(15, ' ')},
      {1, full, "Заря           ", "Л-123          "},
      {2, full, std::string(15, ' '), "Л-123          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::vector<std::string> out = list(c.option, {rec::Sertif{}, c.s}, {rec::TowSert{}, link(1, 1, 1)});
    // Seven lines of title and header, three per certificate (two rows and a separator) and three
    // of footer: 7 + 3 + 3 = 13.
    ASSERT_EQ(out.size(), 13u);
    const std::vector<std::string> r1 = cells(out[7]), r2 = cells(out[8]);
    ASSERT_EQ(r1.size(), 6u);
    EXPECT_EQ(r1[2], c.post1);
    EXPECT_EQ(r2[2], c.post2);
    // Counted in characters, as Cyrillic letters take two bytes in UTF-8: 3 of indent, 7 bars and
    // 20 + 4 * 15 + 10 of cells make 100.
    EXPECT_EQ(base::charCount(out[7]), 100u);
  }
  const std::vector<std::string> out = list(0, {rec::Sertif{}, full}, {rec::TowSert{}, link(1, 1, 1)});
  // The manufacturer is cut at 15 characters even inside a word, while the goods name drops the
  // blank at its break, so its second row starts with a letter.
  EXPECT_EQ(cells(out[7]), (std::vector<std::string>{"Чай Зеленый байховый", "Завод Чайный Кр", "ООО Сертификат ",
                                                     "Ростест Москва ", "ABCDEFGHIJKLMNO", "10.01.2005"}));
  EXPECT_EQ(cells(out[8]), (std::vector<std::string>{"листовой            ", "аснодарский    ", "ПоставкаЛ-123  ",
                                                     std::string(15, ' '), "PQRST          ", "09.01.2006"}));
  EXPECT_EQ(out[9], "   |" + std::string(20, '-') + "|" + std::string(15, '-') + "|" + std::string(15, '-') + "|" +
                        std::string(15, '-') + "|" + std::string(15, '-') + "|" + std::string(10, '-') + "|");
  // Date 0: a blank cell; no manufacturer or body: blank cells.
  const std::vector<std::string> blank = list(0, {rec::Sertif{}, noPost}, {rec::TowSert{}, link(1, 1, 1)});
  EXPECT_EQ(cells(blank[7])[5], std::string(10, ' '));
  EXPECT_EQ(cells(blank[7])[1], std::string(15, ' '));
  EXPECT_EQ(cells(blank[8])[5], "09.01.2006");
}

TEST_F(SertTest, ThreeCertificatesOfOneGoodsItemAndFrame) {
  const std::vector<rec::Sertif> s = {rec::Sertif{}, sert(1, 1, "L1", 1, "N1", 1, d(2005, 1, 1), d(2006, 1, 1)),
                                      sert(2, 1, "L2", 1, "N2", 1, d(2005, 2, 1), d(2006, 2, 1))};
  // The third link names a certificate beyond the file; a link of other goods is left out.
  const std::vector<rec::TowSert> links = {rec::TowSert{}, link(1, 1, 1), link(2, 2, 7), link(3, 2, 1),
                                           link(4, 9, 1)};
  const std::vector<std::string> out = list(0, s, links);
  // Three links match goods 1, one of them without a certificate record, and each takes three
  // lines: 7 + 9 + 3 = 19.
  ASSERT_EQ(out.size(), 19u);
  EXPECT_EQ(out[0], "   " + std::string(38, ' ') + "ООО Вантарель");
  EXPECT_EQ(out[1], "   " + std::string(42, ' ') + "Склад");
  EXPECT_EQ(out[2], "   " + std::string(42, ' ') + "Список");
  EXPECT_EQ(out[3], "   " + std::string(97, '='));
  EXPECT_EQ(cells(out[7])[4], "N1             ");
  // Between certificates of the same goods the first column stays blank instead of dashed, because
  // the goods name is printed only beside the first one.
  const std::string inner = "   |" + std::string(20, ' ') + "|" + std::string(15, '-') + "|" + std::string(15, '-') +
                            "|" + std::string(15, '-') + "|" + std::string(15, '-') + "|" + std::string(10, '-') + "|";
  EXPECT_EQ(out[9], inner);
  EXPECT_EQ(cells(out[10])[0], std::string(20, ' '));
  EXPECT_EQ(cells(out[10])[4], "N2             ");
  EXPECT_EQ(out[12], inner);
  // The certificate beyond the file: empty cells, never the one before.
  EXPECT_EQ(out[13], "   |" + std::string(20, ' ') + "|" + std::string(15, ' ') + "|" + std::string(15, ' ') + "|" +
                         std::string(15, ' ') + "|" + std::string(15, ' ') + "|" + std::string(10, ' ') + "|");
  // Only the separator after the last certificate closes the goods column with dashes.
  EXPECT_EQ(cells(out[15])[0], std::string(20, '-'));
  EXPECT_EQ(out[16], "   " + std::string(97, '='));
  EXPECT_EQ(out[17], "   *Оригиналы сертификатов соответствия находятся по адресу: ");
  EXPECT_EQ(out[18], "   ул. Садовая, 1");
  // No links: the title, the header and the footer alone.
  EXPECT_EQ(list(0, s, {rec::TowSert{}}).size(), 10u);
}

TEST_F(SertTest, TitleIndentation) {
  const struct {
    std::size_t len;
    int indent;
  } cases[] = {{57, 16}, {55, 18}, {90, 0}, {91, 0}, {95, 0}};
  // The cases fit (90 - length) / 2 with halves rounded to the even number and nothing below zero:
  // 57 gives 16.5 and so 16, 55 gives 17.5 and so 18, 95 gives 0. The blanks around the text and
  // the two-byte letter show that the length is taken after trimming and in characters.
  for (const auto& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < c.len; ++i) text += "ж";
    EXPECT_EQ(sertTitleIndent("  " + text + " "), c.indent) << c.len;
  }
  EXPECT_EQ(sertTitle(NaklSpis{.Nom = 0, .Vid = 1, .Data = d(2005, 3, 5), .Kontr = 0, .NomDokTxt = "  12 "}),
            "Список сертификатов к накладной № 12 от 05-03-2005 г.");
}

TEST_F(SertTest, SettingsAreReadWithoutCreatingTheFile) {
  // An absent settings file reads as option 0.
  EXPECT_EQ(readPostSert(0), 0);
  EXPECT_EQ(readPostSert(1), 0);
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("PrintPri.con")));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("PrintRas.con")));
  const auto bytes = [](std::int16_t option) {
    rec::NastrNakl n;
    n.Sert = option;
    // `encode` writes through a raw pointer, so the buffer must have its full record size
    // beforehand.
    std::string b(rec::NastrNakl::kSize, '\0');
    n.encode(reinterpret_cast<std::uint8_t*>(b.data()));
    return b;
  };
  // Different values in the two files reveal a swap: 0 reads PrintPri.con and 1 reads
  // PrintRas.con.
  fixtures::Db::writeBytes(db.appPath("PrintPri.con"), bytes(1));
  fixtures::Db::writeBytes(db.appPath("PrintRas.con"), bytes(2));
  EXPECT_EQ(readPostSert(0), 1);
  EXPECT_EQ(readPostSert(1), 2);
}

TEST_F(SertTest, UnreadableLinksKeepTheJournalsLinks) {
  // Certificate 5 exists only in the journal's memory, so finding it afterwards proves that the
  // failed read replaced nothing.
  t.MasTowSert = {rec::TowSert{}, link(1, 5, 1)};
  t.KolSert = 1;
  t.SertTow = {{1, 5}};
  // The certificates themselves are readable, which leaves the links file as the one that fails.
  db.put<rec::Sertif>("\\Sertif2.dat", {sert(1, 1, "L1", 1, "N1", 1, 0, 0)});
  std::filesystem::create_directory(core::g().PathTowSert);  // cannot be read as a file
  std::string said;
  s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
    said = r.text;
    return ui::MsgResult::Ok;
  });
  EXPECT_FALSE(PrintSertList(t, 1, lines, "Список"));
  EXPECT_NE(said.find("TowSert2.dat"), std::string::npos) << said;
  ASSERT_EQ(t.MasTowSert.size(), 2u);
  EXPECT_EQ(t.FindSert(1), 5);
}

TEST_F(SertTest, ListFromTheJournalsPrintMenu) {
  db.put<rec::NaklSha>("\\032005\\Rasx3.Sha", {head(1, 1, d(2005, 3, 5), 1, "44", 10, 12)});
  db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", {line(1, 1, 1, 10, 12, 0, 2)});
  db.put<rec::Sertif>("\\Sertif2.dat", {sert(1, 1, "L1", 1, "N-7", 1, 0, 0)});
  db.put<rec::TowSert>("\\TowSert2.dat", {link(1, 1, 1)});
  // Taken after the test's own files are written, so that they do not count as changes.
  const auto before = bazaFiles();
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    ASSERT_EQ(f.TekNakl, 1);
    // A link added after the journal opened is read by the list.
    db.put<rec::TowSert>("\\TowSert2.dat", {link(1, 1, 1), link(2, 1, 1)});
    std::vector<std::string> shown;
    // The handler must be set before the menu click, since the list opens as a modal window. It
    // copies the lines out and then closes the window through its own menu.
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& pu) {
      EXPECT_EQ(p.List1.tag, "8");
      for (int i = 0; i < p.List1.listCount(); ++i) shown.push_back(p.List1.list(i));
      pu.menu(p.mnuEnd);
    });
    ASSERT_TRUE(f.mnuSert.enabled());
    uu.menu(f.mnuSert);
    // Two certificates give 7 + 2 * 3 + 3 = 16 lines; the single link known at opening would give
    // 13.
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(base::trim(shown[2]), "Список сертификатов к накладной № 44 от 05-03-2005 г.");
    EXPECT_EQ(cells(shown[7])[0], "Чай Зеленый         ");
    EXPECT_EQ(cells(shown[7])[4], "N-7            ");
    // The fresh links also replace the journal's own count.
    EXPECT_EQ(f.KolSert, 2);
  });
  // Nothing was created or changed (the settings file stays absent).
  auto after = bazaFiles();
  // The test rewrote this file itself while the journal was open, so it is left out of both
  // snapshots.
  after.erase("baza/TowSert2.dat");
  auto was = before;
  was.erase("baza/TowSert2.dat");
  EXPECT_EQ(after, was);
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("PrintRas.con")));
}

}  // namespace
}  // namespace documents::test
