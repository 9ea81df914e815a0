// The non-standard tag: its place in Konfig2.dat, the sizes following the window's
// width, the price and printing the window as it stands.
#include <cmath>
#include <cstring>

#include "core/lock.h"
#include "platform/fs/write_observer.h"
#include "pricetags/frm_zen2.h"
#include "tests/pricetags/fixture.h"

namespace pricetags::test {
namespace {

using ui::test::textIs;

// Reads four bytes in the machine's own byte order. The copy is needed because the fields start at
// offsets such as 2 and 6, which are not aligned for a 32-bit read. The caller checks that `at +
// 4` lies within the string.
std::int32_t i32(const std::string& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Overwrites four bytes in place and does not lengthen the string, so `b` must already have its
// full 44 bytes.
void putI32(std::string& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Finds a text by exact match, the last one if it was drawn more than once, or null if it was not
// drawn. The pointer leads into the canvas's own operations, so copy what you need before the
// window is drawn again.
const ui::CanvasOp* run(const ui::RecordingCanvas& c, const std::string& text) {
  const ui::CanvasOp* found = nullptr;
  for (const ui::CanvasOp& o : c.ops())
    if (o.kind == ui::CanvasOp::Kind::Text && o.text == text) found = &o;
  return found;
}

class Zen2Test : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    // The clamping test counts on this screen size, in twips.
    s.setScreen(15360, 11520);
    putKonfig(allItems());
    setList({tag(1, "Сок яблочный", "100.00")});
  }
  // Opens the tag window for tag 1, runs `inside` on it and leaves through the menu, which is when
  // the place is stored. Read okno() after this returns. `shown` catches a window that never
  // opened, where the checks in `inside` would be skipped silently.
  void openZen2(const std::function<void(FrmZen2&, User&)>& inside) {
    bool shown = false;
    s.onModal<FrmZen2>([&](FrmZen2& f, User& fu) {
      shown = true;
      inside(f, fu);
      fu.menu(f.mnuEnd);
    });
    showZen2(1);
    s.forgetScripts();
    EXPECT_TRUE(shown);
  }
  std::string okno() const { return fixtures::Db::readBytes(db.path("Konfig2.dat")); }
};

TEST_F(Zen2Test, PlaceAndSizeKeptForTheNextOpening) {
  ui::Twips designW = 0, designH = 0;
  openZen2([&](FrmZen2& f, User&) {
    EXPECT_EQ(f.scaleWidth(), 6225);
    EXPECT_EQ(f.scaleHeight(), 8070);
    EXPECT_FALSE(f.controlBox());
    designW = f.width();
    designH = f.height();
    f.move(1000, 500, 4000, 5000);
  });
  // The file holds top, left, height and width from offset 2 on, while move() takes left, top,
  // width and height. Four different numbers make any swap visible.
  std::string b = okno();
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(i32(b, 2), 500);
  EXPECT_EQ(i32(b, 6), 1000);
  EXPECT_EQ(i32(b, 10), 5000);
  EXPECT_EQ(i32(b, 14), 4000);
  EXPECT_EQ(b.substr(18), std::string(26, '\0'));

  // The bytes no field covers are written back as they were read.
  b[0] = 'A';
  b[1] = 'B';
  // Nonzero letters in the 26 bytes after the last field would expose a save that clears them
  // instead of carrying them over.
  for (std::size_t i = 18; i < 44; ++i) b[i] = static_cast<char>('a' + i % 26);
  const std::string tail = b.substr(18);
  fixtures::Db::writeBytes(db.path("Konfig2.dat"), b);
  openZen2([&](FrmZen2& f, User&) {
    EXPECT_EQ(f.left(), 1000);
    EXPECT_EQ(f.top(), 500);
    EXPECT_EQ(f.width(), 4000);
    EXPECT_EQ(f.height(), 5000);
    f.move(2000, 700);
  });
  b = okno();
  EXPECT_EQ(b.substr(0, 2), "AB");
  EXPECT_EQ(b.substr(18), tail);
  EXPECT_EQ(i32(b, 6), 2000);

  // A height of 0 leaves the design size and place whatever else is stored.
  putI32(b, 10, 0);
  fixtures::Db::writeBytes(db.path("Konfig2.dat"), b);
  openZen2([&](FrmZen2& f, User&) {
    EXPECT_EQ(f.width(), designW);
    EXPECT_EQ(f.height(), designH);
  });
}

// Konfig2.dat lies in the database folder: the window's place is written with the
// posting lock held (the last writer wins, with no check of what was read).
namespace placeWrites {
int writes = 0, held = 0;
void observe(const std::string& path, std::size_t, std::int64_t, std::int64_t, fs::WriteKind) {
  if (!path.ends_with("Konfig2.dat")) return;
  ++writes;
  if (core::PostingLock::heldByThisProgram()) ++held;
}
}  // namespace placeWrites

TEST_F(Zen2Test, PlaceIsWrittenUnderTheLock) {
  // The counters live outside the test object, so they keep their values between runs unless reset
  // here.
  placeWrites::writes = placeWrites::held = 0;
  fs::setWriteObserver(placeWrites::observe);
  openZen2([&](FrmZen2& f, User&) { f.move(1000, 500, 4000, 5000); });
  fs::setWriteObserver(nullptr);
  EXPECT_EQ(i32(okno(), 6), 1000);
  // Without this check the next one would also pass with no write at all, as 0 equals 0.
  EXPECT_GE(placeWrites::writes, 1);
  EXPECT_EQ(placeWrites::held, placeWrites::writes);
}

TEST_F(Zen2Test, StoredPlaceOffTheScreenIsClamped) {
  std::string b(44, '\0');
  putI32(b, 2, 90000);   // top
  putI32(b, 6, -7000);   // left
  putI32(b, 10, 100);    // height
  putI32(b, 14, 99999);  // width
  fixtures::Db::writeBytes(db.path("Konfig2.dat"), b);
  openZen2([&](FrmZen2& f, User&) {
    EXPECT_EQ(f.left(), 0);
    EXPECT_EQ(f.width(), 15360);
    EXPECT_EQ(f.height(), 1500);
    // The top is limited with the height already raised from 100 to 1500, giving 10020. Using the
    // stored height would give 11420 and leave most of the window below the screen.
    EXPECT_EQ(f.top(), 11520 - 1500);
  });
}

TEST_F(Zen2Test, SizesFollowTheWidth) {
  setList({tag(1, "Нектар персиковый 1л", "100.00")});  // 20 characters
  rec::KonfigZen k = allItems();
  // With the category line in use the name stays whole, so it can be found as one text.
  k.Pech[1] = true;
  putKonfig(k);
  openZen2([&](FrmZen2& f, User&) {
    const ui::CanvasOp* name = run(f.canvas(), "Нектар персиковый 1л");
    ASSERT_TRUE(name);
    const double wide = name->font.size;
    // For 20 characters this is 240 / 20 = 12, halved to 6, plus 16: a size of 22.
    EXPECT_NEAR(wide, 240.0 / 20 / 2 + 16, 0.5);
    // Narrowing lowers the sizes of the lines that no longer fit, not below 1.5.
    f.move(f.left(), f.top(), 1700, f.height());
    const ui::CanvasOp* narrow = run(f.canvas(), "Нектар персиковый 1л");
    ASSERT_TRUE(narrow);
    EXPECT_LT(narrow->font.size, wide - 2);
    EXPECT_GE(narrow->font.size, 1.0);
    // The frame around the tag.
    EXPECT_EQ(f.canvas().ops().back().kind, ui::CanvasOp::Kind::Box);
  });
}

TEST_F(Zen2Test, PricesInConventionalUnits) {
  rec::KonfigZen k = allItems();
  k.ZenaUe = true;
  putKonfig(k);
  openZen2([&](FrmZen2& f, User&) {
    // 100.00 shown as 4-00 means a rate of 25 per unit.
    const ui::CanvasOp* price = run(f.canvas(), "4-00");
    const ui::CanvasOp* label = run(f.canvas(), " у.е.");
    ASSERT_TRUE(price);
    ASSERT_TRUE(label);
    // The label starts no higher than the lower edge of the price, with 1 allowed for rounding.
    EXPECT_GE(label->y1, price->y2 - 1);
  });
  // The card's price with the workstation's separator, national currency.
  setList({tag(1, "Сок", "1234,50")});
  putKonfig(allItems());
  openZen2([&](FrmZen2& f, User&) {
    EXPECT_TRUE(run(f.canvas(), "1234-50"));
    EXPECT_TRUE(run(f.canvas(), " руб."));
  });
}

TEST_F(Zen2Test, PrintsTheWindowAsItStands) {
  s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Cancel);
  openZen2([&](FrmZen2& f, User& fu) { fu.menu(f.mnuPrint); });
  // Cancel at the printer prompt must not even begin a document.
  EXPECT_TRUE(printer.documents().empty());
  s.forgetScripts();
  s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Ok);
  std::vector<ui::CanvasOp> shown;
  openZen2([&](FrmZen2& f, User& fu) {
    // A copy, because the comparison runs after the window has closed. `texts` points into it, so
    // `shown` must not change from then on.
    shown = f.canvas().ops();
    fu.menu(f.mnuPrint);
  });
  ASSERT_EQ(printer.documents().size(), 1u);
  const print::PrintedDocument& d = printer.documents()[0];
  EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
  EXPECT_EQ(d.pages, 1);
  std::vector<const ui::CanvasOp*> texts;
  for (const ui::CanvasOp& o : shown)
    if (o.kind == ui::CanvasOp::Kind::Text) texts.push_back(&o);
  const std::vector<print::DrawOp> runs = print::textRuns(d.ops);
  // Stops the test on a mismatch, since the loop below indexes both lists with the same i. Texts
  // are compared in drawing order, and the frame is left out on both sides.
  ASSERT_EQ(runs.size(), texts.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, texts[i]->text);
    EXPECT_NEAR(runs[i].x1, texts[i]->x1, 1);
    EXPECT_NEAR(runs[i].y1, texts[i]->y1, 1);
  }
}

}  // namespace
}  // namespace pricetags::test
