#include "printcodes.h"

namespace veld::core::report {

namespace {

struct Row {
    const char* code;
    const char* form;
    const char* alias;
    const char* table;
    bool fourDigitYears;
    // Its enabled pages.
    std::vector<PrintPage> pages;
};

PrintPage p(int number, const char* layout, const char* caption = nullptr, PageRun run = PageRun::Table)
{
    return {number, QString::fromLatin1(layout),
            caption ? QString::fromUtf8(caption) : standardPageCaption(number), run};
}

std::vector<PrintCode> build()
{
    const std::vector<Row> rows = {
        {"DANFYZ", "dan", "_DAN", "17DAN", true, {p(1, "R_DAN1"), p(2, "R_DAN2"), p(3, "R_DAN3"), p(4, "R_DAN4")}},
        {"DPRIL1", "dpril1", "_D_PRIL1", "17D_PRIL1", true, {p(1, "R_PRIL1"), p(2, "R_PRIL2")}},
        {"DPRIL2", "dpril2", "_D_PRIL2", "17D_PRIL2", true, {p(1, "R_PRIL3")}},
        {"DPRIL5", "", "_D_PRIL5", "17D_PRIL5", true, {p(1, "R_PRIL4")}},
        {"DANPU", "danpu", "_DANPU", "17DANPU", true,
         {p(1, "R_PU1"), p(2, "R_PU2"), p(3, "R_PU3"), p(4, "R_PU4"), p(5, "R_PU5"), p(6, "R_PU6"), p(7, "R_PU7"),
          p(8, "R_PU8")}},
        {"DANSOC", "soc", "_DANSOC", "17DANSOC", true, {p(1, "R_SOC1"), p(2, "R_SOC2"), p(3, "R_SOCP", "Příloha")}},
        {"DANZDR", "zdr", "_DANZDR", "17DANZDR", true, {p(1, "R_ZDR1")}},
        {"DANSRAZ", "dans", "_DANS", "17DANS", true, {p(1, "R_DANS1"), p(2, "R_DANS2"), p(3, "R_DANS3")}},
        {"DANZD", "danz", "_DANZ", "17DANZ", true, {p(1, "R_DANZ1"), p(2, "R_DANZ2"), p(3, "R_DANZ3")}},
        {"PRILZ", "prilz", "_PRILZ", "17PRILZ", true, {p(1, "R_PRILZ1"), p(2, "R_PRILZ2")}},
        {"DANZAM", "danzam", "_DANZAM", "17DANZAM", true, {p(1, "R_DANZM1"), p(2, "R_DANZM2")}},
        // The road tax keeps two-digit years on all its pages.
        {"DANSIL", "dansil", "_SILDAN", "17SILDAN", false,
         {p(1, "R_SIL1", nullptr, PageRun::FirstSheet), p(2, "R_SIL2", nullptr, PageRun::FirstSheet),
          p(3, "R_SIL3", "Příloha - 1.strana", PageRun::Attachment1),
          p(4, "R_SIL4", "Příloha - 2.strana", PageRun::Attachment2)}},
    };
    std::vector<PrintCode> codes;
    for (const Row& r : rows)
        codes.push_back({QString::fromLatin1(r.code), QString::fromLatin1(r.form), QString::fromLatin1(r.alias),
                         QString::fromLatin1(r.table), r.fourDigitYears, r.pages});
    return codes;
}

}  // namespace

const PrintPage* PrintCode::page(int number) const
{
    for (const PrintPage& pg : pages)
        if (pg.number == number)
            return &pg;
    return nullptr;
}

QString standardPageCaption(int number)
{
    return QStringLiteral("%1. strana").arg(number);
}

const std::vector<PrintCode>& printCodes()
{
    static const std::vector<PrintCode> codes = build();
    return codes;
}

const PrintCode* findPrintCode(QStringView code)
{
    for (const PrintCode& c : printCodes())
        if (code.trimmed().compare(c.code, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

}  // namespace veld::core::report
