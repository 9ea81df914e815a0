#pragma once
// A database folder in a temporary directory on the working date 10 March 2004, an
// instant posting-lock wait and the headless window system; builders of certificates,
// dictionaries and links, the certificate window opened as its user opens it, the input
// dialog answered, a second workstation that holds the posting lock, and a worker program
// that stores one certificate operation in a process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "certificates/spr_sert.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/certs20.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "goods/wwodtow.h"
#include "platform/base/date.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/paths.h"
#include "tests/fixtures/worker_wait.h"

namespace certificates::test {

using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;
using ui::test::User;

inline double date(int d, int m, int y) { return base::dateSerial(y, m, d); }

inline rec::Sertif sert(std::int32_t kod, std::string nom, std::string list = "", std::int16_t post = 1,
                        std::int16_t zawod = 1, std::int16_t organ = 1, double wyd = 0, double srok = 0) {
  rec::Sertif s = newSertif();
  s.Kod = kod;
  s.Nom = std::move(nom);
  s.NomList = std::move(list);
  s.Post = post;
  s.Zawod = zawod;
  s.Organ = organ;
  s.DataWyd = wyd;
  s.DataSrok = srok;
  return s;
}

inline rec::SprNaz naz(std::int16_t kod, std::string name) {
  rec::SprNaz e;
  e.Kod = kod;
  e.Naz = std::move(name);
  return e;
}

inline rec::TowSert link(std::int32_t nom, std::int32_t sertKod, std::int32_t tow) {
  rec::TowSert t;
  t.Nom = nom;
  t.Sert = sertKod;
  t.Tow = tow;
  return t;
}

inline rec::TowGrup grup(std::int16_t kod, std::string name) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = std::move(name);
  return g;
}

inline rec::TowKat kat(std::int16_t kod, std::int16_t grupKod, std::string name) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grupKod;
  k.Naz = std::move(name);
  return k;
}

inline rec::Towar tow(std::int32_t kod, std::int16_t katKod, std::string name) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = katKod;
  t.EdIzm = 1;
  t.Naz = std::move(name);
  return t;
}

// Certificates 1..n numbered "A01", "A02", … with dictionary entry 1 everywhere.
inline std::vector<rec::Sertif> numbered(int n) {
  std::vector<rec::Sertif> v;
  for (int i = 1; i <= n; ++i) {
    const std::string digits = std::to_string(i);
    v.push_back(sert(i, "A" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits, "L" + digits));
  }
  return v;
}

// The worker program started with `args`, waited for and how it ended.
using fixtures::Outcome;
using fixtures::waitWorker;
inline pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(CERT_WORKER_PATH, args); }
inline Outcome runWorker(const std::vector<std::string>& args) { return waitWorker(startWorker(args)); }

class CertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(workDate);
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
  }

  // The three dictionaries with one entry each ("Поставщик 1", "Завод 1", "Орган 1").
  void putDictionaries() {
    putSpr(0, {naz(1, "Поставщик 1")});
    putSpr(1, {naz(1, "Завод 1")});
    putSpr(2, {naz(1, "Орган 1")});
  }
  void putSert(const std::vector<rec::Sertif>& rows) { db.put<rec::Sertif>("\\Sertif2.dat", rows); }
  static const char* sprName(int i) {
    static const char* const names[kSprCount] = {"\\Post.ser", "\\Zawod.ser", "\\Organ.ser"};
    return names[i];
  }
  void putSpr(int i, const std::vector<rec::SprNaz>& rows) { db.put<rec::SprNaz>(sprName(i), rows); }
  void putLinks(const std::vector<rec::TowSert>& rows) { db.put<rec::TowSert>("\\TowSert2.dat", rows); }
  std::vector<rec::Sertif> sertFile() const { return db.get<rec::Sertif>("\\Sertif2.dat"); }
  std::vector<rec::SprNaz> sprData(int i) const { return db.get<rec::SprNaz>(sprName(i)); }
  std::vector<rec::TowSert> linkFile() const { return db.get<rec::TowSert>("\\TowSert2.dat"); }
  // The yearly catalogue files of the working year (2004).
  void putGrup(const std::vector<rec::TowGrup>& rows) { db.put<rec::TowGrup>("Grup.04", rows); }
  void putKat(const std::vector<rec::TowKat>& rows) { db.put<rec::TowKat>("Kateg.04", rows); }
  void putTow(const std::vector<rec::Towar>& rows) { db.put<rec::Towar>("Towar6.04", rows); }
  std::vector<rec::TowGrup> grupFile() const { return db.get<rec::TowGrup>("Grup.04"); }
  std::vector<rec::TowKat> katFile() const { return db.get<rec::TowKat>("Kateg.04"); }
  std::vector<rec::Towar> towFile() const { return db.get<rec::Towar>("Towar6.04"); }

  // A small catalogue: group 1 "Напитки" with categories 1 "Вода" and 2 "Соки", group 2
  // "Молочные" with category 3 "Молоко"; goods 1 "Вода Родник", 2 "Сок Яблочный",
  // 3 "Молоко Домик", 4 "Вода Ключ".
  void putCatalogue() {
    putGrup({grup(1, "Напитки"), grup(2, "Молочные")});
    putKat({kat(1, 1, "Вода"), kat(2, 1, "Соки"), kat(3, 2, "Молоко")});
    putTow({tow(1, 1, "Родник"), tow(2, 2, "Яблочный"), tow(3, 3, "Домик"), tow(4, 1, "Ключ")});
  }

  // The lines of a list, and its selected line ("" when none).
  static std::vector<std::string> lines(const ui::ListLike& l) {
    std::vector<std::string> v;
    for (int j = 0; j < l.listCount(); ++j) v.push_back(l.list(j));
    return v;
  }
  static std::string selected(const ui::ListLike& l) { return l.listIndex() < 0 ? "" : l.list(l.listIndex()); }
  // The line of goods item `kod` in the chooser ("" when not listed).
  static std::string lineOf(const ui::ListLike& l, std::int32_t kod) {
    for (int j = 0; j < l.listCount(); ++j)
      if (l.itemData(j) == kod) return l.list(j);
    return {};
  }
  // Selects the line of goods item `kod` in the chooser with the mouse.
  void clickTow(SprSert& w, std::int32_t kod) {
    for (int j = 0; j < w.ListTow.listCount(); ++j)
      if (w.ListTow.itemData(j) == kod) {
        u.select(w.ListTow, j);
        return;
      }
    ADD_FAILURE() << "goods " << kod << " not listed";
  }
  // The window with the chooser opened by "Добавить товар".
  SprSert& openChooser() {
    SprSert& w = open();
    u.click(w.cmdOtborTow);
    EXPECT_TRUE(u.whyUnreachable(w.ListTow).empty());
    return w;
  }
  std::string bytes(const std::string& name) const { return fixtures::Db::readBytes(db.path(name)); }
  bool has(const std::string& name) const { return fixtures::Db::exists(db.path(name)); }

  // The window as the main menu shows it.
  SprSert& open() {
    showSprSert();
    return ui::form<SprSert>();
  }
  // "Выход", then the window opened again.
  SprSert& reopen() {
    u.click(ui::form<SprSert>().cmdEnd);
    EXPECT_FALSE(ui::isLoaded<SprSert>());
    ui::collectUnloadedForms();
    return open();
  }

  // The next input dialog gets `reply` typed over its default and confirmed; ".." presses
  // "Отмена". `deflt` receives the default it offered.
  void answerWwod(const std::string& reply, std::string* deflt = nullptr) {
    s.onModal<core::FrmWwod1>([reply, deflt](core::FrmWwod1& f, User& u) {
      if (deflt) *deflt = f.Text1.text();
      if (reply == "..") {
        u.click(f.Command2);
        return;
      }
      u.key(f.Text1, ui::Key::Delete);  // the default comes selected
      if (!reply.empty()) u.type(f.Text1, reply);
      u.click(f.Command1);
    });
  }

  // Replaces the text of a box the way a user does: clicked, erased, typed anew.
  void retype(ui::TextBox& box, const std::string& text) {
    u.click(box);
    u.key(box, ui::Key::End);
    while (!box.text().empty()) u.key(box, ui::Key::Back);
    if (!text.empty()) u.type(box, text);
  }

  // True when the card lies in front of the table (its controls can be reached).
  bool cardOpen(SprSert& w) { return u.whyUnreachable(w.txtNom).empty() && !w.frmTabl.enabled(); }

  // The list positions shown in rows 1..16 of the grid.
  std::vector<std::string> column(SprSert& w, int c) {
    std::vector<std::string> v;
    for (int r = 1; r < w.Grid.rows(); ++r) v.push_back(w.Grid.cell(r, c));
    return v;
  }

  // Another workstation holds the posting lock while the object lives; the busy question
  // that comes is answered Cancel.
  struct BusyDatabase {
    explicit BusyDatabase(CertTest& t) {
      if (holder.tryLock(t.db.path("basa.out")) != 0) ADD_FAILURE() << "the lock could not be taken";
      t.s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    }
    fs::ExclusiveLock holder;
  };

  int beeps() const { return s.journal().beeps; }
  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (const auto& m : s.journal().messages) v.push_back(m.text);
    return v;
  }

  const double workDate = date(10, 3, 2004);
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace certificates::test
