#include "ui/services/library.h"

#include "core/services/procedures.h"
#include "core/textrules.h"
#include "ui/errorhandler.h"
#include "ui/services/uiprompts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veld::ui {

void CaptureScreen()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QGuiApplication::clipboard()->setPixmap(screen->grabWindow(0));
}

QString unmatchedListTitle()
{
    return QStringLiteral("Neimportované záznamy F5 - hledat,F6 - další  Esc - konec");
}

namespace {

// Home and End go to the first and last row; only Esc closes.
class UnmatchedDialog : public QDialog {
public:
    using QDialog::QDialog;
    QTableWidget* grid = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (grid && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
            const int row = event->key() == Qt::Key_Home ? 0 : grid->rowCount() - 1;
            if (row >= 0)
                grid->setCurrentCell(row, 0);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }  // no close box: Esc closes
};

}  // namespace

QWidget* unmatchedList(const std::vector<core::ReadItem>& rows, QWidget* parent)
{
    auto* dialog = new UnmatchedDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                                                   Qt::CustomizeWindowHint);
    dialog->setObjectName(QStringLiteral("ERROR"));
    dialog->setWindowTitle(unmatchedListTitle());
    auto* grid = new QTableWidget(int(rows.size()), 3, dialog);
    dialog->grid = grid;
    grid->setObjectName(QStringLiteral("grdError"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Číslo"), QStringLiteral("Množství"), QStringLiteral("Název")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font(QStringLiteral("Arial CE"), 8);
    font.setBold(true);
    grid->setFont(font);
    for (int r = 0; r < int(rows.size()); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].code));
        grid->setItem(r, 1, new QTableWidgetItem(core::formatNumber(rows[size_t(r)].quantity, 3, false)));
        grid->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].name));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    dialog->move(0, 0);
    dialog->resize(125 * 8, 28 * 16);
    return dialog;
}

void OFFCarKod(dbf::TableSet& tables, const QString& documentType)
{
    core::LibraryContext context = libraryContext(tables);
    core::BarcodeImport result;
    if (!guard(ErrorContext(QStringLiteral("OFFCarKod")), [&] { result = core::OFFCarKod(context, documentType); }))
        return;
    if (result.unmatched.empty())
        return;
    auto* list = static_cast<QDialog*>(unmatchedList(result.unmatched, QApplication::activeWindow()));
    list->exec();
    delete list;
}

}  // namespace veld::ui
