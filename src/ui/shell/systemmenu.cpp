#include "systemmenu.h"

#include "application.h"
#include "formregistry.h"
#include "mainwindow.h"
#include "startform.h"

#include "ui/framework/appcontext.h"
#include "ui/framework/mainform.h"
#include "ui/framework/windowmenu.h"
#include "ui/utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace veld::ui::shell {

// ---- conditions -------------------------------------------------------------------

MainForm* activeForm()
{
    QWidget* w = QApplication::activeWindow();
    MainWindow* main = MainWindow::instance();
    if (main && (!w || w == main)) {
        if (QMdiSubWindow* sub = main->workArea()->activeSubWindow())
            return qobject_cast<MainForm*>(sub->widget());
        return StartForm::instance();
    }
    auto* form = qobject_cast<MainForm*>(w);
    if (form && form->property(BaseClassProperty).toString() == QLatin1String(BaseClassToolbar))
        return nullptr;
    return form;
}

bool noFormActive() { return activeForm() == nullptr; }

// No form of this program keeps records in list or edit forms, so neither
// property is ever set; a form that becomes one says so by these properties.
bool notListForm()
{
    MainForm* f = activeForm();
    return !f || !f->property("FormList").toBool();
}

bool notEditForm()
{
    MainForm* f = activeForm();
    return !f || !f->property("FormEdit").toBool();
}

bool formsOpen()
{
    Application* app = Application::instance();
    return !app || app->formInstanceCount() > 0;
}

bool windowOpen(const QString& name) { return MainForm::formNumber(name) > 0; }

QString promptWithAccessKey(const QString& prompt, QChar accessKey)
{
    QString text = prompt;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (accessKey.isNull())
        return text;
    // The letter where it begins a word, else its first place.
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
        if (text.at(i) == accessKey && (i == 0 || text.at(i - 1) == QLatin1Char(' ')))
            at = i;
    if (at < 0)
        at = text.indexOf(accessKey, 0, Qt::CaseSensitive);
    if (at < 0)
        at = text.indexOf(accessKey, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.insert(at, QLatin1Char('&'));
    return text;
}

static QString plainPrompt(const QAction* a)
{
    QString text = a->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

static bool triggerIn(const QList<QAction*>& actions, const QKeySequence& key)
{
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (triggerIn(sub->actions(), key))
                return true;
        } else if (a->shortcut() == key && a->isEnabled()) {
            a->trigger();
            return true;
        }
    }
    return false;
}

bool pressMenuKey(const QKeySequence& key)
{
    MainWindow* main = MainWindow::instance();
    return main && triggerIn(main->menuBar()->actions(), key);
}

// ---- actions of the "Soubor" and "Úpravy" entries --------------------------------------

namespace {

void onActiveForm(void (MainForm::*method)())
{
    // A box that refuses its value keeps the focus; the entry does nothing.
    if (MainForm* f = activeForm(); f && f->focusedFieldAccepts())
        (f->*method)();
}

// The standard editing operations of the focused control.
void onFocused(const char* slot)
{
    // Not every control edits text: a button or a list has no such slot, and an
    // editable combo box keeps its text in a line edit of its own.
    QWidget* w = QApplication::focusWidget();
    const QByteArray signature = QByteArray(slot) + "()";
    const auto has = [&](const QObject* o) { return o && o->metaObject()->indexOfMethod(signature) >= 0; };
    if (w && !has(w))
        if (auto* combo = qobject_cast<QComboBox*>(w))
            w = combo->lineEdit();
    if (has(w))
        QMetaObject::invokeMethod(w, slot);
}

void postKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget* w = QApplication::focusWidget())
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, modifiers));
}

QKeySequence keys(QKeyCombination k) { return QKeySequence(k); }

}  // namespace

// ---- the menu -----------------------------------------------------------------------

SystemMenu::SystemMenu(QMenuBar* bar, ShellApplication& app) : QObject(bar), m_bar(bar), m_app(app) {}

SystemMenu::~SystemMenu()
{
    if (m_bar)
        m_bar->removeEventFilter(this);
}

std::vector<MenuPad> SystemMenu::definition()
{
    ShellApplication& app = m_app;
    auto form = [&app](const char* name) { return [&app, name] { app.DoForm(QString::fromLatin1(name)); }; };
    auto open = [](const char* name) { return [name] { return windowOpen(QString::fromLatin1(name)); }; };
    // A tax form that is not installed keeps its entry, disabled.
    auto taxForm = [](const char* name) {
        return [name] {
            const QString formName = QString::fromLatin1(name);
            return windowOpen(formName) || !FormRegistry::instance().has(formName);
        };
    };
    const auto never = std::function<bool()>();
    const auto always = [] { return true; };
    using K = Qt::Key;
    const auto ctrl = [](K k) { return keys(Qt::CTRL | k); };
    const auto alt = [](K k) { return keys(Qt::ALT | k); };

    std::vector<MenuPad> pads;
    pads.push_back({QStringLiteral("Soubor"), u'S', alt(Qt::Key_S), QStringLiteral("ALT+S"),
                    QStringLiteral("Vytvoří, uloží, odstraní a obnoví záznamy, zavře formulář, tiskne sestavy nebo "
                                   "ukončí aplikaci Morvik."),
                    never, QStringLiteral("soubor"),
                    {
                        {QStringLiteral("Nový"), u'N', ctrl(Qt::Key_N), QStringLiteral("Ctrl+N"),
                         QStringLiteral("Vytvoří nové záznamy v aktivním formuláři."), notListForm,
                         [] { onActiveForm(&MainForm::addRecord); }},
                        {QStringLiteral("Editovat"), u'E', ctrl(Qt::Key_E), QStringLiteral("Ctrl+E"),
                         QStringLiteral("Umožní editovat záznamy v aktivním formuláři."), notListForm,
                         [] { onActiveForm(&MainForm::editRecord); }},
                        {QStringLiteral("Odstranit"), u'd', ctrl(Qt::Key_D), QStringLiteral("Ctrl+D"),
                         QStringLiteral("Odstraní aktuální záznam v aktivním formuláři."), notListForm,
                         [] { onActiveForm(&MainForm::deleteRecord); }},
                        {QStringLiteral("Zavřít"), u'Z', {}, {}, QStringLiteral("Zavře aktivní formulář."), never,
                         [] { onActiveForm(&MainForm::release); }},
                        {},
                        {QStringLiteral("Uložit a nový"), u'n', ctrl(Qt::Key_N), QStringLiteral("Ctrl+N"),
                         QStringLiteral("Uloží aktuální záznam v aktivním formuláři a přidá nový záznam."),
                         notEditForm, [] { onActiveForm(&MainForm::saveAdd); }},
                        {QStringLiteral("Uložit"), u'U', ctrl(Qt::Key_S), QStringLiteral("Ctrl+S"),
                         QStringLiteral("Uloží aktuální záznam v aktivním formuláři."), notEditForm,
                         [] { onActiveForm(&MainForm::saveRecord); }},
                        {QStringLiteral("Obnovit"), u'b', ctrl(Qt::Key_O), QStringLiteral("Ctrl+O"),
                         QStringLiteral("Obnoví původní hodnoty aktuálního záznamu v aktuálním formuláři."),
                         notEditForm, [] { onActiveForm(&MainForm::undoRecord); }},
                        {},
                        {QStringLiteral("Vzhled stránky..."), u'V', {}, {},
                         QStringLiteral("Umožní změnit rozvržení stránky a nastavení tiskárny."), never,
                         [&app] { app.printerSetup(); }},
                        {QStringLiteral("Tisk..."), u'T', ctrl(Qt::Key_P), QStringLiteral("Ctrl+P"),
                         QStringLiteral("Zobrazí dialog pro přípravu tisku či náhledu k danému formuláři."),
                         notListForm, [] { onActiveForm(&MainForm::printRecord); }},
                        {QStringLiteral("Nastavení tiskárny"), u'y', {}, {},
                         QStringLiteral("Změní rozvržení stránky a nastavení tiskárny."), never,
                         [&app] { app.printerSetup(); }},
                        {},
                        {QStringLiteral("Konec"), u'K', alt(Qt::Key_F4), QStringLiteral("Alt+F4"),
                         QStringLiteral("Ukončení aplikace"), never, [&app] { app.konec(); }},
                    }});
    pads.push_back({QStringLiteral("Úpravy"), u'r', alt(Qt::Key_R), QStringLiteral("ALT+R"),
                    QStringLiteral("Upraví text nebo vybranou oblast, umožňuje hledání."), noFormActive,
                    QStringLiteral("ÚPRAVY"),
                    {
                        {QStringLiteral("Zpět"), u'Z', ctrl(Qt::Key_Z), QStringLiteral("Ctrl+Z"),
                         QStringLiteral("Vrátí poslední změnu aktuálního ovládacího prvku z aktuálního formuláře."),
                         never, [] { onFocused("undo"); }},
                        {QStringLiteral("Znovu"), u'u', ctrl(Qt::Key_R), QStringLiteral("Ctrl+R"),
                         QStringLiteral(
                             "Zopakuje poslední změnu aktuálního ovládacího prvku z aktuálního formuláře."),
                         never, [] { onFocused("redo"); }},
                        {},
                        {QStringLiteral("Vyjmout"), u'V', ctrl(Qt::Key_X), QStringLiteral("Ctrl+X"),
                         QStringLiteral("Vyjme označenou oblast a umístí ji do schránky."), never,
                         [] { onFocused("cut"); }},
                        {QStringLiteral("Kopírovat"), u'K', ctrl(Qt::Key_C), QStringLiteral("Ctrl+C"),
                         QStringLiteral("Zkopíruje označenou oblast do schránky."), never, [] { onFocused("copy"); }},
                        {QStringLiteral("Vložit"), u'l', ctrl(Qt::Key_V), QStringLiteral("Ctrl+V"),
                         QStringLiteral("Vloží obsah schránky."), never, [] { onFocused("paste"); }},
                        {},
                        {QStringLiteral("Vybrat vše"), u'e', ctrl(Qt::Key_A), QStringLiteral("Ctrl+A"),
                         QStringLiteral("Vybere celý text aktuálního ovládacího prvku z aktuálního formuláře."),
                         never, [] { onFocused("selectAll"); }},
                        {},
                        {QStringLiteral("Hledat..."), u'H', {}, {}, QStringLiteral("Hledá specifikovaný text"),
                         notListForm, [] { postKey(Qt::Key_F, Qt::ControlModifier); }},
                    }});
    pads.push_back({QStringLiteral("Formuláře"), u'F', alt(Qt::Key_F), {},
                    QStringLiteral("Daňové formuláře (editace, tisk) ..."), never, QStringLiteral("FORMULÁŘE"),
                    {
                        {QStringLiteral("Daň z příjmu fyzických osob"), u'D', {}, {},
                         QStringLiteral("Daň z příjmu fyzických osob..."), taxForm("DAN"), form("dan")},
                        {QStringLiteral("Daň z příjmu fyzických osob - příloha č.1"), u'1', {}, {},
                         QStringLiteral("Daň z příjmu fyzických osob - příloha číslo 1..."), taxForm("DPRIL1"),
                         form("dpril1")},
                        {QStringLiteral("Daň z příjmu fyzických osob - příloha č.2"), u'2', {}, {},
                         QStringLiteral("Daň z příjmu fyzických osob - příloha číslo 2..."), taxForm("DPRIL2"),
                         form("dpril2")},
                        {},
                        {QStringLiteral("Daň z příjmu právnických osob"), u'p', {}, {},
                         QStringLiteral("Daň z přijmu právnických osob včetně příloh..."), taxForm("DANPU"),
                         form("danpu")},
                        {},
                        {QStringLiteral("Silniční daň"), u'l', {}, {}, QStringLiteral("Silniční daň..."),
                         taxForm("DANSIL"), form("dansil")},
                        {},
                        {QStringLiteral("Sociální pojištění podnikatele"), u'S', {}, {},
                         QStringLiteral("Sociální pojištění podnikatele..."), taxForm("SOC"), form("soc")},
                        {QStringLiteral("Zdravotní pojištění podnikatele"), u'Z', {}, {},
                         QStringLiteral("Zdravotní pojištění podnikatele..."), taxForm("ZDR"), form("zdr")},
                        {},
                        {QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou"), u'r', {}, {},
                         QStringLiteral("Vyúčtování daní z příjmů vybíraných srážkou..."), taxForm("DANS"),
                         form("dans")},
                        {},
                        {QStringLiteral("Vyúčtování daně z příjmu ze závislé činnosti"), u'v', {}, {},
                         QStringLiteral("Vyúčtování daně z příjmu ze závislé činnosti..."), taxForm("DANZ"),
                         form("danz")},
                        {QStringLiteral("Příloha k vyúčtování daně ze závislé činnosti"), u'h', {}, {},
                         QStringLiteral("Příloha k vyúčtování daně ze závislé činnosti, příloha č.3..."),
                         taxForm("PRILZ"), form("prilz")},
                        {QStringLiteral("Přehled o počtu zaměstnanců"), u'm', {}, {},
                         QStringLiteral("Přehled o počtu zaměstnanců, příloha č.1..."), taxForm("DANZAM"),
                         form("danzam")},
                    }});
    pads.push_back({QStringLiteral("Pomůcky"), u'm', alt(Qt::Key_M), QStringLiteral("ALT+M"),
                    QStringLiteral("Trasuje, ladí a zobrazí okna, pozastaví, pokračuje a přeruší programy."), never,
                    QStringLiteral("POMŮCKY"),
                    {
                        {QStringLiteral("Servisní akce"), u'S', {}, {},
                         QStringLiteral(
                             "Znovu sestaví databázi, indexuje, pakuje a restrukturalizuje všechny tabulky."),
                         formsOpen, [&app] { app.tableService(); }},
                        {},
                        {QStringLiteral("Uživatelé"), u'U', {}, {},
                         QStringLiteral("Seznam a aktualizace uživatelů systému..."),
                         [&app] { return windowOpen(QStringLiteral("UZIVATEL")) || !app.loginsupervisor(); },
                         form("uzivatel")},
                        {},
                        {QStringLiteral("Úprava tiskových sestav"), u't', {}, {},
                         QStringLiteral("Úprava tiskových sestav uživatelem..."), open("PRINT_USER"),
                         form("print_user")},
                        {QStringLiteral("Editace souborů"), u'E', {}, {}, QStringLiteral("Přímá editace souborů"),
                         formsOpen, [&app] { app.fileEditor(); }},
                        {QStringLiteral("Import dat"), u'I', {}, {}, {}, always, form("import")},
                    }});
    pads.push_back({QStringLiteral("Servis"), u'e', alt(Qt::Key_E), {},
                    QStringLiteral("Servis souborů, zálohování a obnova dat..."), never, QStringLiteral("servis"),
                    {
                        {QStringLiteral("Servis tabulek a databáze"), u'S', {}, {},
                         QStringLiteral(
                             "Znovu sestaví databázi, indexuje, pakuje a restrukturalizuje všechny tabulky."),
                         formsOpen, [&app] { app.tableService(); }},
                    }});
    pads.push_back({QStringLiteral("Okno"), u'O', alt(Qt::Key_O), QStringLiteral("ALT+O"),
                    QStringLiteral("Výběr okna"), noFormActive, QStringLiteral("Window"), {}});
    pads.push_back({QStringLiteral("Nápověda"), u'N', alt(Qt::Key_N), QStringLiteral("ALT+N"),
                    QStringLiteral("Zobrazí nápovědu aplikace Morvik."), never, QStringLiteral("help"),
                    {
                        {QStringLiteral("Obsah"), u'O', {}, {}, QStringLiteral("Zobrazí obsah nápovědy."), always, {}},
                        {QStringLiteral("Vyhledat v nápovědě..."), u'V', {}, {},
                         QStringLiteral("Vyhledá témata nápovědy podle hesla."), always, {}},
                        {},
                        {QStringLiteral("O aplikaci Veld..."), u'a', {}, {},
                         QStringLiteral("Zobrazí informace týkající se aplikace a konfigurace systému."), never,
                         [&app] { app.aboutBox(); }},
                    }});
    return pads;
}

void SystemMenu::build()
{
    m_bar->clear();
    m_bar->setNativeMenuBar(false);
    m_bar->show();
    m_built.clear();
    m_pads = definition();
    for (const MenuPad& pad : m_pads) {
        auto* menu = new QMenu(promptWithAccessKey(pad.prompt, pad.accessKey), m_bar);
        menu->setObjectName(pad.popup);
        menu->menuAction()->setStatusTip(pad.message);
        m_bar->addMenu(menu);
        Built built{&pad, menu, {}};
        for (const MenuEntry& e : pad.entries) {
            if (e.prompt.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QString text = promptWithAccessKey(e.prompt, e.accessKey);
            if (!e.label.isEmpty())
                text += QLatin1Char('\t') + e.label;
            QAction* a = menu->addAction(text);
            a->setStatusTip(e.message);
            if (!e.shortcut.isEmpty()) {
                a->setShortcut(e.shortcut);
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            const MenuEntry* entry = &e;
            connect(a, &QAction::triggered, this, [entry] {
                // A shortcut may fire without the popup shown: ask again.
                if (entry->disabled && entry->disabled())
                    return;
                if (entry->action)
                    entry->action();
            });
            built.actions.emplace_back(entry, a);
        }
        const QString prompt = pad.prompt;
        if (pad.popup == QLatin1String("Window")) {
            // A placeholder, removed as the last step, so the popup starts empty.
            menu->addAction(QStringLiteral("Tento řádek bude odstraněn"));
        } else {
            connect(menu, &QMenu::aboutToShow, this, [this, prompt] { refreshPopup(prompt); });
        }
        m_built.push_back(std::move(built));
    }
    m_bar->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &SystemMenu::refreshPads, Qt::UniqueConnection);
    if (MainWindow* main = MainWindow::instance())
        connect(main->workArea(), &QMdiArea::subWindowActivated, this, &SystemMenu::refreshPads,
                Qt::UniqueConnection);
    for (const Built& b : m_built)
        refreshPopup(b.pad->prompt);
    refreshPads();
    if (QMenu* window = popup(QStringLiteral("Okno"))) {
        window->clear();
        // The toolkit never shows an empty popup, so one filled only when it
        // is about to show would never open: its bars follow the windows instead.
        if (Application* app = Application::instance())
            connect(&app->windowMenu(), &WindowMenu::changed, this, [this, menu = QPointer<QMenu>(window)] {
                if (menu)
                    fillWindowPopup(menu);
            });
        fillWindowPopup(window);
    }
}

void SystemMenu::fillWindowPopup(QMenu* menu)
{
    menu->clear();
    Application* app = Application::instance();
    if (!app)
        return;
    const auto& bars = app->windowMenu().bars();
    for (size_t i = 0; i < bars.size(); ++i) {
        QAction* a = menu->addAction(bars[i].prompt);
        connect(a, &QAction::triggered, this, [i] {
            if (Application* now = Application::instance())
                now->windowMenu().choose(int(i));
        });
    }
}

QMenu* SystemMenu::popup(const QString& padPrompt) const
{
    for (const Built& b : m_built)
        if (b.pad->prompt == padPrompt)
            return b.menu;
    return nullptr;
}

QAction* SystemMenu::padAction(const QString& padPrompt) const
{
    QMenu* menu = popup(padPrompt);
    return menu ? menu->menuAction() : nullptr;
}

QAction* SystemMenu::entry(const QString& padPrompt, const QString& entryPrompt) const
{
    if (QMenu* menu = popup(padPrompt))
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && plainPrompt(a) == entryPrompt)
                return a;
    return nullptr;
}

void SystemMenu::refreshPads()
{
    for (const Built& b : m_built)
        b.menu->menuAction()->setEnabled(!(b.pad->disabled && b.pad->disabled()));
}

void SystemMenu::refreshPopup(const QString& padPrompt)
{
    for (const Built& b : m_built) {
        if (b.pad->prompt != padPrompt)
            continue;
        for (const auto& [entry, action] : b.actions)
            action->setEnabled(!(entry->disabled && entry->disabled()));
    }
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::Shortcut || type == QEvent::KeyPress
            || type == QEvent::Enter)
            refreshPads();
    }
    return QObject::eventFilter(watched, event);
}

// ---- the menu stack ------------------------------------------------------------------------

void MenuStack::push(QMenuBar* bar)
{
    std::vector<QPointer<QAction>> copy;
    for (QAction* a : bar->actions())
        copy.emplace_back(a);
    m_copies.push_back(std::move(copy));
}

void MenuStack::popToFirst(QMenuBar* bar)
{
    if (m_copies.empty())
        return;
    const std::vector<QPointer<QAction>> first = m_copies.front();
    m_copies.clear();
    for (QAction* a : bar->actions()) {
        const bool kept = std::any_of(first.begin(), first.end(), [a](const QPointer<QAction>& p) { return p == a; });
        if (!kept) {
            bar->removeAction(a);
            if (QMenu* menu = a->menu(); menu && menu->parent() == bar)
                menu->deleteLater();
        }
    }
    for (const QPointer<QAction>& a : first)
        if (a && !bar->actions().contains(a.data()))
            bar->addAction(a.data());
}

}  // namespace veld::ui::shell
