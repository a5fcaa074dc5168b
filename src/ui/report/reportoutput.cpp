#include "reportoutput.h"

#include "previewwindow.h"
#include "reportpainter.h"

#include "dbf/error.h"

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace veld::ui::report {

namespace {

class SystemPrinterChooser : public PrinterChooser {
public:
    bool choose(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

class StandardReportOutput : public ReportOutput {
public:
    void preview(const core::report::Document& doc, PreviewKind kind) override
    {
        PreviewWindow window(doc, QApplication::activeWindow());
        window.run(kind);
    }
    bool print(const core::report::Document& doc) override { return printWithDialog(doc, QApplication::activeWindow()); }
};

}  // namespace

PrinterChooser& PrinterChooser::standard()
{
    static SystemPrinterChooser chooser;
    return chooser;
}

ReportOutput& ReportOutput::standard()
{
    static StandardReportOutput output;
    return output;
}

void writePdf(const core::report::Document& doc, const QString& path)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Veld"));
    if (!paintDocument(doc, writer))
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Soubor %1 nelze vytvořit.").arg(path));
}

void ReportOutput::printDirect(const core::report::Document& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    if (!paintDocument(doc, printer))
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Sestavu %1 nelze vytisknout na %2.")
                                                 .arg(doc.title, printer.printerName()));
}

bool printWithDialog(const core::report::Document& doc, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    printer.setFullPage(true);
    if (!service<PrinterChooser>().choose(printer, parent))
        return false;
    printer.setFullPage(true);
    if (!paintDocument(doc, printer))
        throw dbf::Error(dbf::ErrorKind::Io, QStringLiteral("Sestavu %1 nelze vytisknout na %2.")
                                                 .arg(doc.title, printer.printerName()));
    return true;
}

}  // namespace veld::ui::report
