#pragma once
// zak_m_hledat: asks for a production order number. Its one box shows and
// takes the memory variable pubVyr_Prik of the caller's set; leaving the box
// (Enter, Tab) stores the number and closes the window, Esc closes it and
// keeps the number as it was.

#include "ui/framework/mainformmodal.h"

namespace veld::ui {

class MainTextBox;

class ZakMHledat : public MainFormModal {
    Q_OBJECT
public:
    ZakMHledat(QWidget* owner, dbf::TableSet& callerSet);
    MainTextBox* box() const { return m_box; }
    bool keyPreview(QKeyEvent* event) override;

protected:
    void init(const QVariant& parameter) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void take();
    MainTextBox* m_box = nullptr;
    bool m_cancelled = false;
};

}  // namespace veld::ui
