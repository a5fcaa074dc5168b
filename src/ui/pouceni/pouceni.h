#pragma once
// The instruction viewer "Poučení ": the entry of a tax form's instruction
// table (alias POUCENI in the form's set of open tables) with its key DPOL,
// its caption POLOZKA and its text DMEMO. The caption and the text are
// written into the table, under a record lock, when the user leaves them;
// when the table's folder cannot be written the viewer says so and stays
// read-only. One viewer at a time: a second instruction button reuses it.

#include "ui/framework/mainformmodal.h"

namespace veld::ui {

class MainButton;
class MainEditBox;
class MainLabel;
class MainTextBox;

class Pouceni : public MainFormModal {
    Q_OBJECT
public:
    explicit Pouceni(dbf::TableSet& callerTables, QWidget* parent = nullptr);

    // Init: the framework's start-up, OldAlias, POUCENI selected.
    void init(const QVariant& parameter) override;
    // Activate: POUCENI selected again.
    void activate();

    QString oldAlias() const { return m_oldAlias; }
    bool isReadOnly() const { return m_readOnly; }

    // Shows the entry on which POUCENI stands.
    void refreshView();
    void btnDalsi();
    void btnPredchozi();

protected:
    bool event(QEvent* event) override;
    // Release: the framework's, then OldAlias selected again.
    void destroyForm() override;

private:
    void writeField(const QString& field, const QString& value);

    dbf::TableSet& m_tables;
    QString m_oldAlias;
    bool m_readOnly = false;
    MainTextBox* m_txtDPol;
    MainTextBox* m_txtPolozka;
    MainEditBox* m_edtDmemo;
    MainLabel* m_lblReadOnly;
};

// The instruction button's step: opens the viewer over POUCENI of the set, or
// refreshes the open one, restores it when minimised and brings it forward.
Pouceni* pouceni(dbf::TableSet& callerTables, QWidget* parent = nullptr);

}  // namespace veld::ui
