#pragma once
// The command window "Příkaz": saved commands in PRIKAZ.DBF of the data
// folder (NAZEV, PRIKAZ) and a box whose text runs in the command language
// over the program-wide set of open tables.

#include "ui/framework/mainformmodal.h"

class QPlainTextEdit;

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {
class MainButton;
class MainEditBox;
}

namespace veld::ui::shell {

class TableBrowse;

inline const QString CommandsTable = QStringLiteral("PRIKAZ");

class FileCommandForm : public MainFormModal {
    Q_OBJECT
public:
    // Over the program-wide set and the data folder of the application object.
    FileCommandForm();
    FileCommandForm(dbf::TableSet& tables, const QString& dataFolder);

    void init(const QVariant& parameter) override;

    TableBrowse* list() const { return m_list; }
    MainEditBox* commandBox() const { return m_command; }
    QPlainTextEdit* output() const { return m_output; }
    MainButton* runButton() const { return m_run; }
    MainButton* saveButton() const { return m_save; }
    MainButton* pickButton() const { return m_pick; }
    MainButton* dropButton() const { return m_drop; }

    void btnPrikaz();
    void saveCommand();
    void pickCommand();
    void dropCommand();
    // The selected table in a read-only list.
    void RecList();
    // EDIT: the selected table in its list form, where records are added, edited and deleted.
    void editSelected();

private:
    void build();
    void openCommands();
    void selectAgain(const QString& alias);

    dbf::TableSet& m_tables;
    QString m_dataFolder;
    QString m_remembered;
    TableBrowse* m_list = nullptr;
    MainEditBox* m_command = nullptr;
    QPlainTextEdit* m_output = nullptr;
    MainButton* m_run = nullptr;
    MainButton* m_save = nullptr;
    MainButton* m_pick = nullptr;
    MainButton* m_drop = nullptr;
};

}  // namespace veld::ui::shell
