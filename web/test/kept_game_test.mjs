// SPDX-License-Identifier: BSD-2-Clause
// The kept game's record under Node (no browser): what is kept comes back
// byte for byte, and a record that is not a kept game is refused and
// removed.  The storage is a Map behind localStorage's three calls; the
// random ids come from Node's Web Crypto, which Node 18 (Debian 12's) does
// not make a global as a browser does.
//
//   node --test web/test/kept_game_test.mjs
import assert from "node:assert/strict";
import { webcrypto } from "node:crypto";
import test from "node:test";

if (!globalThis.crypto) globalThis.crypto = /** @type {Crypto} */ (/** @type {unknown} */ (webcrypto));

const stored = new Map();
globalThis.localStorage = /** @type {Storage} */ (/** @type {unknown} */ ({
  /** @param {string} key */
  getItem: (key) => stored.get(key) ?? null,
  /** @param {string} key  @param {string} value */
  setItem: (key, value) => void stored.set(key, value),
  /** @param {string} key */
  removeItem: (key) => void stored.delete(key),
}));
const { GameKeeper, keptGame } = await import("../page/kept_game.mjs");

const KEY = "igra.game";

test("every byte value comes back as it was sent, in order", () => {
  stored.clear();
  const keeper = new GameKeeper();
  const all = Uint8Array.from({ length: 256 }, (_, i) => i);
  assert.equal(keeper.add(new TextEncoder().encode("Ivan\n"), true), true);
  assert.equal(keeper.add(all, false), true);
  const kept = keptGame();
  assert.equal(kept?.id, keeper.id);
  assert.deepEqual(kept?.sends, [{ bytes: new TextEncoder().encode("Ivan\n"), echo: true }, { bytes: all, echo: false }]);
});

test("a record that is not a kept game is refused and removed", async (t) => {
  /** @type {[string, object][]} */
  const cases = [
    ["a character beyond a byte", { version: 1, id: "a", sends: [{ echo: true, bytes: "Iv\u0100n\n" }] }],
    ["a send without its echo", { version: 1, id: "a", sends: [{ bytes: "Ivan\n" }] }],
    ["bytes that are not a string", { version: 1, id: "a", sends: [{ echo: true, bytes: [73] }] }],
  ];
  for (const [about, record] of cases) {
    await t.test(about, () => {
      stored.set(KEY, JSON.stringify(record));
      assert.equal(keptGame(), null);
      assert.equal(stored.has(KEY), false);
    });
  }
});
