/*
 * Builds a small database folder and runs fixed sets of changes on it, so tests can compare the
 * folder before and after a commit, a rollback or a killed process. makeDatabase lays down the
 * starting files, post or replaceSeveral then changes them through the fs layer, and picture
 * captures the result for comparison. The caller begins and ends the PostingFrame; neither posting
 * commits. The read-backs count on the starting contents, so a second post needs the first one
 * undone: c.dat would otherwise hold nine records, not six.
 */
#include "posting.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"

namespace journal_test {
namespace {

namespace stdfs = std::filesystem;

void put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string records(const std::string& letters) {
  std::string out;
  for (char c : letters) out += record(c);
  return out;
}

// The pointer lasts as long as the string. In a call such as bytes(record('A')) the temporary dies
// at the end of the full expression, so the callee must be done with the bytes by then.
const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Throws std::runtime_error, which journal_worker reports as exit status 4, apart from the 3 it
// gives for a base::VbError.
void expect(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("the posting does not see its own write: ") + what);
}

}  // namespace

std::string record(char c) { return std::string(kRec, c); }

void makeDatabase(const std::string& db) {
  put(db + "/basa.out", "");
  put(db + "/a.dat", records("01234567"));
  put(db + "/b.dat", records("abcd"));
  put(db + "/c.dat", records("xyz"));
  put(db + "/e.dat", records("EEEE"));
  put(db + "/g.ini", "old=1\r\n");
  put(db + "/h.tmp", "to be removed");
  // The explicit length keeps the zero bytes; a plain C string would end after the first byte.
  put(db + "/x.Del", std::string("\1\0\0\0\2\0\0\0", 8));
}

void post(const std::string& db, const std::string& programFolder) {
  const fs::RawRecordFile a(fs::join(db, "\\a.dat"), kRec);
  const fs::RawRecordFile b(fs::join(db, "\\B.DAT"), kRec);  // found whatever its letter case
  const fs::RawRecordFile c(fs::join(db, "\\c.dat"), kRec);
  const fs::RawRecordFile d(fs::join(db, "\\d.dat"), kRec);
  const fs::RawRecordFile e(fs::join(db, "\\e.dat"), kRec);

  a.write(2, bytes(record('A')));
  a.write(5, bytes(record('B')));
  std::uint8_t got[kRec];
  a.read(2, got);
  expect(std::string(reinterpret_cast<char*>(got), kRec) == record('A'), "a.dat record 2");
  // Undoing must bring back the '2' of makeDatabase, not the 'A' written in between.
  a.write(2, bytes(record('C')));  // the same range a second time

  b.write(1, bytes(record('D')));
  b.write(6, bytes(record('F')));  // past the end: record 5 reads as zeros
  expect(b.count() == 6, "b.dat count");
  b.read(5, got);
  expect(std::string(reinterpret_cast<char*>(got), kRec) == std::string(kRec, '\0'), "b.dat gap");

  for (char ch : std::string("pqr")) c.append(bytes(record(ch)));
  expect(c.count() == 6, "c.dat count");
  const auto all = c.readAll();
  expect(std::string(all.begin(), all.end()) == records("xyzpqr"), "c.dat whole");

  d.write(1, bytes(record('N')));
  expect(d.append(bytes(record('O'))) == 2, "d.dat append");

  const std::string fresh = records("RS");
  e.rewrite(std::vector<std::uint8_t>(fresh.begin(), fresh.end()));
  e.write(2, bytes(record('T')));
  // The rewrite shrinks four records to two, 2 * 16 = 32 bytes, and the write to record 2 stays
  // inside them.
  expect(fs::fileLength(e.path()) == 32, "e.dat length");

  // A folder built under a temporary name and renamed into place, as the month
  // opening builds its folder.
  fs::makeDirectory(fs::join(db, "\\Sub.tmp"));
  fs::writeFileAtomic(fs::join(db, "\\Sub.tmp\\f.txt"), "new file");
  const fs::RawRecordFile s(fs::join(db, "\\Sub.tmp\\s.dat"), kRec);
  s.append(bytes(record('M')));
  fs::renameOver(fs::join(db, "\\Sub.tmp"), fs::join(db, "\\Sub"));
  expect(fs::readFile(fs::join(db, "\\Sub\\s.dat")) == record('M'), "Sub/s.dat");
  // s still carries the Sub.tmp path, so the renamed file needs a new object.
  const fs::RawRecordFile s2(fs::join(db, "\\Sub\\s.dat"), kRec);
  s2.append(bytes(record('P')));
  fs::writeTextLines(fs::join(db, "\\g.ini"), {"new=2"});
  fs::removeFile(fs::join(db, "\\h.tmp"));
  fs::writeFileAtomic(fs::join(db, "\\x.De_"), std::string("\2\0\0\0", 4));
  fs::renameOver(fs::join(db, "\\x.De_"), fs::join(db, "\\x.Del"));
  fs::copyFile(a.path(), fs::join(db, "\\a.bak"));
  // The copy must include the posting's own writes: 01234567 with C at record 2 and B at record 5.
  expect(fs::readFile(fs::join(db, "\\a.bak")) == records("0C23B567"), "a.bak copy");

  // Wrem.dat lies outside the database folder, so its row survives a rollback.
  if (!programFolder.empty()) {
    const fs::RawRecordFile wrem(fs::join(programFolder, "\\Wrem.dat"), 12);
    wrem.append(bytes(std::string(12, 'w')));
  }
}

// The folder m must already exist under db; makeDatabase does not create it.
void replaceSeveral(const std::string& db) {
  const fs::RawRecordFile a(fs::join(db, "\\a.dat"), kRec);
  const fs::RawRecordFile e(fs::join(db, "\\e.dat"), kRec);
  fs::writeTextLines(fs::join(db, "\\g.ini"), {"new=3"});
  const std::string fresh = records("UVW");
  e.rewrite(std::vector<std::uint8_t>(fresh.begin(), fresh.end()));
  e.write(2, bytes(record('T')));
  fs::writeFileAtomic(fs::join(db, "\\n1.txt"), "one");
  fs::writeFileAtomic(fs::join(db, "\\m\\n2.txt"), "two");
  a.write(1, bytes(record('Q')));

  expect(fs::readFile(fs::join(db, "\\g.ini")) == "new=3\r\n", "g.ini");
  expect(fs::readFile(e.path()) == records("UTW") && e.count() == 3, "e.dat");
  expect(fs::exists(fs::join(db, "\\n1.txt")) && fs::fileLength(fs::join(db, "\\n1.txt")) == 3, "n1.txt");
  expect(fs::modificationDate(fs::join(db, "\\m\\n2.txt")) > 0, "m/n2.txt");
  expect(fs::readFile(fs::join(db, "\\m\\n2.txt")) == "two", "m/n2.txt bytes");
}

std::map<std::string, std::string> picture(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : stdfs::recursive_directory_iterator(dir)) {
    const std::string rel = stdfs::relative(entry.path(), dir).string();
    if (entry.is_directory()) {
      // Folders get an entry too, so a leftover empty one shows up as a difference.
      out[rel] = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

}  // namespace journal_test
