// The doors' and locks' hint messages in the eight languages (the order of
// HintLine: English, Chinese, Spanish, French, Portuguese, Russian, German,
// Hindi).
#pragma once

#include "interfaces/proximity_hint.h"

namespace ah::hint_lines {

// Shown by OpenMainDoor. The strings are matched by position alone, so a swapped pair would show
// the wrong language without any error. Hindi comes last here, whereas CageHintText lists it
// third; do not copy the order from there.
inline constexpr HintLine kMainDoor = {"Need a yellow key", "需要一把黃色鑰匙", "Necesito una llave amarilla",
                                       "Besoin d'une clé jaune", "Preciso de uma chave amarela", "Нужен желтый ключ",
                                       "Brauche einen gelben Schlüssel", "पीली चाबी चाहिए"};
// The Chinese lines use traditional characters. Accented and non-Latin text sits in plain
// literals, so the file must keep its encoding when edited.
inline constexpr HintLine kKeyCardDoor = {"Need a key card", "需要鑰匙卡", "Necesito una llave de tarjeta",
                                          "Besoin d'une carte-clé", "Precisa de um cartão-chave", "Нужна ключ-карта",
                                          "Brauche eine Schlüsselkarte", "एक कुंजी कार्ड की आवश्यकता है"};
// The constant is named after the obstacle, while the text names the item wanted, a blue key.
inline constexpr HintLine kFrozenObject = {"Need a blue key", "需要藍色鑰匙", "Necesito llave azul",
                                           "Besoin d'une clé bleue", "Preciso da chave azul", "Нужен синий ключ",
                                           "Blauer Schlüssel erforderlich", "नीली कुंजी चाहिए"};
// Despite the name, all eight lines ask for a basketball; the screwdriver message is kMine.
inline constexpr HintLine kScrewdriverLock = {"Need a basketball", "需要一個籃球", "Necesito una pelota de baloncesto",
                                              "Besoin d'un ballon de basket", "Precisa de uma bola de basquete",
                                              "Нужен баскетбольный мяч", "Brauche einen Basketball", "बास्केटबॉल चाहिए"};
// Shown by OpenMine while the screwdriver's use flag is not set.
inline constexpr HintLine kMine = {"Need a screwdriver", "需要一把螺絲刀", "Necesito un destornillador",
                                   "Besoin d'un tournevis", "Precisa de uma chave de fenda", "Нужна отвертка",
                                   "Brauche einen Schraubenzieher", "एक पेचकस चाहिए"};
// The number is part of each string, written as #17, nº 17, №17 or Nr. 17, so a new number means
// eight edits.
inline constexpr HintLine kPliersLocker = {"Need key #17", "需要鑰匙 #17", "Necesito la clave #17", "Besoin de la clé #17",
                                           "Precisa da chave nº 17", "Нужен ключ №17", "Brauche Schlüssel Nr. 17",
                                           "कुंजी #17 की आवश्यकता है"};
// Shown by OpenLibrary.
inline constexpr HintLine kLibrary = {"Need a doorknob", "需要一個門把手", "Necesito un picaporte",
                                      "Besoin d'une poignée de porte", "Precisa de uma maçaneta", "Нужна дверная ручка",
                                      "Brauche einen Türknauf", "दरवाज़े की घुंडी चाहिए"};

}  // namespace ah::hint_lines
