#include "text/hint_system.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

constexpr size_t kLanguages = 8;  // English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German
constexpr size_t kFrench = 4;
using Row = std::array<const char*, kLanguages>;
// Paragraphs have no French column of their own: French shows the English.
using ParagraphRow = std::array<const char*, kLanguages - 1>;

constexpr float kFadeIn = 1.0f;   // seconds
constexpr float kFadeOut = 0.4f;  // per image, one after another

// Columns as the record's flags: English, Chinese, Hindi, Spanish, French,
// Portuguese, Russian, German.
constexpr std::array<Row, HintSystem::kLabels> kLabelLines{{
    // _options
    {"OPTIONS", "选项", "विकल्प", "OPCIONES", "OPTIONS", "OPÇÕES", "ПАРАМЕТРЫ", "OPTIONEN"},
    // _music
    {"Music", "音乐", "संगीत", "Música", "Musique", "Música", "Музыка", "Musik"},
    // _sound
    {"Sound", "声音", "आवाज़", "Sonido", "Son", "Som", "Звук", "Klang"},
    // _mainMenu
    {"Main Menu", "主菜单", "मुख्य मेन्यू", "Menú principal", "Menu principal", "Menu principal", "Главное меню",
     "Hauptmenü"},
    // _play
    {"Play", "玩", "खेल", "Jugar", "Jouer", "Jogar", "Играть", "Spielen"},
    // _sensitivity
    {"Sensitivity", "灵敏度", "संवेदनशीलता", "Sensibilidad", "Sensibilité", "Sensibilidade", "Чувствительность",
     "Empfindlichkeit"},
}};

// Columns: English, Chinese, Hindi, Spanish, Portuguese, Russian, German.
// "First floor" is the ground floor, "second floor" the upper one.
constexpr std::array<ParagraphRow, HintSystem::kParagraphs> kParagraphLines{{
    // stage 0: the yellow key
    {"To get into the school - you need a key, it is usually hidden either under the rug or in the mailbox, "
     "look!",
     "要进入学校——你需要一把钥匙，它通常藏在地毯下面或者信箱里，找找看！",
     "स्कूल में घुसने के लिए - आपको एक कुंजी चाहिए, वह आमतौर पर या तो दरी के नीचे या लेटरबॉक्स में छिपी होती है, देखिए!",
     "Para entrar en la escuela - necesitas una llave, normalmente está escondida debajo de la alfombra o en el "
     "buzón, ¡busca!",
     "Para entrar na escola - você precisa de uma chave, ela costuma ficar escondida debaixo do tapete ou na "
     "caixa de correio, procure!",
     "Чтобы попасть в школу - нужен ключ, обычно его прячут под ковриком или в почтовом ящике, ищи!",
     "Um in die Schule zu gelangen, benötigen Sie einen Schlüssel - er ist meist unter dem Teppich oder im "
     "Briefkasten versteckt, schauen Sie nach!"},
    // stage 1: the key card
    {"This lock is opened by the Key Card - it lies in the math room, look for it there on the table or "
     "blackboard or in the closet!",
     "这把锁要用钥匙卡打开——它在数学教室里，去那里的桌子上、黑板上或柜子里找找！",
     "यह ताला की कार्ड से खुलता है - वह गणित की कक्षा में है, उसे वहाँ मेज़ पर, ब्लैकबोर्ड पर या अलमारी में ढूँढिए!",
     "Esta cerradura se abre con la Tarjeta Llave - está en el aula de matemáticas, ¡búscala allí en la mesa, "
     "en la pizarra o en el armario!",
     "Esta fechadura é aberta pelo Cartão-Chave - ele está na sala de matemática, procure-o lá na mesa, no "
     "quadro ou no armário!",
     "Этот замок открывается ключ-картой - она лежит в кабинете математики, ищи её там на столе, у доски или в "
     "шкафу!",
     "Dieses Schloss wird mit der Schlüsselkarte geöffnet - sie liegt im Matheraum, suchen Sie sie dort auf dem "
     "Tisch, an der Tafel oder im Schrank!"},
    // stage 2: the blue key for the basketball
    {"Why did someone lock the basketball with a key? Gotta open it! Maybe look on the second floor? I think "
     "that in the music room we will find it on a chair or in a closet!",
     "为什么有人用钥匙把篮球锁起来了？得把它打开！也许去二楼看看？我想我们会在音乐教室的椅子上或柜子里找到钥匙！",
     "किसी ने बास्केटबॉल को कुंजी से बंद क्यों किया? इसे खोलना होगा! शायद दूसरी मंज़िल पर देखें? मुझे लगता है कि संगीत "
     "कक्ष में हमें वह किसी कुर्सी पर या अलमारी में मिलेगी!",
     "¿Por qué alguien encerró el balón de baloncesto con llave? ¡Hay que abrirlo! ¿Quizás buscar en el segundo "
     "piso? ¡Creo que en la sala de música la encontraremos en una silla o en un armario!",
     "Por que alguém trancou a bola de basquete com uma chave? Temos que abrir! Talvez procurar no segundo "
     "andar? Acho que na sala de música vamos encontrá-la numa cadeira ou num armário!",
     "Зачем кто-то запер баскетбольный мяч на ключ? Надо открыть! Может, поискать на втором этаже? Думаю, в "
     "кабинете музыки мы найдём его на стуле или в шкафу!",
     "Warum hat jemand den Basketball mit einem Schlüssel eingeschlossen? Den müssen wir befreien! Vielleicht im "
     "Obergeschoss suchen? Ich glaube, im Musikraum finden wir ihn auf einem Stuhl oder im Schrank!"},
    // stage 3: the bag on the chandelier
    {"Need to play basketball? Right! Now we can shoot down an object that is very high! Check out that weird "
     "bag on the second floor hanging from the chandelier!",
     "想打篮球吗？没错！现在我们可以把很高的东西打下来了！去看看二楼吊灯上挂着的那个奇怪的袋子！",
     "बास्केटबॉल खेलना है? बिल्कुल! अब हम बहुत ऊँचाई पर रखी चीज़ को गिरा सकते हैं! दूसरी मंज़िल पर झूमर से लटके उस "
     "अजीब थैले को देखिए!",
     "¿Hay que jugar al baloncesto? ¡Exacto! ¡Ahora podemos derribar un objeto que está muy alto! ¡Echa un "
     "vistazo a esa bolsa rara que cuelga de la lámpara del segundo piso!",
     "Precisa jogar basquete? Isso mesmo! Agora podemos derrubar um objeto que está muito alto! Confira aquela "
     "bolsa estranha pendurada no lustre do segundo andar!",
     "Надо поиграть в баскетбол? Точно! Теперь мы можем сбить предмет, который висит очень высоко! Посмотри на "
     "странный мешок на втором этаже, что висит на люстре!",
     "Basketball spielen? Genau! Jetzt können wir etwas herunterholen, das sehr hoch hängt! Sehen Sie sich die "
     "seltsame Tasche im Obergeschoss an, die am Kronleuchter hängt!"},
    // stage 4: the ventilation cover
    {"I think everything is clear here, you need to unscrew it with a screwdriver! Ventilation is for it!",
     "我想这里一切都很清楚了，需要用螺丝刀把它拧下来！通风口就是为它准备的！",
     "मुझे लगता है यहाँ सब साफ़ है, इसे पेचकस से खोलना होगा! वेंटिलेशन इसी के लिए है!",
     "Creo que aquí todo está claro, ¡hay que desatornillarla con un destornillador! ¡La ventilación es para "
     "eso!",
     "Acho que aqui está tudo claro, você precisa desparafusar com uma chave de fenda! A ventilação é para isso!",
     "Думаю, тут всё понятно, нужно открутить её отвёрткой! Вентиляция как раз для этого!",
     "Ich denke, hier ist alles klar: Sie müssen es mit einem Schraubenzieher abschrauben! Dafür ist die Lüftung "
     "da!"},
    // stage 5: the gym door
    {"To open this door to the gym, you need a powerful HAMMER!",
     "要打开健身房的这扇门，您需要一把强大的锤子！",
     "जिम का यह दरवाज़ा खोलने के लिए, आपको एक शक्तिशाली हथौड़े की आवश्यकता है!",
     "¡Para abrir esta puerta al gimnasio, necesitas un poderoso MARTILLO!",
     "Para abrir esta porta da academia, você precisa de um poderoso HAMMER!",
     "Чтобы открыть эту дверь в спортзал, нужен мощный МОЛОТОК!",
     "Um diese Tür zum Fitnessstudio zu öffnen, benötigen Sie einen leistungsstarken HAMMER!"},
    // stage 6: the board over the gap
    {"To restore this abyss - you need to put a board here! There is a suitable one on the roof - go check it "
     "out!",
     "要跨过这个深渊——需要在这里放一块木板！屋顶上有一块合适的——去看看吧！",
     "इस खाई को पार करने के लिए - यहाँ एक तख़्ता रखना होगा! छत पर एक सही तख़्ता है - जाकर देखिए!",
     "Para arreglar este abismo - ¡hay que poner una tabla aquí! Hay una adecuada en el tejado - ¡ve a echarle "
     "un vistazo!",
     "Para consertar este abismo - você precisa colocar uma tábua aqui! Há uma adequada no telhado - vá "
     "conferir!",
     "Чтобы преодолеть эту пропасть - нужно положить сюда доску! Подходящая есть на крыше - сходи проверь!",
     "Um diesen Abgrund zu überbrücken, müssen Sie hier ein Brett hinlegen! Ein passendes liegt auf dem Dach - "
     "sehen Sie nach!"},
    // stage 7: the three bulbs
    {"To open this locker, you need to find 3 light bulbs and screw them in! They lie all over the school, but "
     "in very prominent places - carefully run through all the rooms)",
     "要打开这个储物柜，你需要找到3个灯泡并把它们拧上！它们散落在学校各处，但都在很显眼的地方——仔细跑遍所有房间)",
     "इस लॉकर को खोलने के लिए, आपको 3 बल्ब ढूँढकर लगाने होंगे! वे पूरे स्कूल में पड़े हैं, पर बहुत साफ़ दिखने वाली जगहों "
     "पर - ध्यान से सारे कमरे छान मारिए)",
     "Para abrir esta taquilla, ¡necesitas encontrar 3 bombillas y enroscarlas! Están por toda la escuela, pero "
     "en sitios muy visibles - recorre con cuidado todas las salas)",
     "Para abrir este armário, você precisa encontrar 3 lâmpadas e enroscá-las! Elas estão espalhadas pela "
     "escola, mas em lugares bem visíveis - percorra com atenção todas as salas)",
     "Чтобы открыть этот шкафчик, нужно найти 3 лампочки и вкрутить их! Они лежат по всей школе, но на самых "
     "видных местах - внимательно обеги все комнаты)",
     "Um diesen Spind zu öffnen, müssen Sie 3 Glühbirnen finden und einschrauben! Sie liegen überall in der "
     "Schule, aber an gut sichtbaren Stellen - laufen Sie alle Räume sorgfältig ab)"},
    // stage 8: the shovel on the workbench
    {"On this workbench, you need to repair a shovel! Find 2 parts of a shovel and bring them here. These 2 "
     "details are on the first floor, look carefully in the gym, in the toilet and on the first floor where "
     "the lockers are!",
     "你需要在这个工作台上修好一把铲子！找到铲子的2个部件并把它们带到这里。这2个部件在一楼，仔细找找健身房、厕所和一楼放储物柜的地方！",
     "इस वर्कबेंच पर आपको एक फावड़ा ठीक करना है! फावड़े के 2 हिस्से ढूँढकर यहाँ लाइए। ये 2 हिस्से पहली मंज़िल पर हैं, "
     "जिम में, शौचालय में और पहली मंज़िल पर जहाँ लॉकर हैं वहाँ ध्यान से देखिए!",
     "¡En este banco de trabajo hay que reparar una pala! Encuentra las 2 partes de una pala y tráelas aquí. "
     "Estas 2 piezas están en el primer piso, ¡busca bien en el gimnasio, en el baño y en el primer piso donde "
     "están las taquillas!",
     "Nesta bancada, você precisa consertar uma pá! Encontre as 2 partes de uma pá e traga-as aqui. Essas 2 "
     "peças estão no primeiro andar, procure bem na academia, no banheiro e no primeiro andar onde ficam os "
     "armários!",
     "На этом верстаке нужно починить лопату! Найди 2 части лопаты и принеси их сюда. Эти 2 детали на первом "
     "этаже, внимательно осмотри спортзал, туалет и первый этаж, где стоят шкафчики!",
     "An dieser Werkbank müssen Sie eine Schaufel reparieren! Finden Sie die 2 Teile einer Schaufel und bringen "
     "Sie sie hierher. Diese 2 Teile sind im Erdgeschoss, suchen Sie gründlich im Fitnessstudio, in der "
     "Toilette und im Erdgeschoss bei den Spinden!"},
    // stage 9: key 17
    {"Key number 17, it's good for opening school lockers! Let's open them all and see what's inside!",
     "17号钥匙，可以用来打开学校的储物柜！我们把它们全部打开，看看里面有什么！",
     "कुंजी नंबर 17, यह स्कूल के लॉकर खोलने के काम आती है! चलिए सबको खोलकर देखते हैं कि अंदर क्या है!",
     "Llave número 17, ¡sirve para abrir las taquillas de la escuela! ¡Abrámoslas todas y veamos qué hay "
     "dentro!",
     "Chave número 17, ela serve para abrir os armários da escola! Vamos abrir todos e ver o que tem dentro!",
     "Ключ номер 17, им можно открывать школьные шкафчики! Давай откроем их все и посмотрим, что внутри!",
     "Schlüssel Nummer 17, damit lassen sich die Schulspinde öffnen! Öffnen wir sie alle und sehen nach, was "
     "drin ist!"},
    // stage 10: the door handle
    {"Door handle? I need to go and see if it is from the door to the toilet or the library?",
     "门把手？我得去看看它是厕所门上的还是图书馆门上的？",
     "दरवाज़े का हैंडल? मुझे जाकर देखना होगा कि यह शौचालय के दरवाज़े का है या पुस्तकालय के?",
     "¿Una manija de puerta? ¿Tengo que ir a ver si es de la puerta del baño o de la biblioteca?",
     "Maçaneta? Preciso ir ver se ela é da porta do banheiro ou da biblioteca?",
     "Дверная ручка? Надо сходить проверить, от двери в туалет она или в библиотеку?",
     "Ein Türgriff? Ich muss nachsehen, ob er von der Toilettentür oder von der Bibliothekstür ist?"},
    // stage 11: the pictures
    {"Pictures are a convenient way to hide something behind them) Let's take them all off and see what's "
     "behind them!",
     "画是藏东西的好地方) 我们把它们都取下来，看看后面有什么！",
     "तस्वीरें उनके पीछे कुछ छिपाने का आसान तरीका हैं) चलिए सबको उतारकर देखते हैं कि उनके पीछे क्या है!",
     "Los cuadros son una forma cómoda de esconder algo detrás) ¡Descolguémoslos todos y veamos qué hay detrás!",
     "Quadros são um jeito prático de esconder algo atrás deles) Vamos tirar todos e ver o que tem atrás!",
     "За картинами удобно что-нибудь прятать) Давай снимем их все и посмотрим, что за ними!",
     "Hinter Bildern lässt sich gut etwas verstecken) Nehmen wir sie alle ab und sehen nach, was dahinter ist!"},
    // stage 12: the pliers and the safe
    {"Pliers can perfectly cut through the wire on the safe! Let's check!",
     "钳子可以完美地剪断保险柜上的电线！我们来试试！",
     "प्लास तिजोरी पर लगे तार को बढ़िया से काट सकता है! चलिए देखते हैं!",
     "¡Los alicates pueden cortar perfectamente el cable de la caja fuerte! ¡Vamos a comprobarlo!",
     "O alicate pode cortar perfeitamente o fio do cofre! Vamos conferir!",
     "Плоскогубцы отлично перекусят провод на сейфе! Проверим!",
     "Mit der Zange lässt sich der Draht am Safe perfekt durchtrennen! Probieren wir es aus!"},
    // stage 13: the blue key card
    {"The blue key card is located here (where the red X is). Use a shovel to dig it out!",
     "蓝色钥匙卡就在这里（红色X的位置）。用铲子把它挖出来！",
     "नीला की कार्ड यहाँ है (जहाँ लाल X है)। इसे फावड़े से खोदकर निकालिए!",
     "La tarjeta llave azul está aquí (donde está la X roja). ¡Usa una pala para desenterrarla!",
     "O cartão-chave azul está aqui (onde está o X vermelho). Use uma pá para desenterrá-lo!",
     "Синяя ключ-карта находится здесь (где красный крестик). Выкопай её лопатой!",
     "Die blaue Schlüsselkarte befindet sich hier (wo das rote X ist). Graben Sie sie mit einer Schaufel aus!"},
}};

std::array<bool, kLanguages> languageFlags(const SaveManager& s) {
    return {s.English, s.Chinese, s.Hindi, s.Spanish, s.French, s.Portuguese, s.Russian, s.German};
}

Handle<AlphaTarget> alphaOf(const Handle<UiImage>& h) { return Handle<AlphaTarget>(h.get()); }

}  // namespace

const char* HintSystem::paragraph(size_t stage, size_t language) {
    assert(stage < kParagraphs && language < kLanguages);
    if (language == kFrench) return kParagraphLines[stage][0];
    return kParagraphLines[stage][language < kFrench ? language : language - 1];
}

const char* HintSystem::label(size_t slot, size_t language) {
    assert(slot < kLabels && language < kLanguages);
    return kLabelLines[slot][language];
}

std::array<Handle<UiText>*, HintSystem::kParagraphs> HintSystem::texts() {
    return {&_text1, &_text2, &_text3,  &_text4,  &_text5,  &_text6,  &_text7,
            &_text8, &_text9, &_text10, &_text11, &_text12, &_text13, &_text14};
}

std::array<Handle<UiText>*, HintSystem::kLabels> HintSystem::labels() {
    return {&_options, &_music, &_sound, &_mainMenu, &_play, &_sensitivity};
}

void HintSystem::describe(FieldVisitor& v) {
    v.field("_load", _load);
    v.field("_options", _options);
    v.field("_music", _music);
    v.field("_sound", _sound);
    v.field("_mainMenu", _mainMenu);
    v.field("_play", _play);
    v.field("_sensitivity", _sensitivity);
    static constexpr std::array<const char*, kParagraphs> kTextNames{
        "_text1", "_text2", "_text3",  "_text4",  "_text5",  "_text6",  "_text7",
        "_text8", "_text9", "_text10", "_text11", "_text12", "_text13", "_text14"};
    auto t = texts();
    for (size_t i = 0; i < kParagraphs; ++i) v.field(kTextNames[i], *t[i]);
    v.field("hintObj", hintObj);
    v.field("mainImage", mainImage);
    v.field("dark", dark);
    v.field("button", button);
    v.field("hint", hint);
    v.field("chekHint", chekHint);
    v.getter("stage", [this] { return currentStage(); });
    v.method("HintReward", *this, &HintSystem::HintReward);
    v.method("OpenHint", *this, &HintSystem::OpenHint);
    v.method("SkipStartText", *this, &HintSystem::SkipStartText);
}

void HintSystem::start() {
    const SaveManager* save = _load.get();
    if (!save) {
        log::warn("HintSystem: no save record; the panel keeps its authored texts");
        return;
    }
    auto flags = languageFlags(*save);
    for (size_t l = 0; l < kLanguages; ++l)
        if (flags[l]) writeLanguage(l);
}

void HintSystem::writeLanguage(size_t language) {
    auto l = labels();
    for (size_t i = 0; i < kLabels; ++i) l[i]->with([&](UiText& t) { t.setText(label(i, language)); });
    auto p = texts();
    for (size_t i = 0; i < kParagraphs; ++i) p[i]->with([&](UiText& t) { t.setText(paragraph(i, language)); });
}

int HintSystem::currentStage() const {
    for (size_t i = 0; i < chekHint.size() && i < size_t(kStages); ++i)
        if (chekHint[i]) return int(i);
    return -1;
}

bool HintSystem::hintStage(int stage) const {
    return stage >= 0 && size_t(stage) < chekHint.size() && chekHint[size_t(stage)];
}

void HintSystem::setHintStage(int stage, bool set) {
    if (stage < 0 || stage >= kStages) {
        log::warn("HintSystem: no hint stage ", stage, " (0..", kStages - 1, ")");
        return;
    }
    // A shorter authored array (the level check reports it) grows rather than
    // losing the step.
    if (size_t(stage) >= chekHint.size()) chekHint.resize(size_t(kStages), false);
    chekHint[size_t(stage)] = set;
}

void HintSystem::HintReward() { OpenHint(); }

void HintSystem::OpenHint() {
    AnalyticsSystem& events = analytics(world());
    events.logEvent("hint_activated");
    const int stage = currentStage();
    if (stage < 0) return;
    if (stage < int(kParagraphs)) events.logEvent("quest_" + std::to_string(stage + 1));

    mainImage.with([&](UiImage& img) {
        if (size_t(stage) < hint.size()) img.setSprite(hint[size_t(stage)]);
        else log::warn("HintSystem: no picture for hint stage ", stage);
    });
    hintObj.with([](Entity& e) { e.setActive(true); });
    TweenEngine& tw = tweens(world());
    tw.play(*this, Tween::fadeAlpha(alphaOf(dark), 1, kFadeIn));
    tw.sequence(*this).append(Tween::fadeAlpha(alphaOf(mainImage), 1, kFadeIn));

    if (stage < int(kParagraphs)) {
        texts()[size_t(stage)]->with([](UiText& t) { t.entity().setActive(true); });
    }
    tw.play(*this, Tween::fadeAlpha(alphaOf(button), 1, kFadeIn));
}

void HintSystem::SkipStartText() {
    for (Handle<UiText>* t : texts()) {
        if (UiText* text = t->get()) text->entity().setActive(false);
    }
    tweens(world())
        .sequence(*this)
        .append(Tween::fadeAlpha(alphaOf(button), 0, kFadeOut))
        .append(Tween::fadeAlpha(alphaOf(mainImage), 0, kFadeOut))
        .append(Tween::fadeAlpha(alphaOf(dark), 0, kFadeOut))
        .appendCallback([this] { hintObj.with([](Entity& e) { e.setActive(false); }); });
}

void HintSystem::checkLevel(std::vector<std::string>& faults) const {
    if (chekHint.size() != size_t(kStages))
        faults.push_back("chekHint has " + std::to_string(chekHint.size()) + " entries, not " +
                         std::to_string(kStages));
    if (hint.size() != size_t(kStages))
        faults.push_back("hint has " + std::to_string(hint.size()) + " pictures, not " + std::to_string(kStages));
    int set = 0;
    for (bool b : chekHint) set += b ? 1 : 0;
    if (set != 1 || chekHint.empty() || !chekHint[0])
        faults.push_back("chekHint should start with entry 0 set and no other");
}

}  // namespace ah
