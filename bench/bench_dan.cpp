// The personal return and the health-insurance overview on the demo firm:
// opening the form (target: under 150 ms) and leaving the box whose line
// rules run the longest chain (target: under 5 ms): the return's child's
// month count (lines 72 to 74 after the month total), the overview's line 1
// (lines 12 and 14); and the overview's package for the PDF reader (under 50 ms).
#include "bench_support.h"
#include "core/schema/veld2017.h"
#include "ui/errorhandler.h"
#include "ui/forms/dan/dan.h"
#include "ui/forms/zdr/zdr.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using namespace veld;

using bench::ensureApplication;

// The demo program folder made by makedemo beside this bench's build, the
// program's context over its firm and a main window whose work area takes the form.
struct Demo {
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    std::unique_ptr<ui::Application> app = std::make_unique<ui::Application>();
    ui::ScriptedMessageBoxes boxes;  // anything said while opening is answered at once
    ui::ServiceOverride<ui::MessageBoxes> answered{boxes};
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    bool ready = false;

    Demo()
    {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/makedemo");
        const QString source = QStringLiteral(VELD_SOURCE_DIR);
        QProcess p;
        p.start(tool, {source + QStringLiteral("/demo/source"), program, QStringLiteral("--reports"),
                       source + QStringLiteral("/reportd17")});
        ready = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ready) {
            std::fprintf(stderr, "makedemo (%s): %s\n", tool.toUtf8().constData(),
                         p.readAllStandardError().constData());
            return;
        }
        // The form tables come with the container, as at the program's first start.
        core::schema::VELD2017(QDir(program).filePath(QStringLiteral("NOVAK_TRUHLAR")), {});
        ui::setErrorLogPath(dir.filePath(QStringLiteral("error.txt")));
        app->setProgramFolder(program);
        app->setDataDir(QStringLiteral("NOVAK_TRUHLAR"));
        window.setCentralWidget(area);
        window.resize(1280, 900);
        window.show();
        ui::MainForm::setMdiArea(area);
    }
    ~Demo()
    {
        ui::MainForm::setMdiArea(nullptr);
        ui::setErrorLogPath(QString());
    }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void openForm(benchmark::State& state, ui::TaxForm* (*make)(QWidget*))
{
    ensureApplication();
    Demo demo;
    if (!demo.ready) {
        state.SkipWithError("makedemo failed");
        return;
    }
    for (auto _ : state) {
        QPointer<ui::TaxForm> form = make(nullptr);
        const bool opened = form->startUp();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!opened) {
            state.SkipWithError("the form refused to open");
            delete form;
            break;
        }
        form->release();
        flushDeletes();
        state.ResumeTiming();
    }
    state.SetLabel("NOVAK_TRUHLAR; target < 150 ms");
    state.counters["messages"] = double(demo.boxes.calls().size());  // 0: opened without an error
}

void BM_OpenPersonalReturn(benchmark::State& state) { openForm(state, ui::forms::newDanForm); }
BENCHMARK(BM_OpenPersonalReturn)->Unit(benchmark::kMillisecond);

void BM_OpenHealthInsurance(benchmark::State& state) { openForm(state, ui::forms::newZdrForm); }
BENCHMARK(BM_OpenHealthInsurance)->Unit(benchmark::kMillisecond);

void BM_LeaveChildMonths(benchmark::State& state)
{
    ensureApplication();
    Demo demo;
    if (!demo.ready) {
        state.SkipWithError("makedemo failed");
        return;
    }
    QPointer<ui::TaxForm> form = ui::forms::newDanForm();
    if (!form->startUp()) {
        state.SkipWithError("the form refused to open");
        delete form;
        return;
    }
    form->enterPage(6);  // Strana 3b, the children's table
    auto* box = qobject_cast<ui::MainTextBox*>(form->control(QStringLiteral("t_1_31")));
    if (!box) {
        state.SkipWithError("no box t_1_31");
        form->release();
        return;
    }
    int months = 12;
    for (auto _ : state) {
        // Months T_1_3 -> lines 72 (DT74), 73 (DT75), 74 (DT76), each written to the table.
        box->setText(QString::number(months));
        box->commit();
        months = months == 12 ? 11 : 12;
    }
    state.SetLabel("t_1_31; target < 5 ms");
    state.counters["messages"] = double(demo.boxes.calls().size());
    form->release();
    flushDeletes();
}
BENCHMARK(BM_LeaveChildMonths)->Unit(benchmark::kMicrosecond);

void BM_LeaveHealthInsuranceIncome(benchmark::State& state)
{
    ensureApplication();
    Demo demo;
    if (!demo.ready) {
        state.SkipWithError("makedemo failed");
        return;
    }
    QPointer<ui::TaxForm> form = ui::forms::newZdrForm();
    if (!form->startUp()) {
        state.SkipWithError("the form refused to open");
        delete form;
        return;
    }
    form->enterPage(1);  // Strana 2a
    auto* box = qobject_cast<ui::MainTextBox*>(form->control(QStringLiteral("ZDR1")));
    int income = 500000;
    for (auto _ : state) {
        // Line 1 -> lines 12 and 14, each written to the table.
        box->setText(QString::number(income));
        box->commit();
        income = income == 500000 ? 500001 : 500000;
    }
    state.SetLabel("ZDR1; target < 5 ms");
    state.counters["messages"] = double(demo.boxes.calls().size());
    form->release();
    flushDeletes();
}
BENCHMARK(BM_LeaveHealthInsuranceIncome)->Unit(benchmark::kMicrosecond);

void BM_HealthInsurancePackage(benchmark::State& state)
{
    ensureApplication();
    Demo demo;
    if (!demo.ready) {
        state.SkipWithError("makedemo failed");
        return;
    }
    ui::RecordingShellOpener shell;  // the reader is not started
    ui::ServiceOverride<ui::ShellOpener> useShell(shell);
    QPointer<ui::TaxForm> form = ui::forms::newZdrForm();
    if (!form->startUp()) {
        state.SkipWithError("the form refused to open");
        delete form;
        return;
    }
    for (auto _ : state)
        ui::forms::writeZdrPackage(*form);
    state.SetLabel("vzp.xdp; target < 50 ms");
    state.counters["messages"] = double(demo.boxes.calls().size());
    form->release();
    flushDeletes();
}
BENCHMARK(BM_HealthInsurancePackage)->Unit(benchmark::kMillisecond);

}  // namespace

VELD_BENCHMARK_MAIN()
