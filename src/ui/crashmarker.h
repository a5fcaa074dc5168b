#pragma once
// The crash marker: each running instance holds an empty file NNNNNNNN.IND
// open in the data folder. A marker that nobody holds is the trace of an
// instance that ended abnormally; finding one triggers an unseen index rebuild.

#include "dbf/sharedfile.h"

#include <QString>
#include <functional>
#include <memory>

namespace veld::ui {

inline constexpr char16_t CrashMessage[] = u"Program byl nestandardně vypnut, nyní budou obnoveny indexy...";
inline constexpr char16_t CrashTitle[] = u"REINDEXACE";

class CrashMarker {
public:
    CrashMarker() = default;
    ~CrashMarker();
    CrashMarker(const CrashMarker&) = delete;
    CrashMarker& operator=(const CrashMarker&) = delete;

    // The start step: deletes every .IND file of the data folder that no
    // running instance holds (the reindex flag too, should it still be there);
    // when any went, tells the user once and runs rebuildIndexes; then creates
    // and holds this instance's marker. Returns how many leftovers went.
    int begin(const QString& dataFolder, const std::function<void()>& rebuildIndexes);
    // The end step: this instance's marker goes.
    void end();

    bool held() const { return m_file != nullptr; }
    const QString& path() const { return m_path; }

private:
    std::shared_ptr<dbf::SharedFile> m_file;
    QString m_path;
};

// The program-wide marker of this instance.
CrashMarker& crashMarker();

// "BEGIN..." runs the start step in the data folder; anything else the end step.
void REINDEXA(const QString& step, const QString& dataFolder = QString(),
              const std::function<void()>& rebuildIndexes = {});

}  // namespace veld::ui
