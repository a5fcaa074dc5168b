#include "dbf/error.h"
#include "dbf/expr.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>

using namespace veld::dbf;

namespace {

Value num(const char* text) { return Value(*Decimal::parse(text)); }
Value date(int y, int m, int d) { return Value(QDate(y, m, d)); }

// A record of 17DANPU-like fields, a second table under _danpuk and the
// program's variables. ROK is both a field and a variable: the field wins.
MapContext makeContext()
{
    QHash<QString, Value> vars{{QStringLiteral("Z_DROK"), Value(2017)}, {QStringLiteral("ROK"), Value(1999)}};
    MapContext ctx(vars, [](QStringView alias, QStringView name) -> std::optional<Value> {
        const QString n = name.toString().toUpper();
        if (alias.isEmpty()) {
            if (n == u"ROK")
                return Value(2017);
            if (n == u"JMENO")
                return Value(QStringLiteral("Novák     "));
            if (n == u"CASTKA")
                return num("1234.50");
            if (n == u"DATUM")
                return date(2017, 1, 31);
            if (n == u"BLOKZ")
                return Value(false);
            if (n == u"NUL")
                return Value();
            return std::nullopt;
        }
        if (alias.compare(u"_danpuk", Qt::CaseInsensitive) == 0 && n == u"X")
            return Value(QStringLiteral("abc"));
        return std::nullopt;
    });
    ctx.setToday(QDate(2018, 3, 15));
    ctx.setRecord(7, true);
    return ctx;
}

struct Case {
    const char* text;
    Value expected;
};

void expectCases(const std::vector<Case>& cases, const EvalContext& ctx)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Value v = Expr::parse(QString::fromUtf8(c.text)).evaluate(ctx);
            EXPECT_EQ(v.type(), c.expected.type());
            EXPECT_TRUE(v == c.expected) << "got \"" << v.toDisplayString().toStdString() << "\", want \""
                                         << c.expected.toDisplayString().toStdString() << '"';
        } catch (const Error& e) {
            ADD_FAILURE() << "error: " << e.message().toStdString();
        }
    }
}

}  // namespace

TEST(Expr, Literals)
{
    expectCases({
                    {"1.005", num("1.005")},
                    {".5", num("0.5")},
                    {"'abc'", "abc"},
                    {"\"a'b\"", "a'b"},
                    {"[a\"b']", "a\"b'"},
                    {"{^2017-01-31}", date(2017, 1, 31)},
                    {"{}", Value(QDate())},
                    {"{ }", Value(QDate())},
                    {"{31.01.17}", date(2017, 1, 31)},
                    {"{01.01.54}", date(1954, 1, 1)},
                    {"{31.12.53}", date(2053, 12, 31)},
                    {"{^2017-01-31 10:30}", Value(QDateTime(QDate(2017, 1, 31), QTime(10, 30)))},
                    {".T.", true},
                    {".f.", false},
                    {".Y.", true},
                    {".n.", false},
                    {".NULL.", Value()},
                },
                makeContext());
    // The literal keeps its digits: no binary rounding on the way.
    const Value v = Expr::parse(QStringLiteral("1.005")).evaluate(makeContext());
    EXPECT_EQ(v.number().scale(), 3);
    EXPECT_EQ(v.number().toString(), "1.005");
}

TEST(Expr, Arithmetic)
{
    expectCases({
                    {"0.1+0.2 = 0.3", true},
                    {"0.1+0.2", num("0.3")},
                    {"2*3+4", 10},
                    {"2+3*4", 14},
                    {"(2+3)*4", 20},
                    {"-2^2", -4},
                    {"2^3^2", 64},
                    {"2**10", 1024},
                    {"2^-1", num("0.5")},
                    {"10/4", num("2.5")},
                    {"1/3", num("0.33333333")},
                    {"2/3", num("0.66666667")},
                    {"1.5*1.5", num("2.25")},
                    {"7%3", 1},
                    {"-7%3", 2},
                    {"MOD(7,-3)", -2},
                    {"MOD(-7.5, 2)", num("0.5")},
                    {"CASTKA * 2", num("2469")},
                    {"- -3", 3},
                    {"'AB' + 'CD'", "ABCD"},
                    {"'AB  ' - 'CD'", "ABCD  "},
                    {"JMENO - '!'", "Novák!     "},
                    {"{^2017-01-31} + 1", date(2017, 2, 1)},
                    {"1 + {^2017-01-31}", date(2017, 2, 1)},
                    {"{^2017-03-01} - {^2017-02-01}", 28},
                    {"{^2017-03-01} - 1", date(2017, 2, 28)},
                    {"{} + 1", Value(QDate())},
                },
                makeContext());
}

TEST(Expr, Comparisons)
{
    expectCases({
                    {"'ABCD' = 'AB'", true},
                    {"'AB' = 'ABCD'", false},
                    {"'AB' = ''", true},
                    {"'' = 'AB'", false},
                    {"'AB' = 'AB '", false},
                    {"'AB ' = 'AB'", true},
                    {"'AB' == 'AB '", false},
                    {"'AB ' == 'AB'", false},
                    {"'AB' == 'AB'", true},
                    {"'ABCD' == 'AB'", false},
                    {"'ABCD' <> 'AB'", false},
                    {"'ABCD' != 'AB'", false},
                    {"'ABCD' # 'AB'", false},
                    {"'ABCD' >= 'AB'", true},
                    {"'ABCD' > 'AB'", false},
                    {"'AB' < 'ABCD'", true},
                    {"JMENO = 'Nov'", true},
                    {"'a' $ 'cat'", true},
                    {"'' $ 'cat'", false},
                    {"'dog' $ 'cat'", false},
                    {"1 < 2", true},
                    {"2 <= 2", true},
                    {"1 = 1.00", true},
                    {"{^2017-01-01} < {^2017-01-02}", true},
                    {"{} < {^2017-01-01}", true},
                    {".F. < .T.", true},
                    {".T. = .T.", true},
                    {"'hrad' < 'chata'", false},  // machine order: 'c' < 'h'
                },
                makeContext());
}

TEST(Expr, ExactComparisonAndCzechOrder)
{
    MapContext ctx = makeContext();
    EvalSettings s;
    s.compare = CompareSettings{true, Collation::Czech};
    ctx.setSettings(s);
    expectCases({
                    {"'ABCD' = 'AB'", false},
                    {"'AB  ' = 'AB'", true},
                    {"'AB' = 'AB  '", true},
                    {"'AB' == 'AB  '", false},
                    {"'ABCD' > 'AB'", true},
                    {"'hrad' < 'chata'", true},
                    {"'cz' < 'čaj'", true},
                    {"'čaj' < 'dům'", true},
                    {"'hz' < 'ch'", true},
                    {"'ch' < 'i'", true},
                    {"MAX('hrad', 'chata', 'cukr')", "chata"},
                },
                ctx);
}

TEST(Expr, Logic)
{
    expectCases({
                    {".T. .AND. .F.", false},
                    {".T. .OR. .F.", true},
                    {".NOT. .T.", false},
                    {"!.T.", false},
                    {"! 1 = 2", true},
                    {".t. .and. .not. .f.", true},
                    {"1 = 1 .AND. 2 = 2 .OR. .F.", true},
                    {".F. .AND. .T. .OR. .T.", true},
                    {".T. .OR. .T. .AND. .F.", true},
                    // The right side is not evaluated when the left decides.
                    {".F. .AND. neznamy", false},
                    {".T. .OR. 1/0 = 1", true},
                    {".NULL. .AND. .F.", false},
                    {".NULL. .OR. .T.", true},
                    {".NULL. .AND. .T.", Value()},
                    {".NOT. .NULL.", Value()},
                },
                makeContext());
}

TEST(Expr, NamesFieldsFirstThenVariables)
{
    expectCases({
                    {"rok", 2017},
                    {"ROK + 1", 2018},
                    {"m.rok", 1999},
                    {"M->ROK", 1999},
                    {"z_drok", 2017},
                    {"m.Z_DROK", 2017},
                    {"_danpuk.x", "abc"},
                    {"_DANPUK->X", "abc"},
                    {"rok = z_drok .AND. .NOT. blokz", true},
                    {"nul = 1", Value()},
                    {".NULL. + 1", Value()},
                },
                makeContext());
}

TEST(Expr, TextFunctions)
{
    expectCases({
                    {"UPPER('čaj')", "ČAJ"},
                    {"lower('ABC')", "abc"},
                    {"ALLTRIM('  a b  ')", "a b"},
                    {"LTRIM('  a ')", "a "},
                    {"RTRIM('  a ')", "  a"},
                    {"TRIM('a  ')", "a"},
                    {"LEFT('abcdef', 2)", "ab"},
                    {"LEFT('ab', 5)", "ab"},
                    {"LEFT('ab', -1)", ""},
                    {"RIGHT('abcdef', 2)", "ef"},
                    {"SUBSTR('abcdef', 2, 3)", "bcd"},
                    {"SUBSTR('abcdef', 4)", "def"},
                    {"SUBSTR('abc', 5)", ""},
                    {"SUBS('abcdef', 2, 1)", "b"},
                    {"ALLT(' x ')", "x"},
                    {"PADL('ab', 5)", "   ab"},
                    {"PADR('ab', 5, '*')", "ab***"},
                    {"PADC('ab', 5)", " ab  "},
                    {"PADL('abcdef', 3)", "abc"},
                    {"PADL(42, 5, '0')", "00042"},
                    {"SPACE(3)", "   "},
                    {"REPLICATE('ab', 3)", "ababab"},
                    {"LEN('čaj ')", 4},
                    {"LEN(JMENO)", 10},
                    {"AT('b', 'abcb')", 2},
                    {"AT('b', 'abcb', 2)", 4},
                    {"AT('x', 'abc')", 0},
                    {"VAL('  -12.50abc')", num("-12.50")},
                    {"VAL('abc')", 0},
                    {"VAL('1.005')", num("1.005")},
                    {"VAL('')", 0},
                },
                makeContext());
}

TEST(Expr, Str)
{
    expectCases({
                    {"STR(123)", "       123"},
                    {"STR(-1.5)", "        -2"},
                    {"STR(2.5)", "         3"},
                    {"STR(1234.567, 8, 2)", " 1234.57"},
                    {"STR(1234.567, 6, 2)", "1234.6"},
                    {"STR(1234.567, 4, 2)", "1235"},
                    {"STR(123456, 3)", "***"},
                    {"STR(-0.4, 3)", "  0"},
                    {"STR(0.125, 5, 2)", " 0.13"},
                    {"STR(ROK, 4) + STR(CASTKA, 10, 2)", "2017   1234.50"},
                },
                makeContext());
}

TEST(Expr, DateFunctions)
{
    expectCases({
                    {"DTOS({^2017-01-31})", "20170131"},
                    {"DTOS({})", "        "},
                    {"DTOC({^2017-01-31})", "31.01.17"},
                    {"DTOC({^2017-01-31}, 1)", "20170131"},
                    {"DTOC({})", "  .  .  "},
                    {"CTOD('31.01.17')", date(2017, 1, 31)},
                    {"CTOD('1.2.54')", date(1954, 2, 1)},
                    {"CTOD('01.01.53')", date(2053, 1, 1)},
                    {"CTOD('15.03.2017')", date(2017, 3, 15)},
                    {"CTOD('31.02.17')", Value(QDate())},
                    {"CTOD('x')", Value(QDate())},
                    {"CTOD('  .  .  ')", Value(QDate())},
                    {"DATE()", date(2018, 3, 15)},
                    {"DATE(2017, 12, 31)", date(2017, 12, 31)},
                    {"YEAR({^2017-01-31})", 2017},
                    {"MONTH(DATUM)", 1},
                    {"DAY(DATUM)", 31},
                    {"YEAR({})", 0},
                    {"TTOD({^2017-01-31 10:30})", date(2017, 1, 31)},
                    {"DTOS(DATUM + 30)", "20170302"},
                },
                makeContext());

    MapContext ctx = makeContext();
    EvalSettings s;
    s.fourDigitYears = true;
    ctx.setSettings(s);
    expectCases({{"DTOC({^2017-01-31})", "31.01.2017"}, {"DTOC({})", "  .  .    "}, {"CTOD('31.01.17')", date(2017, 1, 31)}},
                ctx);
}

TEST(Expr, LogicAndNumberFunctions)
{
    expectCases({
                    {"EMPTY('   ')", true},
                    {"EMPTY(0)", true},
                    {"EMPTY({})", true},
                    {"EMPTY(.F.)", true},
                    {"EMPTY('a')", false},
                    {"EMPTY(.NULL.)", false},
                    {"IIF(1 < 2, 'a', 'b')", "a"},
                    {"IIF(.F., 1/0, 5)", 5},
                    {"IIF(.NULL., 1, 2)", 2},
                    {"BETWEEN(5, 1, 10)", true},
                    {"BETWEEN(11, 1, 10)", false},
                    {"INLIST(3, 1, 2, 3)", true},
                    {"INLIST('ABCD', 'X', 'AB')", true},
                    {"INLIST(4, 1, 2)", false},
                    {"ROUND(2.5, 0) = 3", true},
                    {"ROUND(-2.5, 0) = -3", true},
                    {"ROUND(1.005, 2) = 1.01", true},
                    {"ROUND(1234.5, -2)", 1200},
                    {"ROUND(1250, -2)", 1300},
                    {"INT(-2.7)", -2},
                    {"ABS(-3.5)", num("3.5")},
                    {"CEILING(2.1)", 3},
                    {"CEILING(-2.1)", -2},
                    {"FLOOR(-2.1)", -3},
                    {"MAX(1, 5, 3)", 5},
                    {"MIN(1, 5, -3)", -3},
                    {"MAX('a', 'b')", "b"},
                    {"MAX({^2017-01-01}, {^2016-01-01})", date(2017, 1, 1)},
                    {"NVL(.NULL., 5)", 5},
                    {"NVL(3, 5)", 3},
                    {"ISNULL(.NULL.)", true},
                    {"ISNULL(1)", false},
                    {"ISNULL(nul)", true},
                    {"UPPER(.NULL.)", Value()},
                    {"DELETED()", true},
                    {"RECNO()", 7},
                },
                makeContext());
}

TEST(Expr, Transform)
{
    expectCases({
                    {"TRANSFORM(1234567, '999 999 999')", "  1 234 567"},
                    {"TRANSFORM(1234, '999 999')", "  1 234"},
                    {"TRANSFORM(12, '999 999')", "     12"},
                    {"TRANSFORM(-1234, '999 999')", " -1 234"},
                    {"TRANSFORM(1234.5, '99,999.99')", " 1,234.50"},
                    {"TRANSFORM(1234567, '999 999')", "*** ***"},
                    {"TRANSFORM(0.5, '999.99')", "  0.50"},
                    {"TRANSFORM(12.50)", "12.50"},
                    {"TRANSFORM(CASTKA)", "1234.50"},
                    {"TRANSFORM('abc')", "abc"},
                    {"TRANSFORM(0, '@Z 999')", "   "},
                    {"TRANSFORM('abc', '@!')", "ABC"},
                    {"TRANSFORM(.T.)", ".T."},
                    {"TRANSFORM({^2017-01-31})", "31.01.17"},
                },
                makeContext());
}

TEST(Expr, Errors)
{
    struct ErrorCase {
        const char* text;
        ErrorKind kind;
        const char* mentions;  // the offending piece named in the message
    };
    const ErrorCase cases[] = {
        {"1 +", ErrorKind::Syntax, "1 +"},
        {"(1", ErrorKind::Syntax, ")"},
        {"1)", ErrorKind::Syntax, ")"},
        {"'abc", ErrorKind::Syntax, "neukončený text"},
        {"", ErrorKind::Syntax, "prázdný"},
        {"{32.01.17}", ErrorKind::Syntax, "{32.01.17}"},
        {"{^2017-13-01}", ErrorKind::Syntax, "{^2017-13-01}"},
        {"1 2", ErrorKind::Syntax, "2"},
        {"1.2.3", ErrorKind::Syntax, ".3"},
        {"12abc", ErrorKind::Syntax, "12a"},
        {"&x", ErrorKind::Syntax, "&"},
        {"'a' & 'b'", ErrorKind::Syntax, "&"},
        {"rok &", ErrorKind::Syntax, "&"},
        {"LEFT('a')", ErrorKind::Syntax, "LEFT"},
        {"UPPER('a', 'b')", ErrorKind::Syntax, "UPPER"},
        {"DATE(2017)", ErrorKind::Syntax, "DATE"},
        {"a.b.c", ErrorKind::Syntax, "."},
        {"FOO(1)", ErrorKind::UnknownName, "FOO"},
        {"EXECSCRIPT('x')", ErrorKind::UnknownName, "EXECSCRIPT"},
        {"neznamy", ErrorKind::UnknownName, "neznamy"},
        {"_danpuk.y", ErrorKind::UnknownName, "_danpuk.y"},
        {"m.jmeno", ErrorKind::UnknownName, "jmeno"},
        {"DELETED('jiny')", ErrorKind::UnknownName, "jiny"},
        {"'a' + 1", ErrorKind::TypeMismatch, "+"},
        {"1 + 'a'", ErrorKind::TypeMismatch, "číslo a text"},
        {"'a' * 2", ErrorKind::TypeMismatch, "*"},
        {"'a' < 1", ErrorKind::TypeMismatch, "<"},
        {"{^2017-01-31} + 'a'", ErrorKind::TypeMismatch, "datum a text"},
        {"LEFT(1, 2)", ErrorKind::TypeMismatch, "LEFT"},
        {"-'a'", ErrorKind::TypeMismatch, "-"},
        {".NOT. 1", ErrorKind::TypeMismatch, ".NOT."},
        {"1 .AND. .T.", ErrorKind::TypeMismatch, ".AND."},
        {"IIF(1, 2, 3)", ErrorKind::TypeMismatch, "IIF"},
        {"1/0", ErrorKind::TypeMismatch, "nulou"},
        {"2^0.5", ErrorKind::TypeMismatch, "0.5"},
        {"REPLICATE('x', 20000000)", ErrorKind::ValueTooLarge, "znaků"},
        {"{^9999-12-31} + 1", ErrorKind::ValueTooLarge, "Datum"},
        {"10^40", ErrorKind::ValueTooLarge, "velké"},
    };
    const MapContext ctx = makeContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Value v = Expr::parse(QString::fromUtf8(c.text)).evaluate(ctx);
            ADD_FAILURE() << "no error, got " << v.toDisplayString().toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(c.kind)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions))) << e.message().toStdString();
        }
    }
}

TEST(Expr, UnknownFunctionIsRefusedWhenParsing)
{
    EXPECT_THROW(
        {
            try {
                Expr::parse(QStringLiteral(".F. .AND. FOPEN('x')"));
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), ErrorKind::UnknownName);
                throw;
            }
        },
        Error);
}

TEST(Expr, NestingTooDeepIsASyntaxErrorNotACrash)
{
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    const QString negs = QString(5000, u'-') + u'1';
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 5000; ++i)
        sum += QStringLiteral("+1");
    for (const QString& text : {deep, negs, sum}) {
        try {
            Expr::parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Syntax);
        }
    }
    // A sum of a hundred terms is fine.
    QString ok = QStringLiteral("1");
    for (int i = 0; i < 99; ++i)
        ok += QStringLiteral("+1");
    EXPECT_TRUE(Expr::parse(ok).evaluate(makeContext()) == Value(100));
}

TEST(Expr, TestGivesTheLogicalResult)
{
    const MapContext ctx = makeContext();
    EXPECT_TRUE(Expr::parse(QStringLiteral("ROK = Z_DROK")).test(ctx));
    EXPECT_FALSE(Expr::parse(QStringLiteral("ROK = 2016")).test(ctx));
    EXPECT_FALSE(Expr::parse(QStringLiteral("nul = 1")).test(ctx));  // .NULL. counts as false
    EXPECT_THROW(Expr::parse(QStringLiteral("ROK")).test(ctx), Error);
    EXPECT_THROW(Expr().evaluate(ctx), Error);
}

TEST(Expr, FieldReferences)
{
    const Expr e = Expr::parse(
        QStringLiteral("rok = m.z_drok .AND. _danpuk.x = 'a' .AND. ROK > 1 .AND. UPPER(jmeno) = 'N' .AND. z_drok > 0"));
    const std::vector<FieldRef> expected = {
        {QString(), QStringLiteral("rok")},
        {QStringLiteral("_danpuk"), QStringLiteral("x")},
        {QString(), QStringLiteral("jmeno")},
        {QString(), QStringLiteral("z_drok")},
    };
    EXPECT_EQ(e.fieldRefs(), expected);
    EXPECT_EQ(e.text().left(3), QStringLiteral("rok"));
}

TEST(Expr, ParsedOnceEvaluatedManyTimes)
{
    const Expr e = Expr::parse(QStringLiteral("STR(n, 3) + '|'"));
    const Expr copy = e;
    QString all;
    for (int i = 1; i <= 3; ++i) {
        MapContext ctx({{QStringLiteral("n"), Value(i * 10)}});
        all += copy.evaluate(ctx).text();
    }
    EXPECT_EQ(all, QStringLiteral(" 10| 20| 30|"));
}
