#include "instructions.h"

#include "core/tooltip.h"
#include "dbf/tableset.h"

namespace veld::core::report {

namespace {

const QString alias()
{
    return QString::fromLatin1(InstructionAlias);
}

// Goes back to a remembered record, as V_RECNO does: the first entry when it
// was the end.
void restore(dbf::Cursor& c, quint32 recno, bool wasEof)
{
    if (wasEof || recno == 0 || recno > c.table().recordCount())
        c.top();
    else
        c.goTo(recno);
}

}  // namespace

const dbf::FieldList& instructionFields()
{
    static const dbf::FieldList fields = {
        dbf::FieldDef::character(QStringLiteral("DPOL"), InstructionKeyWidth),
        dbf::FieldDef::character(QStringLiteral("POLOZKA"), InstructionCaptionWidth),
        dbf::FieldDef::memo(QStringLiteral("DMEMO")),
    };
    return fields;
}

void openInstructions(dbf::TableSet& set, const QString& path)
{
    set.use(path, alias());
    set.setOrder(alias(), QString::fromLatin1(InstructionOrder));
    set.cursor(alias()).top();
}

bool findInstruction(dbf::TableSet& set, const QString& field)
{
    dbf::Cursor& c = set.cursor(alias());
    const quint32 recno = c.recno();
    const bool wasEof = c.eof();
    const QString key = field.trimmed();
    if (!key.isEmpty() && set.seek(dbf::Value(key), alias(), dbf::SeekMode::Prefix))
        return true;
    restore(c, recno, wasEof);
    return false;
}

QString instructionToolTip(dbf::TableSet& set, const QString& field)
{
    dbf::Cursor& c = set.cursor(alias());
    const quint32 recno = c.recno();
    const bool wasEof = c.eof();
    QString tip;
    if (!field.trimmed().isEmpty() && set.seek(dbf::Value(field.trimmed()), alias(), dbf::SeekMode::Prefix))
        tip = toolTipText(c.value(u"DMEMO").text());
    if (wasEof) {
        c.bottom();
        c.skip();
    } else {
        c.goTo(recno);
    }
    return tip;
}

}  // namespace veld::core::report
