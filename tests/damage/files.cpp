#include "tests/damage/files.h"

#include <cctype>
#include <string>

#include "core/records/certs20.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/payorders21.h"
#include "core/records/pricetags17.h"
#include "core/records/printing09.h"
#include "core/records/receipt06.h"
#include "core/records/settings02.h"

namespace damage_test::files {
namespace {

// The records of type T: its fields as T's field table declares them.
template <class T>
const DataFile* of(std::string_view type, std::vector<std::string_view> unread = {}, std::size_t header = 0) {
  static const DataFile f = [&] {
    constexpr auto table = rec::fieldTable<T>();
    return DataFile{type,
                    T::kSize,
                    std::vector<rec::FieldInfo>(table.begin(), table.end()),
                    [](const std::uint8_t* bytes) { return core::damageOf(T::decode(bytes)); },
                    [](const std::uint8_t* bytes, const std::uint8_t* read) {
                      return rec::damagedOnlyAsRead(T::decode(bytes), T::decode(read));
                    },
                    std::move(unread),
                    header};
  }();
  return &f;
}

// A file's name: its own name, or its stem and a dot where the rest varies ("Towar6.":
// the year's two digits; "RasxTemp.h": a stored note's number).
struct Name {
  const char* name;
  bool stem;
  const DataFile* (*type)();
};

// A workstation's count of its journal's committed rows (Rezerv\<identity>.cnt): one
// 32-bit number, no figure.
const DataFile* count() {
  static const DataFile f{"count", 4, {}, [](const std::uint8_t*) { return std::optional<core::Damage>{}; },
                          [](const std::uint8_t*, const std::uint8_t*) { return true; }, {}, 0};
  return &f;
}

// The password file's line of a user (User2.pwd): "<code><TAB><hash>\n", each the same
// length where the codes are of one digit and the hashes of the program's setting (19 MiB,
// two passes: "$argon2id$v=19$m=19456,t=2,p=1$", 22 characters of salt, "$", 43 of hash).
// The code is the line's key, as a record's number is its own: no workstation changes it in
// place. The hash is a text a workstation sets. No figure.
const DataFile* passwordLine() {
  static const DataFile f{"PasswordLine",
                          100,
                          {{"Kod", 0, 1, "bytes"}, {"", 1, 1, ""}, {"Hash", 2, 97, "text"}, {"", 99, 1, ""}},
                          [](const std::uint8_t*) { return std::optional<core::Damage>{}; },
                          [](const std::uint8_t*, const std::uint8_t*) { return true; },
                          {},
                          0};
  return &f;
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const Name kNames[] = {
    // ---- the database folder ----
    {"Sklad4.dat", false, [] { return of<rec::Partija>("Partija"); }},  // also a month's end copy
    {"Rekw2.dat", false, [] { return of<rec::Rekvisit>("Rekvisit"); }},
    {"Curs.dat", false, [] { return of<rec::Kurs>("Kurs"); }},
    {"User2.dat", false, [] { return of<rec::Polzovatel>("Polzovatel"); }},
    {"User2.pwd", false, passwordLine},
    {"EdIzm.dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"Otd.dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"Stran.dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"Zawod.ser", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"Post.ser", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"Organ.ser", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"SredsPri.Dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"SredsRas.Dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"TipNakl.dat", false, [] { return of<rec::SprNaz>("SprNaz"); }},
    {"TipNakl.", true, [] { return of<rec::TipNaklSod>("TipNaklSod"); }},
    {"Sostaw4.dat", false, [] { return of<rec::Sostaw>("Sostaw"); }},
    {"SkidG.dat", false, [] { return of<rec::SkidPorog>("SkidPorog"); }},
    {"SkidR.dat", false, [] { return of<rec::SkidPorog>("SkidPorog"); }},
    {"RascKli.dat", false, [] { return of<rec::RascSrok>("RascSrok"); }},
    {"RascPost.dat", false, [] { return of<rec::RascSrok>("RascSrok"); }},
    {"Konfig3.dat", false, [] { return of<rec::KonfigZen>("KonfigZen"); }},
    {"Konfig2.dat", false, [] { return of<rec::KonfigOkno>("KonfigOkno"); }},
    {"Sertif2.dat", false, [] { return of<rec::Sertif>("Sertif"); }},
    {"TowSert2.dat", false, [] { return of<rec::TowSert>("TowSert"); }},
    // Record 1 of the order headers numbers the orders.
    {"ZakazKli.Sha", false, [] { return of<rec::ZakSha>("ZakSha", {}, 1); }},
    {"ZakazPos.Sha", false, [] { return of<rec::ZakSha>("ZakSha", {}, 1); }},
    {"ZakKli3.Sod", false, [] { return of<rec::ZakSod>("ZakSod"); }},
    {"ZakPos3.Sod", false, [] { return of<rec::ZakSod>("ZakSod"); }},
    {"PrixTemp.h", true, [] { return of<rec::NaklSha>("NaklSha"); }},
    {"RasxTemp.h", true, [] { return of<rec::NaklSha>("NaklSha"); }},
    {"PrixTmp2.S", true, [] { return of<rec::NaklSod>("NaklSod"); }},
    {"RasxTmp2.S", true, [] { return of<rec::NaklSod>("NaklSod"); }},
    {"KliSta2.dat", false, [] { return of<rec::StatTow>("StatTow"); }},
    {"PosSta2.dat", false, [] { return of<rec::StatTow>("StatTow"); }},
    // ---- the year files ----
    {"Grup.", true, [] { return of<rec::TowGrup>("TowGrup"); }},
    {"Kateg.", true, [] { return of<rec::TowKat>("TowKat"); }},
    {"Towar6.", true, [] { return of<rec::Towar>("Towar"); }},
    {"Klient2.", true, [] { return of<rec::Kontragent>("Kontragent"); }},
    {"Post2.", true, [] { return of<rec::Kontragent>("Kontragent"); }},
    {"FakturP.", true, [] { return of<rec::FakturNom>("FakturNom"); }},
    {"FakturR.", true, [] { return of<rec::FakturNom>("FakturNom"); }},
    // ---- the month folders ----
    // "Rez" is a spare row of cells the program never fills.
    {"Dwig.dwg", false, [] { return of<rec::Oborot>("Oborot", {"Rez"}); }},
    {"Kli.Krt", false, [] { return of<rec::KrtOper>("KrtOper"); }},
    {"Post.Krt", false, [] { return of<rec::KrtOper>("KrtOper"); }},
    {"Skl2.Arh", false, [] { return of<rec::ArhProd>("ArhProd"); }},
    {"Vurn.vur", false, [] { return of<rec::VurnOper>("VurnOper"); }},
    {"Ord.Dat", false, [] { return of<rec::KasOrder>("KasOrder"); }},
    {"Ord.Sod", false, [] { return of<rec::OrdSod>("OrdSod"); }},
    {"Ord.Nds", false, [] { return of<rec::OrdNds>("OrdNds"); }},
    {"Prix3.Sha", false, [] { return of<rec::NaklSha>("NaklSha"); }},
    {"Rasx3.Sha", false, [] { return of<rec::NaklSha>("NaklSha"); }},
    {"Prix5.Sod", false, [] { return of<rec::NaklSod>("NaklSod"); }},
    {"Rasx5.Sod", false, [] { return of<rec::NaklSod>("NaklSod"); }},
    {"Ocen2.Sha", false, [] { return of<rec::AktSha>("AktSha"); }},
    {"Akt2.Sha", false, [] { return of<rec::AktSha>("AktSha"); }},
    {"Ocen3.Sod", false, [] { return of<rec::AktSod>("AktSod"); }},
    {"Akt3.Sod", false, [] { return of<rec::AktSod>("AktSod"); }},
    // ---- the payment orders ----
    {"Reestr6.dat", false, [] { return of<rec::ReestrPlat>("ReestrPlat"); }},
    {"PlatelN.dat", false, [] { return of<rec::OrgRekv>("OrgRekv"); }},
    {"PolucN.dat", false, [] { return of<rec::OrgRekv>("OrgRekv"); }},
    {"Bank1.dat", false, [] { return of<rec::BankRekv>("BankRekv"); }},
    // ---- the program folder: the workstation's own files ----
    {"Wrem.dat", false, [] { return of<rec::WremRezerv>("WremRezerv"); }},
    {"Mem.dat", false, [] { return of<rec::MemFlag>("MemFlag"); }},
    {"PathDire.dat", false, [] { return of<rec::BazaPath>("BazaPath"); }},
    {"PrintPri.con", false, [] { return of<rec::NastrNakl>("NastrNakl"); }},
    {"PrintRas.con", false, [] { return of<rec::NastrNakl>("NastrNakl"); }},
    {"CopyBaze.dat", false, [] { return of<rec::NastrCopy>("NastrCopy"); }},
    {"Font.dat", false, [] { return of<rec::Shrift>("Shrift"); }},
};

}  // namespace

const DataFile* typeOf(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view own = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (name.size() > 4 && sameLetters(name.substr(name.size() - 4), ".cnt") && sameLetters(name.substr(0, 7), "Rezerv/"))
    return count();
  for (const Name& n : kNames) {
    const std::string_view want = n.name;
    if (n.stem ? own.size() > want.size() && sameLetters(own.substr(0, want.size()), want) : sameLetters(own, want))
      return n.type();
  }
  return nullptr;
}

}  // namespace damage_test::files
