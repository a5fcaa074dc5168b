#pragma once
// The direct file editor of the menu entry "Editace souborů": a password
// question, then browses of whatever tables the user picks, stacked in one
// window; editable only with the editor password of the installation. A table
// that carries a .CDX is shown read-only: we build its orders from the index
// but cannot keep the index file itself up to date.

#include "ui/app_services.h"
#include "ui/framework/foreignindex.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QStackedWidget;
class QWidget;

namespace veld::dbf {
class TableSet;
}

namespace veld::ui::shell {

class ShellApplication;
class TableBrowse;

// The platform's dialogs that pick a table file and a database container.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Empty when the user cancels.
    virtual QString chooseTable(QWidget* parent, const QString& folder);
    virtual QString chooseContainer(QWidget* parent, const QString& folder);
    static FileChooser& standard();
};

// Stand-in for tests: answers from a list, then cancels.
class ScriptedFileChooser : public FileChooser {
public:
    QString chooseTable(QWidget*, const QString&) override { return next(); }
    QString chooseContainer(QWidget*, const QString&) override
    {
        ++containerQuestions;
        return next();
    }
    QStringList answers;
    int containerQuestions = 0;

private:
    QString next() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
};

inline const QString WrongEditorPassword = QStringLiteral("Špatně zadané heslo, chcete pokračovat...");
inline const QString WrongEditorPasswordTitle = QStringLiteral("ŠPATNĚ ZADANÉ HESLO");
inline const QString BrowseTitleTail = QStringLiteral("F9 - další soubor, F10 - příkaz");

class FileEditor : public QObject {
    Q_OBJECT
public:
    FileEditor(ShellApplication& app, dbf::TableSet& tables);
    ~FileEditor() override;

    // The whole entry: the password, the container, the browses, the end.
    void run();

    bool editing() const { return m_editing; }
    QWidget* window() const { return m_window; }
    // The browse on top; null when none is open.
    TableBrowse* currentBrowse() const;
    QString currentTitle() const;
    QString currentNote() const;
    int browseCount() const;

    // F9: one more table over the current one.
    void F_DALSI();
    // F10: the command window, in editing mode only.
    void F_COMMAND();
    // Closes the browse on top; the last one ends the editor.
    void closeBrowse();

signals:
    // The first browse is shown and the editor waits (tests act from here).
    void browsing();

private:
    ShellApplication& m_app;
    dbf::TableSet& m_tables;
    bool m_editing = false;
    QPointer<QWidget> m_window;
    QStackedWidget* m_stack = nullptr;
    QEventLoop* m_loop = nullptr;
};

// The menu's action, over the program-wide set of open tables.
void runFileEditor();

// The framework's program-wide set of open tables; one of the shell's own
// while the framework keeps none.
dbf::TableSet& programWideTables();

}  // namespace veld::ui::shell
