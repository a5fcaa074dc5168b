#pragma once
// The save step every filing-file writer shares: the dialog "Název nového
// souboru xml" with the writer's proposed name, the message when the file
// cannot be created, and the bell with "Soubor vytvořen..." at the end.

#include "ui/app_services.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace veld::dbf {
class Error;
}

namespace veld::ui {

// The toolkit's save dialog as a service, so that tests can answer it.
class SaveFileDialogs {
public:
    virtual ~SaveFileDialogs() = default;
    // The full name chosen, or empty when the user cancelled.
    virtual QString ask(QWidget* parent, const QString& title, const QString& proposedName,
                        const QString& fileType) = 0;
    static SaveFileDialogs& standard();
};

class ScriptedSaveFileDialogs : public SaveFileDialogs {
public:
    QString ask(QWidget*, const QString& title, const QString& proposedName, const QString& fileType) override
    {
        m_calls.append({title, proposedName, fileType});
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }
    void script(const QString& answer) { m_answers.append(answer); }
    struct Call {
        QString title, proposedName, fileType;
    };
    const QList<Call>& calls() const { return m_calls; }

private:
    QList<Call> m_calls;
    QList<QString> m_answers;
};

// The box text when a filing file could not be written: "Soubor nelze
// vytvořit...", and for a text that would spoil the file also where it is.
QString cannotCreateText(const dbf::Error& error);

// Asks for the file and has `write` write it (the writers write under a
// temporary name and rename, throwing dbf::Error when they cannot). A
// cancelled dialog writes nothing. Returns the file written, or empty.
QString saveXmlFile(QWidget* parent, const QString& proposedName, const std::function<void(const QString& path)>& write);
// The same from a form's "XML" button: written, refused or cancelled, the
// user goes on from the form's close button (Mainbtnclose_modal1).
QString saveXmlFileOfForm(QWidget* form, const QString& proposedName,
                          const std::function<void(const QString& path)>& write);

}  // namespace veld::ui
