#include "signalshutdown.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veld::ui::shell {

namespace {

int g_fds[2] = {-1, -1};  // [0] written by the handler, [1] read by the loop
constexpr std::array<int, 2> Signals = {SIGTERM, SIGHUP};
struct sigaction g_before[Signals.size()];

extern "C" void onStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Nothing but async-signal-safe calls here.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

}  // namespace

SignalShutdown::SignalShutdown(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;  // one watcher per process; without a socket the signals keep their default
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalShutdown::readSignal);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &g_before[i]);
}

SignalShutdown::~SignalShutdown()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &g_before[i], nullptr);
    delete m_notifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void SignalShutdown::readSignal()
{
    char bytes[16];
    if (::read(g_fds[1], bytes, sizeof bytes) <= 0)
        return;
    if (m_onSignal)
        m_onSignal();
}

}  // namespace veld::ui::shell
