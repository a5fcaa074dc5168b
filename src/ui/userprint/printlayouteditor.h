#pragma once
// "Výběr položek do tiskové sestavy" (mainformprintnew): defines one user
// print layout. Enter on a grid row chooses or unchooses the field; "OK"
// stores the layout under its name, replacing one of the same name.

#include "ui/framework/mainformmodal.h"

namespace veld::core::userprint {
class FieldChoices;
class LayoutStore;
}

namespace veld::ui {

class MainTextBox;
class MainGrid;
class FieldChoicesModel;

class MainFormPrintNew : public MainFormModal {
    Q_OBJECT
public:
    // isEdit: opened from "Editovat" with the layout already in the choices.
    MainFormPrintNew(MainForm& owner, core::userprint::FieldChoices& choices, core::userprint::LayoutStore& store,
                     bool isEdit);

    void init(const QVariant& parameter) override;
    bool keyPreview(QKeyEvent* event) override;

    void setLayoutName(const QString& name);
    QString layoutName() const;
    int maxOrder() const { return m_maxOrder; }  // L_MAXPOR
    // Enter on the current row.
    void toggleCurrent();
    // "OK": false when a refusal keeps the editor open.
    bool store();

private:
    core::userprint::FieldChoices& m_choices;
    core::userprint::LayoutStore& m_store;
    bool m_isEdit;
    int m_maxOrder = 1;
    MainTextBox* m_name;
    MainGrid* m_grid;
    FieldChoicesModel* m_model;
};

}  // namespace veld::ui
