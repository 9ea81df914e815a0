/*
 * Builds the list of certificates for the goods of a note as a fixed-width text table and shows it
 * in the list preview. PrintSertList reads the print setting, the certificates and the links
 * between goods and certificates, brings the journal's own links up to date, and passes everything
 * to sertListLines. That function only lays out text: each link that matches a note line becomes
 * two printed rows, with long names split between them. If the certificate or link file cannot be
 * read, a message is shown, and neither the journal nor the preview is touched.
 */
#include "documents/sert_list.h"

#include <cmath>

#include "core/files.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/ui.h"
#include "printing/preview/param_pech.h"

namespace documents {

namespace {

const char* const kMargin = "   ";

// Looks up a code in a table whose entries start at element 1. Zero, a negative code or one past
// the end gives nullptr, so callers must test the result.
template <class T>
const T* at(const std::vector<T>& v, std::int32_t kod) {
  if (kod < 1 || static_cast<std::size_t>(kod) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(kod)];
}

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// A cell: the text from the left, blank-filled or cut to the width.
std::string cell(const std::string& s, std::size_t w) { return base::fitWidth(s, w); }
// The first `n` characters of a name, and the rest from character n + 1, trimmed.
std::string head(const std::string& s, std::size_t n) { return base::left(s, n); }
// Character positions count from 1: with n = 20 the rest starts at character 21. A text of 20
// characters or fewer gives an empty rest.
std::string tail(const std::string& s, std::size_t n) { return base::trim(base::mid(s, n + 1)); }

// A date of zero or below counts as not set and leaves its cell blank.
std::string date(rec::VbDate d) { return d > 0 ? base::formatDate(d, "dd/mm/yyyy") : std::string(); }

// The cells of one certificate. The names ending in 1 go to the upper printed row and those ending
// in 2 to the lower.
struct Cells {
  std::string tow1, tow2, zaw1, zaw2, post1, post2, org1, org2, nom1, nom2, dat1, dat2;
};

// After the margin a row is 97 characters wide: 20 + 4 × 15 + 10 for the cells and 7 bars. The '='
// rules, the heading and separator() have the same width, so a change to one column must be made
// in all of them. The last cell is aligned to the right.
std::string row(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                const std::string& e, const std::string& f) {
  return std::string(kMargin) + "|" + cell(a, 20) + "|" + cell(b, 15) + "|" + cell(c, 15) + "|" + cell(d, 15) + "|" +
         cell(e, 15) + "|" + base::padLeft(base::left(f, 10), 10) + "|";
}

// Between two certificates of the same goods the first column stays blank, so the name above reads
// as belonging to both; the closing form rules off that column too.
std::string separator(bool closing) {
  std::string s = std::string(kMargin) + "|" + (closing ? repeat('-', 20) : repeat(' ', 20)) + "|";
  for (int i = 0; i < 4; ++i) s += repeat('-', 15) + "|";
  return s + repeat('-', 10) + "|";
}

std::string titleLine(const std::string& text) {
  return std::string(kMargin) + std::string(static_cast<std::size_t>(sertTitleIndent(text)), ' ') + text;
}

}  // namespace

int sertTitleIndent(const std::string& text) {
  // Centres over 90 characters and leaves outer blanks out of the count. A text of 31 characters
  // gives 29.5 and so 30, one of 33 gives 28.5 and so 28; a text longer than 90 starts at the
  // margin.
  const double half = (90.0 - static_cast<double>(base::charCount(base::trim(text)))) / 2.0;
  const int n = static_cast<int>(std::nearbyint(half));  // halves to even
  return n < 0 ? 0 : n;
}

std::vector<std::string> sertListLines(const std::string& title, std::int16_t postSert, const JournalTables& t,
                                       const std::vector<NaklStr>& lines, const std::vector<rec::Sertif>& sert,
                                       const std::vector<rec::TowSert>& links, const rec::Rekvisit& firm) {
  std::vector<std::string> out;
  out.push_back(titleLine(base::trim(firm.Naz)));
  out.push_back(titleLine(base::trim(firm.NazPodr)));
  out.push_back(std::string(kMargin) + std::string(static_cast<std::size_t>(sertTitleIndent(title)), ' ') + title);
  out.push_back(std::string(kMargin) + repeat('=', 97));
  out.push_back(std::string(kMargin) +
                "|    НАИМЕНОВАНИЕ    |     ЗАВОД-    |  ПОСТАВЩИК,   |   ОРГАН ПО    |  СЕРТИФИКАТ   |   СРОК   |");
  out.push_back(std::string(kMargin) +
                "|       ТОВАРА       |  ИЗГОТОВИТЕЛЬ |РЕГИСТР.№ ЛИСТА|СТАНДАРТИЗАЦИИ | СООТВЕТСТВИЯ  | ДЕЙСТВИЯ |");
  out.push_back(std::string(kMargin) + repeat('=', 97));

  // Gives a pointer into the table, or nullptr for a code without an entry, which leaves the cells
  // blank.
  const auto sprName = [](const std::vector<rec::SprNaz>& v, std::int32_t kod) -> const std::string* {
    const rec::SprNaz* s = at(v, kod);
    return s ? &s->Naz : nullptr;
  };
  for (std::size_t li = 1; li < lines.size(); ++li) {
    const NaklStr& L = lines[li];
    // Counts the certificates printed for this note line. It decides whether the name is shown,
    // which separator is used and whether the line appears at all.
    int n = 0;
    std::string towText;
    if (const rec::Towar* w = t.tow(L.Tow)) {
      const rec::TowKat* k = t.kat(w->Kat);
      // Category and goods name are joined by a blank; the trim that follows removes it when there
      // is no category.
      towText = (k ? base::trim(k->Naz) : std::string()) + " " + base::trim(w->Naz);
      towText = base::trim(towText);
    }
    // All links are searched for every note line, so the certificates of one item come out in the
    // order of the links.
    for (std::size_t k = 1; k < links.size(); ++k) {
      const rec::TowSert& link = links[k];
      // Links with goods code 0 are passed over; otherwise a note line without goods would match
      // every blank link.
      if (link.Tow != L.Tow || link.Tow == 0) continue;
      ++n;
      // Every cell is worked out afresh; a code without an entry leaves its cells blank.
      Cells c;
      // Two rows of 20 show at most 40 characters: of a 45-character name without blanks at the
      // split, the last 5 are cut off by row().
      c.tow1 = base::trim(head(towText, 20));
      c.tow2 = tail(towText, 20);
      if (const rec::Sertif* s = at(sert, link.Sert)) {
        if (s->Zawod > 0)
          if (const std::string* z = sprName(t.MasZawod, s->Zawod)) {
            const std::string name = base::padRight(*z, 30);
            c.zaw1 = head(name, 15);
            c.zaw2 = tail(name, 15);
          }
        if (s->Organ > 0)
          if (const std::string* o = sprName(t.MasOrgan, s->Organ)) {
            const std::string name = base::padRight(*o, 30);
            c.org1 = head(name, 15);
            c.org2 = tail(name, 15);
          }
        const std::string list = base::padRight(s->NomList, 10);
        // The setting chooses the source of the supplier: 0 takes the one named in the
        // certificate, 1 the supplier of the note line, and any other value prints the sheet
        // number alone.
        if (postSert == 0) {
          if (s->Post > 0)
            if (const std::string* p = sprName(t.MasPostSer, s->Post)) {
              const std::string name = base::padRight(*p, 30);
              c.post1 = head(name, 15);
              c.post2 = tail(name, 15) + list;
            }
        } else if (postSert == 1) {
          if (const rec::Kontragent* p = t.post(L.Post)) {
            const std::string name = base::padRight(p->NazKr, 35);
            c.post1 = head(name, 15);
            // Characters 16 to 35, the rest of the short name after the 15 shown in the upper row.
            c.post2 = base::trim(base::mid(name, 16, 20)) + list;
          }
        } else {
          c.post2 = list;
        }
        const std::string nom = base::padRight(s->Nom, 20);
        c.nom1 = head(nom, 15);
        // A certificate number takes 15 characters in the upper row and the next 5 in the lower.
        c.nom2 = base::mid(nom, 16, 5);
        c.dat1 = date(s->DataWyd);
        c.dat2 = date(s->DataSrok);
      }
      // From the second certificate on, the name is not repeated.
      if (n > 1) {
        c.tow1.clear();
        c.tow2.clear();
        out.push_back(separator(false));
      }
      out.push_back(row(c.tow1, c.zaw1, c.post1, c.org1, c.nom1, c.dat1));
      out.push_back(row(c.tow2, c.zaw2, c.post2, c.org2, c.nom2, c.dat2));
    }
    // A line without certificates leaves no trace in the list, not even a separator.
    if (n > 0) out.push_back(separator(true));
  }

  out.push_back(std::string(kMargin) + repeat('=', 97));
  out.push_back(std::string(kMargin) + "*Оригиналы сертификатов соответствия находятся по адресу: ");
  out.push_back(std::string(kMargin) + base::trim(firm.AdresPodr));
  return out;
}

// Reads the supplier setting from the first record of the family's print settings; any family
// other than 0 uses the dispatch file. A missing or empty file, or a VbError while reading, gives
// 0, so the list can still be made.
std::int16_t readPostSert(std::int16_t vidJurn) {
  try {
    const fs::RawRecordFile f(core::appFile(vidJurn != 0 ? core::program::kPrintRas : core::program::kPrintPri),
                              rec::NastrNakl::kSize);
    if (!f.exists() || f.count() < 1) return 0;
    std::vector<std::uint8_t> b(rec::NastrNakl::kSize);
    f.read(1, b.data());
    return rec::NastrNakl::decode(b.data()).Sert;
  } catch (const base::VbError&) {
    return 0;
  }
}

std::string sertTitle(const NaklSpis& n) {
  return "Список сертификатов к накладной № " + base::trim(n.NomDokTxt) + " от " +
         base::formatDate(n.Data, "dd-mm-yyyy") + " г.";
}

bool PrintSertList(JournalTables& t, std::int16_t vidJurn, const std::vector<NaklStr>& lines,
                   const std::string& title) {
  const std::int16_t postSert = readPostSert(vidJurn);
  const core::Globals& g = core::g();
  std::vector<rec::Sertif> sert;
  std::vector<rec::TowSert> links;
  try {
    // Both files go into local vectors first, so a failure in the second one leaves the journal's
    // links as they were.
    sert = fs::readList<rec::Sertif>(core::sertifFile(), 1);
    // Without a path the links are one unused element 0, which makes the count below 0 and the
    // list empty of goods.
    links = g.PathTowSert.empty() ? std::vector<rec::TowSert>(1)
                                  : fs::readList<rec::TowSert>(fs::resolve(g.PathTowSert), 1);
  } catch (const fs::Unreadable& e) {
    // The journal keeps the links it has; a list without them would look like goods
    // without certificates.
    ui::msgBox(e.message() + "\nСписок сертификатов не составлен.", ui::Buttons::Ok, ui::Icon::Warning,
               "Внимание!");
    return false;
  }
  // The links replace the journal's own, and the certificate column follows them.
  t.MasTowSert = links;
  // The count leaves out element 0, so `links` must hold at least that element.
  t.KolSert = static_cast<std::int32_t>(links.size() - 1);
  // Emptied before refilling, so that goods whose link has gone do not keep their old certificate.
  t.SertTow.clear();
  for (std::size_t j = 1; j < links.size(); ++j)
    if (links[j].Tow > 0) t.SertTow.emplace(links[j].Tow, links[j].Sert);

  // The firm's requisites are taken from element 1; without it a blank record is used and the
  // heading and address lines stay empty.
  const rec::Rekvisit firm = g.FirmRekw.size() > 1 ? g.FirmRekw[1] : rec::Rekvisit{};
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<std::string> text = sertListLines(title, postSert, t, lines, sert, links, firm);
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(rec::VidPech::SertList, print::documentTitle(title), std::move(text), 9);
  return true;
}

}  // namespace documents
