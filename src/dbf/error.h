#pragma once
// The one error type of the data engine. The form error handler maps the kind
// to the system's fixed messages; the text names the file, field or value.

#include <QString>
#include <stdexcept>

namespace veld::dbf {

enum class ErrorKind {
    Io,                // the operating system refused a read, write or open
    Damaged,           // the file is not a sound table, memo file or index
    Unsupported,       // a variant or field type the engine does not read
    ValueTooLarge,     // a value does not fit its field
    TypeMismatch,      // a value of the wrong type for a field or operator
    NoSuchField,
    NoSuchTable,       // a missing table file or container member
    NoSuchAlias,
    AliasInUse,        // an alias already open in the set
    NoSuchOrder,       // an order the table does not have, or a seek without one
    RecordInUse,       // another user holds the record or header lock
    ExclusiveRefused,  // the file is open elsewhere, exclusive use refused
    ReadOnly,          // writing a table opened read only
    RecordOutOfRange,
    Syntax,            // a malformed expression
    UnknownName,       // an expression names a function or variable we do not know
    Uniqueness,        // a broken uniqueness rule
    Validation,        // a broken field or record rule
    UpdateConflict,    // another user changed a buffered record since it was read
    NoCodePage,        // the caller gave no code page for a table that names none
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}

    ErrorKind kind() const noexcept { return m_kind; }
    const QString& message() const noexcept { return m_message; }

private:
    ErrorKind m_kind;
    QString m_message;
};

}  // namespace veld::dbf
