/*
 * Copies the firm's data into the fields of a form record and collects a message for each value
 * that could not be placed. The put methods end in store, which compares the value with the
 * field's width from the table layout and then writes it whole, writes a shorter form, or leaves
 * it out with a message. The captions in those messages come from the registered form, so table
 * and form must belong together.
 */
#include "firmfill.h"

#include "core/schema/layouts.h"
#include "core/taxform/form.h"

namespace veld::core {

using dbf::Value;

namespace {

QString rightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Czech has three forms here: 1 znak, 2 to 4 znaky, and znaků for 0 and from 5 up.
QString characters(int n)
{
    if (n == 1)
        return QStringLiteral("1 znak");
    if (n >= 2 && n <= 4)
        return QStringLiteral("%1 znaky").arg(n);
    return QStringLiteral("%1 znaků").arg(n);
}

}  // namespace

FirmFill::FirmFill(RecordAccess& record, QString table, QString form)
    : m_record(record), m_table(std::move(table)), m_form(std::move(form))
{
}

// Gives 0 for a field the layout lacks or that is not of type C; store takes 0 as no limit.
int FirmFill::width(QStringView field) const
{
    const schema::TableLayout& layout = schema::tableLayout(m_table);
    const int i = layout.fieldIndex(field);
    return i >= 0 && layout.fields[size_t(i)].type == 'C' ? layout.fields[size_t(i)].width : 0;
}

QString FirmFill::caption(QStringView field) const
{
    // A box without a caption of its own stands beside the one whose caption
    // names the row ("17 Fax / e-mail").
    QString rowCaption;
    if (const taxform::Form* form = taxform::registeredForm(m_form))
        for (const taxform::FormBox& box : form->boxes) {
            // A box without a caption takes the last one seen only while besidePrevious holds;
            // otherwise the row's caption is dropped and the field name in capitals stands in.
            const QString own = QString(box.caption).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
            if (!own.isEmpty())
                rowCaption = own;
            else if (!box.besidePrevious)
                rowCaption.clear();
            if (box.binding.compare(field, Qt::CaseInsensitive) == 0 && !rowCaption.isEmpty())
                return rowCaption;
        }
    return field.toString().toUpper();
}

bool FirmFill::store(QStringView field, const QString& value, const QString& shortened)
{
    const int w = width(field);
    const QString whole = rightTrimmed(value);
    if (w <= 0 || whole.size() <= w) {
        // Only trailing blanks, if anything, give way.
        m_record.set(field, Value(w > 0 ? value.left(w) : value));
        return true;
    }
    if (!shortened.isEmpty() && shortened.size() <= w) {
        m_record.set(field, Value(shortened));
        return true;
    }
    // What an earlier fill cut would be filed as if it were the whole value.
    if (rightTrimmed(m_record.text(field)) == rightTrimmed(whole.left(w)))
        m_record.set(field, Value(QString()));
    m_messages.push_back(
        {QStringLiteral("Údaj firmy „%1“ je pro pole „%2“ příliš dlouhý (pole pojme %3), a proto do něj nebyl "
                        "přenesen. Zkraťte jej v údajích firmy, nebo pole vyplňte sami.")
             .arg(whole.trimmed(), caption(field), characters(w)),
         QStringLiteral("Údaje firmy")});
    return false;
}

void FirmFill::put(QStringView field, const QString& value) { store(field, value, QString()); }

void FirmFill::put(QStringView field, const QString& value, const QString& shorter)
{
    store(field, value, rightTrimmed(shorter));
}

void FirmFill::putNumber(QStringView field, const QString& value)
{
    QString digits = value.trimmed();
    digits.remove(QLatin1Char(' '));
    // With width 9, "123 456 789" (11 characters) does not fit and goes in as "123456789".
    store(field, value, digits);
}

void FirmFill::putUnlessTyped(QStringView field, const QString& value, const QStringList& earlier)
{
    const QString held = m_record.text(field).trimmed();
    const int w = width(field);
    const auto putThere = [&](const QString& v) {
        // A cut value also counts as the fill's own: with value "Praha 10" and width 5, a held
        // "Praha" is recognised, and store then empties the field because the whole does not fit.
        const QString t = v.trimmed();
        return held == t || (w > 0 && held == rightTrimmed(v.left(w)).trimmed());
    };
    bool ours = held.isEmpty() || putThere(value);
    for (const QString& e : earlier)
        ours = ours || putThere(e);
    if (ours)
        put(field, value);
}

QString joinedStreetAndTown(const RecordAccess& r)
{
    // Only the street is trimmed and the blank stands even when the street is empty;
    // putUnlessTyped evens this out by trimming both sides of its comparison.
    return r.text(u"SYS.ULICE").trimmed() + QLatin1Char(' ') + r.text(u"SYS.MESTO");
}

void presetReturnType(RecordAccess& record, QStringView field)
{
    if (record.text(field).trimmed().isEmpty())
        record.set(field, Value(QString::fromUtf8(OrdinaryReturn)));
}

}  // namespace veld::core
