#pragma once
// The note journal's windows the control and analysis hub opens.

namespace documents {

// Registers "frmDoc5" (the hub's "Приходные" and "Расходные") with the hub's registry.
void registerReportWindows();

// Registers "frmDocAkt" (the hub's "Акты") with the hub's registry.
void registerActJournal();

}  // namespace documents
