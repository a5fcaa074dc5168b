#pragma once
// The start screen: fills the main window's work area behind every other
// window with the list bar of the eleven tax forms, today's date and the
// button "Konec programu". A click on an item brings its form forward when it
// is open, else opens it; the item of a form that is not installed is disabled.

#include "ui/framework/mainform.h"

class QLabel;
class QPushButton;
class QFrame;

namespace veld::ui::shell {

class ListBar;

struct StartItem {
    const char* folder;
    int index;
    const char16_t* caption;
    const char* picture;
    const char16_t* toolTip;
    const char* form;
};

// The folders (name, caption with its access key) and items of the list bar.
struct StartFolder {
    const char* name;
    const char16_t* caption;
};
const std::vector<StartFolder>& startFolders();
const std::vector<StartItem>& startItems();
// The form an item opens; empty for a pair outside the table.
QString startItemForm(const QString& folder, int index);

class StartForm : public MainForm {
    Q_OBJECT
public:
    StartForm();

    void init(const QVariant& parameter) override;

    ListBar* listBar() const { return m_listBar; }
    QLabel* dateLabel() const { return m_date; }
    QPushButton* endButton() const { return m_end; }

    // listbarclick.
    void listbarclick(const QString& folderName, int buttonIndex);

    // The start screen while it is open, else null.
    static StartForm* instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillListBar();
    void followWorkArea();
    void placeParts();

    QFrame* m_container;
    ListBar* m_listBar;
    QLabel* m_title;
    QLabel* m_date;
    QPushButton* m_end;
};

// "Pondělí  02.01.17".
QString startDateText(const QDate& date);

}  // namespace veld::ui::shell
