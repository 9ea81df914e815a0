// The printout of expired certificates: those whose expiry date, less 14 days, is not
// after the working date, as a box-drawn table of fixed-width lines in the list preview.
#include <optional>
#include <utility>

#include "certificates/spr_sert.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "printing/preview/param_pech.h"

namespace certificates {
namespace {

constexpr std::int16_t kVidPech = 30;
constexpr const char* kMargin = "   ";

std::string dateCol(double d) { return d > 0 ? base::padLeft(base::shortDate(d), 10) : std::string(10, ' '); }

// The two lines of a 15-character column cut from a 30-character name: characters 1 to
// 15, then the rest trimmed followed by `tail`, the whole cut or padded to 15. The rest
// of the name gives way to what `tail` holds, so that a tail of up to 15 characters is
// never cut away.
std::pair<std::string, std::string> split15(const std::string& name30, const std::string& tail = {}) {
  std::string rest = base::trim(base::mid(name30, 16));
  const std::size_t kept = base::charCount(base::rtrim(tail));
  if (base::charCount(rest) + kept > 15) rest = base::left(rest, kept < 15 ? 15 - kept : 0);
  return {base::left(name30, 15), base::fitWidth(rest + tail, 15)};
}

}  // namespace

std::vector<std::string> SprSert::prosrLines() {
  const std::string m = kMargin;
  const std::string eq = m + std::string(83, '=');
  std::vector<std::string> out{
      eq,
      m + "| Код  |     ЗАВОД-    |  ПОСТАВЩИК,   |   ОРГАН ПО    |  СЕРТИФИКАТ   |   СРОК   |",
      m + "|сертиф|  ИЗГОТОВИТЕЛЬ |РЕГИСТР.№ ЛИСТА|СТАНДАРТИЗАЦИИ | СООТВЕТСТВИЯ  | ДЕЙСТВИЯ |",
      eq,
  };
  const double workDate = core::g().WorkDate;
  const std::string blank15(15, ' ');
  const std::string rule = m + "|------|" + std::string(15, '-') + "|" + std::string(15, '-') + "|" +
                           std::string(15, '-') + "|" + std::string(15, '-') + "|" + std::string(10, '-') + "|";
  for (std::int32_t i = 1; i <= KolSert; ++i) {
    const rec::Sertif& s = MasSert[static_cast<std::size_t>(i)];
    if (!(s.DataSrok > 0 && s.DataSrok - 14 <= workDate)) continue;
    // A dictionary column: the stored 30-character name, blank for code 0 or a code
    // without an entry.
    auto name30 = [&](int spr, std::int32_t kod) -> std::optional<std::string> {
      if (kod <= 0) return std::nullopt;
      const std::vector<rec::SprNaz>& d = masSpr(spr);
      if (kod > kolSpr(spr) || static_cast<std::size_t>(kod) >= d.size()) return std::nullopt;
      return base::fitWidth(d[static_cast<std::size_t>(kod)].Naz, kSprNazLen);
    };
    std::pair<std::string, std::string> zawod{blank15, blank15}, post{blank15, blank15}, organ{blank15, blank15};
    if (auto z = name30(1, s.Zawod)) zawod = split15(*z);
    // The registration sheet number shows whole, with or without a supplier.
    const std::string nomList = base::fitWidth(s.NomList, kNomListLen);
    if (auto p = name30(0, s.Post))
      post = split15(*p, nomList);
    else
      post.second = base::fitWidth(nomList, 15);
    if (auto o = name30(2, s.Organ)) organ = split15(*o);
    const std::string nom = base::fitWidth(s.Nom, kNomLen);
    out.push_back(m + "|" + base::fitWidth(base::padLeft(std::to_string(s.Kod), 6), 6) + "|" + zawod.first + "|" +
                  post.first + "|" + organ.first + "|" + base::left(nom, 15) + "|" + dateCol(s.DataWyd) + "|");
    out.push_back(m + "|      |" + zawod.second + "|" + post.second + "|" + organ.second + "|" +
                  base::fitWidth(base::mid(nom, 16), 15) + "|" + dateCol(s.DataSrok) + "|");
    out.push_back(rule);
  }
  out.push_back(eq);
  return out;
}

void SprSert::PrintProsrSert() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<std::string> lines = prosrLines();
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(kVidPech, print::documentTitle("Просроченные сертификаты", {}, core::g().WorkDate),
                            std::move(lines), 9);
}

}  // namespace certificates
