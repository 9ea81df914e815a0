#pragma once
// The journal of operations of a month lives in the database core (core/vurn.h); the
// names below keep the clients and suppliers' spelling of it.
#include "core/vurn.h"

namespace parties {

using core::AppendVurn;
using core::kMaxVurnNom;
using core::kVurnFullText;
using core::kVurnSodLen;
using core::VurnEntry;
using core::VurnHasRoom;
using core::VurnNom;

}  // namespace parties
