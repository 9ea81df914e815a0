// The table of races (races.h) over the certificate window's goods: a goods item linked to
// certificate 1 through the goods chooser its "Добавить товар" opens, and a link of it
// removed from its list of goods. Each writes a slot of the links it read when the window
// loaded them, which no reader of the table of damages reaches; each is driven as its user
// does, the table judges each case as it judges every reader's, and each drive must find a
// race point.
#include <string>
#include <vector>

#include "certificates/spr_sert.h"
#include "core/records/certs20.h"
#include "platform/ui/controls.h"
#include "tests/damage/day.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives_tags.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using damage_test::drives::lineWithData;
using damage_test::drives::reachable;

// The certificate window opened, certificate 1 chosen in its table and its goods read, for
// `inside`; then the window left by "Выход".
template <typename Inside>
void inCertificate1(Driving& d, Inside inside) {
  certificates::showSprSert();
  certificates::SprSert& w = ui::form<certificates::SprSert>();
  d.readGrid(w.Grid);
  if (w.Grid.rows() > 1) {
    d.u().gridClick(w.Grid, 1, 1);
    for (int i = 0; i < w.lstTowSert.listCount(); ++i) d.read(w.lstTowSert.list(i));
    inside(w);
    for (int i = 0; i < w.lstTowSert.listCount(); ++i) d.read(w.lstTowSert.list(i));
  }
  if (ui::isLoaded<certificates::SprSert>() && !w.frmTabl.enabled() && reachable(d, w.cmdClosePanTow))
    d.u().click(w.cmdClosePanTow);
  if (ui::isLoaded<certificates::SprSert>() && reachable(d, w.cmdEnd)) d.u().click(w.cmdEnd);
  ui::unload<certificates::SprSert>();
}

// Goods item 3 ("Рис") chosen in the goods chooser and added ("Выбрать"): the link takes
// the free slot the window read as it loaded the links.
void certificateGoodsAdd(Driving& d) {
  inCertificate1(d, [&](certificates::SprSert& w) {
    if (!reachable(d, w.cmdOtborTow)) return;
    d.u().click(w.cmdOtborTow);
    for (int i = 0; i < w.ListTow.listCount(); ++i) d.read(w.ListTow.list(i));
    const int line = lineWithData(w.ListTow, 3);
    if (line < 0) return;
    d.u().select(w.ListTow, line);
    if (reachable(d, w.cmdWyb)) d.ok([&] { d.u().click(w.cmdWyb); });
    for (int i = 0; i < w.ListTow.listCount(); ++i) d.read(w.ListTow.list(i));
  });
}

// The link of goods item 2 ("Сок яблочный") chosen in the certificate's goods and removed (Delete, "Удалить
// этот товар из сертификата?" answered "Да").
void certificateGoodsRemove(Driving& d) {
  inCertificate1(d, [&](certificates::SprSert& w) {
    int line = -1;
    for (int i = 0; i < w.lstTowSert.listCount() && line < 0; ++i)
      if (w.lstTowSert.list(i).find("Сок яблочный") != std::string::npos) line = i;
    if (line < 0 || !reachable(d, w.lstTowSert)) return;
    d.u().select(w.lstTowSert, line);
    d.ok([&] { d.u().key(w.lstTowSert, ui::Key::Delete); });
  });
}

// Certificate 1 of goods 1 and 2 as the table of damages keeps it, with the link of goods 2
// moved to slot 3 and slot 2 left free as a removal leaves it (its number, two zeros).
void certificatesWithAFreeSlot(damage_test::Day& day) {
  damage_test::drives::certificates(day);
  std::vector<rec::TowSert> links = day.db.get<rec::TowSert>("TowSert2.dat");
  if (links.size() < 2) return;
  rec::TowSert moved = links[1];
  moved.Nom = 3;
  links[1].Sert = 0;
  links[1].Tow = 0;
  links.push_back(moved);
  day.db.put<rec::TowSert>("TowSert2.dat", links);
}

}  // namespace

const std::vector<Reader>& certificateLinkReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"CertificateGoodsAdd", "Сертификаты: добавление товара", Kind::Posting, certificateGoodsAdd, false, {},
       certificatesWithAFreeSlot},
      {"CertificateGoodsRemove", "Сертификаты: удаление товара из сертификата", Kind::Posting, certificateGoodsRemove,
       false, {}, damage_test::drives::certificates},
  };
  return all;
}

}  // namespace races_test
