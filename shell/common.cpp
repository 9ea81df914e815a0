#include "shell/common.h"

#include <cstdlib>

#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/ui/form.h"

namespace shell {

void applyDialogFont(ui::Form& f) {
  ui::Font font;
  font.name = "MS Sans Serif";
  font.size = 8.25;
  font.bold = true;
  f.setFont(font);
  for (ui::Control* c : f.descendants())
    if (c->kind() != ui::Kind::Menu && c->kind() != ui::Kind::Timer) c->setFont(font);
}

}  // namespace shell
