#pragma once
// How the user meets the cumulative discount of a client: the dispatch window and the
// orders window's forming offer it when they open for the client, reckoned from the
// client's notes of the month before the computer's date and the steps of SkidG.dat.
#include "tests/damage/table.h"

namespace damage_test::drives {

// The computer's date moved to 12 February 2024, so that last month is the day's
// January, and the cumulative discount steps: 100.00 gives 3 %, 1 000.00 gives 5 %.
// "Волков" bought 175.00 by note 1 and is offered 3 %.
void discountMonth(Day& day);

// The dispatch window opened for "Волков": the offer read and taken, the window left.
void dispatchDiscount(Driving& d);
// The orders window of "Волков": a new order begun, the offer read and taken, the
// forming given up and the window closed.
void formingDiscount(Driving& d);

}  // namespace damage_test::drives
