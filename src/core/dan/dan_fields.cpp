// The boxes of the personal return's ten pages as data, one row per control,
// tab-separated: page, kind (head: a heading; text, check, option, combo;
// "text+" stands beside the row before), bound field as the control writes
// it, caption, input mask, maximum length, what leaving runs, what entering
// runs, the character countdown, and the choices (option and combo boxes,
// ";"-separated) or the amount shown beside the box; an optional eleventh
// column names a control whose name is not made from its binding. A caption
// keeps its blanks as written; "\n" in it starts its second line.
#include "fieldtable.h"

namespace veld::core::dan {

const char* danFieldsTsv()
{
    return R"TSV(page	kind	binding	caption	mask	max	leave	enter	countdown	choices
1	head		Přiznání k dani z příjmů fyzických osob za zdaňovací období (kalendářní rok) 2017						
1	head		Před vyplněním si přečtěte Poučení. Řádky, které se vás netýkají, proškrtněte.						
1	text	spravce	Finančnímu úřadu pro / Specializovanému finančnímu úřadu						
1	combo	d1a	Krajský finanční úřad						451 HLAVNÍ MĚSTO PRAHA;452 STŘEDOČESKÝ KRAJ;453 JIHOČESKÝ KRAJ;454 PLZEŇSKÝ KRAJ;455 KARLOVARSKÝ KRAJ;456 ÚSTECKÝ KRAJ;457 LIBERECKÝ KRAJ;458 KRÁLOVEHRADEC. KR.;459 PARDUBICKÝ KRAJ;460 KRAJ VYSOČINA;461 JIHOMORAVSKÝ KRAJ;462 OLOMOUCKÝ KRAJ;463 MORAVSKOSLEZSKÝ KRAJ;464 ZLÍNSKÝ KRAJ
1	text	uzem_prac	Územní pracoviště v, ve, pro						
1	text+	d1_ufo		9999	4				
1	text	d1	01 daňové identifikační číslo						
1	text	d2	02 rodné číslo						
1	option	d3a	03 typ daňového přiznání (nehodící se škrtněte):						řádné;opravné;dodatečné
1	text	d3b	Důvody pro podání dodatečného daňového přiznání zjištěny dne						
1	text	d4a	04 Kód rozlišení typu DAP	!!					
1	check	d5	05 Toto daňové přiznání zpracoval a předkládá daňový poradce						Ano
1	check	d5a	05a Zákonná povinnost ověření účetní závěrky auditorem 1)						Ano
1	text	d6	06 Příjmení						
1	text	d7	07 Rodné příjmení						
1	text	d8	08 Jméno						
1	text	d9	09 Titul						
1	text	d10	10 Státní příslušnost						
1	text	d11	11 Číslo pasu						
1	text	d12	12 Obec 						
1	text	d13	13 Ulice/ část obce 						
1	text	d14a	14 Číslo popisné / orientační						
1	text+	d14b							
1	text	d15	15 PSČ 						
1	text	d16a	16 Telefon / mobilní telefon 	XXXXXXXXXXXXXXX					
1	text+	d16b							
1	text	d17a	17 Fax / e-mail 						
1	text+	d17b							
1	text	d18	18 Stát						
1	text	d46	Datum						
2	head		Adresa místa pobytu k poslednímu dni kalendářního roku, za který se daň vyměřuje						
2	head		Řádky 19 až 22 vyplňte pouze v případě, že adresa k poslednímu dni kalendářního roku, za který se daň podává, je rozdílná od adresy v den podání přiznání						
2	text	d19	19 Obec						
2	text	d20	20 Ulice						
2	text	d21a	21 Číslo popisné / orientační						
2	text+	d21b							
2	text	d22	22 PSČ						
2	head		Adresa místa pobytu na území České republiky, kde se poplatník obvykle ve zdaňovacím období zdržoval zdržoval						
2	head		Řádky 23 až 28 vyplňte pouze v případě, že nemáte trvalé bydliště (trvalý pobyt) na území ČR						
2	text	d23	23 Obec						
2	text	d24	24 Ulice						
2	text	d25a	25 Číslo popisné / orientační						
2	text+	d25b							
2	text	d26	26 PSČ						
2	text	d27a	27 Telefon / mobilní telefon						
2	text+	d27b							
2	text	d28a	28 Fax / e-mail						
2	text+	d28b							
2	text	d29	29 Kód státu - vyplní jen daňový nerezident						
2	text	d29a	29a Výše celosvětových příjmů	9999999999					
2	check	d30	30 Transakce uskutečněné se zahraničními spojenými osobami 1)						Ano
3	head		2. ODDÍL - Dílčí základ daně, základ daně, ztráta						
3	head		1. Výpočet dílčího základu daně z příjmů fyzických osob ze závislé činnosti a z funkčních požitků (§ 6 zákona)						
3	head		Vyplní v celých Kč                                                       poplatník						
3	text	_d_pril2.d201	31 Úhrn příjmů od všech zaměstnavatelů			d204			
3	text	_d_pril2.d202	32 Úhrn pojistného podle § 6 odst. 13 zákona			d204			
3	text	_d_pril2.d203	33 Daň zaplacená v zahraničí podle § 6 odst. 14 zákona			d204			
3	text	_d_pril2.d204	34 Dílčí základ daně podle § 6 zákona (ř. 31 + ř. 32 - ř. 33)						
3	text	_d_pril2.d201a	35 Úhrn příjmů plynoucích ze zahraničí zvýšený o povinné pojistné podle § 6 odst. 13 zákona						
4	head		2. Dílčí základy daně z příjmů fyzických osob podle § 6, § 7, § 8, § 9, a § 10 zákona, základ daně a ztráta 						
4	text	d31	36 Dílčí základ daně ze závislé činnosti podle § 6 zákona (ř. 34)	9999999999		d37			
4	text	d31a	36a Dílčí základ daně ze závislé činnosti podle § 6 zákona po vynětí (ř. 36 - úhrn vyňatých příjmů ze zdrojů v zahraničí podle § 6 zákona nebo ř.36)	9999999999		d36	preset31a		
4	text	d32	37 Dílčí základ daně nebo ztráta z podnikání a jiné samostatné          výdělečné činnosti podle § 7 (ř. 56) zákona (ř. 113 přílohy č.1 DAP)	9999999999		d36			
4	text	d33	38 Dílčí základ daně z kapitálového majetku podle § 8 zákona	9999999999		d36			
4	text	d34	39 Dílčí základ daně nebo ztráta z pronájmu podle § 9 zákona     (ř. 206 přílohy č. 2 DAP)	9999999999		d36			
4	text	d35	40 Dílčí základ daně z ostatních příjmů podle § 10 zákona     (ř. 209 přílohy č. 2 DAP)	9999999999		d36			
4	text	d36	41 Úhrn řádků (ř. 37 + ř. 38 + ř. 39 + ř. 40).	9999999999		d37			
4	text	d36a	41a Úhrn dílčích základů daně podle § 7 až § 10 zákona po vynětí (ř. 41 - úhrn         vyňatých příjmů ze zdrojů ze zahraničí podle § 7 až § 10 zákona nebo ř.41)	9999999999		d37	preset36a		
4	text	d37	42 Základ daně                                   (ř. 36 + kladná hodnota z ř. 41)	9999999999		d39			
4	text	d43	43 Úhrn příjmů podle § 6 zákona od všech zaměstnavatelů po vynětí                    (ř.31 - úhrn vyňatých příjmů podle § 6 zákona od všech zaměstnavatelů)	9999999999		d39			
4	text	d38	44 Uplatňovaná výše ztráty - vzniklé a vyměřené za předcházející        zdaňovací období maximálně do výše ř. 41a	9999999999		check44			
4	text	d39	45 Základ daně po odečtení ztráty (ř. 42 - ř. 44)	9999999999					
5	head		3. ODDÍL - Nezdanitelné části základu daně, odčitatelné položky a daň celkem						
5	head		měsíce                Částka podle § 15						
5	text	d47_2	46   Odst. 1 zákona (hodnota daru/darů)	99999999		d53:d47_2			
5	text	d48_1	47   Odst. 3 a 4 zákona (odečet úroků)	99					
5	text+	d48_2		99999999		d53:d48_2			
5	text	d49_2	48   Odst. 5 zákona (penzijní připojištění)	99999999		d53:d49_2			
5	text	d50_2	49   Odst. 6 zákona (životní pojištění)	99999999		d53:d50_2			
5	text	d50a_2	50   Odst. 7 zákona (odborové příspěvky)	99999999		d53:d50a_2			
5	text	d51_2	51   Odst. 8 zákona (úhrada za další vzdělávání)	99999999		d53:d51_2			
5	text	d51_3	52   § 34 odst. 4 zákona (výzkum a vývoj)	99999999		d53			
5	text	d51_4	52a § 34 odst. 4 (odpočet na podporu odborného vzdělávání)	99999999		d53			
5	text	d52_3	53   Další částky						
5	text+	d52_1		99					
5	text+	d52_2		99999999		d53			
5	text	d53_1	54 Úhrn nezdanitelných částí základu daně a odčítatelných položek	99999999		d53a			
5	text	d53_2	55 Základ daně snížený o nezdaň. části základu daně (ř.45 - ř.54)	99999999		d54a			
5	text	d54_2	56 Základ daně zaokrouhlený na celá sta Kč dolů	99999999		d55a			
5	text	d55_2	57 Daň podle § 16 zákona	99999999					
5	head		4. ODDÍL - Daň celkem, ztráta						
5	text	d56	58 Daň podle § 16 zákona (ř. 57) nebo částka       z ř. 330 přílohy č. 3 DAP	99999999		d58			
5	text	d57	59 Solidární zvýšení daně podle § 16a zákona	99999999		d58			
5	text	d58	60 Daň celkem zaokrouhlená na celé Kč nahoru (ř. 58 + 59)	99999999					
5	text	d59	61 Daňová ztráta - zaokrouhlená na celé Kč nahoru bez znaménka mínus	99999999		d64			
5	head		5. ODDÍL - Uplatnění slev na dani a daňového zvýhodnění						
5	text	d62_sl	62 Slevy celkem podle § 35 odst. 1 zákona	99999999		d58			
5	text	d63_sl	63 Sleva podle § 35a nebo § 35b zákona	99999999		d58			
6	head		Tab.č. 1 - ÚDAJE O MANŽELCE (MANŽELOVI)						
6	text	t_1_02	Příjmení,		40				
6	text	t_1_02_jm	jméno, titul manželky (manžela)		40				
6	text+	t_1_02_tit			10				
6	text	t_1_03	Rodné číslo						
6	head		měsíce      Částka podle § 35 ba odst. 1						
6	text	d40_2	64   písm. a) zákona (základní sleva na poplatníka)	99999999		d71			24 840 Kč
6	text	d42a_1	65a) písm. b) zákona (sleva na manželku / manžela)	99		month			
6	text+	d42a_2		99999999		d71			24 840 Kč
6	text	d42b_1	65b) písm. b) zákona (sleva na manželku / manžela,          který/která  je držitelem ZTP/P)	99		month			
6	text+	d42b_2		99999999		d71			49 680 Kč
6	text	d43_1	66   písm. c) zákona (základní sleva na invaliditu pro poživatele                  invalidního důchodu pro invaliditu prvního nebo druhého stupně)	99		month			
6	text+	d43_2		99999999		d71			2 520 Kč
6	text	d44_1	67   písm. d) zákona (rozšířená sleva na invaliditu - pro poživatele          invalidního důchodu pro invaliditu třetího stupně)	99		month			
6	text+	d44_2		99999999		d71			5 040 Kč
6	text	d45_1	68   písm. e) zákona (sleva na držitele průkazu ZTP/P)	99		month			
6	text+	d45_2		99999999		d71			16 140 Kč
6	text	d46_1	69   písm. f) zákona (sleva na studenta)	99		month			
6	text+	d46_2		99999999		d71			4 020 Kč
6	text	d69_sl	69a písm. g) zákona (sleva za umístění dítěte)	99999999		d71			11 000 Kč
6	text	d69b_sl	69b písm. h) zákona (sleva na evidenci tržeb)	99999999		d71			5 000 Kč
6	text	d70_sl	70   Úhrn slev na dani podle § 35, § 35a, § 35b a § 35ba zákona                         (ř.62+ř.63+ř.64+ř.65a+ř.65b+ř.66+ř.67+ř.68+ř.69+ř.69a+69b)	99999999		d71			
6	text	d71_sl	71   Daň po uplatnění slev podle § 35, § 35a, § 35  b a § 35ba          zákona (ř. 60 - ř. 70)	99999999					
7	head		Tab. č.2    ÚDAJE O DĚTECH ŽIJÍCÍCH V DOMÁCNOSTI						
7	head		Příjmení a jméno / Rodné číslo / Počet měsíců ve výši: na jedno dítě (bez ZTP/P, s ZTP/P), na druhé dítě (bez ZTP/P, s ZTP/P), na třetí a další dítě (bez ZTP/P, s ZTP/P)						
7	text	t_1_11	1. dítě		36			1	
7	text+	t_1_11a			36			1	
7	text+	t_1_21			11			1	
7	text+	t_1_31				t_1_3			
7	text+	t_1_41				t_1_4			
7	text+	t_1_51				t_1_5			
7	text+	t_1_61				t_1_6			
7	text+	t_1_71				t_1_7			
7	text+	t_1_81				t_1_8			
7	text	t_1_12	2. dítě		36			1	
7	text+	t_1_12a			36			1	
7	text+	t_1_22			11			1	
7	text+	t_1_32				t_1_3			
7	text+	t_1_42				t_1_4			
7	text+	t_1_52				t_1_5			
7	text+	t_1_62				t_1_6			
7	text+	t_1_72				t_1_7			
7	text+	t_1_82				t_1_8			
7	text	t_1_13	3. dítě		36			1	
7	text+	t_1_13a			36			1	
7	text+	t_1_23			11			1	
7	text+	t_1_33				t_1_3			
7	text+	t_1_43				t_1_4			
7	text+	t_1_53				t_1_5			
7	text+	t_1_63				t_1_6			
7	text+	t_1_73				t_1_7			
7	text+	t_1_83				t_1_8			
7	text	t_1_14	4. dítě		36			1	
7	text+	t_1_14a			36			1	
7	text+	t_1_24			11			1	
7	text+	t_1_34				t_1_3			
7	text+	t_1_44				t_1_4			
7	text+	t_1_54				t_1_5			
7	text+	t_1_64				t_1_6			
7	text+	t_1_74				t_1_7			
7	text+	t_1_84				t_1_8			
7	text	t_1_35	Celkem						
7	text+	t_1_45							
7	text+	t_1_55							
7	text+	t_1_65							
7	text+	t_1_75							
7	text+	t_1_85							
7	text	dt74	72 Daňové zvýhodnění na vyživované dítě	99999999		dt75,dt77			
7	text	dt75	73 Sleva na dani (uplatněná do maximální výše daně na ř. 71)	99999999		dt76,dt77			
7	text	dt76	74 Daň po uplatnění slevy podle § 35c zákona (ř. 71 - ř. 73)	99999999					
7	text	dt77	75 Daňový bonus (ř. 72 - ř. 73)	99999999		dt79			
7	text	dt78	76 Úhrn vyplacených měsíčních daňových bonusů podle § 35d         zákona (včetně případného doplatku na daňovém bonusu)	99999999		dt79			
7	text	dt79	77 Rozdíl na daňovém bonusu (ř. 75 - ř. 76)	99999999					
8	head		6. ODDÍL - Dodatečné DAP						
8	text	d60	78 Poslední známá daň	99999999		d62			
8	text	d61	79 Zjištěná daň podle § 141 zákona č. 280/2009.Sb., daňového         řádu (ř. 74)	99999999		d62			
8	text	d62	80 Rozdíl řádků (ř. 79 - ř. 78): zvýšení (+) částka daně      se zvyšuje, snížení (-) - částka daně se snižuje	99999999					
8	text	d63	81 Poslední známá daň - daňová ztráta podle § 5 zákona	99999999		d65			
8	text	d64	82 Zjištěná ztráta podle § 141 zákona č. 280/2009 Sb.,       daňového řádu (ř. 61)	99999999		d65			
8	text	d65	83 Rozdíl řádků (ř. 82 - ř. 81): zvýšení (+) - daňová ztráta     se zvyšuje, snížení (-) - daňová ztráta se snižuje	99999999					
8	head		7. ODDÍL - Placení daně						
8	text	d66	84 Úhrn sražených záloh na daň z příjmů ze závislé činnosti       a z funkčních požitků (po slevách na dani)	99999999		d72			
8	text	d67	85 Na zbývajících zálohách zaplaceno poplatníkem celkem	99999999		d72			
8	text	d68	86 Zaplacená daň stanovená paušální částkou podle § 7a zákona	99999999		d72			
8	text	d87_stdl	87 Sražená daň § 36 odst. 6 zákona (státní dluhopisy)	99999999		d72			
8	text	d87a	87a Sražená daň podle § 36 odst. 7 zákona	99999999		d72			
8	text	d87b	87b Sražená daň podle § 36 odst. 8 zákona	99999999		d72			
8	text	d70	88 Zajištěná daň plátcem podle § 38e zákona	99999999		d72			
8	text	d70_1	89 Sražená daň podle § 38f odst. 12 zákona	99999999		d72			
8	text	d71	90 Zaplacená daňová povinnost (záloha)      podle § 38gb odst. 4 zákona	99999999		d72			
8	text	d72	91 Zbývá doplatit (ř. 74 - ř. 77 - ř. 84a - ř. 84 - ř. 85 - ř.86 - ř. 87 -  ř. 87a        - ř.87b - ř. 88 - ř. 89 - ř. 90) : (+) zbývá doplatit, (-) zaplaceno více	99999999					
9	head		PŘÍLOHY DAP (ve sloupci uveďte počet listů příloh) :						
9	head		Název přílohy						
9	text	d_2a	Příloha č. 1 - „ Výpočet dílčího základu daně z příjmů z podnikání a z jiné samostatné výdělečné činnosti (§ 7 zákona)“	99		d_2m			
9	text	d_2b	Příloha č. 2 - „ Výpočet dílčích základů daně z pronájmu (§ 9 zákona) a z ostatních příjmů (§ 10 zákona)“	99		d_2m			
9	text	d_2c	Příloha č. 3 - „ Výpočet daně z příjmů ze zahraničí (§ 38f zákona)“ včetně Samostatných listů 1. oddílu	99		d_2m			
9	text	d_2d	Účetní závěrka poplatníka, který vede účetnictví	99		d_2m			
9	text	d_2e	Seznam pro poplatníky uplatňující nárok na vyloučení dvojího zdanění podle § 38f odst. 10 zákona	99		d_2m			
9	text	d_2f	Potvrzení o zdanitelných příjmech ze závislé činnosti a o sražených zálohách na daň a daňovém zvýhodnění...	99		d_2m			
9	text	d_2g	Potvrzení o poskytnutém úvěru na bytové potřeby a o výši zaplacených úroků z tohoto úvěru	99		d_2m			
9	text	d_2h	Potvrzení o zaplacených příspěvcích na penzijní připojištění, penzijní pojištění, nebo doplňkové penzijní spoření	99		d_2m			
9	text	d_2i	Potvrzení o zaplacených příspěvcích na soukromé životní pojištění	99		d_2m			
9	text	d_2j	Doklad o poskytnutém bezúplátném plnění (daru)	99		d_2m			
9	text	d_2k	Potvrzení o úhradě za zkoušky ověřující výsledky dalšího vzdělávání	99		d_2m			
9	text	d_2k0	Potvrzení předškolního zařízení o výši výdajů vynaložených za umístění vyživovaného dítěte	99		d_2m			
9	text	d_2k1	Důvody pro podání dodatečného DAP	99		d_2m			
9	text	d_2k2	Potvrzení o vyplacených příjmech a sražené dani 	99		d_2m			
9	text	d_2k3	Potvrzení výše příjmů od zahraničního správce daně	99		d_2m			
9	text	d_2k4	Vyrozumění o provedení vkladu do katastru nemovitostí (§ 10 zákona)	99		d_2m			
9	text	d_2n	Potvrzení zaměstnavatele druhého z poplatníků pro uplatnění nároku na daňové zvýhodnění	99		d_2m			
9	text	d_2l	Další přílohy výše neuvedené	99		d_2m			
9	text	d_2m	Počet listů příloh celkem	99					
10	text	den_1	Prohlašuji, že všechny mnou uvedené údaje v tomto DAP jsou pravdivé a úplné       Datum						
10	head		ŽÁDOST O VRÁCENÍ PŘEPLATKU NA DANI Z PŘÍJMŮ FYZICKÝCH OSOB						
10	head		Podle ust. § 154 a 155 zákona č. 280/2009 Sb., daňového řádku, ve znění pozdějších předpisů, žádám o vrácení :						
10	text	castka	Přeplatku na dani z příjmu fyzických osob						
10	text	adresa	Přeplatek zašlete na adresu :						
10	text	banka_1	nebo vraťte na účet vedený u						
10	text+	banka_3	č.						
10	text+	banka_4	kód banky						
10	text	spec_sym	specifický symbol						
10	text	fin_fin	Vlastník účtu						
10	text	fin_ucet	měna, ve které je účet veden						
10	text	misto_2	V						
10	text+	den_2	dne						
10	head		Daňový subjekt / osoba oprávněná k podpisu						
10	head		Fyzická osoba oprávněná k podpisu s uvedením vztahu k právnické osobě:						
10	text	fosoba35	Příjmení		36				
10	text	fosoba35a	Jméno		20				
10	text	fosoba35b	Titul		10				
10	text	vztah35	Vztah k právnické osobě (jednatel, pověřený pracovník apod.)		40				
10	head		Údaje o zástupci:						
10	text	kod35	Kód zástupce		10				
10	option	zast_typ	osoba						fyzická;právnická
10	text	jmeno35	Příjmení, titul / Název právnické osoby		50				
10	text	zast_jmeno	Jméno(-a)		20				
10	text	danpor35	Datum narození						
10	text	zast_ev_cislo	Evidenční číslo osvědčení daňového poradce / IČ právnické osoby		36				)TSV";
}

}  // namespace veld::core::dan
