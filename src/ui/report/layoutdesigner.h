#pragma once
// The layout designer that the print dialog's "Úprava" opens on a layout
// file: the sheet with its items, and beside it the selected item's place,
// text or expression, format, font and alignment. Items are added and
// deleted with the buttons; "Uložit" writes the layout back where it was
// found, changing only the lines of what changed.

#ifndef Q_MOC_RUN
#include "core/report/layout.h"
#endif

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace veld::ui::report {

class DesignCanvas;

class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // Reads the layout; throws what readLayout throws.
    explicit LayoutDesigner(const QString& path, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    const core::report::Layout& layout() const { return m_layout; }
    bool isModified() const { return m_modified; }
    DesignCanvas* canvas() const { return m_canvas; }

    void select(int item);
    int selected() const;
    int addItem(core::report::ItemKind kind);  // placed at the top left, selected
    void deleteSelected();
    // Writes the file; an error is shown and the changes stay unsaved. True when saved.
    bool save();

    // "Zavřít", Esc and the close box: asks about unsaved changes first.
    void reject() override;

private:
    void buildPanel(QWidget* panel);
    void showItem();
    void applyPanel();
    void markModified();
    bool confirmClose();

    QString m_path;
    core::report::Layout m_layout;
    bool m_modified = false;
    bool m_showing = false;  // the panel is being filled, not edited
    DesignCanvas* m_canvas;

    QLabel* m_kind;
    QComboBox* m_band;
    QDoubleSpinBox* m_x;
    QDoubleSpinBox* m_y;
    QDoubleSpinBox* m_w;
    QDoubleSpinBox* m_h;
    QLineEdit* m_text;
    QLineEdit* m_expr;
    QComboBox* m_format;
    QSpinBox* m_decimals;
    QCheckBox* m_thousands;
    QCheckBox* m_blankZero;
    QCheckBox* m_ownFont;
    QComboBox* m_family;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QComboBox* m_align;
    QDoubleSpinBox* m_pen;
    QPushButton* m_delete;
};

}  // namespace veld::ui::report
