/*
 * Holds the state behind the concrete controls and turns a change of that state into a report to
 * the backend and, where one is due, an event. Setters store the new value first, then call
 * changed() with the property group, and raise the event last, so a handler reads finished state.
 * Text boxes and editable combos edit a copy of their EditText and hand it to commit(), which
 * swaps it in whole. The lists share one row store and one selection path, setListIndex(), whose
 * hook onListIndexSet() lets each kind update its own state before Click.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/cp1251.h"
#include "platform/base/text.h"
#include "platform/ui/error.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

// Lengths, limits and caret positions here count characters, not bytes, so a Cyrillic letter
// counts as one.
int chars(std::string_view s) { return static_cast<int>(base::charCount(s)); }

// The widest line of a caption whose lines are separated by CR, LF or CR LF.
std::vector<std::string> splitLines(std::string_view s) {
  // Starts with one empty line, so an empty caption still yields one line and a label fitted to it
  // keeps the height of a line.
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // Skips the LF of a CR LF pair, so "a\r\nb" gives two lines, while "a\n\nb" gives three with
      // an empty one between.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += s[i];
    }
  }
  return out;
}

}  // namespace

// ---- EditText ----

int EditText::length() const { return chars(text); }

// selStart counts from 0 and base::mid from 1, hence the added one. The selection is not clamped
// here, so it has to fit the text already.
std::string EditText::selected() const {
  if (selLength <= 0) return {};
  return base::mid(text, static_cast<std::size_t>(selStart) + 1, selLength);
}

// The edit goes through UTF-32 because selStart and selLength are character positions. With
// "abcdef", selStart 1 and selLength 2, inserting "XYZ" gives "aXYZdef" and leaves the caret at 4,
// just after the insertion. An empty `s` simply deletes the selection.
void EditText::replaceSelection(std::string_view s) {
  clampSelection();
  std::u32string u = base::toU32(text);
  std::u32string ins = base::toU32(s);
  u.replace(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selLength), ins);
  text = base::fromU32(u);
  selStart += static_cast<int>(ins.size());
  selLength = 0;
  caretAtStart = false;
}

// The start is clamped first because the room left for the length depends on it: in a text of 5
// characters, start 8 and length 3 become 5 and 0.
void EditText::clampSelection() {
  int len = length();
  selStart = std::clamp(selStart, 0, len);
  selLength = std::clamp(selLength, 0, len - selStart);
}

// Returns false for keys other than Left, Right, Home and End, which tells the caller that there
// is nothing to commit. The positions are clamped first because the steps below index straight
// into the text.
bool EditText::moveCaret(int keyCode, int shift) {
  clampSelection();
  const std::u32string u = base::toU32(text);
  const int len = static_cast<int>(u.size());
  // A line end ("\r\n") is stepped over as one.
  auto left = [&](int at) { return at >= 2 && u[at - 1] == U'\n' && u[at - 2] == U'\r' ? at - 2 : std::max(0, at - 1); };
  // In "a\r\nb" a step right from 1 lands on 3 and a step left from 3 lands on 1, so the caret
  // does not stop between CR and LF. Both steps stay within 0 and len.
  auto right = [&](int at) { return at + 1 < len && u[at] == U'\r' && u[at + 1] == U'\n' ? at + 2 : std::min(len, at + 1); };
  const int lo = selStart, hi = selStart + selLength;
  if (shift & ShiftMask::Shift) {
    // With Shift the anchor end stays and the other end moves; caretAtStart remembers which end is
    // the caret between calls. From selStart 2 with nothing selected, Shift+Left gives start 1,
    // length 1 and caretAtStart true; a second one extends the same selection to start 0, length
    // 2.
    const int anchor = caretAtStart ? hi : lo;
    int caret = caretAtStart ? lo : hi;
    switch (keyCode) {
      case Key::Left: caret = left(caret); break;
      case Key::Right: caret = right(caret); break;
      case Key::Home: caret = 0; break;
      case Key::End: caret = len; break;
      default: return false;
    }
    selStart = std::min(anchor, caret);
    selLength = std::abs(caret - anchor);
    caretAtStart = caret < anchor;
    return true;
  }
  switch (keyCode) {
    // Without Shift, a present selection collapses to its left or right end with no further step;
    // the caret moves by a character only when nothing is selected.
    case Key::Left: selStart = selLength > 0 ? lo : left(lo); break;
    case Key::Right: selStart = selLength > 0 ? hi : right(lo); break;
    case Key::Home: selStart = 0; break;
    case Key::End: selStart = len; break;
    default: return false;
  }
  selLength = 0;
  caretAtStart = false;
  return true;
}

// The caret may lie before the anchor: select(5, 2) in a long enough text stores start 2 and
// length 3 and sets caretAtStart, so a following Shift+arrow moves the left end.
void EditText::select(int anchor, int caret) {
  const int len = length();
  anchor = std::clamp(anchor, 0, len);
  caret = std::clamp(caret, 0, len);
  selStart = std::min(anchor, caret);
  selLength = std::abs(caret - anchor);
  caretAtStart = caret < anchor;
}

// ---- Label ----

Label::Label(Container& parent, std::string name, int index)
    : Control(Kind::Label, &parent, std::move(name), index) {
  setTabStop(false);
}

void Label::setCaption(std::string c) {
  Control::setCaption(std::move(c));
  if (autoSize_) fitToText();
}

// Takes the width of the widest line and the height of all lines, keeping the top left corner.
// Lines break only at the caption's own line ends; wordWrap_ plays no part in the measure.
void Label::fitToText() {
  const FontMetrics& m = app().metrics();
  Twips w = 0;
  auto lines = splitLines(caption_);
  for (const auto& l : lines) w = std::max(w, m.textWidth(font(), l));
  Twips h = m.textHeight(font()) * static_cast<Twips>(lines.size());
  move(left(), top(), w, h);
}

void Label::setAlignment(Align a) {
  if (a == alignment_) return;
  alignment_ = a;
  changed(Prop::Look);
}
void Label::setAutoSize(bool v) {
  autoSize_ = v;
  changed(Prop::Look);
  if (v) fitToText();
}
void Label::setWordWrap(bool v) {
  wordWrap_ = v;
  changed(Prop::Look);
}
void Label::setBackStyle(BackStyle b) {
  backStyle_ = b;
  changed(Prop::Look);
}
void Label::setBorderStyle(BorderStyle b) {
  border_ = b;
  changed(Prop::Look);
}
void Label::setFont(const Font& f) {
  // The base must store the font first, since fitToText() measures with font().
  Control::setFont(f);
  if (autoSize_) fitToText();
}

// ---- TextBox ----

TextBox::TextBox(Container& parent, std::string name, int index)
    : Control(Kind::TextBox, &parent, std::move(name), index) {
  setBackColor(Colors::Window);
}

// Refuses an overlong text before anything is changed. maxLength_ is tested here only for a
// multi-line box; for a single-line one the limit set on code is kCapacity. Setting the text
// already held does nothing, so the selection stays and no Change is raised.
void TextBox::setText(std::string t) {
  int n = chars(t);
  if (n > kCapacity || (multiLine_ && maxLength_ > 0 && n > maxLength_))
    throw UiError(Err::OutOfMemory, fullName() + ": текст слишком длинный для поля");
  if (t == edit_.text) return;
  // The new text starts with the caret at 0 and nothing selected.
  commit(EditText{std::move(t), 0, 0});
}

// The one place where edit_ is replaced. Change is raised only when the text differs, not for a
// move of the selection. It comes last because the handler may set the text again and so enter
// this method once more.
void TextBox::commit(EditText next) {
  bool textChanged = next.text != edit_.text;
  edit_ = std::move(next);
  edit_.clampSelection();
  if (textChanged) {
    changed(Prop::Text);
    fire(Change);
  } else {
    changed(Prop::Selection);
  }
}

void TextBox::setMaxLength(int n) {
  if (n < 0) throw UiError(Err::InvalidValue, "MaxLength");
  maxLength_ = n;
  changed(Prop::Look);
}
void TextBox::setPasswordChar(std::string c) {
  if (chars(c) > 1) throw UiError(Err::InvalidValue, "PasswordChar");
  passwordChar_ = std::move(c);
  changed(Prop::Look);
}
void TextBox::setLocked(bool v) {
  locked_ = v;
  changed(Prop::Look);
}
void TextBox::setMultiLine(bool v) {
  multiLine_ = v;
  changed(Prop::Look);
}
void TextBox::setScrollBars(ScrollBars s) {
  scrollBars_ = s;
  changed(Prop::Look);
}
void TextBox::setAlignment(Align a) {
  alignment_ = a;
  changed(Prop::Look);
}
void TextBox::setBorderStyle(std::uint32_t b) {
  borderStyle_ = b;
  changed(Prop::Look);
}

void TextBox::setSelStart(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "SelStart");
  EditText e = edit_;
  // A start past the end is brought back to the end, while a negative one is an error. Setting the
  // start also drops the selection, so code that wants both sets SelStart before SelLength.
  e.selStart = std::min(v, e.length());
  e.selLength = 0;
  e.caretAtStart = false;
  commit(std::move(e));
}
void TextBox::setSelLength(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "SelLength");
  EditText e = edit_;
  // Limited to what follows the start: with 10 characters and selStart 7, a length of 5 becomes 3.
  e.selLength = std::min(v, e.length() - e.selStart);
  e.caretAtStart = false;
  commit(std::move(e));
}
void TextBox::setSelection(int anchor, int caret) {
  if (anchor < 0 || caret < 0) throw UiError(Err::InvalidValue, "SelStart");
  EditText e = edit_;
  e.select(anchor, caret);
  commit(std::move(e));
}
void TextBox::setSelText(std::string s) {
  EditText e = edit_;
  e.replaceSelection(s);
  // Tested on the copy before commit(), so a refused insertion leaves the box as it was. Neither
  // maxLength_ nor locked_ is looked at here; they bear on typing.
  if (chars(e.text) > kCapacity) throw UiError(Err::OutOfMemory, fullName() + ": текст слишком длинный для поля");
  commit(std::move(e));
}
void TextBox::selectAll() {
  EditText e = edit_;
  e.selStart = 0;
  e.selLength = e.length();
  e.caretAtStart = false;
  commit(std::move(e));
}

namespace {
// Inserts a typed character into `e`; false when it has no Windows-1251 form or is
// a control character other than Enter.
bool typeInto(EditText& e, char32_t ch, bool multiLine, int maxLength) {
  std::string ins;
  if (ch == U'\r' || ch == U'\n') {
    // Returning false tells the caller that the character was not taken. In a multi-line box CR
    // and LF both become the pair CR LF.
    if (!multiLine) return false;
    ins = "\r\n";
  } else {
    if (ch < 32 || ch == 127) return false;
    if (!base::cp1251Byte(ch)) return false;
    ins = base::fromU32(std::u32string(1, ch));
  }
  // The selection must fit the text before it is subtracted in the length tests below.
  e.clampSelection();
  int insLen = ch == U'\r' || ch == U'\n' ? 2 : 1;
  // Typing replaces the selection, so its characters are taken off first. With maxLength 10 and a
  // full box, one letter over 3 selected characters gives 10 - 3 + 1 = 8 and passes; Enter at 9
  // characters gives 11 and is refused, as it counts as two.
  if (maxLength > 0 && e.length() - e.selLength + insLen > maxLength) return false;
  if (e.length() - e.selLength + insLen > TextBox::kCapacity) return false;
  e.replaceSelection(ins);
  return true;
}

// With nothing selected, the character before the caret is selected first and then removed like
// any other selection. At the start of the text there is nothing to remove.
void eraseBack(EditText& e) {
  e.clampSelection();
  if (e.selLength == 0) {
    if (e.selStart == 0) return;
    std::u32string u = base::toU32(e.text);
    int n = 1;
    // Takes CR LF away as one, so that no lone CR stays behind.
    if (e.selStart >= 2 && u[e.selStart - 1] == U'\n' && u[e.selStart - 2] == U'\r') n = 2;
    e.selStart -= n;
    e.selLength = n;
  }
  e.replaceSelection("");
}

// Mirrors eraseBack() for the character after the caret: the start stays, one character or a CR LF
// pair is selected, and the selection is removed. At the end of the text it does nothing.
void eraseForward(EditText& e) {
  e.clampSelection();
  if (e.selLength == 0) {
    std::u32string u = base::toU32(e.text);
    if (e.selStart >= static_cast<int>(u.size())) return;
    int n = 1;
    if (u[e.selStart] == U'\r' && e.selStart + 1 < static_cast<int>(u.size()) && u[e.selStart + 1] == U'\n') n = 2;
    e.selLength = n;
  }
  e.replaceSelection("");
}
}  // namespace

// Works on a copy, so a refused character leaves no trace and raises nothing. False means that the
// box is locked or typeInto() did not take the character.
bool TextBox::typeChar(char32_t ch) {
  if (locked_) return false;
  EditText e = edit_;
  if (!typeInto(e, ch, multiLine_, maxLength_)) return false;
  commit(std::move(e));
  return true;
}

void TextBox::backspace() {
  if (locked_) return;
  EditText e = edit_;
  eraseBack(e);
  commit(std::move(e));
}

void TextBox::deleteForward() {
  if (locked_) return;
  EditText e = edit_;
  eraseForward(e);
  commit(std::move(e));
}

// Not barred by locked_: the caret and the selection of a locked box can still be moved, which its
// text does not notice.
void TextBox::moveCaret(int keyCode, int shift) {
  EditText e = edit_;
  if (e.moveCaret(keyCode, shift)) commit(std::move(e));
}

// ---- Button ----

Button::Button(Container& parent, std::string name, int index)
    : Control(Kind::Button, &parent, std::move(name), index) {}

void Button::setCaption(std::string c) { Control::setCaption(std::move(c)); }
void Button::setStyle(Style s) {
  style_ = s;
  changed(Prop::Look);
}
void Button::setPicture(std::string path) {
  picture_ = std::move(path);
  changed(Prop::Look);
}

// Serves both Default and Cancel: `flag` is the button's own mark, `get` and `set` reach the
// form's slot for that role. A form has one button per role, so giving the role to a button takes
// it from the old holder.
void Button::setRole(bool v, bool Button::*flag, Button* (Form::*get)() const, void (Form::*set)(Button*)) {
  if (v == this->*flag) return;
  Form& f = form();
  if (v) {
    // The old holder's flag is cleared directly, not by a nested setRole(), so the form's slot
    // passes from one button to the other without being emptied between.
    if (Button* old = (f.*get)(); old && old != this) {
      old->*flag = false;
      old->changed(Prop::Look);
    }
    (f.*set)(this);
  } else if ((f.*get)() == this) {
    (f.*set)(nullptr);
  }
  this->*flag = v;
  changed(Prop::Look);
}

void Button::setDefault(bool v) { setRole(v, &Button::default_, &Form::defaultButton, &Form::setDefaultButton); }

void Button::setCancel(bool v) { setRole(v, &Button::cancel_, &Form::cancelButton, &Form::setCancelButton); }

void Button::press() { raiseClick(); }

// ---- CheckBox ----

CheckBox::CheckBox(Container& parent, std::string name, int index)
    : Control(Kind::CheckBox, &parent, std::move(name), index) {}

void CheckBox::setCaption(std::string c) { Control::setCaption(std::move(c)); }
void CheckBox::setEncoding(Encoding e) {
  encoding_ = e;
  if (e == Encoding::ZeroMinusOne && state_ == 2) state_ = 0;
}

// state_ is 0, 1 or 2 inside; the encoding changes only how a checked box reads, as 1 or as -1.
int CheckBox::value() const {
  if (state_ == 1) return encoding_ == Encoding::ZeroOne ? 1 : -1;
  return state_;
}

// Both 1 and -1 are taken as checked under either encoding, so setValue(-1) on a ZeroOne box reads
// back as 1. The third state, 2, exists only with ZeroOne. A real change raises Click even when
// code makes it.
void CheckBox::setValue(int v) {
  int s;
  if (v == 0)
    s = 0;
  else if (v == 1 || v == -1)
    s = 1;
  else if (v == 2 && encoding_ == Encoding::ZeroOne)
    s = 2;
  else
    throw UiError(Err::InvalidValue, fullName() + ": value " + std::to_string(v));
  if (s == state_) return;
  state_ = s;
  changed(Prop::Value);
  raiseClick();
}

// ---- OptionButton ----

OptionButton::OptionButton(Container& parent, std::string name, int index)
    : Control(Kind::OptionButton, &parent, std::move(name), index) {}

void OptionButton::setCaption(std::string c) { Control::setCaption(std::move(c)); }

// The group is the option buttons that share a parent, so separate groups need separate
// containers. The others are switched off first and without a Click; the chosen one then raises
// its own once the group is consistent. Setting false may leave the group with none chosen and
// raises nothing.
void OptionButton::setValue(bool v) {
  if (v == value_) return;
  if (v) {
    for (Control* c : parent()->children()) {
      if (c != this && c->kind() == Kind::OptionButton) {
        auto* o = static_cast<OptionButton*>(c);
        if (o->value_) {
          o->value_ = false;
          o->changed(Prop::Value);
        }
      }
    }
  }
  value_ = v;
  changed(Prop::Value);
  if (v) raiseClick();
}

// ---- Frame, Panel, PictureBox, Image ----

Frame::Frame(Container& parent, std::string name, int index)
    : Container(Kind::Frame, &parent, std::move(name), index) {
  setTabStop(false);
}
void Frame::setCaption(std::string c) { Control::setCaption(std::move(c)); }

Panel::Panel(Container& parent, std::string name, int index)
    : Container(Kind::Panel, &parent, std::move(name), index) {
  setTabStop(false);
}
void Panel::setCaption(std::string c) { Control::setCaption(std::move(c)); }
void Panel::setAlign(AlignMode a) {
  if (a == align_) return;
  align_ = a;
  changed(Prop::Look);
  // Called after align_ is stored, so the form lays its panels out by the new side.
  form().layoutAligned();
}
void Panel::setBevel(int b) {
  if (b < 0 || b > 2) throw UiError(Err::InvalidValue, "bevel");
  bevel_ = b;
  changed(Prop::Look);
}
void Panel::setAlignment(Align a) {
  alignment_ = a;
  changed(Prop::Look);
}

PictureBox::PictureBox(Container& parent, std::string name, int index)
    : Container(Kind::PictureBox, &parent, std::move(name), index),
      canvas_([this] { return Size{width(), height()}; }) {
  // The canvas reports drawing through this callback, and asks for its size through the one given
  // in the constructor, which reads the current width and height at each call. Both hold `this`,
  // which stays valid because controls are not copied.
  canvas_.onChange = [this] { changed(Prop::Canvas); };
}
void PictureBox::setPicture(std::string path) {
  picture_ = std::move(path);
  changed(Prop::Look);
}
void PictureBox::setBorderStyle(std::uint32_t b) {
  borderStyle_ = b;
  changed(Prop::Look);
}

Image::Image(Container& parent, std::string name, int index)
    : Control(Kind::Image, &parent, std::move(name), index) {
  setTabStop(false);
}
void Image::setPicture(std::string path) {
  picture_ = std::move(path);
  changed(Prop::Look);
}
void Image::setStretch(bool v) {
  stretch_ = v;
  changed(Prop::Look);
}

// ---- Line, Shape ----

Line::Line(Container& parent, std::string name, int index)
    : Control(Kind::Line, &parent, std::move(name), index) {
  setTabStop(false);
  move(0, 0, 0, 0);
}
// The end points are kept beside the bounding rectangle because the rectangle loses the direction:
// (0,0)-(100,50) and (0,50)-(100,0) share one.
void Line::setPoints(Twips x1, Twips y1, Twips x2, Twips y2) {
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  // Reported in its own right, since the end points can change while the rectangle stays the same.
  changed(Prop::Geometry);
}
void Line::setBorderColor(std::uint32_t c) {
  borderColor_ = c;
  changed(Prop::Colors);
}
void Line::setBorderStyle(Style s) {
  style_ = s;
  changed(Prop::Look);
}
void Line::setBorderWidth(int w) {
  if (w < 1) throw UiError(Err::InvalidValue, "BorderWidth");
  borderWidth_ = w;
  changed(Prop::Look);
}

Shape::Shape(Container& parent, std::string name, int index)
    : Control(Kind::Shape, &parent, std::move(name), index) {
  setTabStop(false);
}
void Shape::setShape(Type k) {
  shape_ = k;
  changed(Prop::Look);
}
void Shape::setFilled(bool v) {
  filled_ = v;
  changed(Prop::Look);
}
void Shape::setFillColor(std::uint32_t c) {
  fillColor_ = c;
  changed(Prop::Colors);
}
void Shape::setBorderColor(std::uint32_t c) {
  borderColor_ = c;
  changed(Prop::Colors);
}

// ---- ListLike ----

ListLike::ListLike(Kind kind, Container* parent, std::string name, int index)
    : Control(kind, parent, std::move(name), index) {
  setBackColor(Colors::Window);
}

// Comes first in the methods that take a row, which makes their later casts to an unsigned index
// valid. The -1 of "no row" is refused too.
void ListLike::checkIndex(int i) const {
  if (i < 0 || i >= listCount())
    throw UiError(Err::InvalidIndex, fullName() + ": нет строки " + std::to_string(i));
}

namespace {

// A line's text up to its first NUL character.
void cutAtNul(std::string& text) {
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
}

}  // namespace

// Rows work in one of two ways. Without lineText_ the text is stored in the row; with it the text
// is made from the row's data at each call, which is why the result is returned by value.
std::string ListLike::list(int i) const {
  checkIndex(i);
  const Item& it = items_[static_cast<std::size_t>(i)];
  if (!lineText_) return it.text;
  std::string text = lineText_(it.data);
  cutAtNul(text);
  return text;
}

// With made lines a stored text would never be shown, so writing one is an error rather than a
// silent loss.
void ListLike::checkStoredLines(const char* what) const {
  if (lineText_) throw UiError(Err::InvalidCall, fullName() + ": строки списка строятся по данным, " + what + " нельзя");
}

// Finds the place after the rows that compare equal, so equal lines keep the order in which they
// were added: "b" goes to 3 in "a", "b", "b", "c". Both branches search by halves and rely on the
// rows being in collation order.
std::size_t ListLike::sortedPlace(std::string_view text) const {
  if (!lineText_)
    return static_cast<std::size_t>(
        std::upper_bound(items_.begin(), items_.end(), text,
                         [](std::string_view t, const Item& it) { return base::collate(t, it.text) < 0; }) -
        items_.begin());
  // The made lines are made only for the lines the search looks at.
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (base::collate(text, list(static_cast<int>(mid))) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void ListLike::setLineText(LineText text) {
  // Rows already present were stored under the other way of keeping text, so the way can be
  // changed only while the list is empty.
  if (!items_.empty()) throw UiError(Err::InvalidCall, fullName() + ": строки уже добавлены");
  lineText_ = std::move(text);
}

// Replaces the rows in the given order, without sorting even when sorted_ is set, so a sorted list
// must be given its data in line order for later searches by addRow() to hold. The selection is
// dropped without a Click.
void ListLike::setRows(std::vector<std::int32_t> data) {
  if (!lineText_) throw UiError(Err::InvalidCall, fullName() + ": строки списка хранятся готовыми");
  std::vector<Item> rows(data.size());
  for (std::size_t k = 0; k < data.size(); ++k) rows[k].data = data[k];
  items_ = std::move(rows);
  listIndex_ = -1;
  newIndex_ = items_.empty() ? -1 : static_cast<int>(items_.size()) - 1;
  changed(Prop::Items);
}

int ListLike::addRow(std::int32_t data) {
  if (!lineText_) throw UiError(Err::InvalidCall, fullName() + ": строки списка хранятся готовыми");
  const int pos = sorted_ ? static_cast<int>(sortedPlace(lineText_(data))) : listCount();
  items_.insert(items_.begin() + pos, Item{std::string(), data, false});
  // Keeps the same row chosen when one is put before it: with listIndex_ 2, an insertion at 1
  // makes it 3. No Click is raised, and -1 stays -1 because pos is never negative.
  if (listIndex_ >= pos) ++listIndex_;
  newIndex_ = pos;
  changed(Prop::Items);
  return pos;
}

void ListLike::lineChanged(int i) {
  checkIndex(i);
  changed(Prop::Items);
}

// The row keeps its place even in a sorted list, so after this the rows may be out of order;
// addItems() checks for that.
void ListLike::setList(int i, std::string text) {
  checkIndex(i);
  checkStoredLines("переписать строку");
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  items_[static_cast<std::size_t>(i)].text = std::move(text);
  changed(Prop::Items);
}

std::int32_t ListLike::itemData(int i) const {
  checkIndex(i);
  return items_[static_cast<std::size_t>(i)].data;
}

void ListLike::setItemData(int i, std::int32_t v) {
  checkIndex(i);
  items_[static_cast<std::size_t>(i)].data = v;
}

// Returns the row's position. Index -1 lets the list choose: the sorted place, or the end. An
// explicit index is obeyed even in a sorted list, and listCount() itself is allowed and means the
// end.
int ListLike::addItem(std::string text, int index) {
  checkStoredLines("добавить строку текстом");
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  int pos;
  if (index == -1) {
    if (sorted_) {
      pos = static_cast<int>(sortedPlace(text));
    } else {
      pos = listCount();
    }
  } else if (index < 0 || index > listCount()) {
    throw UiError(Err::InvalidCall, fullName() + ": нельзя добавить строку в позицию " + std::to_string(index));
  } else {
    pos = index;
  }
  items_.insert(items_.begin() + pos, Item{std::move(text), 0, false});
  if (listIndex_ >= pos) ++listIndex_;
  newIndex_ = pos;
  changed(Prop::Items);
  return pos;
}

// Gives the same result as adding the lines one by one, but with a single report to the backend.
// An empty batch changes nothing and reports nothing.
void ListLike::addItems(std::vector<Line> lines) {
  if (lines.empty()) return;
  checkStoredLines("добавить строки текстом");
  for (Line& l : lines)
    if (auto nul = l.text.find('\0'); nul != std::string::npos) l.text.resize(nul);
  const std::size_t old = items_.size(), added = lines.size();
  // The place of each given line in the new order of items_, to follow the last line.
  std::size_t lastAt = old + added - 1;
  if (!sorted_) {
    items_.reserve(old + added);
    for (Line& l : lines) items_.push_back(Item{std::move(l.text), l.data, false});
  } else {
    std::vector<std::string_view> texts;
    texts.reserve(old + added);
    for (const Item& it : items_) texts.emplace_back(it.text);
    for (const Line& l : lines) texts.emplace_back(l.text);
    // Lines present out of order (a line rewritten in place) are searched as one by
    // one adding would search them; otherwise one sort of all keys gives the same
    // places: present lines before new ones that compare equal, new ones in turn.
    const std::vector<std::uint32_t> order = base::collationOrder(texts);
    bool presentInOrder = true;
    // Walks the new order and checks that the old rows turn up as 0, 1, 2, and so on. With 3 old
    // rows, the order 0, 3, 1, 2 passes, and 1, 0, 3, 2 does not.
    for (std::size_t k = 0, seen = 0; k < order.size() && presentInOrder; ++k)
      if (order[k] < old) presentInOrder = order[k] == seen++;
    // The views point into strings that are about to be moved; `order` holds plain indices and
    // stays usable.
    texts.clear();
    if (presentInOrder) {
      std::vector<Item> merged;
      merged.reserve(old + added);
      int selected = -1;
      for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t src = order[k];
        if (src < old) {
          // The selection follows its row: with the order 0, 3, 1, 2 and listIndex_ 1, the chosen
          // row ends up at 2.
          if (static_cast<int>(src) == listIndex_) selected = static_cast<int>(k);
          merged.push_back(std::move(items_[src]));
        } else {
          Line& l = lines[src - old];
          if (src - old == added - 1) lastAt = k;
          merged.push_back(Item{std::move(l.text), l.data, false});
        }
      }
      items_ = std::move(merged);
      listIndex_ = selected;
    } else {
      for (std::size_t k = 0; k < added; ++k) {
        Line& l = lines[k];
        const int pos = static_cast<int>(sortedPlace(l.text));
        items_.insert(items_.begin() + pos, Item{std::move(l.text), l.data, false});
        if (listIndex_ >= pos) ++listIndex_;
        // Overwritten on each pass, so it ends as the place of the last given line. Earlier lines
        // may shift afterwards, but that one does not.
        lastAt = static_cast<std::size_t>(pos);
      }
    }
  }
  newIndex_ = static_cast<int>(lastAt);
  changed(Prop::Items);
}

void ListLike::addItems(std::vector<std::string> lines) {
  std::vector<Line> withData;
  withData.reserve(lines.size());
  for (std::string& t : lines) withData.push_back({std::move(t), 0});
  addItems(std::move(withData));
}

void ListLike::removeItem(int i) {
  checkIndex(i);
  items_.erase(items_.begin() + i);
  // Removing the chosen row leaves none chosen; removing one above it moves the index down by one
  // so that it stays on the same row. Neither raises Click.
  if (listIndex_ == i)
    listIndex_ = -1;
  else if (listIndex_ > i)
    --listIndex_;
  changed(Prop::Items);
}

void ListLike::clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  changed(Prop::Items);
}

void ListLike::setSorted(bool v) {
  sorted_ = v;
  if (v && items_.size() > 1) {
    // Made lines are built in full before views are taken of them, since the views need strings
    // that outlive the sort.
    std::vector<std::string> made;
    if (lineText_)
      for (int i = 0; i < listCount(); ++i) made.push_back(list(i));
    std::vector<std::string_view> texts;
    texts.reserve(items_.size());
    for (std::size_t k = 0; k < items_.size(); ++k) texts.emplace_back(lineText_ ? made[k] : items_[k].text);
    const std::vector<std::uint32_t> order = base::collationOrder(texts);
    texts.clear();
    std::vector<Item> sortedItems;
    sortedItems.reserve(items_.size());
    for (std::uint32_t src : order) sortedItems.push_back(std::move(items_[src]));
    items_ = std::move(sortedItems);
  }
  changed(Prop::Items);
}

// Raises Click even when the index is the one already set, and for -1 as well. onListIndexSet()
// runs before the report and the event, so a Click handler finds the combo's text or the list's
// marks already updated.
void ListLike::setListIndex(int i) {
  if (i < -1 || i >= listCount())
    throw UiError(Err::InvalidValue, fullName() + ": ListIndex " + std::to_string(i));
  listIndex_ = i;
  onListIndexSet(i);
  changed(Prop::ListIndex);
  raiseClick();
}

// Exact match, first row wins, -1 when there is none. Stored texts are compared in place to spare
// a copy of each row.
int ListLike::findLine(std::string_view text) const {
  for (int i = 0; i < listCount(); ++i)
    if (lineText_ ? list(i) == text : items_[static_cast<std::size_t>(i)].text == text) return i;
  return -1;
}

// ---- ListBox ----

ListBox::ListBox(Container& parent, std::string name, int index)
    : ListLike(Kind::ListBox, &parent, std::move(name), index) {}

void ListBox::setMultiSelect(MultiSelect m) {
  multi_ = m;
  // Starts the new mode with just the current row marked, or none when listIndex_ is -1, so no
  // marks carry over from the old mode.
  for (std::size_t k = 0; k < items_.size(); ++k) items_[k].selected = static_cast<int>(k) == listIndex_;
  changed(Prop::Look);
}

bool ListBox::selected(int i) const {
  checkIndex(i);
  // With single selection listIndex_ alone decides; the rows' marks count only in the multi-select
  // modes.
  if (multi_ == MultiSelect::None) return i == listIndex_;
  return items_[static_cast<std::size_t>(i)].selected;
}

void ListBox::setSelected(int i, bool v) {
  checkIndex(i);
  if (multi_ == MultiSelect::None) {
    if (v)
      setListIndex(i);
    else if (i == listIndex_)
      setListIndex(-1);
    return;
  }
  items_[static_cast<std::size_t>(i)].selected = v;
  // Set directly and not through setListIndex(), whose hook would clear the marks of the other
  // rows. The row becomes current even when it is being unmarked.
  listIndex_ = i;
  changed(Prop::ListIndex);
  raiseClick();
}

int ListBox::selCount() const {
  if (multi_ == MultiSelect::None) return listIndex_ >= 0 ? 1 : 0;
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& it) { return it.selected; }));
}

std::string ListBox::text() const { return listIndex_ >= 0 ? list(listIndex_) : std::string(); }

void ListBox::onListIndexSet(int i) {
  for (std::size_t k = 0; k < items_.size(); ++k) items_[k].selected = static_cast<int>(k) == i;
  anchor_ = i;
}

void ListBox::setFont(const Font& f) {
  Control::setFont(f);
  // A whole number of lines inside a border of two pixels each side.
  const Twips border = 60;
  // Rounds the height down to whole lines, with at least one. At a height of 1000 and lines of
  // 195, (1000 - 60) / 195 gives 4 lines and a height of 840. A line height of 0 would divide by
  // zero, hence the early return.
  Twips lineH = app().metrics().textHeight(font());
  if (lineH <= 0) return;
  Twips lines = std::max<Twips>(1, (height() - border) / lineH);
  Twips h = lines * lineH + border;
  if (h != height()) setHeight(h);
}

void ListBox::userSelect(int i, int shift) {
  checkIndex(i);
  if (multi_ == MultiSelect::None) {
    setListIndex(i);
    return;
  }
  if (multi_ == MultiSelect::Simple) {
    items_[static_cast<std::size_t>(i)].selected = !items_[static_cast<std::size_t>(i)].selected;
  } else if ((shift & ShiftMask::Shift) && anchor_ >= 0) {
    // Shift marks the range between the anchor and the row and unmarks the rest. The anchor stays,
    // so with anchor_ 5 a Shift+click on 2 marks 2 to 5, and a next one on 7 marks 5 to 7. Shift
    // is tested before Ctrl, so with both held the range wins.
    int a = std::min(anchor_, i), b = std::max(anchor_, i);
    for (int k = 0; k < listCount(); ++k) items_[static_cast<std::size_t>(k)].selected = k >= a && k <= b;
  } else if (shift & ShiftMask::Ctrl) {
    items_[static_cast<std::size_t>(i)].selected = !items_[static_cast<std::size_t>(i)].selected;
    anchor_ = i;
  } else {
    for (int k = 0; k < listCount(); ++k) items_[static_cast<std::size_t>(k)].selected = k == i;
    anchor_ = i;
  }
  listIndex_ = i;
  changed(Prop::ListIndex);
  raiseClick();
}

// ---- ComboBox ----

ComboBox::ComboBox(Container& parent, std::string name, int index)
    : ListLike(Kind::ComboBox, &parent, std::move(name), index) {}

void ComboBox::setStyle(Style s) {
  style_ = s;
  changed(Prop::Look);
}

std::string ComboBox::text() const {
  if (editable()) return edit_.text;
  return listIndex_ >= 0 ? list(listIndex_) : std::string();
}

void ComboBox::setText(std::string t) {
  if (editable()) {
    if (t == edit_.text) return;
    commit(EditText{std::move(t), 0, 0});
    return;
  }
  // The exact line is tried first, so with "ABC" and "abc" in the list the text "abc" picks the
  // second. Only then does letter case stop mattering, and the first such line is taken. A combo
  // that is not editable can show none but its own lines, so no match is an error.
  int i = findLine(t);
  if (i < 0)
    for (int k = 0; k < listCount() && i < 0; ++k)
      if (base::equalNoCase(list(k), t)) i = k;
  if (i < 0) throw UiError(Err::InvalidValue, fullName() + ": no line \"" + t + "\"");
  setListIndex(i);
}

void ComboBox::commit(EditText next) {
  bool textChanged = next.text != edit_.text;
  edit_ = std::move(next);
  edit_.clampSelection();
  if (textChanged) {
    changed(Prop::Text);
    fire(Change);
  } else {
    changed(Prop::Selection);
  }
}

void ComboBox::setSelStart(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "SelStart");
  EditText e = edit_;
  e.selStart = std::min(v, e.length());
  e.selLength = 0;
  e.caretAtStart = false;
  commit(std::move(e));
}
void ComboBox::setSelLength(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "SelLength");
  EditText e = edit_;
  e.selLength = std::min(v, e.length() - e.selStart);
  e.caretAtStart = false;
  commit(std::move(e));
}
void ComboBox::setSelection(int anchor, int caret) {
  if (anchor < 0 || caret < 0) throw UiError(Err::InvalidValue, "SelStart");
  EditText e = edit_;
  e.select(anchor, caret);
  commit(std::move(e));
}
void ComboBox::selectAll() {
  EditText e = edit_;
  e.selStart = 0;
  e.selLength = e.length();
  e.caretAtStart = false;
  commit(std::move(e));
}

void ComboBox::onListIndexSet(int i) {
  // An editable combo shows the chosen line as its text (no Change, as the user's pick).
  if (editable() && i >= 0) {
    // Written to edit_ directly because commit() would raise Change. The whole text is left
    // selected, so typing replaces it. Index -1 leaves the text as it is.
    edit_.text = list(i);
    edit_.selStart = 0;
    edit_.selLength = edit_.length();
    changed(Prop::Text);
  }
}

void ComboBox::userEdit(EditText next) {
  // Typing over the text of an editable combo leaves no line chosen (ListIndex -1, no
  // Click), so code reading ListIndex never takes a line the text no longer shows.
  if (next.text != edit_.text && listIndex_ >= 0) {
    listIndex_ = -1;
    changed(Prop::ListIndex);
  }
  // Runs after listIndex_ is reset, so a Change handler already reads -1.
  commit(std::move(next));
}

bool ComboBox::typeChar(char32_t ch) {
  if (!editable()) return false;
  EditText e = edit_;
  // A combo is edited as a single line without a maximum length of its own, so Enter is refused
  // and TextBox::kCapacity is the one limit.
  if (!typeInto(e, ch, false, 0)) return false;
  userEdit(std::move(e));
  return true;
}
void ComboBox::backspace() {
  if (!editable()) return;
  EditText e = edit_;
  eraseBack(e);
  userEdit(std::move(e));
}
void ComboBox::deleteForward() {
  if (!editable()) return;
  EditText e = edit_;
  eraseForward(e);
  userEdit(std::move(e));
}
void ComboBox::moveCaret(int keyCode, int shift) {
  if (!editable()) return;
  EditText e = edit_;
  // The caret does not alter the text, so commit() is enough and the chosen line is kept.
  if (e.moveCaret(keyCode, shift)) commit(std::move(e));
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(Container& parent, std::string name, int index)
    : Control(Kind::ScrollBar, &parent, std::move(name), index) {
  move(0, 0, 255, 1200);
}

void ScrollBar::setOrientation(Orientation o) {
  orientation_ = o;
  changed(Prop::Look);
}

void ScrollBar::setValue(int v) {
  if (v < lo() || v > hi())
    throw UiError(Err::InvalidValue, fullName() + ": value " + std::to_string(v) + " outside " +
                                         std::to_string(min_) + ".." + std::to_string(max_));
  if (v == value_) return;
  value_ = v;
  changed(Prop::Value);
  fire(Change);
}

// The first report is for the range, which has changed even when the value still fits. If the
// value has to move, say from 3 to 10 when lo() becomes 10, it is reported again and Change is
// raised.
void ScrollBar::clampAfterRange() {
  changed(Prop::Value);
  int c = std::clamp(value_, lo(), hi());
  if (c == value_) return;
  value_ = c;
  changed(Prop::Value);
  fire(Change);
}

void ScrollBar::setMin(int v) {
  if (v == min_) return;
  min_ = v;
  clampAfterRange();
}
void ScrollBar::setMax(int v) {
  if (v == max_) return;
  max_ = v;
  clampAfterRange();
}
void ScrollBar::setSmallChange(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "SmallChange");
  small_ = v;
}
void ScrollBar::setLargeChange(int v) {
  if (v < 0) throw UiError(Err::InvalidValue, "LargeChange");
  large_ = v;
}

// Stops at the ends of the range instead of failing as setValue() does; a step that moves nothing
// raises no Change.
void ScrollBar::userStep(int delta) {
  int nv = std::clamp(value_ + delta, lo(), hi());
  if (nv == value_) return;
  value_ = nv;
  changed(Prop::Value);
  fire(Change);
}

// The first call of a drag notes the value it began from. Each call raises Scroll, while Change
// waits for releaseThumb().
void ScrollBar::dragTo(int v) {
  if (!dragging_) {
    dragging_ = true;
    dragStart_ = value_;
  }
  value_ = std::clamp(v, lo(), hi());
  changed(Prop::Value);
  fire(Scroll);
}

void ScrollBar::releaseThumb() {
  if (!dragging_) return;
  dragging_ = false;
  // One Change for the whole drag, and none when the thumb is back where it began: dragged from 5
  // to 8 and back to 5, the bar raises Scroll twice and no Change. dragging_ is cleared before, so
  // the handler may start afresh.
  if (value_ != dragStart_) fire(Change);
}

// ---- SpinButton, Timer ----

SpinButton::SpinButton(Container& parent, std::string name, int index)
    : Control(Kind::SpinButton, &parent, std::move(name), index) {
  move(0, 0, 255, 375);
}
void SpinButton::raiseSpinUp() { fire(SpinUp); }
void SpinButton::raiseSpinDown() { fire(SpinDown); }

Timer::Timer(Container& parent, std::string name, int index)
    : Control(Kind::Timer, &parent, std::move(name), index) {
  setTabStop(false);
}
void Timer::setInterval(int ms) {
  if (ms < 0) throw UiError(Err::InvalidValue, "Interval");
  if (ms == interval_) return;
  interval_ = ms;
  changed(Prop::Timer);
}
void Timer::tick() {
  // A tick that arrives when running() is false is dropped.
  if (running()) fire(Tick);
}

// ---- DriveList ----

DriveList::DriveList(Container& parent, std::string name, int index)
    : ListLike(Kind::DriveList, &parent, std::move(name), index) {
  setDrives(mountPoints());
}

void DriveList::setDrives(std::vector<std::string> drives) {
  items_.clear();
  for (auto& d : drives) items_.push_back(Item{std::move(d), 0, false});
  listIndex_ = items_.empty() ? -1 : 0;
  // Kept equal to the row chosen here, so picking that same drive later raises no Change.
  lastIndex_ = listIndex_;
  changed(Prop::Items);
}

std::string DriveList::drive() const {
  return listIndex_ >= 0 ? list(listIndex_) : std::string();
}

// Takes the first row that begins with `d`, letter case aside: with "/" and "/home" listed, "/H"
// picks "/home". An empty name matches nothing and ends in the error.
void DriveList::setDrive(std::string_view d) {
  std::string want = base::lcase(d);
  for (int i = 0; i < listCount(); ++i) {
    std::string line = base::lcase(items_[static_cast<std::size_t>(i)].text);
    if (!want.empty() && line.compare(0, want.size(), want) == 0) {
      setListIndex(i);
      return;
    }
  }
  throw UiError(Err::DeviceUnavailable, std::string(d));
}

// Called from setListIndex(), so for a new drive Change comes before Click; picking the same drive
// again raises Click alone.
void DriveList::onListIndexSet(int i) {
  if (i == lastIndex_) return;
  lastIndex_ = i;
  changed(Prop::Text);
  fire(Change);
}

// The root comes first whether or not the mount table can be read; if it cannot, the root is the
// whole result.
std::vector<std::string> mountPoints() {
  static const std::set<std::string> real = {"ext2", "ext3", "ext4", "xfs",  "btrfs", "vfat", "exfat",
                                             "ntfs", "ntfs3", "fuseblk", "nfs", "nfs4", "cifs", "smb3",
                                             "f2fs", "zfs", "iso9660", "udf", "msdos"};
  std::vector<std::string> out{"/"};
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string dev, dir, type;
    if (!(ls >> dev >> dir >> type)) continue;
    // The file escapes blanks and a few other bytes as \ooo.
    std::string path;
    for (std::size_t i = 0; i < dir.size(); ++i) {
      // Needs three more characters after the backslash; otherwise the backslash is kept as it is.
      // For "\040" the digits give 0, then 4, then 32, which is a blank.
      if (dir[i] == '\\' && i + 3 < dir.size()) {
        int v = 0;
        bool ok = true;
        for (std::size_t k = 1; k <= 3; ++k) {
          char c = dir[i + k];
          if (c < '0' || c > '7') ok = false;
          v = v * 8 + (c - '0');
        }
        if (ok) {
          path += static_cast<char>(v);
          // The loop's own step passes the backslash, these three the digits.
          i += 3;
          continue;
        }
      }
      path += dir[i];
    }
    // Places under these paths are listed whatever their file system, while elsewhere the type
    // must be in `real`, which keeps out mounts such as proc and tmpfs. The test uses the decoded
    // path, and each path is listed once even when mounted over.
    bool removable = path.rfind("/media/", 0) == 0 || path.rfind("/run/media/", 0) == 0 || path.rfind("/mnt", 0) == 0;
    if ((real.count(type) || removable) && std::find(out.begin(), out.end(), path) == out.end())
      out.push_back(path);
  }
  return out;
}

}  // namespace ui
