#pragma once
// maintextboxlist with mainlistboxlist: a text box with a drop-down list under
// it. Typing seeks, with nearest match, in the order of the AliasSeek table and
// completes the box from the list (the road-tax plate pickers); the arrow keys
// move into the list, and every row chosen there is written into the box.

#include "maintextbox.h"

#include <QListView>
#include <functional>
#include <utility>
#include <vector>

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {

class CursorTableModel;
class MainTextBoxList;

class MainListBoxList : public QListView, public Control {
    Q_OBJECT
public:
    explicit MainListBoxList(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::ListBox; }

    // The rows: a field of the alias, in its order.
    void setSource(dbf::TableSet& set, const QString& alias, const QString& field);
    // The rows with several columns side by side, each (field, width); the
    // first is the value the list gives its box.
    void setSource(dbf::TableSet& set, const QString& alias, const std::vector<std::pair<QString, int>>& columns);
    CursorTableModel* source() const { return m_model; }

    QString nameTextBox() const { return m_nameTextBox; }
    void setNameTextBox(const QString& path) { m_nameTextBox = path; }
    // Size at creation and place relative to the box.
    void setMySize(int width, int height);
    int myWidth() const { return m_myWidth; }
    int myHeight() const { return m_myHeight; }
    int myLeft() const { return m_myLeft; }
    void setMyLeft(int left) { m_myLeft = left; }
    int myTop() const { return m_myTop; }
    void setMyTop(int top) { m_myTop = top; }
    bool myRight() const { return m_myRight; }
    void setMyRight(bool on) { m_myRight = on; }
    bool myHigh() const { return m_myHigh; }
    void setMyHigh(bool on) { m_myHigh = on; }
    bool numField() const { return m_numField; }
    void setNumField(bool on) { m_numField = on; }

    // The first column of the current row; the first row's for firstValue().
    QString currentValue() const;
    QString firstValue() const;
    // Chooses the row whose first column equals the value; none when no row does.
    void setCurrentValue(const QString& value);
    // Narrows and shortens the list to its page frame (or parent); never grows it back.
    void myResize();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    MainTextBoxList* owner() const;
    void leave();

    CursorTableModel* m_model = nullptr;
    QString m_nameTextBox;
    int m_myWidth = 0;
    int m_myHeight = 0;
    int m_myLeft = 0;
    int m_myTop = 0;
    bool m_myRight = false;
    bool m_myHigh = false;
    bool m_numField = false;
    bool m_quiet = false;
};

class MainTextBoxList : public MainTextBox {
    Q_OBJECT
public:
    explicit MainTextBoxList(QWidget* parent = nullptr);

    QString listBoxName() const { return m_listBoxName; }
    void setListBoxName(const QString& path) { m_listBoxName = path; }
    QString aliasSeek() const { return m_aliasSeek; }
    void setAliasSeek(const QString& alias) { m_aliasSeek = alias; }
    QString fieldSeek() const { return m_fieldSeek; }
    void setFieldSeek(const QString& expression) { m_fieldSeek = expression; }
    bool listField() const { return m_listField; }
    void setListField(bool on) { m_listField = on; }
    bool noMyValid() const { return m_noMyValid; }
    void setNoMyValid(bool on) { m_noMyValid = on; }

    // The owner form's check of the picked value.
    void setMyValid(std::function<void()> check) { m_myValid = std::move(check); }
    void myValid();

    MainListBoxList* list() const;
    // Takes the list's current value into the box.
    void takeListValue();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void onInteractiveChange() override;
    void beforeLeave() override;

private:
    // Seeks the text in the AliasSeek table and shows the found row; returns FieldSeek's value there.
    QString seek(const QString& text);
    void placeList();

    QString m_listBoxName;
    QString m_aliasSeek;
    QString m_fieldSeek;
    bool m_listField = false;
    bool m_noMyValid = false;
    std::function<void()> m_myValid;
};

}  // namespace veld::ui
