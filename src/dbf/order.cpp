#include "order.h"

#include "error.h"
#include "table.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace veld::dbf {

namespace {

struct Entry {
    QByteArray bytes;  // text: the collation's sort key; dates and logicals: their order as bytes
    Decimal number;
    QString text;      // text keys, for the prefix and exact rules
    quint32 recno = 0;
    bool null = false;
};

QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

QByteArray orderBytes(const Value& v)
{
    switch (v.type()) {
    case ValueType::Date:
        return v.date().isValid() ? v.date().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
    case ValueType::DateTime:
        return v.dateTime().isValid() ? v.dateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLatin1()
                                      : QByteArray();
    case ValueType::Logical: return v.logical() ? QByteArrayLiteral("T") : QByteArrayLiteral("F");
    case ValueType::Binary: return v.bytes();
    default: return {};
    }
}

QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::Text: return QStringLiteral("text");
    case ValueType::Number: return QStringLiteral("číslo");
    case ValueType::Date: return QStringLiteral("datum");
    case ValueType::Logical: return QStringLiteral("logická hodnota");
    case ValueType::DateTime: return QStringLiteral("datum a čas");
    case ValueType::Binary: return QStringLiteral("binární data");
    case ValueType::Null: break;
    }
    return QStringLiteral("null");
}

}  // namespace

struct Order::Impl {
    OrderDefinition definition;
    Collation collation;
    Source source;

    bool built = false;
    quint64 stamp = 0;
    ValueType keyType = ValueType::Null;  // of the non-null keys; Null while there are none
    std::vector<Entry> entries;           // ascending; null keys first
    qsizetype nullCount = 0;
    qsizetype keyWidth = -1;              // the length of every text key when all have one
    std::vector<qint32> indexOf;          // recno -> ascending index, -1 when not held

    static bool less(const Entry& a, const Entry& b)
    {
        if (a.null != b.null)
            return a.null;
        if (!a.null) {
            if (a.bytes != b.bytes)
                return a.bytes < b.bytes;
            if (a.number != b.number)
                return a.number < b.number;
        }
        return a.recno < b.recno;
    }

    static bool sameKey(const Entry& a, const Entry& b)
    {
        return a.null == b.null && a.bytes == b.bytes && a.number == b.number;
    }

    Entry entryFor(quint32 recno, const Value& v)
    {
        Entry e;
        e.recno = recno;
        if (v.isNull()) {
            e.null = true;
            return e;
        }
        if (keyType == ValueType::Null)
            keyType = v.type();
        else if (v.type() != keyType)
            throw Error(ErrorKind::TypeMismatch,
                        QStringLiteral("Pořadí %1: klíč záznamu %2 je %3, ostatní klíče jsou %4.")
                            .arg(definition.name)
                            .arg(recno)
                            .arg(typeName(v.type()), typeName(keyType)));
        if (v.type() == ValueType::Text) {
            e.text = v.text();
            e.bytes = sortKey(e.text, collation);
        } else if (v.type() == ValueType::Number) {
            e.number = v.number();
        } else {
            e.bytes = orderBytes(v);
        }
        return e;
    }

    void build()
    {
        const quint64 noted = source.stamp ? source.stamp() : 0;
        const quint32 count = source.recordCount();
        keyType = ValueType::Null;
        std::vector<Entry> fresh;
        fresh.reserve(count);
        for (quint32 recno = 1; recno <= count; ++recno) {
            if (source.covers && !source.covers(recno))
                continue;
            fresh.push_back(entryFor(recno, source.key(recno)));
        }
        std::sort(fresh.begin(), fresh.end(), less);
        if (definition.unique)
            fresh.erase(std::unique(fresh.begin(), fresh.end(), sameKey), fresh.end());
        entries = std::move(fresh);
        nullCount = std::partition_point(entries.begin(), entries.end(), [](const Entry& e) { return e.null; })
                    - entries.begin();
        keyWidth = -1;
        for (size_t i = size_t(nullCount); i < entries.size(); ++i) {
            const qsizetype w = entries[i].text.size();
            if (i == size_t(nullCount))
                keyWidth = w;
            else if (w != keyWidth) {
                keyWidth = -1;
                break;
            }
        }
        indexOf.assign(size_t(count) + 1, -1);
        for (size_t i = 0; i < entries.size(); ++i)
            indexOf[entries[i].recno] = qint32(i);
        stamp = noted;
        built = true;
    }

    void ensureBuilt()
    {
        if (!built || (source.stamp && source.stamp() != stamp))
            build();
    }

    qsizetype size() const { return qsizetype(entries.size()); }
    qsizetype toAscending(qsizetype position) const
    {
        return definition.descending ? size() - 1 - position : position;
    }

    // The first ascending index at or after nullCount where below turns false.
    template <typename Pred>
    qsizetype lowerBound(Pred below) const
    {
        return std::partition_point(entries.begin() + nullCount, entries.end(), below) - entries.begin();
    }

    // The run of keys from `first` on that match; empty unless the key at `first` does.
    template <typename Pred>
    std::pair<qsizetype, qsizetype> runFrom(qsizetype first, Pred matches) const
    {
        if (first >= size() || !matches(entries[size_t(first)]))
            return {first, first};
        return {first, std::partition_point(entries.begin() + first, entries.end(), matches) - entries.begin()};
    }

    // The ascending run [first, end) of matching keys.
    std::pair<qsizetype, qsizetype> ascendingRun(const Value& searched, SeekMode mode) const
    {
        if (keyType == ValueType::Null)
            return {nullCount, nullCount};
        if (searched.type() != keyType)
            throw Error(ErrorKind::TypeMismatch,
                        QStringLiteral("Pořadí %1: hledaná hodnota je %2, klíče jsou %3.")
                            .arg(definition.name, typeName(searched.type()), typeName(keyType)));
        if (keyType == ValueType::Number) {
            const Decimal& n = searched.number();
            return runFrom(lowerBound([&](const Entry& e) { return e.number < n; }),
                           [&](const Entry& e) { return e.number == n; });
        }
        if (keyType != ValueType::Text) {
            const QByteArray b = orderBytes(searched);
            return runFrom(lowerBound([&](const Entry& e) { return e.bytes < b; }),
                           [&](const Entry& e) { return e.bytes == b; });
        }
        const QString& text = searched.text();
        if (mode == SeekMode::Exact) {
            // Keys of one width (a field, a padded expression) are compared
            // with the text padded alike; keys of varying width with the text
            // as it is, trailing blanks aside.
            const QStringView trimmed = withoutTrailingBlanks(text);
            QString probe = trimmed.toString();
            if (keyWidth >= 0 && probe.size() <= keyWidth)
                probe = probe.leftJustified(keyWidth);
            const QByteArray key = sortKey(probe, collation);
            const qsizetype first = lowerBound([&](const Entry& e) { return e.bytes < key; });
            if (keyWidth >= 0 && trimmed.size() > keyWidth)
                return {first, first};
            return runFrom(first, [&](const Entry& e) { return e.bytes == key; });
        }
        // The keys that begin with the text form one run that starts at the
        // first key not below the text's prefix key, and all of them start
        // with that key's bytes; the letter test runs only within those.
        const QByteArray key = prefixSortKey(text, collation);
        const qsizetype first = lowerBound([&](const Entry& e) { return e.bytes < key; });
        const qsizetype bytesEnd = std::partition_point(entries.begin() + first, entries.end(),
                                                        [&](const Entry& e) { return e.bytes.startsWith(key); })
                                   - entries.begin();
        if (first >= bytesEnd || !textStartsWith(entries[size_t(first)].text, text, collation))
            return {first, first};
        return {first, std::partition_point(entries.begin() + first, entries.begin() + bytesEnd,
                                            [&](const Entry& e) { return textStartsWith(e.text, text, collation); })
                           - entries.begin()};
    }
};

Order::Order(OrderDefinition definition, Collation collation, Source source) : d(std::make_unique<Impl>())
{
    d->definition = std::move(definition);
    d->collation = collation;
    d->source = std::move(source);
}

Order::~Order() = default;

const OrderDefinition& Order::definition() const { return d->definition; }
const QString& Order::name() const { return d->definition.name; }
Collation Order::collation() const { return d->collation; }

qsizetype Order::size()
{
    d->ensureBuilt();
    return d->size();
}

quint32 Order::recnoAt(qsizetype position)
{
    d->ensureBuilt();
    if (position < 0 || position >= d->size())
        throw Error(ErrorKind::RecordOutOfRange,
                    QStringLiteral("Pořadí %1 nemá pozici %2.").arg(d->definition.name).arg(position));
    return d->entries[size_t(d->toAscending(position))].recno;
}

qsizetype Order::positionOf(quint32 recno)
{
    d->ensureBuilt();
    if (recno == 0 || recno >= d->indexOf.size() || d->indexOf[recno] < 0)
        return -1;
    return d->toAscending(d->indexOf[recno]);
}

Order::Run Order::find(const Value& searched, SeekMode mode)
{
    d->ensureBuilt();
    const auto [first, end] = d->ascendingRun(searched, mode);
    if (!d->definition.descending)
        return {first, end};
    return {d->size() - end, d->size() - first};
}

void Order::invalidate() { d->built = false; }

quint64 tableChangeStamp(const Table& table)
{
    return (table.changeCount() << 32) ^ table.recordCount();
}

}  // namespace veld::dbf
