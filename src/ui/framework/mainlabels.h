#pragma once
// Plain classes that only fix defaults: labels, the heading label, the shape
// and the borderless container.

#include "control.h"

#include <QFrame>
#include <QLabel>

namespace veld::ui {

class MainLabel : public QLabel, public Control {
    Q_OBJECT
public:
    explicit MainLabel(const QString& caption = QStringLiteral("Label1"), QWidget* parent = nullptr)
        : QLabel(caption, parent) {}
    ControlKind controlKind() const override { return ControlKind::Other; }
};

// A heading: bold and a little larger.
class MainLabelNadpis : public MainLabel {
    Q_OBJECT
public:
    explicit MainLabelNadpis(const QString& caption = QStringLiteral("Label1"), QWidget* parent = nullptr);
};

class MainShape : public QFrame, public Control {
    Q_OBJECT
public:
    explicit MainShape(QWidget* parent = nullptr) : QFrame(parent) { setFrameStyle(QFrame::Box | QFrame::Plain); }
    ControlKind controlKind() const override { return ControlKind::Other; }
};

class MainContainer : public QFrame, public Control {
    Q_OBJECT
public:
    explicit MainContainer(QWidget* parent = nullptr) : QFrame(parent) { setFrameStyle(QFrame::NoFrame); }
    ControlKind controlKind() const override { return ControlKind::Container; }
};

}  // namespace veld::ui
