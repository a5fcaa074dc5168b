#pragma once
// The list bar: stacked folders, each with a header button; the open folder
// shows a column of item buttons under its header, the other headers stack
// above and below it. Pointing at a button raises it, pressing it sinks it and
// raises listbarclick with the folder's name and the button's number. One
// shared 50 ms timer flattens the raised button once the pointer has left it.

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace veld::ui::shell {

class ListBar;
class ListBarFolder;

class CoolButton : public QFrame {
    Q_OBJECT
public:
    enum class Look { Plain, Raised, Sunken };

    CoolButton(ListBarFolder* folder, const QString& name, bool small);

    bool isSmall() const { return m_small; }
    int buttonindex = 0;
    QLabel* Icon;
    QLabel* lblCaption;

    Look look() const { return m_look; }
    void setLook(Look look);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& colour) { m_borderColor = colour; }

    QString caption() const;
    void setCaption(const QString& caption);
    QString iconFile() const { return m_iconFile; }
    void setIconFile(const QString& file);
    QString iconToolTip() const;
    void setIconToolTip(const QString& tip);
    // Places the icon and the caption for the button's width.
    void layoutParts();

    void onmouseout();
    ListBarFolder* folder() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_small;
    Look m_look = Look::Plain;
    QColor m_borderColor{0, 0, 0};
    QString m_iconFile;
};

// The shared hover timer, child of the main window.
class IsMouseOut : public QTimer {
    Q_OBJECT
public:
    explicit IsMouseOut(QObject* parent);
    static IsMouseOut& instance();

    void checkforme(CoolButton* button);
    CoolButton* tocheck() const { return m_tocheck; }
    // Where the pointer is; tests replace it.
    static std::function<QPoint()>& pointerPosition();

private:
    void tick();
    QPointer<CoolButton> m_tocheck;
};

class ListBarFolder : public QWidget {
    Q_OBJECT
public:
    ListBarFolder(ListBar* bar, const QString& name);

    int itemscount = 0;
    int folderindex = 0;
    int firstbutton = 0;
    int buttonheight = 64;
    QPushButton* folderheader;
    QToolButton* scrollup;
    QToolButton* scrolldn;

    ListBar* bar() const;
    CoolButton* button(int index) const;  // from 1; null when missing
    void insertitem(const QString& caption, const QString& iconFile, const QString& toolTip);
    void drawfolder();
    // width_assign and backcolor_assign.
    void setFolderWidth(int width);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);

    void headerClick();
    void scrollupClick();
    void scrolldnClick();

private:
    void placeScrollButtons();
    QColor m_backColor;
};

class ListBar : public QWidget {
    Q_OBJECT
public:
    explicit ListBar(QWidget* parent = nullptr);

    int folderscount = 0;
    int activefolderindex = 0;
    int folderheaderheight = 22;

    int buttonstyle() const { return m_buttonstyle; }
    void setButtonstyle(int style);
    bool listbarlocked() const { return m_locked; }
    void setListbarlocked(bool locked);

    // False (and nothing added) when the folder does not fit the bar's height.
    bool addfolder(const QString& name, const QString& caption);
    void redrawfolders();
    void addfolderitem(const QString& folderName, const QString& caption, const QString& iconFile,
                       const QString& toolTip = {});

    ListBarFolder* folder(int index) const;  // from 1
    ListBarFolder* folder(const QString& name) const;

    // The folders in which icon files are looked for (the program's bitmaps).
    void setIconFolders(const QStringList& folders) { m_iconFolders = folders; }
    const QStringList& iconFolders() const { return m_iconFolders; }

    void raiseClick(const QString& folderName, int buttonIndex) { emit listbarclick(folderName, buttonIndex); }

signals:
    void listbarclick(const QString& folderName, int buttonIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_buttonstyle = 0;
    bool m_locked = false;
    QStringList m_iconFolders;
};

// "\<" before a letter marks the access key.
QString accessKeyCaption(const QString& caption);

}  // namespace veld::ui::shell
