/*
 * Adds rows to the sales archive and reads the rows of the Sostaw file for a product. AppendArhiv
 * takes the next record number from the file's count, fills a row from the batch and writes it;
 * ZagrSostaw fills the caller's vector. Both catch base::VbError: the first turns it into notices
 * for the caller to show, the second into an empty list.
 */
#include "core/archive.h"

#include "core/files.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

const Notice kArchiveError{"Ошибка при записи в архив продаж. Сообщите программисту!", ui::Icon::None, "", true};

}  // namespace

std::vector<Notice> AppendArhiv(const rec::Partija& batch) {
  std::vector<Notice> told;
  const auto archiveError = [&told] { told.push_back(kArchiveError); };
  const fs::RecordFile<rec::ArhProd> archive(arhFile());
  // Stays 0 when the count fails, so the range check below stops the write.
  std::int64_t nom = 0;
  try {
    nom = archive.count() + 1;
  } catch (const base::VbError&) {
    archiveError();
  }
  if (nom < 1 || nom > kMaxArchiveRows) {
    // The row number cannot be formed, so the row cannot be written either.
    archiveError();
    archiveError();
    return told;
  }
  rec::ArhProd row;
  // The field has 16 bits, so this cast relies on the range check above.
  row.Nom = static_cast<std::int16_t>(nom);
  row.Skl = batch.Skl;
  row.Tow = batch.Tow;
  row.Post = batch.Post;
  row.NomDok = batch.NomDok;
  row.DataPrix = batch.DataPrix;
  row.DataOtp = g().WorkDate;
  row.ZenPrix = batch.ZenPrix;
  row.ZenPrix2 = batch.ZenPrix;
  row.ZenOtp = batch.ZenOtp;
  row.KolPrix = batch.KolPrix;
  row.NacenReal = batch.NacenReal;
  row.SumOtp = batch.SumOtp;
  row.Part = batch.Kod;
  row.KursPrix = batch.KursPrix;
  try {
    archive.write(nom, row);
  } catch (const base::VbError&) {
    archiveError();
  }
  return told;
}

// Product 0 takes the rows of every product.
void ZagrSostaw(std::int32_t product, std::vector<rec::Sostaw>& rows) {
  rows.clear();
  try {
    const std::string path = sostawFile();
    if (!fs::exists(path)) return;
    for (const rec::Sostaw& s : fs::RecordFile<rec::Sostaw>(path).readAll()) {
      if (product != 0 && s.Tow != product) continue;
      if (rows.size() >= 32767) break;  // the row count is 16-bit
      rows.push_back(s);
    }
  } catch (const base::VbError&) {
    rows.clear();
  }
}

}  // namespace core
