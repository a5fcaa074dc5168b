/*
 * Tests a value against the range and the accepted texts of its box, and words the Czech sentence
 * that tells the user what the box takes. refusal() makes the decision and calls whatTheBoxTakes()
 * for the wording once a value has failed.
 */
#include "boxcheck.h"

#include "core/textrules.h"

namespace veld::core::taxform {

namespace {

QString number(const dbf::Decimal& d) { return formatNumber(d, -1, true); }

// "A", "A nebo B", "A, B nebo C".
QString alternatives(const QStringList& items)
{
    // Also covers an empty list, for which back() below would have no element to return.
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" nebo ") +
           items.back();
}

}  // namespace

QString whatTheBoxTakes(const FormBox& box)
{
    if (!box.accepted.isEmpty()) {
        QStringList texts;
        bool blank = false;
        for (const QString& a : box.accepted) {
            // "Z;D;" arrives as "Z", "D" and an empty text, which cannot be named among the
            // alternatives and so becomes the closing clause.
            if (a.trimmed().isEmpty())
                blank = true;
            else
                texts << a;
        }
        if (texts.isEmpty())
            return QStringLiteral("Nechte pole prázdné");
        QString said = QStringLiteral("Zadejte ") + alternatives(texts);
        if (blank)
            said += QStringLiteral(", nebo nechte pole prázdné");
        return said;
    }
    if (box.least && box.most)
        return QStringLiteral("Zadejte %1 až %2").arg(number(*box.least), number(*box.most));
    if (box.most)
        return QStringLiteral("Zadejte nejvýše %1").arg(number(*box.most));
    if (box.least)
        return QStringLiteral("Zadejte nejméně %1").arg(number(*box.least));
    return {};
}

std::optional<QString> refusal(const FormBox& box, const dbf::Value& v)
{
    const bool outside = v.type() == dbf::ValueType::Number &&
                         ((box.most && v.number() > *box.most) || (box.least && v.number() < *box.least));
    // A value that is not text is looked up as the empty string, so a list with an empty entry
    // takes it and one without refuses it.
    const bool unlisted = !box.accepted.isEmpty() &&
                          !box.accepted.contains(v.type() == dbf::ValueType::Text ? v.text().trimmed() : QString());
    if (!outside && !unlisted)
        return std::nullopt;
    return QStringLiteral("Neplatný vstup. ") + whatTheBoxTakes(box);
}

}  // namespace veld::core::taxform
