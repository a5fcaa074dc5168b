#pragma once
// The five message boxes every window uses. Callers go through the free
// functions; the boxes themselves are a service so that tests can answer them.

#include "app_services.h"

#include <QList>
#include <QString>

namespace veld::ui {

enum class BoxKind {
    OK,         // exclamation, OK
    Err,        // stop, OK
    Yes,        // question, Yes and No, Yes preselected
    No,         // question, Yes and No, No preselected
    YesCancel,  // question, Yes, No and Cancel, Yes preselected
};

// Answers as the boxes report them.
enum BoxAnswer { AnswerYes = 1, AnswerNo = 2, AnswerCancel = 3 };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns 1 for OK or Yes, 2 for No, 3 for Cancel.
    virtual int ask(BoxKind kind, const QString& text, const QString& title) = 0;
    static MessageBoxes& standard();
};

// OK and Err return true whatever the user did, so a caller that tests them
// goes on as if confirmed.
bool MsgBoxOK(const QString& text, const QString& title);
bool MsgBoxErr(const QString& text, const QString& title);
bool MsgBoxYes(const QString& text, const QString& title);
bool MsgBoxNo(const QString& text, const QString& title);
int MsgBoxYesCancel(const QString& text, const QString& title);

// Carriage returns break the lines of a box's text; paths are never broken.
QString boxDisplayText(const QString& text);
// The text with every path (a word holding "/" or "\\") joined so that no
// line break falls inside it.
QString keepPathsWhole(const QString& text);

// Stand-in for tests and unattended runs: records every box and answers from a
// script; when the script runs dry it answers 1 (OK, Yes).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Call {
        BoxKind kind;
        QString text;
        QString title;
    };

    int ask(BoxKind kind, const QString& text, const QString& title) override;
    void script(std::initializer_list<int> answers) { m_answers.append(QList<int>(answers)); }

    const QList<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); m_answers.clear(); }

private:
    QList<Call> m_calls;
    QList<int> m_answers;
};

}  // namespace veld::ui
