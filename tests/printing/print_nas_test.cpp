// The waybill print settings window: the file of the document family, the defaults of
// a new file, the box dependencies, saving, the printing firm, and files that are torn
// or cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/records/settings02.h"
#include "platform/base/cp1251.h"
#include "platform/base/text.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nas.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textHas;
using ui::test::titleIs;

// A settings record as bytes, built field by field at the offsets of the format.
struct Record {
  std::string b = std::string(535, '\0');
  Record& i16(std::size_t off, int v) {
    b[off] = static_cast<char>(v & 0xFF);
    b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  Record& text(std::size_t off, std::size_t width, const std::string& utf8) {
    std::string c = *base::utf8ToCp1251(utf8);
    c.resize(width, ' ');
    b.replace(off, width, c);
    return *this;
  }
};

// The 535 bytes of a new settings file.
Record defaults() {
  Record r;
  r.text(2, 23, " НАКЛАДНАЯ");
  r.i16(37, -1).i16(39, -1);        // both price columns
  r.i16(43, -1).i16(45, -1);        // total at receipt prices and its VAT
  r.text(53, 25, "Ванторел ______________").text(78, 25, "Гл.бухгалтер ____________");
  r.text(103, 25, "Отпустил ______________").text(128, 25, "Получил _______________");
  r.i16(153, -1);                   // the first total in words
  r.i16(163, -1).i16(165, -1);      // both signature rows
  r.text(167, 30, "Итого товаров по ценам прихода").text(197, 30, "Итого товаров по ценам отпуска");
  r.text(235, 300, "");
  return r;
}

// Clears a text box the way a person does (to its end, then Backspace) and types.
void retype(ui::test::User& u, ui::TextBox& box, const std::string& text) {
  u.key(box, ui::Key::End);
  for (std::size_t n = base::charCount(box.text()); n > 0; --n) u.key(box, ui::Key::Back);
  u.type(box, text);
}

class PrintNasTest : public PrintingTest {
 protected:
  std::string pri() const { return db.appPath("PrintPri.con"); }
  std::string ras() const { return db.appPath("PrintRas.con"); }
};

TEST_F(PrintNasTest, WithoutAFileTheDefaultsAreWrittenBeforeTheWindowShowsAndCloseKeepsThem) {
  core::g().RasxDoc = 0;
  s.onMsgBox(textHas("- При установленной опции 'Внутреняя накладная' в приходных накладных") &&
                 textHas("склада).\r- После запуска программы") && titleIs("Информация") && iconIs(ui::Icon::Info),
             ui::MsgResult::Ok);
  s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
    EXPECT_EQ(fixtures::Db::readBytes(pri()), defaults().b);
    EXPECT_EQ(f.caption(), "Настройка печати приходного документа");
    EXPECT_EQ(u.whyUnreachable(f.chkWnutr), "");
    EXPECT_EQ(f.txtNamDoc.text(), " НАКЛАДНАЯ");
    EXPECT_EQ(f.txtMem.text(), "Примечание\r\n");  // shown, though the stored note is blank
    EXPECT_TRUE(f.optRekw[0].value());
    EXPECT_TRUE(f.optSert[0].value());
    // An amount in words goes only with its total line.
    EXPECT_TRUE(f.chcSum[0].enabled());
    EXPECT_TRUE(f.chcSum[1].enabled());
    for (int i : {2, 3, 4}) EXPECT_FALSE(f.chcSum[i].enabled()) << i;
    u.click(f.cmdHelp1);
    u.click(f.Command3D1);
  });
  showPrintNas();
  EXPECT_EQ(fixtures::Db::readBytes(pri()), defaults().b);
  EXPECT_FALSE(fixtures::Db::exists(ras()));
  const auto read = readNastrNakl(pri());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->NamDoc, " НАКЛАДНАЯ");
  EXPECT_EQ(read->Mem, "");
}

TEST_F(PrintNasTest, DispatchSettingsAreEditedSavedAndTheUnusedValuesWrittenBack) {
  core::g().RasxDoc = 1;
  Record stored = defaults();
  stored.i16(0, 7).text(2, 23, "СТАРОЕ").i16(25, -1).i16(31, -1).i16(33, -5).i16(39, 0).i16(41, 300);
  stored.i16(49, -1).i16(159, -1);  // the markup total with its amount in words
  fixtures::Db::writeBytes(ras(), stored.b);

  s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
    EXPECT_EQ(f.caption(), "Настройка печати расходного документа");
    EXPECT_FALSE(f.chkWnutr.visible());
    EXPECT_TRUE(f.chkWnutr.checked());
    EXPECT_EQ(f.txtNamDoc.text(), "СТАРОЕ");
    EXPECT_TRUE(f.optKli[1].value());
    EXPECT_TRUE(f.optPost[0].value());
    EXPECT_TRUE(f.chcSum[3].checked());

    retype(u, f.txtNamDoc, "ТОВАРНАЯ НАКЛАДНАЯ ТОРГ12+");  // the box takes 25 characters
    EXPECT_EQ(f.txtNamDoc.text(), "ТОВАРНАЯ НАКЛАДНАЯ ТОРГ12");
    retype(u, f.Text1[0], "Директор __________________");  // 27 characters
    retype(u, f.txtMem, "  Первая строка\rВторая строка  ");

    // Receipt prices off: sale prices come on (they were off).
    u.click(f.chcZen1);
    EXPECT_FALSE(f.chcZen1.checked());
    EXPECT_TRUE(f.chcZen2.checked());
    u.click(f.chcZen2);
    EXPECT_TRUE(f.chcZen1.checked());
    u.click(f.chcZen1);

    // The markup total off and on: its amount in words comes back available but off.
    u.click(f.chcItogo[3]);
    EXPECT_FALSE(f.chcSum[3].checked());
    EXPECT_FALSE(f.chcSum[3].enabled());
    u.click(f.chcItogo[3]);
    EXPECT_TRUE(f.chcSum[3].enabled());
    EXPECT_FALSE(f.chcSum[3].checked());

    u.click(f.cmdSave);
    EXPECT_FALSE(f.isLoaded());
  });
  showPrintNas();

  Record expected = stored;
  expected.text(2, 23, "ТОВАРНАЯ НАКЛАДНАЯ ТОРГ");
  expected.i16(37, 0).i16(39, -1);
  expected.i16(159, 0);
  expected.text(53, 25, "Директор ________________");
  expected.text(235, 300, "Первая строка\r\nВторая строка");
  EXPECT_EQ(fixtures::Db::readBytes(ras()), expected.b);
  EXPECT_FALSE(fixtures::Db::exists(pri()));
}

TEST_F(PrintNasTest, AStoredCertificateChoiceOutsideTheOptionsShowsTheFirst) {
  core::g().RasxDoc = 1;
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {5, 0}, {-1, 0}};
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    fixtures::Db::writeBytes(ras(), defaults().i16(229, stored).b);
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
      EXPECT_TRUE(f.optSert[shown].value());
      u.click(f.cmdSave);
    });
    showPrintNas();
    EXPECT_EQ(readNastrNakl(ras())->Sert, shown);
  }
}

TEST_F(PrintNasTest, ChoosingTheAdditionalFirmLastsAfterCloseAndRenamesTheMainWindow) {
  rec::Rekvisit main = shell::defaultRekvisit(1), extra = shell::defaultRekvisit(2);
  main.Naz = "ООО Ромашка";
  extra.Naz = "ИП Васильков   ";
  db.put<rec::Rekvisit>("\\Rekw2.dat", {main, extra});
  rec::Kurs k;
  k.Data = core::g().WorkDate;
  k.Kurs = fixtures::money(30);
  db.put<rec::Kurs>("\\Curs.dat", {k});
  shell::MDIForm1& w = ui::form<shell::MDIForm1>();
  const std::string folder = base::lcase(db.baza());
  ASSERT_EQ(w.caption(), "ТРЕМО \"ВАНТОРЕЛ\": ООО Ромашка - " + folder);

  core::g().RasxDoc = 1;
  fixtures::Db::writeBytes(ras(), defaults().b);
  s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
    EXPECT_TRUE(f.optRekw[0].value());
    u.click(f.optRekw[1]);
    EXPECT_EQ(core::g().TekFirm, 2);
    EXPECT_EQ(w.caption(), "ТРЕМО \"ВАНТОРЕЛ\": ИП Васильков - " + folder);
    u.click(f.Command3D1);
  });
  showPrintNas();
  EXPECT_EQ(core::g().TekFirm, 2);
  EXPECT_EQ(fixtures::Db::readBytes(ras()), defaults().b);

  // The next opening shows the firm chosen; the main firm again renames it back.
  s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
    EXPECT_TRUE(f.optRekw[1].value());
    u.click(f.optRekw[0]);
    u.closeBox(f);
  });
  showPrintNas();
  EXPECT_EQ(core::g().TekFirm, 1);
  EXPECT_EQ(w.caption(), "ТРЕМО \"ВАНТОРЕЛ\": ООО Ромашка - " + folder);
}

TEST_F(PrintNasTest, AnEmptyOrTornFileCountsAsMissing) {
  core::g().RasxDoc = 1;
  for (std::size_t length : {std::size_t{0}, std::size_t{300}, std::size_t{534}}) {
    SCOPED_TRACE(length);
    fixtures::Db::writeBytes(ras(), std::string(length, '\x01'));
    EXPECT_FALSE(nastrNaklPresent(ras()));
    EXPECT_FALSE(readNastrNakl(ras()));
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
      EXPECT_EQ(fixtures::Db::readBytes(ras()), defaults().b);
      EXPECT_EQ(f.txtNamDoc.text(), " НАКЛАДНАЯ");
      u.click(f.Command3D1);
    });
    showPrintNas();
    EXPECT_EQ(fixtures::Db::readBytes(ras()), defaults().b);
  }
  // The reader never creates the file.
  EXPECT_FALSE(readNastrNakl(pri()));
  EXPECT_FALSE(fixtures::Db::exists(pri()));
}

// Runs as an unprivileged user for its lifetime when the tests run as root, so that
// file permissions hold.
class Unprivileged {
 public:
  Unprivileged() {
    if (::geteuid() != 0) return;
    if (::setegid(65534) != 0 || ::seteuid(65534) != 0) std::abort();
    dropped_ = true;
  }
  ~Unprivileged() {
    if (!dropped_) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool dropped_ = false;
};

TEST_F(PrintNasTest, AReadOnlyProgramFolderKeepsTheOldFileAndTheWindowOpen) {
  core::g().RasxDoc = 1;
  const std::string old = defaults().text(2, 23, "СТАРОЕ").b;
  fixtures::Db::writeBytes(ras(), old);
  ASSERT_EQ(::chmod(db.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(db.app().c_str(), 0555), 0);
  {
    Unprivileged nobody;
    s.onMsgBox(textHas("Не удалось записать настройки печати.") && titleIs("Внимание!") && iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
      retype(u, f.txtNamDoc, "НОВОЕ");
      u.click(f.cmdSave);
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.txtNamDoc.text(), "НОВОЕ");
      u.click(f.Command3D1);
    });
    showPrintNas();

    // Receipt settings have no file yet: it cannot be created, and nothing is said.
    core::g().RasxDoc = 0;
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) { u.click(f.Command3D1); });
    showPrintNas();
  }
  ASSERT_EQ(::chmod(db.app().c_str(), 0755), 0);
  EXPECT_EQ(fixtures::Db::readBytes(ras()), old);
  EXPECT_FALSE(fixtures::Db::exists(pri()));

  // A file that cannot be read is neither shown nor replaced by the defaults, though
  // the folder would let it be replaced.
  ASSERT_EQ(::chmod(db.app().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(ras().c_str(), 0), 0);
  {
    Unprivileged nobody;
    core::g().RasxDoc = 1;
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
      EXPECT_EQ(f.txtNamDoc.text(), "НАКЛАДНАЯ");
      u.click(f.Command3D1);
    });
    showPrintNas();
  }
  // Nor is it replaced when the window's values are saved: the save is refused, told.
  {
    Unprivileged nobody;
    s.onMsgBox(textHas("Не удалось записать настройки печати.") && iconIs(ui::Icon::Error), ui::MsgResult::Ok);
    s.onModal<PrintNas>([&](PrintNas& f, ui::test::User& u) {
      retype(u, f.txtNamDoc, "НОВОЕ");
      u.click(f.cmdSave);
      EXPECT_TRUE(f.isShown());
      u.click(f.Command3D1);
    });
    showPrintNas();
  }
  ASSERT_EQ(::chmod(ras().c_str(), 0644), 0);
  ASSERT_EQ(::chmod(db.app().c_str(), 0755), 0);
  EXPECT_EQ(fixtures::Db::readBytes(ras()), old);
  // No temporary file was left behind either.
  for (const auto& [name, bytes] : db.snapshot()) {
    if (name.rfind("app/", 0) == 0) {
      EXPECT_EQ(name, "app/PrintRas.con");
    }
  }
}

}  // namespace
}  // namespace printing::test
