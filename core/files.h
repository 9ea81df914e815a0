#pragma once
// The data files of the database folder and of its month folders, each named once.
// Every path is matched on disk without regard to letter case (fs::resolve), as the
// files were written by workstations that did not keep one spelling.
//
// Database folder (PathBaza): the files below without an argument.
// Year files: the two last digits of the year ("04") follow the stem ("Towar6.04").
// Month folders ("MMYYYY" under the database folder): the functions take the month
// folder and, given none, use the working month's (PathMes).
//
// Nothing outside this header builds the path of one of these files.
#include <string>
#include <string_view>

#include "core/program_files.h"

namespace core {

// --- The program folder (the workstation's files, core/program_files.h) ---------------
std::string bazaSetFile();   // Baza.set: the database folder last connected
std::string pathDireFile();  // PathDire.dat: the database list
std::string memFile();       // Mem.dat: the workstation's options

// The folder of month `mes` (1..12) of year `god` (four digits): "<PathBaza>\MMYYYY".
std::string monthFolderOf(int mes, int god);

// --- The database folder -----------------------------------------------------------
std::string skladFile();        // Sklad4.dat: the stock batches
std::string rekwFile();         // Rekw2.dat: the firm's requisites (1 main, 2 additional)
std::string cursFile();         // Curs.dat: the rates of the conventional unit
std::string cursTmpFile();      // Curs.tmp: its rewrite copy
// The users' files take the database folder when it is not yet PathBaza (the login
// reads the users of a folder before it connects to it).
std::string userFile(std::string_view baza = {});      // User2.dat: the users
std::string passwordFile(std::string_view baza = {});  // User2.pwd: their password hashes
std::string userLockFile(std::string_view baza = {});  // User2.lck: the lock of the users' files
std::string edIzmFile();        // EdIzm.dat: units of measure
std::string otdFile();          // Otd.dat: warehouses
std::string stranFile();        // Stran.dat: countries
std::string zawodFile();        // Zawod.ser: makers named on certificates
std::string postSerFile();      // Post.ser: suppliers named on certificates
std::string organFile();        // Organ.ser: certifying bodies
std::string sredsPriFile();     // SredsPri.Dat: sources of cash receipts
std::string sredsRasFile();     // SredsRas.Dat: purposes of cash payments
std::string tipNaklFile();      // TipNakl.dat: the typical waybills' names
std::string tipNaklSodFile(std::string_view code);  // TipNakl.<code>: a typical waybill's lines
std::string sostawFile();       // Sostaw4.dat: the composition of sets
std::string skidGFile();        // SkidG.dat: wholesale discount thresholds
std::string skidRFile();        // SkidR.dat: retail discount thresholds
std::string skidGTmpFile();     // SkidG.tmp: its rewrite copy
std::string skidRTmpFile();     // SkidR.tmp: its rewrite copy
std::string rascKliFile();      // RascKli.dat: clients' settlement dates
std::string rascPostFile();     // RascPost.dat: suppliers' settlement dates
std::string konfigZenFile();    // Konfig3.dat: the price-list settings
std::string konfigOknoFile();   // Konfig2.dat: the window settings
std::string sertifFile();       // Sertif2.dat: certificates
std::string towSertFile();      // TowSert2.dat: goods-to-certificate links
std::string zakazKliFile();     // ZakazKli.Sha: client order headers (record 1 = counter)
std::string zakazPosFile();     // ZakazPos.Sha: supplier order headers
std::string zakKliSodFile();    // ZakKli3.Sod: client order lines
std::string zakPosSodFile();    // ZakPos3.Sod: supplier order lines
std::string zakazKliTmpFile();  // ZakazKli.Sh_: rewrite copy
std::string zakazPosTmpFile();  // ZakazPos.Sh_: rewrite copy
std::string zakKliSodTmpFile(); // ZakKli3.So_: rewrite copy
std::string zakPosSodTmpFile(); // ZakPos3.So_: rewrite copy
std::string prixTempFile(int n);     // PrixTemp.h<n>: stored receipt note header n (1..99)
std::string prixTmpSodFile(int n);   // PrixTmp2.S<n>: its lines
std::string rasxTempFile(int n);     // RasxTemp.h<n>: stored dispatch note header n
std::string rasxTmpSodFile(int n);   // RasxTmp2.S<n>: its lines
std::string bazaDatFile();      // BazaDat.ini: the day the database was last opened
std::string stavNdsFile();      // StavNds.dat: the general VAT rate the goods cards were brought to
std::string periodFile();       // Period.dat: marker of a run in an earlier period
std::string perenosFile();      // Perenos.txt: what the last opening could not carry, until it is told
std::string lockFile();         // basa.out: the database lock
std::string rezervFolder();     // Rezerv: the workstations' counts of committed reservations
std::string rezervCountFile(std::string_view identity);  // Rezerv\<identity>.cnt: one of them
std::string statFolder();       // Stat: the folder of the statistics chains
std::string kliStaFile();       // Stat\KliSta2.dat: sales statistics by client
std::string posStaFile();       // Stat\PosSta2.dat: purchase statistics by supplier

// --- Year files (yy: the two last digits of the year) -----------------------------
std::string grupFile(std::string_view yy);     // Grup.YY: goods groups
std::string katFile(std::string_view yy);      // Kateg.YY: goods categories
std::string towarFile(std::string_view yy);    // Towar6.YY: goods
std::string klientFile(std::string_view yy);   // Klient2.YY: clients
std::string postFile(std::string_view yy);     // Post2.YY: suppliers
std::string fakturPFile(std::string_view yy);  // FakturP.YY: the receipt invoice counter
std::string fakturRFile(std::string_view yy);  // FakturR.YY: the dispatch invoice counter

// --- Month folders (empty: the working month's) -----------------------------------
std::string dwigFile(std::string_view month = {});      // Dwig.dwg: turnover by day
std::string kliKrtFile(std::string_view month = {});    // Kli.Krt: clients' account cards
std::string postKrtFile(std::string_view month = {});   // Post.Krt: suppliers' account cards
std::string arhFile(std::string_view month = {});       // Skl2.Arh: the sales archive
std::string vurnFile(std::string_view month = {});      // Vurn.vur: journal of operations
std::string ordFile(std::string_view month = {});       // Ord.Dat: cash orders
std::string ordSodFile(std::string_view month = {});    // Ord.Sod: their lines
std::string ordNdsFile(std::string_view month = {});    // Ord.Nds: the VAT stated by receipt orders
std::string prix3File(std::string_view month = {});     // Prix3.Sha: receipt note headers
std::string prix5File(std::string_view month = {});     // Prix5.Sod: their lines
std::string rasx3File(std::string_view month = {});     // Rasx3.Sha: dispatch note headers
std::string rasx5File(std::string_view month = {});     // Rasx5.Sod: their lines
std::string ocenShaFile(std::string_view month = {});   // Ocen2.Sha: revaluation acts
std::string ocenSodFile(std::string_view month = {});   // Ocen3.Sod: their lines
std::string aktShaFile(std::string_view month = {});    // Akt2.Sha: transfer and write-off acts
std::string aktSodFile(std::string_view month = {});    // Akt3.Sod: their lines
std::string monthSkladFile(std::string_view month = {}); // Sklad4.dat: the month-end stock copy

}  // namespace core
