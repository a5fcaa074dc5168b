// The window's set of open tables and what its controls read and write there.
#include "mainform.h"

#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/field.h"
#include "dbf/tableset.h"
#include "maingrid.h"

namespace veld::ui {

using dbf::Cursor;
using dbf::Value;

struct MainForm::FormData {
    std::unique_ptr<dbf::TableSet> own;
    dbf::TableSet* set = nullptr;
};

void MainForm::FormDataDeleter::operator()(FormData* data) const { delete data; }

dbf::TableSet& MainForm::programTables()
{
    static dbf::TableSet set;
    return set;
}

void MainForm::openTableSet(dbf::TableSet* callerSet)
{
    m_data.reset(new FormData);
    if (callerSet) {
        m_data->set = callerSet;
    } else {
        m_data->own = std::make_unique<dbf::TableSet>();
        m_data->set = m_data->own.get();
    }
}

dbf::TableSet& MainForm::tables() { return *m_data->set; }
bool MainForm::ownsTables() const { return m_data->set == m_data->own.get(); }

void MainForm::joinTables(dbf::TableSet* callerSet)
{
    if (callerSet) {
        m_data->set = callerSet;
        return;
    }
    if (!m_data->own)
        m_data->own = std::make_unique<dbf::TableSet>();
    m_data->set = m_data->own.get();
    applyLoadSettings();
}

void MainForm::applyLoadSettings()
{
    // Czech collation and deleted records hidden; a set borrowed from the
    // caller keeps them after the window closes. Dates dd.mm.yy with the
    // 54/53 century rule, the decimal comma and the 24-hour clock without
    // seconds are how the program always shows and reads values (fieldtext),
    // several record locks are always allowed and no file write asks first.
    dbf::TableSet& set = tables();
    set.setCollation(dbf::Collation::Czech);
    set.setShowDeleted(false);
}

namespace {

struct Bound {
    Cursor* cursor = nullptr;
    int field = -1;
};

Bound resolve(dbf::TableSet& set, const QString& controlSource)
{
    const qsizetype dot = controlSource.indexOf(u'.');
    const QString alias = dot >= 0 ? controlSource.left(dot).trimmed() : QString();
    const QString field = (dot >= 0 ? controlSource.mid(dot + 1) : controlSource).trimmed();
    Cursor* c = nullptr;
    if (alias.isEmpty())
        c = set.selected();
    else if (set.isUsed(alias))
        c = &set.cursor(alias);
    if (!c)
        return {};
    const int i = c->table().fieldIndex(field);
    return i < 0 ? Bound{} : Bound{c, i};
}

}  // namespace

std::optional<dbf::FieldDef> MainForm::boundField(const QString& controlSource)
{
    const Bound b = resolve(tables(), controlSource);
    if (!b.cursor)
        return std::nullopt;
    return b.cursor->table().field(b.field);
}

Value MainForm::readBound(const QString& controlSource)
{
    const Bound b = resolve(tables(), controlSource);
    return b.cursor ? b.cursor->value(b.field) : Value();
}

Value MainForm::readBoundFresh(const QString& controlSource)
{
    const Bound b = resolve(tables(), controlSource);
    if (!b.cursor)
        return Value();
    b.cursor->table().refresh();  // the read cache holds only what this instance saw
    return b.cursor->value(b.field);
}

int MainForm::boundCodePage(const QString& controlSource)
{
    const Bound b = resolve(tables(), controlSource);
    return b.cursor ? b.cursor->table().codePage() : 0;
}

void MainForm::writeBound(const QString& controlSource, const Value& value)
{
    const Bound b = resolve(tables(), controlSource);
    if (!b.cursor)
        throw dbf::Error(dbf::ErrorKind::NoSuchField,
                         QStringLiteral("Pole %1 nebylo nalezeno.").arg(controlSource));
    b.cursor->setValue(b.field, value);
}

std::optional<Value> MainForm::lastRecordValue(const QString& field)
{
    dbf::TableSet& set = tables();
    Cursor* selected = set.selected();
    if (!selected)
        return std::nullopt;
    const QString alias = set.selectedAlias();
    const QString f2 = alias + QStringLiteral("F2");
    // The same table a second time: no filter, no order, deleted records hidden.
    if (!set.isUsed(f2))
        set.use(selected->table().path(), f2);
    else
        set.select(f2);
    std::optional<Value> v;
    {
        Cursor& c = set.cursor(f2);
        c.setShowDeleted(false);
        c.table().refresh();  // records another instance appended meanwhile
        c.bottom();
        const int i = c.table().fieldIndex(field);
        if (i >= 0 && !c.eof())
            v = c.value(i);
    }
    set.select(alias);
    return v;
}

std::optional<Value> MainForm::previousRecordValue(const QString& field)
{
    Cursor* c = tables().selected();
    if (!c)
        return std::nullopt;
    const int i = c->table().fieldIndex(field);
    if (i < 0 || (c->bof() && c->eof()))
        return std::nullopt;
    const quint32 here = c->recno();
    const bool atEnd = c->eof();
    c->skip(-1);  // on the first record this stays there
    const Value v = c->value(i);
    if (atEnd) {
        c->bottom();
        c->skip(1);
    } else {
        c->goTo(here);
    }
    return v;
}

void MainForm::moveDetailRow(int direction)
{
    auto* grid = qobject_cast<MainGrid*>(controlAt(gridPropertyEdit()));
    dbf::TableSet& set = tables();
    if (!grid || grid->alias().isEmpty() || !set.isUsed(grid->alias()))
        return;
    Cursor& detail = set.cursor(grid->alias());
    Cursor* master = set.selected();
    const bool hasId = master && master->table().fieldIndex(u"ID") >= 0 && detail.table().fieldIndex(u"ID") >= 0;
    const Value masterId = hasId ? master->value(u"ID") : Value();
    if ((direction < 0 && detail.bof()) || (direction > 0 && detail.eof()))
        return;
    const quint32 here = detail.recno();
    detail.skip(direction < 0 ? -1 : 1);
    // Past the table's ends or into another master record's rows: back to where it was.
    if (detail.bof() || detail.eof() || (hasId && !(detail.value(u"ID") == masterId)))
        detail.goTo(here);
    grid->refreshRows();
}

QVariant MainForm::evaluate(const QString& expression)
{
    const Value v = dbf::Expr::parse(expression).evaluate(tables());
    switch (v.type()) {
    case dbf::ValueType::Text:
        return v.text();
    case dbf::ValueType::Number:
        return QString::fromStdString(v.number().toString());
    case dbf::ValueType::Date:
        return v.date();
    case dbf::ValueType::Logical:
        return v.logical();
    case dbf::ValueType::DateTime:
        return v.dateTime();
    default:
        return {};
    }
}

// ---- ErrorSite

bool MainForm::pastLastRecord() const
{
    const Cursor* c = m_data->set->selected();
    return c && c->eof();
}

void MainForm::goTop()
{
    if (Cursor* c = tables().selected())
        c->top();
}

void MainForm::goBottom()
{
    if (Cursor* c = tables().selected())
        c->bottom();
}

}  // namespace veld::ui
