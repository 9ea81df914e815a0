#pragma once
// The two ways of printing the whole price-tag list (core::g().SpisZen, tags at
// 1..N): straight on the program's printer as a grid of tags, or through the Word
// companion Lumeva, which fills the template for the chosen tags per row from Sod.txt.
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/pricetags17.h"
#include "platform/automation/exchange.h"
#include "platform/print/printer.h"

namespace pricetags {

// Prints every tag of `list` numbered 1 or above on `printer` and ends the document,
// laid out by the settings of Konfig3.dat. A printer failure beeps, shows "Ошибка
// принтера!" and aborts the document; returns false then.
bool ZennikPrinter(print::Printer& printer, const std::vector<core::ZennikDan>& list);
// The program's printer and the program's list.
bool ZennikPrinter();

// The nine lines of every tag of `list`, longest goods names first, as Sod.txt holds
// them.
void composeZennikSod(const std::vector<core::ZennikDan>& list, const rec::KonfigZen& k, office::SodText& out);
// Writes Sod.txt for the program's list and starts Lumeva with the program folder's
// template ZennikN.odt (N tags per row). Settings that print no item (tagItemsChosen),
// a missing or empty template, or a missing companion, give their message. Returns true
// when the companion was started.
bool ZennikWord();
// The template path for `kolonok` tags per row.
std::string zennikTemplate(int kolonok);

// Whether the tag settings print any item; when none is ticked, tells so and points to
// the settings window, and gives false.
bool tagItemsChosen();
// The question every caller asks before the printer way; true unless Cancel. Settings
// that print no item are told first (tagItemsChosen), and nothing is asked.
bool askPrinterReady();

}  // namespace pricetags
