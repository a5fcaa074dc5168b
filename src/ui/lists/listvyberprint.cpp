// The list's actions that reach other tables and the printer: the print of
// the modes, the address labels and the further goods receipt.
#include "listvyber.h"

#include "core/report/tablerows.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/recno.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/report/prevmax.h"
#include "ui/report/reportoutput.h"
#include "ui/thenalways.h"

#include <QTemporaryDir>

namespace veld::ui {

namespace lists = core::lists;
using dbf::Value;

void ListVyber::printRecord()
{
    if (m_mode->has(lists::PrintDisabled))
        return;
    if (m_mode->has(lists::OwnPrint)) {
        printFyzPrijem();
        return;
    }
    recPrint();
}

void ListVyber::printFyzPrijem()
{
    // The print-choice dialog of this program is the tax forms' one, which
    // gives no number: the print goes to the maximised preview, from which
    // the user prints.
    dbf::TableSet& set = tables();
    const QString alias = listAlias();
    if (alias.isEmpty())
        return;
    dbf::Cursor& c = set.cursor(alias);
    const qint64 here = c.eof() ? qint64(c.table().recordCount()) + 1 : qint64(c.recno());
    set.select(alias);
    set.setFilter(alias, QStringLiteral("!EMPTY(DATUMF)"));
    c.top();
    thenAlways([&] { PREVMAX(set, modeLayoutPath(QStringLiteral("R_FYZKREDIT"))); },
             [&] {
                 set.setFilter(alias, QString());
                 dbf::V_RECNO(set, here, alias);
                 grid()->refreshRows();
             });
}

void ListVyber::stitek()
{
    dbf::TableSet& set = tables();
    const Value count = m_pocet ? m_pocet->value() : Value(1);
    const int copies = count.type() == dbf::ValueType::Number ? int(count.number().toInt64()) : 0;
    const QString before = set.selectedAlias();
    dbf::Cursor& firmy = set.cursor(u"FIRMY");
    const dbf::FieldList fields = firmy.table().fields();
    QTemporaryDir folder;
    const QString cursorAlias = QStringLiteral("XFIRSTITEK");
    thenAlways(
        [&] {
            if (!folder.isValid())
                throw dbf::Error(dbf::ErrorKind::Io,
                                 QStringLiteral("Pracovní tabulku %1 nelze vytvořit.").arg(cursorAlias));
            const QString path = folder.filePath(QStringLiteral("XFIRSTITEK.DBF"));
            dbf::CreateOptions options;
            options.codePage = firmy.table().codePage();
            dbf::Table::create(path, fields, options);
            dbf::Cursor& labels = set.use(path, cursorAlias);
            std::vector<std::pair<int, Value>> values;
            if (!firmy.eof())
                for (int i = 0; i < int(fields.size()); ++i)
                    values.emplace_back(i, firmy.value(i));
            for (int n = 0; n < copies; ++n)
                labels.table().append(values);
            set.select(cursorAlias);
            const core::report::Document doc =
                core::report::runReport(set, modeLayoutPath(QStringLiteral("R_STITKY")));
            service<report::ReportOutput>().printDirect(doc);
        },
        [&] {
            if (set.isUsed(cursorAlias))
                set.close(cursorAlias);
            if (!before.isEmpty() && set.isUsed(before))
                set.select(before);
        });
}

void ListVyber::dalsiPrijemka()
{
    dbf::TableSet& set = tables();
    const Value od = set.field(u"SYS", u"PRIJOD").value_or(Value());
    const Value doo = set.field(u"SYS", u"PRIJDO").value_or(Value());
    // They stay for the rest of the run, as the caller may read them.
    set.setVariable(QStringLiteral("pubPrijemOd"), od);
    set.setVariable(QStringLiteral("pubPrijemDo"), doo);
    dbf::Cursor& prijemt = set.cursor(u"PRIJEMT");
    const bool prijemtAtEnd = prijemt.eof();
    const quint32 prijemtHere = prijemt.recno();
    const QString alias = listAlias();
    dbf::Cursor& list = set.cursor(alias);

    PickResult picked;
    std::optional<Value> doklad;  // RecnoReturn: the picked receipt's number
    MainFormListBoxPrivate::Options options;
    options.alias = QStringLiteral("PRIJEMT");
    options.tag = QStringLiteral("DOKLAD");
    options.recno = list.eof() ? 0 : list.recno();
    options.prepare = [od, doo](dbf::TableSet& own) {
        own.setVariable(QStringLiteral("pubPrijemOd"), od);
        own.setVariable(QStringLiteral("pubPrijemDo"), doo);
    };
    options.filter = QStringLiteral("BETWEEN(DOKLAD, pubPrijemOd, pubPrijemDo)");
    options.onOk = [&doklad](dbf::Cursor& c) {
        if (!c.eof())
            doklad = c.value(u"DOKLAD");
    };
    setLogNoActivate(true);
    (new MainFormListBoxPrivate(this, QStringLiteral("PRIJEMT"), QStringLiteral("PRIJEMT_FILE"), options, &picked))
        ->exec();

    thenAlways(
        [&] {
            if (!doklad || doklad->isEmpty())
                return;
            const QString number = doklad->toDisplayString().trimmed();
            if (!MsgBoxYes(QStringLiteral("Přidat skladové položky z příjemky č. ") + number +
                               QStringLiteral(" do seznamu pro prodej ?"),
                           QStringLiteral("PŘIDÁNÍ SKLADOVÝCH POLOŽEK Z PŘÍJEMKY")))
                return;
            const QString orderBefore = set.orderName(u"PRIJEMT");
            set.setOrder(u"PRIJEMT", u"DOKLAD");
            const bool found = set.seek(*doklad, u"PRIJEMT", dbf::SeekMode::Exact);
            set.setOrder(u"PRIJEMT", orderBefore);
            if (!found)
                return;
            const Value id = prijemt.value(u"ID");
            const bool kepaFirm = kepa();
            dbf::Cursor& lines = set.cursor(u"PRIJEMD");
            const QString linesOrder = set.orderName(u"PRIJEMD");
            set.setOrder(u"PRIJEMD", u"ID");
            dbf::Table& target = list.table();
            const dbf::FieldList& from = lines.table().fields();
            thenAlways(
                [&] {
                    for (bool more = set.seek(id, u"PRIJEMD", dbf::SeekMode::Exact);
                         more && !lines.eof() && lines.value(u"ID") == id; lines.skip(1)) {
                        std::vector<std::pair<int, Value>> values;
                        for (int i = 0; i < int(from.size()); ++i) {
                            if (from[size_t(i)].type == 'M')
                                continue;
                            const int t = target.fieldIndex(from[size_t(i)].name);
                            if (t >= 0)
                                values.emplace_back(t, lines.value(i));
                        }
                        const quint32 added = target.append(values);
                        target.setValue(added, u"NAKUP_ST", target.value(added, u"NAK_CENA"));
                        if (kepaFirm)
                            target.setValue(added, u"RABAT", Value(0));
                    }
                },
                [&] { set.setOrder(u"PRIJEMD", linesOrder); });
        },
        [&] {
            if (prijemtAtEnd) {
                prijemt.bottom();
                prijemt.skip(1);
            } else {
                prijemt.goTo(prijemtHere);
            }
            grid()->refreshRows();
        });
}

}  // namespace veld::ui
