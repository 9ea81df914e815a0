#include "tests/damage/files.h"

#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"

namespace damage_test::files {
namespace {

// A data file of records T: its fields as T's field table declares them.
template <class T>
DataFile of(const char* name, std::string_view type, std::vector<std::string_view> unread = {}) {
  constexpr auto table = rec::fieldTable<T>();
  return DataFile{name,
                  type,
                  T::kSize,
                  std::vector<rec::FieldInfo>(table.begin(), table.end()),
                  [](const std::uint8_t* bytes) { return core::damageOf(T::decode(bytes)); },
                  std::move(unread)};
}

}  // namespace

const DataFile& sklad() {
  static const DataFile f = of<rec::Partija>("Sklad4.dat", "Partija");
  return f;
}
const DataFile& zakazKli() {
  static const DataFile f = of<rec::ZakSha>("ZakazKli.Sha", "ZakSha");
  return f;
}
const DataFile& zakKliSod() {
  static const DataFile f = of<rec::ZakSod>("ZakKli3.Sod", "ZakSod");
  return f;
}
const DataFile& rasxSha() {
  static const DataFile f = of<rec::NaklSha>("012024/Rasx3.Sha", "NaklSha");
  return f;
}
const DataFile& rasxSod() {
  static const DataFile f = of<rec::NaklSod>("012024/Rasx5.Sod", "NaklSod");
  return f;
}
const DataFile& prixSha() {
  static const DataFile f = of<rec::NaklSha>("012024/Prix3.Sha", "NaklSha");
  return f;
}
const DataFile& prixSod() {
  static const DataFile f = of<rec::NaklSod>("012024/Prix5.Sod", "NaklSod");
  return f;
}
const DataFile& ordDat() {
  static const DataFile f = of<rec::KasOrder>("012024/Ord.Dat", "KasOrder");
  return f;
}
const DataFile& ordSod() {
  static const DataFile f = of<rec::OrdSod>("012024/Ord.Sod", "OrdSod");
  return f;
}
const DataFile& ordNds() {
  static const DataFile f = of<rec::OrdNds>("012024/Ord.Nds", "OrdNds");
  return f;
}
const DataFile& dwig() {
  // "Rez" is a spare row of cells the program never fills.
  static const DataFile f = of<rec::Oborot>("012024/Dwig.dwg", "Oborot", {"Rez"});
  return f;
}
const DataFile& kliKrt() {
  static const DataFile f = of<rec::KrtOper>("012024/Kli.Krt", "KrtOper");
  return f;
}

}  // namespace damage_test::files
