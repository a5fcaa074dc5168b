#include "lines.h"

namespace veld::core::danpu {

using dbf::Decimal;

namespace {

// Terms as the printed form writes them: "PULL200-PULL201-PULL210".
Decimal terms(const RecordAccess& r, const char* expression)
{
    Decimal total;
    const QString text = QString::fromLatin1(expression);
    qsizetype start = 0;
    int sign = 1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('+') && text[i] != QLatin1Char('-'))
            continue;
        const Decimal v = r.number(QStringView(text).mid(start, i - start));
        total = sign > 0 ? total + v : total - v;
        if (i < text.size())
            sign = text[i] == QLatin1Char('+') ? 1 : -1;
        start = i + 1;
    }
    return total;
}

// Every amount field holds whole crowns: a fraction is rounded to the nearest.
void store(RecordAccess& r, const char* field, const Decimal& value)
{
    r.set(QString::fromLatin1(field), dbf::Value(value.rounded(0)));
}

void line(RecordAccess& r, const char* field, const char* expression) { store(r, field, terms(r, expression)); }

// a x b per cent, exactly.
Decimal percentOf(const RecordAccess& r, const char* base, const char* rate)
{
    return terms(r, base) * terms(r, rate) * Decimal::fromUnits(1, 2);
}

Decimal positive(const Decimal& v) { return v.sign() > 0 ? v : Decimal(); }

}  // namespace

void pull70(RecordAccess& r) { line(r, "PULL70", "PULL20+PULL30+PULL40+PULL50+PULL60+PULL61+PULL62B"); }

void pull170(RecordAccess& r)
{
    line(r, "PULL170",
         "PULL100+PULL101+PULL109+PULL110+PULL111+PULL112+PULL120+PULL130+PULL140+PULL150+PULL160+PULL161+PULL162B");
}

void pull200(RecordAccess& r) { line(r, "PULL200", "PULL10B+PULL70-PULL170"); }
void pull220(RecordAccess& r) { line(r, "PULL220", "PULL200-PULL201-PULL210"); }

// The deductions reach at most the base, and a loss stands on line 220 (and
// 200), not here: the base after them is never negative.
void pull250(RecordAccess& r)
{
    store(r, "PULL250", positive(terms(r, "PULL220-PULL230-PULL240-PULL241B-_danpuk.PULL242-_danpuk.PULL243")));
}

// The tax base goes down to whole thousands, never below nothing.
void pull270(RecordAccess& r) { store(r, "PULL270", positive(terms(r, "PULL250-PULL251-PULL260").floored(-3))); }

taxform::Messages giftWarning(const RecordAccess& r)
{
    const Decimal gifts = r.number(u"PULL260");
    const Decimal limit = r.number(u"PULL250") * Decimal::fromUnits(10, 2);
    if (gifts.sign() > 0 && (gifts < Decimal(2000) || gifts > limit))
        return {{QStringLiteral("Hodnota darů musí činit alespoň 2 000 Kč a nesmí být větší než 10 % základu daně "
                                "na ř. 250 !"),
                 QStringLiteral("HODNOTA DARU")}};
    return {};
}

// A loss bears no tax: a negative base would otherwise give a negative tax
// that line 340 and the balance of section V carry as money owed to the firm.
void pull290(RecordAccess& r) { store(r, "PULL290", positive(percentOf(r, "PULL270", "PULL280"))); }
void pull310(RecordAccess& r) { line(r, "PULL310", "PULL290-PULL300-PULL301B"); }
void pull330(RecordAccess& r) { store(r, "PULL330", terms(r, "PULL310-PULL320").ceiled(0)); }
void pull333(RecordAccess& r) { store(r, "PULL333", percentOf(r, "PULL331", "PULL332").ceiled(0)); }
void pull335(RecordAccess& r) { line(r, "PULL335", "PULL333-PULL334"); }
void pull340(RecordAccess& r) { line(r, "PULL340", "PULL330+PULL335"); }
void pull360(RecordAccess& r) { line(r, "PULL360", "PULL340-PULL335"); }
void pulll2(RecordAccess& r) { line(r, "PULLL2", "PULLL1+PULL340"); }
void pulv3(RecordAccess& r) { line(r, "PULV3", "PULV2-PULV1"); }
void pulv6(RecordAccess& r) { line(r, "PULV6", "PULV5-PULV4"); }
// Below zero an underpayment, above zero an overpayment.
void puv3(RecordAccess& r) { line(r, "PUV4", "PUV1+PUV2+PUV3-PULL340"); }

void pulla13b(RecordAccess& r)
{
    line(r, "PULLA13B",
         "PULLA1B+PULLA2B+PULLA3B+PULLA4B+PULLA5B+PULLA6B+PULLA7B+PULLA8B+PULLA9B+PULLA10B+PULLA11B+PULLA12B");
}

void pullb9(RecordAccess& r)
{
    line(r, "PULLB9", "PULLB1+PULLB2+PULLB3+PULLB4+PULLB5+PULLB5A+PULLB6+PULLB7+PULLB7A+PULLB8");
}

void pulld84(RecordAccess& r)
{
    line(r, "_danpuk.PULLD94",
         "_danpuk.PULLD14+_danpuk.PULLD24+_danpuk.PULLD34+_danpuk.PULLD44+_danpuk.PULLD54+_danpuk.PULLD64"
         "+_danpuk.PULLD74+_danpuk.PULLD84");
}

void pulld85(RecordAccess& r)
{
    line(r, "_danpuk.PULLD95",
         "_danpuk.PULLD15+_danpuk.PULLD25+_danpuk.PULLD35+_danpuk.PULLD45+_danpuk.PULLD55+_danpuk.PULLD65"
         "+_danpuk.PULLD75+_danpuk.PULLD85");
}

void pullf31(RecordAccess& r) { line(r, "_danpuk.PULLF31", "PULLF11+PULLF17+PULLF23+PULLF29"); }
void pullf32(RecordAccess& r) { line(r, "_danpuk.PULLF32", "PULLF12+PULLF18+PULLF24+PULLF30"); }

void pullf31c(RecordAccess& r)
{
    line(r, "_danpuk.PULLF31C", "_danpuk.PULLF11C+_danpuk.PULLF17C+_danpuk.PULLF23C+_danpuk.PULLF29C");
}

void pullf32c(RecordAccess& r)
{
    line(r, "_danpuk.PULLF32C", "_danpuk.PULLF12C+_danpuk.PULLF18C+_danpuk.PULLF24C+_danpuk.PULLF30C");
}

void pullf6(RecordAccess& r) { line(r, "PULLF6", "PULLF2+PULLF3"); }

// Line 3 carries two decimal places; line 4 is whole crowns.
void pullg4(RecordAccess& r) { line(r, "PULLG4", "PULLG1+PULLG3"); }

// The positive difference of lines 2 and 3, increased by the positive
// difference of line 4 and line 320 of section II.
void pullg5(RecordAccess& r)
{
    store(r, "PULLG5", positive(terms(r, "PULLG2-PULLG3")) + positive(terms(r, "PULLG4-PULL320")));
}

void pullh(RecordAccess& r)
{
    for (int row = 1; row <= 10; ++row) {
        const QString base = QStringLiteral("PULLH%1").arg(row);
        r.set(base + QLatin1Char('4'),
              dbf::Value((r.number(base + QLatin1Char('2')) + r.number(base + QLatin1Char('3'))).rounded(0)));
    }
}

void pull335After334(RecordAccess& r)
{
    if (r.number(u"PULL334") <= r.number(u"PULL333"))
        pull335(r);
}

const std::vector<LineMethod>& lineMethods()
{
    static const std::vector<LineMethod> methods = {
        {"pull70", pull70},     {"pull170", pull170},   {"pull200", pull200},   {"pull220", pull220},
        {"pull250", pull250},   {"pull270", pull270},   {"pull290", pull290},   {"pull310", pull310},
        {"pull330", pull330},   {"pull333", pull333},   {"pull335", pull335},   {"pull340", pull340},
        {"pull360", pull360},   {"pulll2", pulll2},     {"pulv3", pulv3},       {"pulv6", pulv6},
        {"puv3", puv3},         {"pulla13b", pulla13b}, {"pullb9", pullb9},     {"pulld84", pulld84},
        {"pulld85", pulld85},   {"pullf31", pullf31},   {"pullf32", pullf32},   {"pullf31c", pullf31c},
        {"pullf32c", pullf32c}, {"pullf6", pullf6},     {"pullg4", pullg4},     {"pullg5", pullg5},
        {"pullh", pullh},
    };
    return methods;
}

}  // namespace veld::core::danpu
