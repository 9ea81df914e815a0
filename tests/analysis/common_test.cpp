// The helpers the analysis windows share with the other lists: the page arithmetic of a
// long list, the fixed-width fields of the printed lists and the month as labels show it.
#include <gtest/gtest.h>

#include "analysis/common.h"
#include "platform/base/text.h"
#include "platform/ui/paged_view.h"

namespace analysis::test {
namespace {

TEST(PagedView, ScrollRangeAndStartClamp) {
  struct Case {
    std::int32_t count;
    bool scrolls;
    std::int32_t max;
    std::int32_t start;    // asked
    std::int32_t clamped;  // given
    std::int32_t rows;
  };
  const Case cases[] = {
      {0, false, 1, 1, 1, 0},  {12, false, 1, 1, 1, 12}, {13, true, 2, 2, 2, 12},
      {13, true, 2, 5, 2, 12}, {40, true, 29, 0, 1, 12}, {5, false, 1, 3, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const ui::PagedView v{c.count, 12};
    EXPECT_EQ(v.scrolls(), c.scrolls);
    EXPECT_EQ(v.scrollMax(), c.max);
    EXPECT_EQ(v.clampStart(c.start), c.clamped);
    EXPECT_EQ(v.rowsFrom(c.start), c.rows);
  }
}

TEST(Fields, LeftAndRightInTheirWidth) {
  EXPECT_EQ(base::fitWidth("12", 5), "12   ");
  EXPECT_EQ(base::fitWidth("Поставщик длинный", 9), "Поставщик");
  EXPECT_EQ(base::fitWidthRight("1,5", 5), "  1,5");
  EXPECT_EQ(base::fitWidthRight("123456", 5), "12345");
  EXPECT_EQ(base::fitWidthRight("Поставщик", 5), "Поста");
  EXPECT_EQ(twoDigits(3), "03");
  EXPECT_EQ(twoDigits(12), "12");
}

}  // namespace
}  // namespace analysis::test
