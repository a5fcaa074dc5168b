#include "tablebrowse.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/framework/fieldtext.h"
#include "ui/msgbox.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace veld::ui::shell {

namespace {

bool isMemo(const dbf::FieldDef& f) { return f.type == 'M'; }

}  // namespace

BrowseModel::BrowseModel(dbf::TableSet& tables, const QString& alias, bool editable, QObject* parent)
    : QAbstractTableModel(parent), m_tables(tables), m_alias(alias), m_editable(editable)
{
    const int count = cursor().table().fieldCount();
    for (int i = 0; i < count; ++i)
        m_fields.push_back(i);
    reload();
}

dbf::Cursor& BrowseModel::cursor() const { return m_tables.cursor(m_alias); }

void BrowseModel::setFields(std::vector<int> fields, QStringList titles)
{
    beginResetModel();
    m_fields = std::move(fields);
    m_titles = std::move(titles);
    endResetModel();
}

void BrowseModel::reload()
{
    beginResetModel();
    m_rows.clear();
    dbf::Cursor& c = cursor();
    const quint32 at = c.eof() ? 0 : c.recno();
    c.table().refresh();
    for (c.top(); !c.eof(); c.skip(1))
        m_rows.push_back(c.recno());
    if (at != 0 && rowOf(at) >= 0)
        c.goTo(at);
    else
        c.top();
    endResetModel();
}

quint32 BrowseModel::recnoAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : 0;
}

int BrowseModel::rowOf(quint32 recno) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), recno);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

int BrowseModel::fieldAt(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)] : -1;
}

int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int BrowseModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    dbf::Table& t = cursor().table();
    const int field = fieldAt(index.column());
    const dbf::FieldDef& f = t.field(field);
    try {
        const dbf::Value v = t.value(recnoAt(index.row()), field);
        if (isMemo(f)) {
            const QString text = v.type() == dbf::ValueType::Text ? v.text() : QString();
            if (role == Qt::EditRole)
                return text;
            return text.isEmpty() ? QStringLiteral("memo") : QStringLiteral("Memo");
        }
        return showValue(v, FieldShape::forField(f));
    } catch (const dbf::Error& e) {
        return role == Qt::DisplayRole ? QStringLiteral("<%1>").arg(e.message()) : QVariant();
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return recnoAt(section);
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return cursor().table().field(fieldAt(section)).name.toUpper();
}

Qt::ItemFlags BrowseModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool BrowseModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || !index.isValid() || role != Qt::EditRole)
        return false;
    dbf::Table& t = cursor().table();
    const int field = fieldAt(index.column());
    const dbf::FieldDef& f = t.field(field);
    const quint32 recno = recnoAt(index.row());
    std::optional<dbf::Value> v = isMemo(f) ? std::optional<dbf::Value>(dbf::Value(value.toString()))
                                            : takeValue(value.toString(), FieldShape::forField(f));
    if (!v) {
        MsgBoxOK(QStringLiteral("Hodnotu „%1“ nelze uložit do pole %2.").arg(value.toString(), f.name.toUpper()),
                 QStringLiteral("EDITACE"));
        return false;
    }
    const bool written = guard(ErrorContext(QStringLiteral("browse.setdata"), f.name), [&] {
        if (!t.lockRecord(recno))
            throw dbf::Error(dbf::ErrorKind::RecordInUse,
                             QStringLiteral("Záznam %1 tabulky %2 je právě používán.").arg(recno).arg(t.name()));
        try {
            t.setValue(recno, field, *v);
        } catch (...) {
            t.unlockRecord(recno);
            throw;
        }
        t.unlockRecord(recno);
    });
    if (written)
        emit dataChanged(index, index);
    return written;
}

// ---- the view -----------------------------------------------------------------

TableBrowse::TableBrowse(dbf::TableSet& tables, const QString& alias, bool editable, QWidget* parent)
    : QTableView(parent), m_model(new BrowseModel(tables, alias, editable, this))
{
    setObjectName(QStringLiteral("browse_%1").arg(alias));
    setModel(m_model);
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                   | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followRow(current); });
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
}

void TableBrowse::followRow(const QModelIndex& current)
{
    if (const quint32 recno = m_model->recnoAt(current.row()); recno != 0)
        m_model->cursor().goTo(recno);
}

void TableBrowse::goToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, column));
}

void TableBrowse::refresh()
{
    const quint32 at = m_model->recnoAt(currentIndex().row());
    m_model->reload();
    const int row = m_model->rowOf(at);
    goToRow(row >= 0 ? row : std::min(currentIndex().row(), m_model->rowCount() - 1));
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        goToRow(0);
}

void TableBrowse::appendBlank()
{
    if (!editable())
        return;
    quint32 recno = 0;
    guard(ErrorContext(QStringLiteral("browse.append"), alias()),
          [&] { recno = m_model->cursor().table().append(); });
    if (recno == 0)
        return;
    m_model->reload();
    goToRow(m_model->rowOf(recno));
}

void TableBrowse::deleteCurrent()
{
    if (!editable())
        return;
    const int row = currentIndex().row();
    const quint32 recno = m_model->recnoAt(row);
    if (recno == 0)
        return;
    dbf::Table& t = m_model->cursor().table();
    const bool done = guard(ErrorContext(QStringLiteral("browse.delete"), alias()), [&] {
        if (!t.lockRecord(recno))
            throw dbf::Error(dbf::ErrorKind::RecordInUse,
                             QStringLiteral("Záznam %1 tabulky %2 je právě používán.").arg(recno).arg(t.name()));
        t.setDeleted(recno, true);
        t.unlockRecord(recno);
    });
    if (!done)
        return;
    m_model->reload();
    goToRow(std::min(row, m_model->rowCount() - 1));
}

void TableBrowse::firstRecord() { goToRow(0); }
void TableBrowse::lastRecord() { goToRow(m_model->rowCount() - 1); }

void TableBrowse::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (state() != QAbstractItemView::EditingState) {
        if (mods == Qt::ControlModifier && key == Qt::Key_N) {
            appendBlank();
            return;
        }
        if (mods == Qt::ControlModifier && key == Qt::Key_T) {
            deleteCurrent();
            return;
        }
        if (mods == Qt::NoModifier) {
            switch (key) {
            case Qt::Key_Home:
                firstRecord();
                return;
            case Qt::Key_End:
                lastRecord();
                return;
            case Qt::Key_F9:
                emit furtherTable();
                return;
            case Qt::Key_F10:
                emit commandWindow();
                return;
            case Qt::Key_Escape:
                emit closeRequested();
                return;
            default:
                break;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace veld::ui::shell
