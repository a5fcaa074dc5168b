#include "cursor.h"

#include "error.h"

namespace veld::dbf {

Cursor::Cursor(std::shared_ptr<Table> table) : m_table(std::move(table)) { top(); }

bool Cursor::visible(quint32 recno) const { return m_showDeleted || !m_table->isDeleted(recno); }

quint32 Cursor::nextVisible(quint32 from, int step) const
{
    const quint32 count = m_table->recordCount();
    for (quint32 r = from; r >= 1 && r <= count; r = quint32(qint64(r) + step))
        if (visible(r))
            return r;
    return 0;
}

void Cursor::atEnd()
{
    m_recno = m_table->recordCount() + 1;
    m_eof = true;
}

void Cursor::top()
{
    const quint32 r = nextVisible(1, +1);
    m_bof = m_eof = false;
    if (r == 0) {
        atEnd();
        m_bof = true;
    } else {
        m_recno = r;
    }
}

void Cursor::bottom()
{
    const quint32 r = nextVisible(m_table->recordCount(), -1);
    m_bof = m_eof = false;
    if (r == 0) {
        atEnd();
        m_bof = true;
    } else {
        m_recno = r;
    }
}

void Cursor::skip(qint64 n)
{
    if (n > 0) {
        if (m_eof)
            return;
        m_bof = false;
        for (qint64 i = 0; i < n; ++i) {
            const quint32 r = nextVisible(m_recno + 1, +1);
            if (r == 0) {
                atEnd();
                return;
            }
            m_recno = r;
        }
    } else if (n < 0) {
        quint32 from = m_eof ? m_table->recordCount() : m_recno - 1;
        for (qint64 i = 0; i > n; --i) {
            const quint32 r = from >= 1 ? nextVisible(from, -1) : 0;
            if (r == 0) {
                top();
                m_bof = true;
                return;
            }
            m_recno = r;
            m_eof = false;
            from = r - 1;
        }
        m_bof = false;
    }
}

void Cursor::goTo(quint32 recno)
{
    if (recno < 1 || recno > m_table->recordCount()) {
        m_table->refresh();
        if (recno < 1 || recno > m_table->recordCount())
            throw Error(ErrorKind::RecordOutOfRange,
                        QStringLiteral("Tabulka %1 nemá záznam číslo %2.").arg(m_table->name()).arg(recno));
    }
    m_recno = recno;
    m_eof = m_bof = false;
}

int Cursor::indexOf(QStringView field) const
{
    const int i = m_table->fieldIndex(field);
    if (i < 0)
        throw Error(ErrorKind::NoSuchField,
                    QStringLiteral("Tabulka %1 nemá pole %2.").arg(m_table->name(), field.toString()));
    return i;
}

Value Cursor::value(int field) const
{
    if (m_eof)
        return m_table->emptyValue(field);
    return m_table->value(m_recno, field);
}

Value Cursor::value(QStringView field) const { return value(indexOf(field)); }

void Cursor::setValue(int field, const Value& v)
{
    if (m_eof)
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Tabulka %1 je na konci, není záznam, kam hodnotu uložit.").arg(m_table->name()));
    m_table->setValue(m_recno, field, v);
}

void Cursor::setValue(QStringView field, const Value& v) { setValue(indexOf(field), v); }

bool Cursor::isDeleted() const { return !m_eof && m_table->isDeleted(m_recno); }

}  // namespace veld::dbf
