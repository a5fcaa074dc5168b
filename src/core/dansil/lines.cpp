/*
 * Calculates the road tax of each vehicle column, settles it on the header record and fills pages
 * of the form. The values of a column build on each other: a lookup sets the rate D20, dan_21 and
 * dan_21z the adjusted rate, dan the tax D22 and osvob what remains in D27, which fillSettlement
 * adds up over the sheets. No column step starts the next one, so the caller has to keep this
 * order. runLine calls the steps by name, and `locked` makes them return before they touch the
 * record.
 */
#include "core/dansil/lines.h"

#include "core/firmfill.h"
#include "dbf/error.h"

#include <QDate>

namespace veld::core::dansil {

using dbf::Decimal;
using dbf::Value;

namespace {

Decimal num(const RecordAccess& r, const QString& field) { return r.number(field); }

// Amounts stored through here are whole numbers, so later steps calculate with the rounded value
// and not with the exact one.
void put(RecordAccess& r, const QString& field, const Decimal& value) { r.set(field, Value(value.rounded(0))); }

// Text cut to the field's width, as the table would store it.
void putText(RecordAccess& r, const char* field, int width, const QString& text)
{
    r.set(QString::fromLatin1(field), Value(text.left(width)));
}

// The leading whole number of a text, blanks before it skipped; 0 without one.
int leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    int n = 0;
    // isDigit() also accepts digits of other scripts, for which the subtraction below would give
    // nonsense; the limit 0x80 keeps to 0 to 9. "31 x" gives 31, "x31" gives 0.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i)
        n = n * 10 + (text[i].unicode() - u'0');
    return n;
}

// Multiplies before dividing, so there is a single rounding: a rate of 4200 at 75 percent gives
// 315000 / 100 = 3150.
void adjustedRate(RecordAccess& sheet, char letter, int percent)
{
    put(sheet, column(letter, "D22", "1"),
        Decimal::divide(num(sheet, column(letter, "D20")) * Decimal(percent), Decimal(100), 0));
}

// Tells how the month fields are to be read: as days at this rate, as months at any other.
bool dailyRate(const RecordAccess& sheet, char letter) { return num(sheet, column(letter, "D20")) == Decimal(DailyRate); }

// Writes both results each time, so a side that no longer applies is reset to zero. Tax 5000 with
// 4000 paid gives D29c 1000 and D29d 0; with 6000 paid it gives 0 and 1000.
void split(RecordAccess& header)
{
    const Decimal total = num(header, QStringLiteral("D29a"));
    const Decimal paid = num(header, QStringLiteral("D29b"));
    const Decimal rest = total - paid;
    put(header, QStringLiteral("D29c"), rest.sign() < 0 ? Decimal() : rest);
    put(header, QStringLiteral("D29d"), rest.sign() < 0 ? paid - total : Decimal());
}

Message message(const char* text, const char* title) { return {QString::fromUtf8(text), QString::fromUtf8(title)}; }

}  // namespace

bool registeredBy1989(const RecordAccess& sheet, char letter)
{
    const QString text = sheet.text(firstRegistration(letter)).trimmed();
    // The year is read from the last four characters, so "05/1989" counts and "05/1990" does not.
    // A blank field is tested first, as it would read as year 0 and pass.
    return !text.isEmpty() && leadingNumber(QStringView(text).right(4)) <= 1989;
}

// For an old vehicle only code 5 matters and the reductions for 6 and 7 do not apply. For the
// others an unknown or zero code means the full rate.
int reducedPercent(bool old, const Decimal& code)
{
    if (old)
        return code == Decimal(5) ? 100 : 125;
    if (code == Decimal(5)) return 75;
    if (code == Decimal(6)) return 60;
    if (code == Decimal(7)) return 52;
    return 100;
}

// Each result is 25 points above what reducedPercent gives for the same code when the vehicle is
// not old, for example 85 instead of 60 for code 6.
int increasedPercent(const Decimal& code)
{
    if (code == Decimal(5)) return 100;
    if (code == Decimal(6)) return 85;
    if (code == Decimal(7)) return 77;
    return 125;
}

void dan_21(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    adjustedRate(sheet, letter, reducedPercent(registeredBy1989(sheet, letter), num(sheet, column(letter, "D21"))));
}

// Replaces the adjusted rate only when the z field holds 8; otherwise the one from dan_21 stays.
// So dan_21 has to run first, and again once the 8 is taken away.
void dan_21z(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    // The reduction code is the user's: turning 5 or 7 into 6 here would file
    // code 6 against a tax reduced by 25 % or 48 %.
    if (num(sheet, column(letter, "D21", "z")) == Decimal(8))
        adjustedRate(sheet, letter, increasedPercent(num(sheet, column(letter, "D21"))));
}

// Adds only the first character of each field, if it is a digit: "3", "3", "3", "2", "1" make 12.
// Blank fields add nothing.
int taxMonths(const RecordAccess& sheet, char letter)
{
    int months = 0;
    for (const QString& f : monthFields(letter)) {
        const QString text = sheet.text(f).trimmed();
        if (!text.isEmpty() && text[0] >= u'0' && text[0] <= u'9')
            months += text[0].unicode() - u'0';
    }
    return months;
}

// Here the whole leading number counts, since a field can hold more than nine days: "31" adds 31.
int taxDays(const RecordAccess& sheet, char letter)
{
    int days = 0;
    for (const QString& f : monthFields(letter))
        days += leadingNumber(sheet.text(f));
    return days;
}

// At the daily rate the tax is rate times days and the adjusted rate is not used. Otherwise it is
// the adjusted rate by twelfths: 3150 for 8 months gives 25200 / 12 = 2100.
void dan(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    const QString tax = column(letter, "D22");
    if (dailyRate(sheet, letter))
        put(sheet, tax, Decimal(DailyRate) * Decimal(taxDays(sheet, letter)));
    else
        put(sheet, tax, Decimal::divide(num(sheet, column(letter, "D22", "1")) * Decimal(taxMonths(sheet, letter)),
                                        Decimal(12), 0));
}

void osvob(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    put(sheet, column(letter, "D27"),
        num(sheet, column(letter, "D22")) - num(sheet, column(letter, "D25")) - num(sheet, column(letter, "D26")));
}

void d28_31(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    const int months = taxMonths(sheet, letter);
    // Without months the division has no meaning, and the field keeps its earlier value. Otherwise
    // 2100 in D27 with 4 in the _30 field over 8 months gives 1050.
    if (months <= 0) return;
    put(sheet, column(letter, "D28", "_31"),
        Decimal::divide(num(sheet, column(letter, "D27")) * num(sheet, column(letter, "D28", "_30")), Decimal(months), 0));
}

void doplatek(RecordAccess& header, bool locked)
{
    if (locked) return;
    split(header);
}

// The difference keeps its sign: 3000 in D30a against 5000 in D30b stores -2000.
void d30c(RecordAccess& header, bool locked)
{
    if (locked) return;
    put(header, QStringLiteral("D30c"), num(header, QStringLiteral("D30a")) - num(header, QStringLiteral("D30b")));
}

Decimal totalTax(const Sheets& sheets)
{
    Decimal total;
    for (const RecordAccess* s : sheets)
        for (char c : Columns)
            total += num(*s, column(c, "D27"));
    return total;
}

void fillSettlement(RecordAccess& header, const Sheets& sheets, bool locked)
{
    if (locked) return;
    // Must be stored before split, which reads D29a back from the header. doplatek does the split
    // alone and takes D29a as it stands.
    put(header, QStringLiteral("D29a"), totalTax(sheets));
    split(header);
}

// Clears the inputs that do not belong to the kind: kind 1 is rated by D17, the others by D18 and
// D19. A missing kind only returns the message and clears nothing.
Messages kindCheck(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return {};
    const Decimal kind = num(sheet, column(letter, "D16"));
    if (kind.isZero())
        return {message("Vyplňte kód druhu vozidla - 1=osobní, 2=tahač atd.", "KÓD DRUHU VOZIDLA")};
    if (kind == Decimal(1)) {
        put(sheet, column(letter, "D18"), Decimal());
        sheet.set(column(letter, "D19"), Value(Decimal()));
    } else {
        put(sheet, column(letter, "D17"), Decimal());
    }
    return {};
}

void engineVolumeLookup(RecordAccess& sheet, char letter, const RateTables& rates, bool locked)
{
    if (locked) return;
    // When the tables have no matching rate, D20 keeps its value, so a rate entered earlier
    // survives; axleWeightLookup does the same.
    if (const auto rate = rateByEngineVolume(rates, num(sheet, column(letter, "D17"))))
        put(sheet, column(letter, "D20"), *rate);
}

void axleWeightLookup(RecordAccess& sheet, char letter, const RateTables& rates, bool locked)
{
    if (locked) return;
    if (const auto rate = rateByAxlesAndWeight(rates, num(sheet, column(letter, "D18")), num(sheet, column(letter, "D19"))))
        put(sheet, column(letter, "D20"), *rate);
}

// Fills a full year only where D20 is above 1000 and all the month fields are blank. A single
// filled field stops it, so the user's months are not mixed with presets.
void defaultMonths(RecordAccess& sheet, char letter, bool locked)
{
    if (locked) return;
    if (num(sheet, column(letter, "D20")) <= Decimal(1000))
        return;
    const auto fields = monthFields(letter);
    for (const QString& f : fields)
        if (!sheet.text(f).trimmed().isEmpty())
            return;
    // Adds up to 12, which makes dan charge the whole adjusted rate. There must be an entry for
    // each field of monthFields, as the loop uses the same index for both.
    const char* const months[] = {"3", "3", "3", "2", "1"};
    for (size_t i = 0; i < fields.size(); ++i)
        sheet.set(fields[i], Value(QString::fromLatin1(months[i])));
}

namespace {

using ColumnMethod = void (*)(RecordAccess&, char, bool);

// The methods named with their column ("dan_a") and those given it as an argument ("dan_21:A").
struct Named {
    const char* name;
    ColumnMethod method;
};
const Named kSuffixed[] = {{"dan_", dan}, {"osvob_", osvob}};
const Named kWithColumn[] = {{"dan_21", dan_21}, {"dan_21z", dan_21z}, {"defaultmonths", defaultMonths}};

dbf::Error unknownAction(const QString& action)
{
    return dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Výpočet %1 neexistuje.").arg(action));
}

// Accepts either letter case and returns lower case. The error names the whole action as it was
// given, not just the letter.
char columnOf(QStringView letter, const QString& action)
{
    if (letter.size() != 1 || !QStringLiteral("abc").contains(letter[0].toLower()))
        throw unknownAction(action);
    return char(letter[0].toLower().unicode());
}

// The entry whose name is the action less its last `suffix` characters.
template <size_t N>
const Named* find(const Named (&table)[N], const QString& action, int suffix)
{
    // The exact length is needed besides the prefix: "dan_21z" also starts with "dan_21", and
    // "dan_21" with "dan_".
    for (const Named& n : table)
        if (action.size() == qsizetype(qstrlen(n.name)) + suffix && action.startsWith(QLatin1String(n.name)))
            return &n;
    return nullptr;
}

// Runs while the arguments of a lookup are evaluated, so absent tables throw even when the record
// is locked.
const RateTables& needRates(const RateTables* rates, const QString& action)
{
    if (!rates)
        throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                         QStringLiteral("Výpočet %1 potřebuje tabulky sazeb %2 a %3.")
                             .arg(action, QLatin1String(EngineRatesTable), QLatin1String(AxleRatesTable)));
    return *rates;
}

}  // namespace

// Names are matched without regard to case and outer blanks. "DAN_21:B" splits at the colon into
// dan_21 and column b; "osvob_b" carries its column as the last character and "d28b_31" as the
// fourth. Only "kind" has messages to return. For doplatek and d30c the record passed as `sheet`
// has to be the header.
Messages runLine(const QString& action, RecordAccess& sheet, bool locked, const RateTables* rates)
{
    const QString a = action.trimmed().toLower();
    const qsizetype colon = a.indexOf(u':');
    if (colon >= 0) {
        const QString name = a.left(colon);
        const char letter = columnOf(QStringView(a).mid(colon + 1), action);
        if (name == QLatin1String("kind"))
            return kindCheck(sheet, letter, locked);
        if (name == QLatin1String("enginerate"))
            engineVolumeLookup(sheet, letter, needRates(rates, action), locked);
        else if (name == QLatin1String("axlerate"))
            axleWeightLookup(sheet, letter, needRates(rates, action), locked);
        else if (const Named* n = find(kWithColumn, name, 0))
            n->method(sheet, letter, locked);
        else
            throw unknownAction(action);
        return {};
    }
    if (a == QLatin1String("doplatek"))
        doplatek(sheet, locked);
    else if (a == QLatin1String("d30c"))
        d30c(sheet, locked);
    else if (const Named* n = find(kSuffixed, a, 1))
        n->method(sheet, columnOf(QStringView(a).right(1), action), locked);
    else if (a.size() == 7 && a.startsWith(QLatin1String("d28")) && a.endsWith(QLatin1String("_31")))
        d28_31(sheet, columnOf(QStringView(a).mid(3, 1), action), locked);  // d28a_31 .. d28c_31
    else
        throw unknownAction(action);
    return {};
}

bool isLineMethod(const QString& action)
{
    // A record with every field, locked, so that nothing is computed.
    MemoryRecord probe;
    // Empty tables satisfy needRates, and the locked methods return before they look anything up.
    const RateTables none;
    try {
        runLine(action, probe, true, &none);
        return true;
    } catch (const dbf::Error&) {
        return false;
    }
}

Message blankPlateMessage() { return message("Na formuláři nebyla vyplněna všechna vozidla...", "PRÁZDNÁ SPZ"); }

// "19-123456789/0100" gives the prefix "19", the number "0123456789" padded to ten digits, and the
// bank "0100". A longer number keeps its last ten characters, and without a dash the prefix stays
// empty.
Account splitAccount(const QString& ucet)
{
    Account a;
    const qsizetype slash = ucet.indexOf(u'/');
    const qsizetype dash = ucet.indexOf(u'-');
    if (slash >= 0)
        a.bank = ucet.mid(slash + 1).trimmed();
    if (dash >= 0)
        a.prefix = ucet.left(dash);
    QString number = dash >= 0 ? ucet.mid(dash + 1) : ucet;
    const qsizetype end = number.indexOf(u'/');
    if (end >= 0)
        number.truncate(end);
    number = number.trimmed();
    a.number = number.size() > 10 ? number.right(10) : number.rightJustified(10, u'0');
    return a;
}

taxform::Messages fillPage1a(RecordAccess& header, const RecordAccess& sys, bool locked)
{
    if (locked) return {};
    FirmFill firm(header, QStringLiteral("17SILDAN"), QStringLiteral("dansil"));
    firm.put(u"D2", sys.text(u"DICO"));
    presetReturnType(header, u"D4");
    return firm.messages();
}

taxform::Messages fillPage1b(RecordAccess& header, const RecordAccess& sys, const QStringList& accounts, bool locked)
{
    if (locked) return {};
    FirmFill firm(header, QStringLiteral("17SILDAN"), QStringLiteral("dansil"));
    firm.put(u"D13a", sys.text(u"MESTO"));
    // The postcode may be stored as a number or as text. A number is rounded to a whole one so
    // that no decimals get into the text; a short postcode is then padded with blanks on the left
    // to five characters.
    const Value psc = sys.get(u"PSC");
    const QString postcode = psc.type() == dbf::ValueType::Number
                                 ? QString::fromStdString(psc.number().rounded(0).toString(0))
                                 : sys.text(u"PSC").trimmed();
    firm.put(u"D13b", postcode.rightJustified(5, u' '));
    firm.put(u"D13c", sys.text(u"ULICE"));
    header.set(u"D13e", Value(QStringLiteral("ČESKÁ REPUBLIKA")));
    firm.putNumber(u"D13f", sys.text(u"TELEFON"));
    const char* const rows[2][3] = {{"D14a1", "D14a", "D14a2"}, {"D14b1", "D14b", "D14b2"}};
    // Rows without an account are left as they are, so with one account in the list the second row
    // keeps its contents.
    for (qsizetype i = 0; i < accounts.size() && i < 2; ++i) {
        const Account a = splitAccount(accounts[i]);
        putText(header, rows[i][0], 6, a.prefix);
        putText(header, rows[i][1], 10, a.number);
        putText(header, rows[i][2], 4, a.bank);
    }
    return firm.messages();
}

void fillPage2c(RecordAccess& header, QDate today, bool locked)
{
    if (locked) return;
    // A valid date already in the record stays; only a missing or invalid one becomes today's.
    const Value date = header.get(u"DATUM35");
    if (date.type() != dbf::ValueType::Date || !date.date().isValid())
        header.set(u"DATUM35", Value(today));
}

}  // namespace veld::core::dansil
