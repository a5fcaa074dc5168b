#include "notice.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>

namespace veld::ui {

Notices& Notices::standard()
{
    static StandardNotices notices;
    return notices;
}

void CINK() { service<Notices>().bell(); }
void showStatus(const QString& text) { service<Notices>().showStatus(text); }
void showStatusAndWait(const QString& text) { service<Notices>().showStatusAndWait(text); }
void clearStatus() { service<Notices>().clearStatus(); }

void StandardNotices::bell()
{
    ++m_beeps;
    QApplication::beep();
}

void StandardNotices::showStatus(const QString& text)
{
    show(text);
    watchInput(true);
}

void StandardNotices::showStatusAndWait(const QString& text)
{
    show(text);
    watchInput(true);
    QEventLoop loop;
    const bool outerWaiting = m_waiting;
    auto outerEnd = std::move(m_endWait);
    m_waiting = true;
    m_endWait = [&loop] { loop.quit(); };
    loop.exec();
    m_waiting = outerWaiting;
    m_endWait = std::move(outerEnd);
    clearStatus();
}

void StandardNotices::clearStatus()
{
    if (m_window)
        m_window->hide();
    if (!m_waiting)
        watchInput(false);
}

QWidget* StandardNotices::statusWindow() const
{
    return m_window && m_window->isVisible() ? m_window.data() : nullptr;
}

QString StandardNotices::statusText() const { return statusWindow() ? m_window->text() : QString(); }

void StandardNotices::show(const QString& text)
{
    if (!m_window) {
        m_window = new QLabel;
        m_window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                 | Qt::WindowDoesNotAcceptFocus);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->setTextFormat(Qt::PlainText);
        m_window->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_window->setMargin(6);
        m_window->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; }"));
        m_window->setObjectName(QStringLiteral("statusWindow"));
    }
    m_window->setText(text);
    m_window->adjustSize();

    QRect area;
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != m_window)
        area = owner->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        m_window->move(area.right() - m_window->width() - 8, area.top() + 8);
    m_window->show();
    m_window->raise();
}

void StandardNotices::watchInput(bool on)
{
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool StandardNotices::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    // A press reaches the filter first for the native window, then for the
    // widget that gets it; act once, at the widget.
    if (!watched->isWidgetType())
        return false;
    if (m_waiting) {
        if (m_endWait)
            m_endWait();
        return true;
    }
    clearStatus();
    return false;
}

}  // namespace veld::ui
