/*
 * Writes a document's values to Sod.txt and starts a companion program on a template. The factory
 * functions fill a WordExport with the template name and failure messages, and runWordExport
 * carries it out in a fixed order: template check, composing in memory, writing, pending events,
 * start. Each failed step ends the run with false, so the companion is not started on a Sod.txt
 * that could not be written. Starts go through one replaceable starter shared by the whole
 * program.
 */
#include "printing/word/obmen_word.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/proc/proc.h"
#include "platform/ui/app.h"

namespace printing {
namespace {

// Built on first use and returned by reference, so setCompanionStarter can replace it in place.
CompanionStarter& starter() {
  static CompanionStarter s;
  return s;
}

void start(std::string_view name, const std::vector<std::string>& args) {
  // Calling an empty std::function would throw std::bad_function_call, hence the test before the
  // call.
  if (starter())
    starter()(name, args);
  else
    proc::startCompanion(name, args);
}

bool regularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes, while a directory or an
  // absent path does not.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char kNoCompanion[] = "Не найден файл 'Dorvix8.exe'";

}  // namespace

void setCompanionStarter(CompanionStarter s) { starter() = std::move(s); }

void startCompanion(std::string_view name, const std::vector<std::string>& args) { start(name, args); }

bool companionAvailable(std::string_view name) {
  const std::string path = proc::companionPath(name);
  // This only reflects the moment of the check; a later start can still fail, which runWordExport
  // handles separately.
  return regularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

bool wordExportAvailable() { return companionAvailable("Dorvix8"); }

WordExport scetFakExport(const std::string& templateName) {
  WordExport e;
  e.templateName = templateName;
  // The name is captured by value because the lambda outlives the reference parameter.
  e.templateMissing = [templateName](const std::string& path) {
    return ExportMessage{"Не найден файл шаблона " + path +
                             "\rДля создания такого шаблона загрузите стандартный (ScetFak.odt), измените шрифты и "
                             "сохраните под именем " +
                             templateName,
                         ui::Icon::Error, "Внимание!"};
  };
  e.startFailed = ExportMessage{kNoCompanion, ui::Icon::Error, "Ошибка!"};
  return e;
}

WordExport nakladnExport() {
  WordExport e;
  e.templateName = "Nakladn8.odt";
  e.templateMissing = [](const std::string& path) {
    return ExportMessage{"Не найден файл шаблона " + path + "\r", ui::Icon::Error, "Внимание!"};
  };
  e.startFailed = ExportMessage{kNoCompanion, ui::Icon::Error, "Ошибка!"};
  return e;
}

WordExport scetExport() {
  WordExport e;
  e.templateName = "Scet2.odt";
  e.templateMissing = [](const std::string& path) { return ExportMessage{"Не найден файл шаблона " + path, ui::Icon::None, ""}; };
  // A companion that cannot be started is reported here too: the user would otherwise
  // wait for a document that never comes.
  e.startFailed = ExportMessage{kNoCompanion, ui::Icon::Error, "Ошибка!"};
  return e;
}

bool runWordExport(const WordExport& e, const std::function<void(office::SodText&)>& compose) {
  const std::string app = core::g().PathApp;
  // 1. The template: a regular file of that name, letter case ignored.
  const std::string templatePath = fs::resolve(fs::join(app, "\\" + e.templateName));
  if (!regularFile(templatePath)) {
    const ExportMessage m = e.templateMissing ? e.templateMissing(fs::join(app, "\\" + e.templateName))
                                              : ExportMessage{"Не найден файл шаблона " + templatePath, ui::Icon::None, ""};
    ui::msgBox(m.text, ui::Buttons::Ok, m.icon, m.title);
    return false;
  }
  // 2-5. The document, written whole or not at all.
  office::SodText sod;
  // Composing comes before the file is touched: an exception from here leaves Sod.txt as it was
  // and passes to the caller, which PrintScetZakazWord relies on for error 6.
  compose(sod);
  const std::string sodPath = fs::resolve(fs::join(app, "\\Sod.txt"));
  try {
    try {
      sod.write(sodPath, e.finalEmptyLine);
    } catch (const base::VbError&) {
      // A Sod.txt left read-only: clear the mark and try once more.
      if (fs::exists(sodPath)) {
        try {
          // A failure here is swallowed, so the message shown comes from the second write.
          fs::clearReadOnly(sodPath);
        } catch (const base::VbError&) {
        }
      }
      // Thrown from inside the inner handler, a second failure goes to the outer catch.
      sod.write(sodPath, e.finalEmptyLine);
    }
  } catch (const base::VbError& err) {
    ui::msgBox("Не удалось записать файл " + sodPath + "\r" + err.what(), ui::Buttons::Ok, ui::Icon::Error,
               "Ошибка!");
    return false;
  }
  // 6. Pending window events once.
  ui::app().doEvents();
  // 7. The companion, with the template path as its one argument.
  try {
    start(e.companion, {templatePath});
  } catch (const base::VbError&) {
    // Without a message the failure is silent, but the caller still gets false.
    if (e.startFailed) ui::msgBox(e.startFailed->text, ui::Buttons::Ok, e.startFailed->icon, e.startFailed->title);
    return false;
  }
  return true;
}

}  // namespace printing
