#pragma once
// The preview window: the pages of a report as the printer will get them,
// page by page, with zoom. Maximised it is PREVMAX's window NÁHLED.

#include "reportoutput.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace veld::ui::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const core::report::Document& doc, QWidget* parent = nullptr);

    // Shows the window (maximised or not) and returns when it is closed.
    void run(PreviewKind kind);

    int currentPage() const { return m_page; }  // from 0
    int pageCount() const { return int(m_doc.pages.size()); }
    void showPage(int page);
    // Percent of the real size; WholePage fits the whole page into the
    // window, PageWidth the page's width.
    static constexpr int WholePage = 0;
    static constexpr int PageWidth = -1;
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    const QLabel* pageView() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    core::report::Document m_doc;
    int m_page = 0;
    int m_zoom = 100;
    QScrollArea* m_scroll;
    QLabel* m_view;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QPushButton* m_first;
    QPushButton* m_prior;
    QPushButton* m_next;
    QPushButton* m_last;
};

}  // namespace veld::ui::report
