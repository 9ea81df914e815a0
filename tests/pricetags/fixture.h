#pragma once
// The price tags on a database folder and a program folder in a temporary directory,
// with the headless window system, a recording printer as the program's printer, a
// recording companion starter and stand-ins for the companions Lumeva and Morvane
// beside the test program (so the Word commands are offered).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "platform/proc/proc.h"
#include "platform/ui/headless/harness.h"
#include "pricetags/konfig.h"
#include "printing/word/obmen_word.h"
#include "tests/fixtures/companion.h"
#include "tests/fixtures/db.h"

namespace pricetags::test {

using ui::test::User;

using CompanionStub = fixtures::CompanionStub;

inline core::ZennikDan tag(std::int16_t nom, std::string naz = "Сок яблочный", std::string zena = "150.00") {
  core::ZennikDan z;
  z.Nom = nom;
  z.Predpr = "Магазин";
  z.Kat = "Соки";
  z.Naz = std::move(naz);
  z.Stran = "Россия";
  z.Zena = std::move(zena);
  z.KodPart = "Код партии " + std::to_string(nom);
  z.KodTow = "Код товара 7";
  z.Post = "Альфа";
  z.Dok = "Док.№5/02.05.06";
  z.EdIzm = "шт";
  return z;
}

// Every item printed, the first-use sizes, `kol` tags a row.
inline rec::KonfigZen allItems(int kol = 4, bool fold = false) {
  rec::KonfigZen k = firstUseKonfig();
  for (auto& p : k.Pech) p = true;
  k.Kolonok = static_cast<std::int16_t>(kol);
  k.Otstup = fold;
  return k;
}

struct Started {
  std::string name;
  std::vector<std::string> args;
};

class TagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2006, 5, 15));
    base::setDecimalSeparator(',');
    auto& g = core::g();
    g.FirmRekw.resize(3);
    g.FirmRekw[1].NazPodr = "Магазин";
    g.FirmRekw[1].WalRub = " руб.";
    g.FirmRekw[2].WalRub = " грн.";
    g.TekFirm = 1;
    g.TekKurs.Kurs = fixtures::money(25);
    g.SpisZen.assign(1, core::ZennikDan{});
    printing::setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      if (failStart) throw base::VbError(53);
      started.push_back({std::string(name), args});
    });
  }
  void TearDown() override {
    printing::setCompanionStarter({});
    base::resetDecimalSeparator();
  }

  void putKonfig(const rec::KonfigZen& k) { db.put<rec::KonfigZen>("\\Konfig3.dat", {k}); }
  rec::KonfigZen storedKonfig() const {
    const auto v = db.get<rec::KonfigZen>("\\Konfig3.dat");
    return v.empty() ? rec::KonfigZen{} : v[0];
  }
  void setList(const std::vector<core::ZennikDan>& tags) {
    auto& l = core::g().SpisZen;
    l.assign(1, core::ZennikDan{});
    l.insert(l.end(), tags.begin(), tags.end());
  }
  std::string sod() const { return fixtures::Db::readBytes(db.appPath("Sod.txt")); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
  print::RecordingPrinter printer{11000, 40000};
  print::ScopedProgramPrinter installed{printer};
  CompanionStub lumeva{"Lumeva"}, morvane{"Morvane"};
  std::vector<Started> started;
  bool failStart = false;
};

}  // namespace pricetags::test
