#include "ui/forms/dan/dan.h"
#include "ui/forms/dpril1/dpril1.h"
#include "ui/forms/dpril2/dpril2.h"
#include "ui/shell/entry.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veld"));
    // The tax forms built so far; the others keep their menu entries disabled.
    veld::ui::forms::registerDanForm();
    veld::ui::forms::registerDpril1Form();
    veld::ui::forms::registerDpril2Form();
    // The program folder is the current folder at start.
    veld::ui::shell::EntryProgram entry(QDir::currentPath());
    return entry.run(QApplication::arguments().mid(1));
}
