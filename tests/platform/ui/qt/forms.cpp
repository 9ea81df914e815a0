/*
 * Builds the windows the Qt tests work on and keeps the journal they compare. Constructors lay out
 * the controls and attach handlers, while lists and grids are filled in Load. The handlers of
 * ProbeForm and FrmWwod1 write to one shared journal, so it has to be cleared between runs;
 * DemoForm writes nothing to it. WwodText runs the input dialog from start to end: it hands over
 * its settings in label captions, shows the form modally, reads the answer and unloads it.
 */
#include "tests/platform/ui/qt/forms.h"

#include "platform/base/text.h"

namespace uiqt_test {

std::vector<std::string>& journal() {
  // Created on first use and shared by all callers. It is returned by reference, so clearing it
  // here clears it for the forms as well.
  static std::vector<std::string> j;
  return j;
}

namespace {
void note(std::string s) { journal().push_back(std::move(s)); }
}  // namespace

DemoForm::DemoForm() : ui::Form("frmDemo") {
  setCaption("Все элементы");
  setBorder(ui::Border::FixedSingle);
  setClientSize(9000, 6600);
  mnuPop.setVisible(false);

  Panel3D1.setAlign(ui::Panel::AlignMode::Top);
  Panel3D1.setHeight(420);
  Panel3D1.setCaption("Панель инструментов");

  Label1.move(120, 540, 3000, 300);
  Label1.setCaption("Привет, мир! Ёжик в тумане");
  Label1.setFontSize(12);
  Label1.setFontBold(true);
  Label1.setForeColor(ui::rgb(0, 0, 128));

  Text1.move(120, 900, 2400, 315);
  Text1.setText("Текст");
  Text2.move(120, 1320, 2400, 900);
  Text2.setMultiLine(true);
  Text2.setScrollBars(ui::TextBox::ScrollBars::Vertical);
  Text2.setText("Первая строка\r\nВторая строка");

  Command1.move(2700, 900, 1200, 375);
  Command1.setCaption("Пуск");
  Check1.move(2700, 1380, 1800, 300);
  Check1.setCaption("Галочка");

  Frame1.move(120, 2340, 2400, 1000);
  Frame1.setCaption("Выбор");
  Option1.move(120, 300, 2000, 280);
  Option1.setCaption("Первый");
  Option1.setValue(true);
  Option2.move(120, 620, 2000, 280);
  Option2.setCaption("Второй");

  Picture1.move(2700, 1800, 2000, 1200);
  Picture1.setBackColor(ui::Colors::White);
  Image1.move(4800, 1800, 600, 600);
  Line1.setPoints(120, 3450, 4700, 3450);
  Line1.setBorderColor(ui::rgb(0, 0, 255));
  Shape1.move(4800, 2500, 900, 500);
  Shape1.setShape(ui::Shape::Type::RoundedRectangle);

  List1.move(5900, 540, 2900, 1500);
  List1.setFontName("Courier New Cyr");
  Combo1.move(5900, 2140, 2900, 315);
  Combo2.move(5900, 2560, 2900, 315);
  Combo2.setStyle(ui::ComboBox::Style::DropDownCombo);

  VScroll1.move(8500, 3000, 255, 1400);
  VScroll1.setMin(1);
  VScroll1.setMax(20);
  VScroll1.setLargeChange(5);
  Spin1.move(8100, 3000, 255, 450);
  Timer1.setInterval(1000);
  Drive1.move(5900, 2980, 2000, 315);
  Drive1.setDrives({"/", "/home"});

  Grid1.move(120, 3600, 8700, 2800);
  // The size is set here because Load writes cells up to row 5 and column 3.
  Grid1.setCols(4);
  Grid1.setRows(6);
  // A width of 1 leaves column 0 all but invisible, which is why the headings in Load start at
  // column 1.
  Grid1.setColWidth(0, 1);
  Grid1.setColWidth(1, 2400);
  Grid1.setRowHeight(0, 500);
  Grid1.setColAlignment(2, ui::Align::Right);

  Load = [this] {
    for (const char* s : {"Яблоко", "Груша", "Слива"}) List1.addItem(s);
    for (const char* s : {"Январь", "Февраль"}) Combo1.addItem(s);
    // Comes after the lines are added, since the line it picks has to exist.
    Combo1.setListIndex(1);
    for (int c = 1; c < 4; ++c) Grid1.setCell(0, c, "Кол " + std::to_string(c));
    // Each cell names its own place: row 2, column 3 holds "2:3".
    for (int r = 1; r < 6; ++r)
      for (int c = 0; c < 4; ++c) Grid1.setCell(r, c, std::to_string(r) + ":" + std::to_string(c));
    Picture1.canvas().setFont(ui::Font{"Arial Cyr", 14, true, false, false});
    // Sets where the print below starts.
    Picture1.canvas().setCurrentX(120);
    Picture1.canvas().setCurrentY(120);
    Picture1.canvas().print("Цена 125");
    Picture1.canvas().box(60, 60, 1900, 1100);
  };
}

ProbeForm::ProbeForm() : ui::Form("frmProbe") {
  setCaption("Проба");
  setClientSize(8000, 6000);
  // Lets the form's key handlers run ahead of the focused control's, so a character the form
  // rewrites reaches the control already changed.
  setKeyPreview(true);
  Text1.move(120, 120, 2000, 315);
  Text2.move(120, 540, 2000, 315);
  Command1.move(2400, 120, 1200, 375);
  Command1.setCaption("Ок");
  Command1.setDefault(true);
  Command2.move(2400, 600, 1200, 375);
  Command2.setCaption("Отмена");
  Command2.setCancel(true);
  Check1.move(120, 1000, 2000, 300);
  Check1.setCaption("Флажок");
  Option1.move(120, 1400, 2000, 300);
  Option1.setCaption("Один");
  Option2.move(120, 1800, 2000, 300);
  Option2.setCaption("Два");
  List1.move(4000, 120, 2500, 1500);
  Grid1.move(120, 2400, 5000, 2400);
  Grid1.setCols(3);
  Grid1.setRows(5);
  VScroll1.move(5300, 2400, 255, 2400);
  VScroll1.setMin(1);
  VScroll1.setMax(10);
  Spin1.move(6000, 2400, 255, 450);
  Label1.move(4000, 1800, 2500, 300);
  Label1.setCaption("Метка");

  const auto common = [](ui::Control& c) {
    // Captured by value in each handler, because this string is gone long before the handlers run.
    const std::string n = c.fullName();
    c.GotFocus = [n] { note(n + ".GotFocus"); };
    c.LostFocus = [n] { note(n + ".LostFocus"); };
    c.Click = [n] { note(n + ".Click"); };
    c.DblClick = [n] { note(n + ".DblClick"); };
    c.KeyDown = [n](int& k, int s) { note(n + ".KeyDown " + std::to_string(k) + "/" + std::to_string(s)); };
    c.KeyUp = [n](int& k, int s) { note(n + ".KeyUp " + std::to_string(k) + "/" + std::to_string(s)); };
    c.KeyPress = [n](int& k) { note(n + ".KeyPress " + std::to_string(k)); };
    c.MouseDown = [n](int b, int, ui::Twips, ui::Twips) { note(n + ".MouseDown " + std::to_string(b)); };
  };
  // Must come before the assignments below. They replace some of these general handlers, and in
  // the other order the digit filter and the notes that carry values would be overwritten.
  for (ui::Control* c : descendants()) common(*c);

  KeyDown = [](int& k, int s) { note("Form.KeyDown " + std::to_string(k) + "/" + std::to_string(s)); };
  KeyPress = [](int& k) {
    note("Form.KeyPress " + std::to_string(k));
    // The key is passed by reference, so the change is what the box receives: "12,5" typed into
    // Text1 is stored as "12.5". The note above still records the comma.
    if (k == ',') k = '.';  // a typed comma becomes a full stop
  };
  KeyUp = [](int& k, int s) { note("Form.KeyUp " + std::to_string(k) + "/" + std::to_string(s)); };
  // Records the text as well as the event, so two runs differ in the journal as soon as their
  // contents do.
  Text1.Change = [this] { note("Text1.Change " + Text1.text()); };
  Text2.Change = [this] { note("Text2.Change " + Text2.text()); };
  // Only digits reach the second box.
  Text2.KeyPress = [](int& k) {
    note("Text2.KeyPress " + std::to_string(k));
    // Setting the key to 0 discards it; 8 is Backspace and has to pass. Typing "a7", Backspace and
    // "9" drops the "a", removes the "7" and leaves "9".
    if (k != 8 && (k < '0' || k > '9')) k = 0;
  };
  Check1.Click = [this] { note("Check1.Click " + std::to_string(Check1.value())); };
  Option1.Click = [] { note("Option1.Click"); };
  Option2.Click = [] { note("Option2.Click"); };
  List1.Click = [this] { note("List1.Click " + std::to_string(List1.listIndex())); };
  Grid1.Click = [this] { note("Grid1.Click " + std::to_string(Grid1.row()) + "," + std::to_string(Grid1.col())); };
  VScroll1.Change = [this] { note("VScroll1.Change " + std::to_string(VScroll1.value())); };
  VScroll1.Scroll = [this] { note("VScroll1.Scroll " + std::to_string(VScroll1.value())); };
  Spin1.SpinUp = [] { note("Spin1.SpinUp"); };
  Spin1.SpinDown = [] { note("Spin1.SpinDown"); };
  Load = [this] {
    for (const char* s : {"Альфа", "Бета", "Гамма", "Дельта"}) List1.addItem(s);
    // Row and column digits side by side: row 2, column 1 holds "21".
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) Grid1.setCell(r, c, std::to_string(r) + std::to_string(c));
  };
}

namespace {
// Keeps digits and one decimal comma (a typed point becomes the comma).
std::string filtrNum(const std::string& s) {
  // "12.5x" gives "12,5". A second separator is dropped and its digits close up, so "1.2.3" gives
  // "1,23". A minus sign is dropped as well.
  std::string out;
  bool sep = false;
  for (char32_t ch : base::toU32(s)) {
    if (ch >= U'0' && ch <= U'9') {
      out += static_cast<char>(ch);
    } else if ((ch == U',' || ch == U'.') && !sep) {
      out += ',';
      sep = true;
    }
  }
  return out;
}
}  // namespace

FrmWwod1::FrmWwod1() : ui::Form("frmWwod1") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setSize(5355, 2145);
  Label1.move(120, 60, 5175, 855);
  // Label2 and Label3 are never seen. They carry settings from WwodText to the handlers: "1" in
  // Label2 asks for numbers, and Label3 holds the longest length.
  Label2.setVisible(false);
  Label3.setVisible(false);
  Label4.move(120, 1500, 1200, 255);
  Text1.move(120, 960, 5000, 315);
  Line1.setPoints(120, 1380, 5100, 1380);
  Line1.setBorderColor(ui::Colors::White);
  Command1.move(2400, 1440, 1200, 375);
  Command1.setCaption("Ок");
  Command1.setDefault(true);
  Command2.move(3720, 1440, 1200, 375);
  Command2.setCaption("Отмена");
  Command2.setCancel(true);

  Load = [this] { centre(); };
  Activate = [this] {
    note("frmWwod1.Activate");
    // Read on activation, when WwodText has already filled in the caption. std::stoi throws on an
    // empty string, hence the "0", which sets no limit.
    Text1.setMaxLength(std::stoi(Label3.caption().empty() ? "0" : Label3.caption()));
    // With the default selected, the first typed character replaces it: "45" typed over "7" gives
    // "45", not "745".
    Text1.selectAll();
  };
  Command1.Click = [this] {
    note("Command1.Click");
    // Hides without touching the tag, so WwodText takes the text as the answer. The form has to
    // stay loaded until that is read.
    hide();
  };
  Command2.Click = [this] {
    note("Command2.Click");
    // The mark for a cancelled dialog. WwodText checks it first, so whatever was typed is ignored.
    Text1.tag = "..";
    hide();
  };
  Text1.Change = [this] {
    note("Text1.Change " + Text1.text());
    if (Label2.caption() != "1") return;
    std::string clean = filtrNum(Text1.text());
    // This test ends the recursion: filtering already filtered text changes nothing, so the nested
    // call stops here.
    if (clean != Text1.text()) {
      Text1.setText(clean);  // runs this handler again on the new text
      // Puts the caret back at the end after the text was replaced. It counts characters, not
      // bytes.
      Text1.setSelStart(static_cast<int>(base::charCount(clean)));
    }
  };
  Text1.KeyPress = [this](int& k) {
    note("Text1.KeyPress " + std::to_string(k));
    // The range 44 to 57 covers the comma, minus, point, slash and digits. Minus and slash get
    // past this check, but the Change handler then filters them out. Other keys except Backspace
    // are dropped.
    if (Label2.caption() == "1" && !(k >= 44 && k <= 57) && k != 8) k = 0;
  };
}

std::string WwodText(const std::string& title, const std::string& prompt, const std::string& deflt, int numeric,
                     int maxLength) {
  auto& f = ui::form<FrmWwod1>();
  f.setCaption(title);
  f.Label1.setCaption(prompt);
  // Set before the default text, because Text1.Change reads this caption: with numbers asked for,
  // a default of "1.5" turns into "1,5".
  f.Label2.setCaption(numeric ? "1" : "0");
  f.Label3.setCaption(std::to_string(maxLength));
  f.Text1.setText(deflt);
  // A mark left in the tag would make an accepted answer look cancelled.
  f.Text1.tag.clear();
  f.showModal();
  // Copied out before the unload, as `f` must not be used after it.
  std::string answer = f.Text1.tag == ".." ? ".." : f.Text1.text();
  ui::unload<FrmWwod1>();
  return answer;
}

}  // namespace uiqt_test
