/*
 * Asks web services about a VAT number and shows the answers, and passes a document number on to
 * the sales registration. PlatceInfo and DICOK take the same path: the query runs behind a modal
 * progress window, a failure ends in a message, and an answer goes into a short-lived work table
 * that ResultViews displays. The table set belongs to the caller, so both work tables are closed
 * again before the call returns. The transport and the views are looked up through service at the
 * time of use.
 */
#include "ui/services/webchecks.h"

#include "core/services/eet.h"
#include "dbf/tableset.h"
#include "ui/app_services.h"
#include "ui/errorhandler.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/services/uiprompts.h"

#include "core/lists/vatcheckhook.h"
#include "ui/lists/listvyber.h"
#include "ui/lists/poznamka.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>

namespace veld::ui {

using dbf::Value;

namespace {

// A work table in a folder of its own for the life of the call, like the
// cursors of the original system.
class WorkTable {
public:
    // The file is created first and then opened in the shared table set under the alias, which
    // must not be in use there for anything else during the call.
    WorkTable(dbf::TableSet& tables, const QString& alias, const dbf::FieldList& fields)
        : m_tables(tables), m_alias(alias)
    {
        const QString path = m_dir.filePath(alias + QStringLiteral(".dbf"));
        dbf::Table::create(path, fields);
        m_tables.use(path, alias);
    }
    // The table is closed here, before the members are destroyed: m_dir deletes its folder when it
    // goes, and the file in it must no longer be open. The test covers a table that has been
    // closed in the meantime.
    ~WorkTable()
    {
        if (m_tables.isUsed(m_alias))
            m_tables.close(m_alias);
    }
    dbf::Cursor& cursor() { return m_tables.cursor(m_alias); }

private:
    QTemporaryDir m_dir;
    dbf::TableSet& m_tables;
    QString m_alias;
};

// While a check runs, a modal window with "Storno" keeps the user's input
// away from the forms and lets the user end the check.
class CheckInProgress {
public:
    // The transport is held by reference in the cancel handler, so it must outlive this object.
    // The range 0 to 0 makes the bar a busy indicator without a percentage.
    explicit CheckInProgress(core::SoapTransport& transport)
        // Without a parent: the window that was active may be gone before the
        // check ends, and an application-modal window needs none.
        : m_dialog(QStringLiteral("Probíhá ověřování, čekejte..."), QStringLiteral("Storno"), 0, 0)
    {
        m_dialog.setObjectName(QStringLiteral("WebCheckProgress"));
        m_dialog.setWindowTitle(QStringLiteral("OVĚŘOVÁNÍ"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Without this, QProgressDialog would wait several seconds before showing itself.
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, [&transport] { transport.cancel(); });
        m_dialog.show();
    }

private:
    QProgressDialog m_dialog;
};

}  // namespace

void ResultViews::showList(dbf::TableSet& tables, const QString& caption, const QString& formName)
{
    // The list's "Další informace o DIČ" asks the EU service over the same tables.
    struct DicOkOverTables {
        explicit DicOkOverTables(dbf::TableSet& t)
        {
            // The hook holds the table set by reference, so it may not outlast this call. The
            // destructor clears it even when the list ends with an exception; it sets an empty
            // hook and does not bring back an earlier one.
            core::lists::setDicOkCheck([&t](const QString& vat, bool noDisplay) { return DICOK(t, vat, noDisplay); });
        }
        ~DicOkOverTables() { core::lists::setDicOkCheck({}); }
    } check(tables);
    openListVyber(QApplication::activeWindow(), tables, caption, formName);
}

void ResultViews::showMemo(dbf::TableSet& tables, const QString& caption)
{
    openPoznamka(QApplication::activeWindow(), tables, caption, true);
}

ResultViews& ResultViews::standard()
{
    static ResultViews views;
    return views;
}

core::WebServiceSettings webServiceSettings() { return core::WebServiceSettings::fromIni(programIni()); }

bool PlatceInfo(dbf::TableSet& tables, const QString& vatDigits)
{
    showStatus(QStringLiteral("Probíhá zpracování, čekejte..."));
    core::PayerQuery query;
    {
        // The block ends the progress window before any message or result is shown, so the modal
        // window cannot cover them or keep the input from them.
        core::SoapTransport& transport = service<core::SoapTransport>();
        const CheckInProgress progress(transport);
        query = core::queryPayer(transport, webServiceSettings(), vatDigits);
    }
    clearStatus();
    // Only a query without an answer stops here. An answer with no rows still opens the list,
    // empty, and returns true.
    if (!query.answered) {
        showStatusAndWait(QStringLiteral("Nepodařilo se ověřit spolehlivost plátce"));
        return false;
    }
    // Declared before the work table and therefore destroyed after it, when XPLATCEDIC is already
    // closed.
    dbf::KeepSelection keep(tables);
    WorkTable list(tables, QStringLiteral("XPLATCEDIC"),
                   {dbf::FieldDef::character(QStringLiteral("typ"), 30),
                    dbf::FieldDef::character(QStringLiteral("hodnota"), 30),
                    dbf::FieldDef::character(QStringLiteral("datum"), 15)});
    // The numbers 0, 1 and 2 follow the order of the field list above. Texts are cut to the field
    // widths: a typ of 40 characters keeps its first 30.
    dbf::Table& table = list.cursor().table();
    for (const core::PayerRow& row : query.rows)
        table.append({{0, Value(row.typ.left(30))}, {1, Value(row.hodnota.left(30))}, {2, Value(row.datum.left(15))}});
    list.cursor().top();
    // The two variables exist only while the list is open. For the digits 12345678, pubDic holds
    // CZ12345678.
    tables.setVariable(QStringLiteral("pubTyp"), Value(QStringLiteral("PLATCEDIC")));
    tables.setVariable(QStringLiteral("pubDic"), Value(QStringLiteral("CZ") + vatDigits));
    service<ResultViews>().showList(tables, QStringLiteral("Údaje o plátci CZ") + vatDigits, QStringLiteral("PLATCEDIC"));
    tables.removeVariable(u"pubTyp");
    tables.removeVariable(u"pubDic");
    return true;
}

QString DICOK(dbf::TableSet& tables, const QString& vatNumber, bool noDisplay)
{
    core::VatQuery query;
    {
        core::SoapTransport& transport = service<core::SoapTransport>();
        const CheckInProgress progress(transport);
        query = core::queryVat(transport, webServiceSettings(), vatNumber);
    }
    // Both failure messages appear even with noDisplay, which only suppresses the memo. The caller
    // gets "N" for a failure too and cannot tell it from the service's own "N".
    if (query.failure == core::VatQuery::NotOpened) {
        MsgBoxOK(QStringLiteral("Nepodařilo se otevřít komunikaci"), QStringLiteral("NEKOMUNIKUJE"));
        return QStringLiteral("N");
    }
    if (query.failure == core::VatQuery::NotCompleted || query.check.outcome == core::VatCheck::Unavailable) {
        // The service could not say: that is no answer "not valid".
        QString text = QStringLiteral("Chyba v komunikaci s WS!");
        if (!query.check.fault.isEmpty())
            text += u'\r' + query.check.fault;
        MsgBoxOK(text, QStringLiteral("CHYBA KOMUNIKACE"));
        return QStringLiteral("N");
    }
    dbf::KeepSelection keep(tables);
    // The alias differs from XPLATCEDIC, so this check can run from the open payer list without
    // touching that list's table.
    WorkTable answer(tables, QStringLiteral("XDIC"), {dbf::FieldDef::memo(QStringLiteral("poznamka"))});
    // The cursor is put on the record just appended, because the memo view reads the poznamka of
    // the current record.
    answer.cursor().goTo(answer.cursor().table().append({{0, Value(query.check.memo())}}));
    if (!noDisplay)
        service<ResultViews>().showMemo(tables, QStringLiteral("Ověření DIČ pro účely DPH v členském státě"));
    return query.check.letter();
}

QString V_EET(dbf::TableSet& tables, const Value& documentNumber)
{
    core::LibraryContext context = libraryContext(tables);
    QString code;
    // The code is declared outside the guarded call, so it stays empty if the call ends before
    // assigning it.
    guard(ErrorContext(QStringLiteral("V_EET")), [&] { code = core::V_EET(context, documentNumber); });
    return code;
}

}  // namespace veld::ui
