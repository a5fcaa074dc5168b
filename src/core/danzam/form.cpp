/*
 * Fills the payer's three lines and the date when the attachment is opened. The action measures
 * two SYS fields in the open tables, then fillOpening pads the texts to those widths and hands the
 * joined lines to FirmFill, whose messages go back to the form. The form is built once, at the
 * first call of form().
 */
#include "form.h"

#include "core/firmfill.h"
#include "dbf/tableset.h"

static void initDanzamResource() { Q_INIT_RESOURCE(danzam); }

namespace veld::core::danzam {

using dbf::Value;

namespace {

// Pads but does not cut: ABC at width 5 gets two blanks after it, and at width 0 it stays as it
// is.
QString stored(const RecordAccess& r, QStringView field, int width)
{
    const QString text = r.text(field);
    return text.leftJustified(width, u' ');
}

// The postcode as a number in five places, right-aligned.
QString postcode(const RecordAccess& r)
{
    // PSC may be kept as a number or as text. The number 1234 comes out as one blank and 1234.
    const Value v = r.get(u"SYS.PSC");
    const QString digits = v.type() == dbf::ValueType::Number ? QString::fromStdString(v.number().toString(0))
                                                               : r.text(u"SYS.PSC").trimmed();
    return digits.rightJustified(5, u' ');
}

// Gives 0 when the tables, SYS or the field are absent; stored then adds no blanks.
int widthIn(dbf::TableSet* set, const char* field)
{
    if (!set || !set->isUsed(u"SYS"))
        return 0;
    const dbf::Table& t = set->cursor(u"SYS").table();
    const int i = t.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? 0 : t.field(i).width;
}

taxform::Actions actions()
{
    taxform::Actions a;
    a.add(QStringLiteral("fill_open"), [](taxform::RuleContext& c, const QString&) {
        return fillOpening(c.record, c.today, {widthIn(c.tables, "NAZEV"), widthIn(c.tables, "ULICE")});
    });
    return a;
}

}  // namespace

taxform::Messages fillOpening(RecordAccess& r, QDate today, FirmWidths widths)
{
    // The date first: a missing SYS leaves the payer's texts alone, not it.
    r.set(u"D5", Value(today));
    FirmFill firm(r, QStringLiteral("17DANZAM"), QStringLiteral("danzam"));
    firm.put(u"D1", r.text(u"SYS.DICO"));
    firm.put(u"D2", stored(r, u"SYS.NAZEV", widths.name) + QLatin1Char(' ') + r.text(u"SYS.NAZEV1"));
    firm.put(u"D3", stored(r, u"SYS.ULICE", widths.street) + QStringLiteral("  ") + postcode(r) + QStringLiteral("  ") +
                        r.text(u"SYS.MESTO"));
    return firm.messages();
}

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("danzam"), actions(), initDanzamResource);
    return f;
}

}  // namespace veld::core::danzam
