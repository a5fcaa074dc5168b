#include "collation.h"

#include "error.h"

#include <unicode/coleitr.h>
#include <unicode/coll.h>
#include <unicode/tblcoll.h>

#include <memory>
#include <vector>

namespace veld::dbf {

namespace {

// One collator per thread: cloning the shared prototype is cheap and keeps
// us clear of ICU's rules on sharing an instance between threads.
const icu::RuleBasedCollator& czech()
{
    static const std::unique_ptr<icu::Collator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("cs"), status));
        if (U_FAILURE(status) || !c)
            throw Error(ErrorKind::Unsupported, QStringLiteral("České řazení textů není k dispozici (ICU)."));
        c->setStrength(icu::Collator::TERTIARY);
        return c;
    }();
    thread_local const std::unique_ptr<icu::Collator> local(prototype->clone());
    if (!local)
        throw Error(ErrorKind::Unsupported, QStringLiteral("České řazení textů není k dispozici (ICU)."));
    return static_cast<const icu::RuleBasedCollator&>(*local);
}

const char16_t* u16(QStringView s) { return reinterpret_cast<const char16_t*>(s.utf16()); }
int32_t len32(QStringView s) { return static_cast<int32_t>(s.size()); }

// UTF-16 compared so that the result is code point order (surrogates above U+FFFF
// sort after U+E000..U+FFFF, as in ICU's u_strCompare(codePointOrder)).
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = static_cast<char16_t>(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = static_cast<char16_t>(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QStringView dropTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

// The primary weights of a text in the Czech order, as the element iterator
// gives them (a continuation half is kept apart from a whole weight).
std::vector<uint32_t> primaries(QStringView text)
{
    icu::UnicodeString source(false, u16(text), len32(text));  // read-only alias, no copy
    std::unique_ptr<icu::CollationElementIterator> it(czech().createCollationElementIterator(source));
    std::vector<uint32_t> out;
    if (!it)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t ce; (ce = it->next(status)) != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status);) {
        const auto u = static_cast<uint32_t>(ce);
        if ((u >> 16) == 0)
            continue;
        out.push_back((u & 0xFFFF0000u) | ((u & 0xC0u) == 0xC0u ? 1u : 0u));
    }
    return out;
}

}  // namespace

int compareText(QStringView a, QStringView b, Collation collation)
{
    if (collation == Collation::Machine)
        return compareCodePoints(a, b);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = czech().compare(u16(a), len32(a), u16(b), len32(b), status);
    if (U_FAILURE(status))
        return compareCodePoints(a, b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool textEquals(QStringView left, QStringView right, bool exact)
{
    if (exact)
        return dropTrailingBlanks(left) == dropTrailingBlanks(right);
    return left.size() >= right.size() && left.first(right.size()) == right;
}

int orderTexts(QStringView left, QStringView right, const CompareSettings& settings)
{
    if (settings.exact)
        return compareText(dropTrailingBlanks(left), dropTrailingBlanks(right), settings.collation);
    if (left.size() > right.size())
        left = left.first(right.size());
    return compareText(left, right, settings.collation);
}

QByteArray sortKey(QStringView text, Collation collation)
{
    if (collation == Collation::Machine)
        return text.toUtf8();  // UTF-8 byte order is code point order
    const icu::Collator& c = czech();
    QByteArray key(static_cast<qsizetype>(text.size()) * 4 + 16, Qt::Uninitialized);
    int32_t n = c.getSortKey(u16(text), len32(text), reinterpret_cast<uint8_t*>(key.data()),
                             static_cast<int32_t>(key.size()));
    if (n > key.size()) {
        key.resize(n);
        n = c.getSortKey(u16(text), len32(text), reinterpret_cast<uint8_t*>(key.data()), n);
    }
    key.resize(n > 0 ? n - 1 : 0);  // without ICU's terminating zero
    return key;
}

void appendSortKey(QStringView text, Collation collation, std::string& out)
{
    const size_t at = out.size();
    if (collation == Collation::Machine) {
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const icu::Collator& c = czech();
    out.resize(at + size_t(text.size()) * 4 + 16);
    int32_t n = c.getSortKey(u16(text), len32(text), reinterpret_cast<uint8_t*>(out.data() + at),
                             static_cast<int32_t>(out.size() - at));
    if (size_t(n) > out.size() - at) {
        out.resize(at + size_t(n));
        n = c.getSortKey(u16(text), len32(text), reinterpret_cast<uint8_t*>(out.data() + at), n);
    }
    out.resize(at + size_t(n > 0 ? n - 1 : 0));  // without ICU's terminating zero
}

QByteArray prefixSortKey(QStringView prefix, Collation collation)
{
    if (collation == Collation::Machine)
        return prefix.toUtf8();
    // The primary level alone: every text whose letters begin with the prefix's
    // letters has a key that starts with these bytes (level separator 0x01).
    QByteArray key = sortKey(prefix, collation);
    const qsizetype sep = key.indexOf('\x01');
    if (sep >= 0)
        key.truncate(sep);
    return key;
}

bool textStartsWith(QStringView text, QStringView prefix, Collation collation)
{
    if (collation == Collation::Machine)
        return text.startsWith(prefix);
    const std::vector<uint32_t> p = primaries(prefix);
    if (p.empty())
        return true;
    const std::vector<uint32_t> t = primaries(text);
    return t.size() >= p.size() && std::equal(p.begin(), p.end(), t.begin());
}

}  // namespace veld::dbf
