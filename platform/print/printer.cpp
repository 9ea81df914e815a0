#include "platform/print/printer.h"

#include "platform/base/date.h"
#include "platform/base/text.h"

namespace print {

std::string documentTitle(std::string_view kind, std::string_view number, double date) {
  std::string title = base::trim(std::string(kind));
  const std::string n = base::trim(std::string(number));
  if (!n.empty()) title += " № " + n;
  if (date != 0) title += " от " + base::shortDate(date);
  return title;
}

PrinterBase::PrinterBase(const ui::FontMetrics& metrics) : CanvasBase(metrics) {}

template <class F>
void PrinterBase::guarded(F&& f) {
  try {
    f();
  } catch (const PrinterError&) {
    abandon();
    throw;
  } catch (const std::exception& e) {
    abandon();
    throw PrinterError(e.what());
  }
}

void PrinterBase::reset() {
  page_ = 0;
  setCurrentX(0);
  setCurrentY(0);
}

void PrinterBase::abandon() noexcept {
  abandonDocument();  // also after a failed start: the device tidies what it began
  reset();
}

// The current point set before the first output is kept: a document begins where
// the caller put it.
void PrinterBase::ensureDocument() {
  if (page_ > 0) return;
  const Orientation o = orientation_;
  guarded([&] { startDocument(o); });
  docOrientation_ = o;
  page_ = 1;
}

ui::Twips PrinterBase::pageWidth() const {
  return printableWidth(inDocument() ? docOrientation_ : orientation_);
}

ui::Twips PrinterBase::pageHeight() const {
  return printableHeight(inDocument() ? docOrientation_ : orientation_);
}

void PrinterBase::newPage() {
  if (page_ == 0) {
    ensureDocument();  // the first page stays empty, as the system's printer does
  }
  guarded([&] { startPage(); });
  ++page_;
  setCurrentX(0);
  setCurrentY(0);
}

void PrinterBase::endDoc() {
  if (page_ == 0) {
    guarded([&] { finishEmptyDocument(); });
    reset();
    return;
  }
  guarded([&] { finishDocument(); });
  reset();
}

void PrinterBase::killDoc() noexcept {
  if (page_ > 0) abandonDocument();
  reset();
}

void PrinterBase::drawText(ui::Twips x, ui::Twips y, std::string_view utf8) {
  ensureDocument();
  guarded([&] { deviceText(x, y, utf8); });
}

void PrinterBase::drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  ensureDocument();
  guarded([&] { deviceLine(x1, y1, x2, y2); });
}

void PrinterBase::drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) {
  ensureDocument();
  guarded([&] { deviceBox(x1, y1, x2, y2, filled); });
}

void PrinterBase::beforeLine(ui::Twips height) {
  ensureDocument();
  // A line that would run past the bottom goes to the top of a new page; a page that
  // is still empty takes it anyway (a line taller than the page cannot move on).
  if (currentY() > 0 && currentY() + height > pageHeight()) {
    const ui::Twips x = currentX();
    newPage();
    setCurrentX(x);
  }
}

}  // namespace print
