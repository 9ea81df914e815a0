#pragma once
// The sales analysis frmStat ("АНАЛИЗ ПРОДАЖ"): the goods, categories, groups,
// suppliers or clients ranked by the trade markup their sales earned in a month (from
// the month's dispatch notes) or in the whole year (from the yearly totals of the
// dictionaries), in national currency or in conventional units, twelve rows a page.
// Opened modal from the hub's "Статистика"; it starts from the hub's report month and
// writes no file (a missing file reads as empty).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"

namespace analysis {

// The subjects, by the index of their option Option3D1.
enum class Subject { Goods = 0, Categories = 1, Suppliers = 2, Clients = 3, Groups = 4 };

// A line of the month's notes as the analysis reckons with it: the figures it sums, and
// how the line is damaged when it cannot be reckoned with (its record check, made as it
// is read for a line of a sale, the only lines summed).
struct SaleLine {
  rec::Cy ZenPrix, ZenOtp, Kol;
  std::int32_t NomDok = 0;
  std::int32_t Tow = 0;
  std::int16_t Post = 0;
  std::optional<core::Damage> damage;
};

// The data of one period as NewPath loads it: each array element k = record k, element
// 0 an empty record.
struct SalesData {
  std::vector<rec::NaklSha> NaklShaMes{1};
  std::vector<SaleLine> NaklSodMes{1};
  std::vector<rec::Kontragent> PostGod{1};
  std::vector<rec::Kontragent> KliGod{1};
  // The goods cards with their figures decoded and their stored bytes kept (`raw`): a
  // card's name is decoded (goodsCard) only where it is shown or named.
  std::vector<rec::Towar> TowarGod{1};
  std::vector<rec::TowKat> KatGod{1};
  std::vector<rec::TowGrup> GrupGod{1};

  // The files read, for naming a record that cannot be reckoned with.
  std::string shaFile, sodFile, postFile, kliFile, towarFile, katFile, grupFile;

  // The first file that is there but could not be read ("Не удается прочитать файл
  // …: …"), for the window to tell; empty when every file was read or missing.
  std::string unreadable;

  // Reads the month folder `pathStat` (and the yearly files of the year its name ends
  // with); nothing is created.
  static SalesData load(const std::string& pathStat);
  // The number of entries of a subject (its dictionary's records).
  std::int32_t count(Subject s) const;
  // Goods card k (1 ≤ k < TowarGod.size()) decoded whole, its name included.
  rec::Towar goodsCard(std::size_t k) const { return rec::Towar::decode(TowarGod[k].raw.data()); }
};

// What a view shows: markup, sales sum and quantity by entry 0..n, and the total.
struct SalesTotals {
  std::vector<rec::Cy> NacenStat, SumStat, KolStat;
  rec::Cy ItogNacen;
  // Sums the sound records would take out of the money range, not shown
  // (core::kTotalBeyondRange in their place, their figures 0): the total, and by entry
  // any of its three sums.
  bool ItogBeyond = false;
  std::vector<bool> Beyond;
};

// The records a view could not reckon with, by the file they were read from.
using DamagedByFile = std::map<std::string, core::DamagedRecords>;

// What the window says of the records it left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfAnalysis{"Она не вошла в анализ продаж: итоги неполные.",
                                                                "Они не вошли в анализ продаж: итоги неполные."};

// The month rule: the month's dispatch notes of kinds 1 and above 3, each line (for
// clients each note) converted with the note's own stored rate in conventional units
// (`vNacVal` false); a note whose rate is 0 or whose lines name no header adds nothing;
// a code outside the dictionary adds to no entry but to the total. Every note and line
// summed goes through the record check (core::damageOf): one that fails it, or whose
// figures leave the money range when converted or summed, is left out and noted in
// `damaged` under its file (each entry cleared first); a damaged note leaves out its
// lines with it.
SalesTotals monthRule(const SalesData& d, Subject s, bool vNacVal, DamagedByFile& damaged);
SalesTotals monthRule(const SalesData& d, Subject s, bool vNacVal);
// The year rule: the yearly markup totals, times the current rate `kurs` in national
// currency (`vNacVal` true). A card that cannot be reckoned with, or whose markup leaves
// the money range at the rate or in the total, adds nothing and is noted.
SalesTotals yearRule(const SalesData& d, Subject s, bool vNacVal, rec::Cy kurs, DamagedByFile& damaged);
SalesTotals yearRule(const SalesData& d, Subject s, bool vNacVal, rec::Cy kurs);

// Ranks keys[start..count] descending by a Shell sort with halving gaps (the first gap
// count / 2 rounded half to even), moving codes alike; equal keys are not swapped.
void SortSalesDesc(std::vector<rec::Cy>& keys, std::int32_t count, std::vector<std::int32_t>& codes,
                   std::int16_t start);

class FrmStat : public ui::Form {
 public:
  FrmStat();

  ui::PictureBox Frame3D1{*this, "Frame3D1"};
  ui::ControlArray<ui::OptionButton> Option3D1{Frame3D1, "Option3D1", 5};
  ui::CheckBox chkAllGod{Frame3D1, "chkAllGod"};
  ui::CheckBox chkUE{Frame3D1, "chkUE"};
  ui::Frame framMesGod{*this, "framMesGod"};
  // Label2(0) " Год", Label2(1) the total's caption, Label2(2) the title.
  ui::ControlArray<ui::Label> Label2{"Label2", {{framMesGod, {0}}, {*this, {1}}, {Frame3D1, {2}}}};
  ui::Label Label5{framMesGod, "Label5"};
  ui::Label LabMes{framMesGod, "LabMes"};
  ui::SpinButton SpinMes{framMesGod, "SpinMes"};
  ui::Label LabGod{framMesGod, "LabGod"};
  ui::SpinButton SpinGod{framMesGod, "SpinGod"};
  ui::Panel panSumNac{*this, "panSumNac"};
  ui::Grid Grid{*this, "Grid"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};

  // ---- state ----
  std::string PathStat;  // the month folder loaded
  bool VNacVal = true;   // national currency
  SalesData data;
  std::vector<rec::Cy> NacenStat, SumStat, KolStat;
  std::vector<std::string> NazStat;
  std::vector<std::int32_t> PorStat;
  rec::Cy ItogNacen;
  bool ItogBeyond = false;    // SalesTotals::ItogBeyond
  std::vector<bool> Beyond;   // SalesTotals::Beyond, by entry code

  // Loads the period LabMes/LabGod; false (with the message, nothing changed and the
  // labels back at the period loaded) when the month has no folder.
  bool NewPath();
  // Shows the page beginning at position p.
  void ShowSalesPage(std::int32_t p);

 private:
  void formLoad();
  void view();
  void option_Click(int i);
  void spin(int step);
  int selected() const;
  std::string loadedMes_, loadedGod_;
  DamagedByFile damaged_;  // the records left out, named once in this opening
  bool showing_ = false;
};

}  // namespace analysis
