// Journals left by a dead writer: torn ones, and ones that must not be trusted.
#include <filesystem>

#include "core/journal.h"
#include "platform/fs/journal_format.h"
#include "posting.h"
#include "support.h"

namespace journal_test {
namespace {

using fs::journal::Entry;
using fs::journal::Kind;

// Joins the header and the encoded entries back to back with nothing after them, so cutting bytes
// off the end tears the last entry first and leaves the earlier ones whole.
std::string journalOf(const std::vector<Entry>& entries) {
  std::string j = fs::journal::header();
  for (const Entry& e : entries) j += fs::journal::encode(e);
  return j;
}

using JournalRecovery = Folders;

TEST_F(JournalRecovery, ATornJournalIsRolledBackUpToItsLastWholeEntry) {
  const std::string a0 = record('a') + record('b'), b0 = record('c') + record('d');
  // Records are 16 bytes, so 32 is the old length of two records and offset 16 is the second one.
  // Undoing the a.dat pair cuts the 48 bytes a, X, Y back to 32 and puts b over X.
  const std::vector<Entry> entries = {{Kind::Length, "a.dat", {}, 32, {}},
                                      {Kind::Image, "a.dat", {}, 16, record('b')},
                                      {Kind::Length, "b.dat", {}, 32, {}},
                                      {Kind::Image, "b.dat", {}, 0, record('c')}};
  const std::string whole = journalOf(entries);
  // Offset where the last entry begins. The loop runs from there, with that entry wholly absent,
  // through every partial length, to the complete journal.
  const std::size_t lastStart = whole.size() - fs::journal::encode(entries.back()).size();
  for (std::size_t cut = lastStart; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("journal cut at " + std::to_string(cut));
    // What the journal protects was written; the torn entry protects nothing written yet.
    put("a.dat", record('a') + record('X') + record('Y'));
    // Only the uncut journal holds the image of c, so only then may b.dat have lost it. With a
    // shorter cut a written Z could not be undone and the comparison with b0 would fail.
    put("b.dat", cut == whole.size() ? record('Z') + record('d') : b0);
    put("basa.jrn", whole.substr(0, cut));
    EXPECT_TRUE(core::recoverHotJournal(db));
    EXPECT_EQ(get("a.dat"), a0);
    EXPECT_EQ(get("b.dat"), b0);
    EXPECT_FALSE(has("basa.jrn"));
  }
}

// Starts at a cut of 0, an empty journal file. Recovery still returns true and removes the file,
// though there is no entry to undo.
TEST_F(JournalRecovery, AJournalTornInsideItsHeaderHoldsNothing) {
  put("a.dat", "keep");
  for (std::size_t cut = 0; cut < fs::journal::kHeaderSize; ++cut) {
    put("basa.jrn", fs::journal::header().substr(0, cut));
    EXPECT_TRUE(core::recoverHotJournal(db));
    EXPECT_FALSE(has("basa.jrn"));
    EXPECT_EQ(get("a.dat"), "keep");
  }
}

TEST_F(JournalRecovery, ADamagedEntryEndsTheJournal) {
  put("a.dat", record('X'));
  // The Length entry stays whole, but a.dat already has 16 bytes, so undoing it changes nothing. X
  // surviving shows that the damaged image was not applied.
  std::string j = journalOf({{Kind::Length, "a.dat", {}, 16, {}}, {Kind::Image, "a.dat", {}, 0, record('a')}});
  j[j.size() - 3] ^= 0x40;  // the image's checksum no longer matches: it was never whole
  put("basa.jrn", j);
  EXPECT_TRUE(core::recoverHotJournal(db));
  EXPECT_EQ(get("a.dat"), record('X'));
}

// Without basa.jrn there is nothing to roll back, so the result is false even though the numbered
// files are removed. The suffix x is not a number, so that file stays.
TEST_F(JournalRecovery, LeftoverKeptFilesOfACommittedPostingAreRemoved) {
  put("basa.jrn.1", "old");
  put("basa.jrn.2", "old");
  put("basa.jrn.x", "not ours");
  EXPECT_FALSE(core::recoverHotJournal(db));
  EXPECT_FALSE(has("basa.jrn.1"));
  EXPECT_FALSE(has("basa.jrn.2"));
  EXPECT_TRUE(has("basa.jrn.x"));
}

TEST_F(JournalRecovery, AJournalThatCannotBeTrustedIsRefusedAndNothingApplied) {
  // The target lies beside the database folder, under top, and is reached both by path and through
  // the link inside db. Its contents are compared after each case.
  std::filesystem::create_directory(top + "/outside");
  std::ofstream(top + "/outside/f.dat") << record('o');
  std::filesystem::create_directory_symlink(top + "/outside", at("link"));
  std::filesystem::create_directory(at("Sub"));

  // Each journal starts with a sound image of a.dat; the entry after it is the bad one.
  const Entry good[] = {{Kind::Length, "a.dat", {}, 16, {}}, {Kind::Image, "a.dat", {}, 0, record('a')}};
  // The bad entries are judged together with the good ones before them: a.dat has an old length of
  // 16, so a 16-byte image at offset 8 would end at 24, past it, while b.dat has no Length entry
  // at all.
  const struct {
    const char* what;
    std::vector<Entry> bad;
  } cases[] = {
      {"absolute path", {{Kind::Length, top + "/outside/f.dat", {}, 0, {}}}},
      {"parent folder", {{Kind::Created, "../outside/f.dat", {}, 0, {}}}},
      {"parent inside the path", {{Kind::Created, "Sub/../../outside/f.dat", {}, 0, {}}}},
      {"empty component", {{Kind::Created, "Sub//f.dat", {}, 0, {}}}},
      {"link out of the folder", {{Kind::Length, "link/f.dat", {}, 0, {}}}},
      {"created through a link", {{Kind::Created, "link/f.dat", {}, 0, {}}}},
      {"negative length", {{Kind::Length, "a.dat", {}, -1, {}}}},
      {"huge length", {{Kind::Length, "a.dat", {}, std::int64_t{1} << 60, {}}}},
      {"image past the old length", {{Kind::Image, "a.dat", {}, 8, record('q')}}},
      {"negative offset", {{Kind::Image, "a.dat", {}, -16, record('q')}}},
      {"image with no length", {{Kind::Image, "b.dat", {}, 0, record('q')}}},
      {"kept name not the journal's", {{Kind::Kept, "a.dat", "../outside/f.dat", 0, {}}}},
      {"kept name of another file", {{Kind::Kept, "a.dat", "Sklad4.dat", 0, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // X differs from the a in the good image, so a recovery that applied entries while still
    // checking later ones would be caught here.
    put("a.dat", record('X'));
    std::vector<Entry> entries(std::begin(good), std::end(good));
    entries.insert(entries.end(), c.bad.begin(), c.bad.end());
    const std::string journal = journalOf(entries);
    put("basa.jrn", journal);
    EXPECT_THROW(core::recoverHotJournal(db), fs::JournalError);
    core::PostingFrame frame;
    // The refused journal is still in place after the first call, so begin meets the same bytes,
    // throws too and leaves the frame inactive.
    EXPECT_THROW(frame.begin(db), fs::JournalError);
    EXPECT_FALSE(frame.active());
    EXPECT_EQ(get("a.dat"), record('X'));
    EXPECT_EQ(get("basa.jrn"), journal);
    EXPECT_EQ(picture(top + "/outside").at("f.dat"), record('o'));
  }
}

TEST_F(JournalRecovery, AFileThatIsNotAJournalIsRefused) {
  put("a.dat", "keep");
  // The explicit length 16 keeps the zero bytes; built from the bare literal, the string would end
  // after its first 7 characters.
  const std::string foreign[] = {"this is no rollback journal", std::string("VNTRLBK\0\x09\0\0\0\0\0\0\0", 16)};
  for (const std::string& bytes : foreign) {
    put("basa.jrn", bytes);
    EXPECT_THROW(core::recoverHotJournal(db), fs::JournalError);
    EXPECT_EQ(get("basa.jrn"), bytes);
  }
}

TEST_F(JournalRecovery, AWholeEntryThatMakesNoSenseIsRefused) {
  put("a.dat", "keep");
  // A checksum that matches over a payload of an unknown kind.
  std::string payload = "\x09";
  // The entry is framed by hand: payload length, then checksum, each as 4 bytes with the lowest
  // first, then the payload. The one-byte payload gives a length field of 1, 0, 0, 0. Unlike a
  // checksum mismatch, which just ends the journal, this entry is whole and so must throw.
  std::string j = fs::journal::header();
  const std::uint32_t crc = fs::journal::crc32(payload.data(), payload.size());
  for (int i = 0; i < 4; ++i) j.push_back(static_cast<char>(payload.size() >> (8 * i)));
  for (int i = 0; i < 4; ++i) j.push_back(static_cast<char>(crc >> (8 * i)));
  put("basa.jrn", j + payload);
  EXPECT_THROW(core::recoverHotJournal(db), fs::JournalError);
}

TEST(JournalFormat, EntriesReadBackAsWritten) {
  // The values strain the encoding: a length beyond 32 bits, image bytes that begin with zero, a
  // path outside ASCII, and a kept name, which only the Kept entry carries.
  const std::vector<Entry> entries = {{Kind::Length, "Stat/KliSta2.dat", {}, 1234567890123, {}},
                                      {Kind::Image, "a.dat", {}, 7, std::string("\0\1\2", 3)},
                                      {Kind::Created, "Прих.dat", {}, 0, {}},
                                      {Kind::Kept, "x.Del", "basa.jrn.12", 0, {}},
                                      {Kind::MadeDir, "Sub", {}, 0, {}}};
  const auto parsed = fs::journal::parse(journalOf(entries));
  EXPECT_FALSE(parsed.torn);
  // Has to stop the test on a mismatch, since the loop indexes parsed.entries by the size of the
  // written list.
  ASSERT_EQ(parsed.entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(parsed.entries[i].kind, entries[i].kind);
    EXPECT_EQ(parsed.entries[i].path, entries[i].path);
    EXPECT_EQ(parsed.entries[i].kept, entries[i].kept);
    EXPECT_EQ(parsed.entries[i].value, entries[i].value);
    EXPECT_EQ(parsed.entries[i].bytes, entries[i].bytes);
  }
  EXPECT_EQ(fs::journal::crc32("123456789", 9), 0xCBF43926u);  // the standard check value
}

}  // namespace
}  // namespace journal_test
