#include "tests/damage/drives_tags.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/prosm4.h"
#include "certificates/sertif.h"
#include "certificates/spr_sert.h"
#include "core/records/certs20.h"
#include "core/records/payorders21.h"
#include "core/records/pricetags17.h"
#include "documents/frm_doc5.h"
#include "goods/sprtow.h"
#include "goods/zennik.h"
#include "payorders/form1.h"
#include "payorders/program.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "platform/ui/grid.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/frm_zen.h"
#include "pricetags/frm_zen2.h"
#include "pricetags/konfig.h"
#include "pricetags/register.h"
#include "printing/word/obmen_word.h"
#include "stock/frm_prais.h"
#include "tests/damage/drive_tools.h"
#include "tests/fixtures/companion.h"

namespace damage_test::drives {
namespace tags {

using ui::test::User;


// The ways a tag list is printed: on the printer, whose printed text is read, or through
// the companion, whose file handed over is read.
enum class Way { Printer, Companion };

// Every text the printer printed, as figures.
void readPrinted(Driving& d, const print::RecordingPrinter& printer) {
  for (const print::PrintedDocument& doc : printer.documents())
    for (const print::DrawOp& op : doc.ops)
      if (op.kind == print::DrawOp::Kind::Text) d.figure(op.text);
}

// The price tags' commands installed as the program installs them at its start, the
// program's printer a recording one and the companion a stand-in whose file handed over
// (Sod.txt, in the program folder) is read line by line as figures.
struct TagPrinting {
  explicit TagPrinting(Driving& d) : d(d) {
    pricetags::registerPriceTags();
    printing::setCompanionStarter([&d](std::string_view, const std::vector<std::string>&) {
      const std::string text = fixtures::Db::readBytes(d.day.db.appPath("Sod.txt"));
      std::size_t at = 0;
      for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        d.figure(base::cp1251ToUtf8(text.substr(at, nl - at)));
    });
  }
  ~TagPrinting() {
    readPrinted(d, printer);
    printing::setCompanionStarter({});
    goods::setZenActions({});
  }
  TagPrinting(const TagPrinting&) = delete;
  TagPrinting& operator=(const TagPrinting&) = delete;

  Driving& d;
  print::RecordingPrinter printer{11000, 16000};
  print::ScopedProgramPrinter installed{printer};
  fixtures::CompanionStub lumeva{"Lumeva"};
};

// ---- the goods catalogue ----

void catalogue(Driving& d, Way way) {
  TagPrinting printing(d);
  d.h().onModal<goods::SprTow>([&](goods::SprTow& f, User& u) {
    d.readGrid(f.Grid);
    u.click(f.cmdZen);
    for (int r = 1; r < f.Grid.rows(); ++r) {
      u.gridClick(f.Grid, r, 1);
      u.gridDblClick(f.Grid, r, 1);
    }
    readList(d, f.listTowZenn);
    if (way == Way::Companion) {
      if (!f.optPrint[1].enabled()) return u.closeBox(f);
      u.click(f.optPrint[1]);
    }
    if (f.cmdPrintZen.enabled()) u.click(f.cmdPrintZen);
    u.click(f.cmdOtkazPrintZen);
    if (f.isShown()) u.closeBox(f);
  });
  goods::showSprTow();
}

}  // namespace tags

void catalogueTags(Driving& d) { tags::catalogue(d, tags::Way::Printer); }
void catalogueTagsCompanion(Driving& d) { tags::catalogue(d, tags::Way::Companion); }

// ---- the stock window ----

namespace tags {

void stockWindow(Driving& d, const std::function<void(stock::FrmPrais&, ui::test::User&)>& inside) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.h().onModal<stock::FrmPrais>([&](stock::FrmPrais& f, ui::test::User& u) {
    d.readGrid(f.Grid);
    inside(f, u);
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdPrais);
  ui::unload<analysis::Prosm4>();
}

// The stock window's tag list made of every batch of its first page, as the user makes
// it: "Ценники", then a double click on each batch's row.
void everyBatchListed(Driving& d, stock::FrmPrais& f, User& u) {
  u.menu(f.zen.mnuLumeva);
  for (int r = 1; r + 1 < f.Grid.rows(); ++r) {
    if (f.PageRows[static_cast<std::size_t>(r)] < 1) continue;
    u.gridClick(f.Grid, r, 3);
    u.gridDblClick(f.Grid, r, 3);
  }
  for (int i = 0; i < f.zen.listTow.listCount(); ++i) d.cell(f.zen.listTow.list(i));
  d.read(f.zen.labKolZ.caption());
}

void stockTagList(Driving& d, Way way) {
  TagPrinting printing(d);
  tags::stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    everyBatchListed(d, f, u);
    u.click(f.zen.optPrint[way == Way::Printer ? 0 : 1]);
    if (f.zen.cmdPrintZen.enabled()) u.click(f.zen.cmdPrintZen);
    u.click(f.zen.cmdOtkazPrintZen);
  });
}

// The texts a price-tag window drew on its canvas, as figures.
void readCanvas(Driving& d, const ui::RecordingCanvas& c) {
  for (const ui::CanvasOp& op : c.ops())
    if (op.kind == ui::CanvasOp::Kind::Text) d.figure(op.text);
}

}  // namespace tags

void stockTags(Driving& d) { tags::stockTagList(d, tags::Way::Printer); }
void stockTagsCompanion(Driving& d) { tags::stockTagList(d, tags::Way::Companion); }

void stockTagSettings(Driving& d) {
  tags::TagPrinting printing(d);
  tags::stockWindow(d, [&](stock::FrmPrais& f, ui::test::User& u) {
    tags::everyBatchListed(d, f, u);
    if (!f.zen.cmdNastrZen.enabled()) return;
    d.h().onModal<pricetags::FNastrZen>([&](pricetags::FNastrZen& w, ui::test::User& wu) {
      wu.click(w.cmdObn);
      tags::readCanvas(d, w.Picture2.canvas());
      wu.click(w.cmdSave);
      // A save refused (the settings changed meanwhile) leaves the window open on the
      // settings as they are now: "Закрыть" pressed again, its only way out.
      if (w.isLoaded() && w.isShown()) wu.click(w.cmdSave);
    });
    u.click(f.zen.cmdNastrZen);
    u.click(f.zen.cmdOtkazPrintZen);
  });
}

void stockTagNonStandard(Driving& d) {
  tags::TagPrinting printing(d);
  tags::stockWindow(d, [&](stock::FrmPrais& f, ui::test::User& u) {
    for (int r = 1; r + 1 < f.Grid.rows(); ++r)
      if (f.MasPart[static_cast<std::size_t>(f.PageRows[static_cast<std::size_t>(r)])].Kod == 1) {
        if (!reachable(d, f.Grid)) u.click(f.cmdEndShowTow);
        u.gridClick(f.Grid, r, 3);
        u.gridDblClick(f.Grid, r, 3);
        if (!reachable(d, f.cmdPrintZenNest)) return;
        d.h().onModal<pricetags::FrmZen2>([&](pricetags::FrmZen2& w, ui::test::User& wu) {
          wu.menu(w.mnuPrint);
          wu.menu(w.mnuEnd);
        });
        u.click(f.cmdPrintZenNest);
        return;
      }
  });
}

// ---- the journal of notes ----

void journalTags(Driving& d) {
  tags::TagPrinting printing(d);
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.h().onModal<documents::FrmDoc5>([&](documents::FrmDoc5& f, ui::test::User& u) {
    for (int i = 0; i < f.Combo1.listCount(); ++i)
      if (base::trim(f.Combo1.list(i)).rfind("1 ", 0) == 0) {
        u.select(f.Combo1, i);
        if (!reachable(d, f.mnuZen)) break;
        d.h().onModal<pricetags::FrmZen>([&](pricetags::FrmZen& w, ui::test::User& wu) {
          for (int k = 0; k < w.listTow.listCount(); ++k) d.cell(w.listTow.list(k));
          wu.menu(w.mnuPrinter);
          wu.menu(w.mnuEnd);
        });
        u.menu(f.mnuZen);
        break;
      }
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[1]);
  ui::unload<analysis::Prosm4>();
}

void tagSettings(Day& day) {
  rec::KonfigZen k = pricetags::firstUseKonfig();
  for (auto& p : k.Pech) p = true;
  k.Kolonok = 2;
  day.db.put<rec::KonfigZen>("Konfig3.dat", {k});
  rec::KonfigOkno okno;
  okno.Top = 600;
  okno.Left = 600;
  okno.Height = 8000;
  okno.Width = 6000;
  day.db.put<rec::KonfigOkno>("Konfig2.dat", {okno});
  fixtures::Db::writeBytes(day.db.appPath("Zennik2.odt"), "odt");
}

// ---- the certificates ----

void certificateGoods(Driving& d) {
  certificates::showSprSert();
  certificates::SprSert& w = ui::form<certificates::SprSert>();
  d.readGrid(w.Grid);
  if (w.Grid.rows() > 1) d.u().gridClick(w.Grid, 1, 1);
  for (int i = 0; i < w.lstTowSert.listCount(); ++i) d.figure(w.lstTowSert.list(i));
  if (reachable(d, w.cmdOtborTow)) {
    d.u().click(w.cmdOtborTow);
    for (int i = 0; i < w.ListTow.listCount(); ++i) d.figure(w.ListTow.list(i));
    if (reachable(d, w.cmdClosePanTow)) d.u().click(w.cmdClosePanTow);
  }
  if (ui::isLoaded<certificates::SprSert>() && reachable(d, w.cmdEnd)) d.u().click(w.cmdEnd);
  ui::unload<certificates::SprSert>();
}

void certificates(Day& day) {
  rec::Sertif s = certificates::newSertif();
  s.Kod = 1;
  s.Nom = "РОСС RU.АЯ01.В00001";
  s.Post = 1;
  s.Zawod = 1;
  s.Organ = 1;
  s.DataWyd = base::dateSerial(2024, 1, 2);
  s.DataSrok = base::dateSerial(2024, 12, 31);
  day.db.put<rec::Sertif>("Sertif2.dat", {s});
  rec::SprNaz e;
  e.Kod = 1;
  for (const char* name : {"Post.ser", "Zawod.ser", "Organ.ser"}) {
    e.Naz = name;
    day.db.put<rec::SprNaz>(name, {e});
  }
  rec::TowSert l1, l2;
  l1.Nom = 1, l1.Sert = 1, l1.Tow = 1;
  l2.Nom = 2, l2.Sert = 1, l2.Tow = 2;
  day.db.put<rec::TowSert>("TowSert2.dat", {l1, l2});
}

// ---- the payment-order program ----

namespace tags {

rec::OrgRekv org(std::int16_t kod, std::string naz, std::int16_t bank) {
  rec::OrgRekv r;
  r.Kod = kod;
  r.Naz = std::move(naz);
  r.Inn = "690123456" + std::to_string(kod);
  r.Kpp = "690101001";
  r.Bank = bank;
  r.RSchet = "4070281000000000000" + std::to_string(kod);
  return r;
}

rec::ReestrPlat payOrder(std::string nom, int day, std::int16_t poluc, double sum) {
  rec::ReestrPlat r;
  r.Nom = std::move(nom);
  r.Data = base::dateSerial(2024, 1, day);
  r.Platel = 1;
  r.Poluc = poluc;
  r.Summa = fixtures::money(sum);
  r.Naznach = "Оплата по счету";
  return r;
}

// The program started on the day's program folder, its window given to `inside`, and
// left; the folder and the opener back as they were.
void payOrderProgram(Driving& d, const std::function<void(payorders::Form1&, User&)>& inside) {
  payorders::setup().folder = d.day.db.app();
  payorders::setup().open = [&d](const std::string& path) {
    d.read("открыт " + path);
    return true;
  };
  {
    payorders::Program program;
    if (program.start()) {
      payorders::Form1& f = ui::form<payorders::Form1>();
      for (int i = 0; i < f.lstReestr.listCount(); ++i) d.cell(f.lstReestr.list(i));
      d.figure(f.labItogo.caption());
      inside(f, d.u());
      ui::unload<payorders::Form1>();
    }
  }
  payorders::resetSetup();
}

}  // namespace tags

void payOrderRegister(Driving& d) {
  tags::payOrderProgram(d, [](payorders::Form1&, ui::test::User&) {});
}

void payOrderView(Driving& d) {
  tags::payOrderProgram(d, [&](payorders::Form1& f, ui::test::User& u) {
    if (f.lstReestr.listCount() < 1) return;
    u.select(f.lstReestr, 0);
    // The order's own fields, its sum among them, are shown as stored (a sum too large for
    // an order is loaded and said to be so); the amount in words is reckoned from the sum.
    for (int i = 0; i < 22; ++i) d.read(f.Text1[i].text());
    d.figure(f.Label3.text());
  });
}

void payOrders(Day& day) {
  rec::BankRekv bank;
  bank.Kod = 1;
  bank.Naz = "ПАО Тверьбанк";
  bank.Bik = "042809001";
  bank.KorSchet = "30101810000000000001";
  const auto put = [&](const char* name, const auto& rows) {
    using T = typename std::decay_t<decltype(rows)>::value_type;
    std::string bytes(rows.size() * T::kSize, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * T::kSize);
    fixtures::Db::writeBytes(day.db.appPath(name), bytes);
  };
  put(payorders::kBankFile, std::vector<rec::BankRekv>{bank});
  put(payorders::kPlatelFile, std::vector<rec::OrgRekv>{tags::org(1, "ООО Вектор", 1)});
  put(payorders::kPolucFile, std::vector<rec::OrgRekv>{tags::org(1, "ООО Ромашка", 1)});
  put(payorders::kReestrFile,
      std::vector<rec::ReestrPlat>{tags::payOrder("1", 10, 1, 1500), tags::payOrder("2", 12, 1, 250.5)});
}

}  // namespace damage_test::drives
