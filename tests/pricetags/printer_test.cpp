// The price-tag list on the printer: tags per page and per row, the rules and the
// lines between the columns, the size caps, the skipped entries and the failures.
#include <algorithm>
#include <cmath>

#include "pricetags/zennik_print.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

using print::DrawOp;
using ui::test::textIs;
using ui::test::titleIs;

std::vector<core::ZennikDan> tags(int n) {
  std::vector<core::ZennikDan> out;
  for (int i = 1; i <= n; ++i) out.push_back(tag(static_cast<std::int16_t>(i)));
  return out;
}

bool isRule(const DrawOp& op) { return op.kind == DrawOp::Kind::Text && op.text == std::string(150, '_'); }
bool isTag(const DrawOp& op) { return op.kind == DrawOp::Kind::Text && op.text.rfind("Код партии", 0) == 0; }
int count(const std::vector<DrawOp>& ops, int page, bool (*pred)(const DrawOp&)) {
  return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const DrawOp& o) { return o.page == page && pred(o); }));
}
std::vector<DrawOp> lines(const std::vector<DrawOp>& ops, int page) {
  std::vector<DrawOp> out;
  for (const DrawOp& o : ops)
    if (o.page == page && o.kind == DrawOp::Kind::Line) out.push_back(o);
  return out;
}
const DrawOp* run(const std::vector<DrawOp>& ops, const std::string& text) {
  for (const DrawOp& o : ops)
    if (o.kind == DrawOp::Kind::Text && o.text == text) return &o;
  return nullptr;
}

class PrinterTest : public TagTest {
 protected:
  const print::PrintedDocument& printed(const rec::KonfigZen& k, const std::vector<core::ZennikDan>& list) {
    putKonfig(k);
    setList(list);
    const std::size_t before = printer.documents().size();
    EXPECT_TRUE(ZennikPrinter());
    EXPECT_EQ(printer.documents().size(), before + 1);
    return printer.documents().back();
  }
};

TEST_F(PrinterTest, PagesRowsRulesAndColumns) {
  struct Case {
    int kol;
    bool fold;
    int tags;
    std::vector<int> perPage;  // tags on each page
    int rulesPage1;            // rules under full rows and the closing rule
  };
  const Case cases[] = {
      {4, false, 25, {24, 1}, 6},
      {1, true, 11, {5, 5, 1}, 5},
      {3, false, 10, {10}, 4},
      {3, false, 18, {18}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kol) + " a row, " + std::to_string(c.tags) + " tags");
    const print::PrintedDocument& d = printed(allItems(c.kol, c.fold), tags(c.tags));
    EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
    // Filed as the price tags of the working day, not after a line of a tag.
    EXPECT_EQ(d.name, "Ценники от 15.05.2006");
    ASSERT_EQ(d.pages, static_cast<int>(c.perPage.size()));
    for (std::size_t p = 0; p < c.perPage.size(); ++p) {
      EXPECT_EQ(count(d.ops, static_cast<int>(p) + 1, isTag), c.perPage[p]) << "page " << p + 1;
      // The lines between the columns, from the top of the page to the bottom.
      const std::vector<DrawOp> v = lines(d.ops, static_cast<int>(p) + 1);
      ASSERT_EQ(static_cast<int>(v.size()), c.kol - 1);
      for (int m = 1; m < c.kol; ++m) {
        EXPECT_EQ(v[static_cast<std::size_t>(m - 1)].x1, 11000 / c.kol * m);
        EXPECT_EQ(v[static_cast<std::size_t>(m - 1)].y1, 0);
      }
    }
    EXPECT_EQ(count(d.ops, 1, isRule), c.rulesPage1);
    // The last lines reach below the closing rule.
    const DrawOp* closing = nullptr;
    for (const DrawOp& o : d.ops)
      if (isRule(o)) closing = &o;
    ASSERT_TRUE(closing);
    for (const DrawOp& l : lines(d.ops, d.pages)) EXPECT_GE(l.y2, closing->y2);
    if (c.fold) {
      EXPECT_TRUE(run(d.ops, std::string(240, '.')));
    }
  }
}

TEST_F(PrinterTest, SizeCapsAndTheirFloor) {
  rec::KonfigZen k = allItems(4);
  k.Razm[0] = 20;
  k.Razm[4] = 60;
  std::vector<core::ZennikDan> list = {tag(1, "Сок", "5.00")};
  const print::PrintedDocument& d = printed(k, list);
  const DrawOp* firm = run(d.ops, "Магазин");
  ASSERT_TRUE(firm);
  EXPECT_NEAR(firm->font.size, 17, 0.5);  // 68 / 4
  const DrawOp* price = run(d.ops, "5-00");
  ASSERT_TRUE(price);
  EXPECT_NEAR(price->font.size, 47, 0.5);  // the cap + 30

  // A country far too long for one of eight columns: the fitting stops at 1 point.
  list[0].Stran = std::string(400, 'W');
  const print::PrintedDocument& d8 = printed(allItems(8), list);
  EXPECT_EQ(d8.state, print::PrintedDocument::State::Ended);
  const DrawOp* country = run(d8.ops, list[0].Stran);
  ASSERT_TRUE(country);
  EXPECT_LE(country->font.size, 1.5);
}

TEST_F(PrinterTest, SkippedEntriesPriceOffAndTheUnit) {
  rec::KonfigZen k = allItems(2);
  k.Pech[4] = false;
  std::vector<core::ZennikDan> list = tags(3);
  list[1].Nom = 0;
  const print::PrintedDocument& d = printed(k, list);
  EXPECT_EQ(count(d.ops, 1, isTag), 2);
  EXPECT_FALSE(run(d.ops, "Код партии 2"));
  // The unit still stands where the price would, then a 32-point empty line.
  const DrawOp* unit = run(d.ops, "шт");
  ASSERT_TRUE(unit);
  EXPECT_FALSE(run(d.ops, "150"));
  const DrawOp* codes = run(d.ops, "Код партии 1 Код товара 7");
  ASSERT_TRUE(codes);
  EXPECT_GT(codes->y1 - unit->y2, 600);  // 32 points and the 6-point line
}

TEST_F(PrinterTest, ConventionalUnitsAndTheFirmsCurrency) {
  rec::KonfigZen k = allItems(2);
  const print::PrintedDocument& d = printed(k, {tag(1, "Сок", "100-00"), tag(2, "Сок", "150.00")});
  EXPECT_TRUE(run(d.ops, "100-00"));
  EXPECT_TRUE(run(d.ops, "150"));
  EXPECT_TRUE(run(d.ops, " руб."));
  k.ZenaUe = true;
  const print::PrintedDocument& ue = printed(k, {tag(1, "Сок", "100-00")});
  EXPECT_TRUE(run(ue.ops, "4-00"));
  EXPECT_TRUE(run(ue.ops, " у.е."));
}

TEST_F(PrinterTest, EmptyListAndMissingSettings) {
  // No settings: the first-use settings are written and used (four a row).
  setList({});
  ASSERT_TRUE(ZennikPrinter());
  EXPECT_EQ(storedKonfig().Kolonok, 4);
  const print::PrintedDocument& d = printer.documents().back();
  EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
  EXPECT_EQ(count(d.ops, 1, isRule), 1);
  EXPECT_EQ(lines(d.ops, 1).size(), 3u);
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(PrinterTest, FailingPrinterAbortsTheJob) {
  printer.failNext(print::RecordingPrinter::Fault::NewPage);
  s.onMsgBox(textIs("Ошибка принтера!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  const rec::KonfigZen k = allItems(1, true);
  putKonfig(k);
  setList(tags(6));
  EXPECT_FALSE(ZennikPrinter());
  ASSERT_EQ(printer.documents().size(), 1u);
  EXPECT_EQ(printer.documents()[0].state, print::PrintedDocument::State::Aborted);
  EXPECT_EQ(s.journal().beeps, 1);
  EXPECT_EQ(s.journal().pointers.back(), ui::Pointer::Default);
  EXPECT_EQ(core::g().SpisZen.size(), 7u);
}

TEST_F(PrinterTest, ThePrinterQuestion) {
  putKonfig(allItems());
  s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок.") && titleIs("Печать ценника"), ui::MsgResult::Cancel);
  EXPECT_FALSE(askPrinterReady());
  s.forgetScripts();
  s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Ok);
  EXPECT_TRUE(askPrinterReady());
}

}  // namespace
}  // namespace pricetags::test
