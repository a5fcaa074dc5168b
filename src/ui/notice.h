#pragma once
// Short notices: the bell (CINK) and the transient status window, in its two
// kinds: one that does not wait and one that waits for a key or a click.

#include "app_services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;

namespace veld::ui {

class Notices {
public:
    virtual ~Notices() = default;
    virtual void bell() = 0;
    // Shows the text and returns at once; the window stays until another text
    // replaces it, it is cleared, or the user presses a key or clicks.
    virtual void showStatus(const QString& text) = 0;
    // Shows the text and returns when the user presses a key or clicks; that
    // key or click does nothing else.
    virtual void showStatusAndWait(const QString& text) = 0;
    virtual void clearStatus() = 0;
    static Notices& standard();
};

// Sounds the bell once and shows nothing.
void CINK();
void showStatus(const QString& text);
void showStatusAndWait(const QString& text);
void clearStatus();

// The real notices: the application's beep and a small frameless window at the
// top right of the active window.
class StandardNotices : public QObject, public Notices {
public:
    ~StandardNotices() override { watchInput(false); }
    void bell() override;
    void showStatus(const QString& text) override;
    void showStatusAndWait(const QString& text) override;
    void clearStatus() override;

    int beeps() const { return m_beeps; }
    // The status window while it is shown, else null.
    QWidget* statusWindow() const;
    QString statusText() const;
    bool waiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QString& text);
    void watchInput(bool on);

    int m_beeps = 0;
    bool m_waiting = false;
    bool m_watching = false;
    QPointer<QLabel> m_window;
    std::function<void()> m_endWait;
};

// Stand-in for tests: counts the bells and records what the status window showed.
class RecordingNotices : public Notices {
public:
    enum class Kind { NoWait, Wait, Clear };
    struct Event {
        Kind kind;
        QString text;
    };

    void bell() override { ++m_bells; }
    void showStatus(const QString& text) override { m_events.append({Kind::NoWait, text}); }
    void showStatusAndWait(const QString& text) override { m_events.append({Kind::Wait, text}); }
    void clearStatus() override { m_events.append({Kind::Clear, QString()}); }

    int bells() const { return m_bells; }
    const QList<Event>& events() const { return m_events; }

private:
    int m_bells = 0;
    QList<Event> m_events;
};

}  // namespace veld::ui
