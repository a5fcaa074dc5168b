#include "loginform.h"

#include "ui/app_services.h"
#include "ui/framework/maintextbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace veld::ui::shell {

IntroMenu& IntroMenu::standard()
{
    static IntroMenu menu;
    return menu;
}

LoginForm::LoginForm(const QString& caption) : m_box(new MainTextBox(this))
{
    setName(QStringLiteral("Loginform"));
    setCaption(caption);
    setBorderStyle(BorderStyle::FixedDialog);
    clearManagedGrids();
    // A title bar without the close button (and without the system menu that
    // would bring one back).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* label = new QLabel(QStringLiteral("Heslo"), this);
    m_box->setObjectName(QStringLiteral("txtLogin"));
    // Ten characters of any kind. As a mask the box would hold ten blanks from
    // the start, and the password echo would show them as ten asterisks.
    m_box->setMaxLengthLimit(PasswordLength);
    m_box->setEchoMode(QLineEdit::Password);
    m_box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    label->setBuddy(m_box);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_box);
}

void LoginForm::init(const QVariant& parameter)
{
    // The framework's form start does not run here: no position, no "Okno" bar.
    if (!parameter.toBool())
        service<IntroMenu>().run();
    setURetVal(false);
    m_box->setFocus();
}

bool LoginForm::keyPreview(QKeyEvent* event)
{
    // Only the keys that leave the box end the dialog; losing the focus to
    // another window does not.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        validate();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_done = true;
        setURetVal(false);
        release();
        return true;
    }
    return MainFormModal::keyPreview(event);
}

void LoginForm::validate()
{
    if (m_done || isReleased())
        return;
    m_done = true;
    setURetVal(m_box->text());
    release();
}

}  // namespace veld::ui::shell
