#include "text/new_hint_systeam.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

constexpr size_t kLanguages = 8;
using Row = std::array<const char*, kLanguages>;

constexpr Vec3 kShown{1, 1, 1};
constexpr Vec3 kHidden{0, 0, 0};
constexpr float kGrow = 1.0f;        // seconds
constexpr float kShrinkFirst = 1.0f;
constexpr float kShrink = 0.5f;
constexpr int kBlinks = 4;
constexpr float kBlinkHalf = 0.7f;   // down to kBlinkLow, then back up to full
constexpr float kBlinkLow = 0.1f;

// One row per slot in declaration order; columns as the record's flags:
// English, Chinese, Hindi, Spanish, French, Portuguese, Russian, German.
// The player is spoken to as a friend ("du", "tu").
constexpr std::array<Row, NewHintSysteam::kLines> kLineTable{{
    // _first
    {"Hello! To complete the game, you need to find your friend's diary!",
     "你好！要通关游戏，你需要找到你朋友的日记！",
     "नमस्ते! खेल पूरा करने के लिए, आपको अपने दोस्त की डायरी ढूँढनी होगी!",
     "¡Hola! Para completar el juego, ¡tienes que encontrar el diario de tu amigo!",
     "Salut ! Pour terminer le jeu, tu dois retrouver le journal de ton ami !",
     "Olá! Para completar o jogo, você precisa encontrar o diário do seu amigo!",
     "Привет! Чтобы пройти игру, нужно найти дневник твоего друга!",
     "Hallo! Um das Spiel zu beenden, musst du das Tagebuch deines Freundes finden!"},
    // _first1
    {"It's in the safe at the school!", "就在学校的保险柜里！", "वह स्कूल की तिजोरी में है!",
     "¡Está en la caja fuerte de la escuela!", "C'est dans le coffre-fort de l'école !", "Está no cofre da escola!",
     "В сейфе в школе!", "Es ist im Safe der Schule!"},
    // _two
    {"First you need to get inside, for this you need a yellow key!",
     "首先你需要进去，为此你需要一把黄色的钥匙！",
     "पहले आपको अंदर जाना होगा, इसके लिए आपको एक पीली कुंजी चाहिए!",
     "Primero tienes que entrar, ¡para eso necesitas una llave amarilla!",
     "D'abord, il faut entrer, et pour ça il te faut une clé jaune !",
     "Primeiro você precisa entrar, para isso você precisa de uma chave amarela!",
     "Сначала нужно попасть внутрь, для этого нужен жёлтый ключ!",
     "Zuerst musst du hineinkommen, dafür brauchst du einen gelben Schlüssel!"},
    // _two1
    {"Let's find him and go to school)", "我们去找到它，然后去学校)", "चलिए उसे ढूँढते हैं और स्कूल चलते हैं)",
     "Busquémosla y vayamos a la escuela)", "Trouvons-la et allons à l'école)", "Vamos encontrá-la e ir para a escola)",
     "Давай найдём его и пойдём в школу)", "Lass ihn uns finden und in die Schule gehen)"},
    // _three: the teacher can always be stopped with a can of paint
    {"Now be careful! The Teacher can always be stopped with a can of paint!",
     "现在要小心！用一罐喷漆总能让老师停下来！",
     "अब सावधान रहिए! टीचर को पेंट के डिब्बे से हमेशा रोका जा सकता है!",
     "¡Ahora ten cuidado! ¡Al Profesor siempre se le puede detener con un bote de pintura!",
     "Maintenant, fais attention ! Une bombe de peinture peut toujours arrêter le Professeur !",
     "Agora cuidado! O Professor sempre pode ser detido com uma lata de tinta!",
     "Теперь осторожно! Учителя всегда можно остановить баллончиком с краской!",
     "Jetzt sei vorsichtig! Den Lehrer kann man mit einer Farbdose immer aufhalten!"},
    // _three1
    {"As soon as you see the Teacher - press the button and see how much fun it is))",
     "一看到老师——就按下按钮，看看有多好玩))",
     "जैसे ही टीचर दिखे - बटन दबाइए और देखिए कितना मज़ा आता है))",
     "En cuanto veas al Profesor - pulsa el botón y mira lo divertido que es))",
     "Dès que tu vois le Professeur - appuie sur le bouton et regarde comme c'est drôle))",
     "Assim que você vir o Professor - aperte o botão e veja como é divertido))",
     "Как только увидишь Учителя - жми на кнопку и смотри, как это весело))",
     "Sobald du den Lehrer siehst - drück den Knopf und sieh, wie lustig das ist))"},
    // _foo
    {"We rested a bit, now let's open the doors on the second floor! You need a white key card",
     "我们休息了一会儿，现在去打开二楼的门吧！你需要一张白色的钥匙卡",
     "हमने थोड़ा आराम कर लिया, अब दूसरी मंज़िल के दरवाज़े खोलते हैं! आपको एक सफ़ेद की कार्ड चाहिए",
     "Ya descansamos un poco, ¡ahora abramos las puertas del segundo piso! Necesitas una tarjeta llave blanca",
     "On s'est un peu reposés, maintenant ouvrons les portes de l'étage ! Il te faut une carte-clé blanche",
     "Descansamos um pouco, agora vamos abrir as portas do segundo andar! Você precisa de um cartão-chave branco",
     "Немного отдохнули, теперь давай откроем двери на втором этаже! Нужна белая ключ-карта",
     "Wir haben uns etwas ausgeruht, jetzt öffnen wir die Türen im Obergeschoss! Du brauchst eine weiße "
     "Schlüsselkarte"},
    // _foo1
    {"it is located on the first floor in the math classroom! Find this card there and open 2 doors on the "
     "second floor)",
     "它在一楼的数学教室里！在那里找到这张卡，然后打开二楼的2扇门)",
     "वह पहली मंज़िल पर गणित की कक्षा में है! वहाँ यह कार्ड ढूँढिए और दूसरी मंज़िल के 2 दरवाज़े खोलिए)",
     "¡está en el primer piso, en el aula de matemáticas! Encuentra allí esta tarjeta y abre 2 puertas del "
     "segundo piso)",
     "elle se trouve au rez-de-chaussée, dans la salle de maths ! Trouve cette carte là-bas et ouvre 2 portes à "
     "l'étage)",
     "ele fica no primeiro andar, na sala de matemática! Encontre esse cartão lá e abra 2 portas no segundo "
     "andar)",
     "она лежит на первом этаже в кабинете математики! Найди там эту карту и открой 2 двери на втором этаже)",
     "sie liegt im Erdgeschoss im Matheraum! Finde die Karte dort und öffne 2 Türen im Obergeschoss)"},
    // _five
    {"We need a key! Blue key) It's in the music room on the second floor!",
     "我们需要一把钥匙！蓝色的钥匙) 它在二楼的音乐教室里！",
     "हमें एक कुंजी चाहिए! नीली कुंजी) वह दूसरी मंज़िल पर संगीत कक्ष में है!",
     "¡Necesitamos una llave! La llave azul) ¡Está en la sala de música del segundo piso!",
     "Il nous faut une clé ! La clé bleue) Elle est dans la salle de musique à l'étage !",
     "Precisamos de uma chave! A chave azul) Ela está na sala de música no segundo andar!",
     "Нам нужен ключ! Синий ключ) Он в кабинете музыки на втором этаже!",
     "Wir brauchen einen Schlüssel! Den blauen Schlüssel) Er ist im Musikraum im Obergeschoss!"},
    // _five1
    {"Look at the chairs or in the closet and then we can open the basketball!",
     "看看椅子上或柜子里，然后我们就能打开篮球了！",
     "कुर्सियों पर या अलमारी में देखिए, फिर हम बास्केटबॉल खोल सकेंगे!",
     "¡Mira en las sillas o en el armario y luego podremos abrir el balón!",
     "Regarde sur les chaises ou dans le placard, et ensuite on pourra ouvrir le ballon de basket !",
     "Olhe nas cadeiras ou no armário e então poderemos abrir a bola de basquete!",
     "Посмотри на стульях или в шкафу, и тогда мы сможем открыть баскетбольный мяч!",
     "Schau auf den Stühlen oder im Schrank nach, dann können wir den Basketball befreien!"},
    // _tips1
    {"Watch the video and get a can of spray paint to put the Master to sleep for 10-15 seconds! This will help "
     "you)",
     "观看视频，获得一罐喷漆，让老师昏睡10-15秒！这会帮到你)",
     "वीडियो देखिए और स्प्रे पेंट का एक डिब्बा पाइए, जिससे मास्टर 10-15 सेकंड के लिए सो जाएगा! इससे आपको मदद मिलेगी)",
     "¡Mira el vídeo y consigue un bote de pintura en spray para dormir al Maestro durante 10-15 segundos! Te "
     "ayudará)",
     "Regarde la vidéo et obtiens une bombe de peinture pour endormir le Maître pendant 10 à 15 secondes ! Ça "
     "va t'aider)",
     "Assista ao vídeo e ganhe uma lata de tinta spray para fazer o Mestre dormir por 10-15 segundos! Isso vai "
     "te ajudar)",
     "Посмотри видео и получи баллончик с краской, чтобы усыпить Учителя на 10-15 секунд! Это тебе поможет)",
     "Sieh dir das Video an und hol dir eine Sprühdose, um den Meister für 10-15 Sekunden schlafen zu legen! "
     "Das wird dir helfen)"},
    // _tips2
    {"Watch the video and get a hint on what to do next and where to go!",
     "观看视频，获得下一步该做什么、该去哪里的提示！",
     "वीडियो देखिए और पाइए संकेत कि आगे क्या करना है और कहाँ जाना है!",
     "¡Mira el vídeo y obtén una pista sobre qué hacer y adónde ir!",
     "Regarde la vidéo et obtiens un indice sur ce qu'il faut faire et où aller !",
     "Assista ao vídeo e receba uma dica do que fazer e para onde ir!",
     "Посмотри видео и получи подсказку, что делать дальше и куда идти!",
     "Sieh dir das Video an und erhalte einen Hinweis, was als Nächstes zu tun ist und wohin du gehen musst!"},
}};

void setActive(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}

}  // namespace

const char* NewHintSysteam::line(size_t slot, size_t language) {
    assert(slot < kLines && language < kLanguages);
    return kLineTable[slot][language];
}

std::array<Handle<UiText>*, NewHintSysteam::kLines> NewHintSysteam::slots() {
    return {&_first, &_first1, &_two,  &_two1,  &_three, &_three1,
            &_foo,   &_foo1,   &_five, &_five1, &_tips1, &_tips2};
}

void NewHintSysteam::describe(FieldVisitor& v) {
    v.field("_hint1", _hint1);
    v.field("_hint2", _hint2);
    v.field("_hint3", _hint3);
    v.field("_hint4", _hint4);
    v.field("_hint5", _hint5);
    static constexpr std::array<const char*, kLines> kSlotNames{
        "_first", "_first1", "_two",  "_two1",  "_three", "_three1",
        "_foo",   "_foo1",   "_five", "_five1", "_tips1", "_tips2"};
    auto s = slots();
    for (size_t i = 0; i < kLines; ++i) v.field(kSlotNames[i], *s[i]);
    v.field("_saveManager", _saveManager);
    v.field("_hit", _hit);
    v.method("OpenFirst", *this, &NewHintSysteam::OpenFirst);
    v.method("OpenTwo", *this, &NewHintSysteam::OpenTwo);
    v.method("OpenThree", *this, &NewHintSysteam::OpenThree);
    v.method("OpenFoo", *this, &NewHintSysteam::OpenFoo);
    v.method("OpenFive", *this, &NewHintSysteam::OpenFive);
    v.method("CloseFirst", *this, &NewHintSysteam::CloseFirst);
    v.method("CloseTwo", *this, &NewHintSysteam::CloseTwo);
    v.method("CloseThree", *this, &NewHintSysteam::CloseThree);
    v.method("CloseFoo", *this, &NewHintSysteam::CloseFoo);
    v.method("CloseFive", *this, &NewHintSysteam::CloseFive);
    v.method("DestroyFive", *this, &NewHintSysteam::DestroyFive);
}

void NewHintSysteam::start() {
    const SaveManager* save = _saveManager.get();
    if (!save) {
        log::warn("NewHintSysteam: no save record; the bubbles keep their authored texts");
        return;
    }
    const std::array<bool, kLanguages> flags{save->English, save->Chinese,    save->Hindi,   save->Spanish,
                                             save->French,  save->Portuguese, save->Russian, save->German};
    auto s = slots();
    for (size_t l = 0; l < kLanguages; ++l) {
        if (!flags[l]) continue;
        for (size_t i = 0; i < kLines; ++i) s[i]->with([&](UiText& t) { t.setText(kLineTable[i][l]); });
    }
}

void NewHintSysteam::open(const Handle<Entity>& bubble, float wait) {
    setActive(bubble, true);
    tweens(world()).sequence(*this).appendInterval(wait).append(Tween::scale(bubble, kShown, kGrow));
}

void NewHintSysteam::close(const Handle<Entity>& bubble, float duration) {
    tweens(world())
        .sequence(*this)
        .append(Tween::scale(bubble, kHidden, duration))
        .appendCallback([this, bubble] { setActive(bubble, false); });
}

void NewHintSysteam::OpenFirst() {
    setActive(_hint1, true);
    tweens(world())
        .sequence(*this)
        .appendInterval(0.5f)
        .append(Tween::scale(_hint1, kShown, kGrow))
        .appendInterval(5.0f)
        .appendCallback([this] { OpenTwo(); });
}

void NewHintSysteam::OpenTwo() {
    CloseFirst();
    open(_hint2, 3.0f);
}

void NewHintSysteam::OpenThree() {
    setActive(_hint3, true);
    Handle<AlphaTarget> hit(_hit.get());
    Sequence& s = tweens(world()).sequence(*this);
    s.appendInterval(4.0f).append(Tween::scale(_hint3, kShown, kGrow));
    for (int i = 0; i < kBlinks; ++i) {
        s.append(Tween::fadeAlpha(hit, kBlinkLow, kBlinkHalf));
        s.append(Tween::fadeAlpha(hit, 1.0f, kBlinkHalf));
    }
    OpenFoo();
    OpenFive();
}

void NewHintSysteam::OpenFoo() { open(_hint4, 180.0f); }
void NewHintSysteam::OpenFive() { open(_hint5, 360.0f); }

void NewHintSysteam::CloseFirst() { close(_hint1, kShrinkFirst); }
void NewHintSysteam::CloseTwo() { close(_hint2, kShrink); }
void NewHintSysteam::CloseThree() { close(_hint3, kShrink); }
void NewHintSysteam::CloseFoo() { close(_hint4, kShrink); }
void NewHintSysteam::CloseFive() { close(_hint5, kShrink); }

void NewHintSysteam::DestroyFive() {
    _hint5.with([this](Entity& e) { world().destroy(e); });
}

}  // namespace ah
