// The certificate window built by the Qt window system: the table with a two-line cell,
// then the card brought in front of it; both show and screenshots render.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "certificates/spr_sert.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Checks that the window and `control` are on screen and saves the window's picture.
void shoot(ui::Form& w, ui::Control& control, const std::string& file) {
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(w);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QWidget* c = ui::qt::widgetOf(control);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file)));
}

TEST(CertificatesQt, TableAndCardShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2004, 3, 10));
  rec::SprNaz post;
  post.Kod = 1;
  post.Naz = "ООО \"Ромашка\"";
  db.put<rec::SprNaz>("\\Post.ser", {post});
  std::vector<rec::Sertif> rows;
  for (int i = 1; i <= 20; ++i) {
    rec::Sertif s;
    s.Kod = i;
    s.Nom = "РОСС RU.АЯ" + std::to_string(100 + i);
    s.NomList = std::to_string(7000 + i);
    s.Post = 1;
    s.DataWyd = base::dateSerial(2003, 1, i);
    s.DataSrok = base::dateSerial(2004, 3, i);
    rows.push_back(s);
  }
  db.put<rec::Sertif>("\\Sertif2.dat", rows);

  int argc = 1;
  static char name[] = "certificates_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
  {
    certificates::showSprSert();
    certificates::SprSert& w = ui::form<certificates::SprSert>();
    EXPECT_EQ(w.Grid.cell(1, 4), "01-01-2003\r 01-03-2004");
    shoot(w, w.Grid, keep ? std::string(keep) + "-table.png" : db.root() + "/table.png");
    w.cmdNewSert.Click();
    shoot(w, w.txtNom, keep ? std::string(keep) + "-card.png" : db.root() + "/card.png");
    ui::unload<certificates::SprSert>();
  }
  ui::qt::uninstall();
}

}  // namespace
