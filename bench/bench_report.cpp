// Report engine: one page of a form rendered to PDF (target: under 100 ms),
// and the print dialog opened over a form's table.
#include "bench_support.h"
#include "core/report/layoutfile.h"
#include "core/report/sildan.h"
#include "core/schema/veld2017.h"
#include "core/report/tablerows.h"
#include "core/schema/layouts.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/printform/printform.h"
#include "ui/report/reportoutput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace veld;

QString sourceDir()
{
    return QStringLiteral(VELD_SOURCE_DIR);
}

using bench::ensureApplication;

// The personal return's table with one record of the year, open as _DAN.
struct Form {
    QTemporaryDir dir;
    dbf::TableSet set;
    Form()
    {
        const QString path = dir.filePath(QStringLiteral("17DAN.DBF"));
        {
            auto t = dbf::Table::create(path, core::schema::tableLayout(u"17DAN").fields);
            t->append({{t->fieldIndex(u"rok"), dbf::Value(2017)},
                       {t->fieldIndex(u"d6"), dbf::Value("Šťastný")},
                       {t->fieldIndex(u"d8"), dbf::Value("Jiří")},
                       {t->fieldIndex(u"d3b"), dbf::Value(QDate(2017, 3, 9))},
                       {t->fieldIndex(u"d31"), dbf::Value(1234567)},
                       {t->fieldIndex(u"d5"), dbf::Value(true)}});
        }
        set.use(path, QStringLiteral("_DAN"));
    }
};

void BM_PageToPdf(benchmark::State& state)
{
    ensureApplication();
    Form form;
    const QString layout = sourceDir() + QStringLiteral("/reportd17/R_TEST.vlr");
    const QString pdf = form.dir.filePath(QStringLiteral("page.pdf"));
    for (auto _ : state) {
        const core::report::FourDigitYears years(true);
        ui::report::writePdf(core::report::runReport(form.set, layout), pdf);
    }
    state.SetLabel("R_TEST, one page");
}
BENCHMARK(BM_PageToPdf)->Unit(benchmark::kMillisecond);

// One printed page of a form over its year's record, written to PDF; the
// form's other tables (`beside`) hold their record of the year.
void formPageToPdf(benchmark::State& state, const QString& table, const std::vector<std::pair<int, dbf::Value>>& record,
                   const char* layoutName, const QStringList& beside = {})
{
    ensureApplication();
    QTemporaryDir dir;
    dbf::TableSet set;
    for (const QString& other : beside) {
        const QString path = dir.filePath(other + QStringLiteral(".DBF"));
        const auto& fields = core::schema::tableLayout(other);
        dbf::Table::create(path, fields.fields)->append({{fields.fieldIndex(u"rok"), dbf::Value(2017)}});
        set.use(path, QLatin1Char('_') + other.mid(2));
    }
    const QString path = dir.filePath(table + QStringLiteral(".DBF"));
    dbf::Table::create(path, core::schema::tableLayout(table).fields)->append(record);
    set.use(path, QLatin1Char('_') + table.mid(2));
    const QString layout = sourceDir() + QStringLiteral("/reportd17/") + QLatin1String(layoutName) + QStringLiteral(".vlr");
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    for (auto _ : state) {
        const core::report::FourDigitYears years(true);
        ui::report::writePdf(core::report::runReport(set, layout), pdf);
    }
    state.SetLabel(std::string(layoutName) + ", one page; target < 100 ms");
}

// The health-insurance overview's one page.
void BM_HealthInsurancePageToPdf(benchmark::State& state)
{
    const auto& f = core::schema::tableLayout(u"17DANZDR");
    formPageToPdf(state, QStringLiteral("17DANZDR"),
                  {{f.fieldIndex(u"rok"), dbf::Value(2017)},
                   {f.fieldIndex(u"d1"), dbf::Value("NOVÁK")},
                   {f.fieldIndex(u"zdr1"), dbf::Value(812400)},
                   {f.fieldIndex(u"zdr12"), dbf::Value(169392)},
                   {f.fieldIndex(u"d23"), dbf::Value(true)},
                   {f.fieldIndex(u"d36"), dbf::Value(QDate(2018, 3, 15))}},
                  "R_ZDR1");
}
BENCHMARK(BM_HealthInsurancePageToPdf)->Unit(benchmark::kMillisecond);

// Each printed page of the social-insurance overview over a filled record.
void BM_SocPageToPdf(benchmark::State& state, const char* name)
{
    const auto& f = core::schema::tableLayout(u"17DANSOC");
    formPageToPdf(state, QStringLiteral("17DANSOC"),
                  {{f.fieldIndex(u"rok"), dbf::Value(2017)},       {f.fieldIndex(u"d3"), dbf::Value("Novák")},
                   {f.fieldIndex(u"typ"), dbf::Value(3)},          {f.fieldIndex(u"hmes1_12"), dbf::Value(true)},
                   {f.fieldIndex(u"o3"), dbf::Value(200000)},      {f.fieldIndex(u"o8"), dbf::Value(92349)},
                   {f.fieldIndex(u"o12"), dbf::Value(8334)},       {f.fieldIndex(u"d16"), dbf::Value("Nováková")}},
                  name);
}
BENCHMARK_CAPTURE(BM_SocPageToPdf, R_SOC1, "R_SOC1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SocPageToPdf, R_SOC2, "R_SOC2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SocPageToPdf, R_SOCP, "R_SOCP")->Unit(benchmark::kMillisecond);

// Each printed page of the employment settlement and of its two attachments.
void BM_DanzPageToPdf(benchmark::State& state, const char* table, const char* name)
{
    const QString t = QString::fromLatin1(table);
    const auto& f = core::schema::tableLayout(t);
    std::vector<std::pair<int, dbf::Value>> record{{f.fieldIndex(u"rok"), dbf::Value(2017)}};
    if (t == u"17DANZ")
        record.insert(record.end(), {{f.fieldIndex(u"vz6"), dbf::Value("Jan Novák")},
                                     {f.fieldIndex(u"vz23a"), dbf::Value(2048)},
                                     {f.fieldIndex(u"vz32"), dbf::Value(36861)}});
    else if (t == u"17PRILZ")
        record.insert(record.end(), {{f.fieldIndex(u"d1_1"), dbf::Value(QDate(2017, 5, 1))},
                                     {f.fieldIndex(u"d1_6"), dbf::Value("Z")}});
    else
        record.insert(record.end(), {{f.fieldIndex(u"r1a"), dbf::Value("Dílna")}, {f.fieldIndex(u"r1b"), dbf::Value(2)}});
    formPageToPdf(state, t, record, name);
}
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_DANZ1, "17DANZ", "R_DANZ1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_DANZ2, "17DANZ", "R_DANZ2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_DANZ3, "17DANZ", "R_DANZ3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_PRILZ1, "17PRILZ", "R_PRILZ1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_PRILZ2, "17PRILZ", "R_PRILZ2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_DANZM1, "17DANZAM", "R_DANZM1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanzPageToPdf, R_DANZM2, "17DANZAM", "R_DANZM2")->Unit(benchmark::kMillisecond);
// Each printed page of the withholding settlement over a filled record: the
// payer, the twelve months and the totals, Part II and the signatures.
void BM_DansPageToPdf(benchmark::State& state, const char* name)
{
    const auto& f = core::schema::tableLayout(u"17DANS");
    std::vector<std::pair<int, dbf::Value>> record{
        {f.fieldIndex(u"rok"), dbf::Value(2017)},        {f.fieldIndex(u"vz1"), dbf::Value("CZ7504121240")},
        {f.fieldIndex(u"vz1aa"), dbf::Value(1)},         {f.fieldIndex(u"vz2a"), dbf::Value("Novák")},
        {f.fieldIndex(u"vz4f"), dbf::Value("Palackého 1254/18 Kolín")},
        {f.fieldIndex(u"vz_r_1"), dbf::Value(16200)},    {f.fieldIndex(u"vz_r_4"), dbf::Value(16200)},
        {f.fieldIndex(u"vz12a"), dbf::Value("Novák Jan")}, {f.fieldIndex(u"vz12e"), dbf::Value(QDate(2018, 2, 20))}};
    const std::pair<int, const char*> columns[] = {{1, ""}, {2, ""}, {3, ""}, {7, ""}, {9, "a"}, {10, ""}};
    for (int m = 1; m <= 13; ++m)
        for (const auto& [column, letter] : columns)
            record.push_back({f.fieldIndex(QStringLiteral("vz%1%2").arg(10 * m + column).arg(QLatin1String(letter))),
                              dbf::Value(m == 13 ? 16200 : 1350)});
    formPageToPdf(state, QStringLiteral("17DANS"), record, name);
}
BENCHMARK_CAPTURE(BM_DansPageToPdf, R_DANS1, "R_DANS1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DansPageToPdf, R_DANS2, "R_DANS2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DansPageToPdf, R_DANS3, "R_DANS3")->Unit(benchmark::kMillisecond);
// Each printed page of the legal-person return, its second table beside it.
void BM_DanpuPageToPdf(benchmark::State& state, const char* name)
{
    const auto& f = core::schema::tableLayout(u"17DANPU");
    formPageToPdf(state, QStringLiteral("17DANPU"),
                  {{f.fieldIndex(u"rok"), dbf::Value(2017)},       {f.fieldIndex(u"pu01"), dbf::Value("CZ25896341")},
                   {f.fieldIndex(u"pu02"), dbf::Value("řádné")},   {f.fieldIndex(u"pull10b"), dbf::Value(1250000)},
                   {f.fieldIndex(u"pulla1b"), dbf::Value(1500)},   {f.fieldIndex(u"pullc3"), dbf::Value(800)},
                   {f.fieldIndex(u"pullh12"), dbf::Value(77000)},  {f.fieldIndex(u"pull290"), dbf::Value(241490)},
                   {f.fieldIndex(u"den_1"), dbf::Value(QDate(2018, 3, 30))}},
                  name, {QStringLiteral("17DANPUK")});
}
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU1, "R_PU1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU2, "R_PU2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU3, "R_PU3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU4, "R_PU4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU5, "R_PU5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU6, "R_PU6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU7, "R_PU7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DanpuPageToPdf, R_PU8, "R_PU8")->Unit(benchmark::kMillisecond);

// The road tax return's pages as the print dialog runs them: pages 1 and 2
// from the first of two sheets, the vehicle attachment over the work table
// of the second sheet's vehicles, made anew each time.
void BM_RoadTaxPageToPdf(benchmark::State& state, const char* name, core::report::PageRun run)
{
    ensureApplication();
    QTemporaryDir dir;
    core::schema::VELD2017(dir.path(), {});
    dbf::TableSet set;
    dbf::Table& t = set.use(dir.filePath(QStringLiteral("17SILDAN.DBF")), QStringLiteral("_SILDAN")).table();
    const auto at = [&](const char* field) { return t.fieldIndex(QString::fromLatin1(field)); };
    t.append({{at("rok"), dbf::Value(2017)}, {at("d2"), dbf::Value("CZ7504121240")}, {at("d7"), dbf::Value("Novák")},
              {at("d15a"), dbf::Value("2SB4512")}, {at("d20a"), dbf::Value(3000)}, {at("d27a"), dbf::Value(1560)},
              {at("d29a"), dbf::Value(2370)}, {at("sest_prijmeni"), dbf::Value("Nováková")}});
    t.append({{at("rok"), dbf::Value(2017)}, {at("d15a"), dbf::Value("1SR2231")}, {at("d27a"), dbf::Value(810)},
              {at("d15b"), dbf::Value("2SC0815")}, {at("d27b"), dbf::Value(333)}});
    const QString layout = sourceDir() + QStringLiteral("/reportd17/") + QLatin1String(name) + QStringLiteral(".vlr");
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    const QString work = dir.filePath(QStringLiteral("X_SILDAN.DBF"));
    const bool attachment = run != core::report::PageRun::FirstSheet;
    if (!attachment)
        set.setFilter(u"_SILDAN", [](quint32 recno) { return recno == 1; });
    for (auto _ : state) {
        const core::report::FourDigitYears years(false);
        core::report::RunOptions options;
        if (attachment) {
            set.select(u"_SILDAN");
            const core::report::AttachmentData data = core::report::buildSildanWorkTable(set, run, work);
            set.use(work, QStringLiteral("X_SILDAN"));
            options.variables.insert(QStringLiteral("XDIC"), data.xdic);
            options.variables.insert(QStringLiteral("XICO"), data.xico);
        }
        ui::report::writePdf(core::report::runReport(set, layout, options), pdf);
        if (attachment)
            set.close(u"X_SILDAN");
    }
    state.SetLabel(std::string(name) + ", one page; target < 100 ms");
}
BENCHMARK_CAPTURE(BM_RoadTaxPageToPdf, R_SIL1, "R_SIL1", core::report::PageRun::FirstSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadTaxPageToPdf, R_SIL2, "R_SIL2", core::report::PageRun::FirstSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadTaxPageToPdf, R_SIL3, "R_SIL3", core::report::PageRun::Attachment1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoadTaxPageToPdf, R_SIL4, "R_SIL4", core::report::PageRun::Attachment2)->Unit(benchmark::kMillisecond);

void BM_OpenPrintForm(benchmark::State& state)
{
    ensureApplication();
    Form form;
    for (auto _ : state) {
        auto* dialog = new ui::PrintForm(form.set);
        dialog->startUp(QStringLiteral("DANFYZ"));
        QCoreApplication::processEvents();
        dialog->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenPrintForm)->Unit(benchmark::kMillisecond);

void BM_OpenPrinterDialog(benchmark::State& state)
{
    ensureApplication();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.reject();
    }
}
BENCHMARK(BM_OpenPrinterDialog)->Unit(benchmark::kMillisecond);

}  // namespace

VELD_BENCHMARK_MAIN()
