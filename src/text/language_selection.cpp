#include "text/language_selection.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

using Row = std::array<const char*, LanguageSelection::kLanguages>;

// One row per slot in declaration order; columns English, Chinese, Hindi,
// Spanish, French, Portuguese, Russian, German. Labels keep the English
// capitals; the descriptions are bullet lines in every language but English.
constexpr std::array<Row, LanguageSelection::kSlots> kLines{{
    // _play
    {"PLAY", "玩", "खेल", "JUGAR", "JOUER", "JOGAR", "ИГРАТЬ", "SPIELEN"},
    // _shop
    {"SHOP", "商店", "दुकान", "TIENDA", "BOUTIQUE", "LOJA", "МАГАЗИН", "SHOP"},
    // _setting
    {"SETTINGS", "设置", "सेटिंग्स", "AJUSTES", "PARAMÈTRES", "CONFIGURAÇÕES", "НАСТРОЙКИ", "EINSTELLUNGEN"},
    // _exit
    {"EXIT", "退出", "बाहर निकलें", "SALIR", "QUITTER", "SAIR", "ВЫХОД", "BEENDEN"},
    // _rateUs
    {"RATE US", "给我们评分", "हमें रेट करें", "CALIFÍCANOS", "NOTEZ-NOUS", "AVALIE-NOS", "ОЦЕНИТЕ НАС",
     "BEWERTE UNS"},
    // _moreGames
    {"More of our games", "我们的更多游戏", "हमारे और खेल", "Más de nuestros juegos", "Plus de nos jeux",
     "Mais dos nossos jogos", "Больше наших игр", "Mehr von unseren Spielen"},
    // _unlock, _unlock1, _unlock2
    {"Unlock", "解锁", "अनलॉक करें", "Desbloquear", "Débloquer", "Desbloquear", "Открыть", "Freischalten"},
    {"Unlock", "解锁", "अनलॉक करें", "Desbloquear", "Débloquer", "Desbloquear", "Открыть", "Freischalten"},
    {"Unlock", "解锁", "अनलॉक करें", "Desbloquear", "Débloquer", "Desbloquear", "Открыть", "Freischalten"},
    // _select .. _select3
    {"Select", "选择", "चुनें", "Elegir", "Choisir", "Escolher", "Выбрать", "Wählen"},
    {"Select", "选择", "चुनें", "Elegir", "Choisir", "Escolher", "Выбрать", "Wählen"},
    {"Select", "选择", "चुनें", "Elegir", "Choisir", "Escolher", "Выбрать", "Wählen"},
    {"Select", "选择", "चुनें", "Elegir", "Choisir", "Escolher", "Выбрать", "Wählen"},
    // _characters
    {"SHOP", "商店", "दुकान", "TIENDA", "BOUTIQUE", "LOJA", "МАГАЗИН", "SHOP"},
    // _gameDifficulty
    {"GAME DIFFICULTY", "游戏难度", "खेल की कठिनाई", "DIFICULTAD DEL JUEGO", "DIFFICULTÉ DU JEU",
     "DIFICULDADE DO JOGO", "СЛОЖНОСТЬ ИГРЫ", "SCHWIERIGKEITSGRAD"},
    // _practice
    {"practice", "练习", "अभ्यास", "práctica", "entraînement", "prática", "тренировка", "übung"},
    // _textPractice
    {"The teacher can't see you \n Complete quests without difficulty! \n Ads will be shown during the game",
     "- 老师看不见你 \n - 轻松完成任务！ \n - 游戏中会显示广告",
     "- शिक्षक आपको नहीं देख सकता \n - बिना कठिनाई के काम पूरे करें! \n - खेल के दौरान विज्ञापन दिखाए जाएंगे",
     "- El profesor no puede verte \n - ¡Completa las misiones sin dificultad! \n - Se mostrarán anuncios "
     "durante el juego",
     "- Le professeur ne peut pas te voir \n - Accomplis les quêtes sans difficulté ! \n - Des publicités "
     "seront "
     "affichées pendant le jeu",
     "- O professor não pode ver você \n - Complete as missões sem dificuldade! \n - Anúncios serão exibidos "
     "durante o jogo",
     "- Учитель вас не видит \n - Выполняйте задания без труда! \n - Во время игры будет показываться "
     "реклама",
     "- Der Lehrer kann dich nicht sehen \n - Erfülle die Aufgaben ohne Mühe! \n - Während des Spiels wird "
     "Werbung gezeigt"},
    // _easy
    {"easy", "简单", "आसान", "fácil", "facile", "fácil", "легко", "leicht"},
    // _textEasy
    {"You have 5 lives! \n The teacher walks slowly \n The teacher almost does not hear you! \n Ads will be "
     "shown "
     "during the game",
     "- 你有5条命！ \n - 老师走得很慢 \n - 老师几乎听不到你！ \n - 游戏中会显示广告",
     "- आपके पास 5 जीवन हैं! \n - शिक्षक धीरे चलता है \n - शिक्षक आपको लगभग नहीं सुनता! \n - खेल के दौरान विज्ञापन "
     "दिखाए जाएंगे",
     "- ¡Tienes 5 vidas! \n - El profesor camina despacio \n - ¡El profesor casi no te oye! \n - Se "
     "mostrarán "
     "anuncios durante el juego",
     "- Tu as 5 vies ! \n - Le professeur marche lentement \n - Le professeur ne t'entend presque pas ! \n - "
     "Des "
     "publicités seront affichées pendant le jeu",
     "- Você tem 5 vidas! \n - O professor anda devagar \n - O professor quase não ouve você! \n - Anúncios "
     "serão "
     "exibidos durante o jogo",
     "- У вас 5 жизней! \n - Учитель ходит медленно \n - Учитель вас почти не слышит! \n - Во время игры "
     "будет "
     "показываться реклама",
     "- Du hast 5 Leben! \n - Der Lehrer geht langsam \n - Der Lehrer hört dich fast nicht! \n - Während des "
     "Spiels wird Werbung gezeigt"},
    // _normal
    {"normal", "普通", "सामान्य", "normal", "normal", "normal", "нормально", "normal"},
    // _textNormal
    {"You have 3 lives \n The teacher walks normally, and also runs! \n The teacher hears you!",
     "- 你有3条命 \n - 老师正常行走，还会奔跑！ \n - 老师能听到你！",
     "- आपके पास 3 जीवन हैं \n - शिक्षक सामान्य चलता है, और दौड़ता भी है! \n - शिक्षक आपको सुनता है!",
     "- Tienes 3 vidas \n - ¡El profesor camina con normalidad y también corre! \n - ¡El profesor te oye!",
     "- Tu as 3 vies \n - Le professeur marche normalement, et court aussi ! \n - Le professeur t'entend !",
     "- Você tem 3 vidas \n - O professor anda normalmente e também corre! \n - O professor ouve você!",
     "- У вас 3 жизни \n - Учитель ходит нормально, а так же бегает! \n - Учитель вас слышит!",
     "- Du hast 3 Leben \n - Der Lehrer geht normal und rennt auch! \n - Der Lehrer hört dich!"},
    // _hard
    {"hard", "困难", "कठिन", "difícil", "difficile", "difícil", "сложно", "schwer"},
    // _textHard
    {"You have 1 life \n It's very dark around \n The teacher walks fast and runs very fast! \n The teacher "
     "hears "
     "everything!",
     "- 你只有1条命 \n - 四周非常黑暗 \n - 老师走得快，跑得非常快！ \n - 老师什么都听得见！",
     "- आपके पास 1 जीवन है \n - चारों ओर बहुत अंधेरा है \n - शिक्षक तेज़ चलता है और बहुत तेज़ दौड़ता है! \n - शिक्षक "
     "सब कुछ सुनता है!",
     "- Tienes 1 vida \n - Está muy oscuro alrededor \n - ¡El profesor camina rápido y corre muy rápido! \n "
     "- ¡El "
     "profesor lo oye todo!",
     "- Tu as 1 vie \n - Il fait très sombre autour \n - Le professeur marche vite et court très vite ! \n - "
     "Le "
     "professeur entend tout !",
     "- Você tem 1 vida \n - Está muito escuro ao redor \n - O professor anda rápido e corre muito rápido! "
     "\n - O "
     "professor ouve tudo!",
     "- У вас 1 жизнь \n - Вокруг очень темно \n - Учитель ходит быстро и очень быстро бегает! \n - Учитель "
     "слышит всё!",
     "- Du hast 1 Leben \n - Ringsum ist es sehr dunkel \n - Der Lehrer geht schnell und rennt sehr schnell! "
     "\n - "
     "Der Lehrer hört alles!"},
    // _settings
    {"SETTINGS", "设置", "सेटिंग्स", "AJUSTES", "PARAMÈTRES", "CONFIGURAÇÕES", "НАСТРОЙКИ", "EINSTELLUNGEN"},
    // _music
    {"Music", "音乐", "संगीत", "Música", "Musique", "Música", "Музыка", "Musik"},
    // _sound
    {"Sounds", "音效", "ध्वनियाँ", "Sonidos", "Sons", "Sons", "Звуки", "Geräusche"},
    // _bloodOn
    {"Blood yes", "血 是", "खून हाँ", "Sangre sí", "du sang oui", "Sangue sim", "Кровь да", "Blut ja"},
    // _bloodYes
    {"Blood no", "血 否", "कोई खून नहीं", "Sangre no", "pas de sang", "Sangue não", "Кровь нет", "Blut nein"},
    // _graphicSetting
    {"Graphics settings", "画面设置", "ग्राफ़िक्स सेटिंग्स", "Ajustes gráficos", "Paramètres graphiques",
     "Configurações gráficas", "Настройки графики", "Grafikeinstellungen"},
    // _low
    {"Low", "低", "कम", "Bajo", "Bas", "Baixo", "Низкое", "Niedrig"},
    // _medium
    {"Medium", "中", "मध्यम", "Medio", "Moyen", "Médio", "Среднее", "Mittel"},
    // _high
    {"High", "高", "उच्च", "Alto", "Élevé", "Alto", "Высокое", "Hoch"},
    // _sensitivity
    {"Sensitivity", "灵敏度", "संवेदनशीलता", "Sensibilidad", "Sensibilité", "Sensibilidade", "Чувствительность",
     "Empfindlichkeit"},
    // _mainMenu
    {"Main menu", "主菜單", "मुख्य मेन्यू", "Menú principal", "Menu principal", "Menu principal", "Главное Меню",
     "Hauptmenü"},
    // _loading
    {"Loading", "加载中", "लोड हो रहा है", "Cargando", "Chargement", "Carregando", "Загрузка", "Laden"},
    // _language, _language1
    {"Language", "语言", "भाषा", "Idioma", "Langue", "Linguagem", "Язык", "Sprache"},
    {"Language", "语言", "भाषा", "Idioma", "Langue", "Linguagem", "Язык", "Sprache"},
}};

bool* flagOf(SaveManager& s, LanguageSelection::Language l) {
    switch (l) {
        case LanguageSelection::English:
            return &s.English;
        case LanguageSelection::Chinese:
            return &s.Chinese;
        case LanguageSelection::Hindi:
            return &s.Hindi;
        case LanguageSelection::Spanish:
            return &s.Spanish;
        case LanguageSelection::French:
            return &s.French;
        case LanguageSelection::Portuguese:
            return &s.Portuguese;
        case LanguageSelection::Russian:
            return &s.Russian;
        case LanguageSelection::German:
            return &s.German;
    }
    return &s.English;
}

}  // namespace

const char* LanguageSelection::line(size_t slot, Language language) {
    assert(slot < kSlots && static_cast<size_t>(language) < kLanguages);
    return kLines[slot][static_cast<size_t>(language)];
}

std::array<Handle<UiText>*, LanguageSelection::kSlots> LanguageSelection::slots() {
    return {&_play,           &_shop,     &_setting,      &_exit,    &_rateUs,      &_moreGames, &_unlock,
            &_unlock1,        &_unlock2,  &_select,       &_select1, &_select2,     &_select3,   &_characters,
            &_gameDifficulty, &_practice, &_textPractice, &_easy,    &_textEasy,    &_normal,    &_textNormal,
            &_hard,           &_textHard, &_settings,     &_music,   &_sound,       &_bloodOn,   &_bloodYes,
            &_graphicSetting, &_low,      &_medium,       &_high,    &_sensitivity, &_mainMenu,  &_loading,
            &_language,       &_language1};
}

std::array<Handle<Entity>*, LanguageSelection::kLanguages> LanguageSelection::checks() {
    return {&_englishChek, &_chineseChek,    &_hindiChek,   &_spanishChek,
            &_frenchChek,  &_portugueseChek, &_russianChek, &_germanChek};
}

void LanguageSelection::describe(FieldVisitor& v) {
    static constexpr std::array<const char*, kSlots> kSlotNames{
        "_play",     "_shop",       "_setting",        "_exit",     "_rateUs",         "_moreGames",
        "_unlock",   "_unlock1",    "_unlock2",        "_select",   "_select1",        "_select2",
        "_select3",  "_characters", "_gameDifficulty", "_practice", "_textPractice",   "_easy",
        "_textEasy", "_normal",     "_textNormal",     "_hard",     "_textHard",       "_settings",
        "_music",    "_sound",      "_bloodOn",        "_bloodYes", "_graphicSetting", "_low",
        "_medium",   "_high",       "_sensitivity",    "_mainMenu", "_loading",        "_language",
        "_language1"};
    auto s = slots();
    for (size_t i = 0; i < kSlots; ++i) v.field(kSlotNames[i], *s[i]);
    v.field("_saveManager", _saveManager);
    v.field("_englishChek", _englishChek);
    v.field("_chineseChek", _chineseChek);
    v.field("_hindiChek", _hindiChek);
    v.field("_spanishChek", _spanishChek);
    v.field("_frenchChek", _frenchChek);
    v.field("_portugueseChek", _portugueseChek);
    v.field("_russianChek", _russianChek);
    v.field("_germanChek", _germanChek);
    v.method("SwitchEnglishLanguage", *this, &LanguageSelection::SwitchEnglishLanguage);
    v.method("SwitchChineseLanguage", *this, &LanguageSelection::SwitchChineseLanguage);
    v.method("SwitchHindiLanguage", *this, &LanguageSelection::SwitchHindiLanguage);
    v.method("SwitchSpanishLanguage", *this, &LanguageSelection::SwitchSpanishLanguage);
    v.method("SwitchFrenchLanguage", *this, &LanguageSelection::SwitchFrenchLanguage);
    v.method("SwitchPortugueseLanguage", *this, &LanguageSelection::SwitchPortugueseLanguage);
    v.method("SwitchRussianLanguage", *this, &LanguageSelection::SwitchRussianLanguage);
    v.method("SwitchGermanLanguage", *this, &LanguageSelection::SwitchGermanLanguage);
}

void LanguageSelection::start() {
    SaveManager* save = _saveManager.get();
    if (!save) {
        log::warn("LanguageSelection: no save record; the menu keeps its authored texts");
        return;
    }
    for (size_t i = 0; i < kLanguages; ++i) {
        auto l = static_cast<Language>(i);
        if (*flagOf(*save, l)) switchTo(l);
    }
}

void LanguageSelection::switchTo(Language language) {
    if (SaveManager* save = _saveManager.get()) {
        for (size_t i = 0; i < kLanguages; ++i)
            *flagOf(*save, static_cast<Language>(i)) = i == size_t(language);
        save->Save();
    } else {
        log::warn("LanguageSelection: no save record; the language is shown but not kept");
    }
    auto marks = checks();
    for (size_t i = 0; i < kLanguages; ++i)
        marks[i]->with([on = i == size_t(language)](Entity& e) { e.setActive(on); });
    auto s = slots();
    for (size_t i = 0; i < kSlots; ++i)
        s[i]->with([&](UiText& t) { t.setText(kLines[i][size_t(language)]); });
}

void LanguageSelection::SwitchEnglishLanguage() { switchTo(English); }
void LanguageSelection::SwitchChineseLanguage() { switchTo(Chinese); }
void LanguageSelection::SwitchHindiLanguage() { switchTo(Hindi); }
void LanguageSelection::SwitchSpanishLanguage() { switchTo(Spanish); }
void LanguageSelection::SwitchFrenchLanguage() { switchTo(French); }
void LanguageSelection::SwitchPortugueseLanguage() { switchTo(Portuguese); }
void LanguageSelection::SwitchRussianLanguage() { switchTo(Russian); }
void LanguageSelection::SwitchGermanLanguage() { switchTo(German); }

}  // namespace ah
