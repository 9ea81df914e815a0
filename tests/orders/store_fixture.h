#pragma once
// Order storing and changes: the dispatch database (goods A 1 and B 2, suppliers 1 and 2,
// clients 1 to 3, client 3 with saldo 100 and a statistics chain) with helpers for the
// four order files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/lock.h"
#include "core/records/hub05.h"
#include "orders/post_change.h"
#include "orders/post_store.h"
#include "orders/prepayment.h"
#include "platform/fs/read_list.h"
#include "tests/orders/dispatch_fixture.h"

namespace orders_test {

// Runs posting `f` with `args` under a posting lock taken here.
template <class F, class... A>
auto underLock(F f, A&&... args) {
  core::PostingLock lock;
  EXPECT_TRUE(lock.take());
  return f(lock, std::forward<A>(args)...);
}

// True when the posting told a notice whose text holds `part`, after a beep.
template <class R>
bool told(const R& r, const std::string& part) {
  return r.notice && r.notice->text.find(part) != std::string::npos;
}

class StoreTest : public DispatchTest {
 public:
  void SetUp() override {
    DispatchTest::SetUp();
    for (const char* f : {"\\ZakazKli.Sha", "\\ZakKli3.Sod", "\\ZakazPos.Sha", "\\ZakPos3.Sod", "\\Stat\\PosSta2.dat"})
      fixtures::Db::remove(db.path(f));
  }

  std::vector<rec::ZakSha> cliHeads() const { return db.get<rec::ZakSha>("\\ZakazKli.Sha"); }
  std::vector<rec::ZakSod> cliLines() const { return db.get<rec::ZakSod>("\\ZakKli3.Sod"); }
  std::vector<rec::ZakSha> supHeads() const { return db.get<rec::ZakSha>("\\ZakazPos.Sha"); }
  std::vector<rec::ZakSod> supLines() const { return db.get<rec::ZakSod>("\\ZakPos3.Sod"); }
  // Supplier `party`'s preliminary orders as a forming screen opened now reads them.
  static std::vector<rec::ZakSha> preliminaryNow(std::int16_t party) {
    return orders::preliminaryOrdersOf(fs::readList<rec::ZakSha>(core::headerFile(core::OrderKind::Supplier)), party);
  }
  // The supplier files: a counter record with `counter`, then the headers given.
  void supplierOrders(std::vector<rec::ZakSha> heads, const std::vector<rec::ZakSod>& lines, std::int16_t counter = 20) {
    rec::ZakSha c;
    c.Nom = counter;
    heads.insert(heads.begin(), c);
    db.put<rec::ZakSha>("\\ZakazPos.Sha", heads);
    db.put<rec::ZakSod>("\\ZakPos3.Sod", lines);
  }
  void clientOrders(std::vector<rec::ZakSha> heads, const std::vector<rec::ZakSod>& lines, std::int16_t counter = 6) {
    rec::ZakSha c;
    c.Nom = counter;
    heads.insert(heads.begin(), c);
    db.put<rec::ZakSha>("\\ZakazKli.Sha", heads);
    db.put<rec::ZakSod>("\\ZakKli3.Sod", lines);
  }
  // A formed client line: goods, quantity, price and the supplier chosen.
  static rec::ZakSod formed(std::int32_t tow, double kol, double zen, std::int16_t post = 0) {
    rec::ZakSod l;
    l.Tow = tow;
    l.Kol = money(kol);
    l.Zen = money(zen);
    l.Post = post;
    return l;
  }
  // What a window read of stored lines of order `nom` of `party`: the lines as the files
  // hold them (their bytes), found by the order's key (orders::keepOrderLines).
  static core::AsRead linesAsRead(core::OrderKind kind, std::int16_t nom, std::int16_t party,
                                  std::vector<rec::ZakSod> lines) {
    for (rec::ZakSod& l : lines) l.encode(l.raw.data());
    core::AsRead read;
    orders::keepOrderLines(read, kind, nom, party, lines);
    return read;
  }
  static std::vector<std::pair<std::int32_t, rec::Cy>> goods(const std::vector<rec::ZakSod>& lines,
                                                             std::int16_t nom = 0) {
    std::vector<std::pair<std::int32_t, rec::Cy>> out;
    for (const rec::ZakSod& l : lines)
      if (nom == 0 || l.NomZak == nom) out.emplace_back(l.Tow, l.Kol);
    return out;
  }
  // The order files and statistics, for "nothing written" checks.
  std::string orderBytes() const {
    std::string out;
    for (const char* f : {"\\ZakazKli.Sha", "\\ZakKli3.Sod", "\\ZakazPos.Sha", "\\ZakPos3.Sod", "\\Stat\\KliSta2.dat",
                          "\\Stat\\PosSta2.dat", "\\Klient2.24", "\\Post2.24"})
      out += bytes(f) + "|";
    return out;
  }
  // What a change of supplier 1's preliminary order 21 (goods 1: 10 at 1.25, goods 2: 1
  // at 3) races: what the orders window holds of it for a change of goods `heldTow`'s
  // line (nullopt: of no one line), then another workstation's write made by `meanwhile`,
  // the order's sum reckoned with it.
  struct ChangedMeanwhile {
    core::AsRead read;     // what the window holds
    rec::ZakSha head;      // the header as the other workstation wrote it
    std::string theirs;    // the order files after that write
  };
  ChangedMeanwhile supplierOrderChangedMeanwhile(
      std::optional<std::int32_t> heldTow, const std::function<void(rec::ZakSha&, std::vector<rec::ZakSod>&)>& meanwhile) {
    supplierOrders({header(21, 1, 15.5, 0, 0)}, {line(21, 1, 1, 10, 1.25, 0), line(21, 1, 2, 1, 3, 0)});
    const rec::ZakSha head = supHeads()[1];
    const std::vector<rec::ZakSod> lines = supLines();
    core::AsRead read = orders::changeAsRead(core::OrderKind::Supplier, head, lines, {}, heldTow);
    rec::ZakSha h = head;
    std::vector<rec::ZakSod> now = lines;
    meanwhile(h, now);
    h.Sum = rec::Cy{};
    for (const rec::ZakSod& l : now) h.Sum += rec::OkrugCy(rec::mulCy(l.Kol, l.Zen), 2);
    supplierOrders({h}, now);
    return {std::move(read), h, orderBytes()};
  }
};

}  // namespace orders_test
