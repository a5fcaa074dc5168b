#pragma once
// The choice controls: maincheckbox, mainoptiongroup with its buttons,
// maincombobox and mainlistbox. A choice the user makes is written to the
// bound field at once; leaving the control runs its handler.

#include "fieldcontrol.h"
// moc of Qt 6.4 cannot read the C++20 library headers behind these.
#ifndef Q_MOC_RUN
#include "dbf/value.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>
#include <vector>

class QButtonGroup;

namespace veld::ui {

class MainCheckBox : public QCheckBox, public FieldControl {
    Q_OBJECT
public:
    explicit MainCheckBox(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::CheckBox; }
    void bind(const QString& controlSource);
    void refresh() override;
    void commit() override;
    bool detailField() const { return m_detailField; }
    void setDetailField(bool on) { m_detailField = on; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void write();
    bool m_detailField = false;
    bool m_inField = false;
};

class MainOptionGroup;

class MainOptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    MainOptionButton(const QString& caption, MainOptionGroup* group);
    ControlKind controlKind() const override { return ControlKind::OptionButton; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The arrow keys and an option's first letter (Alt with it or not) choose.
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainOptionGroup* m_group;
};

class MainOptionGroup : public QWidget, public FieldControl {
    Q_OBJECT
public:
    explicit MainOptionGroup(QWidget* parent = nullptr, int buttonCount = 2);
    ControlKind controlKind() const override { return ControlKind::OptionGroup; }

    int buttonCount() const { return int(m_buttons.size()); }
    // New buttons are captioned "OptionN"; surplus ones are removed.
    void setButtonCount(int count);
    MainOptionButton* button(int index) const { return m_buttons.at(size_t(index)); }
    // 1 for the first button, 0 for none.
    int value() const;
    void setValue(int value);
    // A text field stores the caption of the chosen button, a number its position.
    void bind(const QString& controlSource);
    void refresh() override;
    void commit() override;

signals:
    void interactiveChange();

private:
    friend class MainOptionButton;
    bool coloured(const MainOptionButton* button) const;
    // The button a key pressed on `from` chooses, or -1.
    int keyChoice(const QKeyEvent* event, const MainOptionButton* from) const;
    void chooseByKey(int index);
    void buttonEntered(MainOptionButton* button);
    void buttonLeft(MainOptionButton* button, QFocusEvent* event);
    void write();

    QButtonGroup* m_group;
    std::vector<MainOptionButton*> m_buttons;
    bool m_textField = false;
};

// A row of command buttons, switched as one by the read-only switch.
class MainCommandGroup : public QWidget, public Control {
    Q_OBJECT
public:
    explicit MainCommandGroup(QWidget* parent = nullptr) : QWidget(parent) {}
    ControlKind controlKind() const override { return ControlKind::CommandGroup; }
};

class MainComboBox : public QComboBox, public FieldControl {
    Q_OBJECT
public:
    explicit MainComboBox(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::ComboBox; }
    // An item shows its text and stores its value (the tax office's code).
    void addChoice(const QString& text, const dbf::Value& stored);
    dbf::Value value() const;
    void setValue(const dbf::Value& value);
    void bind(const QString& controlSource);
    void refresh() override;
    void commit() override;
    // Read-only: shows its value as usual and keeps the focus order, but
    // neither the mouse, the keys nor the wheel choose another item.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void write();
    std::vector<dbf::Value> m_values;
    bool m_readOnly = false;
};

class MainListBox : public QListWidget, public FieldControl {
    Q_OBJECT
public:
    explicit MainListBox(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::ListBox; }
    void refresh() override {}
    void commit() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// Several items may be chosen; made hidden and in front with its first item
// chosen; Enter leaves it, and leaving hides it.
class MainListBoxMulti : public MainListBox {
    Q_OBJECT
public:
    explicit MainListBoxMulti(QWidget* parent = nullptr);
    void commit() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class MainListBoxEdit : public MainListBox {
    Q_OBJECT
public:
    explicit MainListBoxEdit(QWidget* parent = nullptr) : MainListBox(parent) {}
};

// A borderless container holding one option group, Mainoptiongroup1.
class MainOptionGroupCont : public QWidget, public Control {
    Q_OBJECT
public:
    explicit MainOptionGroupCont(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::Container; }
    MainOptionGroup* group() const { return m_group; }

private:
    MainOptionGroup* m_group;
};

}  // namespace veld::ui
