#pragma once
// The orders window on a database of 5 March 2024: clients 1 "Бета", 2 "Альфа" and the
// deleted 3 "Гамма", suppliers 1 "Поставщик А" and 2 "Поставщик Б", category 1 "Чай"
// with goods 1 "Зеленый", 2 "Черный", 3 "Белый"; a user with both order rights. Orders,
// batches and statistics per test; the window opened as its openers open it.
#include <functional>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "orders/frm_zakaz.h"
#include "platform/ui/ui.h"
#include "tests/orders/orders_fixture.h"

namespace orders_test {

using orders::FrmZakaz;
using ui::test::User;

inline rec::Kontragent party(std::int16_t kod, std::string name, double dataUdal = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = name;
  k.NazPoln = name + " полное";
  k.DataUdal = dataUdal;
  return k;
}

inline rec::Partija stockBatch(std::int16_t kod, std::int16_t skl, std::int32_t tow, double ostatok, double rezerv = 0,
                               double zenPrix = 5) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = skl;
  p.Tow = tow;
  p.ZenPrix = money(zenPrix);
  p.Ostatok = money(ostatok);
  p.KolPrix = money(ostatok);
  p.Rezerv = money(rezerv);
  return p;
}

inline rec::StatTow statRow(std::int32_t nom, std::int16_t kontr, std::int32_t tow, std::int32_t prev,
                            std::int32_t next) {
  rec::StatTow r;
  r.Nom = nom;
  r.Kontr = kontr;
  r.Tow = tow;
  r.Prev = prev;
  r.Next = next;
  return r;
}

class WindowTest : public OrdersTest {
 public:
  void SetUp() override {
    OrdersTest::SetUp();
    core::Globals& g = core::g();
    g.TekUser.TOper[3] = true;
    g.TekUser.TOper[4] = true;
    fixtures::Db::makeDir(db.path("\\Stat"));
    fixtures::Db::writeBytes(db.path("\\basa.out"), "");
    clients = {party(1, "Бета"), party(2, "Альфа"), party(3, "Гамма", base::dateSerial(2024, 1, 10))};
    suppliers = {party(1, "Поставщик А"), party(2, "Поставщик Б")};
    putParties();
    rec::TowGrup gr;
    gr.Kod = 1;
    gr.Naz = "Напитки";
    db.put<rec::TowGrup>("\\Grup.24", {gr});
    rec::TowKat k;
    k.Kod = 1;
    k.Grup = 1;
    k.Naz = "Чай";
    db.put<rec::TowKat>("\\Kateg.24", {k});
    goods = {towar(1, "Зеленый"), towar(2, "Черный"), towar(3, "Белый")};
    db.put<rec::Towar>("\\Towar6.24", goods);
  }

  static rec::Towar towar(std::int32_t kod, std::string name, std::int16_t kat = 1) {
    rec::Towar t;
    t.Kod = kod;
    t.Kat = kat;
    t.Naz = std::move(name);
    return t;
  }
  void putParties() const {
    db.put<rec::Kontragent>("\\Klient2.24", clients);
    db.put<rec::Kontragent>("\\Post2.24", suppliers);
  }
  // Header file: record 1 the counter, then the headers.
  void putOrders(bool client, const std::vector<rec::ZakSha>& headers, const std::vector<rec::ZakSod>& lines) const {
    std::vector<rec::ZakSha> h{rec::ZakSha{}};
    h.insert(h.end(), headers.begin(), headers.end());
    db.put<rec::ZakSha>(client ? "\\ZakazKli.Sha" : "\\ZakazPos.Sha", h);
    db.put<rec::ZakSod>(client ? "\\ZakKli3.Sod" : "\\ZakPos3.Sod", lines);
  }
  // A chain of `n` rows for client `kod`, record i = row i, goods i, chain order 1..n.
  std::vector<rec::StatTow> chain(std::int16_t kod, int n, const char* file = "\\Stat\\KliSta2.dat") {
    std::vector<rec::StatTow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(statRow(i, kod, i, i - 1, i == n ? 0 : i + 1));
    db.put<rec::StatTow>(file, rows);
    return rows;
  }
  void setHead(std::int16_t kod, std::int32_t head) {
    clients[static_cast<std::size_t>(kod - 1)].StatHead = head;
    putParties();
  }

  // Opens the window in mode `oper` for party `party` (0: all), runs `inside` and closes it.
  void open(std::int16_t oper, std::int16_t partyCode, const std::function<void(FrmZakaz&, User&)>& inside) {
    core::Globals& g = core::g();
    g.TekOper = oper;
    if (oper == 23)
      g.TekKli = partyCode;
    else
      g.TekPost = partyCode;
    bool shown = false;
    s.onModal<FrmZakaz>([&](FrmZakaz& f, User& u) {
      shown = true;
      inside(f, u);
      u.menu(f.mnuClose);
    });
    orders::openOrdersWindow();
    EXPECT_TRUE(shown);
  }

  static std::vector<std::string> comboLines(const ui::ListLike& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.listCount(); ++i) out.push_back(c.list(i));
    return out;
  }
  static std::vector<std::string> gridRow(const ui::Grid& g, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < g.cols(); ++c) out.push_back(g.cell(r, c));
    return out;
  }
  // Column `c` of the data rows of a grid.
  static std::vector<std::string> gridCol(const ui::Grid& g, int c) {
    std::vector<std::string> out;
    for (int r = 1; r < g.rows(); ++r) out.push_back(g.cell(r, c));
    return out;
  }

  std::vector<rec::Kontragent> clients, suppliers;
  std::vector<rec::Towar> goods;
};

}  // namespace orders_test
