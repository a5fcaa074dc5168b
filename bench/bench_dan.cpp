// The personal return and the two insurance overviews on the demo firm:
// opening the form (target: under 150 ms) and leaving the box whose line
// rules run the longest chain (target: under 5 ms): the return's child's
// month count (lines 72 to 74 after the month total), the health overview's
// line 1 (lines 12 and 14), the social overview's line 28 of page 4 (lines 29,
// 30 and 32), the employment settlement's sl. 1 of January (its total, then
// sl. 8 and sl. 9 of every month with theirs), the legal-person return's line
// 335 (lines 340 and 360) and its line 40 (every line of section II below it,
// sections III and V: its longest chain); and their files: the health package for the PDF
// reader, the OSVC file and DPZVD6 (under 50 ms). The settlement's two
// attachments are opened as well. The withholding settlement likewise:
// opening, the month's column 1 of page 2a (its row, then the total of the
// column) and its file DPSVD2. The road tax return likewise: opening, the
// engine volume of a vehicle (the rate looked up in the rate tables), and its
// filing file DSLDP1.
#include "bench_support.h"
#include "core/schema/veld2017.h"
#include "ui/errorhandler.h"
#include "core/recordaccess.h"
#include "dbf/cursor.h"
#include "dbf/tableset.h"
#include "core/dans/dpsvd2.h"
#include "core/soc/osvc.h"
#include "core/dansil/dsldp1.h"
#include "ui/forms/dan/dan.h"
#include "ui/forms/dansil/dansil.h"
#include "core/danz/dpzvd6.h"
#include "ui/forms/danz/danz.h"
#include "ui/forms/danzam/danzam.h"
#include "ui/forms/prilz/prilz.h"
#include "ui/forms/dans/dans.h"
#include "ui/forms/danpu/danpu.h"
#include "ui/forms/soc/soc.h"
#include "ui/forms/zdr/zdr.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainpageframe.h"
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
#include <string>

namespace {

using namespace veld;

using bench::ensureApplication;

// The demo program folder made by makedemo beside this bench's build, the
// program's context over its firm and a main window whose work area takes the form.
struct Demo {
    bool applicationMade = (ensureApplication(), true);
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

// Whether makedemo made the demo firm; the state says so when it did not.
bool ready(benchmark::State& state, const Demo& demo)
{
    if (!demo.ready)
        state.SkipWithError("makedemo failed");
    return demo.ready;
}

// Labels the figures, counts the messages shown (0: no error) and closes the form.
void finish(benchmark::State& state, const Demo& demo, ui::TaxForm* form, const char* label)
{
    state.SetLabel(label);
    state.counters["messages"] = double(demo.boxes.calls().size());
    form->release();
    flushDeletes();
}

// The form opened, or nullptr with the state saying why.
ui::TaxForm* startedForm(benchmark::State& state, ui::TaxForm* (*create)(QWidget*))
{
    ui::TaxForm* form = create(nullptr);
    if (form->startUp())
        return form;
    state.SkipWithError("the form refused to open");
    delete form;
    return nullptr;
}

// The demo firm and the form opened on it; `form` is null, with the state
// saying why, when makedemo failed or the form refused to open.
struct DemoForm {
    Demo demo;
    QPointer<ui::TaxForm> form;

    DemoForm(benchmark::State& state, ui::TaxForm* (*create)(QWidget*))
    {
        if (ready(state, demo))
            form = startedForm(state, create);
    }
};

// The page entered and its box of that binding, or nullptr with the state
// saying why and the form closed.
ui::MainTextBox* pageBox(benchmark::State& state, ui::TaxForm* form, int page, const char* binding)
{
    form->enterPage(page);
    auto* box = qobject_cast<ui::MainTextBox*>(form->control(QString::fromLatin1(binding), page));
    if (box && form->pageFrame()->activePage() == page)
        return box;
    state.SkipWithError((std::string("no box ") + binding).c_str());
    form->release();
    return nullptr;
}

// Opens the form, runs `prepare` (when given), enters the page and types the
// two numbers into the page's box of that binding in turn, leaving it each
// time; then closes the form.
void leaveBox(benchmark::State& state, ui::TaxForm* (*create)(QWidget*), int page, const char* binding, int first,
              int second, const char* label, void (*prepare)(ui::TaxForm&) = nullptr)
{
    DemoForm opened(state, create);
    if (!opened.form)
        return;
    ui::TaxForm* form = opened.form;
    if (prepare)
        prepare(*form);
    auto* box = pageBox(state, form, page, binding);
    if (!box)
        return;
    int typed = first;
    for (auto _ : state) {
        box->setText(QString::number(typed));
        box->commit();
        typed = typed == first ? second : first;
    }
    finish(state, opened.demo, form, label);
}

// Opens the form, enters the page (unless it is -1) and writes the form's
// file `write(form, path)` over and over, the path in the demo's folder; then
// closes the form.
template <class Write>
void writeRepeatedly(benchmark::State& state, ui::TaxForm* (*create)(QWidget*), int page, const char* fileName,
                     Write write, const char* label, const char* option = nullptr)
{
    DemoForm opened(state, create);
    if (!opened.form)
        return;
    // A return type the file needs, chosen as the user picks it: the group's first option.
    if (auto* group = option ? qobject_cast<ui::MainOptionGroup*>(opened.form->control(QString::fromLatin1(option)))
                             : nullptr)
        group->button(0)->click();
    if (page >= 0)
        opened.form->enterPage(page);
    const QString path = opened.demo.dir.filePath(QString::fromLatin1(fileName));
    for (auto _ : state)
        write(*opened.form, path);
    finish(state, opened.demo, opened.form, label);
}

void openForm(benchmark::State& state, ui::TaxForm* (*create)(QWidget*))
{
    Demo demo;
    if (!ready(state, demo))
        return;
    for (auto _ : state) {
        QPointer<ui::TaxForm> form = create(nullptr);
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

void BM_OpenSocialOverview(benchmark::State& state) { openForm(state, ui::forms::newSocForm); }
BENCHMARK(BM_OpenSocialOverview)->Unit(benchmark::kMillisecond);

void BM_OpenWithholdingSettlement(benchmark::State& state) { openForm(state, ui::forms::newDansForm); }
BENCHMARK(BM_OpenWithholdingSettlement)->Unit(benchmark::kMillisecond);

void BM_LeaveWithheldJanuary(benchmark::State& state)
{
    // Strana 2a, with the payroll's tax taken in. Column 1 -> the row's
    // columns 9 and 9a, then the column's total, each written to the table.
    leaveBox(state, ui::forms::newDansForm, 2, "VZ11", 1000, 1001, "VZ11; target < 5 ms");
}
BENCHMARK(BM_LeaveWithheldJanuary)->Unit(benchmark::kMicrosecond);

void BM_WriteDpsvd2File(benchmark::State& state)
{
    writeRepeatedly(
        state, ui::forms::newDansForm, -1, core::dans::DefaultFileName,
        [](ui::TaxForm& form, const QString& path) { core::dans::writeFile(form.tables(), path); },
        "DPSVD.xml; target < 50 ms", "VZ1aa");
}
BENCHMARK(BM_WriteDpsvd2File)->Unit(benchmark::kMicrosecond);

void BM_OpenLegalPersonReturn(benchmark::State& state) { openForm(state, ui::forms::newDanpuForm); }
BENCHMARK(BM_OpenLegalPersonReturn)->Unit(benchmark::kMillisecond);

void BM_LeaveLegalPersonLine335(benchmark::State& state)
{
    // Strana 7c. Line 335 -> lines 340 and 360, each written to the table.
    leaveBox(state, ui::forms::newDanpuForm, 16, "pull335", 200, 201, "pull335; target < 5 ms");
}
BENCHMARK(BM_LeaveLegalPersonLine335)->Unit(benchmark::kMicrosecond);

void BM_LeaveLegalPersonLine40(benchmark::State& state)
{
    // Strana 2a, the chain at its longest: line 40 -> line 70, then lines
    // 200, 220, 250, 270, 290, 310, 330, 340 and 360, section III line 2 and
    // the balance of section V follow, tried in memory first and then each
    // written to the table. Page 7b first, so the rate 19 stands.
    leaveBox(state, ui::forms::newDanpuForm, 2, "pull40", 85000, 185000, "pull40 to PUV4; target < 5 ms",
             [](ui::TaxForm& form) { form.enterPage(15); });
}
BENCHMARK(BM_LeaveLegalPersonLine40)->Unit(benchmark::kMicrosecond);

void BM_LeaveChildMonths(benchmark::State& state)
{
    // Strana 3b, the children's table. Months T_1_3 -> lines 72 (DT74), 73
    // (DT75), 74 (DT76), each written to the table.
    leaveBox(state, ui::forms::newDanForm, 6, "t_1_31", 12, 11, "t_1_31; target < 5 ms");
}
BENCHMARK(BM_LeaveChildMonths)->Unit(benchmark::kMicrosecond);

void BM_LeavePersonalReturnLine59(benchmark::State& state)
{
    // Strana 2c, the chain at its longest: line 59 -> line 60, lines 70 and
    // 71, with a child's twelve months lines 72 to 74, the bonus of line 75,
    // line 77 and line 91 follow, tried in memory first and then each written
    // to the table.
    leaveBox(state, ui::forms::newDanForm, 4, "d57", 1000, 1001, "d57 to D72; target < 5 ms", [](ui::TaxForm& form) {
        dbf::Cursor& r = form.tables().cursor(form.mainAlias());
        r.setValue(u"T_1_31", dbf::Value(12));
        r.setValue(u"T_1_35", dbf::Value(12));
        r.setValue(u"DT74", dbf::Value(13404));
    });
}
BENCHMARK(BM_LeavePersonalReturnLine59)->Unit(benchmark::kMicrosecond);

void BM_LeaveSocialMonths(benchmark::State& state)
{
    // Main and secondary activity: page 4 carries the two columns. Months
    // O4DV -> o5aa, o26a, o27aa: lines 29, 30 and 32, then lines 31 and 33
    // follow, each written to the table.
    leaveBox(state, ui::forms::newSocForm, 3, "O4DV", 12, 6, "O4DV; target < 5 ms", [](ui::TaxForm& form) {
        if (auto* kind = qobject_cast<ui::MainOptionGroup*>(form.control(QStringLiteral("TYP"))))
            kind->button(2)->click();
    });
}
BENCHMARK(BM_LeaveSocialMonths)->Unit(benchmark::kMicrosecond);

void BM_WriteOsvcFile(benchmark::State& state)
{
    // Page 2: the journal's sums and line 26.
    writeRepeatedly(
        state, ui::forms::newSocForm, 2, "OSVC2017.xml",
        [](ui::TaxForm& form, const QString& path) {
            const core::TableSetRecord record(form.tables(), form.mainAlias());
            core::soc::writeOsvc(record, path, ui::forms::osvcNamespace());
        },
        "OSVC2017.xml; target < 50 ms");
}
BENCHMARK(BM_WriteOsvcFile)->Unit(benchmark::kMicrosecond);

void BM_LeaveHealthInsuranceIncome(benchmark::State& state)
{
    // Strana 2a. Line 1 -> lines 12 and 14, each written to the table.
    leaveBox(state, ui::forms::newZdrForm, 1, "ZDR1", 500000, 500001, "ZDR1; target < 5 ms");
}
BENCHMARK(BM_LeaveHealthInsuranceIncome)->Unit(benchmark::kMicrosecond);

void BM_HealthInsurancePackage(benchmark::State& state)
{
    ui::RecordingShellOpener shell;  // the reader is not started
    ui::ServiceOverride<ui::ShellOpener> useShell(shell);
    writeRepeatedly(
        state, ui::forms::newZdrForm, -1, "vzp.xdp",
        [](ui::TaxForm& form, const QString&) { ui::forms::writeZdrPackage(form); }, "vzp.xdp; target < 50 ms");
}
BENCHMARK(BM_HealthInsurancePackage)->Unit(benchmark::kMillisecond);

void BM_OpenEmploymentSettlement(benchmark::State& state) { openForm(state, ui::forms::newDanzForm); }
BENCHMARK(BM_OpenEmploymentSettlement)->Unit(benchmark::kMillisecond);

void BM_OpenEmploymentAttachment3(benchmark::State& state) { openForm(state, ui::forms::newPrilzForm); }
BENCHMARK(BM_OpenEmploymentAttachment3)->Unit(benchmark::kMillisecond);

void BM_OpenEmploymentAttachment1(benchmark::State& state) { openForm(state, ui::forms::newDanzamForm); }
BENCHMARK(BM_OpenEmploymentAttachment1)->Unit(benchmark::kMillisecond);

void BM_LeaveEmploymentColumnOne(benchmark::State& state)
{
    // Strana 2, the payroll import. sl. 1 of January -> its total, then sl. 8
    // and sl. 9 of every month with their totals.
    leaveBox(state, ui::forms::newDanzForm, 2, "vz23a", 12, 2048, "vz23a; target < 5 ms");
}
BENCHMARK(BM_LeaveEmploymentColumnOne)->Unit(benchmark::kMicrosecond);

void BM_WriteDpzvd6(benchmark::State& state)
{
    writeRepeatedly(
        state, ui::forms::newDanzForm, 2, "DPZVD.xml",
        [](ui::TaxForm& form, const QString& path) { core::danz::writeFile(form.tables(), path); },
        "DPZVD.xml; target < 50 ms");
}
BENCHMARK(BM_WriteDpzvd6)->Unit(benchmark::kMicrosecond);

void BM_OpenRoadTax(benchmark::State& state) { openForm(state, ui::forms::newDansilForm); }
BENCHMARK(BM_OpenRoadTax)->Unit(benchmark::kMillisecond);

void BM_LeaveRoadTaxEngineVolume(benchmark::State& state)
{
    // Strana 2a, the first sheet's vehicles. The engine volume -> the rate
    // from SILOSOB, read with the form's tables, written to the sheet.
    leaveBox(state, ui::forms::newDansilForm, 2, "D17a", 1598, 1198, "D17a; target < 5 ms");
}
BENCHMARK(BM_LeaveRoadTaxEngineVolume)->Unit(benchmark::kMicrosecond);

void BM_WriteDsldp1File(benchmark::State& state)
{
    writeRepeatedly(
        state, ui::forms::newDansilForm, -1, "DANSIL.xml",
        [](ui::TaxForm& form, const QString& path) { core::dansil::writeFile(form.tables(), path); },
        "DANSIL.xml, two sheets; target < 50 ms");
}
BENCHMARK(BM_WriteDsldp1File)->Unit(benchmark::kMicrosecond);

}  // namespace

VELD_BENCHMARK_MAIN()
