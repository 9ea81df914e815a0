#pragma once
// The note journal over a database folder of 2005 (working date 15 March 2005), opened
// from the control and analysis hub as the user opens it; builders of notes and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/records/pricetags17.h"
#include "core/records/receipt06.h"
#include "documents/frm_doc5.h"
#include "documents/journal.h"
#include "tests/analysis/analysis_fixture.h"

namespace documents::test {

using fixtures::money;
using ui::test::User;

inline rec::NaklSha head(std::int16_t nom, std::int16_t vid, double data, std::int16_t kontr, std::string txt,
                         double sumSeb, double sumDok, double sumSkl = 0, std::int16_t skl = 1, float kurs = 1,
                         bool neprow = false) {
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = vid;
  h.Data = data;
  h.Kontr = kontr;
  h.NomDokTxt = std::move(txt);
  h.SumPost = money(sumSeb);
  h.SumSeb = money(sumSeb);
  h.SumDok = money(sumDok);
  h.SumSkl = money(sumSkl);
  h.Skl = skl;
  h.Kurs = kurs;
  h.Neprow = rec::Bool16(neprow);
  return h;
}

inline rec::NaklSod line(std::int32_t nomDok, std::int32_t tow, double kol, double zen1, double zen2, double zen3 = 0,
                         std::int16_t post = 1) {
  rec::NaklSod l;
  l.NomDok = nomDok;
  l.Tow = tow;
  l.Kol = money(kol);
  l.ZenPost = money(zen1);
  l.ZenPrix = money(zen1);
  l.ZenOtp = money(zen2);
  l.ZenSkl = money(zen3);
  l.Post = post;
  l.Part = 7;
  return l;
}

class DocTest : public analysis::test::AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    documents::registerReportWindows();
    core::g().UserKlass = 1;
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    rec::SprNaz kg;
    kg.Kod = 2;
    kg.Naz = "кг";
    db.put<rec::SprNaz>("\\EdIzm.dat", {sht, kg});
    db.put<rec::Kontragent>("\\Post2.05", {analysis::test::card(1, "Поставщик Ромашка"), analysis::test::card(2, "Заря")});
    db.put<rec::Kontragent>("\\Klient2.05", {analysis::test::card(1, "Клиент Один"), analysis::test::card(2, "Магазин Роман")});
    db.put<rec::TowKat>("\\Kateg.05", {analysis::test::kat(1, 1, "Чай")});
    db.put<rec::TowGrup>("\\Grup.05", {analysis::test::grup(1, "Бакалея")});
    rec::Towar t1 = analysis::test::towar(1, 1, "Зеленый");
    t1.EdIzm = 2;
    rec::Towar t2 = analysis::test::towar(2, 1, "Черный");  // unit 0
    db.put<rec::Towar>("\\Towar6.05", {t1, t2});
  }

  // The period of 2005 from months m1 to m2, family `vid`.
  static Period period(std::int16_t vid, int m1, int d1, int m2, int d2, std::int16_t skl = 0, std::int16_t kind = 0) {
    Period p;
    p.VidJurn = vid;
    p.god = 2005;
    p.mes1 = m1;
    p.den1 = d1;
    p.mes2 = m2;
    p.den2 = d2;
    p.FiltrSkl = skl;
    p.FiltrVid = kind;
    return p;
  }

  JournalTables load(const Period& p, std::int16_t userKlass = 1, LoadOutcome* outcome = nullptr) {
    JournalTables t;
    LoadOutcome out;
    loadReference(t, p.god, out);
    loadPeriod(t, p, userKlass, out);
    if (outcome) *outcome = out;
    return t;
  }

  // Opens the journal from the hub for January to March and runs `script` in it; the
  // script closes the window (or it is closed by "Выход" afterwards).
  void openJournal(int family, const std::function<void(FrmDoc5&, User&)>& script,
                   const std::function<void(analysis::Prosm4&)>& setHub = {}) {
    analysis::Prosm4& h = open();
    u.click(h.Label4[2]);
    u.select(h.cboMes1, 0);
    if (setHub) setHub(h);
    s.onModal<FrmDoc5>([&](FrmDoc5& f, User& uu) {
      script(f, uu);
      if (f.isLoaded()) uu.menu(f.mnuEnd);
    });
    u.click(h.cmdProsmDoc[family]);
  }

  // The next input dialog gets `reply` typed and confirmed.
  void answerWwod(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& uu) {
      uu.key(f.Text1, ui::Key::Delete);
      if (!reply.empty()) uu.type(f.Text1, reply);
      uu.click(f.Command1);
    });
  }
};

}  // namespace documents::test
