#pragma once
// The mail services on the screen: the mail merge V_HTML, the compose form
// e_mail, the mail settings form sys_mail and the hidden sender email_mapi.
//
// The sender hands the message to the desktop's mail client through
// xdg-email: the MAPI and Outlook automation objects of the original system
// do not exist here.

#include "ui/framework/mainformmodal.h"

#include <QStringList>

namespace veld::ui {

class MainTextBox;
class MainPageFrame;

// The mail program's name as the settings form shows it.
inline const QString MailProgramName = QStringLiteral("TELPOSTA");

// e_mail's parameters.
struct EmailArgs {
    QString address;
    QString folder;       // E_PATH
    QString attachment;   // E_PRILOHA
    QString attachment1;  // E_PRILOHA1, empty when none
    QString copy;
};

class EmailForm : public MainFormModal {
    Q_OBJECT
public:
    // Works in the caller's set, where the firm's table is open as SYS.
    EmailForm(dbf::TableSet* callerSet, const EmailArgs& args);

    MainTextBox* addressBox() const { return m_address; }
    MainTextBox* copyBox() const { return m_copy; }
    MainTextBox* subjectBox() const { return m_subject; }
    const EmailArgs& args() const { return m_args; }

    void showAttachment();
    void openSettings();
    void send();

private:
    // One message to one address, by the way the firm's table chooses.
    void sendTo(const QString& address, const QString& subject, const QString& files);

    EmailArgs m_args;
    MainTextBox* m_address;
    MainTextBox* m_copy;
    MainTextBox* m_subject;
};

// The firm's mail account in SYS.DBF of the data folder, in a set of its own.
// The table is buffered: "OK" puts the boxes into the buffer and asks the form
// base's save question; "Storno" leaves the table as it was.
class SysMailForm : public MainFormModal {
    Q_OBJECT
public:
    SysMailForm();

    void dataPath() override;
    void init(const QVariant& parameter) override;
    MainTextBox* box(const QString& field) const;
    MainPageFrame* pages() const { return m_pages; }
    // "OK": false when the form stays open.
    bool confirm();
    void startMailProgram();

private:
    // The boxes that differ from the record go into its buffer.
    void writeBoxes();

    MainPageFrame* m_pages;
    std::vector<std::pair<QString, MainTextBox*>> m_boxes;
    QStringList m_shown;  // each box's text as the form opened
};

// email_mapi: sends one message through the desktop's mail client and shows
// nothing of its own; the attachment path and each name of the comma list
// (prefixed with the folder when there is one) are attached.
void email_mapi(dbf::TableSet& tables, const QString& recipient, const QString& subject,
                const QString& attachmentPath = {}, const QString& folder = {}, const QString& files = {},
                bool show = false);
// The arguments of xdg-email for such a message.
QStringList xdgEmailArguments(const QString& recipient, const QString& subject, const QString& body,
                              const QStringList& attachments);

// The mail merge: the page from the template and the selected table's
// records, then the compose form (modal) with the page attached.
void V_HTML(dbf::TableSet& tables, const QString& templateKey, const QString& address, bool orderFile,
            const QString& copy = {});

}  // namespace veld::ui
