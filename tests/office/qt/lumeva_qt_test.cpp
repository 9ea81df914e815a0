// Lumeva's progress window on the Qt window system (offscreen): it shows while the
// document is made, with the count of tags, and a screenshot of it renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "office/lumeva/lumeva.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/office/companion_fixture.h"

TEST(LumevaQt, ProgressWindowShowsTheCountWhileTheDocumentIsMade) {
  office::test::Workstation w;
  const std::string templ = w.installed("Zennik2.odt");
  w.settings(0, 2);
  std::vector<std::string> lines;
  for (int t = 1; t <= 3; ++t)
    for (int l = 1; l <= 9; ++l) lines.push_back("тег" + std::to_string(t));
  lines.push_back("");
  w.sod(lines);

  int argc = 1;
  static char name[] = "office_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  bool checked = false;
  {
    office::Run run = w.run({templ});
    run.open = [&](const std::string&) {
      // The document is written; the window still shows the tags done.
      ui::qt::flush();
      auto& f = ui::form<office::Form1>();
      QWidget* window = ui::qt::widgetOf(f);
      EXPECT_NE(window, nullptr);
      if (!window) return true;
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(window->windowTitle().toStdString(), "Формирование ценников");
      for (auto [label, text] : {std::pair{&f.Label1, "3"}, {&f.Label3, "из"}, {&f.Label2, "3"}}) {
        auto* q = qobject_cast<QLabel*>(ui::qt::widgetOf(*label));
        EXPECT_NE(q, nullptr);
        if (q) {
          EXPECT_EQ(q->text().toStdString(), text);
        }
      }
      const QImage shot = window->grab().toImage();
      EXPECT_FALSE(shot.isNull());
      QList<QRgb> seen;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (!seen.contains(shot.pixel(x, y)) && seen.size() < 8) seen.push_back(shot.pixel(x, y));
      EXPECT_GT(seen.size(), 1);  // the digits are drawn
      checked = true;
      return true;
    };
    office::lumeva(run);
  }
  ui::qt::uninstall();
  EXPECT_TRUE(checked);
}
