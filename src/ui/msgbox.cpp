#include "msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace veld::ui {

namespace {

// QMessageBox makes No the escape button of a Yes/No box; ours must ignore Esc
// and the close box there, so the user has to choose.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool userMustChoose = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (userMustChoose && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (userMustChoose) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

class QtMessageBoxes : public MessageBoxes {
public:
    int ask(BoxKind kind, const QString& text, const QString& title) override
    {
        Box box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);  // texts like "<Další>" are not markup
        box.setText(boxDisplayText(text));
        box.setWindowModality(Qt::ApplicationModal);

        QPushButton* ok = nullptr;
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        QPushButton* cancel = nullptr;
        switch (kind) {
        case BoxKind::OK:
        case BoxKind::Err:
            box.setIcon(kind == BoxKind::OK ? QMessageBox::Warning : QMessageBox::Critical);
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            box.setDefaultButton(ok);
            box.setEscapeButton(ok);
            break;
        case BoxKind::Yes:
        case BoxKind::No:
        case BoxKind::YesCancel:
            box.setIcon(QMessageBox::Question);
            yes = box.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
            if (kind == BoxKind::YesCancel) {
                cancel = box.addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
                box.setEscapeButton(cancel);
            } else {
                box.userMustChoose = true;
                box.setWindowFlag(Qt::WindowCloseButtonHint, false);
            }
            box.setDefaultButton(kind == BoxKind::No ? no : yes);
            break;
        }
        // The window the box came from gets the focus back where it was, also
        // where no window manager hands it back.
        const QPointer<QWidget> before = QApplication::activeWindow();
        box.exec();
        const QWidget* modal = QApplication::activeModalWidget();
        if (before && before->isVisible() && (!modal || modal == before->window()))
            before->activateWindow();

        QAbstractButton* clicked = box.clickedButton();
        if (clicked && clicked == yes)
            return AnswerYes;
        if (clicked && clicked == no)
            return AnswerNo;
        if (kind == BoxKind::YesCancel)
            return AnswerCancel;
        return kind == BoxKind::OK || kind == BoxKind::Err ? AnswerYes : AnswerNo;
    }
};

}  // namespace

MessageBoxes& MessageBoxes::standard()
{
    static QtMessageBoxes boxes;
    return boxes;
}

QString boxDisplayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return keepPathsWhole(shown);
}

QString keepPathsWhole(const QString& text)
{
    // A box wraps its lines where the line-breaking rules allow, which is
    // after every "/" and "-" of a path too; a word joiner there keeps the
    // path on one line (the box then grows to hold it).
    const QChar joiner(0x2060);
    QString out;
    out.reserve(text.size() + text.size() / 4);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (word.contains(u'/') || word.contains(u'\\')) {
            for (qsizetype i = 0; i < word.size(); ++i) {
                out += word.at(i);
                if (i + 1 < word.size())
                    out += joiner;
            }
        } else {
            out += word;
        }
        while (end < text.size() && text.at(end).isSpace())
            out += text.at(end++);
        start = end;
    }
    return out;
}

bool MsgBoxOK(const QString& text, const QString& title)
{
    service<MessageBoxes>().ask(BoxKind::OK, text, title);
    return true;
}

bool MsgBoxErr(const QString& text, const QString& title)
{
    service<MessageBoxes>().ask(BoxKind::Err, text, title);
    return true;
}

bool MsgBoxYes(const QString& text, const QString& title)
{
    return service<MessageBoxes>().ask(BoxKind::Yes, text, title) == AnswerYes;
}

bool MsgBoxNo(const QString& text, const QString& title)
{
    return service<MessageBoxes>().ask(BoxKind::No, text, title) == AnswerYes;
}

int MsgBoxYesCancel(const QString& text, const QString& title)
{
    return service<MessageBoxes>().ask(BoxKind::YesCancel, text, title);
}

int ScriptedMessageBoxes::ask(BoxKind kind, const QString& text, const QString& title)
{
    m_calls.append({kind, text, title});
    return m_answers.isEmpty() ? AnswerYes : m_answers.takeFirst();
}

}  // namespace veld::ui
