// The table of races (races.h) over the accounts window's deletion and restoration of a
// counterpart: writes of a card the window read when it listed the cards, which no reader
// of the table of damages reaches. Each is driven as its user does, and the table finds by
// itself whether it races and judges each case as it judges every reader's; each drive
// must find a race point.
#include <functional>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "core/records/parties04.h"
#include "parties/klient3.h"
#include "platform/base/date.h"
#include "platform/ui/controls.h"
#include "tests/damage/day.h"
#include "tests/damage/drive_tools.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using ui::test::User;

// The suppliers' accounts of January (the reports hub's accounts of suppliers), supplier
// `kod` chosen in the list for `inside`.
void suppliersOfJanuary(Driving& d, std::int32_t kod, const std::function<void(parties::Klient3&, User&)>& inside) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.h().onModal<parties::Klient3>([&](parties::Klient3& f, User& u) {
    for (int i = 0; i < f.lstKli.listCount(); ++i) d.cell(f.lstKli.list(i));
    if (const int i = damage_test::drives::lineWithData(f.lstKli, kod); i >= 0) {
      u.select(f.lstKli, i);
      d.read(f.labDat2.caption());
      inside(f, u);
    }
    if (f.isLoaded() && f.isShown()) u.closeBox(f);
  });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[4]);
  ui::unload<analysis::Prosm4>();
}

// Supplier 1 deleted ("Удалить", the question answered "OK").
void counterpartDelete(Driving& d) {
  suppliersOfJanuary(d, 1, [&](parties::Klient3& f, User& u) {
    if (!damage_test::drives::reachable(d, f.cmdDelPost) || f.cmdDelPost.caption() != "Удалить") return;
    d.ok([&] { u.click(f.cmdDelPost); });
    d.read(f.labDat2.caption());
  });
}

// Supplier 2, deleted on 5 January, restored ("Восстановить") with the working date as its
// date of entry.
void counterpartRestore(Driving& d) {
  suppliersOfJanuary(d, 2, [&](parties::Klient3& f, User& u) {
    if (!damage_test::drives::reachable(d, f.cmdDelPost) || f.cmdDelPost.caption() != "Восстановить") return;
    d.wwod("15-01-2024");
    d.ok([&] { u.click(f.cmdDelPost); });
    d.read(f.labDat1.caption());
  });
}

void supplierDeleted(damage_test::Day& day) {
  std::vector<rec::Kontragent> cards = day.db.get<rec::Kontragent>("Post2.24");
  if (cards.size() < 2) return;
  cards[1].DataUdal = base::dateSerial(2024, 1, 5);
  day.db.put<rec::Kontragent>("Post2.24", cards);
}

}  // namespace

const std::vector<Reader>& partyReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"CounterpartDelete", "Поставщики: удаление", Kind::Posting, counterpartDelete},
      {"CounterpartRestore", "Поставщики: восстановление", Kind::Posting, counterpartRestore, false, {},
       supplierDeleted},
  };
  return all;
}

}  // namespace races_test
