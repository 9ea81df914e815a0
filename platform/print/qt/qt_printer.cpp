/*
 * Records drawing calls in ops_ while a document is open and plays them back through a QPainter
 * when it ends. startDocument picks the device afresh and clears the log, startPage only raises
 * the page count, and finishDocument renders either to the printer or, through writePdf, to a new
 * file that is then passed to the opener. The device is created on first use, also by a mere
 * measurement, and that is the moment pdf_ gets its value.
 */
#include "platform/print/qt/qt_printer.h"

#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/print/qt/qt_painting.h"
#include "platform/proc/proc.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace print {

namespace stdfs = std::filesystem;

namespace {

// A file name from a document name: no folder separators or characters the desktop's
// file systems refuse, no leading dot, not too long.
std::string fileStem(const std::string& docName) {
  // Works on whole code points, so replacing one never splits a UTF-8 sequence. For example
  // \"../a:b\" becomes \".._a_b\", and dropping the leading dots leaves \"_a_b\".
  std::u32string s = base::toU32(base::trim(docName));
  for (char32_t& c : s) {
    if (c < 0x20 || c == 0x7F || std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos) {
      c = U'_';
    }
  }
  while (!s.empty() && (s.front() == U'.' || s.front() == U' ')) s.erase(s.begin());
  // Trimmed again because the cut at 80 can leave a blank at the end.
  std::string stem = base::trim(base::left(base::fromU32(s), 80));
  return stem.empty() ? std::string("Vantorel") : stem;
}

QPageLayout::Orientation toQt(Orientation o) {
  return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void tellUnopened(const std::string& path) {
  ui::msgBox(unopenedText(path), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

}  // namespace

bool openPdf(const std::string& path) {
  // Both lambdas copy the path, because the failure may be reported after this call has returned.
  return proc::openWithDesktop(path, proc::kOpenerGrace, [path] { ui::later([path] { tellUnopened(path); }); });
}

std::string unopenedText(const std::string& path) {
  return "Документ записан в файл " + path + ", но открыть его не удалось: не найдена программа для его просмотра.";
}

std::string pdfStem(const std::string& documentName, const std::vector<DrawOp>& ops) {
  if (!base::trim(documentName).empty()) return fileStem(documentName);
  // The lines of the first page, top to bottom, each of its runs left to right.
  std::map<ui::Twips, std::vector<const DrawOp*>> rows;
  // The map sorts rows by y. Only runs with exactly the same y1 form one row; a run even one twip
  // lower starts another.
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.page == 1) rows[op.y1].push_back(&op);
  std::vector<std::string> lines;
  for (auto& [y, runs] : rows) {
    // Runs may have been printed in any order across the row; those at the same x keep their
    // printing order.
    std::stable_sort(runs.begin(), runs.end(), [](const DrawOp* a, const DrawOp* b) { return a->x1 < b->x1; });
    std::string line;
    for (const DrawOp* r : runs) line += r->text + " ";
    // Blanks run together: a centred heading is padded with them.
    std::string squeezed;
    for (char c : line) {
      const bool blank = c == ' ' || c == '\t';
      // Drops a blank at the start or after another blank, so \"  Акт   № 5 \" becomes \"Акт № 5
      // \" and the trim below removes the last one.
      if (blank && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += blank ? ' ' : c;
    }
    squeezed = base::trim(squeezed);
    if (!squeezed.empty()) lines.push_back(std::move(squeezed));
  }
  if (lines.empty()) return fileStem("");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("№") == std::string::npos) continue;
    std::string heading = lines[i];
    // rfind with position 0 tests only the start of the line. \"Счет № 12\" followed by \"от 5
    // мая\" gives \"Счет № 12 от 5 мая\".
    if (i + 1 < lines.size() && lines[i + 1].rfind("от ", 0) == 0) heading += " " + lines[i + 1];
    return fileStem(heading);
  }
  return fileStem(lines.front());
}

QtPrinter::QtPrinter(Destination destination)
    : PrinterBase(StandardMetrics::printer()), destination_(destination) {}

QtPrinter::~QtPrinter() = default;

// Creates the device once and keeps it until startDocument resets it. The members it fills are
// mutable so that the const measuring methods can call it.
QPrinter& QtPrinter::device() const {
  if (!printer_) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    pdf_ = destination_ == Destination::Pdf || info.isNull();
    if (pdf_) {
      printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setPageSize(QPageSize(QPageSize::A4));
    } else {
      printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
  }
  return *printer_;
}

bool QtPrinter::toPdf() const {
  // Called for its side effect: pdf_ means nothing until the device exists.
  device();
  return pdf_;
}

ui::Twips QtPrinter::printableWidth(Orientation o) const {
  // Works on a copy of the layout, so measuring landscape does not turn the device itself.
  QPageLayout layout = device().pageLayout();
  layout.setOrientation(toQt(o));
  // The paint rectangle leaves out the margins; a width of 7.5 inches gives 10800 twips.
  return static_cast<ui::Twips>(std::lround(layout.paintRect(QPageLayout::Inch).width() * 1440));
}

ui::Twips QtPrinter::printableHeight(Orientation o) const {
  QPageLayout layout = device().pageLayout();
  layout.setOrientation(toQt(o));
  return static_cast<ui::Twips>(std::lround(layout.paintRect(QPageLayout::Inch).height() * 1440));
}

void QtPrinter::startDocument(Orientation o) {
  printer_.reset();  // a printer set up since the last document is taken now
  QPrinter& p = device();
  if (!p.isValid()) throw PrinterError("принтер недоступен");
  if (pdf_ && programFolder_.empty()) throw PrinterError("нет папки для напечатанных файлов");
  p.setPageOrientation(toQt(o));
  p.setDocName(QString::fromStdString(documentName()));
  ops_.clear();
  // The first page counts from the start, so startPage is needed only for the second and later
  // ones.
  pages_ = 1;
}

void QtPrinter::startPage() { ++pages_; }

void QtPrinter::deviceText(ui::Twips x, ui::Twips y, std::string_view utf8) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.page = pages_;
  op.x1 = x;
  op.y1 = y;
  op.text = std::string(utf8);
  // Font and colour are stored with the run because rendering happens later, when the current ones
  // may have changed. x2 and y2 stay 0, as painting text needs only its top-left corner.
  op.font = font();
  op.color = foreColor();
  ops_.push_back(std::move(op));
}

void QtPrinter::deviceLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  ops_.push_back({DrawOp::Kind::Line, pages_, x1, y1, x2, y2, {}, font(), foreColor(), false});
}

void QtPrinter::deviceBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) {
  ops_.push_back({DrawOp::Kind::Box, pages_, x1, y1, x2, y2, {}, font(), foreColor(), filled});
}

void QtPrinter::abandonDocument() noexcept {
  ops_.clear();
  pages_ = 0;
}

void QtPrinter::render(QPrinter& dev) {
  QPainter painter;
  if (!painter.begin(&dev)) throw PrinterError("принтер не может начать документ");
  const auto& metrics = StandardMetrics::printer();
  useTwips(painter, dev.resolution());
  int page = 1;
  // Moves forward only, which suffices because pages_ never falls within a document and the log is
  // therefore in page order. Going from page 1 to an operation on page 3 asks for two new pages,
  // leaving page 2 blank.
  auto turnTo = [&](int target) {
    while (page < target) {
      if (!dev.newPage()) {
        painter.end();
        throw PrinterError("принтер не может начать страницу");
      }
      ++page;
      useTwips(painter, dev.resolution());
    }
  };
  for (const DrawOp& op : ops_) {
    turnTo(op.page);
    switch (op.kind) {
      case DrawOp::Kind::Text:
        paintText(painter, metrics, op.font, op.color, op.x1, op.y1, op.text);
        break;
      case DrawOp::Kind::Line:
        paintLine(painter, op.color, op.x1, op.y1, op.x2, op.y2);
        break;
      case DrawOp::Kind::Box:
        paintBox(painter, op.color, op.x1, op.y1, op.x2, op.y2, op.filled);
        break;
      // The methods of this printer never record a Clear; the case completes the switch.
      case DrawOp::Kind::Clear:
        break;
    }
  }
  // Pages begun after the last drawing call have no operation to bring them out, so they are added
  // here.
  turnTo(pages_);
  if (!painter.end()) throw PrinterError("принтер не принял документ");
}

std::string QtPrinter::writePdf() {
  const stdfs::path dir = stdfs::path(programFolder_) / "Print";
  std::error_code ec;
  stdfs::create_directories(dir, ec);
  if (ec) throw PrinterError("Не удается создать папку " + dir.string() + ": " + base::errorText(base::errorFromErrno(ec.value())));

  // Written under a hidden name first, then given its name without replacing any
  // file already there (the viewer may still show an earlier one).
  static std::atomic<unsigned> serial{0};
  // The process id separates programs sharing the folder, and the serial separates documents
  // within one process.
  const stdfs::path temp = dir / (".printing-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(serial++) + ".part");
  QPrinter& dev = device();
  dev.setOutputFileName(QString::fromStdString(temp.string()));
  try {
    render(dev);
    // A missing, empty or unreadable file counts as a failure even when the painter reported none.
    if (!stdfs::exists(temp, ec) || stdfs::file_size(temp, ec) == 0 || ec) {
      throw PrinterError("файл PDF не записан");
    }
    const std::string stem = pdfStem(documentName(), ops_);
    // Tries \"stem.pdf\", then \"stem (2).pdf\", \"stem (3).pdf\" and so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
      const stdfs::path target =
          dir / (n == 1 ? stem + ".pdf" : stem + " (" + std::to_string(n) + ").pdf");
      // link() fails with EEXIST when the name is taken, so checking and claiming the name are one
      // step. On success both names refer to the same file, and only the temporary one is removed.
      if (::link(temp.c_str(), target.c_str()) == 0) {
        stdfs::remove(temp, ec);
        return target.string();
      }
      if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) {
        // A file system without hard links: rename onto a name that is free now.
        if (stdfs::exists(target, ec)) continue;
        if (std::rename(temp.c_str(), target.c_str()) == 0) return target.string();
      }
      // Only a taken name leads to the next number; with another error, such as a full disk,
      // further names would not help.
      if (errno != EEXIST) {
        throw PrinterError("Не удается записать файл " + target.string() + ": " + base::errorText(base::errorFromErrno(errno)));
      }
    }
    throw PrinterError("нет свободного имени для файла PDF в папке " + dir.string());
  } catch (...) {
    // Whichever step failed, the partial file goes and the same exception continues to the caller.
    stdfs::remove(temp, ec);
    throw;
  }
}

void QtPrinter::finishDocument() {
  // The print queue shows the job under the name its file would take.
  device().setDocName(QString::fromStdString(pdfStem(documentName(), ops_)));
  if (!pdf_) {
    // If rendering throws, ops_ keeps its content until abandonDocument or the next startDocument
    // clears it.
    render(device());
    ops_.clear();
    return;
  }
  const std::string path = writePdf();
  ops_.clear();
  lastPdf_ = path;
  // An empty opener means the file is only written: nothing is opened and no notice appears.
  if (!opener_) return;
  bool opened = false;
  try {
    // An opener that throws is treated like one that returns false, so its exception cannot make a
    // written document look failed.
    opened = opener_(path);
  } catch (...) {
  }
  // The document is printed either way; the user learns where it went.
  if (opened) return;
  if (unopened_) {
    unopened_(path);
    return;
  }
  tellUnopened(path);
}

}  // namespace print
