/*
 * Runs a modal dialog that takes a password twice and hands it back to the calling code. WwodParol
 * loads the window, blocks in showModal until a button or key hides it, then reads the result from
 * the still loaded form and unloads it. The accepted flag alone tells a confirmed entry from a
 * cancelled one, since both end in hide().
 */
#include "core/forms/parol_wwod.h"

#include "core/forms/common.h"
#include "core/shared.h"
#include "platform/base/text.h"

namespace core {

FrmParolWwod::FrmParolWwod() : ui::Form("frmParolWwod") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(5355, 2565);

  Label1.move(45, 30, 5175, 855);
  Label1.setForeColor(ui::rgb(0, 0, 128));
  Label1.setBackStyle(ui::Label::BackStyle::Transparent);
  Label1.setWordWrap(true);
  Label2.move(45, 945, 2000, 255);
  Label2.setCaption("Пароль:");
  Label2.setBackStyle(ui::Label::BackStyle::Transparent);
  Text1.move(2100, 900, 3120, 300);
  Text1.setPasswordChar("*");
  Label3.move(45, 1305, 2000, 255);
  Label3.setCaption("Повторите пароль:");
  Label3.setBackStyle(ui::Label::BackStyle::Transparent);
  Text2.move(2100, 1260, 3120, 300);
  Text2.setPasswordChar("*");
  Line1.setPoints(0, 1680, 5265, 1680);
  Line1.setBorderColor(ui::Colors::White);
  Command1.move(2580, 1770, 1215, 300);
  Command1.setCaption("Ок");
  Command2.move(3960, 1770, 1215, 300);
  Command2.setCaption("Отмена");
  Command2.setCancel(true);  // Esc: nothing is set
  forms::applyDialogFont(*this);

  Load = [this] { CenterForm(*this); };
  Activate = [this] { forms::tryFocus(Text1); };
  Command1.Click = [this] { ok(); };
  Command2.Click = [this] { hide(); };
  // Enter goes from the password to its repeat, and from the repeat to "Ок".
  Text1.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    // Zero drops the keystroke, so Enter only moves the focus.
    k = 0;
    forms::tryFocus(Text2);
  };
  Text2.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    ok();
  };
}

void FrmParolWwod::ok() {
  if (!samePasswordOrWarn(Text1.text(), Text2.text())) {
    // Both boxes are masked, so the user could not see which one is mistyped; both start over.
    Text1.setText("");
    Text2.setText("");
    forms::tryFocus(Text1);
    return;
  }
  // Must be set before hide(), which lets showModal return to the code that reads it.
  accepted = true;
  hide();
}

std::optional<std::string> WwodParol(const std::string& title, const std::string& prompt) {
  // Every call starts from a freshly loaded window.
  ui::unload<FrmParolWwod>();
  FrmParolWwod& f = ui::form<FrmParolWwod>();
  f.setCaption(title);
  f.Label1.setCaption(prompt);
  f.showModal();
  std::optional<std::string> reply;
  // The text is copied out before the unload below destroys the window's state.
  if (f.isLoaded() && f.accepted) reply = f.Text1.text();
  ui::unload<FrmParolWwod>();
  return reply;
}

bool samePasswordOrWarn(std::string_view password, std::string_view repeat) {
  // Outer blanks do not count: "abc " matches "abc", and two empty or blank entries match too.
  if (base::trim(password) == base::trim(repeat)) return true;
  ui::msgBox("Пароль и его повтор не совпадают. Введите пароль еще раз.", ui::Buttons::Ok, ui::Icon::Warning,
             "Внимание!");
  return false;
}

}  // namespace core
