#include "dbcproperties.h"

#include "codepage.h"
#include "error.h"

#include <QtEndian>
#include <algorithm>

namespace veld::dbf {

namespace {
constexpr int RecordHead = 7;  // length, kind, id
}

DbcProperties DbcProperties::decode(const QByteArray& memo, const QString& where)
{
    DbcProperties result;
    qsizetype pos = 0;
    const qsizetype size = memo.size();
    while (pos < size) {
        // Owner programs pad some memos with zero bytes after the last record.
        if (size - pos < RecordHead) {
            const QByteArray rest = memo.mid(pos);
            if (rest.count('\0') == rest.size())
                break;
            throw Error(ErrorKind::Damaged,
                        QStringLiteral("%1: vlastnosti objektu databáze jsou poškozené (neúplný záznam na pozici %2).")
                            .arg(where)
                            .arg(pos));
        }
        const quint32 length = qFromLittleEndian<quint32>(memo.constData() + pos);
        if (length == 0 && memo.mid(pos).count('\0') == size - pos)
            break;
        if (length < RecordHead || length > quint32(size - pos))
            throw Error(ErrorKind::Damaged,
                        QStringLiteral("%1: vlastnosti objektu databáze jsou poškozené (délka %2 na pozici %3).")
                            .arg(where)
                            .arg(length)
                            .arg(pos));
        DbcProperty p;
        p.kind = qFromLittleEndian<quint16>(memo.constData() + pos + 4);
        p.id = static_cast<quint8>(memo[pos + 6]);
        p.value = memo.mid(pos + RecordHead, qsizetype(length) - RecordHead);
        result.m_props.push_back(std::move(p));
        pos += length;
    }
    return result;
}

QByteArray DbcProperties::encode() const
{
    QByteArray out;
    for (const DbcProperty& p : m_props) {
        char head[RecordHead];
        qToLittleEndian<quint32>(quint32(RecordHead + p.value.size()), head);
        qToLittleEndian<quint16>(p.kind, head + 4);
        head[6] = static_cast<char>(p.id);
        out.append(head, RecordHead);
        out.append(p.value);
    }
    return out;
}

const DbcProperty* DbcProperties::find(quint8 id) const
{
    auto it = std::find_if(m_props.begin(), m_props.end(), [id](const DbcProperty& p) { return p.id == id; });
    return it == m_props.end() ? nullptr : &*it;
}

std::optional<QByteArray> DbcProperties::bytes(quint8 id) const
{
    if (const DbcProperty* p = find(id))
        return p->value;
    return std::nullopt;
}

std::optional<QString> DbcProperties::text(quint8 id, int codePage) const
{
    const DbcProperty* p = find(id);
    if (!p)
        return std::nullopt;
    QByteArray v = p->value;
    const qsizetype nul = v.indexOf('\0');
    if (nul >= 0)
        v.truncate(nul);
    return veld::dbf::decode(v, codePage);
}

void DbcProperties::set(quint8 id, const QByteArray& value)
{
    for (DbcProperty& p : m_props) {
        if (p.id == id) {
            p.value = value;
            return;
        }
    }
    m_props.push_back({id, 1, value});
}

void DbcProperties::setText(quint8 id, const QString& text, int codePage)
{
    QByteArray v = veld::dbf::encode(text, codePage);
    v.append('\0');
    set(id, v);
}

void DbcProperties::remove(quint8 id)
{
    std::erase_if(m_props, [id](const DbcProperty& p) { return p.id == id; });
}

}  // namespace veld::dbf
