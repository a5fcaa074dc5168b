#include "core/services/barcode.h"

#include "core/services/procedures.h"
#include "dbf/codepage.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace veld::core {

using dbf::Decimal;
using dbf::Value;

namespace {

// VAL(): the number at the start of the text, 0 when there is none.
Decimal leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d*(?:[.,]\\d+)?)"));
    const QString found = number.match(text).captured(1).replace(u',', u'.');
    const auto value = Decimal::parse(found.toStdString());
    return value ? value->rounded(3) : Decimal(0);
}

Decimal numberOf(const dbf::Cursor& c, QStringView field)
{
    const Value v = c.value(field);
    return v.type() == dbf::ValueType::Number ? v.number() : Decimal(0);
}

bool logicalOf(const dbf::Cursor& c, QStringView field)
{
    const Value v = c.value(field);
    return v.type() == dbf::ValueType::Logical && v.logical();
}

// Appends to the table with the named fields; a value is rounded to its
// field's decimals.
void appendTo(dbf::Cursor& target, const std::vector<std::pair<QString, Value>>& values)
{
    dbf::Table& table = target.table();
    std::vector<std::pair<int, Value>> row;
    for (const auto& [name, value] : values) {
        const int i = requiredField(table, name);
        Value v = value;
        if (v.type() == dbf::ValueType::Number && table.field(i).type == 'N')
            v = v.number().rounded(table.field(i).decimals);
        row.emplace_back(i, v);
    }
    target.goTo(table.append(row));
}

}  // namespace

ReadItem parseReadLine(const QString& line)
{
    ReadItem item;
    const qsizetype comma = line.indexOf(u',');
    item.code = comma < 0 ? line : line.left(comma);
    if (item.code.trimmed().size() > 15)
        item.code = item.code.trimmed().right(15);
    const QString rest = comma < 0 ? QString() : line.mid(comma + 1);
    const qsizetype second = rest.indexOf(u',');
    if (second >= 0) {
        item.quantity = leadingNumber(rest.left(second));
        item.name = rest.mid(second + 1);
    } else {
        item.quantity = leadingNumber(rest);
    }
    return item;
}

BarcodeImport OFFCarKod(LibraryContext& context, const QString& documentType)
{
    BarcodeImport result;
    dbf::TableSet& set = context.tables;
    context.prompts.status(QStringLiteral("Probíhá načtení souboru, čekejte..."), false);
    QString path = dbf::findFileNoCase(context.programFolder, QStringLiteral("DATA.TXT"));
    if (path.isEmpty())
        path = QDir(context.programFolder).filePath(QStringLiteral("DATA.TXT"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.prompts.clearStatus();
        context.prompts.ok(QStringLiteral("Soubor nelze otevřít..."), QDir::toNativeSeparators(path));
        return result;
    }
    result.opened = true;
    context.prompts.status(QStringLiteral("Probíhá import dat, čekejte..."), false);
    std::vector<ReadItem> items;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QString line = dbf::decode(raw, 1250);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            items.push_back(parseReadLine(line));
    }
    file.close();

    const bool receipt = documentType == u"PR";
    const bool stockTake = documentType == u"SK_INV";
    dbf::Cursor& items_ = set.cursor(u"SKLADT");
    const dbf::Cursor* sys = set.isUsed(u"SYS") ? &set.cursor(u"SYS") : nullptr;
    auto sysNumber = [&](const char16_t* f) { return sys ? numberOf(*sys, f) : Decimal(0); };
    int line = 1;
    for (const ReadItem& item : items) {
        set.setOrder(u"SKLADT", u"CISLOSK");
        const bool found = set.seek(Value(item.code.leftJustified(15, u' ', true)), u"SKLADT");
        if (found && receipt) {
            Decimal price = 0;
            const Decimal rule = sysNumber(u"PRJCENA");
            if (rule == Decimal(1))
                price = numberOf(items_, u"PR_PROD");
            else if (rule == Decimal(2))
                price = numberOf(items_, u"PROD_C");
            else if (rule == Decimal(3))
                price = numberOf(items_, u"NAKUP_C") +
                        Decimal::divide(numberOf(items_, u"NAKUP_C") * numberOf(items_, u"RABAT"), 100, 4);
            const dbf::Cursor& head = set.cursor(u"PRIJEMT");
            std::vector<std::pair<QString, Value>> values = {{QStringLiteral("id"), head.value(u"id")},
                                                             {QStringLiteral("doklad"), head.value(u"doklad")}};
            for (const char* f : {"sklad", "skupina", "cislo", "nazev", "sazba", "mj", "cislod", "ucet", "baleni",
                                  "hmotnost", "rabat", "spsklad", "spskupina", "spcislo"})
                values.emplace_back(QString::fromLatin1(f), items_.value(QString::fromLatin1(f)));
            values.emplace_back(QStringLiteral("nak_cena"), items_.value(u"nakup_c"));
            values.emplace_back(QStringLiteral("pr_cena"), Value(price));
            values.emplace_back(QStringLiteral("pokl_cena"), items_.value(u"pokl_c"));
            values.emplace_back(QStringLiteral("mnozstvi"), Value(item.quantity));
            appendTo(set.cursor(u"PRIJEMD"), values);
            ++line;
        } else if (found && stockTake) {
            items_.setValue(u"FYZ_STAV", Value(item.quantity));
            items_.setValue(u"ROZDIL", Value(numberOf(items_, u"STAV") - item.quantity));
            ++line;
        } else if (found) {
            const Decimal prodC = numberOf(items_, u"PROD_C");
            Decimal price = sysNumber(u"PRCENA") == Decimal(1) && !prodC.isZero() ? prodC : numberOf(items_, u"PR_PROD");
            if (documentType == u"P") {
                price = numberOf(items_, u"POKL_C");
                if (price.isZero()) {
                    const Decimal gross = Decimal::divide(numberOf(items_, u"PR_PROD"), 100, 8) * numberOf(items_, u"SAZBA");
                    price = V_ROUND(gross, int(sysNumber(u"HRAN2").toInt64()),
                                    sys ? sys->value(u"HRAN3").text() : QString());
                }
            } else if (documentType == u"V" && sys && logicalOf(*sys, u"VYDNAKUP")) {
                price = numberOf(items_, u"NAKUP_C");
            }
            const dbf::Cursor& head = set.cursor(u"VYDEJT");
            std::vector<std::pair<QString, Value>> values = {{QStringLiteral("id"), head.value(u"id")},
                                                             {QStringLiteral("doklad"), head.value(u"doklad")},
                                                             {QStringLiteral("radek"), Value(line)}};
            for (const char* f : {"sklad", "skupina", "cislo", "nazev", "mj", "sazba", "ucet"})
                values.emplace_back(QString::fromLatin1(f), items_.value(QString::fromLatin1(f)));
            values.emplace_back(QStringLiteral("mnozstvi"), Value(item.quantity));
            values.emplace_back(QStringLiteral("cena"), Value(price));
            values.emplace_back(QStringLiteral("celkem"), Value(price * item.quantity));
            values.emplace_back(QStringLiteral("cenanak"), items_.value(u"pr_nak"));
            appendTo(set.cursor(u"VYDEJD"), values);
            ++line;
        } else if (receipt) {
            const dbf::Cursor& head = set.cursor(u"PRIJEMT");
            appendTo(set.cursor(u"PRIJEMD"), {{QStringLiteral("id"), head.value(u"id")},
                                              {QStringLiteral("doklad"), head.value(u"doklad")},
                                              {QStringLiteral("cislo"), Value(item.code)},
                                              {QStringLiteral("nazev"), Value(item.name.left(30))},
                                              {QStringLiteral("mnozstvi"), Value(item.quantity)}});
            ++line;
        } else {
            result.unmatched.push_back(item);
        }
        set.setOrder(u"SKLADT", u"CISLO");
    }
    context.prompts.clearStatus();
    set.select(receipt ? u"PRIJEMD" : stockTake ? u"SKLADT" : u"VYDEJD");
    return result;
}

}  // namespace veld::core
