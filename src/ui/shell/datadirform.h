#pragma once
// The data-folder picker "Výběr datového adresáře": the candidate folders with
// the last one highlighted; OK or Enter in the list picks, Esc or Storno
// picks nothing; "Reindexace" starts the outside index-repair tool.

#include "ui/framework/mainformmodal.h"

namespace veld::ui {
class MainButton;
class MainListBox;
}

namespace veld::ui::shell {

inline const QString ReindexTool = QStringLiteral("REINDEX.EXE");

class DataDirForm : public MainFormModal {
    Q_OBJECT
public:
    // The parameter given to startUp is the tool's first argument ("TELVANO").
    DataDirForm(const QStringList& candidates, const QString& programFolder);

    void init(const QVariant& parameter) override;
    bool keyPreview(QKeyEvent* event) override;

    QString DatabaseReindex() const { return m_databaseReindex; }
    MainListBox* list() const { return m_list; }
    MainButton* okButton() const { return m_ok; }
    MainButton* cancelButton() const { return m_cancel; }
    MainButton* reindexButton() const { return m_reindex; }

    void ok();
    void cancel();
    void reindex();

private:
    QString m_programFolder;
    QString m_databaseReindex;
    MainListBox* m_list;
    MainButton* m_ok;
    MainButton* m_cancel;
    MainButton* m_reindex;
};

// The question of "Reindexace".
inline const QString ReindexQuestion = QStringLiteral(
    "Spuštění této akce provádějte pouze pokud program po výpadku počítače hlásí nestandardní chyby, "
    "týkající se narušených indexových souborů !");
inline const QString ReindexQuestionTitle = QStringLiteral("ÚPLNÉ OBNOVENÍ A REKONSTRUKCE INDEXŮ");

// Starts REINDEX.EXE of the program folder with the two arguments, without
// waiting; a missing or unstartable tool is told in a message.
void startReindexTool(const QString& programFolder, const QString& firstArgument, const QString& folder);

// Runs the picker over the candidates: the picked name without surrounding
// blanks, or an empty text when nothing was picked.
QString ShowDir(const QString& programFolder);

}  // namespace veld::ui::shell
