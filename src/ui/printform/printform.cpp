#include "printform.h"

#include "core/report/layoutfile.h"
#include "core/report/sildan.h"
#include "core/report/tablerows.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/notice.h"
#include "ui/report/layoutdesigner.h"
#include "ui/report/prevmax.h"
#include "ui/report/reportoutput.h"
#include "ui/thenalways.h"

#include <QDir>
#include <QGridLayout>
#include <QTemporaryDir>

namespace veld::ui {

namespace rep = core::report;

namespace {

const QString sildan()
{
    return QString::fromLatin1(rep::SildanAlias);
}

}  // namespace

PrintForm::PrintForm(dbf::TableSet& callerTables, QWidget* parent)
    : MainFormModal(parent, &callerTables), m_tables(callerTables)
{
    setName(QStringLiteral("PRINT_FORM"));
    setCaption(QStringLiteral("Tisk formulářů"));
    setBorderStyle(BorderStyle::FixedDialog);

    auto* grid = new QGridLayout(this);
    // The dialog's border is fixed: its size follows its controls alone.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(new MainLabelNadpis(QStringLiteral("Tisknout stranu"), this), 0, 0, 1, 2);
    m_optStrana = new MainOptionGroup(this, rep::PrintPageCount);
    m_optStrana->setObjectName(QStringLiteral("optStrana"));
    // The pages stand one under the other, each with its printed mark beside
    // it; a hidden mark keeps its room, so marking a page moves nothing.
    delete m_optStrana->layout();
    auto* pages = new QGridLayout(m_optStrana);
    pages->setContentsMargins(2, 2, 2, 2);
    pages->setColumnStretch(1, 1);
    for (int i = 0; i < rep::PrintPageCount; ++i) {
        MainOptionButton* button = m_optStrana->button(i);
        button->setText(rep::standardPageCaption(i + 1));
        pages->addWidget(button, i, 0);
        auto* mark = new MainLabel(QStringLiteral("x"), m_optStrana);
        mark->setObjectName(QStringLiteral("lblX%1").arg(i + 1));
        QSizePolicy keepRoom = mark->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        mark->setSizePolicy(keepRoom);
        mark->hide();
        pages->addWidget(mark, i, 1);
        m_marks[size_t(i)] = mark;
    }
    grid->addWidget(m_optStrana, 1, 0, 1, 2);

    m_printButtons = new MainBtnPrintModal(this);
    m_printButtons->setObjectName(QStringLiteral("Mainbtnprint_modal1"));
    m_printButtons->setMainPrint([this](bool print) { mainPrint(print); });
    const Application* app = Application::instance();
    QString program = app ? app->programFolder() : QDir::currentPath();
    setReportPath(QDir(program).filePath(QStringLiteral("reportd17")));
    grid->addWidget(m_printButtons, 2, 0, 1, 2);

    m_btnUprava = new MainButton(this);
    m_btnUprava->setObjectName(QStringLiteral("btnUprava"));
    m_btnUprava->look(QStringLiteral("    Úprava"), QStringLiteral("edit.bmp"), QString());
    m_btnUprava->setClick([this] { uprava(); });
    grid->addWidget(m_btnUprava, 3, 0, 1, 2);

    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));
    grid->addWidget(close, 4, 0, 1, 2);
}

void PrintForm::init(const QVariant& parameter)
{
    m_odKud = parameter.toString();
    MainFormModal::init(parameter);
    m_code = rep::findPrintCode(m_odKud);
    if (!m_code)
        throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Neznámý kód tisku %1.").arg(m_odKud));
    for (int n = 1; n <= rep::PrintPageCount; ++n) {
        const rep::PrintPage* page = m_code->page(n);
        MainOptionButton* button = m_optStrana->button(n - 1);
        button->setEnabled(page != nullptr);
        if (page)
            button->setText(page->caption);
    }
    m_optStrana->setValue(1);
}

const rep::PrintCode& PrintForm::code() const
{
    if (!m_code)
        throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Neznámý kód tisku %1.").arg(m_odKud));
    return *m_code;
}

int PrintForm::chosenPage() const
{
    return m_optStrana->value();
}

void PrintForm::choosePage(int page)
{
    m_optStrana->setValue(page);
}

bool PrintForm::pageEnabled(int page) const
{
    return m_optStrana->button(page - 1)->isEnabled();
}

QString PrintForm::pageCaption(int page) const
{
    return m_optStrana->button(page - 1)->text();
}

bool PrintForm::printedMark(int page) const
{
    return !m_marks[size_t(page - 1)]->isHidden();
}

QString PrintForm::reportPath() const
{
    return m_printButtons->reportPath();
}

void PrintForm::setReportPath(const QString& folder)
{
    m_printButtons->setReportPath(folder.endsWith(u'/') ? folder : folder + u'/');
}

QString PrintForm::layoutFile(const rep::PrintPage& page) const
{
    const QString found = rep::layoutPath(reportPath(), page.layout);
    // A missing file is named as the table gives it; reading it then fails.
    return found.isEmpty() ? reportPath() + page.layout + QLatin1String(rep::LayoutSuffix) : found;
}

void PrintForm::showMark(int page)
{
    m_marks[size_t(page - 1)]->show();
}

void PrintForm::mainPrint(bool print)
{
    const rep::PrintPage* page = code().page(chosenPage());
    if (!page)
        return;
    switch (page->run) {
    case rep::PageRun::Table:
        printTable(*page, print);
        break;
    case rep::PageRun::FirstSheet:
        printFirstSheet(*page, print);
        break;
    case rep::PageRun::Attachment1:
    case rep::PageRun::Attachment2:
        printAttachment(*page, print);
        break;
    }
}

namespace {

// Where a cursor stands, to go back there: a record, or the end.
struct Position {
    explicit Position(const dbf::Cursor& c) : recno(c.recno()), eof(c.eof()) {}
    void restore(dbf::Cursor& c) const
    {
        if (eof) {
            c.bottom();
            c.skip();
        } else {
            c.goTo(recno);
        }
    }
    quint32 recno;
    bool eof;
};


}  // namespace

void PrintForm::printTable(const rep::PrintPage& page, bool print)
{
    m_tables.select(code().alias);
    dbf::Cursor& table = m_tables.cursor();
    const Position before(table);
    thenAlways(
        [&] {
            const rep::FourDigitYears years(code().fourDigitYears);
            if (print)
                service<report::ReportOutput>().print(rep::runReport(m_tables, layoutFile(page)));
            else
                PREVMAX(m_tables, layoutFile(page));
        },
        [&] { before.restore(table); });
    // The mark follows the print request, confirmed or not.
    if (print)
        showMark(page.number);
}

void PrintForm::printFirstSheet(const rep::PrintPage& page, bool print)
{
    m_tables.select(sildan());
    dbf::Cursor& sheets = m_tables.cursor();
    const Position before(sheets);
    sheets.top();
    const quint32 first = sheets.recno();
    m_tables.setFilter(sildan(), [first](quint32 recno) { return recno == first; });
    thenAlways(
        [&] {
            // These pages keep the forms' two-digit years.
            const rep::FourDigitYears years(code().fourDigitYears);
            if (print)
                service<report::ReportOutput>().print(rep::runReport(m_tables, layoutFile(page)));
            else
                PREVMAX(m_tables, layoutFile(page));
        },
        [&] {
            m_tables.setFilter(sildan(), QStringLiteral("ROK = Z_DROK"));
            before.restore(sheets);
        });
    if (print)
        showMark(page.number);
}

void PrintForm::printAttachment(const rep::PrintPage& page, bool print)
{
    m_tables.select(sildan());
    const Position before(m_tables.cursor());
    QTemporaryDir folder;
    const QString work = QString::fromLatin1(rep::SildanWorkAlias);
    thenAlways(
        [&] {
            if (!folder.isValid())
                throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Pracovní tabulku %1 nelze vytvořit.").arg(work));
            const QString workPath = folder.filePath(QStringLiteral("X_SILDAN.DBF"));
            const rep::AttachmentData data = rep::buildSildanWorkTable(m_tables, page.run, workPath);
            m_tables.use(workPath, work);
            if (data.rows.empty()) {
                CINK();
                showStatus(QStringLiteral("Nejsou záznamy k tisku..."));
                return;
            }
            rep::RunOptions options;
            options.variables.insert(QStringLiteral("XDIC"), data.xdic);
            options.variables.insert(QStringLiteral("XICO"), data.xico);
            options.variables.insert(QStringLiteral("XPRILOHA"), dbf::Value(1));
            const rep::Document doc = rep::runReport(m_tables, layoutFile(page), options);
            if (print)
                service<report::ReportOutput>().print(doc);
            else
                service<report::ReportOutput>().preview(doc, report::PreviewKind::Normal);
        },
        [&] {
            if (m_tables.isUsed(work))
                m_tables.close(work);
            m_tables.select(sildan());
            before.restore(m_tables.cursor());
        });
}

void PrintForm::uprava()
{
    const rep::PrintPage* page = code().page(chosenPage());
    if (!page)
        return;
    if (code().code != u"DANSIL")
        m_tables.select(code().alias);
    report::LayoutDesigner designer(layoutFile(*page), this);
    designer.exec();
}

void PRINT_FORM(dbf::TableSet& callerTables, const QString& printCode, QWidget* parent)
{
    auto* form = new PrintForm(callerTables, parent);
    form->exec(printCode);
}

}  // namespace veld::ui
