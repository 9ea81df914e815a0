/*
 * Turns each drawing call into a DrawOp carrying the font and colour current at that moment. The
 * canvas keeps a single list, in which clearing is itself an entry; the printer keeps one list per
 * document and always writes to the last one. The printer can also be armed with one fault, which
 * the matching call raises before it changes the log. That leaves the log as it was before the
 * failed call.
 */
#include "platform/print/recording.h"

namespace print {

namespace {

DrawOp textOp(const CanvasBase& c, int page, ui::Twips x, ui::Twips y, std::string_view utf8) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.page = page;
  op.x1 = x;
  op.y1 = y;
  // The box is measured with the canvas's current font: a run at x 100 that measures 600 wide gets
  // x2 = 700.
  op.x2 = x + c.textWidth(utf8);
  op.y2 = y + c.textHeight();
  op.text = std::string(utf8);
  op.font = c.font();
  op.color = c.foreColor();
  return op;
}

DrawOp shapeOp(const CanvasBase& c, DrawOp::Kind kind, int page, ui::Twips x1, ui::Twips y1,
               ui::Twips x2, ui::Twips y2, bool filled) {
  DrawOp op;
  op.kind = kind;
  op.page = page;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.font = c.font();
  op.color = c.foreColor();
  op.filled = filled;
  return op;
}

}  // namespace

std::vector<DrawOp> textRuns(const std::vector<DrawOp>& ops, int page) {
  std::vector<DrawOp> out;
  for (const auto& op : ops) {
    // A page of 0 or less selects the runs of all pages, in the order they were drawn.
    if (op.kind == DrawOp::Kind::Text && (page <= 0 || op.page == page)) out.push_back(op);
  }
  return out;
}

std::string joinedText(const std::vector<DrawOp>& ops, int page) {
  std::string out;
  bool first = true;
  for (const auto& op : textRuns(ops, page)) {
    // A flag rather than a test for empty output, so an empty first run still counts: \"\" and
    // \"a\" give \"\\na\".
    if (!first) out += '\n';
    out += op.text;
    first = false;
  }
  return out;
}

// ---------------------------------------------------------------- RecordingCanvas

RecordingCanvas::RecordingCanvas(ui::Twips width, ui::Twips height, const ui::FontMetrics& metrics)
    : CanvasBase(metrics), width_(width), height_(height) {}

std::vector<DrawOp> RecordingCanvas::visibleOps() const {
  std::size_t from = 0;
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    // The last Clear wins: for Text, Clear, Line the start is 2 and only the Line is returned. A
    // Clear at the very end gives an empty list.
    if (ops_[i].kind == DrawOp::Kind::Clear) from = i + 1;
  }
  return {ops_.begin() + static_cast<std::ptrdiff_t>(from), ops_.end()};
}

void RecordingCanvas::drawText(ui::Twips x, ui::Twips y, std::string_view utf8) {
  ops_.push_back(textOp(*this, 1, x, y, utf8));
}

void RecordingCanvas::drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  ops_.push_back(shapeOp(*this, DrawOp::Kind::Line, 1, x1, y1, x2, y2, false));
}

void RecordingCanvas::drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) {
  ops_.push_back(shapeOp(*this, DrawOp::Kind::Box, 1, x1, y1, x2, y2, filled));
}

void RecordingCanvas::erase() {
  ops_.push_back(shapeOp(*this, DrawOp::Kind::Clear, 1, 0, 0, 0, 0, false));
}

// ---------------------------------------------------------------- RecordingPrinter

RecordingPrinter::RecordingPrinter(ui::Twips pageWidth, ui::Twips pageHeight,
                                   const ui::FontMetrics& metrics)
    : PrinterBase(metrics), width_(pageWidth), height_(pageHeight) {}

// Disarms before throwing, so a retry of the same call succeeds. A fault of another kind stays
// armed until its own call comes.
void RecordingPrinter::failIf(Fault f) {
  if (fault_ != f) return;
  fault_ = Fault::None;
  throw PrinterError("принтер не отвечает");
}

// Needs at least one document in the log; back() on an empty vector is undefined.
PrintedDocument& RecordingPrinter::current() { return docs_.back(); }

void RecordingPrinter::startDocument(Orientation o) {
  // Checked before the document is added, so a failed start leaves no entry.
  failIf(Fault::Start);
  PrintedDocument d;
  d.name = documentName();
  d.orientation = o;
  d.pages = 1;
  docs_.push_back(std::move(d));
}

void RecordingPrinter::startPage() {
  failIf(Fault::NewPage);
  ++current().pages;
}

void RecordingPrinter::finishDocument() {
  // On failure the document stays Open, which lets abandonDocument mark it Aborted.
  failIf(Fault::End);
  current().state = PrintedDocument::State::Ended;
}

// Adds a complete entry of its own instead of using current(), which would be the document before
// it.
void RecordingPrinter::finishEmptyDocument() {
  failIf(Fault::End);
  PrintedDocument d;
  d.name = documentName();
  d.orientation = orientation();
  d.pages = 0;
  d.state = PrintedDocument::State::Ended;
  docs_.push_back(std::move(d));
}

void RecordingPrinter::abandonDocument() noexcept {
  // After a failed start the last entry may be an earlier document that has already ended; the
  // state check keeps it from being marked Aborted.
  if (!docs_.empty() && current().state == PrintedDocument::State::Open) {
    current().state = PrintedDocument::State::Aborted;
  }
}

ui::Twips RecordingPrinter::printableWidth(Orientation o) const {
  return o == Orientation::Portrait ? width_ : height_;
}

ui::Twips RecordingPrinter::printableHeight(Orientation o) const {
  return o == Orientation::Portrait ? height_ : width_;
}

void RecordingPrinter::deviceText(ui::Twips x, ui::Twips y, std::string_view utf8) {
  // Only text raises this fault; lines and boxes are logged without a check.
  failIf(Fault::Text);
  current().ops.push_back(textOp(*this, page(), x, y, utf8));
}

void RecordingPrinter::deviceLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  current().ops.push_back(shapeOp(*this, DrawOp::Kind::Line, page(), x1, y1, x2, y2, false));
}

void RecordingPrinter::deviceBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2,
                                 bool filled) {
  current().ops.push_back(shapeOp(*this, DrawOp::Kind::Box, page(), x1, y1, x2, y2, filled));
}

}  // namespace print
