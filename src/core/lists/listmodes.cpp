#include "listmodes.h"

#include <algorithm>

namespace veld::core::lists {

namespace {

using H = std::vector<std::pair<int, QString>>;

std::vector<int> range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

H numbered(std::initializer_list<const char*> headers)
{
    H h;
    int n = 0;
    for (const char* text : headers)
        h.emplace_back(++n, QString::fromUtf8(text));
    return h;
}

// One row per mode; what a row does not name keeps the defaults.
std::vector<ListMode> makeModes()
{
    const QString rozvaha = QStringLiteral("Změna částek u jednotlivých řádků nemá vliv na další řádky.");
    const auto hideAll = [](ListMode& x) { x.firstHidden = x.secondHidden = x.frameHidden = true; };
    std::vector<ListMode> m;
    const auto add = [&m](const char* name) -> ListMode& {
        m.emplace_back();
        m.back().name = QString::fromLatin1(name);
        return m.back();
    };
    {
        ListMode& x = add("PRIJEM_VYDEJ");
        x.editable = {9, 13, PriceColumn};
        x.headers = {{11, QStringLiteral("Sklad")},         {2, QStringLiteral("Skupina")},
                     {3, QStringLiteral("Sklad.položka")},  {4, QStringLiteral("Název sklad.položky")},
                     {9, QStringLiteral("Množství")},      {10, QStringLiteral("MJ")},
                     {PriceColumn, QStringLiteral("Cena")}, {13, QStringLiteral("Sleva %")}};
        x.leadingOrder = {11, 2, 3, 4, 9, 10, PriceColumn, 13};
        x.extras = DalsiPrijemka;
    }
    {
        ListMode& x = add("FIRMY_HQV");
        hideAll(x);
        x.headers = numbered({"Odběratel", "Firma", "Adresa", "Město", "Fakturace", "Hotovost", "Pohledávky",
                              "Obchodní zástupce"});
    }
    {
        ListMode& x = add("FIRMY_BILANCE");
        hideAll(x);
        x.headers = numbered({"Odběratel", "Firma", "Adresa", "Město", "Fakturace", "Hotovost", "Pokladna",
                              "Pohledávky", "Závazky", "Klíč.text 1", "Klíč.text 2"});
    }
    {
        ListMode& x = add("KEPACEN");
        hideAll(x);
        x.editable = {1, 2, 3};
        x.green = false;
    }
    {
        ListMode& x = add("DULAN_FYZ_PRIJEM");
        x.firstHidden = true;
        x.editable = range(1, 7);
        x.headers = numbered({"Datum", "Fyzicky přijato", "Dodací list", "Požadavek", "Datum inf.",
                              "Text informace", "Pro poznámku", "Sklad", "Sklad.položka", "Název sklad.položky",
                              "Množství"});
        x.extras = DosaditDatum | PoznamkaObjednavky | OwnPrint;
    }
    {
        ListMode& x = add("VALMORAD");
        x.editable = {4, 5, 6};
        x.headers = numbered({"Skupina", "Sklad.položka", "Název sklad.položky", "Nová skupina",
                              "Nová sklad.položka", "Název nové sklad.položky"});
    }
    {
        ListMode& x = add("SKLADT_RECSKUP");
        x.firstHidden = true;
        x.ticks = {1};
        x.headers = numbered({"Výběr", "Sklad", "Skupina", "Sklad.položka", "Název sklad.položky",
                              "Dodavatelské č."});
        x.extras = OznacitVse;
    }
    {
        ListMode& x = add("DULAN_ZAK_M_EDIT");
        x.firstHidden = true;
        x.editable = range(3, 7);
        for (int c : range(10, 14))
            x.editable.push_back(c);
        x.editable.push_back(16);
        x.editable.push_back(18);
    }
    {
        ListMode& x = add("DULAN_ZAK_M_ODESL");
        x.firstLabel = QStringLiteral("Do kolonky Zbývá odeslat zapište množství k odeslání.");
        x.editable = {2, 3, 10, 11, 12};
        x.ticks = {1};
        x.headers = {{1, QStringLiteral("Výběr")},          {2, QStringLiteral("Položka")},
                     {3, QStringLiteral("Zbývá odeslat")},  {4, QStringLiteral("Již odesláno")},
                     {5, QStringLiteral("Množství")},       {6, QStringLiteral("Mj")},
                     {7, QStringLiteral("Výrobní příkaz")}, {8, QStringLiteral("Pozice1")},
                     {9, QStringLiteral("Pozice2")},        {10, QStringLiteral("Formát")},
                     {11, QStringLiteral("Jakost")},        {12, QStringLiteral("Rozměr")},
                     {14, QStringLiteral("Datum odeslání")}, {15, QStringLiteral("Zakázka")}};
        x.extras = HledatVyrPrikaz | StaryFormat;
    }
    {
        ListMode& x = add("DULAN_SKLADT_OBJ");
        x.firstLabel = QStringLiteral("Do kolonky Objednat zapište množství k objednání.");
        x.editable = {2, 11, 12};
        x.ticks = {1};
        x.headers = numbered({"Výběr", "Objednat", "Sklad", "Skupina", "Skladová položka", "Název skladové položky",
                              "Stav", "Mj", "Limit", "Dodavatel", "Poslední objednávka", "Datum objednání",
                              "Datum fyz.příjmu", "Fyzicky přijato"});
        x.extras = OznacitVse;
    }
    {
        ListMode& x = add("BRIMO_UPOM");
        x.firstLabel = QStringLiteral("Lze odliknout nezaplacené pohledávky, které nechcete odeslat.");
        x.editable = {8};
        x.green = false;
        x.ticks = {1};
        x.headers = numbered({"Výběr", "Odběratel", "Faktura", "Částka", "Dluh", "Datum zdaň.plnění", "Splatnost",
                              "E-mail"});
        x.extras = OznacitVse;
    }
    {
        ListMode& x = add("BRIMO_FIR");
        x.firstLabel = QStringLiteral("Zakliknutím vyberete firmy pro synchronizaci údajů s adresářem v účetnictví.");
        x.firstLabelWraps = true;
        x.secondHidden = true;
        x.ticks = {1};
        x.headers = numbered({"Výběr", "Firma", "Adresa", "Ulice", "Město", "E-mail", "IČO", "DIČ"});
    }
    {
        ListMode& x = add("BRIMO_STITEK");
        hideAll(x);
        x.editable = {1, 2};
        x.ticks = {7};
        x.headers = numbered({"Počet štítků", "Množství", "Mj", "Sklad", "Položka", "Název skladové položky",
                              "Tisk ceny", "Cena s DPH"});
        x.extras = Stitek | PrintDisabled;
    }
    {
        ListMode& x = add("ROZVAHA_EDIT");
        x.firstLabel = rozvaha;
        x.editable = range(6, 9);
        x.headers = numbered({"Typ", "Řádek", "Označení", "Text 1", "Text 2", "Brutto", "Korekce", "Netto",
                              "Netto (minulé období)"});
    }
    {
        ListMode& x = add("VYSLED_EDIT");
        x.firstLabel = rozvaha;
        x.editable = {5, 6};
        x.headers = numbered({"Řádek", "Označení", "Text 1", "Text 2", "Netto", "Netto (minulé období)"});
    }
    {
        ListMode& x = add("DPH_SOUHRH_EDIT");
        x.firstLabel = QString();
        x.editable = {5, 6};
        x.headers = numbered({"Řádek", "Kód země", "DIČ", "Kód plnění", "Počet plnění", "Celková hodnota plnění"});
    }
    {
        ListMode& x = add("PLATCEDIC");
        x.firstLabel = QString();
        x.boldColumn = 2;
        x.extras = DalsiDic | NoCloseQuestion;
    }
    {
        ListMode& x = add("ZONKYIMP");
        x.ticks = {1};
        x.headers = {{1, QStringLiteral("OK")}};
    }
    return m;
}

bool contains(const std::vector<int>& columns, int column, bool kepa)
{
    return std::any_of(columns.begin(), columns.end(), [&](int c) { return resolveColumn(c, kepa) == column; });
}

}  // namespace

const std::vector<ListMode>& listModes()
{
    static const std::vector<ListMode> modes = makeModes();
    return modes;
}

const ListMode& listMode(const QString& name)
{
    static const ListMode plain;
    for (const ListMode& m : listModes())
        if (m.name == name)
            return m;
    return plain;
}

bool isPlainList(const ListMode& mode) { return mode.name.isEmpty(); }

bool isKepa(const QString& firma)
{
    return firma.leftJustified(10, u' ', true) == QLatin1String("KEPA      ");
}

int priceColumn(bool kepa) { return kepa ? 5 : 7; }

int resolveColumn(int column, bool kepa) { return column == PriceColumn ? priceColumn(kepa) : column; }

std::vector<int> columnOrder(const ListMode& mode, int fieldCount, bool kepa)
{
    std::vector<int> order;
    for (int c : mode.leadingOrder) {
        const int n = resolveColumn(c, kepa);
        if (n >= 1 && n <= fieldCount && std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
    }
    for (int n = 1; n <= fieldCount; ++n)
        if (std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
    return order;
}

ColumnLook columnLook(const ListMode& mode, int column, bool kepa)
{
    ColumnLook look;
    look.tick = contains(mode.ticks, column, kepa);
    look.editable = look.tick || contains(mode.editable, column, kepa);
    look.green = look.tick || (look.editable && mode.green);
    look.bold = mode.boldColumn == column;
    for (const auto& [c, header] : mode.headers)
        if (resolveColumn(c, kepa) == column)
            look.header = header;
    return look;
}

}  // namespace veld::core::lists
