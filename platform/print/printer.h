#pragma once
// The printer: a drawing surface over the printable area of a page (twips from its
// top-left corner), with pages and documents. A document starts with the first output
// after the previous one ended; printing with a line end turns the page by itself when
// the line does not fit. Any failure reaches the caller as PrinterError, after the
// document has been aborted so that no half document is left in the queue.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/print/canvas_base.h"
#include "platform/ui/canvas.h"

namespace print {

class PrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Orientation { Portrait, Landscape };

// The name a printout is queued and filed under: its kind, then " № <number>" when it
// has a number, then " от <dd.mm.yyyy>" when it has a date (0: none). Each printout
// names itself; the printer never reads the name from the lines.
std::string documentTitle(std::string_view kind, std::string_view number = {}, double date = 0);

class Printer : public virtual ui::Canvas {
 public:
  // Taken when the next document starts; a document under way keeps its orientation.
  virtual void setOrientation(Orientation o) = 0;
  virtual Orientation orientation() const = 0;
  // The name the document is queued under (also the stem of a PDF file's name).
  virtual void setDocumentName(std::string name) = 0;
  virtual const std::string& documentName() const = 0;

  // The printable area of a page: of the document under way, else of the next one.
  virtual ui::Twips pageWidth() const = 0;
  virtual ui::Twips pageHeight() const = 0;

  virtual bool inDocument() const = 0;
  virtual int page() const = 0;  // page of the document under way (1 …), 0 outside one

  // Starts a new page (and the document, when none is under way); the current point
  // goes to (0, 0).
  virtual void newPage() = 0;
  // Ends the document and sends it. With nothing printed there is nothing to send.
  virtual void endDoc() = 0;
  // Abandons the document under way; never fails.
  virtual void killDoc() noexcept = 0;
};

// The printer's behaviour over a device that only draws, turns pages and ends or
// abandons documents.
class PrinterBase : public Printer, public CanvasBase {
 public:
  explicit PrinterBase(const ui::FontMetrics& metrics);
  ~PrinterBase() override = default;

  void setOrientation(Orientation o) override { orientation_ = o; }
  Orientation orientation() const override { return orientation_; }
  void setDocumentName(std::string name) override { name_ = std::move(name); }
  const std::string& documentName() const override { return name_; }

  ui::Twips pageWidth() const override;
  ui::Twips pageHeight() const override;
  ui::Twips scaleWidth() const override { return pageWidth(); }
  ui::Twips scaleHeight() const override { return pageHeight(); }

  bool inDocument() const override { return page_ > 0; }
  int page() const override { return page_; }
  Orientation documentOrientation() const { return docOrientation_; }

  void newPage() override;
  void endDoc() override;
  void killDoc() noexcept override;

 protected:
  // The device. Each may throw; any exception becomes PrinterError after the device's
  // abandonDocument has run.
  virtual void startDocument(Orientation o) = 0;
  virtual void startPage() = 0;  // every page after the first
  virtual void finishDocument() = 0;
  virtual void finishEmptyDocument() {}  // endDoc with nothing printed
  // Also called after startDocument failed, and must then undo what it began.
  virtual void abandonDocument() noexcept = 0;
  virtual ui::Twips printableWidth(Orientation o) const = 0;
  virtual ui::Twips printableHeight(Orientation o) const = 0;
  virtual void deviceText(ui::Twips x, ui::Twips y, std::string_view utf8) = 0;
  virtual void deviceLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) = 0;
  virtual void deviceBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) = 0;

 private:
  void drawText(ui::Twips x, ui::Twips y, std::string_view utf8) final;
  void drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) final;
  void drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) final;
  void erase() final {}  // paper cannot be erased: Cls only moves to the corner
  void beforeLine(ui::Twips height) final;

  void ensureDocument();
  template <class F> void guarded(F&& f);
  void reset();
  void abandon() noexcept;

  Orientation orientation_ = Orientation::Portrait;
  Orientation docOrientation_ = Orientation::Portrait;
  std::string name_;
  int page_ = 0;
};

}  // namespace print
