/*
 * Checks the filter for numeric input and the modal dialog that asks the user for one value. The
 * filter runs in a small window made here, whose box passes its text through core::FiltrNum at
 * each change. The dialog tests register the user's keys or clicks first and then call
 * core::WwodText, which opens core::FrmWwod1 and returns the reply as text. Both depend on the
 * decimal separator, so a test that sets it calls core::TestRazdel next, before any text is
 * filtered.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "tests/core/forms/support.h"

namespace {

using formtest::Fixture;
using ui::test::User;

// Read anew at each change of the box, so a test sets it before it types or pastes.
int gDecimals = 4;

// A window with one numeric field, as the windows of the program make one.
class NumBox : public ui::Form {
 public:
  ui::TextBox Box{*this, "Box"};
  NumBox() : ui::Form("NumBox") {
    setSize(3000, 1500);
    Box.move(100, 100, 2000, 300);
    // Setting a different text raises Change again from inside this handler. The chain ends when
    // the filter returns the text it was given.
    Box.Change = [this] { Box.setText(core::FiltrNum(Box, static_cast<std::int16_t>(gDecimals))); };
  }
};

class InputDialog : public Fixture {};

TEST_F(InputDialog, TypedKeysGiveTextAndTagOnBothWorkstations) {
  struct Case {
    char sep;
    int n;
    const char* typed;
    const char* text;
    const char* tag;
  };
  // The text keeps what may still be the start of a number, while the Tag holds the finished
  // number. With a comma and 4 decimals, "-,5" stays as typed but its Tag is "-0,5", and a lone
  // "-" has the Tag "0". With 0 decimals "7,5" stops at "7,", Tag "7".
  const Case cases[] = {
      {',', 4, "12.5", "12,5", "12,5"},
      {',', 2, "1,234", "1,23", "1,23"},
      {',', 2, "1,2,3", "1,23", "1,23"},
      {',', 4, "5-", "5", "5"},
      {',', 4, "-", "-", "0"},
      {',', 4, "-,5", "-,5", "-0,5"},
      {',', 0, "7,", "7,", "7"},
      {',', 0, "7,5", "7,", "7"},
      {',', 4, ",", ",", "0"},
      {',', 4, ".", ".", "0"},
      {',', 4, ".5", ",5", "0,5"},
      {',', 4, "1a2", "12", "12"},
      {',', 4, "1 2", "12", "12"},
      {',', 4, "1/2", "12", "12"},
      {',', 3, "abc", "", "0"},
      {',', 4, "0,10", "0,10", "0,1"},
      {'.', 4, "12,5", "12.5", "12.5"},
      {'.', 4, "-,5", "-.5", "-0.5"},
      {'.', 2, "3.14159", "3.14", "3.14"},
      // More digits than a double holds: the Tag keeps every one.
      {',', 2, "123456789012345,67", "123456789012345,67", "123456789012345,67"},
      {'.', 4, "-0099999999999999.9999", "-0099999999999999.9999", "-99999999999999.9999"},
  };
  for (const Case& c : cases) {
    base::setDecimalSeparator(c.sep);
    // Brings the separator globals into line with the one just set; without it the case would run
    // with those of the case before.
    core::TestRazdel();
    gDecimals = c.n;
    h.showModal<NumBox>([&](NumBox& f, User& u) {
      u.type(f.Box, c.typed);
      EXPECT_EQ(f.Box.text(), c.text) << c.sep << " n=" << c.n << " typed " << c.typed;
      EXPECT_EQ(f.Box.tag, c.tag) << c.sep << " n=" << c.n << " typed " << c.typed;
      // The filter rewrites the whole text, so the caret has to end up behind the last character,
      // or the next key would land in the wrong place. The position counts characters, not bytes.
      EXPECT_EQ(f.Box.selStart(), static_cast<int>(base::charCount(f.Box.text()))) << c.typed;
      f.hide();
    });
    // Hiding only ends the modal run. Unloading makes the next case start with an empty box.
    ui::unload<NumBox>();
  }
}

TEST_F(InputDialog, PastedJunkIsCleanedOneCharacterPerPass) {
  core::TestRazdel();
  gDecimals = 2;
  int changes = 0;
  h.showModal<NumBox>([&](NumBox& f, User&) {
    auto filter = f.Box.Change;
    // The old handler is captured by value because it must outlive this scope, and the box's own
    // Change is being replaced.
    f.Box.Change = [&, filter] {
      ++changes;
      filter();
    };
    f.Box.setText("1a b/2,5x");
    EXPECT_EQ(f.Box.text(), "12,5");
    EXPECT_EQ(f.Box.tag, "12,5");
    EXPECT_EQ(f.Box.selStart(), 4);
    f.hide();
  });
  // The pasted text, then one pass for each of the five bad characters.
  EXPECT_EQ(changes, 6);
}

TEST_F(InputDialog, RepliesOfTheDialog) {
  struct Case {
    const char* name;
    std::int16_t mode, maxLen;
    const char* deflt;
    const char* typed;
    int key;  // Enter accepts, Escape cancels
    const char* reply;
  };
  // A cancelled dialog replies "..", which keeps it apart from an accepted empty text, "". In
  // numeric mode an empty box or a lone sign replies "0".
  const Case cases[] = {
      {"text keeps blanks", 0, 0, "", "  ab ", ui::Key::Enter, "  ab "},
      {"text accepted empty", 0, 0, "", "", ui::Key::Enter, ""},
      {"text cancelled", 0, 0, "x", "abc", ui::Key::Escape, ".."},
      {"numeric cancelled", 1, 0, "", "12", ui::Key::Escape, ".."},
      {"numeric empty", 1, 0, "", "", ui::Key::Enter, "0"},
      {"numeric lone sign", 1, 0, "", "-", ui::Key::Enter, "0"},
      {"numeric point on a comma workstation", 1, 0, "", "12.5", ui::Key::Enter, "12,5"},
      {"numeric letters discarded as typed", 1, 0, "", "1x2", ui::Key::Enter, "12"},
      {"numeric default filtered", 1, 0, "7.25", "", ui::Key::Enter, "7,25"},
      {"typing replaces the default", 0, 0, "old", "new", ui::Key::Enter, "new"},
      {"maximum length", 0, 3, "", "abcdef", ui::Key::Enter, "abc"},
      {"no limit", 0, 0, "", "abcdefghijklmnopqrstuvwxyz", ui::Key::Enter, "abcdefghijklmnopqrstuvwxyz"},
  };
  for (const Case& c : cases) {
    // Registered before the call below, since WwodText returns only after the dialog has closed.
    h.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& u) {
      EXPECT_EQ(f.caption(), "Заголовок");
      EXPECT_EQ(f.Label1.caption(), "Первая\rВторая");
      EXPECT_EQ(f.Label4.caption(), "");
      // Typing replaces the default, so a case that tests the default itself types nothing.
      if (*c.typed) u.type(f.Text1, c.typed);
      u.key(f.Text1, c.key);
    });
    EXPECT_EQ(core::WwodText("Заголовок", "Первая\rВторая", c.deflt, c.mode, c.maxLen), c.reply) << c.name;
    EXPECT_FALSE(ui::isLoaded<core::FrmWwod1>()) << c.name;
  }
}

// The box never offers or takes more characters than its limit: a default longer than
// the limit, as the box shows it, is left out and the prompt says so; typing and pasting
// stop at the limit.
TEST_F(InputDialog, TheBoxHoldsNoMoreThanItsLimit) {
  struct Case {
    const char* name;
    std::int16_t mode, maxLen;
    const char* deflt;
    const char* shown;  // the box's text when the dialog opens
    const char* told;   // the line added to the prompt ("" none)
    bool paste;         // the text is pasted, else typed
    const char* entered;
    const char* reply;
  };
  // A limit of 0 means none. The default is measured after filtering: "1 2 3 4" has 7 characters,
  // but its filtered form "1234" fits a limit of 4.
  const Case cases[] = {
      {"text default at the limit", 0, 5, "abcde", "abcde", "", false, "", "abcde"},
      {"text default past the limit", 0, 5, "abcdef", "",
       "Значение по умолчанию длиннее 5 знаков и не подставлено.", false, "", ""},
      {"one character", 0, 1, "ab", "",
       "Значение по умолчанию длиннее 1 знака и не подставлено.", false, "x", "x"},
      {"numeric default past the limit", 1, 12, "922337203685470", "",
       "Значение по умолчанию длиннее 12 знаков и не подставлено.", false, "", "0"},
      {"numeric default within the limit once filtered", 1, 4, "1 2 3 4", "1234", "", false, "", "1234"},
      {"no limit", 1, 0, "922337203685470", "922337203685470", "", false, "", "922337203685470"},
      {"numeric typed past the limit", 1, 12, "", "", "", false, "922337203685470", "922337203685"},
      {"numeric pasted past the limit", 1, 12, "", "", "", true, "922337203685470", "922337203685"},
      {"text pasted past the limit", 0, 3, "", "", "", true, "abcdef", "abc"},
  };
  base::setDecimalSeparator('.');
  core::TestRazdel();
  for (const Case& c : cases) {
    h.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& u) {
      EXPECT_EQ(f.Text1.text(), c.shown) << c.name;
      EXPECT_EQ(f.Label1.caption(), *c.told ? std::string("Введите:\r") + c.told : "Введите:") << c.name;
      if (*c.entered) {
        if (c.paste)
          u.paste(f.Text1, c.entered);
        else
          u.type(f.Text1, c.entered);
      }
      u.key(f.Text1, ui::Key::Enter);
    });
    EXPECT_EQ(core::WwodText("Заголовок", "Введите:", c.deflt, c.mode, c.maxLen), c.reply) << c.name;
  }
}

TEST_F(InputDialog, ButtonsAndAFreshWindowEachCall) {
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    u.type(f.Text1, "5");
    // This button cancels as Escape does: the typed 5 is dropped and the reply is "..".
    u.click(f.Command2);
  });
  EXPECT_EQ(core::WwodText("t", "p", "", 1, 0), "..");
  // The cancel mark of the previous call does not carry over.
  h.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& u) {
    // In numeric mode the Tag is already "0" when the box opens empty.
    EXPECT_EQ(f.Text1.tag, "0");
    u.type(f.Text1, "5");
    u.click(f.Command1);
  });
  EXPECT_EQ(core::WwodText("t", "p", "", 1, 0), "5");
  EXPECT_TRUE(h.journal().messages.empty());
}

TEST_F(InputDialog, SeparatorOfTheWorkstation) {
  const struct {
    char sep;
    const char *razdel, *razdel2;
  } cases[] = {{',', ",", "."}, {'.', ".", ","}};
  // Razdel takes the separator in force and Razdel2 the other of the two.
  for (const auto& c : cases) {
    base::setDecimalSeparator(c.sep);
    core::TestRazdel();
    EXPECT_EQ(core::g().Razdel, c.razdel);
    EXPECT_EQ(core::g().Razdel2, c.razdel2);
  }
}

}  // namespace
