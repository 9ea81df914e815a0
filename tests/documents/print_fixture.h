#pragma once
// The note journal with the firm requisites loaded and a recorder of what the print
// menu hands the producers.
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "documents/print_menu.h"
#include "platform/base/text.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {

// One call of a producer as the menu made it.
struct Call {
  std::string producer;
  std::string settings;     // the waybill's settings file (its name)
  std::int16_t rasxDoc = -1;
  std::string card1, card2;  // NazKr of the two cards (sender/receiver, supplier/client side)
  int lines = 0;
  std::int16_t vat = 0;
  std::string templ;
  bool returns = false;
  float currency = 0;
};

class PrintTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    core::Globals& g = core::g();
    g.FirmRekw.resize(3);
    rec::Rekvisit& f1 = g.FirmRekw[1];
    f1.Naz = "ООО Вектор";
    f1.Adres = "г. Тверь, ул. Мира, 1";
    f1.WalRub = "руб.";
    f1.WalKop = "коп.";
    f1.NazPodr = "Склад Вектор";
    f1.NdsPlat = rec::Bool16(true);
    rec::Rekvisit& f2 = g.FirmRekw[2];
    f2.Naz = "ИП Второй";
    f2.Adres = "г. Клин";
    f2.WalRub = " грн.";
    f2.WalKop = "коп.";
    f2.NazPodr = "Отдел Второй";
    g.TekFirm = 1;
  }

  // Every producer records its call instead of printing.
  PrintProducers recorder() {
    PrintProducers p;
    const auto waybill = [this](const char* name) {
      return [this, name](const printing::NaklArgs& a) {
        Call c;
        c.producer = name;
        c.settings = base::right(a.settingsPath, 12);
        c.rasxDoc = core::g().RasxDoc;
        c.card1 = a.sender.NazKr;
        c.card2 = a.receiver.NazKr;
        for (const auto& l : a.lines) c.lines += l.NomDok == a.key ? 1 : 0;
        c.returns = a.withReturns;
        c.currency = a.currency;
        calls.push_back(c);
      };
    };
    p.PrintNakl = waybill("PrintNakl");
    p.PrintNaklList = waybill("PrintNaklList");
    p.PrintScetFakt = [this](const printing::ScetFaktArgs& a) {
      calls.push_back({"PrintScetFakt", "", -1, a.supplierCard.NazKr, a.clientCard.NazKr,
                       static_cast<int>(a.lines.size()), a.vatMode, "", a.netOfReturns, 0});
    };
    p.PrintScetFaktWord = [this](const printing::ScetFaktWordArgs& a) {
      calls.push_back({"PrintScetFaktWord", "", -1, a.sellerCard.NazKr, a.buyerCard.NazKr,
                       static_cast<int>(a.lines.size()), a.vatMode, a.templateName, a.netOfReturns, 0});
      return true;
    };
    p.PrintTowNaklWord = [this](const printing::TowNaklWordArgs& a) {
      calls.push_back({"PrintTowNaklWord", "", -1, a.receiptCard.NazKr, a.dispatchCard.NazKr,
                       static_cast<int>(a.lines.size()), a.vatMode, "", a.netOfReturns, 0});
      return true;
    };
    p.PrintScetDocWord = [this](const rec::NaklSha&, std::span<const rec::NaklSod> l, std::span<const rec::Towar>,
                                std::span<const rec::TowKat>, const rec::Kontragent& k) {
      calls.push_back({"PrintScetDocWord", "", -1, "", k.NazKr, static_cast<int>(l.size()), 0, "", false, 0});
      return true;
    };
    p.PrintAktDoc = [this](const rec::NaklSha&, std::span<const rec::NaklSod> l, std::span<const rec::Towar>,
                           std::span<const rec::TowKat>, const rec::Kontragent& k) {
      calls.push_back({"PrintAktDoc", "", -1, "", k.NazKr, static_cast<int>(l.size()), 0, "", false, 0});
    };
    p.PrintNas = [this] { calls.push_back({"PrintNas", "", core::g().RasxDoc, "", "", 0, 0, "", false, 0}); };
    return p;
  }

  // Runs menu entry `m` (or button) and returns the text the preview was given; its
  // print kind in `tag`.
  std::string preview(User& uu, ui::Menu& m, std::string* tag = nullptr) {
    std::string text;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
      text = p.Text1.text();
      if (tag) *tag = p.Text1.tag;
      pu.menu(p.mnuEnd);
    });
    uu.menu(m);
    return text;
  }

  std::vector<Call> calls;
};

// The lines of a printed text (split at CR LF; a last line without one is kept).
inline std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      if (at < text.size()) out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

}  // namespace documents::test
