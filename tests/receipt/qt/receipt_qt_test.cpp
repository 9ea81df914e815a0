// The receipt parameters dialog and the receipt window built by the Qt window system:
// both show with their controls, the line panel in front of the main area, and a
// screenshot renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/goods03.h"
#include "operations/param_oper.h"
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
    operations::ParamOper par;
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

}  // namespace
