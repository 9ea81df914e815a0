#pragma once
// The database of the warehouse operations tests, on 5 March 2024 with a rate of 2.00 on
// a comma workstation: three warehouses, two groups, three categories (one deleted),
// five goods (one deleted), two suppliers and the stock of warehouse 1:
//   batch 1  goods 1 "Молоко пастеризованное", supplier 1, remainder 10, 8.00/10.00
//   batch 2  goods 2 "Гречка", supplier 2, remainder 5, 9.00/12.00
//   batch 3  goods 1 in warehouse 2, remainder 7
//   batch 4  goods 5, remainder 0;  batch 5 goods 5, remainder 0 (both sold out)
//   batch 6  goods 5 "Рис", remainder 0.0004
//   batch 7  goods 4 (deleted), remainder 3
//   batch 8  goods 3 of the deleted category, remainder 2
//   batch 9  goods 99 (beyond the goods file), remainder 1
//   batch 10 goods 1, supplier 1, remainder 4, 8.00/12.00
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/connect.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"
#include "warehouse/pereocen.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {

using rec::Cy;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::User;
using warehouse::Pereocen;

inline Cy money(double v) { return Cy::fromTicks(std::llround(v * 10000.0)); }
inline double workDate() { return base::dateSerial(2024, 3, 5); }

inline rec::Partija batch(std::int16_t kod, std::int32_t tow, double ostatok, double zenOtp = 10,
                          std::int16_t post = 1, std::int16_t skl = 1) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = skl;
  p.Tow = tow;
  p.Post = post;
  p.NomDok = 3;
  p.DataPrix = base::dateSerial(2024, 2, 1);
  p.ZenPrix = money(8);
  p.ZenOtp = money(zenOtp);
  p.KolPrix = money(std::max(ostatok, 0.0) + 2);
  p.Ostatok = money(ostatok);
  p.KursPrix = 2;
  p.ZenOtpWal = static_cast<float>(zenOtp / 2);
  p.Stran = 7;
  p.TamDekl = "10130000/010224/0001";
  p.SumOtp = money(20);
  p.NacenReal = money(4);
  return p;
}

// What every workstation of these tests has beside its folders: the rate 2.00, user 3
// and three warehouses.
inline void workstationSettings() {
  core::Globals& g = core::g();
  g.TekKurs.Kurs = money(2);
  g.TekUser.Kod = 3;
  g.KolSklad = 3;
  g.Sklady.assign(4, rec::SprNaz{});
  const char* names[] = {"", "Основной", "Второй", "Третий"};
  for (int i = 1; i <= 3; ++i) {
    g.Sklady[i].Kod = static_cast<std::int16_t>(i);
    g.Sklady[i].Naz = names[i];
  }
}

// The global state of a workstation of another process on the database `baza` with the
// program folder `app`, as fixtures::Db::connect sets it for 5 March 2024.
inline void workstation(const std::string& baza, const std::string& app) {
  core::Globals& g = core::g();
  g.PathBaza = baza;
  g.PathApp = app;
  g.WorkDate = workDate();
  g.TekDen = 5;
  g.PathMes = baza + "/032024";
  g.PathGrup = baza + "/Grup.24";
  g.PathTowar = baza + "/Towar6.24";
  g.PathKateg = baza + "/Kateg.24";
  g.PathPost = baza + "/Post2.24";
  g.PathKli = baza + "/Klient2.24";
  g.FirmRekw.assign(3, rec::Rekvisit{});
  workstationSettings();
}

class WarehouseTest : public ::testing::Test {
 protected:
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness h;
  User& u = h.user();

  void SetUp() override {
    base::setDecimalSeparator(',');
    fs::fault::reset();
    db.connect(workDate());
    workstationSettings();
    core::Globals& g = core::g();
    fixtures::Db::makeDir(g.PathMes);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(workDate()))});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    db.put<rec::Oborot>("032024\\Dwig.dwg", std::vector<rec::Oborot>(32));
    std::vector<rec::TowGrup> grup(2);
    grup[0].Kod = 1, grup[0].Naz = "Молочные";
    grup[1].Kod = 2, grup[1].Naz = "Бакалея";
    db.put("Grup.24", grup);
    std::vector<rec::TowKat> kat(3);
    kat[0].Kod = 1, kat[0].Grup = 1, kat[0].Naz = "Молоко";
    kat[1].Kod = 2, kat[1].Grup = 2, kat[1].Naz = "Крупы";
    kat[2].Kod = 3, kat[2].Grup = 1, kat[2].Naz = "*Старое";
    db.put("Kateg.24", kat);
    std::vector<rec::Towar> tow(5);
    const char* tn[] = {"Молоко пастеризованное", "Гречка", "Кефир", "*Сливки", "Рис"};
    const std::int16_t tk[] = {1, 2, 3, 1, 2};
    for (int i = 0; i < 5; ++i) {
      tow[i].Kod = i + 1;
      tow[i].Kat = tk[i];
      tow[i].Naz = tn[i];
      tow[i].ZenOtp = money(10);
    }
    db.put("Towar6.24", tow);
    std::vector<rec::Kontragent> post(2);
    post[0].Kod = 1, post[0].NazKr = "Поставщик-1";
    post[1].Kod = 2, post[1].NazKr = "Поставщик-2";
    db.put("Post2.24", post);
    putStock({batch(1, 1, 10), batch(2, 2, 5, 12, 2), batch(3, 1, 7, 10, 1, 2), batch(4, 5, 0), batch(5, 5, 0),
              batch(6, 5, 0.0004), batch(7, 4, 3), batch(8, 3, 2), batch(9, 99, 1), batch(10, 1, 4, 12)});
  }
  void TearDown() override {
    fs::fault::reset();
    base::resetDecimalSeparator();
  }

  // A fresh database and program folder for the next case.
  void fresh() {
    fixtures::Db::remove(db.baza());
    fixtures::Db::remove(db.app());
    fixtures::Db::makeDir(db.baza());
    fixtures::Db::makeDir(db.app());
    SetUp();
  }
  void putStock(const std::vector<rec::Partija>& b) { db.put("Sklad4.dat", b); }
  std::vector<rec::Partija> stock() const { return db.get<rec::Partija>("Sklad4.dat"); }
  rec::Partija stock(int b) const { return stock().at(static_cast<std::size_t>(b - 1)); }
  std::vector<rec::WremRezerv> wrem() const {
    const std::string bytes = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    std::vector<rec::WremRezerv> out;
    for (std::size_t o = 0; o + 12 <= bytes.size(); o += 12)
      out.push_back(rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + o));
    return out;
  }
  bool wremExists() const { return fixtures::Db::exists(db.appPath("Wrem.dat")); }

  // Opens the window with a script that drives it and closes it.
  void open(std::int16_t oper, std::function<void(Pereocen&)> script, std::int16_t nazn = 2,
            std::int16_t post = 0, std::int16_t skl = 1) {
    core::g().TekOper = oper;
    warehouse::pereocenSlots() = {oper, skl, nazn, post};
    ui::unload<Pereocen>();
    h.showModal<Pereocen>([script](Pereocen& f, User&) { script(f); });
    ui::unload<Pereocen>();
  }
  // Opens the supplier return of supplier `post` from warehouse `skl` (operation 13) with
  // `script` driving it, and releases the window afterwards.
  void openReturn(std::function<void(warehouse::WozwPost&)> script, std::int16_t skl = 1, std::int16_t post = 1) {
    core::g().TekOper = 13;
    warehouse::wozwSlots() = {skl, post};
    ui::unload<warehouse::WozwPost>();
    h.showModal<warehouse::WozwPost>([script](warehouse::WozwPost& f, User&) { script(f); });
    ui::unload<warehouse::WozwPost>();
  }
  // Leaves the window through "Отказаться" (answering its question when it has lines).
  void leave(Pereocen& f) {
    if (f.KolStr() > 0) h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
    u.click(f.cmdClose);
  }
  // The next input dialog gets `reply` typed over its default; ".." cancels.
  void wwod(const std::string& reply, std::string* deflt = nullptr) {
    h.onModal<core::FrmWwod1>([reply, deflt](core::FrmWwod1& f, User& u) {
      if (deflt) *deflt = f.Text1.text();
      if (reply == "..") return u.click(f.Command2);
      u.key(f.Text1, ui::Key::Delete);
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }
  static std::set<int> listed(const Pereocen& f) {
    std::set<int> out;
    for (int i = 0; i < f.lstTow.listCount(); ++i) out.insert(f.lstTow.itemData(i));
    return out;
  }
  static int lineOf(const Pereocen& f, int b) {
    for (int i = 0; i < f.lstTow.listCount(); ++i)
      if (f.lstTow.itemData(i) == b) return i;
    return -1;
  }
  void pick(Pereocen& f, int b) {
    const int i = lineOf(f, b);
    ASSERT_GE(i, 0) << "batch " << b << " not listed";
    u.select(f.lstTow, i);
  }
  // Double click on the batch's list line: the line entry.
  void enter(Pereocen& f, int b) {
    pick(f, b);
    u.dblClick(f.lstTow);
  }
  int beeps() const { return h.journal().beeps; }
};

}  // namespace warehouse_test
