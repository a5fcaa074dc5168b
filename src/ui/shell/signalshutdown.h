#pragma once
// The desktop's stop signals: SIGTERM (logging out, shutting down) and SIGHUP
// (the terminal went) end the program as "Konec programu" does. The handler
// itself only writes a byte into a socket pair; the event loop reads it and
// runs the ending there, where it is safe.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace veld::ui::shell {

class SignalShutdown : public QObject {
    Q_OBJECT
public:
    // onSignal runs in the event loop once per signal received.
    explicit SignalShutdown(std::function<void()> onSignal, QObject* parent = nullptr);
    // The handlers in force before are put back.
    ~SignalShutdown() override;
    SignalShutdown(const SignalShutdown&) = delete;
    SignalShutdown& operator=(const SignalShutdown&) = delete;

private:
    void readSignal();

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace veld::ui::shell
