#include "idx.h"

#include "codepage.h"
#include "error.h"
#include "field.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <set>

namespace veld::dbf {

namespace {

constexpr int NodeSize = 512;
constexpr int NodeHead = 12;
constexpr int ExpressionRoom = 220;
constexpr quint16 IndexNode = 0, RootNode = 1, LeafNode = 2;
constexpr unsigned char UniqueOption = 0x01, ForOption = 0x08;

void putLe32(QByteArray& b, int at, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}
void putLe16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void putBe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}
qint32 le32(const QByteArray& b, qint64 at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return qint32(v);
}
quint16 le16(const QByteArray& b, qint64 at) { return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)); }
quint32 be32(const QByteArray& b, qint64 at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The layout's number key: the eight bytes of the double, high byte first,
// turned so that their byte order is the numbers' order.
QByteArray numberKey(double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char((bits >> (8 * (7 - i))) & 0xFF);
    return out;
}

void putExpression(QByteArray& header, int at, const QString& expression, const QString& path)
{
    const QByteArray bytes = expression.toLatin1();
    if (bytes.size() >= ExpressionRoom)
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Výraz indexu je příliš dlouhý: %1").arg(path));
    std::memcpy(header.data() + at, bytes.constData(), size_t(bytes.size()));
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze číst.").arg(path));
    return f.readAll();
}

Error damaged(const QString& path) { return Error(ErrorKind::Damaged, QStringLiteral("Soubor %1 není platný index.").arg(path)); }

struct Header {
    qint32 root = 0;
    int keyLength = 0;
};

Header checkedHeader(const QByteArray& file, const QString& path)
{
    if (file.size() < 2 * NodeSize || file.size() % NodeSize != 0)
        throw damaged(path);
    Header h{le32(file, 0), le16(file, 12)};
    if (h.keyLength < 1 || h.keyLength > NodeSize - NodeHead - 4 || h.root < NodeSize || h.root % NodeSize != 0 ||
        h.root + NodeSize > file.size() || file[16] == '\0')
        throw damaged(path);
    return h;
}

QString expressionAt(const QByteArray& file, int at)
{
    const QByteArray room = file.mid(at, ExpressionRoom);
    const qsizetype end = room.indexOf('\0');
    return QString::fromLatin1(end < 0 ? room : room.left(end)).trimmed();
}

}  // namespace

int idxKeyLength(const FieldDef& field)
{
    switch (field.type) {
    case 'N': case 'F': case 'I': case 'B': case 'Y': case 'D': case 'T':
        return 8;
    case 'L':
        return 1;
    default:
        return field.width;
    }
}

QByteArray idxKey(const FieldDef& field, const Value& value, int codePage)
{
    switch (value.type()) {
    case ValueType::Number:
        // The file's layout keeps numbers as doubles; nothing computes with them.
        return numberKey(value.number().toDouble());
    case ValueType::Date:
        return numberKey(value.date().isValid() ? double(value.date().toJulianDay()) : 0.0);
    case ValueType::DateTime:
        return numberKey(value.dateTime().isValid() ? double(value.dateTime().toMSecsSinceEpoch()) : 0.0);
    case ValueType::Logical:
        return QByteArray(1, value.logical() ? 'T' : 'F');
    case ValueType::Text: {
        QByteArray bytes = encode(value.text(), codePage).left(field.width);
        bytes.append(QByteArray(field.width - bytes.size(), ' '));
        return bytes;
    }
    default:
        return QByteArray(idxKeyLength(field), ' ');
    }
}

void writeIdx(const QString& path, const OrderDefinition& definition, int keyLength,
              const std::vector<IdxEntry>& entries)
{
    const int perNode = (NodeSize - NodeHead) / (keyLength + 4);
    if (keyLength < 1 || perNode < 2)
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Klíč indexu je příliš dlouhý: %1").arg(path));
    QByteArray header(NodeSize, '\0');
    putLe32(header, 4, -1);
    putLe16(header, 12, quint16(keyLength));
    header[14] = char((definition.unique ? UniqueOption : 0) | (definition.forExpression.isEmpty() ? 0 : ForOption));
    putExpression(header, 16, definition.keyExpression, path);
    putExpression(header, 16 + ExpressionRoom, definition.forExpression, path);

    // Levels from the leaves up; an interior entry holds its child's last key.
    std::vector<QByteArray> nodes;
    std::vector<IdxEntry> level = entries;
    quint16 kind = LeafNode;
    for (;;) {
        const qsizetype count = std::max<qsizetype>(1, (qsizetype(level.size()) + perNode - 1) / perNode);
        const qint32 first = NodeSize * qint32(1 + nodes.size());
        std::vector<IdxEntry> above;
        for (qsizetype n = 0; n < count; ++n) {
            QByteArray node(NodeSize, '\0');
            const qsizetype from = n * perNode;
            const qsizetype to = std::min<qsizetype>(qsizetype(level.size()), from + perNode);
            putLe16(node, 0, quint16(kind | (count == 1 ? RootNode : 0)));
            putLe16(node, 2, quint16(to - from));
            putLe32(node, 4, n == 0 ? -1 : first + qint32(n - 1) * NodeSize);
            putLe32(node, 8, n + 1 == count ? -1 : first + qint32(n + 1) * NodeSize);
            for (qsizetype i = from; i < to; ++i) {
                const int at = NodeHead + int(i - from) * (keyLength + 4);
                QByteArray key = level[size_t(i)].key.left(keyLength);
                key.append(QByteArray(keyLength - key.size(), ' '));
                std::memcpy(node.data() + at, key.constData(), size_t(keyLength));
                putBe32(node, at + keyLength, level[size_t(i)].recno);
            }
            if (to > from)
                above.push_back({level[size_t(to - 1)].key, quint32(first + qint32(n) * NodeSize)});
            nodes.push_back(node);
        }
        if (count == 1) {
            putLe32(header, 0, first);
            break;
        }
        level = std::move(above);
        kind = IndexNode;
    }
    putLe32(header, 8, NodeSize * qint32(1 + nodes.size()));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze zapsat.").arg(path));
    bool ok = f.write(header) == header.size();
    for (const QByteArray& node : nodes)
        ok = ok && f.write(node) == node.size();
    if (!ok || !f.flush())
        throw Error(ErrorKind::Io, QStringLiteral("Soubor %1 nelze zapsat.").arg(path));
}

OrderDefinition readIdxDefinition(const QString& path)
{
    const QByteArray file = readWhole(path);
    checkedHeader(file, path);
    OrderDefinition d;
    d.name = QFileInfo(path).completeBaseName().toUpper();
    d.keyExpression = expressionAt(file, 16);
    if (quint8(file[14]) & ForOption)
        d.forExpression = expressionAt(file, 16 + ExpressionRoom);
    d.unique = quint8(file[14]) & UniqueOption;
    return d;
}

std::vector<IdxEntry> readIdxEntries(const QString& path)
{
    const QByteArray file = readWhole(path);
    const Header h = checkedHeader(file, path);
    std::set<qint32> seen;
    auto node = [&](qint32 at) {
        if (at < NodeSize || at % NodeSize != 0 || at + NodeSize > file.size() || !seen.insert(at).second)
            throw damaged(path);
        return at;
    };
    qint32 at = node(h.root);
    // Down the leftmost children to the first leaf.
    while (!(le16(file, at) & LeafNode)) {
        if (le16(file, at + 2) == 0)
            throw damaged(path);
        at = node(qint32(be32(file, at + NodeHead + h.keyLength)));
    }
    std::vector<IdxEntry> out;
    for (;;) {
        const int keys = le16(file, at + 2);
        if (NodeHead + keys * (h.keyLength + 4) > NodeSize)
            throw damaged(path);
        for (int i = 0; i < keys; ++i) {
            const qint64 p = at + NodeHead + qint64(i) * (h.keyLength + 4);
            out.push_back({file.mid(p, h.keyLength), be32(file, p + h.keyLength)});
        }
        const qint32 right = le32(file, at + 8);
        if (right == -1)
            break;
        at = node(right);
    }
    return out;
}

}  // namespace veld::dbf

#include "tableset.h"

namespace veld::dbf {

OrderDefinition sortIntoIdx(TableSet& set, QStringView alias, const QString& field, const QString& path)
{
    Cursor& cursor = set.cursor(alias);
    Table& table = cursor.table();
    const int index = table.fieldIndex(field);
    if (index < 0)
        throw Error(ErrorKind::NoSuchField, QStringLiteral("Položka %1 neexistuje.").arg(field));
    const FieldDef& def = table.field(index);
    OrderDefinition order;
    order.name = QFileInfo(path).completeBaseName().toUpper();
    order.keyExpression = def.name.toUpper();
    set.defineOrder(alias, order);
    set.setOrder(alias, order.name);
    Order* built = cursor.order();
    std::vector<IdxEntry> entries;
    entries.reserve(size_t(built->size()));
    for (qsizetype p = 0; p < built->size(); ++p) {
        const quint32 recno = built->recnoAt(p);
        entries.push_back({idxKey(def, table.value(recno, index), table.codePage()), recno});
    }
    writeIdx(path, order, idxKeyLength(def), entries);
    return order;
}

OrderDefinition useIdx(TableSet& set, QStringView alias, const QString& path)
{
    const OrderDefinition order = readIdxDefinition(path);
    set.defineOrder(alias, order);
    set.setOrder(alias, order.name);
    return order;
}

}  // namespace veld::dbf
