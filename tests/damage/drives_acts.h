#pragma once
// How the user drives the act journal, the sales archive and the note journal's print
// forms and goods search, and what the day holds besides for them: the acts and the
// notes are posted by the program's own windows, the archive row by its own writer.
#include "tests/damage/table.h"

namespace damage_test::drives {

// The act journal of January, opened from the control and analysis hub's "Акты"
// (prepare: acts, a revaluation act and a transfer act of batch 1).
void actJournal(Driving& d);          // the revaluation acts listed with their total
void actView(Driving& d);             // the last revaluation act's lines
void actSearch(Driving& d);           // "Поиск" of every goods line, empty reply
void actPrint(Driving& d);            // "Печать" - "Акт" of the revaluation act
void transferActJournal(Driving& d);  // the transfer acts listed, the last one's lines
void transferActPrint(Driving& d);    // "Печать" - "Акт" of the transfer act
void acts(Day& day);

// The sales archive of January, opened from the hub's "Просмотр архива" (prepare:
// archive, batch 3 sold out and archived by the archive's writer).
void salesArchive(Driving& d);       // its rows and totals line
void salesArchivePrint(Driving& d);  // its "Печать"
void archive(Day& day);

// The dispatch note journal's print forms and goods search.
void journalMarkupNote(Driving& d);      // note 1: "Печать" - "Накладная с наценкой"
void journalGoodsSearch(Driving& d);     // "Отбор" - "Поиск товаров" of supplier "Ромашка": the lines found
void journalGoodsSums(Driving& d);       // the same summed per goods item
void journalGoodsSearchPrint(Driving& d);  // the lines found, printed
void journalWriteOffAct(Driving& d);     // the write-off note printed: "Печать" - "Документ"
void journalReturnNote(Driving& d);      // the supplier return printed: "На возврат поставщику"
void receiptClientNote(Driving& d);      // receipt note 1: "Печать" - "Накладная для клиента"
void returnReceiptNote(Driving& d);      // receipt note 2, a client's return, chosen: its lines
void writeOffNote(Day& day);             // 2 of batch 1 written off by the write-off window
void supplierReturnNote(Day& day);       // 2 of batch 1 returned to "Ромашка" by its window
// 1 of note 1's goods 1 returned by client 1: the return's receipt note (batch 1 revalued
// to 55.00 before).
void clientReturnNote(Day& day);

// The dispatch of 2 of batch 1 to client 1, its note printed from the window's print
// panel.
void dispatchPrint(Driving& d);
// The revaluation act of a dispatch at a client's price: its lines in the act journal,
// printed (prepare: discountedDispatch, 2 of batch 1 to client 1 at 45.00, not 50.00).
void discountAct(Driving& d);
void discountedDispatch(Day& day);
// The same dispatch, then 1 of it returned by client 1: the return's revaluation act is
// the last one the act journal shows (discountAct).
void discountedReturn(Day& day);

}  // namespace damage_test::drives
