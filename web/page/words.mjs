// SPDX-License-Identifier: BSD-2-Clause
// Every word the page says, in each language it speaks: English, and
// Bulgarian (in Cyrillic) for a browser that prefers Bulgarian.  The game's
// own text is the game's and never changes.  The page takes its words from
// here when it starts (page.mjs); the build writes the English ones into
// index.html and each language's description into its manifest
// (web/build_words.mjs), so the page reads well before its scripts run.
//
// A word is a text, or a function that makes one from a file's name, a
// reason or a count (written as the language writes numbers); `signs` names
// each sign of a sum as a voice is to say it (sums.mjs).

// A language's plural rules and number format, made when first needed:
// making them costs the page's start some milliseconds.
const made = new Map();
const once = (key, make) => made.get(key) ?? made.set(key, make()).get(key);
const plural = (lang, count) => once(`plural ${lang}`, () => new Intl.PluralRules(lang)).select(count);
const number = (lang, count) => once(`number ${lang}`, () => new Intl.NumberFormat(lang)).format(count);

/** The words of each language, by its language tag. */
export const WORDS = {
  en: {
    lang: "en",
    description: "igra, a text adventure in three levels, played in the browser: name your hero, " +
      "press Enter at every pause and answer the puzzles. The story is in Bulgarian, written in Latin letters.",
    appDescription: "A text adventure in three levels: name a hero, solve the puzzles, choose well. " +
      "The game's text is Bulgarian in Latin letters.",
    noScript: "The game needs JavaScript and WebAssembly.",
    screen: "The game",
    newGame: "New game",
    open: "Open answers…",
    openHint: "Plays a file of answers as the game's input; you may also drop a file on the page.",
    saveAnswers: "Save answers",
    saveTranscript: "Save transcript",
    continue: "Continue",
    field: { name: "Your hero's name", number: "Your answer", pause: "Your line" },
    signs: { "+": "plus", "-": "minus", "*": "times", "=": "equals", "(": "open bracket", ")": "close bracket" },
    resumed: "Resumed the game kept in this browser.",
    refused: "This game will not be kept: the browser refused to store it.",
    tooLarge: "This game will not be kept: it is too large to keep.",
    playing: (file) => `Playing the answers in ${file}…`,
    fileRead: (file) => `${file} is read: type on.`,
    fileFailed: (file, why) => `${file} could not be read (${why}): type on.`,
    won: "You won! (exit status 0)",
    lost: "You lost. (exit status 0)",
    stopped: (code) => `The game stopped with run-time error ${code} (exit status ${code}).`,
    couldNotRun: (why) => `The game could not run: ${why}`,
    workerFailed: "the worker failed",
    bytesNotShown: (count) => plural("en", count) === "one"
      ? `[… ${number("en", count)} byte not shown …]`
      : `[… ${number("en", count)} bytes not shown …]`,
    linesNotShown: (count) => plural("en", count) === "one"
      ? `[${number("en", count)} earlier line not shown: the saved transcript has it]`
      : `[${number("en", count)} earlier lines not shown: the saved transcript has them]`,
  },
  bg: {
    lang: "bg",
    description: "igra е текстова приключенска игра в три нива, която се играе в браузъра: дай име " +
      "на героя си, натискай Enter при всяка пауза и решавай задачите. Историята е на български, " +
      "написан с латински букви.",
    appDescription: "Текстова приключенска игра в три нива: дай име на герой, решавай задачите, " +
      "избирай мъдро. Текстът на играта е на български с латински букви.",
    noScript: "Играта има нужда от JavaScript и WebAssembly.",
    screen: "Играта",
    newGame: "Нова игра",
    open: "Отвори отговори…",
    openHint: "Изиграва файл с отговори като вход на играта; можеш и да пуснеш файл върху страницата.",
    saveAnswers: "Запази отговорите",
    saveTranscript: "Запази текста",
    continue: "Продължи",
    field: { name: "Името на героя ти", number: "Твоят отговор", pause: "Твоят ред" },
    signs: { "+": "плюс", "-": "минус", "*": "по", "=": "равно", "(": "отваряща скоба", ")": "затваряща скоба" },
    resumed: "Играта, запазена в този браузър, продължава.",
    refused: "Тази игра няма да бъде запазена: браузърът отказа да я съхрани.",
    tooLarge: "Тази игра няма да бъде запазена: твърде голяма е.",
    playing: (file) => `Изиграват се отговорите от ${file}…`,
    fileRead: (file) => `${file} е прочетен: пиши нататък.`,
    fileFailed: (file, why) => `${file} не можа да бъде прочетен (${why}): пиши нататък.`,
    won: "Ти спечели! (изходен код 0)",
    lost: "Ти загуби. (изходен код 0)",
    stopped: (code) => `Играта спря с грешка по време на изпълнение ${code} (изходен код ${code}).`,
    couldNotRun: (why) => `Играта не можа да тръгне: ${why}`,
    workerFailed: "фоновата нишка спря",
    bytesNotShown: (count) => plural("bg", count) === "one"
      ? `[… ${number("bg", count)} байт не е показан …]`
      : `[… ${number("bg", count)} байта не са показани …]`,
    linesNotShown: (count) => plural("bg", count) === "one"
      ? `[${number("bg", count)} по-ранен ред не е показан: записаният текст го съдържа]`
      : `[${number("bg", count)} по-ранни реда не са показани: записаният текст ги съдържа]`,
  },
};

/** The word named `key` ("newGame", "field.name") in `words`; what
    index.html names with data-word, data-word-label and data-word-content. */
export function word(words, key) {
  const found = key.split(".").reduce((inside, name) => inside?.[name], words);
  if (typeof found !== "string") throw new Error(`no word ${key} in ${words.lang}`);
  return found;
}

/** The manifest of the page in a language: its words (the description)
    are written by the build into one manifest for each language. */
export const manifestFile = (lang) => (lang === "en" ? "manifest.webmanifest" : `manifest-${lang}.webmanifest`);

/** The words for a browser's preferred languages (navigator.languages, in
    order): those of the first language the page speaks, else English. */
export function wordsFor(languages) {
  for (const tag of languages ?? []) {
    const language = String(tag).toLowerCase().split("-")[0];
    if (Object.hasOwn(WORDS, language)) return WORDS[language];
  }
  return WORDS.en;
}

/** The page's words in the browser's preferred languages. */
export const words = wordsFor(globalThis.navigator?.languages);
