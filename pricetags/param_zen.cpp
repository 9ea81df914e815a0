/*
 * Holds one program-wide entry number in a function-local static, 0 until first set.
 */
#include "pricetags/param_zen.h"

namespace pricetags {
namespace {
std::int32_t& slot() {
  static std::int32_t n = 0;
  return n;
}
}  // namespace

std::int32_t paramZen() { return slot(); }
void setParamZen(std::int32_t n) { slot() = n; }

}  // namespace pricetags
