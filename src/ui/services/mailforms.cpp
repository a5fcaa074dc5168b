#include "ui/services/mailforms.h"

#include "core/services/mail.h"
#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/services/uiprompts.h"
#include "ui/shell/processstarter.h"
#include "ui/utility.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace veld::ui {

using dbf::Value;

namespace {

MainTextBox* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new MainTextBox(parent);
    box->setObjectName(name);
    box->setMaxLengthLimit(maxLength);
    return box;
}

MainButton* pictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& tip,
                          std::function<void()> click)
{
    auto* button = new MainButton(parent);
    button->setObjectName(name);
    button->look(QString(), picture, tip);
    button->setClick(std::move(click));
    return button;
}

// A text field of the firm's table, or empty when it has none.
QString sysText(dbf::TableSet& tables, const char16_t* field)
{
    const Value v = tables.cursor(u"SYS").value(field);
    return v.type() == dbf::ValueType::Text ? v.text() : QString();
}

void startTelposta(const QStringList& arguments)
{
    const QString program = core::telpostaProgram(programFolder());
    service<shell::ProcessStarter>().startDetached(program, arguments, QFileInfo(program).absolutePath());
}

}  // namespace

// ---------------------------------------------------------------- e_mail

EmailForm::EmailForm(dbf::TableSet* callerSet, const EmailArgs& args)
    : MainFormModal(nullptr, callerSet),
      m_args(args),
      m_address(textBox(this, QStringLiteral("txtEmail"), 0)),
      m_copy(textBox(this, QStringLiteral("txtKopie"), 0)),
      m_subject(textBox(this, QStringLiteral("txtPredmet"), 0))
{
    setName(QStringLiteral("e_mail"));
    setCaption(QStringLiteral("Příprava e-mailu"));
    setBorderStyle(BorderStyle::FixedDialog);
    m_address->setText(args.address);
    m_copy->setText(args.copy);

    auto* fields = new QFormLayout;
    fields->addRow(new MainLabel(QStringLiteral("E-mail"), this), m_address);
    fields->addRow(new MainLabel(QStringLiteral("Kopie"), this), m_copy);
    fields->addRow(new MainLabel(QStringLiteral("Předmět"), this), m_subject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pictureButton(this, QStringLiteral("cmdPriloha"), QStringLiteral("html.bmp"),
                                     QStringLiteral("Zobrazení přílohy e-mailu"), [this] { showAttachment(); }));
    buttons->addWidget(pictureButton(this, QStringLiteral("cmdNastaveni"), QStringLiteral("nastaveni.bmp"),
                                     QStringLiteral("Nastavení serveru a uživatele pro připojení k internetu"),
                                     [this] { openSettings(); }));
    buttons->addWidget(pictureButton(this, QStringLiteral("cmdOdeslat"), QStringLiteral("mail.bmp"),
                                     QStringLiteral("Odešle poštu na zadaný e-mail"), [this] { send(); }));
    buttons->addStretch();
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("mainbtnclose_modal"));
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
}

void EmailForm::showAttachment() { StartWWW(QDir(m_args.folder).filePath(m_args.attachment)); }

void EmailForm::openSettings()
{
    auto* settings = new SysMailForm;
    settings->exec();
}

void EmailForm::send()
{
    QString files = m_args.attachment;
    if (!m_args.attachment1.isEmpty())
        files = m_args.attachment.trimmed() + u',' + m_args.attachment1.trimmed();
    const QString subject = m_subject->text();
    guard(*this, ErrorContext(QStringLiteral("cmdOdeslat.Click")), [&] {
        sendTo(m_address->text(), subject, files);
        if (!m_copy->text().trimmed().isEmpty())
            sendTo(m_copy->text(), subject, files);
    });
}

void EmailForm::sendTo(const QString& address, const QString& subject, const QString& files)
{
    dbf::TableSet& set = tables();
    dbf::Cursor& sys = set.cursor(u"SYS");
    const Value outlook = sys.table().fieldIndex(u"E_OUTLOOK") >= 0 ? sys.value(u"E_OUTLOOK") : Value(false);
    if (outlook.type() == dbf::ValueType::Logical && outlook.logical()) {
        const QString first = QDir(m_args.folder).filePath(m_args.attachment.trimmed());
        const QString second =
            m_args.attachment1.isEmpty() ? QString() : QDir(m_args.folder).filePath(m_args.attachment1.trimmed());
        email_mapi(set, address.trimmed(), subject.trimmed(), first, QString(), second);
        return;
    }
    core::MailMessage message;
    message.smtp = sysText(set, u"SMTP");
    message.sender = sysText(set, u"E_MAIL");
    message.recipient = address;
    message.subject = subject;
    message.folder = m_args.folder;
    message.files = files;
    message.pop3 = sysText(set, u"POP3");
    message.user = sysText(set, u"UZIVATEL");
    message.password = sysText(set, u"I_HESLO");
    if (core::V_MAILIN(UiPrompts::instance(), programFolder(), message))
        startTelposta({QStringLiteral("SEND")});
}

// ---------------------------------------------------------------- sys_mail

namespace {

struct MailField {
    const char* field;
    const char16_t* label;
    const char16_t* tip;
};

const MailField MailFields[] = {
    {"e_mail", u"E-mailová schránka odesílatele", u"Z jakého e-mailu se pošta zasílá (informační údaj)"},
    {"smtp", u"Počítač odchozí pošty (SMTP server)", nullptr},
    {"pop3", u"Počítač příchozí pošty (POP3 server)", nullptr},
    {"uzivatel", u"Jméno uživatele", nullptr},
    {"i_heslo", u"Heslo", nullptr},
};

}  // namespace

SysMailForm::SysMailForm() : m_pages(new MainPageFrame(this, 2))
{
    setName(QStringLiteral("sys_mail"));
    setCaption(QStringLiteral("Konfigurace programu ") + MailProgramName);
    setBorderStyle(BorderStyle::FixedDialog);

    MainPage* account = m_pages->page(0);
    account->setCaption(MailProgramName);
    auto* accountLayout = new QVBoxLayout(account);
    accountLayout->addWidget(new MainLabelNadpis(QStringLiteral("Nastavení přihlašování"), account));
    auto* fields = new QFormLayout;
    for (const MailField& f : MailFields) {
        auto* box = textBox(account, QStringLiteral("txt") + QString::fromLatin1(f.field), 30);
        if (f.tip)
            box->setToolTip(QString::fromUtf16(f.tip));
        if (qstrcmp(f.field, "i_heslo") == 0) {
            box->setEchoMode(QLineEdit::Password);
            box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        }
        fields->addRow(new MainLabel(QString::fromUtf16(f.label), account), box);
        m_boxes.emplace_back(QString::fromLatin1(f.field), box);
    }
    accountLayout->addLayout(fields);

    MainPage* firm = m_pages->page(1);
    firm->setCaption(QStringLiteral("\\<Pellanet"));
    auto* firmLayout = new QVBoxLayout(firm);
    auto* about = new MainButton(firm);
    about->setObjectName(QStringLiteral("cmdOFirme"));
    about->look(QStringLiteral("\\<O firmě"), QString(), QString());
    about->setClick([this] { startMailProgram(); });
    firmLayout->addWidget(about);
    firmLayout->addStretch();

    auto* ok = new MainBtnOk(this);
    ok->setObjectName(QStringLiteral("mainbtnok"));
    ok->setDefaultRole(false);  // Enter does not press it
    ok->setClick([this] { confirm(); });
    auto* cancel = new MainBtnCancel(this);
    cancel->setObjectName(QStringLiteral("mainbtncancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
}

void SysMailForm::dataPath()
{
    // The firm's table is a free table of the data folder; without it the
    // window does not open.
    Application* app = Application::instance();
    const QString folder = app ? app->dataPath() : QDir::currentPath();
    QString path = dbf::findFileNoCase(folder, QStringLiteral("SYS.DBF"));
    if (path.isEmpty())
        throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                         QStringLiteral("Soubor %1 neexistuje.").arg(QDir(folder).filePath(QStringLiteral("SYS.DBF"))));
    tables().use(path, QStringLiteral("sys"));
    // The edits wait in the buffer until "OK" stores them; "Storno" drops them.
    tables().cursor(u"sys").setBuffering(dbf::Buffering::Table);
}

void SysMailForm::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    dbf::Cursor& sys = tables().cursor(u"sys");
    sys.top();
    m_shown.clear();
    for (auto& [field, box] : m_boxes) {
        box->setText(sys.table().fieldIndex(field) >= 0 ? sys.value(field).text().trimmed() : QString());
        m_shown.append(box->text());
    }
}

MainTextBox* SysMailForm::box(const QString& field) const
{
    for (const auto& [name, b] : m_boxes)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void SysMailForm::writeBoxes()
{
    dbf::TableSet& set = tables();
    set.select(u"sys");
    dbf::Cursor& sys = set.cursor(u"sys");
    if (sys.eof())
        sys.appendBlank();
    // Only what the user changed: an untouched form asks nothing, and a field
    // that another program changed meanwhile keeps its new value.
    for (size_t k = 0; k < m_boxes.size(); ++k) {
        const auto& [field, b] = m_boxes[k];
        const int i = sys.table().fieldIndex(field);
        if (i >= 0 && b->text().trimmed() != m_shown.value(qsizetype(k)).trimmed() &&
            sys.value(i).text().trimmed() != b->text().trimmed())
            sys.setValue(i, Value(b->text()));
    }
}

bool SysMailForm::confirm()
{
    commitFocusedField();
    bool goOn = false;
    if (!guard(*this, ErrorContext(QStringLiteral("SaveRecord")), [&] {
            writeBoxes();
            goOn = saveYesNo();
        }) ||
        !goOn)
        return false;
    release();
    return true;
}

void SysMailForm::startMailProgram() { startTelposta({}); }

// ---------------------------------------------------------------- email_mapi

QStringList xdgEmailArguments(const QString& recipient, const QString& subject, const QString& body,
                              const QStringList& attachments)
{
    QStringList args = {QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const QString& file : attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // As a mailto address the recipient can never be read as an option.
    QUrl to;
    to.setScheme(QStringLiteral("mailto"));
    to.setPath(recipient);
    args << QString::fromLatin1(to.toEncoded());
    return args;
}

void email_mapi(dbf::TableSet& tables, const QString& recipient, const QString& subject,
                const QString& attachmentPath, const QString& folder, const QString& files, bool show)
{
    Q_UNUSED(show);  // the desktop's client always shows the message before it goes
    if (recipient.trimmed().isEmpty()) {
        MsgBoxOK(QStringLiteral("Nebyla zadána e-mailová adresa."), QStringLiteral("NEZADANÁ E-MAILOVÁ ADRESA"));
        return;
    }
    QString body;
    if (tables.isUsed(u"NOTETEXT")) {
        const Value v = tables.cursor(u"NOTETEXT").value(u"NOTETEXT");
        if (v.type() == dbf::ValueType::Text && !v.text().trimmed().isEmpty())
            body = v.text();
    }
    QStringList attachments;
    if (!attachmentPath.trimmed().isEmpty())
        attachments << attachmentPath.trimmed();
    for (const QString& name : files.split(u',', Qt::SkipEmptyParts))
        attachments << (folder.isEmpty() ? name.trimmed() : QDir(folder).filePath(name.trimmed()));
    QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        program = QStringLiteral("xdg-email");
    if (!service<shell::ProcessStarter>().startDetached(program, xdgEmailArguments(recipient.trimmed(), subject.trimmed(),
                                                                                   body, attachments),
                                                        QString())) {
        MsgBoxOK(QStringLiteral("Poštovní program počítače nelze spustit (xdg-email)..."),
                 QStringLiteral("ODESLÁNÍ E-MAILU"));
    }
}

// ---------------------------------------------------------------- V_HTML

void V_HTML(dbf::TableSet& tables, const QString& templateKey, const QString& address, bool orderFile,
            const QString& copy)
{
    core::LibraryContext context = libraryContext(tables);
    const QString selected = tables.selectedAlias();
    core::MergedPage page;
    const bool ok = guard(ErrorContext(QStringLiteral("V_HTML")), [&] {
        page = core::writeMergedPage(context, templateKey, orderFile);
    });
    if (ok && page.written) {
        registerWrittenFile(QDir(context.programFolder).filePath(page.pageName));
        EmailArgs args{address.trimmed(), core::mailFolder(context.programFolder), page.pageName, page.orderName, copy};
        auto* form = new EmailForm(&tables, args);
        form->exec();
    }
    if (!selected.isEmpty() && tables.isUsed(selected))
        tables.select(selected);
}

}  // namespace veld::ui
