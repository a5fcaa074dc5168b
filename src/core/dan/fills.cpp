/*
 * Fills fields of the return when a page or box is entered, from the firm's record SYS, the bank
 * accounts in BUC, the attachments' aliases and other lines of the return itself. Values are read
 * through text and amount and written straight into the record, mostly over what was there. The
 * fills that copy firm data collect their messages in FirmFill and return them. Apart from
 * fillPage6, which ends in d71, no fill runs a line rule.
 */
#include "fills.h"

#include "lines.h"
#include "core/firmfill.h"
#include "core/schema/layouts.h"

namespace veld::core::dan {

using dbf::Decimal;
using dbf::Value;

namespace {

// A companion table's text without its padding; numbers as their digits.
QString text(const RecordAccess& r, const QString& field)
{
    const Value v = r.get(field);
    if (v.type() == dbf::ValueType::Text)
        return v.text();
    if (v.type() == dbf::ValueType::Number)
        return QString::fromStdString(v.number().toString(0));
    // A date or another type gives an empty string, so callers test only for emptiness.
    return {};
}

// For fields of 17DAN only, since the text is fitted by that table's layout.
void putText(RecordAccess& r, const char* field, const QString& value)
{
    const QString name = QString::fromLatin1(field);
    r.set(name, Value(schema::tableLayout(u"17DAN").fitText(name, value)));
}

}  // namespace

taxform::Messages fillPage1(RecordAccess& r)
{
    // The firm's texts go over whole; a leading blank stays.
    FirmFill firm(r, QStringLiteral("17DAN"), QStringLiteral("dan"));
    firm.put(u"D1", text(r, "SYS.DICO"));
    presetReturnType(r, u"D3a");
    firm.put(u"D12", text(r, "SYS.MESTO"));
    firm.put(u"D13", text(r, "SYS.ULICE"));
    // Pads on the left to five characters: "1234" becomes " 1234". A longer code is not cut here.
    firm.put(u"D15", text(r, "SYS.PSC").trimmed().rightJustified(5, QLatin1Char(' ')));
    firm.putNumber(u"D16a", text(r, "SYS.TELEFON"));
    firm.put(u"D17b", text(r, "SYS.EMAIL"));
    firm.putNumber(u"D17a", text(r, "SYS.FAX"));
    putText(r, "D18", QStringLiteral("ČR"));
    return firm.messages();
}

// D33, the remaining term of the sum in d36, is left as it stands, and D36 itself is not
// recomputed.
void fillPage4(RecordAccess& r)
{
    r.set(QStringLiteral("D31"), Value(amount(r, QStringLiteral("_d_pril2.D204"))));
    r.set(QStringLiteral("D32"), Value(amount(r, QStringLiteral("_d_pril1.D113"))));
    r.set(QStringLiteral("D34"), Value(amount(r, QStringLiteral("_d_pril2.D210"))));
    r.set(QStringLiteral("D35"), Value(amount(r, QStringLiteral("_d_pril2.D213"))));
}

void fillPage5(RecordAccess& r)
{
    r.set(QStringLiteral("D56"), Value(amount(r, QStringLiteral("D55_2"))));
    const Decimal line41 = amount(r, QStringLiteral("D36"));
    // A loss is carried as a positive whole number, rounded up: -1200.40 gives 1201. Zero or a
    // profit gives 0.
    r.set(QStringLiteral("D59"), Value(line41.sign() < 0 ? line41.abs().ceiled(0) : Decimal()));
}

void fillPage6(RecordAccess& r)
{
    r.set(QStringLiteral("D40_2"), Value(24840));
    // A named spouse gets the year's credit, unless the user gave the months
    // or claims the ZTP/P spouse's credit of line 65b instead.
    const bool spouse = !text(r, "T_1_02").trimmed().isEmpty();
    // After the first fill D42a_1 holds 12, so entering the page again counts as months given and
    // leaves the pair alone.
    const bool monthsGiven = !amount(r, QStringLiteral("D42a_1")).isZero();
    const bool claims65b = !amount(r, QStringLiteral("D42b_1")).isZero() || !amount(r, QStringLiteral("D42b_2")).isZero();
    if (spouse && !monthsGiven && !claims65b) {
        r.set(QStringLiteral("D42a_1"), Value(12));
        r.set(QStringLiteral("D42a_2"), Value(24840));
    }
    // Has to come last, because it sums D40_2 and D42a_2 set above.
    d71(r);
}

taxform::Messages fillPage10(RecordAccess& r, QDate today)
{
    // The date is set before the test below, so a return without an overpayment gets it too.
    r.set(QStringLiteral("DEN_1"), Value(today));
    const Decimal line91 = amount(r, QStringLiteral("D72"));
    if (line91.sign() >= 0)
        return {};
    // D72 is negative for an overpayment, while the request names a positive amount: -3500 gives
    // 3500.
    r.set(QStringLiteral("CASTKA"), Value(line91.abs()));
    QString bank, bankAlone, account;
    // Without an account the three strings stay empty and are still passed to firm below.
    if (r.goLast(QStringLiteral("BUC"))) {
        bankAlone = text(r, "BUC.BANKA").trimmed();
        bank = bankAlone + QLatin1Char(' ') + text(r, "BUC.MESTO");
        account = text(r, "BUC.UCET");
    }
    FirmFill firm(r, QStringLiteral("17DAN"), QStringLiteral("dan"));
    // The bank's town gives way where the bank's name and town do not fit.
    firm.put(u"BANKA_1", bank, bankAlone);
    firm.put(u"BANKA_3", account);
    firm.put(u"MISTO", text(r, "SYS.MESTO"));
    r.set(QStringLiteral("DEN_2"), Value(today));
    return firm.messages();
}

void presetD31a(RecordAccess& r)
{
    r.set(QStringLiteral("D31a"), Value(amount(r, QStringLiteral("D31"))));
}

// D36a is likewise the copy that d37 and checkD38 read in place of D36.
void presetD36a(RecordAccess& r)
{
    r.set(QStringLiteral("D36a"), Value(amount(r, QStringLiteral("D36"))));
}

}  // namespace veld::core::dan
