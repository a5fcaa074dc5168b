#pragma once
// mainformlist: the list form of a table. It shows the table in a grid and
// starts adding and editing records in its edit form, deletes records and
// sorts and searches them. The edit form is named after the list form with
// two more characters; the two hand each other record numbers, never a
// record pointer: each opens the table in its own set.
//
// Over any table: the grid shows every field; a form kind with tables of its
// own names them and its edit form instead.

#include "mainformmodal.h"

namespace veld::dbf {
class Cursor;
}

namespace veld::ui {

class MainBtnList;
class MainBtnSearch;
class MainBtnPrint;
class MainBtnClose;
class MainGridList;
class MainPageFrame;

class MainFormList : public MainFormModal {
    Q_OBJECT
public:
    // The table at path under the alias (default: its file name in capitals);
    // the window is named after the alias with "_LIST".
    explicit MainFormList(const QString& tablePath, const QString& alias = {});

    QString alias() const { return m_alias; }
    QString tablePath() const { return m_path; }
    dbf::Cursor& cursor();

    // Properties a concrete list form sets.
    QString editForm() const { return m_editForm; }
    void setEditForm(const QString& name) { m_editForm = name; }
    QString fieldDeleteIndex() const { return m_fieldDeleteIndex; }
    void setFieldDeleteIndex(const QString& field) { m_fieldDeleteIndex = field; }
    bool potvrzHlaska() const { return m_potvrzHlaska; }
    void setPotvrzHlaska(bool on) { m_potvrzHlaska = on; }
    void setNoEnabledButnAdd(bool on) { m_noAdd = on; }
    void setNoEnabledButnEdit(bool on) { m_noEdit = on; }
    void setNoEnabledButnDele(bool on) { m_noDele = on; }
    void setNoEnabledbutnReadOnly(bool on) { m_readOnlyList = on; }
    void setNoEnabledbutn(bool on) { m_noButtons = on; }
    void setEnabledButnPrint(bool on) { m_printStays = on; }

    MainGridList* grid() const { return m_grid; }
    MainBtnList* listButtons() const { return m_listButtons; }
    MainBtnSearch* searchButtons() const { return m_searchButtons; }
    // The edit form of this list while it is open, else null.
    MainForm* openEditForm() const;

    void init(const QVariant& key) override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    bool saveBefore() override;
    void refreshButn();
    // Activate: on every activation, also on coming back from the edit form.
    void activate();
    // DeleteRecordMinus: the deleted record gives up its key (field, or FieldDeleteIndex).
    void deleteRecordMinus(const QString& field = {});

    bool keyPreview(QKeyEvent* event) override;

protected:
    // Refuses a table whose compound index another program keeps.
    void dataPath() override;
    // The edit form over the same table; a form kind with its own gives that.
    virtual MainForm* createEditForm();
    void destroyForm() override;
    bool event(QEvent* event) override;

private:
    bool buttonEnabled(const char* row, const char* name) const;
    void openEdit(const QVariant& parameter);

    QString m_path;
    QString m_alias;
    QString m_editForm;
    QString m_fieldDeleteIndex;
    bool m_potvrzHlaska = false;
    bool m_noAdd = false, m_noEdit = false, m_noDele = false;
    bool m_readOnlyList = false, m_noButtons = false, m_printStays = false;
    bool m_activating = false;
    MainPageFrame* m_frame = nullptr;
    MainGridList* m_grid = nullptr;
    MainBtnList* m_listButtons = nullptr;
    MainBtnSearch* m_searchButtons = nullptr;
    MainBtnPrint* m_printButtons = nullptr;
    MainBtnClose* m_close = nullptr;
};

// Opens the list form of the table (and through it its edit form), modal
// over a modal window that is open (the command window, the file editor),
// else in the main window's work area. Null when it could not open.
MainFormList* openListForm(const QString& tablePath, const QString& alias = {});

}  // namespace veld::ui
