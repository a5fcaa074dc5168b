#pragma once
// Command buttons and the borderless button rows that the framework's forms
// place. Each button has its picture, caption, one text for its tool tip and
// status-bar line, and a click that calls one method of its form; an owner
// may replace the click (setClick) and still run the class's own one.

#include "control.h"
#include "mainlabels.h"

#include <QPushButton>
#include <functional>
#include <initializer_list>

namespace veld::ui {

class MainButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit MainButton(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::CommandButton; }

    // Caption, picture (the name the button tables give), tool tip and status text.
    void look(const QString& caption, const QString& picture, const QString& toolTip,
              const QString& statusText);
    void look(const QString& caption, const QString& picture, const QString& tip)
    {
        look(caption, picture, tip, tip);
    }

    // Replaces the click; classClick() is what the class itself does.
    void setClick(std::function<void()> click) { m_click = std::move(click); }
    virtual void classClick() {}

    // Enter and Esc of the form press the buttons with these roles.
    bool isDefaultRole() const { return m_defaultRole; }
    void setDefaultRole(bool on) { m_defaultRole = on; }
    bool isCancelRole() const { return m_cancelRole; }
    void setCancelRole(bool on) { m_cancelRole = on; }

private:
    std::function<void()> m_click;
    bool m_defaultRole = false;
    bool m_cancelRole = false;
};

// The navigation toolbar's buttons: no caption.
class MainButtonTool : public MainButton {
    Q_OBJECT
public:
    explicit MainButtonTool(QWidget* parent = nullptr);
};

// Closes the form (Release).
class MainBtnClose : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnClose(QWidget* parent = nullptr);
    void classClick() override;
};

class MainBtnCloseModal : public MainBtnClose {
    Q_OBJECT
public:
    explicit MainBtnCloseModal(QWidget* parent = nullptr);
};

// The form's default button (Enter); closes the form.
class MainBtnOk : public MainBtnClose {
    Q_OBJECT
public:
    explicit MainBtnOk(QWidget* parent = nullptr);
};

// The form's cancel button (Esc); closes the form.
class MainBtnCancel : public MainBtnClose {
    Q_OBJECT
public:
    explicit MainBtnCancel(QWidget* parent = nullptr);
};

// Buttons with no click of their own.
class MainBtnGraph : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnGraph(QWidget* parent = nullptr);
};
class MainBtnBrowseModal : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnBrowseModal(QWidget* parent = nullptr);
};
class MainBtnObalkaModal : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnObalkaModal(QWidget* parent = nullptr);
};
class MainBtnAkce : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnAkce(QWidget* parent = nullptr);
};
class MainBtnEMail : public MainButton {
    Q_OBJECT
public:
    explicit MainBtnEMail(QWidget* parent = nullptr);
};

// ---- button rows

class MainButtonRow : public MainContainer {
    Q_OBJECT
public:
    explicit MainButtonRow(QWidget* parent = nullptr);
    MainButton* button(const QString& name) const;

protected:
    // A member button that calls fn on its form when clicked (not without a form).
    MainButton* add(const QString& name, const QString& caption, const QString& picture,
                    const QString& toolTip, const QString& statusText,
                    std::function<void(class MainForm&)> fn);
    // One that calls fn with its form, or null when it stands on none.
    MainButton* add(const QString& name, const QString& caption, const QString& picture,
                    const QString& toolTip, const QString& statusText,
                    std::function<void(class MainForm*)> fn);

    // A member button whose tool tip is also its status text.
    struct Member {
        const char* name;
        const char* caption;
        const char* picture;
        QString tip;
        void (MainForm::*method)();  // null: the row handles the click itself
    };
    // Members that each call their form method.
    void addMembers(std::initializer_list<Member> members);
};

class MainBtnPrint : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnPrint(QWidget* parent = nullptr);
};

class MainBtnList : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnList(QWidget* parent = nullptr);
};

// Print and preview; the owner gives MainPrint its body.
class MainBtnPrintModal : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnPrintModal(QWidget* parent = nullptr);
    // The program folder and the data folder's name, no separator at the end.
    QString dataPath() const { return m_dataPath; }
    void setDataPath(const QString& path) { m_dataPath = path; }
    // The program folder, "reports" and a separator.
    QString reportPath() const { return m_reportPath; }
    void setReportPath(const QString& path) { m_reportPath = path; }
    // true prints, false previews.
    void setMainPrint(std::function<void(bool print)> fn) { m_mainPrint = std::move(fn); }
    void mainPrint(bool print);

private:
    QString m_dataPath;
    QString m_reportPath;
    std::function<void(bool)> m_mainPrint;
};

class MainBtnSearch : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnSearch(QWidget* parent = nullptr);
};

// The add and delete buttons beside a detail grid.
class MainBtnGrid : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnGrid(QWidget* parent = nullptr);
};

class MainBtnEdit : public MainButtonRow {
    Q_OBJECT
public:
    explicit MainBtnEdit(QWidget* parent = nullptr);
};

}  // namespace veld::ui
