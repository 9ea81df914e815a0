#include "shell/sklad_nam.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/as_read.h"
#include "core/files.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/posting.h"
#include "core/records/core01.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "shell/common.h"

namespace shell {
namespace {

constexpr std::int64_t kMaxWarehouses = 32767;

fs::RecordFile<rec::SprNaz> otdFile() { return fs::RecordFile<rec::SprNaz>(core::otdFile()); }

}  // namespace

void loadWarehouses() {
  const auto otd = otdFile();
  std::vector<rec::SprNaz> rows = fs::readList<rec::SprNaz>(otd.path());
  if (static_cast<std::int64_t>(rows.size()) > kMaxWarehouses) rows.resize(kMaxWarehouses);
  if (rows.empty()) {
    rec::SprNaz central;
    central.Kod = 1;
    central.Naz = "Центральный";
    // Only an empty or missing file gets the first warehouse (written, the file is made):
    // bytes of a damaged one stay as they are. The write is made under the posting lock,
    // and only when the file is still empty there: another workstation may have written
    // it meanwhile. When the lock is not had (the user gave up waiting), the file stays
    // empty and the warehouse is shown from memory.
    if (otd.length() == 0) {
      if (core::PostingLock::heldByThisProgram()) {
        otd.write(1, central);
      } else {
        std::optional<int> failedWith;
        core::runPosting(std::string(), [] { return std::optional<core::Notice>(); }, [&] {
          try {
            if (otd.length() == 0) otd.write(1, central);
          } catch (const base::VbError& e) {
            failedWith = e.number();
            throw;
          }
        });
        // A failed write stops the load as it did when written directly.
        if (failedWith) throw base::VbError(*failedWith, otd.path());
        rows = fs::readList<rec::SprNaz>(otd.path());
        if (static_cast<std::int64_t>(rows.size()) > kMaxWarehouses) rows.resize(kMaxWarehouses);
      }
    }
    if (rows.empty()) {
      std::uint8_t b[rec::SprNaz::kSize];
      central.encode(b);
      rows.push_back(rec::SprNaz::decode(b));  // as stored
    }
  }
  auto& s = core::g();
  s.Sklady.assign(1, rec::SprNaz{});
  s.Sklady.insert(s.Sklady.end(), rows.begin(), rows.end());
  s.KolSklad = static_cast<std::int16_t>(rows.size());
}

namespace {

// Sklady and KolSklad read afresh once a store is saved; when the read fails, the
// record written is put in memory at least.
void reloadAfter(const rec::SprNaz& r) {
  try {
    loadWarehouses();
  } catch (const base::VbError&) {
    auto& s = core::g();
    const auto at = static_cast<std::size_t>(r.Kod);
    if (s.Sklady.size() <= at) s.Sklady.resize(at + 1);
    s.Sklady[at] = r;
    s.KolSklad = std::max(s.KolSklad, r.Kod);
  }
}

}  // namespace

StoreResult addWarehouse(const std::string& name, std::int16_t* kod) {
  const auto otd = otdFile();
  rec::SprNaz r;
  const StoreResult out = storeInFrame({}, [&] {
    // The number comes from the file as it is under the lock, not from the count read
    // at start: a warehouse another workstation added meanwhile keeps its record.
    const std::int64_t n = otd.count();
    // A warehouse number is 16-bit: a file holding the most there can be takes no more.
    if (n >= kMaxWarehouses) throw base::VbError(6, otd.path());
    r.Kod = static_cast<std::int16_t>(n + 1);
    r.Naz = name;
    rec::blankEmptyTexts(r);  // an empty name is stored as blanks
    otd.write(n + 1, r);
  });
  if (!out.stored()) return out;
  reloadAfter(r);
  if (kod) *kod = r.Kod;
  return out;
}

StoreResult renameWarehouse(std::int16_t kod, const std::string& name, const rec::SprNaz& asRead) {
  const auto otd = otdFile();
  rec::SprNaz r;
  r.Kod = kod;
  r.Naz = name;
  rec::blankEmptyTexts(r);
  const StoreResult out = storeInFrame({}, [&] {
    // The warehouse as the window showed it: renamed, gone (a file cut short elsewhere) or
    // another under its number meanwhile, it is not written over.
    core::AsRead read;
    read.record(otd.path(), kod, asRead, "склад " + std::to_string(kod) + " «" + base::trim(asRead.Naz) + "»");
    core::refuseIfChangedMeanwhile(read);
    if (kod < 1 || kod > otd.count()) throw base::VbError(63, otd.path());
    otd.write(kod, r);
  });
  if (out.stored()) reloadAfter(r);
  if (out.notice) {
    // The window shows the warehouses as they are now.
    try {
      loadWarehouses();
    } catch (const base::VbError&) {
    }
  }
  return out;
}

SkladNam::SkladNam() : ui::Form("SkladNam") {
  setCaption("Ввод наименований складов (отделов)");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  // Wide enough for the whole title in the title bar; the rows widen with it.
  constexpr ui::Twips wider = 1005;
  setSize(5145 + wider, 2505);

  Label21[1].move(120, 150, 1500, 255);
  Label21[1].setCaption("Всего складов");
  for (ui::Label* l : {&labscOtd, &labSkl, &labNazSkl}) l->setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labscOtd.move(1680, 120, 735, 285);
  labscOtd.setAlignment(ui::Align::Centre);
  labSkl.move(120, 570, 735, 285);
  labSkl.setAlignment(ui::Align::Centre);
  labSkl.setCaption("0");
  SpinSkl.move(870, 540, 255, 345);
  labNazSkl.move(1260, 570, 3660 + wider, 285);
  Command3D2.move(120, 1020, 2340 + wider / 2, 375);
  Command3D2.setStyle(ui::Button::Style::Threed);
  Command3D2.setCaption("Ввод нового");
  Command3D3.move(2580 + wider / 2, 1020, 2340 + wider / 2, 375);
  Command3D3.setStyle(ui::Button::Style::Threed);
  Command3D3.setCaption("Сменить название");
  Line1.setPoints(0, 1530, 5055 + wider, 1530);
  Line1.setBorderColor(ui::Colors::White);
  Command3D1.move(3570 + wider, 1650, 1350, 375);
  Command3D1.setStyle(ui::Button::Style::Threed);
  Command3D1.setCaption("Выход");
  Command3D1.setCancel(true);
  applyDialogFont(*this);

  Load = [this] {
    NomSkl = core::g().KolSklad;
    labscOtd.setCaption(std::to_string(core::g().KolSklad));
    showWarehouse();
  };
  SpinSkl.SpinUp = [this] {
    const std::int16_t kol = core::g().KolSklad;
    if (kol < 1) return;
    NomSkl = NomSkl >= kol ? 1 : static_cast<std::int16_t>(NomSkl + 1);
    showWarehouse();
  };
  SpinSkl.SpinDown = [this] {
    const std::int16_t kol = core::g().KolSklad;
    if (kol < 1) return;
    NomSkl = NomSkl <= 1 ? kol : static_cast<std::int16_t>(NomSkl - 1);
    showWarehouse();
  };
  Command3D2.Click = [this] { addNew(); };
  Command3D3.Click = [this] { rename(); };
  Command3D1.Click = [this] { unload(); };
}

void SkladNam::showWarehouse() {
  const auto& s = core::g();
  labSkl.setCaption(std::to_string(NomSkl));
  const bool known = NomSkl >= 1 && static_cast<std::size_t>(NomSkl) < s.Sklady.size();
  labNazSkl.setCaption(known ? base::trim(s.Sklady[static_cast<std::size_t>(NomSkl)].Naz) : std::string());
}

void SkladNam::addNew() {
  const std::string reply =
      core::WwodText("Ввод названия склада (отдела)", "Введите наименование склада (отдела): ", "", 0, 30);
  if (base::trim(reply) == "..") return;
  if (!storableOrWarn(reply, "Наименование склада")) return;
  std::int16_t kod = 0;
  const StoreResult out = addWarehouse(reply, &kod);
  if (out.kind == core::PostingOutcome::Kind::Failed) reportSaveFailure("новый склад", out.words);
  if (!out.stored()) return;
  NomSkl = kod;
  labscOtd.setCaption(std::to_string(core::g().KolSklad));
  showWarehouse();
}

void SkladNam::rename() {
  auto& s = core::g();
  if (NomSkl < 1 || static_cast<std::size_t>(NomSkl) >= s.Sklady.size()) return;
  const std::string reply = core::WwodText(
      "Редактирование", "Введите наименование " + std::to_string(NomSkl) + " склада (отдела): ",
      base::trim(s.Sklady[static_cast<std::size_t>(NomSkl)].Naz), 0, 30);
  if (base::trim(reply) == "..") return;
  if (!storableOrWarn(reply, "Наименование склада")) return;
  const StoreResult out = renameWarehouse(NomSkl, reply, s.Sklady[static_cast<std::size_t>(NomSkl)]);
  if (out.kind == core::PostingOutcome::Kind::Failed) reportSaveFailure("название склада", out.words);
  if (out.notice) core::show(*out.notice);
  labscOtd.setCaption(std::to_string(core::g().KolSklad));
  showWarehouse();
}

}  // namespace shell
