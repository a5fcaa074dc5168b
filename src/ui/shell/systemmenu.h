#pragma once
// The system menu: seven pads with their popups, built once after the start
// screen opens. Each entry carries its prompt with the access key, a shortcut
// label, a status-bar message and a condition under which it is disabled,
// evaluated each time its popup or its pad is about to be shown (and again
// when a shortcut fires), so the entries follow the open windows without any
// update call.

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace veld::ui {
class MainForm;
}

namespace veld::ui::shell {

class ShellApplication;

struct MenuEntry {
    QString prompt;  // empty: a separator
    QChar accessKey;
    QKeySequence shortcut;
    QString label;  // shown beside the prompt
    QString message;
    std::function<bool()> disabled;  // empty: never
    std::function<void()> action;
};

struct MenuPad {
    QString prompt;
    QChar accessKey;
    QKeySequence shortcut;
    QString label;
    QString message;
    std::function<bool()> disabled;
    QString popup;
    std::vector<MenuEntry> entries;
};

// The conditions of the entries.
// The active form: the active window of the work area, the start screen when
// none is active, or an active window of its own; null when none.
MainForm* activeForm();
bool noFormActive();
bool notListForm();
bool notEditForm();
bool formsOpen();
bool windowOpen(const QString& name);

// The prompt with "&" before its access key: where the letter begins a word,
// else at its first place.
QString promptWithAccessKey(const QString& prompt, QChar accessKey);

// Triggers the enabled menu entry of the main window that owns the key, as
// pressing it would; false when none does.
bool pressMenuKey(const QKeySequence& key);

class SystemMenu : public QObject {
    Q_OBJECT
public:
    SystemMenu(QMenuBar* bar, ShellApplication& app);
    ~SystemMenu() override;

    // menus/main: clears the bar and builds the pads and popups.
    void build();

    const std::vector<MenuPad>& pads() const { return m_pads; }
    // The pad's popup, by the pad's prompt.
    QMenu* popup(const QString& padPrompt) const;
    // An entry by the pad's and its own prompt (as written, without "&").
    QAction* entry(const QString& padPrompt, const QString& entryPrompt) const;
    QAction* padAction(const QString& padPrompt) const;

    // Evaluates the conditions of the pads, or of one popup's entries.
    void refreshPads();
    void refreshPopup(const QString& padPrompt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<MenuPad> definition();
    void fillWindowPopup(QMenu* menu);

    QPointer<QMenuBar> m_bar;
    ShellApplication& m_app;
    std::vector<MenuPad> m_pads;
    struct Built {
        const MenuPad* pad;
        QMenu* menu;
        std::vector<std::pair<const MenuEntry*, QAction*>> actions;
    };
    std::vector<Built> m_built;
};

// The menu bar's earlier state, pushed at start-up and popped back at exit.
class MenuStack {
public:
    void push(QMenuBar* bar);
    // Back to the first copy pushed; the menus built since are removed.
    void popToFirst(QMenuBar* bar);
    bool empty() const { return m_copies.empty(); }

private:
    std::vector<std::vector<QPointer<QAction>>> m_copies;
};

}  // namespace veld::ui::shell
