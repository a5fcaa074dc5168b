#pragma once
// The "Okno" popup as a model: one bar per registered form, shown by the
// shell's menu. Bars with negative numbers are the system's own entries.

#include <QObject>
#include <QString>
#include <vector>

namespace veld::ui {

class WindowMenu : public QObject {
    Q_OBJECT
public:
    struct Bar {
        int number = 0;
        QString prompt;
        QString formName;  // choosing the bar brings this form forward
    };

    explicit WindowMenu(QObject* parent = nullptr) : QObject(parent) {}

    const std::vector<Bar>& bars() const { return m_bars; }
    // Adds a bar after the last one; returns its number.
    int addBar(const QString& prompt, const QString& formName);
    // A system entry (negative number) as the shell's menu carries them.
    void addSystemBar(int number, const QString& prompt);
    // Releases the last bar whose prompt equals the caption exactly; false when none.
    bool removeBar(const QString& prompt);
    // Brings forward the form that the bar at this position names.
    void choose(int index);

signals:
    void changed();

private:
    std::vector<Bar> m_bars;
};

}  // namespace veld::ui
