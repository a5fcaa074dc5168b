#pragma once
// Helpers of the framework's widget tests: an application object over a
// temporary program folder, and a main window with its work area.

#include "ui/framework/appcontext.h"
#include "ui/framework/mainform.h"
#include "ui/framework/mainformmodal.h"
#include "ui/errorhandler.h"
#include "ui/framework/windowmenu.h"
#include "ui/msgbox.h"
#include "ui_test_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>

#include "dbf/decimal.h"
#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "dbf/value.h"

#include <ostream>


namespace veld::dbf {
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.toDisplayString().toStdString(); }
}

namespace veld::ui::test {

// The engine's names the widget tests build their tables with.
using dbf::Decimal;
using dbf::FieldDef;
using dbf::Table;
using dbf::TableSet;
using dbf::Value;

struct TestApp {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    TestApp() : app(std::make_unique<Application>()) { app->setProgramFolder(dir.path()); }
    QString ini() const { return dir.filePath(QStringLiteral("ORVESTA.INI")); }
    QByteArray iniBytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The main window whose work area holds the modeless forms.
struct MainWindow {
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    MainWindow()
    {
        window.setCentralWidget(area);
        window.resize(1200, 900);
        window.show();
        MainForm::setMdiArea(area);
        (void)QTest::qWaitForWindowExposed(&window);
    }
    ~MainWindow() { MainForm::setMdiArea(nullptr); }
};

// Errors reported meanwhile are answered at once and logged in a folder of their own.
struct QuietErrors {
    QTemporaryDir logDir;
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> answered{boxes};
    QuietErrors() { setErrorLogPath(logDir.filePath(QStringLiteral("error.txt"))); }
    ~QuietErrors() { setErrorLogPath(QString()); }
};

// Deletes the windows that release() left for the event loop.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A modeless form over a folder of its own, its boxes in one column: open()
// starts it up and makes it the active window; the end releases it.
struct ColumnForm {
    QuietErrors errors;
    QTemporaryDir dir;
    MainFormModal* form = new MainFormModal;
    ColumnForm() { form->setModal(false); }
    ~ColumnForm()
    {
        form->release();
        flushDeletes();
    }
    void layOut(std::initializer_list<QWidget*> boxes)
    {
        auto* l = new QVBoxLayout(form);
        for (QWidget* b : boxes)
            l->addWidget(b);
    }
    void open()
    {
        form->startUp();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
};

}  // namespace veld::ui::test
