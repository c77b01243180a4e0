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
/** @type {Map<string, Intl.PluralRules>} */
const plurals = new Map();
/** @type {Map<string, Intl.NumberFormat>} */
const numbers = new Map();
/** @param {string} lang  @param {number} count */
const plural = (lang, count) =>
  (plurals.get(lang) ?? plurals.set(lang, new Intl.PluralRules(lang)).get(lang))?.select(count);
/** @param {string} lang  @param {number} count */
const number = (lang, count) =>
  (numbers.get(lang) ?? numbers.set(lang, new Intl.NumberFormat(lang)).get(lang))?.format(count);

// English: every word, and the form of each (a text, a group of words, or a
// function and what it takes), which every other language must have.
const en = {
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
  playing: (/** @type {string} */ file) => `Playing the answers in ${file}…`,
  fileRead: (/** @type {string} */ file) => `${file} is read: type on.`,
  fileFailed: (/** @type {string} */ file, /** @type {string} */ why) => `${file} could not be read (${why}): type on.`,
  won: "You won! (exit status 0)",
  lost: "You lost. (exit status 0)",
  stopped: (/** @type {number} */ code) => `The game stopped with run-time error ${code} (exit status ${code}).`,
  couldNotRun: (/** @type {string} */ why) => `The game could not run: ${why}`,
  workerFailed: "the worker failed",
  bytesNotShown: (/** @type {number} */ count) => plural("en", count) === "one"
    ? `[… ${number("en", count)} byte not shown …]`
    : `[… ${number("en", count)} bytes not shown …]`,
  linesNotShown: (/** @type {number} */ count) => plural("en", count) === "one"
    ? `[${number("en", count)} earlier line not shown: the saved transcript has it]`
    : `[${number("en", count)} earlier lines not shown: the saved transcript has them]`,
};

/** The words of one language: those of English, in the same forms.
    @typedef {typeof en} Words */

/** Bulgarian. */
const bg = /** @satisfies {Words} */ ({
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
});

/** The words of each language, by its language tag.
    @type {Readonly<Record<string, Words>> & {en: Words}} */
export const WORDS = { en, bg };

/** The attributes by which index.html names an element's words, and where
    each word goes: into the attribute named, or (null) into the element's
    own text.  The build writes them (web/build_words.mjs) in English, or in
    the language of the element's own lang attribute; the page writes them
    again in the player's language, but for an element with its own lang. */
export const WORD_ATTRIBUTES = Object.freeze({
  "data-word": null,
  "data-word-label": "aria-label",
  "data-word-content": "content",
});

/** The word named `key` ("newGame", "field.name") in `words`.
    @param {Words} words  @param {string} key
    @returns {string} */
export function word(words, key) {
  /** @type {any} */
  const found = key.split(".").reduce((/** @type {any} */ inside, name) => inside?.[name], words);
  if (typeof found !== "string") throw new Error(`no word ${key} in ${words.lang}`);
  return found;
}

/** Writes the words that the elements under `root` name (WORD_ATTRIBUTES)
    in `words`.  An element's text word is its leading text, the text before
    its first child element: a control's words never remove what it holds.
    @param {ParentNode} root  @param {Words} words */
export function writeWords(root, words) {
  for (const [attribute, target] of Object.entries(WORD_ATTRIBUTES)) {
    for (const element of root.querySelectorAll(`[${attribute}]:not([lang])`)) {
      const text = word(words, element.getAttribute(attribute) ?? "");
      if (target) {
        element.setAttribute(target, text);
        continue;
      }
      while (element.firstChild?.nodeType === Node.TEXT_NODE) element.firstChild.remove();
      element.prepend(text);
    }
  }
}

/** What makes a table of words incomplete, one line a fault: each
    language must have every word English has and no other, a text where
    English has a text, and a function of as many arguments where English
    has a function.
    @param {Record<string, Record<string, any>>} table  the words by language, English among them
    @returns {string[]} */
export function tableFaults(table) {
  /** @type {string[]} */
  const faults = [];
  /** @param {Record<string, any>} english  @param {Record<string, any>} other
      @param {string} lang  @param {string} path */
  const compare = (english, other, lang, path) => {
    for (const key of Object.keys(english)) {
      const name = path + key;
      const want = english[key];
      const got = other[key];
      if (!Object.hasOwn(other, key)) {
        faults.push(`${lang} lacks the word ${name}`);
      } else if (typeof want === "function") {
        if (typeof got !== "function" || got.length !== want.length) {
          faults.push(`${lang}: ${name} must be a function of ${want.length} argument(s), as in English`);
        }
      } else if (typeof want === "object") {
        if (typeof got === "object" && got !== null) compare(want, got, lang, `${name}.`);
        else faults.push(`${lang}: ${name} must be a group of words, as in English`);
      } else if (typeof got !== typeof want) {
        faults.push(`${lang}: ${name} must be a text, as in English`);
      }
    }
    for (const key of Object.keys(other)) {
      if (!Object.hasOwn(english, key)) faults.push(`${lang} has the word ${path + key}, which English lacks`);
    }
  };
  for (const [lang, words] of Object.entries(table)) {
    if (lang !== "en") compare(table.en, words, lang, "");
  }
  return faults;
}

/** The manifest of the page in a language: its words (the description)
    are written by the build into one manifest for each language. */
export const manifestFile = (/** @type {string} */ lang) => (lang === "en" ? "manifest.webmanifest" : `manifest-${lang}.webmanifest`);

/** The words for a browser's preferred languages (navigator.languages, in
    order): those of the first language the page speaks, else English.
    @param {readonly string[] | undefined} languages */
function wordsFor(languages) {
  for (const tag of languages ?? []) {
    const language = String(tag).toLowerCase().split("-")[0];
    if (Object.hasOwn(WORDS, language)) return WORDS[language];
  }
  return WORDS.en;
}

/** The page's words in the browser's preferred languages. */
export const words = wordsFor(globalThis.navigator?.languages);
