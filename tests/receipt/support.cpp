/*
 * Builds small receipt databases on disk and the notes and parameters to post into them, so that
 * tests start from records whose values are known. makeEmptyDatabase lays down the folders and the
 * date file, and the order and full databases are built on top of it. connect points the global
 * state at such a folder, which code that receives no path of its own depends on. The small record
 * makers feed both the files and the notes, and picture reads a whole folder back for comparing
 * before and after.
 */
#include "tests/receipt/support.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/globals.h"
#include "core/records/orders14.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "receipt/wrem.h"

namespace receipt_test {

namespace stdfs = std::filesystem;

double workDate() { return base::dateSerial(2024, 3, 5); }

// Resets the current operation to 0, so a test that needs a particular TekOper has to set it after
// this call, as the worker does for its order scenario. TekDen is the day of workDate() and has to
// change together with it.
void connect(const std::string& baza, const std::string& app) {
  core::Globals& s = core::g();
  s.PathBaza = baza;
  s.PathApp = app;
  s.WorkDate = workDate();
  s.TekDen = 5;
  s.PathMes = joined(baza, kMonth);
  s.PathFakturP = joined(baza, "FakturP.24");
  s.PathFakturR = joined(baza, "FakturR.24");
  s.PathGrup = joined(baza, "Grup.24");
  s.PathTowar = joined(baza, "Towar6.24");
  s.PathKateg = joined(baza, "Kateg.24");
  s.PathPost = joined(baza, "Post2.24");
  s.PathKli = joined(baza, "Klient2.24");
  s.PathKliSta = joined(baza, "Stat/KliSta2.dat");
  s.PathPosSta = joined(baza, "Stat/PosSta2.dat");
  s.TekKurs.Kurs = money(2);
  s.TekUser.Kod = 3;
  s.TekOper = 0;
}

// The date goes in as the text of its whole day number, with any time of day floored away,
// followed by CR LF.
void putWorkDate(const std::string& baza, double date) {
  writeBytes(joined(baza, "BazaDat.ini"), std::to_string(static_cast<long>(std::floor(date))) + "\r\n");
}

// Creates missing folders but deletes nothing: data files left in an existing folder stay, so a
// caller wanting a clean start removes the folder first.
void makeEmptyDatabase(const std::string& baza) {
  stdfs::create_directories(joined(baza, kMonth));
  stdfs::create_directories(joined(baza, "Stat"));
  putWorkDate(baza, workDate());
  writeBytes(joined(baza, "basa.out"), "");
}

std::vector<rec::Oborot> cashInHand(double cash, double bank) {
  std::vector<rec::Oborot> rows(32);
  rows[0].Sch50[rec::OborotCell::Nach] = money(cash);
  rows[0].Sch51[rec::OborotCell::Nach] = money(bank);
  return rows;
}

// The quantity received is fixed at 5 whatever `ostatok` is; a remainder of 3 thus describes a
// batch with 2 already gone, and 0 one that is used up.
rec::Partija batch(std::int16_t kod, std::int32_t tow, double ostatok) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = 1;
  p.Tow = tow;
  p.Post = 1;
  p.NomDok = 1;
  p.DataPrix = base::dateSerial(2024, 2, 1);
  p.ZenPrix = money(10);
  p.ZenOtp = money(12);
  p.KolPrix = money(5);
  p.Ostatok = money(ostatok);
  return p;
}

rec::Kontragent supplier(std::int16_t kod, const std::string& naz) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  k.NazPoln = naz;
  k.Saldo = money(100);
  k.SumProd = money(50);
  return k;
}

// Each code is its position plus one, so supplier 2 is element 1; makeZakazDatabase relies on
// this.
std::vector<rec::Kontragent> suppliers(const std::string& naz4) {
  return {supplier(1, "Первый"), supplier(2, "Второй"), supplier(3, "Третий"), supplier(4, naz4)};
}

// The supplier's price comes last, after the receipt and selling prices: line(1, 2, 3.333, 4, 3)
// is 2 of goods 1 with ZenPrix 3.333, ZenOtp 4 and ZenPost 3.
receipt::PriemStr line(std::int32_t tow, double kol, double zenPrix, double zenOtp, double zenPost) {
  receipt::PriemStr s;
  s.Tow = tow;
  s.Kol = money(kol);
  s.ZenPrix = money(zenPrix);
  s.ZenOtp = money(zenOtp);
  s.ZenPost = money(zenPost);
  s.Stel = 2;
  s.Pol = 3;
  s.Mest = 4;
  s.Stran = 7;
  s.TamDekl = "10130010/050324/0001234";
  return s;
}

void makeZakazDatabase(const std::string& baza) {
  makeEmptyDatabase(baza);
  std::vector<rec::Kontragent> post = suppliers();
  // Points supplier 2 at record 1 of PosSta2.dat, the head of the chain written at the end.
  post[1].StatHead = 1;
  put(baza, "Post2.24", post);
  const auto head = [](std::int16_t nom, double sum) {
    rec::ZakSha h;
    h.Nom = nom;
    h.Data = base::dateSerial(2024, 2, 20);
    h.Kontr = 2;
    h.Sum = money(sum);
    h.Opl = money(3);
    h.Flag = 1;
    h.raw[31] = 0x11;  // reserved bytes travel with the record
    return h;
  };
  rec::ZakSha counter;
  counter.Nom = 15;
  // The sum of order kZakaz agrees with its lines below: 10 * 2.345 + 5 * 3.5 = 40.95.
  put(baza, "ZakazPos.Sha", std::vector<rec::ZakSha>{counter, head(11, 12), head(kZakaz, 40.95), head(13, 1)});
  const auto zl = [](std::int16_t nom, std::int32_t tow, double kol, double zen) {
    rec::ZakSod l;
    l.NomZak = nom;
    l.Tow = tow;
    l.Kol = money(kol);
    l.Zen = money(zen);
    l.Flag = 1;
    l.Post = 2;
    return l;
  };
  // The two lines of kZakaz are kept apart by a line of order 13, so they can only be gathered by
  // NomZak, not as one adjacent run.
  put(baza, "ZakPos3.Sod",
      std::vector<rec::ZakSod>{zl(11, 1, 2, 5), zl(kZakaz, 1, 10, 2.345), zl(13, 2, 1, 1), zl(kZakaz, 2, 5, 3.5),
                               zl(11, 2, 1, 1)});
  const auto stat = [](std::int32_t nom, std::int32_t tow, double kolZak, std::int32_t next, std::int32_t prev) {
    rec::StatTow t;
    t.Nom = nom;
    t.Tow = tow;
    t.KolZak = money(kolZak);
    t.KolObsh = money(100);
    t.Kontr = 2;
    t.Next = next;
    t.Prev = prev;
    return t;
  };
  // Next and Prev are record numbers counted from 1, with 0 ending the chain: record 1 leads to 2,
  // and 2 leads back to 1.
  put(baza, "Stat/PosSta2.dat", std::vector<rec::StatTow>{stat(1, 1, 30, 2, 0), stat(2, 2, 5, 0, 1)});
}

receipt::PriemNakl zakazNote(std::vector<receipt::PriemStr> lines) {
  receipt::PriemNakl n;
  n.Post = 2;
  n.DataDok = workDate();
  n.Skl = 1;
  n.Zakaz = kZakaz;
  for (const receipt::PriemStr& l : lines) n.addLine(l);
  return n;
}

void makeFullDatabase(const std::string& baza) {
  makeEmptyDatabase(baza);
  std::vector<rec::Partija> sklad;
  for (std::int16_t k = 1; k <= 6; ++k) sklad.push_back(batch(k, k, 3));
  // A zero remainder turns the second batch into a free slot in the middle of the file, between
  // batches still in stock.
  sklad[1].Ostatok = Cy{};
  sklad[1].raw[26] = 0x5A;  // reserved bytes of the free slot
  sklad[1].raw[144] = 0x7E;
  put(baza, "Sklad4.dat", sklad);

  rec::NaklSha h;
  h.Vid = 4;
  h.Data = base::dateSerial(2024, 3, 1);
  h.Nom = 1;
  rec::NaklSha h2 = h;
  h2.Nom = 2;
  put<rec::NaklSha>(baza, "032024/Prix3.Sha", {h, h2});
  rec::NaklSod d;
  d.NomDok = 1;
  d.Tow = 1;
  d.Kol = money(1);
  put<rec::NaklSod>(baza, "032024/Prix5.Sod", {d, d, d});
  rec::FakturNom f;
  f.Nom = 41;
  put<rec::FakturNom>(baza, "FakturP.24", {f});
  put(baza, "Post2.24", suppliers());
  rec::RascSrok used;
  used.Nom = 1;
  used.Kontr = 2;
  used.Sum = money(9);
  // A blank record follows the used one, so this file too has a free place before its end.
  put<rec::RascSrok>(baza, "RascPost.dat", {used, rec::RascSrok{}});
  put(baza, "032024/Dwig.dwg", cashInHand(100));
  rec::VurnOper v;
  v.Nom = 1;
  v.Dt = 41;
  v.Kt = 60;
  put<rec::VurnOper>(baza, "032024/Vurn.vur", {v, v});
  rec::KasOrder o;
  o.Nom = 1;
  put<rec::KasOrder>(baza, "032024/Ord.Dat", {o});
  rec::KrtOper e;
  e.Kontr = 2;
  put<rec::KrtOper>(baza, "032024/Post.Krt", {e});

  // Unfinished receipt 5 of supplier 4: two lines.
  rec::NaklSha w;
  // The 5 of this receipt is only in the two file names; inside, the header's Nom and the lines'
  // NomDok are both 1 and must agree.
  w.Nom = 1;
  w.Data = base::dateSerial(2024, 3, 4);
  w.Kontr = 4;
  w.Skl = 1;
  w.Kurs = 2;
  // The cost of the two lines below at ZenPrix: 2 * 3.333 + 1 * 5 = 11.666, rounded to 11.67.
  w.SumSeb = money(11.67);
  put<rec::NaklSha>(baza, "PrixTemp.h5", {w});
  std::vector<rec::NaklSod> lines;
  for (const receipt::PriemStr& l : {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)}) {
    rec::NaklSod s;
    s.NomDok = 1;
    s.Post = 4;
    s.Tow = l.Tow;
    s.ZenPost = l.ZenPost;
    s.ZenPrix = l.ZenPrix;
    s.ZenOtp = l.ZenOtp;
    s.ZenSkl = l.ZenOtp;
    s.Kol = l.Kol;
    s.Stel = l.Stel;
    s.TamDekl = l.TamDekl;
    lines.push_back(s);
  }
  put(baza, "PrixTmp2.S5", lines);
}

// Payment falls on the working date, while the settlement date lies 15 days later.
receipt::PriemParam fullParam() {
  receipt::PriemParam p;
  p.lineScetOpl = 1;
  p.lineNDok = "А-117";
  p.lineRascet = true;
  p.lineDatOpl = "05.03.2024";
  p.linePrimecOpl = "Чек 12";
  p.lineDatRascPost = "20.03.2024";
  return p;
}

receipt::Spravka spravka() {
  receipt::Spravka sp;
  for (std::int32_t k = 1; k <= 12; ++k) {
    rec::Towar t;
    t.Kod = k;
    // Odd codes fall into category 2 and even ones into category 1: goods 3 gives 3 % 2 + 1 = 2.
    t.Kat = static_cast<std::int16_t>(k % 2 + 1);
    t.Naz = "Товар " + std::to_string(k);
    t.KolUpak = money(k == 1 ? 6 : 0);
    sp.TowMas.push_back(t);
  }
  for (std::int16_t k = 1; k <= 2; ++k) {
    rec::TowKat c;
    c.Kod = k;
    c.Naz = k == 1 ? "Чай" : "Кофе";
    sp.KatMas.push_back(c);
  }
  return sp;
}

// Needs makeFullDatabase and connect to have run, since the unfinished receipt is loaded by its
// number alone. The date is then set to 3 March, unlike the stored 4 March, and a third line joins
// the two loaded.
receipt::PriemNakl fullNote() {
  receipt::PriemNakl n;
  receipt::ZagrPriemWrem(n, 5, spravka());
  n.Post = 4;
  n.DataDok = base::dateSerial(2024, 3, 3);
  n.Skl = 1;
  n.addLine(line(3, 4, 1.25, 2, 1));
  return n;
}

Picture picture(const std::string& folder) {
  Picture out;
  for (const auto& e : stdfs::recursive_directory_iterator(folder)) {
    const std::string rel = stdfs::relative(e.path(), folder).generic_string();
    // Folders get an entry as well, so one that appears or vanishes shows up even when it is
    // empty.
    out[rel] = e.is_directory() ? "<dir>" : readBytes(e.path().string());
  }
  return out;
}


}  // namespace receipt_test
