/*
 * Builds the full path of a data file from a fixed name and one of three roots: the program
 * folder, the database folder or a month folder. The public functions only choose a name and a
 * root; the helpers below join the two and resolve the result on disk. The database and working
 * month folders are read from the globals at each call, so a path kept from before a change of
 * database or month still points to the old folder.
 */
#include "core/files.h"

#include <cstdio>

#include "core/globals.h"
#include "platform/fs/path.h"

namespace core {
namespace {

std::string inDb(std::string_view name) { return fs::resolve(fs::join(g().PathBaza, name)); }

// A given folder replaces PathBaza entirely, so these paths can be had before PathBaza is set.
std::string inBaza(std::string_view baza, std::string_view name) {
  return baza.empty() ? inDb(name) : fs::resolve(fs::join(baza, name));
}

// The stem already ends in its dot and the suffix is added as it stands, neither padded nor
// shortened: "2004" instead of "04" would name a different file, "Towar6.2004".
std::string inYear(std::string_view stem, std::string_view yy) {
  std::string name(stem);
  name += yy;
  return inDb(name);
}

// The month is a whole folder path, as monthFolderOf returns it, and not a bare "032004": PathBaza
// is not put in front of it here.
std::string inMonth(std::string_view month, std::string_view name) {
  return fs::resolve(fs::join(month.empty() ? std::string_view(g().PathMes) : month, name));
}

// The number follows the stem without leading zeros, so 7 gives "PrixTemp.h7" and 12 gives
// "PrixTemp.h12". The range is left to the caller.
std::string numbered(std::string_view stem, int n) { return inDb(std::string(stem) + std::to_string(n)); }

}  // namespace

std::string monthFolderOf(int mes, int god) {
  // Month 3 of 2004 gives "\032004": seven characters and the terminator, well within the buffer.
  // The zero padding keeps the month at two digits, so the year starts at the same place in each
  // folder name.
  char name[16];
  std::snprintf(name, sizeof name, "\\%02d%04d", mes, god);
  return inDb(name);
}

// These three do not depend on PathBaza, which lets the database list window read Baza.set first
// and set PathBaza from it.
std::string bazaSetFile() { return appFile(program::kBazaSet); }
std::string pathDireFile() { return appFile(program::kPathDire); }
std::string memFile() { return appFile(program::kMem); }

std::string skladFile() { return inDb("\\Sklad4.dat"); }
std::string rekwFile() { return inDb("\\Rekw2.dat"); }
std::string cursFile() { return inDb("\\Curs.dat"); }
std::string cursTmpFile() { return inDb("\\Curs.tmp"); }
// The three users' files belong together: pass the same folder to each, or the users of one
// database would be matched with the passwords or the lock of another.
std::string userFile(std::string_view baza) { return inBaza(baza, "\\User2.dat"); }
std::string passwordFile(std::string_view baza) { return inBaza(baza, "\\User2.pwd"); }
std::string userLockFile(std::string_view baza) { return inBaza(baza, "\\User2.lck"); }
std::string edIzmFile() { return inDb("\\EdIzm.dat"); }
std::string otdFile() { return inDb("\\Otd.dat"); }
std::string stranFile() { return inDb("\\Stran.dat"); }
std::string zawodFile() { return inDb("\\Zawod.ser"); }
std::string postSerFile() { return inDb("\\Post.ser"); }
std::string organFile() { return inDb("\\Organ.ser"); }
std::string sredsPriFile() { return inDb("\\SredsPri.Dat"); }
std::string sredsRasFile() { return inDb("\\SredsRas.Dat"); }
std::string tipNaklFile() { return inDb("\\TipNakl.dat"); }
// The waybill's code takes the place of the year as the extension; inYear only appends it.
std::string tipNaklSodFile(std::string_view code) { return inYear("\\TipNakl.", code); }
std::string sostawFile() { return inDb("\\Sostaw4.dat"); }
std::string skidGFile() { return inDb("\\SkidG.dat"); }
std::string skidRFile() { return inDb("\\SkidR.dat"); }
std::string skidGTmpFile() { return inDb("\\SkidG.tmp"); }
std::string skidRTmpFile() { return inDb("\\SkidR.tmp"); }
std::string rascKliFile() { return inDb("\\RascKli.dat"); }
std::string rascPostFile() { return inDb("\\RascPost.dat"); }
std::string konfigZenFile() { return inDb("\\Konfig3.dat"); }
std::string konfigOknoFile() { return inDb("\\Konfig2.dat"); }
std::string sertifFile() { return inDb("\\Sertif2.dat"); }
std::string towSertFile() { return inDb("\\TowSert2.dat"); }
std::string zakazKliFile() { return inDb("\\ZakazKli.Sha"); }
std::string zakazPosFile() { return inDb("\\ZakazPos.Sha"); }
std::string zakKliSodFile() { return inDb("\\ZakKli3.Sod"); }
std::string zakPosSodFile() { return inDb("\\ZakPos3.Sod"); }
// Each rewrite copy differs from its file only in the last letter of the extension, which becomes
// an underscore, and lies in the same folder.
std::string zakazKliTmpFile() { return inDb("\\ZakazKli.Sh_"); }
std::string zakazPosTmpFile() { return inDb("\\ZakazPos.Sh_"); }
std::string zakKliSodTmpFile() { return inDb("\\ZakKli3.So_"); }
std::string zakPosSodTmpFile() { return inDb("\\ZakPos3.So_"); }
// A stored note is a pair of files, header and lines, tied together only by the same n.
std::string prixTempFile(int n) { return numbered("\\PrixTemp.h", n); }
std::string prixTmpSodFile(int n) { return numbered("\\PrixTmp2.S", n); }
std::string rasxTempFile(int n) { return numbered("\\RasxTemp.h", n); }
std::string rasxTmpSodFile(int n) { return numbered("\\RasxTmp2.S", n); }
std::string bazaDatFile() { return inDb("\\BazaDat.ini"); }
std::string stavNdsFile() { return inDb("\\StavNds.dat"); }
std::string periodFile() { return inDb("\\Period.dat"); }
std::string perenosFile() { return inDb("\\Perenos.txt"); }
std::string lockFile() { return inDb("\\basa.out"); }
std::string rezervFolder() { return inDb("\\Rezerv"); }
// The identity becomes part of a file name unchanged, so it must hold only characters allowed
// there. The folder part must stay the same as in rezervFolder.
std::string rezervCountFile(std::string_view identity) {
  return inDb("\\Rezerv\\" + std::string(identity) + ".cnt");
}
std::string statFolder() { return inDb("\\Stat"); }
std::string kliStaFile() { return inDb("\\Stat\\KliSta2.dat"); }
std::string posStaFile() { return inDb("\\Stat\\PosSta2.dat"); }

std::string grupFile(std::string_view yy) { return inYear("\\Grup.", yy); }
std::string katFile(std::string_view yy) { return inYear("\\Kateg.", yy); }
std::string towarFile(std::string_view yy) { return inYear("\\Towar6.", yy); }
std::string klientFile(std::string_view yy) { return inYear("\\Klient2.", yy); }
std::string postFile(std::string_view yy) { return inYear("\\Post2.", yy); }
std::string fakturPFile(std::string_view yy) { return inYear("\\FakturP.", yy); }
std::string fakturRFile(std::string_view yy) { return inYear("\\FakturR.", yy); }

// For a month other than the working one, pass monthFolderOf(mes, god); an empty argument means
// PathMes at the time of the call.
std::string dwigFile(std::string_view m) { return inMonth(m, "\\Dwig.dwg"); }
std::string kliKrtFile(std::string_view m) { return inMonth(m, "\\Kli.Krt"); }
std::string postKrtFile(std::string_view m) { return inMonth(m, "\\Post.Krt"); }
std::string arhFile(std::string_view m) { return inMonth(m, "\\Skl2.Arh"); }
std::string vurnFile(std::string_view m) { return inMonth(m, "\\Vurn.vur"); }
std::string ordFile(std::string_view m) { return inMonth(m, "\\Ord.Dat"); }
std::string ordSodFile(std::string_view m) { return inMonth(m, "\\Ord.Sod"); }
std::string ordNdsFile(std::string_view m) { return inMonth(m, "\\Ord.Nds"); }
std::string prix3File(std::string_view m) { return inMonth(m, "\\Prix3.Sha"); }
std::string prix5File(std::string_view m) { return inMonth(m, "\\Prix5.Sod"); }
std::string rasx3File(std::string_view m) { return inMonth(m, "\\Rasx3.Sha"); }
std::string rasx5File(std::string_view m) { return inMonth(m, "\\Rasx5.Sod"); }
std::string ocenShaFile(std::string_view m) { return inMonth(m, "\\Ocen2.Sha"); }
std::string ocenSodFile(std::string_view m) { return inMonth(m, "\\Ocen3.Sod"); }
std::string aktShaFile(std::string_view m) { return inMonth(m, "\\Akt2.Sha"); }
std::string aktSodFile(std::string_view m) { return inMonth(m, "\\Akt3.Sod"); }
// This has the same file name as skladFile and differs only in the folder; mixing the two up would
// put the month's copy in place of the current stock.
std::string monthSkladFile(std::string_view m) { return inMonth(m, "\\Sklad4.dat"); }

}  // namespace core
