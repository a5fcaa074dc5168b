#pragma once
// Other running programs for the tests, shared by every layer's tests: a child
// that does its work and leaves with its verdict as exit code, one that does
// something, reports, and stays alive until it is killed, and one that runs
// under an unprivileged user. No test framework state runs in a child.

#include <QByteArray>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veld::test {

// Runs `work` in a child process; its result is the child's exit code (99
// when it throws).
inline pid_t spawn(const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = work();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

// The child's exit code; -signal when a signal ended it.
inline int finish(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1000;
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

class Child {
public:
    // Runs setup in the child; what it returns is passed back as report().
    explicit Child(const std::function<QByteArray()>& setup)
    {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const QByteArray report = setup() + '\n';
            if (::write(pipeFds[1], report.constData(), size_t(report.size())) != report.size())
                ::_exit(1);
            ::close(pipeFds[1]);
            for (;;)
                ::pause();
        }
        ::close(pipeFds[1]);
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            m_report += c;
        ::close(pipeFds[0]);
    }
    ~Child() { kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    const QByteArray& report() const { return m_report; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    QByteArray m_report;
};

// Runs fn in a child process under an unprivileged user, so that file modes
// count even when the tests run as root; returns fn's result (0 to 200).
inline int asUnprivileged(const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(255);
        ::_exit(fn() + 10);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : -100;
}

}  // namespace veld::test
