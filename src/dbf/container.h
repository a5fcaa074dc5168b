#pragma once
// A database container in the Visual FoxPro layout: the .DBC table (memo
// .DCT) lists its objects, one row each: the database itself, its member
// tables, their fields (under their long names), indexes and relations. Every
// member table's header points back at the container.
//
// The container's own index (.DCX) is neither written nor kept up to date:
// containers this engine creates have none and say so in their header, and a
// container that has one is only read (changing it fails), so that no other
// program is ever misled by a stale index.

#include "table.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace veld::dbf {

// One member table as the container lists it.
struct ContainerTable {
    QString name;        // as stored, compared without regard to case
    QString storedPath;  // as stored, relative to the container's folder
    QString path;        // the file on disk (case disregarded); empty when missing
    int objectId = 0;
};

// One field of a member table as the container describes it, in field order.
struct ContainerField {
    QString name;               // the long name, up to 128 characters
    // Empty when the field has no default. A member opened through the
    // container gets literal defaults as values of the field's type.
    QString defaultExpression;
    int objectId = 0;
};

class Container {
public:
    // OpenMode::ReadOnly opens the container so that its definitions cannot
    // change while its member tables stay writable.
    static constexpr OpenMode NoUpdate = OpenMode::ReadOnly;
    static constexpr int MaxNameLength = 128;

    // A new empty container, held by this process alone until it is closed;
    // files of the same names (in any case) are replaced, an old .DCX removed.
    // ".DBC" is added to a path without extension.
    static std::unique_ptr<Container> create(const QString& path, int codePage = 1250);
    static std::unique_ptr<Container> open(const QString& path, OpenMode mode = OpenMode::Shared);
    // Opens a table by its path; a member of a container (found through its
    // back link) gets the container's long names and defaults.
    static std::unique_ptr<Table> openTableByPath(const QString& tablePath, const OpenOptions& options = {});
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    const QString& path() const;
    QString folder() const;
    QString name() const;  // file name without folder and extension
    OpenMode mode() const;
    int codePage() const;

    // The database's own properties.
    std::optional<QString> comment() const;
    std::optional<int> version() const;

    // Reread on every call: another process may have changed the container.
    std::vector<ContainerTable> tables() const;
    std::optional<ContainerTable> table(QStringView name) const;
    std::vector<ContainerField> fields(QStringView tableName) const;

    // Creates the member table (replacing a file and a member of the same name)
    // and registers it with its fields. Field names are the long names; the
    // table's header gets their first ten characters, made unique. A field's
    // defaultValue (a value of its type, or null) is stored as its default.
    // `path` defaults to the name plus ".DBF" in the container's folder.
    // Returns the new table, open as the container's members open.
    std::unique_ptr<Table> addTable(const QString& name, const FieldList& fields, const QString& path = {},
                                    const CreateOptions& options = {});
    // Drops the table and its fields, indexes and relations from the container;
    // the file either becomes a free table or is deleted with its memo and index.
    void removeTable(QStringView name, bool deleteFiles = false);

    // Opens a member table and gives it the container's long names and defaults.
    std::unique_ptr<Table> openTable(QStringView name, const OpenOptions& options = {}) const;
    // Applies the container's properties of the member `entry` to an open table.
    void applyTo(Table& table, const ContainerTable& entry) const;

    // Checks every member table and writes a report in Czech (UTF-8) to
    // reportPath; true when nothing is wrong. `repaired` lists what a repair
    // run just before mended; the report begins with it.
    bool validate(const QString& reportPath, const QStringList& repaired = {}) const;

private:
    Container();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The container named in the table's back link, resolved against the table's
// folder without regard to case; nullopt for a free table or a container
// that is not there. Throws, as Table::open does, for a table it cannot open.
std::optional<QString> containerOfTable(const QString& tablePath);

// The header names a container gives its members' long field names: the
// first ten characters in capitals, the tail replaced by a number where two
// would be alike ("contact_type_id", "contact_type" -> CONTACT_TY, CONTACT_T2).
std::vector<QString> shortFieldNames(const std::vector<QString>& longNames);

}  // namespace veld::dbf
