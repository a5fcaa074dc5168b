#include "ui/shell/builtforms.h"
#include "ui/shell/entry.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veld"));
    veld::ui::shell::registerBuiltForms();
    // The program folder is the current folder at start.
    veld::ui::shell::EntryProgram entry(QDir::currentPath());
    return entry.run(QApplication::arguments().mid(1));
}
