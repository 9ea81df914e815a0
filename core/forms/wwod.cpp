#include "core/forms/wwod.h"

#include <algorithm>
#include <string>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/decimal.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/input.h"

namespace core {

FrmWwod1::FrmWwod1() : ui::Form("frmWwod1") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(5355, 2145);

  Label1.move(45, 30, 5175, 855);
  Label1.setForeColor(ui::rgb(0, 0, 128));
  Label1.setBackStyle(ui::Label::BackStyle::Transparent);
  Label1.setWordWrap(true);
  Text1.move(45, 900, 5175, 300);
  Text1.tag = "0";
  Label2.setVisible(false);
  Label2.move(0, 0, 100, 100);
  Label3.setVisible(false);
  Label3.move(0, 0, 100, 100);
  Label4.move(45, 1215, 5175, 195);
  Label4.setForeColor(ui::rgb(255, 255, 0));
  Label4.setAlignment(ui::Align::Right);
  Label4.setBackStyle(ui::Label::BackStyle::Transparent);
  Line1.setPoints(0, 1425, 5265, 1425);
  Line1.setBorderColor(ui::Colors::White);
  Command1.move(2580, 1455, 1215, 300);
  Command1.setCaption("Ок");
  Command1.setDefault(true);
  Command2.move(3960, 1455, 1215, 300);
  Command2.setCaption("Отмена");
  Command2.setCancel(true);
  forms::applyDialogFont(*this);

  Load = [this] { CenterForm(*this); };
  Activate = [this] {
    const int max = static_cast<int>(std::max(0.0, base::val(Label3.caption())));
    Text1.setMaxLength(std::min(max, ui::TextBox::kCapacity));
    Text1.setSelStart(0);
    Text1.selectAll();
  };
  Command1.Click = [this] { hide(); };
  Command2.Click = [this] {
    Text1.tag = "..";
    hide();
  };
  Text1.Change = [this] {
    if (numeric()) Text1.setText(FiltrNum(Text1, 4));
  };
  Text1.KeyPress = [this](int& k) {
    if (numeric() && !(k >= 44 && k <= 57) && k != 8) k = 0;
  };
}

namespace {

// What the dialog says of a default it leaves out: "Значение по умолчанию длиннее 12
// знаков и не подставлено."
std::string tooLong(int maxLen) {
  const char* const chars = maxLen % 10 == 1 && maxLen % 100 != 11 ? " знака" : " знаков";
  return "Значение по умолчанию длиннее " + std::to_string(maxLen) + chars + " и не подставлено.";
}

}  // namespace

std::string WwodText(const std::string& title, const std::string& prompt, const std::string& deflt,
                     std::int16_t mode, std::int16_t maxLen, bool* emptyBox, bool* noNumber) {
  if (emptyBox) *emptyBox = false;
  if (noNumber) *noNumber = false;
  // Every call starts from a freshly loaded window.
  ui::unload<FrmWwod1>();
  FrmWwod1& f = ui::form<FrmWwod1>();
  f.Label4.setCaption("");
  f.setCaption(title);
  f.Label2.setCaption(std::to_string(mode));
  f.Label1.setCaption(prompt);
  f.Text1.setText(deflt);
  // The box offers no answer it could not take as typed: a default longer than the
  // limit (as the box shows it) is left out, and the prompt says so.
  if (maxLen > 0 && base::charCount(f.Text1.text()) > static_cast<std::size_t>(maxLen)) {
    f.Text1.setText("");
    f.Label1.setCaption(prompt + "\r" + tooLong(maxLen));
  }
  f.Text1.selectAll();
  f.Label3.setCaption(std::to_string(maxLen));
  f.showModal();

  std::string reply = "..";
  if (f.isLoaded()) {
    if (f.Text1.tag == "..")
      reply = "..";
    else if (emptyBox && base::trim(f.Text1.text()).empty()) {
      *emptyBox = true;
      reply.clear();
    }
    else if (mode == 1) {
      reply = f.Text1.tag.empty() ? "0" : f.Text1.tag;
      // A box without a digit ("-", ",") holds no number, whatever the filter left.
      const std::string typed = f.Text1.text();
      if (noNumber && std::none_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        *noNumber = true;
    }
    else
      reply = f.Text1.text();
  }
  ui::unload<FrmWwod1>();
  return reply;
}

namespace {

// The number of the text, formatted with at most n decimals, no trailing zero
// decimals, no grouping and the workstation's separator; empty when the text does
// not read as a number.
std::string formatTag(const std::string& s, int n) {
  // Worked on the digits as typed, so that a long amount keeps every digit.
  const auto d = base::parseDecimal(s);
  if (!d) return {};
  return base::decimalText(*d, n);
}

}  // namespace

std::string FiltrNum(ui::TextBox& box, std::int16_t n) {
  if (g().Razdel.empty()) TestRazdel();
  const char32_t razdel = g().Razdel.empty() ? U'.' : static_cast<char32_t>(g().Razdel[0]);
  const char32_t razdel2 = g().Razdel2.empty() ? U',' : static_cast<char32_t>(g().Razdel2[0]);
  auto caretToEnd = [&box] { box.setSelStart(static_cast<int>(base::charCount(box.text()))); };
  const std::u32string boxText = base::toU32(box.text());
  std::u32string s = boxText;
  auto trimmedLength = [](const std::u32string& t) { return base::charCount(base::trim(base::fromU32(t))); };
  // A character the user typed and the filter takes out again is not dropped in
  // silence: the box beeps (a text the program sets is cleaned quietly).
  auto refused = [&box] {
    if (ui::input::typing(box)) ui::app().beep();
  };

  // 1. The first character that may not stand in a number goes, one per pass.
  std::size_t len = trimmedLength(s);
  for (std::size_t k = 1; k <= len && k <= s.size(); ++k) {
    const char32_t c = s[k - 1];
    const bool allowed = c >= 44 && c <= 57 && c != 47 && (c != 45 || k == 1);
    if (!allowed) {
      s.erase(k - 1, 1);
      refused();
      caretToEnd();
      return base::fromU32(s);
    }
  }
  // 2. Nothing left.
  if (len == 0) {
    box.tag = "0";
    caretToEnd();
    return {};
  }
  // 3. A lone sign or separator stays as typed.
  const char32_t last = boxText.back();
  if (len == 1 && (last == U',' || last == U'-' || last == U'.')) {
    box.tag = "0";
    caretToEnd();
    return base::fromU32(s);
  }
  // 4. A trailing blank (or anything but a digit or a separator) goes.
  if (last < 44 || last > 57 || last == 45 || last == 47) {
    s.pop_back();
    refused();
  }
  // 5. Separators: the wrong one becomes the workstation's; count them and the
  //    characters after the first one.
  len = trimmedLength(s);
  int separators = 0;
  int after = -1;
  for (std::size_t k = 1; k <= len && k <= s.size(); ++k) {
    char32_t& c = s[k - 1];
    if (c == razdel2) c = razdel;
    if (c == razdel || c == razdel2) ++separators;
    if (separators > 0) ++after;
  }
  // 6. One decimal too many, or a second separator: the last character goes.
  if ((after > n || separators > 1) && !s.empty()) {
    s.pop_back();
    refused();
  }
  // 7. The number, formatted, into the Tag.
  const std::string result = base::fromU32(s);
  if (s.empty()) {
    box.tag = "0";
  } else if (n >= 0 && n <= 4) {
    if (std::string tag = formatTag(result, n); !tag.empty()) box.tag = tag;
  }
  caretToEnd();
  return result;
}

void TestRazdel() {
  Globals& s = g();
  s.Razdel = ",";
  s.Razdel2 = ".";
  if (!base::parseNumber("123,5")) {
    s.Razdel = ".";
    s.Razdel2 = ",";
  }
}

}  // namespace core
