// The boxes of attachment no. 2's two pages as data, in the personal return's
// field-table format (see dan_fields.cpp). Both pages work on _d_pril2; a
// section 10 row's income and expense leave with "d_3_4:<row>". A caption of
// two lines has a run of blanks where its second line begins.
#include "core/dan/fieldtable.h"

namespace veld::core::dpril2 {

using dan::FormPage;

// Gives the table as UTF-8 text: the first line names the ten tab-separated columns, and each
// later line describes one heading or box. Bindings such as D205 are the field names the rules in
// lines.cpp read and store, and a name under leave has to match one registered in form.cpp. For
// example, D205 has the mask 9999999999 and the leave action d207, so leaving it recalculates
// D207, while ROZHKATU has no mask and a max of 20.
const char* fieldsTsv()
{
    // The raw string keeps a backslash followed by n as two characters, so a two-line caption
    // stays within one table line; a real line break there would split the row. Empty columns
    // still need their tabs, because a value's meaning depends on its position. In section 10,
    // D_3_24 is column 2 of row 4, the numbering cell() builds in lines.cpp.
    return R"TSV(page	kind	binding	caption	mask	max	leave	enter	countdown	choices
1	head		1. Výpočet dílčího základu daně z příjmů z pronájmu (§ 9 zákona)						
1	check	D_2_P	Uplatňuji výdaje % z příjmů (30%) 1)						Ano
1	check	D_2_S	Dosáhl jsem příjmů ze společného jmění manželů						Ano
1	check	PROCLIM	Uplatňuji nižší limit u výdajů stanovených procentem z příjmů						Ano
1	head								
1	head+		poplatník						
1	text	D205	201 Příjmy podle § 9 zákona	9999999999		d207			
1	text	D201a	201a Příjmy podle § 9 zákona pouze z nájmu nemovitých věcí	9999999999		d207			
1	text	D206	202 Výdaje podle § 9 zákona	9999999999		d207			
1	text	D207	203 Rozdíl mezi příjmy a výdaji (ř. 201 - 202) nebo výsledek hosp. před zdaněním	9999999999		d210			
1	text	D208	204 Částky zvyšující rozdíl příjmů a výdajů nebo výsledek hospodaření před\nzdaněním (zisk, ztráta)	9999999999		d210			
1	text	D209	205 Částky snižující rozdíl příjmů a výdajů nebo výsledek hospodaření před\nzdaněním (zisk, ztráta)	9999999999		d210			
1	text	D210	206 Dílčí základ daně nebo daňová ztráta z pronájmu podle § 9 zákona\n(ř. 203 + ř. 204 - ř. 205)	9999999999					
1	text	REZERVAOD	Rezervy na začátku zdaňovacího období	9999999999					
1	text	REZERVADO	Rezervy na konci zdaňovacího období	9999999999					
2	head		2. Výpočet dílčího základu daně z ostatních příjmů (§ 10 zákona)						
2	head								
2	head+		poplatník						
2	head								
2	head+		Druh příjmů podle § 10 odst. 1 zákona (1)						
2	head+		Příjmy (2)						
2	head+		Výdaje (3)						
2	head+		Rozdíl\n(sloupec 2-sloupec 3) (4)						
2	head+		Kód (5)						
2	text	D_3_11	1	XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX					
2	text+	D_3_21		9999999999		d_3_4:1			
2	text+	D_3_31		9999999999		d_3_4:1			
2	text+	D_3_41		9999999999					
2	text+	D_3_51		!					
2	text	D_3_12	2	XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX					
2	text+	D_3_22		9999999999		d_3_4:2			
2	text+	D_3_32		9999999999		d_3_4:2			
2	text+	D_3_42		9999999999					
2	text+	D_3_52		!					
2	text	D_3_13	3	XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX					
2	text+	D_3_23		9999999999		d_3_4:3			
2	text+	D_3_33		9999999999		d_3_4:3			
2	text+	D_3_43		9999999999					
2	text+	D_3_53		!					
2	text	D_3_14	4	XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX					
2	text+	D_3_24		9999999999		d_3_4:4			
2	text+	D_3_34		9999999999		d_3_4:4			
2	text+	D_3_44		9999999999					
2	text+	D_3_54		!					
2	text	D_3_45	Úhrn kladných rozdílů jednotlivých druhů příjmů	9999999999					
2	head								
2	head+		poplatník						
2	head+		finanční úřad						
2	text	D211	207 Příjmy podle § 10 zákona	9999999999		d213			
2	text	D212	208 Výdaje podle § 10 zákona (maximálně do výše příjmů)	9999999999		d213			
2	text	D213	209 Dílčí základ daně připadající na příjmy podle § 10 zákona\n(ř. 207 - ř. 208)	9999999999					
2	text	ROZHKATU	Číslo rozhodnutí katastrálního úřadu		20				
)TSV";
}

const std::vector<dan::FormBox>& boxes()
{
    // Parsed once, on the first call; later calls share the same list, and the reference stays
    // valid until the program ends.
    static const std::vector<dan::FormBox> boxes = dan::parseFormBoxes(QString::fromUtf8(fieldsTsv()));
    return boxes;
}

const std::vector<FormPage>& pages()
{
    // The entries follow the table's page numbers: D_2_P is the first bound box of page 1 and
    // D_3_11 the first of page 2, so a change to either row in the table has to be repeated here.
    static const std::vector<FormPage> pages = {
        {QStringLiteral("Strana 1a"), QStringLiteral("_d_pril2"), QStringLiteral("D_2_P"), {}},
        {QStringLiteral("Strana 1b"), QStringLiteral("_d_pril2"), QStringLiteral("D_3_11"), {}},
    };
    return pages;
}

}  // namespace veld::core::dpril2
