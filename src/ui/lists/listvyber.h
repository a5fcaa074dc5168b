#pragma once
// list_vyber: the multi-purpose list. An editable pick list over the table
// its caller selected; the memory variable pubTyp of the caller's set names
// the mode (core/lists/listmodes), which decides the labels, the extra
// controls, the editable and tick columns and the headers. "OK" leaves
// uRetVal (and pubReturn) true; any other close asks "Zrušit změny ?" unless
// the mode says otherwise. The rows are edited in place: the caller reads
// them afterwards.

#include "ui/framework/mainformlistbox.h"

#ifndef Q_MOC_RUN
#include "core/lists/listmodes.h"
#endif

class QHBoxLayout;

namespace veld::dbf {
class Error;
}

namespace veld::ui {

class MainButton;
class MainTextBox;
class MainEditBox;
class MainCheckBox;
class MainLabel;
class MainShape;

class ListVyber : public MainFormListBox {
    Q_OBJECT
public:
    // Over the selected table of the caller's set, in the mode of its pubTyp.
    ListVyber(QWidget* owner, dbf::TableSet& set, const QString& caption, const QString& windowName,
              PickResult* result = nullptr);

    const core::lists::ListMode& mode() const { return *m_mode; }
    MainLabel* firstLabel() const { return m_label1; }
    MainLabel* secondLabel() const { return m_label2; }
    MainShape* labelFrame() const { return m_frame; }
    // The extra controls by their names (cmdPrijemka, cmdDosadit, txtDatum, ...); null when the mode has none.
    QWidget* extra(const QString& name) const;

    bool keyPreview(QKeyEvent* event) override;
    void ok() override;
    // Storno, Esc and the window's close button.
    void cancelList();
    void printRecord() override;

    // The mode's actions, as their buttons run them.
    void markAll(bool on);
    void dosaditDatum();
    void hledatVyrPrikaz();
    void dalsiInformaceODic();
    void stitek();
    void dalsiPrijemka();
    void printFyzPrijem();

    // A write from the grid failed: a broken field rule gets the list's own
    // message (true); any other error goes on to the grid's handler.
    bool answerGridError(const dbf::Error& error);

protected:
    void destroyForm() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyColumns();
    void buildLabels();
    void buildExtras();
    MainButton* addButton(const QString& name, const QString& caption, const QString& tip,
                          std::function<void()> click);
    bool kepa();
    QString listAlias();
    void moveToNextCell();

    const core::lists::ListMode* m_mode = nullptr;
    MainLabel* m_label1 = nullptr;
    MainLabel* m_label2 = nullptr;
    MainShape* m_frame = nullptr;
    MainTextBox* m_datum = nullptr;
    MainTextBox* m_pocet = nullptr;
    QHBoxLayout* m_extras = nullptr;
    bool m_confirmed = false;
};

// Opens list_vyber as its callers do, after they have put the mode into
// pubTyp of their set and selected the list's table: true when left with "OK".
bool openListVyber(QWidget* owner, dbf::TableSet& set, const QString& caption, const QString& windowName);

// Where a mode's layout lies: the data folder's own first, else the program folder's "reports".
QString modeLayoutPath(const QString& name);

}  // namespace veld::ui
