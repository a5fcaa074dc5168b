#pragma once
// Tables of the companion programs that the library's services read, as the
// tests of every layer build them: the mail templates HTML and the order
// lines objd.

#include "dbf/table.h"

#include <QString>
#include <initializer_list>

namespace veld::test {

struct HtmlTemplate {
    const char* key;
    const char* htmlfile;
    const char* pred;
    const char* telo;
    const char* telo1;
    const char* po;
};

// HTML.DBF with the templates, keyed by `klic`.
inline void writeHtmlTemplates(const QString& path, std::initializer_list<HtmlTemplate> templates)
{
    using dbf::FieldDef;
    auto html = dbf::Table::create(path, {FieldDef::character(QStringLiteral("klic"), 10),
                                          FieldDef::character(QStringLiteral("htmlfile"), 20),
                                          FieldDef::memo(QStringLiteral("pred")), FieldDef::memo(QStringLiteral("telo")),
                                          FieldDef::memo(QStringLiteral("telo1")), FieldDef::memo(QStringLiteral("po"))});
    for (const HtmlTemplate& t : templates) {
        int field = 0;
        std::vector<std::pair<int, dbf::Value>> row;
        for (const char* text : {t.key, t.htmlfile, t.pred, t.telo, t.telo1, t.po})
            row.emplace_back(field++, dbf::Value(QString::fromUtf8(text)));
        html->append(row);
    }
}

// objd.dbf with one order line.
inline void writeOrderLines(const QString& path, int order, const char* code, const char* name, const char* price,
                            int quantity, const char* total)
{
    using dbf::FieldDef;
    auto o = dbf::Table::create(path, {FieldDef::numeric(QStringLiteral("objedn"), 10),
                                       FieldDef::character(QStringLiteral("cislo"), 15),
                                       FieldDef::character(QStringLiteral("nazev"), 30),
                                       FieldDef::numeric(QStringLiteral("cena"), 10, 2),
                                       FieldDef::numeric(QStringLiteral("mnozstvi"), 13, 3),
                                       FieldDef::character(QStringLiteral("mj"), 5),
                                       FieldDef::numeric(QStringLiteral("celkem"), 13, 2)});
    o->append({{0, order},
               {1, dbf::Value(QString::fromUtf8(code))},
               {2, dbf::Value(QString::fromUtf8(name))},
               {3, *dbf::Decimal::parse(price)},
               {4, quantity},
               {5, dbf::Value(QStringLiteral("ks"))},
               {6, *dbf::Decimal::parse(total)}});
}

}  // namespace veld::test
