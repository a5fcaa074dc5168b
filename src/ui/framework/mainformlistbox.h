#pragma once
// The pick lists: mainformlistbox shows the selected table of its caller's
// set in a grid (moving in it moves the caller's pointer) and lets the user
// search, sort, filter, total and pick a record; mainformlistboxprivate opens
// the table itself in a private set and hands back the picked record's number.

#include "mainformmodal.h"

#ifndef Q_MOC_RUN
#include "searchforms.h"
#endif

#include <functional>

namespace veld::dbf {
class Cursor;
}

namespace veld::ui {

class MainGridList;
class MainBtnSearch;
class MainButton;

// pubReturn and RecnoReturn: the caller's result variables, false and 0 until OK.
struct PickResult {
    bool pubReturn = false;
    quint32 recnoReturn = 0;
};

// What a list may reach beyond its table: another table file and the command
// window. Only the editor's unlocked mode hands these over; without them the
// buttons "Další", "Příkaz" and "Nový" are not built at all.
struct PickListFileAccess {
    std::function<QString(QWidget* parent)> chooseTable;  // empty: cancelled
    std::function<void()> commandWindow;
    explicit operator bool() const { return bool(chooseTable); }
};

class MainFormListBox : public MainFormModal {
    Q_OBJECT
public:
    // Over the selected table of set; columnsToDrop: columns whose field
    // occurs in the text (without regard to case) are left out.
    MainFormListBox(QWidget* owner, dbf::TableSet& set, const QString& caption, const QString& windowName,
                    PickResult* result = nullptr, const QString& columnsToDrop = {});

    MainGridList* grid() const { return m_grid; }
    MainBtnSearch* searchButtons() const { return m_search; }
    MainButton* okButton() const { return m_ok; }
    MainButton* fileButton() const { return m_dalsi; }
    MainButton* commandButton() const { return m_prikaz; }
    MainButton* newButton() const { return m_novy; }
    bool yesFile() const { return m_yesFile; }
    QString oldAlias() const { return m_oldAlias; }
    QString oldOrder() const { return m_oldOrder; }

    // The buttons that reach other files; built only when given.
    void setFileAccess(const PickListFileAccess& access);

    bool keyPreview(QKeyEvent* event) override;
    void searchVyber() override;
    // OK: pubReturn becomes true and the list closes.
    virtual void ok();
    // "Další": another table file in a further list; "Nový": a blank record.
    void openFurtherTable();
    void appendBlank();

protected:
    // For the private list: the table is opened before the common opening.
    struct PrivateTag {};
    MainFormListBox(PrivateTag, QWidget* owner);
    void build(const QString& caption, const QString& windowName, PickResult* result);
    void showTable(const QString& keepColumns, const QString& dropColumns);
    void noteTable();
    void init(const QVariant& parameter) override;
    void destroyForm() override;
    PickResult* result() const { return m_result; }

private:
    MainGridList* m_grid = nullptr;
    MainBtnSearch* m_search = nullptr;
    MainButton* m_ok = nullptr;
    MainButton* m_dalsi = nullptr;
    MainButton* m_prikaz = nullptr;
    MainButton* m_novy = nullptr;
    PickListFileAccess m_access;
    PickResult* m_result = nullptr;
    QString m_oldAlias;
    QString m_oldOrder;
    FilterState m_oldFilter;
    bool m_yesFile = false;
};

class MainFormListBoxPrivate : public MainFormListBox {
    Q_OBJECT
public:
    // The table alias.DBF of the folder (the data folder when empty) in a
    // private set, in the order tag, filtered by filter, on record recno (the
    // first when 0). onOk runs on the picked record (pubVyraz).
    struct Options {
        QString alias;
        QString tag;
        quint32 recno = 0;
        std::function<void(dbf::Cursor& picked)> onOk;
        QString filter;
        // Runs on the private set before the filter is set (the filter's variables).
        std::function<void(dbf::TableSet&)> prepare;
        QString keepColumns;
        QString folder;
        QString dropColumns;
    };
    MainFormListBoxPrivate(QWidget* owner, const QString& caption, const QString& windowName, const Options& options,
                           PickResult* result);

    void ok() override;

private:
    std::function<void(dbf::Cursor&)> m_onOk;
};

// RecList of the form base: a pick list over the selected table; the private
// one for a table of the data folder, the shared one for any other.
void openRecList(MainForm& form, const PickListFileAccess& access = {});

}  // namespace veld::ui
