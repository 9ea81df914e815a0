/*
 * Turns the chosen note of the journal into printouts. A menu or panel click finds the note
 * through current, refusedAsDamaged may stop it with a message, and noteHeader, noteLines and
 * noteCards then convert the journal's records into those the printing side takes. The result goes
 * to a function in the table behind producers(), or, for the journal's own forms, is built as text
 * and shown in the preview by showForm. wirePrintMenu connects all this to the window once, and
 * the two panels add a second click between the menu entry and the printout.
 */
#include "documents/print_menu.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "documents/frm_doc5.h"
#include "documents/print_forms.h"
#include "platform/ui/ui.h"
#include "printing/orders/akt.h"
#include "printing/orders/order_text.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nas.h"
#include "printing/word/obmen_word.h"

namespace documents {

namespace {

using core::forms::trySilently;

// Wraps each printing function in a lambda, so that a call passes through a slot that
// ScopedProducers can swap. The three word processor slots return the function's bool.
PrintProducers defaults() {
  PrintProducers p;
  p.PrintNakl = [](const printing::NaklArgs& a) { printing::PrintNakl(a); };
  p.PrintNaklList = [](const printing::NaklArgs& a) { printing::PrintNaklList(a); };
  p.PrintScetFakt = [](const printing::ScetFaktArgs& a) { printing::PrintScetFakt(a); };
  p.PrintScetFaktWord = [](const printing::ScetFaktWordArgs& a) { return printing::PrintScetFaktWord(a); };
  p.PrintTowNaklWord = [](const printing::TowNaklWordArgs& a) { return printing::PrintTowNaklWord(a); };
  p.PrintScetDocWord = [](const rec::NaklSha& n, std::span<const rec::NaklSod> l, std::span<const rec::Towar> g,
                          std::span<const rec::TowKat> c, const rec::Kontragent& k) {
    return printing::PrintScetDocWord(n, l, g, c, k);
  };
  p.PrintAktDoc = [](const rec::NaklSha& n, std::span<const rec::NaklSod> l, std::span<const rec::Towar> g,
                     std::span<const rec::TowKat> c, const rec::Kontragent& k) { printing::PrintAktDoc(n, l, g, c, k); };
  p.PrintNas = [] { printing::showPrintNas(); };
  return p;
}

// The chosen note; nullptr while none is current.
const NaklSpis* current(const FrmDoc5& f) {
  // Notes are numbered from 1 and element 0 of MasNakl is not a note, so with KolNakl 5 and six
  // elements only 1 to 5 pass. The vector's size is tested besides the counter, so a counter ahead
  // of the data cannot lead to a read past the end.
  if (f.TekNakl < 1 || f.TekNakl > f.KolNakl || static_cast<std::size_t>(f.TekNakl) >= f.MasNakl.size())
    return nullptr;
  // The pointer leads into MasNakl itself: it must not be kept over anything that refills or
  // resizes that vector.
  return &f.MasNakl[static_cast<std::size_t>(f.TekNakl)];
}

// The card at `kod` of a table; blank for a special code or one without a card.
rec::Kontragent cardAt(const rec::Kontragent* k, std::int16_t kod) {
  // The code is tested before the pointer, so a special code gives a blank card even if the table
  // lookup returned something.
  if (kod >= kKodVnutr || !k) return rec::Kontragent{};
  return *k;
}

bool withReturns(const FrmDoc5& f) { return f.chkWozwrat.value() != 0; }

void showPanel(ui::Panel& p) {
  trySilently([&] {
    p.setVisible(true);
    p.zorder(0);
  });
}

// Shows a form of the chosen note in the text preview, or says that it is too long.
// `what` names the form; the note gives its number and date.
void showForm(std::int16_t kind, std::string_view what, const NaklSpis& n, const std::string& text, double size) {
  printing::showDocument(kind, print::documentTitle(what, n.NomDokTxt, n.Data), text, size);
}

// Fills one card only: the sender for a receipt, the receiver for a dispatch. Kind 2 swaps the
// table it comes from, so a receipt of kind 2 takes its sender from the clients and a dispatch of
// kind 2 its receiver from the suppliers.
void printWaybill(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n) return;
  // Kind 3 is printed as the write-off act. The branch stands before the damage check because
  // PrintSpisAkt makes that check itself; the other way round a damaged note would be checked
  // twice.
  if (n->Vid == 3) {
    PrintSpisAkt(f);
    return;
  }
  if (refusedAsDamaged(f, *n)) return;
  // The family is also left in the global RasxDoc, as the settings entry does. It is set after the
  // damage check, so a refused note does not change it.
  core::g().RasxDoc = f.VidJurn;
  const std::vector<rec::NaklSod> lines = noteLines(f.MasStrNakl);
  printing::NaklArgs a;
  a.settingsPath = printing::nastrNaklPath(f.VidJurn);
  a.currency = f.TekWal;
  a.header = noteHeader(*n);
  // The full key travels separately, because noteHeader keeps only a remainder of it in the
  // header.
  a.key = n->Nom;
  a.family = f.VidJurn;
  a.lines = lines;
  a.goods = f.MasTow;
  a.categories = f.MasKat;
  // One card: the note's counterpart on the side of its family.
  if (f.VidJurn == 0)
    a.sender = cardAt(n->Vid == 2 ? f.kli(n->Kontr) : f.post(n->Kontr), n->Kontr);
  else
    a.receiver = cardAt(n->Vid == 2 ? f.post(n->Kontr) : f.kli(n->Kontr), n->Kontr);
  a.discount = f.SumSkid;
  a.withReturns = withReturns(f);
  a.groups = f.MasGrup;
  // The number of lines decides between the two producers; both take the same arguments.
  if (printing::naklGoesToList(f.KolStrNakl))
    producers().PrintNaklList(a);
  else
    producers().PrintNakl(a);
}

// The invoice panel offers the word processor only where its companion is installed;
// without it the internal editor is the one chosen.
void showInvoicePanel(FrmDoc5& f) {
  const bool word = printing::wordExportAvailable();
  trySilently([&] {
    // optRed[1] is the choice of the word processor and optRed[0] the internal editor. When the
    // first is not available, the second is switched on, so printInvoice finds a valid choice.
    f.optRed[1].setEnabled(word);
    if (!word && !f.optRed[0].value()) f.optRed[0].setValue(true);
  });
  showPanel(f.panFaktur);
}

// Has no early return: with no note chosen, or with a damaged one, the printing is skipped but the
// last line still hides the panel.
void printInvoice(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (n && !refusedAsDamaged(f, *n)) {
    const NoteCards c = noteCards(f, *n, f.VidJurn);
    const std::vector<rec::NaklSod> lines = noteLines(f.MasStrNakl);
    std::vector<rec::Towar> goods = f.MasTow;  // the producer may set units on its copy
    const std::int16_t vat = f.chkNDS.value() != 0 ? 2 : 1;
    // Availability is asked again here and not taken from the moment the panel opened, so the
    // internal form is used whenever the companion is absent, whatever the option says.
    if (f.optRed[0].value() || !printing::wordExportAvailable()) {
      printing::ScetFaktArgs a;
      a.vatMode = vat;
      a.direction = f.VidJurn;
      a.header = noteHeader(*n);
      a.key = n->Nom;
      a.lines = lines;
      a.goods = goods;
      a.categories = f.MasKat;
      a.supplierCard = c.KartPost;
      a.clientCard = c.KartKli;
      a.netOfReturns = withReturns(f);
      producers().PrintScetFakt(a);
    } else {
      printing::ScetFaktWordArgs a;
      a.vatMode = vat;
      a.direction = f.VidJurn;
      a.header = noteHeader(*n);
      a.lines = lines;
      a.goods = goods;
      a.categories = f.MasKat;
      a.sellerCard = c.KartPost;
      a.buyerCard = c.KartKli;
      a.netOfReturns = withReturns(f);
      a.templateName = f.cboShabl.text();
      producers().PrintScetFaktWord(a);
    }
  }
  trySilently([&] { f.panFaktur.setVisible(false); });
}

// Availability is tested before damage, so without the word processor nothing happens and no
// damage message appears. Only the client card of noteCards is passed on: for a dispatch of kind 2
// it holds the supplier, and for a receipt of another kind it is blank.
void printScetZak(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || !printing::wordExportAvailable() || refusedAsDamaged(f, *n)) return;
  const NoteCards c = noteCards(f, *n, f.VidJurn);
  const std::vector<rec::NaklSod> lines = noteLines(f.MasStrNakl);
  producers().PrintScetDocWord(noteHeader(*n), lines, f.MasTow, f.MasKat, c.KartKli);
}

// Made for family 1, the dispatch journal, only; in any other family the command does nothing.
void printAkt(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || f.VidJurn != 1 || refusedAsDamaged(f, *n)) return;
  const std::vector<rec::NaklSod> lines = noteLines(f.MasStrNakl);
  producers().PrintAktDoc(noteHeader(*n), lines, f.MasTow, f.MasKat, cardAt(f.kli(n->Kontr), n->Kontr));
}

}  // namespace

// The check covers the note together with MasStrNakl, which holds the lines of the chosen note, so
// `n` must be that note. The pointer is reset before the box opens, so that a busy pointer does
// not stay over it. On true the user has already been told, and the caller just returns.
bool refusedAsDamaged(const FrmDoc5& f, const NaklSpis& n) {
  const std::optional<std::string> text = damagedNoteText(f.period, n, f.MasStrNakl, kNotPrinted);
  if (!text) return false;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  ui::msgBox(*text, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return true;
}

// The table is built on the first call and lives until the program ends. It is returned by
// reference, so what ScopedProducers writes is seen by every later print command.
PrintProducers& producers() {
  static PrintProducers p = defaults();
  return p;
}

// Saves the whole current table, then replaces only the slots that are filled in `p`. With just
// PrintNas set, the other seven keep calling what they called before.
ScopedProducers::ScopedProducers(PrintProducers p) : saved_(producers()) {
  PrintProducers& cur = producers();
  // An empty std::function tests as false, which is how an unset slot is told from a replacement.
  const auto take = [](auto& to, auto& from) {
    if (from) to = std::move(from);
  };
  // Each slot needs its own line here: a slot added to PrintProducers without one would have its
  // replacement ignored.
  take(cur.PrintNakl, p.PrintNakl);
  take(cur.PrintNaklList, p.PrintNaklList);
  take(cur.PrintScetFakt, p.PrintScetFakt);
  take(cur.PrintScetFaktWord, p.PrintScetFaktWord);
  take(cur.PrintTowNaklWord, p.PrintTowNaklWord);
  take(cur.PrintScetDocWord, p.PrintScetDocWord);
  take(cur.PrintAktDoc, p.PrintAktDoc);
  take(cur.PrintNas, p.PrintNas);
}

// Puts back the table saved at construction as a whole. Nested objects must therefore end in
// reverse order of creation, as local variables do.
ScopedProducers::~ScopedProducers() { producers() = std::move(saved_); }

NoteCards noteCards(const JournalTables& t, const NaklSpis& n, std::int16_t vidJurn) {
  NoteCards c;
  if (vidJurn == 0) {
    if (n.Vid == 2) {
      // In kind 2 one card fills both fields, so a producer finds the counterpart whichever side
      // it reads.
      c.KartPost = c.KartKli = cardAt(t.kli(n.Kontr), n.Kontr);
    } else {
      c.KartPost = cardAt(t.post(n.Kontr), n.Kontr);
    }
  } else {
    if (n.Vid == 2) {
      c.KartPost = c.KartKli = cardAt(t.post(n.Kontr), n.Kontr);
    } else {
      c.KartKli = cardAt(t.kli(n.Kontr), n.Kontr);
    }
  }
  return c;
}

rec::NaklSha noteHeader(const NaklSpis& n) {
  rec::NaklSha h;
  // Only the remainder of the journal key goes into the 16-bit field, so the header alone cannot
  // identify the note; a producer that needs the key gets `n.Nom` besides.
  h.Nom = static_cast<std::int16_t>(n.Nom % kKeyMonth);
  h.Vid = n.Vid;
  h.Data = n.Data;
  h.Kontr = n.Kontr;
  h.NomDokTxt = n.NomDokTxt;
  h.Neprow = rec::Bool16::fromRaw(n.Neprow);
  h.NomFaktur = n.NomFaktur;
  for (std::size_t k = 0; k < 4; ++k) h.sum(k) = n.Sum[k];
  h.Skl = n.Skl;
  h.Kurs = n.Kurs;
  return h;
}

std::vector<rec::NaklSod> noteLines(const std::vector<NaklStr>& lines) {
  std::vector<rec::NaklSod> out;
  out.reserve(lines.size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const NaklStr& L = lines[i];
    rec::NaklSod s;
    s.NomDok = L.NomDok;
    s.Part = L.Part;
    s.Post = L.Post;
    s.Tow = L.Tow;
    for (std::size_t k = 0; k < 4; ++k) s.zen(k) = L.Zen[k];
    s.Kol = L.Kol;
    s.KolWozw = L.KolWozw;
    s.Stel = L.Stel;
    s.Pol = L.Pol;
    s.Mest = L.Mest;
    s.Stran = L.Stran;
    s.TamDekl = L.TamDekl;
    out.push_back(std::move(s));
  }
  return out;
}

void PrintTowChek(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || refusedAsDamaged(f, *n)) return;
  showForm(rec::VidPech::TowChek, "Товарный чек", *n, towChekText(f, *n, f.MasStrNakl, core::g()), 11);
}

// Reached from printWaybill too, for notes of kind 3, so it must find and check the note on its
// own.
void PrintSpisAkt(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || refusedAsDamaged(f, *n)) return;
  showForm(rec::VidPech::SpisAkt, "Акт списания", *n, spisAktText(f, *n, core::g()), 10);
}

void PrintNaklKlient(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || refusedAsDamaged(f, *n)) return;
  showForm(rec::VidPech::NaklKlient, f.VidJurn == 0 ? "Приходная накладная" : "Расходная накладная", *n,
           naklKlientText(f, *n, f.VidJurn, f.NazOper, core::g()), 11);
}

void PrintNaklWozwr(FrmDoc5& f) {
  const NaklSpis* n = current(f);
  if (!n || refusedAsDamaged(f, *n)) return;
  showForm(rec::VidPech::NaklWozwr, "Накладная на возврат", *n, naklWozwrText(f, *n, core::g()), 10);
}

void PrintTowNaklDoc(FrmDoc5& f) {
  // The panel is hidden whatever the producer did.
  struct Hide {
    FrmDoc5& f;
    ~Hide() {
      trySilently([&] { f.panTowNakl.setVisible(false); });
    }
  } hide{f};
  // `hide` already exists at this point, so the panel also closes when there is no note or the
  // note is refused.
  const NaklSpis* n = current(f);
  if (!n || refusedAsDamaged(f, *n)) return;
  const NoteCards c = noteCards(f, *n, f.VidJurn);
  const std::vector<rec::NaklSod> lines = noteLines(f.MasStrNakl);
  // A copy of the goods table, so that units changed by the producer do not reach the journal's
  // own MasTow.
  std::vector<rec::Towar> goods = f.MasTow;
  printing::TowNaklWordArgs a;
  a.vatMode = f.chkNDSTowNakl.value() != 0 ? 2 : 1;
  a.direction = f.VidJurn;
  a.header = noteHeader(*n);
  a.lines = lines;
  a.goods = goods;
  a.categories = f.MasKat;
  a.receiptCard = c.KartPost;
  a.dispatchCard = c.KartKli;
  a.netOfReturns = withReturns(f);
  trySilently([&] { producers().PrintTowNaklWord(a); });
}

// The handlers hold the window by reference, so they must not be called after it is gone.
void wirePrintMenu(FrmDoc5& f) {
  for (ui::Menu* m : {&f.mnuPrintDoc, &f.mnuNastrPrint, &f.mnuPrintScet, &f.mnuTowChek, &f.mnuPrintNaklKl,
                      &f.mnuPrintWozwr, &f.mnuPrintAkt})
    f.built.insert(m);
  // The goods waybill and the invoice for payment are made in the word processor by the
  // office companion: offered only where it is installed.
  const bool word = printing::wordExportAvailable();
  // Only the entries in `built` depend on the companion; the Click handlers below are set in
  // either case, which is why printScetZak asks again.
  if (word) {
    f.built.insert(&f.mnuPrintTowNakl);
    f.built.insert(&f.mnuPrintScetZak);
  }
  trySilently([&] { f.optRed[1].setEnabled(word); });

  f.mnuPrintDoc.Click = [&f] { printWaybill(f); };
  f.mnuNastrPrint.Click = [&f] {
    // PrintNas takes no arguments, so the family is put into the global before the call.
    core::g().RasxDoc = f.VidJurn;
    producers().PrintNas();
  };
  // This entry and the goods waybill entry only open a panel; the printing starts from the panel's
  // own button.
  f.mnuPrintScet.Click = [&f] { showInvoicePanel(f); };
  f.cmdPrintF.Click = [&f] { printInvoice(f); };
  f.cmdCancelPrintF.Click = [&f] { trySilently([&] { f.panFaktur.setVisible(false); }); };
  f.mnuTowChek.Click = [&f] { PrintTowChek(f); };
  f.mnuPrintNaklKl.Click = [&f] { PrintNaklKlient(f); };
  f.mnuPrintTowNakl.Click = [&f] { showPanel(f.panTowNakl); };
  f.cmdPrintTowNakl.Click = [&f] { PrintTowNaklDoc(f); };
  f.cmdCancelPrintTowNakl.Click = [&f] { trySilently([&] { f.panTowNakl.setVisible(false); }); };
  f.mnuPrintWozwr.Click = [&f] { PrintNaklWozwr(f); };
  f.mnuPrintAkt.Click = [&f] { printAkt(f); };
  f.mnuPrintScetZak.Click = [&f] { printScetZak(f); };
}

}  // namespace documents
