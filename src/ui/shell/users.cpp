#include "users.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"
#include "ui/msgbox.h"

namespace veld::ui::shell {

namespace {

const QString PasswordField = QStringLiteral("HESLO");

bool hasOrder(const dbf::TableSet& set, const QString& name)
{
    for (const dbf::OrderDefinition& o : set.orders(UsersTable))
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

}  // namespace

LoginOutcome loginAgainstUsers(const QString& dataFolder, const std::function<QVariant()>& ask)
{
    LoginOutcome outcome;
    const QString path = dbf::findFileNoCase(dataFolder, UsersTable + QStringLiteral(".DBF"));
    if (path.isEmpty())
        return outcome;
    // The table's own set, closed with it whatever happens.
    dbf::TableSet set;
    // A password matches character for character, not by the Czech order's letters.
    set.setCollation(dbf::Collation::Machine);
    bool hasRecords = false;
    try {
        dbf::Cursor& users = set.use(path, UsersTable);
        if (!hasOrder(set, QStringLiteral("LOGIN")) && users.table().fieldIndex(PasswordField) >= 0) {
            dbf::OrderDefinition login;
            login.name = QStringLiteral("LOGIN");
            login.keyExpression = PasswordField;
            set.defineOrder(UsersTable, login);
        }
        set.setOrder(UsersTable, QStringLiteral("LOGIN"));
        users.top();
        hasRecords = !users.eof();
    } catch (const dbf::Error& e) {
        MsgBoxErr(QStringLiteral("Tabulku uživatelů %1 nelze přečíst: %2").arg(path, e.message()),
                  WrongPasswordTitle);
        outcome.result = LoginOutcome::Unreadable;
        return outcome;
    }
    if (!hasRecords)
        return outcome;

    const QVariant answer = ask();
    const QString typed = answer.typeId() == QMetaType::QString ? withoutTrailingBlanks(answer.toString()) : QString();
    if (typed.isEmpty()) {
        outcome.result = LoginOutcome::Empty;
        return outcome;
    }
    bool found = false;
    try {
        found = set.seek(dbf::Value(typed), UsersTable, dbf::SeekMode::Exact);
        if (found) {
            dbf::Cursor& users = set.cursor(UsersTable);
            outcome.loginUser = withoutTrailingBlanks(users.value(QStringLiteral("LOGINUSER")).toDisplayString());
            outcome.start = withoutTrailingBlanks(users.value(QStringLiteral("START")).toDisplayString());
        }
    } catch (const dbf::Error&) {
        // The engine's text may quote the searched key; the password is not shown.
        found = false;
    }
    if (!found) {
        MsgBoxOK(WrongPasswordText, WrongPasswordTitle);
        outcome.result = LoginOutcome::Wrong;
        return outcome;
    }
    outcome.result = LoginOutcome::LoggedIn;
    return outcome;
}

}  // namespace veld::ui::shell
