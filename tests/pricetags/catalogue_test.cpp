// The goods catalogue's price-tag panel with the price tags installed: its settings
// with the current line as sample and its printing on the printer and through Word.
#include "goods/sprtow.h"
#include "goods/zennik.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/register.h"
#include "tests/goods/catalogue/catalogue_fixture.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

// Drives the goods catalogue through scripted users, with a recording printer as the program's
// printer and a recorder in place of the companion starter. SetUp stores three goods and settings
// for two tags a row. A test passes open() a script that fills the tag list and prints it, then
// reads the outcome from printer and started.
class CatalogueTagsTest : public goods::test::CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    registerPriceTags();
    printing::setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back({std::string(name), args});
    });
    putGrup({grup(1, "Напитки")});
    putKat({kat(1, 1, "Соки")});
    putTow({tow(1, 1, "Сок яблочный", 150), tow(2, 1, "Сок", 12.5), tow(3, 1, "Нектар", 99)});
    db.put<rec::KonfigZen>("\\Konfig3.dat", {allItems(2)});
    // The template's number goes with the tags a row: allItems(2) needs Zennik2.odt.
    fixtures::Db::writeBytes(db.appPath("Zennik2.odt"), "odt");
  }
  void TearDown() override {
    goods::setZenActions({});
    // The starter's lambda captures this fixture, so it is taken out before the fixture goes away.
    printing::setCompanionStarter({});
    CatalogueTest::TearDown();
  }
  void open(const std::function<void(goods::SprTow&, User&)>& script) {
    s.showModal<goods::SprTow>([script](goods::SprTow& f, User& fu) {
      script(f, fu);
      // A script may close the window itself; otherwise it is closed here, so that showModal can
      // return.
      if (f.isShown()) fu.closeBox(f);
    });
  }

  print::RecordingPrinter printer{11000, 40000};
  print::ScopedProgramPrinter installed{printer};
  CompanionStub lumeva{"Lumeva"};
  std::vector<Started> started;
};

TEST_F(CatalogueTagsTest, SettingsAndBothWaysOfPrinting) {
  open([&](goods::SprTow& f, User& fu) {
    fu.click(f.cmdZen);
    EXPECT_FALSE(f.cmdNastrZen.enabled());
    for (int r : {1, 2}) fu.gridDblClick(f.Grid, r, 1);
    ASSERT_TRUE(f.cmdNastrZen.enabled());
    ASSERT_TRUE(f.cmdPrintZen.enabled());

    // Stays -1 if the settings window never opens, so the check for 2 fails then too.
    std::int32_t sample = -1;
    s.onModal<FNastrZen>([&](FNastrZen& w, User& wu) {
      sample = w.NomObrazec;
      EXPECT_EQ(w.Obrazec.Naz, core::g().SpisZen[2].Naz);
      wu.click(w.cmdSave);
    });
    fu.click(f.cmdNastrZen);
    EXPECT_EQ(sample, 2);  // the current line is the last one added

    s.onMsgBox(ui::test::textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Ok);
    fu.click(f.cmdPrintZen);
    ASSERT_EQ(printer.documents().size(), 1u);
    EXPECT_EQ(printer.documents()[0].state, print::PrintedDocument::State::Ended);
    int tags = 0;
    // The goods code stands in one text run of each tag, so two matches mean two tags.
    for (const print::DrawOp& o : printer.documents()[0].ops)
      if (o.kind == print::DrawOp::Kind::Text && o.text.find("Код товара") != std::string::npos) ++tags;
    EXPECT_EQ(tags, 2);

    ASSERT_TRUE(f.optPrint[1].enabled());
    fu.click(f.optPrint[1]);
    fu.click(f.cmdPrintZen);  // Word asks nothing
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, "Lumeva");
  });
}

}  // namespace
}  // namespace pricetags::test
