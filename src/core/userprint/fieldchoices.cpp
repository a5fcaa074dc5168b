#include "fieldchoices.h"

#include <algorithm>

namespace veld::core::userprint {

FieldChoices::FieldChoices(const dbf::FieldList& fields)
{
    for (const dbf::FieldDef& f : fields) {
        if (f.type == 'M')
            continue;
        FieldChoice c;
        c.name = f.name.toUpper();
        c.type = f.type;
        c.width = f.width;
        c.decimals = f.decimals;
        m_rows.push_back(c);
    }
}

void FieldChoices::clear()
{
    for (FieldChoice& c : m_rows) {
        c.chosen = false;
        c.order = 0;
        c.title.clear();
        c.sum = false;
    }
}

void FieldChoices::apply(const std::vector<StoredChoice>& stored)
{
    for (const StoredChoice& s : stored) {
        for (FieldChoice& c : m_rows) {
            if (c.name.compare(s.field.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            c.chosen = s.chosen;
            c.order = s.order;
            c.title = s.title;
            c.sum = s.sum;
        }
    }
}

int FieldChoices::nextOrder() const
{
    int highest = 0;
    for (const FieldChoice& c : m_rows)
        highest = std::max(highest, c.order);
    return highest + 1;
}

void FieldChoices::toggle(int i, int& nextOrder)
{
    FieldChoice& c = row(i);
    if (c.chosen) {
        c.chosen = false;
        c.order = 0;
        c.title.clear();
        c.sum = false;
        return;
    }
    c.chosen = true;
    c.order = nextOrder++;
    c.title = c.name;
}

bool FieldChoices::anyChosen() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const FieldChoice& c) { return c.chosen; });
}

std::vector<PrintColumn> FieldChoices::columns() const
{
    std::vector<const FieldChoice*> chosen;
    for (const FieldChoice& c : m_rows)
        if (c.chosen)
            chosen.push_back(&c);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const FieldChoice* a, const FieldChoice* b) { return a->order < b->order; });
    std::vector<PrintColumn> out;
    for (const FieldChoice* c : chosen)
        out.push_back({c->name.trimmed(), c->type, c->width, c->decimals, c->title.trimmed(), c->sum});
    return out;
}

std::vector<StoredChoice> FieldChoices::stored() const
{
    std::vector<StoredChoice> out;
    for (const FieldChoice& c : m_rows)
        out.push_back({c.name, c.chosen, c.order, c.title, c.sum});
    return out;
}

}  // namespace veld::core::userprint
