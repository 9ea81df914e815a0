#pragma once
// Printing what a window shows: the display list of a form's or picture box's canvas
// drawn again on the printer at the same twips, so the paper copy has the size the
// drawing has on the screen.
#include <vector>

#include "platform/print/printer.h"
#include "platform/ui/recording_canvas.h"

namespace print {

// Draws the operations after the last Clear of `ops` on `printer` at their own places
// (twips from the top-left corner). Does not end the document. PrinterError from the
// printer goes on to the caller.
void replayCanvas(const std::vector<ui::CanvasOp>& ops, Printer& printer);

}  // namespace print
