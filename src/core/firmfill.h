#pragma once
// How the page fills put the firm's data (SYS) into a form's boxes, the same
// for every form: a value goes over whole or not at all, since whatever a box
// holds is printed and filed. A phone or fax number that is too long loses
// its blanks first (no digit is lost); a value that still does not fit is not
// put, and a message says which box and why. A box the fill cut in an
// earlier version (its width's start of the same value) is emptied then.
//
// The return type of the forms that keep it as its caption: "řádné" while
// the user has chosen none; a type once chosen stays on every later entry.

#include "core/recordaccess.h"
#include "core/taxform/actions.h"

#include <QString>
#include <QStringList>

namespace veld::core {

class FirmFill {
public:
    // `table`: the form table of the record's fields (its layout gives their
    // widths); `form`: the form's code, whose field table names the boxes.
    FirmFill(RecordAccess& record, QString table, QString form);

    // The value over what the field holds.
    void put(QStringView field, const QString& value);
    // The value, or its shorter form where the value does not fit.
    void put(QStringView field, const QString& value, const QString& shorter);
    // A phone or fax number: when it does not fit as it stands, without its blanks.
    void putNumber(QStringView field, const QString& value);
    // The value only while the field is empty or holds what a fill put there:
    // `value` itself or one of `earlier` (what earlier versions of the fill
    // put). A value the user typed over it stays.
    void putUnlessTyped(QStringView field, const QString& value, const QStringList& earlier = {});

    // One message for each value that did not fit.
    const taxform::Messages& messages() const { return m_messages; }

private:
    bool store(QStringView field, const QString& value, const QString& shortened);
    int width(QStringView field) const;
    QString caption(QStringView field) const;

    RecordAccess& m_record;
    QString m_table;
    QString m_form;
    taxform::Messages m_messages;
};

// What the settlements' municipality boxes took before they took the town:
// the firm's street, one blank and its town (SYS.ULICE, SYS.MESTO).
QString joinedStreetAndTown(const RecordAccess& r);

inline constexpr char OrdinaryReturn[] = "řádné";

// The return type kept as its option's caption in `field`: "řádné" while
// empty; any other value stays.
void presetReturnType(RecordAccess& record, QStringView field);

}  // namespace veld::core
