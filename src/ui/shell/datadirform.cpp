#include "datadirform.h"

#include "rebuildform.h"

#include "folders.h"
#include "processstarter.h"

#include "dbf/pathcase.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace veld::ui::shell {

DataDirForm::DataDirForm(const QStringList& candidates, const QString& programFolder)
    : m_programFolder(programFolder),
      m_list(new MainListBox(this)),
      m_ok(new MainBtnOk(this)),
      m_cancel(new MainBtnCancel(this)),
      m_reindex(new MainButton(this))
{
    setName(QStringLiteral("DATADIR"));
    setCaption(QStringLiteral("Výběr datového adresáře"));
    setBorderStyle(BorderStyle::FixedDialog);
    m_list->setObjectName(QStringLiteral("Mainlistbox1"));
    m_list->addItems(candidates);
    m_ok->setObjectName(QStringLiteral("Mainbtnok1"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("Mainbtncancel1"));
    m_reindex->setObjectName(QStringLiteral("btnReindex"));
    m_reindex->look(QStringLiteral("Reindexace"), QStringLiteral("servis.bmp"),
                    QStringLiteral("Úplné obnovení a rekonstrukce indexů po havárii"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reindex);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(360, 320);

    m_ok->setClick([this] { ok(); });
    m_cancel->setClick([this] { cancel(); });
    m_reindex->setClick([this] { reindex(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DataDirForm::ok);
}

void DataDirForm::init(const QVariant& parameter)
{
    const QString argument = parameter.toString();
    if (argument.isEmpty())
        m_reindex->setEnabled(false);
    else
        m_databaseReindex = argument;
    MainFormModal::init(parameter);
    // The row appended last is the list's current row.
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_list->count() - 1);
    m_list->setFocus();
}

bool DataDirForm::keyPreview(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->hasFocus()) {
        ok();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

void DataDirForm::ok()
{
    QListWidgetItem* item = m_list->currentItem();
    setURetVal(item ? item->text() : QString());
    release();
}

void DataDirForm::cancel() { release(); }

void DataDirForm::reindex()
{
    if (!MsgBoxNo(ReindexQuestion, ReindexQuestionTitle))
        return;
    QListWidgetItem* item = m_list->currentItem();
    startReindexTool(m_programFolder, m_databaseReindex, item ? item->text() : QString());
}

void startReindexTool(const QString& programFolder, const QString& firstArgument, const QString& folder)
{
    const QString title = QStringLiteral("REINDEXACE");
    const QString tool = dbf::findFileNoCase(programFolder, ReindexTool);
    if (tool.isEmpty()) {
        const QString missing = QStringLiteral("Nástroj pro obnovu indexů %1 není v adresáři programu %2 nainstalován.")
                                    .arg(ReindexTool, programFolder);
        const QString data = folder.trimmed().isEmpty() ? QString() : dbf::findFileNoCase(programFolder, folder.trimmed());
        if (data.isEmpty()) {
            MsgBoxErr(missing, title);
            return;
        }
        // The program's own check of the tables and rebuild of its sort files.
        if (MsgBoxYes(missing + QStringLiteral("\n\nChcete místo něj zkontrolovat tabulky datové složky %1 a "
                                               "sestavit indexy, které udržuje tento program ?")
                                    .arg(folder.trimmed()),
                      title))
            runHiddenReindex(data, programFolder);
        return;
    }
    if (!service<ProcessStarter>().startDetached(tool, {firstArgument, folder}, programFolder))
        MsgBoxErr(QStringLiteral("Nástroj pro obnovu indexů %1 nelze spustit.").arg(tool), title);
}

QString ShowDir(const QString& programFolder)
{
    auto* picker = new DataDirForm(listDataFolders(programFolder), programFolder);
    const QVariant answer = picker->exec(QStringLiteral("TELVANO"));
    return answer.typeId() == QMetaType::QString ? answer.toString().trimmed() : QString();
}

}  // namespace veld::ui::shell
