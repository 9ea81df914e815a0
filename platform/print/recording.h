#pragma once
// Surfaces that draw nothing and keep a log of every drawing call, for the tests of
// the windows that draw and print.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/print/canvas_base.h"
#include "platform/print/font_metrics.h"
#include "platform/print/printer.h"

namespace print {

struct DrawOp {
  enum class Kind { Text, Line, Box, Clear };
  Kind kind = Kind::Text;
  int page = 1;  // a canvas has one page
  // Text: the run's box (top-left, then x + width, y + height). Line: the two ends.
  // Box: the two corners.
  ui::Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;  // text runs: one line, trailing blanks kept
  ui::Font font;
  std::uint32_t color = 0;
  bool filled = false;
};

// The text runs of `ops` (of one page when `page` > 0).
std::vector<DrawOp> textRuns(const std::vector<DrawOp>& ops, int page = 0);
// Their texts joined with "\n".
std::string joinedText(const std::vector<DrawOp>& ops, int page = 0);

class RecordingCanvas : public CanvasBase {
 public:
  RecordingCanvas(ui::Twips width, ui::Twips height,
                  const ui::FontMetrics& metrics = StandardMetrics::screen());

  ui::Twips scaleWidth() const override { return width_; }
  ui::Twips scaleHeight() const override { return height_; }
  void resize(ui::Twips width, ui::Twips height) { width_ = width; height_ = height; }

  const std::vector<DrawOp>& ops() const { return ops_; }
  // What is visible: the calls since the last clear().
  std::vector<DrawOp> visibleOps() const;

 protected:
  void drawText(ui::Twips x, ui::Twips y, std::string_view utf8) override;
  void drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) override;
  void drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) override;
  void erase() override;

 private:
  ui::Twips width_, height_;
  std::vector<DrawOp> ops_;
};

struct PrintedDocument {
  enum class State { Open, Ended, Aborted };
  std::string name;
  Orientation orientation = Orientation::Portrait;
  int pages = 0;  // 0: ended with nothing printed
  State state = State::Open;
  std::vector<DrawOp> ops;
};

class RecordingPrinter : public PrinterBase {
 public:
  // The printable area in portrait; landscape swaps the two.
  RecordingPrinter(ui::Twips pageWidth, ui::Twips pageHeight,
                   const ui::FontMetrics& metrics = StandardMetrics::printer());

  // Every document begun or ended so far, in order.
  const std::vector<PrintedDocument>& documents() const { return docs_; }

  // Makes the next call of a kind fail with PrinterError, once (a printer that is
  // off, out of paper, …).
  enum class Fault { None, Start, Text, NewPage, End };
  void failNext(Fault f) { fault_ = f; }

 protected:
  void startDocument(Orientation o) override;
  void startPage() override;
  void finishDocument() override;
  void finishEmptyDocument() override;
  void abandonDocument() noexcept override;
  ui::Twips printableWidth(Orientation o) const override;
  ui::Twips printableHeight(Orientation o) const override;
  void deviceText(ui::Twips x, ui::Twips y, std::string_view utf8) override;
  void deviceLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) override;
  void deviceBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) override;

 private:
  void failIf(Fault f);
  PrintedDocument& current();

  ui::Twips width_, height_;
  std::vector<PrintedDocument> docs_;
  Fault fault_ = Fault::None;
};

}  // namespace print
