#include "ui/filing/savexml.h"

#include "dbf/error.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QFileDialog>
#include <QFileInfo>

namespace veld::ui {

namespace {

class QtSaveFileDialogs : public SaveFileDialogs {
public:
    QString ask(QWidget* parent, const QString& title, const QString& proposedName, const QString& fileType) override
    {
        QString name = QFileDialog::getSaveFileName(parent, title, proposedName,
                                                    QStringLiteral("%1 (*.%1)").arg(fileType));
        // The dialog adds the type to a name typed without one.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + fileType;
        return name;
    }
};

}  // namespace

SaveFileDialogs& SaveFileDialogs::standard()
{
    static QtSaveFileDialogs dialogs;
    return dialogs;
}

QString cannotCreateText(const dbf::Error& error)
{
    QString text = QStringLiteral("Soubor nelze vytvořit...");
    if (error.kind() == dbf::ErrorKind::Validation)
        text += QLatin1Char('\r') + error.message();
    return text;
}

QString saveXmlFile(QWidget* parent, const QString& proposedName, const std::function<void(const QString& path)>& write)
{
    const QString path = service<SaveFileDialogs>().ask(parent, QStringLiteral("Název nového souboru xml"),
                                                        proposedName, QStringLiteral("xml"));
    if (path.isEmpty())
        return {};
    try {
        write(path);
    } catch (const dbf::Error& e) {
        MsgBoxOK(cannotCreateText(e), path);
        return {};
    }
    registerWrittenFile(path);
    CINK();
    showStatus(QStringLiteral("Soubor vytvořen..."));
    return path;
}

QString saveXmlFileOfForm(QWidget* form, const QString& proposedName,
                          const std::function<void(const QString& path)>& write)
{
    const QString path = saveXmlFile(form, proposedName, write);
    if (auto* close = form->findChild<QWidget*>(QStringLiteral("Mainbtnclose_modal1")))
        close->setFocus(Qt::OtherFocusReason);
    return path;
}

}  // namespace veld::ui
