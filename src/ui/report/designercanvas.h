#pragma once
// The sheet of the layout designer: the layout drawn as it prints (fields
// show their expression), the selected item framed with a grip at its lower
// right corner. The mouse selects, drags and resizes; the keys move (arrows:
// 1 mm, with Ctrl 0.1 mm) and resize (Shift and arrows); Delete removes;
// Tab steps to the next item.

#ifndef Q_MOC_RUN
#include "core/report/layout.h"
#endif

#include <QWidget>

namespace veld::ui::report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(core::report::Layout& layout, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    void select(int item);  // -1: none

    // Pixels per tenth of a millimetre.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Widget position of a point of the sheet (tenths of a millimetre), and back.
    QPointF toWidget(int x, int y) const;
    QPoint toSheet(const QPointF& pos) const;
    // Where an item stands on the sheet: detail items in the band's first row.
    core::report::Rect sheetRect(int item) const;

    QSize sizeHint() const override;

    // Moves or resizes the selected item (tenths of a millimetre); sizes stay
    // at least 0 and positions on the sheet.
    void moveSelected(int dx, int dy);
    void resizeSelected(int dw, int dh);

signals:
    void selectionChanged(int item);
    void itemChanged(int item);       // moved or resized
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int itemAt(const QPointF& pos) const;
    QRectF gripRect() const;
    int bandOffset(int item) const;

    core::report::Layout& m_layout;
    double m_scale = 96.0 / 254.0;
    int m_selected = -1;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_dragStart;                 // sheet position where the drag began
    core::report::Rect m_startRect;     // the item's rect then
};

}  // namespace veld::ui::report
