/*
 * Prepares mail as files on disk: an INI file for an outside mail program, an HTML page merged
 * from a template, and a DBF table with the lines of an order. V_MAILIN checks the message, turns
 * it into bytes and writes them. writeMergedPage finds the template in HTML, expands its parts
 * through expandPlaceholders while it walks the selected table, and calls writeOrderFile once the
 * page is on disk. The merge depends on the caller's selected table and moves its current record.
 */
#include "core/services/mail.h"

#include "core/services/procedures.h"
#include "core/textrules.h"
#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/expr.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veld::core {

using dbf::Value;

QString telpostaFolder(const QString& programFolder)
{
    // When no such folder is found, the result is still a usable path with the default spelling,
    // so callers do not have to test for an empty string.
    const QString found = dbf::findFileNoCase(programFolder, QStringLiteral("TELPOSTA"));
    return found.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("TELPOSTA")) : found;
}

namespace {

QString inTelposta(const QString& programFolder, const QString& name)
{
    const QString folder = telpostaFolder(programFolder);
    const QString found = dbf::findFileNoCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

// A value stays on its line and holds printable characters only: a line
// break or a tab becomes a blank, any other control character goes (the
// mail program would read a NUL as the value's end and a form feed or a
// separator as who knows what).
QString oneLine(QString value)
{
    // Runs before the loop, so that a CR LF pair gives one blank; character by character it would
    // give two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // U+0085 is itself a control character and would be dropped by the category test below, so
        // it has to be caught first. U+2028 and U+2029 are separators, not controls, and would
        // pass that test unchanged.
        if (u == u'\r' || u == u'\n' || u == u'\t' || u == 0x85 || u == 0x2028 || u == 0x2029)
            out += u' ';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

}  // namespace

QString telpostaIniPath(const QString& programFolder) { return inTelposta(programFolder, QStringLiteral("TELPOSTA.INI")); }
QString telpostaProgram(const QString& programFolder) { return inTelposta(programFolder, QStringLiteral("TELPOSTA.EXE")); }

QByteArray telpostaIniBytes(const MailMessage& m)
{
    // Each value from the message passes through oneLine. A field added here needs the same, or a
    // line break in it would start another key or section. The empty strings are the blank lines
    // between sections.
    const QStringList lines = {
        QStringLiteral("[Mail]"),
        QStringLiteral("SMTP=") + oneLine(m.smtp),
        QStringLiteral("POP3=") + oneLine(m.pop3),
        QStringLiteral("Uzivatel=") + oneLine(m.user),
        QStringLiteral("Heslo=") + oneLine(m.password),
        QStringLiteral("Odesilatel=") + oneLine(m.sender),
        QStringLiteral("Adresat=") + oneLine(m.recipient),
        QStringLiteral("Predmet=") + oneLine(m.subject),
        QStringLiteral("Telo=") + oneLine(m.body),
        QStringLiteral("Telo_Get=") + oneLine(m.last),
        QString(),
        QStringLiteral("[Soubory]"),
        QStringLiteral("Cesta=") + oneLine(m.folder),
        QStringLiteral("Soubory=") + oneLine(m.files),
        QString(),
        QStringLiteral("[Upozorneni]"),
        QStringLiteral("Upozornovat=1"),
        QStringLiteral("Text=Přenos ukončen, nyní můžete rozvázat spojení s Internetem..."),
    };
    QByteArray out;
    for (const QString& line : lines)
        out += dbf::encode(line, 1250) + "\r\n";
    return out;
}

bool V_MAILIN(Prompts& prompts, const QString& programFolder, const MailMessage& message)
{
    // Both checks come before the file is touched, so a refused message leaves an earlier
    // TELPOSTA.INI as it was.
    if (message.smtp.trimmed().isEmpty()) {
        prompts.bell();
        prompts.ok(QStringLiteral("Vyplňte SMTP server..."), QStringLiteral("NEVYPLNĚN POČÍTAČ ODCHOZÍ POŠTY"));
        return false;
    }
    if (message.recipient.trimmed().isEmpty()) {
        prompts.bell();
        prompts.ok(QStringLiteral("Vyplňte mail adresu adresáta v konfiguraci dávek..."),
                   QStringLiteral("NEVYPLNĚN ADRESÁT"));
        return false;
    }
    const QString path = telpostaIniPath(programFolder);
    const QByteArray bytes = telpostaIniBytes(message);
    // Created anew, never through a link, and for the user alone: it holds the
    // account's password.
    QFile::remove(path);
    QFile file(path);
    // NewOnly fails when the path exists, which is why the old file is removed first. The chain
    // stops at the first failure; a short write counts as one, and flush brings out errors that
    // buffering would still hide.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) &&
                         file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                         file.write(bytes) == bytes.size() && file.flush();
    // Closed before the result is tested, since the failure branch deletes the partly written
    // file.
    file.close();
    if (!written) {
        QFile::remove(path);
        prompts.ok(QStringLiteral("Nelze vytvořit TELPOSTA.INI..."), QStringLiteral("TELPOSTA.INI"));
        return false;
    }
    return true;
}

namespace {

// Turns an evaluated value into the text put in the page. A type without a case here, like an
// invalid date and time, gives empty text, so its placeholder simply disappears.
QString valueText(const Value& v)
{
    switch (v.type()) {
    case dbf::ValueType::Text: return v.text();
    case dbf::ValueType::Number: return formatNumber(v.number(), -1, false);
    case dbf::ValueType::Date: return formatShortDate(v.date());
    case dbf::ValueType::Logical: return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case dbf::ValueType::DateTime:
        return v.dateTime().isValid() ? formatShortDate(v.dateTime().date()) + u' ' +
                                            v.dateTime().time().toString(u"hh:mm:ss")
                                      : QString();
    default: return {};
    }
}

}  // namespace

QString expandPlaceholders(const QString& text, const dbf::EvalContext& context)
{
    // Each round replaces one pair; a template of reasonable size needs far fewer.
    constexpr int MaxRounds = 10000;
    QString out = text;
    for (int round = 0; round < MaxRounds; ++round) {
        // The search starts from the beginning in each round, so pairs inside an inserted value
        // are expanded too. In "a &x& b" open is 2 and close is 4; the expression is the 1
        // character from position 3, and 3 characters from position 2 are replaced.
        const qsizetype open = out.indexOf(u'&');
        if (open < 0)
            return out;
        const qsizetype close = out.indexOf(u'&', open + 1);
        if (close < 0)
            return out;
        const QString expression = out.mid(open + 1, close - open - 1);
        const Value value = dbf::Expr::parse(expression).evaluate(context);
        out.replace(open, close - open + 1, valueText(value));
    }
    return out;
}

QString mailFolder(const QString& programFolder)
{
    QString folder = QDir::toNativeSeparators(QDir(programFolder).absolutePath());
    // Cuts a drive such as "C:", so that "C:\VELD" becomes "\VELD" here and "\VELD\" at the end. A
    // root folder already ends with the separator and gets no second one.
    if (folder.size() >= 2 && folder.at(1) == u':')
        folder = folder.mid(2);
    if (!folder.startsWith(QDir::separator()))
        folder.prepend(QDir::separator());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString writeOrderFile(dbf::TableSet& tables, const QString& programFolder)
{
    dbf::Cursor& objd = tables.cursor(u"objd");
    objd.top();
    // The order number comes from the first record of objd and is taken to hold for the whole
    // order. The last ten digits form the name: 12345678901 gives "2345678901.dbf".
    const qint64 number = objd.value(u"objedn").number().toInt64();
    const QString name = QString::number(number).right(10) + QStringLiteral(".dbf");
    // A field f_cena of the selected table comes before a variable of that name. If neither
    // exists, or the value is not a logical true, both price columns are written as 0.
    const std::optional<Value> withPrices = [&]() -> std::optional<Value> {
        if (auto f = tables.field({}, u"f_cena"))
            return f;
        return tables.variable(u"f_cena");
    }();
    const bool prices = withPrices && withPrices->type() == dbf::ValueType::Logical && withPrices->logical();
    dbf::CreateOptions options;
    options.version = 0x03;
    auto out = dbf::Table::create(QDir(programFolder).filePath(name),
                                  {dbf::FieldDef::character(QStringLiteral("cislo"), 15),
                                   dbf::FieldDef::character(QStringLiteral("nazev"), 30),
                                   dbf::FieldDef::numeric(QStringLiteral("cena"), 10, 2),
                                   dbf::FieldDef::numeric(QStringLiteral("mnozstvi"), 13, 3),
                                   dbf::FieldDef::character(QStringLiteral("mj"), 5),
                                   dbf::FieldDef::numeric(QStringLiteral("celkem"), 13, 2)},
                                  options);
    // Cuts the text to the width of its column; the widths passed below must stay in step with the
    // field list above.
    auto text = [&](const char16_t* field, int width) { return Value(objd.value(field).text().left(width)); };
    for (objd.top(); !objd.eof(); objd.skip()) {
        // The numbers 0 to 5 are positions in the field list given to create, so reordering that
        // list would move values into other columns.
        out->append({{0, text(u"cislo", 15)},
                     {1, text(u"nazev", 30)},
                     {2, prices ? objd.value(u"cena") : Value(0)},
                     {3, objd.value(u"mnozstvi")},
                     {4, text(u"mj", 5)},
                     {5, prices ? objd.value(u"celkem") : Value(0)}});
    }
    return name;
}

MergedPage writeMergedPage(LibraryContext& context, const QString& templateKey, bool orderFile)
{
    dbf::TableSet& set = context.tables;
    MergedPage page;
    // Taken before the work on HTML begins, because the records to merge are those of the table
    // selected by the caller. An empty alias leaves just the page's head and foot.
    const QString dataAlias = set.selectedAlias();
    if (!set.seek(Value(templateKey), u"HTML"))
        return page;
    page.found = true;
    dbf::Cursor& html = set.cursor(u"HTML");
    page.htmlfile = html.value(u"htmlfile").text();
    page.pageName = page.htmlfile.trimmed() + QStringLiteral(".HTM");
    const QString telo = html.value(u"telo").text();
    const QString telo1 = html.value(u"telo1").text();

    QString text = expandPlaceholders(html.value(u"pred").text(), set);
    if (!dataAlias.isEmpty()) {
        dbf::Cursor& data = set.cursor(dataAlias);
        int n = 0;
        for (data.top(); !data.eof(); data.skip(), ++n) {
            // Records alternate between the two row templates: n is 0 for the first, which uses
            // telo, and 1 for the second, which uses telo1. A blank telo1 means telo serves for
            // each record.
            const bool second = n % 2 == 1 && !telo1.trimmed().isEmpty();
            text += expandPlaceholders(second ? telo1 : telo, set);
        }
    }
    // The loop has left the data table past its last record, so the foot is expanded at that
    // position and not on a data row.
    text += expandPlaceholders(html.value(u"po").text(), set);

    QFile file(QDir(context.programFolder).filePath(page.pageName));
    const QByteArray bytes = dbf::encode(text, 1250);
    // On failure the page is returned with found true and written false, and no order file is
    // made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        context.prompts.ok(QStringLiteral("Soubor nelze vytvořit..."), page.htmlfile);
        return page;
    }
    file.close();
    page.written = true;
    if (orderFile)
        page.orderName = writeOrderFile(set, context.programFolder);
    return page;
}

}  // namespace veld::core
