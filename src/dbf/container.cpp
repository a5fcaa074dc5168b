#include "container.h"

#include "codepage.h"
#include "dbcproperties.h"
#include "error.h"
#include "pathcase.h"
#include "sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace veld::dbf {

namespace {

constexpr int DatabaseId = 1;
constexpr int BacklinkSize = 263;
constexpr unsigned char TableHasIndex = 0x01;

QString withDbcSuffix(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".DBC") : path;
}

// The container's own layout, as its owner program writes it.
FieldList containerLayout()
{
    FieldDef objectId;
    objectId.name = QStringLiteral("OBJECTID");
    objectId.type = 'I';
    objectId.width = 4;
    objectId.binary = true;
    FieldDef parentId = objectId;
    parentId.name = QStringLiteral("PARENTID");
    FieldDef property = FieldDef::memo(QStringLiteral("PROPERTY"));
    property.binary = true;
    FieldDef code = FieldDef::memo(QStringLiteral("CODE"));
    code.binary = true;
    return {objectId,
            parentId,
            FieldDef::character(QStringLiteral("OBJECTTYPE"), 10),
            FieldDef::character(QStringLiteral("OBJECTNAME"), 128),
            property,
            code,
            FieldDef::character(QStringLiteral("RIINFO"), 6),
            FieldDef::memo(QStringLiteral("USER"))};
}

// The path of `target` as seen from `fromFolder`, with '\' between parts as
// the owner program writes it.
QString storedRelativePath(const QString& fromFolder, const QString& target)
{
    QString rel = QDir(fromFolder).relativeFilePath(QFileInfo(target).absoluteFilePath());
    rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return rel;
}

// A path stored by a program on Windows: relative parts are followed without
// regard to case; a drive-letter path falls back to its file name beside `base`.
QString resolveStored(const QString& baseFolder, const QString& stored)
{
    QString found = resolvePathNoCase(baseFolder, stored);
    if (!found.isEmpty())
        return found;
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    return findFileNoCase(baseFolder, name);
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Removes every file of that name in any spelling; refused while another
// process has one open.
void removeAllSpellings(const QString& folder, const QString& name)
{
    for (QString found = findFileNoCase(folder, name); !found.isEmpty(); found = findFileNoCase(folder, name)) {
        if (SharedFile::heldOpenElsewhere(found))
            throw Error(ErrorKind::ExclusiveRefused,
                        QStringLiteral("%1: soubor má otevřený jiný uživatel, nelze jej nahradit.").arg(found));
        if (!QFile::remove(found))
            throw Error(ErrorKind::Io, QStringLiteral("%1: soubor nelze smazat.").arg(found));
    }
}

QByteArray memoBytes(const Value& v, int codePage)
{
    switch (v.type()) {
    case ValueType::Binary: return v.bytes();
    case ValueType::Text: return encode(v.text(), codePage);
    default: return {};
    }
}

}  // namespace

// ---- names and defaults

std::vector<QString> shortFieldNames(const std::vector<QString>& longNames)
{
    std::vector<QString> result;
    QSet<QString> taken;
    result.reserve(longNames.size());
    for (const QString& longName : longNames) {
        const QString upper = longName.toUpper();
        QString candidate = upper.left(10);
        for (int n = 2; taken.contains(candidate); ++n) {
            const QString suffix = QString::number(n);
            candidate = upper.left(10 - suffix.size()) + suffix;
        }
        taken.insert(candidate);
        result.push_back(candidate);
    }
    return result;
}

// ---- the container

struct Container::Impl {
    QString path;
    OpenMode mode = OpenMode::Shared;
    std::unique_ptr<Table> dbc;
    int fId = -1, fParent = -1, fType = -1, fName = -1, fProperty = -1;
    bool hasIndex = false;

    struct Row {
        quint32 recno = 0;
        int id = 0;
        int parent = 0;
        QString type;
        QString name;
    };

    QString where() const { return path; }

    void bindFields()
    {
        const auto need = [&](const char* name) {
            const int i = dbc->fieldIndex(QString::fromLatin1(name));
            if (i < 0)
                throw Error(ErrorKind::Damaged,
                            QStringLiteral("%1: soubor není databáze (chybí pole %2).").arg(path, QLatin1String(name)));
            return i;
        };
        fId = need("OBJECTID");
        fParent = need("PARENTID");
        fType = need("OBJECTTYPE");
        fName = need("OBJECTNAME");
        fProperty = need("PROPERTY");
        const QByteArray flags = dbc->file().readAt(28, 1);
        hasIndex = !flags.isEmpty() && (static_cast<unsigned char>(flags[0]) & TableHasIndex);
    }

    int intAt(quint32 recno, int field) const
    {
        const Value v = dbc->value(recno, field);
        return v.type() == ValueType::Number ? int(v.number().toInt64()) : 0;
    }
    QString textAt(quint32 recno, int field) const
    {
        const Value v = dbc->value(recno, field);
        return v.type() == ValueType::Text ? v.text().trimmed() : QString();
    }

    std::vector<Row> rows() const
    {
        dbc->refresh();
        std::vector<Row> out;
        const quint32 n = dbc->recordCount();
        out.reserve(n);
        for (quint32 r = 1; r <= n; ++r) {
            if (dbc->isDeleted(r))
                continue;
            out.push_back({r, intAt(r, fId), intAt(r, fParent), textAt(r, fType), textAt(r, fName)});
        }
        return out;
    }

    DbcProperties properties(quint32 recno) const
    {
        const QByteArray bytes = memoBytes(dbc->value(recno, fProperty), dbc->codePage());
        return DbcProperties::decode(bytes, QStringLiteral("%1, záznam %2").arg(path).arg(recno));
    }

    static bool isType(const Row& r, const char* type) { return r.type.compare(QLatin1String(type), Qt::CaseInsensitive) == 0; }

    ContainerTable entryOf(const Row& r) const
    {
        ContainerTable t;
        t.name = r.name;
        t.objectId = r.id;
        t.storedPath = properties(r.recno).text(dbcprop::Path, dbc->codePage()).value_or(QString());
        const QString stored = t.storedPath.isEmpty() ? r.name + QStringLiteral(".dbf") : t.storedPath;
        t.path = resolveStored(QFileInfo(path).absolutePath(), stored);
        return t;
    }

    void requireWritable() const
    {
        if (mode == OpenMode::ReadOnly)
            throw Error(ErrorKind::ReadOnly,
                        QStringLiteral("%1: databáze je otevřena tak, že její definice nelze měnit.").arg(path));
        if (hasIndex)
            throw Error(ErrorKind::Unsupported,
                        QStringLiteral("%1: databáze má index (.DCX), který tento program neudržuje; definice nelze měnit.")
                            .arg(path));
    }

    // Appends one object row; the caller holds the header lock.
    int appendRow(int parent, const QString& type, const QString& name, const DbcProperties& props)
    {
        std::vector<std::pair<int, Value>> values{{fParent, parent}, {fType, type}, {fName, name}};
        if (!props.isEmpty())
            values.emplace_back(fProperty, Value::binary(props.encode()));
        const quint32 recno = dbc->append(values);
        // The owner program numbers objects by their record.
        dbc->setValue(recno, fId, Value(static_cast<long long>(recno)));
        return int(recno);
    }

    struct HeaderLock {
        Table& t;
        explicit HeaderLock(Table& table, const QString& path) : t(table)
        {
            if (!t.lockHeader())
                throw Error(ErrorKind::RecordInUse, QStringLiteral("%1: databázi právě mění jiný uživatel.").arg(path));
        }
        ~HeaderLock() { t.unlockHeader(); }
    };
};

Container::Container() : d(std::make_unique<Impl>()) {}
Container::~Container() = default;

std::unique_ptr<Container> Container::create(const QString& requestedPath, int codePage)
{
    const QString dbcPath = QFileInfo(withDbcSuffix(requestedPath)).absoluteFilePath();
    const QFileInfo info(dbcPath);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    // Old files of these names in any spelling, the old index among them,
    // would otherwise sit beside the new container.
    for (const QString& suffix : {QStringLiteral(".DBC"), QStringLiteral(".DCT"), QStringLiteral(".DCX")})
        removeAllSpellings(folder, base + suffix);
    if (!info.suffix().isEmpty() && info.suffix().compare(QLatin1String("DBC"), Qt::CaseInsensitive) != 0)
        removeAllSpellings(folder, info.fileName());

    std::unique_ptr<Container> c(new Container);
    c->d->path = dbcPath;
    c->d->mode = OpenMode::Exclusive;  // a new file stays this process's until it is closed
    CreateOptions options;
    options.codePage = codePage;
    c->d->dbc = Table::create(dbcPath, containerLayout(), options);
    c->d->bindFields();

    Impl::HeaderLock lock(*c->d->dbc, dbcPath);
    DbcProperties db;
    db.set(dbcprop::Version, QByteArray("\0\0\0\x0a", 4));
    c->d->appendRow(DatabaseId, QStringLiteral("Database"), QStringLiteral("Database"), db);
    for (const char* name :
         {"TransactionLog", "StoredProceduresSource", "StoredProceduresObject", "StoredProceduresDependencies"})
        c->d->appendRow(DatabaseId, QStringLiteral("Database"), QLatin1String(name), {});
    return c;
}

std::unique_ptr<Container> Container::open(const QString& requestedPath, OpenMode mode)
{
    const QFileInfo info(withDbcSuffix(requestedPath));
    const QString found = findFileNoCase(info.absolutePath(), info.fileName());
    if (found.isEmpty())
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("%1: databáze neexistuje.").arg(info.absoluteFilePath()));
    std::unique_ptr<Container> c(new Container);
    c->d->path = QFileInfo(found).absoluteFilePath();
    c->d->mode = mode;
    OpenOptions options;
    options.mode = mode;
    c->d->dbc = Table::open(c->d->path, options);
    c->d->bindFields();
    return c;
}

const QString& Container::path() const { return d->path; }
QString Container::folder() const { return QFileInfo(d->path).absolutePath(); }
QString Container::name() const { return QFileInfo(d->path).completeBaseName(); }
OpenMode Container::mode() const { return d->mode; }
int Container::codePage() const { return d->dbc->codePage(); }

std::optional<QString> Container::comment() const
{
    for (const Impl::Row& r : d->rows()) {
        if (r.id == DatabaseId || (Impl::isType(r, "Database") && r.name.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0))
            return d->properties(r.recno).text(dbcprop::Comment, codePage());
    }
    return std::nullopt;
}

std::optional<int> Container::version() const
{
    for (const Impl::Row& r : d->rows()) {
        if (r.id != DatabaseId)
            continue;
        const auto v = d->properties(r.recno).bytes(dbcprop::Version);
        if (!v || v->isEmpty())
            return std::nullopt;
        // Written high byte first: 00 00 00 0A is version 10.
        int n = 0;
        for (char ch : *v)
            n = (n << 8) | static_cast<unsigned char>(ch);
        return n;
    }
    return std::nullopt;
}

std::vector<ContainerTable> Container::tables() const
{
    std::vector<ContainerTable> out;
    for (const Impl::Row& r : d->rows()) {
        if (Impl::isType(r, "Table"))
            out.push_back(d->entryOf(r));
    }
    return out;
}

std::optional<ContainerTable> Container::table(QStringView name) const
{
    for (const Impl::Row& r : d->rows()) {
        if (Impl::isType(r, "Table") && r.name.compare(name, Qt::CaseInsensitive) == 0)
            return d->entryOf(r);
    }
    return std::nullopt;
}

std::vector<ContainerField> Container::fields(QStringView tableName) const
{
    const std::vector<Impl::Row> rows = d->rows();
    int tableId = 0;
    for (const Impl::Row& r : rows) {
        if (Impl::isType(r, "Table") && r.name.compare(tableName, Qt::CaseInsensitive) == 0) {
            tableId = r.id;
            break;
        }
    }
    if (tableId == 0)
        throw Error(ErrorKind::NoSuchTable,
                    QStringLiteral("%1: databáze nemá tabulku %2.").arg(d->path, tableName.toString()));
    std::vector<ContainerField> out;
    for (const Impl::Row& r : rows) {
        if (r.parent != tableId || r.id == tableId || !Impl::isType(r, "Field"))
            continue;
        ContainerField f;
        f.name = r.name;
        f.objectId = r.id;
        f.defaultExpression = d->properties(r.recno).text(dbcprop::DefaultValue, codePage()).value_or(QString());
        out.push_back(std::move(f));
    }
    return out;
}

void Container::applyTo(Table& table, const ContainerTable& entry) const
{
    const std::vector<ContainerField> cf = fields(entry.name);
    std::vector<FieldDef> defs;
    size_t next = 0;
    for (const FieldDef& tf : table.fields()) {
        FieldDef f = tf;
        if (f.type != '0' && next < cf.size()) {
            f.name = cf[next].name;
            f.defaultValue = defaultValueFromExpression(cf[next].defaultExpression, tf);
            ++next;
        }
        defs.push_back(std::move(f));
    }
    table.applyContainerProperties(defs);
}

std::unique_ptr<Table> Container::openTable(QStringView name, const OpenOptions& options) const
{
    const std::optional<ContainerTable> entry = table(name);
    if (!entry)
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("%1: databáze nemá tabulku %2.").arg(d->path, name.toString()));
    if (entry->path.isEmpty())
        throw Error(ErrorKind::NoSuchTable,
                    QStringLiteral("%1: soubor tabulky %2 databáze %3 neexistuje.")
                        .arg(QDir(folder()).filePath(QString(entry->storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'))),
                             entry->name, d->path));
    std::unique_ptr<Table> t = Table::open(entry->path, options);
    applyTo(*t, *entry);
    return t;
}

std::unique_ptr<Table> Container::addTable(const QString& name, const FieldList& fields, const QString& requestedPath,
                                           const CreateOptions& requestedOptions)
{
    d->requireWritable();
    if (name.trimmed().isEmpty() || name.size() > MaxNameLength)
        throw Error(ErrorKind::ValueTooLarge, QStringLiteral("%1: neplatný název tabulky \"%2\".").arg(d->path, name));
    if (fields.empty())
        throw Error(ErrorKind::NoSuchField, QStringLiteral("%1: tabulka %2 nemá žádné pole.").arg(d->path, name));
    std::vector<QString> longNames;
    QSet<QString> seen;
    std::vector<QString> defaults;
    for (const FieldDef& f : fields) {
        if (f.name.trimmed().isEmpty() || f.name.size() > MaxNameLength)
            throw Error(ErrorKind::ValueTooLarge,
                        QStringLiteral("%1: neplatný název pole \"%2\" tabulky %3.").arg(d->path, f.name, name));
        if (seen.contains(f.name.toLower()))
            throw Error(ErrorKind::Validation,
                        QStringLiteral("%1: pole %2 je v tabulce %3 dvakrát.").arg(d->path, f.name, name));
        seen.insert(f.name.toLower());
        longNames.push_back(f.name);
        defaults.push_back(defaultExpressionFor(f.defaultValue, f));
    }

    QString path = requestedPath.isEmpty() ? name + QStringLiteral(".DBF") : requestedPath;
    path = QFileInfo(QDir(folder()).filePath(path)).absoluteFilePath();
    const QFileInfo info(path);

    // The definition is tried on a scratch file first, so that one the table
    // layer refuses leaves the old member and its records as they were.
    {
        QTemporaryDir scratch;
        if (!scratch.isValid())
            throw Error(ErrorKind::Io, QStringLiteral("Nelze vytvořit dočasnou složku (%1).").arg(scratch.errorString()));
        Table::create(scratch.filePath(info.fileName()), fields, requestedOptions);
    }
    // A member of the same name and old files of this table give way.
    if (table(name))
        removeTable(name, false);
    removeAllSpellings(info.absolutePath(), info.fileName());
    removeAllSpellings(info.absolutePath(), info.completeBaseName() + QStringLiteral(".FPT"));
    removeAllSpellings(info.absolutePath(), info.completeBaseName() + QStringLiteral(".CDX"));

    FieldList headerFields = fields;
    const std::vector<QString> shortNames = shortFieldNames(longNames);
    for (size_t i = 0; i < headerFields.size(); ++i)
        headerFields[i].name = shortNames[i];
    CreateOptions options = requestedOptions;
    options.backlink = storedRelativePath(info.absolutePath(), d->path);
    std::unique_ptr<Table> t = Table::create(path, headerFields, options);

    {
        Impl::HeaderLock lock(*d->dbc, d->path);
        DbcProperties tp;
        tp.set(dbcprop::Class, QByteArray(1, '\x01'));
        tp.setText(dbcprop::Path, storedRelativePath(folder(), path), codePage());
        const int tableId = d->appendRow(DatabaseId, QStringLiteral("Table"), name, tp);
        for (size_t i = 0; i < fields.size(); ++i) {
            DbcProperties fp;
            if (!defaults[i].isEmpty())
                fp.setText(dbcprop::DefaultValue, defaults[i], codePage());
            d->appendRow(tableId, QStringLiteral("Field"), fields[i].name, fp);
        }
    }
    applyTo(*t, *table(name));
    return t;
}

void Container::removeTable(QStringView name, bool deleteFiles)
{
    d->requireWritable();
    const std::optional<ContainerTable> entry = table(name);
    if (!entry)
        throw Error(ErrorKind::NoSuchTable, QStringLiteral("%1: databáze nemá tabulku %2.").arg(d->path, name.toString()));
    {
        Impl::HeaderLock lock(*d->dbc, d->path);
        for (const Impl::Row& r : d->rows()) {
            bool drop = r.id == entry->objectId || r.parent == entry->objectId;
            if (!drop && Impl::isType(r, "Relation")) {
                const auto parentTable = d->properties(r.recno).text(dbcprop::RelatedTable, codePage());
                drop = parentTable && parentTable->compare(entry->name, Qt::CaseInsensitive) == 0;
            }
            if (drop)
                d->dbc->setDeleted(r.recno, true);
        }
    }
    if (entry->path.isEmpty())
        return;
    const QFileInfo info(entry->path);
    if (deleteFiles) {
        removeAllSpellings(info.absolutePath(), info.fileName());
        removeAllSpellings(info.absolutePath(), info.completeBaseName() + QStringLiteral(".FPT"));
        removeAllSpellings(info.absolutePath(), info.completeBaseName() + QStringLiteral(".CDX"));
        return;
    }
    // The file stays as a free table: its back link is cleared.
    auto file = SharedFile::open(entry->path, SharedFile::Access::ReadWrite, false);
    const QByteArray head = file->readAt(0, 12);
    if (head.size() < 12 || !(uchar(head[0]) == 0x30 || uchar(head[0]) == 0x31 || uchar(head[0]) == 0x32))
        return;
    const int headerLength = uchar(head[8]) | (uchar(head[9]) << 8);
    if (headerLength >= 32 + 32 + 1 + BacklinkSize && headerLength <= file->size())
        file->writeAt(headerLength - BacklinkSize, QByteArray(BacklinkSize, '\0'));
}

// ---- validation

namespace {

constexpr int MaxListedPerTable = 10;

struct TableReport {
    QStringList errors;
    QStringList notes;
    int unlisted = 0;
    void error(const QString& e)
    {
        if (errors.size() < MaxListedPerTable)
            errors << e;
        else
            ++unlisted;
    }
};

quint32 readBe32(const QByteArray& b, int at)
{
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// The header as the bytes say, apart from what the engine makes of it, so that
// a file the engine refuses still gets a precise line in the report.
// Returns the number of whole records the file holds.
qint64 checkHeader(const QString& path, TableReport& rep)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rep.error(QStringLiteral("soubor nelze číst (%1)").arg(f.errorString()));
        return 0;
    }
    const qint64 size = f.size();
    const QByteArray head = f.read(32);
    if (head.size() < 32) {
        rep.error(QStringLiteral("soubor je kratší než záhlaví tabulky (%1 bajtů)").arg(size));
        return 0;
    }
    const uchar version = uchar(head[0]);
    if (version != 0x30 && version != 0x31 && version != 0x32)
        rep.error(QStringLiteral("soubor není tabulka Visual FoxPro (značka 0x%1)").arg(version, 2, 16, QLatin1Char('0')));
    const quint32 count = quint32(uchar(head[4])) | (quint32(uchar(head[5])) << 8) | (quint32(uchar(head[6])) << 16) |
                          (quint32(uchar(head[7])) << 24);
    const int headerLength = uchar(head[8]) | (uchar(head[9]) << 8);
    const int recordLength = uchar(head[10]) | (uchar(head[11]) << 8);
    if (headerLength < 33 || headerLength > size) {
        rep.error(QStringLiteral("délka záhlaví %1 bajtů neodpovídá souboru o %2 bajtech").arg(headerLength).arg(size));
        return 0;
    }
    const QByteArray descriptors = f.read(headerLength - 32);
    int widths = 1;
    bool terminated = false;
    for (int at = 0; at + 32 <= descriptors.size(); at += 32) {
        if (descriptors[at] == '\x0D') {
            terminated = true;
            break;
        }
        widths += uchar(descriptors[at + 16]);
    }
    if (!terminated && !descriptors.contains('\x0D'))
        rep.error(QStringLiteral("seznam polí v záhlaví není ukončen"));
    if (recordLength != widths)
        rep.error(QStringLiteral("délka věty %1 neodpovídá součtu šířek polí %2").arg(recordLength).arg(widths));
    if (recordLength <= 0)
        return 0;
    const qint64 expected = qint64(headerLength) + qint64(count) * recordLength;
    if (size < expected)
        rep.error(QStringLiteral("soubor je zkrácen: záhlaví uvádí %1 vět po %2 bajtech, to je %3 bajtů, soubor má %4 bajtů")
                      .arg(count)
                      .arg(recordLength)
                      .arg(expected)
                      .arg(size));
    else if (size > expected + 1)
        rep.notes << QStringLiteral("za poslední větou leží %1 bajtů navíc").arg(size - expected - 1);
    return std::min<qint64>(count, (size - headerLength) / recordLength);
}

void checkMemos(Table& t, qint64 records, TableReport& rep)
{
    std::vector<int> memoFields;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const char type = t.field(i).type;
        if (type == 'M' || type == 'G' || type == 'W')
            memoFields.push_back(i);
    }
    if (memoFields.empty())
        return;
    const QString memoPath = findFileNoCase(QFileInfo(t.path()).absolutePath(),
                                            QFileInfo(t.path()).completeBaseName() + QStringLiteral(".FPT"));
    if (memoPath.isEmpty()) {
        rep.error(QStringLiteral("soubor poznámek %1.FPT chybí").arg(QFileInfo(t.path()).completeBaseName()));
        return;
    }
    QFile memo(memoPath);
    if (!memo.open(QIODevice::ReadOnly)) {
        rep.error(QStringLiteral("soubor poznámek %1 nelze číst").arg(QFileInfo(memoPath).fileName()));
        return;
    }
    const qint64 size = memo.size();
    const QByteArray head = memo.read(8);
    if (head.size() < 8) {
        rep.error(QStringLiteral("soubor poznámek %1 je kratší než jeho záhlaví").arg(QFileInfo(memoPath).fileName()));
        return;
    }
    const quint32 nextFree = readBe32(head, 0);
    const int blockSize = (uchar(head[6]) << 8) | uchar(head[7]);
    if (blockSize <= 0) {
        rep.error(QStringLiteral("soubor poznámek %1 má nulovou velikost bloku").arg(QFileInfo(memoPath).fileName()));
        return;
    }
    for (qint64 r = 1; r <= records; ++r) {
        const char* rec = t.recordData(quint32(r));
        for (int i : memoFields) {
            const FieldDef& f = t.field(i);
            quint32 block = 0;
            if (f.width == 4) {
                const auto* u = reinterpret_cast<const uchar*>(rec + f.offset);
                block = quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
            } else {
                block = QByteArray(rec + f.offset, f.width).trimmed().toUInt();
            }
            if (block == 0)
                continue;
            const qint64 at = qint64(block) * blockSize;
            bool sound = block < nextFree && at + 8 <= size;
            if (sound) {
                memo.seek(at);
                const QByteArray blockHead = memo.read(8);
                sound = blockHead.size() == 8 && at + 8 + qint64(readBe32(blockHead, 4)) <= size;
            }
            if (!sound)
                rep.error(QStringLiteral("věta %1, pole %2: odkaz do souboru poznámek mimo jeho rozsah (blok %3)")
                              .arg(r)
                              .arg(f.name)
                              .arg(block));
        }
    }
}

}  // namespace

bool Container::validate(const QString& reportPath, const QStringList& repaired) const
{
    QStringList lines;
    lines << QStringLiteral("Ověření databáze %1").arg(QDir::toNativeSeparators(d->path)) << QString();
    if (!repaired.isEmpty()) {
        lines << QStringLiteral("Opraveno:");
        for (const QString& r : repaired)
            lines << QStringLiteral("  - ") + r;
        lines << QString();
    }
    int errorCount = 0;
    const auto flush = [&](const QString& title, const TableReport& rep) {
        if (rep.errors.isEmpty() && rep.notes.isEmpty()) {
            lines << title + QStringLiteral(": v pořádku.");
            return;
        }
        lines << title + (rep.errors.isEmpty() ? QStringLiteral(": v pořádku.") : QStringLiteral(":"));
        for (const QString& e : rep.errors)
            lines << QStringLiteral("  - chyba: ") + e;
        if (rep.unlisted > 0)
            lines << QStringLiteral("  - a dalších chyb: %1").arg(rep.unlisted);
        for (const QString& n : rep.notes)
            lines << QStringLiteral("  - poznámka: ") + n;
        errorCount += int(rep.errors.size()) + rep.unlisted;
    };

    if (d->hasIndex && findFileNoCase(folder(), name() + QStringLiteral(".DCX")).isEmpty()) {
        TableReport rep;
        rep.error(QStringLiteral("záhlaví uvádí index databáze, soubor %1.DCX však chybí").arg(name()));
        flush(QStringLiteral("Databáze %1").arg(name()), rep);
    }

    std::vector<ContainerTable> members;
    try {
        members = tables();
    } catch (const Error& e) {
        TableReport rep;
        rep.error(e.message());
        flush(QStringLiteral("Databáze %1").arg(name()), rep);
    }
    for (const ContainerTable& entry : members) {
        TableReport rep;
        const QString stored = entry.storedPath.isEmpty() ? entry.name + QStringLiteral(".dbf") : entry.storedPath;
        const QString title = QStringLiteral("Tabulka %1 (%2)").arg(entry.name, stored);
        if (entry.path.isEmpty()) {
            rep.error(QStringLiteral("soubor tabulky chybí"));
            flush(title, rep);
            continue;
        }
        const qint64 records = checkHeader(entry.path, rep);
        if (!rep.errors.isEmpty()) {
            // The engine would only refuse the file again.
            flush(title, rep);
            continue;
        }
        try {
            OpenOptions options;
            options.mode = OpenMode::ReadOnly;
            options.askCodePage = [](const QString&) { return std::optional<int>(1250); };
            const std::unique_ptr<Table> t = Table::open(entry.path, options);

            const std::vector<ContainerField> cf = fields(entry.name);
            std::vector<const FieldDef*> tf;
            for (const FieldDef& f : t->fields()) {
                if (f.type != '0')
                    tf.push_back(&f);
            }
            if (tf.size() != cf.size())
                rep.error(QStringLiteral("tabulka má %1 polí, databáze jich uvádí %2").arg(tf.size()).arg(cf.size()));
            std::vector<QString> longNames;
            for (const ContainerField& f : cf)
                longNames.push_back(f.name);
            const std::vector<QString> expected = shortFieldNames(longNames);
            for (size_t i = 0; i < std::min(tf.size(), cf.size()); ++i) {
                if (tf[i]->name.compare(expected[i], Qt::CaseInsensitive) != 0)
                    rep.error(QStringLiteral("pole č. %1 se v tabulce jmenuje %2, databáze uvádí %3")
                                  .arg(i + 1)
                                  .arg(tf[i]->name, cf[i].name));
            }

            const QString link = t->backlink().trimmed();
            if (link.isEmpty())
                rep.error(QStringLiteral("tabulka nemá zpětný odkaz na databázi"));
            else if (!sameFile(resolveStored(QFileInfo(entry.path).absolutePath(), link), d->path))
                rep.error(QStringLiteral("zpětný odkaz tabulky ukazuje na %1, ne na tuto databázi").arg(link));

            if (tf.size() == cf.size())
                applyTo(*t, entry);  // the report names fields by their long names
            checkMemos(*t, records, rep);
        } catch (const Error& e) {
            rep.error(e.message());
        }
        flush(title, rep);
    }

    lines << QString();
    if (errorCount == 0)
        lines << QStringLiteral("Výsledek: databáze je v pořádku (tabulek: %1).").arg(members.size());
    else
        lines << QStringLiteral("Výsledek: nalezeno chyb: %1.").arg(errorCount);

    QFile out(reportPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Error(ErrorKind::Io, QStringLiteral("%1: zprávu o ověření databáze nelze zapsat (%2).")
                                       .arg(reportPath, out.errorString()));
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!out.flush())
        throw Error(ErrorKind::Io, QStringLiteral("%1: zprávu o ověření databáze nelze zapsat.").arg(reportPath));
    return errorCount == 0;
}

std::optional<QString> containerOfTable(const QString& tablePath)
{
    OpenOptions options;
    options.mode = OpenMode::ReadOnly;
    options.codePage = 1252;  // only the back link is read, which is plain ASCII
    const std::unique_ptr<Table> t = Table::open(tablePath, options);
    const QString link = t->backlink().trimmed();
    if (link.isEmpty())
        return std::nullopt;
    const QString found = resolveStored(QFileInfo(tablePath).absolutePath(), link);
    if (found.isEmpty())
        return std::nullopt;
    return QFileInfo(found).absoluteFilePath();
}

std::unique_ptr<Table> Container::openTableByPath(const QString& tablePath, const OpenOptions& options)
{
    std::unique_ptr<Table> t = Table::open(tablePath, options);
    if (t->backlink().trimmed().isEmpty())
        return t;
    const QString dbcPath = resolveStored(QFileInfo(tablePath).absolutePath(), t->backlink().trimmed());
    if (dbcPath.isEmpty())
        return t;
    const std::unique_ptr<Container> c = open(dbcPath, NoUpdate);
    for (const ContainerTable& entry : c->tables()) {
        if (!entry.path.isEmpty() && sameFile(entry.path, t->path())) {
            c->applyTo(*t, entry);
            break;
        }
    }
    return t;
}

}  // namespace veld::dbf
