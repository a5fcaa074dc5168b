#pragma once
// "Tiskové sestavy" (mainformprint): the user print layouts of the table
// selected in the calling form, kept in SESTAVY of the data folder. It
// previews and prints a layout through R_PRINT (portrait) or R_PRINTS
// (landscape), adds, edits and deletes layouts. It works in the caller's set
// of open tables and puts the caller's table back on its record when it
// closes.

#include "ui/framework/mainformmodal.h"

#ifndef Q_MOC_RUN
#include "core/report/pagemodel.h"
#include "core/userprint/fieldchoices.h"
#include "core/userprint/layoutstore.h"
#endif

#include <memory>

namespace veld::ui {

class MainListBox;
class MainBtnPrintModal;
class MainBtnGrid;
class MainOptionGroup;
class MainButton;

// RecPrint: the dialog over the table selected in the caller, shown modally.
// A data folder without SESTAVY gets a message and no dialog.
void RecPrintLayouts(MainForm& caller);

class MainFormPrint : public MainFormModal {
    Q_OBJECT
public:
    explicit MainFormPrint(MainForm& caller);

    void init(const QVariant& parameter) override;
    // Refresh: the buttons that need a layout follow the list.
    void refreshState();
    // L_PROSTR: the chosen layout's marks into the field list.
    void lProstr();
    // The print (true) or preview (false) of the chosen layout.
    void mainPrint(bool print);
    void gridAdd() override;
    void gridDelete() override;
    void editLayout();

    QString chosenName() const;  // the highlighted row of L_KLIC
    QStringList names() const { return m_names; }
    core::userprint::FieldChoices& choices() { return m_choices; }
    // The values a print hands the report layout.
    core::report::RunOptions runOptions();
    QString layoutFile() const;

protected:
    void destroyForm() override;

private:
    void readList(const QString& keep = {});
    void openEditor(bool isEdit);

    QString m_oldAlias;
    quint32 m_oldRec = 0;
    bool m_oldEof = true;
    bool m_openedLayouts = false;
    core::userprint::FieldChoices m_choices;
    std::unique_ptr<core::userprint::LayoutStore> m_store;
    QStringList m_names;
    MainListBox* m_list;
    MainBtnPrintModal* m_print;
    MainBtnGrid* m_grid;
    MainOptionGroup* m_orientation;
    MainButton* m_edit;
};

}  // namespace veld::ui
