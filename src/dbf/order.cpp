#include "order.h"

#include "error.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <thread>

namespace veld::dbf {

namespace {

// Every key begins with a mark so that null keys come first and no other key
// is empty.
constexpr char NullMark = '\x00';
constexpr char ValueMark = '\x01';

QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

void appendBigEndian(std::string& out, quint64 v)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// Numbers as bytes that sort as the values do: a sign class, then for a
// positive number the place of the decimal point and the digits (trailing
// zeros dropped, so equal values give equal bytes); a negative one has the
// same bytes inverted and a closing 0xFF, so that a longer one sorts first.
void appendNumber(std::string& out, const Decimal& value)
{
    const Decimal n = value.normalized();
    Decimal::Units u = n.units();
    if (u == 0) {
        out.push_back('\x80');
        return;
    }
    const bool negative = u < 0;
    unsigned __int128 m = negative ? (unsigned __int128)(-(u + 1)) + 1 : (unsigned __int128)u;
    char digits[48];
    int count = 0;
    while (m > 0) {
        digits[count++] = char('0' + int(m % 10));
        m /= 10;
    }
    std::reverse(digits, digits + count);
    const int point = count - n.scale() + 64;  // count - scale lies within -18 .. 39
    if (negative) {
        out.push_back('\x7F');
        out.push_back(char(255 - point));
        for (int i = 0; i < count; ++i)
            out.push_back(char(255 - quint8(digits[i])));
        out.push_back('\xFF');
    } else {
        out.push_back('\x81');
        out.push_back(char(point));
        out.append(digits, size_t(count));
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

// Sixteen bytes of a key from `from` on as two numbers that compare as the
// bytes do, for comparisons that rarely need more.
quint64 headOf(std::string_view k, size_t from = 0)
{
    unsigned char b[8] = {};
    if (k.size() > from)
        std::memcpy(b, k.data() + from, std::min<size_t>(8, k.size() - from));
    quint64 h = 0;
    for (unsigned char c : b)
        h = (h << 8) | c;
    return h;
}

struct Head {
    quint64 first, second;
    explicit Head(std::string_view k) : first(headOf(k)), second(headOf(k, 8)) {}
};

constexpr quint32 NotHeld = 0xFFFFFFFFu;

}  // namespace

struct Order::Impl {
    OrderDefinition definition;
    Collation collation;
    Source source;
    Statistics statistics;

    struct Entry {
        quint64 head, head2;  // the key's first sixteen bytes
        quint32 offset;       // into the arena
        quint32 recno;
    };
    // In the arena each key is its length (4 bytes), its text's width (4
    // bytes; text keys only) and its bytes.
    static constexpr size_t KeyHeader = 8;

    bool built = false;
    quint64 stamp = 0;
    ValueType keyType = ValueType::Null;  // of the non-null keys; Null while there are none
    std::vector<Entry> entries;           // ascending; null keys first
    std::string arena;
    size_t liveBytes = 0;
    std::vector<quint32> slotOf;  // recno -> the arena offset of its key, NotHeld when not held
    quint32 heldCount = 0;        // the records the order has looked at
    qsizetype nullCount = 0;
    std::map<quint32, qsizetype> widths;  // text keys by their width
    mutable qsizetype lastPosition = -1;  // the ascending index recnoAt answered last
    std::string scratch;
    std::vector<RecordChange> pending;

    std::string_view keyAt(quint32 offset) const
    {
        quint32 n;
        std::memcpy(&n, arena.data() + offset, 4);
        return {arena.data() + offset + KeyHeader, n};
    }
    quint32 widthAt(quint32 offset) const
    {
        quint32 w;
        std::memcpy(&w, arena.data() + offset + 4, 4);
        return w;
    }
    qsizetype keyWidth() const { return widths.size() == 1 ? qsizetype(widths.begin()->first) : -1; }

    int compareKeys(const Entry& a, const Entry& b) const
    {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        if (a.head2 != b.head2)
            return a.head2 < b.head2 ? -1 : 1;
        return keyAt(a.offset).compare(keyAt(b.offset));
    }
    bool less(const Entry& a, const Entry& b) const
    {
        const int c = compareKeys(a, b);
        return c != 0 ? c < 0 : a.recno < b.recno;
    }

    void checkType(quint32 recno, const Value& v)
    {
        if (v.isNull())
            return;
        if (keyType == ValueType::Null)
            keyType = v.type();
        else if (v.type() != keyType)
            throw Error(ErrorKind::TypeMismatch,
                        QStringLiteral("Pořadí %1: klíč záznamu %2 je %3, ostatní klíče jsou %4.")
                            .arg(definition.name)
                            .arg(recno)
                            .arg(typeName(v.type()), typeName(keyType)));
    }

    // The key of a value into scratch, with the text's width; checks the type.
    quint32 encode(quint32 recno, const Value& v)
    {
        scratch.clear();
        if (v.isNull()) {
            scratch.push_back(NullMark);
            return 0;
        }
        checkType(recno, v);
        scratch.push_back(ValueMark);
        appendValue(scratch, v);
        return v.type() == ValueType::Text ? quint32(v.text().size()) : 0;
    }

    void appendValue(std::string& out, const Value& v) const
    {
        switch (v.type()) {
        case ValueType::Text: appendSortKey(v.text(), collation, out); break;
        case ValueType::Number: appendNumber(out, v.number()); break;
        case ValueType::Date:
            if (v.date().isValid())
                appendBigEndian(out, quint64(v.date().toJulianDay()) ^ (quint64(1) << 63));
            break;
        case ValueType::DateTime:
            if (v.dateTime().isValid())
                appendBigEndian(out, quint64(v.dateTime().toMSecsSinceEpoch()) ^ (quint64(1) << 63));
            break;
        case ValueType::Logical: out.push_back(v.logical() ? 'T' : 'F'); break;
        case ValueType::Binary: out.append(v.bytes().constData(), size_t(v.bytes().size())); break;
        case ValueType::Null: break;
        }
    }

    // Puts scratch into the arena; returns its entry.
    Entry store(quint32 recno, quint32 width)
    {
        if (arena.size() + KeyHeader + scratch.size() >= NotHeld)
            throw Error(ErrorKind::ValueTooLarge,
                        QStringLiteral("Pořadí %1 má příliš mnoho klíčů.").arg(definition.name));
        const quint32 offset = quint32(arena.size());
        const quint32 n = quint32(scratch.size());
        arena.append(reinterpret_cast<const char*>(&n), 4);
        arena.append(reinterpret_cast<const char*>(&width), 4);
        arena.append(scratch);
        liveBytes += KeyHeader + scratch.size();
        if (scratch[0] == NullMark)
            ++nullCount;
        else if (keyType == ValueType::Text)
            ++widths[width];
        const Head h(scratch);
        return {h.first, h.second, offset, recno};
    }

    void forget(const Entry& e)
    {
        const std::string_view k = keyAt(e.offset);
        liveBytes -= KeyHeader + k.size();
        if (k[0] == NullMark)
            --nullCount;
        else if (keyType == ValueType::Text) {
            const auto it = widths.find(widthAt(e.offset));
            if (it != widths.end() && --it->second == 0)
                widths.erase(it);
        }
    }

    // Czech sort keys cost most of a build, so a large order makes them on a
    // few threads, a batch of records at a time; the records themselves are
    // read here, in record order (the collator is safe to share for this).
    void addKeys(quint32 count)
    {
        constexpr quint32 Batch = 32768;
        const unsigned threads =
            collation == Collation::Czech && count >= 4 * Batch ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1;
        std::vector<std::pair<quint32, Value>> batch;
        std::vector<std::string> keys(threads);
        std::vector<std::vector<size_t>> ends(threads);
        for (quint32 first = 1; first <= count; first += Batch) {
            const quint32 last = std::min(count, first + (Batch - 1));
            batch.clear();
            bool text = threads > 1;
            for (quint32 recno = first; recno <= last; ++recno) {
                if (source.covers && !source.covers(recno))
                    continue;
                Value v = source.key(recno);
                checkType(recno, v);
                text = text && (v.isNull() || v.type() == ValueType::Text);
                batch.emplace_back(recno, std::move(v));
            }
            if (!text) {
                for (const auto& [recno, v] : batch) {
                    const quint32 width = encode(recno, v);
                    entries.push_back(store(recno, width));
                }
                continue;
            }
            const size_t n = batch.size();
            const auto part = [&](unsigned t) {
                keys[t].clear();
                ends[t].clear();
                for (size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) {
                    const Value& v = batch[i].second;
                    keys[t].push_back(v.isNull() ? NullMark : ValueMark);
                    if (!v.isNull())
                        appendSortKey(v.text(), collation, keys[t]);
                    ends[t].push_back(keys[t].size());
                }
            };
            std::vector<std::thread> pool;
            for (unsigned t = 1; t < threads; ++t)
                pool.emplace_back(part, t);
            part(0);
            for (std::thread& th : pool)
                th.join();
            for (unsigned t = 0; t < threads; ++t) {
                size_t from = 0;
                size_t i = n * t / threads;
                for (const size_t end : ends[t]) {
                    scratch.assign(keys[t], from, end - from);
                    from = end;
                    const Value& v = batch[i].second;
                    entries.push_back(store(batch[i].first, v.isNull() ? 0 : quint32(v.text().size())));
                    ++i;
                }
            }
        }
    }

    void build()
    {
        built = false;
        ++statistics.builds;
        const quint64 noted = source.stamp ? source.stamp() : 0;
        const quint32 count = source.recordCount();
        keyType = ValueType::Null;
        entries.clear();
        entries.shrink_to_fit();
        arena.clear();
        widths.clear();
        liveBytes = 0;
        nullCount = 0;
        entries.reserve(count);
        addKeys(count);
        std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) { return less(a, b); });
        if (definition.unique) {
            const auto end = std::unique(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
                return compareKeys(a, b) == 0;
            });
            for (auto it = end; it != entries.end(); ++it)
                forget(*it);
            entries.erase(end, entries.end());
        }
        if (arena.capacity() > arena.size() + arena.size() / 4)
            arena.shrink_to_fit();
        slotOf.assign(size_t(count) + 1, NotHeld);
        for (const Entry& e : entries)
            slotOf[e.recno] = e.offset;
        heldCount = count;
        lastPosition = -1;
        stamp = noted;
        built = true;
    }

    // The ascending index of the record's entry; -1 when not held.
    qsizetype indexOf(quint32 recno) const
    {
        if (recno == 0 || recno >= slotOf.size() || slotOf[recno] == NotHeld)
            return -1;
        if (lastPosition >= 0 && lastPosition < size() && entries[size_t(lastPosition)].recno == recno)
            return lastPosition;
        const quint32 offset = slotOf[recno];
        const Head h(keyAt(offset));
        const Entry probe{h.first, h.second, offset, recno};
        const auto it = std::lower_bound(entries.begin(), entries.end(), probe,
                                         [this](const Entry& a, const Entry& b) { return less(a, b); });
        return it - entries.begin();
    }

    // Keys one written record again; moves it only when its key or cover changed.
    void rekey(quint32 recno, quint64 fields)
    {
        if (recno > heldCount) {
            slotOf.resize(size_t(recno) + 1, NotHeld);
            heldCount = recno;
            fields = RecordChange::Whole;  // a new record
        }
        if (!(fields & source.fields))
            return;
        ++statistics.rekeyed;
        const bool covered = !source.covers || source.covers(recno);
        const qsizetype old = indexOf(recno);
        if (!covered) {
            if (old >= 0) {
                forget(entries[size_t(old)]);
                entries.erase(entries.begin() + old);
                slotOf[recno] = NotHeld;
                ++statistics.moved;
            }
            return;
        }
        const quint32 width = encode(recno, source.key(recno));
        if (old >= 0) {
            const quint32 offset = entries[size_t(old)].offset;
            if (keyAt(offset) == std::string_view(scratch) && (keyType != ValueType::Text || widthAt(offset) == width))
                return;
        }
        ++statistics.moved;
        const Entry fresh = store(recno, width);
        slotOf[recno] = fresh.offset;
        const auto less = [this](const Entry& a, const Entry& b) { return this->less(a, b); };
        if (old < 0) {
            entries.insert(std::lower_bound(entries.begin(), entries.end(), fresh, less), fresh);
            return;
        }
        // Move the entry only as far as its new key takes it.
        forget(entries[size_t(old)]);
        const auto at = entries.begin() + old;
        *at = fresh;
        if (at != entries.begin() && less(fresh, *(at - 1))) {
            const auto to = std::lower_bound(entries.begin(), at, fresh, less);
            std::rotate(to, at, at + 1);
        } else if (at + 1 != entries.end() && less(*(at + 1), fresh)) {
            const auto to = std::lower_bound(at + 1, entries.end(), fresh, less);
            std::rotate(at, at + 1, to);
        }
    }

    // Rewrites the arena with the live keys only, once it is mostly garbage.
    void compactArena()
    {
        if (arena.size() < (1u << 20) || arena.size() < 2 * liveBytes)
            return;
        std::string fresh;
        fresh.reserve(liveBytes);
        for (Entry& e : entries) {
            const quint32 offset = quint32(fresh.size());
            fresh.append(arena, e.offset, KeyHeader + keyAt(e.offset).size());
            e.offset = offset;
            slotOf[e.recno] = offset;
        }
        arena = std::move(fresh);
    }

    void ensureBuilt()
    {
        if (!built)
            return build();
        if (!source.stamp)
            return;
        const quint64 now = source.stamp();
        if (now == stamp)
            return;
        if (source.changes && !definition.unique && source.changes(stamp, pending) &&
            pending.size() <= entries.size() / 4 + 64) {
            built = false;  // a key of the wrong type leaves the order to be rebuilt
            for (const RecordChange& c : pending)
                rekey(c.recno, c.fields);
            if (source.recordCount() == heldCount) {
                compactArena();
                lastPosition = -1;
                stamp = now;
                built = true;
                return;
            }
        }
        build();
    }

    qsizetype size() const { return qsizetype(entries.size()); }
    qsizetype toAscending(qsizetype position) const
    {
        return definition.descending ? size() - 1 - position : position;
    }

    // Compares an entry's key with searched bytes.
    int compareWith(const Entry& e, std::string_view key, const Head& head) const
    {
        if (e.head != head.first)
            return e.head < head.first ? -1 : 1;
        if (e.head2 != head.second)
            return e.head2 < head.second ? -1 : 1;
        return keyAt(e.offset).compare(key);
    }

    // The first ascending index at or after nullCount whose key is not below `key`.
    qsizetype lowerBound(std::string_view key) const
    {
        const Head head(key);
        return std::partition_point(entries.begin() + nullCount, entries.end(),
                                    [&](const Entry& e) { return compareWith(e, key, head) < 0; })
               - entries.begin();
    }

    // The run of keys equal to `key` from `first` on.
    std::pair<qsizetype, qsizetype> equalRun(qsizetype first, std::string_view key) const
    {
        const Head head(key);
        const auto end = std::partition_point(entries.begin() + first, entries.end(),
                                              [&](const Entry& e) { return compareWith(e, key, head) == 0; });
        return {first, end - entries.begin()};
    }

    QString textOf(quint32 recno) const
    {
        const Value v = source.key(recno);
        return v.type() == ValueType::Text ? v.text() : QString();
    }

    // The ascending run [first, end) of matching keys.
    std::pair<qsizetype, qsizetype> ascendingRun(const Value& searched, SeekMode mode)
    {
        if (keyType == ValueType::Null)
            return {nullCount, nullCount};
        if (searched.type() != keyType)
            throw Error(ErrorKind::TypeMismatch,
                        QStringLiteral("Pořadí %1: hledaná hodnota je %2, klíče jsou %3.")
                            .arg(definition.name, typeName(searched.type()), typeName(keyType)));
        std::string key(1, ValueMark);
        if (keyType != ValueType::Text) {
            appendValue(key, searched);
            return equalRun(lowerBound(key), key);
        }
        const QString& text = searched.text();
        const qsizetype width = keyWidth();
        if (mode == SeekMode::Exact) {
            // Keys of one width (a field, a padded expression) are compared
            // with the text padded alike; keys of varying width with the text
            // as it is, trailing blanks aside.
            const QStringView trimmed = withoutTrailingBlanks(text);
            QString probe = trimmed.toString();
            if (width >= 0 && probe.size() <= width)
                probe = probe.leftJustified(width);
            const QByteArray k = sortKey(probe, collation);
            key.append(k.constData(), size_t(k.size()));
            const qsizetype first = lowerBound(key);
            if (width >= 0 && trimmed.size() > width)
                return {first, first};
            return equalRun(first, key);
        }
        // The keys that begin with the text form one run that starts at the
        // first key not below the text's prefix key, and all of them start
        // with that key's bytes; the letter test runs only within those.
        const QByteArray k = prefixSortKey(text, collation);
        key.append(k.constData(), size_t(k.size()));
        const qsizetype first = lowerBound(key);
        const qsizetype bytesEnd =
            std::partition_point(entries.begin() + first, entries.end(),
                                 [&](const Entry& e) { return keyAt(e.offset).starts_with(key); })
            - entries.begin();
        const auto startsWith = [&](const Entry& e) { return textStartsWith(textOf(e.recno), text, collation); };
        if (first >= bytesEnd || !startsWith(entries[size_t(first)]))
            return {first, first};
        return {first, std::partition_point(entries.begin() + first, entries.begin() + bytesEnd, startsWith)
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
const Order::Statistics& Order::statistics() const { return d->statistics; }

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
    d->lastPosition = d->toAscending(position);
    return d->entries[size_t(d->lastPosition)].recno;
}

qsizetype Order::positionOf(quint32 recno)
{
    d->ensureBuilt();
    const qsizetype i = d->indexOf(recno);
    return i < 0 ? -1 : d->toAscending(i);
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

}  // namespace veld::dbf
