#include "pouceni.h"

#include "core/report/instructions.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>

namespace veld::ui {

namespace {

const QString alias()
{
    return QString::fromLatin1(core::report::InstructionAlias);
}

QString trimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The tables keep CR LF between lines; the edit box shows LF.
QString memoForBox(QString memo)
{
    return memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString memoForTable(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// A table's folder and file that this program may write.
bool writable(const dbf::Table& table)
{
    const QFileInfo file(table.path());
    return table.mode() != dbf::OpenMode::ReadOnly && file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

}  // namespace

Pouceni::Pouceni(MainForm& caller) : MainFormModal(nullptr, &caller.tables()), m_caller(&caller)
{
    setName(QStringLiteral("POUCENI"));
    setCaption(QStringLiteral("Poučení "));
    setModal(false);
    setMinMaxButtons(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new MainLabel(QStringLiteral("Položka"), this), 0, 0);
    m_txtDPol = new MainTextBox(this);
    m_txtDPol->setObjectName(QStringLiteral("txtD_POL"));
    m_txtDPol->setReadOnly(true);
    m_txtDPol->setNoReadOnly(true);  // always read-only: the read-only switch leaves it so
    grid->addWidget(m_txtDPol, 0, 1);
    grid->addWidget(new MainLabel(QStringLiteral("Poučení k položce"), this), 1, 0);
    m_txtPolozka = new MainTextBox(this);
    m_txtPolozka->setObjectName(QStringLiteral("txtPolozka"));
    m_txtPolozka->setMaxLengthLimit(core::report::InstructionCaptionWidth);
    grid->addWidget(m_txtPolozka, 1, 1);
    m_edtDmemo = new MainEditBox(this);
    m_edtDmemo->setObjectName(QStringLiteral("edtDmemo"));
    grid->addWidget(m_edtDmemo, 2, 0, 1, 2);
    m_lblReadOnly = new MainLabel(QString(), this);
    m_lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    m_lblReadOnly->hide();
    grid->addWidget(m_lblReadOnly, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* prior = new MainButton(this);
    prior->setObjectName(QStringLiteral("btnPredchozi"));
    prior->look(QString(), QStringLiteral("recprior.bmp"), QStringLiteral("Předchozí položka"));
    prior->setClick([this] { btnPredchozi(); });
    auto* next = new MainButton(this);
    next->setObjectName(QStringLiteral("btnDalsi"));
    next->look(QString(), QStringLiteral("recnext.bmp"), QStringLiteral("Další položka"));
    next->setClick([this] { btnDalsi(); });
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));
    buttons->addWidget(prior);
    buttons->addWidget(next);
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 4, 0, 1, 2);

    m_txtPolozka->setLeaveHandler([this] { writeField(QStringLiteral("POLOZKA"), m_txtPolozka->text()); });
    m_edtDmemo->setLeaveHandler([this] { writeField(QStringLiteral("DMEMO"), memoForTable(m_edtDmemo->toPlainText())); });
    // The work area sizes a new window by its layout: room for a caption and a few lines of text.
    m_txtPolozka->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    m_edtDmemo->setMinimumHeight(fontMetrics().lineSpacing() * 10);
    resize(520, 360);
    follow(caller);
}

Pouceni::~Pouceni() { disconnect(m_callerGone); }

void Pouceni::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    // Activation inside the work area comes from the sub-window.
    if (auto* place = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(place, &QMdiSubWindow::aboutToActivate, this, [this] {
            guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [this] { activate(); });
        });
    enterCallerSet();
    checkWritable();
    refreshView();
}

void Pouceni::join(MainForm& caller)
{
    if (&caller != m_caller.data()) {
        leaveCallerSet();
        joinTables(&caller.tables());
        follow(caller);
        enterCallerSet();
        checkWritable();
    }
    refreshView();
}

void Pouceni::follow(MainForm& caller)
{
    disconnect(m_callerGone);
    m_caller = &caller;
    // The form's tables close with it: the viewer keeps its own copy from then on.
    m_callerGone = connect(&caller, &MainForm::tablesClosing, this, [this] {
        guard(*this, ErrorContext(name() + QStringLiteral(".Refresh")), [this] { holdTables(); });
    });
}

void Pouceni::enterCallerSet()
{
    m_oldAlias = tables().selectedAlias();
    if (tables().isUsed(alias()))
        tables().select(alias());
}

void Pouceni::leaveCallerSet()
{
    if (m_caller && !m_oldAlias.isEmpty() && tables().isUsed(m_oldAlias))
        tables().select(m_oldAlias);
    m_oldAlias.clear();
}

void Pouceni::holdTables()
{
    disconnect(m_callerGone);
    dbf::TableSet& theirs = tables();
    QString path;
    quint32 recno = 0;
    bool atEnd = true;
    if (theirs.isUsed(alias())) {
        const dbf::Cursor& c = theirs.cursor(alias());
        path = c.table().path();
        recno = c.recno();
        atEnd = c.eof();
    }
    m_caller = nullptr;
    m_oldAlias.clear();
    joinTables(nullptr);
    dbf::TableSet& own = tables();
    if (own.isUsed(alias()))
        own.close(alias());
    if (!path.isEmpty()) {
        core::report::openInstructions(own, path);
        dbf::Cursor& c = own.cursor(alias());
        if (atEnd) {
            c.bottom();
            c.skip(1);
        } else {
            c.goTo(recno);
        }
    }
    checkWritable();
    refreshView();
}

void Pouceni::checkWritable()
{
    m_readOnly = !tables().isUsed(alias()) || !writable(tables().cursor(alias()).table());
    m_lblReadOnly->setVisible(m_readOnly && tables().isUsed(alias()));
    if (m_readOnly)
        m_lblReadOnly->setText(QStringLiteral("Složka reportd17 je jen pro čtení, poučení nelze opravit."));
    m_txtPolozka->setReadOnly(m_readOnly);
    m_edtDmemo->setReadOnly(m_readOnly);
}

void Pouceni::activate()
{
    if (tables().isUsed(alias()))
        tables().select(alias());
}

bool Pouceni::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [this] { activate(); });
    return MainFormModal::event(event);
}

void Pouceni::destroyForm()
{
    MainFormModal::destroyForm();
    leaveCallerSet();
    disconnect(m_callerGone);
}

void Pouceni::refreshView()
{
    if (!tables().isUsed(alias())) {
        m_txtDPol->clear();
        m_txtPolozka->clear();
        m_edtDmemo->clear();
        return;
    }
    const dbf::Cursor& c = tables().cursor(alias());
    m_txtDPol->setText(trimmedRight(c.value(u"DPOL").text()));
    m_txtPolozka->setText(trimmedRight(c.value(u"POLOZKA").text()));
    m_edtDmemo->setPlainText(memoForBox(c.value(u"DMEMO").text()));
}

void Pouceni::btnDalsi()
{
    if (!tables().isUsed(alias()))
        return;
    dbf::Cursor& c = tables().cursor(alias());
    if (!c.eof()) {
        c.skip(1);
        if (c.eof())
            c.bottom();
    }
    refreshView();
}

void Pouceni::btnPredchozi()
{
    if (!tables().isUsed(alias()))
        return;
    dbf::Cursor& c = tables().cursor(alias());
    if (!c.bof()) {
        c.skip(-1);
        if (c.bof())
            c.top();
    }
    refreshView();
}

void Pouceni::writeField(const QString& field, const QString& value)
{
    if (m_readOnly || !tables().isUsed(alias()))
        return;
    dbf::Cursor& c = tables().cursor(alias());
    if (c.eof())
        return;
    const QString stored = c.value(field).text();
    if (trimmedRight(stored) == trimmedRight(value))
        return;
    dbf::Table& table = c.table();
    const quint32 recno = c.recno();
    const bool heldBefore = table.isRecordLocked(recno);  // a lock of this program stays
    if (!heldBefore && !table.lockRecord(recno))
        throw dbf::Error(dbf::ErrorKind::RecordInUse,
                         QStringLiteral("Záznam %1 tabulky %2 používá jiný uživatel.").arg(recno).arg(table.path()));
    try {
        c.setValue(field, dbf::Value(value));
    } catch (...) {
        if (!heldBefore)
            table.unlockRecord(recno);
        throw;
    }
    if (!heldBefore)
        table.unlockRecord(recno);
}

Pouceni* pouceni(MainForm& caller)
{
    if (const int n = MainForm::formNumber(QStringLiteral("POUCENI"))) {
        if (auto* open = qobject_cast<Pouceni*>(MainForm::openForms()[size_t(n - 1)])) {
            open->join(caller);
            open->bringForward();
            return open;
        }
    }
    return openForm<Pouceni>(caller);
}

}  // namespace veld::ui
