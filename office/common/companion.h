#pragma once
// What the office companion programs share: how a run is started (its arguments, the
// workstation's program folder and the service that hands the finished document to
// the user), the checks of the template path, the exchange file Sod.txt, and saving
// a filled document beside the other outputs and opening it.
//
// A companion does its whole work in one function of its Run and then returns; every
// message it shows goes through ui::msgBox, so the programs run against the Qt
// window system and their tests against the headless harness.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/text_file.h"

namespace office {

class TextDocument;

// Hands a finished document (or, for the openers, the file itself) to the user.
// Returns false when nothing could be started to open it.
using Opener = std::function<bool(const std::string& path)>;

struct Run {
  std::vector<std::string> args;  // the command line after the program name
  std::string programFolder;      // the workstation's program folder (proc::programFolder())
  Opener open;
};

// The title of the Word companions' messages.
inline constexpr std::string_view kPrintTitle = "Печать";

// The path of the file to work on: the arguments joined by one blank, so a path with
// blanks arrives whole whether it came as one argument or, unquoted, as several. It is
// used unchanged: not trimmed, quotes not removed.
std::string pathArgument(const std::vector<std::string>& args);

// The checks every Word companion makes of its path, with their messages (critical,
// "Печать"): a path of blanks only → "Не указано имя файла шаблона!"; a path that names
// no regular file, or an empty one → "Не найден файл шаблона " + path. True when the
// path passed.
bool checkPath(const std::string& path);

// A failure that leaves the user without a document: one critical message titled
// "Печать" with the text given (it names the file and the reason).
void reportPrintFailure(const std::string& text);

// The exchange file of the program folder ("<folder>/Sod.txt").
std::string sodPath(const std::string& programFolder);
// The lines of Sod.txt in the program folder. When it is missing or cannot be read:
// the message `missingText` + the file's full path (critical, "Печать") and nullopt.
std::optional<std::vector<std::string>> readExchangeFile(const std::string& programFolder, std::string_view missingText);
inline constexpr std::string_view kSodMissing = "Не найден файл содержания ";

// Where a filled document goes: `name` in the program folder, or the next free
// numbered name while the office suite holds a lock on it; never the file the
// document was filled from, which stays as it is.
std::string outputPath(const std::string& programFolder, std::string_view name, const std::string& sourcePath);

// Saves `doc` as "Temp.odt" in the program folder (see outputPath) and opens it.
// A document that cannot be written or opened is reported with reportPrintFailure.
// Returns the path opened, or nullopt after a message.
std::optional<std::string> saveAndOpen(const TextDocument& doc, const Run& run, const std::string& templatePath);

// Opens `path` with the run's opener; when nothing could open it, reports the file and
// the reason with reportPrintFailure. True when it was opened.
bool openForUser(const Run& run, const std::string& path);

// The work of the two openers: after the path checks, the named file itself goes to
// the run's opener (the office suite, editable); nothing is read, filled or saved.
void openNamedFile(const Run& run);

}  // namespace office
