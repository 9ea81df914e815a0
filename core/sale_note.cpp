#include "core/sale_note.h"

#include <map>
#include <string>

#include "core/archive.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/markup.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

using rec::Cy;

namespace {

constexpr std::int16_t kClientKind = 1;  // the clients' account cards

// What the note's goods of one supplier sold for at purchase prices and earned.
struct SupplierSale {
  Cy sumProd, nacenWal;
};

// Raises the cards of the suppliers whose goods sold for more than 0 at purchase prices
// (with `anySum`, of every supplier of the note); a code outside the supplier file, or a
// record without a card, is passed over.
void writeSuppliers(const std::map<std::int16_t, SupplierSale>& sales, bool anySum,
                    std::map<std::int16_t, rec::Kontragent>& written) {
  const fs::RecordFile<rec::Kontragent> cards(fs::resolve(g().PathPost));
  for (const auto& [kod, sale] : sales) {
    if ((!anySum && sale.sumProd <= Cy{}) || kod > cards.count()) continue;
    rec::Kontragent card = cards.read(kod);
    if (card.Kod <= 0) continue;
    changeCard(cards.path(), supplierCardName(card, kod), card, [&] {
      card.SumProd += sale.sumProd;
      card.NacenWal += sale.nacenWal;
    });
    cards.write(kod, card);
    written[kod] = card;
  }
}

// The client's card as stored now, raised by the sale and its markup `wal` in
// conventional units.
rec::Kontragent writeClient(const SaleNote& note, const SaleSums& sums, Cy wal) {
  const fs::RecordFile<rec::Kontragent> cards(fs::resolve(g().PathKli));
  if (note.kontr > cards.count()) throw base::VbError(63, "нет карточки клиента " + std::to_string(note.kontr));
  rec::Kontragent card = cards.read(note.kontr);
  changeCard(cards.path(), clientCardName(card, note.kontr), card, [&] {
    if (note.onCredit) card.Saldo += sums.dok;
    card.NacenWal += wal;
  });
  card.DataOper = g().WorkDate;
  cards.write(note.kontr, card);
  return card;
}

}  // namespace

Cy lineAmount(Cy kol, Cy price) { return rec::round2(rec::mulCy(kol, price)); }

SaleSums saleSums(const std::vector<rec::NaklSod>& lines) {
  SaleSums s;
  // The note's totals of its lines' sums, through the one rule of sums.
  const auto add = [](Cy& sum, Cy kol, Cy price) { addToSum(sum, reckonSum([&] { return lineAmount(kol, price); })); };
  for (const rec::NaklSod& l : lines) {
    add(s.post, l.Kol, l.ZenPost);
    add(s.seb, l.Kol, l.ZenPrix);
    add(s.dok, l.Kol, l.ZenOtp);
    add(s.skl, l.Kol, l.ZenSkl);
    addToSum(s.markup, reckonSum([&] { return lineAmount(l.Kol, l.ZenOtp - l.ZenPrix); }));
  }
  return s;
}

SaleWritten WriteSaleNote(const SaleNote& note) {
  const Cy rate = g().TekKurs.Kurs;
  SaleWritten out;
  out.sums = saleSums(note.lines);

  // The header.
  rec::NaklSha& h = out.header;
  h.Nom = note.nom;
  h.Vid = note.vid;
  h.Data = note.data;
  h.NomDokTxt = std::to_string(note.nom);
  h.Skl = note.skl;
  h.Kontr = note.kontr;
  h.Neprow = note.neprow;
  h.NomFaktur = note.nomFaktur;
  h.SumPost = out.sums.post;
  h.SumSeb = out.sums.seb;
  h.SumDok = out.sums.dok;
  h.SumSkl = out.sums.skl;
  h.Kurs = static_cast<float>(rate.toDouble());
  fs::RecordFile<rec::NaklSha>(rasx3File()).write(note.nom, h);

  // The lines after the month's last whole line, and what they earned.
  const bool lineQuotients = note.walMarkup == WalMarkup::LineQuotients;
  std::vector<GoodsMarkup> markup;
  std::map<std::int16_t, SupplierSale> suppliers;
  Cy linesWal;  // the lines' quotients, summed
  {
    const fs::RecordFile<rec::NaklSod> f(rasx5File());
    std::int64_t m = f.count();
    for (rec::NaklSod d : note.lines) {
      d.NomDok = note.nom;
      f.write(++m, d);
      const Cy wal = reckonSum([&] { return markupWal(d.ZenOtp, d.ZenPrix, d.Kol, rate); });
      markup.push_back({d.Tow, wal});
      addToSum(linesWal, wal);
      if (d.Post > 0) {
        SupplierSale& p = suppliers[d.Post];
        addToSum(p.sumProd, reckonSum([&] { return lineAmount(d.Kol, d.ZenPrix); }));
        addToSum(p.nacenWal, lineQuotients ? wal : rec::round2(wal));
      }
    }
  }
  AddMarkup(markup);
  writeSuppliers(suppliers, lineQuotients, out.suppliers);

  // The client's card (production has none) and its account-card entry.
  if (note.kontr > 0)
    out.client = writeClient(note, out.sums, lineQuotients ? linesWal : inWal(out.sums.dok - out.sums.seb, rate));
  AppendKrtEntry(kClientKind, note.kontr, rec::VidKrtOper::Towar, note.nom, out.sums.seb, out.sums.dok, note.data);
  return out;
}

void sellFromBatch(rec::Partija& b, Cy q, Cy p) {
  b.DataOtp = g().WorkDate;
  b.SumOtp += lineAmount(q, p);
  b.NacenReal += lineAmount(q, p - b.ZenPrix);
}

void archiveSoldOut(const rec::Partija& b, std::vector<Notice>& told, const PostingLock& lock) {
  for (Notice& n : AppendArhiv(b)) told.push_back(std::move(n));
  if (lock.failed()) throw base::VbError(57, arhFile());
}

}  // namespace core
