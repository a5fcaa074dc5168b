#include "core/dpril1/balances.h"

#include "core/tablefields.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDir>

namespace veld::core::dpril1 {

using dbf::Decimal;
using dbf::Value;

namespace {

QString textOf(const Value& v) { return v.type() == dbf::ValueType::Text ? v.text() : QString(); }
// An empty date lies before every date, as the bookkeeping's comparisons have it.
bool onOrBefore(const Value& v, QDate closing)
{
    return v.type() != dbf::ValueType::Date || !v.date().isValid() || v.date() <= closing;
}

// The numeric value of a text as the bookkeeping reads it: leading blanks,
// an optional sign, then digits up to the first other character.
int leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    int sign = 1;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        sign = s[i++] == u'-' ? -1 : 1;
    int n = 0;
    while (i < s.size() && s[i].isDigit() && n < 100000)
        n = n * 10 + s[i++].digitValue();
    return sign * n;
}

template <class Each>
void eachShown(dbf::TableSet& set, dbf::Table& table, Each each)
{
    const bool showDeleted = set.tableSettings().showDeleted;
    const quint32 count = table.recordCount();
    for (quint32 r = 1; r <= count; ++r)
        if (showDeleted || !table.isDeleted(r))
            each(r);
}

// The payments' order by DOKLAD: the alias's own when it has that order,
// else one set for as long as this lives, the alias's order coming back
// afterwards (the pointer is not moved either way).
class PaymentsByDocument {
public:
    PaymentsByDocument(dbf::TableSet& set, const QString& alias) : m_set(set), m_alias(alias)
    {
        dbf::Cursor& c = set.cursor(alias);
        const dbf::Order* order = c.order();
        if (!order || order->definition().keyExpression.trimmed().compare(u"DOKLAD", Qt::CaseInsensitive) != 0 ||
            !order->definition().forExpression.trimmed().isEmpty()) {
            m_previousOrder = set.orderName(alias);
            m_recno = c.recno();
            m_eof = c.eof();
            m_orderChanged = true;
            set.setOrder(alias, u"DOKLAD");
        }
        m_order = c.order();
    }
    ~PaymentsByDocument()
    {
        if (!m_orderChanged)
            return;
        try {
            m_set.setOrder(m_alias, m_previousOrder);
            dbf::Cursor& c = m_set.cursor(m_alias);
            if (m_eof) {
                c.bottom();
                c.skip();
            } else {
                c.goTo(m_recno);
            }
        } catch (const dbf::Error&) {
            // the alias keeps the order by DOKLAD
        }
    }
    dbf::Order& order() { return *m_order; }

private:
    dbf::TableSet& m_set;
    QString m_alias;
    dbf::Order* m_order = nullptr;
    QString m_previousOrder;
    quint32 m_recno = 0;
    bool m_eof = false;
    bool m_orderChanged = false;
};

// Documents up to the closing date below 100000, less their payments up to
// that date that are not of type PRK. The payments are found through their
// order by DOKLAD, so only the documents' own payments are read.
void documents(dbf::TableSet& set, const char* documents, const char* payments, QDate closing, Decimal& issued,
               Decimal& paid)
{
    PaymentsByDocument byDocument(set, QString::fromLatin1(payments));
    dbf::Order& order = byDocument.order();
    dbf::Table& pay = set.cursor(QString::fromLatin1(payments)).table();
    const int pDatum = fieldOf(pay, "DATUM"), pTyp = fieldOf(pay, "TYP"), pCastka = fieldOf(pay, "CASTKA");
    const bool showDeleted = set.tableSettings().showDeleted;

    dbf::Table& doc = set.cursor(QString::fromLatin1(documents)).table();
    const int dDoklad = fieldOf(doc, "DOKLAD"), dOdes = fieldOf(doc, "DEN_ODES"), dCastka = fieldOf(doc, "CASTKA");
    eachShown(set, doc, [&](quint32 r) {
        const Decimal doklad = numberOr0(doc.value(r, dDoklad));
        if (!onOrBefore(doc.value(r, dOdes), closing) || doklad >= Decimal(100000))
            return;
        issued += numberOr0(doc.value(r, dCastka));
        const dbf::Order::Run run = order.find(Value(doklad), dbf::SeekMode::Exact);
        for (qsizetype p = run.first; p < run.end; ++p) {
            const quint32 payment = order.recnoAt(p);
            if ((!showDeleted && pay.isDeleted(payment)) || !onOrBefore(pay.value(payment, pDatum), closing) ||
                textOf(pay.value(payment, pTyp)).startsWith(QLatin1String("PRK")))
                continue;
            paid += numberOr0(pay.value(payment, pCastka));
        }
    });
}

BankRow* bankOf(std::vector<BankRow>& banks, const Decimal& poradi)
{
    for (BankRow& b : banks)
        if (b.poradi == poradi)
            return &b;
    return nullptr;
}

}  // namespace

Decimal BalanceMovements::bank() const
{
    Decimal sum;
    for (const BankRow& b : banks)
        sum += b.prijem2 - b.vydej2;
    return sum;
}

void openBalanceTables(dbf::TableSet& set, const QString& dataFolder)
{
    const std::pair<const char*, const char*> tables[] = {{"DENIK", ""},      {"BUC", "UCET"},
                                                          {"ZAVAZT", "DOKLAD"}, {"ZAVAZU", "DOKLAD"},
                                                          {"POHLEDT", "DOKLAD"}, {"POHLEDU", "DOKLAD"}};
    for (const auto& [name, order] : tables) {
        const QString alias = QString::fromLatin1(name);
        if (set.isUsed(alias))
            continue;
        const QString path = dbf::findFileNoCase(dataFolder, alias + ".DBF");
        if (path.isEmpty())
            throw dbf::Error(dbf::ErrorKind::NoSuchTable, QStringLiteral("Tabulka %1 chybí ve složce %2.")
                                                              .arg(alias + ".DBF", QDir::toNativeSeparators(dataFolder)));
        dbf::OpenOptions options;
        options.mode = dbf::OpenMode::ReadOnly;
        set.use(path, alias, options);
        if (*order)
            set.setOrder(alias, QString::fromLatin1(order));
    }
}

BalanceMovements balancesAsOf(dbf::TableSet& set, int year, QDate closing)
{
    BalanceMovements m;
    dbf::Cursor& buc = set.cursor(u"BUC");
    for (buc.top(); !buc.eof(); buc.skip()) {
        const Decimal zalozeni = numberOr0(buc.value(u"ZALOZENI"));
        m.banks.push_back({numberOr0(buc.value(u"PORADI")), textOf(buc.value(u"UCET")), zalozeni, zalozeni, {}});
    }

    dbf::Table& journal = set.cursor(u"DENIK").table();
    const int fDatum = fieldOf(journal, "DATUM"), fTyp = fieldOf(journal, "TYP"), fKod = fieldOf(journal, "KOD"),
              fPrijem = fieldOf(journal, "PRIJEM"), fVydej = fieldOf(journal, "VYDEJ"),
              fUcetP = fieldOf(journal, "UCET_P");
    const QDate from(year, 1, 1);
    eachShown(set, journal, [&](quint32 r) {
        const Value datum = journal.value(r, fDatum);
        if (datum.type() != dbf::ValueType::Date || !datum.date().isValid() || datum.date() < from ||
            datum.date() > closing)
            return;
        const QString typ = textOf(journal.value(r, fTyp));
        const Decimal kod = numberOr0(journal.value(r, fKod));
        const Decimal prijem = numberOr0(journal.value(r, fPrijem)), vydej = numberOr0(journal.value(r, fVydej));
        if (typ.startsWith(QLatin1String("H  ")) || typ.startsWith(QLatin1String("HS "))) {
            m.cashReceipts += prijem;
            m.cashPayments += vydej;
        }
        if (typ.startsWith(u'B')) {
            if (BankRow* b = bankOf(m.banks, Decimal(leadingNumber(QStringView(typ).right(2))))) {
                b->prijem2 += prijem;
                b->vydej2 += vydej;
            }
        }
        if (typ.startsWith(QLatin1String("PP "))) {
            const long long k = kod.toInt64();
            if (k == 81 || k == 84 || k == 85) {
                m.cashReceipts += prijem;
            } else if (k == 80) {
                m.cashPayments += vydej;
            } else if (k == 82 || k == 83) {
                if (BankRow* b = bankOf(m.banks, numberOr0(journal.value(r, fUcetP)))) {
                    if (k == 82)
                        b->vydej2 += prijem;
                    else
                        b->prijem2 += vydej;
                }
            }
        }
        if (kod == Decimal(8))
            m.valuablesAdded += vydej;
        else if (kod == Decimal(17))
            m.valuablesRemoved += vydej;
        else if (kod == Decimal(72))
            m.valuablesRemoved += prijem;
    });

    documents(set, "ZAVAZT", "ZAVAZU", closing, m.liabilitiesIncurred, m.liabilitiesPaid);
    documents(set, "POHLEDT", "POHLEDU", closing, m.receivablesIssued, m.receivablesPaid);
    return m;
}

bool fillBalances(dbf::TableSet& set, int year, RecordAccess& pril1, bool startedByRovak)
{
    if (startedByRovak || pril1.flag(u"BLOKZ"))
        return false;
    const struct {
        QDate closing;
        const char16_t *cash, *bank, *receivables, *liabilities;
    } columns[] = {{QDate(year, 1, 1), u"D_31", u"D_41", u"D_71", u"D_81"},
                   {QDate(year, 12, 31), u"D_32", u"D_42", u"D_72", u"D_82"}};
    for (const auto& c : columns) {
        const BalanceMovements m = balancesAsOf(set, year, c.closing);
        pril1.set(c.cash, m.cash().rounded(0));
        pril1.set(c.bank, m.bank().rounded(0));
        pril1.set(c.receivables, m.receivables().rounded(0));
        pril1.set(c.liabilities, m.liabilities().rounded(0));
    }
    return true;
}

}  // namespace veld::core::dpril1
