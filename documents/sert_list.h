#pragma once
// The certificate list of a note: the certificates of conformity linked to the goods of
// the note chosen in the document journal, with manufacturer, supplier and registration
// sheet, standardisation body, number and validity, under the main firm's name and
// department and the note's title, printed into the list preview (print kind 8).
//
// It reads the certificates (Sertif2.dat) and the links (TowSert2.dat) afresh and the
// option "При печати сертификатов брать поставщиков" of the waybill print settings of
// the journal's family; it creates no file and writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/certs20.h"
#include "core/records/settings02.h"
#include "documents/journal.h"

namespace documents {

// The title line's indentation: half of what the text leaves of 90 columns, halves to
// even, never below 0.
int sertTitleIndent(const std::string& text);

// The lines of the list. `lines` are the note's lines at 1..n, `sert` the certificates
// at 1..n (element k = certificate code k), `links` the links at 1..n; `postSert` the
// supplier option (0 the certificate's, 1 the note line's, any other none).
std::vector<std::string> sertListLines(const std::string& title, std::int16_t postSert, const JournalTables& t,
                                       const std::vector<NaklStr>& lines, const std::vector<rec::Sertif>& sert,
                                       const std::vector<rec::TowSert>& links, const rec::Rekvisit& firm);

// The supplier option of the family's waybill print settings (PrintRas.con for dispatch
// notes, PrintPri.con for receipt notes); 0 when the file is missing or unreadable.
std::int16_t readPostSert(std::int16_t vidJurn);

// The whole command: reads the certificates and the links, replaces the journal's link
// list (MasTowSert, and with it FindSert) after a good read, and shows the list. When a
// file cannot be read it says so, keeps the journal's links and shows nothing; returns
// false then.
bool PrintSertList(JournalTables& t, std::int16_t vidJurn, const std::vector<NaklStr>& lines,
                   const std::string& title);

// The title the document journal passes for note `n`.
std::string sertTitle(const NaklSpis& n);

}  // namespace documents
