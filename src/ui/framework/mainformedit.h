#pragma once
// mainformedit: the edit form of a table. It shows one record in its fields
// (over any table: one box per field), saves it or reverts it, and moves
// between records. Its table is buffered by rows, so nothing reaches the
// file before "Uložit"; a record that another user changed meanwhile is
// asked about, never overwritten unseen. Saving stamps the fields
// Aktualizace, LoginTime and LoginUser where the table has them.

#include "mainformmodal.h"

namespace veld::dbf {
class Cursor;
}

namespace veld::ui {

class MainBtnEdit;

class MainFormEdit : public MainFormModal {
    Q_OBJECT
public:
    // The table at path under the alias; name: the list form's name and two characters.
    MainFormEdit(const QString& tablePath, const QString& alias, const QString& name);

    dbf::Cursor& cursor();
    bool formEdit() const override { return true; }
    QString editCaption() const { return m_editCaption; }
    void setEditCaption(const QString& caption) { m_editCaption = caption; }
    QString firstField() const { return m_firstField; }
    void setFirstField(const QString& path) { m_firstField = path; }
    qint64 logRecno() const { return m_logRecno; }
    void setLogRecno(qint64 recno) { m_logRecno = recno; }
    bool logAdd() const { return m_logAdd; }
    void setLogAdd(bool on) { m_logAdd = on; }
    QString logAlias() const { return m_logAlias; }
    MainBtnEdit* editButtons() const { return m_buttons; }
    // The box of a field.
    QWidget* fieldBox(const QString& field) const;

    // Init(record): true or nothing asks for a new record, a number shows that record.
    void init(const QVariant& parameter) override;
    void addRecord() override;
    void saveAdd() override;
    void preRelease() override;
    bool saveBefore() override;
    // CopyInsertGrid: only with a detail grid.
    void copyInsertGrid();
    void activate();

    bool keyPreview(QKeyEvent* event) override;

protected:
    // Refuses a table whose compound index another program keeps.
    void dataPath() override;
    void destroyForm() override;
    void showForm() override;
    bool event(QEvent* event) override;

private:
    void build();
    void focusFirstField();
    void stamp();

    QString m_path;
    QString m_alias;
    QString m_editCaption;
    QString m_firstField;
    QString m_logAlias;
    QString m_oldCaption;
    qint64 m_logRecno = 0;
    bool m_logAdd = false;
    bool m_logInit = false;
    bool m_activating = false;
    MainBtnEdit* m_buttons = nullptr;
};

}  // namespace veld::ui
