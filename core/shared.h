#pragma once
// Small procedures that windows of the whole program call: the two sorts with an
// index array carried along, the scrambling of user names, and a timed wait.
// (Money rounding, OkrugCy, lives with the money type in core/records.)
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ui {
class Form;
}  // namespace ui

namespace core {

// A sort key: a number (numbers, dates and money compare by value) or a string
// (compared by Windows-1251 character codes, letter case mattering). A number is
// always less than a string.
using SortKey = std::variant<double, std::string>;

// Shell sorts with halving gaps over keys[1..n] (position 0 is not used), swapping
// index[1..n] along with the keys. Callers fill index with 1, 2, 3 … first. n is
// clamped to the arrays' sizes. SortVarDown sorts largest first and lets pending
// window events run at the start of each pass; while it runs, sortRunning() is true
// so that windows can hold back commands that would change the arrays.
void SortVarUp(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index);
void SortVarDown(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index);
bool sortRunning();
// SortVarUp over keys given by their ranks, rank[1..n] (equal keys, equal ranks; the
// smaller key, the smaller rank; position 0 not used): index[1..n] ends in the order
// SortVarUp leaves it in for such keys, equal keys included. For a list whose keys were
// ranked once from the stored bytes (core::ranksOfKeys).
void SortRanksUp(std::vector<std::uint32_t> rank, std::int32_t n, std::vector<std::int32_t>& index);
// SortVarUp and SortVarDown over string keys already made as bytes: keys[p] (1..n) compared as
// plain bytes, the shorter first when one begins the other, as base::binaryKey makes
// them of texts. Only index[1..n] is put in order: exactly the order SortVarUp and
// SortVarDown give the texts whose binary keys these are, equal keys included.
void SortBytesUp(std::span<const std::string_view> keys, std::int32_t n, std::vector<std::int32_t>& index);
void SortBytesDown(std::span<const std::string_view> keys, std::int32_t n, std::vector<std::int32_t>& index);

// Scrambles or unscrambles (the same operation) a text of Windows-1251 characters with a
// fixed one-byte mask; converts the argument in place and returns it. The mask keeps
// every typable character away from the blank, so trimming never loses a character.
std::string& ShifrStr(std::string& text);
inline constexpr unsigned char kShifrMask = 0x3C;

// The same operation on Windows-1251 bytes as stored (the user names of User2.dat).
std::string& ShifrBytes(std::string& bytes);

// Centres a window on the screen (hourglass pointer meanwhile); a window larger than
// the screen gets a negative top and left.
void CenterForm(ui::Form& window);

// Waits `seconds` while letting window events run. Measured on the monotonic clock, so a
// wait across midnight ends on time.
void Pauza(float seconds);

}  // namespace core
