#pragma once
// The library procedures' prompts on the screen: the program's message boxes,
// bell and status window, and the context the procedures run in, taken from
// the application object.

#include "core/services/procedures.h"
#include "core/services/prompts.h"

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {

class UiPrompts : public core::Prompts {
public:
    int ask(core::PromptBox box, const QString& text, const QString& title) override;
    void bell() override;
    void status(const QString& text, bool wait) override;
    void clearStatus() override;
    static UiPrompts& instance();
};

// The procedures' context over the set of open tables: the program folder
// and the data folder of the application object (the current folder and
// none while there is no application object).
core::LibraryContext libraryContext(dbf::TableSet& tables);

// The program folder: the application object's, else the current folder.
QString programFolder();
// The program's INI file (VELD.INI in the program folder).
QString programIni();

}  // namespace veld::ui
