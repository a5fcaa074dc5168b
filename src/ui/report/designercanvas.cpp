#include "designercanvas.h"

#include "reportpainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace veld::ui::report {

using core::report::Band;
using core::report::DrawOp;
using core::report::ItemKind;
using core::report::Rect;

namespace {

constexpr int gripPixels = 7;
constexpr int snap = 5;  // drags move in steps of half a millimetre

int snapped(int tenths)
{
    return (tenths >= 0 ? tenths + snap / 2 : tenths - snap / 2) / snap * snap;
}

}  // namespace

DesignCanvas::DesignCanvas(core::report::Layout& layout, QWidget* parent) : QWidget(parent), m_layout(layout)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignCanvas::select(int item)
{
    if (item < -1 || item >= int(m_layout.items.size()))
        item = -1;
    if (item == m_selected)
        return;
    m_selected = item;
    update();
    emit selectionChanged(item);
}

void DesignCanvas::setScale(double scale)
{
    m_scale = scale;
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize DesignCanvas::sizeHint() const
{
    return QSize(qCeil(m_layout.pageWidth() * m_scale) + 2, qCeil(m_layout.pageHeight() * m_scale) + 2);
}

QPointF DesignCanvas::toWidget(int x, int y) const
{
    return QPointF(1 + x * m_scale, 1 + y * m_scale);
}

QPoint DesignCanvas::toSheet(const QPointF& pos) const
{
    return QPoint(qRound((pos.x() - 1) / m_scale), qRound((pos.y() - 1) / m_scale));
}

int DesignCanvas::bandOffset(int item) const
{
    const auto& it = m_layout.items[size_t(item)];
    return it.band == Band::Detail && m_layout.detail ? m_layout.detail->top : 0;
}

Rect DesignCanvas::sheetRect(int item) const
{
    Rect r = m_layout.items[size_t(item)].rect;
    r.y += bandOffset(item);
    return r;
}

QRectF DesignCanvas::gripRect() const
{
    const Rect r = sheetRect(m_selected);
    const QPointF corner = toWidget(r.x + r.w, r.y + r.h);
    return QRectF(corner - QPointF(gripPixels / 2.0, gripPixels / 2.0), QSizeF(gripPixels, gripPixels));
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());

    core::report::Document doc;
    doc.width = m_layout.pageWidth();
    doc.height = m_layout.pageHeight();
    core::report::Page page;
    for (size_t i = 0; i < m_layout.items.size(); ++i) {
        const auto& item = m_layout.items[i];
        DrawOp op;
        op.rect = sheetRect(int(i));
        op.pen = item.pen;
        op.font = m_layout.fontOf(item);
        op.align = item.align;
        switch (item.kind) {
        case ItemKind::Text:
            op.text = item.text;
            break;
        case ItemKind::Field:
            op.text = item.expression;
            break;
        case ItemKind::Line:
            op.kind = DrawOp::Line;
            break;
        case ItemKind::Box:
            op.kind = DrawOp::Box;
            break;
        }
        page.ops.push_back(op);
    }
    const QRectF sheet(toWidget(0, 0), QSizeF(doc.width * m_scale, doc.height * m_scale));
    paintPage(painter, doc, page, sheet);

    // The detail band and the frames of the fields, which print without one.
    if (m_layout.detail) {
        const auto& d = *m_layout.detail;
        painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        for (int y : {d.top, d.top + d.height, d.bottom})
            painter.drawLine(toWidget(0, y), toWidget(doc.width, y));
    }
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < m_layout.items.size(); ++i) {
        if (m_layout.items[i].kind != ItemKind::Field)
            continue;
        const Rect r = sheetRect(int(i));
        painter.drawRect(QRectF(toWidget(r.x, r.y), toWidget(r.x + r.w, r.y + r.h)));
    }
    if (m_selected >= 0) {
        const Rect r = sheetRect(m_selected);
        painter.setPen(QPen(QColor(215, 0, 0), 1, Qt::DashLine));
        painter.drawRect(QRectF(toWidget(r.x, r.y), toWidget(r.x + r.w, r.y + r.h)).adjusted(-2, -2, 2, 2));
        painter.fillRect(gripRect(), QColor(215, 0, 0));
    }
}

int DesignCanvas::itemAt(const QPointF& pos) const
{
    const QPoint p = toSheet(pos);
    const int slack = qMax(10, qRound(3 / m_scale));  // lines are thin: a few pixels around them count
    for (int i = int(m_layout.items.size()) - 1; i >= 0; --i) {
        const Rect r = sheetRect(i);
        const int left = std::min(r.x, r.x + r.w), right = std::max(r.x, r.x + r.w);
        const int top = std::min(r.y, r.y + r.h), bottom = std::max(r.y, r.y + r.h);
        if (p.x() >= left - slack && p.x() <= right + slack && p.y() >= top - slack && p.y() <= bottom + slack)
            return i;
    }
    return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    if (m_selected >= 0 && gripRect().contains(pos)) {
        m_drag = Drag::Resize;
    } else {
        select(itemAt(pos));
        m_drag = m_selected >= 0 ? Drag::Move : Drag::None;
    }
    if (m_selected >= 0) {
        m_dragStart = toSheet(pos);
        m_startRect = m_layout.items[size_t(m_selected)].rect;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None || m_selected < 0) {
        const bool overGrip = m_selected >= 0 && gripRect().contains(event->position());
        setCursor(overGrip ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        return;
    }
    const QPoint delta = toSheet(event->position()) - m_dragStart;
    Rect& r = m_layout.items[size_t(m_selected)].rect;
    const Rect before = r;
    if (m_drag == Drag::Move) {
        r.x = m_startRect.x + snapped(delta.x());
        r.y = m_startRect.y + snapped(delta.y());
    } else {
        r.w = m_startRect.w + snapped(delta.x());
        r.h = m_startRect.h + snapped(delta.y());
    }
    if (!(r == before)) {
        moveSelected(0, 0);  // keeps it on the sheet
        update();
        emit itemChanged(m_selected);
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = Drag::None;
}

void DesignCanvas::moveSelected(int dx, int dy)
{
    if (m_selected < 0)
        return;
    Rect& r = m_layout.items[size_t(m_selected)].rect;
    const int offset = bandOffset(m_selected);
    r.x = std::clamp(r.x + dx, 0, m_layout.pageWidth());
    r.y = std::clamp(r.y + dy, -offset, m_layout.pageHeight() - offset);
    update();
    if (dx || dy)
        emit itemChanged(m_selected);
}

void DesignCanvas::resizeSelected(int dw, int dh)
{
    if (m_selected < 0)
        return;
    auto& item = m_layout.items[size_t(m_selected)];
    Rect& r = item.rect;
    // A line may run in either direction; the others keep a size of at least 0.
    const bool line = item.kind == ItemKind::Line;
    r.w = line ? r.w + dw : std::max(0, r.w + dw);
    r.h = line ? r.h + dh : std::max(0, r.h + dh);
    update();
    emit itemChanged(m_selected);
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    const int step = event->modifiers() & Qt::ControlModifier ? 1 : 10;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        if (m_selected >= 0)
            emit deleteRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (resize)
        resizeSelected(dx, dy);
    else
        moveSelected(dx, dy);
}

bool DesignCanvas::focusNextPrevChild(bool next)
{
    const int n = int(m_layout.items.size());
    if (n == 0)
        return false;
    select(((m_selected < 0 ? (next ? -1 : 0) : m_selected) + (next ? 1 : -1) + n) % n);
    return true;
}

}  // namespace veld::ui::report
