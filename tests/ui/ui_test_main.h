#pragma once
// One QApplication for the whole test program, created before the first test
// runs (the offscreen platform is set by ctest, and here when run by hand).

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace veld::ui::test {

// A press and release of the left button at a place of a widget, delivered
// to its window as the window system delivers it; the pointer moves there first.
inline void userClick(QWidget* widget, QPoint at = {})
{
    if (at.isNull())
        at = widget->rect().center();
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    QTest::mouseMove(top->windowHandle(), inTop);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inTop);
    QCoreApplication::processEvents();
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs act on the modal window that the code under test opens next, once it
// is shown; used to answer dialogs that block in their own event loop.
// With wanted, only a modal window it accepts counts (a box over a modal dialog).
inline void onNextModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> wanted = {})
{
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, wanted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || (wanted && !wanted(modal)))
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

inline void touch(const QString& path, const QByteArray& bytes = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

}  // namespace veld::ui::test
