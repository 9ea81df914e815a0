// The payment-order program: the Qt window system and the program's one window.
#include "payorders/program.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/qt/qt_ui.h"

int main(int argc, char** argv) {
  ui::qt::Session session(argc, argv);
  ui::app().setTitle("Платежные поручения");
  try {
    payorders::Program program;
    if (!program.start()) return 1;
    return ui::qt::exec();
  } catch (const ui::ProgramEnd&) {
    return 0;
  }
}
