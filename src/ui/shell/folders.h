#pragma once
// The folders of the program folder: which are offered as data folders, which
// receive the update flag, and the flag files themselves. On Linux a hidden
// entry is one whose name begins with "."; a read-only one is one this user may
// not write; there are no system or archive marks. Listing is in name order.

#include <QString>
#include <QStringList>

namespace veld::ui::shell {

// Longest folder name the candidate list holds; longer ones are not offered.
inline constexpr int DataDirNameLength = 50;

// True for a plain folder: a folder, not hidden, writable by this user.
bool isPlainFolder(const QString& path);

// The picker's list: plain folders of the program folder, names in capitals
// and in name order, without those that are or begin with ZDROJS, REPORTS,
// BANKA, SETUP, BACKUP, TELPOSTA or REPORTD.
QStringList listDataFolders(const QString& programFolder);
bool offeredAsDataFolder(const QString& name);

// The folders that receive ZDROJS/ORVEST.NEW, as named on disk: plain folders
// whose names neither are nor begin with ZDROJS, REPORTS, BANKA, SETUP or BACKUP.
QStringList updateFlagFolders(const QString& programFolder);
bool receivesUpdateFlag(const QString& name);

inline const QString UpdateFlag = QStringLiteral("ORVEST.NEW");
inline const QString ReindexFlag = QStringLiteral("ORVEST.IND");
inline const QString SourcesFolder = QStringLiteral("ZDROJS");

}  // namespace veld::ui::shell
