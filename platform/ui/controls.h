#pragma once
// The controls of the windows: labels, text boxes, buttons, check and option
// buttons, frames, panels, picture boxes, images, lines, shapes, lists, combos,
// scroll bars, spin buttons, timers and drive lists. The grid is in grid.h, menus
// in menu.h.
//
// Event rules for changes made by code (the same for user changes):
// - TextBox / editable ComboBox: Change when the text becomes different, never for
//   the same text; handlers may change texts again (re-entrant).
// - ListBox / ComboBox: setting ListIndex raises Click, also for the index already
//   selected; Selected(i) := v raises Click.
// - CheckBox: Click when the value changes.
// - OptionButton: Value := true raises Click when it was false (the others of its
//   container go off silently); true when already true raises nothing.
// - ScrollBar: Change when the value changes; out of range is refused with
//   UiError(380) and the value kept; Min/Max moved past the value clamp it (Change).
// - DriveList: Change when the drive changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/recording_canvas.h"

namespace ui {

// Text with a caret and a selection, counted in characters; shared by text boxes
// and editable combos.
struct EditText {
  std::string text;
  int selStart = 0;   // characters
  int selLength = 0;  // characters
  // Where the caret stands in a selection made with Shift and the arrows: at its
  // start (extended leftwards) or at its end; the other end is the anchor.
  bool caretAtStart = false;
  int length() const;
  std::string selected() const;
  // Replaces the selection with `s`; the caret ends after it.
  void replaceSelection(std::string_view s);
  void clampSelection();
  // The caret keys of a one-line edit: Left, Right, Home, End; with Shift they extend
  // the selection from its anchor. False for another key.
  bool moveCaret(int keyCode, int shift);
  // Selects from `anchor` to `caret` (each kept inside the text), as a mouse drag
  // leaves it: Shift and the arrows then move the caret end.
  void select(int anchor, int caret);
};

class Label : public Control {
 public:
  enum class BackStyle { Transparent = 0, Opaque = 1 };
  enum class BorderStyle { None = 0, FixedSingle = 1 };
  Label(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);  // with AutoSize the label takes its text's size
  Align alignment() const { return alignment_; }
  void setAlignment(Align a);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v);
  BackStyle backStyle() const { return backStyle_; }
  void setBackStyle(BackStyle b);
  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle b);
  void setFont(const Font& f) override;

 private:
  void fitToText();
  Align alignment_ = Align::Left;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  BackStyle backStyle_ = BackStyle::Opaque;
  BorderStyle border_ = BorderStyle::None;
};

class TextBox : public Control {
 public:
  enum class ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
  // Characters a box holds; a longer text set by code throws UiError(7).
  static constexpr int kCapacity = 65535;

  TextBox(Container& parent, std::string name, int index = -1);

  const std::string& text() const { return edit_.text; }
  // Change when the text differs. The caret goes to the start. A text over the
  // capacity (or, in a multi-line box with a MaxLength, over the MaxLength) throws
  // UiError(7) and leaves the text as it was. Line ends are kept as given.
  void setText(std::string t);

  int maxLength() const { return maxLength_; }  // 0 = no limit; limits typing
  void setMaxLength(int n);                      // negative: UiError(380)
  const std::string& passwordChar() const { return passwordChar_; }
  void setPasswordChar(std::string c);           // "" or one character
  bool locked() const { return locked_; }
  void setLocked(bool v);
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool v);
  ScrollBars scrollBars() const { return scrollBars_; }
  void setScrollBars(ScrollBars s);
  Align alignment() const { return alignment_; }
  void setAlignment(Align a);
  std::uint32_t borderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
  void setBorderStyle(std::uint32_t b);

  int selStart() const { return edit_.selStart; }
  void setSelStart(int v);   // beyond the end: the end; negative: UiError(380)
  int selLength() const { return edit_.selLength; }
  void setSelLength(int v);  // cut to the text; negative: UiError(380)
  std::string selText() const { return edit_.selected(); }
  void setSelText(std::string s);  // replaces the selection (Change when different)
  bool caretAtSelStart() const { return edit_.caretAtStart; }
  // Selects from `anchor` to `caret`, the caret at the end the user moved it to (a
  // mouse drag to the left leaves it at the start); negative: UiError(380).
  void setSelection(int anchor, int caret);
  void selectAll();

  std::function<void()> Change;

  // ---- editing as typed (the key routing's default actions) ----
  // Inserts a typed character in place of the selection. Refused (false, nothing
  // changes) when locked, past MaxLength, or when the character has no
  // Windows-1251 form. Enter inserts a line end in a multi-line box only.
  bool typeChar(char32_t ch);
  void backspace();
  void deleteForward();
  void moveCaret(int keyCode, int shift);  // Left, Right, Home, End (Shift extends the selection)

 private:
  void commit(EditText next);
  EditText edit_;
  int maxLength_ = 0;
  std::string passwordChar_;
  bool locked_ = false;
  bool multiLine_ = false;
  ScrollBars scrollBars_ = ScrollBars::None;
  Align alignment_ = Align::Left;
  std::uint32_t borderStyle_ = 1;
};

class Button : public Control {
 public:
  enum class Style { Standard, Threed, Picture };
  Button(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);
  Style style() const { return style_; }
  void setStyle(Style s);
  const std::string& picture() const { return picture_; }  // image file shown instead of a caption
  void setPicture(std::string path);
  // One default (Enter) and one cancel (Esc) button per form: setting one clears
  // the form's other.
  bool isDefault() const { return default_; }
  void setDefault(bool v);
  bool isCancel() const { return cancel_; }
  void setCancel(bool v);
  // Presses the button from code (Value = True): runs Click.
  void press();

 private:
  // Sets the default or the cancel role: `flag` is this button's mark of it, `get` and
  // `set` the form's holder of the role.
  void setRole(bool v, bool Button::*flag, Button* (Form::*get)() const, void (Form::*set)(Button*));

  Style style_ = Style::Standard;
  std::string picture_;
  bool default_ = false;
  bool cancel_ = false;
};

class CheckBox : public Control {
 public:
  // How Value is numbered: 0/1 (2 = grey) for the standard box, 0/-1 for the
  // three-dimensional one.
  enum class Encoding { ZeroOne, ZeroMinusOne };
  CheckBox(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);
  Encoding encoding() const { return encoding_; }
  void setEncoding(Encoding e);
  // Value in the box's encoding.
  int value() const;
  // Accepts 0, 1, -1 (both mean ticked) and, for ZeroOne, 2 (grey); anything else
  // is UiError(380). Click when the state changes.
  void setValue(int v);
  bool checked() const { return state_ == 1; }
  void setChecked(bool v) { setValue(v ? 1 : 0); }
  bool grayed() const { return state_ == 2; }

 private:
  Encoding encoding_ = Encoding::ZeroOne;
  int state_ = 0;  // 0 off, 1 ticked, 2 grey
};

class OptionButton : public Control {
 public:
  OptionButton(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);
  bool value() const { return value_; }
  // true: the other options of the same container go off; Click when it was false.
  // false: goes off, raises nothing.
  void setValue(bool v);

 private:
  bool value_ = false;
};

class Frame : public Container {
 public:
  Frame(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);
};

// Three-dimensional panel: caption, bevel, optional alignment to the top or the
// bottom of its container (then it spans the container's width).
class Panel : public Container {
 public:
  enum class AlignMode { None, Top, Bottom };
  Panel(Container& parent, std::string name, int index = -1);
  using Control::caption;
  void setCaption(std::string c);
  AlignMode align() const { return align_; }
  void setAlign(AlignMode a);
  int bevel() const { return bevel_; }  // 0 none, 1 raised, 2 inset
  void setBevel(int b);
  Align alignment() const { return alignment_; }  // of the caption
  void setAlignment(Align a);

 private:
  AlignMode align_ = AlignMode::None;
  int bevel_ = 1;
  Align alignment_ = Align::Centre;
};

// Container and drawing surface. Its canvas records what is drawn (kept until Cls),
// measuring text with the backend's metrics.
class PictureBox : public Container {
 public:
  PictureBox(Container& parent, std::string name, int index = -1);
  const std::string& picture() const { return picture_; }
  void setPicture(std::string path);
  std::uint32_t borderStyle() const { return borderStyle_; }
  void setBorderStyle(std::uint32_t b);
  bool autoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool v) { autoRedraw_ = v; }
  RecordingCanvas& canvas() { return canvas_; }
  const RecordingCanvas& canvas() const { return canvas_; }

 private:
  std::string picture_;
  std::uint32_t borderStyle_ = 1;
  bool autoRedraw_ = true;
  RecordingCanvas canvas_;
};

class Image : public Control {
 public:
  Image(Container& parent, std::string name, int index = -1);
  const std::string& picture() const { return picture_; }
  void setPicture(std::string path);
  bool stretch() const { return stretch_; }
  void setStretch(bool v);

 private:
  std::string picture_;
  bool stretch_ = false;
};

class Line : public Control {
 public:
  enum class Style { Solid = 1, Dash = 2, Dot = 3 };
  Line(Container& parent, std::string name, int index = -1);
  Twips x1() const { return x1_; }
  Twips y1() const { return y1_; }
  Twips x2() const { return x2_; }
  Twips y2() const { return y2_; }
  void setPoints(Twips x1, Twips y1, Twips x2, Twips y2);
  std::uint32_t borderColor() const { return borderColor_; }
  void setBorderColor(std::uint32_t c);
  Style borderStyle() const { return style_; }
  void setBorderStyle(Style s);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int w);

 private:
  Twips x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::uint32_t borderColor_ = Colors::Black;
  Style style_ = Style::Solid;
  int borderWidth_ = 1;
};

class Shape : public Control {
 public:
  enum class Type { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
  Shape(Container& parent, std::string name, int index = -1);
  Type shape() const { return shape_; }
  void setShape(Type k);
  bool filled() const { return filled_; }
  void setFilled(bool v);
  std::uint32_t fillColor() const { return fillColor_; }
  void setFillColor(std::uint32_t c);
  std::uint32_t borderColor() const { return borderColor_; }
  void setBorderColor(std::uint32_t c);

 private:
  Type shape_ = Type::Rectangle;
  bool filled_ = false;
  std::uint32_t fillColor_ = Colors::Black;
  std::uint32_t borderColor_ = Colors::Black;
};

// Lines with a 32-bit item datum each; shared by lists, combos and drive lists.
//
// A list may have its lines made when they are shown (setLineText): it then holds
// each line's datum only, in order, and a line's text is made from its datum whenever
// the line is painted, read, searched or copied. A long list so costs no text per
// line, neither when it is filled nor when it goes.
class ListLike : public Control {
 public:
  int listCount() const { return static_cast<int>(items_.size()); }
  // Out of range: UiError(381).
  std::string list(int i) const;

  // ---- lines made when shown ----
  // Makes the list's lines from their data from now on: `text` gives the text of the
  // line of a datum (kept up to its first NUL character, as addItem keeps a text).
  // Set before any line is added; the lines are then given by setRows and addRow,
  // and addItem, addItems and setList are refused (UiError(5)).
  using LineText = std::function<std::string(std::int32_t data)>;
  void setLineText(LineText text);
  bool madeLines() const { return static_cast<bool>(lineText_); }
  // Replaces every line by the lines of `data`, in the order given: the owner has put
  // them in order (for a sorted list, the order adding them one by one would give).
  // Nothing is selected afterwards; one change for the whole fill.
  void setRows(std::vector<std::int32_t> data);
  // Adds the line of `data` where addItem would put its text; returns its index, which
  // is also newIndex().
  int addRow(std::int32_t data);
  // The text of line i is made afresh (what its datum names has changed): shown anew
  // where it is shown, in its place (a sorted list is not re-sorted).
  void lineChanged(int i);
  // Rewrites a line in place (a sorted list is not re-sorted).
  void setList(int i, std::string text);
  std::int32_t itemData(int i) const;
  void setItemData(int i, std::int32_t v);
  // Adds a line (at `index`, or in sorted place / at the end when -1) and returns its
  // index, which is also newIndex(). Text is kept up to its first NUL character.
  // An index beyond the count: UiError(5).
  int addItem(std::string text, int index = -1);
  // Adds many lines at once, each with its item datum: a sorted list sorts them once
  // and merges them in, so every line lands where adding the lines one by one (in
  // the given order) would put it; an unsorted list appends them. One change for
  // the whole fill; newIndex() is the place of the last line given. How a long list
  // is filled.
  struct Line {
    std::string text;
    std::int32_t data = 0;
  };
  void addItems(std::vector<Line> lines);
  void addItems(std::vector<std::string> lines);  // item data 0
  void removeItem(int i);  // UiError(381) out of range
  void clear();
  int newIndex() const { return newIndex_; }
  bool sorted() const { return sorted_; }
  void setSorted(bool v);  // design time: sorts the present lines
  int listIndex() const { return listIndex_; }
  // -1 .. count-1, else UiError(380); raises Click, even for the index already selected.
  void setListIndex(int i);
  // The first line equal to `text` (exactly), or -1.
  int findLine(std::string_view text) const;

 protected:
  ListLike(Kind kind, Container* parent, std::string name, int index);
  struct Item {
    std::string text;
    std::int32_t data = 0;
    bool selected = false;
  };
  void checkIndex(int i) const;
  // Refuses a change of lines that made lines cannot take.
  void checkStoredLines(const char* what) const;
  // Where a line of `text` goes in the sorted list: after every line that does not
  // compare above it.
  std::size_t sortedPlace(std::string_view text) const;
  virtual void onListIndexSet(int /*i*/) {}
  std::vector<Item> items_;
  LineText lineText_;
  int listIndex_ = -1;
  int newIndex_ = -1;
  bool sorted_ = false;
};

class ListBox : public ListLike {
 public:
  enum class MultiSelect { None = 0, Simple = 1, Extended = 2 };
  ListBox(Container& parent, std::string name, int index = -1);
  MultiSelect multiSelect() const { return multi_; }
  void setMultiSelect(MultiSelect m);
  // Out of range: UiError(381). Setting raises Click; in a single-select list
  // Selected(i) := true is ListIndex := i.
  bool selected(int i) const;
  void setSelected(int i, bool v);
  int selCount() const;
  std::string text() const;  // the selected line (the current line), "" when none
  // The list shortens itself to a whole number of lines when its font changes.
  void setFont(const Font& f) override;
  // The user's selection of line i with the shift state (Shift extends from the
  // anchor, Ctrl toggles, in an Extended list); raises Click once.
  void userSelect(int i, int shift);

 private:
  void onListIndexSet(int i) override;
  MultiSelect multi_ = MultiSelect::None;
  int anchor_ = -1;
};

class ComboBox : public ListLike {
 public:
  enum class Style { DropDownCombo = 0, DropDownList = 2 };
  ComboBox(Container& parent, std::string name, int index = -1);
  Style style() const { return style_; }
  void setStyle(Style s);
  bool editable() const { return style_ == Style::DropDownCombo; }
  // Drop-down list: the selected line's text. Editable: the typed text.
  std::string text() const;
  // Editable: Change when different. Drop-down list: selects the line with that
  // text (Click) or UiError(380) when there is none.
  void setText(std::string t);
  int selStart() const { return edit_.selStart; }
  void setSelStart(int v);
  int selLength() const { return edit_.selLength; }
  void setSelLength(int v);
  bool caretAtSelStart() const { return edit_.caretAtStart; }
  void setSelection(int anchor, int caret);  // as TextBox::setSelection
  void selectAll();

  std::function<void()> Change;

  // Typing into an editable combo (as TextBox::typeChar); false when refused. A change
  // of the text by typing or erasing drops the chosen line (ListIndex -1).
  bool typeChar(char32_t ch);
  void backspace();
  void deleteForward();
  void moveCaret(int keyCode, int shift);  // in an editable combo, as in a text box

 private:
  void onListIndexSet(int i) override;
  void commit(EditText next);
  void userEdit(EditText next);
  Style style_ = Style::DropDownList;
  EditText edit_;
};

class ScrollBar : public Control {
 public:
  enum class Orientation { Vertical, Horizontal };
  ScrollBar(Container& parent, std::string name, int index = -1);
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation o);
  int min() const { return min_; }
  int max() const { return max_; }
  int value() const { return value_; }
  int smallChange() const { return small_; }
  int largeChange() const { return large_; }
  // The value must lie between Min and Max (either may be the larger): otherwise
  // UiError(380) and the value is kept. Change when it differs.
  void setValue(int v);
  // A Value outside the new range is clamped into it, with Change.
  void setMin(int v);
  void setMax(int v);
  void setSmallChange(int v);  // negative: UiError(380)
  void setLargeChange(int v);  // negative: UiError(380)

  std::function<void()> Change;
  std::function<void()> Scroll;

  // ---- user input ----
  // An arrow (±SmallChange) or a click in the track (±LargeChange): moves the value,
  // clamped to the range; Change when it moved.
  void userStep(int delta);
  // The thumb dragged to v (clamped): the value follows with Scroll; releaseThumb()
  // ends the drag with Change when the value differs from the drag's start.
  void dragTo(int v);
  void releaseThumb();

 private:
  int lo() const { return min_ < max_ ? min_ : max_; }
  int hi() const { return min_ < max_ ? max_ : min_; }
  void clampAfterRange();
  Orientation orientation_ = Orientation::Vertical;
  int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  bool dragging_ = false;
  int dragStart_ = 0;
};

// Only its two events are used; it keeps no value of its own.
class SpinButton : public Control {
 public:
  SpinButton(Container& parent, std::string name, int index = -1);
  std::function<void()> SpinUp;
  std::function<void()> SpinDown;
  void raiseSpinUp();
  void raiseSpinDown();
};

// Ticks every Interval milliseconds while Enabled and its form is loaded. The
// backend runs the clock (Enabled and Interval changes reach it as Prop::Timer).
class Timer : public Control {
 public:
  Timer(Container& parent, std::string name, int index = -1);
  int interval() const { return interval_; }
  void setInterval(int ms);  // 0 stops it; negative: UiError(380)
  bool running() const { return enabled() && interval_ > 0 && live(); }
  std::function<void()> Tick;  // the Timer event
  void tick();                 // raises Tick when running

 private:
  int interval_ = 0;
};

// The folders a backup may go to: the mount points of the machine (or lines given by
// setDrives). Drive = the selected line.
class DriveList : public ListLike {
 public:
  DriveList(Container& parent, std::string name, int index = -1);
  void setDrives(std::vector<std::string> drives);  // replaces the lines, selects the first
  std::string drive() const;                        // the selected line, "" when none
  // Selects the first line that begins with `d` (case ignored); none: UiError(68).
  // Change when the selection changes.
  void setDrive(std::string_view d);
  std::function<void()> Change;

 private:
  void onListIndexSet(int i) override;
  int lastIndex_ = -1;
};

// The mount points of this machine worth offering as backup targets (real file
// systems and removable media, from /proc/self/mounts), "/" first.
std::vector<std::string> mountPoints();

}  // namespace ui
