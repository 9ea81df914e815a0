// The two previews and the waybill print settings built by the Qt window system
// (offscreen): each shows with its document and renders a screenshot.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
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
    EXPECT_TRUE(printing::showTextPreview(rec::VidPech::Nakl, "НАКЛАДНАЯ № 12\r\nот 15-01-2024", 10));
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
    printing::showListPreview(rec::VidPech::NaklList, lines, 10);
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

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
