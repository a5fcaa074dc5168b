#pragma once
// What the library's procedures need of a screen: the message boxes, the
// bell and the status window. The procedures live without widgets; the
// program hands them its real boxes, tests a recording stand-in.

#include <QList>
#include <QString>

namespace veld::core {

enum class PromptBox {
    OK,    // exclamation, OK
    Err,   // stop, OK
    Yes,   // question, Yes and No, Yes preselected
    No,    // question, Yes and No, No preselected
    Info,  // information, OK, no title of its own
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // 1 for OK or Yes, 2 for No.
    virtual int ask(PromptBox box, const QString& text, const QString& title) = 0;
    virtual void bell() = 0;
    // The transient status window; `wait` keeps it until a key or a click.
    virtual void status(const QString& text, bool wait) = 0;
    virtual void clearStatus() = 0;

    bool ok(const QString& text, const QString& title)
    {
        ask(PromptBox::OK, text, title);
        return true;
    }
    bool yes(const QString& text, const QString& title) { return ask(PromptBox::Yes, text, title) == 1; }
};

// Records every prompt and answers from a script (1 when it runs dry).
class RecordingPrompts : public Prompts {
public:
    struct Call {
        PromptBox box;
        QString text;
        QString title;
    };
    struct Status {
        QString text;  // empty: cleared
        bool wait = false;
    };

    int ask(PromptBox box, const QString& text, const QString& title) override
    {
        m_calls.append({box, text, title});
        return m_answers.isEmpty() ? 1 : m_answers.takeFirst();
    }
    void bell() override { ++m_bells; }
    void status(const QString& text, bool wait) override { m_status.append({text, wait}); }
    void clearStatus() override { m_status.append({QString(), false}); }

    void script(std::initializer_list<int> answers) { m_answers.append(QList<int>(answers)); }
    const QList<Call>& calls() const { return m_calls; }
    const QList<Status>& statuses() const { return m_status; }
    int bells() const { return m_bells; }
    QStringList texts() const
    {
        QStringList out;
        for (const Call& c : m_calls)
            out << c.text;
        return out;
    }

private:
    QList<Call> m_calls;
    QList<Status> m_status;
    QList<int> m_answers;
    int m_bells = 0;
};

}  // namespace veld::core
