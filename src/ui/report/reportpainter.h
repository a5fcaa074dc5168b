#pragma once
// Draws report pages with QPainter. Screen, printer and PDF all go through
// paintPage, so the printed page is the page of the preview.

#ifndef Q_MOC_RUN
#include "core/report/pagemodel.h"
#endif

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace veld::ui::report {

// The font of a text at a scale of `pixelsPerMm` on a device of `dpiY`.
QFont reportFont(const core::report::Font& font, double pixelsPerMm, int dpiY);

// Draws the page into the sheet's rectangle on the painter's device (white
// background, black ink); the page's millimetres scale to fit the rectangle.
void paintPage(QPainter& painter, const core::report::Document& doc, const core::report::Page& page,
               const QRectF& sheet);

// The page as an image of the given resolution, for the preview.
QImage pageImage(const core::report::Document& doc, int page, double dpi);

// Prints every page on the device (a printer or a PDF writer), one sheet
// each, the device's page set to A4 in the document's orientation. False
// when the device refused to start.
bool paintDocument(const core::report::Document& doc, QPagedPaintDevice& device);

}  // namespace veld::ui::report
