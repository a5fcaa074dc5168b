// veldschema FOLDER: creates the data store of Veld (VELD2017.DBC and the
// thirteen form tables) in FOLDER, as start-up does for a new data folder.

#include "core/schema/veld2017.h"

#include "dbf/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "Použití: veldschema SLOŽKA\n");
        return 2;
    }
    const QString folder = args.at(1);
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "Složka %s neexistuje.\n", folder.toUtf8().constData());
        return 1;
    }
    try {
        veld::core::schema::VELD2017(folder, [](const QString& message) {
            std::printf("%s\n", message.toUtf8().constData());
            std::fflush(stdout);
        });
    } catch (const veld::dbf::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
