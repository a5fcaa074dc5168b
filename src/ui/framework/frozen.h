#pragma once
// Freezes a window's painting while its controls change (LockScreen).

#include <QWidget>

namespace veld::ui {

struct FrozenScreen {
    QWidget* w;
    explicit FrozenScreen(QWidget* widget) : w(widget) { w->setUpdatesEnabled(false); }
    ~FrozenScreen() { w->setUpdatesEnabled(true); }
    FrozenScreen(const FrozenScreen&) = delete;
    FrozenScreen& operator=(const FrozenScreen&) = delete;
};

}  // namespace veld::ui
