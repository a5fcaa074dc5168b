#include "reportpainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace veld::ui::report {

using core::report::DrawOp;

namespace {

Qt::Alignment alignmentOf(core::report::Align align)
{
    switch (align) {
    case core::report::Align::Center:
        return Qt::AlignHCenter;
    case core::report::Align::Right:
        return Qt::AlignRight;
    case core::report::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

}  // namespace

QFont reportFont(const core::report::Font& font, double pixelsPerMm, int dpiY)
{
    QFont f(font.family);
    // Points to the device's pixels at this scale, then back to the device's points.
    const double pixels = font.size / 10.0 / 72.0 * 25.4 * pixelsPerMm;
    f.setPointSizeF(pixels * 72.0 / dpiY);
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

void paintPage(QPainter& painter, const core::report::Document& doc, const core::report::Page& page,
               const QRectF& sheet)
{
    const double scale = sheet.width() / doc.width;  // device pixels per tenth of a millimetre
    const auto at = [&](int x, int y) { return QPointF(sheet.left() + x * scale, sheet.top() + y * scale); };
    const auto rectOf = [&](const core::report::Rect& r) {
        return QRectF(at(r.x, r.y), QSizeF(r.w * scale, r.h * scale));
    };
    const int dpiY = painter.device()->logicalDpiY();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(sheet, Qt::white);
    for (const DrawOp& op : page.ops) {
        switch (op.kind) {
        case DrawOp::Text:
            painter.setPen(Qt::black);
            painter.setFont(reportFont(op.font, scale * 10, dpiY));
            // Word wrap leaves a text that fits on one line as it was, so
            // only the long captions break, at blanks and within the rect.
            painter.drawText(rectOf(op.rect),
                             int(alignmentOf(op.align) | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextWordWrap),
                             op.text);
            break;
        case DrawOp::Line:
            painter.setPen(QPen(Qt::black, std::max(op.pen * scale, 1.0), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(at(op.rect.x, op.rect.y), at(op.rect.x + op.rect.w, op.rect.y + op.rect.h));
            break;
        case DrawOp::Box:
            painter.setPen(QPen(Qt::black, std::max(op.pen * scale, 1.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rectOf(op.rect));
            break;
        }
    }
    painter.restore();
}

QImage pageImage(const core::report::Document& doc, int page, double dpi)
{
    const double pixelsPerTenth = dpi / 254.0;
    QImage image(qRound(doc.width * pixelsPerTenth), qRound(doc.height * pixelsPerTenth), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    if (page < 0 || page >= int(doc.pages.size()))
        return image;
    QPainter painter(&image);
    paintPage(painter, doc, doc.pages[size_t(page)], QRectF(0, 0, image.width(), image.height()));
    return image;
}

bool paintDocument(const core::report::Document& doc, QPagedPaintDevice& device)
{
    const auto orientation =
        doc.orientation == core::report::Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        // The whole sheet: the layout's millimetres are measured from its corner.
        const QRectF sheet = device.pageLayout().fullRectPixels(device.logicalDpiX());
        paintPage(painter, doc, doc.pages[i], QRectF(QPointF(0, 0), sheet.size()));
    }
    painter.end();
    return true;
}

}  // namespace veld::ui::report
