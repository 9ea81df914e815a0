#pragma once
// The real printer: the desktop's default printer through the print system; where no
// printer is set up, a PDF file in the program folder's Print subfolder, opened in the
// desktop's viewer once the document ends.
//
// A document is kept in memory and sent whole when it ends, as a spooler does: a
// document abandoned or failed half-way never reaches the printer, and a PDF file
// appears complete or not at all.
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/print/font_metrics.h"
#include "platform/print/printer.h"
#include "platform/print/recording.h"

class QPrinter;

namespace print {

// Opens a finished PDF for the user; false when it could not be opened.
using DocumentOpener = std::function<bool(const std::string& path)>;
// Tells the user that the PDF at `path` was written but could not be opened.
using UnopenedNotice = std::function<void(const std::string& path)>;

// Hands the PDF at `path` to the desktop's opener (proc::openWithDesktop). False when
// it failed within the grace; should it fail later, the user is told then
// (unopenedText in a message box).
bool openPdf(const std::string& path);

// The message that a document was written to `path` but nothing could open it.
std::string unopenedText(const std::string& path);

// The stem of a PDF file named after the document it holds: the document name when
// it has one, otherwise the heading of its first page (the first line that carries a
// number sign, with the date line under it), otherwise its first line.
std::string pdfStem(const std::string& documentName, const std::vector<DrawOp>& ops);

class QtPrinter : public PrinterBase {
 public:
  enum class Destination {
    Automatic,  // the default printer when there is one, else a PDF
    Pdf,        // always a PDF
  };

  explicit QtPrinter(Destination destination = Destination::Automatic);
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The folder whose Print subfolder receives PDF files; without one a PDF cannot be
  // written (PrinterError when a document starts).
  void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  // An opener that reports nothing (returns void) counts as having opened the file.
  template <class F>
  void setOpener(F opener) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, const std::string&>>)
      opener_ = [f = std::move(opener)](const std::string& path) mutable {
        f(path);
        return true;
      };
    else
      opener_ = std::move(opener);
  }
  // What tells the user of a PDF nothing could open (by default a message box).
  void setUnopenedNotice(UnopenedNotice notice) { unopened_ = std::move(notice); }

  // Whether documents go to a PDF file (decided again when each document starts).
  bool toPdf() const;
  // The PDF file of the last document ended (empty when none or on a printer).
  const std::string& lastPdf() const { return lastPdf_; }

 protected:
  void startDocument(Orientation o) override;
  void startPage() override;
  void finishDocument() override;
  void abandonDocument() noexcept override;
  ui::Twips printableWidth(Orientation o) const override;
  ui::Twips printableHeight(Orientation o) const override;
  void deviceText(ui::Twips x, ui::Twips y, std::string_view utf8) override;
  void deviceLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) override;
  void deviceBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) override;

 private:
  QPrinter& device() const;
  void render(QPrinter& device);
  std::string writePdf();

  Destination destination_;
  std::string programFolder_;
  DocumentOpener opener_ = [](const std::string& path) { return openPdf(path); };
  UnopenedNotice unopened_;
  mutable std::unique_ptr<QPrinter> printer_;
  mutable bool pdf_ = false;
  std::vector<DrawOp> ops_;  // the document under way
  int pages_ = 0;
  std::string lastPdf_;
};

}  // namespace print
