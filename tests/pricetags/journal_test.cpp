// The note journal's "Ценники": the note's tags in the tag-list window, struck out
// there, and the note's list again once the window is closed.
#include "core/forms/wwod.h"
#include "pricetags/frm_zen.h"
#include "pricetags/konfig.h"
#include "tests/documents/doc_fixture.h"

namespace pricetags::test {
namespace {

using documents::test::head;
using documents::test::line;
using ui::test::User;

class JournalTagsTest : public documents::test::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 1, base::dateSerial(2005, 1, 2), 1, "P1", 9, 9)});
    db.put<rec::NaklSod>("\\012005\\Prix5.Sod", {line(1, 1, 1, 2, 3), line(1, 2, 1, 2, 4), line(1, 1, 2, 2, 5)});
  }
};

TEST_F(JournalTagsTest, NoteTagsStruckOutThenFilledAgain) {
  std::size_t inWindow = 0, afterDelete = 0;
  openJournal(0, [&](documents::FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    ASSERT_TRUE(f.mnuZen.enabled());
    s.onModal<FrmZen>([&](FrmZen& w, User& wu) {
      // A database without price-tag settings gets them before the list shows.
      EXPECT_TRUE(konfigZenPresent());
      inWindow = static_cast<std::size_t>(w.listTow.listCount());
      wu.select(w.listTow, 0);
      wu.key(w.listTow, ui::Key::Delete);
      afterDelete = core::g().SpisZen.size();
      wu.menu(w.mnuEnd);
    });
    uu.menu(f.mnuZen);
    EXPECT_EQ(core::g().SpisZen.size(), 4u);  // the note shown again fills the list
  });
  EXPECT_EQ(inWindow, 3u);
  EXPECT_EQ(afterDelete, 3u);
}

}  // namespace
}  // namespace pricetags::test
