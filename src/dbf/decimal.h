#pragma once
// Exact decimal numbers for every amount in the program. A value is an integer
// count of units of 10^-scale; rounding is half away from zero, as the tax law
// and the table format both expect.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace veld::dbf {

class Decimal {
public:
    static constexpr int MaxScale = 18;
    using Units = __int128;

    constexpr Decimal() = default;
    constexpr Decimal(long long v) : m_units(v), m_scale(0) {}  // NOLINT: implicit on purpose
    Decimal(int v) : Decimal(static_cast<long long>(v)) {}       // NOLINT

    // value = units / 10^scale; scale 0..MaxScale
    static Decimal fromUnits(Units units, int scale);
    // "-12.50", " 3", "1e3" is refused; blanks around are allowed; empty text -> nullopt.
    // decimalPoint is '.' or ','.
    static std::optional<Decimal> parse(std::string_view text, char decimalPoint = '.');
    // The nearest decimal with at most maxScale places (for binary-double fields only).
    static Decimal fromDouble(double v, int maxScale = 15);

    Units units() const { return m_units; }
    int scale() const { return m_scale; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }

    // Rounding to `decimals` places (may be negative: -2 rounds to hundreds).
    Decimal rounded(int decimals) const;  // half away from zero
    Decimal ceiled(int decimals) const;   // towards +infinity
    Decimal floored(int decimals) const;  // towards -infinity
    Decimal truncated(int decimals) const;  // towards zero
    // The same value with exactly `scale` places (rounding half away from zero when shortening).
    Decimal withScale(int scale) const;
    // Drops trailing zero decimals.
    Decimal normalized() const;

    Decimal operator-() const;
    Decimal abs() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Quotient rounded half away from zero to `scale` places; throws on division by zero.
    static Decimal divide(const Decimal& a, const Decimal& b, int scale);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // Plain text: "-1234.50" with exactly `decimals` places (rounded), or the
    // value's own scale when decimals < 0.
    std::string toString(int decimals = -1, char decimalPoint = '.') const;
    // Integer part, truncated towards zero; throws when it does not fit.
    long long toInt64() const;
    // For display-free uses that need a binary value (never for money).
    double toDouble() const;

private:
    Units m_units = 0;
    int m_scale = 0;
};

}  // namespace veld::dbf
