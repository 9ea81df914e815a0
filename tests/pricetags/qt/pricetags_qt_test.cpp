// The price-tag windows built by the Qt window system: the settings, the tag list and
// the non-standard tag show offscreen, and a tag list prints to a PDF file.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/print/qt/qt_printer.h"
#include "platform/ui/qt/qt_ui.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/frm_zen.h"
#include "pricetags/frm_zen2.h"
#include "pricetags/konfig.h"
#include "pricetags/param_zen.h"
#include "pricetags/zennik_print.h"
#include "tests/fixtures/db.h"

namespace {

// Builds a tag whose number also ends its batch code. The test below puts two of them behind the
// blank entry 0 of SpisZen, shows the three price-tag windows one after another on the Qt window
// system, then prints the same list to a PDF file in a temporary folder. Settings and list are
// stored before the windows are built.
core::ZennikDan tag(std::int16_t n) {
  core::ZennikDan z;
  z.Nom = n;
  z.Predpr = "Магазин";
  z.Kat = "Соки";
  z.Naz = "Сок яблочный";
  z.Zena = "150.00";
  z.KodPart = "Код партии " + std::to_string(n);
  z.EdIzm = "шт";
  return z;
}

TEST(PriceTagsQt, WindowsShowAndATagPrints) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2006, 5, 15));
  rec::KonfigZen k = pricetags::firstUseKonfig();
  for (auto& p : k.Pech) p = true;
  pricetags::writeKonfigZen(k);
  core::g().SpisZen = {core::ZennikDan{}, tag(1), tag(2)};
  pricetags::setParamZen(1);

  int argc = 1;
  // Static, so the argument strings outlive this call; an array, because argv needs writable
  // characters.
  static char name[] = "pricetags_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    // A failed ASSERT in here leaves only the lambda; the test goes on with its next line.
    const auto shows = [](ui::Form& f) {
      f.show();
      ui::qt::flush();
      QWidget* w = ui::qt::widgetOf(f);
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->grab().toImage().isNull());
    };
    shows(ui::form<pricetags::FNastrZen>());
    EXPECT_FALSE(ui::form<pricetags::FNastrZen>().Picture2.canvas().ops().empty());
    ui::unload<pricetags::FNastrZen>();
    shows(ui::form<pricetags::FrmZen>());
    EXPECT_EQ(ui::form<pricetags::FrmZen>().listTow.listCount(), 2);
    ui::unload<pricetags::FrmZen>();
    shows(ui::form<pricetags::FrmZen2>());
    EXPECT_FALSE(ui::form<pricetags::FrmZen2>().canvas().ops().empty());
    ui::unload<pricetags::FrmZen2>();

    // The process number keeps runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorel-zen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string pdf;
    print::QtPrinter printer(print::QtPrinter::Destination::Pdf);
    printer.setProgramFolder(dir.string());
    // The opener only notes the path, which stays empty if no file was handed over.
    printer.setOpener([&](const std::string& path) { pdf = path; });
    EXPECT_TRUE(pricetags::ZennikPrinter(printer, core::g().SpisZen));
    ASSERT_FALSE(pdf.empty());
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    std::filesystem::remove_all(dir);
  }
  // The inner block has ended, so the printer is destroyed before the window system is
  // uninstalled.
  ui::qt::uninstall();
}

}  // namespace
