#pragma once
// A database of 5 March 2024 for the dispatch of client orders: one group, one category,
// goods A (1) and B (2), suppliers 1 and 2, clients 1 to 3 (client 3 with a long name and
// a statistics row of goods A on order), the rate 2; batches and orders per test.
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "orders/dispatch_order.h"
#include "tests/orders/orders_fixture.h"

namespace orders_test {

inline constexpr char kMonth[] = "\\032024";
inline const std::string kClient3 = "Торговый дом Северное сияние и К";

inline rec::Partija batch(std::int16_t kod, std::int16_t skl, std::int32_t tow, double ostatok, double zenOtp,
                          double zenPrix = 5, std::int16_t post = 1, double rezerv = 0) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = skl;
  p.Tow = tow;
  p.Post = post;
  p.NomDok = 1;
  p.DataPrix = base::dateSerial(2024, 2, 1);
  p.ZenPrix = money(zenPrix);
  p.ZenOtp = money(zenOtp);
  p.KolPrix = money(ostatok);
  p.Ostatok = money(ostatok);
  p.Rezerv = money(rezerv);
  return p;
}

// A message box the dispatch must show, by a part of its text, and the answer given.
struct Box {
  std::string part;
  ui::MsgResult answer = ui::MsgResult::Yes;
};

inline const Box kConfirm{"Закончить отпуск товаров по заказу", ui::MsgResult::Yes};
inline const Box kPartial{"только частично - не все товары есть на складе №2", ui::MsgResult::Yes};
inline const Box kUnpaid{"не оплачен полностью!", ui::MsgResult::Yes};
inline const Box kPrice{"различается!", ui::MsgResult::Yes};

class DispatchTest : public OrdersTest {
 public:
  void SetUp() override {
    OrdersTest::SetUp();
    core::Globals& g = core::g();
    g.TekKurs.Kurs = money(2);
    g.TekUser.Kod = 3;
    // Each case of a table starts again from here.
    fixtures::Db::remove(db.path(kMonth));
    fixtures::Db::remove(db.path("\\Sklad4.dat"));
    fixtures::Db::remove(db.path("\\FakturR.24"));
    fixtures::Db::makeDir(db.path(kMonth));
    fixtures::Db::makeDir(db.path("\\Stat"));
    fixtures::Db::writeBytes(db.path("\\BazaDat.ini"),
                             std::to_string(static_cast<long>(base::dateSerial(2024, 3, 5))) + "\r\n");
    fixtures::Db::writeBytes(db.path("\\basa.out"), "");
    rec::TowGrup gr;
    gr.Kod = 1;
    gr.Naz = "Напитки";
    db.put<rec::TowGrup>("\\Grup.24", {gr});
    rec::TowKat k;
    k.Kod = 1;
    k.Grup = 1;
    k.Naz = "Чай";
    db.put<rec::TowKat>("\\Kateg.24", {k});
    rec::Towar a, b;
    a.Kod = 1;
    a.Kat = 1;
    a.Naz = "Зеленый";
    b.Kod = 2;
    b.Kat = 1;
    b.Naz = "Черный";
    db.put<rec::Towar>("\\Towar6.24", {a, b});
    std::vector<rec::Kontragent> post(2);
    for (std::size_t i = 0; i < post.size(); ++i) {
      post[i].Kod = static_cast<std::int16_t>(i + 1);
      post[i].NazKr = "Поставщик " + std::to_string(i + 1);
    }
    db.put<rec::Kontragent>("\\Post2.24", post);
    std::vector<rec::Kontragent> kli(3);
    for (std::size_t i = 0; i < kli.size(); ++i) {
      kli[i].Kod = static_cast<std::int16_t>(i + 1);
      kli[i].NazKr = "Клиент " + std::to_string(i + 1);
    }
    kli[2].NazKr = kClient3;
    kli[2].Saldo = money(100);
    kli[2].StatHead = 1;
    db.put<rec::Kontragent>("\\Klient2.24", kli);
    rec::StatTow st;
    st.Nom = 1;
    st.Tow = 1;
    st.Kontr = 3;
    st.KolZak = money(10);
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", {st});
  }

  // Order 7 of `kontr` with the lines given (goods, quantity, price); `paid` in full or 0.
  void order(std::int16_t kontr, std::vector<std::pair<std::int32_t, std::pair<double, double>>> lines, bool paid,
             std::int16_t flag = 1) {
    std::vector<rec::ZakSod> sod;
    double sum = 0;
    for (const auto& [tow, kz] : lines) {
      sod.push_back(line(7, kontr, tow, kz.first, kz.second, flag));
      sum += rec::OkrugCy(money(kz.first * kz.second), 2).toDouble();
    }
    // Another order before it and one after it, of another client.
    db.put<rec::ZakSha>("\\ZakazKli.Sha", {header(9, 1, 1, 0, 0), header(5, 1, 3, 3), header(7, kontr, sum, paid ? sum : 0, flag),
                                           header(8, 2, 4, 0)});
    sod.insert(sod.begin(), line(5, 1, 2, 1, 3));
    sod.push_back(line(8, 2, 1, 1, 4));
    db.put<rec::ZakSod>("\\ZakKli3.Sod", sod);
  }

  // Runs the dispatch of order 7 from warehouse 2 expecting exactly `boxes`, in order.
  orders::DispatchOutcome run(const std::vector<Box>& boxes, std::int16_t nom = 7) {
    s.clearJournal();
    for (const Box& b : boxes) s.onMsgBox(ui::test::textHas(b.part), b.answer);
    const orders::DispatchOutcome o = orders::NaklScet(nom, 2);
    s.forgetScripts();
    std::vector<std::string> shown;
    for (const auto& m : s.journal().messages) shown.push_back(m.text);
    EXPECT_EQ(shown.size(), boxes.size()) << ::testing::PrintToString(shown);
    return o;
  }

  template <class T>
  std::vector<T> month(const char* name) const {
    return db.get<T>(std::string(kMonth) + name);
  }
  rec::Oborot dwig(int rec) const {
    const auto rows = month<rec::Oborot>("\\Dwig.dwg");
    return rows.size() >= static_cast<std::size_t>(rec) ? rows[static_cast<std::size_t>(rec - 1)] : rec::Oborot{};
  }
  // The note lines written: batch and quantity.
  std::vector<std::pair<std::int16_t, rec::Cy>> noteLines() const {
    std::vector<std::pair<std::int16_t, rec::Cy>> out;
    for (const rec::NaklSod& n : month<rec::NaklSod>("\\Rasx5.Sod")) out.emplace_back(n.Part, n.Kol);
    return out;
  }
  // The database without the lock file and the posting journal.
  std::map<std::string, std::string> files() const {
    auto snap = db.snapshot();
    for (auto it = snap.begin(); it != snap.end();)
      it = it->first.find("basa.") != std::string::npos || it->first.rfind("app", 0) == 0 ? snap.erase(it)
                                                                                           : std::next(it);
    return snap;
  }
};

}  // namespace orders_test
