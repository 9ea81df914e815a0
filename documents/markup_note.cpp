#include "documents/markup_note.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "documents/frm_doc5.h"
#include "documents/goods_search.h"
#include "documents/print_menu.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"

namespace documents {

namespace {

constexpr char kEol[] = "\r\n";

// Right-aligned in w: padded on the left; a longer text keeps its first w characters.
std::string rightIn(const std::string& s, std::size_t w) { return base::left(base::padLeft(s, w), w); }

std::string separator() { return "     " + std::string(90, '='); }
std::string closingRule() {
  std::string s = "     ";
  for (int i = 0; i < 90; ++i) s += "—";
  return s;
}

}  // namespace

std::string amountText(Cy amount, const rec::Rekvisit& firm) {
  // Rounded to kopecks first, so that 0.996 carries into the roubles (1 rouble 00).
  static const rec::MoneyFormat kAmount("#,##0.00");
  const std::string text = kAmount(amount);
  const std::size_t sep = text.size() - 3;  // the decimal separator before the two kopeck digits
  const std::string r = base::trim(text.substr(0, sep));  // whole, however many digits
  return r + base::rtrim(firm.WalRub) + text.substr(sep + 1) + " " + base::padRight(firm.WalKop, 8);
}

std::string naklNacenText(const JournalTables& t, std::int32_t n, std::int16_t tipJur, const std::string& nazKontr,
                          const rec::Rekvisit& firm) {
  const NaklSpis& z = t.MasNakl[static_cast<std::size_t>(n)];
  const bool spis = tipJur == 1 && z.Vid == 3;
  const std::string nomTxt = base::trim(z.NomDokTxt);
  const std::string data = base::formatDate(z.Data, "dd-mm-yyyy");
  const std::string kontr = base::padRight(nazKontr, 29);
  const std::string firmNaz = base::padRight(firm.Naz, 100);
  const std::string headRasx =
      "             Наименование товара           Кол-во  Цена_прих.    Сумма   Цена_расх. Сумма_расх.";
  std::string out;
  const auto line = [&](const std::string& s) { out += s + kEol; };
  if (tipJur == 0) {
    line(std::string(38, ' ') + "ПРИХОДНАЯ НАКЛАДНАЯ № " + nomTxt);
    line(std::string(41, ' ') + "от " + data);
    line("     От кого: " + kontr);
    line("     Кому:    " + firmNaz);
    line(separator());
    line("             Наименование товара           Кол-во    Цена      Сумма     Нов.цена   Нов.сумма");
  } else if (!spis) {
    line(std::string(38, ' ') + "РАСХОДНАЯ НАКЛАДНАЯ № " + nomTxt);
    line(std::string(41, ' ') + "от " + data);
    line("     От кого: " + firmNaz);
    line("     Кому:    " + kontr);
    line(separator());
    line(headRasx);
  } else {
    line(std::string(38, ' ') + "АКТ СПИСАНИЯ № " + nomTxt + " от " + data);
    line("");
    line(separator());
    line(headRasx);
  }
  line(separator());

  // Each line's sums at the purchase and the new prices, its VAT and its markup; the lines
  // are sound (a damaged note is not printed), and a total they would take out of the
  // money range is not shown (core::kTotalBeyondRange in its place).
  enum : std::size_t { kPrix, kOtp, kNds, kNacen };
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  std::int32_t count = 0;
  std::string first, second;
  for (std::int32_t i : t.linesOf(z.Nom)) {
    const NaklStr& s = t.MasStr[static_cast<std::size_t>(i)];
    ++count;
    const Cy sum1 = rec::OkrugCy(rec::mulCy(s.Zen[1], s.Kol), 2);
    const Cy sum2 = rec::OkrugCy(rec::mulCy(s.Zen[2], s.Kol), 2);
    std::array<Cy, 4>& add = amounts.emplace_back(std::array<Cy, 4>{sum1, sum2, Cy{}, sum2 - sum1}).value();
    const rec::Towar* tw = t.tow(s.Tow);
    const rec::TowKat* kat = tw ? t.kat(tw->Kat) : nullptr;
    if (tw && tw->Nds != 0) {
      const double v = rec::mulCy(s.Zen[1], s.Kol).toDouble() / (1 + tw->Nds / 100.0) * tw->Nds / 100.0;
      if (auto c = Cy::tryFromDouble(v)) add[kNds] = rec::OkrugCy(*c, 2);
    }
    std::string name = tw && kat ? base::trim(kat->Naz) + " " + base::trim(tw->Naz) : std::string();
    // Both rows start blank for every line, so nothing of the line before shows.
    first = std::string(34, ' ');
    second = std::string(34, ' ');
    printing::SplitName(name, first, second, 34);
    const std::string nom = rightIn(std::to_string(count), 5);
    // A quantity wider than its field prints whole and pushes the rest of its row right;
    // the prices and sums after it stand in their figure columns, a figure wider than
    // its column cut and marked, never run into the one before.
    const auto withFigures = [&](std::string row) {
      row += base::padLeft(rec::amountInPattern(s.Kol, "0.###"), 5);
      base::appendFigure(row, rec::amountInPattern(s.Zen[1], "#,##0.00##"), 11);
      base::appendFigure(row, rec::amountInPattern(sum1, "#,##0.00##"), 12);
      base::appendFigure(row, rec::amountInPattern(s.Zen[2], "#,##0.00##"), 11);
      base::appendFigure(row, rec::amountInPattern(sum2, "#,##0.00##"), 12);
      return row;
    };
    if (!base::trim(second).empty()) {
      line("   " + nom + " " + first);
      line(withFigures("         " + second));
    } else {
      line(withFigures("   " + nom + " " + first));
    }
  }
  line(closingRule());
  // The total at the new prices is the sum of the printed new sums, the markup that
  // total less the purchase total (the sum of the lines' differences).
  const core::RangedSums<4> sums = core::sumLeavingOut(amounts);
  const std::optional<Cy> prix = sums.total(kPrix), otp = sums.total(kOtp), nds = sums.total(kNds),
                          nacen = sums.total(kNacen);
  const auto shown = [&](const std::optional<Cy>& v) {
    return core::shownTotal(v, [&](Cy x) { return amountText(x, firm); });
  };
  const std::string pad25(25, ' ');
  if (!spis) {
    line(pad25 + "Сумма товаров по приходным ценам: " + shown(prix));
    if (firm.NdsPlat.v == -1)
      line(std::string(42, ' ') + "В том числе НДС: " + shown(nds));
    else
      line(pad25 + "НДС не облагается. Используется УСН.");
    line(pad25 + "Сумма товаров по расходным ценам: " + shown(otp));
    if (prix && nacen && *prix != Cy{}) {
      const double p = nacen->toDouble() / prix->toDouble() * 100;
      line(pad25 + "Сумма торговой наценки: (" + base::format(p, "00.00") + "%)  " + amountText(*nacen, firm));
    } else if (!prix || !nacen) {
      line(pad25 + "Сумма торговой наценки: " + shown(nacen));
    }
    out += std::string(kEol) + kEol + kEol;
    out += std::string(21, ' ') + "Отпустил _____________________    Получил _________________________";
  } else {
    // A total not shown says so after the words of its line.
    const auto total = [&](const char* what, const std::optional<Cy>& v) {
      const std::string lead = std::string(21, ' ') + "Итого списано товаров по цене " + what;
      line(v ? lead + " на сумму " + amountText(*v, firm) : lead + ": " + std::string(core::kTotalBeyondRange));
    };
    total("продажи", otp);
    std::string w;
    if (otp) {
      w = "(";
      w += base::trim(core::SumPropis(*otp, 1.0f));
      w += ')';
    }
    const double half = (90.0 - static_cast<double>(base::charCount(w))) / 2;
    const long indent = std::max(0L, std::lrint(half));  // words wider than 90 go flush left
    line(w.empty() ? std::string() : std::string(static_cast<std::size_t>(indent), ' ') + w);
    total("покупки", prix);
    out += std::string(kEol) + kEol + kEol;
    out += "           Подписи: ___________________  _______________________  ______________________";
  }
  return out;
}

void PrintNaklNacen(FrmDoc5& f) {
  if (f.KolNakl == 0 || f.TekNakl < 1 || f.TekNakl > f.KolNakl) return;
  if (refusedAsDamaged(f, f.MasNakl[static_cast<std::size_t>(f.TekNakl)])) return;
  const auto& firms = core::g().FirmRekw;
  const rec::Rekvisit firm = firms.size() > 1 ? firms[1] : rec::Rekvisit{};
  const std::string text = naklNacenText(f, f.TekNakl, f.VidJurn, f.NazOper, firm);
  const NaklSpis& z = f.MasNakl[static_cast<std::size_t>(f.TekNakl)];
  const char* what = f.VidJurn == 0                 ? "Приходная накладная с наценкой"
                     : f.VidJurn == 1 && z.Vid == 3 ? "Акт списания с наценкой"
                                                    : "Расходная накладная с наценкой";
  if (!printing::showTextPreview(rec::VidPech::NaklNacen, print::documentTitle(what, z.NomDokTxt, z.Data), text, 10))
    ui::msgBox(kNaklNacenTooLong, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

void attachMarkupNote(FrmDoc5& f) {
  f.built.insert(&f.mnuPrintNakl);
  f.mnuPrintNakl.Click = [&f] {
    if (f.KolNakl == 0) return;
    if (f.Panel3D2.visible()) {
      printFound(f);
      return;
    }
    PrintNaklNacen(f);
  };
}

}  // namespace documents
