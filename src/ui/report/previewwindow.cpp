#include "previewwindow.h"

#include "reportpainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veld::ui::report {

PreviewWindow::PreviewWindow(const core::report::Document& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("NÁHLED"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);

    auto* bar = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("|<"), QStringLiteral("První strana"));
    m_prior = button(QStringLiteral("<"), QStringLiteral("Předchozí strana"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    m_next = button(QStringLiteral(">"), QStringLiteral("Další strana"));
    m_last = button(QStringLiteral(">|"), QStringLiteral("Poslední strana"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItem(QStringLiteral("Celá strana"), WholePage);
    m_zoomBox->addItem(QStringLiteral("Šířka strany"), PageWidth);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
    bar->addWidget(m_zoomBox);
    QPushButton* print = button(QStringLiteral("Tisk"), QStringLiteral("Tisk sestavy"));
    bar->addStretch();
    QPushButton* close = button(QStringLiteral("Zavřít"), QStringLiteral("Zavřít náhled"));

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // A fitted page follows the room it is shown in, which the window's
    // layout settles only after the window itself has its size.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    connect(print, &QPushButton::clicked, this, [this] { printWithDialog(m_doc, this); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 700);
    render();
}

void PreviewWindow::run(PreviewKind kind)
{
    if (kind == PreviewKind::Maximised) {
        setWindowTitle(QStringLiteral("NÁHLED"));
        setWindowState(windowState() | Qt::WindowMaximized);
        // Readable at once: the page as wide as the window, scrolled down by the user.
        setZoom(PageWidth);
    } else {
        setWindowTitle(QStringLiteral("Náhled sestavy %1").arg(m_doc.title));
    }
    exec();
}

void PreviewWindow::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    render();
}

void PreviewWindow::setZoom(int percent)
{
    m_zoom = percent;
    // Fitted to the width, the page is taller than the room: a scroll bar that
    // came and went would change the width it is fitted to.
    m_scroll->setVerticalScrollBarPolicy(percent == PageWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    const int i = m_zoomBox->findData(percent);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    render();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(event);  // Esc closes
    }
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom <= 0) {
        const QSize was = static_cast<QResizeEvent*>(event)->oldSize();
        const QSize now = static_cast<QResizeEvent*>(event)->size();
        // Only the fitted measure matters: a scroll bar coming and going
        // across the other one would otherwise render twice for nothing.
        if (m_zoom == WholePage || was.width() != now.width())
            render();
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::render()
{
    const double screenDpi = 96.0;
    double dpi = screenDpi * m_zoom / 100.0;
    if (m_zoom <= 0) {
        const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
        const double byWidth = room.width() / (m_doc.width / 254.0);
        const double byHeight = room.height() / (m_doc.height / 254.0);
        dpi = std::max(10.0, m_zoom == PageWidth ? byWidth : std::min(byWidth, byHeight));
    }
    const qreal ratio = devicePixelRatioF();
    QImage image = pageImage(m_doc, m_page, dpi * ratio);
    image.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(image));
    m_pageLabel->setText(QStringLiteral("Strana %1 z %2").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
}

}  // namespace veld::ui::report
