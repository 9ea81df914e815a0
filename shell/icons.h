#pragma once
// The pictures of the main window's toolbar buttons: small images drawn in code and
// kept as XPM files in the program folder's "Pictures" folder, where the window
// system loads them from.
#include <string>
#include <string_view>

namespace shell {

// The XPM text of a toolbar picture: "rekv" (reference books and settings), "prodav"
// (operations), "viev" (control and analysis), "end" (exit). Empty for other names.
std::string toolbarPictureXpm(std::string_view name);

// Writes the picture into the program folder when it is missing or differs and returns
// its path; "" when it cannot be written (the button then shows no picture).
std::string toolbarPicture(std::string_view name);

}  // namespace shell
