#pragma once
// The program's heap policy, applied once at its start by the main program and by the
// click timer's subject (bench/xclick), so that the figures it rests on can be measured
// again.
namespace base {

// Grows the heap to the size the busiest windows take at their first opening, every page
// of it touched, and keeps it for the program's life (see heap.cpp for the figures).
void keepHeapForTheWindows();

}  // namespace base
