// SPDX-License-Identifier: BSD-2-Clause
// The game's module, igra.wasm, fetched and compiled: by the page as it
// starts (game_loader.mjs), and by a game's worker itself where the browser
// will not hand a compiled module to a worker (worker.mjs).

const WASM = new URL("igra.wasm", import.meta.url);

/** The module, compiled while it downloads where the server gives its
    type (streaming requires "application/wasm"), else once it is whole. */
export async function compileGame() {
  const response = await fetch(WASM);
  if (!response.ok) throw new Error(`igra.wasm: HTTP ${response.status}`);
  if (response.headers.get("Content-Type")?.trim().toLowerCase() === "application/wasm") {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}
