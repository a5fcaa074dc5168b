#include "mainpageframe.h"

#include "mainform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QVBoxLayout>

namespace veld::ui {

MainPage::MainPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setObjectName(caption);
    // Pages erase their background when redrawn.
    setAutoFillBackground(true);
}

void MainPage::setCaption(const QString& caption)
{
    m_caption = caption;
    emit captionChanged();
}

// ---- tab bar

namespace {
constexpr int tabPadding = 16;
constexpr int tabHeightExtra = 8;
}

WrapTabBar::WrapTabBar(QWidget* parent) : QWidget(parent)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setFocusPolicy(Qt::NoFocus);
}

void WrapTabBar::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    m_current = std::clamp(m_current, 0, std::max(0, int(captions.size()) - 1));
    m_rects = layoutFor(width());
    updateGeometry();
    update();
}

void WrapTabBar::setCurrent(int index)
{
    m_current = index;
    update();
}

QSize WrapTabBar::tabSize(int index) const
{
    // Measured as QTabBar measures its tabs, so the style's own label margins
    // never clip a caption.
    const QFontMetrics fm(font());
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.text = m_captions[index];
    opt.shape = QTabBar::RoundedNorth;
    const QSize text = fm.size(Qt::TextShowMnemonic, m_captions[index]);
    const QSize content(text.width() + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this),
                        fm.height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this));
    return style()
        ->sizeFromContents(QStyle::CT_TabBarTab, &opt, content, this)
        .expandedTo(QSize(text.width() + tabPadding, fm.height() + tabHeightExtra));
}

std::vector<QRect> WrapTabBar::layoutFor(int width) const
{
    std::vector<QRect> rects;
    int x = 0, y = 0;
    for (int i = 0; i < int(m_captions.size()); ++i) {
        const QSize s = tabSize(i);
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += s.height();
        }
        rects.emplace_back(QPoint(x, y), s);
        x += s.width();
    }
    return rects;
}

QRect WrapTabBar::tabRect(int index) const
{
    return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)] : QRect();
}

int WrapTabBar::rowCount() const
{
    int rows = 0, lastY = -1;
    for (const QRect& r : m_rects) {
        if (r.y() != lastY) {
            ++rows;
            lastY = r.y();
        }
    }
    return rows;
}

int WrapTabBar::heightForWidth(int width) const
{
    const auto rects = layoutFor(width);
    return rects.empty() ? 0 : rects.back().bottom() + 1;
}

QSize WrapTabBar::sizeHint() const
{
    int w = 0;
    for (int i = 0; i < int(m_captions.size()); ++i)
        w += tabSize(i).width();
    return {w, heightForWidth(w)};
}

QSize WrapTabBar::minimumSizeHint() const
{
    int w = 0;
    for (int i = 0; i < int(m_captions.size()); ++i)
        w = std::max(w, tabSize(i).width());
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

void WrapTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_rects = layoutFor(width());
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void WrapTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < int(m_rects.size()); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.rect = m_rects[size_t(i)];
        opt.text = m_captions[i];
        opt.shape = QTabBar::RoundedNorth;
        if (i == m_current)
            opt.state |= QStyle::State_Selected;
        if (m_disabled.contains(i)) {
            // The styles draw the caption in the palette's group, not by the state alone.
            opt.state &= ~QStyle::State_Enabled;
            opt.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
    }
}

void WrapTabBar::setTabEnabled(int index, bool enabled)
{
    if (enabled)
        m_disabled.remove(index);
    else
        m_disabled.insert(index);
    update();
}

void WrapTabBar::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < int(m_rects.size()); ++i) {
        if (m_rects[size_t(i)].contains(event->position().toPoint())) {
            emit tabClicked(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// ---- page frame

MainPageFrame::MainPageFrame(QWidget* parent, int pageCount)
    : QWidget(parent), m_tabs(new WrapTabBar(this)), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MainPageframe1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    connect(m_tabs, &WrapTabBar::tabClicked, this, &MainPageFrame::setActivePage);
    setPageCount(pageCount);
}

MainPage* MainPageFrame::addPage(const QString& caption)
{
    auto* page = new MainPage(caption, m_stack);
    page->setObjectName(QStringLiteral("Page%1").arg(m_pages.size() + 1));
    m_pages.push_back(page);
    m_stack->addWidget(page);
    connect(page, &MainPage::captionChanged, this, &MainPageFrame::updateCaptions);
    updateCaptions();
    return page;
}

void MainPageFrame::setPageCount(int count)
{
    while (pageCount() < count)
        addPage(QStringLiteral("Page%1").arg(pageCount() + 1));
    while (pageCount() > std::max(count, 0)) {
        MainPage* last = m_pages.back();
        m_pages.pop_back();
        m_stack->removeWidget(last);
        delete last;
    }
    updateCaptions();
}

void MainPageFrame::updateCaptions()
{
    QStringList captions;
    for (auto* p : m_pages)
        captions << p->caption();
    m_tabs->setCaptions(captions);
    m_tabs->setCurrent(m_stack->currentIndex());
}

int MainPageFrame::activePage() const { return m_stack->currentIndex(); }

void MainPageFrame::setActivePage(int index)
{
    if (index < 0 || index >= pageCount() || !isPageEnabled(index))
        return;
    // Nothing reads a stale value: the box being edited is left first; one
    // that refuses its value keeps the focus, and the page stays.
    if (MainForm* form = formOf(this); form && !form->leaveFocusedField())
        return;
    m_stack->setCurrentIndex(index);
    m_tabs->setCurrent(index);
    MainPage* page = m_pages[size_t(index)];
    emit page->entered();
    emit pageEntered(index);
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if (w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void MainPageFrame::setPageEnabled(int index, bool enabled)
{
    m_tabs->setTabEnabled(index, enabled);
}

int MainPageFrame::nearestEnabled(int index, int step) const
{
    const int n = pageCount();
    for (int k = 1; k < n; ++k) {
        const int i = ((index + step * k) % n + n) % n;
        if (isPageEnabled(i))
            return i;
    }
    return index;
}

void MainPageFrame::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Tab)) {
        setActivePage(nearestEnabled(activePage(), 1));
        return;
    }
    if (ctrl && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Backtab)) {
        setActivePage(nearestEnabled(activePage(), -1));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace veld::ui
