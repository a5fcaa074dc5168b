#pragma once
// "Výběr položek pro export" (export_vyber): marks the fields of the export's
// field list XSTRU, and saves, recalls and deletes named selections in
// EXPORT.DBF of the data folder; "Uložení nastavení položek pro export"
// (export_uloz) names a selection to save. Both work in the caller's set.

#include "ui/framework/mainformmodal.h"

#ifndef Q_MOC_RUN
#include <memory>
#endif

namespace veld::core::exportfile {
class ExportSelections;
}

namespace veld::ui {

class MainGridList;
class MainButton;
class MainTextBox;
class CheckColumnModel;

class ExportVyber : public MainFormModal {
    Q_OBJECT
public:
    // alias: the exported table (X_EXP).
    ExportVyber(MainForm& owner, const QString& alias);
    ~ExportVyber() override;

    void init(const QVariant& parameter) override;
    bool keyPreview(QKeyEvent* event) override;

    void markAll(bool on);   // "Označit vše", "Odznačit vše"
    void save();             // "   Uložit"
    void recall();           // "Vybrat"
    void removeSaved();      // "Zrušit"
    void toggleCurrent();    // Enter
    void printRecord() override;  // "Tisk": the user print layouts of the field list

    QString exportAlias() const { return m_alias; }  // X_ExpSoubor
    bool hasSelections() const;

private:
    // The pick list of the saved names; empty when none was chosen.
    QString pickSaved();
    void redraw();

    QString m_alias;
    std::unique_ptr<core::exportfile::ExportSelections> m_selections;
    MainGridList* m_grid;
    CheckColumnModel* m_marks = nullptr;
    MainButton* m_save;
    MainButton* m_recall;
    MainButton* m_remove;
};

class ExportUloz : public MainFormModal {
    Q_OBJECT
public:
    ExportUloz(MainForm& owner, core::exportfile::ExportSelections& selections, const QString& alias);
    MainTextBox* nameBox() const { return m_name; }
    // "OK": false while the dialog stays open.
    bool store();

private:
    core::exportfile::ExportSelections& m_selections;
    QString m_alias;
    MainTextBox* m_name;
};

}  // namespace veld::ui
