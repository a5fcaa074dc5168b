#pragma once
// The table service "Servis tabulek a databáze": rebuild the index files,
// remove deleted records, validate the container and run the container check
// on the data folder's VELD2017; the fifth option, emptying every table, can
// never be ticked. Without being shown, the same dialog rebuilds the index
// files for the reindex flag and after an abnormal end.

#include "ui/framework/mainformmodal.h"

#include <QStringList>

namespace veld::ui {
class MainButton;
class MainCheckBox;
}

namespace veld::ui::shell {

class RebuildForm : public MainFormModal {
    Q_OBJECT
public:
    RebuildForm(const QString& dataFolder, const QString& programFolder);

    // The parameter: a list of up to three logicals, automatic, reindex and
    // pack; none true opens the interactive dialog.
    void init(const QVariant& parameter) override;
    // The hidden modes: the work is done and the dialog closes unseen.
    void runHidden(bool automatic, bool reindex, bool pack);

    bool Automatic = false;
    bool Reindex = false;
    bool PackTableNowait = false;
    bool locNoError = false;

    MainCheckBox* chkValidate;
    MainCheckBox* chkRebuild;
    MainCheckBox* chkPack;
    MainCheckBox* chkRestrukt;
    MainCheckBox* chkEmptyTable;
    MainButton* cmdOK;
    MainButton* cmdCancel;

    // "OK": the ticked actions in their fixed order, then the dialog closes.
    void ok();

    void NewTable();
    void PackTable(bool lNoMessage = false);
    void RebuildIndexes();
    void RestruktTable();
    void ValidateDBC();

    // The tables the last rebuild or pack left alone because they were in use.
    const QStringList& skipped() const { return m_skipped; }

protected:
    bool event(QEvent* event) override;

private:
    QString containerPath() const;
    QStringList containerTables();
    void updateOk();

    QString m_dataFolder;
    QString m_programFolder;
    QStringList m_skipped;
};

// The validation report in the program folder.
inline const QString ValidationReport = QStringLiteral("valdbc.txt");

// Creates the dialog with the reindex flag: the hidden index rebuild.
void runHiddenReindex(const QString& dataFolder, const QString& programFolder);
// The interactive dialog of the menu entries.
void runTableService();

// The list of skipped tables: "title", a line per name, and the key prompt;
// empty when the whole text would not be shorter than 250 characters.
QString skippedTablesText(const QString& title, const QStringList& names);

}  // namespace veld::ui::shell
