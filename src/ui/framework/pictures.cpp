/*
 * Draws the button pictures and the program icon with QPainter. drawings() maps lower-case names
 * to functions that compose a picture from small shape helpers; buttonPicture() looks one up and
 * runs it on a transparent 32 x 32 pixmap, while programIcon() paints one mark at four sizes. The
 * helpers share the painter and leave their pen, brush and font behind, so each one sets what its
 * own shapes need, and the order of the calls decides which shape covers which. QPixmap needs a
 * QGuiApplication, so neither public function can be called before that exists.
 */
#include "pictures.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace veld::ui {

namespace {

using Draw = std::function<void(QPainter&)>;

// All pictures are drawn on a 32 x 32 grid.
void cross(QPainter& p, QColor c)
{
    // The round caps add 2 units at each end of the strokes, so the cross covers about 6 to 26 in
    // both directions.
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 8, 24, 24);
    p.drawLine(24, 8, 8, 24);
}

void tick(QPainter& p)
{
    p.setPen(QPen(QColor(20, 140, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({QPoint(6, 17), QPoint(13, 24), QPoint(26, 8)}));
}

// QRect's right and bottom are left + width - 1 and top + height - 1, so the default runs from 6
// to 25 with its centre at 15. QRect(18, 16, 12, 12), the small badge in the lower right corner,
// has its centre at (23, 21).
void plus(QPainter& p, QColor c, QRect r = QRect(6, 6, 20, 20))
{
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
    p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
}

// The order gives the depth: the body covers the lower edge of the upper sheet, and the lower
// sheet, drawn last, lies in front of the body.
void printer(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(9, 4, 14, 9);
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(4, 12, 24, 11, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(9, 19, 14, 9);
}

// The lens is filled, so it hides whatever was drawn in the upper left before it; in
// browse_modal.bmp it covers part of the grid. The handle starts just outside the lens, whose edge
// crosses the diagonal near 18.
void magnifier(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(5, 5, 15, 15);
    p.setPen(QPen(QColor(90, 60, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(19, 19, 27, 27);
}

void page(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(7, 3, 18, 26);
    // The text lines fall at y = 9, 13, 17 and 21; the next step, 25, is past the limit.
    for (int y = 9; y <= 23; y += 4)
        p.drawLine(10, y, 22, y);
}

void arrow(QPainter& p, bool right, int x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 170));
    if (right)
        p.drawPolygon(QPolygon({QPoint(x, 7), QPoint(x + 12, 16), QPoint(x, 25)}));
    else
        p.drawPolygon(QPolygon({QPoint(x + 12, 7), QPoint(x, 16), QPoint(x + 12, 25)}));
}

void bar(QPainter& p, int x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 170));
    p.drawRect(x, 7, 4, 18);
}

// The frame ends at x = 22 and y = 22, which leaves the right and bottom margins for the badges of
// addgrid.bmp, delegrid.bmp and the like.
void grid(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 20, 18);
    // Lines at y = 10 and 16 make three rows of 6 units; 22 is the frame itself.
    for (int y = 10; y < 22; y += 6)
        p.drawLine(2, y, 22, y);
    p.drawLine(12, 4, 12, 22);
}

void disk(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(40, 70, 150));
    p.drawRect(5, 5, 22, 22);
    p.setBrush(Qt::white);
    p.drawRect(9, 5, 14, 9);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(10, 19, 12, 8);
}

void envelope(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(3, 8, 26, 17);
    p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(16, 18), QPoint(29, 8)}));
}

void funnel(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(240, 200, 60));
    p.drawPolygon(QPolygon({QPoint(4, 5), QPoint(28, 5), QPoint(18, 16), QPoint(18, 27), QPoint(14, 24),
                            QPoint(14, 16)}));
}

void calculator(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(210, 210, 215));
    p.drawRoundedRect(7, 3, 18, 26, 2, 2);
    p.setBrush(QColor(200, 230, 200));
    p.drawRect(10, 6, 12, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    // Three rows of three keys, at x = 10, 15, 20 and y = 15, 20, 25. The last one ends at (23,
    // 28), inside the body's corner at (25, 29).
    for (int y = 15; y <= 25; y += 5)
        for (int x = 10; x <= 20; x += 5)
            p.drawRect(x, y, 3, 3);
}

void letters(QPainter& p, QRect r, int pixels, const QString& text)
{
    QFont f = p.font();
    // A size in pixels, not points, keeps the text inside its rectangle whatever the resolution of
    // the screen.
    f.setPixelSize(pixels);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 80, 170));
    p.drawText(r, Qt::AlignCenter, text);
}

// A book with a question mark: the instructions for the current line.
void instructionsBook(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(40, 110, 60));
    p.drawRect(6, 4, 20, 25);
    p.setBrush(Qt::white);
    // The page starts 3 units right of the cover and ends at the same x = 26, so the cover shows
    // only as a green spine on the left.
    p.drawRect(9, 4, 17, 25);
    letters(p, QRect(9, 4, 17, 25), 18, QStringLiteral("?"));
}

void xmlSign(QPainter& p)
{
    p.setPen(QPen(QColor(30, 80, 170), 1.5));
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(2, 7, 28, 18, 3, 3);
    letters(p, QRect(2, 7, 28, 18), 10, QStringLiteral("XML"));
}

void pdfSign(QPainter& p)
{
    p.setPen(QPen(QColor(170, 30, 30), 1.5));
    p.setBrush(QColor(250, 236, 236));
    p.drawRoundedRect(2, 7, 28, 18, 3, 3);
    letters(p, QRect(2, 7, 28, 18), 10, QStringLiteral("PDF"));
}

void wrench(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 100), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(9, 23, 20, 12);
    p.setPen(QPen(QColor(90, 90, 100), 3));
    p.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock: 290 degrees
    // starting at 200 leave a gap of 70 for the jaw.
    p.drawArc(16, 4, 12, 12, 200 * 16, 290 * 16);
}

// The table is built on the first call and shared afterwards. Keys must be in lower case, because
// buttonPicture() lowers the name it looks for, and a key with a capital would never be found.
const QHash<QString, Draw>& drawings()
{
    static const QHash<QString, Draw> all = {
        {"close.bmp", [](QPainter& p) { cross(p, QColor(190, 30, 30)); }},
        {"close_modal.bmp", [](QPainter& p) {
             p.setPen(QPen(Qt::black, 1.5));
             p.setBrush(QColor(230, 230, 230));
             p.drawRect(4, 4, 24, 24);
             cross(p, QColor(190, 30, 30));
         }},
        {"ok.bmp", [](QPainter& p) { tick(p); }},
        {"cancel.bmp", [](QPainter& p) { cross(p, QColor(190, 30, 30)); }},
        {"graf.bmp", [](QPainter& p) {
             // The three columns stand on one base line: 18 + 10, 10 + 18 and 4 + 24 all give 28.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 120, 200));
             p.drawRect(5, 18, 6, 10);
             p.drawRect(13, 10, 6, 18);
             p.drawRect(21, 4, 6, 24);
         }},
        {"browse_modal.bmp", [](QPainter& p) { grid(p); magnifier(p); }},
        {"obalka_modal.bmp", [](QPainter& p) { envelope(p); }},
        {"akce.bmp", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(240, 170, 20));
             p.drawPolygon(QPolygon({QPoint(18, 2), QPoint(7, 18), QPoint(15, 18), QPoint(12, 30),
                                     QPoint(25, 12), QPoint(17, 12)}));
         }},
        {"e_mail.bmp", [](QPainter& p) { envelope(p); }},
        {"print.bmp", [](QPainter& p) { printer(p); }},
        {"print_modal.bmp", [](QPainter& p) { printer(p); }},
        {"prev_modal.bmp", [](QPainter& p) { page(p); magnifier(p); }},
        {"add.bmp", [](QPainter& p) { plus(p, QColor(20, 140, 40)); }},
        {"edit.bmp", [](QPainter& p) {
             page(p);
             p.setPen(QPen(QColor(200, 120, 20), 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(12, 24, 26, 8);
         }},
        {"delete.bmp", [](QPainter& p) { cross(p, QColor(190, 30, 30)); }},
        {"find.bmp", [](QPainter& p) { magnifier(p); }},
        {"browse.bmp", [](QPainter& p) { magnifier(p); arrow(p, true, 18); }},
        {"sortup.bmp", [](QPainter& p) {
             p.setPen(QPen(Qt::black, 2));
             // Four lines from x = 4, each 4 units longer than the one above: they end at 10, 14,
             // 18 and 22.
             for (int i = 0; i < 4; ++i)
                 p.drawLine(4, 7 + 6 * i, 10 + 4 * i, 7 + 6 * i);
             p.setPen(QPen(QColor(30, 80, 170), 3));
             p.drawLine(25, 28, 25, 6);
             p.drawLine(25, 6, 20, 12);
             p.drawLine(25, 6, 30, 12);
         }},
        {"filter.bmp", [](QPainter& p) { funnel(p); }},
        {"filterno.bmp", [](QPainter& p) { funnel(p); cross(p, QColor(190, 30, 30)); }},
        {"sum.bmp", [](QPainter& p) {
             p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.drawPolyline(QPolygon({QPoint(24, 6), QPoint(8, 6), QPoint(17, 16), QPoint(8, 26),
                                      QPoint(24, 26)}));
         }},
        {"addgrid.bmp", [](QPainter& p) { grid(p); plus(p, QColor(20, 140, 40), QRect(18, 16, 12, 12)); }},
        {"delegrid.bmp", [](QPainter& p) {
             grid(p);
             p.setPen(QPen(QColor(190, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(18, 22, 30, 22);
         }},
        {"saveadd.bmp", [](QPainter& p) { disk(p); plus(p, QColor(20, 140, 40), QRect(18, 16, 12, 12)); }},
        {"save.bmp", [](QPainter& p) { disk(p); }},
        {"undo.bmp", [](QPainter& p) {
             p.setPen(QPen(QColor(30, 80, 170), 4, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // Starts at the top of the circle, (17, 8), and runs 240 degrees clockwise because
             // the span is negative. The two lines after it meet at that same point as the
             // arrowhead.
             p.drawArc(8, 8, 18, 18, 90 * 16, -240 * 16);
             p.drawLine(17, 8, 11, 4);
             p.drawLine(17, 8, 11, 13);
         }},
        {"recfirst.bmp", [](QPainter& p) { bar(p, 6); arrow(p, false, 12); }},
        {"recprior.bmp", [](QPainter& p) { arrow(p, false, 10); }},
        {"recnext.bmp", [](QPainter& p) { arrow(p, true, 10); }},
        {"predchozi.bmp", [](QPainter& p) { arrow(p, false, 4); arrow(p, false, 14); }},
        {"dalsi.bmp", [](QPainter& p) { arrow(p, true, 6); arrow(p, true, 16); }},
        {"kalkulacka1.bmp", [](QPainter& p) { calculator(p); }},
        {"xls.bmp", [](QPainter& p) { grid(p); }},
        {"pouceni.bmp", [](QPainter& p) { instructionsBook(p); }},
        {"xml.bmp", [](QPainter& p) { xmlSign(p); }},
        {"pdf.bmp", [](QPainter& p) { pdfSign(p); }},
        {"servis.bmp", [](QPainter& p) { wrench(p); }},
        {"reclast.bmp", [](QPainter& p) { arrow(p, true, 8); bar(p, 22); }},
        // The pick lists' file buttons and the navigation toolbar.
        {"open.bmp", [](QPainter& p) { page(p); arrow(p, true, 14); }},
        {"memo1.bmp", [](QPainter& p) { page(p); letters(p, QRect(8, 14, 18, 12), 9, QStringLiteral(">_")); }},
        {"list.bmp", [](QPainter& p) { grid(p); }},
        {"print_d.bmp", [](QPainter& p) { printer(p); bar(p, 26); }},
        {"kalkulacka.bmp", [](QPainter& p) { calculator(p); }},
        {"excel.bmp", [](QPainter& p) { grid(p); arrow(p, true, 16); }},
        {"excel_d.bmp", [](QPainter& p) { grid(p); arrow(p, true, 16); bar(p, 4); }},
        {"sql.bmp", [](QPainter& p) { grid(p); plus(p, QColor(20, 90, 180), QRect(18, 16, 12, 12)); }},
        {"browse_save.bmp", [](QPainter& p) { grid(p); tick(p); }},
        {"browse_stand.bmp", [](QPainter& p) { grid(p); arrow(p, false, 10); }},
        {"kalendar.bmp", [](QPainter& p) {
             p.setPen(QPen(Qt::black, 1.5));
             p.setBrush(Qt::white);
             p.drawRect(4, 6, 24, 22);
             p.setBrush(QColor(190, 30, 30));
             p.drawRect(4, 6, 24, 6);
             p.setPen(QPen(Qt::black, 2));
             // Three rows of five days, below the red band, which ends at y = 12.
             for (int y = 16; y <= 24; y += 4)
                 for (int x = 8; x <= 24; x += 4)
                     p.drawPoint(x, y);
         }},
    };
    return all;
}

// The program's own mark: a filled-in form with a large "V".
void programMark(QPainter& p, int size)
{
    // The divisor must be 32.0: whole-number division would give a scale of 0 for size 16 and 1
    // for 48, instead of 0.5 and 1.5. The scale applies to pen widths too, and it stays on the
    // painter, so each call needs a fresh one.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(30, 60, 120), 1.5));
    p.setBrush(QColor(245, 248, 255));
    p.drawRoundedRect(QRectF(4.5, 2.5, 23, 27), 2, 2);
    p.setPen(QPen(QColor(150, 170, 200), 1.5));
    for (int y = 22; y <= 26; y += 4)
        p.drawLine(8, y, 24, y);
    p.setPen(QPen(QColor(30, 120, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(16, 18), QPointF(23, 6)}));
}

}  // namespace

// The mark is painted anew for each size instead of being resized from one bitmap, so its lines
// stay sharp in small icons.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // The pixels of a new pixmap are undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        programMark(p, size);
        // Painting must end before the icon takes the pixmap, which may not be copied while a
        // painter is active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The lookup ignores case, and an unknown name gives a null icon instead of an error. Nothing is
// cached: each call paints a new pixmap.
QIcon buttonPicture(const QString& name)
{
    const auto& all = drawings();
    const auto it = all.find(name.toLower());
    if (it == all.end())
        return {};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    it.value()(p);
    p.end();
    return QIcon(pixmap);
}

}  // namespace veld::ui
