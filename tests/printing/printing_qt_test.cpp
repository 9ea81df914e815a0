// The two previews and the waybill print settings built by the Qt window system
// (offscreen): each shows with its document and renders a screenshot. A printout
// written to a PDF that nothing opens is named on the screen, also when the desktop
// takes long to say so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/print/program_printer.h"
#include "platform/print/qt/qt_printer.h"
#include "platform/ui/input.h"
#include "platform/ui/qt/qt_ui.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/preview/param_pech.h"
#include "printing/waybill/print_nas.h"
#include "tests/fixtures/db.h"

namespace {

int colours(const QImage& img, const QRect& r) {
  QList<QRgb> seen;
  for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
      if (!seen.contains(img.pixel(x, y)) && seen.size() < 64) seen.push_back(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// Runs `look` once the modal window is up, then closes it through `close`.
void whenShown(std::function<void()> look) {
  QTimer::singleShot(0, [look = std::move(look)] { look(); });
}

// The window's screenshot has something drawn where `c` lies.
void expectDrawn(ui::Form& f, ui::Control& c, const std::string& file) {
  QWidget* window = ui::qt::widgetOf(f);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QWidget* w = ui::qt::widgetOf(c);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file)));
  if (const char* keep = std::getenv("VANTOREL_KEEP_SHOT"))
    shot.save(QString::fromUtf8(keep) + "." + QString::fromStdString(f.name() + "." + c.name()) + ".png");
  const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  EXPECT_GT(colours(shot, r), 1);
}

TEST(PrintingQt, BothPreviewsAndTheSettingsWindowShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::clock().today());

  int argc = 1;
  static char name[] = "printing_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    bool seen = false;
    whenShown([&] {
      auto& f = ui::form<printing::FrmPrNak>();
      ui::qt::flush();
      expectDrawn(f, f.Text1, db.root() + "/text_preview.png");
      EXPECT_EQ(f.Text1.font().size, 9.75);
      // The print panel and the font frame come in front of the text.
      ui::input::menuClick(f.mnuPrint);
      ui::input::menuClick(f.mnuSrift);
      ui::qt::flush();
      expectDrawn(f, f.panPrint, db.root() + "/text_preview_panels.png");
      expectDrawn(f, f.framFont, db.root() + "/text_preview_panels.png");
      seen = true;
      ui::input::menuClick(f.mnuEnd);
    });
    EXPECT_TRUE(printing::showTextPreview(rec::VidPech::Nakl, "Документ", "НАКЛАДНАЯ № 12\r\nот 15-01-2024", 10));
    EXPECT_TRUE(seen);

    seen = false;
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("Строка " + std::to_string(i));
    whenShown([&] {
      auto& f = ui::form<printing::FPrnLst>();
      ui::qt::flush();
      expectDrawn(f, f.List1, db.root() + "/list_preview.png");
      seen = true;
      ui::input::menuClick(f.mnuEnd);
    });
    printing::showListPreview(rec::VidPech::NaklList, "Документ", lines, 10);
    EXPECT_TRUE(seen);

    seen = false;
    whenShown([&] {
      auto& f = ui::form<printing::PrintNas>();
      ui::qt::flush();
      expectDrawn(f, f.Frame2, db.root() + "/print_settings.png");
      seen = true;
      ui::input::click(f.Command3D1);
    });
    printing::showPrintNas();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(fixtures::Db::exists(db.appPath("PrintPri.con")));
  }
  ui::qt::uninstall();
}

TEST(PrintingQt, APdfNothingOpensIsNamedOnTheScreenWhenTheDesktopAnswersLate) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::clock().today());
  // A desktop without an application for PDF files that takes its time to say so: the
  // stand-in opener answers "no method available" once the test lets it.
  const std::string bin = db.root() + "/bin";
  std::filesystem::create_directories(bin);
  const std::string go = db.root() + "/go";
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nwhile [ ! -e '" << go << "' ]; do sleep 0.02; done\n"
                                   << "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", bin.c_str(), 1);

  int argc = 1;
  static char name[] = "printing_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    print::QtPrinter printer(print::QtPrinter::Destination::Pdf);
    printer.setProgramFolder(db.root());
    print::ScopedProgramPrinter installed(printer);
    std::string told;
    bool printed = false;
    int ticks = 0;  // the box is looked for during 30 seconds at most
    whenShown([&] {
      auto& f = ui::form<printing::FrmPrNak>();
      ui::input::menuClick(f.mnuPrint);
      ui::input::click(f.cmdPrint);
      printed = true;
      // The opener gives up only now, after the preview went on.
      std::ofstream(go) << "";
      auto* poll = new QTimer(qApp);
      QObject::connect(poll, &QTimer::timeout, [&told, &ticks, poll, fp = &f] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
          told = box->text().toStdString();
          box->buttons().front()->click();
        }
        if (box || ++ticks > 1500) {
          poll->stop();
          poll->deleteLater();
          ui::input::menuClick(fp->mnuEnd);
        }
      });
      poll->start(20);
    });
    EXPECT_TRUE(printing::showTextPreview(rec::VidPech::Nakl, "НАКЛАДНАЯ № 12 от 15.01.2024",
                                          "НАКЛАДНАЯ № 12\r\nот 15-01-2024\r\n  № Наименование товара Кол-во", 10));
    EXPECT_TRUE(printed);
    // Filed under the printout's own name, and that file named on the screen.
    const std::string pdf = db.root() + "/Print/НАКЛАДНАЯ № 12 от 15.01.2024.pdf";
    EXPECT_EQ(printer.lastPdf(), pdf);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(told, print::unopenedText(pdf));
  }
  ui::qt::uninstall();
  ::setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
