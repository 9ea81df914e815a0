#pragma once
// The sales archive frmArhiv ("АРХИВ ПРОДАЖ за mm-yyyy"): the stock batches whose
// remainder fell to zero in the hub's report month (Skl2.Arh of the month folder), one
// row per batch with its receipt and sale figures, selling period and markup, sixteen
// rows a page and a totals line; eleven sort orders and the printed list. Opened modal
// from the hub's "Просмотр архива"; it reads the yearly files of the period's year and
// writes no file (a missing file reads as empty).
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/shared.h"
#include "platform/ui/ui.h"

namespace analysis {

// The archive filters (0 = no filter).
struct ArhivFilter {
  std::int16_t skl = 0, grup = 0, kat = 0, post = 0;
};

// The selection of one month: the dictionaries of the period's year, the kept rows in
// archive order (element 0 empty) and their totals.
struct ArhivData {
  std::vector<rec::TowKat> SpisKat{1};
  std::vector<rec::Towar> SpisTow{1};
  std::vector<rec::Kontragent> SpisPost{1};
  std::vector<rec::ArhProd> SpisArh{1};
  // The column totals of the rows kept: purchase value, sales sum and markup.
  rec::Cy ItogPrix, ItogOtp, ItogNacen;
  // Of ItogPrix, ItogOtp and ItogNacen: a total the sound rows would take out of the money
  // range, not shown (core::kTotalBeyondRange in its place).
  std::array<bool, 3> ItogBeyond{};
  // The rows of the archive that cannot be reckoned with (core::damageOf, or a purchase
  // value out of the money range): left out of the list and the totals, to be named.
  core::DamagedRecords damaged;

  // The first file that is there but could not be read ("Не удается прочитать файл
  // …: …"), for the window to tell; empty when every file was read or missing. What
  // could be read is kept.
  std::string unreadable;

  // Reads the yearly files of the year the month folder `pathArh` ends with, then
  // selects the rows of its sales archive (Skl2.Arh). A row whose goods or category
  // cannot be looked up fails any group or category filter; a row that cannot be
  // reckoned with is left out and noted in `damaged`. Nothing is created.
  static ArhivData load(const std::string& pathArh, const ArhivFilter& f);
  std::int32_t count() const { return static_cast<std::int32_t>(SpisArh.size()) - 1; }
  const rec::Towar* tow(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
  const rec::Kontragent* post(std::int32_t kod) const;
};

// What the window says of the rows it left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfArchive{
    "Она не показана в списке и не вошла в итоги: итоги неполные.",
    "Они не показаны в списке и не вошли в итоги: итоги неполные."};

// The cells of an archive row that can fail: the selling period in days, the units a
// day and the percent of markup (empty when they cannot be computed).
std::string arhivPeriod(const rec::ArhProd& a);
std::string arhivPerDay(const rec::ArhProd& a);
std::string arhivPercent(const rec::ArhProd& a);

class FrmArhiv : public ui::Form {
 public:
  FrmArhiv();

  ui::Grid Grid{*this, "Grid"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::Panel panKurs{*this, "panKurs"};
  ui::Menu mnuSortGlav{*this, "mnuSortGlav", std::string("Сортировка")};
  ui::ControlArray<ui::Menu> mnuSort{mnuSortGlav, "mnuSort", 11};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Закрыть")};

  // ---- state ----
  std::string PathArh;
  ArhivFilter filtr;
  ArhivData data;
  std::int32_t KolArh = 0;
  std::vector<std::int32_t> PorSort{0};
  std::vector<core::SortKey> KlychSort{0.0};
  std::int16_t TekSort = 0;

  void LoadArchive();
  void ShowArchivePage(std::int32_t s);
  void SortArchive(int i);
  void PrintArchive();

 private:
  void formLoad();
  void sortClick(int i);
  void fillRow(int row, std::int32_t p);
  bool showing_ = false;
};

}  // namespace analysis
