#pragma once
// mainpageframe: the pages of every tax form. The tabs keep their natural
// width and wrap onto further rows when they do not fit on one (the
// legal-person return has nineteen pages). Changing the page first leaves the
// focused box (its value is written and its handler runs), then the new page
// is shown and its entered hook runs.

#include "control.h"

#include <QSet>
#include <QWidget>
#include <vector>

class QStackedWidget;

namespace veld::ui {

class MainPage : public QWidget, public Control {
    Q_OBJECT
public:
    explicit MainPage(const QString& caption, QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::Page; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

signals:
    // The page was entered (FoxPro's Page.Activate): the forms fill it here.
    void entered();
    void captionChanged();

private:
    QString m_caption;
};

class WrapTabBar : public QWidget {
    Q_OBJECT
public:
    explicit WrapTabBar(QWidget* parent = nullptr);
    void setCaptions(const QStringList& captions);
    void setCurrent(int index);
    int current() const { return m_current; }
    // The tab's place for the given width of the bar.
    QRect tabRect(int index) const;
    int rowCount() const;
    // A disabled tab is drawn grey and cannot be chosen.
    void setTabEnabled(int index, bool enabled);
    bool isTabEnabled(int index) const { return !m_disabled.contains(index); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QRect> layoutFor(int width) const;
    QSize tabSize(int index) const;

    QStringList m_captions;
    QSet<int> m_disabled;
    int m_current = 0;
    std::vector<QRect> m_rects;
};

class MainPageFrame : public QWidget, public Control {
    Q_OBJECT
public:
    explicit MainPageFrame(QWidget* parent = nullptr, int pageCount = 2);
    ControlKind controlKind() const override { return ControlKind::PageFrame; }

    int pageCount() const { return int(m_pages.size()); }
    // New pages are captioned "PageN"; surplus pages are removed.
    void setPageCount(int count);
    MainPage* page(int index) const { return m_pages.at(size_t(index)); }
    MainPage* addPage(const QString& caption);

    // 0-based here; FoxPro's ActivePage is this plus 1.
    int activePage() const;
    // As a click on the tab: the focused box is left first, then the entered
    // hook runs. A disabled page cannot be made the active one.
    void setActivePage(int index);
    // A disabled page keeps its tab, greyed; nothing on it runs.
    void setPageEnabled(int index, bool enabled);
    bool isPageEnabled(int index) const { return m_tabs->isTabEnabled(index); }

    WrapTabBar* tabBar() const { return m_tabs; }

signals:
    void pageEntered(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateCaptions();
    // The next page from `index` in the direction `step` that can be chosen.
    int nearestEnabled(int index, int step) const;

    WrapTabBar* m_tabs;
    QStackedWidget* m_stack;
    std::vector<MainPage*> m_pages;
};

}  // namespace veld::ui
