#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Error, ErrnoMapsToTheNumbersTheWindowsBranchOn) {
  struct Case {
    int err, number;
  } cases[] = {{EACCES, 70}, {EPERM, 70}, {EROFS, 70}, {EAGAIN, 70}, {EBUSY, 70}, {ENOENT, 53},
               {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 57}, {ENOMEM, 7}, {EEXIST, 58}, {EISDIR, 75}};
  for (const Case& c : cases) EXPECT_EQ(base::errorFromErrno(c.err), c.number) << c.err;
}

TEST(Error, NumbersCarryTheirText) {
  const base::VbError e(53, "/tmp/x.dat");
  EXPECT_EQ(e.number(), 53);
  EXPECT_STREQ(e.what(), "File not found: /tmp/x.dat");
  EXPECT_EQ(base::errorText(70), "Permission denied");
  EXPECT_EQ(base::errorText(6), "Overflow");
  EXPECT_EQ(base::errorText(13), "Type mismatch");
  EXPECT_EQ(base::errorText(76), "Path not found");
  EXPECT_EQ(base::errorText(75), "Path/File access error");
}

}  // namespace
