// The boxes of attachment no. 1's six pages as data, in the personal return's
// field-table format (see dan_fields.cpp): page, kind, bound field, caption,
// mask, maximum length, leave action, enter action, countdown, choices, and
// the control's own name where the form gives it one. Every
// page works on _d_pril1.
#include "core/dan/fieldtable.h"

namespace veld::core::dpril1 {

using dan::FormPage;

const char* fieldsTsv()
{
    return R"TSV(page	kind	binding	caption	mask	max	leave	enter	countdown	choices	control
1	head		1. Výpočet dílčího základu daně z příjmů z podnikání a z jiné samostatné výdělečné činnosti (§ 7 zákona)						
1	head		Příjmy plynoucí ze zdrojů na území České republiky a příjmy plynoucí ze zdrojů v zahraničí						
1	check	ju	Vedu daňovou evidenci						Ano	chkJu28
1	check	pu	Vedu účetnictví						Ano	chkPu29
1	check	proc	Uplatňuji výdaje procentem z příjmů						Ano	chkProc30
1	check	proclim	Uplatňuji nižší limit u výdajů stanovených procentem z příjmů						Ano	Maincheckbox1
1	head								
1	head+		Vyplní v Kč						
1	head+		správce daně						
1	head+		poplatník						
1	text	d101	101 Příjmy podle § 7 zákona	9999999999		d104				txtD10131
1	text	d102	102 Výdaje související s příjmy podle § 7 zákona	9999999999		d104				txtD10232
1	head		103 (neobsazeno) 						
1	text	d104	104 Rozdíl mezi příjmy a výdaji (ř. 101 - ř.102)                    nebo hospodářský výsledek před zdaněním (zisk , ztráta )	9999999999						txtD10434
1	text	d105	105 Úhrn částek podle § 5, § 23 zákona a ostatní úpravy zvyšující - uveďte úhrn částek zvyšující hospod. výsledek nebo rozdíl mezi příjmy a výdaji (podklad v odd. E na str. 2)	9999999999						txtD10535
1	text	d106	106 Úhrn částek podle § 5, § 23 zákona a ostatní úpravy podle zákona snižující -uveďte úhrn částek snižujících výsledek hospodaření nebo rozdíl mezi příjmy a výdaji. Podkladem jsou částky uvedené v odd. E na str. (2)	9999999999						txtD10636
2	head								
2	head+		Vyplní v Kč						
2	head+		správce daně						
2	head+		poplatník						
2	text	d107	107 Část příjmů nebo výsledku hospodáření před zdaněním (zisk), kterou rozdělujete na spolupracující osobu (osoby) podle § 13 zákona	9999999999		d113				txtD10722
2	text	d108	108 Část výdajů nebo výsledku hospodáření před zdaněním (ztráta), kterou rozdělujete na spolupracující osobu (osoby) podle § 13 zákona	9999999999		d113				txtD10823
2	text	d109	109 Část příjmů nebo výsledku hospodáření před zdaněním (zisk),která připadla na Vás jako na spolupracující osob podle § 13 zákona	9999999999		d113				txtD10924
2	text	d110	110 Část výdajů nebo výsledku hospodáření před zdaněním (ztráta),která připadla na Vás jako na spolupracující osobu podle § 13 zákona	9999999999		d113				txtD11025
2	head		111 (neobsazeno)						
2	text	d112	112 Váš podíl jako společníka veřejné obchodní společnosti nebo komplementáře komanditní společnosti. Vykáže-li společnost ztrátu, označte svůj podíl znaménkem minus (-)	9999999999		d113				txtD11227
2	text	d113	113 Dílčí základ daně (ztráta) z příjmů podle § 7 zákona                                 (ř. 104 + ř. 105 - ř. 106 - ř. 107 + ř. 108 + ř. 109 - ř. 110 - ř. 111 + ř. 112)	9999999999						txtD11328
2	text	d114	114 Dílčí základ daně z příjmů podle § 7 zákona po vynětí (ř. 113 - úhrn               vyňatých příjmů ze zdrojů v zahraničí podle § 7 zákona)	9999999999						txtD_114
3	head		2. Doplňující údaje (§ 7 zákona)						
3	head		A. Údaje o obratu a odpisech						
3	text	a1	Roční úhrn čistého obratu	9999999999						txtA126
3	text	a2	Uplatněné odpisy celkem	9999999999						txtA227
3	text	a3	Z toho odpisy nemovitostí	9999999999						txtA328
3	head		B. Druh činnosti						
3	head								
3	head+		Kód nace						
3	head+		Název hlavní (převažující) činnosti						
3	head+		Sazba výdajů % z příjmů 2)						
3	head+		Příjmy						
3	head+		Výdaje						
3	text	c_nace1	1	999999						txtC_nace1
3	text+	b1			40					txtB129
3	text+	B1_1		9999999999						txtB1_1
3	text+	B1_2		9999999999						txtB1_2
3	text+	B1_3		9999999999						txtB1_3
3	head								
3	head+		Kód nace						
3	head+		Název dalších činností						
3	head+		Sazba výdajů % z příjmů 2)						
3	head+		Příjmy						
3	head+		Výdaje						
3	text	c_nace2	2	999999						txtC_nace2
3	text+	b2			40					txtB231
3	text+	B2_1		9999999999						Maintextbox1
3	text+	B2_2		9999999999		b_prijem				Maintextbox2
3	text+	B2_3		9999999999		b_vydej				Maintextbox3
3	text	c_nace3	3	999999						txtC_nace3
3	text+	b3			40					Maintextbox4
3	text+	B3_1		9999999999						Maintextbox5
3	text+	B3_2		9999999999		b_prijem				Maintextbox6
3	text+	B3_3		9999999999		b_vydej				Maintextbox7
3	text	c_nace4	4	999999						txtC_nace4
3	text+	b4			40					Maintextbox8
3	text+	B4_1		9999999999						Maintextbox9
3	text+	B4_2		9999999999		b_prijem				Maintextbox10
3	text+	B4_3		9999999999		b_vydej				Maintextbox11
3	text	B5_2	Celkem	9999999999						Maintextbox12
3	text+	B5_3		9999999999						Maintextbox13
4	head		D. Tabulka pro poplatníky, kteří vedou daňovou evidenci podle § 7b zákona 						
4	head		Vyplňte pouze v případě, vedete-li daňovou evidenci podle § 7b zákona. Údaje, prosím, vyplňte v celých korunách.						
4	head								
4	head+		Na začátku zdaňovacího období						
4	head+		Na konci zdaňovacího období						
4	text	D_11	1. Hmotný majetek	9999999999					
4	text+	D_12		9999999999					
4	text	D_31	2. Peněžní prostředky v hotovosti *)	9999999999					
4	text+	D_32		9999999999					
4	text	D_41	3. Peněžní prostředky na bankovních účtech *)	9999999999					
4	text+	D_42		9999999999					
4	text	D_21	4. Zásoby	9999999999					
4	text+	D_22		9999999999					
4	text	D_71	5. Pohledávky včetně poskytnutých úvěrů a půjček	9999999999					
4	text+	D_72		9999999999					
4	text	D_61	6. Ostatní majetek *)	9999999999					
4	text+	D_62		9999999999					
4	text	D_81	7. Závazky včetně přijatých úvěrů a půjček	9999999999					
4	text+	D_82		9999999999					
4	text	D_111	8. Rezervy	9999999999					
4	text+	D_112		9999999999					
4	text	D_121	9. Mzdy	9999999999					
4	head		*) označené údaje jsou nepovinné						
4	head		C . Údaje o podnikání a jiné samostatné výdělečné činnosti						
4	text	C1	Datum zahájení činnosti						
4	text	C2	Datum přerušení činnosti						
4	text	C3	Datum ukončení činnosti						
4	text	C4	Datum obnovení činnosti						
4	text	C5	Počet měsíců činnosti						
5	head		E. Úpravy podle § 5, § 23 zákona  2)						
5	head								
5	head+		č.ř.						
5	head+		Popis úpravy podle § 5, § 23 zákona zvyšující výsledek hospodaření nebo rozdíl mezi příjmy a výdaji						
5	head+		poplatník uvede v celých korunách						
5	text	EZ11	1.						
5	text+	EZ12		9999999999					
5	text	EZ21	2.						
5	text+	EZ22		9999999999					
5	text	EZ31	3.						
5	text+	EZ32		9999999999					
5	text	EZ41	4.						
5	text+	EZ42		9999999999					
5	head								
5	head+		č.ř.						
5	head+		Popis úpravy podle § 5, § 23 zákona snižující výsledek hospodaření nebo rozdíl mezi příjmy a výdaji						
5	head+		poplatník uvede v celých korunách						
5	text	ES11	1.						
5	text+	ES12		9999999999					
5	text	ES21	2.						
5	text+	ES22		9999999999					
5	text	ES31	3.						
5	text+	ES32		9999999999					
5	text	ES41	4.						
5	text+	ES42		9999999999					
6	head		F. Údaje o účastnících sdružení  2)						
6	head		Jste-li účastník sdružení, které není právnickou osobou, vyplňte údaje o ostatních členech sdružení						
6	head								
6	head+		Příjmení						
6	head+		Jména						
6	head+		DIČ						
6	head+		Podíl na příjmech  v %						
6	head+		Podíl na výdajích v %						
6	text	F12	1	XXXXXXXXXXXXXXXXXXXX					
6	text+	F11		XXXXXXXXXXXXXXXXXXXX					
6	text+	F13		XXXXXXXXXXXXXX					
6	text+	F14		99					
6	text+	F15		99					
6	text	F22	2	XXXXXXXXXXXXXXXXXXXX					
6	text+	F21		XXXXXXXXXXXXXXXXXXXX					
6	text+	F23		XXXXXXXXXXXXXX					
6	text+	F24		99					
6	text+	F25		99					
6	text	F32	3	XXXXXXXXXXXXXXXXXXXX					
6	text+	F31		XXXXXXXXXXXXXXXXXXXX					
6	text+	F33		XXXXXXXXXXXXXX					
6	text+	F34		99					
6	text+	F35		99					
6	head		G. Údaje o spolupracující osobě  2)						
6	head		Jste-li osoba, která rozděluje příjmy a výdaje podle § 13 zákona, uveďte údaje o spolupracující osobě						
6	head								
6	head+		Příjmení						
6	head+		Jména						
6	head+		DIČ						
6	head+		Podíl na příjmech  a výdajích v %						
6	text	G12	1	XXXXXXXXXXXXXXXXXXXX					
6	text+	G11		XXXXXXXXXXXXXXXXXXXX					
6	text+	G13		XXXXXXXXXXXXXX					
6	text+	G14		99					
6	text	G22	2	XXXXXXXXXXXXXXXXXXXX					
6	text+	G21		XXXXXXXXXXXXXXXXXXXX					
6	text+	G23		XXXXXXXXXXXXXX					
6	text+	G24		99					
6	head		H. Údaje o osobě, která rozděluje příjmy a výdaje						
6	head		Jste-li spolupracující osoba, podle § 13 zákona, uveďte údaje o osobě, která na Vás rozdělila příjmy a výdaje						
6	head								
6	head+		Příjmení						
6	head+		Jména						
6	head+		DIČ (RČ)						
6	head+		Podíl na příjmech  a výdajích v %						
6	text	H12	1	XXXXXXXXXXXXXXXXXXXX					
6	text+	H11		XXXXXXXXXXXXXXXXXXXX					
6	text+	H13		XXXXXXXXXXXXXX					
6	text+	H14		999					
6	head		I. Údaje o veřejné obchodní společnosti nebo komanditní společnosti  2)						
6	head		Daňové identifikační číslo veřejné obchodní společnosti, kde jste společníkem,  nebo komanditní společnosti, kde jste komplementářem, a výše Vašeho podílu v procentech						
6	head								
6	head+		DIČ						
6	head+		Podíl v %						
6	text	I1		XXXXXXXXXXXXXX					
6	text+	I2		99					
)TSV";
}

const std::vector<dan::FormBox>& boxes()
{
    static const std::vector<dan::FormBox> boxes = dan::parseFormBoxes(QString::fromUtf8(fieldsTsv()));
    return boxes;
}

const std::vector<FormPage>& pages()
{
    static const std::vector<FormPage> pages = {
        {QStringLiteral("Strana 1a"), QStringLiteral("_d_pril1"), QStringLiteral("ju"), {}},
        {QStringLiteral("Strana 1b"), QStringLiteral("_d_pril1"), QStringLiteral("d107"), {}},
        {QStringLiteral("Strana 1c"), QStringLiteral("_d_pril1"), QStringLiteral("a1"), {}},
        {QStringLiteral("Strana 2a"), QStringLiteral("_d_pril1"), QStringLiteral("C1"), {}},
        {QStringLiteral("Strana 2b"), QStringLiteral("_d_pril1"), QStringLiteral("EZ11"), {}},
        {QStringLiteral("Strana 2c"), QStringLiteral("_d_pril1"), QStringLiteral("F11"), {}},
    };
    return pages;
}

}  // namespace veld::core::dpril1
