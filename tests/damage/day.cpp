#include "tests/damage/day.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/records/settings02.h"
#include "dispatch/register.h"
#include "documents/register.h"
#include "money/registry.h"
#include "orders/register.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "receipt/windows.h"
#include "reports/frm_vurn1.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "stock/frm_prais.h"
#include "warehouse/register.h"

namespace damage_test {

using fixtures::money;

namespace {

double jan(int day) { return base::dateSerial(2024, 1, day); }

rec::SprNaz naz(std::int16_t kod, std::string n) {
  rec::SprNaz s;
  s.Kod = kod;
  s.Naz = std::move(n);
  return s;
}

rec::Kontragent party(std::int16_t kod, std::string n, double saldo = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = n;
  k.NazPoln = n;
  k.Adres = "г. Тверь, ул. Речная, 1";
  k.Saldo = money(saldo);
  return k;
}

rec::Kurs rate(double data, double kurs) {
  rec::Kurs k;
  k.Data = data;
  k.Kurs = money(kurs);
  return k;
}

rec::Towar goods(std::int32_t kod, std::int16_t kat, std::string n, std::int16_t nds, double zenPrix, double zenOtp) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.EdIzm = 1;
  t.Naz = std::move(n);
  t.Nds = nds;
  t.KolUpak = money(10);
  t.ZenPrix = money(zenPrix);
  t.ZenOtp = money(zenOtp);
  t.Price = true;
  return t;
}

rec::Partija batch(std::int16_t kod, std::int32_t tow, std::int16_t post, double kolPrix, double ostatok,
                   double zenPrix, double zenOtp) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = 1;
  p.Tow = tow;
  p.Post = post;
  p.NomDok = 1;
  p.DataPrix = jan(9);
  p.ZenPrix = money(zenPrix);
  p.ZenOtp = money(zenOtp);
  p.KolPrix = money(kolPrix);
  p.Ostatok = money(ostatok);
  p.SumOtp = money((kolPrix - ostatok) * zenOtp);
  p.NacenReal = money((kolPrix - ostatok) * (zenOtp - zenPrix));
  p.KursPrix = 30;
  p.ZenOtpWal = static_cast<float>(zenOtp / 30);
  return p;
}

rec::NaklSha note(std::int16_t nom, std::int16_t vid, double data, std::int16_t kontr, double seb, double dok) {
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = vid;
  h.Data = data;
  h.Kontr = kontr;
  h.NomDokTxt = std::to_string(nom);
  h.NomFaktur = nom;
  h.SumPost = money(seb);
  h.SumSeb = money(seb);
  h.SumDok = money(dok);
  h.SumSkl = money(dok);
  h.Skl = 1;
  h.Kurs = 30;
  return h;
}

rec::NaklSod noteLine(std::int32_t nomDok, std::int16_t part, std::int16_t post, std::int32_t tow, double kol,
                      double prix, double otp) {
  rec::NaklSod l;
  l.NomDok = nomDok;
  l.Part = part;
  l.Post = post;
  l.Tow = tow;
  l.ZenPost = money(prix);
  l.ZenPrix = money(prix);
  l.ZenOtp = money(otp);
  l.ZenSkl = money(otp);
  l.Kol = money(kol);
  return l;
}

rec::ZakSha order(std::int16_t nom, double data, std::int16_t kontr, double sum, double opl, std::int16_t flag) {
  rec::ZakSha z;
  z.Nom = nom;
  z.Data = data;
  z.Kontr = kontr;
  z.Sum = money(sum);
  z.Opl = money(opl);
  z.Flag = flag;
  return z;
}

rec::ZakSod orderLine(std::int16_t nom, std::int16_t kontr, std::int32_t tow, double kol, double zen,
                      std::int16_t flag) {
  rec::ZakSod l;
  l.NomZak = nom;
  l.Kontr = kontr;
  l.Tow = tow;
  l.Kol = money(kol);
  l.Zen = money(zen);
  l.Flag = flag;
  return l;
}

rec::KasOrder cashOrder(std::int16_t nom, std::int16_t vid, double data, std::int16_t dt, std::int16_t kt, double sum,
                        std::string sod) {
  rec::KasOrder o;
  o.Nom = nom;
  o.Vid = vid;
  o.Data = data;
  o.Dt = dt;
  o.Kt = kt;
  o.Sum = money(sum);
  o.KasBank = 1;
  o.Sod = std::move(sod);
  return o;
}

// The opening, debit and credit cells of an account in a turnover row.
std::array<rec::Cy, 3> cells(double nach, double debet, double kredit) {
  return {money(nach), money(debet), money(kredit)};
}

rec::KrtOper cardEntry(std::int32_t kontr, float nomDok, double data, std::int16_t vid, double seb, double sum) {
  rec::KrtOper k;
  k.Kontr = kontr;
  k.NomDok = nomDok;
  k.Data = data;
  k.Vid = vid;
  k.SumSeb = money(seb);
  k.Sum = money(sum);
  k.Kurs = 30;
  return k;
}

// The windows the program registers when it starts, once for the test program.
void registerWindows() {
  static const bool done = [] {
    receipt::registerOperWindows();
    dispatch::registerOperWindows();
    orders::registerOperWindows();
    warehouse::registerOperWindows();
    money::registerOperWindows();
    return true;
  }();
  (void)done;
}

void registerReportWindows() {
  analysis::registerReportWindows();
  money::registerReportWindows();
  documents::registerReportWindows();
  documents::registerActJournal();
  reports::registerReportWindows();
  reports::registerOtcetWindow();
  reports::registerJournalWindow();
  stock::registerReportWindows();
}

void putDay(const fixtures::Db& db) {
  const double today = jan(15);
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
  fixtures::Db::makeDir(db.path("Stat"));
  fixtures::Db::makeDir(db.path(kMonth));
  db.put<rec::SprNaz>("Otd.dat", {naz(1, "Основной"), naz(2, "Магазин"), naz(3, "Заказы")});
  db.put<rec::SprNaz>("EdIzm.dat", {naz(1, "шт")});
  rec::TowGrup g1, g2;
  g1.Kod = 1, g1.Naz = "Продукты";
  g2.Kod = 2, g2.Naz = "Напитки";
  db.put<rec::TowGrup>("Grup.24", {g1, g2});
  rec::TowKat k1, k2;
  k1.Kod = 1, k1.Grup = 1, k1.Naz = "Крупы";
  k2.Kod = 2, k2.Grup = 2, k2.Naz = "Соки";
  db.put<rec::TowKat>("Kateg.24", {k1, k2});
  db.put<rec::Towar>("Towar6.24", {goods(1, 1, "Гречка", 10, 40, 50), goods(2, 2, "Сок яблочный", 20, 60, 75),
                                   goods(3, 1, "Рис", 10, 30, 38)});
  db.put<rec::Kontragent>("Klient2.24", {party(1, "Волков", 75), party(2, "Магазин Роман")});
  db.put<rec::Kontragent>("Post2.24", {party(1, "Ромашка"), party(2, "Заря")});
  // The rates as the rate window stores them: each with the working date it was set on;
  // the last is the current one.
  db.put<rec::Kurs>("Curs.dat", {rate(base::dateSerial(2023, 12, 28), 29.5), rate(jan(10), 30)});

  // The stock now and at the month's start (the goods report's opening).
  std::vector<rec::Partija> stock = {batch(1, 1, 1, 42, 40, 40, 50), batch(2, 2, 2, 21, 20, 60, 75),
                                     batch(3, 3, 1, 35, 30, 30, 38)};
  stock[0].SrokGodn = jan(20);  // near its sell-by date
  db.put<rec::Partija>("Sklad4.dat", stock);
  std::vector<rec::Partija> opening = stock;
  for (rec::Partija& p : opening) p.Ostatok = p.KolPrix;
  db.put<rec::Partija>("122023/Sklad4.dat", opening);

  const std::string m = std::string(kMonth) + "/";
  // Received on 9 January from "Ромашка".
  rec::NaklSha prix = note(1, 6, jan(9), 1, 2730, 3430);
  db.put<rec::NaklSha>(m + "Prix3.Sha", {prix});
  db.put<rec::NaklSod>(m + "Prix5.Sod", {noteLine(1, 1, 1, 1, 42, 40, 50), noteLine(1, 3, 1, 3, 35, 30, 38)});
  // Dispatched on 10 and 12 January.
  db.put<rec::NaklSha>(m + "Rasx3.Sha", {note(1, 4, jan(10), 1, 140, 175), note(2, 5, jan(12), 2, 150, 190)});
  db.put<rec::NaklSod>(m + "Rasx5.Sod", {noteLine(1, 1, 1, 1, 2, 40, 50), noteLine(1, 2, 2, 2, 1, 60, 75),
                                         noteLine(2, 3, 1, 3, 5, 30, 38)});
  rec::FakturNom faktur;
  faktur.Nom = 2;
  db.put<rec::FakturNom>("FakturR.24", {faktur});
  db.put<rec::FakturNom>("FakturP.24", {faktur});

  // The client orders: record 1 numbers them.
  rec::ZakSha counter;
  counter.Nom = 6;
  db.put<rec::ZakSha>("ZakazKli.Sha", {counter, order(5, jan(10), 1, 300, 100, 1), order(6, jan(12), 2, 75, 0, 0)});
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(5, 1, 1, 3, 50, 1), orderLine(5, 1, 2, 2, 75, 1),
                                      orderLine(6, 2, 2, 1, 75, 0)});

  // The cash desk: the prepayment of order 5 (with the VAT of its share), the cash sale
  // and an expense in two lines.
  db.put<rec::KasOrder>(m + "Ord.Dat", {cashOrder(1, 1, jan(10), 50, 62, 100, "~5    Волков"),
                                        cashOrder(2, 1, jan(12), 50, 62, 190, "Магазин Роман"),
                                        cashOrder(3, 2, jan(13), 44, 50, 40, "Канцтовары")});
  rec::OrdSod s1, s2;
  s1.Nom = 1, s1.NomOrder = 3, s1.Sod = "Бумага", s1.Sum = money(10);
  s2.Nom = 2, s2.NomOrder = 3, s2.Sod = "Картридж", s2.Sum = money(30);
  db.put<rec::OrdSod>(m + "Ord.Sod", {s1, s2});
  rec::OrdNds n10, n20;
  n10.NomOrder = 1, n10.Stavka = 10, n10.Nds = money(4.55);
  n20.NomOrder = 1, n20.Stavka = 20, n20.Nds = money(8.33);
  db.put<rec::OrdNds>(m + "Ord.Nds", {n10, n20});

  // The clients' cards: note 1 and the prepayment of client 1, the sale to client 2.
  db.put<rec::KrtOper>(m + "Kli.Krt", {cardEntry(1, 1, jan(10), 1, 140, 175), cardEntry(1, 1, jan(10), 3, 100, 100),
                                       cardEntry(2, 2, jan(12), 1, 150, 190), cardEntry(2, 2, jan(12), 3, 190, 190)});

  // The month's turnover (record 1) and its days (record d + 1).
  std::vector<rec::Oborot> dwig(32);
  rec::Oborot& month = dwig[0];
  month.Sch50 = cells(1000, 290, 40);
  month.Sch51 = cells(5000, 0, 0);
  month.Sch41 = cells(5340, 3430, 365);
  month.Sch42 = cells(1210, 75, 700);
  month.Sch60 = cells(0, 0, 2730);
  month.Sch62 = cells(0, 365, 290);
  month.Sch44 = cells(0, 40, 0);
  month.Sch46 = cells(0, 75, 365);
  month.Sch80 = cells(0, 0, 75);
  dwig[10].Sch62 = cells(0, 175, 100);
  dwig[10].Sch50 = cells(0, 100, 0);
  dwig[12].Sch50 = cells(0, 190, 0);
  dwig[13].Sch50 = cells(0, 0, 40);
  dwig[13].Sch44 = cells(0, 40, 0);
  db.put<rec::Oborot>(m + "Dwig.dwg", dwig);

  // The contract's texts beside the program.
  for (const char* name : {"Dog1.txt", "Dog2.txt", "Dog3.txt"})
    fixtures::Db::writeText(db.appPath(name), {std::string("Условия договора ") + name});
}

void connectDay(const fixtures::Db& db) {
  db.connect(jan(15));
  core::Globals& g = core::g();
  g.Sklady = {rec::SprNaz{}, naz(1, "Основной"), naz(2, "Магазин"), naz(3, "Заказы")};
  g.KolSklad = 3;
  g.TekKurs = rate(jan(10), 30);
  g.TekUser = {};
  g.TekUser.Kod = 2;
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) g.TekUser.prava(k) = true;
  g.UserKlass = 1;
  g.TekKli = 1;
  rec::Rekvisit& firm = g.FirmRekw[1];
  firm.Naz = "ООО Вектор";
  firm.Adres = "г. Тверь, ул. Мира, 1";
  firm.NazPodr = "Склад Вектор";
  firm.Inn = "6901234567";
  firm.NdsPlat = rec::Bool16(true);
  g.FirmRekw[2].Naz = "ИП Второй";
  g.TekFirm = 1;
  base::setDecimalSeparator('.');
  core::TestRazdel();
}

}  // namespace

Day::Day() {
  fs::fault::reset();
  core::setSleepHook([](int) {});
  registerWindows();
  registerReportWindows();
  putDay(db);
  connectDay(db);
}

Day::~Day() {
  core::setSleepHook({});
  base::resetDecimalSeparator();
  fs::fault::reset();
}

namespace {

// The days are made in memory where the machine offers it: each case writes a day's
// folder, syncs it in its postings and removes it, and a disk's journal and syncs only
// slow the table down. A temporary folder the user named is kept.
[[maybe_unused]] const bool kDaysInMemory = [] {
  if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK | X_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 0);
  return true;
}();

// The program folder's files that keep the workstation's own settings, which any window
// may write as the user leaves it: its options (Mem.dat), the printouts' font sizes and
// layouts, the goods chooser's settings, the database folder's path, the backup's
// settings; and the payment-order program's lock.
bool workstationSetting(const std::string& name) {
  for (const char* s : {"Mem.dat", "Font.dat", "PrintPri.con", "PrintRas.con", "WwodTow.cnf", "PathDire.dat",
                        "CopyBaze.dat", "Koltrin7.lck"})
    if (name == s) return true;
  return false;
}

// The texts handed over to an office companion, in the program folder.
bool handedOverText(const std::string& name) { return name == "Sod.txt" || name == "Price.txt"; }

// A file's bytes, read whole in one go; "" for a file that cannot be read, as
// fixtures::Db::readBytes.
std::string wholeFile(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// Whether a file or folder under the root ("baza/…", "app/…", "root/…" beside the two
// folders) is data, by Day::data's rule: everything but the program folder's settings
// and handed-over texts and the database folder's counts of the workstations' committed
// reservations (a folder of files named by each journal's own random identity, written
// and removed with the journal's rows), which Day::data keeps by what they hold
// (collectCounts).
bool isData(const std::string& name) {
  if (name.rfind("app/", 0) == 0) return !workstationSetting(name.substr(4)) && !handedOverText(name.substr(4));
  return name != "baza/Rezerv";
}

// The data under `folder` (a full path), named as `rel` ("baza", "app/Wrem") and below:
// a folder as "<dir>", a file by its bytes, as fixtures::Db::snapshot names them. What is
// no data is passed over before it is read, a folder of no data with all it holds; with
// `settings` only the program folder's settings are taken.
void collect(const std::string& folder, const std::string& rel, std::map<std::string, std::string>& out,
             bool settings = false) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    const std::string name = rel + "/" + leaf;
    if (settings ? !workstationSetting(leaf) : !isData(name)) continue;
    const std::string full = folder + "/" + leaf;
    if (it->is_directory(ec)) {
      if (settings) continue;
      out.emplace(name, "<dir>");
      if (!it->is_symlink(ec)) collect(full, name, out);
    } else {
      out.emplace(name, wholeFile(full));
    }
  }
}

// The database folder's counts of the workstations' committed reservations (Rezerv/), each
// named by its journal's random identity: kept by what they hold, in the order of it
// ("baza/Rezerv/1.cnt", …), so that two runs compare what they leave there whatever
// identities their journals drew; anything else there by its own name. The folder itself
// is no data: a run that reserves nothing leaves none.
void collectCounts(const std::string& folder, std::map<std::string, std::string>& out) {
  std::vector<std::string> counts;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    const std::string name = "baza/Rezerv/" + leaf;
    const std::string full = folder + "/" + leaf;
    if (it->is_directory(ec)) {
      out.emplace(name, "<dir>");
      if (!it->is_symlink(ec)) collect(full, name, out);
    } else if (leaf.size() > 4 && leaf.compare(leaf.size() - 4, 4, ".cnt") == 0) {
      counts.push_back(wholeFile(full));
    } else {
      out.emplace(name, wholeFile(full));
    }
  }
  std::sort(counts.begin(), counts.end());
  for (std::size_t i = 0; i < counts.size(); ++i)
    out.emplace("baza/Rezerv/" + std::to_string(i + 1) + ".cnt", std::move(counts[i]));
}

}  // namespace

// The database and program folders walked by hand, each file read once in one go: the
// table takes the data before and after every case, and a general snapshot (each path made
// relative through the file system, each file read a character at a time) cost the table
// a third of its time under the sanitizers. What a reader leaves beside the two folders
// (a file of the root) is data too, as "root/<name>".
std::map<std::string, std::string> Day::data() const {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(db.root(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    const std::string full = db.root() + "/" + leaf;
    if (leaf == "baza" || leaf == "app") {
      collect(full, leaf, out);
      if (leaf == "baza") collectCounts(full + "/Rezerv", out);
    } else if (it->is_directory(ec)) {
      out.emplace("root/" + leaf, "<dir>");
      if (!it->is_symlink(ec)) collect(full, "root/" + leaf, out);
    } else {
      out.emplace("root/" + leaf, wholeFile(full));
    }
  }
  return out;
}

std::map<std::string, std::string> Day::settings() const {
  std::map<std::string, std::string> out;
  collect(db.root() + "/app", "app", out, true);
  return out;
}

}  // namespace damage_test
