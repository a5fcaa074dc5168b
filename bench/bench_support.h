#pragma once
// What the benches that open windows share: one application for all of them,
// on the offscreen platform unless told otherwise, made by main before the
// first bench and ended by it after the last, so that the windows and devices
// Qt keeps go before the application does.

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

namespace veld::bench {

inline void ensureApplication()
{
    Q_ASSERT(QApplication::instance());
}

inline int runWithApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return status;
}

}  // namespace veld::bench

// The benches' main, with the application around them.
#define VELD_BENCHMARK_MAIN()                                                          \
    int main(int argc, char** argv) { return veld::bench::runWithApplication(argc, argv); }
