#include "layoutdesigner.h"

#include "designercanvas.h"

#include "core/report/layoutfile.h"
#include "dbf/error.h"
#include "dbf/expr.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veld::ui::report {

using core::report::Align;
using core::report::Band;
using core::report::FormatKind;
using core::report::Item;
using core::report::ItemKind;

namespace {

const QString title()
{
    return QStringLiteral("Návrh sestavy");
}

QDoubleSpinBox* lengthBox(QWidget* parent, const char* name, double min = -1000, double max = 1000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setRange(min, max);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

QString kindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return QStringLiteral("Text");
    case ItemKind::Field:
        return QStringLiteral("Pole");
    case ItemKind::Line:
        return QStringLiteral("Čára");
    case ItemKind::Box:
        return QStringLiteral("Rámeček");
    }
    return QString();
}

}  // namespace

LayoutDesigner::LayoutDesigner(const QString& path, QWidget* parent)
    : QDialog(parent), m_path(path), m_layout(core::report::readLayout(path))
{
    setObjectName(QStringLiteral("LayoutDesigner"));
    setWindowTitle(QStringLiteral("%1 %2").arg(title(), QFileInfo(path).fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_canvas = new DesignCanvas(m_layout);
    m_canvas->setObjectName(QStringLiteral("sheet"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    m_canvas->resize(m_canvas->sizeHint());

    auto* panel = new QWidget(this);
    buildPanel(panel);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Přidat text"), "addText"), &QPushButton::clicked, this, [this] { addItem(ItemKind::Text); });
    connect(button(QStringLiteral("Přidat pole"), "addField"), &QPushButton::clicked, this, [this] { addItem(ItemKind::Field); });
    connect(button(QStringLiteral("Přidat čáru"), "addLine"), &QPushButton::clicked, this, [this] { addItem(ItemKind::Line); });
    connect(button(QStringLiteral("Přidat rámeček"), "addBox"), &QPushButton::clicked, this, [this] { addItem(ItemKind::Box); });
    m_delete = button(QStringLiteral("Smazat"), "delete");
    connect(m_delete, &QPushButton::clicked, this, &LayoutDesigner::deleteSelected);
    buttons->addStretch();
    connect(button(QStringLiteral("Uložit"), "save"), &QPushButton::clicked, this, &LayoutDesigner::save);
    connect(button(QStringLiteral("Zavřít"), "close"), &QPushButton::clicked, this, &LayoutDesigner::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(scroll, 1);
    body->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, [this] { showItem(); });
    connect(m_canvas, &DesignCanvas::itemChanged, this, [this] {
        markModified();
        showItem();
    });
    connect(m_canvas, &DesignCanvas::deleteRequested, this, &LayoutDesigner::deleteSelected);
    resize(1100, 800);
    showItem();
    m_canvas->setFocus();
}

void LayoutDesigner::buildPanel(QWidget* panel)
{
    auto* form = new QFormLayout(panel);
    m_kind = new QLabel(panel);
    form->addRow(QStringLiteral("Druh"), m_kind);
    m_band = new QComboBox(panel);
    m_band->setObjectName(QStringLiteral("band"));
    m_band->addItems({QStringLiteral("Strana"), QStringLiteral("Řádek")});
    form->addRow(QStringLiteral("Pás"), m_band);
    m_x = lengthBox(panel, "x");
    m_y = lengthBox(panel, "y");
    m_w = lengthBox(panel, "w");
    m_h = lengthBox(panel, "h");
    form->addRow(QStringLiteral("Zleva"), m_x);
    form->addRow(QStringLiteral("Shora"), m_y);
    form->addRow(QStringLiteral("Šířka"), m_w);
    form->addRow(QStringLiteral("Výška"), m_h);
    m_text = new QLineEdit(panel);
    m_text->setObjectName(QStringLiteral("text"));
    form->addRow(QStringLiteral("Text"), m_text);
    m_expr = new QLineEdit(panel);
    m_expr->setObjectName(QStringLiteral("expr"));
    form->addRow(QStringLiteral("Výraz"), m_expr);
    m_format = new QComboBox(panel);
    m_format->setObjectName(QStringLiteral("format"));
    m_format->addItems({QStringLiteral("Text"), QStringLiteral("Číslo"), QStringLiteral("Datum"), QStringLiteral("Zaškrtnutí \"x\"")});
    form->addRow(QStringLiteral("Formát"), m_format);
    m_decimals = new QSpinBox(panel);
    m_decimals->setObjectName(QStringLiteral("decimals"));
    m_decimals->setRange(0, 9);
    form->addRow(QStringLiteral("Desetinná místa"), m_decimals);
    m_thousands = new QCheckBox(QStringLiteral("Mezery mezi tisíci"), panel);
    m_thousands->setObjectName(QStringLiteral("thousands"));
    form->addRow(QString(), m_thousands);
    m_blankZero = new QCheckBox(QStringLiteral("Nulu netisknout"), panel);
    m_blankZero->setObjectName(QStringLiteral("blankzero"));
    form->addRow(QString(), m_blankZero);
    m_ownFont = new QCheckBox(QStringLiteral("Vlastní písmo"), panel);
    m_ownFont->setObjectName(QStringLiteral("ownfont"));
    form->addRow(QString(), m_ownFont);
    m_family = new QComboBox(panel);
    m_family->setObjectName(QStringLiteral("family"));
    m_family->setEditable(true);
    m_family->addItems(QFontDatabase::families());
    form->addRow(QStringLiteral("Písmo"), m_family);
    m_size = new QDoubleSpinBox(panel);
    m_size->setObjectName(QStringLiteral("size"));
    m_size->setDecimals(1);
    m_size->setRange(1, 200);
    m_size->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Velikost"), m_size);
    m_bold = new QCheckBox(QStringLiteral("Tučně"), panel);
    m_bold->setObjectName(QStringLiteral("bold"));
    form->addRow(QString(), m_bold);
    m_align = new QComboBox(panel);
    m_align->setObjectName(QStringLiteral("align"));
    m_align->addItems({QStringLiteral("Vlevo"), QStringLiteral("Na střed"), QStringLiteral("Vpravo")});
    form->addRow(QStringLiteral("Zarovnání"), m_align);
    m_pen = lengthBox(panel, "pen", 0.1, 10);
    form->addRow(QStringLiteral("Tloušťka čáry"), m_pen);

    const auto apply = [this] { applyPanel(); };
    connect(m_band, &QComboBox::activated, this, apply);
    for (QDoubleSpinBox* box : {m_x, m_y, m_w, m_h, m_size, m_pen})
        connect(box, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_text, &QLineEdit::editingFinished, this, apply);
    connect(m_expr, &QLineEdit::editingFinished, this, apply);
    connect(m_format, &QComboBox::activated, this, apply);
    connect(m_decimals, &QSpinBox::valueChanged, this, apply);
    for (QCheckBox* box : {m_thousands, m_blankZero, m_ownFont, m_bold})
        connect(box, &QCheckBox::toggled, this, apply);
    connect(m_family, &QComboBox::activated, this, apply);
    connect(m_family->lineEdit(), &QLineEdit::editingFinished, this, apply);
    connect(m_align, &QComboBox::activated, this, apply);
}

void LayoutDesigner::select(int item)
{
    m_canvas->select(item);
}

int LayoutDesigner::selected() const
{
    return m_canvas->selected();
}

void LayoutDesigner::showItem()
{
    m_showing = true;
    const int i = selected();
    const bool any = i >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_band, m_x, m_y, m_w, m_h, m_delete})
        w->setEnabled(any);
    const Item none;
    const Item& item = any ? m_layout.items[size_t(i)] : none;
    m_kind->setText(any ? kindName(item.kind) : QStringLiteral("nic není vybráno"));
    m_band->setCurrentIndex(item.band == Band::Detail ? 1 : 0);
    m_band->setEnabled(any && m_layout.detail.has_value());
    m_x->setValue(item.rect.x / 10.0);
    m_y->setValue(item.rect.y / 10.0);
    m_w->setValue(item.rect.w / 10.0);
    m_h->setValue(item.rect.h / 10.0);
    m_text->setText(item.text);
    m_text->setEnabled(any && item.kind == ItemKind::Text);
    m_expr->setText(item.expression);
    const bool field = any && item.kind == ItemKind::Field;
    m_expr->setEnabled(field);
    m_format->setCurrentIndex(int(item.format.kind));
    m_format->setEnabled(field);
    m_decimals->setValue(item.format.decimals);
    m_thousands->setChecked(item.format.thousands);
    m_blankZero->setChecked(item.format.blankZero);
    const bool number = field && item.format.kind == FormatKind::Number;
    for (QWidget* w : std::initializer_list<QWidget*>{m_decimals, m_thousands, m_blankZero})
        w->setEnabled(number);
    const bool text = any && item.hasText();
    const core::report::Font font = m_layout.fontOf(item);
    m_ownFont->setChecked(item.font.has_value());
    m_ownFont->setEnabled(text);
    m_family->setCurrentText(font.family);
    m_size->setValue(font.size / 10.0);
    m_bold->setChecked(font.bold);
    for (QWidget* w : std::initializer_list<QWidget*>{m_family, m_size, m_bold})
        w->setEnabled(text && item.font.has_value());
    m_align->setCurrentIndex(int(item.align));
    m_align->setEnabled(text);
    m_pen->setValue(item.pen / 10.0);
    m_pen->setEnabled(any && !item.hasText());
    m_showing = false;
}

void LayoutDesigner::applyPanel()
{
    const int i = selected();
    if (m_showing || i < 0)
        return;
    Item& item = m_layout.items[size_t(i)];
    const Item before = item;
    const auto tenths = [](const QDoubleSpinBox* box) { return int(std::lround(box->value() * 10)); };

    const Band band = m_band->currentIndex() == 1 && m_layout.detail ? Band::Detail : Band::Page;
    item.rect = {tenths(m_x), tenths(m_y), tenths(m_w), tenths(m_h)};
    if (band != item.band && m_layout.detail) {
        // The item keeps its place on the sheet.
        item.rect.y += band == Band::Detail ? -m_layout.detail->top : m_layout.detail->top;
        item.band = band;
    }
    if (item.kind == ItemKind::Text)
        item.text = m_text->text();
    if (item.kind == ItemKind::Field && m_expr->text() != item.expression) {
        try {
            if (m_expr->text().trimmed().isEmpty())
                throw dbf::Error(dbf::ErrorKind::Syntax, QStringLiteral("Pole potřebuje výraz."));
            dbf::Expr::parse(m_expr->text());
            item.expression = m_expr->text();
        } catch (const dbf::Error& e) {
            MsgBoxOK(e.message(), title());
        }
    }
    if (item.kind == ItemKind::Field) {
        item.format.kind = FormatKind(m_format->currentIndex());
        const bool number = item.format.kind == FormatKind::Number;
        item.format.decimals = number ? m_decimals->value() : 0;
        item.format.thousands = number && m_thousands->isChecked();
        item.format.blankZero = number && m_blankZero->isChecked();
    }
    if (item.hasText()) {
        if (m_ownFont->isChecked()) {
            const QString family = m_family->currentText().trimmed();
            item.font = core::report::Font{family.isEmpty() ? m_layout.font.family : family, tenths(m_size),
                                           m_bold->isChecked()};
        } else {
            item.font.reset();
        }
        item.align = Align(m_align->currentIndex());
    } else {
        item.pen = tenths(m_pen);
    }

    const bool changed = !(item.rect == before.rect) || item.band != before.band || item.text != before.text ||
                         item.expression != before.expression || !(item.format == before.format) ||
                         item.font != before.font || item.align != before.align || item.pen != before.pen;
    if (changed)
        markModified();
    m_canvas->update();
    showItem();
}

int LayoutDesigner::addItem(ItemKind kind)
{
    Item item;
    item.kind = kind;
    switch (kind) {
    case ItemKind::Text:
        item.rect = {100, 100, 400, 60};
        item.text = QStringLiteral("Text");
        break;
    case ItemKind::Field:
        item.rect = {100, 100, 400, 60};
        item.expression = QStringLiteral("\"\"");
        break;
    case ItemKind::Line:
        item.rect = {100, 100, 500, 0};
        break;
    case ItemKind::Box:
        item.rect = {100, 100, 500, 200};
        break;
    }
    m_layout.items.push_back(item);
    markModified();
    const int i = int(m_layout.items.size()) - 1;
    m_canvas->update();
    select(i);
    showItem();
    return i;
}

void LayoutDesigner::deleteSelected()
{
    const int i = selected();
    if (i < 0)
        return;
    select(-1);
    m_layout.items.erase(m_layout.items.begin() + i);
    markModified();
    select(std::min(i, int(m_layout.items.size()) - 1));
    m_canvas->update();
    showItem();
}

bool LayoutDesigner::save()
{
    try {
        m_layout = core::report::saveLayout(m_layout, m_path);
    } catch (const dbf::Error& e) {
        MsgBoxErr(e.message(), title());
        return false;
    }
    m_modified = false;
    m_canvas->update();
    return true;
}

void LayoutDesigner::markModified()
{
    m_modified = true;
}

bool LayoutDesigner::confirmClose()
{
    if (!m_modified)
        return true;
    switch (MsgBoxYesCancel(QStringLiteral("Uložit změny sestavy %1?").arg(QFileInfo(m_path).fileName()), title())) {
    case AnswerYes:
        return save();
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

void LayoutDesigner::reject()
{
    if (confirmClose())
        QDialog::reject();
}

}  // namespace veld::ui::report
