#pragma once
// The files of the program folder (the workstation's own files beside the program), each
// named once. Header only: the companion programs, which do not link the database core,
// take the names from here too. Joined to the program folder with fs::join (core::appFile
// in the main program).
namespace core::program {

inline constexpr char kBazaSet[] = "\\Baza.set";          // the database folder last connected
inline constexpr char kPathDire[] = "\\PathDire.dat";     // the database list (rec::BazaPath)
inline constexpr char kMem[] = "\\Mem.dat";               // the workstation's options (rec::MemFlag)
inline constexpr char kPrintPri[] = "\\PrintPri.con";     // the receipt notes' print settings
inline constexpr char kPrintRas[] = "\\PrintRas.con";     // the dispatch notes' print settings
inline constexpr char kWrem[] = "\\Wrem.dat";             // the journal of reservations
inline constexpr char kWremOwner[] = "\\WremBaza.set";    // the database that journal belongs to
inline constexpr char kCopyBaze[] = "\\CopyBaze.dat";     // the backup settings
inline constexpr char kFont[] = "\\Font.dat";             // the print preview's font

}  // namespace core::program
