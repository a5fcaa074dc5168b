#pragma once
// "Export souboru" (mainformexport): writes a table of the calling window's
// set, or the fields chosen of it, to a new Excel 5 worksheet, DBF table in a
// chosen code page, or tab-separated text. It works in the caller's set of
// open tables; its field list XSTRU stays there after it closes.

#include "ui/framework/mainformmodal.h"

namespace veld::ui {

class MainComboBox;
class MainOptionGroup;

// RecExport: the dialog over the table selected in the caller, shown modally.
void RecExport(MainForm& caller);

class MainFormExport : public MainFormModal {
    Q_OBJECT
public:
    explicit MainFormExport(MainForm& caller);

    void init(const QVariant& parameter) override;
    // The combo's chosen alias (cmbFile).
    QString chosenAlias() const;
    // cmbFile.LostFocus: the chosen table gets a fresh field list.
    void tableLeft();
    // "Exportované údaje": the field selection over a fresh field list.
    void chooseFields();
    // "Export souboru".
    void exportFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainComboBox* m_file;
    MainOptionGroup* m_type;
    MainOptionGroup* m_codePage;
};

}  // namespace veld::ui
