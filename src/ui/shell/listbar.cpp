#include "listbar.h"

#include "dbf/pathcase.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace veld::ui::shell {

namespace {

constexpr int LargeHeight = 64;
constexpr int SmallHeight = 24;
constexpr int ScrollSize = 16;

// An icon file of the program, or a plain picture with the file's first
// letters where the file is missing.
QPixmap loadIcon(const QStringList& folders, const QString& file)
{
    for (const QString& folder : folders) {
        const QString path = dbf::findFileNoCase(folder, file);
        QPixmap pixmap;
        if (!path.isEmpty() && pixmap.load(path))
            return pixmap;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 240));
    p.setPen(QColor(40, 70, 130));
    p.drawRoundedRect(QRectF(4.5, 1.5, 23, 29), 3, 3);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(4, 1, 24, 30), Qt::AlignCenter, QFileInfo(file).baseName().left(3).toUpper());
    return pixmap;
}

QWidget* hoverHost()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

QPointer<IsMouseOut>& sharedTimer()
{
    static QPointer<IsMouseOut> timer;
    return timer;
}

}  // namespace

QString accessKeyCaption(const QString& caption)
{
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    text.replace(QStringLiteral("\\<"), QStringLiteral("&"));
    return text;
}

// ---- CoolButton --------------------------------------------------------------

CoolButton::CoolButton(ListBarFolder* folder, const QString& name, bool small)
    : QFrame(folder), Icon(new QLabel(this)), lblCaption(new QLabel(this)), m_small(small)
{
    setObjectName(name);
    setMouseTracking(true);
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(1);
    Icon->setObjectName(QStringLiteral("Icon"));
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    // The container takes the mouse, not its parts.
    Icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCaption->setWordWrap(true);
    lblCaption->setAlignment(small ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop);
    if (small)
        Icon->setScaledContents(true);
    resize(folder->width(), small ? SmallHeight : LargeHeight);
}

ListBarFolder* CoolButton::folder() const { return static_cast<ListBarFolder*>(parentWidget()); }

void CoolButton::setLook(Look look)
{
    m_look = look;
    switch (look) {
    case Look::Plain:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Look::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Look::Sunken:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(1);
    update();
}

QString CoolButton::caption() const { return lblCaption->text(); }
void CoolButton::setCaption(const QString& caption) { lblCaption->setText(caption); }

void CoolButton::setIconFile(const QString& file)
{
    m_iconFile = file;
    Icon->setPixmap(loadIcon(folder() && folder()->bar() ? folder()->bar()->iconFolders() : QStringList(), file));
    layoutParts();
}

QString CoolButton::iconToolTip() const { return Icon->toolTip(); }

void CoolButton::setIconToolTip(const QString& tip)
{
    Icon->setToolTip(tip);
    // The icon lets the mouse through, so the button shows its tip.
    setToolTip(tip);
}

void CoolButton::layoutParts()
{
    const int w = width();
    if (m_small) {
        Icon->setGeometry(2, 4, 16, 16);
        lblCaption->setGeometry(22, 0, std::max(0, w - 24), height());
    } else {
        Icon->setGeometry(w / 2 - 16, 4, 32, 32);
        lblCaption->setGeometry(2, 38, std::max(0, w - 4), height() - 38);
    }
}

void CoolButton::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void CoolButton::mouseMoveEvent(QMouseEvent* event)
{
    IsMouseOut::instance().checkforme(this);
    if (m_look != Look::Raised)
        setLook(Look::Raised);
    QFrame::mouseMoveEvent(event);
}

void CoolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_look == Look::Sunken)
        return;
    setLook(Look::Sunken);
    ListBarFolder* f = folder();
    if (ListBar* bar = f ? f->bar() : nullptr)
        bar->raiseClick(f->objectName(), buttonindex);
}

void CoolButton::onmouseout()
{
    const QWidget* under = QApplication::widgetAt(IsMouseOut::pointerPosition()());
    if (under && under != this && under->parentWidget() == this)
        return;
    setLook(Look::Plain);
}

// ---- IsMouseOut ----------------------------------------------------------------

IsMouseOut::IsMouseOut(QObject* parent) : QTimer(parent)
{
    setObjectName(QStringLiteral("ismouseout"));
    setInterval(50);
    connect(this, &QTimer::timeout, this, &IsMouseOut::tick);
}

IsMouseOut& IsMouseOut::instance()
{
    QPointer<IsMouseOut>& timer = sharedTimer();
    if (!timer) {
        QWidget* host = hoverHost();
        timer = new IsMouseOut(host ? static_cast<QObject*>(host) : qApp);
    }
    return *timer;
}

std::function<QPoint()>& IsMouseOut::pointerPosition()
{
    static std::function<QPoint()> probe = [] { return QCursor::pos(); };
    return probe;
}

void IsMouseOut::checkforme(CoolButton* button)
{
    if (!button)
        return;
    if (m_tocheck && m_tocheck->objectName() != button->objectName())
        m_tocheck->onmouseout();
    m_tocheck = button;
    start();
}

void IsMouseOut::tick()
{
    if (!m_tocheck) {
        stop();
        return;
    }
    CoolButton* b = m_tocheck;
    // Over the button means the button (or its icon or caption) is what the
    // pointer touches: a window opened over it (the form it opened) counts as
    // the pointer having left, so the button does not stay sunken under it.
    const QPoint global = pointerPosition()();
    const QWidget* under = QApplication::widgetAt(global);
    if (b->isVisible() && b->rect().contains(b->mapFromGlobal(global)) && under && (under == b || b->isAncestorOf(under)))
        return;
    b->onmouseout();
    m_tocheck = nullptr;
    stop();
}

// ---- ListBarFolder ------------------------------------------------------------------

ListBarFolder::ListBarFolder(ListBar* bar, const QString& name)
    : QWidget(bar),
      folderheader(new QPushButton(QStringLiteral("Folder"), this)),
      scrollup(new QToolButton(this)),
      scrolldn(new QToolButton(this))
{
    setObjectName(name);
    folderheader->setObjectName(QStringLiteral("folderheader"));
    folderheader->setCursor(Qt::PointingHandCursor);
    folderheader->setFocusPolicy(Qt::NoFocus);
    for (QToolButton* b : {scrollup, scrolldn}) {
        b->setEnabled(false);
        b->hide();
        b->resize(ScrollSize, ScrollSize);
        b->setFocusPolicy(Qt::NoFocus);
    }
    scrollup->setObjectName(QStringLiteral("scrollup"));
    scrolldn->setObjectName(QStringLiteral("scrolldn"));
    scrollup->setArrowType(Qt::UpArrow);
    scrolldn->setArrowType(Qt::DownArrow);
    m_backColor = palette().color(QPalette::Window);
    setAutoFillBackground(true);
    connect(folderheader, &QPushButton::clicked, this, &ListBarFolder::headerClick);
    connect(scrollup, &QToolButton::clicked, this, &ListBarFolder::scrollupClick);
    connect(scrolldn, &QToolButton::clicked, this, &ListBarFolder::scrolldnClick);
}

ListBar* ListBarFolder::bar() const { return static_cast<ListBar*>(parentWidget()); }

CoolButton* ListBarFolder::button(int index) const
{
    return findChild<CoolButton*>(QStringLiteral("button%1").arg(index), Qt::FindDirectChildrenOnly);
}

void ListBarFolder::placeScrollButtons()
{
    scrollup->move(width() - 20, bar()->folderheaderheight + 2);
    scrolldn->move(width() - 20, height() - ScrollSize - 2);
}

void ListBarFolder::setFolderWidth(int w)
{
    resize(w, height());
    placeScrollButtons();
}

void ListBarFolder::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    const bool small = bar()->buttonstyle() != 0;
    for (int i = 1; i <= itemscount; ++i)
        if (CoolButton* b = button(i); b && b->isSmall() == small)
            b->setBorderColor(colour);
}

void ListBarFolder::insertitem(const QString& caption, const QString& iconFile, const QString& toolTip)
{
    ++itemscount;
    if (firstbutton == 0)
        firstbutton = 1;
    const int hh = bar()->folderheaderheight;
    auto* b = new CoolButton(this, QStringLiteral("button%1").arg(itemscount), bar()->buttonstyle() != 0);
    b->setBorderColor(m_backColor);
    b->resize(width(), buttonheight);
    b->buttonindex = itemscount;
    b->setIconFile(iconFile);
    b->setCaption(caption);
    if (!toolTip.isEmpty())
        b->setIconToolTip(toolTip);
    b->move(0, hh + (itemscount - 1) * buttonheight);
    b->show();
    if (hh + itemscount * buttonheight > height()) {
        scrolldn->show();
        scrolldn->setEnabled(true);
        scrolldn->raise();
    }
}

void ListBarFolder::drawfolder()
{
    const int hh = bar()->folderheaderheight;
    for (int i = 1; i <= itemscount; ++i)
        if (CoolButton* b = button(i))
            b->move(0, hh + (i - firstbutton) * buttonheight);
    folderheader->raise();
    scrollup->raise();
    scrolldn->raise();
    if (firstbutton == 1) {
        scrollup->setEnabled(false);
    } else {
        scrollup->show();
        scrollup->setEnabled(true);
    }
    if (hh + (itemscount - firstbutton) * buttonheight > height() - buttonheight) {
        scrolldn->show();
        scrolldn->setEnabled(true);
    } else {
        scrolldn->setEnabled(false);
    }
}

void ListBarFolder::headerClick()
{
    bar()->activefolderindex = folderindex;
    bar()->redrawfolders();
}

void ListBarFolder::scrollupClick()
{
    if (firstbutton > 1) {
        --firstbutton;
        drawfolder();
    }
}

void ListBarFolder::scrolldnClick()
{
    ++firstbutton;
    drawfolder();
}

// ---- ListBar --------------------------------------------------------------------------

ListBar::ListBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Listbar1"));
    IsMouseOut::instance();
}

ListBarFolder* ListBar::folder(int index) const
{
    const auto folders = findChildren<ListBarFolder*>(Qt::FindDirectChildrenOnly);
    for (ListBarFolder* f : folders)
        if (f->folderindex == index)
            return f;
    return nullptr;
}

ListBarFolder* ListBar::folder(const QString& name) const
{
    return findChild<ListBarFolder*>(name, Qt::FindDirectChildrenOnly);
}

bool ListBar::addfolder(const QString& name, const QString& caption)
{
    ++folderscount;
    if (folderscount * folderheaderheight + LargeHeight > height()) {
        --folderscount;
        return false;
    }
    auto* f = new ListBarFolder(this, name);
    if (activefolderindex == 0)
        activefolderindex = 1;
    f->folderindex = folderscount;
    f->resize(width(), height());
    f->folderheader->setGeometry(0, 0, width(), folderheaderheight);
    f->folderheader->setText(accessKeyCaption(caption));
    f->buttonheight = m_buttonstyle == 0 ? LargeHeight : SmallHeight;
    f->show();
    const int h = height() - (folderscount - 1) * folderheaderheight;
    for (int i = 1; i <= folderscount; ++i)
        if (ListBarFolder* each = folder(i)) {
            each->resize(each->width(), h);
            each->setFolderWidth(width());
        }
    if (!m_locked)
        redrawfolders();
    return true;
}

void ListBar::redrawfolders()
{
    for (int i = 1; i <= folderscount; ++i) {
        ListBarFolder* f = folder(i);
        if (!f)
            continue;
        const int top = i <= activefolderindex ? (i - 1) * folderheaderheight
                                               : height() - (folderscount - i + 1) * folderheaderheight;
        f->move(0, top);
        f->raise();
    }
}

void ListBar::addfolderitem(const QString& folderName, const QString& caption, const QString& iconFile,
                            const QString& toolTip)
{
    if (ListBarFolder* f = folder(folderName))
        f->insertitem(caption, iconFile, toolTip);
}

void ListBar::setListbarlocked(bool locked)
{
    m_locked = locked;
    if (!locked)
        redrawfolders();
}

void ListBar::setButtonstyle(int style)
{
    if (style != 0 && style != 1)
        return;
    m_buttonstyle = style;
    const int height = style == 0 ? LargeHeight : SmallHeight;
    for (int i = 1; i <= folderscount; ++i) {
        ListBarFolder* f = folder(i);
        if (!f || f->itemscount == 0)
            continue;
        for (int n = 1; n <= f->itemscount; ++n) {
            CoolButton* old = f->button(n);
            if (!old)
                continue;
            const QString caption = old->caption();
            const QString icon = old->iconFile();
            const QString tip = old->iconToolTip();
            const int index = old->buttonindex;
            const bool enabled = old->isEnabledTo(f);
            const QString name = old->objectName();
            f->scrolldn->hide();
            f->scrollup->hide();
            f->buttonheight = height;
            f->firstbutton = 1;
            delete old;
            auto* b = new CoolButton(f, name, style != 0);
            b->resize(f->width(), height);
            b->setCaption(caption);
            b->setIconFile(icon);
            b->setIconToolTip(tip);
            b->buttonindex = index;
            b->setEnabled(enabled);
            b->show();
            f->drawfolder();
        }
    }
}

void ListBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height() - std::max(0, folderscount - 1) * folderheaderheight;
    for (int i = 1; i <= folderscount; ++i)
        if (ListBarFolder* f = folder(i)) {
            f->resize(width(), h);
            f->folderheader->resize(width(), folderheaderheight);
            f->setFolderWidth(width());
            for (int n = 1; n <= f->itemscount; ++n)
                if (CoolButton* b = f->button(n))
                    b->resize(width(), b->height());
            if (f->itemscount > 0)
                f->drawfolder();
        }
    redrawfolders();
}

}  // namespace veld::ui::shell
