#pragma once
// Where a report goes: the preview window, a printer the user picks in the
// system's printer dialog, or a PDF file. The preview and the printer are a
// service, so that tests can see what would have been shown or printed.

#include "ui/app_services.h"

#ifndef Q_MOC_RUN
#include "core/report/pagemodel.h"
#endif

#include <QString>
#include <vector>

class QPrinter;
class QWidget;

namespace veld::ui::report {

enum class PreviewKind {
    Maximised,  // PREVMAX's window NÁHLED
    Normal,     // the report engine's own preview window
};

// Asks the user for a printer; false when the dialog was cancelled.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    virtual bool choose(QPrinter& printer, QWidget* parent) = 0;
    static PrinterChooser& standard();  // the system's printer dialog
};

class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Shows the document and returns when the user has closed the window.
    virtual void preview(const core::report::Document& doc, PreviewKind kind) = 0;
    // Asks for the printer and prints without showing the pages; false when
    // the user cancelled the printer dialog.
    virtual bool print(const core::report::Document& doc) = 0;
    // Prints on the system's default printer without asking.
    virtual void printDirect(const core::report::Document& doc);
    static ReportOutput& standard();
};

// Writes the document as a PDF file; throws Error(Io) naming the file.
void writePdf(const core::report::Document& doc, const QString& path);

// Prints through the printer that PrinterChooser gives; false when cancelled.
bool printWithDialog(const core::report::Document& doc, QWidget* parent);

// Stand-in for tests: keeps what was previewed and printed, answers the
// printer dialog as told.
class RecordingReportOutput : public ReportOutput {
public:
    struct Shown {
        core::report::Document doc;
        PreviewKind kind;
    };
    void preview(const core::report::Document& doc, PreviewKind kind) override { m_previews.push_back({doc, kind}); }
    bool print(const core::report::Document& doc) override
    {
        if (m_printAnswer)
            m_printed.push_back(doc);
        ++m_printRequests;
        return m_printAnswer;
    }
    void printDirect(const core::report::Document& doc) override
    {
        m_printed.push_back(doc);
        ++m_directPrints;
    }
    void answerPrint(bool ok) { m_printAnswer = ok; }
    int directPrints() const { return m_directPrints; }

    const std::vector<Shown>& previews() const { return m_previews; }
    const std::vector<core::report::Document>& printed() const { return m_printed; }
    int printRequests() const { return m_printRequests; }

private:
    std::vector<Shown> m_previews;
    std::vector<core::report::Document> m_printed;
    int m_printRequests = 0;
    int m_directPrints = 0;
    bool m_printAnswer = true;
};

}  // namespace veld::ui::report
