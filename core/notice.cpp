#include "core/notice.h"

#include "platform/ui/app.h"

namespace core {

void show(const Notice& n) {
  if (n.beep) ui::app().beep();
  ui::msgBox(n.text, ui::Buttons::Ok, n.icon, n.title);
}

}  // namespace core
