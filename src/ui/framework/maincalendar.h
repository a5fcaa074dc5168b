#pragma once
// The calendar pair (a button that pops up a calendar under a date field),
// the two range containers (a period of dates, a range of document numbers)
// and the list button that opens a list form on a key.

#include "mainbuttons.h"
#include "mainlabels.h"

#include <QCalendarWidget>

namespace veld::ui {

class MainTextBox;

class MainOleDate : public QCalendarWidget, public Control {
    Q_OBJECT
public:
    explicit MainOleDate(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::BoundOle; }
    // Path, relative to the form, of the date field the calendar serves.
    QString mainField() const { return m_mainField; }
    void setMainField(const QString& path) { m_mainField = path; }
    // The leaving step: the field takes the shown date, the calendar hides.
    void leave();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_mainField;
    bool m_leaving = false;
};

class MainButtonDate : public MainButton {
    Q_OBJECT
public:
    explicit MainButtonDate(QWidget* parent = nullptr);
    QString mainField() const { return m_mainField; }
    void setMainField(const QString& path) { m_mainField = path; }
    QString mainOle() const { return m_mainOle; }
    void setMainOle(const QString& path) { m_mainOle = path; }
    int mainLeft() const { return m_mainLeft; }
    void setMainLeft(int offset) { m_mainLeft = offset; }
    void classClick() override;

private:
    QString m_mainField = QStringLiteral("MainPageframe1.Page1.txtDate");
    QString m_mainOle = QStringLiteral("MainPageframe1.Page1.Mainoledate1");
    int m_mainLeft = 0;
};

// A period of dates: "Od data " and "Do data ", both starting with today.
class MainTextBoxOdDo : public MainContainer {
    Q_OBJECT
public:
    explicit MainTextBoxOdDo(QWidget* parent = nullptr);
    MainTextBox* txtOdData() const { return m_od; }
    MainTextBox* txtDoData() const { return m_do; }
    // The second date may not be earlier than the first.
    bool validDo();

private:
    MainTextBox* m_od;
    MainTextBox* m_do;
};

// A range of document numbers of ten digits.
class MainTextBoxDoklOdDo : public MainContainer {
    Q_OBJECT
public:
    explicit MainTextBoxDoklOdDo(QWidget* parent = nullptr);
    MainTextBox* txtOd() const { return m_od; }
    MainTextBox* txtDo() const { return m_do; }
    bool validOd();
    bool validDo();

private:
    MainTextBox* m_od;
    MainTextBox* m_do;
};

// "..." opens the list form FormList positioned on the value of SearchKey.
class MainButtonList : public MainButton {
    Q_OBJECT
public:
    explicit MainButtonList(QWidget* parent = nullptr);
    QString formList() const { return m_formList; }
    void setFormList(const QString& name) { m_formList = name; }
    QString searchKey() const { return m_searchKey; }
    void setSearchKey(const QString& expression) { m_searchKey = expression; }
    void classClick() override;

private:
    QString m_formList;
    QString m_searchKey = QStringLiteral("alias.field");
};

}  // namespace veld::ui
