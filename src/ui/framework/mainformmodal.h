#pragma once
// mainformmodal: the base of every tax form and dialog. It lives inside the
// main window without minimise and maximise buttons and is modal; Esc closes
// it at once whatever has the focus; a modal window hands uRetVal to its
// caller when it closes. The tax forms make themselves modeless with both
// buttons and blank the grid properties.

#include "mainform.h"

#include <QPointer>

class QEventLoop;

namespace veld::ui {

class MainFormModal : public MainForm {
    Q_OBJECT
public:
    explicit MainFormModal(QWidget* parent = nullptr, dbf::TableSet* callerSet = nullptr);

    bool isModal() const { return m_modal; }
    void setModal(bool on) { m_modal = on; }
    bool minMaxButtons() const { return m_minMax; }
    void setMinMaxButtons(bool on) { m_minMax = on; }
    // The tax forms' settings: modeless, minimise and maximise, no managed grids.
    void makeTaxForm();
    // Blanks the grid and page-frame properties: a dialog without managed grids.
    void clearManagedGrids();

    bool searchKeyActive() const { return m_searchKeyActive; }
    void setSearchKeyActive(bool on) { m_searchKeyActive = on; }

    QVariant uRetVal() const { return m_uRetVal; }
    void setURetVal(const QVariant& value) { m_uRetVal = value; }

    // Starts a modal window up, waits until it closes and returns uRetVal
    // (oApp.DoFormRetVal rests on it); the window is gone afterwards. A window
    // whose loading failed returns false.
    QVariant exec(const QVariant& parameter = {});

    bool keyPreview(QKeyEvent* event) override;
    // Enables the six buttons of the search row Mainbtnsearch1 when the
    // table shows a record, disables them otherwise (while SearchKeyActive).
    void refreshButn();
    void searchVse() override;
    // Resize: the grids named by the grid properties follow the window's size.
    void resizeGrids();

protected:
    bool isModalWindow() const override { return m_modal; }
    bool hasMinMaxButtons() const override { return m_minMax; }
    void showForm() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

protected:
    // The search keys (Home, End, Ctrl+F, F5 .. F8, "+"), each only while its
    // button of Mainbtnsearch1 is enabled; true when one acted.
    bool searchKey(QKeyEvent* event);

private:
    void giveBackActivation();

    bool m_modal = true;
    bool m_minMax = false;
    bool m_searchKeyActive = false;
    QVariant m_uRetVal = false;
    // The window that was active when the modal window showed: it is made
    // active again when the modal window closes, as a dialog's parent is.
    QPointer<QWidget> m_opener;
};

}  // namespace veld::ui
