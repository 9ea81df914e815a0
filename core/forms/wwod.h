#pragma once
// The input dialog of the whole program (frmWwod1, WwodText), the filter that makes a
// text box a numeric field (FiltrNum) and the workstation's decimal separator
// (TestRazdel).
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

namespace core {

// The input dialog. Its controls carry the call's parameters: Label2 the mode ("1"
// numeric), Label3 the maximum length ("0" no limit); Text1's Tag the numeric reply
// or the cancel mark "..".
class FrmWwod1 : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};  // the prompt
  ui::TextBox Text1{*this, "Text1"};  // the reply
  ui::Label Label2{*this, "Label2"};  // hidden: the mode
  ui::Label Label3{*this, "Label3"};  // hidden: the maximum length
  ui::Label Label4{*this, "Label4"};
  ui::Line Line1{*this, "Line1"};
  ui::Button Command1{*this, "Command1"};
  ui::Button Command2{*this, "Command2"};

  FrmWwod1();

 private:
  bool numeric() const { return Label2.caption() == "1"; }
};

// Asks for one value. Returns ".." when the user cancelled (in both modes); in text
// mode the text as typed (not trimmed, may be empty); in numeric mode (mode 1) the
// number as FiltrNum leaves it in the Tag, "0" when nothing usable was typed.
// maxLen is the most characters of the answer, 0 no limit: no more are typed or pasted,
// and a default longer than that (after the numeric filter) is not offered: the box
// starts empty and a line of the prompt says why. A prompt may break lines with "\r".
// When `emptyBox` is given it tells whether the user confirmed an empty (or blank) box,
// which numeric mode answers as "0" all the same; `noNumber`, when given, whether in
// numeric mode the user confirmed a box that reads as no number (a lone "-"), answered
// as "0" too.
std::string WwodText(const std::string& title, const std::string& prompt, const std::string& deflt,
                     std::int16_t mode, std::int16_t maxLen, bool* emptyBox = nullptr, bool* noNumber = nullptr);

// The most characters of an amount or a quantity a box takes: the widest figure of the
// money range as typed ("922337203685477.5807"), so no figure of a money field's range
// is cut by the box; a larger one is refused when it is read.
inline constexpr std::int16_t kAmountChars = 20;

// Cleans the text of `box` (called from its Change event; the caller writes the
// result back) so that it stays a number with at most n decimals and the
// workstation's separator. One bad character goes per pass. Leaves the number,
// formatted, in the box's Tag and puts the caret at the end.
std::string FiltrNum(ui::TextBox& box, std::int16_t n);

// Sets Razdel (the workstation's decimal separator) and Razdel2 (the other one).
void TestRazdel();

}  // namespace core
