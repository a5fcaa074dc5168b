#include "decimal.h"

#include "error.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace veld::dbf {

namespace {

using U = Decimal::Units;

constexpr U pow10(int n)
{
    U r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// 10^38 is beyond __int128; 10^37 is the largest power we may need.
constexpr int MaxPow = 37;

[[noreturn]] void overflow()
{
    throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Číslo je příliš velké."));
}

U checkedMul(U a, U b)
{
    U r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

U checkedAdd(U a, U b)
{
    U r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

U scaleUp(U units, int by)
{
    if (by > MaxPow)
        overflow();
    return checkedMul(units, pow10(by));
}

enum class Mode { HalfAway, Ceil, Floor, Trunc };

// units / 10^by, rounded by the mode.
U divPow10(U units, int by, Mode mode)
{
    if (by <= 0)
        return scaleUp(units, -by);
    if (by > MaxPow)
        by = MaxPow + 1;  // anything this small rounds from zero
    const U d = by > MaxPow ? pow10(MaxPow) * 10 : pow10(by);
    U q = units / d;
    U r = units % d;
    if (r == 0)
        return q;
    switch (mode) {
    case Mode::HalfAway: {
        U twice = (r < 0 ? -r : r);
        if (twice >= d - twice)  // |r| >= d/2 without overflow
            q += units < 0 ? -1 : 1;
        break;
    }
    case Mode::Ceil:
        if (units > 0)
            q += 1;
        break;
    case Mode::Floor:
        if (units < 0)
            q -= 1;
        break;
    case Mode::Trunc:
        break;
    }
    return q;
}

Decimal roundTo(const Decimal& v, int decimals, Mode mode)
{
    if (decimals >= v.scale())
        return v;
    U q = divPow10(v.units(), v.scale() - decimals, mode);
    if (decimals >= 0)
        return Decimal::fromUnits(q, decimals);
    return Decimal::fromUnits(scaleUp(q, -decimals), 0);
}

// Brings both to one scale without losing digits.
void align(const Decimal& a, const Decimal& b, U& ua, U& ub, int& scale)
{
    scale = std::max(a.scale(), b.scale());
    ua = scaleUp(a.units(), scale - a.scale());
    ub = scaleUp(b.units(), scale - b.scale());
}

std::string unitsToString(U v)
{
    if (v == 0)
        return "0";
    bool neg = v < 0;
    std::string s;
    while (v != 0) {
        int digit = static_cast<int>(v % 10);
        s.insert(s.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        v /= 10;
    }
    if (neg)
        s.insert(s.begin(), '-');
    return s;
}

}  // namespace

Decimal Decimal::fromUnits(Units units, int scale)
{
    Decimal d;
    if (scale < 0) {
        d.m_units = scaleUp(units, -scale);
        d.m_scale = 0;
        return d;
    }
    if (scale > MaxScale) {
        d.m_units = divPow10(units, scale - MaxScale, Mode::HalfAway);
        d.m_scale = MaxScale;
        return d;
    }
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, char decimalPoint)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\0'))
        --n;
    if (i == n)
        return std::nullopt;
    bool neg = false;
    if (text[i] == '-' || text[i] == '+') {
        neg = text[i] == '-';
        ++i;
        while (i < n && text[i] == ' ')
            ++i;
    }
    U units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (seenPoint) {
                if (scale == MaxScale)
                    continue;  // digits beyond what we keep are dropped
                ++scale;
            }
            units = checkedAdd(checkedMul(units, 10), c - '0');
        } else if ((c == decimalPoint || c == '.') && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return fromUnits(neg ? -units : units, scale);
}

Decimal Decimal::fromDouble(double v, int maxScale)
{
    if (!std::isfinite(v))
        overflow();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(maxScale, 0, MaxScale), v);
    auto d = parse(buf);
    if (!d)
        overflow();
    return d->normalized();
}

Decimal Decimal::rounded(int decimals) const { return roundTo(*this, decimals, Mode::HalfAway); }
Decimal Decimal::ceiled(int decimals) const { return roundTo(*this, decimals, Mode::Ceil); }
Decimal Decimal::floored(int decimals) const { return roundTo(*this, decimals, Mode::Floor); }
Decimal Decimal::truncated(int decimals) const { return roundTo(*this, decimals, Mode::Trunc); }

Decimal Decimal::withScale(int scale) const
{
    scale = std::clamp(scale, 0, MaxScale);
    if (scale >= m_scale)
        return fromUnits(scaleUp(m_units, scale - m_scale), scale);
    return fromUnits(divPow10(m_units, m_scale - scale, Mode::HalfAway), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::operator-() const
{
    if (m_units == std::numeric_limits<Units>::min())
        overflow();
    return fromUnits(-m_units, m_scale);
}

Decimal Decimal::abs() const { return m_units < 0 ? -*this : *this; }

Decimal operator+(const Decimal& a, const Decimal& b)
{
    U ua, ub;
    int s;
    align(a, b, ua, ub, s);
    return Decimal::fromUnits(checkedAdd(ua, ub), s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    U r;
    if (!__builtin_mul_overflow(a.units(), b.units(), &r))
        return Decimal::fromUnits(r, a.scale() + b.scale());
    // Drop excess decimals first, then try again.
    Decimal x = a.normalized(), y = b.normalized();
    if (__builtin_mul_overflow(x.units(), y.units(), &r))
        overflow();
    return Decimal::fromUnits(r, x.scale() + y.scale());
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale)
{
    if (b.isZero())
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Dělení nulou."));
    scale = std::clamp(scale, 0, MaxScale);
    // a/b = (ua * 10^(sb + scale + 1 - sa)) / ub / 10^(scale+1), rounded at the last digit.
    int shift = b.scale() + scale + 1 - a.scale();
    U num = shift >= 0 ? scaleUp(a.units(), shift) : divPow10(a.units(), -shift, Mode::Trunc);
    U q = num / b.units();  // one extra digit
    U last = q % 10;
    q /= 10;
    if (last >= 5)
        q += 1;
    else if (last <= -5)
        q -= 1;
    return fromUnits(q, scale);
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (a.scale() == b.scale())
        return a.units() <=> b.units();
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    // Same sign: compare after aligning; on overflow the larger-magnitude side is the longer one.
    U ua, ub;
    int s;
    try {
        align(a, b, ua, ub, s);
    } catch (const Error&) {
        Decimal x = a.normalized(), y = b.normalized();
        if (x.scale() == y.scale())
            return x.units() <=> y.units();
        // Still too large to align: compare integer parts.
        return a.truncated(0).units() <=> b.truncated(0).units();
    }
    return ua <=> ub;
}

std::string Decimal::toString(int decimals, char decimalPoint) const
{
    Decimal v = decimals < 0 ? *this : withScale(decimals);
    std::string digits = unitsToString(v.m_units < 0 ? -v.m_units : v.m_units);
    if (v.m_scale > 0) {
        if (static_cast<int>(digits.size()) <= v.m_scale)
            digits.insert(0, static_cast<size_t>(v.m_scale - static_cast<int>(digits.size()) + 1), '0');
        digits.insert(digits.end() - v.m_scale, decimalPoint);
    }
    if (v.m_units < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

long long Decimal::toInt64() const
{
    U q = divPow10(m_units, m_scale, Mode::Trunc);
    if (q > std::numeric_limits<long long>::max() || q < std::numeric_limits<long long>::min())
        overflow();
    return static_cast<long long>(q);
}

double Decimal::toDouble() const { return std::stod(toString()); }

}  // namespace veld::dbf
