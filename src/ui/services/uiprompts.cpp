#include "ui/services/uiprompts.h"

#include "ui/framework/appcontext.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/shell/installation.h"

#include <QDir>
#include <QApplication>
#include <QMessageBox>

namespace veld::ui {

int UiPrompts::ask(core::PromptBox box, const QString& text, const QString& title)
{
    switch (box) {
    case core::PromptBox::OK: MsgBoxOK(text, title);
        return 1;
    case core::PromptBox::Err: MsgBoxErr(text, title);
        return 1;
    case core::PromptBox::Yes: return MsgBoxYes(text, title) ? 1 : 2;
    case core::PromptBox::No: return MsgBoxNo(text, title) ? 1 : 2;
    case core::PromptBox::Info:
        // The boxes of the library have no information icon; a test's boxes take it as OK.
        if (serviceSlot<MessageBoxes>())
            return service<MessageBoxes>().ask(BoxKind::OK, text, title);
        QMessageBox::information(QApplication::activeWindow(), title.isEmpty() ? QStringLiteral(" ") : title, text);
        return 1;
    }
    return 1;
}

void UiPrompts::bell() { CINK(); }

void UiPrompts::status(const QString& text, bool wait)
{
    if (wait)
        showStatusAndWait(text);
    else
        showStatus(text);
}

void UiPrompts::clearStatus() { ui::clearStatus(); }

UiPrompts& UiPrompts::instance()
{
    static UiPrompts prompts;
    return prompts;
}

QString programFolder()
{
    Application* app = Application::instance();
    return app && !app->programFolder().isEmpty() ? app->programFolder() : QDir::currentPath();
}

core::LibraryContext libraryContext(dbf::TableSet& tables)
{
    core::LibraryContext context{tables, UiPrompts::instance(), programFolder(), QString()};
    if (Application* app = Application::instance())
        context.dataDir = app->dataDir();
    return context;
}

QString programIni() { return shell::programIniPath(programFolder()); }

}  // namespace veld::ui
