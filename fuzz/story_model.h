// Written from the transcript model by tests/transcripts/derive.py: do not edit.
#ifndef IGRA_FUZZ_STORY_MODEL_H_
#define IGRA_FUZZ_STORY_MODEL_H_

#include <array>
#include <string_view>

namespace story_model {

/// The game's first text.
inline constexpr std::string_view kNamePrompt = "Vuvedi imeto na geroq si: ";

/// The last text of every way the game ends with status 0.
inline constexpr std::array<std::string_view, 9> kEndings = {
    "Chestito ti specheli igrata\r\n",
    " zagubi igrata :( .\r\n",
    "izberete si 1 ili 2:v opita si da nanesete udar v stomaha vie bqhte ubiti!\r\n",
    " si kupi misteriozen kliuchkakvo shte napravite sega,imate 2 opcii1-da otvorite sanduka ot nivo 1 i da vidite kakvo ima v nego2-da go prodadete=vie zagubihte igrata,ne trqbvashe da go prodavate",
    "vie zagubihte,bahti bota\r\n",
    "vie zagubihte igrata :( .\r\n",
    "Dokato se razhojdash te podgoniha kanibali,poradi tova che ne ti dostiga burzina te te nastigat i ubivat\r\n",
    "Otvarqiki go ti vijdash edin ot skupocennite kamuni,koito sveti po-silno ot drugite,vzimash lista i kamuka,kogato priblijish lista kum kamuka,zabelqzvash che otrajenieto na lista v kamuka e razlichno ot normalnoto,veche teksta se raz4ida,iskash li da go prochetesh: 1 da , 2 neOstavash na ostrova do kraq na jivota si\r\n",
    "Po vreme na pregovorite s nego ti kazvash,che si gotov na vsichko,za da spasish grada si,voenonachalnika uchuden ti predlaga da mu reshish edna zadacha: 60x-(3x*10)=1034-734Ti sgreshi i beshe ubit\r\n",
};

/// The end of every question's prompt.
inline constexpr std::array<std::string_view, 14> kQuestionEnds = {
    " nameri taina vrata na edno durvo, no na neq ima kliuch sus zadacha 2-(-2)+2=",
    " sreshtna magiosnik koito kaza che shte go ubie ako ne mu reshi slednata zadacha: (12*12)+(13*13)+(14*14)-(15*15)=",
    " imashe poznaniq po drakonologiq toi znaeshe che drakonite se iztoshtavat za 9 min, kolko topki shte iztrelq drakona za 9 min = ",
    " to x=",
    " da pravi 1(da razgleda zamuka) 2(da se otdalechi)\? = ",
    "1(da q izhvurli), 2(da q glatne),3...\? = ",
    "izberete si 1 ili 2:",
    "2-da go prodadete=",
    "1-shte zaredite orudiqta i shte atakuvate\r\n2-shte se predadete\r\n",
    "natisnete 1 sled koeto Enter za da napravite ognena bariera:\r\n",
    "vzimate sanduka,no nqmate kliuch zada go otvorite,kakvo shte pravite\r\n1-shte go razbiete s kirkata\r\n2-shte go zapazite\r\n",
    "Hodeiki iz ostrova,na koito se namirash otkrivash kon,za da mojesh da go opitomish trqbva da go nahranish,vijdash nablizo qbulkovo durvo,iskash li dago nahranish : 1 da , 2 ne",
    "Otvarqiki go ti vijdash edin ot skupocennite kamuni,koito sveti po-silno ot drugite,vzimash lista i kamuka,kogato priblijish lista kum kamuka,zabelqzvash che otrajenieto na lista v kamuka e razlichno ot normalnoto,veche teksta se raz4ida,iskash li da go prochetesh: 1 da , 2 ne",
    "Po vreme na pregovorite s nego ti kazvash,che si gotov na vsichko,za da spasish grada si,voenonachalnika uchuden ti predlaga da mu reshish edna zadacha: 60x-(3x*10)=1034-734",
};

/// The routine of each part of the story and its source file, as a run-time
/// error report names them.
inline constexpr std::array<std::array<std::string_view, 2>, 4> kParts = {{
    {"PlayOpening", "src/script/opening.cc"},
    {"PlayLevel1", "src/script/level1.cc"},
    {"PlayLevel2", "src/script/level2.cc"},
    {"PlayLevel3", "src/script/level3.cc"},
}};

}  // namespace story_model

#endif  // IGRA_FUZZ_STORY_MODEL_H_
