#include "startform.h"

#include "application.h"
#include "formregistry.h"
#include "listbar.h"
#include "mainwindow.h"
#include "systemmenu.h"

#include "ui/app_services.h"
#include "ui/framework/appcontext.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QPushButton>

namespace veld::ui::shell {

namespace {

QPointer<StartForm> g_start;

QString text16(const char16_t* s) { return QString::fromUtf16(s); }

}  // namespace

const std::vector<StartFolder>& startFolders()
{
    static const std::vector<StartFolder> folders = {
        {"folder1", u"\\<Daně"},
        {"folder2", u"\\<OSSZ a VZP"},
        {"folder3", u"\\<Srážková daň"},
        {"folder4", u"\\<Závisla činnost"},
    };
    return folders;
}

const std::vector<StartItem>& startItems()
{
    static const std::vector<StartItem> items = {
        {"folder1", 1, u"Daň z příjmu", "dan.bmp", u"Daň z příjmu fyzických osob...", "DAN"},
        {"folder1", 2, u"Příloha č.1", "danpri1.bmp", u"Daň z příjmu fyzických osob - příloha č.1...", "DPRIL1"},
        {"folder1", 3, u"Příloha č.2", "danpri2.bmp", u"Daň z příjmu fyzických osob - příloha č.2...", "DPRIL2"},
        {"folder1", 4, u"Právnické osoby", "danpu.bmp", u"Daň z příjmu právnických osob...", "DANPU"},
        {"folder1", 5, u"Silniční daň", "sil.bmp", u"Silniční daň...", "DANSIL"},
        {"folder2", 1, u"Sociální", "soc.bmp", u"Sociální pojištění podnikatele...", "SOC"},
        {"folder2", 2, u"Zdravotní", "zdrav.bmp", u"Zdravotní pojištění podnikatele...", "ZDR"},
        {"folder3", 1, u"Srážková daň", "srazka.bmp", u"Vyúčtování daní z příjmů vybíraných srážkou...", "DANS"},
        {"folder4", 1, u"Závislá činnost", "zavcinn.bmp", u"Vyúčtování daně z příjmu ze závislé činnosti...", "DANZ"},
        {"folder4", 2, u"Přehled o počtu zam.", "poczam.bmp", u"Přehled o počtu zaměstnanců, příloha č.1...",
         "DANZAM"},
        {"folder4", 3, u"Příloha č.3", "prilzav.bmp",
         u"Příloha k vyúčtování daně z příjmu ze závislé činnosti č.3...", "PRILZ"},
    };
    return items;
}

QString startItemForm(const QString& folder, int index)
{
    for (const StartItem& item : startItems())
        if (folder == QLatin1String(item.folder) && index == item.index)
            return QString::fromLatin1(item.form);
    return {};
}

QString startDateText(const QDate& date)
{
    QString day = QLocale(QLocale::Czech).dayName(date.dayOfWeek(), QLocale::LongFormat);
    if (!day.isEmpty())
        day[0] = day[0].toUpper();
    return day + QStringLiteral("  ") + date.toString(QStringLiteral("dd.MM.yy"));
}

// Behind the forms: a child of the work area itself, not one of its windows.
static QWidget* workAreaViewport()
{
    QMdiArea* area = MainForm::mdiArea();
    return area ? area->viewport() : nullptr;
}

StartForm::StartForm()
    : MainForm(workAreaViewport()),
      m_container(new QFrame(this)),
      m_listBar(new ListBar(m_container)),
      m_title(new QLabel(QStringLiteral("Veld 2017"), this)),
      m_where(new QLabel(this)),
      m_date(new QLabel(this)),
      m_end(new QPushButton(QStringLiteral("Konec programu"), this))
{
    setName(QStringLiteral("start"));
    setCaption(QStringLiteral("Základní nabídka"));
    setBorderStyle(BorderStyle::None);
    m_container->setObjectName(QStringLiteral("Container1"));
    m_container->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_date->setObjectName(QStringLiteral("Mainlabel6"));
    m_end->setObjectName(QStringLiteral("Mainbutton3"));
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_where->setObjectName(QStringLiteral("lblDataDir"));
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setStyleSheet(QStringLiteral("color: rgb(40, 70, 130);"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 240, 246));
    setPalette(p);
    connect(m_listBar, &ListBar::listbarclick, this, &StartForm::listbarclick);
    connect(m_end, &QPushButton::clicked, this, [] { pressMenuKey(QKeySequence(Qt::ALT | Qt::Key_F4)); });
}

StartForm* StartForm::instance() { return g_start; }

void StartForm::init(const QVariant&)
{
    // The framework's form start does not run: no position, no "Okno" bar, no count.
    g_start = this;
    if (QWidget* host = parentWidget())
        host->installEventFilter(this);
    followWorkArea();
    // The list bar takes only the folders that fit its height, so it gets it first.
    placeParts();
    if (Application* app = Application::instance())
        m_listBar->setIconFolders({QDir(app->programFolder()).filePath(QStringLiteral("bitmaps"))});
    if (ShellApplication* app = ShellApplication::instance()) {
        QString where = QStringLiteral("Datový adresář: %1").arg(app->cDataDir());
        if (!app->LoginUser().isEmpty())
            where += QStringLiteral("\nUživatel: %1").arg(app->LoginUser());
        m_where->setText(where);
    }
    fillListBar();
    for (auto* header : m_listBar->findChildren<QPushButton*>(QStringLiteral("folderheader")))
        header->installEventFilter(this);
    m_date->setText(startDateText(service<Clock>().now().date()));
    lower();
}

void StartForm::fillListBar()
{
    m_listBar->setListbarlocked(true);
    for (const StartFolder& f : startFolders()) {
        const QString name = QString::fromLatin1(f.name);
        m_listBar->addfolder(name, text16(f.caption));
        for (const StartItem& item : startItems()) {
            if (name != QLatin1String(item.folder))
                continue;
            m_listBar->addfolderitem(name, text16(item.caption), QString::fromLatin1(item.picture),
                                     text16(item.toolTip));
            if (ListBarFolder* folder = m_listBar->folder(name))
                if (CoolButton* b = folder->button(item.index))
                    b->setEnabled(FormRegistry::instance().has(QString::fromLatin1(item.form)));
        }
    }
    m_listBar->setListbarlocked(false);
}

void StartForm::followWorkArea()
{
    if (QWidget* host = parentWidget())
        setGeometry(0, 0, host->width(), host->height());
}

void StartForm::resizeEvent(QResizeEvent* event)
{
    MainForm::resizeEvent(event);
    placeParts();
}

void StartForm::placeParts()
{
    const int barWidth = 130;
    m_container->setGeometry(0, 0, barWidth + 2, height());
    m_listBar->setGeometry(1, 1, barWidth, std::max(0, height() - 2));
    m_title->adjustSize();
    m_title->move(barWidth + 40, 30);
    m_where->adjustSize();
    m_where->move(barWidth + 44, m_title->y() + m_title->height() + 8);
    m_date->adjustSize();
    m_date->move(width() - m_date->width() - 20, 12);
    m_end->adjustSize();
    m_end->move(width() - m_end->width() - 20, height() - m_end->height() - 20);
}

// A header's access key that a pad of the menu bar also owns (Alt+O "Okno",
// Alt+S "Soubor") opens the pad: the menu's keys act in every window, the
// start screen's only where nothing else claims them.
static bool handOverToMenuPad(QEvent* event)
{
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    MainWindow* main = MainWindow::instance();
    if (!shortcut->isAmbiguous() || !main)
        return false;
    QMenuBar* bar = main->menuBar();
    for (QAction* pad : bar->actions()) {
        if (QKeySequence::mnemonic(pad->text()) != shortcut->key())
            continue;
        if (pad->isEnabled())
            bar->setActiveAction(pad);
        return true;
    }
    return false;
}

bool StartForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut && qobject_cast<QPushButton*>(watched)
        && watched->objectName() == QLatin1String("folderheader") && handOverToMenuPad(event))
        return true;
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followWorkArea();
    return MainForm::eventFilter(watched, event);
}

void StartForm::mousePressEvent(QMouseEvent* event)
{
    // A click on the screen behind the forms makes it the active window.
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(nullptr);
    MainForm::mousePressEvent(event);
}

void StartForm::listbarclick(const QString& folderName, int buttonIndex)
{
    const QString form = startItemForm(folderName, buttonIndex);
    if (form.isEmpty())
        return;
    if (const int n = MainForm::formNumber(form); n > 0) {
        MainForm::openForms()[size_t(n - 1)]->bringForward();
        return;
    }
    if (Application* app = Application::instance())
        app->doForm(form);
}

}  // namespace veld::ui::shell
