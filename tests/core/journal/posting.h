#pragma once
// The sample posting of the journal tests, shared by the worker program and the tests:
// a test database folder, the posting that writes it, and a picture of a folder.
#include <cstdint>
#include <map>
#include <string>

namespace journal_test {

inline constexpr std::size_t kRec = 16;

// Fills `db` with the files the posting changes (and basa.out, which it locks).
void makeDatabase(const std::string& db);

// One posting across many files: overwrites records of a.dat and b.dat (b.dat past its
// end), appends to c.dat, creates d.dat, rewrites e.dat through a temporary copy and
// then writes a record of it, makes the folder Sub with a file, replaces g.ini, removes
// h.tmp, moves x.De_ over x.Del, copies a.dat to a.bak, and appends to Wrem.dat in
// `programFolder` (outside the database). Checks that it reads its own writes back and
// throws std::runtime_error when it does not.
void post(const std::string& db, const std::string& programFolder);

// One posting that replaces files whole beside a record write, as an opening writes its
// files: g.ini and e.dat replaced, n1.txt and m/n2.txt made (the folder m is there
// already), record 1 of a.dat written. Reads its own writes back (throws
// std::runtime_error when it does not) without listing a folder.
void replaceSeveral(const std::string& db);
// The files replaceSeveral replaces or makes, relative to the folder.
inline const char* const kReplacedNames[] = {"g.ini", "e.dat", "n1.txt", "m/n2.txt"};

// Every file and folder under `dir` (relative name → contents, "<dir>" for a folder).
std::map<std::string, std::string> picture(const std::string& dir);

// A record of kRec bytes filled with one character.
std::string record(char c);

}  // namespace journal_test
