#include "mainwindow.h"

#include "ui/framework/mainform.h"
#include "ui/framework/pictures.h"
#include "ui/utility.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>

namespace veld::ui::shell {

namespace {
QPointer<MainWindow> g_main;
}

MainWindow::MainWindow() : m_area(new QMdiArea)
{
    setWindowTitle(InitialCaption);
    setObjectName(QStringLiteral("screen"));
    // Every window of the program, the forms of the work area too, shows it.
    QApplication::setWindowIcon(programIcon());
    m_area->setObjectName(QStringLiteral("workArea"));
    setCentralWidget(m_area);
    statusBar();
    resize(1024, 768);
    MainForm::setMdiArea(m_area);
    g_main = this;
    // The session's end asks as closing the window does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (m_target && !OnShutdown(*m_target))
            manager.cancel();
    });
}

MainWindow::~MainWindow()
{
    if (MainForm::mdiArea() == m_area)
        MainForm::setMdiArea(nullptr);
}

MainWindow* MainWindow::instance() { return g_main; }

void MainWindow::maximise()
{
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

void MainWindow::endProgram()
{
    // Each dialog's own wait unwinds once this handler has returned.
    for (int guardCount = 0; guardCount < 32; ++guardCount) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* form = qobject_cast<MainForm*>(modal))
            form->release();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->hide();
    }
    if (m_target) {
        OnShutdown(*m_target);
        return;
    }
    std::vector<QPointer<MainForm>> open(MainForm::openForms().begin(), MainForm::openForms().end());
    for (const QPointer<MainForm>& form : open)
        if (form)
            form->release();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window stays; a successful CleanUp ends the program's wait instead.
    event->ignore();
    if (m_target)
        OnShutdown(*m_target);
}

}  // namespace veld::ui::shell
