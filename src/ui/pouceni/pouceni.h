#pragma once
// The instruction viewer "Poučení ": the entry of a tax form's instruction
// table (alias POUCENI in the form's set of open tables) with its key DPOL,
// its caption POLOZKA and its text DMEMO. The caption and the text are
// written into the table, under a record lock, when the user leaves them;
// when the table's folder cannot be written the viewer says so and stays
// read-only.
//
// One viewer at a time, a window of its own in the work area: the
// instruction button of any tax form reuses it, and the viewer then works on
// that form's tables and shows the entry that form just positioned. When the
// form it works with closes, the viewer keeps the instruction table open in a
// set of its own, on the same entry, so it never reads tables that are gone.

#include "ui/framework/mainformmodal.h"

#include <QMetaObject>
#include <QPointer>

namespace veld::ui {

class MainButton;
class MainEditBox;
class MainLabel;
class MainTextBox;

class Pouceni : public MainFormModal {
    Q_OBJECT
public:
    // caller: the tax form whose instruction button opens the viewer.
    explicit Pouceni(MainForm& caller);
    ~Pouceni() override;

    // Init: the framework's start-up, OldAlias, POUCENI selected.
    void init(const QVariant& parameter) override;
    // Activate: POUCENI selected again.
    void activate();
    // The instruction button of a form while the viewer is open: the viewer
    // joins that form's tables and shows the entry its POUCENI stands on.
    void join(MainForm& caller);

    // The form whose tables the viewer works on; null once it has closed.
    MainForm* caller() const { return m_caller; }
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
    void follow(MainForm& caller);
    void enterCallerSet();
    void leaveCallerSet();
    void holdTables();
    void checkWritable();
    void writeField(const QString& field, const QString& value);

    QPointer<MainForm> m_caller;
    QMetaObject::Connection m_callerGone;
    QString m_oldAlias;
    bool m_readOnly = false;
    MainTextBox* m_txtDPol;
    MainTextBox* m_txtPolozka;
    MainEditBox* m_edtDmemo;
    MainLabel* m_lblReadOnly;
};

// The instruction button's step: opens the viewer over POUCENI of the form's
// tables, or has the open one join them, restores it when minimised and
// brings it forward.
Pouceni* pouceni(MainForm& caller);

}  // namespace veld::ui
