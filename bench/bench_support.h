#pragma once
// What the benches that open windows share.

#include <QApplication>
#include <QByteArray>

namespace veld::bench {

// One application for all benches, on the offscreen platform unless told otherwise.
inline void ensureApplication()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "veld_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

}  // namespace veld::bench
