#include "searchforms.h"

#include "mainbuttons.h"
#include "maintextbox.h"

#include "dbf/cursor.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <map>

namespace veld::ui {

using core::SearchOperator;

// ---- a table's filter

FilterState FilterState::of(dbf::TableSet& set, const QString& alias)
{
    return {set.filterText(alias), set.cursor(alias).filter()};
}

void FilterState::restore(dbf::TableSet& set, const QString& alias) const
{
    if (!text.isEmpty())
        set.setFilter(alias, text);
    else
        set.setFilter(alias, predicate);
}

// ---- the last search of each table

namespace {

struct Remembered {
    std::weak_ptr<dbf::Table> table;
    core::RecordPredicate condition;
};

std::map<std::pair<const dbf::TableSet*, QString>, Remembered>& searches()
{
    static std::map<std::pair<const dbf::TableSet*, QString>, Remembered> all;
    return all;
}

}  // namespace

void rememberSearch(dbf::TableSet& set, const QString& alias, core::RecordPredicate condition)
{
    searches()[{&set, alias.toUpper()}] = {set.cursor(alias).sharedTable(), std::move(condition)};
}

core::RecordPredicate lastSearch(dbf::TableSet& set, const QString& alias)
{
    auto it = searches().find({&set, alias.toUpper()});
    if (it == searches().end() || !set.isUsed(alias))
        return {};
    // Only while the alias still shows the table the search was made on.
    if (it->second.table.lock() != set.cursor(alias).sharedTable()) {
        searches().erase(it);
        return {};
    }
    return it->second.condition;
}

// ---- searchclass

SearchClass::SearchClass(const dbf::Table& table, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Searchclass1"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int line = 0; line < 3; ++line) {
        const QString n = QString::number(line + 1);
        auto* fields = new QComboBox(this);
        fields->setObjectName(QStringLiteral("cboFields") + n);
        for (const dbf::FieldDef& f : table.fields())
            if (f.type != 'G' && f.type != 'P')
                fields->addItem(f.name, f.name);
        auto* ops = new QComboBox(this);
        ops->setObjectName(QStringLiteral("cboOperators") + n);
        ops->addItems(core::searchOperatorCaptions());
        auto* value = new MainTextBox(this);
        value->setObjectName(QStringLiteral("txtExpr") + n);
        value->setValue(dbf::Value(QString()));
        m_fields[size_t(line)] = fields;
        m_operators[size_t(line)] = ops;
        m_values[size_t(line)] = value;
        const int row = line * 3;
        grid->addWidget(new QLabel(QStringLiteral("Název položky:"), this), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Operátor:"), this), row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Hodnota:"), this), row, 2);
        grid->addWidget(fields, row + 1, 0);
        grid->addWidget(ops, row + 1, 1);
        grid->addWidget(value, row + 1, 2);
        connect(ops, &QComboBox::currentIndexChanged, this, [this, line] { operatorChosen(line); });
        if (line < 2) {
            auto* group = new QWidget(this);
            group->setObjectName(line == 0 ? QStringLiteral("optgrpAndOr") : QStringLiteral("optgrpAndOr1"));
            auto* row2 = new QHBoxLayout(group);
            row2->setContentsMargins(0, 0, 0, 0);
            auto* both = new QRadioButton(QStringLiteral("&a zároveň"), group);
            auto* either = new QRadioButton(QStringLiteral("&nebo"), group);
            both->setChecked(true);
            row2->addWidget(both);
            row2->addWidget(either);
            row2->addStretch();
            grid->addWidget(group, row + 2, 0, 1, 3);
            (line == 0 ? m_or12 : m_or23) = either;
        }
    }
    m_case = new QCheckBox(QStringLiteral("Rozlišovat malá a &velká písmena"), this);
    m_case->setObjectName(QStringLiteral("chkCaseSensitive"));
    grid->addWidget(m_case, 9, 0, 1, 3);
}

void SearchClass::operatorChosen(int line)
{
    // "je prázdný" and "je NULL" take no value.
    const auto op = SearchOperator(m_operators[size_t(line)]->currentIndex() + 1);
    MainTextBox* value = m_values[size_t(line)];
    if (core::operatorTakesNoValue(op)) {
        value->setValue(dbf::Value(QString()));
        value->setEnabled(false);
    } else {
        value->setEnabled(true);
    }
}

void SearchClass::preset(const QString& field, const QString& value, SearchOperator op)
{
    const int at = m_fields[0]->findData(field, Qt::UserRole, Qt::MatchFixedString);
    if (at >= 0)
        m_fields[0]->setCurrentIndex(at);
    m_values[0]->setValue(dbf::Value(value));
    for (QComboBox* ops : m_operators)
        ops->setCurrentIndex(int(op) - 1);
}

core::SearchRequest SearchClass::request() const
{
    core::SearchRequest r;
    for (int line = 0; line < 3; ++line)
        r.lines[size_t(line)] = {m_fields[size_t(line)]->currentData().toString(),
                                 SearchOperator(m_operators[size_t(line)]->currentIndex() + 1),
                                 m_values[size_t(line)]->text()};
    r.join12 = m_or12->isChecked() ? core::SearchJoin::Or : core::SearchJoin::And;
    r.join23 = m_or23->isChecked() ? core::SearchJoin::Or : core::SearchJoin::And;
    r.caseSensitive = m_case->isChecked();
    r.forId = m_searchForId;
    return r;
}

// ---- the dialogs

SearchForm::SearchForm(QWidget* owner, dbf::TableSet& callerSet, const QString& name, const QString& caption)
    : MainFormModal(owner, &callerSet)
{
    setName(name);
    setCaption(caption);
    setBorderStyle(BorderStyle::FixedDialog);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    clearManagedGrids();
    m_alias = tables().selectedAlias();
    dbf::Cursor& c = tables().cursor(m_alias);
    m_recno = c.eof() ? 0 : c.recno();
    m_filter = FilterState::of(tables(), m_alias);
    m_builder = new SearchClass(c.table(), this);
    m_ok = new MainButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setDefaultRole(true);
    m_ok->setClick([this] { ok(); });
    auto* cancel = new MainBtnCancel(this);
    cancel->setObjectName(QStringLiteral("cmdStorno"));
    cancel->setText(QStringLiteral("Storno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_builder);
    layout->addLayout(buttons);
}

core::RecordPredicate SearchForm::condition() const
{
    return core::searchCondition(const_cast<SearchForm*>(this)->tables().cursor(m_alias).sharedTable(),
                                 m_builder->request());
}

void SearchForm::nothingFound()
{
    service<MessageBoxes>().ask(BoxKind::OK, NothingMatches, QString());
    m_changedFilter = true;
}

void SearchForm::destroyForm()
{
    MainFormModal::destroyForm();
    if (!m_changedFilter || !tables().isUsed(m_alias))
        return;
    dbf::Cursor& c = tables().cursor(m_alias);
    if (m_recno > 0 && m_recno <= c.table().recordCount())
        c.goTo(m_recno);
}

SearchFormHledat::SearchFormHledat(QWidget* owner, dbf::TableSet& callerSet)
    : SearchForm(owner, callerSet, QStringLiteral("searchformhledat"), QStringLiteral("Hledat"))
{
}

void SearchFormHledat::ok()
{
    dbf::Cursor& c = tables().cursor(m_alias);
    const core::RecordPredicate cond = condition();
    c.top();
    if (!cond) {
        m_changedFilter = false;
        release();
        return;
    }
    while (!c.eof() && !cond(c.recno()))
        c.skip(1);
    if (c.eof()) {
        nothingFound();
        return;
    }
    rememberSearch(tables(), m_alias, cond);
    m_changedFilter = false;
    release();
}

SearchFormVyber::SearchFormVyber(QWidget* owner, dbf::TableSet& callerSet)
    : SearchForm(owner, callerSet, QStringLiteral("searchformvyber"), QStringLiteral("Výběr"))
{
}

void SearchFormVyber::ok()
{
    tables().setFilter(m_alias, QString());
    dbf::Cursor& c = tables().cursor(m_alias);
    const core::RecordPredicate cond = condition();
    if (cond)
        tables().setFilter(m_alias, cond);
    c.top();
    if (cond && c.eof()) {
        nothingFound();
        return;
    }
    m_changedFilter = false;
    release();
}

void SearchFormVyber::destroyForm()
{
    // The last try met nothing: the filter of before comes back.
    if (m_changedFilter && tables().isUsed(m_alias))
        m_filter.restore(tables(), m_alias);
    SearchForm::destroyForm();
}

}  // namespace veld::ui
