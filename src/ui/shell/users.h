#pragma once
// The login against the users table UZIVATEL of the data folder. The table
// belongs to the users form, which is not part of this program; we read it as
// that form keeps it: the order LOGIN has the users' passwords as its keys (a
// tag of the table's .CDX; without one, the order is keyed on the password
// field HESLO C(10)), and the fields LOGINUSER and START give the user's name
// and start action. A typed password is compared
// and forgotten; it is never logged or shown.

#include <QString>
#include <QVariant>
#include <functional>

namespace veld::ui::shell {

inline const QString UsersTable = QStringLiteral("UZIVATEL");
inline const QString WrongPasswordText = QStringLiteral("Špatně zadané heslo...");
inline const QString WrongPasswordTitle = QStringLiteral("HESLO");

struct LoginOutcome {
    enum Result {
        NoPassword,  // no users table, or it shows no record
        LoggedIn,
        Empty,       // Esc or an empty box: the start ends silently
        Wrong,       // told with "Špatně zadané heslo..."
        Unreadable,  // the table or its order cannot be read: told, the start ends
    };
    Result result = NoPassword;
    QString loginUser;
    QString start;
};

// Opens UZIVATEL shared in its order LOGIN; when it shows a record, asks
// (the password dialog: the typed text, or false) and looks the answer up
// exactly, trailing blanks aside. Tells the user about a wrong password or an
// unreadable table; the table is closed again in every case.
LoginOutcome loginAgainstUsers(const QString& dataFolder, const std::function<QVariant()>& ask);

}  // namespace veld::ui::shell
