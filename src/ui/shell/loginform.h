#pragma once
// The password dialog: one box "Heslo" of ten characters shown as asterisks,
// no close button. Leaving the box (Enter or Tab) hands its text back; Esc
// hands back false. The typed text is never logged or shown.

#include "installation.h"
#include "ui/framework/mainformmodal.h"

namespace veld::ui {
class MainTextBox;
}

namespace veld::ui::shell {

// The intro menu program run before the start-up login; outside the program,
// so by default it shows nothing.
class IntroMenu {
public:
    virtual ~IntroMenu() = default;
    virtual void run() {}
    static IntroMenu& standard();
};

class LoginForm : public MainFormModal {
    Q_OBJECT
public:
    // The parameter of startUp is paramNoIntroMenu: false runs the intro menu first.
    explicit LoginForm(const QString& caption = QStringLiteral("Přihlášení uživatele"));

    void init(const QVariant& parameter) override;
    bool keyPreview(QKeyEvent* event) override;

    MainTextBox* passwordBox() const { return m_box; }

private:
    void validate();

    MainTextBox* m_box;
    bool m_done = false;
};

}  // namespace veld::ui::shell
