/*
 * Shows notices as message boxes with a single OK button and words the failures to save. The
 * builders only return a text or Notice, so a caller can show it later; reportNotSaved does both
 * at once.
 */
#include "core/notice.h"

#include "platform/ui/app.h"

namespace core {

void show(const Notice& n) {
  if (n.beep) ui::app().beep();
  ui::msgBox(n.text, ui::Buttons::Ok, n.icon, n.title);
}

void show(const std::vector<Notice>& told) {
  for (const Notice& n : told) show(n);
}

std::string notSavedText(const std::string& reason) {
  std::string text = kNotSaved;
  if (!reason.empty()) text += "\r" + reason;
  return text;
}

Notice notSaved(const std::string& reason, const std::string& title) {
  return Notice{notSavedText(reason), ui::Icon::Error, title};
}

void reportNotSaved(const std::string& reason, const std::string& title) { show(notSaved(reason, title)); }

Notice saveFailure(std::string_view what, const std::string& reason) {
  std::string text = "Не удалось записать " + std::string(what) + ".";
  // An empty reason drops its line, leaving no blank one.
  if (!reason.empty()) text += "\r" + reason;
  text += "\rИзменения не сохранены.";
  return Notice{text, ui::Icon::Error, "Внимание!"};
}

}  // namespace core
