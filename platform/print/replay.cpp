/*
 * Sends a canvas's recorded operations to a printer, converting fractional coordinates to whole
 * twips. It does not end the document; that stays with the caller.
 */
#include "platform/print/replay.h"

#include <cmath>

namespace print {
namespace {
// Rounds to the nearest twip, halves away from zero: 14.5 gives 15 and -14.5 gives -15.
ui::Twips twips(double v) { return static_cast<ui::Twips>(std::lround(v)); }
}  // namespace

void replayCanvas(const std::vector<ui::CanvasOp>& ops, Printer& printer) {
  // Starts after the last Clear, so what the canvas had erased is not printed.
  std::size_t from = 0;
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (ops[i].kind == ui::CanvasOp::Kind::Clear) from = i + 1;
  for (std::size_t i = from; i < ops.size(); ++i) {
    const ui::CanvasOp& op = ops[i];
    printer.setForeColor(op.color);
    switch (op.kind) {
      case ui::CanvasOp::Kind::Text:
        printer.setFont(op.font);
        // The position is set before print(), which takes no coordinates of its own.
        printer.setCurrentX(twips(op.x1));
        printer.setCurrentY(twips(op.y1));
        printer.print(op.text, false);
        break;
      case ui::CanvasOp::Kind::Line:
        printer.line(twips(op.x1), twips(op.y1), twips(op.x2), twips(op.y2));
        break;
      case ui::CanvasOp::Kind::Box:
        printer.box(twips(op.x1), twips(op.y1), twips(op.x2), twips(op.y2), op.filled);
        break;
      case ui::CanvasOp::Kind::Clear:
        break;
    }
  }
}

}  // namespace print
