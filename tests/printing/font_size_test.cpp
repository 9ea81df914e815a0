// The font size of the previews: stored per print kind in Font.dat, and changed by the
// size buttons in steps of the sizes the font offers.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/records/printing09.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

const std::vector<std::string> kLines = {"Строка 1", "Строка 2"};

TEST_F(PrintingTest, FirstShowingOfAKindCreatesFontDatAndStoresTheReportedSizeAtClose) {
  ASSERT_FALSE(fixtures::Db::exists(fontDatPath()));
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.font().size, 6.75);  // the producer's 7 as the box shows it
    EXPECT_TRUE(fixtures::Db::exists(fontDatPath()));
    EXPECT_EQ(fontDat(), "");  // created empty when the size was first looked up
    u.menu(f.mnuEnd);
  });
  showTextPreview(rec::VidPech::ScetFakt, "Документ", "СЧЕТ-ФАКТУРА", 7);
  const std::string bytes = fontDat();
  ASSERT_EQ(bytes.size(), 88u);
  EXPECT_EQ(bytes.substr(0, 84), std::string(84, '\0'));
  EXPECT_EQ(storedSize(rec::VidPech::ScetFakt), 6.75f);
}

// What Font.dat holds for kind 21, and the size the waybill shows at the producer's 10.
struct StoredCase {
  float stored;
  double shown;
};

TEST_F(PrintingTest, AStoredSizeWinsOnlyWhenItIsAUsableSizeAndEachKindKeepsItsOwn) {
  const StoredCase cases[] = {{0.0f, 9.75},
                              {-3.0f, 9.75},
                              {std::numeric_limits<float>::quiet_NaN(), 9.75},
                              {1e30f, 9.75},
                              {0.5f, 9.75},
                              {12.0f, 12}};
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.stored);
    putSize(rec::VidPech::ScetFakt, 8.25f);
    std::string withInvoice = fontDat();
    putSize(rec::VidPech::Nakl, c.stored, withInvoice);
    s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
      EXPECT_EQ(f.Text1.font().size, c.shown);
      u.menu(f.mnuSrift);
      u.click(f.Command1);
      u.closeBox(f);
    });
    showTextPreview(rec::VidPech::Nakl, "Документ", "НАКЛАДНАЯ", 10);
    EXPECT_EQ(storedSize(rec::VidPech::Nakl), static_cast<float>(c.shown + 0.75));
    EXPECT_EQ(storedSize(rec::VidPech::ScetFakt), 8.25f);
  }
  // The invoice still opens at its own size.
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.font().size, 8.25);
    u.menu(f.mnuEnd);
  });
  showTextPreview(rec::VidPech::ScetFakt, "Документ", "СЧЕТ-ФАКТУРА", 7);
}

TEST_F(PrintingTest, AfterALineEditTheListGoesBackToTheStoredSizeWhenOneIsStored) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "none stored");
    fixtures::Db::remove(fontDatPath());
    if (stored) putSize(rec::VidPech::NaklList, 9.0f);
    s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
      const double opened = stored ? 9.0 : 9.75;
      EXPECT_EQ(f.List1.font().size, opened);
      u.menu(f.mnuShrift);
      u.click(f.Command1);
      const double larger = f.List1.font().size;
      EXPECT_GT(larger, opened);
      EXPECT_EQ(f.List1.height(), f.scaleHeight());
      s.onModal<core::FrmWwod1>([](core::FrmWwod1& d, ui::test::User& du) { du.click(d.Command1); });
      u.select(f.List1, 0);
      u.dblClick(f.List1);
      EXPECT_EQ(f.List1.font().size, stored ? opened : larger);
      EXPECT_EQ(f.List1.height(), f.scaleHeight());
      u.menu(f.mnuEnd);
    });
    showListPreview(rec::VidPech::NaklList, "Документ", kLines, 10);
  }
}

// A press of a size button in one of the previews, from the producer's size.
struct StepCase {
  bool list;
  double from;
  bool up;
  double to;            // the size after the press
  std::string label;    // the size label after the press ("Шрифт" shows the size first)
};

TEST_F(PrintingTest, SizeButtonsMoveToTheNextSizeTheFontOffersWithinTheBounds) {
  const StepCase cases[] = {
      {false, 11.25, true, 12, "12"},
      {true, 11.25, true, 12, "12"},
      {false, 12, false, 11.25, "11,25"},
      {false, 1.5, false, 1.5, "1,5"},     // the text preview stops below 2
      {true, 1.5, false, 0.75, "0,75"},    // the list preview below 1
      {false, 0.75, false, 0.75, "0,75"},
      {true, 0.75, false, 0.75, "0,75"},
      {true, 0.75, true, 1.5, "1,5"},
      {false, 100, true, 99.75, "99,75"},  // no size above 100
      {true, 99, false, 98.25, "98,25"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE((c.list ? "list " : "text ") + std::to_string(c.from) + (c.up ? " up" : " down"));
    fixtures::Db::remove(fontDatPath());
    auto press = [&](PreviewForm& f, ui::Control& doc, ui::Menu& font, ui::Menu& end) {
      u.menu(font);
      u.click(c.up ? f.Command1 : f.cmdDown);
      EXPECT_EQ(doc.font().size, c.to);
      EXPECT_EQ(f.labSize.caption(), c.label);
      u.menu(end);
    };
    if (c.list) {
      s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User&) { press(f, f.List1, f.mnuShrift, f.mnuEnd); });
      showListPreview(rec::VidPech::Prais, "Документ", kLines, c.from);
    } else {
      s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User&) { press(f, f.Text1, f.mnuSrift, f.mnuEnd); });
      showTextPreview(rec::VidPech::PrixOrder, "Документ", "ОРДЕР", c.from);
    }
  }
}

}  // namespace
}  // namespace printing::test
