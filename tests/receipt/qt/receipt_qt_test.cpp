// The receipt parameters dialog and the receipt window built by the Qt window system:
// both show with their controls, the line panel in front of the main area, and a
// screenshot renders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/param_oper.h"
#include "core/records/goods03.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"
#include "tests/fixtures/db.h"

namespace {

TEST(ReceiptQt, DialogAndWindowShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2024, 3, 15));
  std::vector<rec::TowKat> kat(1);
  kat[0].Kod = 1;
  kat[0].Grup = 1;
  kat[0].Naz = "Напитки";
  db.put<rec::TowKat>("\\Kateg.24", kat);
  std::vector<rec::TowGrup> grup(1);
  grup[0].Kod = 1;
  grup[0].Naz = "Продукты";
  db.put<rec::TowGrup>("\\Grup.24", grup);
  std::vector<rec::Towar> tow(3);
  for (int i = 0; i < 3; ++i) {
    tow[i].Kod = i + 1;
    tow[i].Kat = 1;
    tow[i].EdIzm = 1;
    tow[i].Naz = "Вода " + std::to_string(i + 1);
    tow[i].ZenOtp = fixtures::money(12.5);
  }
  db.put<rec::Towar>("\\Towar6.24", tow);

  int argc = 1;
  static char name[] = "receipt_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    core::ParamOper par;
    receipt::NastrPri& d = ui::form<receipt::NastrPri>();
    d.start(par, "Поставщик", 1);
    d.show();
    ui::qt::flush();
    QWidget* dw = ui::qt::widgetOf(d);
    ASSERT_NE(dw, nullptr);
    EXPECT_TRUE(dw->isVisible());
    EXPECT_FALSE(dw->grab().toImage().isNull());
    ui::unload<receipt::NastrPri>();

    par.frmDatDok = "15-03-2024";
    receipt::PriemTow& w = ui::form<receipt::PriemTow>();
    w.start(par, 0);
    w.show();
    ui::qt::flush();
    EXPECT_EQ(w.lstTow.listCount(), 3);
    QWidget* ww = ui::qt::widgetOf(w);
    ASSERT_NE(ww, nullptr);
    EXPECT_TRUE(ww->isVisible());
    QWidget* list = ui::qt::widgetOf(w.lstTow);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // The line panel brought in front of the main area.
    w.lstTow.setListIndex(0);
    w.panZen0Tow1.zorder(0);
    ui::qt::flush();
    const QImage shot = ww->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(db.root() + "/priem.png")));
    ui::unload<receipt::PriemTow>();
  }
  ui::qt::uninstall();
}

// The supplier price box selects its text when it takes the focus: a click into it on
// the screen selects it too, so the price typed replaces the old one.
TEST(ReceiptQt, AClickIntoThePriceSelectsItSoTypingReplacesIt) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2024, 3, 15));
  std::vector<rec::TowKat> kat(1);
  kat[0].Kod = 1;
  kat[0].Grup = 1;
  kat[0].Naz = "Напитки";
  db.put<rec::TowKat>("\\Kateg.24", kat);
  std::vector<rec::TowGrup> grup(1);
  grup[0].Kod = 1;
  grup[0].Naz = "Продукты";
  db.put<rec::TowGrup>("\\Grup.24", grup);
  std::vector<rec::Towar> tow(1);
  tow[0].Kod = 1;
  tow[0].Kat = 1;
  tow[0].EdIzm = 1;
  tow[0].Naz = "Вода";
  tow[0].ZenPrix = fixtures::money(60);
  tow[0].ZenOtp = fixtures::money(75);
  db.put<rec::Towar>("\\Towar6.24", tow);

  int argc = 1;
  static char name[] = "receipt_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    core::ParamOper par;
    par.frmDatDok = "15-03-2024";
    receipt::PriemTow& w = ui::form<receipt::PriemTow>();
    w.start(par, 0);
    w.show();
    w.lstTow.setListIndex(0);
    w.cmdWyb.press();  // the line panel for the chosen goods
    ui::qt::flush();
    ASSERT_FALSE(w.txtZenPost.hasFocus());
    auto* edit = qobject_cast<QLineEdit*>(ui::qt::widgetOf(w.txtZenPost));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->text().startsWith(QStringLiteral("60")));
    // A click at the end of the old price, as the window system delivers it.
    QWidget* top = edit->window();
    const QPoint at = edit->mapTo(top, QPoint(edit->width() - 4, edit->height() / 2));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    ASSERT_TRUE(w.txtZenPost.hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::keyClick(top->windowHandle(), Qt::Key_6);
    QTest::keyClick(top->windowHandle(), Qt::Key_2);
    EXPECT_EQ(w.txtZenPost.text(), "62");
    EXPECT_EQ(w.TekZenPost, fixtures::money(62));
    ui::unload<receipt::PriemTow>();
  }
  ui::qt::uninstall();
}

}  // namespace
