#include "platform/automation/package.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/automation/doc_error.h"
#include "platform/fs/fault.h"
#include "tests/fixtures/unprivileged.h"
#include "tests/platform/automation/fixture.h"

using office::DocError;
using office::detail::PackageWriter;
using office::test::TempDir;

namespace {

constexpr std::string_view kType = "application/vnd.oasis.opendocument.text";
// A unit of part sizes: parts of several units, parts that end on one, one byte past it.
constexpr std::size_t kBlock = 64 * 1024;

// Text like a document's XML: repetitive, with numbers that change.
std::string xmlLike(std::size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i)
    s += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\" t=\"s\"><v>" +
         std::to_string(i * 7 % 1013) + "</v></c></row>";
  s.resize(size);
  return s;
}

// Bytes that do not compress, all 256 values.
std::string noise(std::size_t size) {
  std::string s(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Bytes that shrink to about a fifth: mostly one letter, now and then one of three others.
std::string skewed(std::size_t size) {
  std::string s(size, 'a');
  std::uint32_t x = 777;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    if ((x >> 28) < 3) c = static_cast<char>('b' + (x >> 24) % 3);
  }
  return s;
}

// Bytes that shrink to about half: each one of sixteen letters, at random.
std::string sixteenLetters(std::size_t size) {
  std::string s(size, 'a');
  std::uint32_t x = 4242;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('a' + (x >> 24) % 16);
  }
  return s;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(Package, PartsOfEverySizeReadBackWhole) {
  TempDir dir;
  const std::size_t block = kBlock;
  struct Part {
    std::string name, data;
  };
  const std::vector<Part> parts = {
      {"big.xml", xmlLike(3 * block + 12345)},
      {"exact.xml", xmlLike(2 * block)},
      {"small.xml", "<a>Чай &amp; кофе</a>"},
      {"empty.xml", ""},
      {"nothing.xml", ""},
      {"Pictures/noise.bin", noise(block + 777)},  // deflate cannot shrink it
      {"Pictures/tiny.bin", noise(100)},
      {"one.xml", "<"},
      {"single.xml", ">"},
      {"whole.xml", xmlLike(7 * block + 1)},
      {"wholeExact.xml", xmlLike(4 * block)},
      {"oneBlock.xml", xmlLike(block)},
      {"blockAndOne.xml", xmlLike(block + 1)},
      {"atOnce.xml", xmlLike(5 * block + 3)},
      {"noiseStreamed.bin", noise(3 * block)},
      {"noiseMore.bin", noise(20 * block + 5)},
      {"skewed.bin", skewed(160 * block + 9)},  // shrinks to about a fifth
      {"Pictures/логотип.png", noise(500)},     // a name beyond ASCII
      {"half.bin", sixteenLetters(3 * block)},  // shrinks to about half
  };
  {
    PackageWriter p(dir / "out.odt", "Не удается сохранить документ");
    p.addStored("mimetype", kType);
    for (const Part& part : parts) p.addDeflated(part.name, part.data);
    p.commit();
  }
  const auto entries = office::test::zipEntries(dir / "out.odt");
  ASSERT_EQ(entries.size(), parts.size() + 1);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"mimetype", std::string(kType)}));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(entries[i + 1].first, parts[i].name);
    EXPECT_TRUE(entries[i + 1].second == parts[i].data) << parts[i].name;
  }
  // The media type stored uncompressed right after its header, where readers look for it.
  const std::string bytes = office::test::readBytes(dir / "out.odt");
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, kType.size()), kType);
  // Every part in plain headers: no Zip64 field, which older office programs refuse in a
  // small document.
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::size_t at = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(bytes.compare(at, 4, "PK\x03\x04"), 0) << i;
    EXPECT_LT(u16(at + 4), 45u) << entries[i].first;  // the version needed: Zip64 asks 4.5
    EXPECT_EQ(u16(at + 28), 0u) << entries[i].first;  // no extra field
    // A name beyond ASCII is marked as UTF-8, so that readers do not take it for an old code page.
    const bool ascii = std::all_of(entries[i].first.begin(), entries[i].first.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    EXPECT_EQ((u16(at + 6) & 0x800) != 0, !ascii) << entries[i].first;
    at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
  }
  int err = 0;
  zip_t* za = zip_open((dir / "out.odt").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  ASSERT_TRUE(za) << err;
  zip_stat_t st;
  // Each part's checksum is the one of its text (readers refuse a part whose text does not match).
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(zip_stat(za, name.c_str(), 0, &st), 0) << name;
    EXPECT_EQ(st.crc, crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())))
        << name;
  }
  ASSERT_EQ(zip_stat(za, "mimetype", 0, &st), 0);
  EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
  // Each deflated part is one whole deflate stream: its end is marked, and nothing
  // follows it (strict readers inflate to the stream's end).
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(zip_stat(za, name.c_str(), 0, &st), 0) << name;
    if (st.comp_method != ZIP_CM_DEFLATE) continue;
    std::string packed(st.comp_size, '\0');
    zip_file_t* f = zip_fopen(za, name.c_str(), ZIP_FL_COMPRESSED);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(zip_fread(f, packed.data(), packed.size()), static_cast<zip_int64_t>(packed.size())) << name;
    zip_fclose(f);
    std::string text(data.size() + 1, '\0');
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << name;
    EXPECT_EQ(z.avail_in, 0u) << name;
    text.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_TRUE(text == data) << name;
  }
  // A part that deflate cannot shrink is kept as it is: the package is no larger than its parts.
  for (const char* name : {"Pictures/noise.bin", "Pictures/tiny.bin", "noiseStreamed.bin", "noiseMore.bin"}) {
    ASSERT_EQ(zip_stat(za, name, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << name;
    EXPECT_EQ(st.comp_size, st.size) << name;
  }
  // A part that shrinks less than XML does is still deflated.
  ASSERT_EQ(zip_stat(za, "half.bin", 0, &st), 0);
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  EXPECT_LT(st.comp_size * 3, st.size * 2);
  EXPECT_GT(st.comp_size * 3, st.size);
  // A real compression: the XML shrinks to well under a third.
  for (const char* name : {"big.xml", "exact.xml", "whole.xml", "wholeExact.xml", "atOnce.xml"}) {
    ASSERT_EQ(zip_stat(za, name, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << name;
    EXPECT_LT(st.comp_size * 3, st.size) << name;
  }
  zip_discard(za);
}

TEST(Package, AFailedSaveLeavesNoDocumentAndNoTemporaryFile) {
  TempDir dir;
  // The target is a folder: everything is written, the rename refuses.
  std::filesystem::create_directory(dir / "Temp.odt");
  try {
    PackageWriter p(dir / "Temp.odt", "Не удается сохранить документ");
    p.addStored("mimetype", kType);
    p.addDeflated("content.xml", xmlLike(kBlock * 2));
    p.commit();
    ADD_FAILURE() << "saved over a folder";
  } catch (const DocError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удается сохранить документ " + dir / "Temp.odt: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"Temp.odt"});

  // Given up half-way (an error of the caller): the old document stays as it was.
  office::test::writeOdt(dir / "Old.odt", "<text:p>old</text:p>");
  const std::string old = office::test::readBytes(dir / "Old.odt");
  {
    PackageWriter p(dir / "Old.odt", "Не удается сохранить документ");
    p.addDeflated("content.xml", xmlLike(kBlock * 3));
  }
  EXPECT_EQ(office::test::readBytes(dir / "Old.odt"), old);
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"Old.odt", "Temp.odt"}));

  // A document whose building fails after some of its parts were added, large or small:
  // its error goes out as it is, and the old document stays as it was.
  for (const std::size_t written : {kBlock * 5, std::size_t{10}}) {
    try {
      PackageWriter p(dir / "Old.odt", "Не удается сохранить документ");
      p.addStored("mimetype", kType);
      p.addDeflated("content.xml", xmlLike(written));
      throw DocError("Ошибка в строках ценников");
    } catch (const DocError& e) {
      EXPECT_STREQ(e.what(), "Ошибка в строках ценников");
    }
    EXPECT_EQ(office::test::readBytes(dir / "Old.odt"), old);
    EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"Old.odt", "Temp.odt"}));
  }

  EXPECT_THROW(PackageWriter(dir / "no-such-folder/x.odt", "Не удается сохранить документ"), DocError);
}

TEST(Package, AWriteRefusedAtTheCommitKeepsTheOldDocument) {
  // The package goes into the document through the file layer's atomic replace: a
  // refused write leaves the old document whole and no temporary file beside it.
  TempDir dir;
  office::test::writeOdt(dir / "Old.odt", "<text:p>old</text:p>");
  const std::string old = office::test::readBytes(dir / "Old.odt");
  {
    PackageWriter p(dir / "Old.odt", "Не удается сохранить документ");
    p.addStored("mimetype", kType);
    p.addDeflated("content.xml", xmlLike(kBlock));
    fs::fault::failAt(1);
    try {
      p.commit();
      ADD_FAILURE() << "a refused write was reported as saved";
    } catch (const DocError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Не удается сохранить документ " + dir / "Old.odt: ", 0), 0u) << e.what();
    }
    fs::fault::reset();
  }
  EXPECT_EQ(office::test::readBytes(dir / "Old.odt"), old);
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"Old.odt"});
  // The same package written again replaces it.
  PackageWriter p(dir / "Old.odt", "Не удается сохранить документ");
  p.addStored("mimetype", kType);
  p.addDeflated("content.xml", "<new/>");
  p.commit();
  const auto entries = office::test::zipEntries(dir / "Old.odt");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].second, "<new/>");
}

TEST(Package, ADiskThatFillsWhilePackingKeepsTheOldDocument) {
  // The file refuses to grow past a limit while a large part is being packed: the
  // message names the document and the disk's reason, the old document stays whole and
  // no temporary file is left.
  TempDir dir;
  office::test::writeOdt(dir / "Old.odt", "<text:p>old</text:p>");
  const std::string old = office::test::readBytes(dir / "Old.odt");
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  {
    PackageWriter p(dir / "Old.odt", "Не удается сохранить документ");
    p.addStored("mimetype", kType);
    // Text that does not shrink: far past the limit.
    p.addDeflated("content.xml", noise(64 * kBlock));
    rlimit small = was;
    small.rlim_cur = 2 * kBlock;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
      p.commit();
      ADD_FAILURE() << "a refused write was reported as saved";
    } catch (const DocError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Не удается сохранить документ " + dir / "Old.odt: Диск заполнен", 0), 0u)
          << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &was);
  }
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(office::test::readBytes(dir / "Old.odt"), old);
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"Old.odt"});
}

TEST(Package, AFolderThatRefusesWritingGivesAMessage) {
  TempDir dir;
  std::filesystem::create_directory(dir / "shut");
  fixtures::runUnprivileged(dir.path(), [&] {
    ::chmod((dir / "shut").c_str(), 0555);
    try {
      PackageWriter p(dir / "shut/Price.xlsx", "Не удается сохранить таблицу");
      ADD_FAILURE() << "wrote into a folder that refuses it";
    } catch (const DocError& e) {
      EXPECT_NE(std::string(e.what()).find("shut/Price.xlsx: "), std::string::npos) << e.what();
    }
  });
  EXPECT_TRUE(folderNames(dir / "shut").empty());
}
