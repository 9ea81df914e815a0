/*
 * Checks the numbered errors the program reports: errno values turned into those numbers, the
 * Russian text of each, and VbError, which carries both. The mapping is many to one, so the errno
 * cannot be recovered from the number.
 */
#include "platform/base/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Error, ErrnoMapsToTheNumbersTheWindowsBranchOn) {
  // Five different causes, from a denied permission to a busy file, share 70, so code that
  // branches on 70 handles them alike.
  struct Case {
    int err, number;
  } cases[] = {{EACCES, 70}, {EPERM, 70}, {EROFS, 70}, {EAGAIN, 70}, {EBUSY, 70}, {ENOENT, 53},
               {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 57}, {ENOMEM, 7}, {EEXIST, 58}, {EISDIR, 75}};
  for (const Case& c : cases) EXPECT_EQ(base::errorFromErrno(c.err), c.number) << c.err;
}

TEST(Error, NumbersCarryTheirRussianText) {
  const base::VbError e(53, "/tmp/x.dat");
  EXPECT_EQ(e.number(), 53);
  // The detail given to the constructor follows the text after a colon.
  EXPECT_STREQ(e.what(), "Файл не найден: /tmp/x.dat");
  // 999 has no text of its own and gets the general one.
  struct Case {
    int number;
    const char* text;
  } cases[] = {{70, "Отказано в доступе"}, {6, "Переполнение"},        {13, "Несоответствие типа"},
               {76, "Путь не найден"},      {75, "Ошибка доступа к пути или файлу"}, {61, "Диск заполнен"},
               {57, "Ошибка ввода-вывода устройства"}, {999, "Ошибка, определяемая приложением или объектом"}};
  for (const Case& c : cases) EXPECT_EQ(base::errorText(c.number), c.text) << c.number;
}

TEST(Error, NoNumberIsToldInEnglish) {
  // Every number the platform maps an operating-system error to, and the others the
  // windows branch on: no Latin word in their texts.
  for (int n : {5, 6, 7, 9, 11, 13, 52, 53, 54, 55, 57, 58, 61, 62, 63, 67, 68, 70, 71, 74, 75, 76, 380, 381, 1}) {
    const std::string t = base::errorText(n);
    EXPECT_FALSE(t.empty()) << n;
    // Cyrillic letters in UTF-8 consist of bytes from 0x80 up, so a bytewise test for Latin
    // letters cannot mistake them.
    for (char ch : t) EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << n << ": " << t;
  }
}

}  // namespace
